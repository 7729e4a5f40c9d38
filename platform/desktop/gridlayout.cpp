#include "platform/desktop/grid.h"

#include "platform/desktop/gridtextwidth.h"
#include "platform/desktop/twips.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <cmath>
#include <stdexcept>

namespace platform::desktop {

namespace {

// The scroll value that shows [start, start + size) in the part of the extent that the
// fixed band leaves.
int scrollValueFor(const QScrollBar* bar, int start, int size, int fixed, int extent, bool centre)
{
    const int value = bar->value();
    if (centre)
        return start - fixed - (extent - fixed - size) / 2;
    if (start < value + fixed)
        return start - fixed;
    if (start + size > value + extent)
        return std::min(start - fixed, start + size - extent);
    return value;
}

// Whether the layout to come leaves the bar as it is or only lengthens its range: rows or
// columns added or taken away since the last one may bring a bar in or take it away (and with
// it a strip of the viewport), or shorten the range under the value.
bool barSettled(const QScrollBar* bar, int length, int extent)
{
    return bar->maximum() > 0 ? length - extent >= bar->maximum() : length <= extent;
}

// Sets a bar whose range a pending layout has yet to widen: to the range that layout gives
// (the header's length past the viewport), so that the value is not cut short.
void setScrolled(QScrollBar* bar, int value, bool laidOut, int length, int extent)
{
    if (!laidOut && length - extent > bar->maximum())
        bar->setMaximum(length - extent);
    bar->setValue(value);
}

}  // namespace

void Grid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    // The headers know every row and column at once; only the scroll ranges wait for the
    // view's layout. While that layout would show the same bars, it is left for its turn, so
    // that rows added one by one, each made current, lay a hidden view out once.
    const int rowsLength = verticalHeader()->length(), colsLength = horizontalHeader()->length();
    const bool laidOut = !barSettled(verticalScrollBar(), rowsLength, viewport()->height()) ||
                         !barSettled(horizontalScrollBar(), colsLength, viewport()->width());
    if (laidOut)
        executeDelayedItemsLayout();
    const int r = index.row();
    const int c = index.column();
    const QSize fixed = frozenSize();
    if (r >= fixedRows_ && !isRowHidden(r)) {
        const int top = verticalHeader()->sectionPosition(r);
        int height = 0;
        for (int k = r; k < r + std::max(1, rowSpan(r, c)) && k < rows(); ++k)
            height += QTableView::rowHeight(k);
        QScrollBar* bar = verticalScrollBar();
        int value = scrollValueFor(bar, top, height, fixed.height(), viewport()->height(), hint == PositionAtCenter);
        if (hint == PositionAtTop)
            value = top - fixed.height();
        else if (hint == PositionAtBottom)
            value = top + height - viewport()->height();
        setScrolled(bar, value, laidOut, rowsLength, viewport()->height());
    }
    if (c >= fixedCols_ && !isColumnHidden(c)) {
        const int left = horizontalHeader()->sectionPosition(c);
        int width = 0;
        for (int k = c; k < c + std::max(1, columnSpan(r, c)) && k < cols(); ++k)
            if (!isColumnHidden(k))
                width += columnWidth(k);
        QScrollBar* bar = horizontalScrollBar();
        setScrolled(bar, scrollValueFor(bar, left, width, fixed.width(), viewport()->width(), hint == PositionAtCenter),
                    laidOut, colsLength, viewport()->width());
    }
}

void Grid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        widthBound_.reset();
        measuredNeeds_.clear();
    }
    QTableView::changeEvent(event);
}

int Grid::colWidth(int col) const
{
    if (colWidthTwips_.contains(col))
        return colWidthTwips_.value(col);
    return int(std::lround(pixelsToTwipsX(columnWidth(col), this)));
}

void Grid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols())
        throw std::out_of_range("grid column out of range");
    shownWidth_[std::size_t(col)] = -1;  // a width of its own (or none) changes what may grow
    if (twips < 0) {
        colWidthTwips_.remove(col);
        const int pixels = horizontalHeader()->defaultSectionSize();
        QTableView::setColumnWidth(col, isColumnHidden(col) ? pixels : fittedWidth(col, pixels));
        return;
    }
    colWidthTwips_.insert(col, twips);
    const int pixels = twipsToPixelsX(twips, this);
    // A hidden column is fitted when it is shown again.
    QTableView::setColumnWidth(col, twips > 0 && !isColumnHidden(col) ? fittedWidth(col, pixels) : pixels);
}

int Grid::captionWidth(int col) const
{
    if (fixedRows_ <= 0 || rows() == 0)
        return 0;
    const QString caption = displayText(0, col);
    // A caption spread over equal neighbours belongs to all of them.
    if (caption.isEmpty() || (col > 0 && displayText(0, col - 1) == caption) ||
        (col + 1 < cols() && displayText(0, col + 1) == caption))
        return 0;
    int widest = 0;
    for (const QString& line : caption.split(u'\n'))
        widest = std::max(widest, captionAdvance(*this, line));
    return widest + captionPadding();
}

int Grid::captionPadding() const
{
    // As the style draws an item's text: a focus frame's margin and a pixel on either side,
    // and the pixel the grid line takes.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + (showGrid() ? 1 : 0);
}

int Grid::rowHeight(int row) const
{
    return int(std::lround(pixelsToTwipsY(QTableView::rowHeight(row), this)));
}

void Grid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows())
        throw std::out_of_range("grid row out of range");
    QTableView::setRowHeight(row, twips < 0 ? verticalHeader()->defaultSectionSize() : twipsToPixelsY(twips, this));
}

bool Grid::colHidden(int col) const
{
    return isColumnHidden(col);
}

void Grid::setColHidden(int col, bool hidden)
{
    if (col < 0 || col >= cols())
        throw std::out_of_range("grid column out of range");
    if (hidden && isEditing() && editCol_ == col)
        cancelEditing();
    const bool shown = !hidden && isColumnHidden(col);
    setColumnHidden(col, hidden);
    for (QTableView* view : frozenViews())
        view->setColumnHidden(col, hidden);
    if (shown)
        fitShownColumn(col);  // to what was written while it was hidden
    layoutFrozen();
}

void Grid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeEditor();
}

void Grid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeEditor();
}

QRect Grid::cellRect(int row, int col)
{
    if (mergesDirty_)
        applyMerges();
    executeDelayedItemsLayout();
    const QTableView* view = viewShowing(row, col);
    QRect rect = view->visualRect(model()->index(row, col));
    // The fixed views lie over the viewport, at its top-left corner.
    rect.translate(viewport()->pos());
    return rect;
}

int Grid::colPos(int col) const
{
    const int x = col < fixedCols_ ? horizontalHeader()->sectionPosition(col) : columnViewportPosition(col);
    return int(std::lround(pixelsToTwipsX(x + viewport()->x(), this)));
}

int Grid::rowPos(int row) const
{
    const int y = row < fixedRows_ ? verticalHeader()->sectionPosition(row) : rowViewportPosition(row);
    return int(std::lround(pixelsToTwipsY(y + viewport()->y(), this)));
}

QSize Grid::sizeTwips() const
{
    int width = 0;
    for (int c = 0; c < cols(); ++c)
        if (!isColumnHidden(c))
            width += colWidth(c);
    int height = 0;
    for (int r = 0; r < rows(); ++r)
        if (!isRowHidden(r))
            height += rowHeight(r);
    return {width, height};
}

}  // namespace platform::desktop
