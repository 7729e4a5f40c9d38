// Record saves under kills and from two workstations at once, on one real data folder each.
#include "visitfixture.h"
#include "workstation/data/tests/childprocess.h"

#include <set>

using namespace visittest;
using childprocess::outputLines;

namespace {

const QString kChild = QStringLiteral(VISIT_CHILD);

// One helper run as "kill DIR REGIST DELAY" to its end, then the idle connections on the folder
// released so that the next read sees the files as the kill left them.
childprocess::KilledRun killedSave(const QString& folder, const QString& regist, long delayUs)
{
    QProcess child;
    child.start(kChild, {QStringLiteral("kill"), folder, regist, QString::number(delayUs)});
    childprocess::KilledRun r;
    r.finished = child.waitForFinished(60000);
    r.saidCommitted = QString::fromUtf8(child.readAllStandardOutput()).contains(u"committed");
    platform::data::releaseIdleConnections(folder);
    return r;
}

}  // namespace

using VisitReliability = coretest::CoreTest;

// A save killed at random points, from before its first statement to after the commit: the
// record with all its ten slots, or nothing.
TEST_F(VisitReliability, KilledSavesLeaveTheRecordWithAllItsSlotsOrNothing)
{
    constexpr int kKills = 40;
    QString timed;
    const long saveUs = childprocess::timedSave(kChild, {folder, QStringLiteral("T0")}, &timed);
    ASSERT_GT(saveUs, 0) << timed.toStdString();
    childprocess::KillDelays delays(20261227, saveUs);
    int committed = 0, none = 0;
    // The last few kills come long after the save: those records must be there whole.
    for (int i = 1; i <= kKills + 3; ++i) {
        const QString regist = QStringLiteral("K%1").arg(i);
        const auto killed = killedSave(folder, regist, i > kKills ? saveUs * 20 : delays.next());
        ASSERT_TRUE(killed.finished);
        const QList<QStringList> r = rows(QStringLiteral("select diagnosis, diagnos1, diagnos2, diagnos9, diag_code9, xy "
                                                          "from outpdoctor..outp_med_rec where regist_no = '%1'")
                                              .arg(regist));
        ASSERT_LE(r.size(), 1) << regist.toStdString();
        if (r.size() == 1) {
            EXPECT_EQ(r[0], (QStringList{"诊断1", "诊断2", "诊断3", "诊断10", "C10", "120/80"})) << regist.toStdString();
            ++committed;
        } else if (i > kKills) {
            ADD_FAILURE() << regist.toStdString() << " was not saved";
        } else {
            EXPECT_FALSE(killed.saidCommitted) << regist.toStdString();
            ++none;
        }
    }
    std::printf("%d kills (3 of them after the save): %d saves committed, %d left nothing (a save takes %ld us)\n",
                kKills + 3, committed, none, saveUs);
    EXPECT_GT(none, 0);
}

// Two workstations saving records of one patient at once: every record its own visit_id.
TEST_F(VisitReliability, TwoWorkstationsSavingOnePatientGetDistinctVisitIds)
{
    constexpr int kSaves = 20;
    auto children = childprocess::startChildren(kChild, 2, {QStringLiteral("saves"), folder, QStringLiteral("P7"),
                                                            QString::number(kSaves)});
    std::set<QString> ids;
    for (auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(240000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QString& l : outputLines(*p)) {
            ASSERT_FALSE(l.startsWith(u"F ")) << l.toStdString();
            ids.insert(l);
        }
    }
    EXPECT_EQ(ids.size(), std::size_t(2 * kSaves));
    EXPECT_EQ(rows("select count(*), count(distinct visit_id), min(visit_id), max(visit_id) from "
                   "outpdoctor..outp_med_rec where patient_id = 'P7'"),
              (QList<QStringList>{{"40", "40", "1", "40"}}));
}
