#include "platform/desktop/tabstrip.h"

namespace platform::desktop {

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent)
{
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        const int previous = previous_;
        previous_ = index;
        if (index >= 0 && previous >= 0)
            emit tabClick(previous);
    });
    connect(this, &QTabBar::tabBarDoubleClicked, this, [this](int) { emit tabDblClick(); });
}

void TabStrip::setCaptions(const QStringList& captions)
{
    const QSignalBlocker blocker(this);
    while (count() > 0)
        removeTab(0);
    for (const QString& caption : captions)
        addTab(caption);
    previous_ = currentIndex();
}

}  // namespace platform::desktop
