/*
 * Shows candidate rows in a modal grid and hands the chosen one back through public fields.
 * design() puts a list in its starting state, addRows() fills it, and a click or Enter runs
 * choose(), which copies the selected grid row into those fields and ends the dialog. Grid row 0
 * holds the headings, so candidate n stands in grid row n + 1, while flags_ and selected_ count
 * candidates from 0. A Lease hands out one reused list per kind, or a temporary one while that is
 * in use. Column widths follow shares_, after which the input code column may be widened.
 */
#include "dictinput/picklist.h"

#include "platform/desktop/grid.h"
#include "platform/desktop/keys.h"
#include "platform/desktop/twips.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <exception>

namespace pellary {
namespace {

using platform::desktop::Grid;
namespace desk = platform::desktop;

const QColor kRed(255, 0, 0);

struct Design {
    const char* objectName;
    int widthTwips;
    int heightTwips;
    int columns;
};

Design designOf(ListKind kind)
{
    switch (kind) {
    case ListKind::Code: return {"frmCode", 5925, 3315, 3};
    case ListKind::Code1: return {"frmCode1", 5910, 3315, 4};
    case ListKind::CodeComm: return {"frmCodeComm", 5910, 3315, 4};
    }
    // Reached only by a value outside the enumeration, which gets the frmCode design.
    return {"frmCode", 5925, 3315, 3};
}

}  // namespace

PickList::PickList(ListKind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      kind_(kind), grid_(new Grid(this))
{
    setObjectName(QString::fromLatin1(designOf(kind).objectName));
    setSizeGripEnabled(false);

    grid_->setObjectName(QStringLiteral("lvListView"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    font.setBold(false);
    grid_->setFont(font);
    grid_->setFixedCols(0);
    // Row-wide selection is the display option the list switches on.
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);

    connect(grid_, &Grid::keyDown, this, [this](int& keyCode, int) {
        if (keyCode == desk::key::Return)
            choose();
        else if (keyCode == desk::key::Escape)
            cancel();
    });
    connect(grid_, &Grid::gridClick, this, [this] {
        const int r = grid_->mouseRow();
        if (r == 0)
            return;  // the column headings
        // A negative mouse row clears the selection, so choose() finds no row and the list closes
        // without a choice.
        selectRow(r > 0 ? r - 1 : -1);
        choose();
    });
    // Keeps selected_ in step when the keyboard moves the current row. selectRow() sets the grid's
    // row only if it differs, so the two do not call each other without end.
    connect(grid_, &Grid::rowColChange, this, [this] {
        if (grid_->row() >= 1)
            selectRow(grid_->row() - 1);
    });

    design();
}

PickList::~PickList() = default;

// Runs for a new list and again for each reuse, so whatever a look-up can change must be reset
// here, or the next look-up starts with the last one's rows, flags or choice.
void PickList::design()
{
    const Design d = designOf(kind_);
    setWindowTitle(QStringLiteral("请选择"));
    grid_->setRows(1);
    grid_->setFixedRows(1);
    QString format = QStringLiteral("<助记符|<       名     称|< 代 码");
    // The extra bar adds a fourth column without a caption; its width of 0 below keeps it out of
    // sight while choose() can still read its text.
    if (d.columns == 4)
        format += u'|';
    grid_->setFormatString(format);
    grid_->setRows(1);
    if (d.columns == 4)
        grid_->setColWidth(3, 0);
    shares_ = {0.18, 0.5, 0.18};
    flags_.clear();
    selected_ = -1;
    OK = false;
    InputCode.clear();
    ItemName.clear();
    ItemCode.clear();
    Alias.clear();
    ItemCode1.clear();
    OutpClass.clear();
    setResult(0);
    setAttribute(Qt::WA_Moved, false);  // placed as a new window is, unless the caller places it
    placeTwips(0, 0, d.widthTwips, d.heightTwips);
    // Setting the size a reused window already has brings no resize event, so the columns are laid
    // out explicitly.
    layoutColumns();
}

namespace {
// The kept lists, one per kind, deleted as the application ends (its post routines run
// while the widgets can still go).
QPointer<PickList>& keptList(ListKind kind)
{
    static QPointer<PickList> lists[3];
    // The kind's numeric value is the index, so the kinds must number 0 to 2.
    return lists[int(kind)];
}

void deleteKeptLists()
{
    for (ListKind kind : {ListKind::Code, ListKind::Code1, ListKind::CodeComm})
        delete keptList(kind).data();
}
}  // namespace

PickList::Lease::Lease(ListKind kind)
{
    QPointer<PickList>& kept = keptList(kind);
    if (!kept) {
        // Must be tested before the slot is filled. If failed look-ups have emptied the slots
        // again, the routine is registered once more, and its extra run deletes null pointers,
        // which does nothing.
        if (!keptList(ListKind::Code) && !keptList(ListKind::Code1) && !keptList(ListKind::CodeComm))
            qAddPostRoutine(deleteKeptLists);
        kept = new PickList(kind);
    } else if (!kept->leased_) {
        kept->design();
    }
    // The destructor compares against this count, so a lease taken while an exception is already
    // unwinding is not mistaken for a failed one.
    exceptions_ = std::uncaught_exceptions();
    // Read before leased_ is set below: a free kept list is taken, a busy one leads to a separate
    // list.
    kept_ = !kept->leased_;
    list_ = kept_ ? kept.data() : new PickList(kind);
    list_->leased_ = true;
}

PickList::Lease::~Lease()
{
    if (!kept_ || std::uncaught_exceptions() > exceptions_) {
        delete list_;  // a kept one leaves its slot empty: the next look-up makes a new one
        return;
    }
    list_->leased_ = false;
    list_->hide();
}

void PickList::setColumns(const QStringList& captions, const std::vector<int>& widthsTwips)
{
    grid_->setCols(int(captions.size()));
    const double width = std::max(1, widthTwips());
    // Grows but does not shrink; added columns start at -1, meaning no share.
    shares_.resize(std::max(shares_.size(), widthsTwips.size()), -1);
    for (int c = 0; c < captions.size(); ++c) {
        grid_->setTextMatrix(0, c, captions.at(c));
        if (std::size_t(c) < widthsTwips.size()) {
            grid_->setColWidth(c, widthsTwips[std::size_t(c)]);
            // Turns a fixed width into a share: 1185 twips in a window 5925 wide becomes 0.2. A
            // negative width leaves the share the column had.
            if (widthsTwips[std::size_t(c)] >= 0)
                shares_[std::size_t(c)] = widthsTwips[std::size_t(c)] / width;
        }
    }
    layoutColumns();
}

void PickList::addRow(const Candidate& row) { addRows({row}); }

void PickList::addRows(const std::vector<Candidate>& rows)
{
    // The heading counts as a row: on an empty list first is 1, and three candidates fill grid
    // rows 1 to 3.
    const int first = grid_->rows();
    grid_->setUpdatesEnabled(false);
    grid_->setRows(first + int(rows.size()));
    const bool fourth = grid_->cols() > 3;
    int r = first;
    for (const Candidate& row : rows) {
        grid_->setTextMatrix(r, 0, row.inputCode);
        grid_->setTextMatrix(r, 1, row.name);
        grid_->setTextMatrix(r, 2, row.code);
        if (fourth)
            grid_->setTextMatrix(r, 3, row.fourth);
        // One flag per candidate, pushed in row order, since isRed() looks it up by candidate
        // index.
        flags_.push_back(row.flag);
        if (row.flag == u"0")
            grid_->setCellForeColor(r, 0, r, grid_->cols() - 1, kRed);
        ++r;
    }
    grid_->setUpdatesEnabled(true);
    widenCodeColumn();
}

int PickList::rowCount() const { return grid_->rows() - 1; }

void PickList::selectRow(int row)
{
    // Any index out of range, not just -1, clears the selection.
    if (row < 0 || row >= rowCount()) {
        selected_ = -1;
        grid_->clearSelection();
        return;
    }
    selected_ = row;
    if (grid_->row() != row + 1)
        grid_->setRow(row + 1);
    grid_->selectRow(row + 1);
}

int PickList::selectedRow() const { return selected_; }

bool PickList::isRed(int row) const
{
    return row >= 0 && std::size_t(row) < flags_.size() && flags_[std::size_t(row)] == u"0";
}

int PickList::widthTwips() const
{
    return int(std::lround(desk::pixelsToTwipsX(width(), this)));
}

int PickList::heightTwips() const
{
    return int(std::lround(desk::pixelsToTwipsY(height(), this)));
}

void PickList::placeTwips(int left, int top, int width, int height)
{
    // Left and top both 0 mean "not placed": the window is not moved and only its size is set.
    if (left != 0 || top != 0)
        move(desk::twipsToPixelsX(left, this), desk::twipsToPixelsY(top, this));
    setFixedSize(desk::twipsToPixelsX(width, this), desk::twipsToPixelsY(height, this));
}

void PickList::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The grid is in no layout, so it is fitted to the window by hand before the columns are
    // measured against it.
    grid_->setGeometry(rect());
    layoutColumns();
}

// With a grid 6000 twips wide, the starting shares 0.18, 0.5 and 0.18 give columns of 1080, 3000
// and 1080.
void PickList::layoutColumns()
{
    const double w = desk::pixelsToTwipsX(grid_->width(), grid_);
    for (int c = 0; std::size_t(c) < shares_.size() && c < grid_->cols(); ++c) {
        if (shares_[std::size_t(c)] < 0)
            continue;
        grid_->setColWidth(c, int(std::lround(w * shares_[std::size_t(c)])));
        if (c < 3)
            grid_->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Set after the loop, because setColumns() may have given this column a share.
    if (kind_ == ListKind::Code1 && grid_->cols() > 3)
        grid_->setColWidth(3, 0);
    widenCodeColumn();
}

// Works in pixels. Example: the code column has 50 and needs 80, 10 are spare, and the name column
// has 200 but needs 185. Then want is 30, lent 15 and grow 25, so the name column shrinks to 185
// and the code column ends at 75.
void PickList::widenCodeColumn()
{
    // An input code wider than its share takes what the list has to spare beside its columns,
    // then what the name column has beyond its widest name: a cell's text has the column less
    // the item margins and the grid line.
    if (grid_->cols() < 2)
        return;
    const QFontMetricsF fm(grid_->font(), grid_);
    const int line = grid_->showGrid() ? 1 : 0;
    const auto need = [&](int col) {
        int widest = 0;
        // Starts below the heading, so a long caption does not widen the column.
        for (int r = 1; r < grid_->rows(); ++r)
            widest = std::max(widest, int(std::ceil(fm.horizontalAdvance(grid_->textMatrix(r, col)))) + 12 + line);
        return widest;
    };
    const int want = need(0) - grid_->columnWidth(0);
    if (want <= 0)
        return;
    int used = 0;
    for (int c = 0; c < grid_->cols(); ++c)
        used += grid_->isColumnHidden(c) ? 0 : grid_->columnWidth(c);
    // The list's width less its frame: the view's area is laid out only once it shows.
    const int room = grid_->contentsRect().width() - (grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0);
    const int spare = std::max(0, room - used);
    const int lent = std::max(0, std::min(want - spare, grid_->columnWidth(1) - need(1)));
    const int grow = std::min(want, spare + lent);
    if (grow <= 0)
        return;
    grid_->QTableView::setColumnWidth(1, grid_->columnWidth(1) - std::max(0, grow - spare));
    grid_->QTableView::setColumnWidth(0, grid_->columnWidth(0) + grow);
}

// Without a selected row the result fields stay as they are and, with OK still false from
// design(), the dialog ends as rejected.
void PickList::choose()
{
    const int r = selectedRow();
    if (r >= 0) {
        // From candidate index to grid row, past the heading.
        const int g = r + 1;
        InputCode = grid_->textMatrix(g, 0);
        ItemName = grid_->textMatrix(g, 1);
        ItemCode = grid_->textMatrix(g, 2);
        const QString fourth = grid_->cols() > 3 ? grid_->textMatrix(g, 3) : QString();
        if (kind_ == ListKind::Code1)
            OutpClass = fourth;
        else
            ItemCode1 = fourth;
        Alias = isRed(r) ? QStringLiteral("0") : QStringLiteral("1");
        OK = true;
    }
    done(OK ? Accepted : Rejected);
}

void PickList::cancel()
{
    done(Rejected);
}

}  // namespace pellary
