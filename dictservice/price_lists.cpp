/*
 * Builds the SQL for two tables of hiscomm: price_list, with the prices and their stop dates, and
 * price_item_name_dict, with the names and input codes items are looked up by. As each method
 * composes its statement directly and passes it to find or write, there is no state between calls.
 * A price is identified by class, code and specification together, and a name by class, code and
 * the name itself. Prices are not deleted here but ended through a stop date, which
 * PriceLists::FindByCode then checks.
 */
#include "dictservice/price_lists.h"

namespace quillet {

namespace {
QString q(const QString& v) { return SqlText(v); }

// " where item_class = '…' and item_code = '…' and item_spec = '…'"
QString priceKey(const QString& itemClass, const QString& itemCode, const QString& itemSpec)
{
    // Shared by StopPrice and Update, so that both hit the same rows. The key does not look at
    // stop_date: if several rows share class, code and specification, each of them is changed,
    // ended ones included. The text opens with a space and can be put straight after a set list.
    return QStringLiteral(" where item_class = '") + q(itemClass) + QStringLiteral("' and item_code = '") +
           q(itemCode) + QStringLiteral("' and item_spec = '") + q(itemSpec) + u'\'';
}
}  // namespace

// ---- PriceLists ------------------------------------------------------------------------------

const platform::automation::ClassInfo& PriceLists::info()
{
    using platform::automation::optional;
    // The names follow the order of the C++ parameters, which differs between methods: Add takes
    // itemName before itemSpec, Update takes itemSpec first. As these are all texts, a mix-up
    // would compile and fill the wrong columns.
    static const auto ci =
        builder<PriceLists>("PriceLists")
            .method("FindByCode", &PriceLists::FindByCode, {"itemClass", optional("itemCode"), optional("itemSpec")})
            .method("Add", &PriceLists::Add,
                    {"itemClass", "itemCode", "itemName", "itemSpec", "units", "price", "preferPrice",
                     "foreigneeerPrice", "performedBy", "feeTypeMask", "classOnInpRcpt", "classOnOutpRcpt",
                     "classOnReckoning", "subjCode", "classOnMr", "memo", "operatorName", "enterDate", "stopDate"})
            .method("StopPrice", &PriceLists::StopPrice, {"itemClass", "itemCode", "itemSpec", "stopDate"})
            .method("Update", &PriceLists::Update,
                    {"itemClass", "itemCode", "itemSpec", "itemName", "units", "price", "preferPrice", "foreignerPrice",
                     "peformedBy", "feeTypeMask", "classOnInpRcpt", "classOnOutpRcpt", "classOnReckoning", "subjCode",
                     "classOnMr", "memo"})
            .build();
    return ci;
}

// The class is required, code and specification narrow the result if given. The brackets around
// the stop date tests are needed because "and" binds tighter than "or" in SQL; without them a row
// with no stop date would match whatever its class. GetDate() is the clock of the database server,
// and a price whose stop date equals it is already out.
ObjectPtr PriceLists::FindByCode(const QString& itemClass, const QVariant& itemCode, const QVariant& itemSpec)
{
    // Valid prices only: a stop date still ahead, none, or one of the two zero dates.
    QString sql = QStringLiteral("select * from hiscomm.dbo.price_list") + QStringLiteral(" where item_class='") +
                  q(itemClass) + QStringLiteral("' ") +
                  QStringLiteral(" And (Stop_Date > GetDate() or Stop_Date is null or stop_date = '1899-12-30' or "
                                 "stop_date='1900-01-01') ");
    // An omitted code returns the valid prices of the whole class. A given empty text is still
    // compared and finds only rows with an empty code.
    if (given(itemCode))
        sql += QStringLiteral("and item_code = '") + q(optionalText(itemCode)) + QStringLiteral("' ");
    // Does not depend on the code: a specification given alone filters across all codes of the
    // class.
    if (given(itemSpec))
        sql += QStringLiteral("and item_spec = '") + q(optionalText(itemSpec)) + u'\'';
    return find(sql + QStringLiteral(" order by item_code"), Failure::MessageOrUnknown);
}

void PriceLists::Add(const QString& itemClass, const QString& itemCode, const QString& itemName,
                     const QString& itemSpec, const QString& units, float price, float preferPrice,
                     float foreigneeerPrice, const QString& performedBy, short feeTypeMask,
                     const QString& classOnInpRcpt, const QString& classOnOutpRcpt, const QString& classOnReckoning,
                     const QString& subjCode, const QString& classOnMr, const QString& memo,
                     const QString& operatorName, const QDateTime& enterDate, const QDateTime& stopDate)
{
    // Closes one quoted text and opens the next, so it fits only between two quoted values. Around
    // the three prices the quotes are written out by hand, as numbers stand bare there.
    const QString sep = QStringLiteral("','");
    // The nineteen values have to keep the order of the column list. feeTypeMask stands between
    // two separators and is therefore sent in quotes, whereas Update writes it bare.
    write(QStringLiteral("insert into hiscomm.dbo.price_list(") +
              QStringLiteral("item_class,item_code,item_name,item_spec,units,") +
              QStringLiteral("price,prefer_price,foreigner_price,performed_by,") +
              QStringLiteral("fee_type_mask,class_on_inp_rcpt,class_on_outp_rcpt,") +
              QStringLiteral("class_on_reckoning,subj_code,class_on_mr,memo,") +
              QStringLiteral("operator,enter_date,stop_date) values('") + q(itemClass) + sep + q(itemCode) + sep +
              q(itemName) + sep + q(itemSpec) + sep + q(units) + QStringLiteral("',") + SqlFloat(price) + u',' +
              SqlFloat(preferPrice) + u',' + SqlFloat(foreigneeerPrice) + QStringLiteral(",'") + q(performedBy) +
              sep + SqlShort(feeTypeMask) + sep + q(classOnInpRcpt) + sep + q(classOnOutpRcpt) + sep +
              q(classOnReckoning) + sep + q(subjCode) + sep + q(classOnMr) + sep + q(memo) + sep + q(operatorName) +
              sep + SqlDate(enterDate) + sep + SqlDate(stopDate) + QStringLiteral("')"),
          Failure::MessageOrUnknown);
}

// Ends a price by date and keeps the row. With a stop date of next Monday FindByCode goes on
// returning the price until the server clock reaches it; a date already past hides it at once. The
// two zero dates FindByCode accepts count as no end.
void PriceLists::StopPrice(const QString& itemClass, const QString& itemCode, const QString& itemSpec,
                           const QDateTime& stopDate)
{
    write(QStringLiteral("update hiscomm.dbo.price_list set stop_date = '") + SqlDate(stopDate) +
              QStringLiteral("' ") + priceKey(itemClass, itemCode, itemSpec),
          Failure::MessageOrUnknown);
}

// Overwrites all thirteen columns of the set list. No argument can be left out, so a caller
// changing just the price has to pass the present values of the rest as well. operator, enter_date
// and stop_date are left as they are, so an ended price stays ended.
void PriceLists::Update(const QString& itemClass, const QString& itemCode, const QString& itemSpec,
                        const QString& itemName, const QString& units, float price, float preferPrice,
                        float foreignerPrice, const QString& peformedBy, short feeTypeMask,
                        const QString& classOnInpRcpt, const QString& classOnOutpRcpt,
                        const QString& classOnReckoning, const QString& subjCode, const QString& classOnMr,
                        const QString& memo)
{
    // A piece that follows a text starts with the closing quote, one that follows a number starts
    // with the comma. When adding a column, match both its own kind and that of the value before
    // it.
    write(QStringLiteral("update hiscomm.dbo.price_list set item_name = '") + q(itemName) +
              QStringLiteral("', units ='") + q(units) + QStringLiteral("', price = ") + SqlFloat(price) +
              QStringLiteral(", prefer_price = ") + SqlFloat(preferPrice) + QStringLiteral(",foreigner_price = ") +
              SqlFloat(foreignerPrice) + QStringLiteral(",performed_by = '") + q(peformedBy) +
              QStringLiteral("',fee_type_mask = ") + SqlShort(feeTypeMask) +
              QStringLiteral(",class_on_inp_rcpt = '") + q(classOnInpRcpt) +
              QStringLiteral("',class_on_outp_rcpt = '") + q(classOnOutpRcpt) +
              QStringLiteral("',class_on_reckoning = '") + q(classOnReckoning) + QStringLiteral("',subj_code = '") +
              q(subjCode) + QStringLiteral("',class_on_mr = '") + q(classOnMr) + QStringLiteral("',memo = '") +
              q(memo) + QStringLiteral("' ") + priceKey(itemClass, itemCode, itemSpec),
          Failure::Statement);
}

// ---- PriceNames ------------------------------------------------------------------------------

const platform::automation::ClassInfo& PriceNames::info()
{
    using platform::automation::optional;
    // Add takes itemName before itemCode, the other methods take the code first; the lists here
    // must mirror that.
    static const auto ci =
        builder<PriceNames>("PriceNames")
            .method("FindByInputcode", &PriceNames::FindByInputcode, {"itemClass", "inputCode"})
            .method("Add", &PriceNames::Add, {"itemClass", "itemName", "itemCode", "stdInd", "inputCode"})
            .method("Delete", &PriceNames::Delete, {"itemClass", "itemCode", optional("itemName")})
            .method("UpdateInputCode", &PriceNames::UpdateInputCode, {"itemClass", "itemCode", "itemName", "inputCode"})
            .method("FindByCode", &PriceNames::FindByCode, {"itemClass", "itemCode", optional("itemName")})
            .method("FindByClass", &PriceNames::FindByClass, {"itemClass"})
            .method("FindAll", &PriceNames::FindAll)
            .build();
    return ci;
}

// Finds names within one class by the start of their input code: "AS" becomes like 'AS%', and an
// empty text fits each row of the class whose input code is not null. stop_date is not checked, so
// names that FindAll leaves out can turn up here.
ObjectPtr PriceNames::FindByInputcode(const QString& itemClass, const QString& inputCode)
{
    return find(QStringLiteral("select * from hiscomm.dbo.price_item_name_dict") +
                    QStringLiteral(" where item_class = '") + q(itemClass) +
                    QStringLiteral("' and input_code like '") + q(inputCode) + QStringLiteral("%'") +
                    QStringLiteral(" order by item_code"),
                Failure::MessageOrUnknown);
}

void PriceNames::Add(const QString& itemClass, const QString& itemName, const QString& itemCode, short stdInd,
                     const QString& inputCode)
{
    write(QStringLiteral("insert into hiscomm.dbo.price_item_name_dict") +
              QStringLiteral("(item_class,item_name,item_code,std_indicator,input_code) ") +
              QStringLiteral("values('") + q(itemClass) + QStringLiteral("','") + q(itemName) +
              QStringLiteral("','") + q(itemCode) + QStringLiteral("',") + SqlShort(stdInd) + QStringLiteral(",'") +
              q(inputCode) + QStringLiteral("')"),
          Failure::MessageOrUnknown);
}

// Without itemName the delete covers each name stored under the class and code. If an item has two
// names, passing one of them removes that row and keeps the other.
void PriceNames::Delete(const QString& itemClass, const QString& itemCode, const QVariant& itemName)
{
    QString sql = QStringLiteral("delete from hiscomm.dbo.price_item_name_dict") +
                  QStringLiteral(" where item_class = '") + q(itemClass) + QStringLiteral("' and item_code = '") +
                  q(itemCode) + u'\'';
    if (given(itemName))
        sql += QStringLiteral(" and item_name = '") + q(optionalText(itemName)) + u'\'';
    write(sql, Failure::MessageOrUnknown);
}

// The name belongs to the key because one code can have several names, each with an input code of
// its own. Class, code and name stay unchanged.
void PriceNames::UpdateInputCode(const QString& itemClass, const QString& itemCode, const QString& itemName,
                                 const QString& inputCode)
{
    write(QStringLiteral("Update hiscomm.dbo.price_item_name_dict ") + QStringLiteral("set input_code = '") +
              q(inputCode) + QStringLiteral("' ") + QStringLiteral(" where item_class = '") + q(itemClass) +
              QStringLiteral("' and item_code = '") + q(itemCode) + QStringLiteral("' and item_name = '") +
              q(itemName) + u'\'',
          Failure::MessageOrUnknown);
}

// Without itemName returns each name of the item. As in FindByInputcode, stop_date plays no part.
ObjectPtr PriceNames::FindByCode(const QString& itemClass, const QString& itemCode, const QVariant& itemName)
{
    QString sql = QStringLiteral("select * from hiscomm.dbo.price_item_name_dict") +
                  QStringLiteral(" where item_class = '") + q(itemClass) + QStringLiteral("' and item_code = '") +
                  q(itemCode) + QStringLiteral("' ");
    if (given(itemName))
        sql += QStringLiteral(" and item_name = '") + q(optionalText(itemName)) + u'\'';
    return find(sql + QStringLiteral(" order by item_code"), Failure::MessageOrUnknown);
}

ObjectPtr PriceNames::FindByClass(const QString& itemClass)
{
    return find(QStringLiteral("select * from hiscomm.dbo.price_item_name_dict") +
                    QStringLiteral(" where item_class = '") + q(itemClass) + u'\'' +
                    QStringLiteral(" order by item_code"),
                Failure::MessageOrUnknown);
}

// Joins two selects. In the first, a drug with three stock rows above zero comes out of the join
// three times, and DISTINCT reduces that to one row per name. The halves cannot overlap, since one
// takes classes A and B and the other the rest, so union all need not remove duplicates between
// them. A row with a null class fits neither. Both halves demand the stop date 2999-12-30 exactly,
// so a name with another date is left out even if that lies ahead. The final order by applies to
// the combined result.
ObjectPtr PriceNames::FindAll()
{
    // Drug names only while some stock row of the drug holds a quantity; every other name always.
    return find(QStringLiteral("select DISTINCT a.* from hiscomm.dbo.price_item_name_dict a,"
                               "phamstorenew.dbo.pham_stock_table b ") +
                    QStringLiteral("where item_class in ('A','B') and a.item_code=b.pham_code and b.quantity > 0 "
                                   "and stop_date = '2999-12-30' ") +
                    QStringLiteral("union all ") + QStringLiteral("select * from hiscomm.dbo.price_item_name_dict ") +
                    QStringLiteral("where item_class not in ('A','B') and stop_date = '2999-12-30' ") +
                    QStringLiteral("order by item_code "),
                Failure::MessageOrUnknown);
}

}  // namespace quillet
