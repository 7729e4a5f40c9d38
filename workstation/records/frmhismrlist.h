#pragma once
// FrmHisMrList: one patient's stored outpatient records, to view one or take one over into the
// record of the current visit. frmMRShow: one stored record, section by section, read-only.
#include "workstation/consultation/ports/tabs.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform::desktop {
class DatePicker;
class Grid;
}  // namespace platform::desktop

namespace Records {

class FrmHisMrListDialog : public QDialog, public Consultation::FrmHisMrList {
    Q_OBJECT
public:
    explicit FrmHisMrListDialog(QWidget* parent = nullptr);

    platform::desktop::Grid* vsFm;
    QPushButton *CmdUse, *CmdView, *cmdExit;

    void GetPatMrList(const QString& patientId) override;
    void InitRecordGrid();
    void CmdUse_Click();
    void CmdView_Click();
    void vsFm_DblClick();

private:
    bool hasCurrentRecord() const;
};

class frmMRShow : public QDialog {
    Q_OBJECT
public:
    explicit frmMRShow(QWidget* parent = nullptr);

    QPlainTextEdit *txtPatientTalk, *txtJws, *TxtHys, *TxtYjs, *txtGmS, *txtJzs, *txtXbS, *txtExamSee,
        *txtExamResult, *txtJY, *txtDispose, *txtMemo;
    QLineEdit *txtCnDiag, *txtDiagnosis, *TxtDiag2, *txtDiag3;
    QComboBox* CobHy;
    platform::desktop::DatePicker* DtFbrq;

    // Shows the record mr_id of the visit ("0": the one the logged-in user wrote); mr_id comes
    // back as the id of the record shown, "0" for none.
    Q_INVOKABLE void GetVisitPatient(QString& patient_id, QString& regist_no, QString& mr_id);

private:
    void clearSections();
};

}  // namespace Records
