// Text in twips: fonts of the print faces, glyph metrics, widths, line breaks.
#include "platform/printing/document_p.h"

#include "platform/desktop/fonts.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextLayout>

#include <cmath>

namespace platform::printing {

namespace {

// Font names of the shared table (platform/desktop/fonts.h) draw in Noto CJK faces. Their
// documents were laid out for faces whose line is exactly one em, so these keep that line
// height (the ideographic em box: ascent 0.88 em).
bool mappedFace(const QString& name) { return !platform::desktop::chineseFace(name).isEmpty(); }

// Covers the same six fields that metrics compares. Equal styles must hash alike, so a field added
// here has to be added to that comparison too.
size_t hashStyle(const FontStyle& f)
{
    return qHashMulti(0, f.name, f.size, f.bold, f.italic, f.underline, f.strikethrough);
}

QRawFont rawFontFor(const QFont& font, double pixelSize)
{
    // The pixel size overrides what the font's point size gave, so with an em in twips the glyph
    // advances and ascents come out in twips.
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(pixelSize);
    return raw;
}

// The face the system's font fallback picks for a character neither face has, at the
// metrics' size; null when there is none.
const QRawFont* systemFallback(uint code, const Metrics& m)
{
    // The first map remembers the face per character, with null for one that has none, so the
    // costly layout runs once per character. The second holds that face at each size asked for.
    static std::unordered_map<uint, std::unique_ptr<QRawFont>> found;  // per code, em 1000
    static std::unordered_map<QString, std::unique_ptr<QRawFont>> sized;
    auto it = found.find(code);
    if (it == found.end()) {
        // Laying out the single character makes Qt run its own font fallback. Glyph index 0 is the
        // missing-character glyph, so a run starting with it does not count as a find.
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
    // At 12 points the em is 240, so the key ends in "/240"; characters sharing a face and size
    // share one font.
    const QString key = it->second->familyName() + u'/' + it->second->styleName() + u'/' +
                        QString::number(m.em);
    auto& slot = sized[key];
    if (!slot) {
        // The size is set on a copy, leaving the found face as it was. Entries are never removed,
        // so the pointers that glyphs keep stay good.
        slot = std::make_unique<QRawFont>(*it->second);
        slot->setPixelSize(m.em);
    }
    return slot.get();
}

}  // namespace

// Makes the metrics of a style once and keeps them for the life of the process. Entries sit on the
// heap, so the reference, and glyph pointers to its raw and fallback fonts, survive growth of the
// cache.
const Metrics& metrics(const FontStyle& style)
{
    struct Entry {
        FontStyle style;
        Metrics m;
    };
    static std::unordered_map<size_t, std::vector<std::unique_ptr<Entry>>> cache;
    auto& bucket = cache[hashStyle(style)];
    // Different styles may share a hash, so the fields themselves decide.
    for (const auto& e : bucket)
        if (e->style.name == style.name && e->style.size == style.size && e->style.bold == style.bold &&
            e->style.italic == style.italic && e->style.underline == style.underline &&
            e->style.strikethrough == style.strikethrough)
            return e->m;
    auto e = std::make_unique<Entry>();
    e->style = style;
    Metrics& m = e->m;
    // 20 twips to the point: 12 points give an em of 240. A size of 0 or less counts as 1 point,
    // as in resolveFont.
    m.em = (style.size > 0 ? style.size : 1) * 20;
    m.raw = rawFontFor(resolveFont(style), m.em);
    FontStyle sans = style;
    sans.name = QStringLiteral("黑体");
    m.fallback = rawFontFor(resolveFont(sans), m.em);
    // A mapped face at 10.5 points gets a line of 210 and an ascent of 184.8, whatever the drawing
    // face says. An unusable font takes the same values, having none of its own.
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

// Looks in the style's own face, then in the fallback, then in the system's choice, and stores the
// outcome in m, so later measuring and drawing of the character agree.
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
    // A space is not worth a system search; it stays with the faces already tried.
    if ((glyph.isEmpty() || glyph.front() == 0) && code != u' ') {
        if (const QRawFont* other = systemFallback(code, m)) {
            font = other;
            glyph = font->glyphIndexesForString(one);
        }
    }
    Glyph g;
    // Index 0 is accepted here: a character no face has still takes the width of the
    // missing-character glyph. Only without any index does the font stay unset, and callers then
    // skip the character.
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
        // Control characters count as spaces, so a tab is one space wide. textWidth has to follow
        // the same rule.
        if (code < 0x20)
            code = u' ';
        const Glyph& g = glyphOf(code, m);
        if (!g.font)
            continue;
        // A part holds one font, so each change of font opens a new one: "A中B" with 中 from the
        // fallback gives three parts. Positions run on from the line's start, not the part's.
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

QString resolveFamily(const QString& name)
{
    const QString face = platform::desktop::chineseFace(name);
    return face.isEmpty() ? name.trimmed() : face;
}

QFont resolveFont(const FontStyle& style)
{
    QFont font(resolveFamily(style.name));
    // Qt refuses point sizes of 0 or less, hence the floor of 1.
    font.setPointSizeF(style.size > 0 ? style.size : 1);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikethrough);
    // Without hinting and kerning a glyph's advance does not depend on its neighbours, so a line's
    // width is the plain sum that layoutGlyphs and textWidth build.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

double lineHeight(const FontStyle& font) { return metrics(font).lineHeight; }
double ascent(const FontStyle& font) { return metrics(font).ascent; }

// Asks the faces in the order glyphOf tries them. Control characters and spaces are passed over,
// so an empty or blank text can be rendered.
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

double textWidth(const QString& text, const Metrics& m)
{
    // as layoutGlyphs measures it, without building the glyph runs
    double x = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        uint code = text.at(i).unicode();
        // A surrogate pair is one character: D842 DFB7 reads as U+20BB7, and ++i steps over the
        // low half.
        if (QChar::isHighSurrogate(code) && i + 1 < n && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(char16_t(code), text.at(++i).unicode());
        else if (QChar::isSurrogate(code))
            code = QChar::ReplacementCharacter;  // as toUcs4 reads a lone half
        if (code < 0x20)
            code = u' ';
        const Glyph& g = glyphOf(code, m);
        if (g.font)
            x += g.advance;
    }
    return x;
}

double textWidth(const QString& text, const FontStyle& font) { return textWidth(text, metrics(font)); }

// Splits text at '\r' or "\r\n"; a lone '\n' is dropped. "ab\rcd" at (100, 200) with left margin
// 50 and line height 240 gives "ab" there and "cd" at (50, 440). The end is 50 plus the width of
// "cd"; without widthOf it stays at the last line's start.
TextFlow flowText(const QString& text, QPointF at, double leftMargin, double lineHeight,
                  const std::function<double(const QString&)>& widthOf)
{
    TextFlow flow;
    if (!text.contains(u'\r') && !text.contains(u'\n')) {  // one line: the text itself
        flow.lines.push_back({text, at});
        flow.end = at;
        if (widthOf)
            flow.end.rx() += widthOf(text);
        return flow;
    }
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
    // The last line is added even when empty: "ab\r" gives two lines and ends at the left margin
    // one line down, where following text goes on.
    flow.lines.push_back({line, start});
    flow.end = start;
    if (widthOf)
        flow.end.rx() += widthOf(line);
    return flow;
}

}  // namespace platform::printing
