/*
 * Keeps one set of named actions and shows them in bands: tool bars, shortcut bars, status bars
 * and popup menus. A tool is registered with addTool and a band with addBand before addToBand or
 * addToGroup can join them. The bands share the same QAction, so a new caption or state shows
 * wherever the tool sits, and a click in any place comes out as toolClick with the tool's name.
 * Each band also records its entries in order, and bandMenu fills a menu from them on demand.
 */
#include "platform/desktop/actionbar.h"

#include "platform/desktop/twips.h"
#include "platform/seams/seams.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolBox>
#include <QVBoxLayout>

#include <stdexcept>

namespace platform::desktop {

ActionBar::ActionBar(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

ActionBar::~ActionBar()
{
    // Frees only the band records; their widgets and the actions are children of this widget or of
    // a band's widget, and Qt deletes them with their parents.
    qDeleteAll(bands_);
}

QAction* ActionBar::addTool(const QString& name, const QString& caption, const QString& description)
{
    // Checked before the action is made, so a refused name leaves nothing behind.
    if (tools_.contains(key(name)))
        throw std::invalid_argument("tool exists: " + name.toStdString());
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(description.isEmpty() ? caption : description);
    action->setStatusTip(description);
    // The lambda keeps its own copy of the name, so toolClick carries the spelling given here.
    connect(action, &QAction::triggered, this, [this, name] { emit toolClick(name); });
    tools_.insert(key(name), action);
    toolOrder_.append(name);
    return action;
}

QAction* ActionBar::tool(const QString& name) const
{
    // An unknown name gives null, which the setters below ignore and the methods that fill bands
    // turn into an exception.
    return tools_.value(key(name));
}

QStringList ActionBar::toolNames() const
{
    return toolOrder_;
}

void ActionBar::setToolEnabled(const QString& name, bool enabled)
{
    if (QAction* action = tool(name))
        action->setEnabled(enabled);
}

void ActionBar::setToolVisible(const QString& name, bool visible)
{
    if (QAction* action = tool(name))
        action->setVisible(visible);
}

void ActionBar::setToolCaption(const QString& name, const QString& caption)
{
    if (QAction* action = tool(name))
        action->setText(caption);
}

// Ignores letter case. Bands are allocated one by one, so a pointer found here stays valid while
// more are added.
ActionBar::Band* ActionBar::band(const QString& name)
{
    for (Band* b : bands_)
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

const ActionBar::Band* ActionBar::band(const QString& name) const
{
    for (const Band* b : bands_)
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

void ActionBar::addBand(const QString& name, const QString& caption, BandKind kind)
{
    if (band(name))
        throw std::invalid_argument("band exists: " + name.toStdString());
    // Positional: the values follow the order of Band's members. The switch then sets at most one
    // of the widget pointers, and later methods test these pointers, not the kind.
    auto* b = new Band{name, caption, kind, {}, nullptr, nullptr, {}, nullptr, {}, nullptr};
    switch (kind) {
    case BandKind::Toolbar:
        b->toolbar = new QToolBar(caption, this);
        b->toolbar->setObjectName(name);
        layout_->addWidget(b->toolbar);
        break;
    case BandKind::ShortcutBar:
        b->shortcuts = new QToolBox(this);
        b->shortcuts->setObjectName(name);
        layout_->addWidget(b->shortcuts);
        break;
    case BandKind::StatusBar: {
        b->status = new QWidget(this);
        b->status->setObjectName(name);
        // addPane casts the status widget's layout back to this type.
        auto* row = new QHBoxLayout(b->status);
        row->setContentsMargins(2, 1, 2, 1);
        layout_->addWidget(b->status);
        break;
    }
    // No widget: bandMenu makes the menu at its first call.
    case BandKind::Popup: break;
    }
    bands_.append(b);
}

bool ActionBar::hasBand(const QString& name) const
{
    return band(name) != nullptr;
}

void ActionBar::addToBand(const QString& bandName, const QString& toolName)
{
    Band* b = band(bandName);
    QAction* action = tool(toolName);
    if (!b || !action)
        throw std::invalid_argument("no such band or tool");
    // Recorded for every kind of band, but shown at once only on a tool bar; a shortcut bar shows
    // tools through addToGroup.
    b->entries.append(action);
    if (b->toolbar)
        b->toolbar->addAction(action);
}

void ActionBar::addSeparator(const QString& bandName)
{
    Band* b = band(bandName);
    if (!b)
        throw std::invalid_argument("no such band");
    // Not entered in tools_, so it has no name to look up and bandTools skips it.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    b->entries.append(separator);
    if (b->toolbar)
        b->toolbar->addAction(separator);
}

QStringList ActionBar::bandTools(const QString& bandName) const
{
    QStringList names;
    if (const Band* b = band(bandName))
        for (QAction* action : b->entries)
            if (!action->isSeparator())
                names.append(action->objectName());
    return names;
}

QWidget* ActionBar::bandWidget(const QString& bandName) const
{
    const Band* b = band(bandName);
    if (!b)
        return nullptr;
    if (b->toolbar)
        return b->toolbar;
    if (b->shortcuts)
        return b->shortcuts;
    // Null for a popup band, as for an unknown one.
    return b->status;
}

void ActionBar::setBandVisible(const QString& bandName, bool visible)
{
    if (Band* b = band(bandName)) {
        // The casts give the list one element type. A popup band has none of the three, so nothing
        // happens.
        for (QWidget* w : {static_cast<QWidget*>(b->toolbar), static_cast<QWidget*>(b->shortcuts), b->status})
            if (w)
                w->setVisible(visible);
    }
}

void ActionBar::addGroup(const QString& bandName, const QString& group, const QString& caption)
{
    Band* b = band(bandName);
    // Only a shortcut bar has this pointer, so one test refuses both an unknown band and one of
    // another kind.
    if (!b || !b->shortcuts)
        throw std::invalid_argument("no such shortcut bar");
    auto* bar = new QToolBar(caption, b->shortcuts);
    bar->setObjectName(group);
    bar->setOrientation(Qt::Vertical);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->shortcuts->addItem(bar, caption);
    b->groups.insert(key(group), bar);
}

void ActionBar::addToGroup(const QString& bandName, const QString& group, const QString& toolName)
{
    Band* b = band(bandName);
    QAction* action = tool(toolName);
    if (!b || !action || !b->groups.contains(key(group)))
        throw std::invalid_argument("no such group or tool");
    // Also kept in the band's own list, so bandTools and bandMenu include the tools of its groups,
    // in the order added.
    b->entries.append(action);
    b->groups.value(key(group))->addAction(action);
}

void ActionBar::addPane(const QString& bandName, const QString& pane, int widthTwips)
{
    Band* b = band(bandName);
    if (!b || !b->status)
        throw std::invalid_argument("no such status bar");
    auto* label = new QLabel(b->status);
    label->setObjectName(pane);
    label->setFrameShape(QFrame::StyledPanel);
    if (widthTwips > 0)
        label->setFixedWidth(twipsToPixelsX(widthTwips, this));
    // A pane with a width stays fixed; one of zero or less gets stretch 1. With widths 0, 1440 and
    // 0, the outer two share what the middle one leaves.
    static_cast<QHBoxLayout*>(b->status->layout())->addWidget(label, widthTwips > 0 ? 0 : 1);
    b->panes.insert(key(pane), label);
}

void ActionBar::setPaneText(const QString& bandName, const QString& pane, const QString& text)
{
    Band* b = band(bandName);
    if (b && b->panes.contains(key(pane)))
        b->panes.value(key(pane))->setText(text);
}

QString ActionBar::paneText(const QString& bandName, const QString& pane) const
{
    const Band* b = band(bandName);
    // An unknown band or pane reads as an empty text, just as an empty pane does.
    return b && b->panes.contains(key(pane)) ? b->panes.value(key(pane))->text() : QString();
}

QMenu* ActionBar::bandMenu(const QString& bandName)
{
    Band* b = band(bandName);
    if (!b)
        throw std::invalid_argument("no such band");
    if (!b->menu) {
        b->menu = new QMenu(b->caption, this);
        b->menu->setObjectName(b->name);
    }
    // Refilled at each call, so entries added since the last one appear. clear() deletes only
    // actions the menu owns; these belong to the bar and survive.
    b->menu->clear();
    for (QAction* action : b->entries)
        b->menu->addAction(action);
    return b->menu;
}

QString ActionBar::popupBand(const QString& bandName)
{
    return popupBand(bandName, QCursor::pos());
}

QString ActionBar::popupBand(const QString& bandName, const QPoint& globalPos)
{
    QAction* chosen = seams::popupMenu(bandMenu(bandName), globalPos);
    // Empty when nothing was chosen; otherwise the name given to addTool. An unknown band throws
    // in bandMenu.
    return chosen ? chosen->objectName() : QString();
}

}  // namespace platform::desktop
