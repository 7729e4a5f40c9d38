// Helper process of the reliability tests.
//   data_testchild crash DIR RUN ROWS DELAY_US
//       one transaction writing ROWS rows tagged RUN into three attached databases; the
//       process kills itself with SIGKILL after DELAY_US microseconds, wherever it is
//   data_testchild sequence DIR COUNT
//       takes COUNT prescription numbers, one connection per number, and prints them
#include "platform/automation/error.h"
#include "platform/data/connection.h"

#include <QCoreApplication>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

using platform::data::Connection;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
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
    } catch (const platform::automation::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fputs("usage: data_testchild crash DIR RUN ROWS DELAY_US | sequence DIR COUNT\n", stderr);
    return 2;
}
