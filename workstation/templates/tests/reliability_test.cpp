// Saving under a kill at random points and from two processes at once.
#include "workstation/templates/tests/templatefixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <random>
#include <set>

namespace templatetest {
namespace {

// The saving is done by a separate program, so it can be killed without harm to the test. It
// writes a line for each answered save, and the tests count these lines to know how far it has
// come, then query the database for what was really stored.
class TemplateReliability : public TemplateTest {
protected:
    // Expected in the same directory as the test program.
    static QString saver() { return QCoreApplication::applicationDirPath() + QStringLiteral("/template_saver"); }
};

TEST_F(TemplateReliability, KilledSaveLeavesTheOldTemplateOrTheNewOne)
{
    // Starts from exactly one template, whose 30 lines all have dosage 0. The rounds are not
    // reseeded: each continues from whatever the last kill left.
    QString script = QStringLiteral("delete from outp_pham_items; delete from outp_pham_master;"
                                    "insert into outp_pham_master (lab_sheet_id, sheet_name, Input, orderby, operator, "
                                    "isshare, isuse, memo) values (1, '三十味方', 'SSWF', '0101', 'zhangs', 0, 1, '');");
    for (int i = 1; i <= 30; ++i)
        script += QStringLiteral("insert into outp_pham_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, "
                                 "item_class, item_spec, dosage, item_amount) values (1, %1, 'Y0001', '阿莫西林胶囊', 'A', "
                                 "'0.25g*24粒', '0', '1');")
                      .arg(i);
    run(QStringLiteral("outpdoctor"), script);
    // The fixed seed repeats the same choices on each run, though the exact point of a kill still
    // depends on timing.
    std::mt19937 random(29);
    int saved = 0;
    for (int n = 0; n < 100; ++n) {
        QProcess p;
        p.start(saver(), {folder, QStringLiteral("edit")});
        ASSERT_TRUE(p.waitForStarted());
        // Let it answer 0 to 2 saves, then kill it a little later, wherever it is.
        const int answers = int(random() % 3);
        int seen = 0;
        // A single read may bring several lines, so seen can pass answers. A wait of 30 seconds
        // without output ends the loop.
        while (seen < answers && p.waitForReadyRead(30000)) {
            const QByteArray out = p.readAll();
            EXPECT_FALSE(out.contains("refused")) << out.toStdString();
            seen += int(out.count('\n'));
        }
        // Waits 0 to 39 ms, less if output arrives, so the kill can fall at different points of a
        // save.
        p.waitForReadyRead(int(random() % 40));
        p.kill();
        // The process must have ended before the database is examined.
        p.waitForFinished();
        saved += seen;
        // One template, whole: its master and its 30 lines, all changed alike.
        const QStringList masters = rows(QStringLiteral("select lab_sheet_id, memo from outpdoctor.dbo.outp_pham_master"));
        ASSERT_EQ(masters.size(), 1) << n;
        // The id is read afresh in each round instead of assuming it is still 1.
        const QString id = masters[0].section(u'|', 0, 0);
        ASSERT_EQ(rows(QStringLiteral("select count(*), count(distinct dosage) from outpdoctor.dbo.outp_pham_items where "
                                      "lab_sheet_id=") + id),
                  QStringList{"30|1"})
            << n;
        // Counted without the id, so lines left behind under another one show up as more than 30.
        ASSERT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.dbo.outp_pham_items")).toInt(), 30) << n;
    }
    // Without one answered save, the rounds would prove nothing about saving.
    EXPECT_GT(saved, 0);
}

TEST_F(TemplateReliability, ConcurrentSavesGetDistinctIds)
{
    for (const char* mode : {"sheet", "drug"}) {
        QProcess a, b;
        a.start(saver(), {folder, QString::fromLatin1(mode), QStringLiteral("甲")});
        b.start(saver(), {folder, QString::fromLatin1(mode), QStringLiteral("乙")});
        ASSERT_TRUE(a.waitForStarted() && b.waitForStarted());
        QStringList ids;
        auto take = [&ids](QProcess& p, int& count) {
            // Takes complete lines only; a partly received one stays in the buffer for the next
            // call.
            while (p.canReadLine()) {
                const QString line = QString::fromUtf8(p.readLine()).trimmed();
                EXPECT_FALSE(line.startsWith(u"refused")) << line.toStdString();
                ids << line;
                ++count;
            }
        };
        int na = 0, nb = 0;
        // Short alternating waits keep both outputs moving. A process that has reached 15 is no
        // longer read but goes on saving beside the other.
        while (na < 15 || nb < 15) {
            if (na < 15 && a.waitForReadyRead(50))
                take(a, na);
            if (nb < 15 && b.waitForReadyRead(50))
                take(b, nb);
            // A saver that exited early would never reach 15, and the loop would not end.
            ASSERT_TRUE(a.state() == QProcess::Running && b.state() == QProcess::Running);
        }
        a.kill();
        b.kill();
        a.waitForFinished();
        b.waitForFinished();
        // An order sheet shows the id it was saved under; no two saves shared one.
        if (*mode == 's') {
            const std::set<QString> distinct(ids.begin(), ids.end());
            EXPECT_EQ(distinct.size(), size_t(ids.size())) << mode;
        }
        const QString table = *mode == 's' ? QStringLiteral("outp_sheet_master") : QStringLiteral("outp_pham_master");
        const QString items = *mode == 's' ? QStringLiteral("outp_sheet_items") : QStringLiteral("outp_pham_items");
        const int stored = scalar(QStringLiteral("select count(*) from outpdoctor.dbo.%1 where Input='BF'").arg(table)).toInt();
        // More may be stored than was read, because the savers went on until they were killed.
        EXPECT_GE(stored, ids.size()) << mode;
        // Equal counts mean no id occurs twice in the table. This covers the drug templates too,
        // whose output lines are not compared above.
        EXPECT_EQ(scalar(QStringLiteral("select count(distinct lab_sheet_id) from outpdoctor.dbo.%1").arg(table)).toInt(),
                  scalar(QStringLiteral("select count(*) from outpdoctor.dbo.%1").arg(table)).toInt());
        // Every stored master has its two lines.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.dbo.%1 m where Input='BF' and (select count(*) "
                                        "from outpdoctor.dbo.%2 i where i.lab_sheet_id=m.lab_sheet_id) <> 2")
                             .arg(table, items))
                      .toInt(),
                  0)
            << mode;
    }
}

}  // namespace
}  // namespace templatetest
