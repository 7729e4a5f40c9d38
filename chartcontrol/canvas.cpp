/*
 * Draws the chart's primitives in three ways behind one interface: as pixels through a QPainter,
 * as scaled shapes in a print document, or as a list of operations to be read back. The caller
 * sets pen, brush, font and text colour first, and each shape or text then uses the tools in force
 * at that moment. The painter holds most of that state itself, while the document and recording
 * forms keep it in members and apply or copy it with each call. The two marks use only the
 * interface, so they work on any of the three.
 */
#include "chartcontrol/canvas.h"

#include <QFont>
#include <QPainter>
#include "platform/printing/document.h"

namespace corvella {

void temperatureMark(Canvas& c, int x, int y, int size)
{
    // Integer half, so sizes 6 and 7 both give h = 3 and diagonals from 3 left of x to 3 right of
    // it.
    const int h = size / 2;
    c.line(x - h, y - h, x + h, y + h);
    c.line(x - h, y + h, x + h, y - h);
}

void pulseMark(Canvas& c, int x, int y, int size)
{
    const double r = size * 1.4144271570014144;
    // The casts cut towards zero: size 2 at x = 75 gives r of about 2.83, thus 72.17 to 77.83,
    // drawn as 72 to 77.
    c.ellipse(int(x - r), int(y - r), int(x + r), int(y + r));
}

QStringList chartFamilies() { return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")}; }

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBackgroundMode(Qt::TransparentMode);
}

void PainterCanvas::setPen(const QColor& color, int width)
{
    penColor_ = color;
    penWidth_ = width;
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter_.setPen(pen);
}

void PainterCanvas::setBrush(const QColor& color) { painter_.setBrush(color); }

void PainterCanvas::setFont(const ChartFont& font)
{
    QFont f;
    f.setFamilies(chartFamilies());
    // QFont accepts only pixel sizes above zero, so a very small chart still gets a font of 1.
    f.setPixelSize(std::max(1, font.pixels));
    f.setBold(font.bold);
    painter_.setFont(f);
}

void PainterCanvas::setTextColor(const QColor& color) { textColor_ = color; }

void PainterCanvas::fill(const QRect& rect, const QColor& color) { painter_.fillRect(rect, color); }

void PainterCanvas::line(int x1, int y1, int x2, int y2) { painter_.drawLine(x1, y1, x2, y2); }

void PainterCanvas::rectangle(int left, int top, int right, int bottom)
{
    // The brush set for ellipses is put aside for the outline and comes back with restore().
    painter_.save();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
    painter_.restore();
}

void PainterCanvas::ellipse(int left, int top, int right, int bottom)
{
    painter_.drawEllipse(QRect(left, top, right - left, bottom - top));
}

void PainterCanvas::text(int x, int y, Anchor anchor, const QString& text)
{
    // The box only has to be wider than any text: its left edge, middle or right edge lies at x,
    // and the alignment does the rest without measuring.
    constexpr int far = 20000;
    QRect box;
    int align = Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
    switch (anchor) {
    case Anchor::Left: box = QRect(x, y, far, far); align |= Qt::AlignLeft; break;
    case Anchor::Centre: box = QRect(x - far, y, 2 * far, far); align |= Qt::AlignHCenter; break;
    case Anchor::Right: box = QRect(x - far, y, far, far); align |= Qt::AlignRight; break;
    }
    painter_.save();
    // QPainter draws text in the pen's colour; save and restore keep the line pen as it was.
    painter_.setPen(textColor_);
    painter_.drawText(box, align, text);
    painter_.restore();
}

void DocumentCanvas::setPen(const QColor& color, int width)
{
    pen_ = color;
    // A width of 0 counts as one chart unit before scaling, so pen lines keep a thickness on
    // paper.
    penWidth_ = std::max(1, width) * scale_;
}

void DocumentCanvas::setBrush(const QColor& color) { brush_ = color; }

void DocumentCanvas::setFont(const ChartFont& font)
{
    platform::printing::FontStyle style;
    style.name = chartFamilies().front();
    // 10 units at a scale of 30 are 300 twips, which makes 15 points.
    style.size = std::max(1, font.pixels) * scale_ / 20;  // 20 twips to the point
    style.bold = font.bold;
    doc_.setFont(style);
}

void DocumentCanvas::fill(const QRect& rect, const QColor& color)
{
    doc_.setBrushColor(color);
    doc_.setPenWidth(0);
    // QRectF's right() is left plus width, without the minus one of QRect: a fill 10 wide from 0
    // at a scale of 2 ends at 20.
    const QRectF r(rect.left() * scale_, rect.top() * scale_, rect.width() * scale_, rect.height() * scale_);
    doc_.drawRectangle(r.left(), r.top(), r.right(), r.bottom());
}

void DocumentCanvas::line(int x1, int y1, int x2, int y2)
{
    // The document takes line colour from its text colour, and fill() and text() change its tools
    // too, so each shape sets what it needs again.
    doc_.setTextColor(pen_);
    doc_.setPenWidth(penWidth_);
    doc_.drawLine(x1 * scale_, y1 * scale_, x2 * scale_, y2 * scale_);
}

void DocumentCanvas::rectangle(int left, int top, int right, int bottom)
{
    doc_.setTextColor(pen_);
    doc_.setPenWidth(penWidth_);
    doc_.setBrushColor(QColor());
    doc_.drawRectangle(left * scale_, top * scale_, right * scale_, bottom * scale_);
}

void DocumentCanvas::ellipse(int left, int top, int right, int bottom)
{
    doc_.setTextColor(pen_);
    doc_.setPenWidth(penWidth_);
    doc_.setBrushColor(brush_);
    doc_.drawEllipse(left * scale_, top * scale_, right * scale_, bottom * scale_);
}

void DocumentCanvas::text(int x, int y, Anchor anchor, const QString& text)
{
    // In twips, not chart units: only the anchor point is scaled.
    constexpr double far = 20000;
    const double left = x * scale_, top = y * scale_;
    QRectF box;
    Qt::Alignment align = Qt::AlignTop;
    switch (anchor) {
    case Anchor::Left: box = QRectF(left, top, far, far); align |= Qt::AlignLeft; break;
    case Anchor::Centre: box = QRectF(left - far, top, 2 * far, far); align |= Qt::AlignHCenter; break;
    case Anchor::Right: box = QRectF(left - far, top, far, far); align |= Qt::AlignRight; break;
    }
    doc_.setTextColor(textColor_);
    doc_.textBox(box, text, align);
}

bool DocumentCanvas::newPage() { return doc_.newPage(); }

// Copies the tools and the page number into the operation, so a later setPen() or newPage() does
// not alter what was recorded.
DrawOp RecordingCanvas::base(DrawOp::Kind kind) const
{
    DrawOp op;
    op.kind = kind;
    op.page = page_;
    op.penColor = pen_;
    op.penWidth = penWidth_;
    op.brush = brush_;
    op.textColor = textColor_;
    op.font = font_;
    return op;
}

void RecordingCanvas::fill(const QRect& rect, const QColor& color)
{
    DrawOp op = base(DrawOp::Kind::Fill);
    op.rect = rect;
    op.fillColor = color;
    ops_.push_back(op);
}

void RecordingCanvas::line(int x1, int y1, int x2, int y2)
{
    DrawOp op = base(DrawOp::Kind::Line);
    op.line = QLine(x1, y1, x2, y2);
    ops_.push_back(op);
}

void RecordingCanvas::rectangle(int left, int top, int right, int bottom)
{
    DrawOp op = base(DrawOp::Kind::Rectangle);
    // Built from two corners, so right() and bottom() give back exactly the values passed in.
    op.rect = QRect(QPoint(left, top), QPoint(right, bottom));
    ops_.push_back(op);
}

void RecordingCanvas::ellipse(int left, int top, int right, int bottom)
{
    DrawOp op = base(DrawOp::Kind::Ellipse);
    op.rect = QRect(QPoint(left, top), QPoint(right, bottom));
    ops_.push_back(op);
}

void RecordingCanvas::text(int x, int y, Anchor anchor, const QString& text)
{
    DrawOp op = base(DrawOp::Kind::Text);
    op.x = x;
    op.y = y;
    op.anchor = anchor;
    op.text = text;
    ops_.push_back(op);
}

std::vector<DrawOp> RecordingCanvas::texts(const QString& text) const
{
    std::vector<DrawOp> out;
    for (const DrawOp& op : ops_)
        if (op.kind == DrawOp::Kind::Text && op.text == text)
            out.push_back(op);
    return out;
}

}  // namespace corvella
