#pragma once
// The places where a program reaches a person or the system: message boxes, modal
// dialogs, ending the program and starting outside programs. Each goes through one
// function here; a TestSession (testsession.h) answers and records them instead. The
// boxes and the programs (messages.h, programs.h) need no window; the rest here does.

#include "platform/seams/messages.h"
#include "platform/seams/programs.h"

#include <QString>
#include <Qt>

#include <memory>

class QWidget;
class QDialog;
class QMessageBox;
class QMenu;
class QAction;
class QPoint;

namespace platform::seams {

// The box messageBox shows, made and not shown: the buttons and icon asked for, the dialog
// frame of frames.h, and at least as wide as its title needs.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, Icon icon, const QString& title, const QString& text,
                                            Buttons buttons = Buttons::OK, DefaultButton def = DefaultButton::First);

// Shows a dialog modally, placed by centreDialog (frames.h) unless its form placed it, and
// returns its result code (QDialog::exec).
int showModal(QDialog* dialog);

// Pops a menu up at a screen position and waits for the choice; the chosen entry has
// run (triggered) when this returns it. Null when the menu was left without a choice.
QAction* popupMenu(QMenu* menu, const QPoint& globalPos);

// Asks for a file to open and returns its path; empty when the dialog was cancelled. The
// filter is Qt's ("Programs (*.exe);;All files (*)").
QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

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
