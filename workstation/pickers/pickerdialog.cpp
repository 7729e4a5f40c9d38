#include "workstation/pickers/pickerdialog.h"

#include "platform/desktop/twips.h"
#include "platform/seams/frames.h"
#include "platform/seams/seams.h"

#include <QApplication>

namespace pickers {

PickerDialog::PickerDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Not yet made on screen and still a dialog: the hints are read when the window is made.
    const Qt::WindowFlags shown = platform::seams::dialogFlags(windowFlags());
    if ((shown & Qt::WindowType_Mask) == windowType())
        overrideWindowFlags(shown);
}

void PickerDialog::Move(qint32 leftTwips, qint32 topTwips)
{
    // The callers' twips count from the corner of the main window (they add its bars to a
    // frame's place in the work area): taken from the screen's corner, the picker would open
    // there whenever the main window is not in that corner.
    QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    const QPoint origin = over && over != this ? over->geometry().topLeft() : QPoint();
    move(origin + QPoint(platform::desktop::twipsToPixelsX(leftTwips, this),
                         platform::desktop::twipsToPixelsY(topTwips, this)));
}

void PickerDialog::ShowModal()
{
    platform::seams::showModal(this);
}

void PickerDialog::SetFormName(const QString& formName)
{
    setObjectName(formName);
}

}  // namespace pickers
