#pragma once
// The cells of a Grid: one flat array, row by row, of the raw texts and the attributes a cell
// may carry of its own (colours, alignment, font, tool tip; colours, fonts and tips as indexes
// into small tables of the model), behind a table model that the grid's views and delegate
// read. What a cell shows (its column's format, combo names, check
// state, the fixed look) is the grid's rule; the model asks the grid for it when a view does.
//
// Writing a cell changes only the array: the changes are gathered into one range and the
// views hear of them once, on the next turn of the event loop, or when redrawing is switched
// on again after a fill with it off. Rows and columns are added and taken away with the
// model's insert and remove notifications, so that the views keep their section sizes.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform::desktop {

class Grid;

class GridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // What a cell may carry of its own beside its text: colours as 1-based indexes into the
    // model's colours (0 for the grid's), a tool tip as a 1-based index into its tips (0 for
    // none), the alignment (0 for the column's), a font as a 1-based index into its fonts (0 for
    // the grid's). Cells share one entry per distinct look, so that a cell stays small.
    struct Look {
        quint32 fore = 0;
        quint32 back = 0;
        quint32 toolTip = 0;
        quint16 align = 0;
        quint16 font = 0;
        bool operator==(const Look&) const = default;
    };
    struct Cell {
        enum Flag : quint8 { Written = 1 };
        QString text;      // as stored (raw)
        quint32 look = 0;  // 1-based index into the model's looks, 0 for the plain one
        quint8 flags = 0;  // Written: the cell was set, and so shows its check box
    };

    explicit GridModel(Grid& grid);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    void setRows(int rows);
    void setCols(int cols);
    void insertRowAt(int row);
    void removeRowAt(int row);

    const Cell& cell(int row, int col) const { return cells_[at(row, col)]; }
    Cell& cell(int row, int col) { return cells_[at(row, col)]; }
    // The cell written from code: marked as set and its range noted as changed.
    Cell& touch(int row, int col)
    {
        Cell& c = cell(row, col);
        c.flags |= Cell::Written;
        changed(row, col, row, col);
        return c;
    }
    const Look& look(const Cell& cell) const
    {
        static constexpr Look plain{};
        return cell.look ? looks_[cell.look - 1] : plain;
    }
    // Gives the cell the look the change makes of its own.
    template <class Change>
    void restyle(Cell& cell, Change change)
    {
        Look look = this->look(cell);
        change(look);
        cell.look = lookIndex(look);
    }
    const QFont* font(const Cell& cell) const
    {
        const quint16 font = look(cell).font;
        return font ? &fonts_[font - 1] : nullptr;
    }
    const QColor* colour(quint32 index) const { return index ? &colours_[index - 1] : nullptr; }
    // The index of a colour among the model's (0 for an invalid one).
    quint32 colourIndex(const QColor& colour);
    quint16 fontIndex(const QFont& font);
    QString toolTip(const Cell& cell) const
    {
        const quint32 tip = look(cell).toolTip;
        return tip ? toolTips_[tip - 1] : QString();
    }
    void setToolTip(Cell& cell, const QString& text);

    // Notes a range as changed; the views hear of it once (see above).
    void changed(int row1, int col1, int row2, int col2)
    {
        if (dirtyRow1_ < 0) {
            dirtyRow1_ = row1, dirtyCol1_ = col1, dirtyRow2_ = row2, dirtyCol2_ = col2;
        } else {
            dirtyRow1_ = std::min(dirtyRow1_, row1), dirtyCol1_ = std::min(dirtyCol1_, col1);
            dirtyRow2_ = std::max(dirtyRow2_, row2), dirtyCol2_ = std::max(dirtyCol2_, col2);
        }
        if (redraw_ && !flushPosted_)
            postFlush();
    }
    void changedAll();
    bool redraw() const { return redraw_; }
    void setRedraw(bool redraw);
    // Tells the views of the changes gathered so far.
    void flush();

private:
    std::size_t at(int row, int col) const { return std::size_t(row) * std::size_t(cols_) + std::size_t(col); }
    void postFlush();
    void forgetBeyond();
    quint32 lookIndex(const Look& look);

    Grid& grid_;
    int rows_ = 0;
    int cols_ = 0;
    std::vector<Cell> cells_;
    QList<QFont> fonts_;
    QList<QColor> colours_;
    QStringList toolTips_;
    std::vector<Look> looks_;
    QHash<QByteArray, quint32> lookIndexes_;  // by a look's bytes, its index
    quint32 lastLook_ = 0;                     // the index found last: a range gets one look
    bool redraw_ = true;
    bool flushPosted_ = false;
    int dirtyRow1_ = -1;
    int dirtyCol1_ = -1;
    int dirtyRow2_ = -1;
    int dirtyCol2_ = -1;
};

}  // namespace platform::desktop
