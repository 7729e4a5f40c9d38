/*
 * Turns QPainter drawing into calls on a Document. DocumentPaintDevice reports the page at 1440
 * units to the inch and hands out the engine, which Qt calls for each shape, picture or run of
 * text. The engine reads pen, brush, transform and clip from the painter, maps the shape to twips,
 * then sets the Document's state before drawing. That state stays changed afterwards.
 * writeRichTextPage uses this path to print one page of a QTextDocument.
 */
#include "platform/printing/recorder.h"

#include "platform/printing/document.h"
#include "platform/richtext/page.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform::printing {

namespace {

constexpr double Dpi = 1440;        // one device unit to the twip
constexpr double ThinLine = 10;     // a cosmetic pen's width on paper, twips

class RecordingEngine : public QPaintEngine {
public:
    // Claiming all features makes QPainter pass its calls on without emulating them, so the engine
    // has to apply the transform itself.
    explicit RecordingEngine(Document& doc) : QPaintEngine(QPaintEngine::AllFeatures), doc_(doc) {}
    // The resolution at which painted point sizes become painting units: 10 points are 200 units
    // at 1440 and 10 units at 72.
    double fontDpi = Dpi;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Nothing is stored on a state change, because every drawing function asks the painter for its
    // current state.
    void updateState(const QPaintEngineState&) override {}

    void drawRects(const QRectF* rects, int count) override
    {
        const QTransform t = transform();
        for (int i = 0; i < count; ++i)
            rect(t.mapRect(rects[i]), fillColor(), penWidth());
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }
    void drawLines(const QLineF* lines, int count) override
    {
        const double width = penWidth();
        if (width <= 0)
            return;
        const QTransform t = transform();
        for (int i = 0; i < count; ++i)
            line(t.map(lines[i]), width);
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        // A polyline is open; the other modes are closed outlines that may be filled.
        polygon(transform().map(QPolygonF(QList<QPointF>(points, points + count))), mode != PolylineMode);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF p;
        for (int i = 0; i < count; ++i)
            p << QPointF(points[i]);
        polygon(transform().map(p), mode != PolylineMode);
    }
    void drawPath(const QPainterPath& path) override
    {
        // toSubpathPolygons flattens curves to short lines and applies the transform, so the
        // points are already on the paper.
        for (const QPolygonF& p : path.toSubpathPolygons(transform()))
            polygon(p, true);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        const QRectF box = transform().mapRect(r);
        if (!visible(box))
            return;
        // Only the source part is copied, widened outwards to whole pixels, and the Document
        // scales it into the box.
        doc_.drawPicture(image.copy(sr.toAlignedRect()), box);
    }
    void drawTextItem(const QPointF& p, const QTextItem& ti) override
    {
        const QString text = ti.text();
        if (text.trimmed().isEmpty())
            return;
        const QTransform t = transform();
        const QPointF baseline = t.map(p);
        // Text is kept or dropped whole by its baseline, with both clip edges counting as inside.
        // A line whose top is cut by the clip is therefore still recorded complete.
        if (const QRectF c = clip(); !c.isNull() && (baseline.y() < c.top() || baseline.y() > c.bottom()))
            return;
        // The root of the determinant is the mean scale of both axes: 20 by 20 gives sqrt(400) =
        // 20. Taking the absolute value keeps it valid for mirrored painting.
        const double scale = std::sqrt(std::abs(t.determinant()));
        const QFont f = ti.font();
        FontStyle style;
        style.name = f.family();
        // The font's size in the painting's units, scaled onto the paper: 20 twips to the point.
        const double units = f.pointSizeF() > 0 ? f.pointSizeF() * fontDpi / 72 : f.pixelSize();
        // With fontDpi 1440 and no scaling, 12 points are 240 units and 240 / 20 = 12 again. A
        // font set in pixels has no positive point size, so its pixels are taken as units.
        style.size = units * scale / 20;
        style.bold = f.bold();
        style.italic = f.italic();
        style.underline = f.underline() || (ti.renderFlags() & QTextItem::Underline);
        style.strikethrough = f.strikeOut() || (ti.renderFlags() & QTextItem::StrikeOut);
        doc_.setFont(style);
        doc_.setTextColor(painter()->pen().color());
        doc_.setCurrentX(baseline.x());
        // Qt gives the baseline while the Document places text by its top, so the ascent of the
        // same style is taken off: baseline 1000 with a mapped face at 10 points gives 1000 - 176
        // = 824.
        doc_.setCurrentY(baseline.y() - ascent(style));
        doc_.text(text);
    }

private:
    QTransform transform() const { return painter()->combinedTransform(); }
    // The clip in device units; null without one.
    QRectF clip() const
    {
        if (!painter()->hasClipping())
            return {};
        // The painter gives its clip in logical coordinates, so it is mapped before being compared
        // with shapes on the paper.
        return painter()->combinedTransform().mapRect(painter()->clipBoundingRect());
    }
    bool visible(const QRectF& r) const
    {
        const QRectF c = clip();
        // Intersection fails for a rectangle without width or height, which is what a level or
        // upright line has. Such a line counts as visible when its top left end lies inside the
        // clip.
        return c.isNull() || c.intersects(r) || (r.isEmpty() && c.contains(r.topLeft()));
    }
    double penWidth() const
    {
        const QPen pen = painter()->pen();
        // 0 means no outline; any other pen is at least ThinLine wide. Under a 20-fold scale a pen
        // of 1 gives 20 twips and one of 0.25 gives 5, raised to 10. Cosmetic pens are not scaled.
        if (pen.style() == Qt::NoPen)
            return 0;
        if (pen.isCosmetic())
            return std::max(ThinLine, pen.widthF());
        return std::max(ThinLine, pen.widthF() * std::sqrt(std::abs(transform().determinant())));
    }
    QColor fillColor() const
    {
        const QBrush b = painter()->brush();
        // An invalid colour stands for "no fill"; rect relies on it to skip shapes with neither
        // fill nor outline.
        return b.style() == Qt::NoBrush ? QColor() : b.color();
    }
    void rect(const QRectF& r, const QColor& fill, double pen)
    {
        if (!visible(r) || (!fill.isValid() && pen <= 0))
            return;
        // Brush, pen and colour are set for each rectangle, because earlier shapes and text leave
        // their own values in the Document. Outlines take their colour from the text colour.
        doc_.setBrushColor(fill);
        doc_.setPenWidth(pen);
        doc_.setTextColor(painter()->pen().color());
        doc_.drawRectangle(r.left(), r.top(), r.right(), r.bottom());
    }
    void line(const QLineF& l, double width)
    {
        if (!visible(QRectF(l.p1(), l.p2()).normalized()))
            return;
        doc_.setPenWidth(width);
        doc_.setTextColor(painter()->pen().color());
        doc_.drawLine(l.x1(), l.y1(), l.x2(), l.y2());
    }
    // A filled axis-parallel rectangle as one, any other outline as lines.
    void polygon(const QPolygonF& p, bool closed)
    {
        const QRectF bounds = p.boundingRect();
        // Four corners, or five when the first is repeated at the end, such as (0,0) (10,0) (10,5)
        // (0,5) (0,0). Each point must lie on a corner of the bounds, so a turned rectangle fails
        // and goes on as lines.
        const bool box = closed && p.size() >= 4 && p.size() <= 5 && std::all_of(p.begin(), p.end(), [&](QPointF q) {
                             return (q.x() == bounds.left() || q.x() == bounds.right()) &&
                                    (q.y() == bounds.top() || q.y() == bounds.bottom());
                         });
        if (box) {
            rect(bounds, fillColor(), penWidth());
            return;
        }
        const double width = penWidth();
        if (width <= 0)
            return;
        for (qsizetype i = 1; i < p.size(); ++i)
            line(QLineF(p[i - 1], p[i]), width);
        // The closing side is added only when the points do not already return to the start, and
        // not for two points, where it would retrace the same line.
        if (closed && p.size() > 2 && p.front() != p.back())
            line(QLineF(p.back(), p.front()), width);
    }

    // A plain reference: the Document has to outlive the engine and its device.
    Document& doc_;
};

}  // namespace

DocumentPaintDevice::DocumentPaintDevice(Document& doc) : doc_(doc), engine_(std::make_unique<RecordingEngine>(doc)) {}

DocumentPaintDevice::~DocumentPaintDevice() = default;

// The cast holds because the constructor makes no other kind of engine. The value applies to text
// painted from then on.
void DocumentPaintDevice::setFontDpi(double dpi) { static_cast<RecordingEngine*>(engine_.get())->fontDpi = dpi; }

QPaintEngine* DocumentPaintDevice::paintEngine() const { return engine_.get(); }

int DocumentPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        // Rounded up so that a fraction of a twip at the page's edge still belongs to the device.
        return int(std::ceil(doc_.pageWidth()));
    case PdmHeight:
        return int(std::ceil(doc_.pageHeight()));
    case PdmWidthMM:
        // Twips to inches to millimetres: 11906 / 1440 * 25.4 is 210.009, reported as 210.
        return int(std::lround(doc_.pageWidth() / Dpi * 25.4));
    case PdmHeightMM:
        return int(std::lround(doc_.pageHeight() / Dpi * 25.4));
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        // Has to match the engine's unit, so that Qt sizes fonts in the same twips as it places
        // them.
        return int(Dpi);
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt reads this metric as the ratio times a fixed scale, so the bare scale means a ratio
        // of 1.
        return int(devicePixelRatioFScale());
    }
    return 0;
}

void writeRichTextPage(Document& doc, QTextDocument& text, int index)
{
    // Has to come before pageSize is read, and before the page is drawn.
    richtext::pageCount(text);  // lays the document out on its pages
    const QSizeF points = text.pageSize();
    DocumentPaintDevice device(doc);
    // At the default of 1440, a 12 point font under the 20-fold scale would come out as 240
    // points; at 72 it is 12 * 20 / 20 = 12.
    device.setFontDpi(72);  // the page is laid out in points: a font prints at its point size
    QPainter painter(&device);
    // 20 twips to the point: a page of 595 by 842 points fills 11900 by 16840. The painter is
    // declared after the device and so ends before it goes.
    richtext::drawPage(text, index, painter, QRectF(0, 0, points.width() * 20, points.height() * 20));
}

}  // namespace platform::printing
