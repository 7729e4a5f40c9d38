#include "workstation/pickers/pickerdialog.h"

#include "platform/desktop/twips.h"
#include "platform/seams/seams.h"

namespace pickers {

void PickerDialog::Move(qint32 leftTwips, qint32 topTwips)
{
    move(platform::desktop::twipsToPixelsX(leftTwips, this), platform::desktop::twipsToPixelsY(topTwips, this));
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
