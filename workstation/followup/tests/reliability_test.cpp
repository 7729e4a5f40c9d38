// Two processes saving a visit with one login in the same second keep two rows, two keys.
#include "followupfixture.h"

#include <QProcess>

using namespace followuptest;

namespace {

class Reliability : public FollowUpTest {};

TEST_F(Reliability, TwoProcessesWithOneKeyKeepTwoRowsAndTwoKeys)
{
    // The key is the login doc1 followed by a 14-digit time, here 10:00:00 on 1 March 2024.
    const QString key = QStringLiteral("doc120240301100000");
    // Whether the two saves overlap depends on timing, so the race is run three times, each on an
    // emptied table.
    for (int round = 0; round < 3; ++round) {
        run("outpdoctor", "delete from JB_GXY_SFJL");
        QProcess a, b;
        // Both processes are started before either is waited for; otherwise they would save one
        // after the other.
        a.start(QStringLiteral(FOLLOWUP_CHILD), {folder, key});
        b.start(QStringLiteral(FOLLOWUP_CHILD), {folder, key});
        ASSERT_TRUE(a.waitForFinished(60000));
        ASSERT_TRUE(b.waitForFinished(60000));
        EXPECT_EQ(a.readAllStandardOutput().trimmed(), "saved");
        EXPECT_EQ(b.readAllStandardOutput().trimmed(), "saved");
        const auto keys = rows("select lsh from outpdoctor.dbo.JB_GXY_SFJL order by lsh");
        ASSERT_EQ(keys.size(), 2);
        // The process that finds the key taken moves to a later time, so the shared key sorts
        // first.
        EXPECT_EQ(keys[0][0], key);
        EXPECT_NE(keys[1][0], key);
        EXPECT_TRUE(keys[1][0].startsWith("doc1"));
        EXPECT_EQ(keys[1][0].size(), key.size());
    }
}

}  // namespace
