/*
 * Ends this program, starts others and opens URLs, handing each call to the current TestSession if
 * there is one. runProgram is the exception: it runs the real process even under a session.
 * startProgram leaves a detached process behind, while runProgram blocks until its process ends or
 * the time is up and then returns the collected output.
 */
#include "platform/seams/programs.h"
#include "platform/seams/testsession.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace platform::seams {

void endProgram(int code)
{
    if (TestSession* session = TestSession::current()) {
        session->onEnd(code);
        return;
    }
    // This only asks running event loops to quit; std::exit below is what ends the process,
    // without unwinding the stack, so destructors of local objects do not run.
    QCoreApplication::exit(code);
    std::fflush(nullptr);
    std::exit(code);
}

bool programEnding()
{
    const TestSession* session = TestSession::current();
    return session && !session->endRequests().isEmpty();
}

bool startProgram(const QString& program, const QStringList& args, const QString& workingFolder)
{
    if (TestSession* session = TestSession::current())
        return session->onStart(program, args, workingFolder);
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, args, workingFolder);
}

RunResult runProgram(const QString& program, const QStringList& args, int timeoutMs, const QString& workingFolder,
                     const QStringList& environment)
{
    RunResult result;
    if (program.isEmpty())
        return result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Splits at the first '=' only, so "A=b=c" sets A to "b=c".
        for (const QString& entry : environment)
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        process.setProcessEnvironment(env);
    }
#ifdef Q_OS_UNIX
    // A group of its own, so that a time-out ends the processes it started as well.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    process.start(program, args);
    // Starting gets at least a second, however small timeoutMs is. The wait for the end then
    // counts timeoutMs afresh.
    if (!process.waitForStarted(std::max(timeoutMs, 1000)))
        return result;
    result.started = true;
    // Read while the process runs: processId() is 0 after it has finished, and the group kill
    // below needs the number.
    const qint64 pid = process.processId();
    if (!process.waitForFinished(timeoutMs)) {
        result.timedOut = true;
#ifdef Q_OS_UNIX
        ::kill(-pid_t(pid), SIGKILL);
#endif
        process.kill();
        process.waitForFinished(5000);
    }
#ifdef Q_OS_UNIX
    else {
        ::kill(-pid_t(pid), SIGKILL);  // what it left running in its group
    }
#endif
    // A process killed here for its time-out also ends by a signal; it is reported as timed out,
    // not as crashed.
    result.crashed = !result.timedOut && process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

bool openUrl(const QString& url)
{
    if (TestSession* session = TestSession::current())
        return session->onOpenUrl(url);
    return QDesktopServices::openUrl(QUrl(url));
}

}  // namespace platform::seams
