// Output: the display list replayed onto a painter, a printer or a PDF file, and the PDF's
// text made to extract as the characters drawn.
#include "platform/printing/document_p.h"
#include "platform/printing/printer.h"

#include <QFile>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <map>

namespace platform::printing {

namespace {

// Qt's PDF writer names each embedded glyph by the lowest code point its face maps to it:
// the CJK faces map control characters to the space glyph, Kangxi radicals and some rare
// variants to the glyphs of common ideographs (西 would be extracted as the radical U+2EC4,
// 胶 as the variant U+3B35).
// A print knows what it drew: the characters of its text items, each with the glyph of its
// face. The PDF's ToUnicode maps are rewritten so that every glyph names the character drawn
// with it, and the cross-reference offsets corrected. A file not in the expected form is left
// alone.
class DrawnText {
public:
    // Records the text of one style before any canonical() call: print() feeds it the text items
    // of the printed pages and then hands the object to mendPdfText().
    void add(const QString& text, const Metrics& m)
    {
        for (uint code : text.toUcs4()) {
            if (code < 0x20)
                continue;
            // A character seen before in this style is skipped, so glyphOf() runs once per style
            // and character however long the document is.
            if (!codes_.contains(code) || !seen_.contains({&m, code})) {
                seen_.insert({&m, code});
                codes_.insert(code);
                const Glyph& g = glyphOf(code, m);
                // Glyph 0 is the face's missing-glyph box, shared by whatever the face lacks, so
                // it can't stand for one character and is not recorded.
                if (g.font && g.index != 0)
                    faceOf(*g.font).byGlyph.insert(g.index, code);
            }
        }
    }
    // The character a glyph named `code` by the writer was drawn as.
    uint canonical(uint code) const
    {
        // No control character is ever recorded by add(), so one found here can only be the
        // writer's name for the space glyph.
        if (code < 0x20)
            return u' ';
        // A code that was itself drawn keeps its name; this comes before the glyph search so that
        // a radical really present in the text is not turned into its look-alike ideograph.
        if (codes_.contains(code))
            return code;
        const char32_t c32 = code;
        const QString one = QString::fromUcs4(&c32, 1);
        // Asks each face which glyph it has for the writer's code and looks up what was drawn with
        // that glyph. With 西 drawn, U+2EC4 is not in codes_, but the face gives both the same
        // glyph, so byGlyph returns U+897F. The first face with a match wins, in order of first
        // use.
        for (const Face& face : faces_) {
            const QList<quint32> glyph = face.font.glyphIndexesForString(one);
            if (glyph.isEmpty() || glyph.front() == 0)
                continue;
            if (const auto it = face.byGlyph.constFind(glyph.front()); it != face.byGlyph.cend())
                return *it;
        }
        // No face links the code to a drawn character, so the writer's name stands.
        return code;
    }

private:
    struct Face {
        QString key;
        QRawFont font;
        // Glyph index to the character drawn with it; if two characters share a glyph, the one
        // recorded later replaces the earlier.
        QHash<quint32, uint> byGlyph;
    };
    // Finds or adds the face by family and style name. Sizes of one face share an entry, since
    // glyph indexes don't depend on size. The reference holds only until the next push_back, so
    // use it at once.
    Face& faceOf(const QRawFont& font)
    {
        const QString key = font.familyName() + u'/' + font.styleName();
        for (Face& face : faces_)
            if (face.key == key)
                return face;
        faces_.push_back({key, font, {}});
        return faces_.back();
    }
    QSet<uint> codes_;
    // Keyed by the address of the Metrics, which works because metrics() keeps one object per
    // style for good.
    QSet<std::pair<const Metrics*, uint>> seen_;
    std::vector<Face> faces_;
};

// Parses the bfchar and bfrange sections into one sorted table, then writes a fresh map in which
// single-unit values have passed through canonical(). An empty result means a section held a line
// of unexpected form, and the caller then gives up on the whole file.
QByteArray rewriteToUnicode(const QByteArray& cmap, const DrawnText& drawn)
{
    std::map<uint, QList<uint>> entries;  // code -> UTF-16 units
    const auto units = [](const QByteArray& hex) {
        QList<uint> out;
        // Four hex digits make one UTF-16 unit: "D840DC00" becomes two units, a surrogate pair.
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
            out.append(hex.mid(i, 4).toUInt(nullptr, 16));
        return out;
    };
    const QList<QByteArray> lines = cmap.split('\n');
    enum { None, Range, Char } section = None;
    static const QRegularExpression hexToken(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        // A count stands before the keyword, as in "12 beginbfrange", hence the test of the line's
        // end only.
        if (line.endsWith("beginbfrange")) {
            section = Range;
            continue;
        }
        if (line.endsWith("beginbfchar")) {
            section = Char;
            continue;
        }
        if (line == "endbfrange" || line == "endbfchar") {
            section = None;
            continue;
        }
        if (section == None)
            continue;
        QList<QByteArray> hex;
        auto it = hexToken.globalMatch(QString::fromLatin1(line));
        while (it.hasNext())
            hex.append(it.next().captured(1).toLatin1());
        if (section == Char && hex.size() == 2) {
            entries[hex[0].toUInt(nullptr, 16)] = units(hex[1]);
        } else if (section == Range && hex.size() >= 3) {
            const uint first = hex[0].toUInt(nullptr, 16);
            const uint last = hex[1].toUInt(nullptr, 16);
            // The array form lists one value per code: in <0010> <0012> [<0041> <0042> <0043>] the
            // value of code 0011 is token 1 + 2 = 3. The size check stops the loop when the list
            // is shorter than the range.
            if (line.contains('[')) {
                for (uint c = first; c <= last && qsizetype(c - first) + 2 < hex.size(); ++c)
                    entries[c] = units(hex[qsizetype(c - first) + 2]);
            } else {
                QList<uint> value = units(hex[2]);
                // The plain form counts up from one value by its last unit: <0003> <0005> <0041>
                // gives 3 to 0041, 4 to 0042 and 5 to 0043.
                for (uint c = first; c <= last && !value.isEmpty(); ++c) {
                    entries[c] = value;
                    ++value.back();
                }
            }
        } else {
            return {};
        }
    }
    QByteArray out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto entry = entries.begin();
    while (entry != entries.end()) {
        QByteArray block;
        int n = 0;
        // A bfchar block may hold at most 100 entries, so 250 codes are written as blocks of 100,
        // 100 and 50.
        for (; entry != entries.end() && n < 100; ++entry, ++n) {
            QList<uint> value = entry->second;
            // Longer values, surrogate pairs or several characters for one glyph, pass through as
            // the writer gave them.
            if (value.size() == 1)
                value[0] = drawn.canonical(value[0]);
            block += "<" + QByteArray::number(entry->first, 16).rightJustified(4, '0').toUpper() + "> <";
            for (uint u : value)
                block += QByteArray::number(u, 16).rightJustified(4, '0').toUpper();
            block += ">\n";
        }
        out += QByteArray::number(n) + " beginbfchar\n" + block + "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// Works on a copy in memory and writes only at the very end, so each early return leaves the PDF
// as it was printed. It must run after the painter has ended, when the file is complete.
void mendPdfText(const QString& fileName, const DrawnText& drawn)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray pdf = file.readAll();
    file.close();
    struct Splice {
        qsizetype at, length;
        QByteArray with;
    };
    // Positions refer to the bytes as read, and pdf is never changed. The search runs forward, so
    // the splices are in ascending order, which the copying loop below relies on.
    std::vector<Splice> splices;
    qsizetype from = 0;
    static const QByteArray Head = "<< /Length ";
    while (true) {
        const qsizetype cmapAt = pdf.indexOf("begincmap", from);
        if (cmapAt < 0)
            break;
        // Searches backwards from the map's first keyword for the start of its stream and the
        // dictionary in front, then forwards for the end.
        const qsizetype streamAt = pdf.lastIndexOf("stream\n", cmapAt);
        const qsizetype dictAt = pdf.lastIndexOf(Head, streamAt);
        const qsizetype endAt = pdf.indexOf("endstream", cmapAt);
        if (streamAt < 0 || dictAt < 0 || endAt < 0)
            return;
        const QByteArray dict = pdf.mid(dictAt, streamAt - dictAt);
        const qsizetype dataAt = streamAt + 7;
        bool ok = false;
        const qsizetype length = dict.mid(Head.size()).split(' ').value(0).toLongLong(&ok);
        // A filtered stream can't be read as text, and a length reaching past "endstream" means
        // the dictionary found does not belong to this stream.
        if (!ok || dict.contains("/Filter") || dataAt + length > endAt)
            return;
        const QByteArray rewritten = rewriteToUnicode(pdf.mid(dataAt, length), drawn);
        if (rewritten.isEmpty())
            return;
        // The dictionary is replaced along with the data because its /Length must match the new
        // size; "endstream" lies after the splice and is copied unchanged.
        splices.push_back({dictAt, dataAt + length - dictAt,
                           Head + QByteArray::number(rewritten.size()) + " >>\nstream\n" + rewritten});
        from = endAt;
    }
    if (splices.empty())
        return;
    const qsizetype xrefAt = pdf.lastIndexOf("\nxref\n");
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    if (xrefAt < 0 || startxrefAt < xrefAt)
        return;
    // Maps an old byte offset to the new one. If 500 bytes at 1000 become 420, an object at 2000
    // moves to 1920 and one at 900 stays. The object holding a splice starts before its
    // dictionary, so that splice does not move it.
    const auto moved = [&splices](qsizetype offset) {
        qsizetype delta = 0;
        for (const Splice& s : splices)
            if (s.at < offset)
                delta += s.with.size() - s.length;
        return offset + delta;
    };
    // The cross-reference table: "xref", "0 n", then n lines "oooooooooo ggggg n".
    QList<QByteArray> table = pdf.mid(xrefAt + 1, startxrefAt - xrefAt - 1).split('\n');
    for (QByteArray& row : table) {
        // Only entries in use ("n") carry a byte offset. The heading lines, free entries ("f") and
        // the trailer, which is also in this text, pass through unchanged.
        if (row.size() >= 18 && row.at(10) == ' ' && row.endsWith("n ")) {
            const qsizetype offset = row.left(10).toLongLong();
            row = QByteArray::number(moved(offset)).rightJustified(10, '0') + row.mid(10);
        }
    }
    QByteArray out;
    qsizetype cursor = 0;
    for (const Splice& s : splices) {
        out += pdf.mid(cursor, s.at - cursor) + s.with;
        cursor = s.at + s.length;
    }
    // Copies up to and including the newline before "xref", so that out.size() is then exactly
    // where the table starts, the number startxref has to give.
    out += pdf.mid(cursor, xrefAt + 1 - cursor);
    const qsizetype newXref = out.size();
    out += table.join('\n');
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    // QSaveFile writes to a temporary file and replaces the PDF on commit; after a short write
    // there is no commit and the printed file remains.
    QSaveFile save(fileName);
    if (save.open(QIODevice::WriteOnly) && save.write(out) == out.size())
        save.commit();
}

}  // namespace

void Document::render(QPainter& painter, int page) const
{
    QPaintDevice* device = painter.device();
    if (!device)
        return;
    painter.save();
    // From here on one painter unit is one twip: at 600 dpi a twip is 600 / 1440 pixels, so 1440
    // twips cover 600 pixels, one inch. The items' coordinates are used without conversion.
    painter.scale(device->logicalDpiX() / 1440.0, device->logicalDpiY() / 1440.0);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Item& item : pageItems(page)) {
        switch (item.kind) {
        case Item::Kind::Text: {
            if (!item.clip.isNull()) {
                painter.save();
                // Intersecting keeps a clip the caller may have set; the save and restore around
                // the item end this one before the next item.
                painter.setClipRect(item.clip, Qt::IntersectClip);
            }
            const Metrics& m = metrics(item.font);
            double width = 0;
            // The item's rect starts at the top of the line while glyph positions are relative to
            // the baseline, so the ascent is added.
            const QPointF baseline(item.rect.left(), item.rect.top() + m.ascent);
            painter.setPen(item.color);
            for (const GlyphPart& part : layoutGlyphs(item.text, m, &width)) {
                QGlyphRun run;
                run.setRawFont(*part.font);
                run.setGlyphIndexes(part.glyphs);
                run.setPositions(part.positions);
                painter.drawGlyphRun(baseline, run);
            }
            if (m.underline || m.strikethrough) {
                // Thickness and distance scale with the em. At 9 points the em is 180 twips: the
                // line is 10 twips thick, 21.6 below the baseline as an underline or 54 above it
                // as a strikethrough.
                painter.setPen(QPen(item.color, m.em / 18, Qt::SolidLine, Qt::FlatCap));
                const double dy = m.underline ? m.em * 0.12 : -m.em * 0.3;
                painter.drawLine(QLineF(baseline.x(), baseline.y() + dy, baseline.x() + width,
                                        baseline.y() + dy));
            }
            if (!item.clip.isNull())
                painter.restore();
            break;
        }

        case Item::Kind::Line: {
            QPen pen(item.color, item.penWidth, Qt::SolidLine, Qt::FlatCap);
            // Qt draws a pen of width 0 as a hairline one pixel wide, so no line at all has to be
            // asked for with NoPen.
            painter.setPen(item.penWidth > 0 ? pen : QPen(Qt::NoPen));
            painter.drawLine(item.line);
            break;
        }
        case Item::Kind::Rect: {
            painter.setPen(item.penWidth > 0 ? QPen(item.color, item.penWidth, Qt::SolidLine,
                                                    Qt::SquareCap, Qt::MiterJoin)
                                             : QPen(Qt::NoPen));
            // An invalid fill means no fill: a grid's check box frame is added this way and leaves
            // the cell's back visible inside it.
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(item.rect);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case Item::Kind::Ellipse: {
            painter.setPen(item.penWidth > 0 ? QPen(item.color, item.penWidth) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawEllipse(item.rect);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case Item::Kind::Picture: {
            if (item.image && !item.image->isNull())
                painter.drawImage(item.rect, *item.image);
            break;
        }
        }
    }
    painter.restore();
}

// Prints pages fromPage to toPage, counted from 1; 0 leaves an end open. The printer is left set
// to the document's paper and full page. On failure the message goes to error, which may be null.
bool Document::print(QPrinter& printer, int fromPage, int toPage, QString* error) const
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const int count = int(d->pages.size());
    if (count == 0)
        return fail(QStringLiteral("文档没有页。"));
    // The range chosen on the printer counts only when the caller gave none.
    if (fromPage == 0 && toPage == 0 && printer.printRange() == QPrinter::PageRange) {
        fromPage = printer.fromPage();
        toPage = printer.toPage();
    }
    if (fromPage <= 0)
        fromPage = 1;
    // With 5 pages, a range of 3 to 9 prints 3 to 5, while 7 to 9 becomes 7 to 5 and is refused
    // below.
    if (toPage <= 0 || toPage > count)
        toPage = count;
    if (fromPage > toPage)
        return fail(QStringLiteral("打印范围第%1页到第%2页不在文档的%3页之内。")
                        .arg(fromPage)
                        .arg(toPage)
                        .arg(count));

    // What the printer cannot reach at the sheet's edges, as it reports it for its paper and
    // for the document's.
    const auto leastMargins = [&printer] {
        QPageLayout reach = printer.pageLayout();
        reach.setUnits(QPageLayout::Point);
        return reach.minimumMargins();
    };
    // Read before the layout is replaced, since the reported margins can depend on the paper set;
    // the larger of this and the later reading is used.
    QMarginsF least = leastMargins();
    const QPageSize pageSize(paperSizeMillimetres(), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
    // Full page puts the origin at the sheet's corner, not at the printable area's, because the
    // items' positions already include the document's margins.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSize,
                                      d->orientation == Orientation::Landscape
                                          ? QPageLayout::Landscape
                                          : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    // That stays outside the margins: the page moves by what the document's left and top
    // margins lack of it.
    const QMarginsF reach = leastMargins();
    least.setLeft(std::max(least.left(), reach.left()));
    least.setTop(std::max(least.top(), reach.top()));
    // Points times 20 are twips, and the result is in device pixels because the shift is applied
    // before render() scales. An unreachable 18 points are 360 twips; with a left margin of 240
    // the page moves by 120 twips, or 50 pixels at 600 dpi. Margins wide enough give no shift.
    const QPointF inset(std::max(0.0, least.left() * 20 - marginLeft()) * printer.logicalDpiX() / 1440.0,
                        std::max(0.0, least.top() * 20 - marginTop()) * printer.logicalDpiY() / 1440.0);
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString target = printer.outputFileName();
        if (!target.isEmpty())
            return fail(QStringLiteral("文件“%1”无法写入。").arg(target));
        if (printer.printerName().isEmpty())
            return fail(QString::fromUtf16(NoPrinterText));
        return fail(QStringLiteral("打印机“%1”无法打开。").arg(printer.printerName()));
    }
    painter.translate(inset);
    for (int page = fromPage; page <= toPage; ++page) {
        // begin() has already opened the first sheet, so a new one is asked for only between
        // pages.
        if (page > fromPage && !printer.newPage()) {
            painter.end();
            return fail(QStringLiteral("打印在第%1页中止。").arg(page));
        }
        render(painter, page);
    }
    if (!painter.end())
        return fail(QStringLiteral("打印未能完成。"));
    // Only the pages printed are collected, with the same kept metrics that render() drew with, so
    // the glyphs recorded are those in the file. Mending reports nothing back: if it gives up, the
    // PDF stays as printed and the call still succeeds.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        DrawnText drawn;
        for (int page = fromPage; page <= toPage; ++page)
            for (const Item& item : pageItems(page))
                if (item.kind == Item::Kind::Text)
                    drawn.add(item.text, metrics(item.font));
        mendPdfText(printer.outputFileName(), drawn);
    }
    return true;
}

bool Document::writePdf(const QString& fileName, QString* error) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    // Zeros mean the whole document here, as a newly made printer has no page range set.
    return print(printer, 0, 0, error);
}

}  // namespace platform::printing
