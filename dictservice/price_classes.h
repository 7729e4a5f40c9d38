/*
 * Declares the service objects through which the dictionary tables are queried and changed. A
 * parameter with a concrete type has to be passed, while a QVariant one may be left out and then
 * sets or filters nothing. The static info() gives the method table without an instance, and the
 * classInfo() override returns that same table through a ServiceObject reference.
 */
#pragma once
#include "dictservice/frame.h"

// Receipt fee classes, ways of payment, accounting subjects, bill and reckoning item classes and
// the operation dictionary.
namespace quillet {

// Besides Operation the only class here that can also change and delete rows.
class OutpClasses : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(short serialNo, const QString& code, const QString& name, const QString& inputCode);
    void Delete(const QString& code);
    // Sends nothing when the three QVariant arguments are all left out.
    void Update(const QString& code, const QVariant& serialNo, const QVariant& name, const QVariant& inputCode);
    ObjectPtr Find(const QVariant& code);
    ObjectPtr FindByInputcode(const QString& inputCode);
};

class Payways : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(short serialNo, const QString& code, const QString& name, const QString& inputCode);
    ObjectPtr FindAll();
};

class Subjects : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(short serialNo, const QString& code, const QString& name, const QString& inputCode);
    ObjectPtr FindAll();
    ObjectPtr FindByInputcode(const QString& inputCode);
};

// Offers no filter and no way to change rows.
class PriceItems : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr FindAll();
};

class ReckItemClassDict : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    // Exact comparison; with both given a row has to match both.
    ObjectPtr Find(const QVariant& itemCode, const QVariant& inputCode);
};

class Operation : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    // Looser than ReckItemClassDict::Find: the code matches by its start, the input code anywhere,
    // and an empty text counts as left out.
    ObjectPtr Find(const QVariant& itemCode, const QVariant& inputCode);
    void Add(const QString& OperaCode, const QString& OperaName, const QString& OperaScale, short StdIndic,
             short ApprovIndic, const QDateTime& createDate, const QString& inputCode);
    void Delete(const QString& OperaCode);
    // OperaCode selects the rows and is not changed itself.
    void Update(const QString& OperaCode, const QVariant& OperaName, const QVariant& OperaScale,
                const QVariant& StdIndic, const QVariant& ApprovIndic, const QVariant& CreatDate,
                const QVariant& inputCode);
};

}  // namespace quillet
