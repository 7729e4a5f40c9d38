#include "platform/desktop/screen.h"

#include "platform/desktop/twips.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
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

QSize workArea()
{
    const ScreenMetrics m = screenMetrics();
    return {twipsToPixelsX(m.width), twipsToPixelsY(m.height - m.taskBarHeight)};
}

bool scrollWhenLarger(QWidget* window, QSize room)
{
    QLayout* layout = window->layout();
    if (!layout || room.isEmpty())
        return false;
    const QSize least = layout->totalMinimumSize();
    if (least.width() <= room.width() && least.height() <= room.height())
        return false;
    // The page takes the layout and the widgets it places; what the window placed by hand
    // stays with it.
    auto* page = new QWidget;
    page->setObjectName(window->objectName() + QStringLiteral("Page"));
    page->setLayout(layout);
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(window->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    scroll->lower();
    // The least size the window's old layout gave it goes with it; the window as big as its
    // contents wanted, within the room, with a scroll bar's breadth for what does not fit.
    window->setMinimumSize(outer->totalMinimumSize());
    QSize wanted = window->size().expandedTo(least);
    if (least.width() > room.width())
        wanted.rheight() += scroll->horizontalScrollBar()->sizeHint().height();
    if (least.height() > room.height())
        wanted.rwidth() += scroll->verticalScrollBar()->sizeHint().width();
    window->resize(wanted.boundedTo(room));
    return true;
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
