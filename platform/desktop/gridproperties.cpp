/*
 * Reads and writes the look of grid columns and cells. Column settings sit in maps keyed by column
 * number, and their setters store first and then refresh the column. Cell settings live in the
 * model: the range setters pass through forCells, which clips the range to the grid, and restyle
 * each cell's look there. The cell getters check their indices before asking the model and fall
 * back to the widget's own font, palette or fixed colour when a cell has none.
 */
#include "platform/desktop/grid.h"

namespace platform::desktop {

Qt::Alignment Grid::colAlignment(int col) const
{
    return colAlign_.value(col, Qt::AlignLeft | Qt::AlignVCenter);
}

void Grid::setColAlignment(int col, Qt::Alignment alignment)
{
    // A bare horizontal flag gets vertical centring, so AlignRight is stored as AlignRight |
    // AlignVCenter. This comes before the comparison below, so that repeating the same call finds
    // an equal value and skips the refresh.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    const auto was = colAlign_.constFind(col);
    if (was != colAlign_.constEnd() && *was == alignment)
        return;
    colAlign_.insert(col, alignment);
    refreshColumn(col);
}

QString Grid::colFormat(int col) const
{
    return colFormat_.value(col);
}

void Grid::setColFormat(int col, const QString& format)
{
    // Stored first, so that the refresh and the fit both run against the new format.
    colFormat_.insert(col, format);
    refreshColumn(col);
    fitShownColumn(col);
}

QString Grid::colComboList(int col) const
{
    return colComboText_.value(col);
}

// Keeps the raw text for colComboList() and a parsed form beside it. With "|#1;Red|Blue" the
// leading bar turns typing on; the first entry gets value "1" and display "Red", the second
// display "Blue" and an empty value. An empty list drops the parsed form.
void Grid::setColComboList(int col, const QString& list)
{
    colComboText_.insert(col, list);
    if (list.isEmpty()) {
        colCombo_.remove(col);
    } else {
        ComboList combo;
        QString body = list;
        // One leading bar is taken off; a second one would yield an empty first entry, since split
        // keeps empty parts.
        if (body.startsWith(QLatin1Char('|'))) {
            combo.typing = true;
            body.remove(0, 1);
        }
        for (const QString& part : body.split(QLatin1Char('|'))) {
            ComboEntry entry;
            // Without a semicolon a part such as "#5" is plain display text.
            if (part.startsWith(QLatin1Char('#')) && part.contains(QLatin1Char(';'))) {
                const qsizetype semi = part.indexOf(QLatin1Char(';'));
                entry.value = part.mid(1, semi - 1);
                entry.display = part.mid(semi + 1);
            } else {
                entry.display = part;
            }
            // The name is the display text up to its first tab, or the whole of it when there is
            // no tab.
            entry.name = entry.display.section(QLatin1Char('\t'), 0, 0);
            combo.entries.append(entry);
        }
        colCombo_.insert(col, combo);
    }
    refreshColumn(col);
    fitShownColumn(col);
}

bool Grid::colBoolean(int col) const
{
    return colBoolean_.contains(col);
}

void Grid::setColBoolean(int col, bool boolean)
{
    if (boolean)
        colBoolean_.insert(col);
    else
        colBoolean_.remove(col);
    refreshColumn(col);
}

namespace {

// Every cell of the range (corners in either order) that lies in the grid, marked as set.
template <typename Apply>
void forCells(GridModel& model, int row1, int col1, int row2, int col2, Apply apply)
{
    // Rows 5 to -2 of a four-row grid become 0 to 3. A range wholly outside, or an empty grid,
    // leaves top above bottom and the loops do not run.
    const int top = std::max(std::min(row1, row2), 0), bottom = std::min(std::max(row1, row2), model.rows() - 1);
    const int left = std::max(std::min(col1, col2), 0), right = std::min(std::max(col1, col2), model.cols() - 1);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            apply(model.touch(r, c));
}

}  // namespace

void Grid::setCellAlignment(int row1, int col1, int row2, int col2, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    forCells(*model_, row1, col1, row2, col2, [&](GridModel::Cell& cell) { model_->restyle(cell, [&](GridModel::Look& look) { look.align = quint16(alignment); }); });
}

void Grid::setCellForeColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    // Looked up once before the loop, so the whole range shares one index.
    const quint32 index = model_->colourIndex(color);
    forCells(*model_, row1, col1, row2, col2, [&](GridModel::Cell& cell) { model_->restyle(cell, [&](GridModel::Look& look) { look.fore = index; }); });
}

void Grid::setCellBackColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    const quint32 index = model_->colourIndex(color);
    forCells(*model_, row1, col1, row2, col2, [&](GridModel::Cell& cell) { model_->restyle(cell, [&](GridModel::Look& look) { look.back = index; }); });
}

void Grid::setCellFont(int row1, int col1, int row2, int col2, const QFont& font)
{
    const quint16 index = model_->fontIndex(font);
    forCells(*model_, row1, col1, row2, col2, [&](GridModel::Cell& cell) { model_->restyle(cell, [&](GridModel::Look& look) { look.font = index; }); });
}

QFont Grid::cellFont(int row, int col) const
{
    // Indices are checked before the model is asked for the cell.
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return font();
    const QFont* own = model_->font(model_->cell(row, col));
    return own ? *own : font();
}

QColor Grid::cellForeColor(int row, int col) const
{
    if (row >= 0 && row < rows() && col >= 0 && col < cols()) {
        if (const QColor* fore = model_->colour(model_->look(model_->cell(row, col)).fore))
            return *fore;
    }
    return palette().color(QPalette::Text);
}

QColor Grid::cellBackColor(int row, int col) const
{
    if (row >= 0 && row < rows() && col >= 0 && col < cols()) {
        if (const QColor* back = model_->colour(model_->look(model_->cell(row, col)).back))
            return *back;
    }
    return isFixed(row, col) ? fixedBack_ : palette().color(QPalette::Base);
}

void Grid::setCellToolTip(int row, int col, const QString& text)
{
    // A one-cell range, so row -1 clips to 0 .. -1 and nothing is set.
    forCells(*model_, row, col, row, col, [&](GridModel::Cell& cell) { model_->setToolTip(cell, text); });
}

QString Grid::cellToolTip(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return {};
    return model_->toolTip(model_->cell(row, col));
}

void Grid::setBackColorFixed(const QColor& color)
{
    fixedBack_ = color;
    // The colour belongs to no single cell, so the whole grid is reported as changed.
    model_->changedAll();
}

bool Grid::redraw() const
{
    return model_->redraw();
}

void Grid::setRedraw(bool redraw)
{
    model_->setRedraw(redraw);
}

}  // namespace platform::desktop
