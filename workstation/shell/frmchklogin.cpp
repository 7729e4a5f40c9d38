/*
 * Asks for the audit password of the user held in gUserDeptCode and gUserName and leaves the
 * answer in LoginSucceeded. OK first asks StaffPasswordIsSet whether there is a password to
 * compare with, then hands the trimmed entry to CheckStaffPassword; both look the staff row up by
 * department and name. Success and cancel close the dialog, while the other outcomes show a
 * message and leave it open.
 */
#include "workstation/shell/frmchklogin.h"

#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/shell/frmchangepw.h"
#include "workstation/core/globals.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace seams = platform::seams;

FrmChkLogin::FrmChkLogin(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmChkLogin"));
    setWindowTitle(QStringLiteral("审核处方"));

    TxtUser = new QLineEdit(this);
    TxtUser->setObjectName(QStringLiteral("TxtUser"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    CmdCancel = new QPushButton(QStringLiteral("取消"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));

    auto* user = new QLabel(QStringLiteral("用户(&U):"), this);
    user->setBuddy(TxtUser);
    auto* password = new QLabel(QStringLiteral("密码(&P):"), this);
    password->setBuddy(txtPassword);
    auto* grid = new QGridLayout(this);
    grid->addWidget(user, 0, 0);
    grid->addWidget(TxtUser, 0, 1);
    grid->addWidget(password, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(CmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });

    // The name is for display; cmdOK_Click takes the user from the globals, so this field's text
    // has no part in the check.
    TxtUser->setEnabled(false);
    TxtUser->setText(glbPublic::gUserName);
}

FrmChkLogin::~FrmChkLogin() = default;

void FrmChkLogin::cmdOK_Click()
{
    using namespace glbPublic;
    // A stored audit password that was never set would let any empty entry through.
    const std::optional<bool> set = Common::StaffPasswordIsSet(gUserDeptCode, gUserName);
    // set has three states: false stops here, true goes on to the comparison, and nullopt (no
    // staff row, or an error already reported) skips both branches and ends at the invalid
    // password message.
    if (set && !*set) {
        seams::messageBox(this, seams::Icon::Exclamation, QStringLiteral("登录"),
                          QStringLiteral("尚未设置审核口令，请先在“修改口令”中设置审核口令！"));
        return;
    }
    if (set && Common::CheckStaffPassword(gUserDeptCode, gUserName, platform::runtime::Trim(txtPassword->text()))) {
        LoginSucceeded = true;
        accept();
        return;
    }
    seams::messageBox(this, seams::Icon::None, QStringLiteral("登录"), QStringLiteral("无效的密码，请重试!"));
    // The rejected entry is left selected, so the next typing replaces it.
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void FrmChkLogin::CmdCancel_Click()
{
    LoginSucceeded = false;
    reject();
}
