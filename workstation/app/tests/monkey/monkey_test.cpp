// Random input on the real workstation (monkey.cpp): short seeded runs that must hold up, and the
// judge shown to see what it is there to see.
#include "workstation/app/tests/monkey/monkeyjudge.h"

#include "platform/testing/datafolder.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct MonkeyRun {
    int exitCode = -1;
    QString output;
};

MonkeyRun runMonkey(const QStringList& args)
{
    // Merging the channels lets one read of standard output also return what the child wrote to
    // standard error, in the order it arrived.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(MONKEY), args);
    MonkeyRun run;
    // The wait is bounded at 170 seconds so that a stuck child fails the test and does not block
    // it. After the kill, the second wait lets the process end, so its exit status is settled
    // before it is read below.
    if (!p.waitForFinished(170000)) {
        p.kill();
        p.waitForFinished();
        run.output = QStringLiteral("the monkey did not finish\n");
    }
    // Appended, not assigned, so the note about a run that did not finish stays in front of
    // whatever the child had printed until then.
    run.output += QString::fromUtf8(p.readAllStandardOutput());
    // An exit code means something only after a normal exit. A child ended by a signal gives -1,
    // which can't be mistaken for the 1 of a run that judged itself failed.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

}  // namespace

// Three seeds of 2,000 events each, run at once: no crash, no hang, no internal error box, every
// data file sound.
TEST(RandomInput, SeededRunsHoldUp)
{
    const int seeds[] = {1, 2, 3};
    // QProcess can be neither copied nor moved, so the vector holds pointers and can grow while
    // earlier children are already running.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int seed : seeds) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setProcessChannelMode(QProcess::MergedChannels);
        // start() does not wait for the child to end, so the three runs overlap.
        runs.back()->start(QStringLiteral(MONKEY), {QStringLiteral("--seed"), QString::number(seed),
                                                    QStringLiteral("--events"), QStringLiteral("2000")});
    }
    // The waits come one after another, but the later children keep running during the earlier
    // waits. Each wait has its own limit of 170 seconds.
    for (auto& run : runs) {
        const bool finished = run->waitForFinished(170000);
        if (!finished)
            run->kill();
        // Read once, before the checks, because reading empties the buffer and every failure
        // message below shows the same text.
        const std::string output = QString::fromUtf8(run->readAll()).toStdString();
        EXPECT_TRUE(finished) << output;
        EXPECT_EQ(run->exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(run->exitCode(), 0) << output;
        // Exit code 0 alone would also fit a run that stopped early; the closing line shows that
        // all 2,000 events were played.
        EXPECT_NE(output.find("done: 2000 events"), std::string::npos) << output;
    }
}

// Each way a run can fail, caused on purpose at event 30: the run fails, says why, and prints the
// seed and the events before it for a replay.
TEST(RandomInput, JudgeSeesCrashHangAndInternalBox)
{
    const struct {
        const char* inject;
        const char* said;
    } cases[] = {
        {"crash", "crash"},
        {"hang", "HANG no turn of the event loop"},
        {"box", "INTERNAL-BOX Invalid use of Null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inject);
        // For the first case the last argument becomes "crash:30", which puts the failure halfway
        // through the 60 events.
        const MonkeyRun run = runMonkey({QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--events"),
                                   QStringLiteral("60"), QStringLiteral("--inject"),
                                   QStringLiteral("%1:30").arg(QString::fromLatin1(c.inject))});
        // Even the injected crash must end in a normal exit with code 1: the monkey has to report
        // it itself, since runMonkey turns death by a signal into -1.
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.said))) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("FAILED seed 7, 60 events"))) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("  #29 "))) << "the events before it" << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("replay: monkey --seed 7 --events 60"))) << run.output.toStdString();
    }
}

TEST(RandomInput, JudgeTellsInternalErrorsFromTheProgramsMessages)
{
    // The false cases hold Latin text that must not trip the judge: "HIS" is a single word, and
    // the path's words are parted by slashes, not spaces. Among the true ones, "database is
    // locked" is caught only as three English words in a row, and the insert statement is caught
    // although Chinese text precedes it.
    const struct {
        const char* text;
        bool internal;
    } cases[] = {
        {"密码错，请输入正确的密码!", false},
        {"是否退出打印预览?", false},
        {"数据文件夹不存在：/home/doctor/data", false},
        {"请选择HIS收费项目", false},
        {"Item cannot be found in the collection corresponding to the requested name or ordinal.", true},
        {"Invalid use of Null", true},
        {"no such column: presc_no", true},
        {"database is locked", true},
        {"select * from outpdoctor..presc_master where presc_no = 3", true},
        {"保存失败：insert into outpdoctor.dbo.presc_master values (1)", true},
        {"错误号：-2147217900", true},
        {"0x80004005 未指定的错误", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(monkey::isInternalError(QString::fromUtf8(c.text)), c.internal) << c.text;
}

TEST(RandomInput, JudgeChecksTheIntegrityOfEveryFile)
{
    const QString folder = platform::testing::makeDataFolder();
    // 5,000 rows of 120 hex characters, stored in the table and again in its index, make the file
    // large enough that its middle falls in filler data, away from the header at the start.
    platform::testing::runOn(folder, QStringLiteral("outpdoctor"),
                             QStringLiteral("create table filler(a text); create index filler_a on filler(a); "
                                            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 5000) "
                                            "insert into filler select hex(randomblob(60)) from n;"));
    // The baseline: with no problem before the damage, the one found later must come from the
    // overwrite.
    EXPECT_EQ(monkey::integrityProblems(folder), QStringList());
    // a page in the middle of one file overwritten: that file is named
    QFile f(folder + QStringLiteral("/outpdoctor.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The integer division rounds the midpoint down to a multiple of 4096. A file of 341 such
    // blocks has 1,396,736 bytes; half is 698,368, which becomes block 170 at offset 696,320.
    ASSERT_TRUE(f.seek(f.size() / 2 / 4096 * 4096));
    f.write(QByteArray(4096, '\x5a'));
    // Closing flushes the buffered write, so the check below, which opens the file through its own
    // connection, sees the damage.
    f.close();
    const QStringList problems = monkey::integrityProblems(folder);
    // However many faults the check lists, they are joined into one entry per file. The assertion
    // stops the test here if there is none, because problems[0] is read next.
    ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("outpdoctor.db: "))) << problems[0].toStdString();
    // A folder that does not exist gives one entry, not an empty list that would pass for sound.
    EXPECT_EQ(monkey::integrityProblems(folder + QStringLiteral("/none")).size(), 1);
}
