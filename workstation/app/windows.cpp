/*
 * Calls each subsystem's own registration function in a fixed sequence, core forms first and
 * statistics last. No list of windows is kept here, so a form is added inside its subsystem and
 * only a new subsystem needs a line here.
 */
#include "workstation/app/windows.h"

#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/insurance/insurancetab.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/consultation/printing/cfprinting.h"
#include "workstation/consultation/treatment/orderstab.h"
#include "workstation/consultation/visit/visit.h"
#include "workstation/core/frmmain.h"
#include "workstation/followup/followupforms.h"
#include "workstation/pickers/pickerforms.h"
#include "workstation/queue/queueforms.h"
#include "workstation/records/recordforms.h"
#include "workstation/registration/frmregister.h"
#include "workstation/statistics/statforms.h"
#include "workstation/templates/templateforms.h"

namespace App {

// registerSubsystems in workstation.cpp makes the same calls in the same order; a call added to
// one list does not reach callers of the other.
void InstallWindows()
{
    Maint::RegisterCoreForms();
    Consultation::RegisterForms();
    Consultation::InstallVisitTabs();
    Consultation::InstallPrescriptionTab();
    Consultation::InstallOrdersTab();
    Consultation::InstallPrintPart();
    Consultation::InstallInsuranceTab();
    Pickers::RegisterForms();
    Queue::RegisterForms();
    Templates::RegisterForms();
    FollowUp::RegisterForms();
    Records::RegisterForms();
    Registration::RegisterForms();
    statistics::RegisterForms();
}

}  // namespace App
