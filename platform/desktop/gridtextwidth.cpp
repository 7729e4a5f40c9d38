#include "platform/desktop/gridtextwidth.h"

#include <QFont>
#include <QHash>
#include <QPaintDevice>

#include <cmath>


namespace platform::desktop {

namespace {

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
    std::shared_ptr<TextWidthBound>& table = tables[key];
    if (!table)
        table = std::make_shared<TextWidthBound>(font, device);
    return table;
}

TextWidthBound::TextWidthBound(const QFont& font, QPaintDevice* device) : metrics_(font, device) {}

qint32 TextWidthBound::lookUp(char16_t ch)
{
    std::unique_ptr<Page>& page = pages_[ch >> 8];
    if (!page) {
        page = std::make_unique<Page>();
        page->fill(Unknown);
    }
    qint32& width = (*page)[ch & 0xff];
    if (width == Unknown)
        width = adds(ch) ? qint32(std::lround(metrics_.horizontalAdvance(QChar(ch)) * 64)) : Unsummed;
    return width;
}

}  // namespace platform::desktop
