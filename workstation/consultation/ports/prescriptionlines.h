#pragma once
// What the treatment tab and the printing use of the prescription tab: the checks of the drug
// rows and of a whole order, the build of a grid's order lines into the screen's state
// (CFState::mOrderDetail, which the writers take as it stands), the Enter key of the treatment
// grids and the merge of a priced item into an equal row of the treatment price grid. The
// prescription tab offers them through PrescriptionTab::lines(); a screen whose tab offers
// none skips the calls.
#include "workstation/consultation/ports/tabs.h"

#include <QString>

namespace Consultation {

class PrescriptionLines {
public:
    virtual ~PrescriptionLines() = default;
    // The drug rows' numbers, packages and groups, the group numbers written back to the grid;
    // ok false after the message of the first row that fails.
    virtual void CheckDrugRows(bool& ok) = 0;
    // The open visit and every row of the drug grid (isDrug) or of the treatment grids; ok
    // false after the message of the first failure.
    virtual void CheckOrder(bool isDrug, bool& ok) = 0;
    // The order lines of vsFc (drugs) or vsFcClinic; false when the grid has no data row or
    // a row is refused (reported).
    virtual bool BuildOrderDetail(bool drugs) = 0;
    // Enter in a grid: the next cell or row.
    virtual void HandleGridKey(bool drugGrid) = 0;
    // A priced item added to an equal row of vsFcClinic (merged true); drugs are never merged.
    // The amount counts to four decimals.
    virtual void AddToEqualRow(const QString& itemClass, const QString& itemCode, const QString& itemName,
                               const QString& itemSpec, const QString& units, double amount,
                               const QString& performedBy, const QString& templateId, bool& merged) = 0;
};

// The lines of a screen's prescription tab; null when there is no tab or it offers none.
inline PrescriptionLines* linesOf(PrescriptionTab* tab) { return tab ? tab->lines() : nullptr; }

}  // namespace Consultation
