// The service library: its type library and its ten classes in type-library order.
#include "outpservice/classes.h"

namespace marvessa {

namespace {
using platform::automation::TransactionAttribute;
// Ties the service together for its Automation host: the table of classes feeds classTable(),
// through which builder() makes each class description, and library() gathers these descriptions
// for the macro at the end.
const platform::service::ClassId kClasses[] = {
#include "outpservice/classtable.inc"
};
}  // namespace

const platform::service::ClassTable& classTable()
{
    static const platform::service::ClassTable table({"Marvessa", false, 30}, kClasses);
    return table;
}

const platform::automation::LibraryInfo& library()
{
    static const platform::automation::LibraryInfo lib = [] {
        platform::automation::LibraryInfo l;
        l.name = QStringLiteral("Marvessa");
        l.helpString = QStringLiteral("Marvessa 1.0 Type Library");
        l.libid = QUuid::fromString(QLatin1StringView("{06DE8FBA-F82B-442D-B25C-7E58D73B1176}"));
        l.version = QStringLiteral("1.0");
        // Only addresses are stored, so each info() must keep returning a static object. The first
        // call of library() also builds any description not yet made.
        l.classes = {&ClinicMaster::info(),   &ClinicDetail::info(),   &ClinicIndex::info(), &ChargeClassDict::info(),
                     &ClinicPrice::info(),    &ClinicOfRegist::info(), &ClinicSchedule::info(), &ClinicType::info(),
                     &OutpCheckMaster::info(), &OutpPatientMaster::info()};
        return l;
    }();
    return lib;
}

}  // namespace marvessa

FENNROW_AUTOMATION_LIBRARY(marvessa::library)
