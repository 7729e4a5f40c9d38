/*
 * Lays out a fee table with two columns for each reckoning class, amount due and amount charged,
 * and fills in amounts and totals. LoadReckonClasses returns each class twice and an empty entry
 * at the end; the other functions rely on this, with entry k belonging to column k + 4. Columns 2
 * and 3 hold the row totals, and from column 2 on even columns are due and odd ones charged. The
 * amounts are read back from the cells' text, so the order is format, class amounts, row totals,
 * column totals.
 */
#include "workstation/statistics/feegrid.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/desktop/grid.h"
#include "platform/runtime/currency_ops.h"
#include "workstation/statistics/statrecords.h"

#include <vector>

namespace rt = platform::runtime;
using platform::desktop::Grid;

namespace statistics {

QList<ClassEntry> LoadReckonClasses()
{
    QList<ClassEntry> classes;
    platform::data::RecordsetPtr rs;
    try {
        auto dict = platform::automation::createObject(u"Quillet.ReckItemClassDict");
        rs = recordsetOf(dict->call(u"Find"));
        if (rs->isOpen() && !rs->eof()) {
            // The field positions are looked up once, before the loop, and just when there is a
            // row to read.
            const int name = requireField(*rs, QStringLiteral("class_name"));
            const int code = requireField(*rs, QStringLiteral("Class_Code"));
            for (; !rs->eof(); rs->moveNext()) {
                const ClassEntry e{textOf(rs->value(name)), textOf(rs->value(code))};
                // Twice, once for each column of the pair: classes A and B give A, A, B, B and the
                // empty entry.
                classes << e << e;
            }
        }
        closeQuietly(rs);
    } catch (...) {
        // The recordset is closed before the error goes on to the caller, who has to handle it.
        closeQuietly(rs);
        throw;
    }
    classes.append(ClassEntry{});
    return classes;
}

void FormatFeeGrid(Grid& grid, const QList<ClassEntry>& classes, const QString& first, const QString& second)
{
    QString format = QStringLiteral("<%1|<%2|>合计费用|>合计费用").arg(first, second);
    // Stops before the empty last entry, which gets no column.
    for (int k = 0; k + 1 < classes.size(); ++k)
        format += QStringLiteral("|>") + classes[k].ClassName;
    grid.setRows(2);
    grid.setFormatString(format);
    grid.setRows(2);
    grid.setFixedRows(2);
    grid.setFixedCols(0);
    grid.setEditable(false);
    grid.setColWidth(0, 1200);
    grid.setColWidth(1, 1200);
    for (int c = 2; c < grid.cols(); ++c)
        grid.setColWidth(c, 1400);
    for (int c = 1; c < grid.cols(); ++c)
        grid.setColFormat(c, QStringLiteral("#,##0.00"));
    for (int c = 2; c < grid.cols(); ++c)
        grid.setTextMatrix(1, c, c % 2 == 0 ? QStringLiteral("应收") : QStringLiteral("实收"));
    grid.setCellAlignment(0, 0, 1, grid.cols() - 1, Qt::AlignCenter);
    grid.setMergeCells(Grid::MergeMode::Free);
    // Equal neighbours in the top row merge, so each repeated heading spans its due and charged
    // columns.
    grid.setMergeRow(0, true);
}

void PutClassAmounts(Grid& grid, const QList<ClassEntry>& classes, const QString& classCode, rt::Currency due,
                     rt::Currency charged, int row)
{
    // Steps from pair to pair: the second class has k = 2 and fills columns 6 and 7. The amounts
    // replace what the cells held, and a code not in the list writes nothing.
    for (int k = 0; k + 1 < classes.size(); k += 2) {
        if (!classes[k].ClassCode.isEmpty() && classes[k].ClassCode == classCode) {
            grid.setTextMatrix(row, k + 4, rt::CStr(due));
            grid.setTextMatrix(row, k + 5, rt::CStr(charged));
        }
    }
}

rt::Currency amountAt(const Grid& grid, int row, int col)
{
    const QString text = grid.textMatrix(row, col);
    // A blank cell counts as zero and is not passed to the conversion.
    return text.trimmed().isEmpty() ? rt::Currency{} : rt::CCur(text);
}

void PutRowTotals(Grid& grid, int first, int last)
{
    for (int r = first; r <= last; ++r) {
        rt::Currency due{}, charged{};
        // Starts at 4 to keep the old totals out of the sum. Cells of 10, 8, 5 and 5 in columns 4
        // to 7 give 15 due and 13 charged.
        for (int c = 4; c < grid.cols(); ++c)
            (c % 2 == 0 ? due : charged) = (c % 2 == 0 ? due : charged) + amountAt(grid, r, c);
        grid.setTextMatrix(r, 2, rt::CStr(due));
        grid.setTextMatrix(r, 3, rt::CStr(charged));
    }
}

// The row "into" must lie outside first to last, or its earlier total would be counted again.
// Columns 2 and 3 are summed as well, so the row totals have to be there first; an empty range
// gives zeros.
void PutColumnTotals(Grid& grid, int into, int first, int last)
{
    grid.setTextMatrix(into, 0, QStringLiteral("合计"));
    for (int c = 2; c < grid.cols(); ++c) {
        rt::Currency sum{};
        for (int r = first; r <= last; ++r)
            sum = sum + amountAt(grid, r, c);
        grid.setTextMatrix(into, c, rt::CStr(sum));
    }
}

}  // namespace statistics
