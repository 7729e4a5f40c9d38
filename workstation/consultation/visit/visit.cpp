#include "workstation/consultation/visit/visit.h"

namespace Consultation {

void InstallVisitTabs()
{
    tabFactories().visit = [](frmCF& cf) { return std::make_unique<PatientPanel>(cf); };
    tabFactories().record = [](frmCF& cf) { return std::make_unique<MedicalRecordTab>(cf); };
}

}  // namespace Consultation
