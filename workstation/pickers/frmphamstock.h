#pragma once
// The drug stock-batch pickers. frmPhamStock lists the batches a drug search found (of
// several drugs) and refuses a batch without usable stock; frmPhamStockZSD lists the batches
// of the one drug its caller names in PhamCode and PhamName and accepts any batch. The list
// shows package figures; the hidden columns carry what the choice returns. Per row the maker's
// name is looked up (once per supplier within a fill), and in frmPhamStockZSD the drug's
// insurance class.
#include "workstation/pickers/pickerwindow.h"

namespace pickers {

class DrugStockPicker : public PickerWindow {
    Q_OBJECT
public:
    float prRate = 0;

    // Lists AdoRs from its current record to its end.
    void FillGrid() override;

protected:
    DrugStockPicker(const QString& formName, bool oneDrug, QWidget* parent);
    void CopyRow(int row) override;

private:
    bool oneDrug_;
};

class frmPhamStock : public DrugStockPicker {
    Q_OBJECT
public:
    explicit frmPhamStock(QWidget* parent = nullptr);

protected:
    bool Accepts(int row) const override;
};

class frmPhamStockZSD : public DrugStockPicker {
    Q_OBJECT
public:
    explicit frmPhamStockZSD(QWidget* parent = nullptr);
};

// The special-drug class of a batch: by its toxicology class, antibacterials counting only as
// injections ("针" in the dosage form) unless every antibacterial counts.
qint16 BatchDrugClass(const QString& toxiProperty, const QString& phamForm, bool everyAntibacterial);

}  // namespace pickers
