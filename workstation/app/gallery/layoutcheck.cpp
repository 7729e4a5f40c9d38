/*
 * Inspects a visible window for layout faults: text that is cut, widgets that overlap or leave
 * their parent, a wrong frame or placement, grids without captions, and Qt texts still in English.
 * checkWindow() makes a Checker for one window; its run() judges the frame, walks down the widget
 * tree and last tries a context menu, and the rules append to one shared list of findings. The
 * text rules take the option a widget paints with, ask its style for the room that leaves the
 * text, and hold font metrics against it. The window has to be shown and laid out beforehand,
 * because the walk passes over widgets that are invisible or have no size. During the walk pages
 * of tabs and stacks are turned, and events are processed so that their layouts settle.
 */
#include "workstation/app/gallery/layoutcheck.h"

#include "platform/desktop/fittext.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/paintoption.h"
#include "platform/seams/frames.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSizeGrip>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <climits>
#include <memory>

namespace gallery {

namespace {

// Room a title bar of the frame's child windows needs beside what a top-level one needs: the
// minimise and maximise buttons.
constexpr int ChildTitleExtra = 40;

// A text as drawn: without its mnemonic marks.
QString shownText(const QString& text)
{
    // "&Save" becomes "Save" and "A && B" becomes "A & B". An '&' at the very end is kept, since
    // no character follows for it to mark.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] == u'&') {
                out += u'&';
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The texts a widget's painting draws, as the painter was given them: what a widget chose to
// show (a path its combo shortened in the middle, say), not what its option held.
class DrawnTexts : public QPaintDevice {
public:
    // Size and resolution are copied from the widget, so that fonts are laid out here as they are
    // for the widget itself. No pointer to it is kept.
    explicit DrawnTexts(const QWidget* w) : size_(w->size()), dpiX_(w->logicalDpiX()), dpiY_(w->logicalDpiY()) {}
    // Qt declares this method const but wants an engine it can write to, which is why `engine_` is
    // mutable.
    QPaintEngine* paintEngine() const override { return &engine_; }
    // In the order drawn; a text of several scripts comes as a run of each.
    const QStringList& texts() const { return engine_.texts; }

protected:
    // Answers what QPainter and the font code ask of a device. The pixel ratio is asked for in two
    // forms, plain and scaled by Qt's fixed factor, and both have to say 1, or text would be laid
    // out at another scale than the widget's logical pixels.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmDpiX: case PdmPhysicalDpiX: return dpiX_;
        case PdmDpiY: case PdmPhysicalDpiY: return dpiY_;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    // Receives the painting and keeps nothing but strings. It claims all features, so that
    // QPainter has no cause to emulate one by drawing through something else first.
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        // QPainter gives up on a device whose engine fails to begin, so success is reported
        // although there is nothing to set up.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        // Qt's base version would turn the glyphs into paths, and the string would be lost.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }
        QStringList texts;
    };
    QSize size_;
    int dpiX_;
    int dpiY_;
    mutable Engine engine_;
};

// Names a widget for a finding. An object name is used as it stands unless it starts with "qt_",
// the prefix Qt gives its own inner widgets. Otherwise the class name serves, followed by up to 24
// characters of the text of a label, button or group box, as in QPushButton「Save」.
QString label(const QWidget* w)
{
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        return w->objectName();
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!text.isEmpty())
        name += QStringLiteral("「%1」").arg(shownText(text).left(24));
    // A name that is not empty and gets this far starts with "qt_"; it is added behind the class,
    // as in QLineEdit#qt_spinbox_lineedit.
    if (!w->objectName().isEmpty())
        name += u'#' + w->objectName();
    return name;
}

// Newlines are split off first because a QFontMetrics advance takes the text as one line. An empty
// text gives 0.
int widestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Whether the ink of `lines` lines of text, aligned vertically in `box` as the widget draws
// them, lies inside `visible`: CJK faces keep tall line boxes whose margins may be cut.
bool inkFits(const QFontMetrics& fm, const QString& text, int lines, const QRect& box, const QRect& visible,
             Qt::Alignment alignment)
{
    // Where inkRows() yields no rows there is nothing to compare, and the text counts as fitting.
    // With `visible` covering rows 0 to 19, a first value down to -1 and a second value up to 21
    // are accepted.
    const auto rows = platform::desktop::inkRows(fm, text, lines, box, alignment);
    // A pixel of antialiased edge may go.
    return !rows || (rows->first >= visible.top() - 1 && rows->second <= visible.bottom() + 2);
}

// The style option a widget paints with: its own font, state and features.
using platform::desktop::PaintOption;
// The option initialiser is protected in QTabBar. A member pointer named through a derived class
// may be taken, and it has the base's type, so it can be called on a bar that is not a TabOption.
// No object of this struct is made; the two structs below use the same means.
struct TabOption : QTabBar {
    static QStyleOptionTab of(const QTabBar* bar, int i)
    {
        QStyleOptionTab option;
        (bar->*(&TabOption::initStyleOption))(&option, i);
        return option;
    }
};
// A cell's option as its view and delegate give it before painting.
struct ViewOption : QAbstractItemView {
    // Fills in what the view gives its cells in common, such as font, palette and icon size.
    static void init(const QAbstractItemView* view, QStyleOptionViewItem* option)
    {
        (view->*(&ViewOption::initViewItemOption))(option);
    }
};
// Adds what belongs to one cell by reading the model at `index`: its text, and a font or alignment
// of its own where the model has one.
struct DelegateOption : QStyledItemDelegate {
    static void init(const QStyledItemDelegate* delegate, QStyleOptionViewItem* option, const QModelIndex& index)
    {
        (delegate->*(&DelegateOption::initStyleOption))(option, index);
    }
};
// The order matters. The view's initialiser sets the rectangle to that of the whole view, so
// `rect` is set after it, and the delegate comes last so that the cell's own data overrides the
// view's. With a delegate that is no QStyledItemDelegate the text stays empty, and checkCell()
// then passes the cell over.
QStyleOptionViewItem cellOption(const QAbstractItemView* view, const QModelIndex& index, const QRect& rect)
{
    QStyleOptionViewItem option;
    ViewOption::init(view, &option);
    option.rect = rect;
    if (auto* delegate = qobject_cast<const QStyledItemDelegate*>(view->itemDelegate()))
        DelegateOption::init(delegate, &option, index);
    return option;
}

// The room the text of a view's cell has: the style's text rectangle less the margin the
// item text is drawn inside.
int cellTextRoom(const QStyleOptionViewItem& option, const QWidget* view)
{
    // The margin is taken off both sides: a text rectangle 100 wide with a focus margin of 2
    // leaves 100 - 2 × 3 = 94. A very narrow column can give a negative room, which any text
    // exceeds.
    QStyle* style = view->style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    return text.width() - 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

// "Save" and "Open file" count as English; "OK" and "PDF" do not. Nor does "file1", since there is
// no word boundary between a letter and a digit. The pattern is static, so it is compiled once.
bool looksEnglish(const QString& text)
{
    // A word of three letters or more with a small letter: acronyms (PDF, HTML) are no English.
    static const QRegularExpression word(QStringLiteral("\\b(?=[A-Za-z]*[a-z])[A-Za-z]{3,}\\b"));
    return text.contains(word);
}

// Recognises a dialog of Qt's own by a class name starting with 'Q'; a subclass with a meta object
// of its own reports its own name instead. Message boxes are left out because the caller supplies
// their text. Inside such a dialog English text on labels and buttons is reported, as it comes
// from Qt.
bool isQtDialog(const QWidget* window)
{
    const char* name = window->metaObject()->className();
    return name[0] == 'Q' && qobject_cast<const QDialog*>(window) && !qobject_cast<const QMessageBox*>(window);
}

// Holds the state of one check of one window. The findings and the text count only grow, so a
// second run() on the same object would report everything again. The window is not owned and has
// to outlive the Checker; the expectation is copied.
class Checker {
public:
    Checker(QWidget* window, const Expectation& expectation) : window_(window), expect_(expectation)
    {
        // Worked out once, since add() puts it into each finding. A window without an object name
        // goes by its class name.
        windowName_ = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                     : window->objectName();
    }

    // Meaningful after run(). It counts texts looked at, whether or not they gave a finding, so a
    // caller can tell a clean window from one where nothing was measured.
    int texts() const { return texts_; }

    // walk() looks at what lies inside the window, not at the window itself, so checkFrame() has
    // to cover that. Findings keep the order frame, contents, context menu.
    QList<Finding> run()
    {
        checkFrame();
        walk(window_);
        checkContextMenu();
        return findings_;
    }

private:
    // A null `w` leaves the widget field empty, for a finding about the window alone. `kind` is
    // the short word a finding is sorted by: size, icon, clipped, frame, outside, overlap, english
    // or captions.
    void add(const QWidget* w, const char* kind, const QString& what)
    {
        findings_.append({windowName_, w ? label(w) : QString(), QString::fromLatin1(kind), what});
    }

    // isVisible() is false when an ancestor is hidden, so widgets on a page that is not turned up
    // do not pass.
    bool shown(const QWidget* w) const { return w->isVisible() && w->width() > 0 && w->height() > 0; }

    // The window as a whole: its size against its contents and the screen, its frame.
    void checkFrame()
    {
        const QFontMetrics fm(window_->font());
        // A form opened in an MDI area sits inside a QMdiSubWindow, and that one carries the
        // frame. Outer size and title are then judged on the sub-window, while the layout below is
        // judged on the form.
        auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget());
        QWidget* outer = sub ? static_cast<QWidget*>(sub) : window_;
        // The limits follow the font: with a height of 16, anything lower than 32 or narrower than
        // 64 counts as collapsed.
        if (outer->height() < 2 * fm.height() || outer->width() < 4 * fm.height())
            add(window_, "size", QStringLiteral("collapsed to %1×%2").arg(outer->width()).arg(outer->height()));
        if (QLayout* layout = window_->layout()) {
            // One missing pixel is forgiven: with a minimum width of 300, a window 299 wide passes
            // and one 298 wide is reported.
            const QSize least = layout->totalMinimumSize();
            if (window_->width() + 1 < least.width() || window_->height() + 1 < least.height())
                add(window_, "size",
                    QStringLiteral("%1×%2 is smaller than its contents %3×%4")
                        .arg(window_->width()).arg(window_->height()).arg(least.width()).arg(least.height()));
        }
        if (window_->windowIcon().isNull() || (sub && sub->windowIcon().isNull()))
            add(window_, "icon", QStringLiteral("a window without the program's icon"));
        const QString title = window_->windowTitle();
        texts_ += title.isEmpty() ? 0 : 1;
        // A child window ends here, since the rules below about the screen and the window flags
        // apply to top-level windows.
        if (sub) {
            checkChildPlacement(sub);
            // For a title that needs 200, a child window less than 240 wide is reported, 40 being
            // `ChildTitleExtra`.
            if (!title.isEmpty() && !sub->isMaximized() && sub->width() < platform::seams::widthForTitle(title) + ChildTitleExtra)
                add(window_, "clipped", QStringLiteral("title 「%1」 does not fit a child window %2 wide").arg(title).arg(sub->width()));
            return;
        }
        // An invalid `screen` in the expectation turns this rule off. frameGeometry() takes in the
        // title bar and borders, so a frame that sticks out is reported even where the contents
        // are still on the screen.
        if (expect_.screen.isValid() && !expect_.screen.contains(window_->frameGeometry()))
            add(window_, "size",
                QStringLiteral("lies off the screen: %1,%2 %3×%4 on %5×%6")
                    .arg(window_->frameGeometry().x()).arg(window_->frameGeometry().y())
                    .arg(window_->frameGeometry().width()).arg(window_->frameGeometry().height())
                    .arg(expect_.screen.width()).arg(expect_.screen.height()));
        if (!title.isEmpty() && window_->width() < platform::seams::widthForTitle(title))
            add(window_, "clipped", QStringLiteral("title 「%1」 does not fit a window %2 wide").arg(title).arg(window_->width()));
        const Qt::WindowFlags flags = window_->windowFlags();
        // A dialog whose frame the window manager chooses gets minimise and maximise buttons;
        // one that asks for them itself keeps them.
        if (qobject_cast<QDialog*>(window_) && !(flags & Qt::CustomizeWindowHint) &&
            !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)))
            add(window_, "frame", QStringLiteral("a dialog frame with minimise and maximise buttons"));
    }

    // Works in the coordinates of the MDI area's viewport, which is the child window's parent, so
    // `sub->geometry()` and `client` can be compared directly. The form's fit inside the frame is
    // tested before the maximised case returns, so it holds for maximised windows too.
    void checkChildPlacement(QMdiSubWindow* sub)
    {
        QMdiArea* area = sub->mdiArea();
        if (!area)
            return;
        const QRect client = area->viewport()->rect();
        // The form inside the window's frame, as the window sizes it.
        if (QWidget* form = sub->widget(); form && !sub->contentsRect().adjusted(-1, -1, 1, 1).contains(form->geometry()))
            add(window_, "outside",
                QStringLiteral("the form %1×%2 is cut by its child window's frame (%3×%4 inside)")
                    .arg(form->width()).arg(form->height()).arg(sub->contentsRect().width()).arg(sub->contentsRect().height()));
        // A maximised window has its place set by the area, so the questions about position below
        // do not arise.
        if (sub->isMaximized())
            return;
        // What gets here is not maximised. Its position is not judged as well, since it was not
        // meant to have one.
        if (expect_.placement == Placement::Maximised) {
            add(window_, "size", QStringLiteral("opens unmaximised"));
            return;
        }
        const QRect at = sub->geometry();
        if (!client.contains(at))
            add(window_, "outside",
                QStringLiteral("child window %1,%2 %3×%4 reaches outside the client area %5×%6")
                    .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()).arg(client.width()).arg(client.height()));
        // Centring is asked only of a window smaller than the client area in both directions. Two
        // pixels either way are allowed, as halving odd sizes rounds: with the client's centre at
        // 400, a centre at 402 passes and one at 403 is reported.
        if (expect_.placement == Placement::Centred && at.width() < client.width() && at.height() < client.height()) {
            const QPoint off = at.center() - client.center();
            if (std::abs(off.x()) > 2 || std::abs(off.y()) > 2)
                add(window_, "size", QStringLiteral("child window not centred in the client area (off by %1,%2)").arg(off.x()).arg(off.y()));
        }
    }

    // Goes down the tree together with checkWidget(), which calls back here for containers. Tab
    // widgets and stacks are dealt with page by page and return early. For other parents the
    // children are first judged as a group, for leaving the parent and for overlaps, and then one
    // by one.
    void walk(QWidget* parent)
    {
        QList<QWidget*> children;
        for (QObject* o : parent->children()) {
            // Child widgets that are windows of their own, such as menus and dialogs, have a
            // parent but are not laid out inside it.
            auto* c = qobject_cast<QWidget*>(o);
            if (c && !c->isWindow() && shown(c))
                children << c;
        }
        // Containers that show one page: each page is turned up and looked at, as a user
        // turns to it, and the page that was up is turned back.
        if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                // A hidden or disabled tab is one the user cannot turn to.
                if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                    continue;
                turnTo(tabs, i);
                // The strip is checked after each turn, because the style option of a tab depends
                // on which one is selected. A caption that is cut in several of these states is
                // reported and counted once for each.
                checkTabs(tabs->tabBar());
                // Something connected to the page change may turn to another page. The page is
                // walked only if the one asked for is really up, or another page would be checked
                // in its place.
                if (QWidget* page = tabs->currentWidget(); page && tabs->currentIndex() == i)
                    walk(page);
            }
            turnTo(tabs, current);
            return;
        }
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
            const int current = stack->currentIndex();
            for (int i = 0; i < stack->count(); ++i) {
                // A stack has no strip to show which pages can be reached, so each of them is
                // turned up.
                turnTo(stack, i);
                if (QWidget* page = stack->currentWidget(); page && stack->currentIndex() == i)
                    walk(page);
            }
            turnTo(stack, current);
            return;
        }
        // The child windows of an MDI area may lie over one another and reach past its edge, and a
        // splitter arranges its own parts, so neither is held to the rules on bounds and overlaps.
        const bool placesFreely = !qobject_cast<QMdiArea*>(parent) && !qobject_cast<QSplitter*>(parent);
        for (QWidget* c : children) {
            // Child geometry is in the parent's coordinates, so it is held against the parent's
            // rect(), widened by a pixel on each side.
            if (placesFreely && !parent->rect().adjusted(-1, -1, 1, 1).contains(c->geometry()))
                add(c, "outside",
                    QStringLiteral("%1,%2 %3×%4 reaches outside %5 (%6×%7)")
                        .arg(c->x()).arg(c->y()).arg(c->width()).arg(c->height())
                        .arg(label(parent)).arg(parent->width()).arg(parent->height()));
        }
        if (placesFreely)
            checkOverlaps(children);
        for (QWidget* c : children)
            checkWidget(c);
    }

    // A template because QTabWidget and QStackedWidget both have these index methods but share no
    // base class that declares them.
    template <typename Pages>
    static void turnTo(Pages* pages, int index)
    {
        // A negative index is what an empty container gives as its current one, so turning back to
        // it does nothing.
        if (index < 0 || pages->currentIndex() == index)
            return;
        pages->setCurrentIndex(index);
        // A page just turned up gets its layout through posted events. Without this the walk would
        // measure sizes from before the page was shown. Other waiting events are handled as well.
        QCoreApplication::processEvents();
    }

    // Tells widgets that may share their place with others without that being an overlap: a label
    // with neither text nor picture, a size grip, or a bare frame.
    static bool decoration(const QWidget* w)
    {
        if (auto* l = qobject_cast<const QLabel*>(w))
            return l->text().isEmpty() && l->pixmap().isNull();
        if (qobject_cast<const QSizeGrip*>(w))
            return true;
        // An empty frame or plain widget drawn as a border or line behind the others.
        const QByteArray cls = w->metaObject()->className();
        // The names are compared exactly, so a subclass with a name of its own is not taken for
        // decoration, nor is a frame that holds other widgets.
        return (cls == "QFrame" || cls == "QWidget") && w->findChildren<QWidget*>().isEmpty();
    }

    // What a widget covers of its parent: a label that paints no background or frame covers
    // only its text.
    static QRect covered(const QWidget* w)
    {
        // Layouts often stretch a label far past its text, and the empty part hides nothing. Where
        // the label paints more than plain lines, or where its text wraps or is rich, its whole
        // geometry is taken instead.
        auto* l = qobject_cast<const QLabel*>(w);
        if (!l || l->autoFillBackground() || l->frameWidth() > 0 || !l->pixmap().isNull() || l->wordWrap() ||
            l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return w->geometry();
        const QFontMetrics fm(l->font());
        // QLabel treats '&' as a mnemonic mark when it has a buddy; without one the character is
        // drawn as it stands.
        const QString text = l->buddy() ? shownText(l->text()) : l->text();
        const int m = l->margin();
        const QRect box = l->contentsRect().adjusted(m, m, -m, -m);
        // The height is one font height plus one line spacing for each newline: three lines with
        // height 16 and spacing 19 give 16 + 2 × 19 = 54.
        const QRect drawn = QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                                QSize(widestLine(fm, text), fm.height() + int(text.count(u'\n')) * fm.lineSpacing()), box);
        // The rectangle so far is in the label's own coordinates; moved by pos() it can be
        // compared with siblings. The intersection keeps a text too long for its label from
        // counting as covering what lies beyond it.
        return drawn.translated(l->pos()) & w->geometry();
    }

    // Framed cells of a form drawn as a table share their border lines.
    static bool sharedLine(const QWidget* a, const QWidget* b, const QRect& both)
    {
        // `both` is the area the two widgets have in common. It passes as a shared border when its
        // thinner side is no thicker than the thicker frame: with frames of 1, a common strip of
        // 1×20 is a shared line and one of 3×20 is an overlap.
        auto* fa = qobject_cast<const QFrame*>(a);
        auto* fb = qobject_cast<const QFrame*>(b);
        if (!fa || !fb || fa->frameWidth() <= 0 || fb->frameWidth() <= 0)
            return false;
        const int line = std::max(fa->frameWidth(), fb->frameWidth());
        return std::min(both.width(), both.height()) <= line;
    }

    // Takes each pair once and reports it on the widget that comes first in the list. The widgets
    // must share a parent, since covered() gives rectangles in the parent's coordinates.
    void checkOverlaps(const QList<QWidget*>& siblings)
    {
        for (qsizetype i = 0; i < siblings.size(); ++i)
            for (qsizetype j = i + 1; j < siblings.size(); ++j) {
                QWidget* a = siblings[i];
                QWidget* b = siblings[j];
                if (decoration(a) || decoration(b))
                    continue;
                const QRect both = covered(a) & covered(b);
                // Widgets that merely touch have no pixel in common, so their intersection is
                // empty and they pass.
                if (!both.isEmpty() && !sharedLine(a, b, both))
                    add(a, "overlap", QStringLiteral("lies over %1 (%2×%3)").arg(label(b)).arg(both.width()).arg(both.height()));
            }
    }

    // Sends a widget to the rule for its kind. The order of the tests matters because the classes
    // derive from one another: Grid has to come before item views, QToolButton before
    // QAbstractButton, and item views and QScrollArea before QAbstractScrollArea. Most branches
    // return, which keeps the walk out of a widget's inner parts; a widget that gets to the end is
    // walked as a container.
    void checkWidget(QWidget* w)
    {
        const QFontMetrics fm(w->font());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            checkLabel(l, fm);
            return;
        }
        if (auto* grid = qobject_cast<platform::desktop::Grid*>(w)) {
            checkGrid(grid);
            return;
        }
        // There is no return here: the box goes on to walk(), where its buttons are measured like
        // others.
        if (auto* box = qobject_cast<QDialogButtonBox*>(w)) {
            for (QAbstractButton* b : box->buttons())
                if (looksEnglish(shownText(b->text())))
                    add(b, "english", QStringLiteral("standard button 「%1」 in English").arg(b->text()));
        }
        if (auto* t = qobject_cast<QToolButton*>(w)) {
            checkToolButton(t, fm);
            return;
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            checkButton(b, fm);
            return;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            checkTabs(tabs);
            return;
        }
        // A group box goes on to walk() as well, so that its contents are checked after its title.
        if (auto* g = qobject_cast<QGroupBox*>(w))
            checkGroupTitle(g);
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            if (auto* table = qobject_cast<QTableView*>(view); table && table->horizontalHeader()->isVisible())
                checkHeader(table->horizontalHeader());
            if (auto* tree = qobject_cast<QTreeView*>(view); tree && !tree->isHeaderHidden())
                checkHeader(tree->header());
            return;
        }
        // Walks the inner widget directly and does not hold it against the viewport, since being
        // larger than the viewport is what a scroll area is for.
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            if (QWidget* inner = scroll->widget())
                walk(inner);
            return;
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            checkLineEdit(e, w);
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            checkCombo(combo);
            return;
        }
        // The text of a spin box lies in a line edit inside it. That edit is measured, but the
        // finding names the spin box.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            if (auto* e = spin->findChild<QLineEdit*>(); e && shown(e))
                checkLineEdit(e, spin);
            return;
        }
        if (qobject_cast<QToolBar*>(w)) {
            for (auto* t : w->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
                if (shown(t))
                    checkToolButton(t, QFontMetrics(t->font()));
            return;
        }
        // The walk stops here: these lay out or scroll their own contents. Forms in an MDI area
        // are not entered either; checkFrame() is prepared for such a form being handed in as the
        // window.
        if (qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QCalendarWidget*>(w) || qobject_cast<QMenuBar*>(w) ||
            qobject_cast<QMdiArea*>(w))
            return;
        walk(w);
    }

    // A text drawn into `room`, as wide as `need`: cut when wider, or when its ink leaves the
    // room at the top or bottom.
    void measure(const QWidget* w, const QString& what, const QFontMetrics& fm, const QString& text, int need,
                 const QRect& room, Qt::Alignment alignment = Qt::AlignVCenter)
    {
        // `need` is passed in rather than worked out from `text`, because callers add the width of
        // an icon to it. A width equal to the room fits. Height is tested only where the width
        // fits, so one text gives at most one finding here.
        ++texts_;
        const int lines = int(text.count(u'\n')) + 1;
        if (need > room.width())
            add(w, "clipped", QStringLiteral("%1 「%2」 needs %3 px, has %4").arg(what, text.left(24)).arg(need).arg(room.width()));
        else if (!inkFits(fm, text, lines, room, room, alignment))
            add(w, "clipped", QStringLiteral("%1 「%2」 is cut at the top or bottom (%3 px high)").arg(what, text.left(24)).arg(room.height()));
    }

    void checkLabel(QLabel* l, const QFontMetrics& fm)
    {
        const QString raw = l->text();
        if (raw.isEmpty() || !l->pixmap().isNull())
            return;
        // The area QLabel draws its text in: the contents rectangle inside any frame, less the
        // label's margin on each side.
        const int m = l->margin();
        const QRect box = l->contentsRect().adjusted(m, m, -m, -m);
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(raw))) {
            checkRichLabel(l, box);
            return;
        }
        const QString text = l->buddy() ? shownText(raw) : raw;
        // Asked only in Qt's own dialogs, because elsewhere the text of a label is the program's
        // and may be English on purpose.
        if (isQtDialog(window_) && looksEnglish(text))
            add(l, "english", QStringLiteral("Qt's text 「%1」 in English").arg(text));
        // A framed label without an indent of its own indents its text by half an "x".
        const int indent = l->indent() >= 0 ? l->indent() : (l->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0);
        QRect room = box;
        if (indent > 0) {
            // visualAlignment() swaps left and right in a right-to-left layout, so the indent is
            // taken from the side the text really starts at. Centred text loses no room. With an
            // "x" 7 wide, a framed label without an indent loses 7 / 2 = 3.
            const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
            if (a & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            else if (a & Qt::AlignRight)
                room.setRight(room.right() - indent);
        }
        if (!l->wordWrap()) {
            measure(l, QStringLiteral("label"), fm, text, widestLine(fm, text), room, l->alignment());
            return;
        }
        ++texts_;
        // The text is laid out at the room's width in a height that sets no practical limit, to
        // learn how high it would grow. The width is kept at 1 or more so that an empty room still
        // gives a usable rectangle.
        const QRect need = fm.boundingRect(QRect(0, 0, std::max(1, room.width()), 100000),
                                           int(l->alignment()) | Qt::TextWordWrap, text);
        // Lines counted by the height Qt lays one line of this text out in: a fallback font for
        // the Chinese makes it taller than `fm` says, and the font's spacing is no whole pixel.
        const int line = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, QString(text).replace(u'\n', u' ')).height();
        // Rounded rather than cut off, since the heights do not divide evenly: 50 over a line of
        // 17 is 2.94 and gives 3 lines.
        const int lines = std::max(1, int(std::lround(double(need.height()) / std::max(1, line))));
        // Wrapping cannot narrow a text below its longest unbreakable word, so the width is tested
        // too. The ink is held against the label's whole rect, not `room`: it may run into the
        // margin but not past the widget's edge.
        if (need.width() > room.width() || !inkFits(fm, text, lines, room, l->rect(), l->alignment()))
            add(l, "clipped", QStringLiteral("label 「%1」 is cut (%2×%3 at %4 px line spacing)")
                                  .arg(text.left(24).replace(u'\n', u' ')).arg(l->width()).arg(l->height()).arg(fm.lineSpacing()));
    }

    void checkRichLabel(QLabel* l, const QRect& box)
    {
        ++texts_;
        // Lays the text out in a document of its own, with the label's font. The margin is set to
        // 0, as the document's default one would add to the size.
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        // Without wrapping no width is set, so that lines run to their full length and
        // idealWidth() shows what they need.
        if (l->wordWrap())
            doc.setTextWidth(box.width());
        const QSizeF need(doc.idealWidth(), doc.size().height());
        // Document sizes are fractional, so up to one pixel over is allowed: in a box 100 wide,
        // 100.6 passes and 101.2 is reported.
        if (need.width() > box.width() + 1 || need.height() > box.height() + 1)
            add(l, "clipped", QStringLiteral("rich text 「%1」 needs %2×%3 px, has %4×%5")
                                  .arg(doc.toPlainText().left(24)).arg(std::ceil(need.width())).arg(std::ceil(need.height()))
                                  .arg(box.width()).arg(box.height()));
    }

    // The contents rectangle depends on the kind of button, so each is asked of the style with its
    // own sub-element and its own paint option. A button of another class returns unmeasured.
    void checkButton(QAbstractButton* b, const QFontMetrics& fm)
    {
        const QString text = shownText(b->text());
        if (text.isEmpty())
            return;
        if (isQtDialog(window_) && looksEnglish(text))
            add(b, "english", QStringLiteral("Qt's button 「%1」 in English").arg(text));
        QStyle* style = b->style();
        int icon = 0;
        QRect room;
        if (auto* check = qobject_cast<QCheckBox*>(b)) {
            const auto option = PaintOption<QCheckBox, QStyleOptionButton>::of(check);
            room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, b);
            // The icon stands before the text with a gap of 4, and both share the room: a text of
            // 60 beside an icon of 16 needs 80.
            icon = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
        } else if (auto* radio = qobject_cast<QRadioButton*>(b)) {
            const auto option = PaintOption<QRadioButton, QStyleOptionButton>::of(radio);
            room = style->subElementRect(QStyle::SE_RadioButtonContents, &option, b);
            icon = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
        } else if (auto* push = qobject_cast<QPushButton*>(b)) {
            const auto option = PaintOption<QPushButton, QStyleOptionButton>::of(push);
            room = style->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            // The arrow of a button with a menu is drawn inside the contents rectangle, at its
            // right end, so its width is not open to the text.
            if (option.features & QStyleOptionButton::HasMenu)
                room.setRight(room.right() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, b));
            icon = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
        } else
            return;
        measure(b, QStringLiteral("button"), fm, text, widestLine(fm, text) + icon, room);
    }

    // Where the icon stands decides which side it takes room from. Beside the text it adds to the
    // needed width; above the text it lowers the top of the room, by 19 for an icon 16 high. A
    // text-only button ignores an icon it may have, and one that shows no text, or leaves the
    // choice to the style, is not measured.
    void checkToolButton(QToolButton* t, const QFontMetrics& fm)
    {
        const QString text = shownText(t->text());
        auto option = PaintOption<QToolButton, QStyleOptionToolButton>::of(t);
        if (text.isEmpty() || option.toolButtonStyle == Qt::ToolButtonIconOnly || (option.toolButtonStyle == Qt::ToolButtonFollowStyle))
            return;
        const bool iconShown = !option.icon.isNull() && option.toolButtonStyle != Qt::ToolButtonTextOnly;
        QStyle* style = t->style();
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, t);
        QRect room = style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, t).adjusted(frame, frame, -frame, -frame);
        int icon = 0;
        if (iconShown && option.toolButtonStyle == Qt::ToolButtonTextBesideIcon)
            icon = option.iconSize.width() + 4;
        else if (iconShown && option.toolButtonStyle == Qt::ToolButtonTextUnderIcon)
            room.setTop(room.top() + option.iconSize.height() + 3);
        measure(t, QStringLiteral("tool button"), fm, text, widestLine(fm, text) + icon, room);
    }

    // `owner` is the widget that findings name: the edit itself, or the combo or spin box it is
    // part of.
    void checkLineEdit(QLineEdit* e, const QWidget* owner)
    {
        // checkCombo() passes its edit on without testing whether it is shown, so that is done
        // here.
        if (!shown(e))
            return;
        const auto option = PaintOption<QLineEdit, QStyleOptionFrame>::of(e);
        const QMargins margins = e->textMargins();
        const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e).marginsRemoved(margins);
        // The text lies two pixels in from the sides.
        const QRect room = contents.adjusted(2, 0, -2, 0);
        const QFontMetrics fm(e->font());
        // displayText() is what the box draws, for example the masking characters of a password
        // field.
        const QString text = e->displayText();
        // An empty box is measured for the text it takes: too low a box cuts whatever is typed.
        const QString sample = text.isEmpty() ? QStringLiteral("国") : text;
        ++texts_;
        const QString what = owner == e ? QStringLiteral("text box") : QStringLiteral("text of %1").arg(label(owner));
        // The sample character serves for the height alone: an empty box is not tested for width.
        // The ink test uses the contents before the two pixels come off the sides, since only its
        // top and bottom matter.
        if (!text.isEmpty() && fm.horizontalAdvance(text) > room.width())
            add(owner, "clipped", QStringLiteral("%1 「%2」 needs %3 px, has %4").arg(what, text.left(24)).arg(fm.horizontalAdvance(text)).arg(room.width()));
        else if (!inkFits(fm, sample, 1, contents, contents, Qt::AlignVCenter))
            add(owner, "clipped", QStringLiteral("%1 「%2」 is cut at the top or bottom (%3 px high)").arg(what, sample.left(24)).arg(contents.height()));
    }

    void checkCombo(QComboBox* combo)
    {
        // An editable combo shows its choice in a line edit, so that is measured in place of the
        // painted label.
        if (QLineEdit* e = combo->lineEdit()) {
            checkLineEdit(e, combo);
            return;
        }
        const auto option = PaintOption<QComboBox, QStyleOptionComboBox>::of(combo);
        QString text = option.currentText;
        if (text.isEmpty())
            return;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // The label is drawn a pixel in from the field's sides.
        const QRect room = field.adjusted(1, 0, -1, 0);
        const QFontMetrics fm(combo->font());
        const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
        int need = fm.horizontalAdvance(text) + icon;
        // A combo may draw its choice shortened to the room it has (the file dialog's folder,
        // shortened in the middle): that form is what the user reads, and the combo measured it
        // to its room. (A text is drawn as runs of one script each.)
        DrawnTexts drawn(combo);
        // The flags leave out drawing the children, so that the texts collected are those the
        // combo paints itself.
        combo->render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        const QString shown = drawn.texts().join(QString());
        // The drawn form is taken only if it differs and holds an ellipsis (U+2026); a choice cut
        // without one is still measured at full length. Capping `need` at the room means a
        // shortened choice can fail only by its height.
        if (shown != text && shown.contains(QChar(0x2026))) {
            text = shown;
            need = std::min(fm.horizontalAdvance(text) + icon, room.width());
        }
        measure(combo, QStringLiteral("choice"), fm, text, need, room);
    }

    void checkGroupTitle(QGroupBox* g)
    {
        if (g->title().isEmpty())
            return;
        ++texts_;
        const auto option = PaintOption<QGroupBox, QStyleOptionGroupBox>::of(g);
        // The style places the title, and the check box of a checkable group, at the size they
        // need, whether or not the group is wide enough. A rectangle that leaves the group
        // therefore means that part of it is cut.
        const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
        const QRect check = g->isCheckable() ? g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, g) : QRect();
        const QRect room = g->rect();
        if (!room.contains(title) || (check.isValid() && !room.contains(check)))
            add(g, "clipped", QStringLiteral("group title 「%1」 needs %2 px from %3, has %4")
                                  .arg(shownText(g->title())).arg(title.width()).arg(std::min(title.left(), check.isValid() ? check.left() : title.left()))
                                  .arg(g->width()));
        // Its own children lie below the title and its check box, clear of them: a pixel of
        // their border may go under them.
        const QRect text = title.adjusted(1, 1, -1, -1), box = check.adjusted(1, 1, -1, -1);
        // Child geometry and the title's rectangle are both in the group's coordinates. covered()
        // is used so that a stretched label counts only where its text is.
        for (QObject* o : g->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c->isWindow() || !shown(c) || decoration(c))
                continue;
            const QRect both = (covered(c) & text).united(covered(c) & box);
            if (!both.isEmpty())
                add(g, "clipped", QStringLiteral("group title 「%1」 lies under %2 (%3×%4)")
                                      .arg(shownText(g->title()), label(c)).arg(both.width()).arg(both.height()));
        }
    }

    // Tests each visible tab twice: whether its text fits the tab, and whether the tab lies within
    // the strip.
    void checkTabs(QTabBar* bar)
    {
        if (!shown(bar))
            return;
        const QFontMetrics fm(bar->font());
        QStyle* style = bar->style();
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = shownText(bar->tabText(i));
            // QTabBar shortens the text in this option when the tab is too narrow, so a difference
            // from tabText() shows that the user sees an elided caption. Mnemonic marks are taken
            // off both sides before they are compared.
            const QStyleOptionTab option = TabOption::of(bar, i);
            const QRect room = style->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            ++texts_;
            if (shownText(option.text) != text || fm.horizontalAdvance(text) > room.width())
                add(bar, "clipped", QStringLiteral("tab 「%1」 needs %2 px, has %3 (shown as 「%4」)")
                                        .arg(text).arg(fm.horizontalAdvance(text)).arg(room.width()).arg(shownText(option.text)));
            // Right and bottom are tested to cover both horizontal and vertical strips. In a strip
            // 200 wide the last column is 199, and a right edge of up to 201 is accepted.
            const QRect r = bar->tabRect(i);
            if (r.right() > bar->width() + 1 || r.bottom() > bar->height() + 1)
                add(bar, "clipped", QStringLiteral("tab 「%1」 lies beyond the strip (%2 px wide)").arg(text).arg(bar->width()));
        }
    }

    // Builds the option for each section by hand, in the form the style expects when it works out
    // the label's room. `i` is the logical section, the one the model's headerData() is asked
    // with.
    void checkHeader(QHeaderView* header)
    {
        QStyle* style = header->style();
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) <= 0)
                continue;
            const QString text = header->model()->headerData(i, header->orientation()).toString();
            if (text.isEmpty())
                continue;
            ++texts_;
            QStyleOptionHeader option;
            option.initFrom(header);
            // Only the size of the section matters for the room, so the rectangle starts at the
            // origin and not at the section's place. A vertical header has its section size as the
            // height.
            option.rect = header->orientation() == Qt::Horizontal ? QRect(0, 0, header->sectionSize(i), header->height())
                                                                  : QRect(0, 0, header->width(), header->sectionSize(i));
            option.section = i;
            option.text = text;
            option.orientation = header->orientation();
            // The style can set room aside for the sort arrow, which narrows the caption. Whether
            // the arrow points up or down makes no difference to that, so one direction stands for
            // both.
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == i)
                option.sortIndicator = QStyleOptionHeader::SortDown;
            // A font the model gives for the section takes the place of the header's own, and a
            // bold one is wider.
            const QVariant font = header->model()->headerData(i, header->orientation(), Qt::FontRole);
            const QFontMetrics fm(font.isValid() ? font.value<QFont>() : header->font());
            const QRect room = style->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            const int need = widestLine(fm, text);
            // The first test elides as the header would; the second catches one line of a caption
            // with several lines. The finding names the view that owns the header.
            if (fm.elidedText(text, header->textElideMode(), room.width()) != text || need > room.width())
                add(header->parentWidget(), "clipped",
                    QStringLiteral("column caption 「%1」 needs %2 px, has %3").arg(text).arg(need).arg(room.width()));
        }
    }

    // The cell as the grid's delegate draws it: its font, its text rectangle and the margin
    // the item text keeps from it.
    void checkCell(platform::desktop::Grid* grid, int r, int c, int width, const char* what)
    {
        // `width` comes from the caller, since a caption may stretch over several merged columns;
        // `what` is the word the finding uses for the cell.
        const QModelIndex index = grid->model()->index(r, c);
        // The table's grid line takes a pixel from the right and the bottom of every cell.
        const int line = grid->showGrid() ? 1 : 0;
        // The row height is asked of QTableView by name, to get the height in pixels that the
        // table itself uses.
        const QStyleOptionViewItem option = cellOption(grid, index, QRect(0, 0, width - line, grid->QTableView::rowHeight(r) - line));
        if (option.text.isEmpty())
            return;
        ++texts_;
        // The delegate puts Unicode line separators in place of newlines; they are turned back so
        // that the lines can be measured one by one.
        const QString text = QString(option.text).replace(QChar::LineSeparator, u'\n');
        // Elided as the item text is laid out: at its exact advance, not a rounded one.
        const QFontMetricsF fm(option.font, grid);
        const int room = cellTextRoom(option, grid);
        qreal exact = 0;
        for (const QString& part : text.split(u'\n'))
            exact = std::max(exact, fm.horizontalAdvance(part));
        const int need = int(std::ceil(exact));
        // The fractional width decides, and the rounded one is only for the message: a line of
        // 80.3 in a room of 80 is reported as needing 81.
        if (exact > room)
            add(grid, "clipped", QStringLiteral("%1 (%2,%3) 「%4」 needs %5 px, has %6")
                                     .arg(QLatin1String(what)).arg(r).arg(c).arg(text.left(24)).arg(need).arg(room));
    }

    // Goes through the fixed rows as captions first, then through the other rows in view. The
    // fixed count is capped by the row count, so a grid with fewer rows than it declares fixed is
    // not read past its end.
    void checkGrid(platform::desktop::Grid* grid)
    {
        const int fixed = std::min(grid->fixedRows(), grid->rows());
        bool anyCaption = false;
        for (int r = 0; r < fixed; ++r) {
            if (grid->isRowHidden(r) || grid->QTableView::rowHeight(r) <= 0)
                continue;
            for (int c = 0; c < grid->cols(); ++c) {
                if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0)
                    continue;
                if (grid->displayText(r, c).isEmpty())
                    continue;
                // Set before the test for merging, so that text found at any shown column of a
                // fixed row counts as a caption.
                anyCaption = true;
                const QRect merged = grid->mergedRange(r, c);
                // A merged caption is measured once in a row, at its leftmost column, with the
                // widths of its shown columns added up: 50, 60 and 70 give 180, and a hidden
                // column adds nothing.
                if (merged.left() != c)
                    continue;
                int width = 0;
                for (int m = merged.left(); m <= merged.right(); ++m)
                    if (!grid->isColumnHidden(m))
                        width += grid->columnWidth(m);
                checkCell(grid, r, c, width, "column caption");
            }
        }
        // A grid with one column or without fixed rows is not expected to have captions, and the
        // expectation can excuse others by object name.
        if (fixed > 0 && !anyCaption && grid->cols() > 1 && !expect_.gridsWithoutCaptions.contains(grid->objectName()))
            add(grid, "captions", QStringLiteral("shows no column captions"));
        // The rows in view: a cell whose text the grid has to elide.
        const int viewHeight = grid->viewport()->height();
        for (int r = fixed; r < grid->rows(); ++r) {
            const int y = grid->rowViewportPosition(r);
            // The test is on the top edge of a row: one scrolled partly out at the top is skipped,
            // while one cut off by the bottom of the view still counts.
            if (grid->isRowHidden(r) || y < 0 || y >= viewHeight)
                continue;
            for (int c = 0; c < grid->cols(); ++c) {
                if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0 || grid->colBoolean(c))
                    continue;
                // mergedRange() gives columns as x and rows as y, so this rectangle of one by one
                // stands for a cell merged with no other. Merged cells below the captions are
                // skipped, as the width of their own column would be the wrong measure.
                if (grid->displayText(r, c).isEmpty() || grid->mergedRange(r, c) != QRect(c, r, 1, 1))
                    continue;
                checkCell(grid, r, c, grid->columnWidth(c), "cell");
            }
        }
    }

    // Qt's own context menu of the first text box: its entries in Chinese.
    void checkContextMenu()
    {
        // Looks through the descendants, including hidden ones, and stops at the first that gives
        // a menu. The menu is created but not shown, and Qt leaves deleting it to the caller,
        // hence the unique_ptr.
        for (QWidget* w : window_->findChildren<QWidget*>()) {
            std::unique_ptr<QMenu> menu;
            if (auto* e = qobject_cast<QLineEdit*>(w))
                menu.reset(e->createStandardContextMenu());
            else if (auto* t = qobject_cast<QTextEdit*>(w))
                menu.reset(t->createStandardContextMenu());
            else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
                menu.reset(p->createStandardContextMenu());
            if (!menu)
                continue;
            // An entry can carry its shortcut after a tab, as in "&Copy\tCtrl+C". Only the part
            // before the tab is tested, because "Ctrl" would pass for an English word in a
            // translated entry.
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && looksEnglish(shownText(a->text().section(u'\t', 0, 0))))
                    add(w, "english", QStringLiteral("context menu entry 「%1」 in English").arg(a->text()));
            return;
        }
    }

    QWidget* window_;
    Expectation expect_;
    QString windowName_;
    QList<Finding> findings_;
    // Raised where a text is looked at and before the verdict, so texts that fit are counted as
    // well.
    int texts_ = 0;
};

}  // namespace

// A null window gives an empty list and leaves the count untouched. `textsChecked` may be null;
// otherwise the number is added to it and not set, so a caller can sum over several windows and
// has to start it at a value of its own.
QList<Finding> checkWindow(QWidget* window, const Expectation& expectation, int* textsChecked)
{
    if (!window)
        return {};
    Checker checker(window, expectation);
    QList<Finding> found = checker.run();
    if (textsChecked)
        *textsChecked += checker.texts();
    return found;
}

// Gives, for example, "form / okButton: lies over cancelButton (5×20) [overlap]". The four texts
// go in with a single arg() call, so a "%1" that happens to stand in one of them is not filled in
// by the next.
QString describe(const Finding& f)
{
    return QStringLiteral("%1 / %2: %3 [%4]").arg(f.window, f.widget, f.what, f.kind);
}

}  // namespace gallery
