/*
 * Declares dictionary classes of two sorts: four can add and delete rows, three of those can also
 * update them, and the others only read. Each class describes itself through a static info(),
 * which classInfo() hands on, so a caller that holds only a ServiceObject reaches the same
 * description as one that knows the class. Finders return an ObjectPtr, while the changing methods
 * return nothing, so no row count or status comes back from them.
 */
#pragma once
#include "dictservice/frame.h"

namespace quillet {

class Areas : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(short serialNo, const QString& code, const QString& name, const QString& inputCode);
    // The key is plain text, while the three values are QVariant, a type that can also arrive
    // without a value; given() is the frame's test for that.
    void Update(const QString& code, const QVariant& serialNo, const QVariant& name, const QVariant& inputCode);
    void Delete(const QString& code);
    ObjectPtr Find(const QVariant& code);
    ObjectPtr FindByInputcode(const QString& inputCode);
};

class Countries : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(short serialNo, const QString& code, const QString& name, const QString& inputCode);
    void Update(const QString& code, const QVariant& serialNo, const QVariant& name, const QVariant& inputCode);
    void Delete(const QString& code);
    ObjectPtr Find(const QVariant& code);
    ObjectPtr FindByInputcode(const QString& inputCode);
};

// Blood-transfusion kinds.
class BloodTranDict : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(short serialNo, const QString& TranType, const QString& TranUnit, const QString& inputCode);
    // The key is a QVariant, unlike the text key of the other Delete methods in this header, so
    // its type lets it arrive empty.
    void Delete(const QVariant& TranType);
    ObjectPtr Find(const QVariant& TranType);
    // Spelled differently from FindByInputcode of the neighbouring classes, so the two names can't
    // be interchanged.
    ObjectPtr FindByIputCode(const QString& inputCode);
};

class DispenseDrugWays : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(const QString& mName, const QString& Condition);
    void Delete(const QString& mName);
    void Update(const QString& mName, const QString& Condition);
    ObjectPtr Find(const QVariant& mName);
};

class Dosages : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr Find();
    ObjectPtr FindByInputcode(const QString& inputCode);
};

class Maritals : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr Find(const QVariant& code);
    ObjectPtr FindByInputcode(const QString& inputCode);
};

class Measures : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    // Takes two keys, the class before the code; both are QVariant, so swapped arguments still
    // compile.
    ObjectPtr Find(const QVariant& measuresClass, const QVariant& code);
    ObjectPtr FindByInputcode(const QString& inputCode);
};

}  // namespace quillet
