// Tables: column formats, settings on ranges of cells, rows written onto the pages.
#include "platform/printing/document_p.h"

#include "platform/desktop/colors.h"

#include <algorithm>

namespace platform::printing {

namespace {

// The double modulo folds a code of either sign into 0..2: -1 gives (-1 + 3) % 3 = 2, right
// aligned, and 4 gives 1, centred. Each result also centres vertically.
Qt::Alignment cellAlignment(int code)
{
    switch (((code % 3) + 3) % 3) {
    case 1:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The setting s of a cell: the last matching setting wins.
QVariant settingOf(const Table& table, TableSetting s, int row, int col)
{
    // Stays invalid when no setting covers the cell; callers test isValid() to tell an unset cell
    // from one set to 0.
    QVariant value;
    for (const auto& c : table.settings)
        if (c.setting == s && c.covers(row, col))
            value = c.value;
    return value;
}

// Row 0 is the header, the body rows are 1..n.
const QStringList& cellsOf(const Table& table, int row)
{
    // row must lie in 0..rows.size(). The reference points into the table, so it holds only until
    // the header or rows change.
    return row == 0 ? table.header : table.rows[size_t(row) - 1];
}

// A row's height: the largest row height set on its cells, else its most lines and the
// cell padding.
double rowHeightOf(const Table& table, int row, int cols, double lh)
{
    // -1 stands for "no height set", so a height set to 0 still counts, while a negative one falls
    // through to the line count.
    double h = -1;
    for (int c = 0; c < cols; ++c)
        if (const QVariant v = settingOf(table, TableSetting::RowHeight, row, c); v.isValid())
            h = std::max(h, v.toDouble());
    if (h >= 0)
        return h;
    // A closing '\r' opens no further line: "a\rb\r" has two breaks and counts 2 + 1 - 1 = 2
    // lines. Starting at 1 gives a row without cells the height of one line.
    qsizetype lines = 1;
    for (const QString& cell : cellsOf(table, row))
        lines = std::max<qsizetype>(lines, cell.count(u'\r') + 1 -
                                               (cell.endsWith(u'\r') ? 1 : 0));
    return lh * double(lines) + 2 * CellPadding;
}

}  // namespace

// Reads the text before the first ';' as columns parted by '|', each an alignment mark, a number
// and a unit. "<1in|>36pt" gives a left column of 1440 twips and a right one of 36 * 20 = 720.
std::vector<TableColumn> parseTableFormat(const QString& format)
{
    std::vector<TableColumn> columns;
    const QString layout = format.section(u';', 0, 0);
    for (const QString& part : layout.split(u'|')) {
        TableColumn column;
        QString rest;
        // The marks may stand anywhere in the part and the last one wins. What is neither a mark
        // nor a space collects in rest, so "< 1 in" reads as "1in".
        for (const QChar c : part) {
            if (c == u'<')
                column.alignment = Qt::AlignLeft;
            else if (c == u'>')
                column.alignment = Qt::AlignRight;
            else if (c == u'^')
                column.alignment = Qt::AlignHCenter;
            else if (c != u'+' && c != u'~' && c != u'=' && !c.isSpace())
                rest.append(c);
        }
        qsizetype n = 0;
        while (n < rest.size() && (rest.at(n).isDigit() || rest.at(n) == u'.'))
            ++n;
        // Without a readable number, as in "" or "1.2.3", ok stays false and the column keeps its
        // default width.
        bool ok = false;
        const double value = rest.left(n).toDouble(&ok);
        const QString unit = rest.mid(n).toLower();
        if (ok) {
            // A missing or unknown unit leaves the factor at 1, so the number counts as twips.
            double factor = 1;  // twips
            if (unit == u"in")
                factor = 1440;
            else if (unit == u"cm")
                factor = TwipsPerMm * 10;
            else if (unit == u"mm")
                factor = TwipsPerMm;
            else if (unit == u"pt")
                factor = 20;
            column.width = value * factor;
        }
        // Splitting an empty layout still gives one empty part. Stopping here returns no columns
        // for it, and writeTable then counts them from the rows; "|" does give two default
        // columns.
        if (part.trimmed().isEmpty() && layout.split(u'|').size() == 1)
            break;
        columns.push_back(column);
    }
    return columns;
}

void Document::setTableBorder(int border) { d->border = border; }
int Document::tableBorder() const { return d->border; }

// Until endTable, addTable only collects rows. Starting clears the table, cell settings included,
// so settings for it have to come after this call.
void Document::startTable()
{
    d->inTable = true;
    d->table = {};
}

void Document::addTable(const QString& format, const QString& header,
                        const std::vector<QStringList>& body, bool append)
{
    Table& t = d->table;
    // append takes effect only once the table has columns; otherwise format and header are read
    // anew and old rows dropped. The cell settings stay in both cases.
    if (!append || t.columns.empty()) {
        t.columns = parseTableFormat(format);
        t.header = header.isEmpty() ? QStringList() : header.split(u'|');
        t.rows.clear();
    }
    t.rows.insert(t.rows.end(), body.begin(), body.end());
    // Outside startTable and endTable the table is written at once. Clearing it afterwards keeps
    // its settings from reaching the next one.
    if (!d->inTable) {
        d->writeTable();
        t = {};
    }
}

void Document::setTableCell(TableSetting setting, int row1, int col1, int row2, int col2,
                            const QVariant& value)
{
    // Kept in call order, because settingOf lets the later of two overlapping settings win. They
    // are looked up at writing time, so they may precede the rows they cover.
    d->table.settings.push_back({setting, row1, col1, row2, col2, value});
}

void Document::setTableCell(int setting, int row1, int col1, int row2, int col2,
                            const QVariant& value)
{
    setTableCell(TableSetting(setting), row1, col1, row2, col2, value);
}

void Document::endTable()
{
    if (!d->inTable)
        return;
    d->inTable = false;
    d->writeTable();
    d->table = {};
}

void Document::State::writeTable()
{
    if (target() <= 0 || (table.rows.empty() && table.header.isEmpty()))
        return;
    const FontStyle f = font;
    const double lh = lineHeight(f);
    // An x set since the last drawing is the table's left edge, else the left margin. It is taken
    // once, so rows on following pages line up with the first.
    const double left = xSetSinceDraw ? x : ml;
    // The column count grows to the longest row or header: a format of two columns with a row of
    // four cells gives four, the added ones with default settings. Only the local copy is resized.
    int cols = int(table.columns.size());
    for (const auto& row : table.rows)
        cols = std::max(cols, int(row.size()));
    cols = std::max(cols, int(table.header.size()));
    std::vector<TableColumn> columns = table.columns;
    columns.resize(size_t(cols));
    const auto drawRow = [&](int row, double top) { return writeTableRow(row, top, left, columns, f, lh); };

    const bool hasHeader = !table.header.isEmpty();
    // A table begun below the bottom margin, or on an overlay, may run to the paper's edge;
    // otherwise rows end at the margin.
    double limit = (y > height() - mb || overlay > 0) ? height() : height() - mb;
    // A page is left only once it holds a row of this table. A row taller than the page is
    // therefore drawn where it stands instead of opening page after page.
    bool rowOnPage = false;
    if (hasHeader) {
        y += drawRow(0, y);
        rowOnPage = true;
    }
    for (int r = 1; r <= int(table.rows.size()); ++r) {
        const double h = rowHeightOf(table, r, cols, lh);
        if (y + h > limit && rowOnPage && overlay == 0 && open &&
            pages.size() < size_t(MaxPages)) {
            // Nothing here resets y, so openPage has to leave it at the new page's start. The
            // limit returns to the margin, since the paper's edge applied to the first page only.
            openPage();
            limit = height() - mb;
            if (hasHeader)
                y += drawRow(0, y);
        }
        y += drawRow(r, y);
        rowOnPage = true;
    }
    // y stays below the last row. Clearing the flag makes a following table start at the margin
    // unless x is set again.
    x = ml;
    xSetSinceDraw = false;
}

// The cells of a row at (left, top) in the columns' widths and alignments; gives its height.
double Document::State::writeTableRow(int row, double top, double left, const std::vector<TableColumn>& columns,
                                      const FontStyle& f, double lh)
{
    const int cols = int(columns.size());
    const double h = rowHeightOf(table, row, cols, lh);
    const QStringList& cells = cellsOf(table, row);
    double cx = left;
    for (int c = 0; c < cols; ++c) {
        const double w = columns[size_t(c)].width;
        const QRectF cell(cx, top, w, h);
        const QVariant back = settingOf(table, TableSetting::BackColor, row, c);
        // Going through a 64-bit integer lets negative colour numbers keep their bits: -1 becomes
        // 0xFFFFFFFF.
        if (back.isValid())
            addRect(cell, desktop::oleColor(quint32(back.toLongLong())), 0);
        if (border != 0)
            addRect(cell, QColor(), 15);
        // The column gives the horizontal part; an alignment set on the cell replaces the whole
        // value.
        Qt::Alignment a = columns[size_t(c)].alignment | Qt::AlignVCenter;
        if (const QVariant v = settingOf(table, TableSetting::Alignment, row, c); v.isValid())
            a = cellAlignment(v.toInt());
        // A row shorter than the table still gets backgrounds and borders in its missing cells,
        // just no text.
        if (c < cells.size())
            addTextBox(cell.adjusted(CellPadding, 0, -CellPadding, 0), cells.at(c), a, f);
        cx += w;
    }
    return h;
}

}  // namespace platform::printing
