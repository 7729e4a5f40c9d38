// The two waiting windows: the progress window and the busy one.
#include "workstation/shell/frmwait.h"
#include "platform/testing/largerfont.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(frmProgWait, LoadsItsRangeAndFollowsSetMaxMinAndRefresh)
{
    {
        frmProgWait f;
        f.show();
        EXPECT_EQ(f.progBar->minimum(), 0);
        EXPECT_EQ(f.progBar->maximum(), 1);
        EXPECT_EQ(f.Label1->text(), QStringLiteral("正在读取数据，请稍候..."));
        EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    }
    // A second window, so that the range and title are set before it has been loaded; the first
    // one showed the defaults.
    frmProgWait f;
    f.Min = 2;
    f.Max = 5;
    f.Title = QStringLiteral("正在导出");
    qint32 one = 1, zero = 0, ten = 10;
    // With a maximum of 0 the arguments do not set the range: Min 2 and Max 5 give 2 to 6.
    f.SetMaxMin(one, zero);  // loads with Min, Max + 1 and leaves the range
    EXPECT_EQ(f.progBar->minimum(), 2);
    EXPECT_EQ(f.progBar->maximum(), 6);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("正在导出"));
    // A usable maximum replaces the range, again with one added at the top: 1 and 10 give 1 to 11.
    f.SetMaxMin(one, ten);
    EXPECT_EQ(f.progBar->minimum(), 1);
    EXPECT_EQ(f.progBar->maximum(), 11);
    // The caller's own variables must come back unchanged, without the added one.
    EXPECT_EQ(one, 1);
    EXPECT_EQ(ten, 10);
    f.show();
    qint32 seven = 7;
    f.frmRefresh(seven);
    EXPECT_EQ(f.progBar->value(), 7);
    EXPECT_FALSE(f.mbCancel);
    // Cancelling sets the flag and hides the window; the work itself is stopped by a caller that
    // looks at mbCancel.
    f.cmdCancel->click();
    EXPECT_TRUE(f.mbCancel);
    EXPECT_FALSE(f.isVisible());
    f.frmRefresh(ten);  // a caller that goes on does not fail
    EXPECT_EQ(f.progBar->value(), 10);
}

TEST(frmWait, ShowsTheTextAndABusyBar)
{
    frmWait f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("等待"));
    EXPECT_EQ(f.Label1->text(), QStringLiteral("正在读取数据，请稍候..."));
    // A Qt progress bar whose minimum and maximum are both 0 shows movement instead of a
    // percentage.
    EXPECT_EQ(f.Animation1->maximum(), 0);  // busy
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
}

TEST(frmWait, BothWaitingWindowsHoldTheirContentsAtALargeFont)
{
    platform::testing::LargerFont large(19);
    frmWait wait;
    frmProgWait progress;
    // The larger font applies just while the windows are built, so the sizes measured below are
    // those they took on then.
    large.end();
    for (QWidget* w : {static_cast<QWidget*>(&wait), static_cast<QWidget*>(&progress)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QSize least = w->layout()->totalMinimumSize();
        EXPECT_GE(w->height(), least.height());
        EXPECT_GE(w->width(), least.width());
    }
}
