#pragma once
// The small drawing surface the chart is drawn on, on screen and on paper: pens, a fill
// brush, a font by pixel height, lines, rectangles, ellipses and texts at an anchor. The
// QPainter form draws real pixels (aliased lines, transparent texts); the recording form keeps
// every call with the tools in use, so tests can read exact geometry.
#include <QColor>
#include <QLine>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

namespace platform::printing {
class Document;
}

namespace corvella {

// Where a text sits on its anchor: its top at y, and x its left edge, centre or right edge.
enum class Anchor { Left, Centre, Right };

struct ChartFont {
    int pixels = 7;
    bool bold = false;
    bool operator==(const ChartFont&) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void setPen(const QColor& color, int width) = 0;
    virtual void setBrush(const QColor& color) = 0;  // fill of ellipses
    virtual void setFont(const ChartFont& font) = 0;
    virtual void setTextColor(const QColor& color) = 0;
    virtual void fill(const QRect& rect, const QColor& color) = 0;
    virtual void line(int x1, int y1, int x2, int y2) = 0;
    virtual void rectangle(int left, int top, int right, int bottom) = 0;  // outline only
    virtual void ellipse(int left, int top, int right, int bottom) = 0;   // filled, outlined
    virtual void text(int x, int y, Anchor anchor, const QString& text) = 0;
    // Ends the page and starts the next one (paper only); false when that fails.
    virtual bool newPage() { return true; }
};

// The two chart marks, drawn with the pen (and brush) in use.
void temperatureMark(Canvas& canvas, int x, int y, int size);  // two diagonals, h = size/2
void pulseMark(Canvas& canvas, int x, int y, int size);        // a disc, r = size × 1.41442…

class PainterCanvas : public Canvas {
public:
    explicit PainterCanvas(QPainter& painter);
    void setPen(const QColor& color, int width) override;
    void setBrush(const QColor& color) override;
    void setFont(const ChartFont& font) override;
    void setTextColor(const QColor& color) override;
    void fill(const QRect& rect, const QColor& color) override;
    void line(int x1, int y1, int x2, int y2) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void ellipse(int left, int top, int right, int bottom) override;
    void text(int x, int y, Anchor anchor, const QString& text) override;

protected:
    QPainter& painter_;
    QColor penColor_ = Qt::black;
    int penWidth_ = 1;
    QColor textColor_ = Qt::black;
};

// Pages of a print document: the chart's units scaled by `scale` into the document's twips,
// newPage opens the document's next page.
class DocumentCanvas : public Canvas {
public:
    DocumentCanvas(platform::printing::Document& doc, double scale) : doc_(doc), scale_(scale) {}
    void setPen(const QColor& color, int width) override;
    void setBrush(const QColor& color) override;
    void setFont(const ChartFont& font) override;
    void setTextColor(const QColor& color) override { textColor_ = color; }
    void fill(const QRect& rect, const QColor& color) override;
    void line(int x1, int y1, int x2, int y2) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void ellipse(int left, int top, int right, int bottom) override;
    void text(int x, int y, Anchor anchor, const QString& text) override;
    bool newPage() override;

private:
    platform::printing::Document& doc_;
    double scale_;
    QColor pen_ = Qt::black, brush_, textColor_ = Qt::black;
    double penWidth_ = 1;
};

// The chart's families: a plain face at the given pixel height, CJK glyphs from Noto CJK.
QStringList chartFamilies();

struct DrawOp {
    enum class Kind { Fill, Line, Rectangle, Ellipse, Text };
    Kind kind = Kind::Line;
    int page = 1;
    QLine line;  // Line
    QRect rect;  // Fill, Rectangle, Ellipse (left, top to right, bottom as given)
    int x = 0, y = 0;
    Anchor anchor = Anchor::Left;
    QString text;
    QColor penColor, brush, textColor, fillColor;
    int penWidth = 1;
    ChartFont font;
};

class RecordingCanvas : public Canvas {
public:
    void setPen(const QColor& color, int width) override { pen_ = color; penWidth_ = width; }
    void setBrush(const QColor& color) override { brush_ = color; }
    void setFont(const ChartFont& font) override { font_ = font; }
    void setTextColor(const QColor& color) override { textColor_ = color; }
    void fill(const QRect& rect, const QColor& color) override;
    void line(int x1, int y1, int x2, int y2) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void ellipse(int left, int top, int right, int bottom) override;
    void text(int x, int y, Anchor anchor, const QString& text) override;
    bool newPage() override { ++page_; return true; }

    const std::vector<DrawOp>& ops() const { return ops_; }
    int pages() const { return page_; }
    std::vector<DrawOp> texts(const QString& text) const;  // every text op with this text
    void clear() { ops_.clear(); page_ = 1; }

private:
    DrawOp base(DrawOp::Kind kind) const;
    std::vector<DrawOp> ops_;
    int page_ = 1;
    QColor pen_ = Qt::black, brush_, textColor_ = Qt::black;
    int penWidth_ = 1;
    ChartFont font_;
};

}  // namespace corvella
