// The roads of the doctor's day that go on in a new process: the program ended as a doctor ends
// it and started again on the same data, so that nothing kept only in memory carries over.
#include "workstation/app/tests/day/driver.h"
#include "workstation/app/tests/day/daysteps.h"

#include "platform/desktop/grid.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace day;

// Started by restartInNewProcess only (daysteps.h), never by ctest; skipped in an ordinary run.
class ChildEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        handed = takeOverRestartedDay(d);
        if (handed.isEmpty())
            GTEST_SKIP() << "runs in the process a road restarts";
    }
    void TearDown() override { d.quit(); }

    QStringList handed;
    day::Driver d{[](const QString& what) { ADD_FAILURE() << what.toStdString(); }};
};

// The second half of DoctorsDay.EndingAndRestart: the visit ended there, its number handed over.
TEST_F(ChildEntry, DayAfterEndingAndRestart)
{
    const QString registNo = handed.value(0);
    ASSERT_FALSE(registNo.isEmpty());
    // the program started again: the doctor's own patient, also after the visit ended
    const QString login = qEnvironmentVariable("FENNROW_DAY_LOGIN");
    ASSERT_TRUE(d.logIn(login.isEmpty() ? QStringLiteral("zhangs") : login, QStringLiteral("1")));
    ASSERT_TRUE(openConsultation(d));
    const QString entry = QStringLiteral("王小明(%1)").arg(registNo);
    EXPECT_FALSE(visitEntries(d).contains(entry)) << "ended: not waiting in the department";
    ASSERT_TRUE(d.pickComboItem(QStringLiteral("cboClass"), QStringLiteral("本医生待诊病人")));
    EXPECT_TRUE(visitEntries(d).contains(entry));

    // the visit opened again (no accept prompt), its prescription reused from 历史处方
    ASSERT_TRUE(d.clickTreeItem(QStringLiteral("tvTreeList"), entry));
    EXPECT_EQ(d.shownText(QStringLiteral("lblVisitNo")), registNo);
    ASSERT_TRUE(reusePrescription(d));
    auto* grid = d.find<platform::desktop::Grid>(QStringLiteral("vsFc"));
    ASSERT_NE(grid, nullptr);
    QStringList names;
    for (int r = 1; r < grid->rows(); ++r)
        if (!grid->textMatrix(r, 13).isEmpty())
            names << grid->textMatrix(r, 3);
    EXPECT_EQ(names, (QStringList{QStringLiteral("阿莫西林胶囊"), QStringLiteral("布洛芬缓释胶囊"), QStringLiteral("硝苯地平缓释片")}));

    // 退出 on the queue panel closes the consultation screen with it
    d.click(QStringLiteral("frmWork"), QStringLiteral("cmdClose"));
    EXPECT_TRUE(d.waitFor([&] { return !d.find(QStringLiteral("frmCF")) && !d.find(QStringLiteral("frmWork")); }));
    // with the queue closed the shortcut bar is back: among the seen patients once 检索 ran
    ASSERT_TRUE(searchSeenPatients(d));
    auto* seen = d.find<platform::desktop::Grid>(QStringLiteral("vsFa"));
    ASSERT_NE(seen, nullptr);
    QStringList seenTexts;
    for (int r = 1; r < seen->rows(); ++r)
        for (int c = 0; c < seen->cols(); ++c)
            seenTexts << seen->textMatrix(r, c);
    EXPECT_TRUE(seenTexts.contains(QStringLiteral("王小明"))) << seenTexts.join(u'|').toStdString();
    EXPECT_GT(d.find(QStringLiteral("frmVisited"))->height(), 200) << "the list opens at a size that shows it";
}

// The driver's hand is a person's: while a modal window is open, a widget of the window behind
// it cannot be clicked; one inside the modal window can.
TEST(DayDriver, RefusesAClickThatAModalWindowBlocks)
{
    QStringList failures;
    Driver d([&](const QString& what) { failures << what; });
    d.makeHome(QStringLiteral("blocked"));
    ASSERT_FALSE(d.makeDemoFolder().isEmpty());
    ASSERT_TRUE(d.logIn(QStringLiteral("zhangs"), QStringLiteral("1")));
    ASSERT_EQ(failures, QStringList());
    QWidget* behind = d.find(QStringLiteral("mdiArea"));
    ASSERT_NE(behind, nullptr);
    bool stepRan = false;
    d.whenModal(QStringLiteral("frmChangePW"), [&](QWidget* window) {
        stepRan = true;
        d.click(behind);
        EXPECT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.value(0).contains(QStringLiteral("cannot be clicked"))) << failures.join(u'\n').toStdString();
        failures.clear();
        d.click(window);  // the modal window itself takes the click
        EXPECT_EQ(failures, QStringList());
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    });
    ASSERT_TRUE(d.triggerMenu(QStringLiteral("系统"), QStringLiteral("修改密码")));
    EXPECT_TRUE(d.modalsDone());
    EXPECT_TRUE(stepRan);
    d.quit();
}
