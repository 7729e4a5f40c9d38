#include "workstation/pickers/pickerdialog.h"

#include "platform/seams/seams.h"

namespace pickers {

void PickerDialog::Move(qint32, qint32)
{
    // The callers' twips are not screen positions here (they are taken in a frame of the
    // main window's work area): the picker opens centred over its window (seams::showModal).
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
