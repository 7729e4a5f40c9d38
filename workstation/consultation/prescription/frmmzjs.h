#pragma once
// FrmMzJs: the patient's contact data and the agent's identity that a narcotic or
// psychotropic prescription needs. The caller sets PatID, RegistNo, Phone and the fields,
// shows it modally and reads OK and the fields afterwards. OK stores the entries on the
// doctor's DoctorManagePat row of the visit.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmMzJs : public QDialog {
    Q_OBJECT
public:
    explicit FrmMzJs(QWidget* parent = nullptr);
    ~FrmMzJs() override;

    QString PatID;
    QString RegistNo;
    QString Phone;
    bool OK = false;  // the entries were stored

    QLabel *lblName, *lblSex, *lblRegistNo;
    QLineEdit *txtPhone, *txtBrzz, *TxtHzIdno, *txtDbrxm, *TxtDbIdno;
    QPushButton *cmdOK, *CmdExit;

    // Runs every test in order; each failing one shows its message and takes the focus to
    // its box. ok is true only when none fails.
    void ValidateEntries(bool& ok);

    void cmdOK_Click();
    void CmdExit_Click();
};
