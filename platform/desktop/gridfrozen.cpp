/*
 * Keeps the fixed rows and columns in place while the cells scroll, using three more table views
 * laid over the viewport: top rows, left columns and the corner where they cross. layoutFrozen
 * makes and places them, syncFrozenScroll passes on the grid's scroll position, and frozenEvent
 * hands their mouse events to the grid. frozenCorner_ stands for all three: while it is null, the
 * grid shows its fixed cells itself.
 */
#include "platform/desktop/grid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace platform::desktop {

QSize Grid::frozenSize() const
{
    int width = 0;
    for (int c = 0; c < std::min(fixedCols_, cols()); ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    int height = 0;
    for (int r = 0; r < std::min(fixedRows_, rows()); ++r)
        if (!isRowHidden(r))
            height += QTableView::rowHeight(r);
    return {width, height};
}

QVarLengthArray<QTableView*, 3> Grid::frozenViews() const
{
    if (!frozenCorner_)
        return {};
    return {frozenTop_, frozenLeft_, frozenCorner_};
}

void Grid::layoutFrozen()
{
    if (!frozenCorner_) {
        // Unscrolled, the grid's own view shows the fixed cells where the fixed views
        // would; they are made when the cells first scroll and there are fixed cells.
        if (horizontalScrollBar()->value() == 0 && verticalScrollBar()->value() == 0)
            return;
        if (frozenSize().isNull())
            return;
        frozenTop_ = makeFrozenView();
        frozenLeft_ = makeFrozenView();
        frozenCorner_ = makeFrozenView();
    }
    const QSize fixed = frozenSize();
    const QRect area = viewport()->geometry();
    // Fixed cells can outgrow a small viewport: 300 pixels of them in an area 200 wide give 200.
    const int width = std::min(fixed.width(), area.width());
    const int height = std::min(fixed.height(), area.height());
    const auto place = [this](QTableView* view, bool shown, const QRect& rect) {
        if (view->showGrid() != showGrid())
            view->setShowGrid(showGrid());
        if (view->gridStyle() != gridStyle())
            view->setGridStyle(gridStyle());
        view->setGeometry(rect);
        view->setVisible(shown);
        view->raise();
    };
    // The top strip spans the whole width and the left one the whole height, so they overlap in
    // the corner. Each is raised as it is placed, so the corner view must come last to lie over
    // both.
    place(frozenTop_, height > 0 && cols() > 0, QRect(area.topLeft(), QSize(area.width(), height)));
    place(frozenLeft_, width > 0 && rows() > 0, QRect(area.topLeft(), QSize(width, area.height())));
    place(frozenCorner_, width > 0 && height > 0, QRect(area.topLeft(), QSize(width, height)));
    syncFrozenScroll();
}

void Grid::syncFrozenScroll()
{
    // The flag stops a second pass if setting a scroll bar below leads back here.
    if (syncingFrozen_ || !frozenCorner_)
        return;
    syncingFrozen_ = true;
    const auto follow = [](QScrollBar* bar, int value) {
        // setValue clamps to the bar's range: with a maximum of 450, a position of 500 would stop
        // at 450 and leave the fixed cells out of line with the rest.
        if (bar->maximum() < value)
            bar->setMaximum(value);
        bar->setValue(value);
    };
    // The fixed rows scroll sideways with the cells, the fixed columns up and down.
    follow(frozenTop_->horizontalScrollBar(), horizontalScrollBar()->value());
    follow(frozenTop_->verticalScrollBar(), 0);
    follow(frozenLeft_->horizontalScrollBar(), 0);
    follow(frozenLeft_->verticalScrollBar(), verticalScrollBar()->value());
    follow(frozenCorner_->horizontalScrollBar(), 0);
    follow(frozenCorner_->verticalScrollBar(), 0);
    syncingFrozen_ = false;
}

void Grid::updateGeometries()
{
    // The base class settles the viewport and scroll ranges first, as the fixed views are placed
    // from them.
    QTableView::updateGeometries();
    layoutFrozen();
}

const QTableView* Grid::viewShowing(int row, int col) const
{
    if (!frozenCorner_)
        return this;
    const bool fixedRow = row < fixedRows_;
    const bool fixedCol = col < fixedCols_;
    if (fixedRow && fixedCol)
        return frozenCorner_;
    if (fixedRow)
        return frozenTop_;
    if (fixedCol)
        return frozenLeft_;
    return this;
}

bool Grid::frozenEvent(QTableView* view, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // The grid sees the press as its own, at the point of its viewport beneath.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        // Looked up in the fixed view, since the grid's own indexAt would find the scrolled cell
        // hidden beneath it.
        const QModelIndex index = view->indexAt(pos);
        if (event->type() == QEvent::MouseButtonPress)
            pressAt(index, mouse, view->viewport()->mapTo(this, pos) - viewport()->pos());
        else if (event->type() == QEvent::MouseButtonRelease)
            releaseAt(mouse);
        else
            doubleClickAt(index, mouse);
        return true;
    }
    case QEvent::MouseMove: return true;
    // Sent to the grid's viewport so that the grid scrolls, not the fixed view alone.
    case QEvent::Wheel: QCoreApplication::sendEvent(viewport(), event); return true;
    default: return false;
    }
}

}  // namespace platform::desktop
