#pragma once
// A paint device whose painting lands on a print document: painting code written for QPainter
// (a rich-text page's layout, for one) draws onto the document's current page as items of the
// display list, one device unit to the twip. Texts become text items in the painted font and
// pen colour at the painted baseline, so they print and extract like the document's own texts;
// filled and outlined rectangles, lines, polygons' outlines and images become rectangles, lines
// and pictures. Nothing outside the painter's clip is kept (a text line whose baseline lies
// outside it is left out). Other drawing (curved paths, gradients) is not recorded.
#include <QPaintDevice>

#include <memory>

class QTextDocument;

namespace platform::printing {

class Document;

class DocumentPaintDevice : public QPaintDevice {
public:
    explicit DocumentPaintDevice(Document& doc);
    ~DocumentPaintDevice() override;
    // The resolution at which the painted fonts' point sizes were resolved into the
    // painting's units (a text layout's device); by default the device's own 1440.
    void setFontDpi(double dpi);
    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    Document& doc_;
    std::unique_ptr<QPaintEngine> engine_;
};

// Writes page `index` (0-based) of a rich-text document onto the document's current page, at
// the rich-text page's own size from the paper's top-left corner (points of the layout as 20
// twips each).
void writeRichTextPage(Document& doc, QTextDocument& text, int index);

}  // namespace platform::printing
