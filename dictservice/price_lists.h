/*
 * Declares two service classes for price data: PriceLists finds, adds, changes and stops price
 * rows, while PriceNames finds, adds and deletes item names and changes their input codes. Finders
 * hand back an ObjectPtr and writers return nothing. Neither class declares a data member of its
 * own, so the row a call means is told by its arguments, led by the item class and usually the
 * item code.
 */
#pragma once
#include "dictservice/frame.h"

namespace quillet {

// The price list: valid prices of an item and the writers of price rows.
class PriceLists : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr FindByCode(const QString& itemClass, const QVariant& itemCode, const QVariant& itemSpec);
    // The name stands before the specification here but after it in Update. Both are QString, so
    // swapped arguments still compile.
    void Add(const QString& itemClass, const QString& itemCode, const QString& itemName, const QString& itemSpec,
             const QString& units, float price, float preferPrice, float foreigneeerPrice, const QString& performedBy,
             short feeTypeMask, const QString& classOnInpRcpt, const QString& classOnOutpRcpt,
             const QString& classOnReckoning, const QString& subjCode, const QString& classOnMr, const QString& memo,
             const QString& operatorName, const QDateTime& enterDate, const QDateTime& stopDate);
    void StopPrice(const QString& itemClass, const QString& itemCode, const QString& itemSpec,
                   const QDateTime& stopDate);
    // Takes no operator and no dates, unlike Add; a stop date is handed in through StopPrice.
    void Update(const QString& itemClass, const QString& itemCode, const QString& itemSpec, const QString& itemName,
                const QString& units, float price, float preferPrice, float foreignerPrice, const QString& peformedBy,
                short feeTypeMask, const QString& classOnInpRcpt, const QString& classOnOutpRcpt,
                const QString& classOnReckoning, const QString& subjCode, const QString& classOnMr,
                const QString& memo);
};

// The names of price items; the whole list knows which drugs are in stock.
class PriceNames : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr FindByInputcode(const QString& itemClass, const QString& inputCode);
    // The name comes before the code here, while Delete, UpdateInputCode and FindByCode take the
    // code first.
    void Add(const QString& itemClass, const QString& itemName, const QString& itemCode, short stdInd,
             const QString& inputCode);
    void Delete(const QString& itemClass, const QString& itemCode, const QVariant& itemName);
    void UpdateInputCode(const QString& itemClass, const QString& itemCode, const QString& itemName,
                         const QString& inputCode);
    ObjectPtr FindByCode(const QString& itemClass, const QString& itemCode, const QVariant& itemName);
    ObjectPtr FindByClass(const QString& itemClass);
    ObjectPtr FindAll();
};

}  // namespace quillet
