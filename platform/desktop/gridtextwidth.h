#pragma once
// A bound, cheap to take, on the pixels a text needs at a font: the sum of its characters'
// advances, each looked up once per font and shared by every grid that shows it. Only
// characters whose advances simply add up are summed (printable ASCII, where kerning only
// narrows a text, and the ideographs, CJK punctuation and full-width forms); a text with any
// other character has no bound and is measured whole. The grid uses it to leave unmeasured
// the texts that cannot widen their column.

#include <QFontMetricsF>
#include <QStringView>

#include <memory>

class QFont;
class QPaintDevice;
class QString;
class QWidget;

namespace platform::desktop {

class TextWidthBound {
public:
    // The table of the font as shown on the device.
    static std::shared_ptr<TextWidthBound> forFont(const QFont& font, QPaintDevice* device);

    TextWidthBound(const QFont& font, QPaintDevice* device);
    // The sum of the advances in 1/64 pixels, or -1 for a text that must be measured.
    qint64 sum(QStringView text)
    {
        qint64 sum = 0;
        const qint16* widths = widths_.get();
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            qint32 width = widths[u];
            if (width < 0 && (width = lookUp(u)) < 0)
                return -1;
            sum += width;
        }
        return sum;
    }
    // The pixels a sum stands for, rounded as a measured text's width is.
    static int pixels(qint64 sum) { return int((sum + 32) / 64); }

private:
    // By UTF-16 unit, the advance in 1/64 pixels: one flat table (128 KB a font), so that a
    // character costs one look-up.
    static constexpr qint16 Unknown = -2;   // not looked up yet
    static constexpr qint16 Unsummed = -1;  // a character whose advance does not simply add (or
                                            // one too wide for the table)
    qint32 lookUp(char16_t ch);

    QFontMetricsF metrics_;
    std::unique_ptr<qint16[]> widths_;
};

// The width the widget's font metrics give a caption, measured once per font, resolution and
// text: a grid measures the same captions each time it is formatted.
int captionAdvance(const QWidget& widget, const QString& caption);

}  // namespace platform::desktop
