// The service library: its type library and the 88 classes in type-library order.
#include "dictservice/classes.h"

namespace quillet {

namespace {
// The classes written so far; every other one is registered and answers member-not-found.
const platform::automation::ClassInfo* implemented(const char* name)
{
    for (const ClassEntry& e : implementedClasses())
        if (qstricmp(e.name, name) == 0)
            return &e.info();
    return nullptr;
}
}  // namespace

const platform::automation::LibraryInfo& library()
{
    static const platform::automation::LibraryInfo lib = [] {
        platform::automation::LibraryInfo l;
        l.name = QStringLiteral("Quillet");
        l.helpString = QStringLiteral("Quillet 1.0 Type Library");
        l.libid = QUuid::fromString(QLatin1StringView("{CCB1D1FF-181A-484A-AA84-748A841509B8}"));
        l.version = QStringLiteral("1.0");
        for (const char* name : classNames()) {
            const platform::automation::ClassInfo* ci = implemented(name);
            l.classes.push_back(ci ? ci : &plainClass(name));
        }
        return l;
    }();
    return lib;
}

}  // namespace quillet

FENNROW_AUTOMATION_LIBRARY(quillet::library)
