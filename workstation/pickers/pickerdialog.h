#pragma once
// The window side of a look-ups' picker (data/pickers.h): a dialog placed in twips at the
// caller's position from the corner of the window it opens over, shown through the modal
// seam and named by its form.
#include "workstation/data/pickers.h"

#include <QDialog>

namespace pickers {

class PickerDialog : public QDialog, public outpdata::PickerForm {
public:
    // Made with the flags the modal seam gives a dialog, so that showing it does not set them
    // again (which re-parents the window).
    explicit PickerDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void Move(qint32 leftTwips, qint32 topTwips) override;
    void ShowModal() override;
    void SetFormName(const QString& formName) override;
};

}  // namespace pickers
