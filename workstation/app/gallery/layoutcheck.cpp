#include "workstation/app/gallery/layoutcheck.h"

#include "platform/desktop/fittext.h"
#include "platform/desktop/grid.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSizeGrip>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <memory>

namespace gallery {

namespace {

// Room a title bar of the frame's child windows needs beside what a top-level one needs: the
// minimise and maximise buttons.
constexpr int ChildTitleExtra = 40;

// A text as drawn: without its mnemonic marks.
QString shownText(const QString& text)
{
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
    if (!w->objectName().isEmpty())
        name += u'#' + w->objectName();
    return name;
}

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
    const QRect ink = fm.tightBoundingRect(QString(text).replace(u'\n', u' '));
    if (ink.isEmpty())
        return true;
    const int block = fm.height() + (lines - 1) * fm.lineSpacing();
    int top = box.top() + (box.height() - block) / 2;
    if (alignment & Qt::AlignTop)
        top = box.top();
    else if (alignment & Qt::AlignBottom)
        top = box.bottom() + 1 - block;
    const int inkTop = top + fm.ascent() + ink.top();
    const int inkBottom = top + (lines - 1) * fm.lineSpacing() + fm.ascent() + ink.bottom();
    // A pixel of antialiased edge may go.
    return inkTop >= visible.top() - 1 && inkBottom <= visible.bottom() + 2;
}

bool looksEnglish(const QString& text)
{
    // A word of three letters or more with a small letter: acronyms (PDF, HTML) are no English.
    static const QRegularExpression word(QStringLiteral("\\b(?=[A-Za-z]*[a-z])[A-Za-z]{3,}\\b"));
    return text.contains(word);
}

bool isQtDialog(const QWidget* window)
{
    const char* name = window->metaObject()->className();
    return name[0] == 'Q' && qobject_cast<const QDialog*>(window) && !qobject_cast<const QMessageBox*>(window);
}

class Checker {
public:
    Checker(QWidget* window, const Expectation& expectation) : window_(window), expect_(expectation)
    {
        windowName_ = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                     : window->objectName();
    }

    int texts() const { return texts_; }

    QList<Finding> run()
    {
        checkFrame();
        walk(window_);
        checkContextMenu();
        return findings_;
    }

private:
    void add(const QWidget* w, const char* kind, const QString& what)
    {
        findings_.append({windowName_, w ? label(w) : QString(), QString::fromLatin1(kind), what});
    }

    bool shown(const QWidget* w) const { return w->isVisible() && w->width() > 0 && w->height() > 0; }

    // The window as a whole: its size against its contents and the screen, its frame.
    void checkFrame()
    {
        const QFontMetrics fm(window_->font());
        auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget());
        QWidget* outer = sub ? static_cast<QWidget*>(sub) : window_;
        if (outer->height() < 2 * fm.height() || outer->width() < 4 * fm.height())
            add(window_, "size", QStringLiteral("collapsed to %1×%2").arg(outer->width()).arg(outer->height()));
        if (QLayout* layout = window_->layout()) {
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
        if (sub) {
            checkChildPlacement(sub);
            if (!title.isEmpty() && !sub->isMaximized() && sub->width() < platform::seams::widthForTitle(title) + ChildTitleExtra)
                add(window_, "clipped", QStringLiteral("title 「%1」 does not fit a child window %2 wide").arg(title).arg(sub->width()));
            return;
        }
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

    void checkChildPlacement(QMdiSubWindow* sub)
    {
        QMdiArea* area = sub->mdiArea();
        if (!area)
            return;
        const QRect client = area->viewport()->rect();
        if (sub->isMaximized())
            return;
        if (expect_.placement == Placement::Maximised) {
            add(window_, "size", QStringLiteral("opens unmaximised"));
            return;
        }
        const QRect at = sub->geometry();
        if (!client.contains(at))
            add(window_, "outside",
                QStringLiteral("child window %1,%2 %3×%4 reaches outside the client area %5×%6")
                    .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()).arg(client.width()).arg(client.height()));
        if (expect_.placement == Placement::Centred && at.width() < client.width() && at.height() < client.height()) {
            const QPoint off = at.center() - client.center();
            if (std::abs(off.x()) > 2 || std::abs(off.y()) > 2)
                add(window_, "size", QStringLiteral("child window not centred in the client area (off by %1,%2)").arg(off.x()).arg(off.y()));
        }
    }

    void walk(QWidget* parent)
    {
        QList<QWidget*> children;
        for (QObject* o : parent->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (c && !c->isWindow() && shown(c))
                children << c;
        }
        // Containers that show one page, or lay their children over each other themselves.
        if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
            checkTabs(tabs->tabBar());
            if (QWidget* page = tabs->currentWidget())
                walk(page);
            return;
        }
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
            if (QWidget* page = stack->currentWidget())
                walk(page);
            return;
        }
        const bool placesFreely = !qobject_cast<QMdiArea*>(parent) && !qobject_cast<QSplitter*>(parent);
        for (QWidget* c : children) {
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

    static bool decoration(const QWidget* w)
    {
        if (auto* l = qobject_cast<const QLabel*>(w))
            return l->text().isEmpty() && l->pixmap().isNull();
        if (qobject_cast<const QSizeGrip*>(w))
            return true;
        // An empty frame or plain widget drawn as a border or line behind the others.
        const QByteArray cls = w->metaObject()->className();
        return (cls == "QFrame" || cls == "QWidget") && w->findChildren<QWidget*>().isEmpty();
    }

    void checkOverlaps(const QList<QWidget*>& siblings)
    {
        for (qsizetype i = 0; i < siblings.size(); ++i)
            for (qsizetype j = i + 1; j < siblings.size(); ++j) {
                QWidget* a = siblings[i];
                QWidget* b = siblings[j];
                if (decoration(a) || decoration(b))
                    continue;
                const QRect both = a->geometry() & b->geometry();
                if (both.width() > 2 && both.height() > 2)
                    add(a, "overlap", QStringLiteral("lies over %1 (%2×%3)").arg(label(b)).arg(both.width()).arg(both.height()));
            }
    }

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
        if (auto* box = qobject_cast<QDialogButtonBox*>(w)) {
            for (QAbstractButton* b : box->buttons())
                if (looksEnglish(shownText(b->text())))
                    add(b, "english", QStringLiteral("standard button 「%1」 in English").arg(b->text()));
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !qobject_cast<QToolButton*>(w)) {
            checkButton(b, fm);
            return;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            checkTabs(tabs);
            return;
        }
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            const int room = g->width() - 16 - (g->isCheckable() ? 20 : 0);
            texts_ += g->title().isEmpty() ? 0 : 1;
            if (!g->title().isEmpty() && fm.horizontalAdvance(shownText(g->title())) > room)
                add(g, "clipped", QStringLiteral("group title needs %1 px, has %2").arg(fm.horizontalAdvance(shownText(g->title()))).arg(room));
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            if (auto* table = qobject_cast<QTableView*>(view); table && table->horizontalHeader()->isVisible())
                checkHeader(table->horizontalHeader());
            if (auto* tree = qobject_cast<QTreeView*>(view); tree && !tree->isHeaderHidden())
                checkHeader(tree->header());
            return;
        }
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            if (QWidget* inner = scroll->widget())
                walk(inner);
            return;
        }
        if (qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QLineEdit*>(w) || qobject_cast<QCalendarWidget*>(w) || qobject_cast<QMenuBar*>(w) ||
            qobject_cast<QToolBar*>(w) || qobject_cast<QMdiArea*>(w))
            return;
        walk(w);
    }

    void checkLabel(QLabel* l, const QFontMetrics& fm)
    {
        const QString raw = l->text();
        if (raw.isEmpty() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(raw)))
            return;
        const QString text = l->buddy() ? shownText(raw) : raw;
        ++texts_;
        if (isQtDialog(window_) && looksEnglish(text))
            add(l, "english", QStringLiteral("Qt's text 「%1」 in English").arg(text));
        if (platform::desktop::textFits(l))
            return;
        const int need = platform::desktop::widthForText(l);
        if (!l->wordWrap() && need > l->width())
            add(l, "clipped", QStringLiteral("「%1」 needs %2 px, has %3").arg(text.left(24)).arg(need).arg(l->width()));
        else
            add(l, "clipped", QStringLiteral("「%1」 is cut at the top or bottom (%2×%3 at %4 px line spacing)")
                                  .arg(text.left(24).replace(u'\n', u' ')).arg(l->width()).arg(l->height()).arg(fm.lineSpacing()));
    }

    void checkButton(QAbstractButton* b, const QFontMetrics& fm)
    {
        const QString text = shownText(b->text());
        if (text.isEmpty())
            return;
        ++texts_;
        if (isQtDialog(window_) && looksEnglish(text))
            add(b, "english", QStringLiteral("Qt's button 「%1」 in English").arg(text));
        const int need = platform::desktop::widthForText(b);
        const int lines = int(text.count(u'\n')) + 1;
        if (need > 0 && need > b->width())
            add(b, "clipped", QStringLiteral("「%1」 needs %2 px, has %3").arg(text.left(24)).arg(need).arg(b->width()));
        else if (!inkFits(fm, text, lines, b->rect(), b->rect(), Qt::AlignVCenter))
            add(b, "clipped", QStringLiteral("「%1」 is cut at the top or bottom (%2 px high)").arg(text.left(24)).arg(b->height()));
    }

    void checkTabs(QTabBar* bar)
    {
        if (!shown(bar))
            return;
        const QFontMetrics fm(bar->font());
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = shownText(bar->tabText(i));
            const QRect r = bar->tabRect(i);
            ++texts_;
            if (fm.horizontalAdvance(text) + 4 > r.width())
                add(bar, "clipped", QStringLiteral("tab 「%1」 needs %2 px, has %3").arg(text).arg(fm.horizontalAdvance(text)).arg(r.width()));
            if (r.right() > bar->width() + 1 || r.bottom() > bar->height() + 1)
                add(bar, "clipped", QStringLiteral("tab 「%1」 lies beyond the strip (%2 px wide)").arg(text).arg(bar->width()));
        }
    }

    void checkHeader(QHeaderView* header)
    {
        const QFontMetrics fm(header->font());
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) <= 0)
                continue;
            const QString text = header->model()->headerData(i, header->orientation()).toString();
            texts_ += text.isEmpty() ? 0 : 1;
            if (!text.isEmpty() && fm.horizontalAdvance(text) + margin > header->sectionSize(i))
                add(header->parentWidget(), "clipped",
                    QStringLiteral("column caption 「%1」 needs %2 px, has %3").arg(text).arg(fm.horizontalAdvance(text) + margin).arg(header->sectionSize(i)));
        }
    }

    void checkGrid(platform::desktop::Grid* grid)
    {
        const QFontMetrics fm(grid->font());
        const int fixed = std::min(grid->fixedRows(), grid->rows());
        bool anyCaption = false;
        for (int r = 0; r < fixed; ++r) {
            if (grid->isRowHidden(r) || grid->QTableView::rowHeight(r) <= 0)
                continue;
            for (int c = 0; c < grid->cols(); ++c) {
                if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0)
                    continue;
                const QString text = grid->displayText(r, c);
                if (text.isEmpty())
                    continue;
                anyCaption = true;
                const QRect merged = grid->mergedRange(r, c);
                int width = 0;
                for (int m = merged.left(); m <= merged.right(); ++m)
                    if (!grid->isColumnHidden(m))
                        width += grid->columnWidth(m);
                if (merged.left() != c)
                    continue;
                ++texts_;
                const int need = widestLine(fm, text) + platform::desktop::Grid::CaptionPadding;
                if (need > width)
                    add(grid, "clipped", QStringLiteral("column caption 「%1」 needs %2 px, has %3").arg(text).arg(need).arg(width));
            }
        }
        if (fixed > 0 && !anyCaption && grid->cols() > 1 && !expect_.gridsWithoutCaptions.contains(grid->objectName()))
            add(grid, "captions", QStringLiteral("shows no column captions"));
        // The rows in view: a cell whose text the grid has to elide.
        const int viewHeight = grid->viewport()->height();
        const int textMargin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (int r = fixed; r < grid->rows(); ++r) {
            const int y = grid->rowViewportPosition(r);
            if (grid->isRowHidden(r) || y < 0 || y >= viewHeight)
                continue;
            for (int c = 0; c < grid->cols(); ++c) {
                if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0 || grid->colBoolean(c))
                    continue;
                const QString text = grid->displayText(r, c);
                if (text.isEmpty() || grid->mergedRange(r, c) != QRect(c, r, 1, 1))
                    continue;
                ++texts_;
                const int need = widestLine(fm, text) + textMargin;
                if (need > grid->columnWidth(c))
                    add(grid, "clipped", QStringLiteral("cell (%1,%2) 「%3」 needs %4 px, has %5")
                                             .arg(r).arg(c).arg(text.left(24)).arg(need).arg(grid->columnWidth(c)));
            }
        }
    }

    // Qt's own context menu of the first text box: its entries in Chinese.
    void checkContextMenu()
    {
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
    int texts_ = 0;
};

}  // namespace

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

QString describe(const Finding& f)
{
    return QStringLiteral("%1 / %2: %3 [%4]").arg(f.window, f.widget, f.what, f.kind);
}

}  // namespace gallery
