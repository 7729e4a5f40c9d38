/*
 * Keeps lookup lists for the whole program in global arrays and translates between names and codes
 * by searching them from the start. Departments, frequencies and administrations are read through
 * automation objects, clinical departments and diagnoses by SQL. The SQL lists can wait:
 * LoadOnFirstUse marks them as pending, and their accessor functions load them at the first
 * request. The small helpers at the top give the loaders a uniform way to handle absent values,
 * fields and recordsets.
 */
#include "workstation/core/caches.h"

#include "platform/automation/classstore.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/dictfill_p.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"


namespace fennrow_core {

// Error 9 is the number Visual Basic gives to a subscript out of range.
void subscriptOutOfRange()
{
    throw platform::automation::Error(9, QStringLiteral("Subscript out of range"));
}

// Null and invalid values become an empty text; a value that is already a string skips the
// conversion.
QString textOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return platform::runtime::CStr(value);
}

int requireField(const platform::data::Recordset& rs, const QString& name)
{
    const int i = rs.fieldIndex(name);
    if (i < 0)
        (void)rs.indexOf(name);  // raises the recordset's item-not-found error
    return i;
}

// Anything that is not a recordset becomes a closed one, so callers test isOpen and need no null
// check.
platform::data::RecordsetPtr recordsetOf(const QVariant& value)
{
    auto rs = std::dynamic_pointer_cast<platform::data::Recordset>(platform::automation::toObject(value));
    return rs ? rs : platform::data::Recordset::closed();
}

// Accepts a null pointer too, so a catch block can call it even when the query never returned.
void closeQuietly(const platform::data::RecordsetPtr& rs)
{
    if (rs && rs->isOpen())
        rs->close();
}

}  // namespace fennrow_core

using namespace fennrow_core;
namespace rt = platform::runtime;

namespace glbPublic {

OneBasedArray<DeptEntry> gDeptList;
OneBasedArray<ClinicalDeptEntry> gClinicalDepts;

namespace {
// While this is false the accessor returns the array as it stands, without loading.
bool gClinicalDeptsPending = false;
}  // namespace
FieldTable<QVariant, 4> gFrequencies;
FieldTable<QVariant, 4> gAdministrations;

void LoadDeptCache()
{
    platform::data::RecordsetPtr rs;
    int i = 0;  // the element being set, once the array is made
    try {
        auto depts = platform::automation::createObject(u"Quillet.Depts");
        rs = recordsetOf(depts->call(u"FindAll"));
        const qint32 n = rs->isOpen() ? qint32(rs->recordCount()) : 0;
        if (n > 0) {
            // Both fields are looked up before the list is resized, so a missing field leaves the
            // former list as it was. An empty or closed result does the same.
            const int code = requireField(*rs, QStringLiteral("dept_Code"));
            const int name = requireField(*rs, QStringLiteral("dept_name"));
            gDeptList.refit(n);
            for (i = 1; i <= n; ++i) {
                DeptEntry& e = gDeptList[i];
                takeTextInto(*rs, code, e.Code);  // the recordset is dropped after
                takeTextInto(*rs, name, e.Name);
                rs->moveNext();
            }
        }
        closeQuietly(rs);
    } catch (...) {
        // A positive i means the failure came while filling. If row 3 of 10 fails, i is 3: entries
        // 1 and 2 stay, and the rest is emptied.
        if (i > 0)
            emptyFrom(gDeptList, i);
        closeQuietly(rs);
        ReportError(CaughtError());
    }
}

void LoadClinicalDepts()
{
    // Reset before the load, so a failed attempt is not repeated at every later request.
    gClinicalDeptsPending = false;
    fillFromOwnConnection(QStringLiteral("select * from hiscomm.dbo.dept_dict  where clinic_attr = 0 or clinic_attr=1"),
                          gClinicalDepts,
                          {std::pair{QStringLiteral("dept_name"), &ClinicalDeptEntry::Name},
                           std::pair{QStringLiteral("dept_Code"), &ClinicalDeptEntry::Code}});
}

const OneBasedArray<ClinicalDeptEntry>& ClinicalDepts()
{
    if (gClinicalDeptsPending)
        LoadClinicalDepts();
    return gClinicalDepts;
}

namespace {
// Column i of the table gets the four fields of each row in turn.
void growFromRows(platform::data::Recordset& rs, FieldTable<QVariant, 4>& table, const QString (&fields)[4])
{
    // The positions are found once, ahead of the loop, so a missing field raises its error before
    // the table is changed.
    int index[4];
    for (int f = 0; f < 4; ++f)
        index[f] = requireField(rs, fields[f]);
    for (int i = 0; !rs.eof(); ++i) {
        // Columns count from 0 and fields from 1: the first row's second field goes to at(2, 0).
        // Each step adds one column and keeps the earlier ones.
        table.preserveColumns(i);
        for (int f = 0; f < 4; ++f)
            table.at(f + 1, i) = rs.value(index[f]);
        rs.moveNext();
    }
}
}  // namespace

void LoadFreqAndAdministration()
{
    platform::data::RecordsetPtr rs;
    try {
        // Both objects are created before either query, so if one cannot be created neither table
        // changes. A failure in the second query leaves the frequencies already loaded.
        auto freq = platform::automation::createObject(u"Quillet.PerformFreq");
        auto admin = platform::automation::createObject(u"Quillet.Administration");
        rs = recordsetOf(freq->call(u"Find"));
        if (rs->isOpen())
            growFromRows(*rs, gFrequencies,
                         {QStringLiteral("freq_desc"), QStringLiteral("freq_counter"), QStringLiteral("freq_interval"),
                          QStringLiteral("freq_interval_units")});
        closeQuietly(rs);
        rs = recordsetOf(admin->call(u"Find"));
        if (rs->isOpen())
            growFromRows(*rs, gAdministrations,
                         {QStringLiteral("administration_name"), QStringLiteral("administration_code"),
                          QStringLiteral("charge_item_class"), QStringLiteral("charge_item_code")});
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        ReportError(CaughtError());
    }
}

// The first match wins, and an unknown code gives an empty text, not an error.
QString GetDeptName(const QString& deptCode)
{
    for (const DeptEntry& e : gDeptList)
        if (e.Code == deptCode)
            return e.Name;
    return QString();
}

QString GetDeptCode(const QString& deptName)
{
    for (const DeptEntry& e : gDeptList)
        if (e.Name == deptName)
            return e.Code;
    return QString();
}

}  // namespace glbPublic

namespace Common {

OneBasedArray<CnDiagnosisEntry> gCnDiagnoses;
// Field 1 holds the type's name and field 2 its id; the two lookups below read it in opposite
// directions.
FieldTable<QString, 2> gPrescTypes;

namespace {
bool gCnDiagnosesPending = false;
}  // namespace

void LoadCnDiagnoses()
{
    // Cleared first for the same reason as the clinical departments' flag.
    gCnDiagnosesPending = false;
    fillFromOwnConnection(QStringLiteral("select * from hiscomm.dbo.Cn_Diagnose "), gCnDiagnoses,
                          {std::pair{QStringLiteral("Name"), &CnDiagnosisEntry::Name},
                           std::pair{QStringLiteral("py_code"), &CnDiagnosisEntry::InputCode},
                           std::pair{QStringLiteral("Code"), &CnDiagnosisEntry::Code}});
}

const OneBasedArray<CnDiagnosisEntry>& CnDiagnoses()
{
    if (gCnDiagnosesPending)
        LoadCnDiagnoses();
    return gCnDiagnoses;
}

QString GetPrescTypeId(const QString& typeName)
{
    // An empty table raises an error, whereas a name that is not in a filled table gives an empty
    // text.
    if (gPrescTypes.isEmpty())
        subscriptOutOfRange();
    for (int i = 0; i < gPrescTypes.columns(); ++i)
        if (gPrescTypes.at(1, i) == typeName)
            return gPrescTypes.at(2, i);
    return QString();
}

QString GetPrescTypeName(const QString& typeId)
{
    if (gPrescTypes.isEmpty())
        subscriptOutOfRange();
    for (int i = 0; i < gPrescTypes.columns(); ++i)
        if (gPrescTypes.at(2, i) == typeId)
            return gPrescTypes.at(1, i);
    return QString();
}

}  // namespace Common

namespace glbPublic {

// Reads nothing itself. Calling it again later makes the next request for each list load it anew.
void LoadOnFirstUse()
{
    gClinicalDeptsPending = true;
    Common::gCnDiagnosesPending = true;
}

}  // namespace glbPublic
