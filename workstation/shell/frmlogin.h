#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: department, name and password, checked by the common-dictionary
// service. Loads its lists and the remembered values when it is created; after the modal
// show the caller reads OK. Three wrong passwords, or cmdClose, end the program. The
// remembered values live under the application named by the program title, section
// "Setting"; the password there is sealed for the current user.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    // True once a login succeeded.
    bool OK = false;

    // Refills the names for the department selected in cboDept (the names always follow
    // that selection; deptCode names it for the caller's benefit).
    void FillUserList(const QString& deptCode);

    QComboBox* cboDept;
    QComboBox* cboDeptCode;
    QComboBox* cboName;
    QComboBox* cboLoginId;
    QLineEdit* txtPwd;
    QCheckBox* ChkJzMM;
    QPushButton* cmdOK;
    QPushButton* cmdClose;

private:
    void load();
    void cmdOK_Click();
    void cmdClose_Click();
    QString selectedDeptCode() const;

    QLabel* picture_;
    int failedAttempts_ = 0;
};

namespace Common {
// Adds what the staff dictionary knows of the user (staff number, rights "J" and "M") and
// derives the query level. Errors are reported; the login stands.
void CompleteLogin(const QString& deptCode, const QString& userName);
}  // namespace Common

namespace mdiProc {
// Clears the login state and shows the login dialog; ends the program without a login.
void ReLogin();
}  // namespace mdiProc
