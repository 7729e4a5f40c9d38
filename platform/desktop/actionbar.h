#pragma once
// A toolbar control holding tools by name and bands that show them: standard toolbars,
// a shortcut bar of groups, a status bar of panes, and bands used only as pop-up menus.
// A tool is one action wherever it shows; every click reaches toolClick with its name.

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QToolBar;
class QToolBox;
class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace platform::desktop {

class ActionBar : public QWidget {
    Q_OBJECT
public:
    enum class BandKind { Toolbar, Popup, ShortcutBar, StatusBar };

    explicit ActionBar(QWidget* parent = nullptr);
    ~ActionBar() override;

    // Tools; names are matched without regard to case.
    QAction* addTool(const QString& name, const QString& caption, const QString& description = {});
    QAction* tool(const QString& name) const;
    QStringList toolNames() const;
    void setToolEnabled(const QString& name, bool enabled);
    void setToolVisible(const QString& name, bool visible);
    void setToolCaption(const QString& name, const QString& caption);

    // Bands and what they show, in order.
    void addBand(const QString& name, const QString& caption, BandKind kind = BandKind::Toolbar);
    bool hasBand(const QString& name) const;
    void addToBand(const QString& band, const QString& tool);
    void addSeparator(const QString& band);
    QStringList bandTools(const QString& band) const;
    void setBandVisible(const QString& band, bool visible);
    // Shortcut bar: groups of tools.
    void addGroup(const QString& band, const QString& group, const QString& caption);
    void addToGroup(const QString& band, const QString& group, const QString& tool);
    // Status bar: panes of text.
    void addPane(const QString& band, const QString& pane, int widthTwips = -1);
    void setPaneText(const QString& band, const QString& pane, const QString& text);
    QString paneText(const QString& band, const QString& pane) const;

    // The band's tools as a menu (visible tools only, separators kept), and that menu
    // popped up at a screen position (the pointer's when none is given); the chosen
    // tool's click has run when this returns its name.
    QMenu* bandMenu(const QString& band);
    // The widget that shows a band (null for a pop-up band), for a window that docks the
    // bands apart: it may be moved into another layout and stays managed here.
    QWidget* bandWidget(const QString& band) const;
    QString popupBand(const QString& band);
    QString popupBand(const QString& band, const QPoint& globalPos);

signals:
    void toolClick(const QString& name);

private:
    struct Band {
        QString name;
        QString caption;
        BandKind kind;
        QList<QAction*> entries;  // tools and separators
        QToolBar* toolbar = nullptr;
        QToolBox* shortcuts = nullptr;
        QHash<QString, QToolBar*> groups;
        QWidget* status = nullptr;
        QHash<QString, QLabel*> panes;
        QMenu* menu = nullptr;
    };
    Band* band(const QString& name);
    const Band* band(const QString& name) const;
    static QString key(const QString& name) { return name.toLower(); }

    QVBoxLayout* layout_;
    QHash<QString, QAction*> tools_;
    QStringList toolOrder_;
    QList<Band*> bands_;
};

}  // namespace platform::desktop
