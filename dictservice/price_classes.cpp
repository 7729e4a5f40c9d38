/*
 * Turns calls on six dictionary services into SQL text for tables of the hiscomm database. Each
 * class lists its callable methods and their parameter names in info(); a call then builds at most
 * one statement and hands it to find, which yields an ObjectPtr, or to write for inserts, updates
 * and deletes. Optional arguments arrive as QVariant and pass through given, SetClauses or
 * Conditions, so that one left out adds no clause. The classes declare no fields, so one call
 * leaves nothing behind in the object for the next.
 */
#include "dictservice/price_classes.h"

namespace quillet {

using platform::automation::coerce;
using platform::automation::Type;

namespace {
// Used where a method puts a text between quotes itself; texts for SetClauses and Conditions are
// handed over without it.
QString q(const QString& v) { return SqlText(v); }

// A given optional number or date as the text its converter writes; a missing one stays missing.
// The value is converted by the automation rules, so a text "3" is the number 3 and a text
// that is no number fails with the type-mismatch error.
QVariant shortText(const QVariant& v)
{
    // The converted text is wrapped in a QVariant again, so that SetClauses takes it through the
    // same add call as a plain text. The other branch returns v itself, because a missing value
    // turned into text would count as given and write a column the caller left out.
    return given(v) ? QVariant(SqlShort(coerce(v, Type::Int16).value<short>())) : v;
}
QVariant dateText(const QVariant& v)
{
    // The result carries no quotes; the clause text it is joined to has to open them, as "
    // create_date='" does in Operation::Update.
    return given(v) ? QVariant(SqlDate(coerce(v, Type::Date).toDateTime())) : v;
}
// Given and not the empty text.
QVariant nonEmpty(const QVariant& v)
{
    // given is tested first, so optionalText is not asked about a missing value. What comes back
    // is the caller's own value, not its text form.
    return given(v) && !optionalText(v).isEmpty() ? v : platform::automation::missing();
}

// The insert of the three serial-numbered dictionaries.
QString serialInsert(const QString& into, const QString& columns, short serialNo, const QString& code,
                     const QString& name, const QString& inputCode)
{
    // The caller's columns text has to end in "values(" and name the columns in the order serial
    // number, code, name, input code. With 5, "01", "Cash" and "CA" the end of the statement reads
    // values(5,'01','Cash','CA'): the number stands bare and the three texts are quoted.
    return into + columns + SqlShort(serialNo) + QStringLiteral(",'") + q(code) + QStringLiteral("','") + q(name) +
           QStringLiteral("','") + q(inputCode) + QStringLiteral("')");
}
}  // namespace

// ---- OutpClasses -----------------------------------------------------------------------------

const platform::automation::ClassInfo& OutpClasses::info()
{
    using platform::automation::optional;
    // Built once, on the first call, and returned by reference from then on. The names stand in
    // the order of the C++ parameters, and optional() marks just those declared as QVariant, so a
    // changed signature needs the same change here.
    static const auto ci = builder<OutpClasses>("OutpClasses")
                               .method("Add", &OutpClasses::Add, {"serialNo", "code", "name", "inputCode"})
                               .method("Delete", &OutpClasses::Delete, {"code"})
                               .method("Update", &OutpClasses::Update,
                                       {"code", optional("serialNo"), optional("name"), optional("inputCode")})
                               .method("Find", &OutpClasses::Find, {optional("code")})
                               .method("FindByInputcode", &OutpClasses::FindByInputcode, {"inputCode"})
                               .build();
    return ci;
}

// The row is inserted without first looking for the same code; whether a duplicate is refused
// depends on the table's own constraints.
void OutpClasses::Add(short serialNo, const QString& code, const QString& name, const QString& inputCode)
{
    write(serialInsert(QStringLiteral("insert into hiscomm.dbo.Outp_Rcpt_Fee_Dict("),
                       QStringLiteral("serial_no,fee_class_code,fee_class_name,input_code) values("), serialNo, code,
                       name, inputCode),
          Failure::MessageOrUnknown);
}

// Removes each row with this code. A code that matches no row is no SQL error, the delete then
// simply affects nothing.
void OutpClasses::Delete(const QString& code)
{
    write(QStringLiteral("delete hiscomm.dbo.Outp_Rcpt_Fee_Dict ") + QStringLiteral("where fee_class_code = '") +
              q(code) + u'\'',
          Failure::MessageOrUnknown);
}

// Changes just the columns whose arguments are given. The code serves only to pick the rows, so a
// row cannot be given another code this way.
void OutpClasses::Update(const QString& code, const QVariant& serialNo, const QVariant& name,
                         const QVariant& inputCode)
{
    SetClauses set;
    // In each add the first text is for a clause that opens the list, the second for one that
    // follows another and so starts with a comma. serial_no has no comma in either text, which
    // works only while it is added first. With serialNo 3 and name "X" the list is serial_no =
    // 3,fee_class_name = 'X'; with the name alone it starts at fee_class_name. The last argument
    // of the serial number replaces the closing quote, since a number has none.
    set.add(shortText(serialNo), QStringLiteral(" serial_no = "), QStringLiteral(" serial_no = "), QString())
        .add(name, QStringLiteral("fee_class_name = '"), QStringLiteral(",fee_class_name = '"))
        .add(inputCode, QStringLiteral("input_Code = '"), QStringLiteral(",input_Code = '"));
    // Without a clause the statement would read "set where", which is not valid SQL, so the call
    // ends quietly. A serialNo that cannot be converted has already failed above.
    if (set.empty())
        return;
    write(QStringLiteral("update hiscomm.dbo.outp_rcpt_fee_dict set ") + set.text() +
              QStringLiteral(" where fee_class_code = '") + q(code) + u'\'',
          Failure::Statement);
}

// Without a code the whole table is returned. A given but empty text still filters, on an empty
// code, unlike in Operation::Find.
ObjectPtr OutpClasses::Find(const QVariant& code)
{
    QString sql = QStringLiteral("select * from hiscomm.dbo.Outp_Rcpt_Fee_Dict");
    if (given(code))
        sql += QStringLiteral(" where fee_class_code = '") + q(optionalText(code)) + u'\'';
    return find(sql + QStringLiteral(" order by serial_no"), Failure::MessageOrUnknown);
}

// Matches the start of the input code: "AB" becomes like 'AB%'. An empty text leaves '%', which
// fits each row whose input code is not null. No order is asked for, so callers cannot rely on
// one.
ObjectPtr OutpClasses::FindByInputcode(const QString& inputCode)
{
    return find(QStringLiteral("select * from hiscomm.dbo.Outp_Rcpt_Fee_Dict") +
                    QStringLiteral(" where input_code like '") + q(inputCode) + QStringLiteral("%'"),
                Failure::MessageOrUnknown);
}

// ---- Payways ---------------------------------------------------------------------------------

const platform::automation::ClassInfo& Payways::info()
{
    static const auto ci = builder<Payways>("Payways")
                               .method("Add", &Payways::Add, {"serialNo", "code", "name", "inputCode"})
                               .method("FindAll", &Payways::FindAll)
                               .build();
    return ci;
}

void Payways::Add(short serialNo, const QString& code, const QString& name, const QString& inputCode)
{
    // The column list must keep the order serialInsert writes its values in; the code and name
    // columns are both filled from texts, so a swap would go unnoticed by the compiler.
    write(serialInsert(QStringLiteral("insert into hiscomm.dbo.pay_way_dict("),
                       QStringLiteral("serial_no,pay_way_code,pay_way_name,input_code) values("), serialNo, code, name,
                       inputCode),
          Failure::MessageOrUnknown);
}

ObjectPtr Payways::FindAll()
{
    return find(QStringLiteral("select * from hiscomm.dbo.pay_way_dict order by serial_no"), Failure::MessageOrUnknown);
}

// ---- Subjects --------------------------------------------------------------------------------

const platform::automation::ClassInfo& Subjects::info()
{
    static const auto ci = builder<Subjects>("Subjects")
                               .method("Add", &Subjects::Add, {"serialNo", "code", "name", "inputCode"})
                               .method("FindAll", &Subjects::FindAll)
                               .method("FindByInputcode", &Subjects::FindByInputcode, {"inputCode"})
                               .build();
    return ci;
}

void Subjects::Add(short serialNo, const QString& code, const QString& name, const QString& inputCode)
{
    write(serialInsert(QStringLiteral("insert into hiscomm.dbo.tally_subject_dict("),
                       QStringLiteral("serial_no,subj_code,subj_name,input_code) values("), serialNo, code, name,
                       inputCode),
          Failure::MessageOrUnknown);
}

ObjectPtr Subjects::FindAll()
{
    return find(QStringLiteral("select * from hiscomm.dbo.tally_subject_dict order by serial_no"),
                Failure::MessageOrUnknown);
}

// A prefix search like OutpClasses::FindByInputcode, and likewise without the serial_no order that
// FindAll asks for.
ObjectPtr Subjects::FindByInputcode(const QString& inputCode)
{
    return find(QStringLiteral("select * from hiscomm.dbo.tally_subject_dict") +
                    QStringLiteral(" where input_code like '") + q(inputCode) + QStringLiteral("%'"),
                Failure::MessageOrUnknown);
}

// ---- PriceItems ------------------------------------------------------------------------------

const platform::automation::ClassInfo& PriceItems::info()
{
    static const auto ci = builder<PriceItems>("PriceItems").method("FindAll", &PriceItems::FindAll).build();
    return ci;
}

ObjectPtr PriceItems::FindAll()
{
    // The only FindAll of these classes that has no order by, so the row order is up to the
    // server.
    return find(QStringLiteral("select * from hiscomm.dbo.bill_item_class_dict"), Failure::MessageOrUnknown);
}

// ---- ReckItemClassDict -----------------------------------------------------------------------

const platform::automation::ClassInfo& ReckItemClassDict::info()
{
    using platform::automation::optional;
    static const auto ci = builder<ReckItemClassDict>("ReckItemClassDict")
                               .method("Find", &ReckItemClassDict::Find, {optional("itemCode"), optional("inputCode")})
                               .build();
    return ci;
}

ObjectPtr ReckItemClassDict::Find(const QVariant& itemCode, const QVariant& inputCode)
{
    // The clause texts below hold no "where", so it has to come from Conditions, built here with
    // the statement alone.
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.reck_item_class_dict "));
    // class_code needs no "and" in its second text because it is added first; input_code has one
    // for the case that both are given. Both compare for equality, and the values do not go
    // through nonEmpty.
    c.add(itemCode, QStringLiteral(" class_code='"), QStringLiteral(" class_code='"))
        .add(inputCode, QStringLiteral(" input_code='"), QStringLiteral(" and input_code='"));
    return find(c.text(QStringLiteral(" order by serial_no")), Failure::StatementAndMessage);
}

// ---- Operation -------------------------------------------------------------------------------

const platform::automation::ClassInfo& Operation::info()
{
    using platform::automation::optional;
    static const auto ci =
        builder<Operation>("Operation")
            .method("Find", &Operation::Find, {optional("itemCode"), optional("inputCode")})
            .method("Add", &Operation::Add,
                    {"OperaCode", "OperaName", "OperaScale", "StdIndic", "ApprovIndic", "createDate", "inputCode"})
            .method("Delete", &Operation::Delete, {"OperaCode"})
            .method("Update", &Operation::Update,
                    {"OperaCode", optional("OperaName"), optional("OperaScale"), optional("StdIndic"),
                     optional("ApprovIndic"), optional("CreatDate"), optional("inputCode")})
            .build();
    return ci;
}

// With both arguments missing or empty the statement stays without a filter and returns the whole
// table.
ObjectPtr Operation::Find(const QVariant& itemCode, const QVariant& inputCode)
{
    // An empty text counts as left out; the code is a prefix, the input code a part anywhere.
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.operation_dict "), QString());
    // Conditions was given an empty second argument because the "Where" is part of these clause
    // texts. Code "12" and input code "AB" give Where operation_code like '12%' and input_code
    // like '%AB%'. With the input code alone its first text is used, which can start without a
    // space because the select ends in one. The last argument closes the pattern with the wildcard
    // and the quote.
    c.add(nonEmpty(itemCode), QStringLiteral(" Where operation_code like '"), QStringLiteral(" Where operation_code like '"),
          QStringLiteral("%'"))
        .add(nonEmpty(inputCode), QStringLiteral("Where input_code like '%"), QStringLiteral(" and input_code like '%"),
             QStringLiteral("%'"));
    return find(c.text(), Failure::StatementAndMessage);
}

void Operation::Add(const QString& OperaCode, const QString& OperaName, const QString& OperaScale, short StdIndic,
                    short ApprovIndic, const QDateTime& createDate, const QString& inputCode)
{
    // Values follow the column list one by one. The two indicators are numbers and stand bare, so
    // the quotes close before them and open again for the date.
    write(QStringLiteral("Insert into Hiscomm.dbo.operation_dict(") +
                QStringLiteral("operation_code,operation_name,operation_scale,std_indicator,approved_indicator,") +
                QStringLiteral("create_date,") + QStringLiteral("input_code) values ('") + q(OperaCode) +
                QStringLiteral("','") + q(OperaName) + QStringLiteral("','") + q(OperaScale) + QStringLiteral("',") +
                SqlShort(StdIndic) + u',' + SqlShort(ApprovIndic) + QStringLiteral(",'") + SqlDate(createDate) +
                QStringLiteral("','") + q(inputCode) + QStringLiteral("')"),
          Failure::StatementTabMessage);
}

void Operation::Delete(const QString& OperaCode)
{
    write(QStringLiteral("delete from Hiscomm.dbo.operation_dict where operation_code='") + q(OperaCode) +
                u'\'',
          Failure::StatementTabMessage);
}

void Operation::Update(const QString& OperaCode, const QVariant& OperaName, const QVariant& OperaScale,
                       const QVariant& StdIndic, const QVariant& ApprovIndic, const QVariant& CreatDate,
                       const QVariant& inputCode)
{
    // operation_name must stay the first clause, as its second text has no comma. The numeric
    // columns and the date are converted before anything is sent, so one bad value stops the whole
    // update and no column is changed.
    SetClauses set;
    set.add(OperaName, QStringLiteral(" operation_name='"), QStringLiteral(" operation_name='"))
        .add(OperaScale, QStringLiteral(" operation_scale='"), QStringLiteral(" ,operation_scale='"))
        .add(shortText(StdIndic), QStringLiteral(" std_indicator="), QStringLiteral(" ,std_indicator="), QString())
        .add(shortText(ApprovIndic), QStringLiteral(" approved_indicator="), QStringLiteral(" ,approved_indicator="),
             QString())
        .add(dateText(CreatDate), QStringLiteral(" create_date='"), QStringLiteral(" ,create_date='"))
        .add(inputCode, QStringLiteral(" input_code='"), QStringLiteral(" ,input_code='"));
    // With nothing but the code given there is nothing to set, and no statement is sent.
    if (set.empty())
        return;
    write(QStringLiteral("update Hiscomm.dbo.operation_dict ") + QStringLiteral(" set ") + set.text() +
              QStringLiteral(" where operation_code='") + q(OperaCode) + u'\'',
          Failure::StatementAndMessage);
}

}  // namespace quillet
