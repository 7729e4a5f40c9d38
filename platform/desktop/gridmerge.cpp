/*
 * Finds neighbouring cells that show the same text and spans them in the main view and the frozen
 * views. The setters only record what may merge and queue one pass for the next turn of the event
 * loop; mergedRange runs that pass at once if it is still due. applyMerges copies the shown texts
 * into a MergeRuns, works out the runs across rows and then those down columns, and keeps the
 * result in spans_, which later lookups read.
 */
#include "platform/desktop/grid.h"

#include <vector>

namespace platform::desktop {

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
    // With merging off and no spans in place there is nothing to do. If spans are left from an
    // earlier mode, the pass must still run, since it is what clears them.
    if (mergeMode_ == MergeMode::Never && spans_.isEmpty())
        return;
    mergesDirty_ = true;
    // A burst of changes shares one queued call. The dirty flag is separate because a lookup may
    // have applied the merges before that call comes, which then does nothing.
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

namespace {

// The runs of equal shown texts that merge: across the rows marked for it, then down the
// columns marked for it, a cell in a row's run never joining a column's.
struct MergeRuns {
    int rows = 0, cols = 0, fixedRows = 0, fixedCols = 0;
    bool restrictRows = false, restrictCols = false, fixedOnly = false;
    std::vector<QString> shown;
    // Start column of each cell's run across its row, start row of its run down its column.
    std::vector<int> rowRun, colRun;
    std::vector<char> inRowSpan;

    size_t at(int r, int c) const { return size_t(r) * size_t(cols) + size_t(c); }
    const QString& text(int r, int c) const { return shown[at(r, c)]; }

    void acrossRow(int r, bool merging, QList<QRect>& spans)
    {
        merging = merging && (!fixedOnly || r < fixedRows);
        int start = 0;
        for (int c = 0; c < cols; ++c) {
            // Empty cells do not join, and no run crosses from the fixed columns into the
            // scrolling ones.
            bool join = merging && c > 0 && c != fixedCols && !text(r, c).isEmpty() && text(r, c) == text(r, c - 1);
            // Restricted merging also wants both cells in one run in the row above, so rows must
            // be handled from the top down. Under a row with runs starting at 0, 0, 2, three equal
            // texts give 0, 0, 2 again: the first two merge and the third stays alone.
            if (join && restrictRows && r > 0)
                join = rowRun[at(r - 1, c)] == rowRun[at(r - 1, c - 1)];
            if (!join)
                start = c;
            // Written for rows that do not merge too, each cell then being its own run, because
            // the row below may compare against it.
            rowRun[at(r, c)] = start;
        }
        for (int c = 0; c < cols;) {
            int end = c;
            while (end + 1 < cols && rowRun[at(r, end + 1)] == c)
                ++end;
            if (end > c) {
                spans.append(QRect(c, r, end - c + 1, 1));
                for (int k = c; k <= end; ++k)
                    inRowSpan[at(r, k)] = 1;
            }
            c = end + 1;
        }
    }

    void downColumn(int c, bool merging, QList<QRect>& spans)
    {
        merging = merging && (!fixedOnly || c < fixedCols);
        int start = 0;
        for (int r = 0; r < rows; ++r) {
            // Cells already taken by a row's run are left out, so that no two spans overlap.
            bool join = merging && r > 0 && r != fixedRows && !inRowSpan[at(r, c)] && !inRowSpan[at(r - 1, c)] &&
                        !text(r, c).isEmpty() && text(r, c) == text(r - 1, c);
            // The column to the left must be finished before this one, as its runs limit where
            // these may join.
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
                spans.append(QRect(c, r, 1, end - r + 1));
            r = end + 1;
        }
    }
};

}  // namespace

void Grid::applyMerges()
{
    // Cleared first, as mergedRange and cellRect start this pass again for as long as the flag is
    // set.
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
    MergeRuns runs;
    runs.rows = rows, runs.cols = cols, runs.fixedRows = fixedRows_, runs.fixedCols = fixedCols_;
    runs.restrictRows = mergeMode_ == MergeMode::RestrictRows || mergeMode_ == MergeMode::RestrictAll;
    runs.restrictCols = mergeMode_ == MergeMode::RestrictColumns || mergeMode_ == MergeMode::RestrictAll;
    runs.fixedOnly = mergeMode_ == MergeMode::FixedOnly;
    const size_t cells = size_t(rows) * size_t(cols);
    runs.shown.resize(cells);
    // Texts are compared as shown, so two different raw values that their format makes alike can
    // merge.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            runs.shown[runs.at(r, c)] = computeDisplay(r, c, model_->cell(r, c).text);
    runs.rowRun.resize(cells);
    runs.colRun.resize(cells);
    runs.inRowSpan.assign(cells, 0);
    // The rows come first because downColumn reads inRowSpan. Unmarked rows are run as well, to
    // fill rowRun.
    for (int r = 0; r < rows; ++r)
        runs.acrossRow(r, mergeRows_.contains(r), spans_);
    for (int c = 0; c < cols; ++c)
        runs.downColumn(c, mergeCols_.contains(c), spans_);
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
    // The rectangles hold columns as x and rows as y: columns 1 to 2 of row 3 are QRect(1, 3, 2,
    // 1). A cell outside them gets a range of its own, so callers need no special case.
    for (const QRect& span : spans_) {
        if (span.contains(col, row))
            return span;
    }
    return QRect(col, row, 1, 1);
}

}  // namespace platform::desktop
