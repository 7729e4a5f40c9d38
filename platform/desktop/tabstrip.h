#pragma once
// A tab strip whose click carries the tab shown before it. The click runs for every
// change of the current tab, by the user or from code; setting the tab from inside the
// handler runs the handler again at once (nested), before the first run goes on.
// A strip too narrow for its tabs first spaces them closer (their texts stay whole), and
// scrolls them only when that is not enough.

#include <QTabBar>

namespace platform::desktop {

class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Captions in order; replaces the tabs.
    void setCaptions(const QStringList& captions);
    int previousIndex() const { return previous_; }

signals:
    void tabClick(int previousIndex);
    void tabDblClick();

private:
    int previous_ = -1;
};

}  // namespace platform::desktop
