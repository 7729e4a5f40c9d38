/*
 * Stores the cells, answers the views' questions about them and gathers changes into one
 * dataChanged. Rows and columns change between the begin and end notifications, the array and its
 * counts together. The tables of fonts, colours, tips and looks only grow or have an entry
 * overwritten, so an index held by a cell stays good. Changed ranges are joined in the dirty
 * fields until flush sends them, from a queued call or from setRedraw.
 */
#include "platform/desktop/gridmodel.h"

#include "platform/desktop/grid.h"

#include <QColor>

namespace platform::desktop {

GridModel::GridModel(Grid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // The column needs its own check: in a grid of 3 columns, column 3 of row 0 would read the
    // first cell of row 1.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= cols_)
        return {};
    const int r = index.row();
    const int c = index.column();
    const Cell& it = cell(r, c);
    const Look& own = look(it);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return grid_.computeDisplay(r, c, it.text);
    case Qt::TextAlignmentRole: return int(grid_.effectiveAlignment(it, r, c));
    case Qt::BackgroundRole:
        // The cell's own colour wins over that of the fixed cells. An empty QVariant leaves the
        // background to the view.
        if (own.back)
            return colours_[own.back - 1];
        return grid_.isFixed(r, c) ? QVariant(grid_.fixedBack_) : QVariant();
    case Qt::ForegroundRole: return own.fore ? QVariant(colours_[own.fore - 1]) : QVariant();
    case Qt::FontRole: return own.font ? QVariant(fonts_[own.font - 1]) : QVariant();
    // A tip that was cleared keeps its index with an empty text, so the text is checked too.
    case Qt::ToolTipRole: return own.toolTip && !toolTip(it).isEmpty() ? QVariant(toolTip(it)) : QVariant();
    case Qt::CheckStateRole:
        if (grid_.showsCheckBox(it, r, c))
            return grid_.isTickedText(it.text) ? Qt::Checked : Qt::Unchecked;
        return {};
    default: return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return grid_.isFixed(index.row(), index.column()) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridModel::setRows(int rows)
{
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        // New rows go at the end of the array, so the cells already there keep their positions.
        cells_.resize(std::size_t(rows) * std::size_t(cols_));
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        cells_.resize(std::size_t(rows) * std::size_t(cols_));
        rows_ = rows;
        // Must follow the change of rows_, which it reads as the new limit.
        forgetBeyond();
        endRemoveRows();
    }
}

void GridModel::setCols(int cols)
{
    if (cols == cols_)
        return;
    // The array is row by row: every row moves to its new stride.
    std::vector<Cell> moved(std::size_t(rows_) * std::size_t(cols));
    // at() still counts with the old cols_ here, so cols_ may change only after the move. Going
    // from 3 columns to 4, the first cell of row 1 moves from position 3 to 4.
    const int kept = std::min(cols, cols_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < kept; ++c)
            moved[std::size_t(r) * std::size_t(cols) + std::size_t(c)] = std::move(cells_[at(r, c)]);
    if (cols > cols_) {
        beginInsertColumns({}, cols_, cols - 1);
        cells_ = std::move(moved);
        cols_ = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, cols, cols_ - 1);
        cells_ = std::move(moved);
        cols_ = cols;
        forgetBeyond();
        endRemoveColumns();
    }
}

void GridModel::forgetBeyond()
{
    // The changes noted in rows or columns taken away are no longer there to tell.
    dirtyRow2_ = std::min(dirtyRow2_, rows_ - 1);
    dirtyCol2_ = std::min(dirtyCol2_, cols_ - 1);
    // With rows 4 to 9 noted, a cut to 6 rows leaves 4 to 5. A cut to 3 puts the end at 2, before
    // the start, and the range goes back to -1, meaning nothing noted.
    if (dirtyRow1_ > dirtyRow2_ || dirtyCol1_ > dirtyCol2_)
        dirtyRow1_ = dirtyCol1_ = dirtyRow2_ = dirtyCol2_ = -1;
}

void GridModel::insertRowAt(int row)
{
    beginInsertRows({}, row, row);
    // row may be from 0 to rows_; rows_ itself appends after the last row.
    cells_.insert(cells_.begin() + std::ptrdiff_t(at(row, 0)), std::size_t(cols_), Cell{});
    ++rows_;
    endInsertRows();
    // The rows below have moved, so a range noted earlier no longer names the same cells; the
    // whole grid covers them.
    changedAll();
}

void GridModel::removeRowAt(int row)
{
    beginRemoveRows({}, row, row);
    const auto first = cells_.begin() + std::ptrdiff_t(at(row, 0));
    cells_.erase(first, first + cols_);
    --rows_;
    endRemoveRows();
    changedAll();
}

quint16 GridModel::fontIndex(const QFont& font)
{
    const qsizetype at = fonts_.indexOf(font);
    if (at >= 0)
        return quint16(at + 1);
    fonts_.append(font);
    return quint16(fonts_.size());
}

quint32 GridModel::colourIndex(const QColor& colour)
{
    if (!colour.isValid())
        return 0;
    // Most fills give many cells one colour: the last one is looked at first.
    if (!colours_.isEmpty() && colours_.constLast() == colour)
        return quint32(colours_.size());
    const qsizetype at = colours_.indexOf(colour);
    if (at >= 0)
        return quint32(at + 1);
    colours_.append(colour);
    return quint32(colours_.size());
}

void GridModel::setToolTip(Cell& cell, const QString& text)
{
    // A cell's tip is its own entry: changed in place once it has one.
    if (const quint32 tip = look(cell).toolTip) {
        toolTips_[tip - 1] = text;
    } else if (!text.isEmpty()) {
        toolTips_.append(text);
        // After the append, the size of the list is the 1-based index of the new tip.
        restyle(cell, [&](Look& look) { look.toolTip = quint32(toolTips_.size()); });
    }
}

quint32 GridModel::lookIndex(const Look& look)
{
    if (look == Look{})
        return 0;
    if (lastLook_ && looks_[lastLook_ - 1] == look)
        return lastLook_;
    // The bytes can serve as a key because the fields, three of 4 bytes and two of 2, fill the 16
    // bytes without padding. A field that brought padding in could give equal looks different
    // keys.
    const QByteArray key(reinterpret_cast<const char*>(&look), sizeof look);
    quint32& index = lookIndexes_[key];
    // The hash makes a missing entry 0, which no stored look has, as their indexes start at 1.
    if (!index) {
        looks_.push_back(look);
        index = quint32(looks_.size());
    }
    return lastLook_ = index;
}

void GridModel::changedAll()
{
    if (rows_ > 0 && cols_ > 0)
        changed(0, 0, rows_ - 1, cols_ - 1);
}

void GridModel::setRedraw(bool redraw)
{
    redraw_ = redraw;
    if (redraw)
        flush();
}

void GridModel::postFlush()
{
    flushPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before flushing, so that a change made by a listener can post the next call.
            flushPosted_ = false;
            // Redrawing may have been switched off since the call was posted; the range then waits
            // for setRedraw(true).
            if (redraw_)
                flush();
        },
        Qt::QueuedConnection);
}

void GridModel::flush()
{
    if (dirtyRow1_ < 0)
        return;
    const QModelIndex from = index(dirtyRow1_, dirtyCol1_), to = index(dirtyRow2_, dirtyCol2_);
    // Reset before the signal, so that changes made while it is handled start a new range and are
    // not lost.
    dirtyRow1_ = dirtyCol1_ = dirtyRow2_ = dirtyCol2_ = -1;
    emit dataChanged(from, to);
}

}  // namespace platform::desktop
