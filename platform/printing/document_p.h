// Internal declarations of the print document's files: units, the glyph layout of a font
// style, the table being built and the document's state (its display list). The interface
// is document.h.
#pragma once
#include "platform/printing/document.h"

#include "platform/desktop/grid.h"

#include <QList>
#include <QRawFont>

#include <unordered_map>

namespace platform::printing {

inline constexpr double TwipsPerMm = 1440.0 / 25.4;
inline constexpr double TwipsPerPixel96 = 15.0;
inline constexpr double CellPadding = 45;  // text inset of table cells, each side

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

// The metrics of a font style, made once per style and kept.
const Metrics& metrics(const FontStyle& style);
// A character's glyph: from the face, the Noto CJK sans face, or the system's fallback.
const Glyph& glyphOf(uint code, const Metrics& m);
// The glyphs of one line of text from x = 0 on the baseline, and its width.
std::vector<GlyphPart> layoutGlyphs(const QString& text, const Metrics& m, double* width);
// The width of one line of text in the metrics' font: layoutGlyphs' width.
double textWidth(const QString& text, const Metrics& m);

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
    // A new item at the end of the page written on, made there (null: no page is written on).
    Item* place()
    {
        const int page = target();
        if (page <= 0)
            return nullptr;
        Item& item = pages[size_t(page) - 1].emplace_back();
        item.page = page;
        return &item;
    }
    void addText(const QString& text, QPointF at, const FontStyle& f, Qt::Alignment alignment,
                 const QColor* textColor = nullptr, const QRectF& clip = {})
    {
        if (!text.isEmpty())
            addText(text, at, f, metrics(f), -1, alignment, textColor, clip);
    }
    // The same with the style's metrics at hand and, when not negative, the text's width.
    void addText(const QString& text, QPointF at, const FontStyle& f, const Metrics& m, double width,
                 Qt::Alignment alignment, const QColor* textColor, const QRectF& clip)
    {
        if (text.isEmpty())
            return;
        Item* item = place();
        if (!item)
            return;
        item->kind = Item::Kind::Text;
        item->rect = QRectF(at, QSizeF(width < 0 ? textWidth(text, m) : width, m.lineHeight));
        item->text = text;
        item->font = f;
        item->alignment = alignment;
        item->color = textColor ? *textColor : color;
        item->clip = clip;
    }
    void addRect(const QRectF& r, const QColor& fill, double penWidth, const QColor* penColor = nullptr)
    {
        Item* item = place();
        if (!item)
            return;
        item->kind = Item::Kind::Rect;
        item->rect = r;
        item->fill = fill;
        item->penWidth = penWidth;
        item->color = penColor ? *penColor : color;
    }
    // Lines of a text laid into a box.
    void addTextBox(const QRectF& box, const QString& text, Qt::Alignment alignment,
                    const FontStyle& f, const QColor* textColor = nullptr, const QRectF& clip = {})
    {
        addTextBox(box, text, alignment, f, metrics(f), textColor, clip);
    }
    // The same with the style's metrics at hand.
    void addTextBox(const QRectF& box, const QString& text, Qt::Alignment alignment, const FontStyle& f,
                    const Metrics& m, const QColor* textColor, const QRectF& clip)
    {
        if (!text.contains(u'\r') && !text.contains(u'\n')) {  // one line: the text itself
            addBoxLine(box, text, boxTop(box, alignment, m.lineHeight), alignment, f, m, textColor, clip);
            return;
        }
        const double lh = m.lineHeight;
        const TextFlow flow = flowText(text, box.topLeft(), box.left(), lh);
        const double top = boxTop(box, alignment, lh * double(flow.lines.size()));
        for (size_t i = 0; i < flow.lines.size(); ++i)
            addBoxLine(box, flow.lines[i].text, top + lh * double(i), alignment, f, m, textColor, clip);
    }
    // The top of lines of the given height in a box.
    static double boxTop(const QRectF& box, Qt::Alignment alignment, double total)
    {
        if (alignment & Qt::AlignBottom)
            return box.bottom() - total;
        if (alignment & Qt::AlignVCenter)
            return box.top() + (box.height() - total) / 2;
        return box.top();
    }
    // One line of a text box at the given top, placed across the box.
    void addBoxLine(const QRectF& box, const QString& line, double top, Qt::Alignment alignment, const FontStyle& f,
                    const Metrics& m, const QColor* textColor, const QRectF& clip)
    {
        double left = box.left();
        double w = -1;
        if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
            w = textWidth(line, m);
            left = (alignment & Qt::AlignRight) ? box.right() - w : box.left() + (box.width() - w) / 2;
        }
        addText(line, QPointF(left, top), f, m, w, alignment, textColor, clip);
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
    double writeTableRow(int row, double top, double left, const std::vector<TableColumn>& columns,
                         const FontStyle& f, double lh);
    void writeGrid(desktop::Grid& grid);
    void writeGridBlock(desktop::Grid& grid, const std::vector<int>& order, const std::vector<int>& band, double top,
                        double left, const QColor& gridLine);
    // The print style and metrics of the cells' fonts, kept for the next cell of the same font.
    struct GridFont {
        QFont font;
        FontStyle style;
        const Metrics* metrics = nullptr;
    };
    void writeGridCell(const desktop::Grid::CellLook& look, const QRectF& cell, const QColor& gridLine,
                       GridFont& font);
};

}  // namespace platform::printing
