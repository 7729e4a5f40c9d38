/*
 * Fills combo boxes and grids of the workstation's forms from database queries. Most fillers pass
 * a query text and a small row handler to eachRow, while FillNameCombo walks a recordset its
 * caller has opened. The department and prescription-type fillers manage their own recordset: they
 * catch every error, close it and report, so the caller sees no exception. Some fillers empty
 * their target first and others add to it, which matters when a form fills the same control twice.
 */
#include "workstation/shell/fillers.h"

#include "platform/automation/classstore.h"
#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/caches.h"
#include "workstation/core/rows.h"
#include "workstation/shell/shellsql.h"

#include <QComboBox>

using namespace fennrow_core;
namespace rt = platform::runtime;
using platform::data::RecordsetPtr;

namespace Common {

// The two combos are filled in step, so the same index gives a department's name and its code; an
// entry added to one must be added to the other. Both start with an empty entry.
void FillClinicDeptCombos(QComboBox* nameCombo, QComboBox* codeCombo)
{
    RecordsetPtr rs;
    try {
        auto depts = platform::automation::createObject(u"Quillet.Depts");
        rs = recordsetOf(depts->call(u"FindByClinicattr", 0));
        // Clearing waits until the query has succeeded, so a failed query leaves the old entries
        // in place.
        nameCombo->clear();
        codeCombo->clear();
        nameCombo->addItem(QString());
        codeCombo->addItem(QString());
        // At level "0" the user gets only their own department, after the empty entry.
        if (glbPublic::gQueryLevel != u"0") {
            while (rs->isOpen() && !rs->eof()) {
                nameCombo->addItem(textOf(rs->value(u"dept_name")));
                codeCombo->addItem(textOf(rs->value(u"dept_Code")));
                rs->moveNext();
            }
        } else {
            nameCombo->addItem(glbPublic::gUserDeptName);
            codeCombo->addItem(glbPublic::gUserDeptCode);
        }
        nameCombo->setCurrentIndex(0);
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

namespace {
// A query without rows leaves just the empty entry, so the user can still choose nothing.
void fillWithEmptyFirst(QComboBox* combo, const QString& sql, const char* field)
{
    combo->clear();
    combo->addItem(QString());
    const QString name = QString::fromLatin1(field);
    eachRow(sql, [&](platform::data::Recordset& rs) { combo->addItem(textOf(rs.value(name))); });
}
}  // namespace

void FillExamClassCombo(QComboBox* combo)
{
    fillWithEmptyFirst(combo, ShellSql::examClassesText(), "Exam_class");
}

void FillSpecimenCombo(QComboBox* combo)
{
    fillWithEmptyFirst(combo, ShellSql::specimensText(), "speciman_name");
}

// Adds to what the combo already holds and puts no empty entry first; a second call lists the
// departments twice.
void FillTechDeptCombo(QComboBox* combo)
{
    eachRow(ShellSql::techDeptsText(),
            [&](platform::data::Recordset& rs) { combo->addItem(textOf(rs.value(u"dept_name"))); });
}

// Cuts the grid back to its heading row, then adds one row per template: the first record finds 1
// row, grows the grid to 2 and fills row 1.
void FillSheetTemplateGrid(const QString& examClass, platform::desktop::Grid* grid, const QString& search)
{
    grid->setRows(1);
    eachRow(ShellSql::sheetTemplatesText(examClass, search, glbPublic::gLoginId), [&](platform::data::Recordset& rs) {
        const int r = grid->rows();
        grid->setRows(r + 1);
        grid->setTextMatrix(r, 0, textOf(rs.value(u"lab_sheet_id")));
        grid->setTextMatrix(r, 1, textOf(rs.value(u"sheet_name")));
        grid->setTextMatrix(r, 2, textOf(rs.value(u"costs")));
    });
}

// The name of the third field tells which kind of list the recordset holds and so which column to
// show. The comparison is case-sensitive, and a recordset that matches no entry leaves the combo
// empty. Reading starts at the current record, and closing the recordset is left to the caller.
void FillNameCombo(QComboBox* combo, platform::data::Recordset& rs)
{
    combo->clear();
    static const struct {
        const char* third;
        const char* column;
    } kColumns[] = {{"occupation_name", "occupation_Name"},
                    {"relationship_name", "relationship_Name"},
                    {"charge_type_name", "charge_type_name"},
                    {"marital_status_name", "marital_status_Name"}};
    const qsizetype records = rs.recordCount();
    for (qsizetype i = 0; i < records; ++i) {
        const QString third = rs.field(2).name;
        for (const auto& c : kColumns) {
            if (third == QLatin1StringView(c.third)) {
                combo->addItem(rt::CStr(rs.value(QString::fromLatin1(c.column))));
                rs.moveNext();
                break;
            }
        }
    }
}

// Selects the first entry equal to the text, case included; without a match the present selection
// stays.
void SelectComboItem(QComboBox* combo, const QString& text)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// Entry i of the combo and column i of gPrescTypes describe the same type, with the name in row 1
// and the id in row 2, so a selected index leads to its id.
void FillPrescTypeCombo(QComboBox* combo)
{
    platform::data::RecordsetPtr rs;
    try {
        rs = ShellSql::prescriptionTypes();
        if (rs->isOpen()) {
            const int name = requireField(*rs, QStringLiteral("prescType"));
            const int id = requireField(*rs, QStringLiteral("id"));
            for (int i = 0; !rs->eof(); ++i) {
                // The column must exist before the two assignments write to it.
                gPrescTypes.preserveColumns(i);
                gPrescTypes.at(1, i) = textOf(rs->value(name));
                gPrescTypes.at(2, i) = textOf(rs->value(id));
                combo->insertItem(i, gPrescTypes.at(1, i));
                rs->moveNext();
            }
        }
        if (combo->isEditable())
            combo->setEditText(QStringLiteral("普通处方"));
        // Qt accepts index 0 on an empty combo without complaint, so the error is raised by hand;
        // the handler below reports it.
        if (combo->count() == 0)
            throw platform::automation::Error(380, QStringLiteral("Invalid property value"));
        combo->setCurrentIndex(0);
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

}  // namespace Common
