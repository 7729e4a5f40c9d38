/*
 * Opens windows by name through registered factories. open() finds the factory, reuses a live
 * shared form or makes a new one, lets the caller prepare it, and shows it as a modal dialog, an
 * MDI child or a window of its own. Shared forms are held by QPointer, so one deleted on closing
 * reads as null and is made anew next time.
 */
#include "workstation/core/forms.h"

#include "platform/seams/frames.h"
#include "platform/seams/seams.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace seams = platform::seams;

namespace Forms {

namespace {
// A function-local static is built on first use, so registrations made during static
// initialisation find the table ready.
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

void showChild(QWidget* form, QMdiArea* frame)
{
    // A form that already sits in a sub-window, such as a shared one opened again, is not wrapped
    // a second time.
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!sub && frame) {
        sub = frame->addSubWindow(form);
        // Closing the sub-window deletes it with the form inside; the connection below covers the
        // other direction.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The sub-window goes with its form.
        QObject::connect(form, &QObject::destroyed, sub, [sub] { sub->close(); });
    }
    form->show();
    if (sub) {
        sub->show();
        if (frame)
            frame->setActiveSubWindow(sub);
    }
}
}  // namespace

// A later registration under the same name replaces the earlier one, and an empty factory
// withdraws it.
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
    // Runs on every open, so a reused shared form is prepared again too.
    if (beforeShow)
        beforeShow(form);
    if (kind.showing == Showing::Modal) {
        auto* dialog = qobject_cast<QDialog*>(form);
        if (dialog) {
            // With the attribute left on, closing would delete the dialog and the delete below
            // would hit it a second time.
            if (kind.instance == Instance::New)
                dialog->setAttribute(Qt::WA_DeleteOnClose, false);
            seams::showModal(dialog);
            if (kind.instance == Instance::New) {
                delete dialog;
                // Null here also means the dialog has run and is gone; results must be taken
                // before this point.
                return nullptr;
            }
            return dialog;
        }
        // A form that is not a QDialog gets no modal loop: it blocks the other windows, but open()
        // returns at once.
        form->setWindowModality(Qt::ApplicationModal);
    }
    // A modal form never becomes an MDI child, even when its placement says Child.
    if (kind.placement == Placement::Child && kind.showing == Showing::Modeless)
        showChild(form, frame);
    else {
        if (qobject_cast<QDialog*>(form))
            seams::applyDialogFlags(form);
        form->show();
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
    // Windows outside the frame count only when they carry a Tag property, which leaves out
    // untagged helper windows.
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
