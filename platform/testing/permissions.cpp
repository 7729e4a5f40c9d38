/*
 * Finds out whether file modes hold this process back and, where they do not, runs the current
 * test again in a child with fewer capabilities. The child is the same program, started under
 * setpriv with a mark in its environment, and its verdict is read out of its printed output.
 */
#include "platform/testing/permissions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace platform::testing {

namespace {
// Set in the child, which must not start one of its own.
constexpr char kChildMark[] = "FENNROW_PERMISSIONS_BOUND";
// What the child prints when file modes do not bind it either.
constexpr char kUnbound[] = "file modes do not bind the child either";
}  // namespace

bool permissionsBind()
{
    // Probed once per process; later calls return the stored answer.
    static const bool bind = [] {
        QTemporaryDir dir;
        // Without a temporary folder nothing can be probed, so the modes count as binding and the
        // test runs here.
        if (!dir.isValid())
            return true;
        const QString folder = dir.filePath(QStringLiteral("read-only"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(folder + QStringLiteral("/probe"));
        const bool written = probe.open(QIODevice::WriteOnly);
        probe.close();
        QFile::remove(probe.fileName());
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return !written;
    }();
    return bind;
}

BoundRun rerunWherePermissionsBind()
{
    BoundRun run;
    // The mark ends the recursion: ran stays false here, and the parent finds the printed text in
    // the output.
    if (qEnvironmentVariableIsSet(kChildMark)) {  // the child, and still not bound
        std::printf("%s\n", kUnbound);
        run.output = QString::fromLatin1(kUnbound);
        return run;
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        run.output = QStringLiteral("file modes do not bind this process and setpriv is not installed");
        return run;
    }
    // Null outside a running test, so call this from a test body only.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // A superuser's exec regains what the bounding set holds, so the overriding capabilities must
    // leave that set too. The filter names this one test.
    child.start(setpriv, {QStringLiteral("--inh-caps=-all"),
                          QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner,-linux_immutable"),
                          QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                                     QString::fromUtf8(test->name()))});
    // After 240000 ms (four minutes) the child is killed; ran true with passed false makes the
    // macro fail the test instead of skipping it.
    if (!child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished();
        run.ran = true;
        run.output = QStringLiteral("the child with file modes binding it did not end");
        return run;
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    // Ran: the test program started under setpriv and its file modes bound it.
    run.ran = run.output.contains(QStringLiteral("[==========] Running")) &&
              !run.output.contains(QString::fromLatin1(kUnbound));
    if (!run.ran)
        run.output.prepend(QStringLiteral("file modes do not bind this process, nor a child of it: "));
    // Exit code 0 is not enough: a skipped test, or a filter that matches nothing, also ends with
    // 0.
    run.passed = run.ran && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 run.output.contains(QStringLiteral("[  PASSED  ] 1 test.")) &&
                 !run.output.contains(QStringLiteral("[  SKIPPED ]"));
    return run;
}

}  // namespace platform::testing
