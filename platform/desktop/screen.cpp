#include "platform/desktop/screen.h"

#include "platform/desktop/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform::desktop {

namespace {
std::optional<ScreenMetrics>& overridden()
{
    static std::optional<ScreenMetrics> metrics;
    return metrics;
}
}  // namespace

ScreenMetrics screenMetrics()
{
    if (overridden())
        return *overridden();
    ScreenMetrics m;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect all = screen->geometry();
        const QRect work = screen->availableGeometry();
        m.width = pixelsToTwipsX(all.width());
        m.height = pixelsToTwipsY(all.height());
        const int strip = (all.y() + all.height()) - (work.y() + work.height());
        m.taskBarHeight = strip > 0 ? pixelsToTwipsY(strip) : 0.0;
    }
    return m;
}

void setScreenMetrics(std::optional<ScreenMetrics> metrics)
{
    overridden() = metrics;
}

void setStayOnTop(QWidget* window)
{
    if (!window)
        return;
    window = window->window();
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    const QRect where = window->geometry();
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->setGeometry(where);  // changing flags re-creates the native window
    if (shown)
        window->show();
}

}  // namespace platform::desktop
