#pragma once
// Twips (1440 to the inch) to pixels and back, at a widget's logical resolution (the
// primary screen's when no widget is given).

class QWidget;
class QPaintDevice;
class QRect;

namespace platform::desktop {

constexpr int TwipsPerInch = 1440;

int twipsToPixelsX(double twips, const QWidget* widget = nullptr);
int twipsToPixelsY(double twips, const QWidget* widget = nullptr);
// A rectangle in twips, its edges rounded rather than its position and size: controls that
// meet in twips meet in pixels, neither overlapping nor leaving a gap.
QRect twipsToPixels(double left, double top, double width, double height, const QWidget* widget = nullptr);
double pixelsToTwipsX(double pixels, const QWidget* widget = nullptr);
double pixelsToTwipsY(double pixels, const QWidget* widget = nullptr);

// Device units of any paint device (a printer, an image).
double twipsToDeviceX(double twips, const QPaintDevice& device);
double twipsToDeviceY(double twips, const QPaintDevice& device);

// Millimetres of paper to twips.
constexpr double millimetresToTwips(double mm) { return mm * TwipsPerInch / 25.4; }

}  // namespace platform::desktop
