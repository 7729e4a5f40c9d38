/*
 * Moves the current cell. setRow, setCol, select and navigate all end in moveTo, which settles an
 * open edit, announces leaving the old cell, stores the new position and then announces that one.
 * navigate keeps to the cells past the fixed rows and columns, while the others can land on fixed
 * cells too.
 */
#include "platform/desktop/grid.h"

#include <stdexcept>

namespace platform::desktop {

void Grid::setEditable(Editable editable)
{
    editable_ = editable;
    if (editable == Editable::None)
        cancelEditing();
}

bool Grid::setRow(int row)
{
    return moveTo(row, col_);
}

bool Grid::setCol(int col)
{
    return moveTo(row_, col);
}

bool Grid::select(int row, int col)
{
    return moveTo(row, col);
}

bool Grid::moveTo(int row, int col)
{
    if (rows() == 0 || cols() == 0)
        return false;
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        throw std::out_of_range("grid cell out of range");
    if (row == row_ && col == col_)
        return true;
    // The edit is settled while row_ and col_ still name the old cell, so a refusal leaves the
    // cursor there and emits nothing.
    if (isEditing() && !finishEditing())
        return false;
    emit leaveCell();
    row_ = row;
    col_ = col;
    setCurrentCell(row, col);
    scrollTo(model()->index(row, col));
    emit rowColChange();
    emit enterCell();
    return true;
}

int Grid::firstUserRow() const
{
    return std::min(fixedRows_, rows() - 1);
}

int Grid::firstUserCol() const
{
    return std::min(fixedCols_, cols() - 1);
}

void Grid::navigate(int dRow, int dCol)
{
    if (rows() <= fixedRows_ || cols() <= fixedCols_)
        return;
    int r = std::clamp(row_ + dRow, firstUserRow(), rows() - 1);
    int c = col_;
    if (dCol != 0) {
        const int step = dCol > 0 ? 1 : -1;
        int target = col_;
        int moved = 0;
        // Hidden columns are passed without counting: from 2 with 3 hidden, a dCol of 1 lands on
        // 4.
        for (int k = col_ + step; k >= firstUserCol() && k < cols(); k += step) {
            if (isColumnHidden(k))
                continue;
            target = k;
            if (++moved == std::abs(dCol))
                break;
        }
        c = target;
    }
    moveTo(r, std::max(c, firstUserCol()));
}

}  // namespace platform::desktop
