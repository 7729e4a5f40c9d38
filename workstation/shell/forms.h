#pragma once
// The windows that the main window opens by name. Each subsystem registers a factory for
// the forms it builds; the command that opens a form says how (one shared instance or a new
// one per command, inside the frame or a window of its own, modal or not). A form that no
// subsystem has registered is not installed: opening it says so and opens nothing.
//
// A form declares its role to the frame by the dynamic property "Tag" (a text).

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QMdiArea;

namespace Forms {

enum class Instance { Shared, New };
enum class Placement { Child, Separate };
enum class Showing { Modeless, Modal };

struct Kind {
    Instance instance = Instance::Shared;
    Placement placement = Placement::Child;
    Showing showing = Showing::Modeless;
};

using Factory = std::function<QWidget*()>;

// Registers (or, with an empty factory, removes) the form of that name.
void registerForm(const QString& name, Factory factory);
bool isInstalled(const QString& name);
// The names of the registered forms, sorted.
QStringList registeredNames();

// A new instance of the form, not shown and not kept (null when not installed): for tools
// that look at forms without opening them.
QWidget* create(const QString& name);

// The text shown when a command's form is not installed.
QString notInstalledText();

// The shared instance of a form when one is loaded, else null.
QWidget* sharedInstance(const QString& name);

// Opens the form: the shared instance (made on first use) or a new one; `beforeShow` runs
// on it first. A child goes into `frame` (the main window's area); a modal form is shown
// through the modal seam and, when new, is destroyed after it closes. Returns the form
// (null when not installed, after the message, or for a modal new form).
QWidget* open(const QString& name, Kind kind, QMdiArea* frame,
              const std::function<void(QWidget*)>& beforeShow = {});

// The loaded forms: the frame's children and the top-level windows, each once.
QList<QWidget*> loadedForms(QMdiArea* frame);
QString tagOf(const QWidget* form);

}  // namespace Forms
