/*
 * Drives the login dialog, and with it Common::CompleteLogin and mdiProc::ReLogin, against the
 * test database and the stored settings. showLogin runs the dialog modally and hands it to a
 * callback that picks, types and clicks; tests that only look at its first state construct
 * frmLogin directly. A login that succeeds writes the user globals and the remembered settings, so
 * both are checked, together with the messages shown and the requests to end the program. Settings
 * and globals carry over from one dialog to the next within a test, so the order of steps counts.
 */
#include "workstation/shell/frmlogin.h"

#include "platform/seams/seams.h"
#include "platform/settings/appsettings.h"
#include "platform/settings/secrets.h"
#include "workstation/core/tests/corefixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace glbPublic;
using coretest::CoreTest;
namespace seams = platform::seams;

namespace {

// Returns the stored text as it is, so a saved password comes back sealed.
QString remembered(const char* key)
{
    return platform::settings::getSetting(QString::fromUtf16(Fennrow::ProgramTitle), QStringLiteral("Setting"),
                                          QString::fromLatin1(key));
}

// Plants a value as if an earlier session had left it. It has to run before the dialog is
// constructed, since the constructor already selects by these values.
void remember(const char* key, const QString& value)
{
    platform::settings::saveSetting(QString::fromUtf16(Fennrow::ProgramTitle), QStringLiteral("Setting"),
                                    QString::fromLatin1(key), value);
}

// Changing the department refills the list of names, so this goes before pickName. A failed ASSERT
// leaves only this helper; the calling test runs on.
void pickDept(frmLogin& f, const QString& name)
{
    const int i = f.cboDept->findText(name);
    ASSERT_GE(i, 0) << name.toStdString();
    f.cboDept->setCurrentIndex(i);
}

// Finds only names of the department chosen at the moment.
void pickName(frmLogin& f, const QString& name)
{
    const int i = f.cboName->findText(name);
    ASSERT_GE(i, 0) << name.toStdString();
    f.cboName->setCurrentIndex(i);
}

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

class Login : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Without this a department or user remembered by an earlier test would change what a new
        // dialog preselects.
        platform::settings::deleteSetting(QString::fromUtf16(Fennrow::ProgramTitle), QStringLiteral("Setting"));
    }

    // Shows a new login dialog modally, as the start-up does, and lets `drive` work it.
    bool showLogin(const std::function<void(frmLogin&)>& drive)
    {
        frmLogin dialog;
        // Must be set before showModal, which calls it in the user's place. The cast holds because
        // the only dialog shown here is the frmLogin above.
        session.answerModal([&](QDialog* d) {
            drive(*static_cast<frmLogin*>(d));
            return d->result();
        });
        seams::showModal(&dialog);
        // The answer is the dialog's own OK flag, not its modal result.
        return dialog.OK;
    }
};

}  // namespace

TEST_F(Login, ThreeWrongPasswordsEndTheProgram)
{
    remember("LoginId", QStringLiteral("before"));
    const bool ok = showLogin([](frmLogin& f) {
        // The stored password is 1, so the same wrong text is refused at each of the three clicks.
        f.txtPwd->setText(QStringLiteral("2"));
        for (int i = 0; i < 3; ++i)
            f.cmdOK->click();
    });
    EXPECT_FALSE(ok);
    // Each refusal brings its own message, and the third is followed by the one that announces the
    // end: four in all.
    EXPECT_EQ(coretest::messageTexts(session),
              (QStringList{QStringLiteral("密码错，请输入正确的密码!"), QStringLiteral("密码错，请输入正确的密码!"),
                           QStringLiteral("密码错，请输入正确的密码!"), QStringLiteral("对不起，只能重试三次密码！")}));
    for (const auto& m : session.messages()) {
        EXPECT_EQ(m.icon, seams::Icon::Information);
        EXPECT_EQ(m.title, u"提示");
    }
    EXPECT_EQ(session.endRequests(), QList<int>{0});
    // A refused login must change neither the remembered user nor the globals.
    EXPECT_EQ(remembered("LoginId"), u"before");
    EXPECT_EQ(gLoginId, u"");
}

TEST_F(Login, ACorrectPasswordAtTheSecondTryLogsInWithStaffRights)
{
    const bool ok = showLogin([](frmLogin& f) {
        // With nothing remembered, the first department and its first name are preselected.
        EXPECT_EQ(f.cboDept->currentText(), u"内科");
        EXPECT_EQ(f.cboName->currentText(), u"张三");
        f.txtPwd->setText(QStringLiteral("9"));
        f.cmdOK->click();
        f.txtPwd->setText(QStringLiteral("  1 "));  // blanks are removed before the check
        f.cmdOK->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.endRequests().isEmpty());
    EXPECT_EQ(gLoginId, u"zhangs");
    EXPECT_EQ(gUserName, u"张三");
    EXPECT_EQ(gUserDeptCode, u"0101");
    EXPECT_EQ(gUserDeptName, u"内科");
    EXPECT_EQ(gUserPassword, u"1");
    EXPECT_EQ(gStaffNo, u"1001");
    // CZ comes from the grant, and the staff row adds JM. The C among the letters gives query
    // level 2.
    EXPECT_EQ(gRights, u"CZJM");
    EXPECT_EQ(gQueryLevel, u"2");
    EXPECT_EQ(gOperatorNo, u"");
}

TEST_F(Login, RightsAndStaffNumberFromTheGrantAndTheStaffRow)
{
    // Takes away the staff row of 王五, so that his staff number can only come from the user's own
    // row.
    run(QStringLiteral("hiscomm"), QStringLiteral("delete from staff_dict where emp_no = '1003';"));
    const struct {
        const char* dept;
        const char* name;
        const char* rights;
        const char* level;
        const char* staffNo;
    } cases[] = {
        {"外科", "李四", "B", "1", "1002"},
        {"急诊科", "孙七", "CM", "2", "1005"},
        {"儿科", "王五", "A", "0", "103"},  // no staff row: the cashier number stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The globals would otherwise still hold the last user's rights and number and could hide
        // a value that was not set.
        coretest::clearLoginState();
        EXPECT_TRUE(showLogin([&](frmLogin& f) {
            // The last case's login is remembered and preselected, so both department and name are
            // picked anew, department first.
            pickDept(f, QString::fromUtf8(c.dept));
            pickName(f, QString::fromUtf8(c.name));
            f.txtPwd->setText(QStringLiteral("1"));
            f.cmdOK->click();
        }));
        EXPECT_EQ(gRights, QString::fromLatin1(c.rights));
        EXPECT_EQ(gQueryLevel, QString::fromLatin1(c.level));
        EXPECT_EQ(gStaffNo, QString::fromLatin1(c.staffNo));
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(Login, RememberedValuesAndTheSealedPassword)
{
    EXPECT_TRUE(showLogin([](frmLogin& f) {
        EXPECT_FALSE(f.ChkJzMM->isChecked());
        EXPECT_EQ(f.txtPwd->text(), u"");
        pickDept(f, QStringLiteral("外科"));
        // The names of the department selected before are gone, not added to.
        EXPECT_EQ(items(f.cboName), QStringList{QStringLiteral("李四")});
        f.txtPwd->setText(QStringLiteral(" 1 "));
        f.ChkJzMM->setChecked(true);
        f.cmdOK->click();
    }));
    EXPECT_EQ(remembered("DeptCode"), u"0102");
    EXPECT_EQ(remembered("LoginId"), u"lis");
    EXPECT_EQ(remembered("SavePwd"), u"1");
    EXPECT_NE(remembered("Pwd"), u"1");  // sealed, not in clear
    EXPECT_FALSE(remembered("Pwd").isEmpty());
    // Opening the sealed value gives "1" although " 1 " was typed: the blanks are removed before
    // it is saved.
    EXPECT_EQ(platform::settings::loadSecret(QString::fromUtf16(Fennrow::ProgramTitle), QStringLiteral("Setting"),
                                             QStringLiteral("Pwd")),
              std::optional<QString>(QStringLiteral("1")));

    // The next start shows them; unticked, the password is forgotten.
    EXPECT_TRUE(showLogin([](frmLogin& f) {
        EXPECT_EQ(f.cboDept->currentText(), u"外科");
        EXPECT_EQ(f.cboName->currentText(), u"李四");
        EXPECT_EQ(f.txtPwd->text(), u"1");
        EXPECT_TRUE(f.ChkJzMM->isChecked());
        // The password still stands in its field, so this login succeeds and only the saving is
        // turned off.
        f.ChkJzMM->setChecked(false);
        f.cmdOK->click();
    }));
    EXPECT_EQ(remembered("Pwd"), u"");
    EXPECT_EQ(remembered("SavePwd"), u"0");
    // Constructed but never shown: the remembered values are read in the constructor.
    frmLogin next;
    EXPECT_EQ(next.txtPwd->text(), u"");
    EXPECT_FALSE(next.ChkJzMM->isChecked());

    // A remembered value that was not sealed by this user counts as none.
    remember("SavePwd", QStringLiteral("1"));
    remember("Pwd", QStringLiteral("MQ=="));
    frmLogin tampered;
    // The tick follows SavePwd alone, so it stays set although no password could be restored.
    EXPECT_TRUE(tampered.ChkJzMM->isChecked());
    EXPECT_EQ(tampered.txtPwd->text(), u"");
}

TEST_F(Login, RememberedDepartmentOrUserThatIsNotListed)
{
    // Gives 内科 a second user, so that a remembered name can be told from the default, which is the
    // first one.
    run(QStringLiteral("hiscomm"), QStringLiteral("insert into users values ('zhangs2', '张小三', '1', '0101', '106', null);"));
    const struct {
        const char* dept;
        const char* loginId;
        const char* shownDept;
        const char* shownName;
    } cases[] = {
        {"9999", "lis", "内科", "张三"},      // department gone: the first one and its first name
        {"0101", "lis", "内科", "张三"},      // user not in the department: its first name
        {"0101", "zhangs2", "内科", "张小三"},
        {"0105", "sunq", "急诊科", "孙七"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loginId);
        remember("DeptCode", QString::fromLatin1(c.dept));
        remember("LoginId", QString::fromLatin1(c.loginId));
        frmLogin f;
        EXPECT_EQ(f.cboDept->currentText(), QString::fromUtf8(c.shownDept));
        EXPECT_EQ(f.cboName->currentText(), QString::fromUtf8(c.shownName));
        // Login ids and names are parallel lists; a different length would pair a name with
        // another user's id.
        EXPECT_EQ(f.cboLoginId->count(), f.cboName->count());
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(Login, DepartmentListsByTheLoginParameter)
{
    frmLogin clinical;
    EXPECT_EQ(items(clinical.cboDept), (QStringList{QStringLiteral("内科"), QStringLiteral("外科"), QStringLiteral("儿科"),
                                                    QStringLiteral("中医科"), QStringLiteral("急诊科")}));
    // The codes stand in the same order as the names above, so one index serves both boxes.
    EXPECT_EQ(items(clinical.cboDeptCode),
              (QStringList{QStringLiteral("0101"), QStringLiteral("0102"), QStringLiteral("0103"), QStringLiteral("0104"),
                           QStringLiteral("0105")}));
    // Read while the dialog is being built, so it is set just around the constructor and put back
    // before it can affect another dialog.
    gLoginDeptMode = true;
    frmLogin outpatient;
    gLoginDeptMode = false;
    EXPECT_EQ(outpatient.cboDept->count(), 9);
    EXPECT_TRUE(items(outpatient.cboDept).contains(QStringLiteral("西药房")));
}

TEST_F(Login, NoNameSelectedAndServiceErrorsAreShownNotLoggedNorCounted)
{
    // A department without users leaves the list of names empty, which is the only way here to
    // press 确认 with no name selected.
    run(QStringLiteral("hiscomm"), QStringLiteral("insert into dept_dict (serial_no, dept_code, dept_name, clinic_attr) "
                                                  "values (6, '0106', '空科', '0');"));
    remember("DeptCode", QStringLiteral("0106"));
    frmLogin f;
    EXPECT_EQ(f.cboName->count(), 0);
    f.cmdOK->click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"请选择登录人员姓名!");

    pickDept(f, QStringLiteral("内科"));
    // The dialog has already read its lists; from here on it is the login itself that fails, in
    // the service.
    run(QStringLiteral("hiscomm"), QStringLiteral("alter table App_Grants rename to grants_gone;"));
    // Taken before the clicks, to show afterwards that the failures wrote nothing to the error
    // log.
    const qint64 logSize = QFileInfo(glbPublic::ErrorLogPath()).size();
    f.txtPwd->setText(QStringLiteral("secret'pw"));
    // As many clicks as wrong passwords would need to end the program. Each gives a service error,
    // making 1 + 3 messages, but none counts as a try, so no end is requested.
    for (int i = 0; i < 3; ++i)
        f.cmdOK->click();
    ASSERT_EQ(session.messages().size(), 4);
    const auto& m = session.messages()[1];
    EXPECT_EQ(m.icon, seams::Icon::None);
    EXPECT_EQ(m.title, u"Quillet.Users.1");
    // The error text must not carry the typed password to the screen.
    EXPECT_FALSE(m.text.contains(u"secret")) << m.text.toStdString();
    EXPECT_TRUE(session.endRequests().isEmpty());
    EXPECT_EQ(QFileInfo(glbPublic::ErrorLogPath()).size(), logSize);
    EXPECT_FALSE(f.OK);
}

TEST_F(Login, ANullUserNameIsShownInTheProgramsWords)
{
    frmLogin f;
    ASSERT_EQ(f.cboName->currentText(), u"张三");
    // Changed after the dialog has read its names, so 张三 can still be selected and the Null is met
    // only during the login.
    run(QStringLiteral("hiscomm"), QStringLiteral("update users set user_name = null where login_id = 'zhangs';"));
    f.txtPwd->setText(QStringLiteral("1"));
    f.cmdOK->click();
    ASSERT_EQ(session.messages().size(), 1);
    // This failure arises in the program, so it bears the program's title, not the service's name
    // as a service error does.
    EXPECT_EQ(session.messages()[0].title, Fennrow::programTitle());
    EXPECT_EQ(session.messages()[0].text, u"无效使用 Null");
    EXPECT_FALSE(f.OK);
}

TEST_F(Login, CloseEndsAtOnceAndEnterMovesOn)
{
    remember("LoginId", QStringLiteral("before"));
    frmLogin f;
    f.show();
    f.activateWindow();
    // Keyboard focus is only given in an active window; without this wait the focus checks below
    // would be unreliable.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.cboName->setFocus();
    QTest::keyClick(f.cboName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.txtPwd);
    // Asks for the end with code 0 without a question, and saves nothing on the way.
    f.cmdClose->click();
    EXPECT_EQ(session.endRequests(), QList<int>{0});
    EXPECT_FALSE(f.OK);
    EXPECT_EQ(remembered("LoginId"), u"before");
}

// Enter is Tab everywhere in the dialog, on its buttons too: 确认 is not pressed by it.
TEST_F(Login, EnterMovesOnFromEveryControl)
{
    frmLogin f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Follows the tab order from the password field to the last button. Enter on cmdOK must lead
    // to cmdClose.
    const std::pair<QWidget*, QWidget*> cases[] = {
        {f.txtPwd, f.ChkJzMM}, {f.ChkJzMM, f.cmdOK}, {f.cmdOK, f.cmdClose}};
    for (const auto& [from, to] : cases) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), to) << from->objectName().toStdString();
    }
    // With these two checks a press of 确认 would show, either as a login or as a message; the
    // visible window rules out a close.
    EXPECT_FALSE(f.OK);
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Login, CompleteLoginAddsStaffRightsToTheGrantsLetters)
{
    // The letters of the staff row are appended to those already in gRights: B for 张三 becomes BJM.
    // The level follows the grant's letter: C gives 2, B gives 1, A or a gives 0, and no such
    // letter leaves it empty, as for 孙七, who has only M.
    const struct {
        const char* rights;
        const char* dept;
        const char* name;
        const char* expected;
        const char* level;
    } cases[] = {{"B", "0101", "张三", "BJM", "1"}, {"", "0105", "孙七", "M", ""}, {"a", "0102", "李四", "a", "0"},
                 {"C", "0101", "无此人", "C", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gRights = QString::fromLatin1(c.rights);
        // Set anew in each round, so the check after the loop concerns the last case, a name that
        // has no staff row.
        gStaffNo = QStringLiteral("kept");
        Common::CompleteLogin(QString::fromLatin1(c.dept), QString::fromUtf8(c.name));
        EXPECT_EQ(gRights, QString::fromLatin1(c.expected));
        EXPECT_EQ(gQueryLevel, QString::fromLatin1(c.level));
    }
    EXPECT_EQ(gStaffNo, u"kept");  // no staff row
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(Login, ReLoginClearsTheStateAndEndsWithoutALogin)
{
    // Filled with a marker so that each value has to be cleared by ReLogin itself, not merely be
    // empty from the start.
    gLoginId = gUserName = gUserDeptCode = gUserDeptName = gStaffNo = gRights = gQueryLevel = gOperatorNo =
        QStringLiteral("old");
    // Stands for a user who leaves the dialog without logging in; the old login is not restored,
    // and the end is requested.
    session.answerModal(QDialog::Rejected);
    mdiProc::ReLogin();
    EXPECT_EQ(session.endRequests(), QList<int>{0});
    for (const QString* v : {&gLoginId, &gUserName, &gUserDeptCode, &gUserDeptName, &gStaffNo, &gRights, &gQueryLevel,
                             &gOperatorNo})
        EXPECT_EQ(*v, u"");

    // Drops the end request of the first half, which would otherwise be counted against the
    // second.
    session.clearRecords();
    session.answerModal([](QDialog* d) {
        auto* f = static_cast<frmLogin*>(d);
        // No name is picked: changing the department selects its first user, here sunq.
        pickDept(*f, QStringLiteral("急诊科"));
        f->txtPwd->setText(QStringLiteral("1"));
        f->cmdOK->click();
        return d->result();
    });
    mdiProc::ReLogin();
    EXPECT_TRUE(session.endRequests().isEmpty());
    EXPECT_EQ(gLoginId, u"sunq");
    // Exactly the grant's C and the staff row's M, with nothing left of the former user's rights.
    EXPECT_EQ(gRights, u"CM");
}
