#pragma once
#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;
class QGroupBox;

// Changes the login password (users table, through the service) or the audit password
// (staff_dict.passwd) of the logged-in user.
class frmChangePW : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePW(QWidget* parent = nullptr);
    ~frmChangePW() override;

    // Login password.
    QLineEdit* txtOldPW;
    QLineEdit* txtNewPW;
    QLineEdit* txtAffirm;
    QPushButton* cmdConfirm;
    QPushButton* cmdCancel;
    // Audit password.
    QGroupBox* fraAudit;
    QLineEdit* Text3;  // old
    QLineEdit* Text2;  // new
    QLineEdit* Text1;  // confirmation
    QPushButton* CmdChkPwd;

private:
    bool oldPasswordWrong() const;
    void showOldPasswordError();
    void cmdConfirm_Click();
    void CmdChkPwd_Click();
    void showError();
};

namespace Common {

// True when the one staff row of that name and department has exactly that audit password.
// Several rows of the name in the department are refused with a message. Errors are
// reported and give false.
bool CheckStaffPassword(const QString& deptCode, const QString& staffName, const QString& password);

// Sets the audit password of the one staff row of that name and department; true when a row
// changed. Several rows are refused with a message; errors are reported; both give false.
bool SetStaffPassword(const QString& deptCode, const QString& staffName, const QString& newPassword);

// Whether the staff row(s) of that name and department hold a non-empty audit password;
// nullopt when there is no such row, or after a reported error.
std::optional<bool> StaffPasswordIsSet(const QString& deptCode, const QString& staffName);

}  // namespace Common

namespace mdiProc {
// Shows frmChangePW modally.
void ShowChangePassword();
}  // namespace mdiProc
