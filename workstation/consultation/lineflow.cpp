#include "workstation/consultation/lineflow.h"

#include "platform/desktop/fittext.h"
#include "platform/desktop/twips.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <optional>

namespace Consultation {

namespace {

constexpr double DesignPoints = 9;  // the font the twips layouts were drawn for

// What the flow keeps of a widget beside it (a property found by name would scan the class's
// properties first, on every layout): its designed top, and its own width while a flow has
// narrowed it to another.
struct Kept {
    std::optional<int> designTop;
    int ownWidth = -1, givenWidth = -1;
};

QHash<const QWidget*, Kept>& keptOfAll()
{
    static QHash<const QWidget*, Kept> kept;
    return kept;
}

const Kept* findKept(const QWidget* w)
{
    const auto& all = keptOfAll();
    const auto it = all.constFind(w);
    return it == all.constEnd() ? nullptr : &*it;
}

Kept& keptOf(QWidget* w)
{
    auto& all = keptOfAll();
    auto it = all.find(w);
    if (it == all.end()) {
        it = all.insert(w, Kept{});
        QObject::connect(w, &QObject::destroyed, [w] { keptOfAll().remove(w); });
    }
    return *it;
}

std::optional<int> designTopOf(const QWidget* w)
{
    const Kept* k = findKept(w);
    return k ? k->designTop : std::nullopt;
}

// The designed top, noted the first time it is asked for.
int noteDesignTop(QWidget* w)
{
    Kept& k = keptOf(w);
    if (!k.designTop)
        k.designTop = w->y();
    return *k.designTop;
}

struct Placed {
    QPointer<QWidget> w;
    QRect design;
};

struct Line {
    QList<Placed> members;  // left to right
    int top = 0, bottom = 0;
};

// What a flow reads of a member of the strip's lines, and what it leaves of it.
struct Met {
    QRect geometry;
    int own = 0;
    bool hidden = false, caption = false;
    QString text;  // of a label or button whose room the flow measured against its text
    QFont font;
    bool operator==(const Met&) const = default;
};

// What a flow met in the strip and left there: a flow that meets the same leaves the same.
struct Flown {
    QSize size;  // the height only where the flow sets it
    QFont font;
    QString title;
    QList<Met> members;
    bool operator==(const Flown&) const = default;
};

class Lines : public QObject {
public:
    explicit Lines(QWidget* strip) : QObject(strip) { setObjectName(QStringLiteral("fennrowLines")); }
    QList<Line> lines;
    QList<QPointer<QWidget>> stretch;
    QRect design;
    int margin = 0;
    int grownBy = 0;
    std::optional<Flown> last;
    Flowed lastOut;
    QList<const QWidget*> measured;  // by the last flow
};

Lines* linesOf(const QWidget* strip)
{
    return strip ? strip->findChild<Lines*>(QStringLiteral("fennrowLines"), Qt::FindDirectChildrenOnly) : nullptr;
}

bool isCaption(const QWidget* w)
{
    auto* l = qobject_cast<const QLabel*>(w);
    return l && !l->text().isEmpty() && l->frameShape() == QFrame::NoFrame;
}

bool isEntry(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

// The width a widget has of its own: what it had before a flow narrowed it at the edge.
int ownWidth(const QWidget* w)
{
    const Kept* k = findKept(w);
    return k && k->givenWidth == w->width() ? k->ownWidth : w->width();
}

void setWidth(QWidget* w, int own, int width)
{
    Kept& k = keptOf(w);
    k.ownWidth = width == own ? -1 : own;
    k.givenWidth = width == own ? -1 : width;
    w->resize(width, w->height());
}

// A widget at the end of its line may narrow to `width` while its text still shows whole (a
// text box keeps half its width: its text scrolls).
bool narrowsTo(const QWidget* w, int width)
{
    if (width <= 0)
        return false;
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w))
        return width >= platform::desktop::widthForText(w);
    return isEntry(w) && 2 * width >= ownWidth(w);
}

// A stretching box holds as many characters at its font as its designed width held at the
// designed font.
int minimumStretch(const QWidget* box, int designWidth)
{
    QFont designed = box->font();
    designed.setPointSizeF(DesignPoints);
    const int pad = widthForBoxText(box, QString());
    const int was = QFontMetrics(designed).horizontalAdvance(u'国');
    const int now = QFontMetrics(box->font()).horizontalAdvance(u'国');
    return pad + (designWidth - pad) * now / std::max(1, was);
}

// The bottom of a frame's title as the style places it for the font's metrics.
int titleBottom(const QGroupBox* g, const QFontMetrics& metrics)
{
    QStyleOptionGroupBox option;
    option.initFrom(g);
    option.fontMetrics = metrics;
    option.text = g->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g).bottom();
}

// How far a frame's children, the highest designed at `top`, move down to lie clear of its
// title at the frame's font: the title's box may go under them by its last line of border.
int titleGrowth(const QWidget* strip, int top)
{
    auto* g = qobject_cast<const QGroupBox*>(strip);
    if (!g || g->title().isEmpty())
        return 0;
    return std::max(0, titleBottom(g, g->fontMetrics()) - top);
}

Flown flown(const QWidget* strip, const Lines& lines, bool keepHeight)
{
    Flown f;
    f.size = QSize(strip->width(), keepHeight ? -1 : strip->height());
    f.font = strip->font();
    if (auto* g = qobject_cast<const QGroupBox*>(strip))
        f.title = g->title();
    for (const Line& line : lines.lines)
        for (const Placed& p : line.members) {
            Met m;
            if (const QWidget* w = p.w) {
                m.geometry = w->geometry();
                m.own = ownWidth(w);
                m.hidden = w->isHidden();
                m.caption = isCaption(w);
                m.font = w->font();
                if (auto* l = qobject_cast<const QLabel*>(w); l && lines.measured.contains(w))
                    m.text = l->text();
                else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && lines.measured.contains(w))
                    m.text = b->text();
            }
            f.members << m;
        }
    return f;
}

}  // namespace

int widthForBoxText(const QWidget* box, const QString& text)
{
    auto* e = qobject_cast<const QLineEdit*>(box);
    if (!e)
        return box->width();
    QStyleOptionFrame option;
    option.initFrom(e);
    option.rect = QRect(0, 0, 1000, e->height());
    option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
    const QMargins margins = e->textMargins();
    // The text lies two pixels in from the contents' sides.
    return 1000 - contents.width() + margins.left() + margins.right() + 4 + e->fontMetrics().horizontalAdvance(text);
}

void widenForText(QWidget* box, const QString& text)
{
    const Lines* lines = linesOf(box->parentWidget());
    if (!lines)
        return;
    for (const Line& line : lines->lines)
        for (const Placed& p : line.members)
            if (p.w == box) {
                const int width = std::max(p.design.width(), widthForBoxText(box, text));
                setWidth(box, width, width);
                return;
            }
}

void recordLines(QWidget* strip, const QList<QWidget*>& stretch)
{
    if (!strip || linesOf(strip))
        return;
    auto* lines = new Lines(strip);
    lines->design = strip->geometry();
    for (QWidget* w : stretch)
        lines->stretch << w;
    QList<Placed> placed;
    int right = 0, left = strip->width();
    for (QObject* o : strip->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        placed << Placed{w, w->geometry()};
        right = std::max(right, w->geometry().right() + 1);
        left = std::min(left, w->x());
    }
    lines->margin = std::max(0, std::min(left, strip->width() - right));
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.design.top() < b.design.top(); });
    for (const Placed& p : placed) {
        if (lines->lines.isEmpty() || p.design.top() >= lines->lines.last().bottom)
            lines->lines << Line{{}, p.design.top(), p.design.bottom() + 1};
        Line& line = lines->lines.last();
        line.members << p;
        line.bottom = std::max(line.bottom, p.design.bottom() + 1);
    }
    for (Line& line : lines->lines)
        std::stable_sort(line.members.begin(), line.members.end(),
                         [](const Placed& a, const Placed& b) { return a.design.left() < b.design.left(); });
    if (QWidget* parent = strip->parentWidget())
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
                noteDesignTop(w);
}

bool hasLines(const QWidget* strip) { return linesOf(strip) != nullptr; }

Flowed flowLines(QWidget* strip, bool keepHeight)
{
    Flowed out;
    Lines* lines = linesOf(strip);
    if (!lines)
        return out;
    // Widths, texts and places as the last flow left them: it would leave them so again.
    if (lines->last && *lines->last == flown(strip, *lines, keepHeight))
        return lines->lastOut;
    lines->measured.clear();
    const int limit = strip->width() - lines->margin;
    int added = lines->lines.isEmpty() ? 0 : titleGrowth(strip, lines->lines.first().top);
    for (qsizetype n = 0; n < lines->lines.size(); ++n) {
        const Line& line = lines->lines[n];
        QList<const Placed*> shown;
        for (const Placed& p : line.members)
            if (p.w && !p.w->isHidden())
                shown << &p;
        if (shown.isEmpty())
            continue;
        // A row below takes the line's height and the designed gap to the next line.
        const int height = line.bottom - line.top;
        const int pitch = n + 1 < lines->lines.size() ? lines->lines[n + 1].top - line.top : 0;
        const int step = pitch >= height && pitch <= 2 * height ? pitch : height + 4;
        // Units: a caption with the widget it names right after it.
        QList<QList<const Placed*>> units;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const bool glued = i > 0 && isCaption(shown[i - 1]->w) &&
                               shown[i]->design.left() - shown[i - 1]->design.right() - 1 <= platform::desktop::twipsToPixelsX(60);
            if (glued)
                units.last() << shown[i];
            else
                units << QList<const Placed*>{shown[i]};
        }
        const int start = shown.first()->design.left();
        int x = start, row = 0;
        const Placed* before = nullptr;
        for (qsizetype u = 0; u < units.size(); ++u) {
            const QList<const Placed*>& unit = units[u];
            int need = 0;
            const Placed* previous = before;
            for (const Placed* p : unit) {
                if (previous && p != unit.first())
                    need += p->design.left() - previous->design.right() - 1;
                need += lines->stretch.contains(p->w) ? minimumStretch(p->w, p->design.width()) : ownWidth(p->w);
                previous = p;
            }
            int gap = before ? unit.first()->design.left() - before->design.right() - 1 : 0;
            int narrowed = -1;
            if (before && x + gap + need > limit) {
                const int room = limit - x - gap;
                lines->measured << unit.first()->w;  // it may narrow as far as its text
                if (u + 1 == units.size() && unit.size() == 1 && narrowsTo(unit.first()->w, room))
                    narrowed = room;
                else {
                    row += step;
                    x = start;
                    gap = 0;
                }
            }
            x += gap;
            for (const Placed* p : unit) {
                QWidget* w = p->w;
                if (p != unit.first())
                    x += p->design.left() - before->design.right() - 1;
                const int own = ownWidth(w);
                int width = narrowed >= 0 ? narrowed : own;
                if (lines->stretch.contains(w)) {
                    if (x > start && x + minimumStretch(w, p->design.width()) > strip->width() - (lines->design.width() - p->design.right() - 1)) {
                        row += step;
                        x = start;
                        out.stretchWrapped = true;
                    }
                    // It keeps its designed margin to the strip's right edge.
                    const int end = strip->width() - (lines->design.width() - p->design.right() - 1);
                    width = std::max(1, end - x);
                } else if (isEntry(w) && x + width > limit) {
                    // A box too wide for the room beside its caption takes a row of its own
                    // under it; one wider than a row narrows to it (its text scrolls).
                    if (x > start) {
                        row += step;
                        x = start;
                    }
                    width = std::max(1, std::min(width, limit - x));
                }
                w->move(x, p->design.top() + added + row);
                setWidth(w, own, width);
                x += width;
                before = p;
            }
        }
        added += row;
    }
    lines->grownBy = added;
    out.grownBy = added;
    if (!keepHeight)
        strip->resize(strip->width(), lines->design.height() + added);
    lines->last = flown(strip, *lines, keepHeight);
    lines->lastOut = out;
    return out;
}

int stackBelowStrips(QWidget* parent)
{
    QList<QWidget*> strips, children;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && designTopOf(w)) {
            children << w;
            if (linesOf(w))
                strips << w;
        }
    int bottom = 0;
    for (QWidget* c : children) {
        const int top = *designTopOf(c);
        int offset = 0;
        for (QWidget* s : strips) {
            const Lines* l = linesOf(s);
            if (s != c && l->design.bottom() <= top + 1)
                offset += l->grownBy;
        }
        c->move(c->x(), top + offset);
        if (!c->isHidden())
            bottom = std::max(bottom, c->geometry().bottom() + 1);
    }
    return bottom;
}

void keepUnderTitle(QWidget* frame)
{
    QList<QWidget*> children;
    int top = frame->height();
    for (QObject* o : frame->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        children << w;
        top = std::min(top, noteDesignTop(w));
    }
    const int growth = titleGrowth(frame, top);
    for (QWidget* w : children) {
        w->move(w->x(), *designTopOf(w) + growth);
        const int over = w->geometry().bottom() + 1 - frame->height();
        if (over > 0 && qobject_cast<QAbstractScrollArea*>(w))
            w->resize(w->width(), std::max(w->height() / 2, w->height() - over));
    }
}

int alignButtonColumns(QWidget* panel)
{
    recordLines(panel);
    Lines* lines = linesOf(panel);
    QList<int> columns;
    for (const Line& line : lines->lines)
        for (qsizetype i = 0; i < line.members.size(); ++i) {
            QWidget* w = line.members[i].w;
            const int width = w ? std::max(line.members[i].design.width(), platform::desktop::widthForText(w)) : 0;
            if (columns.size() <= i)
                columns << width;
            else
                columns[i] = std::max(columns[i], width);
        }
    int right = 0;
    for (const Line& line : lines->lines) {
        int x = line.members.isEmpty() ? 0 : line.members.first().design.left();
        for (qsizetype i = 0; i < line.members.size(); ++i) {
            const Placed& p = line.members[i];
            if (i > 0)
                x += p.design.left() - line.members[i - 1].design.right() - 1;
            if (p.w)
                p.w->setGeometry(x, p.design.top(), columns[i], p.design.height());
            x += columns[i];
        }
        right = std::max(right, x);
    }
    return right;
}

}  // namespace Consultation
