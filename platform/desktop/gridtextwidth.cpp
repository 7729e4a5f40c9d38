/*
 * Fills and shares the per-font tables of character advances, and caches whole caption widths.
 * Both caches are static, keyed by font and resolution, and have no lock, so callers must stay on
 * one thread.
 */
#include "platform/desktop/gridtextwidth.h"

#include <QFont>
#include <QHash>
#include <QPaintDevice>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>


namespace platform::desktop {

namespace {

// Surrogate halves fall outside these ranges, so a text with characters beyond the 16-bit range is
// measured whole.
bool adds(char16_t ch)
{
    return (ch >= 0x20 && ch <= 0x7e) || (ch >= 0x3000 && ch <= 0x303f) || (ch >= 0x3400 && ch <= 0x4dbf) ||
           (ch >= 0x4e00 && ch <= 0x9fff) || (ch >= 0xff01 && ch <= 0xff5e);
}

}  // namespace

std::shared_ptr<TextWidthBound> TextWidthBound::forFont(const QFont& font, QPaintDevice* device)
{
    static QHash<QString, std::shared_ptr<TextWidthBound>> tables;
    const QString key = font.key() + u'@' + QString::number(device ? device->logicalDpiX() : 0);
    // A reference into the hash, so a table made below is stored in place for the next caller.
    std::shared_ptr<TextWidthBound>& table = tables[key];
    if (!table)
        table = std::make_shared<TextWidthBound>(font, device);
    return table;
}

TextWidthBound::TextWidthBound(const QFont& font, QPaintDevice* device)
    : metrics_(font, device), widths_(new qint16[0x10000])
{
    // new leaves the array uninitialised, and lookUp relies on Unknown to tell an unmeasured
    // entry.
    std::fill_n(widths_.get(), 0x10000, Unknown);
}

qint32 TextWidthBound::lookUp(char16_t ch)
{
    qint16& width = widths_[ch];
    if (width == Unknown) {
        // An advance of 10.5 pixels is stored as 672. The limit of 32767 is just under 512 pixels;
        // a wider character becomes Unsummed.
        const long advance = adds(ch) ? std::lround(metrics_.horizontalAdvance(QChar(ch)) * 64) : -1;
        width = advance >= 0 && advance <= std::numeric_limits<qint16>::max() ? qint16(advance) : Unsummed;
    }
    return width;
}

int captionAdvance(const QWidget& widget, const QString& caption)
{
    // By font and resolution; the texts of each, forgotten when there are many.
    static QHash<QString, QHash<QString, int>> widths;
    const QString key = widget.font().key() + u'@' + QString::number(widget.logicalDpiX()) + u'x' +
                        QString::number(widget.logicalDpiY());
    QHash<QString, int>& known = widths[key];
    const auto it = known.constFind(caption);
    if (it != known.cend())
        return it.value();
    // Bounds the memory used by each font and resolution; the text at hand is then measured and
    // starts the new set.
    if (known.size() >= 4096)
        known.clear();
    // Whole pixels at or above the exact advance: the item text is elided past it.
    const int width = int(std::ceil(QFontMetricsF(widget.font(), &widget).horizontalAdvance(caption)));
    known.insert(caption, width);
    return width;
}

}  // namespace platform::desktop
