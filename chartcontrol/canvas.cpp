#include "chartcontrol/canvas.h"

#include <QFont>
#include <QPainter>
#include "platform/printing/document.h"

namespace corvella {

void temperatureMark(Canvas& c, int x, int y, int size)
{
    const int h = size / 2;
    c.line(x - h, y - h, x + h, y + h);
    c.line(x - h, y + h, x + h, y - h);
}

void pulseMark(Canvas& c, int x, int y, int size)
{
    const double r = size * 1.4144271570014144;
    c.ellipse(int(x - r), int(y - r), int(x + r), int(y + r));
}

QStringList chartFamilies() { return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")}; }

PainterCanvas::PainterCanvas(QPainter& painter) : m_painter(painter)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setBackgroundMode(Qt::TransparentMode);
}

void PainterCanvas::setPen(const QColor& color, int width)
{
    m_penColor = color;
    m_penWidth = width;
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    m_painter.setPen(pen);
}

void PainterCanvas::setBrush(const QColor& color) { m_painter.setBrush(color); }

void PainterCanvas::setFont(const ChartFont& font)
{
    QFont f;
    f.setFamilies(chartFamilies());
    f.setPixelSize(std::max(1, font.pixels));
    f.setBold(font.bold);
    m_painter.setFont(f);
}

void PainterCanvas::setTextColor(const QColor& color) { m_textColor = color; }

void PainterCanvas::fill(const QRect& rect, const QColor& color) { m_painter.fillRect(rect, color); }

void PainterCanvas::line(int x1, int y1, int x2, int y2) { m_painter.drawLine(x1, y1, x2, y2); }

void PainterCanvas::rectangle(int left, int top, int right, int bottom)
{
    m_painter.save();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
    m_painter.restore();
}

void PainterCanvas::ellipse(int left, int top, int right, int bottom)
{
    m_painter.drawEllipse(QRect(left, top, right - left, bottom - top));
}

void PainterCanvas::text(int x, int y, Anchor anchor, const QString& text)
{
    constexpr int far = 20000;
    QRect box;
    int align = Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
    switch (anchor) {
    case Anchor::Left: box = QRect(x, y, far, far); align |= Qt::AlignLeft; break;
    case Anchor::Centre: box = QRect(x - far, y, 2 * far, far); align |= Qt::AlignHCenter; break;
    case Anchor::Right: box = QRect(x - far, y, far, far); align |= Qt::AlignRight; break;
    }
    m_painter.save();
    m_painter.setPen(m_textColor);
    m_painter.drawText(box, align, text);
    m_painter.restore();
}

void DocumentCanvas::setPen(const QColor& color, int width)
{
    m_pen = color;
    m_penWidth = std::max(1, width) * m_scale;
}

void DocumentCanvas::setBrush(const QColor& color) { m_brush = color; }

void DocumentCanvas::setFont(const ChartFont& font)
{
    platform::printing::FontStyle style;
    style.name = chartFamilies().front();
    style.size = std::max(1, font.pixels) * m_scale / 20;  // 20 twips to the point
    style.bold = font.bold;
    m_doc.setFont(style);
}

void DocumentCanvas::fill(const QRect& rect, const QColor& color)
{
    m_doc.setBrushColor(color);
    m_doc.setPenWidth(0);
    const QRectF r(rect.left() * m_scale, rect.top() * m_scale, rect.width() * m_scale, rect.height() * m_scale);
    m_doc.drawRectangle(r.left(), r.top(), r.right(), r.bottom());
}

void DocumentCanvas::line(int x1, int y1, int x2, int y2)
{
    m_doc.setTextColor(m_pen);
    m_doc.setPenWidth(m_penWidth);
    m_doc.drawLine(x1 * m_scale, y1 * m_scale, x2 * m_scale, y2 * m_scale);
}

void DocumentCanvas::rectangle(int left, int top, int right, int bottom)
{
    m_doc.setTextColor(m_pen);
    m_doc.setPenWidth(m_penWidth);
    m_doc.setBrushColor(QColor());
    m_doc.drawRectangle(left * m_scale, top * m_scale, right * m_scale, bottom * m_scale);
}

void DocumentCanvas::ellipse(int left, int top, int right, int bottom)
{
    m_doc.setTextColor(m_pen);
    m_doc.setPenWidth(m_penWidth);
    m_doc.setBrushColor(m_brush);
    m_doc.drawEllipse(left * m_scale, top * m_scale, right * m_scale, bottom * m_scale);
}

void DocumentCanvas::text(int x, int y, Anchor anchor, const QString& text)
{
    constexpr double far = 20000;
    const double left = x * m_scale, top = y * m_scale;
    QRectF box;
    Qt::Alignment align = Qt::AlignTop;
    switch (anchor) {
    case Anchor::Left: box = QRectF(left, top, far, far); align |= Qt::AlignLeft; break;
    case Anchor::Centre: box = QRectF(left - far, top, 2 * far, far); align |= Qt::AlignHCenter; break;
    case Anchor::Right: box = QRectF(left - far, top, far, far); align |= Qt::AlignRight; break;
    }
    m_doc.setTextColor(m_textColor);
    m_doc.textBox(box, text, align);
}

bool DocumentCanvas::newPage() { return m_doc.newPage(); }

DrawOp RecordingCanvas::base(DrawOp::Kind kind) const
{
    DrawOp op;
    op.kind = kind;
    op.page = m_page;
    op.penColor = m_pen;
    op.penWidth = m_penWidth;
    op.brush = m_brush;
    op.textColor = m_textColor;
    op.font = m_font;
    return op;
}

void RecordingCanvas::fill(const QRect& rect, const QColor& color)
{
    DrawOp op = base(DrawOp::Kind::Fill);
    op.rect = rect;
    op.fillColor = color;
    m_ops.push_back(op);
}

void RecordingCanvas::line(int x1, int y1, int x2, int y2)
{
    DrawOp op = base(DrawOp::Kind::Line);
    op.line = QLine(x1, y1, x2, y2);
    m_ops.push_back(op);
}

void RecordingCanvas::rectangle(int left, int top, int right, int bottom)
{
    DrawOp op = base(DrawOp::Kind::Rectangle);
    op.rect = QRect(QPoint(left, top), QPoint(right, bottom));
    m_ops.push_back(op);
}

void RecordingCanvas::ellipse(int left, int top, int right, int bottom)
{
    DrawOp op = base(DrawOp::Kind::Ellipse);
    op.rect = QRect(QPoint(left, top), QPoint(right, bottom));
    m_ops.push_back(op);
}

void RecordingCanvas::text(int x, int y, Anchor anchor, const QString& text)
{
    DrawOp op = base(DrawOp::Kind::Text);
    op.x = x;
    op.y = y;
    op.anchor = anchor;
    op.text = text;
    m_ops.push_back(op);
}

std::vector<DrawOp> RecordingCanvas::texts(const QString& text) const
{
    std::vector<DrawOp> out;
    for (const DrawOp& op : m_ops)
        if (op.kind == DrawOp::Kind::Text && op.text == text)
            out.push_back(op);
    return out;
}

}  // namespace corvella
