/*
 * Drives the desktop controls and focus helpers with simulated mouse and key input and checks what
 * they report to a host. The tests that need a live window build it with shownWindow, put controls
 * in with add and show it through activate, because focus and key delivery depend on an active
 * window. Handlers append their signals to a log, which is compared in order, so a missing,
 * doubled or misplaced signal shows up. A TestSession must be in place before a message box or
 * pop-up menu opens: it answers them and records what was shown. The last tests check plain
 * conversions of twips, key codes and colours.
 */
#include "platform/desktop/actionbar.h"
#include "platform/desktop/colors.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/keys.h"
#include "platform/desktop/maskedit.h"
#include "platform/desktop/tabstrip.h"
#include "platform/desktop/twips.h"
#include "platform/seams/testsession.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTest>
#include <QToolBar>
#include <QToolBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using namespace platform::desktop;
using platform::seams::TestSession;

namespace {

// The window comes back hidden with an empty vertical layout, so a test adds its controls first
// and shows it afterwards. The caller's pointer owns the window and, through Qt's parent links,
// what is added to it.
std::unique_ptr<QWidget> shownWindow()
{
    auto window = std::make_unique<QWidget>();
    // Constructed on a widget, the layout installs itself there and is deleted with it, so no
    // pointer to it is kept.
    new QVBoxLayout(window.get());
    return window;
}

// False means the window did not become active before Qt's wait ran out. Callers assert on the
// result because QApplication::focusWidget() is null while no window of the program is active, and
// later focus checks would fail for the wrong reason.
bool activate(QWidget* window)
{
    window->resize(400, 300);
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The window must already have a layout. Adding the widget makes it a child of the window, which
// then deletes it; the pointer returned keeps the concrete type, so creating, placing and naming a
// control fit in one statement.
template <typename W>
W* add(QWidget* window, W* widget)
{
    window->layout()->addWidget(widget);
    return widget;
}

}  // namespace

// Tool and band names match without regard to case: "TBDEL" finds tbDel and "TBPRESC" finds
// tbPresc, while lists and signals give the name as it was first registered.
TEST(ActionBar, ToolsByNameClicksAndBandsAsMenus)
{
    TestSession session;
    auto window = shownWindow();
    auto* bar = add(window.get(), new ActionBar);
    bar->addBand("tbPresc", "处方处理", ActionBar::BandKind::Toolbar);
    bar->addTool("tbAdd", "增加一行", "adds a row");
    bar->addTool("tbDel", "删除一行");
    bar->addTool("tbTran", "传送处方");
    bar->addToBand("tbPresc", "tbAdd");
    bar->addToBand("tbPresc", "TBDEL");
    // A separator takes a place in the band but is no tool: bandTools below still answers three
    // names.
    bar->addSeparator("tbPresc");
    bar->addToBand("tbPresc", "tbTran");
    EXPECT_EQ(bar->bandTools("TBPRESC"), (QStringList{"tbAdd", "tbDel", "tbTran"}));
    EXPECT_EQ(bar->tool("TBADD")->toolTip(), "adds a row");
    // Since case does not count, "tbadd" is a duplicate of tbAdd and must be refused rather than
    // replace the tool.
    EXPECT_THROW(bar->addTool("tbadd", "again"), std::invalid_argument);
    ASSERT_TRUE(activate(window.get()));

    QStringList clicks;
    QObject::connect(bar, &ActionBar::toolClick, [&](const QString& name) { clicks << name; });
    auto* toolbar = bar->findChild<QToolBar*>("tbPresc");
    ASSERT_NE(toolbar, nullptr);
    // The click goes to the button the toolbar made for the action, so the whole path from mouse
    // to toolClick is run, not just the action's trigger.
    QTest::mouseClick(toolbar->widgetForAction(bar->tool("tbDel")), Qt::LeftButton);
    EXPECT_EQ(clicks, QStringList{"tbDel"});

    // The band as a pop-up menu: hidden tools left out, disabled ones shown disabled;
    // the chosen tool's click runs before the call returns.
    bar->setToolVisible("tbDel", false);
    bar->setToolEnabled("tbTran", false);
    // The answer has to be queued before popupBand, which comes back only once the menu has been
    // answered.
    session.answerPopup("增加一行");
    QString seenInside;
    // A second handler beside the logging one. Reading seenInside straight after popupBand returns
    // shows that the click was delivered during the call and not posted for later.
    QObject::connect(bar, &ActionBar::toolClick, [&](const QString& name) { seenInside = name; });
    EXPECT_EQ(bar->popupBand("tbPresc", QPoint(10, 10)), "tbAdd");
    EXPECT_EQ(seenInside, "tbAdd");
    session.answerPopup("传送处方");
    // Picking the disabled entry yields an empty name and no toolClick, which is why clicks ends
    // with two names although the menu was opened twice.
    EXPECT_EQ(bar->popupBand("tbPresc"), "");
    ASSERT_EQ(session.popups().size(), 2);
    EXPECT_EQ(session.popups()[0].objectName, "tbPresc");
    EXPECT_EQ(session.popups()[0].entries, (QStringList{"增加一行", "传送处方"}));
    EXPECT_EQ(session.popups()[0].disabledEntries, QStringList{"传送处方"});
    EXPECT_EQ(clicks, (QStringList{"tbDel", "tbAdd"}));
}

// One tool may sit in several bands at once: "queue" is registered a single time and then placed
// both in a shortcut group and in a menu band. Asking the shortcut band for its tools looks
// through its groups.
TEST(ActionBar, ShortcutGroupsAndStatusPanes)
{
    ActionBar bar;
    bar.addBand("shortcuts", "Shortcuts", ActionBar::BandKind::ShortcutBar);
    bar.addBand("status", "Status", ActionBar::BandKind::StatusBar);
    bar.addBand("menuOnly", "Menu", ActionBar::BandKind::Popup);
    bar.addTool("queue", "Queue");
    bar.addGroup("shortcuts", "work", "Work");
    bar.addToGroup("shortcuts", "work", "queue");
    bar.addToBand("menuOnly", "queue");
    EXPECT_EQ(bar.bandTools("shortcuts"), QStringList{"queue"});
    auto* box = bar.findChild<QToolBox*>("shortcuts");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->itemText(0), "Work");
    bar.addPane("status", "user", 1500);
    bar.addPane("status", "time");
    bar.setPaneText("status", "USER", "doctor");
    EXPECT_EQ(bar.paneText("status", "user"), "doctor");
    // Reading an unknown pane gives an empty text, whereas placing a tool in an unknown group,
    // below, throws.
    EXPECT_EQ(bar.paneText("status", "none"), "");
    EXPECT_EQ(bar.bandMenu("menuOnly")->actions().size(), 1);
    EXPECT_THROW(bar.addToGroup("shortcuts", "nogroup", "queue"), std::invalid_argument);
}

// Filling in the captions emits no tabClick and leaves tab 0 current, so the first click reports 0
// as the tab before it.
TEST(TabStrip, ClickCarriesThePreviousTabAndReentersFromItsHandler)
{
    auto window = shownWindow();
    auto* tabs = add(window.get(), new TabStrip);
    tabs->setCaptions({"门诊病历", "诊疗项目", "门诊处方", "历史处方"});
    tabs->setTabEnabled(3, false);
    ASSERT_TRUE(activate(window.get()));
    QStringList log;
    bool blockPrescription = true;
    QObject::connect(tabs, &TabStrip::tabClick, [&](int previous) {
        log << QString("click %1 from %2").arg(tabs->currentIndex()).arg(previous);
        if (tabs->currentIndex() == 2 && blockPrescription)
            tabs->setCurrentIndex(0);  // runs this handler again at once
        log << QString("after %1").arg(tabs->currentIndex());
    });
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(log, (QStringList{"click 1 from 0", "after 1"}));
    log.clear();
    tabs->setCurrentIndex(2);  // from code: the handler runs too
    // The strip stores the new index before it emits. The outer run logs "click 2 from 1" and
    // selects tab 0; the nested run therefore gets 2 as its previous tab and finishes first. By
    // then tab 0 is current for both runs, hence "after 0" twice.
    EXPECT_EQ(log, (QStringList{"click 2 from 1", "click 0 from 2", "after 0", "after 0"}));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->previousIndex(), 0);
    // A disabled tab cannot be clicked by the user.
    log.clear();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    EXPECT_TRUE(log.isEmpty());
    int doubles = 0;
    QObject::connect(tabs, &TabStrip::tabDblClick, [&] { ++doubles; });
    // The double click lands on the tab that is already current, so it is counted without any
    // change of tab.
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(doubles, 1);
}

// Tabs too wide for the strip at the style's spacing come closer, their texts whole, before
// the strip scrolls them.
TEST(TabStrip, NarrowStripSpacesItsTabsCloserBeforeItScrolls)
{
    TabStrip tabs;
    tabs.setCaptions({"门诊病历", "诊疗项目", "门诊处方", "历史处方", "历史治疗项目", "检查申请单", "检验申请单",
                      "医保电子处方"});
    const int n = tabs.count();
    // The same sum the strip's style takes for itself. What is left of the width after it, divided
    // by the number of tabs, is the space each tab gets.
    int texts = 0;
    for (int i = 0; i < n; ++i)
        texts += tabs.fontMetrics().horizontalAdvance(tabs.tabText(i));
    // Asked of the application's style, not of the strip's own: the strip's style would answer
    // with a spacing already squeezed to its present width.
    const int styleSpace = QApplication::style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
    // 8 is the tightest spacing the strip uses. With a style that starts at 8 or less there would
    // be nothing to squeeze and the cases below would fall together.
    ASSERT_GT(styleSpace, 8);
    // Were the style's spacing 24, the eight tabs would get 192, 128, 64 and 32 pixels beside
    // their texts, that is 24, 16, 8 and 4 each. The first three are used as they are; 4 is raised
    // to the floor of 8, so the tabs need more than the strip has and some must scroll out.
    const struct {
        int width;
        bool allShown;
    } cases[] = {
        {texts + n * styleSpace, true},
        {texts + n * (styleSpace + 8) / 2, true},
        {texts + n * 8, true},
        {texts + n * 4, false},
    };
    tabs.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        tabs.resize(c.width, tabs.sizeHint().height());
        // Lets the resize and the new tab layout take effect before the rectangles are read.
        QCoreApplication::processEvents();
        bool allShown = true;
        for (int i = 0; i < n; ++i) {
            // The text's room as the style draws it, as wide as the text.
            QStyleOptionTab option;
            // The tab's option is filled by hand with the parts the style needs to place a text:
            // state and font from the strip, then rectangle, text and shape of this tab.
            option.initFrom(&tabs);
            option.rect = tabs.tabRect(i);
            option.text = tabs.tabText(i);
            option.shape = tabs.shape();
            const QRect room = tabs.style()->subElementRect(QStyle::SE_TabBarTabText, &option, &tabs);
            EXPECT_GE(room.width(), tabs.fontMetrics().horizontalAdvance(tabs.tabText(i))) << i;
            // right() is the last pixel inside the rectangle, so a tab that ends exactly at the
            // strip's edge still counts as shown. The room for the text is checked in the
            // scrolling case too: tabs move out of view there, their texts are not cut.
            allShown = allShown && tabs.tabRect(i).right() < tabs.width();
        }
        EXPECT_EQ(allShown, c.allShown);
    }
}

namespace {

// Two boxes and a Cancel button; the first box refuses to be left while it is empty,
// after telling the user in a message box.
class ValidateTest : public ::testing::Test {
protected:
    // Leaves each test with the window active, the first box focused and empty, and the log clear.
    // A test that wants the focus to move must therefore type something first or use the Cancel
    // button.
    void SetUp() override
    {
        window = shownWindow();
        first = add(window.get(), new QLineEdit);
        second = add(window.get(), new QLineEdit);
        cancel = add(window.get(), new QPushButton("Cancel"));
        ValidateOnLeave::setCausesValidation(cancel, false);
        // Watches the second box from outside, so that even a focus that arrives and is taken back
        // at once would be counted.
        second->installEventFilter(&secondFocus);
        guard = new ValidateOnLeave(first);
        // The flag is passed by reference, and setting it is how a handler refuses. The message
        // box opens while the validation is still running, so a guard that took this for another
        // leave would validate again; the message counts in the tests would show it.
        QObject::connect(guard, &ValidateOnLeave::validate, [this](bool& refuse) {
            log << "Validate";
            if (first->text().isEmpty()) {
                platform::seams::messageBox(window.get(), platform::seams::Icon::Exclamation, "", "required");
                refuse = true;
            }
        });
        QObject::connect(guard, &ValidateOnLeave::lostFocus, [this] { log << "LostFocus"; });
        QObject::connect(guard, &ValidateOnLeave::gotFocus, [this] { log << "GotFocus"; });
        ASSERT_TRUE(activate(window.get()));
        // Giving the first box the focus reaches the guard as well, so the log is emptied after
        // it.
        first->setFocus(Qt::TabFocusReason);
        log.clear();
    }

    struct FocusCounter : QObject {
        int focusIns = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::FocusIn)
                ++focusIns;
            // False passes the event on, so counting does not change how the box behaves.
            return false;
        }
    };

    // Clicks aimed at the window rather than at a widget need window coordinates. Qt then finds
    // the widget under the point and moves the focus as it would for a real mouse.
    QPoint inWindow(QWidget* w) const { return w->mapTo(window.get(), w->rect().center()); }

    TestSession session;
    std::unique_ptr<QWidget> window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QPushButton* cancel = nullptr;
    ValidateOnLeave* guard = nullptr;
    FocusCounter secondFocus;
    QStringList log;
};

}  // namespace

TEST_F(ValidateTest, RefusalKeepsTheFocusWithoutTheOtherControlSeeingIt)
{
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(secondFocus.focusIns, 0);
    // A click on the other box through the window is refused the same way.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow(second));
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(secondFocus.focusIns, 0);
    // A refused leave reports neither LostFocus nor a second GotFocus: for the host, the box was
    // not left.
    EXPECT_EQ(log, (QStringList{"Validate", "Validate"}));
    ASSERT_EQ(session.messages().size(), 2);  // once per attempt, no loop
    EXPECT_EQ(session.messages()[0].text, "required");

    QTest::keyClicks(first, "ok");
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // The first two entries belong to the refused attempts. Once there is text, the validation
    // passes and LostFocus follows it, in that order.
    EXPECT_EQ(log.mid(2), (QStringList{"Validate", "LostFocus"}));
    EXPECT_EQ(session.messages().size(), 2);
}

TEST_F(ValidateTest, FocusSetFromCodeIsTakenBackAndCancelButtonsSkipValidation)
{
    // The first box is still empty, so the focus moved by this call is back in it by the time the
    // call returns.
    second->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(log, QStringList{"Validate"});
    log.clear();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow(cancel));
    // The box is empty here too, and leaving it would be refused for any other target. The button
    // was marked in SetUp as causing no validation, so LostFocus comes without Validate.
    EXPECT_FALSE(log.contains("Validate"));
    EXPECT_TRUE(log.contains("LostFocus"));
    EXPECT_EQ(QApplication::focusWidget(), cancel);
}

TEST_F(ValidateTest, TextAtFocusIsRemembered)
{
    first->setText("before");
    ASSERT_FALSE(log.contains("Validate"));
    // Leaving and coming back makes the guard take the text afresh: the box was empty when SetUp
    // focused it and holds "before" when Backtab returns to it.
    QTest::keyClick(first, Qt::Key_Tab);
    second->setText("x");
    QTest::keyClick(second, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), first);
    first->setText("changed");
    // The text is the one held at the moment of focus; changing the box while it has the focus
    // does not touch it.
    EXPECT_EQ(guard->textAtFocus(), "before");
    // Once the focus has left, nothing is remembered.
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(guard->textAtFocus(), "");
}

// A box that refuses every leave lets the focus go when it is cleared or leaves with the part
// of the window that holds the box: no validation, and no focus taken back into a widget that
// is hidden or deleted.
TEST(FocusHelpers, AFocusClearedOrLeavingWithItsPartIsNotHeld)
{
    enum class Leave { Cleared, Hidden, Deleted };
    for (Leave leave : {Leave::Cleared, Leave::Hidden, Leave::Deleted}) {
        auto window = shownWindow();
        auto* other = add(window.get(), new QLineEdit);
        auto* part = add(window.get(), new QWidget);
        // The box sits one level down, inside part, so hiding or deleting part takes the box along
        // without acting on it directly.
        auto* box = new QLineEdit(part);
        int validations = 0, losses = 0;
        auto* guard = new ValidateOnLeave(box);
        // Refuses without condition: if a validation did run in one of the cases, the focus would
        // be held and the checks below would fail.
        QObject::connect(guard, &ValidateOnLeave::validate, [&validations](bool& refuse) {
            ++validations;
            refuse = true;
        });
        QObject::connect(guard, &ValidateOnLeave::lostFocus, [&losses] { ++losses; });
        ASSERT_TRUE(activate(window.get()));
        box->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box);
        // Kept for its address alone. After the Deleted case it points to a widget that no longer
        // exists, so it may be compared but not used.
        const QWidget* left = box;
        switch (leave) {
        case Leave::Cleared: box->clearFocus(); break;
        case Leave::Hidden: part->hide(); break;
        case Leave::Deleted: delete part; break;
        }
        const int at = int(leave);
        EXPECT_EQ(validations, 0) << at;
        // Skipping the validation must not skip the notice: the host still hears once that the
        // focus has gone.
        EXPECT_EQ(losses, 1) << at;
        EXPECT_NE(QApplication::focusWidget(), left) << at;
        // The window remembers its own focus widget and gives it the focus when it is next
        // activated, so the box must be gone from there as well as from the application.
        EXPECT_NE(window->focusWidget(), left) << at;
        if (leave == Leave::Hidden) {
            EXPECT_EQ(QApplication::focusWidget(), other);
        }
    }
}

TEST(FocusHelpers, EnterReachesTheControlThenMovesOn)
{
    auto window = shownWindow();
    auto* a = add(window.get(), new QLineEdit);
    auto* b = add(window.get(), new QLineEdit);
    auto* c = add(window.get(), new QLineEdit);
    new EnterAsTab(window.get());
    auto* keep = new EnterAsTab(c);  // a second helper elsewhere does not double the move
    keep->exclude(c);
    ASSERT_TRUE(activate(window.get()));
    int returns = 0;
    QObject::connect(a, &QLineEdit::returnPressed, [&] { ++returns; });
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    // Landing on b, with one returnPressed from a, shows that the box handled Enter itself and
    // that the focus then moved a single step. Had both helpers answered, it would have gone on to
    // c. The keypad's Enter is a separate key to Qt and is tried next.
    EXPECT_EQ(QApplication::focusWidget(), b);
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), c);
}

TEST(FocusHelpers, KeyPreviewSeesKeysFirstAndMayTakeThem)
{
    auto window = shownWindow();
    auto* box = add(window.get(), new QLineEdit);
    auto* preview = new KeyPreview(window.get());
    ASSERT_TRUE(activate(window.get()));
    box->setFocus();
    QList<int> codes;
    // The handler gets the code by reference: setting it to 0 takes the key away from the focused
    // box.
    QObject::connect(preview, &KeyPreview::keyDown, [&](int& code, int) {
        codes << code;
        if (code == key::F2)
            code = 0;
    });
    QList<int> typed;
    QObject::connect(preview, &KeyPreview::keyPress, [&](int& ascii) {
        typed << ascii;
        if (ascii == '-')
            ascii = 0;
        else if (ascii == 'a')
            ascii = 'A';
    });
    QTest::keyClick(box, Qt::Key_F2);
    QTest::keyClicks(box, "1-a");
    // "1" passes unchanged, "-" is dropped by the 0 and "a" is replaced by "A", so three keys
    // leave two characters.
    EXPECT_EQ(box->text(), "1A");
    // keyDown carries key codes, not characters: the minus key is 189 and the A key gives 'A'
    // although a small letter was typed. F2 yields no character, so it is missing from the typed
    // list below.
    EXPECT_EQ(codes, (QList<int>{key::F2, '1', 189, 'A'}));
    // Each key reaches the form once, also when the form changed it.
    EXPECT_EQ(typed, (QList<int>{'1', '-', 'a'}));
}

// A window under a modal window of its own stays open when it is asked to close, and closes
// once the modal window is gone. A window deleted while one of its boxes has the focus runs
// the box's focus-out handler while the window still stands.
TEST(FocusHelpers, AWindowEndsOnlyWhenNothingOfItsOwnIsStillRunning)
{
    // The strings are members of Form and are destroyed before QWidget's destructor deletes the
    // child box. The box's handler can read them properly only if it runs before the form's
    // destruction begins.
    struct Form : QWidget {
        QLineEdit* box = new QLineEdit(this);
        QString left;  // what the box's handler read of the form on leaving
        QString name = QStringLiteral("form");
        Form()
        {
            connect(box, &QLineEdit::editingFinished, box, [this] { left = name; });
        }
    };
    QString seenLeaving;
    {
        auto* form = new Form;
        form->setAttribute(Qt::WA_DeleteOnClose);
        // Connected after the handler in Form's constructor and so run after it: left is already
        // set when it is copied. The copy lives outside the form and can be checked once the form
        // is gone.
        QObject::connect(form->box, &QLineEdit::editingFinished, [&seenLeaving, form] { seenLeaving = form->left; });
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        auto* modal = new QDialog(form);  // the form's child, deleted with it
        modal->setWindowModality(Qt::ApplicationModal);
        modal->show();
        ASSERT_EQ(QApplication::activeModalWidget(), modal);
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(form->isVisible());
        modal->hide();
        QPointer<Form> alive(form);
        form->activateWindow();
        form->box->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), form->box);
        // QLineEdit reports editingFinished on losing the focus when its contents have changed
        // since the last report, so a character is typed first.
        QTest::keyClicks(form->box, QStringLiteral("x"));
        EXPECT_TRUE(form->close());
        // Closing only schedules the deletion, and no event loop runs here to carry it out.
        // Sending the pending deferred deletions does it now, after which the guarded pointer must
        // be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
    }
    EXPECT_EQ(seenLeaving, QStringLiteral("form"));
}

// A window deleted later while it is still shown and one of its boxes has the focus (no close
// took the focus away first): the box's focus-out handlers run, and see the whole window.
TEST(FocusHelpers, AShownWindowDeletedLaterLetsItsBoxLeaveFirst)
{
    struct Form : QWidget {
        QLineEdit* box = new QLineEdit(this);
        QString name = QStringLiteral("form");
    };
    auto* form = new Form;
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->box);
    QTest::keyClicks(form->box, QStringLiteral("x"));
    QStringList seen;
    QObject::connect(form->box, &QLineEdit::editingFinished, [&seen, form] { seen << QStringLiteral("edit ") + form->name; });
    auto* leave = new ValidateOnLeave(form->box);
    QObject::connect(leave, &ValidateOnLeave::lostFocus, [&seen, form] { seen << QStringLiteral("lost ") + form->name; });
    QPointer<Form> alive(form);
    // The window is neither closed nor hidden first, so the box still has the focus when the
    // deletion is carried out below.
    form->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive.isNull());
    // lostFocus arrives ahead of editingFinished although its handler was connected later: the
    // order is that of the signals, not of the connections. Both entries contain the form's name,
    // so both handlers still found its members in place.
    EXPECT_EQ(seen, (QStringList{"lost form", "edit form"}));
}

// Enter in a dialog presses the focused button or the form's own default, never a button
// Qt chose; under Enter as Tab it moves on and presses nothing.
TEST(FocusHelpers, EnterPressesOnlyTheFocusedOrTheDefaultButton)
{
    struct Case {
        const char* name;
        bool enterAsTab;
        int defaultButton;  // index of the button set as default, -1 none
        int focus;          // index of the focused button, -1 the box
        QString pressed;
        QString focusAfter;
    } cases[] = {
        {"box, no default", false, -1, -1, "", "box"},
        {"box, default", false, 1, -1, "second", "box"},
        {"focused button", false, -1, 0, "first", "first"},
        {"focused button beside a default", false, 1, 0, "first", "first"},
        {"as Tab: box", true, 1, -1, "", "first"},
        {"as Tab: focused button", true, 1, 0, "", "second"},
    };
    for (const Case& c : cases) {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* box = new QLineEdit(&dialog);
        box->setObjectName("box");
        layout->addWidget(box);
        QString pressed;
        QList<QPushButton*> buttons;
        for (const char* name : {"first", "second"}) {
            // Push buttons in a QDialog are auto-default, so Qt by itself would let Enter in the
            // box press one of them. The first case, with no default set, expects no press at all.
            auto* b = new QPushButton(QString::fromLatin1(name), &dialog);
            b->setObjectName(QString::fromLatin1(name));
            layout->addWidget(b);
            // Names are appended, so a button pressed twice, or two buttons for one Enter, would
            // show as a joined text.
            QObject::connect(b, &QPushButton::clicked, [&pressed, name] { pressed += QString::fromLatin1(name); });
            buttons << b;
        }
        if (c.defaultButton >= 0)
            buttons[c.defaultButton]->setDefault(true);
        if (c.enterAsTab)
            new EnterAsTab(&dialog);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog)) << c.name;
        QWidget* target = c.focus < 0 ? static_cast<QWidget*>(box) : buttons[c.focus];
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(pressed, c.pressed) << c.name;
        // Enter must not accept or close the dialog in any of the cases, whichever button it
        // pressed.
        EXPECT_EQ(dialog.isVisible(), true) << c.name;
        ASSERT_NE(QApplication::focusWidget(), nullptr) << c.name;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focusAfter) << c.name;
    }
}

TEST(FocusHelpers, OptionButtonsRunTheirHandlerWhenSelectedFromCode)
{
    auto window = shownWindow();
    auto* western = add(window.get(), new OptionButton("西药"));
    auto* herbal = add(window.get(), new OptionButton("中药"));
    ASSERT_TRUE(activate(window.get()));
    QStringList log;
    QObject::connect(western, &OptionButton::optionClick, [&](bool user) { log << (user ? "W user" : "W code"); });
    QObject::connect(herbal, &OptionButton::optionClick, [&](bool user) { log << (user ? "H user" : "H code"); });
    western->setValue(true);
    western->setValue(true);  // already selected: runs again
    // Aims near the left edge, at the indicator: the layout stretches the button across the
    // window, and its centre may lie beyond the part that reacts to a click.
    QTest::mouseClick(herbal, Qt::LeftButton, {}, QPoint(6, herbal->height() / 2));
    herbal->setValueQuietly(false);
    western->setValueQuietly(true);
    EXPECT_EQ(log, (QStringList{"W code", "W code", "H user"}));
    EXPECT_TRUE(western->value());
    EXPECT_FALSE(herbal->value());
    // The button is not selected at this point, so writing false changes nothing and runs no
    // handler.
    herbal->setValue(false);
    EXPECT_EQ(log.size(), 3);
    // Cleared from code, a selected button is cleared (no button selected) without a click.
    western->setValue(false);
    EXPECT_FALSE(western->value());
    EXPECT_FALSE(herbal->value());
    EXPECT_EQ(log.size(), 3);
    // Selecting must work again from the state in which neither button is selected, and it counts
    // as a selection from code.
    herbal->setValue(true);
    EXPECT_EQ(log.last(), "H code");
    EXPECT_TRUE(herbal->value());
}

TEST(FocusHelpers, CheckBoxesTellAUserClickFromCode)
{
    auto window = shownWindow();
    auto* box = add(window.get(), new CheckBox("检查"));
    ASSERT_TRUE(activate(window.get()));
    QStringList log;
    QObject::connect(box, &CheckBox::checkClick, [&](bool user) { log << (user ? "user" : "code"); });
    box->setValue(1);
    box->setValue(1);  // no change, no click
    // Puts the box back to 0 without a report, so that the user's click below takes it to 1. The
    // log thus holds one entry each for the first write, the click and the write of 2.
    box->setValueQuietly(0);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_EQ(box->value(), 1);
    box->setValue(2);
    EXPECT_EQ(box->value(), 2);
    EXPECT_EQ(log, (QStringList{"code", "user", "code"}));
}

TEST(MaskedEdit, DateBoxShowsPromptsAndReadsDates)
{
    auto window = shownWindow();
    auto* edit = add(window.get(), new DateMaskEdit);
    ASSERT_TRUE(activate(window.get()));
    EXPECT_EQ(edit->maskedText(), "0000-00-00");
    EXPECT_TRUE(edit->isBlank());
    EXPECT_FALSE(edit->date().isValid());
    edit->setFocus();
    // Typing starts at the cursor, so it is set to the first place instead of relying on where
    // taking the focus leaves it.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "2024");
    // Places not yet typed show as 0. A half-filled box reads as month 00 and day 00, which is no
    // date, so date() stays invalid until the rest is in.
    EXPECT_EQ(edit->maskedText(), "2024-00-00");
    EXPECT_FALSE(edit->date().isValid());
    // The digits fill the places and skip the dashes by themselves; the "x" fits no place and is
    // dropped.
    QTest::keyClicks(edit, "0305x");
    EXPECT_EQ(edit->maskedText(), "2024-03-05");
    EXPECT_EQ(edit->clipText(), "20240305");
    EXPECT_EQ(edit->date(), QDate(2024, 3, 5));
    edit->clearDate();
    EXPECT_TRUE(edit->isBlank());
    edit->setDate(QDate(1999, 12, 31));
    EXPECT_EQ(edit->maskedText(), "1999-12-31");
}

TEST(DatePicker, AtItsHintItShowsItsDateWholeAtEveryFontSize)
{
    // Laid out at its hint, as a toolbar or layout places it: its text box keeps two pixels
    // from either side and scrolls a text that does not fit inside them.
    for (const int points : {9, 11, 14}) {
        SCOPED_TRACE(points);
        QWidget window;
        QFont font = window.font();
        // The font is set on the window and reaches the picker by inheritance, so its size hint
        // has to follow a font it was not given directly.
        font.setPointSize(points);
        window.setFont(font);
        auto* layout = new QHBoxLayout(&window);
        auto* picker = new DatePicker;
        picker->setDateTime(QDateTime(QDate(2026, 12, 28), QTime(0, 0)));
        layout->addWidget(picker);
        // The stretch takes the spare width; without it the layout would widen the picker and hide
        // a hint that is too small.
        layout->addStretch();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QLineEdit* edit = picker->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        // The 4 stands for the two pixels on either side. A text 80 pixels wide thus needs a text
        // box of at least 85: 80 + 1 against 85 - 4.
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->displayText()) + 1, edit->width() - 4);
    }
}

TEST(DatePicker, ChangesByTheUserAreToldFromValuesSetInCode)
{
    auto window = shownWindow();
    auto* picker = add(window.get(), new DatePicker);
    ASSERT_TRUE(activate(window.get()));
    QStringList log;
    QObject::connect(picker, &DatePicker::dateChange,
                     [&](bool user) { log << (user ? "user " : "code ") + picker->valueText(); });
    // The time of day is given on purpose: the picker shows the date alone at first, and the steps
    // below check that 14:30:15 survives.
    const QDateTime visit(QDate(2024, 3, 5), QTime(14, 30, 15));
    picker->setValue(visit);
    picker->setValue(visit);  // no change, no event
    EXPECT_EQ(picker->text(), "2024-03-05");
    EXPECT_EQ(picker->value(), visit);

    // The user steps the day: the time that the display leaves out is kept.
    picker->setFocus();
    picker->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->value(), QDateTime(QDate(2024, 3, 6), QTime(14, 30, 15)));
    // ... and picks a day in the calendar.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    // The calendar's days are an item view inside it, and the keys go there: Right moves from the
    // 6th to the 7th, Return picks that day and closes the drop-down.
    auto* days = calendar->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(picker->value(), QDateTime(QDate(2024, 3, 7), QTime(14, 30, 15)));

    // Stored texts: a date is put in, anything else is refused and changes nothing.
    EXPECT_TRUE(picker->setValueText("2024/5/7"));
    EXPECT_FALSE(picker->setValueText("not a date"));
    EXPECT_FALSE(picker->setValueText(""));
    // The text held no time, so the value is now midnight: setting a text replaces the whole
    // value, unlike the user's steps above, which kept the time.
    EXPECT_EQ(picker->value(), QDateTime(QDate(2024, 5, 7), QTime(0, 0)));
    picker->setValueQuietly(QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
    EXPECT_EQ(picker->text(), "2023-01-01");

    // Shown with the time: the user's change of a time part is the value's.
    picker->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
    picker->setValue(QDateTime(QDate(2024, 1, 2), QTime(8, 9, 10)));
    EXPECT_EQ(picker->text(), "2024-01-02 08:09:10");
    picker->setCurrentSection(QDateTimeEdit::HourSection);
    QTest::keyClick(picker, Qt::Key_Down);
    // The repeated setValue, the two refused texts and the quiet write of 2023-01-01 leave no
    // entry. valueText leaves out the time when it is midnight, as "code 2024-05-07" shows, and
    // gives it otherwise even while the display hides it.
    EXPECT_EQ(log, (QStringList{"code 2024-03-05 14:30:15", "user 2024-03-06 14:30:15", "user 2024-03-07 14:30:15",
                                "code 2024-05-07", "code 2024-01-02 08:09:10", "user 2024-01-02 07:09:10"}));
}

// Controls that meet in twips meet in pixels: the edges are rounded, not position and size
// each on its own (a box at 1270 twips, 700 wide, ran 1 px over the "/" at 1970).
TEST(Units, TwipsRectanglesMeetWhereTheirTwipsMeet)
{
    QWidget widget;
    const double dpi = widget.logicalDpiX();
    const struct {
        int left, width, nextWidth;
    } cases[] = {{1270, 700, 120}, {1970, 120, 700}, {2090, 700, 600}, {0, 7, 8}, {10, 25, 25}, {4130, 1150, 2800}};
    // At 96 dpi a pixel is 15 twips. The box from 1270 to 1970 has its edges at 84.67 and 131.33,
    // rounded to 85 and 131, so it is 46 wide and the next one starts at 131. Rounding the width
    // alone, 46.67 to 47, would end it at 132.
    for (const auto& c : cases) {
        const QRect box = twipsToPixels(c.left, 3030, c.width, 315, &widget);
        const QRect next = twipsToPixels(c.left + c.width, 3030, c.nextWidth, 315, &widget);
        // QRect's right() and bottom() name the last pixel inside, hence the added 1 to get the
        // edge where the neighbour starts.
        EXPECT_EQ(box.right() + 1, next.left()) << c.left << "+" << c.width;
        // Each edge may move by up to half a pixel, so a width can differ from its exact size by
        // as much as one.
        EXPECT_NEAR(box.width(), c.width * dpi / TwipsPerInch, 1.0) << c.left << "+" << c.width;
        EXPECT_EQ(box.top(), twipsToPixelsY(3030, &widget));
        EXPECT_EQ(box.bottom() + 1, twipsToPixelsY(3030 + 315, &widget));
    }
}

TEST(Units, TwipsKeysAndColours)
{
    QWidget widget;
    // Read from the widget instead of assuming 96, so the checks hold at other screen resolutions;
    // 1440 twips make an inch.
    const int dpi = widget.logicalDpiX();
    EXPECT_EQ(twipsToPixelsX(1440, &widget), dpi);
    EXPECT_EQ(twipsToPixelsX(720, &widget), dpi / 2);
    EXPECT_DOUBLE_EQ(pixelsToTwipsX(dpi, &widget), 1440.0);
    EXPECT_NEAR(millimetresToTwips(25.4), 1440.0, 1e-9);
    const struct {
        Qt::Key qt;
        Qt::KeyboardModifiers modifiers;
        int code;
    } keys[] = {
        {Qt::Key_Return, {}, 13}, {Qt::Key_Enter, Qt::KeypadModifier, 13}, {Qt::Key_Escape, {}, 27},
        {Qt::Key_Tab, {}, 9},     {Qt::Key_Backtab, {}, 9},                {Qt::Key_Up, {}, 38},
        {Qt::Key_Down, {}, 40},   {Qt::Key_Insert, {}, 45},                {Qt::Key_Delete, {}, 46},
        {Qt::Key_F2, {}, 113},    {Qt::Key_A, {}, 65},                     {Qt::Key_5, Qt::KeypadModifier, 101},
    };
    // Several Qt keys share one code: Return and Enter give 13, Tab and Backtab 9. The modifiers
    // are passed along because the keypad's 5 is told from the 5 of the main row only by its
    // keypad modifier.
    for (const auto& k : keys) {
        SCOPED_TRACE(k.code);
        EXPECT_EQ(keyCode(k.qt, k.modifiers), k.code);
    }
    EXPECT_EQ(shiftState(Qt::ShiftModifier | Qt::ControlModifier), 3);
    EXPECT_EQ(mouseButton(Qt::RightButton), 2);
    EXPECT_EQ(oleColor(rgb(255, 0, 0)), QColor(255, 0, 0));
    // Red is in the lowest byte and blue in the third, the reverse of Qt's order: 0x800000 has
    // 0x80, or 128, in the third byte and so is a dark blue.
    EXPECT_EQ(oleColor(0x800000), QColor(0, 0, 128));
    // System colours are looked up in the application's palette, so the expected values are read
    // from there and not written out as numbers.
    EXPECT_EQ(oleColor(syscolor::InfoBackground), QGuiApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(oleColor(syscolor::HighlightText), QGuiApplication::palette().color(QPalette::HighlightedText));
}
