/*
 * Drives the change-password dialog and the re-check before an audit against the test database.
 * Two passwords are kept apart: the login password in the users table, mirrored in gUserPassword,
 * and the audit password in staff_dict, found by department and name. Each helper registers a
 * handler with the modal seam, opens the dialog, lets the handler work it and returns the outcome;
 * the tests then compare messages, rows and globals. Messages add up within a test until
 * clearRecords, so the expected counts depend on where it is called.
 */
#include "workstation/shell/frmchangepw.h"
#include "workstation/shell/frmchklogin.h"

#include "workstation/core/tests/corefixture.h"
#include "platform/seams/seams.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace glbPublic;
using coretest::CoreTest;
using coretest::scalar;
namespace seams = platform::seams;

namespace {

class Passwords : public CoreTest {
protected:
    // The globals describe a logged-in user and have to agree with the database rows: both the
    // login and the audit password of 张三 in department 0101 start as "1".
    void SetUp() override
    {
        CoreTest::SetUp();
        gLoginId = QStringLiteral("zhangs");
        gUserName = QStringLiteral("张三");
        gUserDeptCode = QStringLiteral("0101");
        gUserPassword = QStringLiteral("1");
    }

    // Opens the change-password dialog from the main window's command and works it; true
    // when it closed after a change.
    bool changePasswords(const std::function<void(frmChangePW&)>& drive)
    {
        // The command creates the dialog itself, so its result has to be taken inside the handler,
        // while the dialog is still within reach.
        bool accepted = false;
        session.answerModal([&](QDialog* d) {
            drive(*static_cast<frmChangePW*>(d));
            accepted = d->result() == QDialog::Accepted;
            return d->result();
        });
        mdiProc::ShowChangePassword();
        return accepted;
    }

    // Shows the re-check modally and works it; the flag it leaves.
    bool recheck(const std::function<void(FrmChkLogin&)>& drive)
    {
        // Here the helper owns the dialog, so the flag can be read after the modal run has ended.
        FrmChkLogin dialog;
        session.answerModal([&](QDialog* d) {
            drive(*static_cast<FrmChkLogin*>(d));
            return d->result();
        });
        seams::showModal(&dialog);
        return dialog.LoginSucceeded;
    }

    QString loginPassword() const
    {
        // Reads the row itself, so a test can tell a saved change from one made only to the
        // global.
        return scalar(QStringLiteral("select password from hiscomm.dbo.users where login_id = 'zhangs'")).toString();
    }
    QString auditPassword(const char* name = "张三") const
    {
        return scalar(QStringLiteral("select passwd from hiscomm.dbo.staff_dict where name = '%1' and dept_code = '0101'")
                          .arg(QString::fromUtf8(name)))
            .toString();
    }
};

}  // namespace

TEST_F(Passwords, LoginPasswordChecksBeforeTheChange)
{
    // The confirmation is compared as typed: "abc" and "abc " differ although both would be saved
    // as "abc". Only that failure empties the confirmation box; a wrong old password leaves it
    // filled.
    const struct {
        const char* label;
        const char* old;
        const char* fresh;
        const char* affirm;
        const char* message;
        const char* title;
        bool affirmCleared;
    } cases[] = {
        {"confirmation with a trailing blank", "1", "abc", "abc ", "新口令与确认口令不一致，请重新输入", "修改口令", true},
        {"old password left empty", "", "abc", "abc", "原口令错!", "提示", false},
        {"wrong old password", "2", "abc", "abc", "原口令错!", "提示", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the messages of earlier cases would still be counted and the size check
        // below would fail from the second case on.
        session.clearRecords();
        const bool closed = changePasswords([&](frmChangePW& f) {
            f.txtOldPW->setText(QString::fromUtf8(c.old));
            f.txtNewPW->setText(QString::fromUtf8(c.fresh));
            f.txtAffirm->setText(QString::fromUtf8(c.affirm));
            f.cmdConfirm->click();
            EXPECT_EQ(f.txtAffirm->text().isEmpty(), c.affirmCleared);
            EXPECT_TRUE(f.isVisible());
        });
        EXPECT_FALSE(closed);
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(session.messages()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(session.messages()[0].icon, seams::Icon::Critical);
        // After a refusal the row and the global must both keep the old value, or later checks in
        // the program would disagree with the database.
        EXPECT_EQ(loginPassword(), u"1");
        EXPECT_EQ(gUserPassword, u"1");
    }
}

TEST_F(Passwords, LoginPasswordSavedWithoutItsBlanks)
{
    EXPECT_TRUE(changePasswords([](frmChangePW& f) {
        // The old password passes despite its leading blank. The new one and its confirmation
        // carry the same trailing blank, so they match as typed, and the blank is dropped on
        // saving.
        f.txtOldPW->setText(QStringLiteral(" 1"));
        f.txtNewPW->setText(QStringLiteral("abc "));
        f.txtAffirm->setText(QStringLiteral("abc "));
        f.cmdConfirm->click();
    }));
    EXPECT_EQ(coretest::messageTexts(session), QStringList{QStringLiteral("口令已修改,请记住新口令！")});
    EXPECT_EQ(session.messages()[0].title, u"修改口令");
    EXPECT_EQ(loginPassword(), u"abc");
    EXPECT_EQ(gUserPassword, u"abc");
}

TEST_F(Passwords, ALoginPasswordChangeThatChangesNoRowIsAFailure)
{
    // The row changes behind the program's back. The typed "1" still equals gUserPassword and
    // passes the old-password check, but the update then finds no row to change.
    run(QStringLiteral("hiscomm"), QStringLiteral("update users set password = 'elsewhere' where login_id = 'zhangs';"));
    EXPECT_FALSE(changePasswords([](frmChangePW& f) {
        f.txtOldPW->setText(QStringLiteral("1"));
        f.txtNewPW->setText(QStringLiteral("n"));
        f.txtAffirm->setText(QStringLiteral("n"));
        f.cmdConfirm->click();
        EXPECT_TRUE(f.isVisible());
    }));
    EXPECT_EQ(coretest::messageTexts(session), QStringList{QStringLiteral("口令修改不成功！\r\nFalse")});
    // The value set by the other side survives, and the global is not moved to a password that was
    // not stored.
    EXPECT_EQ(loginPassword(), u"elsewhere");
    EXPECT_EQ(gUserPassword, u"1");
}

TEST_F(Passwords, LeavingAWrongOldPasswordKeepsTheFocus)
{
    frmChangePW f;
    f.show();
    f.activateWindow();
    // Focus changes take effect only in an active window, so the dialog is shown directly and the
    // test waits for activation before it sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.txtOldPW->setFocus();
    QTest::keyClicks(f.txtOldPW, QStringLiteral("x"));
    QTest::keyClick(f.txtOldPW, Qt::Key_Tab);
    // Tab triggers the check on leaving the box, and a wrong password brings the focus back.
    EXPECT_EQ(QApplication::focusWidget(), f.txtOldPW);
    EXPECT_EQ(coretest::messageTexts(session), QStringList{QStringLiteral("原口令错!")});
    f.txtOldPW->setText(QStringLiteral("1"));
    QTest::keyClick(f.txtOldPW, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f.txtOldPW);
    // Still the one message from the first attempt: leaving with the right password adds none.
    EXPECT_EQ(session.messages().size(), 1);
}

TEST_F(Passwords, AuditPasswordChange)
{
    // The third case types the password "1" that 张三 has, but 李四 has no row in department 0101, so
    // it is refused like a wrong password.
    const struct {
        const char* label;
        const char* user;
        const char* old;
        const char* fresh;
        const char* affirm;
        const char* message;
        bool changed;
    } cases[] = {
        {"confirmation differs", "张三", "1", "22", "22 ", "新口令与确认口令不一致，请重新输入", false},
        {"wrong old audit password", "张三", "9", "22", "22", "口令密码错误", false},
        {"no staff row in the department", "李四", "1", "22", "22", "口令密码错误", false},
        {"changed, blanks removed", "张三", " 1 ", " 22", " 22", "审核口令已修改,请记住新口令！", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        session.clearRecords();
        gUserName = QString::fromUtf8(c.user);
        const bool closed = changePasswords([&](frmChangePW& f) {
            // Text3 takes the old audit password, Text2 the new one and Text1 its confirmation.
            f.Text3->setText(QString::fromUtf8(c.old));
            f.Text2->setText(QString::fromUtf8(c.fresh));
            f.Text1->setText(QString::fromUtf8(c.affirm));
            f.CmdChkPwd->click();
        });
        EXPECT_EQ(closed, c.changed);
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].text, QString::fromUtf8(c.message));
        // This reads the row of 张三 in every case, so the attempt as 李四 must leave it alone too.
        EXPECT_EQ(auditPassword(), c.changed ? u"22" : u"1");
    }
    // The records are cleared at the start of a pass, so the message of the last, successful case
    // is still here.
    EXPECT_EQ(session.messages()[0].title, u"修改审核口令");
    EXPECT_EQ(loginPassword(), u"1");
}

TEST_F(Passwords, SameNamedStaffInTheDepartmentAreRefused)
{
    // With a second 张三 in the department, name and department no longer point to one person, so a
    // change could hit the wrong row.
    run(QStringLiteral("hiscomm"), QStringLiteral("insert into staff_dict (dept_code, emp_no, name, passwd) "
                                                  "values ('0101', '1099', '张三', '7');"));
    EXPECT_FALSE(changePasswords([](frmChangePW& f) {
        f.Text3->setText(QStringLiteral("1"));
        f.Text2->setText(QStringLiteral("22"));
        f.Text1->setText(QStringLiteral("22"));
        f.CmdChkPwd->click();
    }));
    // The refusal comes as two messages: first the one about the shared name, then the usual one
    // for a wrong password.
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_TRUE(session.messages()[0].text.contains(u"同名"));
    EXPECT_EQ(session.messages()[1].text, u"口令密码错误");
    EXPECT_FALSE(Common::SetStaffPassword(QStringLiteral("0101"), QStringLiteral("张三"), QStringLiteral("22")));
    // Zero rows means that neither namesake was changed, by the dialog or by the direct call.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from hiscomm.dbo.staff_dict where passwd = '22'")).toInt(), 0);
    // The other doctor's password does not pass the re-check either.
    EXPECT_FALSE(Common::CheckStaffPassword(QStringLiteral("0101"), QStringLiteral("张三"), QStringLiteral("7")));
}

TEST_F(Passwords, SetStaffPasswordIsTrueOnlyWhenARowChanged)
{
    // An unknown name is no error: the update touches no row, and the false result is the only
    // sign of it.
    EXPECT_FALSE(Common::SetStaffPassword(QStringLiteral("0101"), QStringLiteral("无此人"), QStringLiteral("5")));
    // The quote must reach the row as part of the password and not end the SQL string. The check
    // that follows also shows that surrounding blanks are ignored.
    EXPECT_TRUE(Common::SetStaffPassword(QStringLiteral("0101"), QStringLiteral("吴九"), QStringLiteral("o'k")));
    EXPECT_TRUE(Common::CheckStaffPassword(QStringLiteral("0101"), QStringLiteral("吴九"), QStringLiteral(" o'k ")));
    EXPECT_EQ(auditPassword("吴九"), u"o'k");
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(Passwords, RecheckBeforeAnAudit)
{
    EXPECT_TRUE(recheck([](FrmChkLogin& f) {
        EXPECT_FALSE(f.TxtUser->isEnabled());
        EXPECT_EQ(f.TxtUser->text(), u"张三");
        // The typed blanks are removed before the comparison, so this equals the stored "1".
        f.txtPassword->setText(QStringLiteral("  1 "));
        f.cmdOK->click();
    }));
    EXPECT_TRUE(session.messages().isEmpty());

    EXPECT_FALSE(recheck([](FrmChkLogin& f) {
        f.txtPassword->setText(QStringLiteral("2"));
        f.cmdOK->click();
        EXPECT_TRUE(f.isVisible());
        // The refused text stays selected, so the next keystroke replaces it.
        EXPECT_EQ(f.txtPassword->selectedText(), u"2");
        // A refusal keeps the dialog open, so the handler has to cancel it to end the modal run.
        f.CmdCancel->click();
    }));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"无效的密码，请重试!");
    EXPECT_EQ(session.messages()[0].title, u"登录");

    // Without a staff row in the department nothing passes.
    gUserName = QStringLiteral("李四");
    EXPECT_FALSE(recheck([](FrmChkLogin& f) {
        f.txtPassword->setText(QStringLiteral("1"));
        f.cmdOK->click();
        f.CmdCancel->click();
    }));
    // The records were not cleared in between: one message is from the wrong password above and
    // one from this attempt.
    EXPECT_EQ(session.messages().size(), 2);
    EXPECT_EQ(session.messages()[1].text, u"无效的密码，请重试!");
}

TEST_F(Passwords, RecheckRefusesAnAuditPasswordThatWasNeverSet)
{
    run(QStringLiteral("hiscomm"), QStringLiteral("update staff_dict set passwd = '' where name = '张三';"));
    EXPECT_FALSE(recheck([](FrmChkLogin& f) {
        // The box is left empty. A plain comparison would find it equal to the empty stored
        // password, so this case needs its own refusal.
        f.cmdOK->click();
        EXPECT_TRUE(f.isVisible());
        f.CmdCancel->click();
    }));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.startsWith(u"尚未设置审核口令"));

    // Setting one in the change dialog (old audit password empty) then lets the re-check pass.
    EXPECT_TRUE(changePasswords([](frmChangePW& f) {
        f.Text2->setText(QStringLiteral("88"));
        f.Text1->setText(QStringLiteral("88"));
        f.CmdChkPwd->click();
    }));
    EXPECT_TRUE(recheck([](FrmChkLogin& f) {
        f.txtPassword->setText(QStringLiteral("88"));
        f.cmdOK->click();
    }));
}
