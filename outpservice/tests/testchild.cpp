// Helper process of the Marvessa reliability tests; it calls the classes late-bound, by ProgID.
//   marvessa_testchild number DIR CLASS COUNT
//       COUNT calls of CLASS.Add (ClinicPrice: clinic "C1"; ClinicType: type "急诊号")
//   marvessa_testchild crash DIR RUN DELAY_US
//       one caller's transaction with ClinicDetail.Add x3 (registration "R"+RUN) and
//       ClinicOfRegist.Add (clinic "C"+RUN); the process kills itself after DELAY_US
#include "platform/automation/classstore.h"
#include "platform/automation/context.h"
#include "platform/data/connection.h"

#include <QCoreApplication>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace platform::automation;

// Runs one of two modes picked by the first argument, each needing exactly five entries in args,
// program name included. The first mode repeats a late-bound Add on one object; the second does
// four Adds in one TransactionScope while a detached timer thread counts down to killing the
// process. The exit code is 0 on success, 2 when the platform throws Error (its text goes to
// stderr) and 1 when no mode matches.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 5 && args[1] == u"number") {
            platform::data::setDefaultDataFolder(args[2]);
            const bool price = args[3] == u"ClinicPrice";
            ObjectPtr o = createObject(QStringLiteral("Marvessa.") + args[3]);
            // Text that is not a number converts to 0, so the loop makes no call and the process
            // still returns 0.
            for (int i = 0; i < args[4].toInt(); ++i) {
                if (price)
                    o->call(u"Add", QStringLiteral("C1"), QStringLiteral("挂号费"), QStringLiteral("Z"),
                            QStringLiteral("X"), QStringLiteral("n"), QStringLiteral("/"));
                else
                    o->call(u"Add", QStringLiteral("急诊号"));
            }
            return 0;
        }
        if (args.size() == 5 && args[1] == u"crash") {
            platform::data::setDefaultDataFolder(args[2]);
            const QString run = args[3];
            const long delay = args[4].toLong();
            ObjectPtr detail = createObject(u"Marvessa.ClinicDetail");
            ObjectPtr registers = createObject(u"Marvessa.ClinicOfRegist");
            // Started after both objects exist, so creating them does not use up the delay. The
            // kill can land before, between or after the Adds, or inside the commit.
            std::thread([delay] {
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
                ::kill(::getpid(), SIGKILL);
            }).detach();
            const QDateTime day(QDate(2026, 5, 1), QTime(0, 0));
            TransactionScope scope;
            for (short sub = 1; sub <= 3; ++sub)
                detail->call(u"Add", QStringLiteral("R") + run, day, short(1), QStringLiteral("C1"), QStringLiteral("挂号费"),
                             QStringLiteral("Z"), QStringLiteral("X"), QStringLiteral("n"), QStringLiteral("/"),
                             platform::runtime::Currency{10000}, platform::runtime::Currency{10000}, sub);
            registers->call(u"Add", day, QStringLiteral("C") + run, QStringLiteral("上午"), short(5), short(30), short(10),
                            short(0), short(0), short(1));
            scope.complete();
            // Reached only once complete() has returned without throwing. The flush matters
            // because SIGKILL discards whatever stdio still buffers.
            std::fputs("committed\n", stdout);
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::seconds(30));  // the timer ends it
            return 0;
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
        return 2;
    }
    std::fputs("usage: marvessa_testchild number DIR CLASS COUNT | crash DIR RUN DELAY_US\n", stderr);
    return 1;
}
