#pragma once
// Paints a Grid's cells in the style of the item views, reading each cell's text, colours,
// font, alignment and check state straight from the grid's cell array rather than role by
// role through the model.

#include <QStyledItemDelegate>

namespace platform::desktop {

class Grid;

class GridDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(Grid& grid, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Grid& grid_;
};

}  // namespace platform::desktop
