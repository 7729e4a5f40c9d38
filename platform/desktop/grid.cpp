/*
 * Sets up the grid and carries out each change of its shape: the counts of rows and columns, the
 * fixed area, the captions of a format string, and single rows put in or taken out. Cell contents
 * live in the model; the members here hold what refers to them by number, namely the cursor, the
 * open edit and the column settings. A change therefore settles an edit whose cell would vanish,
 * alters the model, then pulls the cursor back into range and schedules the merges again. Header
 * signals carry new sizes to the frozen views and the open editor.
 */
#include "platform/desktop/grid.h"

#include "platform/desktop/griddelegate.h"
#include "platform/desktop/gridtextwidth.h"

#include <QHeaderView>
#include <QScrollBar>

#include <stdexcept>

namespace platform::desktop {

Grid::Grid(QWidget* parent) : QTableView(parent), model_(new GridModel(*this)), delegate_(new GridDelegate(*this, this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    // The view's own editors would bypass editor_, which isEditing goes by, so Qt's triggers are
    // turned off.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    viewport()->installEventFilter(this);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    // Text height plus 6 pixels: a font 20 pixels high gives rows of 26.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    fixedBack_ = palette().color(QPalette::Button);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        // The model grows before setCols resizes shownWidth_, so the header can report a column
        // the array has no place for yet. A known column is marked -1, to have its width read
        // again.
        if (col >= 0 && col < int(shownWidth_.size()))
            shownWidth_[std::size_t(col)] = -1;
        for (QTableView* view : frozenViews()) {
            view->setColumnHidden(col, isColumnHidden(col));
            // Hiding a section makes the header report size 0. Passing that on would overwrite the
            // width the frozen view keeps for showing the column again.
            if (!isColumnHidden(col))
                view->setColumnWidth(col, width);
        }
        layoutFrozen();
        placeEditor();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int height) {
        for (QTableView* view : frozenViews()) {
            view->setRowHidden(row, isRowHidden(row));
            if (!isRowHidden(row))
                view->setRowHeight(row, height);
        }
        layoutFrozen();
        placeEditor();
    });
    // The first scrolling away from the fixed cells makes the views that keep them in place.
    const auto scrolled = [this] {
        if (frozenCorner_)
            syncFrozenScroll();
        else
            layoutFrozen();
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    // Comes after the connections and header settings, so the first sections already follow them.
    // With one fixed row and column, the cursor ends at (1, 1).
    setRows(50);
    setCols(10);
}

Grid::~Grid() = default;

// Makes one overlay view, owned by the grid and left hidden. It shares the model and delegate, so
// it shows the same cells, and it takes no focus or selection, so the keyboard stays with the
// grid.
QTableView* Grid::makeFrozenView()
{
    auto* view = new QTableView(this);
    view->setFocusPolicy(Qt::NoFocus);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->verticalHeader()->setMinimumSectionSize(1);
    // With the grid's default sizes taken over before the model arrives, the loops below need to
    // set just the sections that differ.
    view->horizontalHeader()->setDefaultSectionSize(horizontalHeader()->defaultSectionSize());
    view->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // Set up before it has the model: hidden headers measure no captions.
    view->setModel(model());
    view->setItemDelegate(delegate_);
    view->setWordWrap(wordWrap());
    view->setShowGrid(showGrid());
    view->setGridStyle(gridStyle());
    // From here on the sections and spans follow the grid's through sectionResized and
    // applyMerges; until now they are copied.
    for (int c = 0; c < cols(); ++c) {
        if (isColumnHidden(c))
            view->setColumnHidden(c, true);
        else if (view->columnWidth(c) != columnWidth(c))
            view->setColumnWidth(c, columnWidth(c));
    }
    for (int r = 0; r < rows(); ++r) {
        if (isRowHidden(r))
            view->setRowHidden(r, true);
        else if (view->rowHeight(r) != QTableView::rowHeight(r))
            view->setRowHeight(r, QTableView::rowHeight(r));
    }
    // A span is a QRect with columns as x and rows as y, hence top before left and height before
    // width.
    for (const QRect& span : spans_)
        view->setSpan(span.top(), span.left(), span.height(), span.width());
    view->viewport()->installEventFilter(this);
    for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, [this] { syncFrozenScroll(); });
        connect(bar, &QScrollBar::valueChanged, this, [this] { syncFrozenScroll(); });
    }
    view->hide();
    return view;
}

void Grid::setRows(int rows)
{
    rows = std::max(rows, 0);
    // Cancelled while the edited row still exists in the model.
    if (isEditing() && editRow_ >= rows)
        cancelEditing();
    model_->setRows(rows);
    clampCursor();
    scheduleMerges();
}

void Grid::setCols(int cols)
{
    cols = std::max(cols, 0);
    if (isEditing() && editCol_ >= cols)
        cancelEditing();
    // Columns taken away take their settings with them; added ones start plain.
    for (int c = cols; c < this->cols(); ++c) {
        colWidthTwips_.remove(c);
        colFormat_.remove(c);
        colComboText_.remove(c);
        colCombo_.remove(c);
        colBoolean_.remove(c);
        colAlign_.remove(c);
        mergeCols_.remove(c);
    }
    // Read before the model changes, since cols() asks the model; from here to the new count, the
    // columns are new and need their raw flag worked out.
    const int old = this->cols();
    model_->setCols(cols);
    rawShown_.resize(std::size_t(cols), 1);
    formatted_.resize(std::size_t(cols));
    shownWidth_.assign(std::size_t(cols), -1);
    for (int c = old; c < cols; ++c)
        rawShown_[std::size_t(c)] = displayIsRaw(c);
    clampCursor();
    scheduleMerges();
}

void Grid::setFixedRows(int rows)
{
    const int old = fixedRows_;
    fixedRows_ = std::max(rows, 0);
    fixedAreaChanged(old, fixedCols_);
}

void Grid::setFixedCols(int cols)
{
    const int old = fixedCols_;
    fixedCols_ = std::max(cols, 0);
    fixedAreaChanged(fixedRows_, old);
}

void Grid::fixedAreaChanged(int oldRows, int oldCols)
{
    // Only the cells that came into or left the fixed rows or columns look different.
    const int rows = this->rows();
    const int cols = this->cols();
    // Going from 1 fixed row to 3 in a grid of 50 gives rows 1 to 2; an unchanged count gives an
    // empty range. The cut to rows matters because the fixed count may exceed the grid.
    const int rowFrom = std::min(oldRows, fixedRows_), rowTo = std::min(std::max(oldRows, fixedRows_), rows) - 1;
    if (rowFrom <= rowTo && cols > 0)
        model_->changed(rowFrom, 0, rowTo, cols - 1);
    const int colFrom = std::min(oldCols, fixedCols_), colTo = std::min(std::max(oldCols, fixedCols_), cols) - 1;
    if (colFrom <= colTo && rows > 0)
        model_->changed(0, colFrom, rows - 1, colTo);
    layoutFrozen();
    clampCursor();
    scheduleMerges();
}

// Keeps the cursor on an existing cell, or at -1, -1 when the grid has none. A cursor in the fixed
// area moves to the first cell past it, unless an edit is open or the fixed rows or columns fill
// the grid, where it has nowhere else to go.
void Grid::clampCursor()
{
    const int rows = this->rows();
    const int cols = this->cols();
    if (rows == 0 || cols == 0) {
        row_ = col_ = -1;
        return;
    }
    if (row_ < 0)
        row_ = std::min(fixedRows_, rows - 1);
    if (col_ < 0)
        col_ = std::min(fixedCols_, cols - 1);
    row_ = std::min(row_, rows - 1);
    col_ = std::min(col_, cols - 1);
    if (row_ < fixedRows_ && rows > fixedRows_ && !isEditing())
        row_ = fixedRows_;
    if (col_ < fixedCols_ && cols > fixedCols_ && !isEditing())
        col_ = fixedCols_;
    setCurrentCell(row_, col_);
}

void Grid::setCurrentCell(int row, int col)
{
    // A cell already current and selected (rows added below it, say) is left as it is: the
    // selection model would only select it again.
    const QModelIndex index = model_->index(row, col);
    if (index == currentIndex() && selectionModel()->isSelected(index))
        return;
    setCurrentIndex(index);
}

// Example: "<Name|>Qty;|a|b" makes two columns, left and right aligned, ensures at least three
// rows, and writes "a" and "b" into column 0 of rows 1 and 2.
void Grid::setFormatString(const QString& format)
{
    formatString_ = format;
    const QString colPart = format.section(QLatin1Char(';'), 0, 0);
    const bool hasRowPart = format.contains(QLatin1Char(';'));
    const QStringList captions = colPart.split(QLatin1Char('|'));
    // A format starting with ";" gives row captions alone and leaves the columns as they are. A
    // wholly empty format still counts as one empty caption and so sets one column.
    if (!colPart.isEmpty() || !hasRowPart) {
        setCols(int(captions.size()));
        for (int c = 0; c < captions.size(); ++c) {
            QString caption = captions.at(c);
            if (caption.startsWith(QLatin1Char('<'))) {
                setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
                caption.remove(0, 1);
            } else if (caption.startsWith(QLatin1Char('>'))) {
                setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
                caption.remove(0, 1);
            } else if (caption.startsWith(QLatin1Char('^'))) {
                setColAlignment(c, Qt::AlignHCenter | Qt::AlignVCenter);
                caption.remove(0, 1);
            }
            if (rows() > 0)
                setTextMatrix(0, c, caption);
            // Set in pixels through the view, so no width in twips is recorded and a later format
            // string can size the column anew.
            if (!colWidthTwips_.contains(c))
                QTableView::setColumnWidth(c, captionAdvance(*this, caption) + 12);
        }
    }
    if (hasRowPart) {
        // Takes everything after the first ";", so further semicolons stay in the captions.
        const QStringList rowCaptions = format.section(QLatin1Char(';'), 1).split(QLatin1Char('|'));
        if (rowCaptions.size() > rows())
            setRows(int(rowCaptions.size()));
        if (cols() > 0) {
            // Entry 0 is skipped because row 0 holds the column captions.
            for (int r = 1; r < rowCaptions.size(); ++r)
                setTextMatrix(r, 0, rowCaptions.at(r));
        }
    }
}

void Grid::addItem(const QString& tabbedText, int index)
{
    // An index outside the grid appends instead of failing, unlike removeItem, which throws.
    const int at = index < 0 || index >= rows() ? rows() : index;
    model_->insertRowAt(at);
    // The edit stays with its cell: an edit in row 5 moves to row 6 when a row goes in at 3.
    if (isEditing() && editRow_ >= at)
        ++editRow_;
    if (!tabbedText.isEmpty()) {
        const QStringList parts = tabbedText.split(QLatin1Char('\t'));
        // Surplus parts are dropped, and columns without a part stay untouched.
        for (int c = 0; c < parts.size() && c < cols(); ++c)
            setTextMatrix(at, c, parts.at(c));
    }
    clampCursor();
    placeEditor();
    scheduleMerges();
}

void Grid::removeItem(int row)
{
    if (row < 0 || row >= rows())
        throw std::out_of_range("grid row out of range");
    if (isEditing()) {
        // An edit in the removed row ends uncommitted; one further down moves up with its cell,
        // and placeEditor then moves the editor widget.
        if (editRow_ == row)
            cancelEditing();
        else if (editRow_ > row)
            --editRow_;
    }
    model_->removeRowAt(row);
    clampCursor();
    placeEditor();
    scheduleMerges();
}

}  // namespace platform::desktop
