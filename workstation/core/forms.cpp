#include "workstation/core/forms.h"

#include "platform/seams/seams.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>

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

void showChild(QWidget* form, QMdiArea* frame)
{
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    // A form laid out by hand has no size hint: its new sub-window takes the size the form gave
    // itself, within the frame (without it the sub-window shrinks to its title bar).
    const bool ownSize = !sub && frame && !form->layout() && form->testAttribute(Qt::WA_Resized);
    const QSize size = form->size();
    if (!sub && frame) {
        sub = frame->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The sub-window goes with its form.
        QObject::connect(form, &QObject::destroyed, sub, [sub] { sub->close(); });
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
    if (kind.showing == Showing::Modal) {
        auto* dialog = qobject_cast<QDialog*>(form);
        if (dialog) {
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
