// A component with one class of every shape the automation road must carry.
#include "platform/automation/library.h"
#include "platform/runtime/conversions.h"

namespace {
using namespace platform::automation;

// The members differ in how values travel: text by const reference, a QVariant that may be
// missing, an int changed in place, shorts by value, a plain property and a raised error.
class Probe : public Object {
public:
    static const ClassInfo& info()
    {
        // Built on the first call and kept for the rest of the program, so the pointer that
        // library() stores stays good.
        static const ClassInfo ci =
            ClassBuilder<Probe>(QStringLiteral("FnTest.Probe"), "{6B1C2A9E-2F4D-4C61-9E0B-3A7D5E1F8C21}",
                                "{0D4E8F12-7A3B-4B9C-8E6D-1F2A3B4C5D6E}")
                .method("Echo", &Probe::Echo, {"Text"})
                .method("Describe", &Probe::Describe, {"Code", optional("Filter")})
                .method("Twice", &Probe::Twice, {"Value"})
                .method("AddShort", &Probe::AddShort, {"A", "B"})
                .method("Fail", &Probe::Fail, {"Number"})
                .method("Nothing", &Probe::Nothing)
                .property("Name", &Probe::name)
                .method("RuntimeCInt", &Probe::RuntimeCInt, {"Value"})
                .method("CoercedShort", &Probe::CoercedShort, {"Value"})
                .build();
        return ci;
    }
    const ClassInfo& classInfo() const override { return info(); }

    QString Echo(const QString& text) { return text; }
    // Tells how the optional argument arrived.
    QString Describe(const QString& code, const QVariant& filter)
    {
        // A Missing marker is a valid variant that is not null, so it answers to isMissing alone.
        // With code "A", missing() gives "A:missing" and a filter of 5 gives "A:given[5]".
        if (isMissing(filter))
            return code + QStringLiteral(":missing");
        if (isNull(filter))
            return code + QStringLiteral(":null");
        if (isEmpty(filter))
            return code + QStringLiteral(":empty");
        return code + QStringLiteral(":given[") + filter.toString() + u']';
    }
    // The result goes back through the reference; there is no return value to read.
    void Twice(int& value) { value *= 2; }
    short AddShort(short a, short b) { return short(a + b); }
    void Fail(int number) { raise(number, QStringLiteral("probe failed")); }
    void Nothing() {}
    // Numbers converted inside the method: by the runtime, and by coerce.
    short RuntimeCInt(const QVariant& v) { return platform::runtime::CInt(v); }
    // coerce checks the range before narrowing, so 40000 raises Overflow, and "12.5" gives 12
    // because halves round to the even number.
    short CoercedShort(const QVariant& v) { return coerce(v, Type::Int16).value<short>(); }

    QString name;
};

const LibraryInfo& library()
{
    // Filling the class list calls Probe::info(), so the class description is complete before the
    // library that points to it.
    static const LibraryInfo lib{QStringLiteral("FnTest"), QStringLiteral("FnTest 1.0 Type Library"),
                                 QUuid::fromString(QLatin1StringView("{A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF}")),
                                 QStringLiteral("1.0"), {&Probe::info()}};
    return lib;
}
}  // namespace

FENNROW_AUTOMATION_LIBRARY(library)
