/*
 * Supplies the first dictionary part of the list that implementedClasses() assembles. Each row
 * pairs a class's name with the address of its static info() function, so building the list does
 * not itself call any info(). A class joins the list by having its header included above and a row
 * added below.
 */
#include "dictservice/classes.h"

#include "dictservice/dict_am_apps.h"
#include "dictservice/dict_am_charges.h"
#include "dictservice/dict_am_depts.h"
#include "dictservice/dict_am_icd10.h"
#include "dictservice/dict_am_items.h"
#include "dictservice/dict_am_maintained.h"
#include "dictservice/dict_am_plain.h"

namespace quillet {

// Returns a new vector on each call. implementedClasses() copies its rows once into its own static
// list, so changing the returned vector has no effect on that list.
std::vector<ClassEntry> dictionaryClassesAToM()
{
    // The strings here match the C++ class names exactly, including unusual forms such as
    // Deptlinic_attr_dict. Some also serve outside this list: writerSpec creates Quillet.Areas and
    // Quillet.Depts, for example, so renaming an entry means checking the progIds there too.
    return {
        {"Administration", &Administration::info},
        {"AdmissionCause", &AdmissionCause::info},
        {"Anaesthesia", &Anaesthesia::info},
        {"AnciExamItem", &AnciExamItem::info},
        {"AnciTreatItem", &AnciTreatItem::info},
        {"AppCapabilities", &AppCapabilities::info},
        {"AppGrants", &AppGrants::info},
        {"Applications", &Applications::info},
        {"Areas", &Areas::info},
        {"BedApprovedType", &BedApprovedType::info},
        {"BedClass", &BedClass::info},
        {"BedStatus", &BedStatus::info},
        {"BedType", &BedType::info},
        {"BillMiscItem", &BillMiscItem::info},
        {"BillUnits", &BillUnits::info},
        {"BloodTranDict", &BloodTranDict::info},
        {"BloodType", &BloodType::info},
        {"ChargePriceSchedule", &ChargePriceSchedule::info},
        {"ChargeTypes", &ChargeTypes::info},
        {"CheckLabel", &CheckLabel::info},
        {"ClinicItem", &ClinicItem::info},
        {"ClinicItemClass", &ClinicItemClass::info},
        {"ClinicItemName", &ClinicItemName::info},
        {"ClinicType", &ClinicType::info},
        {"ClinicVsCharges", &ClinicVsCharges::info},
        {"CommDictName", &CommDictName::info},
        {"Countries", &Countries::info},
        {"DepOiAttr", &DepOiAttr::info},
        {"DeptIsAttr", &DeptIsAttr::info},
        {"Deptlinic_attr_dict", &Deptlinic_attr_dict::info},
        {"Depts", &Depts::info},
        {"DeptVsWard", &DeptVsWard::info},
        {"DiagCompGroup", &DiagCompGroup::info},
        {"DiagCorr", &DiagCorr::info},
        {"Diagnosis", &Diagnosis::info},
        {"DiagnosisICD10", &DiagnosisICD10::info},
        {"DiagnosisType", &DiagnosisType::info},
        {"DischargeDisposition", &DischargeDisposition::info},
        {"DispenseDrugWays", &DispenseDrugWays::info},
        {"DoctorTitle", &DoctorTitle::info},
        {"Dosages", &Dosages::info},
        {"HealDict", &HealDict::info},
        {"HospitalConfige", &HospitalConfige::info},
        {"Identities", &Identities::info},
        {"InpClasses", &InpClasses::info},
        {"JobClass", &JobClass::info},
        {"LabOrderVsReport", &LabOrderVsReport::info},
        {"LabReportItem", &LabReportItem::info},
        {"LocalIdClass", &LocalIdClass::info},
        {"Maritals", &Maritals::info},
        {"Measures", &Measures::info},
    };
}

}  // namespace quillet
