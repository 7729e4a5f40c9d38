/*
 * Builds queries on the clinic item tables and the miscellaneous bill items, and both queries and
 * changes on the inpatient fee classes and identities. Each class publishes its methods through
 * info(), and each finder ends in find, each change in write. Optional arguments become clauses
 * through Conditions or SetClauses, which pick the joining text by whether a clause came before.
 * Input codes are compared differently from class to class, by equality, by prefix or anywhere in
 * the value, so a clause cannot be moved between finders without changing their results.
 */
#include "dictservice/dict_am_items.h"

#include "dictservice/dict_am_util.h"

namespace quillet {

using dictam::q;
using dictam::shortArg;
using platform::automation::optional;

// ---- ClinicItemName ----------------------------------------------------------------------------

const platform::automation::ClassInfo& ClinicItemName::info()
{
    // FindR takes itemName as its second argument, where Find has inputCode, so the two argument
    // lists are not interchangeable.
    static const auto ci =
        builder<ClinicItemName>("ClinicItemName")
            .method("Find", &ClinicItemName::Find, {optional("itemCode"), optional("inputCode"), optional("itemClass")})
            .method("FindR", &ClinicItemName::FindR,
                    {optional("itemCode"), optional("itemName"), optional("inputCode"), optional("itemClass")})
            .build();
    return ci;
}

// Without arguments this lists current items and checks the stock; with at least one argument it
// looks only at the item table. An item of class A that is out of stock is therefore missing from
// the full list but still found by its code.
ObjectPtr ClinicItemName::Find(const QVariant& itemCode, const QVariant& inputCode, const QVariant& itemClass)
{
    if (!given(itemCode) && !given(inputCode) && !given(itemClass)) {
        // The join yields a row for each matching stock row, so DISTINCT is needed: an item with
        // three stock rows above zero is listed once. The two halves cannot share an item row
        // because their class tests exclude each other, so union all repeats nothing. Both select
        // the columns of the same table, as a union requires, and the final order by sorts the
        // combined result.
        return find(QStringLiteral("select DISTINCT a.* from hiscomm.dbo.clinic_item_name_dict a,"
                                   "phamstorenew.dbo.pham_stock_table b ") +
                        QStringLiteral("where item_class in ('A','B') and a.item_code=b.pham_code and b.quantity > 0 "
                                       "and stop_date = '2999-12-30' ") +
                        QStringLiteral("union all ") +
                        QStringLiteral("select * from hiscomm.dbo.clinic_item_name_dict ") +
                        QStringLiteral("where item_class not in ('A','B') and stop_date = '2999-12-30' ") +
                        QStringLiteral("order by item_code "),
                    Failure::StatementAndMessage);
    }
    // The fixed beginning carries the where; the clauses follow its " and ".
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.clinic_item_name_dict where  stop_date = '2999-12-30' "),
                 QStringLiteral(" and "));
    // The first clause has no and, because the lead text already ends with one. With itemClass C
    // alone the condition is stop_date = '2999-12-30' and item_class='C'; with inputCode before
    // it, the second text supplies the and between them. Here input_code must be equal, not just
    // begin alike.
    c.add(itemCode, QStringLiteral(" item_code='"), QStringLiteral(" item_code='"))
        .add(inputCode, QStringLiteral(" input_code='"), QStringLiteral(" and input_code='"))
        .add(itemClass, QStringLiteral(" item_class='"), QStringLiteral(" and item_class='"));
    return find(c.text(), Failure::StatementAndMessage);
}

// Unlike Find, this does not test stop_date, so items with another stop date are returned too.
ObjectPtr ClinicItemName::FindR(const QVariant& itemCode, const QVariant& itemName, const QVariant& inputCode,
                                const QVariant& itemClass)
{
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.clinic_item_name_dict "));
    // Code and class must be equal, the input code is a prefix, and the name may contain the text
    // anywhere. The clauses that open with like pass their own closing text, because the percent
    // sign has to come before the final quote. With inputCode ab and itemName x the conditions
    // read input_code like 'ab%' and item_name like '%x%'.
    c.add(itemCode, QStringLiteral(" item_code='"), QStringLiteral(" item_code='"))
        .add(inputCode, QStringLiteral(" input_code like '"), QStringLiteral(" and input_code like '"),
             QStringLiteral("%'"))
        .add(itemClass, QStringLiteral(" item_class='"), QStringLiteral(" and item_class='"))
        .add(itemName, QStringLiteral(" item_name like '%"), QStringLiteral(" and item_name like '%"),
             QStringLiteral("%'"));
    // The sort goes in through text() so that it lands after the conditions, whether or not there
    // are any.
    return find(c.text(QStringLiteral(" order by input_code")), Failure::StatementAndMessage);
}

// ---- ClinicItem --------------------------------------------------------------------------------

const platform::automation::ClassInfo& ClinicItem::info()
{
    static const auto ci =
        builder<ClinicItem>("ClinicItem")
            .method("Find", &ClinicItem::Find, {optional("itemCode"), optional("inputCode"), optional("itemClass")})
            .build();
    return ci;
}

// Reads clinic_item_dict, a different table from the one behind ClinicItemName, and tests neither
// stop date nor stock. The input code may stand anywhere in the column, so this finds more than
// the prefix search of FindR would for the same text.
ObjectPtr ClinicItem::Find(const QVariant& itemCode, const QVariant& inputCode, const QVariant& itemClass)
{
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.clinic_item_dict "));
    c.add(itemCode, QStringLiteral(" item_code='"), QStringLiteral(" item_code='"))
        .add(inputCode, QStringLiteral(" input_code like '%"), QStringLiteral(" and input_code like '%"),
             QStringLiteral("%'"))
        .add(itemClass, QStringLiteral(" Item_Class='"), QStringLiteral(" and Item_Class='"));
    return find(c.text(), Failure::StatementAndMessage);
}

// ---- BillMiscItem ------------------------------------------------------------------------------

const platform::automation::ClassInfo& BillMiscItem::info()
{
    static const auto ci = builder<BillMiscItem>("BillMiscItem")
                               .method("FindByItemCode", &BillMiscItem::FindByItemCode, {optional("itemCode")})
                               .build();
    return ci;
}

// Without a code no condition is added and the whole table is selected.
ObjectPtr BillMiscItem::FindByItemCode(const QVariant& itemCode)
{
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.Bill_misc_item "));
    c.add(itemCode, QStringLiteral(" item_code='"), QStringLiteral(" item_code='"));
    return find(c.text(), Failure::StatementAndMessage);
}

// ---- InpClasses --------------------------------------------------------------------------------

const platform::automation::ClassInfo& InpClasses::info()
{
    // Only code is required for Update and Delete; Find accepts a call without it.
    static const auto ci =
        builder<InpClasses>("InpClasses")
            .method("Add", &InpClasses::Add, {"serialNo", "code", "name", "inputCode"})
            .method("Update", &InpClasses::Update, {"code", optional("serialNo"), optional("name"), optional("inputCode")})
            .method("Delete", &InpClasses::Delete, {"code"})
            .method("Find", &InpClasses::Find, {optional("code")})
            .method("FindByInputcode", &InpClasses::FindByInputcode, {"inputCode"})
            .build();
    return ci;
}

void InpClasses::Add(short serialNo, const QString& code, const QString& name, const QString& inputCode)
{
    // The arguments code and name go to the columns fee_class_code and fee_class_name. The table
    // name is written with different capitals in this class, so the statements need a database
    // that ignores case in names.
    write(QStringLiteral("insert into hiscomm.dbo.inp_Rcpt_Fee_Dict(") +
              QStringLiteral("serial_no,fee_class_code,fee_class_name,input_code) values(") + SqlShort(serialNo) +
              QStringLiteral(",'") + q(code) + QStringLiteral("','") + q(name) + QStringLiteral("','") + q(inputCode) +
              QStringLiteral("')"),
          Failure::Message);
}

// The fee class code selects the row and cannot itself be changed here.
void InpClasses::Update(const QString& code, const QVariant& serialNo, const QVariant& name,
                        const QVariant& inputCode)
{
    SetClauses set;
    // The serial number can do without a comma form only because it is added first. With name X
    // and inputCode y the text is fee_class_name = 'X',input_Code = 'y'.
    set.add(shortArg(serialNo), QStringLiteral(" serial_no = "), QStringLiteral(" serial_no = "), QString())
        .add(name, QStringLiteral("fee_class_name = '"), QStringLiteral(",fee_class_name = '"))
        .add(inputCode, QStringLiteral("input_Code = '"), QStringLiteral(",input_Code = '"));
    // Nothing to assign means no valid update statement, so the call returns without writing.
    if (set.empty())
        return;
    // Failure::Statement is passed here, while the other methods of this class pass
    // Failure::Message. Keep that difference if the calls are ever merged into a helper.
    write(QStringLiteral("update hiscomm.dbo.inp_rcpt_fee_dict set ") + set.text() +
              QStringLiteral(" where fee_class_code = '") + q(code) + u'\'',
          Failure::Statement);
}

void InpClasses::Delete(const QString& code)
{
    write(QStringLiteral("delete hiscomm.dbo.Inp_Rcpt_Fee_Dict ") + QStringLiteral("where fee_class_code = '") +
              q(code) + u'\'',
          Failure::Message);
}

ObjectPtr InpClasses::Find(const QVariant& code)
{
    // The select has no trailing space and Conditions gets no lead text, so the clause must bring
    // both the space and the where.
    Conditions c(QStringLiteral("select * from hiscomm.dbo.Inp_Rcpt_Fee_Dict"), QString());
    c.add(code, QStringLiteral(" where fee_class_code = '"), QStringLiteral(" where fee_class_code = '"));
    // The leading space keeps the sort apart from the table name when no code was given.
    return find(c.text(QStringLiteral(" order by serial_no")), Failure::Message);
}

// Matches the start of the input code. Unlike Find, it requests no order.
ObjectPtr InpClasses::FindByInputcode(const QString& inputCode)
{
    return find(QStringLiteral("select * from hiscomm.dbo.Inp_Rcpt_Fee_Dict") +
                    QStringLiteral(" where input_code like '") + q(inputCode) + QStringLiteral("%'"),
                Failure::Message);
}

// ---- Identities --------------------------------------------------------------------------------

const platform::automation::ClassInfo& Identities::info()
{
    // Offers adding and full listing only; a stored identity cannot be changed or removed through
    // this class.
    static const auto ci = builder<Identities>("Identities")
                               .method("Add", &Identities::Add, {"serialNo", "idCode", "idName", "inputCode"})
                               .method("FindAll", &Identities::FindAll)
                               .build();
    return ci;
}

void Identities::Add(short serialNo, const QString& idCode, const QString& idName, const QString& inputCode)
{
    // Values follow the column list by position, with the number bare and the three texts quoted.
    write(QStringLiteral("insert into hiscomm.dbo.identity_dict(") +
              QStringLiteral("serial_no,identity_code,identity_name,input_code) values(") + SqlShort(serialNo) +
              QStringLiteral(",'") + q(idCode) + QStringLiteral("','") + q(idName) + QStringLiteral("','") +
              q(inputCode) + QStringLiteral("')"),
          Failure::Message);
}

ObjectPtr Identities::FindAll()
{
    return find(QStringLiteral("select * from hiscomm.dbo.identity_dict"), Failure::Message);
}

}  // namespace quillet
