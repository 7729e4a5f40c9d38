// Examination requests saved through the tab by several processes at once and killed at random
// points, on one real data folder each. The helper processes are this test program itself, run
// with REQUESTS_CHILD set: its ChildEntry.RequestSaves entry then saves on the folder it is given and
// prints "R <request number>" per save, "F <text>" per box.
#include "requests_fixture.h"

#include "workstation/data/tests/childprocess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <set>

namespace requeststest {
namespace {

// One examination request of template 101 (two priced lines) through the tab.
bool saveThroughTab(frmCF& cf, Consultation::OrdersTabImpl::RequestsPart& req, platform::seams::TestSession& session,
                    QString& no)
{
    // The class must be chosen before row 1 is selected, because the choice lists the templates;
    // 101 is the first of them.
    cf.CobExamType->setCurrentText(QStringLiteral("超声"));
    req.CobExamType_Click();
    cf.CobPart->setText(QStringLiteral("肝胆;"));
    cf.vsFGJcModel->select(1, 1);
    req.vsFGJcModel_DblClick();
    req.SaveExamRequest();
    no = glbPublic::gLastRequestNo;
    // A save counts as done when no message has been recorded since the last clearRecords() and
    // the detail grid is back to its header row.
    return session.messages().isEmpty() && cf.vsFGJcDetail->rows() == 1;
}

// Does nothing in a normal run. In a helper process it works without the fixture, so it sets the
// user, caches, factories and visit itself, on rows the parent has already inserted.
TEST(ChildEntry, RequestSaves)
{
    const QString verb = qEnvironmentVariable("REQUESTS_CHILD");
    if (verb.isEmpty())
        GTEST_SKIP() << "run by the reliability tests only";
    // Must come before the first read, so that the caches and the screen use the parent's folder.
    platform::data::setDefaultDataFolder(qEnvironmentVariable("REQUESTS_CHILD_DIR"));
    platform::seams::TestSession session;
    glbPublic::gUserName = QStringLiteral("张三");
    glbPublic::gLoginId = QStringLiteral("zhangs");
    glbPublic::gUserDeptCode = QStringLiteral("0101");
    glbPublic::LoadDeptCache();
    Consultation::InstallPrescriptionTab();
    Consultation::InstallOrdersTab();
    frmCF cf;
    // The screen is a local variable here; deleting itself on close would free an object that was
    // not allocated with new.
    cf.setAttribute(Qt::WA_DeleteOnClose, false);
    // The screen has already taken its tabs while being built, so emptying the factories does not
    // affect it.
    Consultation::tabFactories() = {};
    cf.Form_Load();
    // Sets by hand the visit data that the fixture gets from openVisit().
    cf.state().mRegistNo = QStringLiteral("R1");
    cf.lblVisitNo->setText(QStringLiteral("R1"));
    cf.lblPatientId->setText(QStringLiteral("P1"));
    cf.lblName->setText(QStringLiteral("张三丰"));
    auto& req = static_cast<Consultation::OrdersTabImpl*>(cf.ordersTab())->requests();
    session.clearRecords();

    if (verb == u"saves") {
        const int n = qEnvironmentVariableIntValue("REQUESTS_CHILD_COUNT");
        for (int i = 0; i < n; ++i) {
            QString no;
            saveThroughTab(cf, req, session, no);
            childprocess::printFailures(session);
            std::printf("R %s\n", no.toUtf8().constData());
            // Flushed after each save, so finished numbers don't wait in the buffer of the pipe.
            std::fflush(stdout);
        }
        return;
    }
    const long delay = qEnvironmentVariable("REQUESTS_CHILD_DELAY").toLong();
    // Any verb other than "saves" ends up here. "kill" passes true together with the parent's
    // delay; the parent's "time" passes false and sets no delay, which reads as 0.
    const int code = childprocess::killOrTime(verb == u"kill", delay, session,
                                              [&](QString& no) { return saveThroughTab(cf, req, session, no); });
    EXPECT_EQ(code, 0);
}

// Uses the fixture for its seeded folder and to read results back; the saving is done by the
// helpers.
class RequestReliability : public RequestScreen {
protected:
    // This program as a helper with the verb and its settings.
    std::unique_ptr<QProcess> helper(const QString& verb, const QList<std::pair<QString, QString>>& settings = {})
    {
        // Returns as soon as the process has been started, without waiting, so several helpers can
        // run at once. The caller owns the process. The child keeps the parent's environment and
        // gets the verb, the folder and the extra settings on top.
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REQUESTS_CHILD"), verb);
        env.insert(QStringLiteral("REQUESTS_CHILD_DIR"), folder);
        for (const auto& [name, value] : settings)
            env.insert(name, value);
        p->setProcessEnvironment(env);
        // The filter limits the child to the one entry, so it doesn't run the reliability tests
        // and start helpers of its own.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ChildEntry.RequestSaves")});
        return p;
    }
    int count(const QString& sql) { return one(sql).toInt(); }
};

TEST_F(RequestReliability, TwoProcessesSavingToOneDepartment)
{
    constexpr int kSaves = 50;
    std::vector<std::unique_ptr<QProcess>> children;
    // Both helpers are started before either is waited for; otherwise the saves would run one
    // after the other and never compete for a number.
    for (int p = 0; p < 2; ++p)
        children.push_back(helper(QStringLiteral("saves"), {{QStringLiteral("REQUESTS_CHILD_COUNT"), QString::number(kSaves)}}));
    std::set<QString> numbers;
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(240000));
        ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(child->readAllStandardOutput());
        QStringList saved, failed;
        for (const QString& l : out.split(u'\n', Qt::SkipEmptyParts)) {
            // The child's output also holds the test framework's own lines, so only those
            // beginning with R or F are taken.
            if (l.startsWith(u"R "))
                saved << l.mid(2);
            else if (l.startsWith(u"F "))
                failed << l.mid(2);
        }
        EXPECT_TRUE(failed.isEmpty()) << failed.join(u'|').toStdString();
        EXPECT_EQ(saved.size(), kSaves);
        // The set is shared by both children, so a number given out twice is found within one
        // process and across the two.
        for (const QString& no : saved)
            EXPECT_TRUE(numbers.insert(no).second) << "number twice: " << no.toStdString();
    }
    EXPECT_EQ(numbers.size(), std::size_t(2 * kSaves));
    // App_Master holds the next number to give out. Two helpers with 50 saves each use up 1 to
    // 100, which leaves 101.
    EXPECT_EQ(one(QStringLiteral("select app_no from hiscomm.dbo.App_Master where name='检查' and dept='Y03'")),
              u"JY03000101");
    EXPECT_EQ(count(QStringLiteral("select count(*) from outpdoctor.dbo.presc_master where exam_no like 'JY03%'")),
              2 * kSaves);
    // Every request whole: its two lines.
    EXPECT_EQ(count(QStringLiteral("select count(*) from outpdoctor.dbo.presc_master m where (select count(*) from "
                                   "outpdoctor.dbo.presc_detail d where d.presc_no = m.presc_no) <> 2")),
              0);
    // One hundred saves for the same visit must still leave a single doctor row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from outpdoctor.dbo.DoctorManagePat where regist_no='R1'")), 1);
}

// A request save killed at random points: master, lines, the number's advance and the doctor
// row are all there or none.
TEST_F(RequestReliability, KilledSavesLeaveAllOrNothing)
{
    constexpr int kKills = 100;
    // One complete save is measured first to give the delays their scale. It is stored like any
    // other, so the folder already holds one request when the kills begin.
    auto timing = helper(QStringLiteral("time"));
    ASSERT_TRUE(timing->waitForFinished(60000));
    long saveUs = 0;
    // The first line beginning with a digit is taken as the duration in microseconds; once it is
    // set, later lines are ignored.
    for (const QString& l : childprocess::outputLines(*timing))
        if (!l.isEmpty() && l.at(0).isDigit() && saveUs == 0)
            saveUs = l.toLong();
    ASSERT_GT(saveUs, 0);
    childprocess::KillDelays delays(30, saveUs);
    int committed = 0;
    for (int k = 0; k < kKills; ++k) {
        auto child = helper(QStringLiteral("kill"), {{QStringLiteral("REQUESTS_CHILD_DELAY"), QString::number(delays.next())}});
        // The exit code is not checked here, since a killed child is expected to end abnormally.
        ASSERT_TRUE(child->waitForFinished(60000));
        platform::data::releaseIdleConnections(folder);
        const int masters = count(QStringLiteral("select count(*) from outpdoctor.dbo.presc_master"));
        SCOPED_TRACE(k);
        // The count may stay the same or grow. A drop would mean that a killed save had undone an
        // earlier finished one.
        ASSERT_GE(masters, committed);
        committed = masters;
        // Template 101 gives two lines per request, so any other total means a master without its
        // lines or lines without their master.
        EXPECT_EQ(count(QStringLiteral("select count(*) from outpdoctor.dbo.presc_detail")), 2 * masters);
        EXPECT_EQ(count(QStringLiteral("select count(*) from outpdoctor.dbo.DoctorManagePat")), masters > 0 ? 1 : 0);
        // The timed save took the first number.
        EXPECT_EQ(one(QStringLiteral("select app_no from hiscomm.dbo.App_Master where dept='Y03'")),
                  QStringLiteral("JY03%1").arg(masters + 1, 6, 10, QChar(u'0')));
    }
    // One is subtracted for the timed save, which was not one of the kills.
    std::printf("%d kills: %d requests committed (a save takes %ld us)\n", kKills, committed - 1, saveUs);
}

}  // namespace
}  // namespace requeststest
