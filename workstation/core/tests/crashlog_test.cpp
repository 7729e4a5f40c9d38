// A crash leaves its line in the error log: a child process installs the log as the program's
// start does and dies of each fatal signal.
#include "workstation/core/glbpublic.h"

#include "platform/text/gbk.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QList<QByteArray> logRecords()
{
    QFile f(glbPublic::ErrorLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> records = f.readAll().split('\n');
    if (!records.isEmpty() && records.last().isEmpty())
        records.removeLast();
    return records;
}

}  // namespace

TEST(CrashLog, AFatalSignalWritesOneLineNamingItBeforeTheProgramEnds)
{
    struct Case {
        const char* kind;
        int signal;
        const char* name;
    } cases[] = {
        {"segv", SIGSEGV, "SIGSEGV"}, {"overflow", SIGSEGV, "SIGSEGV"}, {"abort", SIGABRT, "SIGABRT"},
        {"fpe", SIGFPE, "SIGFPE"},    {"bus", SIGBUS, "SIGBUS"},        {"ill", SIGILL, "SIGILL"},
        {"threadoverflow", SIGSEGV, "SIGSEGV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QFile::remove(glbPublic::ErrorLogPath());
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QProcess child;
        child.start(QStringLiteral(CRASH_CHILD), {QString::fromLatin1(c.kind)});
        ASSERT_TRUE(child.waitForFinished(60000));
        // the program still ends by the signal, as without the log
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(child.exitCode(), c.signal);

        const QList<QByteArray> records = logRecords();
        ASSERT_EQ(records.size(), 2);
        EXPECT_EQ(records[0], "\"before\"\r");
        const QByteArray& record = records[1];
        ASSERT_TRUE(record.startsWith('"') && record.endsWith("\"\r")) << record.toStdString();
        const QString line = platform::text::decodeGbk(record.mid(1, record.size() - 3));
        const QRegularExpression form(QStringLiteral("^错误Source:门诊医生站 时间:(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)"
                                                     "错误号:(\\d+) 错误描述:程序异常终止：(\\w+)$"));
        const QRegularExpressionMatch m = form.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(2).toInt(), c.signal);
        EXPECT_EQ(m.captured(3), QString::fromLatin1(c.name));
        const QDateTime at = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_GE(at, before);
        EXPECT_LE(at, QDateTime::currentDateTime().addSecs(1));
    }

    // a normal end adds nothing
    QFile::remove(glbPublic::ErrorLogPath());
    QProcess child;
    child.start(QStringLiteral(CRASH_CHILD), {QStringLiteral("exit")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(logRecords(), QList<QByteArray>{"\"before\"\r"});
}

// Two threads that crash at once: the program ends once, with one line. The race is lost in
// some runs only, so the child dies many times.
TEST(CrashLog, TwoFatalSignalsTogetherWriteOneLine)
{
    for (int run = 0; run < 24; ++run) {
        SCOPED_TRACE(run);
        QFile::remove(glbPublic::ErrorLogPath());
        QProcess child;
        child.start(QStringLiteral(CRASH_CHILD), {QStringLiteral("together")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(child.exitCode(), SIGSEGV);
        const QList<QByteArray> records = logRecords();
        ASSERT_EQ(records.size(), 2);
        EXPECT_TRUE(platform::text::decodeGbk(records[1]).contains(QStringLiteral("程序异常终止：SIGSEGV")));
    }
}
