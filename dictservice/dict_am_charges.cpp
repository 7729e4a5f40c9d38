/*
 * Maintains charge types, price coefficients and the charge lines of clinic items by composing SQL
 * text. Statements with fixed conditions are concatenated directly, while those with optional
 * filters are collected in a Conditions object whose text() is then run. Queries go through find
 * and changes through write. Deletes whose filters are all optional first check that at least one
 * was given, whereas a query without filters simply returns the whole table.
 */
#include "dictservice/dict_am_charges.h"

#include "dictservice/dict_am_util.h"

namespace quillet {

using dictam::q;
using dictam::refusedDelete;
using dictam::shortArg;
using platform::automation::optional;

// The writers with a result leave it empty: the outcome is the call's success or its error.

// ---- ChargeTypes -------------------------------------------------------------------------------

const platform::automation::ClassInfo& ChargeTypes::info()
{
    static const auto ci = builder<ChargeTypes>("ChargeTypes")
                               .method("Add", &ChargeTypes::Add, {"serialNo", "typeCode", "typeName", "priceInd"})
                               .method("FindAll", &ChargeTypes::FindAll)
                               .method("FindByChargeName", &ChargeTypes::FindByChargeName, {optional("ChargeTypeName")})
                               .method("Delete", &ChargeTypes::Delete, {optional("ChargeTypeName")})
                               .build();
    return ci;
}

// The two short values are written as bare numbers through SqlShort; code and name stand between
// quotes. The values follow the order of the column list, so both have to be changed together.
void ChargeTypes::Add(short serialNo, const QString& typeCode, const QString& typeName, short priceInd)
{
    write(QStringLiteral("insert into hiscomm.dbo.charge_type_dict(") +
              QStringLiteral("serial_no,charge_type_code,charge_type_name,") +
              QStringLiteral("charge_price_indicator) values(") + SqlShort(serialNo) + QStringLiteral(",'") +
              q(typeCode) + QStringLiteral("','") + q(typeName) + QStringLiteral("',") + SqlShort(priceInd) +
              QStringLiteral(")"),
          Failure::Message);
}

// Sorted by serial_no, the number given to Add; FindByChargeName asks for no order.
ObjectPtr ChargeTypes::FindAll()
{
    return find(QStringLiteral("select * from hiscomm.dbo.charge_type_dict order by serial_no"), Failure::Message);
}

// Without a name no condition is added and all charge types are returned.
ObjectPtr ChargeTypes::FindByChargeName(const QVariant& ChargeTypeName)
{
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.charge_type_dict "));
    // The two texts are the wording for a first condition and for a later one. They are equal here
    // because this statement has only one condition.
    c.add(ChargeTypeName, QStringLiteral(" charge_type_name='"), QStringLiteral(" charge_type_name='"));
    return find(c.text(), Failure::StatementAndMessage);
}

// The code after the check has no second guard, so it relies on refuse not returning. The name is
// compared as a whole, so this removes the charge types that bear exactly that name, not a
// pattern.
QVariant ChargeTypes::Delete(const QVariant& ChargeTypeName)
{
    // Without a name the statement would empty the table.
    if (!given(ChargeTypeName))
        refuse(refusedDelete("charge_type_dict", "ChargeTypeName"));
    Conditions c(QStringLiteral("delete hiscomm.dbo.charge_type_dict "));
    c.add(ChargeTypeName, QStringLiteral(" charge_type_name='"), QStringLiteral(" charge_type_name='"));
    write(c.text(), Failure::StatementAndMessage);
    return {};
}

// ---- ChargePriceSchedule -----------------------------------------------------------------------

const platform::automation::ClassInfo& ChargePriceSchedule::info()
{
    // Parameter names follow the order of the C++ parameters. Both keys are optional in Find but
    // required in Add, Delete and Update.
    static const auto ci =
        builder<ChargePriceSchedule>("ChargePriceSchedule")
            .method("FindFeeClassCode", &ChargePriceSchedule::FindFeeClassCode, {optional("FeeClassCode")})
            .method("Add", &ChargePriceSchedule::Add, {"ChargeType", "FeeClassCode", "price_coeff"})
            .method("Delete", &ChargePriceSchedule::Delete, {"ChargeType", "FeeClassCode"})
            .method("Update", &ChargePriceSchedule::Update, {"ChargeType", "FeeClassCode", "price_coeff"})
            .method("Find", &ChargePriceSchedule::Find, {optional("ChargeType"), optional("FeeClassCode")})
            .build();
    return ci;
}

// Gives the same rows as Find called with only a fee class, across all charge types.
ObjectPtr ChargePriceSchedule::FindFeeClassCode(const QVariant& FeeClassCode)
{
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.charge_price_schedule "));
    c.add(FeeClassCode, QStringLiteral(" fee_class_code='"), QStringLiteral(" fee_class_code='"));
    return find(c.text(), Failure::StatementAndMessage);
}

// The coefficient is a bare number formatted by SqlFloat, so it has no quotes around it, unlike
// the two codes.
QVariant ChargePriceSchedule::Add(const QString& ChargeType, const QString& FeeClassCode, float price_coeff)
{
    write(QStringLiteral("insert into hiscomm.dbo.charge_price_schedule(") +
              QStringLiteral("charge_type,fee_class_code,price_coeff") + QStringLiteral(") values ('") +
              q(ChargeType) + QStringLiteral("','") + q(FeeClassCode) + QStringLiteral("',") + SqlFloat(price_coeff) +
              QStringLiteral(")"),
          Failure::StatementAndMessage);
    return {};
}

// Both keys are required and always part of the condition, so no check against emptying the table
// is needed, unlike in ChargeTypes::Delete.
QVariant ChargePriceSchedule::Delete(const QString& ChargeType, const QString& FeeClassCode)
{
    write(QStringLiteral("delete hiscomm.dbo.charge_price_schedule where ") + QStringLiteral(" charge_type='") +
              q(ChargeType) + QStringLiteral("' and fee_class_code='") + q(FeeClassCode) + u'\'',
          Failure::StatementAndMessage);
    return {};
}

// Only the coefficient changes; charge type and fee class select the row. A pair that is not in
// the table is not added.
QVariant ChargePriceSchedule::Update(const QString& ChargeType, const QString& FeeClassCode, float price_coeff)
{
    write(QStringLiteral("update hiscomm.dbo.charge_price_schedule set price_coeff=") + SqlFloat(price_coeff) +
              QStringLiteral(" where charge_type='") + q(ChargeType) + QStringLiteral("' and fee_class_code='") +
              q(FeeClassCode) + u'\'',
          Failure::StatementAndMessage);
    return {};
}

ObjectPtr ChargePriceSchedule::Find(const QVariant& ChargeType, const QVariant& FeeClassCode)
{
    // Either filter may be the first one present, which is why the second carries two wordings.
    // With only a fee class, its condition starts with " fee_class_code='"; with both filters, it
    // starts with " and fee_class_code='".
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.charge_price_schedule "));
    c.add(ChargeType, QStringLiteral(" charge_type='"), QStringLiteral(" charge_type='"))
        .add(FeeClassCode, QStringLiteral(" fee_class_code='"), QStringLiteral(" and fee_class_code='"));
    return find(c.text(), Failure::StatementAndMessage);
}

// ---- ClinicVsCharges ---------------------------------------------------------------------------

const platform::automation::ClassInfo& ClinicVsCharges::info()
{
    // Add takes ten arguments, seven of them text, so the order of the names here has to match the
    // C++ signature exactly; a swapped pair of text names would still compile.
    static const auto ci =
        builder<ClinicVsCharges>("ClinicVsCharges")
            .method("Add", &ClinicVsCharges::Add,
                    {"ClinicItemClass", "ClinicItemCode", "ChargeItemNo", "ChargeItemClass", "ChargeItemCode",
                     "ChargeItemSpec", "amount", "units", "ClinicItemName", "ChargeItemName"})
            .method("Find", &ClinicVsCharges::Find, {optional("ClinicItemClass"), optional("ClinicItemCode")})
            .method("Delete", &ClinicVsCharges::Delete,
                    {optional("ClinicItemClass"), optional("ClinicItemCode"), optional("ChargeItemNo")})
            .build();
    return ci;
}

// One call adds one charge line. The caller chooses ChargeItemNo; nothing here works out the next
// free number.
QVariant ClinicVsCharges::Add(const QString& ClinicItemClass, const QString& ClinicItemCode, short ChargeItemNo,
                              const QString& ChargeItemClass, const QString& ChargeItemCode,
                              const QString& ChargeItemSpec, float amount, const QString& units,
                              const QString& ClinicItemName, const QString& ChargeItemName)
{
    // Ten columns are listed and ten values follow in the same order. ChargeItemNo and amount are
    // bare numbers, and the separators around them therefore lack quotes on that side: a quote
    // lost or added there breaks the statement.
    write(QStringLiteral("insert into hiscomm.dbo.clinic_vs_charge(") +
              QStringLiteral("clinic_item_class,clinic_item_code,charge_item_no,charge_item_class,") +
              QStringLiteral("charge_item_code,charge_item_spec,amount,units,") +
              QStringLiteral("clinic_item_name,charge_item_name") + QStringLiteral(") values ('") + q(ClinicItemClass) +
              QStringLiteral("','") + q(ClinicItemCode) + QStringLiteral("',") + SqlShort(ChargeItemNo) +
              QStringLiteral(",'") + q(ChargeItemClass) + QStringLiteral("','") + q(ChargeItemCode) +
              QStringLiteral("','") + q(ChargeItemSpec) + QStringLiteral("',") + SqlFloat(amount) +
              QStringLiteral(",'") + q(units) + QStringLiteral("','") + q(ClinicItemName) + QStringLiteral("','") +
              q(ChargeItemName) + QStringLiteral("')"),
          Failure::StatementAndMessage);
    return {};
}

// Without filters this returns the charge lines of all clinic items; with only a class, those of
// all items in that class.
ObjectPtr ClinicVsCharges::Find(const QVariant& ClinicItemClass, const QVariant& ClinicItemCode)
{
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.clinic_vs_charge "));
    c.add(ClinicItemClass, QStringLiteral(" clinic_item_class='"), QStringLiteral(" clinic_item_class='"))
        .add(ClinicItemCode, QStringLiteral(" clinic_item_code='"), QStringLiteral(" and clinic_item_code='"));
    return find(c.text(), Failure::StatementAndMessage);
}

QVariant ClinicVsCharges::Delete(const QVariant& ClinicItemClass, const QVariant& ClinicItemCode,
                                 const QVariant& ChargeItemNo)
{
    // Without any of the three the statement would empty the table.
    if (!given(ClinicItemClass) && !given(ClinicItemCode) && !given(ChargeItemNo))
        refuse(refusedDelete("clinic_vs_charge", "ClinicItemClass, ClinicItemCode or ChargeItemNo"));
    Conditions c(QStringLiteral("delete hiscomm.dbo.clinic_vs_charge "));
    c.add(ClinicItemClass, QStringLiteral(" clinic_item_class='"), QStringLiteral(" clinic_item_class='"))
        .add(ClinicItemCode, QStringLiteral(" clinic_item_code='"), QStringLiteral(" and clinic_item_code='"))
        .add(shortArg(ChargeItemNo), QStringLiteral(" charge_item_no="), QStringLiteral(" and charge_item_no="),
             QString());
    write(c.text(), Failure::StatementAndMessage);
    return {};
}

}  // namespace quillet
