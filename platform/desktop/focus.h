#pragma once
// Focus and key semantics of the original toolkit's forms on Qt widgets.

#include <QCheckBox>
#include <QList>
#include <QPointer>
#include <QRadioButton>
#include <QString>

namespace platform::desktop {

// Validate-on-leave for one control: before the focus goes to another control of the
// window (Tab, Shift+Tab, a click on it, or a focus set from code), validate(cancel)
// runs; a cancel keeps the focus where it is, and the other control sees no focus at
// all. A message box shown from the handler does not re-run it. After a validation
// that passed, lostFocus follows. Controls marked with setCausesValidation(false) (a
// Cancel button) do not run it. A focus cleared, or one that leaves with the control's
// window (closed, hidden or deleted), is let go unvalidated. It also remembers the
// control's text when it got the focus, until the focus has left it (empty otherwise).
class ValidateOnLeave : public QObject {
    Q_OBJECT
public:
    explicit ValidateOnLeave(QWidget* control);
    ~ValidateOnLeave() override;

    QWidget* control() const { return control_; }
    QString textAtFocus() const { return textAtFocus_; }

    static void setCausesValidation(QWidget* target, bool causes);
    static bool causesValidation(const QWidget* target);

signals:
    void validate(bool& cancel);
    void gotFocus();
    void lostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool runValidate(QWidget* target);

    QPointer<QWidget> control_;
    bool validating_ = false;
    bool refocusing_ = false;
    bool passed_ = false;
    bool hidden_ = false;  // went out of sight while it had the focus
    QString textAtFocus_;
};

// The text of a line edit, combo box or text edit (empty for other widgets).
QString controlText(const QWidget* widget);

// Enter and the push buttons, in every window of the program: no button is pressed by
// Enter because Qt made it a dialog's automatic default. Enter presses the button that
// has the focus, or else the button a form made its default with setDefault(true).
// And a window's end, in every program: a window does not close while a modal window of its
// own is open (a key's delayed press of its 退出 would delete the modal window under its own
// loop), and a window about to be deleted gives up the focus first.
// Installed once when the application starts; nothing to call.

// Enter in any control inside `root` is followed by a Tab stroke that moves the focus to
// the next control. The control still receives its Enter (a button does not: it is not
// pressed), its parents do not (a dialog's default button is not pressed). Controls may
// be left out.
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    explicit EnterAsTab(QWidget* root);
    void exclude(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> root_;
    QList<QPointer<QWidget>> excluded_;
    bool forwarding_ = false;
    QObject* forwardedTo_ = nullptr;
};

// The form sees each key before the focused control inside it: keyDown (key code,
// shift) and keyPress (character); setting either to 0 takes the key away.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    explicit KeyPreview(QWidget* form);

signals:
    void keyDown(int& keyCode, int shift);
    void keyPress(int& keyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> form_;
    bool forwarding_ = false;
};

// An option button whose click handler runs when the user selects it and when code
// selects it with setValue(true), even when it is selected already; setValue(false)
// clears it without running it. setValueQuietly changes the state without running it.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(const QString& caption = {}, QWidget* parent = nullptr);
    bool value() const { return isChecked(); }
    void setValue(bool value);
    void setValueQuietly(bool value);

signals:
    // byUser tells a click of the user from a selection made in code.
    void optionClick(bool byUser);
};

// A check box whose click handler runs when the user clicks it and when code changes
// its value with setValue (0 unticked, 1 ticked, 2 grey), only when the value changes.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption = {}, QWidget* parent = nullptr);
    int value() const;
    void setValue(int value);
    void setValueQuietly(int value);

signals:
    void checkClick(bool byUser);
};

}  // namespace platform::desktop
