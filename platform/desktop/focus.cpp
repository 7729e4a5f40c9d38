#include "platform/desktop/focus.h"

#include "platform/desktop/keys.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWindow>

namespace platform::desktop {

namespace {
const char* const CausesValidationProperty = "fennrowCausesValidation";

bool inside(const QWidget* root, const QWidget* widget)
{
    return widget && root && (widget == root || root->isAncestorOf(widget));
}

// The widget that would take the focus for a click on `widget`.
QWidget* focusTarget(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        QWidget* proxy = w->focusProxy() ? w->focusProxy() : w;
        if (proxy->isEnabled() && (proxy->focusPolicy() & Qt::ClickFocus))
            return proxy;
        if (w->isWindow())
            break;
    }
    return nullptr;
}
// The program-wide rule for Enter and push buttons (see focus.h).
class ButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button)
            return false;
        if (event->type() == QEvent::Polish) {
            // Before a dialog shows: Qt would otherwise make its first button the default.
            button->setAutoDefault(false);
            return false;
        }
        if (event->type() != QEvent::KeyPress || button != QApplication::focusWidget())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) || button->isDefault() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

// The program-wide rules for a window's end (see focus.h): a window does not close under a
// modal window of its own, and one about to be deleted gives up the focus first, so that the
// focus-out handlers of its controls run while the whole window still stands.
class WindowEnds : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Close && type != QEvent::DeferredDelete) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (type == QEvent::Close) {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != widget && holds(widget, modal)) {
                event->ignore();
                return true;
            }
            return false;
        }
        QWidget* focus = QApplication::focusWidget();
        if (focus && holds(widget, focus))
            focus->clearFocus();
        return false;
    }

private:
    // Whether `inner` is `outer` or stands in it, across window boundaries.
    static bool holds(const QWidget* outer, const QWidget* inner)
    {
        for (const QWidget* w = inner; w; w = w->parentWidget())
            if (w == outer)
                return true;
        return false;
    }
};

void installButtonKeys()
{
    qApp->installEventFilter(new ButtonKeys(qApp));
    qApp->installEventFilter(new WindowEnds(qApp));
}
Q_COREAPP_STARTUP_FUNCTION(installButtonKeys)

}  // namespace

QString controlText(const QWidget* widget)
{
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->toPlainText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    return {};
}

// ---------------------------------------------------------------------------------

ValidateOnLeave::ValidateOnLeave(QWidget* control) : QObject(control), control_(control)
{
    // One application-wide filter sees the control's own events and the clicks and keys
    // that would take the focus from it.
    qApp->installEventFilter(this);
}

ValidateOnLeave::~ValidateOnLeave()
{
    qApp->removeEventFilter(this);
}

void ValidateOnLeave::setCausesValidation(QWidget* target, bool causes)
{
    target->setProperty(CausesValidationProperty, causes);
}

bool ValidateOnLeave::causesValidation(const QWidget* target)
{
    const QVariant value = target ? target->property(CausesValidationProperty) : QVariant();
    return !value.isValid() || value.toBool();
}

bool ValidateOnLeave::runValidate(QWidget* target)
{
    if (validating_ || !causesValidation(target))
        return true;
    bool cancel = false;
    validating_ = true;
    emit validate(cancel);
    validating_ = false;
    return !cancel;
}

bool ValidateOnLeave::eventFilter(QObject* watched, QEvent* event)
{
    if (!control_)
        return false;
    const bool hasFocus = inside(control_, QApplication::focusWidget());
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab and Shift+Tab from the control: validate before the focus moves.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!hasFocus || watched != QApplication::focusWidget() || validating_)
            break;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QWidget* next = control_->nextInFocusChain();
            if (!runValidate(next))
                return true;
            passed_ = true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A click on another control of the window: validate before it takes the focus.
        // The press is seen on its way through the window, before the control gets it.
        if (!hasFocus || validating_)
            break;
        QWidget* widget = nullptr;
        if (watched->isWindowType()) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (static_cast<QObject*>(top->windowHandle()) == watched) {
                    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
                    widget = top->childAt(pos) ? top->childAt(pos) : top;
                }
        } else {
            widget = qobject_cast<QWidget*>(watched);
        }
        if (!widget || inside(control_, widget) || widget->window() != control_->window())
            break;
        QWidget* target = focusTarget(widget);
        if (!target || inside(control_, target))
            break;
        if (!runValidate(target))
            return true;
        passed_ = true;
        break;
    }
    case QEvent::Hide:
        // Its window closes or the part holding it is hidden: the focus is about to leave.
        if (watched == control_ && hasFocus)
            hidden_ = true;
        break;
    case QEvent::FocusIn:
        if (watched == control_ && !refocusing_) {
            passed_ = false;
            hidden_ = false;
            textAtFocus_ = controlText(control_);
            emit gotFocus();
        }
        break;
    case QEvent::FocusOut: {
        if (watched != control_ || refocusing_)
            break;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || validating_)
            break;
        // The focus moved without passing through the checks above (set from code): validate
        // now; a refusal takes it back. Only a move to another control: a focus cleared, or
        // one leaving with the control's window (closed, hidden, deleted), is not held, since
        // taking it back would give it to a widget out of sight or on its way out.
        QWidget* next = QApplication::focusWidget();
        if (!passed_ && next && !hidden_) {
            if (!runValidate(next)) {
                refocusing_ = true;
                control_->setFocus(Qt::OtherFocusReason);
                refocusing_ = false;
                return false;
            }
        }
        hidden_ = false;
        passed_ = false;
        emit lostFocus();
        textAtFocus_.clear();
        break;
    }
    default: break;
    }
    return false;
}

// ---------------------------------------------------------------------------------

EnterAsTab::EnterAsTab(QWidget* root) : QObject(root), root_(root)
{
    qApp->installEventFilter(this);
}

void EnterAsTab::exclude(QWidget* control)
{
    excluded_.append(control);
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !root_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (forwarding_) {
        if (watched == forwardedTo_)
            return false;
        event->accept();  // the control's copy goes no further up
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget != QApplication::focusWidget() || !inside(root_, widget))
        return false;
    for (const QPointer<QWidget>& excluded : excluded_)
        if (inside(excluded, widget))
            return false;
    // The control gets its Enter first; then the Tab stroke follows.
    if (!qobject_cast<QAbstractButton*>(widget)) {
        forwarding_ = true;
        forwardedTo_ = widget;
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(widget, &copy);
        forwarding_ = false;
        forwardedTo_ = nullptr;
    }
    if (QWidget* focus = QApplication::focusWidget()) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &tab);
    }
    return true;
}

// ---------------------------------------------------------------------------------

KeyPreview::KeyPreview(QWidget* form) : QObject(form), form_(form)
{
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !form_ || forwarding_)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Once per key: when it reaches the focused control, not again on its way up.
    if (!widget || widget != QApplication::focusWidget() || !inside(form_, widget))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    int code = keyCode(key);
    if (code != 0) {
        emit keyDown(code, shiftState(key->modifiers()));
        if (code == 0)
            return true;
    }
    const QString text = key->text();
    if (text.size() == 1 && (text.at(0).isPrint() || key->key() == Qt::Key_Return || key->key() == Qt::Key_Backspace)) {
        int ascii = text.at(0).unicode();
        const int typed = ascii;
        emit keyPress(ascii);
        if (ascii == 0)
            return true;
        if (ascii != typed) {
            // The control gets the changed character; the form has seen this key already.
            QKeyEvent changed(key->type(), 0, key->modifiers(), QString(QChar(char16_t(ascii))));
            forwarding_ = true;
            QCoreApplication::sendEvent(widget, &changed);
            forwarding_ = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------

OptionButton::OptionButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent)
{
    connect(this, &QAbstractButton::clicked, this, [this](bool) { emit optionClick(true); });
}

void OptionButton::setValue(bool value)
{
    setValueQuietly(value);
    if (value)
        emit optionClick(false);
}

void OptionButton::setValueQuietly(bool value)
{
    if (!value && autoExclusive()) {
        // An exclusive button cannot be cleared on its own; take it out of the group.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
        return;
    }
    setChecked(value);
}

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    connect(this, &QAbstractButton::clicked, this, [this](bool) { emit checkClick(true); });
}

int CheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CheckBox::setValue(int v)
{
    if (v == value())
        return;
    setValueQuietly(v);
    emit checkClick(false);
}

void CheckBox::setValueQuietly(int v)
{
    if (v == 2)
        setTristate(true);
    setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

}  // namespace platform::desktop
