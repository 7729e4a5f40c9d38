/*
 * Lets the user change two separate passwords in one dialog. The upper half changes the login
 * password: the old one is compared with the copy held in gUserPassword and the change goes
 * through the Quillet.Users object. The lower half changes the audit password in the passwd column
 * of staff_dict, where the Common functions check the old one and write the new one by department
 * and name. Each half has its own button, and a success in either closes the dialog. The Common
 * functions report their own exceptions and return a plain failure value.
 */
#include "workstation/shell/frmchangepw.h"

#include "platform/automation/classstore.h"
#include "platform/data/connection.h"
#include "platform/desktop/focus.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/update.h"
#include "workstation/shell/shellsql.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace seams = platform::seams;
using platform::runtime::Trim;

namespace {

QString programTitle() { return QString::fromUtf16(Fennrow::ProgramTitle); }

QLineEdit* passwordBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return box;
}

QPushButton* button(QWidget* parent, const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a password
    // box would then click one.
    b->setAutoDefault(false);
    return b;
}

void mismatch(QWidget* parent)
{
    seams::messageBox(parent, seams::Icon::Critical, QStringLiteral("修改口令"),
                      QStringLiteral("新口令与确认口令不一致，请重新输入"));
}

}  // namespace

frmChangePW::frmChangePW(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePW"));
    setWindowTitle(QStringLiteral("修改口令"));

    txtOldPW = passwordBox(this, "txtOldPW");
    txtNewPW = passwordBox(this, "txtNewPW");
    txtAffirm = passwordBox(this, "txtAffirm");
    cmdConfirm = button(this, QStringLiteral("确定(&O)"), "cmdConfirm");
    cmdCancel = button(this, QStringLiteral("取消(&C)"), "cmdCancel");
    fraAudit = new QGroupBox(this);
    fraAudit->setObjectName(QStringLiteral("fraAudit"));
    // The numbers run backwards: Text3 takes the old password, Text2 the new one and Text1 its
    // confirmation. Creating them in this order also makes Tab follow the rows from top to bottom.
    Text3 = passwordBox(fraAudit, "Text3");
    Text2 = passwordBox(fraAudit, "Text2");
    Text1 = passwordBox(fraAudit, "Text1");
    CmdChkPwd = button(fraAudit, QStringLiteral("确定(&K)"), "CmdChkPwd");

    auto* login = new QGridLayout;
    login->addWidget(new QLabel(QStringLiteral("旧口令："), this), 0, 0);
    login->addWidget(txtOldPW, 0, 1);
    login->addWidget(new QLabel(QStringLiteral("新口令："), this), 1, 0);
    login->addWidget(txtNewPW, 1, 1);
    login->addWidget(new QLabel(QStringLiteral("确认新口令："), this), 2, 0);
    login->addWidget(txtAffirm, 2, 1);
    auto* loginButtons = new QHBoxLayout;
    loginButtons->addStretch();
    loginButtons->addWidget(cmdConfirm);
    loginButtons->addWidget(cmdCancel);
    login->addLayout(loginButtons, 3, 0, 1, 2);

    auto* audit = new QGridLayout(fraAudit);
    audit->addWidget(new QLabel(QStringLiteral("旧口令："), fraAudit), 0, 0);
    audit->addWidget(Text3, 0, 1);
    audit->addWidget(new QLabel(QStringLiteral("审核口令："), fraAudit), 1, 0);
    audit->addWidget(Text2, 1, 1);
    audit->addWidget(new QLabel(QStringLiteral("确认新口令："), fraAudit), 2, 0);
    audit->addWidget(Text1, 2, 1);
    audit->addWidget(CmdChkPwd, 3, 1, Qt::AlignRight);

    auto* top = new QVBoxLayout(this);
    top->addLayout(login);
    top->addWidget(fraAudit);

    auto* leave = new platform::desktop::ValidateOnLeave(txtOldPW);
    // Cancel is exempt from the check, so a user who does not know the old password can still
    // leave the dialog.
    platform::desktop::ValidateOnLeave::setCausesValidation(cmdCancel, false);
    connect(leave, &platform::desktop::ValidateOnLeave::validate, this, [this](bool& cancel) {
        if (oldPasswordWrong()) {
            showOldPasswordError();
            cancel = true;
        }
    });
    connect(cmdConfirm, &QPushButton::clicked, this, [this] { cmdConfirm_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(CmdChkPwd, &QPushButton::clicked, this, [this] { CmdChkPwd_Click(); });

    // The audit half reads and writes this column, so it is asked for before either can happen.
    ModUpDate::AddColumnIfMissing(QStringLiteral("passwd"), QStringLiteral("Varchar (20)"), QStringLiteral("staff_dict"),
                                  QStringLiteral("hiscomm"));
}

frmChangePW::~frmChangePW() = default;

// Compares with the password held in memory, not with the database. Both sides are trimmed, so
// spaces around the typed text make no difference.
bool frmChangePW::oldPasswordWrong() const { return Trim(txtOldPW->text()) != Trim(glbPublic::gUserPassword); }

void frmChangePW::showOldPasswordError()
{
    seams::messageBox(this, seams::Icon::Critical, QStringLiteral("提示"), QStringLiteral("原口令错!"));
}

void frmChangePW::showError()
{
    const glbPublic::ErrorRecord err = glbPublic::CaughtError();
    seams::messageBox(this, seams::Icon::None, err.Source, glbPublic::MaskSecrets(err.Description));
}

// The two new entries are compared as typed but the password is trimmed before it is sent: "abc "
// against "abc" is refused, while "abc " in both boxes becomes "abc". A refusal or an error leaves
// the dialog open for another try.
void frmChangePW::cmdConfirm_Click()
{
    using namespace glbPublic;
    try {
        if (txtAffirm->text() != txtNewPW->text()) {
            mismatch(this);
            txtAffirm->clear();
            return;
        }
        // Checked again although leaving the box checks it too, because a box that never had the
        // focus is never left.
        if (oldPasswordWrong()) {
            showOldPasswordError();
            txtOldPW->setFocus();
            return;
        }
        platform::automation::ObjectPtr users = platform::automation::createObject(u"Quillet.Users");
        const QString newPassword = Trim(txtNewPW->text());
        const bool changed = users->call(u"ChangePassword", gLoginId, Trim(gUserPassword), newPassword).toBool();
        if (changed) {
            // The copy in memory follows only a successful change; without this the next check of
            // the old password would still expect the former one.
            gUserPassword = newPassword;
            seams::messageBox(this, seams::Icon::Information, QStringLiteral("修改口令"),
                              QStringLiteral("口令已修改,请记住新口令！"));
            accept();
        } else {
            seams::messageBox(this, seams::Icon::Information, QStringLiteral("提示"),
                              QStringLiteral("口令修改不成功！\r\nFalse"));
        }
    } catch (const std::exception&) {
        showError();
    }
}

void frmChangePW::CmdChkPwd_Click()
{
    using namespace glbPublic;
    try {
        if (Text1->text() != Text2->text()) {
            mismatch(this);
            Text1->clear();
            return;
        }
        // False does not only mean a wrong password: same-named staff and a database error end
        // here as well, after CheckStaffPassword has dealt with them in a message or report of its
        // own.
        if (!Common::CheckStaffPassword(gUserDeptCode, gUserName, Trim(Text3->text()))) {
            seams::messageBox(this, seams::Icon::None, programTitle(), QStringLiteral("口令密码错误"));
            return;
        }
        if (Common::SetStaffPassword(gUserDeptCode, gUserName, Trim(Text2->text()))) {
            seams::messageBox(this, seams::Icon::Information, QStringLiteral("修改审核口令"),
                              QStringLiteral("审核口令已修改,请记住新口令！"));
            accept();
        } else {
            seams::messageBox(this, seams::Icon::None, programTitle(), QStringLiteral("口令修改不成功！"));
        }
    } catch (const std::exception&) {
        showError();
    }
}

namespace Common {

namespace {

// The audit password belongs to one person: several same-named rows in the department are
// refused rather than checked or changed together.
bool singleStaffRow(platform::data::Connection& conn, const QString& deptCode, const QString& staffName)
{
    auto rs = ShellSql::staffCount(conn, deptCode, staffName);
    // Only a count above one is refused. With a count of 0 the caller goes on, and its own
    // statement then finds or changes no row, which it returns as false.
    if (rs->isOpen() && !rs->eof() && rs->value(0).toInt() > 1) {
        seams::messageBox(nullptr, seams::Icon::Exclamation, programTitle(),
                          QStringLiteral("本科室有多名同名人员，无法确定审核口令属于哪一位，请与系统管理员联系。"));
        return false;
    }
    return true;
}

}  // namespace

bool CheckStaffPassword(const QString& deptCode, const QString& staffName, const QString& password)
{
    ModUpDate::AddColumnIfMissing(QStringLiteral("passwd"), QStringLiteral("Varchar (20) default('')"),
                                  QStringLiteral("staff_dict"), QStringLiteral("hiscomm"));
    try {
        auto conn = fennrow_core::RequireConnection();
        if (!singleStaffRow(*conn, deptCode, staffName))
            return false;
        auto rs = ShellSql::staffWithPassword(*conn, deptCode, staffName, Trim(password));
        // The answer is taken before the recordset is closed, since it depends on the current row.
        // The query does the comparing; a row that comes back means the password matched.
        const bool found = rs->isOpen() && !rs->eof();
        rs->close();
        return found;
    } catch (const std::exception&) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return false;
}

// Unlike CheckStaffPassword this does not trim the password, so the caller passes it in the form
// it is to have; the dialog trims it first.
bool SetStaffPassword(const QString& deptCode, const QString& staffName, const QString& newPassword)
{
    ModUpDate::AddColumnIfMissing(QStringLiteral("passwd"), QStringLiteral("Varchar (20)"), QStringLiteral("staff_dict"),
                                  QStringLiteral("hiscomm"));
    try {
        auto conn = fennrow_core::RequireConnection();
        if (!singleStaffRow(*conn, deptCode, staffName))
            return false;
        qint64 changed = 0;
        ShellSql::setStaffPassword(*conn, deptCode, staffName, newPassword, &changed);
        // A statement that runs without error but matches no row is still a failure, so the row
        // count decides.
        return changed > 0;
    } catch (const std::exception&) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return false;
}

// Tells three cases apart: true when at least one matching row has a password that is not blank,
// false when rows exist but all are blank, and no value when there is no row or the query failed.
// For rows "" and "x" the result goes from no value to false and then to true.
std::optional<bool> StaffPasswordIsSet(const QString& deptCode, const QString& staffName)
{
    try {
        auto conn = fennrow_core::RequireConnection();
        auto rs = ShellSql::staffPasswords(*conn, deptCode, staffName);
        std::optional<bool> set;
        for (; rs->isOpen() && !rs->eof(); rs->moveNext())
            set = set.value_or(false) || !fennrow_core::TrimmedText(*rs, QStringLiteral("passwd")).isEmpty();
        return set;
    } catch (const std::exception&) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return std::nullopt;
}

}  // namespace Common

namespace mdiProc {

// The dialog lives on the stack and is destroyed on return, so showModal has to last until it is
// closed.
void ShowChangePassword()
{
    frmChangePW dialog;
    seams::showModal(&dialog);
}

}  // namespace mdiProc
