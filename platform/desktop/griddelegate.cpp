/*
 * Fills the style option for one cell, falling back to the base class when the index belongs to
 * another model or lies outside this one. Alignment, check box and display text are decided by the
 * grid's own helpers, so painting follows its column rules.
 */
#include "platform/desktop/griddelegate.h"

#include "platform/desktop/grid.h"
#include "platform/desktop/gridmodel.h"

namespace platform::desktop {

GridDelegate::GridDelegate(Grid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    const GridModel& model = *grid_.model_;
    if (index.model() != &model || index.row() >= model.rows() || index.column() >= model.cols()) {
        QStyledItemDelegate::initStyleOption(option, index);
        return;
    }
    const int r = index.row();
    const int c = index.column();
    const GridModel::Cell& cell = model.cell(r, c);
    option->index = index;
    if (const QFont* font = model.font(cell)) {
        // Attributes the cell's font leaves unset come from the view's font; the metrics must be
        // rebuilt to match the result.
        option->font = font->resolve(option->font);
        option->fontMetrics = QFontMetrics(option->font);
    }
    option->displayAlignment = grid_.effectiveAlignment(cell, r, c);
    if (const QColor* fore = model.colour(model.look(cell).fore))
        option->palette.setBrush(QPalette::Text, *fore);
    if (grid_.showsCheckBox(cell, r, c)) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = grid_.isTickedText(cell.text) ? Qt::Checked : Qt::Unchecked;
    }
    QString text = grid_.computeDisplay(r, c, cell.text);
    if (!text.isEmpty()) {
        option->features |= QStyleOptionViewItem::HasDisplay;
        // Text layout breaks lines at the line separator, not at a plain newline.
        text.replace(u'\n', QChar::LineSeparator);
        option->text = std::move(text);
    }
    // A cell's own colour wins over the fixed cells' background.
    if (const QColor* back = model.colour(model.look(cell).back))
        option->backgroundBrush = *back;
    else if (grid_.isFixed(r, c))
        option->backgroundBrush = grid_.fixedBack_;
    else
        option->backgroundBrush = QBrush();
    option->styleObject = nullptr;
}

}  // namespace platform::desktop
