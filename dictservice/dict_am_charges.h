/*
 * Declares the classes for charge types, price coefficients and clinic charge lines. Each
 * describes itself through a static info() that classInfo() returns to users of the base class.
 * Parameters of type QVariant may be omitted; the others are required.
 */
#pragma once
#include "dictservice/frame.h"

namespace quillet {

// Charge types.
class ChargeTypes : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(short serialNo, const QString& typeCode, const QString& typeName, short priceInd);
    ObjectPtr FindAll();
    ObjectPtr FindByChargeName(const QVariant& ChargeTypeName);
    // The name is declared optional, but a call without it is refused.
    QVariant Delete(const QVariant& ChargeTypeName);
};

// The price coefficient of a fee class under a charge type.
class ChargePriceSchedule : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr FindFeeClassCode(const QVariant& FeeClassCode);
    // The QVariant returned by Add, Delete and Update is empty and says nothing about the outcome.
    QVariant Add(const QString& ChargeType, const QString& FeeClassCode, float price_coeff);
    QVariant Delete(const QString& ChargeType, const QString& FeeClassCode);
    QVariant Update(const QString& ChargeType, const QString& FeeClassCode, float price_coeff);
    // Either filter works alone, and without both the whole schedule is returned.
    ObjectPtr Find(const QVariant& ChargeType, const QVariant& FeeClassCode);
};

// The numbered charge lines a clinic item is billed as.
class ClinicVsCharges : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    QVariant Add(const QString& ClinicItemClass, const QString& ClinicItemCode, short ChargeItemNo,
                 const QString& ChargeItemClass, const QString& ChargeItemCode, const QString& ChargeItemSpec,
                 float amount, const QString& units, const QString& ClinicItemName, const QString& ChargeItemName);
    ObjectPtr Find(const QVariant& ClinicItemClass, const QVariant& ClinicItemCode);
    // At least one argument has to be given; those present are combined with "and", so each
    // further one narrows the deletion.
    QVariant Delete(const QVariant& ClinicItemClass, const QVariant& ClinicItemCode, const QVariant& ChargeItemNo);
};

}  // namespace quillet
