#pragma once
// The screen as a window that places itself against its edges sees it: the primary
// screen's size and the height of the strip below the desktop work area (a task bar docked
// at the bottom), in twips. Tests set the figures; production reads the primary screen.

#include <QSize>

#include <optional>

class QWidget;

namespace platform::desktop {

struct ScreenMetrics {
    double width = 0;          // twips
    double height = 0;         // twips
    double taskBarHeight = 0;  // twips: screen bottom minus the work area's bottom
};

ScreenMetrics screenMetrics();
// Replaces what screenMetrics answers (nullopt: the real screen again).
void setScreenMetrics(std::optional<ScreenMetrics> metrics);

// The screen's work area in pixels: its size less the strip below it.
QSize workArea();

// A window whose layout cannot be made as small as `room` gets its contents laid out in a
// scroll area filling it, so that it can take that size and its contents scroll. Returns
// whether it did (once: the scroll area is then the window's layout's only item).
bool scrollWhenLarger(QWidget* window, QSize room);

// Keeps a top-level window above every window that is not itself kept on top, without
// moving or resizing it.
void setStayOnTop(QWidget* window);

}  // namespace platform::desktop
