#pragma once
// Drives the real workstation in this process the way a person does: a fresh home, a demo data
// folder made by the project's own tools, the program's own start-up, and from then on only
// input events: keys to the widget that has the focus, clicks on widgets found by their object
// names, menu and shortcut-bar entries clicked, and every modal window (message box, login,
// picker) answered from a step queued before the input that opens it.
//
// A modal window runs its own event loop, so what is to happen in it is queued first
// (answerBox, whenModal) and done from a timer when the window is the active modal window. A
// modal window nobody expected fails the run and is closed, so a run never hangs. Failures go
// to the handler given at construction (the tests' ADD_FAILURE, the benchmark's report).
//
// Where a desktop's window manager would act, the driver does what it does: a window that opens,
// or the one below a window that closed, is activated so that it takes the keyboard, and on X
// without a window manager a maximised window is made to fill the screen's work area. A window
// that opens is worked in once it is exposed. A click is a
// press and a release with the events in between delivered, as from a hand; only what is shown
// on the screen can be clicked, and while a modal window is open only what is in it (or in a
// menu popped up above it). Each input's wait (until the program returned or showed a window)
// is recorded for the day's benchmark.
//
// The session of platform/seams is on with real windows: boxes and dialogs show as they do for
// a doctor, and only programs started, URLs opened and the end of the program are recorded in
// place of happening.

#include "platform/seams/testsession.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>
#include <Qt>

#include <deque>
#include <functional>
#include <memory>

class QTreeWidgetItem;

namespace day {

class Driver {
public:
    using FailureHandler = std::function<void(const QString&)>;
    explicit Driver(FailureHandler onFailure);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // ---- the workstation ----
    // Before the application object: on the offscreen platform a screen of a doctor's desk
    // (1280 x 1024, its description written into the folder) rather than the platform's small
    // default, so that the consultation screen shows whole and every click lands where a person
    // could click.
    static void useDeskScreen(const QString& folder);
    // A fresh home (HOME, the XDG folders and the settings paths) in a temporary folder that
    // goes with the driver.
    void makeHome(const QString& name);
    // The home and data folder of a workstation that ran before, in another process: the
    // program started again on the same data (restartInNewProcess, daysteps.h).
    void useHome(const QString& home, const QString& dataFolder);
    // The default data folder of this home made with the demo hospital, as scripts/run does.
    // FENNROW_DAY_DATA names a data folder to share instead (it is prepared, not made).
    QString makeDemoFolder();
    QString dataFolder() const { return dataFolder_; }
    // fndemo with these arguments on the data folder ("charge", "on": fndemo charge DIR on).
    bool demoTool(const QString& command, const QString& argument);
    QString home() const { return home_; }
    // Starts the workstation as the program does; the login dialog takes the step queued for
    // it. True when the main window shows.
    bool start();
    // Starts it and logs in through the login dialog by keys and clicks.
    bool logIn(const QString& loginId, const QString& password);
    // In the login dialog: the user's name picked from the list, the password typed, 确认.
    void fillLogin(const QString& loginId, const QString& password);
    QString userName(const QString& loginId) const;
    // Ends the program: every window closed and the pooled connections released.
    void quit();
    platform::seams::TestSession& session() { return *session_; }

    // ---- input ----
    void type(const QString& text);                       // to the focus widget
    void key(int key, Qt::KeyboardModifiers mods = {});   // to the focus widget
    void click(const QString& objectName);                // a visible widget of the active window
    void click(QWidget* widget, QPoint at = {});
    void click(const QString& within, const QString& objectName);  // a widget inside another
    void dblClick(const QString& objectName);
    void dblClick(QWidget* widget, QPoint at = {});
    // A click (or double click) on a tree's entry whose text starts with textStart.
    bool clickTreeItem(const QString& treeName, const QString& textStart, bool twice = false);
    // A click (or double click) on a cell of a grid.
    bool clickCell(const QString& gridName, int row, int col, bool twice = false);
    // The button of a toolbar's action (by the action's object name), clicked.
    bool clickTool(const QString& toolbarName, const QString& actionName);
    // Picks a combo box's entry as a person does: a click opens the list, arrows and Enter.
    bool pickComboItem(const QString& comboName, const QString& text);
    // A tab of a tab bar, clicked.
    bool clickTab(const QString& tabWidgetName, const QString& tabText, bool twice = false);
    // A menu-bar menu's entry (menu opened by a click, the entry clicked), or else a shortcut
    // bar group's tool (the group's title clicked, then the tool).
    bool triggerMenu(const QString& menu, const QString& entry);

    // The window's close box in its title bar (the window manager's close request).
    void closeWindow(QWidget* window);

    // ---- modal windows ----
    // The next message box must say textPart; it is answered with the button of that text
    // (是, 否, 确定, 取消 also name the standard buttons).
    void answerBox(const QString& textPart, const QString& button);
    // The next modal window whose object name or class is `name` gets `step` done in it.
    void whenModal(const QString& name, std::function<void(QWidget*)> step);
    // Waits until the queued modal steps are done; fails naming the first still waiting.
    bool modalsDone(int timeoutMs = 10000);
    // While roaming, a modal window nobody expected is no failure: it stays open for the input
    // that follows (random input works in whatever window opens).
    void setRoaming(bool on) { roaming_ = on; }
    // The texts of the message boxes answered so far.
    const QStringList& boxTexts() const { return boxTexts_; }

    // ---- looking ----
    QWidget* activeWindow() const;  // the active modal window, else the active window
    QWidget* find(const QString& objectName) const;  // visible, active window first
    template <class T> T* find(const QString& objectName) const { return qobject_cast<T*>(find(objectName)); }
    // A visible widget of that name inside the visible widget named `within`.
    QWidget* find(const QString& within, const QString& objectName) const;
    // What the label, text box or combo box of that name shows (a test failure for another kind).
    QString shownText(const QString& objectName);
    QWidget* focus() const;
    // Polls (processing events) until pred holds; false at the time limit.
    bool waitFor(const std::function<bool()>& pred, int timeoutMs = 10000);
    // The first column of the first row, or an invalid value; rows of a query as texts.
    QVariant query(const QString& sql) const;
    QList<QStringList> rows(const QString& sql) const;
    // A statement on the data folder, for what a hospital sets before the program starts.
    bool execute(const QString& sql);
    // A PNG of the active window when FENNROW_DAY_SHOTS names a folder.
    void shot(const QString& step);
    // The same of a window that shows without taking the keyboard (an alert).
    void shot(const QString& step, QWidget* window);
    // From now on prints go to this PDF file; its text read back with QtPdf.
    void printTo(const QString& pdfFile);
    static QString pdfText(const QString& pdfFile);

    void fail(const QString& what);

    // ---- timing ----
    // What one input took until the program answered it: returned, or showed a modal window.
    struct Wait {
        QString step;
        QString input;
        double ms;
    };
    void beginStep(const QString& name) { step_ = name; }
    const QList<Wait>& waits() const { return waits_; }

private:
    class Watcher;
    struct Expected {
        QString name;  // class or object name of the window; "QMessageBox" for answerBox
        QString textPart;
        QString button;
        std::function<void(QWidget*)> step;
    };
    void handle(QWidget* window);
    void answer(QWidget* box, const Expected& expected);
    template <class Input> void timed(const QString& what, Input input);
    // The wait of an input ends when the next modal window shows or the input returns.
    void openWait(const QString& input);
    void activateTopWindow();
    bool onScreen(QWidget* w, QPoint at);
    bool notBlocked(QWidget* w);
    void closeWait();

    FailureHandler onFailure_;
    QTemporaryDir temp_;
    std::unique_ptr<Watcher> watcher_;
    std::unique_ptr<platform::seams::TestSession> session_;
    QString name_;
    QString home_;
    QString dataFolder_;
    std::deque<Expected> expected_;
    QList<QPointer<QWidget>> handling_;  // modal windows whose step runs now
    QStringList boxTexts_;
    int depth_ = 0;
    bool waitOpen_ = false;
    Wait wait_;
    QElapsedTimer waitClock_;
    QString step_;
    QList<Wait> waits_;
    int shots_ = 0;
    bool roaming_ = false;
};

}  // namespace day
