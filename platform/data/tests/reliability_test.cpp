// Crash atomicity across attached databases and sequence numbers under two processes.
#include "datafixture.h"

#include <QProcess>
#include <set>

using namespace platform::data;
using datatest::DataFolder;

namespace {

const QString kChild = QStringLiteral(DATA_TESTCHILD);

}  // namespace

TEST(DataReliability, KilledTransactionLeavesAllRowsOrNone)
{
    DataFolder folder;
    {
        Connection cn = folder.open();
        for (const char* t : {"hiscomm.crash_a", "outpdoctor.crash_b", "phamstorenew.crash_c"})
            cn.execute(QStringLiteral("create table %1 (run varchar(10), n int, pad varchar(200))").arg(QLatin1StringView(t)));
    }
    // kill points from the first statements through the commit and past it
    const int delays[] = {0, 300, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000, 12000, 15000,
                          20000, 25000, 30000, 40000, 60000, 90000, 150000, 300000};
    const int rows[] = {1, 40, 150};
    int committed = 0, none = 0, run = 0;
    for (int r : rows) {
        for (int delay : delays) {
            const QString tag = QString::number(++run);
            QProcess child;
            child.start(kChild, {QStringLiteral("crash"), folder.path(), tag, QString::number(r), QString::number(delay)});
            ASSERT_TRUE(child.waitForFinished(60000));
            releaseIdleConnections(folder.path());
            Connection cn = folder.open();  // opening recovers what the child left
            const RecordsetPtr rs = cn.execute(
                QStringLiteral("select (select count(*) from hiscomm..crash_a where run = '%1'), (select count(*) from "
                               "outpdoctor..crash_b where run = '%1'), (select count(*) from phamstorenew..crash_c "
                               "where run = '%1')")
                    .arg(tag));
            const int a = rs->value(0).toInt(), b = rs->value(1).toInt(), c = rs->value(2).toInt();
            EXPECT_TRUE((a == 0 && b == 0 && c == 0) || (a == r && b == r && c == r))
                << "run " << run << " rows " << r << " delay " << delay << ": " << a << "/" << b << "/" << c;
            (a == r ? committed : none)++;
        }
    }
    // the kill points reach both sides of the commit
    EXPECT_GT(committed, 0);
    EXPECT_GT(none, 0);
    Connection cn = folder.open();
    EXPECT_EQ(cn.execute(u"pragma hiscomm.integrity_check")->value(0).toString(), u"ok");
}

TEST(DataReliability, TwoProcessesNeverShareASequenceNumber)
{
    DataFolder folder(true);
    constexpr int kCount = 150;
    QProcess a, b;
    a.start(kChild, {QStringLiteral("sequence"), folder.path(), QString::number(kCount)});
    b.start(kChild, {QStringLiteral("sequence"), folder.path(), QString::number(kCount)});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    std::set<QString> seen;
    for (QProcess* p : {&a, &b}) {
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), kCount);
        for (const QString& l : lines)
            EXPECT_TRUE(seen.insert(l).second) << "number handed out twice: " << l.toStdString();
    }
    EXPECT_EQ(seen.size(), std::size_t(2 * kCount));
    EXPECT_TRUE(seen.count(QStringLiteral("1")) && seen.count(QString::number(2 * kCount)));
}
