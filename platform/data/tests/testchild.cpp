// Helper process of the reliability tests.
//   data_testchild crash DIR RUN ROWS DELAY_US
//       one transaction writing ROWS rows tagged RUN into three attached databases; the
//       process kills itself with SIGKILL after DELAY_US microseconds, wherever it is
//   data_testchild sequence DIR COUNT
//       takes COUNT prescription numbers, one connection per number, and prints them
//   data_testchild writers DIR THREADS COUNT
//       THREADS threads of COUNT writes each, in turn an autocommit insert into
//       outpdoctor..writer_log and a transaction taking the next number of hiscomm..writer_numbers;
//       prints the numbers taken, then "worst MS" (the worst wait of a write)
//   data_testchild exec DIR SQL
//       runs one statement
//   data_testchild script DIR DATABASE SQL
//       runs SQL as the schema tool runs a script on the database's file
//   data_testchild hold DIR SQL
//       runs one statement in a transaction, prints "held" and commits when a line comes on
//       its standard input
//   data_testchild shapes DIR COUNT
//       COUNT selects of medrec..patient_master by shape (see shapes_test.cpp), each on a
//       connection of its own; prints "same N", N the answers that were right
//   data_testchild full DIR BYTES
//       files may grow by BYTES at most (RLIMIT_FSIZE past the largest file of DIR): one
//       transaction writing rows of 4 KB into two attached databases until the disk is "full";
//       prints "full <number> <description>" for the error it met, or "room" when all fitted
#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/data/datafolder.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>
#include <QDir>
#include <QFileInfo>
#include <sys/resource.h>
#include <unistd.h>

using platform::data::Connection;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args[1] == u"full") {
            qint64 largest = 0;
            for (const QFileInfo& f : QDir(args[2]).entryInfoList(QDir::Files | QDir::Hidden))
                largest = std::max(largest, f.size());
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
            const rlim_t limit = rlim_t(largest + args[3].toLongLong());
            const rlimit rl{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &rl) != 0)
                return 3;
            Connection cn;
            cn.openFolder(args[2]);
            try {
                cn.beginTransaction();
                const QString pad(4000, u'x');
                for (int i = 0; i < 2000; ++i) {
                    cn.execute(QStringLiteral("insert into hiscomm..full_a values (%1, '%2')").arg(i).arg(pad));
                    cn.execute(QStringLiteral("insert into outpdoctor..full_b values (%1, '%2')").arg(i).arg(pad));
                }
                cn.commitTransaction();
                std::printf("room\n");
            } catch (const platform::automation::Error& e) {
                std::printf("full %d %s\n", e.number(), e.description().toUtf8().constData());
            }
            return 0;
        }
        if (args.size() == 4 && args[1] == u"exec") {
            Connection cn;
            cn.openFolder(args[2]);
            cn.execute(args[3]);
            return 0;
        }
        if (args.size() == 5 && args[1] == u"script") {
            platform::data::runScript(args[2], args[3], args[4]);
            return 0;
        }
        if (args.size() == 4 && args[1] == u"hold") {
            Connection cn;
            cn.openFolder(args[2]);
            cn.beginTransaction();
            cn.execute(args[3]);
            std::printf("held\n");
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return 4;
            cn.commitTransaction();
            return 0;
        }
        if (args.size() == 4 && args[1] == u"shapes") {
            // the statements shapes_test runs, each answer checked against the rows it must give
            const int count = args[3].toInt();
            int same = 0;
            for (int i = 0; i < count; ++i) {
                Connection cn;
                cn.openFolder(args[2]);
                const int a = i % 200, b = (i * 7) % 200;
                const bool male = i % 3 != 0;
                auto rs = cn.execute(QStringLiteral("select patient_id, name from medrec.dbo.patient_master where "
                                                    "patient_id = 'S%1' or (sex = '%2' and patient_id in ('S%3', 'S999'))")
                                         .arg(a, 3, 10, QChar(u'0'))
                                         .arg(male ? QStringLiteral("男") : QStringLiteral("女"))
                                         .arg(b, 3, 10, QChar(u'0')));
                QStringList got, wanted{QStringLiteral("S%1").arg(a, 3, 10, QChar(u'0'))};
                if (b != a && (b % 2 == 1) == male)
                    wanted << QStringLiteral("S%1").arg(b, 3, 10, QChar(u'0'));
                for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                    got << rs->text(0);
                got.sort();
                wanted.sort();
                same += got == wanted ? 1 : 0;
            }
            std::printf("same %d\n", same);
            return 0;
        }
        if (args.size() == 6 && args[1] == u"crash") {
            const QString dir = args[2];
            const QString run = args[3];
            const int rows = args[4].toInt();
            const long delay = args[5].toLong();
            std::thread([delay] {
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
                ::kill(::getpid(), SIGKILL);
            }).detach();
            Connection cn;
            cn.openFolder(dir);
            cn.beginTransaction();
            for (int i = 0; i < rows; ++i) {
                const QString values = QStringLiteral(" values ('%1', %2, '%3')").arg(run).arg(i).arg(QString(200, u'x'));
                cn.execute(QStringLiteral("insert into hiscomm.dbo.crash_a") + values);
                cn.execute(QStringLiteral("insert into outpdoctor..crash_b") + values);
                cn.execute(QStringLiteral("insert into [phamstorenew].[dbo].[crash_c]") + values);
            }
            cn.commitTransaction();
            std::fputs("committed\n", stdout);
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::seconds(30));  // the timer ends it
            return 0;
        }
        if (args.size() == 4 && args[1] == u"sequence") {
            const int count = args[3].toInt();
            for (int i = 0; i < count; ++i) {
                Connection cn;
                cn.openFolder(args[2]);
                const QString no = cn.execute(u"exec PhamstoreNew.dbo.Get_Sequence  'MZPresc'  ")->text(u"SequenceNo");
                std::printf("%s\n", no.toUtf8().constData());
            }
            return 0;
        }
        if (args.size() == 5 && args[1] == u"writers") {
            const QString dir = args[2];
            const int threads = args[3].toInt(), count = args[4].toInt();
            std::mutex mutex;
            std::vector<qint64> numbers;
            double worst = 0;
            QString failure;
            std::vector<std::thread> workers;
            for (int t = 0; t < threads; ++t) {
                workers.emplace_back([&, t] {
                    try {
                        Connection cn;
                        cn.openFolder(dir);
                        for (int i = 0; i < count; ++i) {
                            const auto start = std::chrono::steady_clock::now();
                            qint64 n = 0;
                            if (i % 2 == 0) {
                                cn.execute(QStringLiteral("insert into outpdoctor..writer_log values (%1, %2, %3)")
                                               .arg(::getpid())
                                               .arg(t)
                                               .arg(i));
                            } else {
                                cn.beginTransaction();
                                n = cn.execute(u"select isnull(max(n), 0) + 1 from hiscomm..writer_numbers")
                                        ->value(0)
                                        .toLongLong();
                                cn.execute(QStringLiteral("insert into hiscomm..writer_numbers values (%1)").arg(n));
                                cn.commitTransaction();
                            }
                            const double ms = std::chrono::duration<double, std::milli>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count();
                            std::lock_guard lock(mutex);
                            worst = std::max(worst, ms);
                            if (n)
                                numbers.push_back(n);
                        }
                    } catch (const platform::automation::Error& e) {
                        std::lock_guard lock(mutex);
                        failure = QString::fromUtf8(e.what());
                    }
                });
            }
            for (auto& w : workers)
                w.join();
            if (!failure.isEmpty()) {
                std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
                return 1;
            }
            for (qint64 n : numbers)
                std::printf("%lld\n", static_cast<long long>(n));
            std::printf("worst %.1f\n", worst);
            return 0;
        }
    } catch (const platform::automation::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fputs("usage: data_testchild crash DIR RUN ROWS DELAY_US | sequence DIR COUNT | writers DIR THREADS COUNT\n",
               stderr);
    return 2;
}
