// Helper process of the queue's reliability test, on the data folder DIR (the embedded road;
// boxes are answered and their texts printed as "F <text>"):
//   queue_child refresh DIR COUNT
//       a waiting-patient tree of department 0101 reloaded COUNT times; after each load prints
//       "S <n>" with the number of visits, or "BAD <why>" when the tree is not one snapshot
//       (a key twice, or a count that is not the number of entries)
//   queue_child register DIR COUNT PREFIX
//       COUNT waiting visits PREFIX<i> of department 0101 registered one by one
//   queue_child accept DIR COUNT
//       COUNT visits accepted one by one, the lowest waiting visit of 0101 first, by 接诊医生 (status 4 and its
//       DoctorManagePat row, one transaction); prints "A <regist_no>" after each commit
#include "workstation/data/tests/childprocess.h"
#include "workstation/queue/frmwork.h"

#include "platform/data/connection.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSet>
#include <QThread>
#include <QTreeWidget>

#include <cstdio>

namespace {

int refresh(int count, platform::seams::TestSession& session)
{
    frmWork work;
    work.cboClass->addItems({QStringLiteral("本医生待诊病人"), QStringLiteral("本科室待诊病人"), QStringLiteral("全院待诊病人")});
    work.cboClass->setCurrentIndex(1);
    for (int i = 0; i < count; ++i) {
        work.LoadWaitingTree();
        childprocess::printFailures(session);
        const int n = work.tvTreeList->topLevelItemCount();
        QSet<QString> keys;
        for (QTreeWidgetItemIterator it(work.tvTreeList); *it; ++it)
            keys.insert(frmWork::KeyOf(*it));
        const QString expected = n > 0 ? QStringLiteral("共%1人").arg(n) : QString();
        if (keys.size() != 4 * n)
            std::printf("BAD keys %lld for %d visits\n", static_cast<long long>(keys.size()), n);
        else if (work.lblTotal->text() != expected)
            std::printf("BAD count %s for %d visits\n", work.lblTotal->text().toUtf8().constData(), n);
        else
            std::printf("S %d\n", n);
        std::fflush(stdout);
    }
    return 0;
}

void writeRetrying(const std::function<void(platform::data::Connection&)>& body)
{
    for (int attempt = 0;; ++attempt) {
        try {
            platform::data::Connection c;
            c.openFolder(platform::data::defaultDataFolder());
            c.beginTransaction();
            body(c);
            c.commitTransaction();
            return;
        } catch (const platform::automation::Error& e) {
            if (attempt > 50) {
                std::printf("F %s\n", e.description().toUtf8().constData());
                return;
            }
            QThread::msleep(5);
        }
    }
}

int registerVisits(int count, const QString& prefix)
{
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 08:00:00");
    for (int i = 0; i < count; ++i) {
        const QString no = prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        writeRetrying([&](platform::data::Connection& c) {
            c.execute(QStringLiteral("insert into outpadm.dbo.clinic_master (Regist_NO, patient_id, name, sex, visit_date, "
                                     "visit_dept, regist_status, Clinic_Type) values ('%1','P%1','病人%1','男','%2','0101',"
                                     "0,'普通号')")
                          .arg(no, date));
        });
    }
    return 0;
}

int accept(int count)
{
    // COUNT acceptances: while none is waiting yet (the registering process may start later),
    // it tries again, for at most a minute.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count && clock.elapsed() < 60000;) {
        QString taken;
        writeRetrying([&](platform::data::Connection& c) {
            taken.clear();
            auto rs = c.execute(QStringLiteral("select top 1 Regist_NO from outpadm.dbo.clinic_master where "
                                               "regist_status=0 and visit_dept='0101' order by Regist_NO"));
            if (!rs->isOpen() || rs->eof())
                return;
            taken = rs->text(0);
            c.execute(QStringLiteral("update outpadm.dbo.clinic_master set regist_status=4, doctor='接诊医生' where "
                                     "Regist_NO='%1'")
                          .arg(taken));
            c.execute(QStringLiteral("insert into outpdoctor.dbo.DoctorManagePat (Regist_NO, Order_Doctor) values "
                                     "('%1','接诊医生')")
                          .arg(taken));
        });
        if (!taken.isEmpty()) {
            std::printf("A %s\n", taken.toUtf8().constData());
            ++i;
        } else {
            QThread::msleep(2);
        }
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (!childprocess::useDataFolder(args) || args.size() < 4)
        return 2;
    platform::seams::TestSession session;
    glbPublic::gUserName = QStringLiteral("王医生");
    glbPublic::gUserDeptCode = QStringLiteral("0101");
    glbPublic::gVisitListDays = QStringLiteral("3");
    glbPublic::gOneCardMode = 0;
    const QString verb = args[1];
    const int count = args[3].toInt();
    if (verb == u"refresh")
        return refresh(count, session);
    if (verb == u"register")
        return registerVisits(count, args.value(4));
    if (verb == u"accept")
        return accept(count);
    return 2;
}
