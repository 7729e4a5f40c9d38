#pragma once
// The record tab of the consultation screen: the visit's outpatient record loaded and saved
// with its ten western diagnosis slots, the diagnosis boxes and grid with their look-ups,
// the diagnosis lists of the other tabs, a past record or a template copied in, and the
// charge-type list of the panel.
#include "workstation/consultation/frmcf.h"

#include "platform/data/recordset.h"

#include <QObject>

#include <functional>

class QLineEdit;
class QPushButton;

namespace Consultation {

class MedicalRecordTab : public QObject, public RecordTab {
    Q_OBJECT
public:
    explicit MedicalRecordTab(frmCF& cf);

    void LoadMedicalRecord() override;
    void BuildDiagnosisList() override;
    void ApplyRecordTemplate() override;
    void GetHisMrModel(const QString& patientId) override;
    // Copies the stored record mr_id into the tab, as GetHisMrModel copies a patient's newest
    // (the past-record list hands over the record it shows).
    void TakeOverRecord(qint32 mrId);
    void GetAllListBox() override;
    void FillDiagnosisLists();

    // The save button of the tab.
    QPushButton* cmdAddMR() const { return cmdAddMR_; }

    // Handlers.
    void cmdAddMR_Click();
    void CmdXYZDAdd_Click();
    void CmdXYZDDel_Click();
    void vsXYZD_BeforeEdit(int row, int col, bool& cancel);
    void vsXYZD_ValidateEdit(int row, int col, bool& cancel);
    void WesternDiagnosis_GotFocus(QLineEdit* box);
    void WesternDiagnosis_Validate(QLineEdit* box, bool& cancel);
    void txtCnDiag_GotFocus();
    void txtCnDiag_Validate(bool& cancel);
    void txtCnDiag_LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void emptyRecord();
    // The copied fields of a stored record (complaint "patient_talk") or a template ("patiend_talk").
    void copyRecord(const platform::data::Recordset& rs, const QString& complaintColumn);
    // Copies the first (or last) row the selection gives; sets mFromTemplate by whether one came.
    void copyFrom(const std::function<platform::data::RecordsetPtr()>& select, const QString& complaintColumn,
                  bool lastRow);

    frmCF& cf_;
    CFState& s_;
    QPushButton* cmdAddMR_ = nullptr;
    QString recordRegistNo_;  // the visit of the record mMrId
    bool saving_ = false;     // a save runs: a second click or key while it runs does nothing
};

}  // namespace Consultation
