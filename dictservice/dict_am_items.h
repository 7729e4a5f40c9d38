/*
 * Declares five service classes over the clinic item, bill item, fee class and identity tables.
 * The first three only read; InpClasses offers the full set of changes and Identities can just add
 * and list. None of them adds data members, so the arguments of a call alone decide its statement.
 */
#pragma once
#include "dictservice/frame.h"

namespace quillet {

// Clinic item names; the finder without arguments lists the current items, stock-kept ones
// only while the pharmacy holds some.
class ClinicItemName : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    // Any argument given turns the stock check off and searches the item table alone, still
    // limited to current items.
    ObjectPtr Find(const QVariant& itemCode, const QVariant& inputCode, const QVariant& itemClass);
    // Also returns items that are no longer current, and can search by part of the name.
    ObjectPtr FindR(const QVariant& itemCode, const QVariant& itemName, const QVariant& inputCode,
                    const QVariant& itemClass);
};

// Reads clinic items from a table of their own; the input code is matched anywhere in the value.
class ClinicItem : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr Find(const QVariant& itemCode, const QVariant& inputCode, const QVariant& itemClass);
};

// Looks up miscellaneous bill items by exact code, or all of them when no code is given.
class BillMiscItem : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr FindByItemCode(const QVariant& itemCode);
};

// Inpatient receipt fee classes.
class InpClasses : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(short serialNo, const QString& code, const QString& name, const QString& inputCode);
    // Arguments left out keep their columns; if all three are left out nothing is written.
    void Update(const QString& code, const QVariant& serialNo, const QVariant& name, const QVariant& inputCode);
    void Delete(const QString& code);
    ObjectPtr Find(const QVariant& code);
    ObjectPtr FindByInputcode(const QString& inputCode);
};

// Patient identity kinds, which can be added and listed but not edited here.
class Identities : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(short serialNo, const QString& idCode, const QString& idName, const QString& inputCode);
    ObjectPtr FindAll();
};

}  // namespace quillet
