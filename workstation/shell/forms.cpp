#include "workstation/shell/forms.h"

#include "platform/desktop/fittext.h"
#include "platform/desktop/screen.h"
#include "platform/seams/frames.h"
#include "platform/seams/seams.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>

namespace seams = platform::seams;

namespace Forms {

namespace {
QHash<QString, Factory>& factories()
{
    static QHash<QString, Factory> f;
    return f;
}
QHash<QString, QPointer<QWidget>>& shared()
{
    static QHash<QString, QPointer<QWidget>> s;
    return s;
}

// The size a form opens at: its own, grown to hold its contents (the layout's minimum, or
// the widgets it placed itself) when it set none that does.
QSize openingSize(QWidget* form)
{
    QSize size = form->size();
    if (QLayout* layout = form->layout())
        size = size.expandedTo(layout->totalMinimumSize());
    else if (!form->testAttribute(Qt::WA_Resized) && !form->childrenRect().isEmpty()) {
        const QRect placed = form->childrenRect();
        size = QSize(placed.right() + 1 + placed.left(), placed.bottom() + 1 + placed.left());
    }
    return size;
}

// A window of its own lies on the screen: no larger, and moved onto it.
void fitToScreen(QWidget* window)
{
    const QSize room = platform::desktop::workArea();
    if (room.isEmpty())
        return;
    // The frame the window manager draws, known once the window is shown, counts too.
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    const QSize frameRoom(frame.width() - inner.width(), frame.height() - inner.height());
    // Contents that cannot be laid out smaller than the screen scroll, a maximised window's too.
    platform::desktop::scrollWhenLarger(window, room - frameRoom);
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QSize size = openingSize(window).boundedTo(room - frameRoom);
    if (size != window->size())
        window->resize(size);
    QPoint at = window->pos();
    at.setX(std::clamp(at.x(), 0, std::max(0, room.width() - size.width() - frameRoom.width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, room.height() - size.height() - frameRoom.height())));
    if (at != window->pos())
        window->move(at);
}

void showChild(QWidget* form, QMdiArea* frame)
{
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    // A form laid out by hand has no size hint: its new sub-window takes the size the form gave
    // itself, within the frame (without it the sub-window shrinks to its title bar).
    const bool ownSize = !sub && frame && !form->layout() && form->testAttribute(Qt::WA_Resized);
    const QSize size = openingSize(form);
    if (!sub && frame) {
        sub = frame->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The sub-window goes with its form.
        QObject::connect(form, &QObject::destroyed, sub, [sub] { sub->close(); });
        // Opens as big as the form, centred in the client area; a window with a role is laid
        // out by the frame itself.
        const QMargins margins = sub->contentsMargins();
        sub->resize(size.grownBy(margins).boundedTo(frame->viewport()->size()));
        if (form->windowState() & Qt::WindowMaximized) {
            form->show();
            sub->showMaximized();
            frame->setActiveSubWindow(sub);
            return;
        }
        if (tagOf(form).isEmpty()) {
            const QRect client = frame->viewport()->rect();
            sub->move(std::max(0, (client.width() - sub->width()) / 2), std::max(0, (client.height() - sub->height()) / 2));
        }
    }
    form->show();
    if (sub) {
        sub->show();
        if (ownSize)
            sub->resize(size.grownBy(sub->contentsMargins()).boundedTo(frame->viewport()->size()));
        if (frame)
            frame->setActiveSubWindow(sub);
    }
}
}  // namespace

void registerForm(const QString& name, Factory factory)
{
    if (factory)
        factories().insert(name, std::move(factory));
    else
        factories().remove(name);
}

bool isInstalled(const QString& name)
{
    return factories().contains(name);
}

QStringList registeredNames()
{
    QStringList names = factories().keys();
    names.sort();
    return names;
}

QWidget* create(const QString& name)
{
    const auto factory = factories().value(name);
    return factory ? factory() : nullptr;
}

QString notInstalledText()
{
    return QStringLiteral("本功能尚未安装。");
}

QWidget* sharedInstance(const QString& name)
{
    return shared().value(name).data();
}

QWidget* open(const QString& name, Kind kind, QMdiArea* frame, const std::function<void(QWidget*)>& beforeShow)
{
    const auto factory = factories().value(name);
    if (!factory) {
        seams::messageBox(nullptr, seams::Icon::Information, {}, notInstalledText());
        return nullptr;
    }
    QWidget* form = kind.instance == Instance::Shared ? shared().value(name).data() : nullptr;
    if (!form) {
        form = factory();
        if (!form)
            return nullptr;
        form->setAttribute(Qt::WA_DeleteOnClose);
        if (kind.instance == Instance::Shared)
            shared().insert(name, form);
    }
    if (beforeShow)
        beforeShow(form);
    platform::desktop::fitTextsOf(form);
    if (kind.showing == Showing::Modal) {
        auto* dialog = qobject_cast<QDialog*>(form);
        if (dialog) {
            fitToScreen(dialog);
            QTimer::singleShot(0, dialog, [dialog] { fitToScreen(dialog); });
            if (kind.instance == Instance::New)
                dialog->setAttribute(Qt::WA_DeleteOnClose, false);
            seams::showModal(dialog);
            if (kind.instance == Instance::New) {
                delete dialog;
                return nullptr;
            }
            return dialog;
        }
        form->setWindowModality(Qt::ApplicationModal);
    }
    if (kind.placement == Placement::Child && kind.showing == Showing::Modeless)
        showChild(form, frame);
    else {
        if (qobject_cast<QDialog*>(form))
            seams::applyDialogFlags(form);
        if (form->isWindow())
            fitToScreen(form);
        form->show();
        if (form->isWindow()) {
            // Once more when the window manager has told its frame.
            fitToScreen(form);
            QTimer::singleShot(0, form, [form] { fitToScreen(form); });
        }
        form->raise();
        form->activateWindow();
    }
    return form;
}

QList<QWidget*> loadedForms(QMdiArea* frame)
{
    QList<QWidget*> out;
    if (frame)
        for (QMdiSubWindow* sub : frame->subWindowList())
            if (QWidget* w = sub->widget())
                out << w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!out.contains(w) && !qobject_cast<QMdiSubWindow*>(w) && w->property("Tag").isValid())
            out << w;
    return out;
}

QString tagOf(const QWidget* form)
{
    return form ? form->property("Tag").toString() : QString();
}

}  // namespace Forms
