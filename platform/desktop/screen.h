#pragma once
// The screen as a window that places itself against its edges sees it: the primary
// screen's size and the height of the strip below the desktop work area (a task bar docked
// at the bottom), in twips. Tests set the figures; production reads the primary screen.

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

// Keeps a top-level window above every window that is not itself kept on top, without
// moving or resizing it.
void setStayOnTop(QWidget* window);

}  // namespace platform::desktop
