#include "platform/desktop/tabstrip.h"

#include <QProxyStyle>

#include <algorithm>

namespace platform::desktop {

namespace {

// The space a tab keeps beside its text, both sides together, when the strip is short of room.
constexpr int TightTabSpace = 8;

// The application's style, but a strip too narrow for its tabs at the style's spacing
// spaces them closer, down to TightTabSpace, before it scrolls them.
class TabSpacing : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int space = QProxyStyle::pixelMetric(metric, option, widget);
        auto* bar = qobject_cast<const QTabBar*>(widget);
        if (metric != PM_TabBarTabHSpace || !bar)
            return space;
        // Every tab's size asks for the spacing: the texts are measured once for what they are.
        QString shown = bar->font().key();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i))
                shown += u'\n' + bar->tabText(i);
        if (shown != shown_) {
            shown_ = shown;
            texts_ = tabs_ = 0;
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                texts_ += bar->fontMetrics().horizontalAdvance(bar->tabText(i));
                ++tabs_;
            }
        }
        if (tabs_ == 0)
            return space;
        return std::clamp((bar->width() - texts_) / tabs_, std::min(TightTabSpace, space), space);
    }

private:
    mutable QString shown_;  // the font and the visible tabs' texts last measured
    mutable int texts_ = 0, tabs_ = 0;
};

}  // namespace

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent)
{
    auto* spacing = new TabSpacing;
    spacing->setParent(this);
    setStyle(spacing);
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
