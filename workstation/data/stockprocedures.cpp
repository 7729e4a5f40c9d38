#include "workstation/data/stockprocedures.h"

#include "platform/data/procedures.h"

#include <mutex>

using namespace platform::data;

namespace outpdata {
namespace {

// The select list over stock s, standard name n (may be missing) and basic info b.
const QString kColumns = QStringLiteral(
    "select s.pham_code as pham_code, n.pham_name as item_name, s.pham_spec as Pham_Spec, "
    "s.pham_unit as Pham_Unit, s.batch_time as batch_time, s.package_spec as Package_Spec, "
    "s.package_unit as Package_Unit, %1 as Package_Amount, s.quantity * 1.0 / %1 as packQuantity, "
    "s.quantity as Quantity, s.usable_quantity * 1.0 / %1 as packUsable, s.usable_quantity as usable, "
    "s.purchase_price * %1 as packPurchase, s.purchase_price as Purchase_price, s.Retail_Price * %1 as packRetail, "
    "s.Retail_Price as Retail_Price, b.pack_spec1 as pack_spec1, b.pack_unit1 as pack_unit1, "
    "b.pack_spec2 as pack_spec2, b.pack_unit2 as pack_unit2, b.pack_level as pack_level, s.Batch_No as Batch_No, "
    "s.Expire_Date as expire_date, s.firm_id as firm_id, s.location as location, s.pr_rate as pr_rate, "
    "b.toxi_property as toxi_property, b.pham_form as pham_form, b.dose_unit as dose_unit, "
    "(case when b.Pham_Code is null then 0 else b.dose_per_unit end) as dose_per_unit, b.MediCare_Class as MediCare_Class, b.iNoPresc_Drug as iNoPresc_Drug, "
    "b.MATERIAL_PROPERTY as MATERIAL_PROPERTY, n.pham_name as pham_name ")
                               .arg(QStringLiteral("(case when coalesce(s.package_Amount, 0) = 0 then 1 else "
                                                   "s.package_Amount end)"));

const QString kNames = QStringLiteral(
    "pham_code, item_name, Pham_Spec, Pham_Unit, batch_time, Package_Spec, Package_Unit, Package_Amount, "
    "packQuantity, Quantity, packUsable, usable, packPurchase, Purchase_price, packRetail, Retail_Price, pack_spec1, "
    "pack_unit1, pack_spec2, pack_unit2, pack_level, Batch_No, expire_date, firm_id, location, pr_rate, "
    "toxi_property, pham_form, dose_unit, dose_per_unit, MediCare_Class, iNoPresc_Drug, MATERIAL_PROPERTY, "
    "pham_name");

const QString kJoins = QStringLiteral(
    "from phamstorenew.pham_stock_table s "
    "left join phamstorenew.pham_name_dict n on n.rowid = (select min(x.rowid) from phamstorenew.pham_name_dict x "
    "where x.pham_code = s.pham_code and x.std_indicator = 1) "
    "left join phamstorenew.Pham_Basic_info b on b.Pham_Code = s.pham_code and b.Pham_Spec = s.pham_spec ");

const QString kByCode =
    kColumns + kJoins + QStringLiteral("where s.storage = ? and s.pham_code = ? order by s.batch_time, s.rowid");

RecordsetPtr queryStockByCode(Connection& cn, const ProcedureArguments& args)
{
    return cn.executeBound(kByCode, {argumentText(args, 0), argumentText(args, 1)});
}

// The code as a LIKE prefix with its wildcards taken literally.
QString prefixPattern(const QString& code)
{
    QString p;
    for (const QChar c : code) {
        if (c == u'%' || c == u'_' || c == u'!')
            p += u'!';
        p += c;
    }
    return p + u'%';
}

// The drugs come from the input-code index: a range in the column's own order holds every
// code the prefix matches (LIKE then keeps exactly those), so the look-up reads the few names
// of the prefix and their stock rows, not every stock row of the pharmacy.
const QString kMatches = QStringLiteral(
    "where s.storage = ? and s.pham_code in (select m.pham_code from phamstorenew.pham_name_dict m "
    "where m.input_code >= ? and m.input_code < ? and m.input_code like ? escape '!') ");

// The batches with stock, one row each.
const QString kByPinyin = kColumns + kJoins + kMatches +
                          QStringLiteral("and s.usable_quantity > 0 order by s.pham_code, n.pham_name, s.pham_spec, "
                                         "s.batch_time");

// One row per drug and strength, its fullest batch, stock or not.
const QString kByPinyinPerStrength =
    QStringLiteral("select ") + kNames + QStringLiteral(" from (") + kColumns +
    QStringLiteral(", row_number() over (partition by s.pham_code, s.pham_spec order by "
                   "coalesce(s.usable_quantity, 0) desc, s.batch_time, s.rowid) as fullest_rank ") +
    kJoins + kMatches +
    QStringLiteral(") where fullest_rank = 1 order by pham_code, item_name, Pham_Spec, batch_time");

RecordsetPtr phamByPinyin(Connection& cn, const ProcedureArguments& args)
{
    const QString code = argumentText(args, 2);
    const bool perStrength = argumentText(args, 3).trimmed() == u"2";
    return cn.executeBound(perStrength ? kByPinyinPerStrength : kByPinyin,
                           {argumentText(args, 0), code, code + QChar(0xFFFF), prefixPattern(code)});
}

}  // namespace

void RegisterStockProcedures();

namespace {
// At start-up of every program that links the look-ups.
[[maybe_unused]] const bool registeredAtStart = (RegisterStockProcedures(), true);
}  // namespace

void RegisterStockProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerProcedure(QStringLiteral("outpdoctor.Up_QueryStockBycode"), queryStockByCode, ProcedureAccess::Reads);
        registerProcedure(QStringLiteral("outpdoctor.getphambypym"), phamByPinyin, ProcedureAccess::Reads);
    });
}

}  // namespace outpdata
