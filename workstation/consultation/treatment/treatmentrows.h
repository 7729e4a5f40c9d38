#pragma once
// The rules shared by the treatment grids: which price rows an entry row owns, the kinds of
// entry rows, and the money arithmetic of their amounts.
#include "platform/runtime/currency.h"

#include <QString>

namespace Consultation::treatment {

// The columns of both treatment grids.
namespace Col {
enum : int {
    No = 0, Sequence, SubSequence, Name, Quantity, ItemSpec, Price, Unit, DeptName, DeptCode, Amount, Note, ItemClass,
    OutpClass, InpClass, SubjClass, ReckClass, MrClass, Code, Tym, Tymdm, PerComposite, CompositePrice,
    Count
};
}

// Which of the five ownership tests holds, tried in their order; None when none does.
enum class Owner { None, A, B, C, D, E };

// Whether the price row with code `priceCode` and composite code `priceTymdm` (as stored)
// belongs to the entry row with code `entryCode` and composite code `entryTymdm`. The entry
// row's texts and the price row's code are compared trimmed.
Owner OwnerTest(const QString& entryCode, const QString& entryTymdm, const QString& priceCode,
                const QString& priceTymdm);

// A composite code that makes its row a whole order sheet: numeric and shorter than six
// characters (trimmed).
bool IsSheetCode(const QString& tymdm);
// An entry row holding one item of a split order sheet: a code, and a composite code other
// than it (both trimmed).
bool IsSplitSheetItem(const QString& code, const QString& tymdm);

// An amount: the product rounded to ten-thousandths.
platform::runtime::Currency AmountOf(double product);

}  // namespace Consultation::treatment
