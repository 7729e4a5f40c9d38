// DunmereProj: the inpatient fee-posting control.
#include "feepost/dunmere.h"
#include "platform/automation/library.h"

namespace feepost {
namespace {
// The static is built on the first call and later calls return the same object, so the reference
// handed out stays valid for the rest of the run.
const platform::automation::LibraryInfo& library()
{
    static const platform::automation::LibraryInfo lib{
        QStringLiteral("DunmereProj"), QStringLiteral("DunmereProj1 Library"),
        QUuid::fromString(QLatin1StringView(kLibId)), QStringLiteral("1.0"), {&Dunmere::info()}};
    return lib;
}
}  // namespace
}  // namespace feepost

FENNROW_AUTOMATION_LIBRARY(feepost::library)
