// The treatment save under kills and under two processes, on one real data folder each.
#include "workstation/data/tests/childprocess.h"

#include "workstation/core/tests/corefixture.h"

#include <gtest/gtest.h>

namespace {

// The program that does the saves, named by a macro from the build. Saving in a process of its own
// lets the test kill it at any moment and look at the folder afterwards.
const QString kChild = QStringLiteral(TREATMENT_CHILD);

// The child processes write and this process reads the same data folder through the two helpers.
// Each killed save gets its own regist number, which is how its rows are found again.
class TreatmentReliability : public coretest::CoreTest {
protected:
    static QString one(const QString& sql) { return coretest::scalar(sql).toString(); }
    // Table and condition are put into the statement unquoted, so callers pass complete SQL
    // fragments.
    static int count(const QString& table, const QString& where)
    {
        return one(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toInt();
    }
};

// A 20-item treatment order killed at random points, from before the first statement to after
// the commit: master, lines and doctor row all or none.
TEST_F(TreatmentReliability, KilledSavesLeaveAllOrNothing)
{
    constexpr int kKills = 100;
    QString timed;
    // One undisturbed save is timed in microseconds. It sets the scale for the kill delays, so the
    // kills fall around the save on a fast or a slow machine alike.
    const long saveUs = childprocess::timedSave(kChild, {folder, QStringLiteral("T0")}, &timed);
    ASSERT_GT(saveUs, 0) << timed.toStdString();
    // Given the time, a save commits before its kill.
    const auto late = childprocess::killedSave(kChild, folder, {QStringLiteral("KLATE")}, 20 * saveUs);
    ASSERT_TRUE(late.finished);
    EXPECT_TRUE(late.saidCommitted);
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_detail"),
                    QStringLiteral("presc_no in (select presc_no from outpdoctor..presc_master where regist_no='KLATE')")),
              20);
    childprocess::KillDelays delays(20261227, saveUs);
    int committed = 0, none = 0;
    for (int i = 1; i <= kKills; ++i) {
        const QString regist = QStringLiteral("K%1").arg(i);
        const auto killed = childprocess::killedSave(kChild, folder, {regist}, delays.next());
        ASSERT_TRUE(killed.finished);
        const QString where = QStringLiteral("regist_no = '%1'").arg(regist);
        const int masters = count(QStringLiteral("outpdoctor..presc_master"), where);
        // Lines carry no regist number here and are reached through their master's presc_no. Lines
        // without a master would therefore count as 0, which is why the query after the loop looks
        // for orphans.
        const int lines = one(QStringLiteral("select count(*) from outpdoctor..presc_detail where presc_no in (select "
                                             "presc_no from outpdoctor..presc_master where %1)")
                                  .arg(where))
                              .toInt();
        const int doctors = count(QStringLiteral("outpdoctor..DoctorManagePat"), where);
        // Just two states pass: 0/0/0 and 1/20/1. A master with 19 lines, or one without its
        // doctor row, is a torn save.
        EXPECT_TRUE((masters == 0 && lines == 0 && doctors == 0) || (masters == 1 && lines == 20 && doctors == 1))
            << regist.toStdString() << ": " << masters << "/" << lines << "/" << doctors;
        // Checked in one direction only: a child may be killed after its commit but before it
        // could report it, so a master without a report is allowed.
        if (killed.saidCommitted) {
            EXPECT_EQ(masters, 1) << regist.toStdString();
        }
        (masters ? committed : none)++;
    }
    std::printf("%d kills: %d saves committed, %d left nothing (a save takes %ld us)\n", kKills, committed, none,
                saveUs);
    // If every save had committed, no kill would have struck in time and the loop would have
    // proved nothing.
    EXPECT_GT(none, 0);
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor..presc_detail where presc_no not in (select presc_no "
                                 "from outpdoctor..presc_master)")),
              u"0");
}

// Two processes saving orders for one visit at once: every number its own, one doctor row.
TEST_F(TreatmentReliability, TwoProcessesSavingForOneVisit)
{
    constexpr int kSaves = 8;
    const auto children =
        childprocess::startChildren(kChild, 2, {QStringLiteral("saves"), folder, QStringLiteral("R1"),
                                                QString::number(kSaves)});
    QStringList numbers;
    for (const auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(120000));
        ASSERT_EQ(p->exitCode(), 0);
        const QStringList lines = childprocess::outputLines(*p);
        EXPECT_EQ(lines.size(), kSaves) << lines.join(u'\n').toStdString();
        // Each save prints one line, "P " and the order number; everything after the first blank
        // is the number.
        for (const QString& l : lines) {
            EXPECT_TRUE(l.startsWith(u"P ")) << l.toStdString();
            numbers << l.section(u' ', 1);
        }
    }
    // If two saves had drawn the same number, fewer than 2 × 8 = 16 would be left.
    numbers.removeDuplicates();
    EXPECT_EQ(numbers.size(), 2 * kSaves);
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor..presc_master where regist_no='R1' and visit_no='0'")),
              QString::number(2 * kSaves));
    // The 16 saves share one visit, so 15 of them must find the doctor row already there, even
    // when both processes look for it at once.
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor..DoctorManagePat where regist_no='R1'")), u"1");
    // 2 × 8 × 20 = 320 lines, so no save lost any to the other process.
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor..presc_detail")), QString::number(2 * kSaves * 20));
}

}  // namespace
