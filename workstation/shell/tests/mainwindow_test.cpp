// The frame: what its load shows, how it lays out and closes child windows by role, the
// critical-value poll, the toolbar's dispatch, re-login and the update command.
#include "workstation/core/tests/corefixture.h"

#include "workstation/shell/forms.h"
#include "workstation/shell/frmalarm.h"
#include "workstation/shell/frmlogin.h"
#include "workstation/shell/frmmain.h"
#include "workstation/shell/modwjz.h"

#include "platform/desktop/actionbar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace {

using namespace coretest;
using namespace glbPublic;

// A child window that records the layout calls it receives.
class RoleWindow : public QWidget {
    Q_OBJECT
public:
    // The frame tells the roles of its child windows apart by this property, so the tag decides
    // which layout call a window gets.
    explicit RoleWindow(const QString& tag) { setProperty("Tag", tag); }
    QStringList calls;
    // Q_INVOKABLE puts both overloads into the meta-object, where they can be called by name on a
    // plain QWidget. The recorded text shows which one ran: "800,600" for width and height, "600"
    // for the height alone.
    Q_INVOKABLE void ContralSize(float xw, float xy) { calls << QStringLiteral("%1,%2").arg(xw).arg(xy); }
    Q_INVOKABLE void ContralSize(float xy) { calls << QStringLiteral("%1").arg(xy); }
};

// Stands in for the alert module. A test sets the interval and the outcome, then reads how often
// the poll really asked.
struct ScriptedAlerts : ModWjz::CriticalAlerts {
    int interval = 5;
    int checks = 0;
    bool found = true;
    bool fail = false;
    int GetCriticalPollInterval() override { return interval; }
    bool HasCriticalValues() override
    {
        // Counted before the throw, so a failing check counts too.
        ++checks;
        if (fail)
            throw std::runtime_error("check failed");
        // The alarm box shows this text, so it is set before the result is returned.
        ModWjz::gCriticalAlertText = QStringLiteral("有检验危急值!");
        return found;
    }
    void AcknowledgeExamCritical() override { ModWjz::gCriticalAlertText.clear(); }
};

// Owns the frame under test and resets the process-wide state the frame reads: user, edition
// flags, form registry, alert module and alarm flag. Without the reset one test's settings would
// leak into the next.
class MainWindow : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        gUserName = QStringLiteral("孙七");
        gUserDeptName = QStringLiteral("急诊科");
        // The frame reads these flags while it loads, so a test has to change them before it calls
        // make().
        gHealthRoomEdition = gGeneralPracticeMode = gGpRegistration = false;
    }
    void TearDown() override
    {
        // The frame goes first, while the forms, the alert module and the session it works with
        // are still in place.
        frame.reset();
        // An empty factory replaces the test's own. Some of those capture the test's local
        // variables by reference and must not be called once the test body has ended.
        for (const char* name : {"frmWork", "frmCF", "frmHistory", "frmOther"})
            Forms::registerForm(QString::fromLatin1(name), {});
        // The registered object is a local of the test body, so the pointer must not outlive the
        // test.
        ModWjz::registerCriticalAlerts(nullptr);
        delete frmAlarm::loaded();
        ModWjz::gAlarmShown = false;
        CoreTest::TearDown();
    }
    frmMain& make()
    {
        // The new frame is built before the assignment destroys the old one, so two exist for a
        // moment on a second call. A reference from an earlier make() is invalid afterwards.
        frame = std::make_unique<frmMain>();
        return *frame;
    }
    std::unique_ptr<frmMain> frame;
};

TEST_F(MainWindow, LoadSwitchesByEditionAndGeneralPractice)
{
    // Needed for the timer column: without a registered module the timer stays off in the ordinary
    // edition as well.
    ScriptedAlerts alerts;
    ModWjz::registerCriticalAlerts(&alerts);
    // The first three fields are the flags, the others what must show. The timer and mnuWjz belong
    // to the ordinary edition, mnuReportPic to the health-room edition. The general-practice items
    // follow gp alone, and registration needs gp and its own flag, so {false, false, true} shows
    // no register tool.
    struct Case {
        bool healthRoom, gp, registration;
        bool timer, reportPic, wjz, gpItems, tjb, register_;
    } cases[] = {
        {false, false, false, true, false, true, false, false, false},
        {false, false, true, true, false, true, false, false, false},
        {true, false, false, false, true, false, false, false, false},
        {false, true, false, true, false, true, true, true, false},
        {false, true, true, true, false, true, true, true, true},
        {true, true, true, false, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        gHealthRoomEdition = c.healthRoom;
        gGeneralPracticeMode = c.gp;
        gGpRegistration = c.registration;
        frmMain& f = make();
        // Names the failing case by its flags, such as "011" for general practice with
        // registration.
        const std::string what = std::to_string(c.healthRoom) + std::to_string(c.gp) + std::to_string(c.registration);
        EXPECT_EQ(f.TmWjz->isActive(), c.timer) << what;
        // One tick a minute, so the poll interval of the alert module is a number of ticks.
        EXPECT_EQ(f.TmWjz->interval(), 60000);
        EXPECT_EQ(f.mnuReportPic->isVisible(), c.reportPic) << what;
        EXPECT_EQ(f.mnuWjz->isVisible(), c.wjz) << what;
        for (QAction* a : {f.MnuTnbsf, f.MnuGxySf, f.mnuPrint, f.MnuPrnTnb, f.MnuQuerySfjl, f.mnuTjb})
            EXPECT_EQ(a->isVisible(), c.gpItems) << what << " " << a->objectName().toStdString();
        EXPECT_EQ(f.actBar->tool(QStringLiteral("tbTjb"))->isVisible(), c.tjb) << what;
        EXPECT_EQ(f.actBar->tool(QStringLiteral("tbGh"))->isVisible(), c.register_) << what;
        EXPECT_EQ(f.MnuRegister->isVisible(), c.register_) << what;
        EXPECT_TRUE(f.mnuTjbcx->isVisible()) << what;
    }
}

TEST_F(MainWindow, CaptionStatusPanesAndBands)
{
    frmMain& f = make();
    EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("门诊医生站          本版最后修改时间：")));
    // Only the shape of the time stamp is checked, as its value changes; the $ makes it the end of
    // the caption.
    EXPECT_TRUE(f.windowTitle().contains(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))));
    const QString sb = QStringLiteral("sb");
    EXPECT_EQ(f.actBar->paneText(sb, QStringLiteral("sbStatus")), u"就绪");
    EXPECT_EQ(f.actBar->paneText(sb, QStringLiteral("sbDept")), u"急诊科(孙七)");
    EXPECT_EQ(f.actBar->paneText(sb, QStringLiteral("tInsertStatus")), u"INS");
    EXPECT_FALSE(f.actBar->paneText(sb, QStringLiteral("tDate")).isEmpty());
    EXPECT_EQ(f.mnuSys->title(), u"系统(&S)");
    EXPECT_EQ(f.mnuHelp->title(), u"帮助(&H)");
    EXPECT_EQ(f.actBar->tool(QStringLiteral("tDisconnect"))->text(), u"注销(&D)");
    EXPECT_FALSE(f.TmWjz->isActive()) << "no alert module registered";
}

TEST_F(MainWindow, ResizeCallsContralSizeByRole)
{
    frmMain& f = make();
    f.resize(800, 600);
    f.MDIForm_Resize();  // no tagged window: nothing to call, nothing fails
    // A QPointer turns null when its window is destroyed, so the check below also proves that the
    // windows are still alive.
    QPointer<RoleWindow> work, cf, other;
    Forms::registerForm(QStringLiteral("frmWork"), [&] { return work = new RoleWindow(QStringLiteral("日常业务")); });
    Forms::registerForm(QStringLiteral("frmCF"), [&] { return cf = new RoleWindow(QStringLiteral("门诊处方")); });
    Forms::registerForm(QStringLiteral("frmOther"), [&] { return other = new RoleWindow(QStringLiteral("其他")); });
    // This one command opens both the work window and the prescription window; with frmOther that
    // makes the three subwindows counted below.
    f.actBar_ToolClick(QStringLiteral("tbDoctor"));
    Forms::open(QStringLiteral("frmOther"), {}, f.mdiArea);
    ASSERT_TRUE(work && cf && other);
    EXPECT_EQ(f.mdiArea->subWindowList().size(), 3);
    // Opening the windows may already have laid them out, so the records are emptied to leave just
    // the calls of the resize below.
    work->calls.clear();
    cf->calls.clear();
    f.MDIForm_Resize();
    // 日常业务 gets the height alone and 门诊处方 the width and the height; a window with another tag is
    // not called.
    EXPECT_EQ(work->calls, QStringList{QString::number(f.ScaleHeight())});
    EXPECT_EQ(cf->calls, QStringList{QStringLiteral("%1,%2").arg(f.ScaleWidth()).arg(f.ScaleHeight())});
    EXPECT_TRUE(other->calls.isEmpty());
}

TEST_F(MainWindow, CloseWindowUnloadsEveryWindowOfTheTag)
{
    frmMain& f = make();
    Forms::registerForm(QStringLiteral("frmCF"), [] { return new RoleWindow(QStringLiteral("门诊处方")); });
    Forms::registerForm(QStringLiteral("frmHistory"), [] { return new RoleWindow(QStringLiteral("历史")); });
    // Instance::New forces a second window of the same form, which the test needs to show that
    // closing by tag doesn't stop at the first.
    QPointer<QWidget> a = Forms::open(QStringLiteral("frmCF"), {Forms::Instance::New}, f.mdiArea);
    QPointer<QWidget> b = Forms::open(QStringLiteral("frmCF"), {Forms::Instance::New}, f.mdiArea);
    QPointer<QWidget> h = Forms::open(QStringLiteral("frmHistory"), {}, f.mdiArea);
    ASSERT_TRUE(a && b && h && a != b);
    f.CloseWindow(QStringLiteral("门诊处方"));
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_FALSE(h.isNull());
    // No event loop runs here, so deletions queued with deleteLater are carried out by hand before
    // the remaining subwindows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.mdiArea->subWindowList().size(), 1);
}

// With an interval of 5 the checks fall on minutes 5, 10 and 15. At minute 10 the alarm flag is
// set: the check still runs and the count starts again, but no second box opens. Had the count not
// restarted, the later checks would fall on other minutes.
TEST_F(MainWindow, PollChecksEveryIntervalAndASuppressedAlertStillRestartsTheCount)
{
    ScriptedAlerts alerts;
    ModWjz::registerCriticalAlerts(&alerts);
    frmMain& f = make();
    EXPECT_EQ(f.pollInterval(), 5);
    QList<int> checkedAt;
    for (int minute = 1; minute <= 15; ++minute) {
        const int before = alerts.checks;
        if (minute == 10)
            ModWjz::gAlarmShown = true;  // the box of minute 5 is still open
        // The timer's handler is called directly, so fifteen minutes pass without waiting.
        f.TmWjz_Timer();
        if (alerts.checks != before)
            checkedAt << minute;
        if (minute == 5) {
            EXPECT_TRUE(ModWjz::gAlarmShown);
            EXPECT_EQ(frmAlarm::instance()->lblWjz->text(), u"有检验危急值!");
            // Does what dismissing the box would: the box goes and the flag is cleared. With the
            // flag still set the next alert would be suppressed.
            delete frmAlarm::loaded();
            ModWjz::gAlarmShown = false;
        }
        if (minute == 10) {
            EXPECT_FALSE(f.findChild<frmAlarm*>()) << "suppressed";
        }
    }
    EXPECT_EQ(checkedAt, (QList<int>{5, 10, 15}));
    EXPECT_EQ(f.minuteCounter(), 0);
}

// The exception must not leave the timer handler. It becomes one message, and with an interval of
// 1 the next tick checks again, which makes two checks with the failed one.
TEST_F(MainWindow, AFailingCheckIsReportedAndThePollGoesOn)
{
    ScriptedAlerts alerts;
    alerts.interval = 1;
    alerts.fail = true;
    ModWjz::registerCriticalAlerts(&alerts);
    frmMain& f = make();
    f.TmWjz_Timer();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.contains(QStringLiteral("check failed")));
    alerts.fail = false;
    f.TmWjz_Timer();
    EXPECT_EQ(alerts.checks, 2);
    EXPECT_TRUE(ModWjz::gAlarmShown);
}

// An interval of 0 switches the check off; it doesn't mean a check on each tick.
TEST_F(MainWindow, PollIntervalBelowOneNeverChecks)
{
    ScriptedAlerts alerts;
    alerts.interval = 0;
    ModWjz::registerCriticalAlerts(&alerts);
    frmMain& f = make();
    for (int i = 0; i < 20; ++i)
        f.TmWjz_Timer();
    EXPECT_EQ(alerts.checks, 0);
}

// The comparison is case-sensitive, and an unknown name is ignored without a message. Only the
// exact tExit asks the program to end, with exit code 0.
TEST_F(MainWindow, ToolNamesAreComparedExactly)
{
    frmMain& f = make();
    for (const char* name : {"TDISCONNECT", "tdisconnect", "TExit", "tbdoctor", "unknown"})
        f.actBar_ToolClick(QString::fromLatin1(name));
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_TRUE(session.endRequests().isEmpty());
    f.actBar_ToolClick(QStringLiteral("tExit"));
    EXPECT_EQ(session.endRequests(), QList<int>{0});
}

// No form is registered here, so the factories are missing. tbDoctor, which otherwise opens two
// windows, still gives a single message.
TEST_F(MainWindow, ACommandWhoseFormIsNotInstalledSaysSoAndOpensNothing)
{
    frmMain& f = make();
    f.actBar_ToolClick(QStringLiteral("tbDoctor"));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, Forms::notInstalledText());
    EXPECT_TRUE(f.mdiArea->subWindowList().isEmpty());
    // isVisibleTo asks whether the band would show along with the frame, so the answer doesn't
    // depend on the frame being on screen.
    EXPECT_TRUE(f.findChild<QWidget*>(QStringLiteral("tbShortcuts"))->isVisibleTo(&f)) << "band kept";
    session.clearRecords();
    f.MnuCf->trigger();
    EXPECT_EQ(session.messages().size(), 1);
}

TEST_F(MainWindow, ReLoginRefreshesTheUserPaneAndKeepsTheWindows)
{
    frmMain& f = make();
    Forms::registerForm(QStringLiteral("frmCF"), [] { return new RoleWindow(QStringLiteral("门诊处方")); });
    QPointer<QWidget> cf = Forms::open(QStringLiteral("frmCF"), {}, f.mdiArea);
    // Fills in the login dialog as a user would and lets its own OK handler decide; the result
    // passed back is the one that handler set.
    session.answerModal([](QDialog* d) {
        auto* login = static_cast<frmLogin*>(d);
        login->cboDept->setCurrentIndex(login->cboDept->findText(QStringLiteral("急诊科")));
        login->txtPwd->setText(QStringLiteral("1"));
        login->cmdOK->click();
        return d->result();
    });
    f.actBar_ToolClick(QStringLiteral("tDisconnect"));
    EXPECT_EQ(gLoginId, u"sunq");
    // The pane is built again from the globals that the login has just set, in the form
    // department(user).
    EXPECT_EQ(f.actBar->paneText(QStringLiteral("sb"), QStringLiteral("sbDept")), gUserDeptName + u'(' + gUserName + u')');
    EXPECT_FALSE(cf.isNull());
}

TEST_F(MainWindow, UpdateEndsOnlyWhenTheUpdaterStarted)
{
    frmMain& f = make();
    // Makes the start of the updater fail. The program must then report it and keep running, since
    // ending would leave the user with neither.
    session.setProgramsStart(false);
    f.MnuUpdate->trigger();
    ASSERT_EQ(session.programs().size(), 1);
    EXPECT_EQ(session.programs()[0].args, QStringList{QStringLiteral("ravod")});
    EXPECT_TRUE(session.programs()[0].program.endsWith(QStringLiteral("/download")));
    EXPECT_TRUE(session.endRequests().isEmpty());
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.startsWith(QStringLiteral("无法启动升级程序")));

    // Clears the failed attempt, so that the end request below can only come from the second one.
    session.clearRecords();
    session.setProgramsStart(true);
    f.MnuUpdate->trigger();
    EXPECT_EQ(session.endRequests(), QList<int>{0});
}

TEST_F(MainWindow, AboutShowsThePlainVersion)
{
    // Set before the frame is built, so the text is right whether the version is read at load or
    // when the menu is used.
    QCoreApplication::setApplicationVersion(QStringLiteral("6.0.460"));
    frmMain& f = make();
    f.mnuAbout->trigger();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"版本 6.0.460");
}

}  // namespace

#include "mainwindow_test.moc"
