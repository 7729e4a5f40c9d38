// Two workstations of one department refreshing their waiting-patient trees while a third
// registers visits and a fourth accepts them, on one real data folder.
#include "workstation/data/tests/childprocess.h"
#include "workstation/queue/frmwork.h"
#include "workstation/queue/tests/queuefixture.h"

#include <QComboBox>
#include <QTreeWidget>

using namespace queuetest;
using childprocess::outputLines;

namespace {

// The path of the helper program comes from the build as the macro QUEUE_CHILD and is handed to
// QProcess as the program to start.
const QString kChild = QStringLiteral(QUEUE_CHILD);

using QueueReliability = QueueTest;

// Only the top-level items count here, one per visit. The helper walks the child items too and
// therefore expects four keys for a visit.
QStringList treeKeys(frmWork& w)
{
    QStringList keys;
    for (int i = 0; i < w.tvTreeList->topLevelItemCount(); ++i)
        keys << frmWork::KeyOf(w.tvTreeList->topLevelItem(i));
    return keys;
}

// All four processes are started before any is waited for, so loads, registrations and acceptances
// overlap on the same folder.
TEST_F(QueueReliability, TwoRefreshingTreesStayConsistentWhileVisitsAreRegisteredAndAccepted)
{
    constexpr int kVisits = 60;
    constexpr int kRefreshes = 80;
    const QString dir = folder;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < 2; ++p) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(kChild, {QStringLiteral("refresh"), dir, QString::number(kRefreshes)});
    }
    children.push_back(std::make_unique<QProcess>());
    children.back()->start(kChild, {QStringLiteral("register"), dir, QString::number(kVisits), QStringLiteral("Q")});
    children.push_back(std::make_unique<QProcess>());
    // Half of the visits, 30 of 60, so both waiting and accepted ones are left to check. The
    // helper gives up after a minute, so the checks below use the number it really accepted.
    children.back()->start(kChild, {QStringLiteral("accept"), dir, QString::number(kVisits / 2)});

    QStringList accepted;
    int snapshots = 0, largest = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        QProcess& p = *children[i];
        ASSERT_TRUE(p.waitForFinished(240000)) << i;
        ASSERT_EQ(p.exitCode(), 0) << i << p.readAllStandardError().toStdString();
        for (const QString& l : outputLines(p)) {
            // The helper prints "F" when a write still fails after its retries.
            ASSERT_FALSE(l.startsWith(u"F ")) << l.toStdString();
            ASSERT_FALSE(l.startsWith(u"BAD")) << l.toStdString();
            if (l.startsWith(u"S ")) {
                ++snapshots;
                largest = std::max(largest, l.mid(2).toInt());
            } else if (l.startsWith(u"A ")) {
                accepted << l.mid(2);
            }
        }
    }
    // Each load prints one "S" or one "BAD" line, and "BAD" has already failed the test, so 2
    // trees of 80 loads give 160.
    EXPECT_EQ(snapshots, 2 * kRefreshes);
    std::printf("%d snapshots, up to %d waiting visits; %lld visits accepted meanwhile\n", snapshots, largest,
                static_cast<long long>(accepted.size()));
    ASSERT_FALSE(accepted.isEmpty());

    // Both department trees at their next refresh: the waiting visits only.
    for (int w = 0; w < 2; ++w) {
        frmWork tree;
        tree.cboClass->addItems({QStringLiteral("本医生待诊病人"), QStringLiteral("本科室待诊病人"), QStringLiteral("全院待诊病人")});
        tree.cboClass->setCurrentIndex(1);
        tree.LoadWaitingTree();
        const QStringList keys = treeKeys(tree);
        // With 30 acceptances, 60 - 30 = 30 visits must still be waiting.
        EXPECT_EQ(keys.size(), kVisits - accepted.size());
        for (const QString& no : accepted)
            EXPECT_FALSE(keys.contains(u'A' + no)) << no.toStdString();
    }
    // The accepting doctor's own scope holds them.
    glbPublic::gUserName = QStringLiteral("接诊医生");
    // Scope 0 goes by the logged-in doctor, so the user name is changed before this load.
    frmWork own;
    own.cboClass->addItems({QStringLiteral("本医生待诊病人"), QStringLiteral("本科室待诊病人"), QStringLiteral("全院待诊病人")});
    own.cboClass->setCurrentIndex(0);
    own.LoadWaitingTree();
    QStringList keys = treeKeys(own);
    keys.sort();
    QStringList expected;
    for (const QString& no : accepted)
        expected << u'A' + no;
    // Both lists are sorted because only their contents are compared, not the tree's order.
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
