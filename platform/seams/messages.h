#pragma once
// Message boxes as the program asks for them: the icon, the buttons, the default button and
// the result; and the bell. A TestSession (testsession.h) answers and records them; otherwise
// the desktop (seams.h, the library that has the windows) shows them. A program without the
// desktop writes the box to standard error and takes its default button.

#include <QList>
#include <QString>

class QWidget;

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

// messageBox with the original's combined style flags (vbYesNo + vbQuestion + ...).
int msgBox(QWidget* parent, const QString& text, int style = vbOKOnly, const QString& title = {});

// Sounds the computer's bell.
void beep();

// How a box is shown and the bell sounded for real: the desktop (seams.h) installs them when it
// is loaded.
struct Presenter {
    int (*messageBox)(QWidget* parent, Icon icon, const QString& title, const QString& text, Buttons buttons,
                      DefaultButton def) = nullptr;
    void (*beep)() = nullptr;
};
void setPresenter(const Presenter& presenter);

}  // namespace platform::seams
