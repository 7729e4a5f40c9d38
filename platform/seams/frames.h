#pragma once
// The frames the window manager draws around dialogs and message boxes: a title and a close
// button, no minimise or maximise button, and wide enough for the title to show whole. The
// seams apply them where boxes are made and dialogs are shown.

#include <QString>
#include <Qt>

class QWidget;

namespace platform::seams {

// The window flags of a dialog or message box from its current ones: its other hints kept, a
// title, a system menu and a close button. A dialog that asks for a minimise or maximise
// button itself keeps its flags, and so do tool windows, pop-ups and splash screens.
Qt::WindowFlags dialogFlags(Qt::WindowFlags current);
// Applies dialogFlags to a top-level window that is not shown yet.
void applyDialogFlags(QWidget* dialog);

// Places a dialog that is not shown yet and that its form has not placed itself: centred
// over its parent's window, or over the active window when it has no parent, and kept on
// that window's screen.
void centreDialog(QWidget* dialog);

// The width a top-level window needs for its title to show whole in a title bar: the title
// at the application font plus the frame's icon, close button and margins.
int widthForTitle(const QString& title);

}  // namespace platform::seams
