/*
 * Builds the SQL for a group of small lookup tables. Areas, Countries, BloodTranDict and
 * DispenseDrugWays can be changed as well as read, while Dosages, Maritals and Measures are only
 * queried. Finders with optional arguments start from ownWhere and write the where into their
 * first clause; most searches by input code share prefixMatch. Updates with optional columns
 * collect them in SetClauses and stop when none was given. The finished text goes to find or write
 * with a Failure value that differs between classes and even between methods of one class.
 */
#include "dictservice/dict_am_maintained.h"

#include "dictservice/dict_am_util.h"

namespace quillet {

using dictam::q;
using dictam::refusedDelete;
using dictam::shortArg;
using platform::automation::optional;

namespace {
// The finders of these classes write no separate " where": each condition carries its own.
Conditions ownWhere(const QString& base) { return Conditions(base, QString()); }

// Returns the finished query text without running it. The base must not have a where already,
// since one is added here. With inputCode be the text ends in where input_code like 'be%', which
// finds ber but not abe.
QString prefixMatch(const QString& base, const QString& inputCode)
{
    return base + QStringLiteral(" where input_code like '") + q(inputCode) + QStringLiteral("%'");
}
}  // namespace

// ---- Areas -------------------------------------------------------------------------------------

const platform::automation::ClassInfo& Areas::info()
{
    // The code is required wherever a row is changed and optional only in Find, so a deletion
    // cannot be asked for without one.
    static const auto ci =
        builder<Areas>("Areas")
            .method("Add", &Areas::Add, {"serialNo", "code", "name", "inputCode"})
            .method("Update", &Areas::Update, {"code", optional("serialNo"), optional("name"), optional("inputCode")})
            .method("Delete", &Areas::Delete, {"code"})
            .method("Find", &Areas::Find, {optional("code")})
            .method("FindByInputcode", &Areas::FindByInputcode, {"inputCode"})
            .build();
    return ci;
}

void Areas::Add(short serialNo, const QString& code, const QString& name, const QString& inputCode)
{
    // Columns and values pair up by position: the bare number goes to serial_no and the three
    // quoted texts follow.
    write(QStringLiteral("insert into hiscomm.dbo.Area_Dict(") +
              QStringLiteral("serial_no,Area_code,Area_name,input_code) values(") + SqlShort(serialNo) +
              QStringLiteral(",'") + q(code) + QStringLiteral("','") + q(name) + QStringLiteral("','") + q(inputCode) +
              QStringLiteral("')"),
          Failure::Message);
}

// Assigns only what was given. Area_code serves as the key and is not among the columns that can
// be assigned.
void Areas::Update(const QString& code, const QVariant& serialNo, const QVariant& name, const QVariant& inputCode)
{
    SetClauses set;
    // Neither form of the serial number has a comma, so it has to remain the first column added.
    // With serialNo 3 and name X the text is serial_no = 3,Area_name = 'X'; with the name alone
    // the comma is dropped.
    set.add(shortArg(serialNo), QStringLiteral(" serial_no = "), QStringLiteral(" serial_no = "), QString())
        .add(name, QStringLiteral("Area_name = '"), QStringLiteral(",Area_name = '"))
        .add(inputCode, QStringLiteral("input_Code = '"), QStringLiteral(",input_Code = '"));
    // An update needs at least one assignment, so a call with the code alone ends quietly here.
    if (set.empty())
        return;
    // This write passes Failure::Statement where the other methods of Areas pass Failure::Message,
    // so a shared helper would need the failure mode as a parameter.
    write(QStringLiteral("update hiscomm.dbo.Area_dict set ") + set.text() + QStringLiteral(" where Area_code = '") +
              q(code) + u'\'',
          Failure::Statement);
}

void Areas::Delete(const QString& code)
{
    write(QStringLiteral("delete hiscomm.dbo.Area_Dict ") + QStringLiteral("where Area_code = '") + q(code) + u'\'',
          Failure::Message);
}

ObjectPtr Areas::Find(const QVariant& code)
{
    Conditions c = ownWhere(QStringLiteral("select * from hiscomm.dbo.Area_Dict"));
    // The two texts are the same because this is the only condition. With code 07 the query ends
    // in where Area_code = '07'; without a code it selects the whole table.
    c.add(code, QStringLiteral(" where Area_code = '"), QStringLiteral(" where Area_code = '"));
    return find(c.text(), Failure::Message);
}

// The base is passed bare, as prefixMatch brings both the space and the where.
ObjectPtr Areas::FindByInputcode(const QString& inputCode)
{
    return find(prefixMatch(QStringLiteral("select * from hiscomm.dbo.Area_Dict"), inputCode), Failure::Message);
}

// ---- Countries ---------------------------------------------------------------------------------

const platform::automation::ClassInfo& Countries::info()
{
    // The same five operations as Areas, with the same argument names, on the country table.
    static const auto ci =
        builder<Countries>("Countries")
            .method("Add", &Countries::Add, {"serialNo", "code", "name", "inputCode"})
            .method("Update", &Countries::Update,
                    {"code", optional("serialNo"), optional("name"), optional("inputCode")})
            .method("Delete", &Countries::Delete, {"code"})
            .method("Find", &Countries::Find, {optional("code")})
            .method("FindByInputcode", &Countries::FindByInputcode, {"inputCode"})
            .build();
    return ci;
}

void Countries::Add(short serialNo, const QString& code, const QString& name, const QString& inputCode)
{
    // The general argument names code and name stand for country_code and country_name, in the
    // order of the column list.
    write(QStringLiteral("insert into hiscomm.dbo.Country_Dict(") +
              QStringLiteral("serial_no,country_code,country_name,input_code) values(") + SqlShort(serialNo) +
              QStringLiteral(",'") + q(code) + QStringLiteral("','") + q(name) + QStringLiteral("','") + q(inputCode) +
              QStringLiteral("')"),
          Failure::Message);
}

// Works like Areas::Update: the code finds the row and stays as it is, and the other columns
// change only if given.
void Countries::Update(const QString& code, const QVariant& serialNo, const QVariant& name,
                       const QVariant& inputCode)
{
    SetClauses set;
    // The name and input code need a form with a comma and one without, since either may be the
    // first given. With inputCode y alone the text is input_Code = 'y'.
    set.add(shortArg(serialNo), QStringLiteral(" serial_no = "), QStringLiteral(" serial_no = "), QString())
        .add(name, QStringLiteral("country_name = '"), QStringLiteral(",country_name = '"))
        .add(inputCode, QStringLiteral("input_Code = '"), QStringLiteral(",input_Code = '"));
    // Without this return the statement would have an empty set list and fail as invalid SQL.
    if (set.empty())
        return;
    write(QStringLiteral("update hiscomm.dbo.country_dict set ") + set.text() +
              QStringLiteral(" where country_code = '") + q(code) + u'\'',
          Failure::Statement);
}

void Countries::Delete(const QString& code)
{
    // The condition is always present because the code is a required argument, so no refusal is
    // needed as in BloodTranDict::Delete.
    write(QStringLiteral("delete hiscomm.dbo.country_Dict ") + QStringLiteral("where country_code = '") + q(code) +
              u'\'',
          Failure::Message);
}

ObjectPtr Countries::Find(const QVariant& code)
{
    Conditions c = ownWhere(QStringLiteral("select * from hiscomm.dbo.country_Dict"));
    // The clause begins with a space because the select before it ends directly with the table
    // name.
    c.add(code, QStringLiteral(" where country_code = '"), QStringLiteral(" where country_code = '"));
    return find(c.text(), Failure::Message);
}

ObjectPtr Countries::FindByInputcode(const QString& inputCode)
{
    return find(prefixMatch(QStringLiteral("select * from hiscomm.dbo.Country_Dict"), inputCode), Failure::Message);
}

// ---- BloodTranDict -----------------------------------------------------------------------------

const platform::automation::ClassInfo& BloodTranDict::info()
{
    // No update is published, so changing a row through this class means deleting it and adding it
    // again. TranType is optional for Delete too, which is why that method has to check for it
    // itself.
    static const auto ci = builder<BloodTranDict>("BloodTranDict")
                               .method("Add", &BloodTranDict::Add, {"serialNo", "TranType", "TranUnit", "inputCode"})
                               .method("Delete", &BloodTranDict::Delete, {optional("TranType")})
                               .method("Find", &BloodTranDict::Find, {optional("TranType")})
                               .method("FindByIputCode", &BloodTranDict::FindByIputCode, {"inputCode"})
                               .build();
    return ci;
}

void BloodTranDict::Add(short serialNo, const QString& TranType, const QString& TranUnit, const QString& inputCode)
{
    // TranType goes to Blood_Tran_type, the column that Find and Delete compare, and TranUnit to
    // blood_tran_unit.
    write(QStringLiteral("insert into hiscomm.dbo.Blood_tran_dict(") +
              QStringLiteral("serial_no,Blood_Tran_type,blood_tran_unit,input_code) values(") + SqlShort(serialNo) +
              QStringLiteral(",'") + q(TranType) + QStringLiteral("','") + q(TranUnit) + QStringLiteral("','") +
              q(inputCode) + QStringLiteral("')"),
          Failure::Message);
}

// Deletes each row of the given type, not a single row picked by serial number.
void BloodTranDict::Delete(const QVariant& TranType)
{
    // Without a type the statement would empty the table. The type is the column Add writes.
    if (!given(TranType))
        refuse(refusedDelete("Blood_tran_dict", "TranType"));
    // The type is known to be given by now and is the only condition, so the where is written
    // directly instead of through Conditions. That relies on refuse not returning.
    write(QStringLiteral("delete hiscomm.dbo.Blood_tran_dict ") + QStringLiteral(" Where Blood_Tran_type='") +
              q(TranType) + u'\'',
          Failure::Message);
}

ObjectPtr BloodTranDict::Find(const QVariant& TranType)
{
    Conditions c = ownWhere(QStringLiteral("select * from hiscomm.dbo.Blood_tran_dict"));
    c.add(TranType, QStringLiteral(" Where Blood_Tran_Type='"), QStringLiteral(" Where Blood_Tran_Type='"));
    // The tab separates the sort from whatever precedes it; without it, a call with no type would
    // run the table name and Order together.
    return find(c.text(QStringLiteral("\tOrder By Serial_No")), Failure::Message);
}

// Compares the whole input code for equality, unlike the classes that use prefixMatch, so a partly
// typed code finds nothing here.
ObjectPtr BloodTranDict::FindByIputCode(const QString& inputCode)
{
    return find(QStringLiteral("select * from hiscomm.dbo.Blood_tran_dict") + QStringLiteral(" Where Input_Code ='") +
                    q(inputCode) + u'\'',
                Failure::Message);
}

// ---- DispenseDrugWays --------------------------------------------------------------------------

const platform::automation::ClassInfo& DispenseDrugWays::info()
{
    // Here mName is the key; Find alone may be called without it.
    static const auto ci = builder<DispenseDrugWays>("DispenseDrugWays")
                               .method("Add", &DispenseDrugWays::Add, {"mName", "Condition"})
                               .method("Delete", &DispenseDrugWays::Delete, {"mName"})
                               .method("Update", &DispenseDrugWays::Update, {"mName", "Condition"})
                               .method("Find", &DispenseDrugWays::Find, {optional("mName")})
                               .build();
    return ci;
}

void DispenseDrugWays::Add(const QString& mName, const QString& Condition)
{
    // This table gets just a name and a condition, with no serial number or input code, so both
    // values are quoted text.
    write(QStringLiteral("insert into hiscomm.dbo.dispense_drug_way(") + QStringLiteral("name,condition) values('") +
              q(mName) + QStringLiteral("','") + q(Condition) + QStringLiteral("')"),
          Failure::MessageThenStatement);
}

// Each change in this class passes Failure::MessageThenStatement, whereas its finder passes
// Failure::StatementAndMessage.
void DispenseDrugWays::Delete(const QString& mName)
{
    write(QStringLiteral("Delete hiscomm.dbo.dispense_drug_way where Name ='") + q(mName) + u'\'',
          Failure::MessageThenStatement);
}

// There is one column to assign and its argument is required, so neither SetClauses nor an early
// return is needed. The name itself cannot be changed.
void DispenseDrugWays::Update(const QString& mName, const QString& Condition)
{
    // The values appear in the opposite order to the parameters, the condition first and the name
    // last. Both are QString, so swapping them would still compile but would search for the
    // condition and store the name.
    write(QStringLiteral("Update hiscomm.dbo.dispense_drug_way Set condition ='") + q(Condition) +
              QStringLiteral("' where Name ='") + q(mName) + u'\'',
          Failure::MessageThenStatement);
}

ObjectPtr DispenseDrugWays::Find(const QVariant& mName)
{
    // Without a name the select stands alone and returns each dispensing way.
    Conditions c = ownWhere(QStringLiteral("select * from Hiscomm.dbo.dispense_drug_way "));
    c.add(mName, QStringLiteral(" where name ='"), QStringLiteral(" where name ='"));
    return find(c.text(), Failure::StatementAndMessage);
}

// ---- Dosages -----------------------------------------------------------------------------------

const platform::automation::ClassInfo& Dosages::info()
{
    // Read-only, and unlike its neighbours Find takes no code, so a single unit can be narrowed
    // down only by input code.
    static const auto ci = builder<Dosages>("Dosages")
                               .method("Find", &Dosages::Find)
                               .method("FindByInputcode", &Dosages::FindByInputcode, {"inputCode"})
                               .build();
    return ci;
}

// Nothing varies in this query, so it goes to find as fixed text, in whatever order the database
// returns the rows.
ObjectPtr Dosages::Find()
{
    return find(QStringLiteral("select * from hiscomm.dbo.Dosage_Units_Dict"), Failure::Message);
}

ObjectPtr Dosages::FindByInputcode(const QString& inputCode)
{
    return find(prefixMatch(QStringLiteral("select * from hiscomm.dbo.Dosage_Units_Dict"), inputCode),
                Failure::Message);
}

// ---- Maritals ----------------------------------------------------------------------------------

const platform::automation::ClassInfo& Maritals::info()
{
    // Only lookups are published; the marital status table cannot be changed through this class.
    static const auto ci = builder<Maritals>("Maritals")
                               .method("Find", &Maritals::Find, {optional("code")})
                               .method("FindByInputcode", &Maritals::FindByInputcode, {"inputCode"})
                               .build();
    return ci;
}

ObjectPtr Maritals::Find(const QVariant& code)
{
    Conditions c = ownWhere(QStringLiteral("select * from hiscomm.dbo.Marital_Status_Dict"));
    // A given code is compared as a whole. Left out, it adds no clause and all statuses are
    // selected.
    c.add(code, QStringLiteral(" where Marital_Status_code = '"), QStringLiteral(" where Marital_Status_code = '"));
    return find(c.text(), Failure::Message);
}

ObjectPtr Maritals::FindByInputcode(const QString& inputCode)
{
    return find(prefixMatch(QStringLiteral("select * from hiscomm.dbo.Marital_Status_Dict"), inputCode),
                Failure::Message);
}

// ---- Measures ----------------------------------------------------------------------------------

const platform::automation::ClassInfo& Measures::info()
{
    // Both arguments of Find are optional and independent, so a code can be searched without
    // naming its class.
    static const auto ci = builder<Measures>("Measures")
                               .method("Find", &Measures::Find, {optional("measuresClass"), optional("code")})
                               .method("FindByInputcode", &Measures::FindByInputcode, {"inputCode"})
                               .build();
    return ci;
}

ObjectPtr Measures::Find(const QVariant& measuresClass, const QVariant& code)
{
    Conditions c = ownWhere(QStringLiteral("select * from hiscomm.dbo.Measures_Dict"));
    // The code needs two forms because the class may be absent. With class L and code 5 the query
    // ends in where measures_Class = 'L' and Measures_code = '5'; with the code alone it ends in
    // where Measures_code = '5'. The class is added first, so its second text is never needed.
    c.add(measuresClass, QStringLiteral(" where measures_Class = '"), QStringLiteral(" where measures_Class = '"))
        .add(code, QStringLiteral(" where Measures_code = '"), QStringLiteral(" and Measures_code = '"));
    return find(c.text(), Failure::Message);
}

// Searches across all measure classes, since only the start of the input code is tested.
ObjectPtr Measures::FindByInputcode(const QString& inputCode)
{
    return find(prefixMatch(QStringLiteral("select * from hiscomm.dbo.Measures_Dict"), inputCode), Failure::Message);
}

}  // namespace quillet
