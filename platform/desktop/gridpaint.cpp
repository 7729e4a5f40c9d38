/*
 * Draws the grid on a paint device one page at a time, from a given row on. columnLefts and
 * paintRows first turn the sizes in twips into edges on the device; paint then walks the rows and
 * columns that are shown, and paintCell draws what cellLook has found out about a range. paint
 * returns the first row that did not fit, which is where the next page starts; once it equals the
 * number of rows, the grid is done.
 */
#include "platform/desktop/grid.h"

#include "platform/desktop/twips.h"

#include <QPainter>

#include <vector>

namespace platform::desktop {

namespace {

// The left edge of every column on the device, hidden ones taking no room, and the right
// edge of the last.
std::vector<double> columnLefts(const Grid& grid, const QRectF& area, QPaintDevice& device)
{
    const int cols = grid.cols();
    // One entry more than there are columns, so that column c reaches from left[c] to left[c + 1].
    // From 10 on, widths of 100, hidden and 50 give 10, 110, 110, 160.
    std::vector<double> left(size_t(cols) + 1, 0.0);
    double x = area.left();
    for (int c = 0; c < cols; ++c) {
        left[size_t(c)] = x;
        if (!grid.isColumnHidden(c))
            x += twipsToDeviceX(grid.colWidth(c), device);
    }
    left[size_t(cols)] = x;
    return left;
}

// The rows that fit in the area from firstRow on, with their tops: the fixed rows again when
// starting below them. next is the row after the last one that fitted.
struct PaintRows {
    QList<int> order;
    QList<double> tops;
    int next = 0;
};

PaintRows paintRows(const Grid& grid, const QRectF& area, int firstRow, QPaintDevice& device)
{
    PaintRows rows;
    if (firstRow > grid.fixedRows())
        for (int r = 0; r < std::min(grid.fixedRows(), grid.rows()); ++r)
            rows.order.append(r);
    double y = area.top();
    rows.next = firstRow;
    for (int r : rows.order) {
        rows.tops.append(y);
        y += twipsToDeviceY(grid.rowHeight(r), device);
    }
    for (int r = firstRow; r < grid.rows(); ++r) {
        // Hidden rows take no room but still move next on, so hidden rows at the end do not ask
        // for another page.
        if (grid.isRowHidden(r)) {
            rows.next = r + 1;
            continue;
        }
        const double h = twipsToDeviceY(grid.rowHeight(r), device);
        // Half a unit allows for rounding. The first row is taken even if it is taller than the
        // area, or next would stay at firstRow and the pages would not advance. With the area from
        // 0 to 100 and rows 40 high, two fit: the third would end at 120.
        if (y + h > area.bottom() + 0.5 && r > firstRow)
            break;
        rows.order.append(r);
        rows.tops.append(y);
        y += h;
        rows.next = r + 1;
    }
    return rows;
}

void paintCell(QPainter& painter, const QRectF& rect, const Grid::CellLook& look, const QPen& gridPen, double pad)
{
    painter.fillRect(rect, look.back);
    // The border is drawn after the fill, which would otherwise cover it.
    painter.setPen(gridPen);
    painter.drawRect(rect);
    if (look.checkBox) {
        // The box is sized by the shorter side: a cell of 50 by 20 gets one of 12 by 12 at its
        // centre.
        const double side = std::min(rect.height(), rect.width()) * 0.6;
        const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
        painter.setPen(QPen(look.fore, 0));
        painter.drawRect(box);
        if (look.checked) {
            painter.drawLine(box.topLeft(), box.bottomRight());
            painter.drawLine(box.bottomLeft(), box.topRight());
        }
        return;
    }
    if (look.text.isEmpty())
        return;
    painter.setFont(look.font);
    painter.setPen(look.fore);
    painter.drawText(rect.adjusted(pad, 0, -pad, 0), int(look.alignment), look.text);
}

}  // namespace

int Grid::paint(QPainter& painter, const QRectF& area, int firstRow)
{
    if (mergesDirty_)
        applyMerges();
    QPaintDevice& device = *painter.device();
    const std::vector<double> left = columnLefts(*this, area, device);
    const PaintRows rows = paintRows(*this, area, firstRow, device);
    const QList<int>& order = rows.order;
    // Takes a position in the page's order, not a row number; the two differ as soon as a page
    // starts further down or a row is hidden.
    const auto rowBottom = [&](qsizetype i) { return rows.tops.at(i) + twipsToDeviceY(rowHeight(order.at(i)), device); };

    painter.save();
    painter.setClipRect(area);
    // A pen of width 0 is drawn one pixel wide whatever the painter's scale.
    const QPen gridPen(palette().color(QPalette::Mid), 0);
    const double pad = twipsToDeviceX(TextPaddingTwips, device);
    for (qsizetype i = 0; i < order.size(); ++i) {
        const int r = order.at(i);
        for (int c = 0; c < cols(); ++c) {
            if (isColumnHidden(c))
                continue;
            const QRect span = mergedRange(r, c);
            // A merged range is painted once, from its first shown cell on this page.
            int originCol = span.left();
            // Leading hidden columns are passed over: if a range covers columns 2 to 4 and 2 is
            // hidden, column 3 stands for it and column 4 is skipped.
            while (originCol < c && isColumnHidden(originCol))
                ++originCol;
            if (originCol != c)
                continue;
            const int topRow = span.top();
            if (topRow != r && order.mid(0, i).contains(topRow))
                continue;
            qsizetype lastIndex = i;
            // The rectangle stops at the last row of the range on this page: a range of rows 3 to
            // 9 on a page ending with row 6 is drawn down to the bottom of 6.
            while (lastIndex + 1 < order.size() && order.at(lastIndex + 1) <= span.bottom() &&
                   order.at(lastIndex + 1) == order.at(lastIndex) + 1)
                ++lastIndex;
            const QRectF rect(QPointF(left[size_t(c)], rows.tops.at(i)),
                              QPointF(left[size_t(span.right()) + 1], rowBottom(lastIndex)));
            // The look comes from the range's top-left cell, even where that cell lies in a hidden
            // column or on an earlier page.
            paintCell(painter, rect, cellLook(topRow, span.left()), gridPen, pad);
        }
    }
    painter.restore();
    return rows.next;
}

Grid::CellLook Grid::cellLook(int row, int col)
{
    CellLook look;
    // What follows is read from the top-left cell of the range, so any cell of it gives the same
    // look.
    look.span = mergedRange(row, col);
    const int top = look.span.top();
    const int left = look.span.left();
    look.font = cellFont(top, left);
    look.fore = cellForeColor(top, left);
    look.back = cellBackColor(top, left);
    const QString raw = textMatrix(top, left);
    // Fixed cells of a boolean column, such as its heading, go on to show their text.
    if (colBoolean_.contains(left) && !isFixed(top, left)) {
        // Without raw text there is no box either, and as the text is left unset, paintCell draws
        // just the background and border.
        look.checkBox = !raw.isEmpty();
        look.checked = isChecked(top, left);
        look.alignment = Qt::AlignCenter;
        return look;
    }
    // The same conversion the model uses for its display role, so the page shows the text the
    // views show.
    look.text = computeDisplay(top, left, raw);
    look.alignment = effectiveAlignment(model_->cell(top, left), top, left);
    return look;
}

}  // namespace platform::desktop
