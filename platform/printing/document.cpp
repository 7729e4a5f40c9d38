#include "platform/printing/document.h"

#include "platform/desktop/colors.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/grid.h"

#include <QFont>
#include <QFile>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QSaveFile>
#include <QRawFont>
#include <QHash>
#include <QSet>
#include <QTextLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace platform::printing {

namespace {

constexpr double TwipsPerMm = 1440.0 / 25.4;
constexpr double TwipsPerPixel96 = 15.0;
constexpr double CellPadding = 45;  // text inset of table cells, each side

PaperFormResolver& resolverSlot()
{
    static PaperFormResolver resolver;
    return resolver;
}

std::optional<QSizeF> builtInPaperMm(int code)
{
    switch (code) {
    case PaperA4:
        return QSizeF(210, 297);
    case PaperB5:
        return QSizeF(182, 257);
    case Paper10x11:
        return QSizeF(254, 279.4);
    case Paper10x14:
        return QSizeF(254, 355.6);
    default:
        return std::nullopt;
    }
}

// Font names of the shared table (platform/desktop/fonts.h) draw in Noto CJK faces. Their
// documents were laid out for faces whose line is exactly one em, so these keep that line
// height (the ideographic em box: ascent 0.88 em).
bool mappedFace(const QString& name) { return !platform::desktop::chineseFace(name).isEmpty(); }

// A font style laid out in twips: raw fonts whose pixel is one twip (em = size x 20), and the
// line height and ascent of the style. Text is laid out glyph by glyph from the fonts' own
// character maps, without shaping, so that a PDF maps every glyph back to its character.
struct Glyph {
    const QRawFont* font = nullptr;  // null: no face has the character
    quint32 index = 0;
    double advance = 0;
};

struct Metrics {
    mutable std::unordered_map<uint, Glyph> glyphs;
    QRawFont raw;
    QRawFont fallback;  // for characters the face lacks: the Noto CJK sans face
    double em = 0;
    double lineHeight = 0;
    double ascent = 0;
    bool underline = false;
    bool strikethrough = false;
};

struct GlyphPart {
    const QRawFont* font;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

size_t hashStyle(const FontStyle& f)
{
    return qHashMulti(0, f.name, f.size, f.bold, f.italic, f.underline, f.strikethrough);
}

QRawFont rawFontFor(const QFont& font, double pixelSize)
{
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(pixelSize);
    return raw;
}

const Metrics& metrics(const FontStyle& style)
{
    struct Entry {
        FontStyle style;
        Metrics m;
    };
    static std::unordered_map<size_t, std::vector<std::unique_ptr<Entry>>> cache;
    auto& bucket = cache[hashStyle(style)];
    for (const auto& e : bucket)
        if (e->style.name == style.name && e->style.size == style.size && e->style.bold == style.bold &&
            e->style.italic == style.italic && e->style.underline == style.underline &&
            e->style.strikethrough == style.strikethrough)
            return e->m;
    auto e = std::make_unique<Entry>();
    e->style = style;
    Metrics& m = e->m;
    m.em = (style.size > 0 ? style.size : 1) * 20;
    m.raw = rawFontFor(resolveFont(style), m.em);
    FontStyle sans = style;
    sans.name = QStringLiteral("黑体");
    m.fallback = rawFontFor(resolveFont(sans), m.em);
    if (mappedFace(style.name) || !m.raw.isValid()) {
        m.lineHeight = std::round(m.em);
        m.ascent = m.em * 0.88;
    } else {
        m.lineHeight = std::round(m.raw.ascent() + m.raw.descent());
        m.ascent = m.raw.ascent();
    }
    m.underline = style.underline;
    m.strikethrough = style.strikethrough;
    bucket.push_back(std::move(e));
    return bucket.back()->m;
}

// The face the system's font fallback picks for a character neither face has, at the
// metrics' size; null when there is none.
const QRawFont* systemFallback(uint code, const Metrics& m)
{
    static std::unordered_map<uint, std::unique_ptr<QRawFont>> found;  // per code, em 1000
    static std::unordered_map<QString, std::unique_ptr<QRawFont>> sized;
    auto it = found.find(code);
    if (it == found.end()) {
        const char32_t c32 = code;
        QTextLayout layout(QString::fromUcs4(&c32, 1), m.raw.isValid() ? QFont(m.raw.familyName()) : QFont());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        std::unique_ptr<QRawFont> raw;
        for (const QGlyphRun& run : layout.glyphRuns())
            if (!run.glyphIndexes().isEmpty() && run.glyphIndexes().front() != 0)
                raw = std::make_unique<QRawFont>(run.rawFont());
        it = found.emplace(code, std::move(raw)).first;
    }
    if (!it->second)
        return nullptr;
    const QString key = it->second->familyName() + u'/' + it->second->styleName() + u'/' +
                        QString::number(m.em);
    auto& slot = sized[key];
    if (!slot) {
        slot = std::make_unique<QRawFont>(*it->second);
        slot->setPixelSize(m.em);
    }
    return slot.get();
}

// A character's glyph: from the face, the Noto CJK sans face, or the system's fallback.
const Glyph& glyphOf(uint code, const Metrics& m)
{
    if (const auto it = m.glyphs.find(code); it != m.glyphs.end())
        return it->second;
    const char32_t c32 = code;
    const QString one = QString::fromUcs4(&c32, 1);
    const QRawFont* font = &m.raw;
    QList<quint32> glyph = font->glyphIndexesForString(one);
    if ((glyph.isEmpty() || glyph.front() == 0) && m.fallback.isValid()) {
        font = &m.fallback;
        glyph = font->glyphIndexesForString(one);
    }
    if ((glyph.isEmpty() || glyph.front() == 0) && code != u' ') {
        if (const QRawFont* other = systemFallback(code, m)) {
            font = other;
            glyph = font->glyphIndexesForString(one);
        }
    }
    Glyph g;
    if (!glyph.isEmpty()) {
        g.font = font;
        g.index = glyph.front();
        const QList<QPointF> advance = font->advancesForGlyphIndexes(glyph);
        g.advance = advance.isEmpty() ? 0 : advance.front().x();
    }
    return m.glyphs.emplace(code, g).first->second;
}

// The glyphs of one line of text from x = 0 on the baseline, and its width.
std::vector<GlyphPart> layoutGlyphs(const QString& text, const Metrics& m, double* width)
{
    std::vector<GlyphPart> parts;
    double x = 0;
    for (uint code : text.toUcs4()) {
        if (code < 0x20)
            code = u' ';
        const Glyph& g = glyphOf(code, m);
        if (!g.font)
            continue;
        if (parts.empty() || parts.back().font != g.font)
            parts.push_back({g.font, {}, {}});
        parts.back().glyphs.append(g.index);
        parts.back().positions.append(QPointF(x, 0));
        x += g.advance;
    }
    if (width)
        *width = x;
    return parts;
}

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

struct CellSetting {
    TableSetting setting;
    int row1, col1, row2, col2;
    QVariant value;
    bool covers(int row, int col) const
    {
        return row >= std::min(row1, row2) && row <= std::max(row1, row2) &&
               col >= std::min(col1, col2) && col <= std::max(col1, col2);
    }
};

struct Table {
    std::vector<TableColumn> columns;
    QStringList header;
    std::vector<QStringList> rows;
    std::vector<CellSetting> settings;
};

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
    void add(const QString& text, const Metrics& m)
    {
        for (uint code : text.toUcs4()) {
            if (code < 0x20)
                continue;
            if (!codes_.contains(code) || !seen_.contains({&m, code})) {
                seen_.insert({&m, code});
                codes_.insert(code);
                const Glyph& g = glyphOf(code, m);
                if (g.font && g.index != 0)
                    faceOf(*g.font).byGlyph.insert(g.index, code);
            }
        }
    }
    // The character a glyph named `code` by the writer was drawn as.
    uint canonical(uint code) const
    {
        if (code < 0x20)
            return u' ';
        if (codes_.contains(code))
            return code;
        const char32_t c32 = code;
        const QString one = QString::fromUcs4(&c32, 1);
        for (const Face& face : faces_) {
            const QList<quint32> glyph = face.font.glyphIndexesForString(one);
            if (glyph.isEmpty() || glyph.front() == 0)
                continue;
            if (const auto it = face.byGlyph.constFind(glyph.front()); it != face.byGlyph.cend())
                return *it;
        }
        return code;
    }

private:
    struct Face {
        QString key;
        QRawFont font;
        QHash<quint32, uint> byGlyph;
    };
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
    QSet<std::pair<const Metrics*, uint>> seen_;
    std::vector<Face> faces_;
};

QByteArray rewriteToUnicode(const QByteArray& cmap, const DrawnText& drawn)
{
    std::map<uint, QList<uint>> entries;  // code -> UTF-16 units
    const auto units = [](const QByteArray& hex) {
        QList<uint> out;
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
            out.append(hex.mid(i, 4).toUInt(nullptr, 16));
        return out;
    };
    const QList<QByteArray> lines = cmap.split('\n');
    enum { None, Range, Char } section = None;
    static const QRegularExpression hexToken(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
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
            if (line.contains('[')) {
                for (uint c = first; c <= last && qsizetype(c - first) + 2 < hex.size(); ++c)
                    entries[c] = units(hex[qsizetype(c - first) + 2]);
            } else {
                QList<uint> value = units(hex[2]);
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
        for (; entry != entries.end() && n < 100; ++entry, ++n) {
            QList<uint> value = entry->second;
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
    std::vector<Splice> splices;
    qsizetype from = 0;
    static const QByteArray Head = "<< /Length ";
    while (true) {
        const qsizetype cmapAt = pdf.indexOf("begincmap", from);
        if (cmapAt < 0)
            break;
        const qsizetype streamAt = pdf.lastIndexOf("stream\n", cmapAt);
        const qsizetype dictAt = pdf.lastIndexOf(Head, streamAt);
        const qsizetype endAt = pdf.indexOf("endstream", cmapAt);
        if (streamAt < 0 || dictAt < 0 || endAt < 0)
            return;
        const QByteArray dict = pdf.mid(dictAt, streamAt - dictAt);
        const qsizetype dataAt = streamAt + 7;
        bool ok = false;
        const qsizetype length = dict.mid(Head.size()).split(' ').value(0).toLongLong(&ok);
        if (!ok || dict.contains("/Filter") || dataAt + length > endAt)
            return;
        const QByteArray rewritten = rewriteToUnicode(pdf.mid(dataAt, length), drawn);
        if (rewritten.isEmpty())
            return;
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
    out += pdf.mid(cursor, xrefAt + 1 - cursor);
    const qsizetype newXref = out.size();
    out += table.join('\n');
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    QSaveFile save(fileName);
    if (save.open(QIODevice::WriteOnly) && save.write(out) == out.size())
        save.commit();
}

}  // namespace

void setPaperFormResolver(PaperFormResolver resolver) { resolverSlot() = std::move(resolver); }

QString resolveFamily(const QString& name)
{
    const QString face = platform::desktop::chineseFace(name);
    return face.isEmpty() ? name.trimmed() : face;
}

QFont resolveFont(const FontStyle& style)
{
    QFont font(resolveFamily(style.name));
    font.setPointSizeF(style.size > 0 ? style.size : 1);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikethrough);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

double lineHeight(const FontStyle& font) { return metrics(font).lineHeight; }
double ascent(const FontStyle& font) { return metrics(font).ascent; }

bool canRender(const QString& text, const FontStyle& font)
{
    const Metrics& m = metrics(font);
    for (uint code : text.toUcs4()) {
        if (code < 0x20 || code == u' ')
            continue;
        const bool has = m.raw.supportsCharacter(code) || m.fallback.supportsCharacter(code) ||
                         systemFallback(code, m);
        if (!has)
            return false;
    }
    return true;
}

double textWidth(const QString& text, const FontStyle& font)
{
    double width = 0;
    layoutGlyphs(text, metrics(font), &width);
    return width;
}

TextFlow flowText(const QString& text, QPointF at, double leftMargin, double lineHeight,
                  const std::function<double(const QString&)>& widthOf)
{
    TextFlow flow;
    QString line;
    QPointF start = at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            flow.lines.push_back({line, start});
            line.clear();
            start = QPointF(leftMargin, start.y() + lineHeight);
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c != u'\n') {
            line.append(c);
        }
    }
    flow.lines.push_back({line, start});
    flow.end = start;
    if (widthOf)
        flow.end.rx() += widthOf(line);
    return flow;
}

std::vector<TableColumn> parseTableFormat(const QString& format)
{
    std::vector<TableColumn> columns;
    const QString layout = format.section(u';', 0, 0);
    for (const QString& part : layout.split(u'|')) {
        TableColumn column;
        QString rest;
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
        bool ok = false;
        const double value = rest.left(n).toDouble(&ok);
        const QString unit = rest.mid(n).toLower();
        if (ok) {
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
        if (part.trimmed().isEmpty() && layout.split(u'|').size() == 1)
            break;
        columns.push_back(column);
    }
    return columns;
}

struct Document::State {
    bool preview = true;
    int paperCode = PaperA4;
    QSizeF paperMm{210, 297};
    QSizeF customTwips{12240, 15840};
    Orientation orientation = Orientation::Portrait;
    double ml = 1440, mr = 1440, mt = 1440, mb = 1440;
    QString header;
    FontStyle headerFont{QStringLiteral("宋体"), 9};

    std::vector<std::vector<Item>> pages;
    bool open = false;
    bool ended = false;
    int overlay = 0;
    std::function<void()> onEnd;

    double x = 0, y = 0;
    bool xSetSinceDraw = false;
    FontStyle font;
    int align = 0;
    QColor color = Qt::black;
    double pen = 15;
    QColor brush;

    int border = 7;
    bool inTable = false;
    Table table;

    QSizeF portraitTwips() const
    {
        if (paperCode == PaperCustom)
            return customTwips;
        return paperMm * TwipsPerMm;
    }
    double width() const
    {
        const QSizeF s = portraitTwips();
        return orientation == Orientation::Landscape ? s.height() : s.width();
    }
    double height() const
    {
        const QSizeF s = portraitTwips();
        return orientation == Orientation::Landscape ? s.width() : s.height();
    }
    int target() const
    {
        if (overlay > 0)
            return overlay;
        return open ? int(pages.size()) : 0;
    }
    void add(Item item)
    {
        const int page = target();
        if (page <= 0)
            return;
        item.page = page;
        pages[size_t(page) - 1].push_back(std::move(item));
    }
    void addText(const QString& text, QPointF at, const FontStyle& f, Qt::Alignment alignment,
                 const QColor* textColor = nullptr, const QRectF& clip = {})
    {
        if (text.isEmpty())
            return;
        Item item;
        item.kind = Item::Kind::Text;
        item.rect = QRectF(at, QSizeF(textWidth(text, f), lineHeight(f)));
        item.text = text;
        item.font = f;
        item.alignment = alignment;
        item.color = textColor ? *textColor : color;
        item.clip = clip;
        add(std::move(item));
    }
    void addRect(const QRectF& r, const QColor& fill, double penWidth, const QColor* penColor = nullptr)
    {
        Item item;
        item.kind = Item::Kind::Rect;
        item.rect = r;
        item.fill = fill;
        item.penWidth = penWidth;
        item.color = penColor ? *penColor : color;
        add(std::move(item));
    }
    // Lines of a text laid into a box.
    void addTextBox(const QRectF& box, const QString& text, Qt::Alignment alignment,
                    const FontStyle& f, const QColor* textColor = nullptr, const QRectF& clip = {})
    {
        const double lh = lineHeight(f);
        const TextFlow flow = flowText(text, box.topLeft(), box.left(), lh);
        const double total = lh * double(flow.lines.size());
        double top = box.top();
        if (alignment & Qt::AlignBottom)
            top = box.bottom() - total;
        else if (alignment & Qt::AlignVCenter)
            top = box.top() + (box.height() - total) / 2;
        for (size_t i = 0; i < flow.lines.size(); ++i) {
            const QString& line = flow.lines[i].text;
            double left = box.left();
            if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
                const double w = textWidth(line, f);
                left = (alignment & Qt::AlignRight) ? box.right() - w
                                                    : box.left() + (box.width() - w) / 2;
            }
            addText(line, QPointF(left, top + lh * double(i)), f, alignment, textColor, clip);
        }
    }
    void openPage()
    {
        pages.emplace_back();
        x = ml;
        y = mt;
        xSetSinceDraw = false;
        if (header.isEmpty())
            return;
        const QStringList parts = header.split(u'|');
        const double lh = lineHeight(headerFont);
        const double top = std::max(0.0, (mt - lh) / 2);
        const QRectF band(ml, top, width() - ml - mr, lh);
        const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (int i = 0; i < std::min<qsizetype>(3, parts.size()); ++i)
            addTextBox(band, parts.at(i), aligns[i] | Qt::AlignTop, headerFont);
    }
    void writeTable();
    void writeGrid(desktop::Grid& grid);
};

Document::Document() : d(std::make_unique<State>()) {}
Document::~Document() = default;

void Document::setPreview(bool on) { d->preview = on; }
bool Document::preview() const { return d->preview; }

bool Document::setPaperSize(int code)
{
    if (code == PaperCustom) {
        d->paperCode = code;
        return true;
    }
    std::optional<QSizeF> mm = builtInPaperMm(code);
    if (!mm && code > 0 && resolverSlot())
        mm = resolverSlot()(code);
    if (!mm || mm->width() <= 0 || mm->height() <= 0)
        return false;
    d->paperCode = code;
    d->paperMm = *mm;
    return true;
}

int Document::paperSize() const { return d->paperCode; }

void Document::setPaperWidth(double twips)
{
    if (twips <= 0)
        return;
    d->customTwips.setWidth(twips);
    d->paperCode = PaperCustom;
}

void Document::setPaperHeight(double twips)
{
    if (twips <= 0)
        return;
    d->customTwips.setHeight(twips);
    d->paperCode = PaperCustom;
}

void Document::setOrientation(Orientation orientation) { d->orientation = orientation; }
Orientation Document::orientation() const { return d->orientation; }
double Document::pageWidth() const { return d->width(); }
double Document::pageHeight() const { return d->height(); }
void Document::setMarginLeft(double twips) { d->ml = twips; }
void Document::setMarginRight(double twips) { d->mr = twips; }
void Document::setMarginTop(double twips) { d->mt = twips; }
void Document::setMarginBottom(double twips) { d->mb = twips; }
double Document::marginLeft() const { return d->ml; }
double Document::marginRight() const { return d->mr; }
double Document::marginTop() const { return d->mt; }
double Document::marginBottom() const { return d->mb; }
void Document::setPageHeader(const QString& leftMiddleRight) { d->header = leftMiddleRight; }
QString Document::pageHeader() const { return d->header; }
void Document::setHeaderFont(const FontStyle& font) { d->headerFont = font; }

QSizeF Document::paperSizeMillimetres() const { return d->portraitTwips() / TwipsPerMm; }

void Document::startDoc()
{
    d->pages.clear();
    d->open = true;
    d->ended = false;
    d->overlay = 0;
    d->inTable = false;
    d->table = {};
    d->openPage();
}

bool Document::newPage()
{
    if (!d->open || d->overlay > 0 || d->pages.size() >= size_t(MaxPages))
        return false;
    d->openPage();
    return true;
}

void Document::endDoc()
{
    if (!d->open)
        return;
    if (d->inTable)
        endTable();
    d->open = false;
    d->ended = true;
    if (d->onEnd)
        d->onEnd();
}

bool Document::isOpen() const { return d->open; }
bool Document::isEnded() const { return d->ended; }
void Document::setEndDocHandler(std::function<void()> handler) { d->onEnd = std::move(handler); }

void Document::startOverlay(int page)
{
    if (page >= 1 && page <= int(d->pages.size()))
        d->overlay = page;
}

void Document::endOverlay() { d->overlay = 0; }
qint16 Document::pageCount() const { return qint16(d->pages.size()); }
int Document::currentPage() const { return d->target(); }

void Document::setCurrentX(double twips)
{
    d->x = twips;
    d->xSetSinceDraw = true;
}

void Document::setCurrentY(double twips) { d->y = twips; }
double Document::currentX() const { return d->x; }
double Document::currentY() const { return d->y; }
void Document::setFont(const FontStyle& font) { d->font = font; }
const FontStyle& Document::font() const { return d->font; }
void Document::setFontName(const QString& name) { d->font.name = name; }

void Document::setFontSize(double points)
{
    if (points > 0)
        d->font.size = points;
}

void Document::setFontBold(bool on) { d->font.bold = on; }
void Document::setFontItalic(bool on) { d->font.italic = on; }
void Document::setFontUnderline(bool on) { d->font.underline = on; }
void Document::setFontStrikethrough(bool on) { d->font.strikethrough = on; }
void Document::setFontCharset(int charset) { d->font.charset = charset; }
void Document::setTextAlign(int code) { d->align = code; }
int Document::textAlign() const { return d->align; }
void Document::setTextColor(const QColor& color) { d->color = color; }
void Document::setPenWidth(double twips) { d->pen = std::max(0.0, twips); }
void Document::setBrushColor(const QColor& color) { d->brush = color; }

void Document::text(const QString& text)
{
    const FontStyle& f = d->font;
    const bool centred = d->align == 1 || d->align == 7;
    const auto widthOf = [&f](const QString& s) { return textWidth(s, f); };
    TextFlow flow = flowText(text, QPointF(d->x, d->y), d->ml, lineHeight(f), widthOf);
    if (centred) {
        const double band = d->width() - d->ml - d->mr;
        for (auto& line : flow.lines)
            line.at.setX(d->ml + (band - widthOf(line.text)) / 2);
        flow.end.setX(flow.lines.back().at.x() + widthOf(flow.lines.back().text));
    }
    const Qt::Alignment alignment = centred ? Qt::AlignHCenter : Qt::AlignLeft;
    for (const auto& line : flow.lines)
        d->addText(line.text, line.at, f, alignment | Qt::AlignTop);
    d->x = flow.end.x();
    d->y = flow.end.y();
    d->xSetSinceDraw = false;
}

void Document::textBox(const QRectF& box, const QString& text, Qt::Alignment alignment)
{
    d->addTextBox(box, text, alignment, d->font);
}

void Document::drawLine(double x1, double y1, double x2, double y2)
{
    Item item;
    item.kind = Item::Kind::Line;
    item.line = QLineF(x1, y1, x2, y2);
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    item.penWidth = d->pen;
    item.color = d->color;
    d->add(std::move(item));
    d->xSetSinceDraw = false;
}

void Document::drawRectangle(double x1, double y1, double x2, double y2)
{
    d->addRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), d->brush, d->pen);
    d->xSetSinceDraw = false;
}

void Document::drawEllipse(double x1, double y1, double x2, double y2)
{
    Item item;
    item.kind = Item::Kind::Ellipse;
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    item.fill = d->brush;
    item.penWidth = d->pen;
    item.color = d->color;
    d->add(std::move(item));
    d->xSetSinceDraw = false;
}

void Document::drawPicture(const QImage& image)
{
    if (image.isNull())
        return;
    const QRectF box(d->x, d->y, image.width() * TwipsPerPixel96, image.height() * TwipsPerPixel96);
    drawPicture(image, box);
    d->y = box.bottom();
}

void Document::drawPicture(const QImage& image, const QRectF& box)
{
    if (image.isNull())
        return;
    Item item;
    item.kind = Item::Kind::Picture;
    item.rect = box;
    item.image = image;
    d->add(std::move(item));
    d->xSetSinceDraw = false;
}

void Document::drawGrid(desktop::Grid& grid)
{
    d->writeGrid(grid);
    d->xSetSinceDraw = false;
}

namespace {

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

}  // namespace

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

    // Column bands: the scrolling columns cut between columns to fit the width right of the
    // writing position, the fixed columns in front of each band when they leave room.
    const double left = x;
    const double room = std::max(width() - mr - left, 1.0);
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

    const QColor gridLine = grid.palette().color(QPalette::Mid);
    const double pad = desktop::Grid::TextPaddingTwips;
    const auto drawBlock = [&](const std::vector<int>& order, const std::vector<int>& band, double top) {
        std::vector<double> tops;
        double yy = top;
        for (int r : order) {
            tops.push_back(yy);
            yy += grid.rowHeight(r);
        }
        const auto inSpan = [](int c, const QRect& span) { return c >= span.left() && c <= span.right(); };
        for (size_t i = 0; i < order.size(); ++i) {
            const int r = order[i];
            double cx = left;
            for (size_t k = 0; k < band.size(); ++k) {
                const int c = band[k];
                const double w = grid.colWidth(c);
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
                    cw += grid.colWidth(band[k2]);
                size_t last = i;
                while (last + 1 < order.size() && order[last + 1] <= span.bottom() &&
                       order[last + 1] == order[last] + 1)
                    ++last;
                const QRectF cell(cx, tops[i], cw, tops[last] + grid.rowHeight(order[last]) - tops[i]);
                cx += w;
                const desktop::Grid::CellLook look = grid.cellLook(r, c);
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
                    continue;
                }
                if (look.text.isEmpty())
                    continue;
                Qt::Alignment a = look.alignment;
                if (!(a & Qt::AlignVertical_Mask))
                    a |= Qt::AlignVCenter;
                addTextBox(cell.adjusted(pad, 0, -pad, 0), look.text, a, printStyle(look.font), &look.fore,
                           cell);
            }
        }
    };

    int first = 0;
    while (first < rowCount) {
        const double top = y;
        const double limit = (top > height() - mb || overlay > 0) ? height() : height() - mb;
        // The rows of this block: the fixed rows again when starting below them, then the
        // rows that fit (at least one).
        std::vector<int> order;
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
        for (size_t b = 0; b < bands.size(); ++b) {
            if (b > 0) {
                if (overlay > 0 || !open || pages.size() >= size_t(MaxPages))
                    break;
                openPage();
            }
            drawBlock(order, bands[b], top);
        }
        y = top + used;
        if (next >= rowCount || overlay > 0 || !open || pages.size() >= size_t(MaxPages))
            break;
        openPage();
        first = next;
    }
}

void Document::setTableBorder(int border) { d->border = border; }
int Document::tableBorder() const { return d->border; }

void Document::startTable()
{
    d->inTable = true;
    d->table = {};
}

void Document::addTable(const QString& format, const QString& header,
                        const std::vector<QStringList>& body, bool append)
{
    Table& t = d->table;
    if (!append || t.columns.empty()) {
        t.columns = parseTableFormat(format);
        t.header = header.isEmpty() ? QStringList() : header.split(u'|');
        t.rows.clear();
    }
    t.rows.insert(t.rows.end(), body.begin(), body.end());
    if (!d->inTable) {
        d->writeTable();
        t = {};
    }
}

void Document::setTableCell(TableSetting setting, int row1, int col1, int row2, int col2,
                            const QVariant& value)
{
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
    const double left = xSetSinceDraw ? x : ml;
    int cols = int(table.columns.size());
    for (const auto& row : table.rows)
        cols = std::max(cols, int(row.size()));
    cols = std::max(cols, int(table.header.size()));
    std::vector<TableColumn> columns = table.columns;
    columns.resize(size_t(cols));

    // The last matching setting wins.
    const auto setting = [this](TableSetting s, int row, int col) -> QVariant {
        QVariant value;
        for (const auto& c : table.settings)
            if (c.setting == s && c.covers(row, col))
                value = c.value;
        return value;
    };
    const auto cellsOf = [this](int row) -> const QStringList& {
        return row == 0 ? table.header : table.rows[size_t(row) - 1];
    };
    const auto heightOf = [&](int row) {
        double h = -1;
        for (int c = 0; c < cols; ++c)
            if (const QVariant v = setting(TableSetting::RowHeight, row, c); v.isValid())
                h = std::max(h, v.toDouble());
        if (h >= 0)
            return h;
        qsizetype lines = 1;
        for (const QString& cell : cellsOf(row))
            lines = std::max<qsizetype>(lines, cell.count(u'\r') + 1 -
                                                   (cell.endsWith(u'\r') ? 1 : 0));
        return lh * double(lines) + 2 * CellPadding;
    };
    const auto drawRow = [&](int row, double top) {
        const double h = heightOf(row);
        const QStringList& cells = cellsOf(row);
        double cx = left;
        for (int c = 0; c < cols; ++c) {
            const double w = columns[size_t(c)].width;
            const QRectF cell(cx, top, w, h);
            const QVariant back = setting(TableSetting::BackColor, row, c);
            if (back.isValid())
                addRect(cell, desktop::oleColor(quint32(back.toLongLong())), 0);
            if (border != 0)
                addRect(cell, QColor(), 15);
            Qt::Alignment a = columns[size_t(c)].alignment | Qt::AlignVCenter;
            if (const QVariant v = setting(TableSetting::Alignment, row, c); v.isValid())
                a = cellAlignment(v.toInt());
            if (c < cells.size())
                addTextBox(cell.adjusted(CellPadding, 0, -CellPadding, 0), cells.at(c), a, f);
            cx += w;
        }
        return h;
    };

    const bool hasHeader = !table.header.isEmpty();
    double limit = (y > height() - mb || overlay > 0) ? height() : height() - mb;
    bool rowOnPage = false;
    if (hasHeader) {
        y += drawRow(0, y);
        rowOnPage = true;
    }
    for (int r = 1; r <= int(table.rows.size()); ++r) {
        const double h = heightOf(r);
        if (y + h > limit && rowOnPage && overlay == 0 && open &&
            pages.size() < size_t(MaxPages)) {
            openPage();
            limit = height() - mb;
            if (hasHeader)
                y += drawRow(0, y);
        }
        y += drawRow(r, y);
        rowOnPage = true;
    }
    x = ml;
    xSetSinceDraw = false;
}

const std::vector<Item>& Document::pageItems(int page) const
{
    static const std::vector<Item> none;
    if (page < 1 || page > int(d->pages.size()))
        return none;
    return d->pages[size_t(page) - 1];
}

std::vector<Item> Document::allItems() const
{
    std::vector<Item> all;
    for (const auto& page : d->pages)
        all.insert(all.end(), page.begin(), page.end());
    return all;
}

void Document::render(QPainter& painter, int page) const
{
    QPaintDevice* device = painter.device();
    if (!device)
        return;
    painter.save();
    painter.scale(device->logicalDpiX() / 1440.0, device->logicalDpiY() / 1440.0);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Item& item : pageItems(page)) {
        switch (item.kind) {
        case Item::Kind::Text: {
            if (!item.clip.isNull()) {
                painter.save();
                painter.setClipRect(item.clip, Qt::IntersectClip);
            }
            const Metrics& m = metrics(item.font);
            double width = 0;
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
            painter.setPen(item.penWidth > 0 ? pen : QPen(Qt::NoPen));
            painter.drawLine(item.line);
            break;
        }
        case Item::Kind::Rect: {
            painter.setPen(item.penWidth > 0 ? QPen(item.color, item.penWidth, Qt::SolidLine,
                                                    Qt::SquareCap, Qt::MiterJoin)
                                             : QPen(Qt::NoPen));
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
            if (!item.image.isNull())
                painter.drawImage(item.rect, item.image);
            break;
        }
        }
    }
    painter.restore();
}

bool Document::print(QPrinter& printer, int fromPage, int toPage, QString* error) const
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const int count = int(d->pages.size());
    if (count == 0)
        return fail(QStringLiteral("The document has no pages."));
    if (fromPage == 0 && toPage == 0 && printer.printRange() == QPrinter::PageRange) {
        fromPage = printer.fromPage();
        toPage = printer.toPage();
    }
    if (fromPage <= 0)
        fromPage = 1;
    if (toPage <= 0 || toPage > count)
        toPage = count;
    if (fromPage > toPage)
        return fail(QStringLiteral("The page range %1 to %2 lies outside the document's %3 pages.")
                        .arg(fromPage)
                        .arg(toPage)
                        .arg(count));

    const QPageSize pageSize(paperSizeMillimetres(), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSize,
                                      d->orientation == Orientation::Landscape
                                          ? QPageLayout::Landscape
                                          : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString target = printer.outputFileName();
        if (!target.isEmpty())
            return fail(QStringLiteral("The file \"%1\" cannot be written.").arg(target));
        if (printer.printerName().isEmpty())
            return fail(QStringLiteral("No printer is set up."));
        return fail(QStringLiteral("The printer \"%1\" cannot be opened.").arg(printer.printerName()));
    }
    for (int page = fromPage; page <= toPage; ++page) {
        if (page > fromPage && !printer.newPage()) {
            painter.end();
            return fail(QStringLiteral("Printing stopped at page %1.").arg(page));
        }
        render(painter, page);
    }
    if (!painter.end())
        return fail(QStringLiteral("Printing did not finish."));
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
    return print(printer, 0, 0, error);
}

}  // namespace platform::printing
