/*
 * Supplies the second dictionary part of the class list, which implementedClasses() appends after
 * the A to M part. Rows hold a name and a pointer to the class's info() function.
 */
#include "dictservice/classes.h"

#include "dictservice/lookup_dicts.h"
#include "dictservice/price_classes.h"
#include "dictservice/price_lists.h"

namespace quillet {

std::vector<ClassEntry> dictionaryClassesNToZ()
{
    // The rows are not in alphabetical order, and some names begin with M, such as MrFeeClass, so
    // look through both parts before adding a class. The string and the class name usually agree,
    // but "title" is lower case while its class is Title; text comparisons against this list have
    // to allow for that.
    return {
        {"Nations", &Nations::info},
        {"Occupations", &Occupations::info},
        {"OutpClasses", &OutpClasses::info},
        {"Payways", &Payways::info},
        {"PriceItems", &PriceItems::info},
        {"PriceLists", &PriceLists::info},
        {"PriceNames", &PriceNames::info},
        {"Relationships", &Relationships::info},
        {"Subjects", &Subjects::info},
        {"UnitContracts", &UnitContracts::info},
        {"MrFeeClass", &MrFeeClass::info},
        {"MrQuality", &MrQuality::info},
        {"MrStatus", &MrStatus::info},
        {"MrType", &MrType::info},
        {"PatientClass", &PatientClass::info},
        {"PatAdmCondition", &PatAdmCondition::info},
        {"Operation", &Operation::info},
        {"OperationScale", &OperationScale::info},
        {"OrderClass", &OrderClass::info},
        {"OrderStatus", &OrderStatus::info},
        {"PatientSource", &PatientSource::info},
        {"PatientStatusChg", &PatientStatusChg::info},
        {"PatientStatus", &PatientStatus::info},
        {"ReckItemClassDict", &ReckItemClassDict::info},
        {"Speciman", &Speciman::info},
        {"TimeInterval", &TimeInterval::info},
        {"TreatingResult", &TreatingResult::info},
        {"UnitType", &UnitType::info},
        {"WoundGrade", &WoundGrade::info},
        {"NursingClasses", &NursingClasses::info},
        {"title", &Title::info},
        {"PerformFreq", &PerformFreq::info},
        {"PerformDefaultSchedule", &PerformDefaultSchedule::info},
    };
}

}  // namespace quillet
