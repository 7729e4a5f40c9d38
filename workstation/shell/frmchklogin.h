#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks the logged-in user's audit password again before a prescription is audited. The
// caller shows it modally and reads LoginSucceeded. A user who has not set an audit
// password is told to set one first and is not let through.
class FrmChkLogin : public QDialog {
    Q_OBJECT
public:
    explicit FrmChkLogin(QWidget* parent = nullptr);
    ~FrmChkLogin() override;

    bool LoginSucceeded = false;

    QLineEdit* TxtUser;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* CmdCancel;

private:
    void cmdOK_Click();
    void CmdCancel_Click();
};
