// Corvella: the vital-signs chart control and its (empty) property page.
#include "chartcontrol/thermometerview.h"
#include "platform/automation/library.h"

namespace corvella {
namespace {
using namespace platform::automation;

// The property page the control names; it edits nothing.
class CThermoMeterViewPropPage : public Object {
public:
    static const ClassInfo& info()
    {
        // Built on the first call and kept for the life of the program, so the address that
        // library() puts in its class list stays valid.
        static const ClassInfo ci = ClassBuilder<CThermoMeterViewPropPage>(
                                        QStringLiteral("CORVELLA.ThermoMeterViewPropPage"),
                                        "{17E4E8AB-A89B-454B-998E-9E4F7A8C6261}", "{00000000-0000-0000-0000-000000000000}")
                                        .interfaceName(QStringLiteral("CThermoMeterViewPropPage"))
                                        .build();
        return ci;
    }
    const ClassInfo& classInfo() const override { return info(); }
};

const LibraryInfo& library()
{
    // Both classes are listed by the address of their static class info, which creates that info
    // on the first call here.
    static const LibraryInfo lib{QStringLiteral("CORVELLALib"), QStringLiteral("Corvella ActiveX Control module"),
                                 QUuid::fromString(QLatin1StringView("{655FEF74-65E6-4357-8A00-0327E7742D73}")),
                                 QStringLiteral("1.0"),
                                 {&ThermoMeterView::info(), &CThermoMeterViewPropPage::info()}};
    return lib;
}
}  // namespace
}  // namespace corvella

// Stands outside the namespaces and so needs the qualified name; corvella::library still finds the
// function in the unnamed namespace, because this is the same source file.
FENNROW_AUTOMATION_LIBRARY(corvella::library)
