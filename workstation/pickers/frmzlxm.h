#pragma once
// The price-item picker: the priced items a price-item search found (treatments,
// examinations, laboratory tests ...), every one with a stock of 9999; no stock test, no
// colours, no look-ups.
#include "workstation/pickers/pickerwindow.h"

namespace pickers {

class FrmZlxm : public PickerWindow {
    Q_OBJECT
public:
    explicit FrmZlxm(QWidget* parent = nullptr);

    // Lists AdoRs from its current record to its end.
    void FillGrid() override;

protected:
    void CopyRow(int row) override;
};

}  // namespace pickers
