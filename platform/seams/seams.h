#pragma once
// The places where a program reaches a person or the system: message boxes, modal
// dialogs, ending the program and starting outside programs. Each goes through one
// function here; a TestSession (testsession.h) answers and records them instead.

#include <QString>
#include <QList>
#include <QStringList>
#include <Qt>

#include <memory>

class QWidget;
class QDialog;
class QMessageBox;
class QMenu;
class QAction;
class QPoint;

namespace platform::seams {

enum class Icon { None, Critical, Question, Exclamation, Information };

enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

enum class DefaultButton { First, Second, Third };

// Message box results, numbered as the original toolkit numbers them.
enum Result : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Style flags of the original's MsgBox, for code that passes them combined.
enum Style : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// The title a message box gets when it is given none. Until set (or when set empty),
// the application's display name.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The results of a box's buttons, in their order (OKCancel -> {vbOK, vbCancel}).
QList<int> buttonResults(Buttons buttons);

// The result of the box's default button (the second when there are fewer than asked).
int defaultResult(Buttons buttons, DefaultButton def);

// Shows a message box and returns the result of the button pressed. An empty title
// is replaced by applicationTitle(). Closing the box without a button gives the
// result of its Cancel (or of its only button).
int messageBox(QWidget* parent, Icon icon, const QString& title, const QString& text,
               Buttons buttons = Buttons::OK, DefaultButton def = DefaultButton::First);

// The box messageBox shows, made and not shown: the buttons and icon asked for, the dialog
// frame of frames.h, and at least as wide as its title needs.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, Icon icon, const QString& title, const QString& text,
                                            Buttons buttons = Buttons::OK, DefaultButton def = DefaultButton::First);

// messageBox with the original's combined style flags (vbYesNo + vbQuestion + ...).
int msgBox(QWidget* parent, const QString& text, int style = vbOKOnly, const QString& title = {});

// Shows a dialog modally and returns its result code (QDialog::exec).
int showModal(QDialog* dialog);

// Pops a menu up at a screen position and waits for the choice; the chosen entry has
// run (triggered) when this returns it. Null when the menu was left without a choice.
QAction* popupMenu(QMenu* menu, const QPoint& globalPos);

// Ends the program with the exit code at once: no further events, no close or
// unload handlers. Under a TestSession the request is recorded and the call
// returns (or throws ProgramEnded when the session asks for it).
void endProgram(int code = 0);

// True once endProgram was called and has returned, which only happens under a TestSession:
// code that goes on after a call that may end the program stops when this is set.
bool programEnding();

// Thrown by endProgram under a TestSession that asked for it.
struct ProgramEnded {
    int code;
};

// Starts an outside program detached, with its arguments as a list (never through a
// shell). Returns whether it started.
bool startProgram(const QString& program, const QStringList& args = {},
                  const QString& workingFolder = {});

// Runs an outside program to its end, with its arguments as a list (never through a shell),
// in its own process group, and waits at most `timeoutMs`: past that it and every process it
// started are killed. A helper that does its work without a person (a converter): tests run
// the real program, no session answers for it.
struct RunResult {
    bool started = false;
    bool timedOut = false;
    bool crashed = false;  // ended by a signal (killed) rather than by exiting
    int exitCode = -1;
    QString output;  // standard output and standard error, as they came
};
// `environment`: "NAME=value" entries set for the program on top of this process's own.
RunResult runProgram(const QString& program, const QStringList& args, int timeoutMs,
                     const QString& workingFolder = {}, const QStringList& environment = {});

// Opens a URL (a file URL for a document) with the desktop's program for it. Returns
// whether a program took it.
bool openUrl(const QString& url);

// Asks for a file to open and returns its path; empty when the dialog was cancelled. The
// filter is Qt's ("Programs (*.exe);;All files (*)").
QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

// Sounds the computer's bell.
void beep();

// Shows an override cursor for its lifetime; guards nest.
class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape = Qt::WaitCursor);
    ~OverrideCursor();
    // Restores the cursor before the end of the scope (once).
    void restore();

    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;

private:
    bool active_ = true;
};

}  // namespace platform::seams
