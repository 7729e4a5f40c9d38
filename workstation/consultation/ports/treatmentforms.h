#pragma once
// The window of the template subsystem that the treatment tab opens through Forms by name,
// and what the tab relies on of it.
#include <QString>

class QWidget;

namespace Consultation {

// "frmLabSelect": the order-sheet template picker, made new for one use and shown modally.
// While shown it imports each ticked template into `Opener` through the screen's treatment
// tab (FindSetSameZsd, SelectSheetList, then SelectSheetListMaster or FillGridCliTZSd) and
// switches the screen to the treatment tab.
class frmLabSelect {
public:
    virtual ~frmLabSelect() = default;
    QWidget* Opener = nullptr;  // the screen, set by the opener before the picker is shown
    QString Sheetid;          // the template confirmed last without an import; empty when none
    bool MutiSel = false;
};

}  // namespace Consultation
