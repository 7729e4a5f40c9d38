#pragma once
// The modal pickers the look-ups open: a drug batch picker (frmPhamStock), the batch picker of
// one known drug (frmPhamStockZSD) and the price-item picker (FrmZlxm). A look-up makes a new
// picker per call by form name, gives it its rows (AdoRs), moves it to the caller's position,
// calls FillGrid, shows it modally, reads isOk and the members and unloads it.
// The picker windows register themselves under their form names; until a name has a window
// NewPicker raises. This is the look-ups' side of a picker, without a window: the windows
// (pickers/pickerdialog.h) place and show themselves.
#include "platform/data/recordset.h"

#include <QString>
#include <functional>
#include <memory>

namespace outpdata {

class PickerForm {
public:
    virtual ~PickerForm() = default;

    // The rows to list, on their first record (set before FillGrid).
    platform::data::RecordsetPtr AdoRs;
    // Lists AdoRs from its current record to its end.
    virtual void FillGrid() = 0;
    // Moves the window's top-left corner to the point, given in twips.
    virtual void Move(qint32 leftTwips, qint32 topTwips) = 0;
    // Shows the window modally (through the modal seam) until it is chosen from or closed.
    virtual void ShowModal() = 0;
    // The form name the window was made under (its object name).
    virtual void SetFormName(const QString& formName) = 0;

    // The choice (all pickers).
    bool isOk = false;
    QString PhamCode, PhamName, PhamSpec, PhamUnit;
    double retail = 0;
    float usable = 0;
    QString packSpec, batchTime, PackUnit;
    qint16 packAmount = 0;
    double dosAmount = 0;
    QString dosUnit, Yb;
    // Drug pickers.
    QString DrugPhamIS, strDMBZ, PhamForm, Material;
    // Price-item picker.
    QString ItemClass, PerformedBy, FeeType, OutpClass, InpClass, SubjClass, ReckClass, mrClass;
};

using PickerFactory = std::function<std::unique_ptr<PickerForm>()>;

// Registers (or replaces) the window of a form name (names without regard to case); an empty
// factory removes it.
void RegisterPicker(const QString& formName, PickerFactory factory);
// A new picker of the form name; raises error 429 when no window is registered for it.
std::unique_ptr<PickerForm> NewPicker(const QString& formName);

// Shows the picker modally and answers isOk. The rows are the picker's: the caller keeps its
// own reference.
bool ShowPicker(PickerForm& picker, const platform::data::RecordsetPtr& rows, qint32 leftTwips, qint32 topTwips);

}  // namespace outpdata
