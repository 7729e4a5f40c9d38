#include "platform/desktop/grid.h"

#include "platform/desktop/griddelegate.h"
#include "platform/desktop/gridtextwidth.h"
#include "platform/desktop/keys.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/format.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace platform::desktop {

namespace {

bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

Grid::Grid(QWidget* parent) : QTableView(parent), model_(new GridModel(*this)), delegate_(new GridDelegate(*this, this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    viewport()->installEventFilter(this);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    fixedBack_ = palette().color(QPalette::Button);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        for (QTableView* view : frozenViews()) {
            view->setColumnHidden(col, isColumnHidden(col));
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
    setRows(50);
    setCols(10);
}

Grid::~Grid() = default;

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
    place(frozenTop_, height > 0 && cols() > 0, QRect(area.topLeft(), QSize(area.width(), height)));
    place(frozenLeft_, width > 0 && rows() > 0, QRect(area.topLeft(), QSize(width, area.height())));
    place(frozenCorner_, width > 0 && height > 0, QRect(area.topLeft(), QSize(width, height)));
    syncFrozenScroll();
}

void Grid::syncFrozenScroll()
{
    if (syncingFrozen_ || !frozenCorner_)
        return;
    syncingFrozen_ = true;
    const auto follow = [](QScrollBar* bar, int value) {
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

}  // namespace

void Grid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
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
        bar->setValue(value);
    }
    if (c >= fixedCols_ && !isColumnHidden(c)) {
        const int left = horizontalHeader()->sectionPosition(c);
        int width = 0;
        for (int k = c; k < c + std::max(1, columnSpan(r, c)) && k < cols(); ++k)
            if (!isColumnHidden(k))
                width += columnWidth(k);
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(scrollValueFor(bar, left, width, fixed.width(), viewport()->width(), hint == PositionAtCenter));
    }
}

// ---------------------------------------------------------------------------------
// Geometry

void Grid::setRows(int rows)
{
    rows = std::max(rows, 0);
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
    const int old = this->cols();
    model_->setCols(cols);
    rawShown_.resize(std::size_t(cols), 1);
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
    setCurrentIndex(model_->index(row, col));
}

void Grid::setFormatString(const QString& format)
{
    formatString_ = format;
    const QString colPart = format.section(QLatin1Char(';'), 0, 0);
    const bool hasRowPart = format.contains(QLatin1Char(';'));
    const QStringList captions = colPart.split(QLatin1Char('|'));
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
            if (!colWidthTwips_.contains(c))
                QTableView::setColumnWidth(c, fontMetrics().horizontalAdvance(caption) + 12);
        }
    }
    if (hasRowPart) {
        const QStringList rowCaptions = format.section(QLatin1Char(';'), 1).split(QLatin1Char('|'));
        if (rowCaptions.size() > rows())
            setRows(int(rowCaptions.size()));
        if (cols() > 0) {
            for (int r = 1; r < rowCaptions.size(); ++r)
                setTextMatrix(r, 0, rowCaptions.at(r));
        }
    }
}

// ---------------------------------------------------------------------------------
// Cells

void Grid::checkCell(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        throw std::out_of_range("grid cell out of range");
}

bool Grid::isFixed(int row, int col) const
{
    return row < fixedRows_ || col < fixedCols_;
}

QString Grid::textMatrix(int row, int col) const
{
    checkCell(row, col);
    return model_->cell(row, col).text;
}

void Grid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    GridModel::Cell& cell = model_->cell(row, col);
    if (!text.isEmpty() && cell.text == text)
        return;
    cell.text = text;
    cell.flags |= GridModel::Cell::Written;
    model_->changed(row, col, row, col);
    if (row >= fixedRows_ && !text.isEmpty())
        growColumn(row, col, text);
    scheduleMerges();
}

void Grid::growColumn(int row, int col, const QString& text)
{
    // A column without a width of its own is as wide as its caption and its texts.
    if (colWidthTwips_.contains(col) || isColumnHidden(col))
        return;
    const int width = columnWidth(col);
    if (width <= 0)
        return;
    if (!rawShown_[std::size_t(col)]) {
        fitColumn(col, width, displayText(row, col));
        return;
    }
    fitColumn(col, width, text);
}

void Grid::fitColumn(int col, int width, const QString& shown)
{
    // Most texts are shown to fit without being measured: the sum of their characters'
    // advances bounds their width.
    if (!widthBound_)
        widthBound_ = TextWidthBound::forFont(font(), this);
    const double bound = widthBound_->sum(shown);
    if (bound >= 0 && int(bound + 0.5) + 12 <= width)
        return;
    const int need = fontMetrics().horizontalAdvance(shown) + 12;
    if (need > width)
        QTableView::setColumnWidth(col, need);
}

void Grid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        widthBound_.reset();
    QTableView::changeEvent(event);
}

QString Grid::displayText(int row, int col) const
{
    return computeDisplay(row, col, textMatrix(row, col));
}

bool Grid::isChecked(int row, int col) const
{
    return isTickedText(textMatrix(row, col));
}

bool Grid::isTickedText(const QString& text)
{
    const QString raw = text.trimmed();
    if (raw.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double value = raw.toDouble(&ok);
    return ok && (value == -1.0 || value == 1.0);
}

bool Grid::showsCheckBox(const GridModel::Cell& cell, int row, int col) const
{
    return (cell.flags & GridModel::Cell::Written) && !isFixed(row, col) && colBoolean_.contains(col);
}

QString Grid::computeDisplay(int row, int col, const QString& raw) const
{
    if (row < fixedRows_ || (col < int(rawShown_.size()) && rawShown_[std::size_t(col)]))
        return raw;
    if (colBoolean_.contains(col))
        return QString();
    const auto combo = colCombo_.constFind(col);
    if (combo != colCombo_.constEnd()) {
        for (const ComboEntry& entry : combo->entries) {
            if (!entry.value.isEmpty() && entry.value == raw)
                return entry.name;
        }
    }
    const QString format = colFormat_.value(col);
    return raw.isEmpty() || format.isEmpty() ? raw : platform::runtime::Format(QVariant(raw), format);
}

Qt::Alignment Grid::effectiveAlignment(const GridModel::Cell& cell, int row, int col) const
{
    if (cell.align)
        return Qt::Alignment(cell.align);
    const auto align = colAlign_.constFind(col);
    if (align != colAlign_.constEnd())
        return *align;
    // A column aligned by its contents: numbers to the right, looked at where a cell is shown.
    return (row >= fixedRows_ && isNumber(cell.text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

bool Grid::displayIsRaw(int col) const
{
    return !colBoolean_.contains(col) && !colCombo_.contains(col) && colFormat_.value(col).isEmpty();
}

void Grid::refreshColumn(int col)
{
    if (col >= 0 && col < int(rawShown_.size()))
        rawShown_[std::size_t(col)] = displayIsRaw(col);
    if (col >= 0 && col < cols() && rows() > 0)
        model_->changed(0, col, rows() - 1, col);
    scheduleMerges();
}

// ---------------------------------------------------------------------------------
// Columns and rows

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
    if (twips < 0) {
        colWidthTwips_.remove(col);
        QTableView::setColumnWidth(col, horizontalHeader()->defaultSectionSize());
        return;
    }
    colWidthTwips_.insert(col, twips);
    QTableView::setColumnWidth(col, std::max(twipsToPixelsX(twips, this), twips > 0 ? captionWidth(col) : 0));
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
        widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    return widest + CaptionPadding;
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
    setColumnHidden(col, hidden);
    for (QTableView* view : frozenViews())
        view->setColumnHidden(col, hidden);
    layoutFrozen();
}

Qt::Alignment Grid::colAlignment(int col) const
{
    return colAlign_.value(col, Qt::AlignLeft | Qt::AlignVCenter);
}

void Grid::setColAlignment(int col, Qt::Alignment alignment)
{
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
    colFormat_.insert(col, format);
    refreshColumn(col);
}

QString Grid::colComboList(int col) const
{
    return colComboText_.value(col);
}

void Grid::setColComboList(int col, const QString& list)
{
    colComboText_.insert(col, list);
    if (list.isEmpty()) {
        colCombo_.remove(col);
    } else {
        ComboList combo;
        QString body = list;
        if (body.startsWith(QLatin1Char('|'))) {
            combo.typing = true;
            body.remove(0, 1);
        }
        for (const QString& part : body.split(QLatin1Char('|'))) {
            ComboEntry entry;
            if (part.startsWith(QLatin1Char('#')) && part.contains(QLatin1Char(';'))) {
                const qsizetype semi = part.indexOf(QLatin1Char(';'));
                entry.value = part.mid(1, semi - 1);
                entry.display = part.mid(semi + 1);
            } else {
                entry.display = part;
            }
            entry.name = entry.display.section(QLatin1Char('\t'), 0, 0);
            combo.entries.append(entry);
        }
        colCombo_.insert(col, combo);
    }
    refreshColumn(col);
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
    forCells(*model_, row1, col1, row2, col2, [&](GridModel::Cell& cell) { cell.align = quint16(alignment); });
}

void Grid::setCellForeColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    forCells(*model_, row1, col1, row2, col2, [&](GridModel::Cell& cell) {
        cell.fore = color;
    });
}

void Grid::setCellBackColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    forCells(*model_, row1, col1, row2, col2, [&](GridModel::Cell& cell) {
        cell.back = color;
    });
}

void Grid::setCellFont(int row1, int col1, int row2, int col2, const QFont& font)
{
    const quint16 index = model_->fontIndex(font);
    forCells(*model_, row1, col1, row2, col2, [&](GridModel::Cell& cell) { cell.font = index; });
}

QFont Grid::cellFont(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return font();
    const QFont* own = model_->font(model_->cell(row, col));
    return own ? *own : font();
}

QColor Grid::cellForeColor(int row, int col) const
{
    if (row >= 0 && row < rows() && col >= 0 && col < cols()) {
        const GridModel::Cell& cell = model_->cell(row, col);
        if (cell.fore.isValid())
            return cell.fore;
    }
    return palette().color(QPalette::Text);
}

QColor Grid::cellBackColor(int row, int col) const
{
    if (row >= 0 && row < rows() && col >= 0 && col < cols()) {
        const GridModel::Cell& cell = model_->cell(row, col);
        if (cell.back.isValid())
            return cell.back;
    }
    return isFixed(row, col) ? fixedBack_ : palette().color(QPalette::Base);
}

void Grid::setCellToolTip(int row, int col, const QString& text)
{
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

// ---------------------------------------------------------------------------------
// Merging

void Grid::setMergeCells(MergeMode mode)
{
    mergeMode_ = mode;
    scheduleMerges();
}

void Grid::setMergeRow(int row, bool merge)
{
    if (merge)
        mergeRows_.insert(row);
    else
        mergeRows_.remove(row);
    scheduleMerges();
}

void Grid::setMergeCol(int col, bool merge)
{
    if (merge)
        mergeCols_.insert(col);
    else
        mergeCols_.remove(col);
    scheduleMerges();
}

void Grid::scheduleMerges()
{
    if (mergeMode_ == MergeMode::Never && spans_.isEmpty())
        return;
    mergesDirty_ = true;
    if (mergesScheduled_)
        return;
    mergesScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            mergesScheduled_ = false;
            if (mergesDirty_)
                applyMerges();
        },
        Qt::QueuedConnection);
}

void Grid::applyMerges()
{
    mergesDirty_ = false;
    clearSpans();
    for (QTableView* view : frozenViews())
        view->clearSpans();
    spans_.clear();
    const int rows = this->rows();
    const int cols = this->cols();
    if (mergeMode_ == MergeMode::Never || rows == 0 || cols == 0) {
        placeEditor();
        return;
    }
    const bool restrictRows = mergeMode_ == MergeMode::RestrictRows || mergeMode_ == MergeMode::RestrictAll;
    const bool restrictCols = mergeMode_ == MergeMode::RestrictColumns || mergeMode_ == MergeMode::RestrictAll;
    const bool fixedOnly = mergeMode_ == MergeMode::FixedOnly;

    std::vector<QString> shown(size_t(rows) * size_t(cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            shown[size_t(r) * size_t(cols) + size_t(c)] = computeDisplay(r, c, textMatrix(r, c));
    const auto text = [&](int r, int c) -> const QString& { return shown[size_t(r) * size_t(cols) + size_t(c)]; };

    // Start column of each cell's run across its row, start row of its run down its column.
    std::vector<int> rowRun(size_t(rows) * size_t(cols));
    std::vector<int> colRun(size_t(rows) * size_t(cols));
    std::vector<char> inRowSpan(size_t(rows) * size_t(cols), 0);
    const auto at = [cols](int r, int c) { return size_t(r) * size_t(cols) + size_t(c); };

    for (int r = 0; r < rows; ++r) {
        const bool merging = mergeRows_.contains(r) && (!fixedOnly || r < fixedRows_);
        int start = 0;
        for (int c = 0; c < cols; ++c) {
            bool join = merging && c > 0 && c != fixedCols_ && !text(r, c).isEmpty() && text(r, c) == text(r, c - 1);
            if (join && restrictRows && r > 0)
                join = rowRun[at(r - 1, c)] == rowRun[at(r - 1, c - 1)];
            if (!join)
                start = c;
            rowRun[at(r, c)] = start;
        }
        for (int c = 0; c < cols;) {
            int end = c;
            while (end + 1 < cols && rowRun[at(r, end + 1)] == c)
                ++end;
            if (end > c) {
                spans_.append(QRect(c, r, end - c + 1, 1));
                for (int k = c; k <= end; ++k)
                    inRowSpan[at(r, k)] = 1;
            }
            c = end + 1;
        }
    }
    for (int c = 0; c < cols; ++c) {
        const bool merging = mergeCols_.contains(c) && (!fixedOnly || c < fixedCols_);
        int start = 0;
        for (int r = 0; r < rows; ++r) {
            bool join = merging && r > 0 && r != fixedRows_ && !inRowSpan[at(r, c)] && !inRowSpan[at(r - 1, c)] &&
                        !text(r, c).isEmpty() && text(r, c) == text(r - 1, c);
            if (join && restrictCols && c > 0)
                join = colRun[at(r, c - 1)] == colRun[at(r - 1, c - 1)];
            if (!join)
                start = r;
            colRun[at(r, c)] = start;
        }
        for (int r = 0; r < rows;) {
            int end = r;
            while (end + 1 < rows && colRun[at(end + 1, c)] == r)
                ++end;
            if (end > r)
                spans_.append(QRect(c, r, 1, end - r + 1));
            r = end + 1;
        }
    }
    for (const QRect& span : spans_) {
        setSpan(span.top(), span.left(), span.height(), span.width());
        for (QTableView* view : frozenViews())
            view->setSpan(span.top(), span.left(), span.height(), span.width());
    }
    placeEditor();
}

QRect Grid::mergedRange(int row, int col)
{
    if (mergesDirty_)
        applyMerges();
    for (const QRect& span : spans_) {
        if (span.contains(col, row))
            return span;
    }
    return QRect(col, row, 1, 1);
}

// ---------------------------------------------------------------------------------
// Cursor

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

void Grid::addItem(const QString& tabbedText, int index)
{
    const int at = index < 0 || index >= rows() ? rows() : index;
    model_->insertRowAt(at);
    if (isEditing() && editRow_ >= at)
        ++editRow_;
    if (!tabbedText.isEmpty()) {
        const QStringList parts = tabbedText.split(QLatin1Char('\t'));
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

// ---------------------------------------------------------------------------------
// Editing

QString Grid::editorInitialText(int row, int col) const
{
    const QString raw = textMatrix(row, col);
    const auto combo = colCombo_.constFind(col);
    if (combo != colCombo_.constEnd()) {
        for (const ComboEntry& entry : combo->entries)
            if (!entry.value.isEmpty() && entry.value == raw)
                return entry.name;
    }
    return raw;
}

QString Grid::committedValue(int col, const QString& text) const
{
    const auto combo = colCombo_.constFind(col);
    if (combo != colCombo_.constEnd()) {
        for (const ComboEntry& entry : combo->entries)
            if (!entry.value.isEmpty() && (entry.name == text || entry.display == text))
                return entry.value;
    }
    return text;
}

bool Grid::editCell()
{
    return beginEdit(nullptr);
}

bool Grid::beginEdit(const QString* typed)
{
    if (isEditing())
        return true;
    if (editable_ == Editable::None || row_ < 0 || col_ < 0)
        return false;
    const int r = row_;
    const int c = col_;
    if (isFixed(r, c) || colBoolean_.contains(c) || isColumnHidden(c))
        return false;
    bool cancel = false;
    emit beforeEdit(r, c, cancel);
    if (cancel || isEditing() || row_ != r || col_ != c)
        return false;
    openEditor(editorInitialText(r, c), typed != nullptr);
    if (typed) {
        if (lineEditor_) {
            lineEditor_->setText(*typed);
        } else if (comboEditor_ && comboEditor_->isEditable()) {
            comboEditor_->setEditText(*typed);
        } else if (comboEditor_) {
            // A list that takes only its entries: the key picks the first one it starts.
            const int found = comboEditor_->findText(*typed, Qt::MatchStartsWith);
            if (found >= 0)
                comboEditor_->setCurrentIndex(found);
        }
    }
    return true;
}

void Grid::openEditor(const QString& initial, bool replaceWithTyped)
{
    editRow_ = row_;
    editCol_ = col_;
    editText_ = initial;
    const auto combo = colCombo_.constFind(col_);
    if (combo != colCombo_.constEnd()) {
        auto* box = new QComboBox(viewport());
        box->setEditable(combo->typing);
        // Entries "name\tmore" drop down in columns; the box shows and matches the name.
        qsizetype columns = 1;
        for (const ComboEntry& entry : combo->entries)
            columns = std::max(columns, entry.display.count(QLatin1Char('\t')) + 1);
        if (columns > 1) {
            auto* model = new QStandardItemModel(int(combo->entries.size()), int(columns), box);
            for (int i = 0; i < combo->entries.size(); ++i) {
                const QStringList parts = combo->entries.at(i).display.split(QLatin1Char('\t'));
                for (int k = 0; k < parts.size(); ++k)
                    model->setItem(i, k, new QStandardItem(parts.at(k)));
            }
            auto* view = new QTableView(box);
            view->horizontalHeader()->hide();
            view->verticalHeader()->hide();
            view->setShowGrid(false);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->setWordWrap(false);
            box->setModel(model);
            box->setView(view);
            view->resizeColumnsToContents();
            view->resizeRowsToContents();
            int width = 2 * view->frameWidth();
            for (int k = 0; k < columns; ++k)
                width += view->columnWidth(k);
            view->setMinimumWidth(width);
        } else {
            for (const ComboEntry& entry : combo->entries)
                box->addItem(entry.name);
        }
        box->setCurrentIndex(int(box->findText(initial)));
        if (combo->typing)
            box->setEditText(initial);
        comboEditor_ = box;
        editor_ = box;
    } else {
        auto* line = new QLineEdit(viewport());
        line->setFrame(false);
        line->setText(initial);
        if (!replaceWithTyped)
            line->selectAll();
        lineEditor_ = line;
        editor_ = line;
    }
    editorTarget()->installEventFilter(this);
    placeEditor();
    editor_->show();
    editorTarget()->setFocus(Qt::OtherFocusReason);
}

QWidget* Grid::editorTarget() const
{
    if (comboEditor_ && comboEditor_->lineEdit())
        return comboEditor_->lineEdit();
    return editor_;
}

void Grid::placeEditor()
{
    if (!editor_ || editRow_ < 0 || editCol_ < 0)
        return;
    editor_->setGeometry(visualRect(model()->index(editRow_, editCol_)));
}

QString Grid::editText() const
{
    if (lineEditor_)
        return lineEditor_->text();
    if (comboEditor_) {
        if (comboEditor_->isEditable() || comboEditor_->currentIndex() >= 0)
            return comboEditor_->currentText();
    }
    return editText_;
}

void Grid::setEditText(const QString& text)
{
    editText_ = text;
    if (lineEditor_) {
        lineEditor_->setText(text);
    } else if (comboEditor_) {
        if (comboEditor_->isEditable())
            comboEditor_->setEditText(text);
        else
            comboEditor_->setCurrentIndex(int(comboEditor_->findText(text)));
    }
}

bool Grid::finishEditing()
{
    if (!isEditing())
        return true;
    if (validating_)
        return false;
    ++validations_;
    const int r = editRow_;
    const int c = editCol_;
    bool cancel = false;
    validating_ = true;
    emit validateEdit(r, c, cancel);
    validating_ = false;
    if (!isEditing())
        return !cancel;
    if (cancel) {
        // The editor stays open with its text; it gets the focus back when the grid's
        // window is the active one (a dialog shown by the handler may have taken it).
        if (window()->isActiveWindow() || QApplication::activeWindow() == nullptr)
            editorTarget()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString text = editText();
    editText_ = text;
    closeEditor();
    if (r < rows() && c < cols())
        setTextMatrix(r, c, committedValue(c, text));
    emit afterEdit(r, c);
    return true;
}

void Grid::cancelEditing()
{
    if (isEditing())
        closeEditor();
}

void Grid::closeEditor()
{
    QWidget* w = editor_;
    QWidget* target = editorTarget();
    editor_ = nullptr;
    lineEditor_ = nullptr;
    comboEditor_ = nullptr;
    editRow_ = editCol_ = -1;
    if (!w)
        return;
    if (target)
        target->removeEventFilter(this);
    // The window's focus widget, also while another window (a picker the editor's check opened)
    // is active: the focus comes back to the grid when this window is active again.
    QWidget* focus = w->window()->focusWidget();
    const bool hadFocus = focus && (focus == w || w->isAncestorOf(focus));
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    w->hide();
    w->deleteLater();
}

void Grid::toggleCheck(int row, int col)
{
    if (editable_ == Editable::None)
        return;
    bool cancel = false;
    emit beforeEdit(row, col, cancel);
    if (cancel)
        return;
    editText_ = isChecked(row, col) ? QStringLiteral("0") : QStringLiteral("-1");
    cancel = false;
    emit validateEdit(row, col, cancel);
    if (cancel)
        return;
    setTextMatrix(row, col, editText_);
    emit afterEdit(row, col);
}

// ---------------------------------------------------------------------------------
// Keys

bool Grid::event(QEvent* event)
{
    // Tab reaches the key handlers (KeyDown 9) before it moves the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(event);
}

void Grid::keyPressEvent(QKeyEvent* event)
{
    // A key the editor's text box did not take comes up to the grid as to any parent, and so
    // does one the grid sent to an editor that could not take it (a disabled one): it goes on
    // to the grid's parents, never back to the editor, which would send it up again without
    // end. Other keys of the editor (its drop-down box) go on to the text box.
    const bool fromEditor = event == keyFromEditor_ || forwardingKey_;
    keyFromEditor_ = nullptr;
    if (fromEditor) {
        event->ignore();
        return;
    }
    if (isEditing()) {
        // A key sent to the grid itself goes on to the editor, once.
        QWidget* target = editorTarget();
        target->setFocus(Qt::OtherFocusReason);
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                       ushort(event->count()));
        const QPointer<Grid> alive(this);
        forwardingKey_ = true;
        QCoreApplication::sendEvent(target, &copy);
        if (alive)
            forwardingKey_ = false;
        event->accept();
        return;
    }
    handleGridKey(event);
}

void Grid::handleGridKey(QKeyEvent* event)
{
    event->accept();
    int code = keyCode(event);
    const int shiftNow = shiftState(event->modifiers());
    if (code != 0) {
        emit keyDown(code, shiftNow);
        if (code == 0)
            return;
    }
    switch (code) {
    case key::Up: navigate(-1, 0); return;
    case key::Down: navigate(1, 0); return;
    case key::Left: navigate(0, -1); return;
    case key::Right: navigate(0, 1); return;
    case key::Home: navigate(0, -cols()); return;
    case key::End: navigate(0, cols()); return;
    case key::PageUp: navigate(-std::max(1, viewport()->height() / std::max(1, QTableView::rowHeight(0))), 0); return;
    case key::PageDown: navigate(std::max(1, viewport()->height() / std::max(1, QTableView::rowHeight(0))), 0); return;
    case key::Tab: QWidget::focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier) &&
                                                event->key() != Qt::Key_Backtab);
        return;
    case key::F2: beginEdit(nullptr); return;
    case key::Escape:
        // The grid has no use for it: it goes on to the window (a dialog closes).
        event->ignore();
        return;
    case key::Return:
    case key::Delete:
    case key::Insert: return;
    case key::Space:
        if (row_ >= 0 && col_ >= 0 && colBoolean_.contains(col_) && !isFixed(row_, col_)) {
            toggleCheck(row_, col_);
            return;
        }
        break;
    default: break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        beginEdit(&text);
}

bool Grid::handleEditorKey(QKeyEvent* event)
{
    const int r = editRow_;
    const int c = editCol_;
    const int validationsBefore = validations_;
    int code = keyCode(event);
    const int shiftNow = shiftState(event->modifiers());
    if (code != 0) {
        emit keyDownEdit(r, c, code, shiftNow);
        if (!isEditing() || code == 0)
            return true;
    }
    int ascii = 0;
    const QString text = event->text();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ascii = 13; break;
    case Qt::Key_Escape: ascii = 27; break;
    case Qt::Key_Backspace: ascii = 8; break;
    default:
        if (text.size() == 1 && text.at(0).isPrint())
            ascii = text.at(0).unicode();
        break;
    }
    if (ascii != 0) {
        const int typed = ascii;
        emit keyPressEdit(r, c, ascii);
        if (!isEditing() || ascii == 0)
            return true;
        if (ascii != typed && typed >= 32 && ascii >= 32) {
            const QString replacement{QChar(char16_t(ascii))};
            if (lineEditor_)
                lineEditor_->insert(replacement);
            else if (comboEditor_ && comboEditor_->lineEdit())
                comboEditor_->lineEdit()->insert(replacement);
            return true;
        }
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A handler that already moved the cursor has committed (or been refused).
        if (validations_ == validationsBefore)
            finishEditing();
        return true;
    case Qt::Key_Escape: cancelEditing(); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (validations_ == validationsBefore && finishEditing()) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            handleGridKey(&copy);
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (lineEditor_) {
            if (validations_ == validationsBefore && finishEditing())
                navigate(event->key() == Qt::Key_Up ? -1 : 1, 0);
            return true;
        }
        return false;
    default: return false;
    }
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
    case QEvent::Wheel: QCoreApplication::sendEvent(viewport(), event); return true;
    default: return false;
    }
}

bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    for (QTableView* view : frozenViews())
        if (watched == view->viewport())
            return frozenEvent(view, event);
    if (watched == viewport() && event->type() == QEvent::KeyPress) {
        // A key reaches the viewport only on its way up from the editor; one that the editor's
        // text box (the focus) had and did not take is marked for the grid.
        keyFromEditor_ = isEditing() && QApplication::focusWidget() == editorTarget() ? event : nullptr;
        return false;
    }
    if (editor_ && watched == editorTarget()) {
        if (event->type() == QEvent::KeyPress)
            return handleEditorKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusOut && !validating_) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            QWidget* now = QApplication::focusWidget();
            const bool inside = now && (now == this || now == editor_ || editor_->isAncestorOf(now));
            if (!inside && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                // Leaving the grid commits the edit; a refused one keeps the editor.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (isEditing() && !finishEditing())
                            editorTarget()->setFocus(Qt::OtherFocusReason);
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------
// Mouse

void Grid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    pressAt(indexAt(pos), event, pos);
}

void Grid::pressAt(const QModelIndex& index, QMouseEvent* event, const QPoint& pos)
{
    mouseRow_ = index.isValid() ? index.row() : -1;
    mouseCol_ = index.isValid() ? index.column() : -1;
    emit mouseDown(mouseButton(event->button()), shiftState(event->modifiers()), pos.x(), pos.y());
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    if (mouseRow_ < 0 || isFixed(mouseRow_, mouseCol_))
        return;
    const bool wasCurrent = mouseRow_ == row_ && mouseCol_ == col_;
    const int r = mouseRow_;
    const int c = mouseCol_;
    if (!moveTo(r, c))
        return;
    if (colBoolean_.contains(c))
        toggleCheck(r, c);
    else if (editable_ == Editable::KeyboardMouse && wasCurrent)
        beginEdit(nullptr);
}

void Grid::mouseReleaseEvent(QMouseEvent* event)
{
    releaseAt(event);
}

void Grid::releaseAt(QMouseEvent* event)
{
    if (pressed_ && event->button() == Qt::LeftButton) {
        pressed_ = false;
        emit gridClick();
    }
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event)
{
    doubleClickAt(indexAt(event->position().toPoint()), event);
}

void Grid::doubleClickAt(const QModelIndex& index, QMouseEvent* event)
{
    emit dblClick();
    if (event->button() != Qt::LeftButton || !index.isValid() || isFixed(index.row(), index.column()))
        return;
    if (index.row() == row_ && index.column() == col_ && editable_ != Editable::None &&
        !colBoolean_.contains(index.column()))
        beginEdit(nullptr);
}

void Grid::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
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

// ---------------------------------------------------------------------------------
// Geometry for pickers and painting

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

int Grid::paint(QPainter& painter, const QRectF& area, int firstRow)
{
    if (mergesDirty_)
        applyMerges();
    QPaintDevice& device = *painter.device();
    const int cols = this->cols();
    std::vector<double> left(size_t(cols) + 1, 0.0);
    {
        double x = area.left();
        for (int c = 0; c < cols; ++c) {
            left[size_t(c)] = x;
            if (!isColumnHidden(c))
                x += twipsToDeviceX(colWidth(c), device);
        }
        left[size_t(cols)] = x;
    }
    const auto colRight = [&](int c) { return left[size_t(c) + 1]; };

    // The rows to paint: the fixed rows again when starting below them.
    QList<int> order;
    if (firstRow > fixedRows_)
        for (int r = 0; r < std::min(fixedRows_, rows()); ++r)
            order.append(r);
    QList<double> tops;
    double y = area.top();
    int next = firstRow;
    for (int r : order) {
        tops.append(y);
        y += twipsToDeviceY(rowHeight(r), device);
    }
    for (int r = firstRow; r < rows(); ++r) {
        if (isRowHidden(r)) {
            next = r + 1;
            continue;
        }
        const double h = twipsToDeviceY(rowHeight(r), device);
        if (y + h > area.bottom() + 0.5 && r > firstRow)
            break;
        order.append(r);
        tops.append(y);
        y += h;
        next = r + 1;
    }
    const auto rowBottom = [&](qsizetype i) {
        return tops.at(i) + twipsToDeviceY(rowHeight(order.at(i)), device);
    };

    painter.save();
    painter.setClipRect(area);
    const QPen gridPen(palette().color(QPalette::Mid), 0);
    for (qsizetype i = 0; i < order.size(); ++i) {
        const int r = order.at(i);
        for (int c = 0; c < cols; ++c) {
            if (isColumnHidden(c))
                continue;
            const QRect span = mergedRange(r, c);
            // A merged range is painted once, from its first shown cell on this page.
            int originCol = span.left();
            while (originCol < c && isColumnHidden(originCol))
                ++originCol;
            if (originCol != c)
                continue;
            const int topRow = span.top();
            if (topRow != r && order.mid(0, i).contains(topRow))
                continue;
            qsizetype lastIndex = i;
            while (lastIndex + 1 < order.size() && order.at(lastIndex + 1) <= span.bottom() &&
                   order.at(lastIndex + 1) == order.at(lastIndex) + 1)
                ++lastIndex;
            const QRectF rect(QPointF(left[size_t(c)], tops.at(i)),
                              QPointF(colRight(span.right()), rowBottom(lastIndex)));
            const CellLook look = cellLook(topRow, span.left());
            painter.fillRect(rect, look.back);
            painter.setPen(gridPen);
            painter.drawRect(rect);
            if (look.checkBox) {
                const double side = std::min(rect.height(), rect.width()) * 0.6;
                const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
                painter.setPen(QPen(look.fore, 0));
                painter.drawRect(box);
                if (look.checked) {
                    painter.drawLine(box.topLeft(), box.bottomRight());
                    painter.drawLine(box.bottomLeft(), box.topRight());
                }
                continue;
            }
            if (look.text.isEmpty())
                continue;
            painter.setFont(look.font);
            painter.setPen(look.fore);
            const double pad = twipsToDeviceX(TextPaddingTwips, device);
            painter.drawText(rect.adjusted(pad, 0, -pad, 0), int(look.alignment), look.text);
        }
    }
    painter.restore();
    return next;
}

Grid::CellLook Grid::cellLook(int row, int col)
{
    CellLook look;
    look.span = mergedRange(row, col);
    const int top = look.span.top();
    const int left = look.span.left();
    look.font = cellFont(top, left);
    look.fore = cellForeColor(top, left);
    look.back = cellBackColor(top, left);
    const QString raw = textMatrix(top, left);
    if (colBoolean_.contains(left) && !isFixed(top, left)) {
        look.checkBox = !raw.isEmpty();
        look.checked = isChecked(top, left);
        look.alignment = Qt::AlignCenter;
        return look;
    }
    look.text = computeDisplay(top, left, raw);
    look.alignment = effectiveAlignment(model_->cell(top, left), top, left);
    return look;
}

}  // namespace platform::desktop
