/*
 * Scales lengths by the logical resolution over 1440, taken from the widget, else from the primary
 * screen, else as 96 dpi. Conversions to pixels round to whole numbers, while those back to twips
 * or to device units keep their fractions, so a round trip through pixels can lose part of a
 * pixel.
 */
#include "platform/desktop/twips.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace platform::desktop {

namespace {

double dpiX(const QWidget* widget)
{
    if (widget)
        return widget->logicalDpiX();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchX();
    return 96.0;
}

double dpiY(const QWidget* widget)
{
    if (widget)
        return widget->logicalDpiY();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return 96.0;
}

}  // namespace

int twipsToPixelsX(double twips, const QWidget* widget)
{
    return int(std::lround(twips * dpiX(widget) / TwipsPerInch));
}

int twipsToPixelsY(double twips, const QWidget* widget)
{
    return int(std::lround(twips * dpiY(widget) / TwipsPerInch));
}

// The size is the difference of two rounded edges. At 96 dpi, left 8 and width 14 give edges 1 and
// 1, so the width is 0, though 14 twips alone would round to 1.
QRect twipsToPixels(double left, double top, double width, double height, const QWidget* widget)
{
    const int x = twipsToPixelsX(left, widget);
    const int y = twipsToPixelsY(top, widget);
    return QRect(x, y, twipsToPixelsX(left + width, widget) - x, twipsToPixelsY(top + height, widget) - y);
}

double pixelsToTwipsX(double pixels, const QWidget* widget)
{
    return pixels * TwipsPerInch / dpiX(widget);
}

double pixelsToTwipsY(double pixels, const QWidget* widget)
{
    return pixels * TwipsPerInch / dpiY(widget);
}

double twipsToDeviceX(double twips, const QPaintDevice& device)
{
    return twips * device.logicalDpiX() / TwipsPerInch;
}

double twipsToDeviceY(double twips, const QPaintDevice& device)
{
    return twips * device.logicalDpiY() / TwipsPerInch;
}

}  // namespace platform::desktop
