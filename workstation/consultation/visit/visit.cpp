#include "workstation/consultation/visit/visit.h"

#include "workstation/shell/forms.h"
#include "workstation/consultation/ports/takeover.h"

namespace Consultation {

void InstallVisitTabs()
{
    tabFactories().visit = [](frmCF& cf) { return std::make_unique<PatientPanel>(cf); };
    tabFactories().record = [](frmCF& cf) { return std::make_unique<MedicalRecordTab>(cf); };
    // the past-record list's "复用病历" copies into the record of the screen the doctor works in
    Records::setTakeOverRecord([](qint32 mrId) {
        if (auto* cf = qobject_cast<frmCF*>(Forms::sharedInstance(QStringLiteral("frmCF"))))
            if (auto* tab = dynamic_cast<MedicalRecordTab*>(cf->recordTab()))
                tab->TakeOverRecord(mrId);
    });
}

}  // namespace Consultation
