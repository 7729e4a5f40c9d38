// The alert box: where it starts, where it rests, how it leaves, and what dismisses it.
#include "workstation/shell/frmalarm.h"
#include "workstation/shell/modwjz.h"

#include "platform/desktop/screen.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Counts acknowledgements and empties the text, as the interface asks, so a test can check both
// effects. HasCriticalValues may stay false because the tests open the box themselves.
struct RecordingAlerts : ModWjz::CriticalAlerts {
    int acknowledged = 0;
    int GetCriticalPollInterval() override { return 5; }
    bool HasCriticalValues() override { return false; }
    void AcknowledgeExamCritical() override
    {
        ++acknowledged;
        ModWjz::gCriticalAlertText.clear();
    }
};

class AlarmTest : public ::testing::Test {
protected:
    void SetUp() override { ModWjz::registerCriticalAlerts(&alerts); }
    void TearDown() override
    {
        // The box goes first, while the alerts are still registered. They are a member of the
        // fixture, so the pointer must be cleared before the fixture dies.
        delete frmAlarm::loaded();
        ModWjz::registerCriticalAlerts(nullptr);
        platform::desktop::setScreenMetrics(std::nullopt);
        ModWjz::gAlarmShown = false;
    }
    // In twips: 15360 x 11520 is 1024 x 768 pixels at 15 twips each.
    void screen(double taskBar) { platform::desktop::setScreenMetrics({{15360, 11520, taskBar}}); }
    // Ticks the running timers once each, in creation order, as the event loop would.
    static void tick(frmAlarm* box)
    {
        // Read before Timer1's handler runs, so a Timer2 started by that handler would wait for
        // the next round.
        const bool out = box->Timer2->isActive();
        if (box->Timer1->isActive())
            box->Timer1_Timer();
        if (out)
            box->Timer2_Timer();
    }
    RecordingAlerts alerts;
};

TEST_F(AlarmTest, SlidesInToRestAboveTheTaskBar)
{
    // A task bar of 600 moves start and rest up by 600 alike, so the way is 5550 in both cases:
    // 111 ticks at 50 a tick.
    struct Case {
        double taskBar, start, rest;
    } cases[] = {{600, 13695, 8145}, {0, 14295, 8745}};
    for (const Case& c : cases) {
        screen(c.taskBar);
        frmAlarm* box = frmAlarm::instance();
        EXPECT_TRUE(ModWjz::gAlarmShown);
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The box is 5415 wide and touches the right screen edge, at 9945.
        EXPECT_EQ(box->Left(), 15360 - 5415);
        EXPECT_EQ(box->Top(), c.start) << c.taskBar;
        EXPECT_TRUE(box->Timer1->isActive());
        int ticks = 0;
        // The cap turns a timer that never stops into a failed check on the position rather than a
        // hang.
        while (box->Timer1->isActive() && ticks < 1000) {
            box->Timer1_Timer();
            ++ticks;
        }
        EXPECT_EQ(box->Top(), c.rest) << c.taskBar;
        EXPECT_FALSE(box->Timer2->isActive());
        delete box;
    }
}

TEST_F(AlarmTest, DismissalAcknowledgesAndSlidesOutToUnload)
{
    screen(600);
    // The box destroys itself after sliding out; QPointer turns null then, where a plain pointer
    // would dangle.
    QPointer<frmAlarm> box = frmAlarm::instance();
    box->show();
    while (box->Timer1->isActive())
        box->Timer1_Timer();
    ModWjz::gCriticalAlertText = QStringLiteral("有检查危急值！");
    QTest::mouseClick(box->Label1, Qt::LeftButton);
    EXPECT_EQ(alerts.acknowledged, 1);
    EXPECT_TRUE(ModWjz::gCriticalAlertText.isEmpty());
    EXPECT_FALSE(ModWjz::gAlarmShown);
    ASSERT_TRUE(box->Timer2->isActive());
    double last = box->Top();
    // Tested on each round because a tick may end the box. From rest at 8145, 57 steps of 60 lead
    // to 11565, past the screen height of 11520.
    while (box && box->Timer2->isActive()) {
        box->Timer2_Timer();
        if (box) {
            EXPECT_EQ(box->Top(), last + 60);
            last = box->Top();
        }
    }
    // No event loop runs here, so a pending deferred delete has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    // One more step from the last position seen must reach the bottom edge, which shows the box
    // did not vanish while still well in view.
    EXPECT_GE(last + 60, 11520);
}

TEST_F(AlarmTest, DismissedWhileSlidingInMovesDownTenATick)
{
    screen(600);
    QPointer<frmAlarm> box = frmAlarm::instance();
    // 60 ticks are fewer than the 111 of the full way, so the box is still rising, at 10695.
    for (int i = 0; i < 60; ++i)
        tick(box);
    EXPECT_EQ(box->Top(), 13695 - 60 * 50);
    QTest::mouseDClick(box->lblWjz, Qt::LeftButton);
    EXPECT_EQ(alerts.acknowledged, 1);
    // Both timers now run: 50 up and 60 down leave a net 10 down, from 10695 to 10705.
    tick(box);
    EXPECT_EQ(box->Top(), 13695 - 60 * 50 + 10);
    EXPECT_TRUE(box->Timer1->isActive());
    while (box && box->Timer2->isActive())
        tick(box);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

TEST_F(AlarmTest, WhatDismissesAndWhatDoesNot)
{
    screen(0);
    // The alert text needs a double click and the close mark a single one. The point (5, 140) is
    // meant to hit the box itself, not one of its labels.
    struct Case {
        const char* what;
        std::function<void(frmAlarm*)> act;
        bool dismisses;
    } cases[] = {
        {"click on the text", [](frmAlarm* b) { QTest::mouseClick(b->lblWjz, Qt::LeftButton); }, false},
        {"double click on the title", [](frmAlarm* b) { QTest::mouseDClick(b->Label3, Qt::LeftButton); }, false},
        {"double click on the hint", [](frmAlarm* b) { QTest::mouseDClick(b->Label2, Qt::LeftButton); }, false},
        {"double click on the text", [](frmAlarm* b) { QTest::mouseDClick(b->lblWjz, Qt::LeftButton); }, true},
        {"double click on the box", [](frmAlarm* b) { QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(5, 140)); }, true},
        {"click on the close mark", [](frmAlarm* b) { QTest::mouseClick(b->Label1, Qt::LeftButton); }, true},
    };
    // Each case gets a fresh box and a zeroed count, so an earlier dismissal cannot carry over.
    for (const Case& c : cases) {
        alerts.acknowledged = 0;
        frmAlarm* box = frmAlarm::instance();
        c.act(box);
        EXPECT_EQ(alerts.acknowledged, c.dismisses ? 1 : 0) << c.what;
        EXPECT_EQ(box->Timer2->isActive(), c.dismisses) << c.what;
        EXPECT_EQ(ModWjz::gAlarmShown, !c.dismisses) << c.what;
        delete box;
    }
}

TEST_F(AlarmTest, HoverTurnsTheTextItalicAndUnderlinedForGood)
{
    screen(0);
    frmAlarm* box = frmAlarm::instance();
    EXPECT_FALSE(box->lblWjz->font().italic());
    // The events are sent directly, so the result does not depend on where the real pointer is.
    // Leave is sent before the checks because the style has to survive it.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(box->lblWjz, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(box->lblWjz, &leave);
    EXPECT_TRUE(box->lblWjz->font().italic());
    EXPECT_TRUE(box->lblWjz->font().underline());
}

}  // namespace
