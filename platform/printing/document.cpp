// The document and its display list: paper, margins, pages, the writing position, fonts,
// and the texts, lines, shapes and pictures drawn.
#include "platform/printing/document.h"

#include "platform/printing/document_p.h"

#include <algorithm>

namespace platform::printing {

namespace {

// A local static is built on first use, so a resolver can be registered even during the start-up
// of other static objects. It is an empty function until then.
PaperFormResolver& resolverSlot()
{
    static PaperFormResolver resolver;
    return resolver;
}

// Sizes are upright, width first. The inch formats are converted at 25.4 mm: 10 x 14 in gives 254
// x 355.6.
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

}  // namespace

void setPaperFormResolver(PaperFormResolver resolver) { resolverSlot() = std::move(resolver); }

Document::Document() : d(std::make_unique<State>()) {}
Document::~Document() = default;

void Document::setPreview(bool on) { d->preview = on; }
bool Document::preview() const { return d->preview; }

// The custom code only selects the size already held in customTwips. For other codes the built-in
// table is asked first, so a registered resolver cannot redefine those papers, and it never sees
// zero or negative codes.
bool Document::setPaperSize(int code)
{
    if (code == PaperCustom) {
        d->paperCode = code;
        return true;
    }
    std::optional<QSizeF> mm = builtInPaperMm(code);
    if (!mm && code > 0 && resolverSlot())
        mm = resolverSlot()(code);
    // A resolver may also answer with an empty size. Code and size are stored only after this
    // check, so a refusal leaves the previous paper whole.
    if (!mm || mm->width() <= 0 || mm->height() <= 0)
        return false;
    d->paperCode = code;
    d->paperMm = *mm;
    return true;
}

int Document::paperSize() const { return d->paperCode; }

// Only the width changes; the custom height keeps its last value. Zero or a negative width is
// ignored and does not select the custom paper.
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

// Drops the pages of an earlier document, so one object can be used again. The state is reset
// before openPage, so that the first page is not opened with an overlay or a half-built table left
// over. Paper, margins and fonts are not reset here.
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
    // While an overlay is open, drawing is directed at an existing page, so no new one may start.
    // The page limit is the largest value the qint16 page count can hold.
    if (!d->open || d->overlay > 0 || d->pages.size() >= size_t(MaxPages))
        return false;
    d->openPage();
    return true;
}

void Document::endDoc()
{
    // A second call ends here, so the handler runs once for each started document.
    if (!d->open)
        return;
    // A table still open is written now, while the document accepts drawing; after the flag below
    // is cleared it would be lost.
    if (d->inTable)
        endTable();
    d->open = false;
    d->ended = true;
    // Both flags are set before the call, so the handler finds an ended document, can draw through
    // overlays, and returns at once if it calls endDoc itself.
    if (d->onEnd)
        d->onEnd();
}

bool Document::isOpen() const { return d->open; }
bool Document::isEnded() const { return d->ended; }
void Document::setEndDocHandler(std::function<void()> handler) { d->onEnd = std::move(handler); }

void Document::startOverlay(int page)
{
    // Pages count from 1. A page that does not exist leaves the overlay as it was.
    if (page >= 1 && page <= int(d->pages.size()))
        d->overlay = page;
}

void Document::endOverlay() { d->overlay = 0; }
qint16 Document::pageCount() const { return qint16(d->pages.size()); }
int Document::currentPage() const { return d->target(); }

void Document::setCurrentX(double twips)
{
    d->x = twips;
    // Records that the caller chose this X, which decides where a following table gets its left
    // edge. The drawing calls clear it again.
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
// A negative width becomes 0, which means no outline.
void Document::setPenWidth(double twips) { d->pen = std::max(0.0, twips); }
void Document::setBrushColor(const QColor& color) { d->brush = color; }

// Splits the text into placed lines, records one item for each, and then moves the writing
// position to the end of the last line.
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
        // The end from flowText belongs to the uncentred position, so it is worked out again from
        // the moved last line. This relies on flowText returning at least one line.
        flow.end.setX(flow.lines.back().at.x() + widthOf(flow.lines.back().text));
    }
    const Qt::Alignment alignment = centred ? Qt::AlignHCenter : Qt::AlignLeft;
    for (const auto& line : flow.lines)
        d->addText(line.text, line.at, f, alignment | Qt::AlignTop);
    d->x = flow.end.x();
    d->y = flow.end.y();
    // The X is now the text's own end and no longer a position chosen by the caller.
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
    // The line keeps its direction, while its bounds are normalized so that width and height are
    // not negative. From (500, 200) to (100, 300) the bounds start at (100, 200) and measure 400 x
    // 100.
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    item.penWidth = d->pen;
    item.color = d->color;
    d->add(std::move(item));
    d->xSetSinceDraw = false;
}

void Document::drawRectangle(double x1, double y1, double x2, double y2)
{
    // The corners may be given in either order.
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
    // At 15 twips to the pixel, an image 96 pixels wide takes 1440 twips, one inch.
    const QRectF box(d->x, d->y, image.width() * TwipsPerPixel96, image.height() * TwipsPerPixel96);
    drawPicture(image, box);
    // Only this overload moves the writing position, and only downwards; X stays, so the next
    // picture lands directly below.
    d->y = box.bottom();
}

void Document::drawPicture(const QImage& image, const QRectF& box)
{
    if (image.isNull())
        return;
    Item item;
    item.kind = Item::Kind::Picture;
    item.rect = box;
    // Copies of the item share this one image, and const keeps any of them from changing it for
    // the others.
    item.image = std::make_shared<const QImage>(image);
    d->add(std::move(item));
    d->xSetSinceDraw = false;
}

// The static empty list gives the returned reference something lasting to point at when the page
// does not exist. A reference to a real page must not be kept across startDoc, which clears the
// pages.
const std::vector<Item>& Document::pageItems(int page) const
{
    static const std::vector<Item> none;
    if (page < 1 || page > int(d->pages.size()))
        return none;
    return d->pages[size_t(page) - 1];
}

// Items come in page order, not in the order they were drawn: a footer stamped on page 1 through
// an overlay after the end still comes before the items of page 2.
std::vector<Item> Document::allItems() const
{
    std::vector<Item> all;
    for (const auto& page : d->pages)
        all.insert(all.end(), page.begin(), page.end());
    return all;
}

}  // namespace platform::printing
