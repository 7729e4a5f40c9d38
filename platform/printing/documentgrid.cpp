// A grid written onto the pages as it shows: its cells' texts, fonts, colours and lines.
#include "platform/printing/document_p.h"

#include <QFont>

#include <algorithm>

namespace platform::printing {

namespace {

constexpr std::size_t kItemsAfterGrid = 16;

// The print style of a cell's font: its family through the print faces, its point size (a
// pixel size read at 96 dpi).
FontStyle printStyle(const QFont& font)
{
    FontStyle style;
    style.name = font.family();
    style.size = font.pointSizeF() > 0 ? font.pointSizeF()
                 : font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0
                                        : 9;
    style.bold = font.bold();
    style.italic = font.italic();
    style.underline = font.underline();
    style.strikethrough = font.strikeOut();
    return style;
}

// Column bands: the scrolling columns cut between columns to fit the width right of the
// writing position (room), the fixed columns in front of each band when they leave room.
std::vector<std::vector<int>> columnBands(desktop::Grid& grid, const std::vector<int>& shownCols, double room)
{
    std::vector<int> fixedCols, scrollCols;
    double fixedWidth = 0;
    for (int c : shownCols) {
        if (c < grid.fixedCols()) {
            fixedCols.push_back(c);
            fixedWidth += grid.colWidth(c);
        } else {
            scrollCols.push_back(c);
        }
    }
    std::vector<std::vector<int>> bands;
    double total = fixedWidth;
    for (int c : scrollCols)
        total += grid.colWidth(c);
    if (total <= room + 0.5 || scrollCols.empty()) {
        bands.push_back(shownCols);
    } else {
        const bool repeatFixed = !fixedCols.empty() && fixedWidth < room / 2;
        std::vector<int> band = fixedCols;
        double used = fixedWidth;
        bool hasScroll = false;
        for (int c : scrollCols) {
            const double w = grid.colWidth(c);
            if (hasScroll && used + w > room + 0.5) {
                bands.push_back(band);
                band = repeatFixed ? fixedCols : std::vector<int>();
                used = repeatFixed ? fixedWidth : 0;
            }
            band.push_back(c);
            used += w;
            hasScroll = true;
        }
        bands.push_back(band);
    }
    return bands;
}

// The rows of one block on a page.
struct GridBlock {
    std::vector<int> order;
    double used = 0;  // their height
    int next = 0;     // the first row after them
};

// The rows of the block from `first`: the fixed rows again when starting below them, then
// the rows that fit between top and limit (at least one).
GridBlock blockRows(desktop::Grid& grid, int rowCount, int first, double top, double limit)
{
    GridBlock block;
    std::vector<int>& order = block.order;
    double used = 0;
    if (first > grid.fixedRows())
        for (int r = 0; r < std::min(grid.fixedRows(), rowCount); ++r)
            if (!grid.isRowHidden(r)) {
                order.push_back(r);
                used += grid.rowHeight(r);
            }
    const size_t repeated = order.size();
    int next = first;
    for (int r = first; r < rowCount; ++r) {
        next = r + 1;
        if (grid.isRowHidden(r))
            continue;
        const double h = grid.rowHeight(r);
        if (top + used + h > limit + 0.5 && order.size() > repeated) {
            next = r;
            break;
        }
        order.push_back(r);
        used += h;
    }
    block.used = used;
    block.next = next;
    return block;
}

}  // namespace

void Document::drawGrid(desktop::Grid& grid)
{
    d->writeGrid(grid);
    d->xSetSinceDraw = false;
}

void Document::State::writeGrid(desktop::Grid& grid)
{
    if (target() <= 0)
        return;
    const int rowCount = grid.rows();
    std::vector<int> shownCols;
    for (int c = 0; c < grid.cols(); ++c)
        if (!grid.colHidden(c) && grid.colWidth(c) > 0)
            shownCols.push_back(c);
    if (shownCols.empty() || rowCount == 0)
        return;
    const double left = x;
    const std::vector<std::vector<int>> bands = columnBands(grid, shownCols, std::max(width() - mr - left, 1.0));
    const QColor gridLine = grid.palette().color(QPalette::Mid);
    int first = 0;
    while (first < rowCount) {
        const double top = y;
        const double limit = (top > height() - mb || overlay > 0) ? height() : height() - mb;
        const GridBlock block = blockRows(grid, rowCount, first, top, limit);
        for (size_t b = 0; b < bands.size(); ++b) {
            if (b > 0) {
                if (overlay > 0 || !open || pages.size() >= size_t(MaxPages))
                    break;
                openPage();
            }
            writeGridBlock(grid, block.order, bands[b], top, left, gridLine);
        }
        y = top + block.used;
        if (block.next >= rowCount || overlay > 0 || !open || pages.size() >= size_t(MaxPages))
            break;
        openPage();
        first = block.next;
    }
}

// The cells of rows `order` and columns `band` from (left, top); a merged range is one cell.
void Document::State::writeGridBlock(desktop::Grid& grid, const std::vector<int>& order, const std::vector<int>& band,
                                     double top, double left, const QColor& gridLine)
{
    if (const int page = target(); page > 0) {
        // a box and a text per cell at most, and room for the few items a page gets after its
        // grid (the stamps of an end-of-document overlay, a closing line), so that they do not
        // move the page's items into twice the memory
        std::vector<Item>& items = pages[size_t(page) - 1];
        items.reserve(items.size() + 2 * order.size() * band.size() + kItemsAfterGrid);
    }
    std::vector<double> tops, bottoms;  // of each row of the block
    tops.reserve(order.size());
    bottoms.reserve(order.size());
    double yy = top;
    for (int r : order) {
        tops.push_back(yy);
        yy += grid.rowHeight(r);
        bottoms.push_back(yy);
    }
    std::vector<double> widths;  // of each column of the band
    widths.reserve(band.size());
    for (int c : band)
        widths.push_back(grid.colWidth(c));
    const auto inSpan = [](int c, const QRect& span) { return c >= span.left() && c <= span.right(); };
    GridFont font;
    for (size_t i = 0; i < order.size(); ++i) {
        const int r = order[i];
        double cx = left;
        for (size_t k = 0; k < band.size(); ++k) {
            const int c = band[k];
            const double w = widths[k];
            const QRect span = grid.mergedRange(r, c);
            const bool continues = k > 0 && inSpan(band[k - 1], span) && band[k - 1] == c - 1;
            const bool drawnAbove = i > 0 && order[i - 1] == r - 1 && order[i - 1] >= span.top() &&
                                    order[i - 1] <= span.bottom();
            if (continues || drawnAbove) {
                cx += w;
                continue;
            }
            double cw = w;
            for (size_t k2 = k + 1; k2 < band.size() && inSpan(band[k2], span) &&
                                    band[k2] == band[k2 - 1] + 1;
                 ++k2)
                cw += widths[k2];
            size_t last = i;
            while (last + 1 < order.size() && order[last + 1] <= span.bottom() &&
                   order[last + 1] == order[last] + 1)
                ++last;
            const QRectF cell(cx, tops[i], cw, bottoms[last] - tops[i]);
            cx += w;
            writeGridCell(grid.cellLook(r, c), cell, gridLine, font);
        }
    }
}

// One cell: its back and lines, then its check box or its text.
void Document::State::writeGridCell(const desktop::Grid::CellLook& look, const QRectF& cell, const QColor& gridLine,
                                    GridFont& font)
{
    addRect(cell, look.back.isValid() ? look.back : QColor(Qt::white), 15, &gridLine);
    if (look.checkBox) {
        const double side = std::min(cell.height(), cell.width()) * 0.6;
        const QRectF box(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
        addRect(box, QColor(), 15, &look.fore);
        if (look.checked) {
            for (const QLineF& l : {QLineF(box.topLeft(), box.bottomRight()),
                                    QLineF(box.bottomLeft(), box.topRight())}) {
                Item item;
                item.kind = Item::Kind::Line;
                item.line = l;
                item.rect = box;
                item.color = look.fore;
                add(std::move(item));
            }
        }
        return;
    }
    if (look.text.isEmpty())
        return;
    const double pad = desktop::Grid::TextPaddingTwips;
    Qt::Alignment a = look.alignment;
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    if (!font.metrics || !(look.font == font.font)) {
        font.font = look.font;
        font.style = printStyle(look.font);
        font.metrics = &metrics(font.style);
    }
    addTextBox(cell.adjusted(pad, 0, -pad, 0), look.text, a, font.style, *font.metrics, &look.fore, cell);
}

}  // namespace platform::printing
