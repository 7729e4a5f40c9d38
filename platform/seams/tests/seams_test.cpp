/*
 * Checks the seams with the desktop loaded. Most tests create a TestSession on the stack, which is
 * the current one for its scope, queue answers on it, call the seam functions and then read its
 * records. Others do without such answers: one starts a real process with no session, and one lets
 * real windows open and closes them from timers. The application title outlives a session, so a
 * test that sets it has to reset it.
 */
#include "platform/seams/seams.h"
#include "platform/seams/testsession.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace platform::seams;

namespace {

// Has no Q_OBJECT macro, so its meta object is QDialog's and the recorded class name is "QDialog".
// The line edit is a child of the dialog, which deletes it and lets a handler find it with
// findChild.
class NamedDialog : public QDialog {
public:
    NamedDialog()
    {
        setObjectName("frmPick");
        setWindowTitle("Pick");
        edit = new QLineEdit(this);
    }
    QLineEdit* edit;
};

}  // namespace

// Walks through the order in which an answer is found: the queue first, then the session's default
// answer if one is set, then the box's default button.
TEST(Seams, MessageBoxesTakeQueuedAnswersThenDefaultAndAreRecorded)
{
    TestSession session;
    setApplicationTitle(QString::fromUtf8("门诊医生站"));
    session.answerMessage(vbNo);
    // Would give vbCancel for another box, so the vbRetry expected below also shows that the
    // handler received the record of the second box.
    session.answerMessage([](const MessageRecord& box) { return box.text == "retry?" ? vbRetry : vbCancel; });

    EXPECT_EQ(messageBox(nullptr, Icon::Question, "", "save?", Buttons::YesNo), vbNo);
    EXPECT_EQ(messageBox(nullptr, Icon::Exclamation, "Disk", "retry?", Buttons::RetryCancel), vbRetry);
    // Queue empty, no default answer: the box's default button.
    EXPECT_EQ(messageBox(nullptr, Icon::Critical, "", "a", Buttons::YesNoCancel, DefaultButton::Third), vbCancel);
    // DefaultButton::Second is index 1 of {vbAbort, vbRetry, vbIgnore}, so vbRetry.
    EXPECT_EQ(messageBox(nullptr, Icon::None, "", "b", Buttons::AbortRetryIgnore, DefaultButton::Second), vbRetry);
    // A default button beyond the box's buttons falls back to its last.
    EXPECT_EQ(messageBox(nullptr, Icon::None, "", "c", Buttons::OK, DefaultButton::Third), vbOK);
    // From here on the session's default answer outranks the box's own default button: the next
    // box has vbNo as its default and still gives vbYes.
    session.setDefaultMessageAnswer(vbYes);
    EXPECT_EQ(messageBox(nullptr, Icon::Information, "", "d", Buttons::YesNo, DefaultButton::Second), vbYes);

    const auto& boxes = session.messages();
    ASSERT_EQ(boxes.size(), 6);
    EXPECT_EQ(boxes[0].icon, Icon::Question);
    EXPECT_EQ(boxes[0].title, QString::fromUtf8("门诊医生站"));
    EXPECT_EQ(boxes[0].text, "save?");
    EXPECT_EQ(boxes[0].buttons, Buttons::YesNo);
    EXPECT_EQ(boxes[0].defaultButton, DefaultButton::First);
    EXPECT_EQ(boxes[0].answer, vbNo);
    EXPECT_EQ(boxes[1].title, "Disk");
    EXPECT_EQ(boxes[1].icon, Icon::Exclamation);
    EXPECT_EQ(boxes[2].defaultButton, DefaultButton::Third);
    EXPECT_EQ(boxes[5].answer, vbYes);
    // Both queued answers were used up by the first two boxes; the other four did not come from
    // the queue.
    EXPECT_EQ(session.pendingMessageAnswers(), 0);
    // The title is held in a static for the whole process. Left set, it would replace the display
    // name that the next test expects.
    setApplicationTitle({});
}

TEST(Seams, ApplicationTitleDefaultsToDisplayName)
{
    TestSession session;
    QGuiApplication::setApplicationDisplayName("Display");
    EXPECT_EQ(applicationTitle(), "Display");
    // The empty title is resolved before the session sees the box, so the record holds the title
    // that would be shown.
    messageBox(nullptr, Icon::None, "", "x");
    EXPECT_EQ(session.messages().at(0).title, "Display");
}

TEST(Seams, StyleFlagsDecodeLikeTheOriginal)
{
    // Each row pairs combined flags with the three values they decode to. The third row is 3 + 48
    // + 512 = 563: the masks 0x7, 0x70 and 0x300 give 3, 48 and 512. vbExclamation (48) has the
    // bits of vbCritical (16) and vbQuestion (32) together, so the icon field has to be compared
    // as a whole and not bit by bit.
    struct Case {
        int style;
        Icon icon;
        Buttons buttons;
        DefaultButton def;
    } cases[] = {
        {vbOKOnly, Icon::None, Buttons::OK, DefaultButton::First},
        {vbYesNo + vbQuestion, Icon::Question, Buttons::YesNo, DefaultButton::First},
        {vbYesNoCancel + vbExclamation + vbDefaultButton3, Icon::Exclamation, Buttons::YesNoCancel,
         DefaultButton::Third},
        {vbOKCancel + vbCritical + vbDefaultButton2, Icon::Critical, Buttons::OKCancel, DefaultButton::Second},
        {vbAbortRetryIgnore + vbInformation, Icon::Information, Buttons::AbortRetryIgnore, DefaultButton::First},
        {vbRetryCancel, Icon::None, Buttons::RetryCancel, DefaultButton::First},
    };
    TestSession session;
    for (const Case& c : cases)
        msgBox(nullptr, "t", c.style, "T");
    // An assertion, since the loop below indexes the records and must not run when there are fewer
    // than cases.
    ASSERT_EQ(session.messages().size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Adds the style number to a failure message, which would otherwise not tell which row
        // failed.
        SCOPED_TRACE(cases[i].style);
        const MessageRecord& box = session.messages().at(qsizetype(i));
        EXPECT_EQ(box.icon, cases[i].icon);
        EXPECT_EQ(box.buttons, cases[i].buttons);
        EXPECT_EQ(box.defaultButton, cases[i].def);
        EXPECT_EQ(box.title, "T");
    }
    EXPECT_EQ(buttonResults(Buttons::YesNoCancel), (QList<int>{vbYes, vbNo, vbCancel}));
}

TEST(Seams, ModalHandlerFillsTheDialogAndItsResultIsReturned)
{
    TestSession session;
    NamedDialog dialog;
    // Copies the text at the moment of acceptance, which shows that the handler filled the field
    // before the dialog closed.
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&] { dialog.setProperty("seen", dialog.edit->text()); });
    session.answerModal([](QDialog* d) {
        EXPECT_TRUE(d->isVisible());
        d->findChild<QLineEdit*>()->setText("chosen");
        // A message box from inside the dialog is answered too.
        EXPECT_EQ(messageBox(d, Icon::Question, "", "sure?", Buttons::YesNo), vbYes);
        // The dialog is closed here and the code is returned separately; showModal passes on the
        // returned one, so a handler has to keep the two in step.
        d->accept();
        return int(QDialog::Accepted);
    });
    // An answer can also be a plain code; this one serves the second showing of the same dialog.
    session.answerModal(7);

    EXPECT_EQ(showModal(&dialog), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.property("seen").toString(), "chosen");
    // A handler that returns a code without closing the dialog: the dialog is done with it.
    EXPECT_EQ(showModal(&dialog), 7);
    EXPECT_FALSE(dialog.isVisible());
    // The code was also stored in the dialog, as done(7) does, so code that reads result() later
    // sees the same value.
    EXPECT_EQ(dialog.result(), 7);

    ASSERT_EQ(session.modals().size(), 2);
    EXPECT_EQ(session.modals()[0].objectName, "frmPick");
    EXPECT_EQ(session.modals()[0].className, "QDialog");
    EXPECT_EQ(session.modals()[0].windowTitle, "Pick");
    EXPECT_EQ(session.modals()[0].result, QDialog::Accepted);
    EXPECT_EQ(session.modals()[1].result, 7);
    // The box opened from inside the handler went to the same session. Nothing was queued for it,
    // so its vbYes came from the default button.
    EXPECT_EQ(session.messages().size(), 1);
}

TEST(Seams, UnansweredModalIsRejectedWithoutBlocking)
{
    TestSession session;
    NamedDialog dialog;
    bool rejected = false;
    QObject::connect(&dialog, &QDialog::rejected, [&] { rejected = true; });
    EXPECT_EQ(showModal(&dialog), QDialog::Rejected);
    // The signal shows that the dialog went through reject() and was not merely hidden, so slots
    // that depend on it run.
    EXPECT_TRUE(rejected);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_EQ(session.modals()[0].result, QDialog::Rejected);
}

TEST(Seams, ModalOpenedFromInsideAHandlerTakesTheNextAnswer)
{
    TestSession session;
    NamedDialog outer;
    QDialog inner;
    inner.setObjectName("frmInner");
    // This handler has already left the queue when it runs, so the inner showModal takes the next
    // answer, 3, and the outer dialog gives 5. Had the inner one taken anything else, the result
    // would be 0.
    session.answerModal([&](QDialog*) { return showModal(&inner) == 3 ? 5 : 0; });
    session.answerModal(3);
    EXPECT_EQ(showModal(&outer), 5);
    // Records are in the order of opening: the outer dialog comes first although it finishes last.
    ASSERT_EQ(session.modals().size(), 2);
    EXPECT_EQ(session.modals()[0].objectName, "frmPick");
    EXPECT_EQ(session.modals()[1].objectName, "frmInner");
}

// A modal dialog opens centred over its parent's window, or over the active window when it
// has none; one its form placed keeps its place.
TEST(Seams, ModalDialogsOpenCentredOverTheirWindow)
{
    TestSession session;
    QWidget main;
    main.setGeometry(150, 100, 900, 600);
    main.show();
    main.activateWindow();
    // The case without a parent is centred over the active window, and a window becomes active
    // only some time after it asks to be.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    struct Case {
        const char* name;
        bool parented;
        QPoint placed;  // null: not placed by its form
        bool centred;
    } cases[] = {{"child", true, {}, true}, {"no parent", false, {}, true}, {"placed", true, {7, 9}, false}};
    for (const Case& c : cases) {
        QDialog dialog(c.parented ? &main : nullptr);
        dialog.resize(300, 200);
        // isNull() is true for (0, 0) as well, so a dialog placed at the origin could not be
        // expressed as a case here.
        if (!c.placed.isNull())
            dialog.move(c.placed);
        QRect shown;
        // The geometry is read inside the handler, while the dialog is still on screen.
        session.answerModal([&](QDialog* d) {
            shown = d->frameGeometry();
            return 0;
        });
        showModal(&dialog);
        // manhattanLength() adds the distances of both axes, so a limit of 2 leaves room for
        // rounding by a pixel in each.
        if (c.centred)
            EXPECT_LE((shown.center() - main.frameGeometry().center()).manhattanLength(), 2) << c.name;
        else
            EXPECT_EQ(shown.topLeft(), c.placed) << c.name;
    }
}

TEST(Seams, EndProgramIsRecordedAndReturnsOrThrows)
{
    TestSession session;
    endProgram(0);
    session.setThrowOnEnd(true);
    try {
        endProgram(3);
        // Reached only if endProgram comes back despite setThrowOnEnd(true).
        FAIL() << "endProgram returned";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.code, 3);
    }
    // The second request is in the list too, so it is recorded even when the call throws.
    EXPECT_EQ(session.endRequests(), (QList<int>{0, 3}));
}

TEST(Seams, ProgramStartsAreRecorded)
{
    TestSession session;
    EXPECT_TRUE(startProgram("viewer", {"a b", "--x"}, "/tmp"));
    // Makes the session report later starts as failed; they are still recorded with started false.
    session.setProgramsStart(false);
    EXPECT_FALSE(startProgram("copier"));
    // The session is asked before startProgram tests for an empty name, so this call leaves a
    // record as well, the third.
    EXPECT_FALSE(startProgram(""));
    ASSERT_EQ(session.programs().size(), 3);
    EXPECT_EQ(session.programs()[0].program, "viewer");
    EXPECT_EQ(session.programs()[0].args, (QStringList{"a b", "--x"}));
    EXPECT_EQ(session.programs()[0].workingFolder, "/tmp");
    EXPECT_TRUE(session.programs()[0].started);
    EXPECT_FALSE(session.programs()[1].started);
}

TEST(Seams, OpenedUrlsAreRecorded)
{
    TestSession session;
    EXPECT_TRUE(openUrl("file:///tmp/a.xlsx"));
    session.setUrlsOpen(false);
    EXPECT_FALSE(openUrl("file:///tmp/b.xlsx"));
    // The URL that was refused is listed too: the record keeps what was asked for, whatever the
    // answer.
    EXPECT_EQ(session.openedUrls(), (QStringList{"file:///tmp/a.xlsx", "file:///tmp/b.xlsx"}));
    session.clearRecords();
    EXPECT_TRUE(session.openedUrls().isEmpty());
}

TEST(Seams, ProductionStartPassesArgumentsWithoutAShell)
{
    // A current session would record the start and no process would run.
    ASSERT_EQ(TestSession::current(), nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A shell would read this as two commands and create "x" and "y". Passed as one argument it
    // makes a single file with this whole name.
    const QString odd = "x; touch y";
    ASSERT_TRUE(startProgram("touch", {odd}, dir.path()));
    const QString made = QDir(dir.path()).filePath(odd);
    // startProgram returns as soon as the detached process has started, so the file may appear
    // later; the loop polls for up to 20 seconds.
    QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(made) && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_TRUE(QFileInfo::exists(made));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("y")));
    EXPECT_FALSE(startProgram("/nonexistent/program-that-is-not-there"));
    EXPECT_FALSE(startProgram(""));
}

TEST(Seams, SessionsNestAndRestore)
{
    EXPECT_EQ(TestSession::current(), nullptr);
    {
        TestSession outer;
        {
            TestSession inner;
            EXPECT_EQ(TestSession::current(), &inner);
            messageBox(nullptr, Icon::None, "", "inner");
            // Only the innermost session receives a box; it is not passed on to the one around it.
            EXPECT_EQ(outer.messages().size(), 0);
        }
        // Ending the inner session makes the outer one current again, so sessions have to end in
        // the reverse order of their creation.
        EXPECT_EQ(TestSession::current(), &outer);
    }
    EXPECT_EQ(TestSession::current(), nullptr);
}

TEST(Seams, OverrideCursorGuardsNestAndRestore)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        OverrideCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            OverrideCursor busy(Qt::BusyCursor);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
            // Brings the wait cursor back early. If the destructor of busy restored once more, it
            // would take away the outer guard's cursor and the check after the scope would fail.
            busy.restore();
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }  // restored once only
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Seams, PopupMenusAreAnsweredAndTheChoiceRunsBeforeReturning)
{
    TestSession session;
    QMenu menu("band");
    menu.setObjectName("tbPresc");
    QAction* add = menu.addAction("add");
    menu.addSeparator();
    QAction* del = menu.addAction("delete");
    QAction* hidden = menu.addAction("hidden");
    hidden->setVisible(false);
    // A disabled entry is shown but cannot be chosen, unlike the hidden one, which does not appear
    // in the record at all.
    del->setEnabled(false);
    int added = 0;
    QObject::connect(add, &QAction::triggered, [&] { ++added; });
    session.answerPopup("add");
    session.answerPopup("delete");  // disabled: no choice
    EXPECT_EQ(popupMenu(&menu, QPoint(5, 5)), add);
    // The slot has already run when popupMenu returns, so a caller can use its effects at once.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(popupMenu(&menu, QPoint()), nullptr);
    EXPECT_EQ(popupMenu(&menu, QPoint()), nullptr);  // nothing queued
    // The menu without a queued answer is recorded too, with nothing chosen.
    ASSERT_EQ(session.popups().size(), 3);
    EXPECT_EQ(session.popups()[0].objectName, "tbPresc");
    EXPECT_EQ(session.popups()[0].entries, (QStringList{"add", "delete"}));
    EXPECT_EQ(session.popups()[0].disabledEntries, (QStringList{"delete"}));
    EXPECT_EQ(session.popups()[0].chosen, "add");
    EXPECT_EQ(session.popups()[1].chosen, "");
}

TEST(Seams, RealWindowsShowAndAreAnsweredByClicksWhileProgramsAreStillRecorded)
{
    TestSession session;
    // From here on boxes and dialogs open for real, while program starts and the end of the
    // program still go to the session.
    session.setRealWindows(true);
    QString shownText;
    QStringList captions;
    // the box is a real modal window: found as such and answered by its button
    QTimer::singleShot(0, [&] {
        // Runs inside the box's own event loop: messageBox below blocks until a button is clicked,
        // so the timer has to be set up before that call.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        for (QAbstractButton* b : box->buttons())
            captions << b->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(messageBox(nullptr, Icon::Question, "t", "continue?", Buttons::YesNo), vbNo);
    EXPECT_EQ(shownText, "continue?");
    // the buttons carry the program's own captions, not the toolkit's English ones
    captions.sort();
    // The captions are compared sorted because the order of buttons in a box depends on the
    // platform's style.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    // The second timer appends to the same list, so the first box's captions must go.
    captions.clear();
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            captions << b->text();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(messageBox(nullptr, Icon::Information, "t", "done", Buttons::OKCancel), vbOK);
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
    // Boxes shown for real leave no record, as the session did not answer them.
    EXPECT_TRUE(session.messages().isEmpty());

    NamedDialog dialog;
    // Fires once exec() runs its event loop; accepting the dialog before it is shown would not end
    // that loop.
    QTimer::singleShot(0, [&] { dialog.accept(); });
    EXPECT_EQ(showModal(&dialog), QDialog::Accepted);
    EXPECT_TRUE(session.modals().isEmpty());

    // No viewer is needed for this: the session answers the start and keeps its record.
    EXPECT_TRUE(startProgram("viewer", {"a.pdf"}));
    endProgram(3);
    ASSERT_EQ(session.programs().size(), 1);
    EXPECT_EQ(session.endRequests(), (QList<int>{3}));
}
