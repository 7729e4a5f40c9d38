// The helper processes of the reliability tests, both sides. A helper is called as
// `helper VERB DIR ...` on the data folder DIR (the embedded road); boxes are answered and their
// texts printed as "F <text>". The "time" verb times one save and prints its microseconds; the
// "kill" verb runs the same save and kills itself with SIGKILL after a delay, wherever it is,
// printing "committed <number>" if it gets there. The tests start several helpers at once or
// kill one save at random points, then read the folder back.
#pragma once
#include "platform/data/connection.h"
#include "platform/seams/testsession.h"

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

namespace childprocess {

// ---- in the helper

// DIR (the second argument) made the default data folder; false when there is none.
inline bool useDataFolder(const QStringList& args)
{
    if (args.size() < 3)
        return false;
    platform::data::setDefaultDataFolder(args[2]);
    return true;
}

// The boxes answered so far, as "F <text>"; the record then cleared.
inline void printFailures(platform::seams::TestSession& session)
{
    for (const auto& m : session.messages())
        std::printf("F %s\n", m.text.toUtf8().constData());
    std::fflush(stdout);
    session.clearRecords();
}

// The "kill" (kill true, after delayUs) and "time" verbs around one save; `save(no)` saves and
// sets the number. Returns the helper's exit code.
template <class Save>
int killOrTime(bool kill, long delayUs, platform::seams::TestSession& session, Save save)
{
    if (kill) {
        std::thread([delayUs] {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            ::kill(::getpid(), SIGKILL);
        }).detach();
    }
    QString no;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = save(no);
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    printFailures(session);
    if (!ok)
        return 1;
    if (kill)
        std::printf("committed %s\n", no.toUtf8().constData());
    else
        std::printf("%lld\n", static_cast<long long>(us));
    std::fflush(stdout);
    if (kill)
        std::this_thread::sleep_for(std::chrono::seconds(30));  // the timer ends it
    return 0;
}

// ---- in the test

inline QStringList outputLines(QProcess& p)
{
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// n helpers started at once, helper p with the arguments argsOf(p).
inline std::vector<std::unique_ptr<QProcess>> startChildren(const QString& program, int n,
                                                             const std::function<QStringList(int)>& argsOf)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < n; ++p) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(program, argsOf(p));
    }
    return children;
}

inline std::vector<std::unique_ptr<QProcess>> startChildren(const QString& program, int n, const QStringList& args)
{
    return startChildren(program, n, [&](int) { return args; });
}

// The microseconds one save takes in a helper ("time" ARGS); 0 when it failed, `output` then
// holding what it printed.
inline long timedSave(const QString& program, const QStringList& args, QString* output)
{
    QProcess timing;
    timing.start(program, QStringList{QStringLiteral("time")} + args);
    if (!timing.waitForFinished(60000)) {
        *output = QStringLiteral("the timed helper did not finish");
        return 0;
    }
    const QStringList lines = outputLines(timing);
    *output = lines.join(u'\n');
    return timing.exitCode() == 0 ? lines.value(0).toLong() : 0;
}

// Kill delays drawn from a fixed seed, from 0 to one and a half saves.
class KillDelays {
public:
    KillDelays(unsigned seed, long saveUs) : random_(seed), delay_(0, saveUs * 3 / 2) {}
    long next() { return delay_(random_); }

private:
    std::mt19937 random_;
    std::uniform_int_distribution<long> delay_;
};

struct KilledRun {
    bool finished = false;       // killed, or ended by itself without an error
    bool saidCommitted = false;  // it printed "committed" before the kill
};

// One helper run as "kill" FOLDER ARGS DELAY to its end, then the test's idle connections on
// the folder released so that the next read sees the files as the kill left them.
inline KilledRun killedSave(const QString& program, const QString& folder, const QStringList& args, long delayUs)
{
    QProcess child;
    child.start(program, QStringList{QStringLiteral("kill"), folder} + args + QStringList{QString::number(delayUs)});
    KilledRun r;
    r.finished = child.waitForFinished(60000) &&
                 (child.exitStatus() == QProcess::CrashExit || child.exitCode() == 0);
    r.saidCommitted = QString::fromUtf8(child.readAllStandardOutput()).startsWith(u"committed");
    platform::data::releaseIdleConnections(folder);
    return r;
}

}  // namespace childprocess
