#pragma once
// The patient panel's visit handling on the consultation screen: finding a visit by card
// number, the patient details of the medical-record index, accepting, ending and admitting
// a visit, the charge type, the desk registration and the follow-up prompt.
#include "workstation/consultation/frmcf.h"

#include <QObject>

namespace platform::desktop {
class ValidateOnLeave;
}

namespace Consultation {

// The status of the visit opened or accepted last (Common::GetVisitStatus).
extern qint32 gVisitStatus;

class PatientPanel : public QObject, public VisitPanel {
    Q_OBJECT
public:
    explicit PatientPanel(frmCF& cf);

    void LoadPatientDetails() override;
    void OfferFollowUpRecords(const QString& cardNo) override;
    void OfferToAcceptPatient(const QString& patientId, const QString& name, const QString& cardNo,
                              const QString& registNo, const QString& doctor) override;

    // The newest visit of the card since the start of the visit list (only within visitNo
    // when one is given) onto the panel.
    void FindVisitByCardNo(const QString& cardNo, const QString& visitNo);
    // Unsaved prescription rows, a prescription awaiting review, unsaved treatment rows:
    // true (after the message) when one of them should stop the caller.
    bool PendingWorkStops();

    // Handlers of the panel's controls.
    void TxtCardNo_GotFocus();
    void TxtCardNo_KeyDown(int keyCode, int shift);
    void TxtCardNo_Validate(bool& cancel);
    void TxtCardNo_LostFocus();
    void CmdNxtPat_Click();
    void CmdBrRy_Click();
    void CobChargeType_Click();
    void CmdRegister_Click();
    void OptCz_Click();
    void OptFz_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCityInsurancePage();

    frmCF& cf_;
    CFState& s_;
    platform::desktop::ValidateOnLeave* cardLeave_;
};

}  // namespace Consultation
