// The library's entry: its 24 classes in type-library order.
#include "dictinput/classids.h"
#include "dictinput/inputclasses.h"
#include "dictinput/phonetic.h"
#include "platform/automation/library.h"

namespace pellary {
namespace {

using namespace platform::automation;

// Built on the first call and the same object afterwards, so the class pointers are collected
// once.
const LibraryInfo& library()
{
    static const LibraryInfo lib = [] {
        LibraryInfo l{QStringLiteral("Pellary"), QStringLiteral("Pellary 1.0 Type Library"),
                      QUuid::fromString(QLatin1StringView(kLibraryId)), QStringLiteral("1.0"), {}};
        const auto& inputs = inputClasses();
        // Finds an input class by its exact name, letter case included. A name without a match
        // gives nullptr, which the loops below would push into the list unchecked, so the spelling
        // must agree with className().
        auto input = [&](const char* name) {
            for (const ClassInfo* ci : inputs)
                if (ci->className() == QLatin1StringView(name))
                    return ci;
            return static_cast<const ClassInfo*>(nullptr);
        };
        // The order of the pushes is the order of the classes: 1 + 16 + 2 + 5 = 24.
        l.classes.push_back(&GetPhonetic::info());
        for (const char* name : {"LocalAreaInput", "LocalClinicNameInput", "LocalCountryInput", "LocalDeptInput",
                                 "LocalDiagnosisICD10", "LocalDisgnosisInput", "LocalLogistNameInput",
                                 "LocalLogistSupplierInput", "LocalMaterialNameInput", "LocalMaterialSupplierInput",
                                 "LocalNationInput", "LocalOperationInput", "LocalPhamNameInput",
                                 "LocalPriceNameInput", "LocalSupplyInput", "LocalUnitcontractInput"})
            l.classes.push_back(input(name));
        // These two stand between the sixteenth and seventeenth input class, which is why the
        // input classes are added in two loops.
        l.classes.push_back(&DownLoadFileFromSps::info());
        l.classes.push_back(&TransfersFile::info());
        for (const char* name : {"LocalEquipSupplierInput", "LocalEquipNameInput", "LocalCostItemInput",
                                 "LocalCostSubjectInput", "LocalCostCalcSchmInput"})
            l.classes.push_back(input(name));
        return l;
    }();
    return lib;
}

}  // namespace
}  // namespace pellary

FENNROW_AUTOMATION_LIBRARY(pellary::library)
