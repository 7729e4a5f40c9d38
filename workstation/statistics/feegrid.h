#pragma once
// The fee table shared by the department and doctor statistics and their detail: two
// leading text columns, the due ("应收") and charged ("实收") row totals, then a due and a
// charged column per reckoning class. The class table holds two equal entries per class
// in the dictionary's order and one empty entry at the end: entry k heads column k + 4,
// and a class whose first entry is k has its amounts in columns k + 4 and k + 5.
// Amounts are summed as Currency and written as plain decimal text.

#include "platform/runtime/currency.h"

#include <QList>
#include <QString>

namespace platform::desktop {
class Grid;
}

namespace statistics {

struct ClassEntry {
    QString ClassName;
    QString ClassCode;
};

// The reckoning classes from Quillet.ReckItemClassDict.Find (serial_no order), 2n + 1
// entries. Raises the service's error.
QList<ClassEntry> LoadReckonClasses();

// The header: "<first|<second|>合计费用|>合计费用" and "|>" + each class name, widths,
// "#,##0.00" from column 1 on, both header rows centred, row 1 "应收"/"实收", row 0 merged.
void FormatFeeGrid(platform::desktop::Grid& grid, const QList<ClassEntry>& classes, const QString& first,
                   const QString& second);

// Writes the amounts into the class's two columns of the row; nothing for an empty class
// or one that is not in the table.
void PutClassAmounts(platform::desktop::Grid& grid, const QList<ClassEntry>& classes, const QString& classCode,
                     platform::runtime::Currency due, platform::runtime::Currency charged, int row);

// The cell as an amount; an empty cell is 0.
platform::runtime::Currency amountAt(const platform::desktop::Grid& grid, int row, int col);

// Columns 2 and 3 of rows first..last: the sums of the due (4, 6, ..) and charged (5, 7, ..)
// columns.
void PutRowTotals(platform::desktop::Grid& grid, int first, int last);

// Row `into` gets "合计" in column 0 and the sums of columns 2.. over rows first..last.
void PutColumnTotals(platform::desktop::Grid& grid, int into, int first, int last);

}  // namespace statistics
