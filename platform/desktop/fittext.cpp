#include "platform/desktop/fittext.h"

#include "platform/desktop/paintoption.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <optional>
#include <utility>

namespace platform::desktop {

namespace {

constexpr const char* DesignWidth = "fennrowDesignWidth";
constexpr const char* DesignHeight = "fennrowDesignHeight";
constexpr const char* NarrowedBy = "fennrowNarrowedBy";
constexpr const char* GrownBy = "fennrowGrownBy";

QString withoutMnemonics(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

int widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(u'\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// A text box moved along its line past its parent's right edge narrows to end at the edge,
// while it keeps half its own width (its text scrolls); moved back, it widens again.
void keepInside(QWidget* w, int parentWidth)
{
    const bool entry = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                       qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
    if (!entry)
        return;
    const int own = w->width() + w->property(NarrowedBy).toInt();
    const int room = parentWidth - w->x();
    const int width = room < own && 2 * room >= own ? room : own;
    w->resize(width, w->height());
    w->setProperty(NarrowedBy, own - width);
}

// The text a label or button draws, the box it draws it in and how it aligns it there; an
// empty box for other widgets and for texts whose height is not theirs to fit (wrapped,
// rich, a picture).
struct TextBox {
    QString text;
    QRect box;
    Qt::Alignment alignment = Qt::AlignVCenter;
};

TextBox textBoxOf(const QWidget* widget)
{
    if (auto* l = qobject_cast<const QLabel*>(widget)) {
        if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull() || Qt::mightBeRichText(l->text()))
            return {};
        const int m = l->margin();
        return {l->buddy() ? withoutMnemonics(l->text()) : l->text(), l->contentsRect().adjusted(m, m, -m, -m), l->alignment()};
    }
    auto* b = qobject_cast<const QAbstractButton*>(widget);
    if (!b || b->text().isEmpty())
        return {};
    QStyle* style = b->style();
    QRect box;
    if (auto* check = qobject_cast<const QCheckBox*>(b)) {
        const auto option = PaintOption<QCheckBox, QStyleOptionButton>::of(check);
        box = style->subElementRect(QStyle::SE_CheckBoxContents, &option, b);
    } else if (auto* radio = qobject_cast<const QRadioButton*>(b)) {
        const auto option = PaintOption<QRadioButton, QStyleOptionButton>::of(radio);
        box = style->subElementRect(QStyle::SE_RadioButtonContents, &option, b);
    } else if (auto* push = qobject_cast<const QPushButton*>(b)) {
        const auto option = PaintOption<QPushButton, QStyleOptionButton>::of(push);
        box = style->subElementRect(QStyle::SE_PushButtonContents, &option, b);
    } else
        return {};
    return {withoutMnemonics(b->text()), box};
}

bool holds(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && holds(item->layout(), w)))
            return true;
    }
    return false;
}

// Whether a layout of its parent places the widget, in a line or cell of it or of one inside it.
bool laidOut(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && holds(parent->layout(), w);
}

QRect childrenExtent(const QWidget* container)
{
    QRect r;
    for (const QObject* o : container->children())
        if (auto* c = qobject_cast<const QWidget*>(o); c && !c->isWindow() && !c->isHidden())
            r |= c->geometry();
    return r;
}

bool isScrolledPage(const QWidget* w)
{
    const QWidget* viewport = w->parentWidget();
    auto* scroll = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    return scroll && scroll->widget() == w;
}

// Grows a widget by `dw` and `dh` and moves what lies to its right on its line, and below it
// in its column, along by as much; a container placed by hand that no longer holds its
// children inside its frame grows by what they reach past it. A window, a widget in a
// layout and the page a scroll area scrolls only grow.
void grow(QWidget* widget, int dw, int dh)
{
    const QRect before = widget->geometry();
    QWidget* parent = widget->parentWidget();
    // A form in a child window is as large as the window makes it: grown, it would be cut
    // by the window's frame.
    if (qobject_cast<QMdiSubWindow*>(parent))
        return;
    const bool placedByHand = !widget->isWindow() && parent && !isScrolledPage(widget) && !laidOut(widget);
    const QRect held = placedByHand ? childrenExtent(parent) : QRect();
    widget->resize(before.width() + dw, before.height() + dh);
    if (!placedByHand)
        return;
    for (QObject* o : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(o);
        if (!sibling || sibling == widget || sibling->isWindow())
            continue;
        const QRect g = sibling->geometry();
        const bool sameLine = g.top() < before.bottom() && g.bottom() > before.top();
        const bool sameColumn = g.left() < before.right() && g.right() > before.left();
        if (dw != 0 && sameLine && g.left() >= before.right()) {
            sibling->move(g.left() + dw, g.top());
            keepInside(sibling, parent->width());
        } else if (dh != 0 && sameColumn && g.top() >= before.bottom())
            sibling->move(g.left(), g.top() + dh);
    }
    const QRect after = childrenExtent(parent);
    if (held.isEmpty() || after.isEmpty())
        return;
    // What reaches past the container's contents, by no more than it moved.
    const QRect inside = parent->contentsRect();
    const int growW = std::clamp(after.right() - inside.right(), 0, std::max(0, after.right() - held.right()));
    const int growH = std::clamp(after.bottom() - inside.bottom(), 0, std::max(0, after.bottom() - held.bottom()));
    if (growW > 0 || growH > 0) {
        parent->setProperty(GrownBy, grownBy(parent) + QSize(growW, growH));
        grow(parent, growW, growH);
    }
}

}  // namespace

std::optional<std::pair<int, int>> inkRows(const QFontMetrics& fm, const QString& text, int lines, const QRect& box,
                                           Qt::Alignment alignment)
{
    const QRect ink = fm.tightBoundingRect(QString(text).replace(u'\n', u' '));
    if (ink.isEmpty())
        return std::nullopt;
    const int block = fm.height() + (lines - 1) * fm.lineSpacing();
    int top = box.top() + (box.height() - block) / 2;
    if (alignment & Qt::AlignTop)
        top = box.top();
    else if (alignment & Qt::AlignBottom)
        top = box.bottom() + 1 - block;
    return std::pair{top + fm.ascent() + ink.top(), top + (lines - 1) * fm.lineSpacing() + fm.ascent() + ink.bottom()};
}


QSize grownBy(const QWidget* container)
{
    const QVariant grown = container->property(GrownBy);
    return grown.isValid() ? grown.toSize() : QSize(0, 0);
}

int heightForText(const QWidget* widget)
{
    const TextBox t = textBoxOf(widget);
    if (t.box.isNull())
        return 0;
    const QFontMetrics fm(widget->font());
    const int lines = int(t.text.count(u'\n')) + 1;
    const int chrome = widget->height() - t.box.height();
    // The lowest box that keeps all of the ink within it.
    const int most = fm.height() + (lines - 1) * fm.lineSpacing() + 4 * fm.height();
    for (int h = 1; h <= most; ++h) {
        const auto rows = inkRows(fm, t.text, lines, QRect(0, 0, 1, h), t.alignment);
        if (!rows || (rows->first >= 0 && rows->second < h))
            return chrome + h;
    }
    return chrome + most;
}

int widthForValue(const QLineEdit* box, const QString& value)
{
    // The text lies two pixels in from the sides of the field the style leaves inside the
    // frame and the box's own margins; a pixel more for the cursor after it.
    const auto option = PaintOption<QLineEdit, QStyleOptionFrame>::of(box);
    const QRect field = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    const int chrome = box->width() - field.width() + margins.left() + margins.right();
    return chrome + 2 * 2 + QFontMetrics(box->font()).horizontalAdvance(value) + 1;
}

int widthForText(const QWidget* widget)
{
    const QFontMetrics fm(widget->font());
    if (auto* l = qobject_cast<const QLabel*>(widget)) {
        if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull() || Qt::mightBeRichText(l->text()))
            return 0;
        const QString text = l->buddy() ? withoutMnemonics(l->text()) : l->text();
        // A framed label without an indent of its own indents its text by half an "x".
        const int indent = l->indent() >= 0 ? l->indent() : (l->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0);
        return widest(fm, text) + (l->width() - l->contentsRect().width()) + 2 * l->margin() + indent;
    }
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
        // As the style sizes it for its widest value, its frame and buttons (or popup arrow)
        // included (its text box is laid out only once it is shown), and the two pixels the
        // hint leaves out: the text box scrolls a text that reaches its last pixel.
        const QLineEdit* edit = spin->findChild<const QLineEdit*>();
        if (!edit || edit->displayText().isEmpty())
            return 0;
        return spin->sizeHint().width() + 2;
    }
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        // Its choice drawn a pixel in from the sides of the field the style leaves beside the
        // frame and arrow. An editable one scrolls its text as a text box does.
        if (combo->isEditable() || combo->currentText().isEmpty())
            return 0;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = combo->hasFrame();
        option.currentText = combo->currentText();
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
        return combo->width() - field.width() + fm.horizontalAdvance(option.currentText) + icon + 2;
    }
    auto* b = qobject_cast<const QAbstractButton*>(widget);
    if (!b || b->text().isEmpty())
        return 0;
    QStyle* style = b->style();
    int extra = 0;
    if (qobject_cast<const QCheckBox*>(b))
        extra = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    else if (qobject_cast<const QRadioButton*>(b))
        extra = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    else if (qobject_cast<const QPushButton*>(b))
        extra = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + 4;
    else
        return 0;
    if (!b->icon().isNull())
        extra += b->iconSize().width() + 4;
    return widest(fm, withoutMnemonics(b->text())) + extra + 1;
}

int fitToText(QWidget* widget)
{
    if (!widget)
        return 0;
    if (!widget->property(DesignWidth).isValid())
        widget->setProperty(DesignWidth, widget->width());
    if (!widget->property(DesignHeight).isValid())
        widget->setProperty(DesignHeight, widget->height());
    const int width = std::max(widget->property(DesignWidth).toInt(), widthForText(widget));
    const int height = std::max(widget->property(DesignHeight).toInt(), heightForText(widget));
    const int dw = width - widget->width(), dh = height - widget->height();
    if (dw != 0 || dh != 0)
        grow(widget, dw, dh);
    return dw;
}

bool textFits(const QLabel* l)
{
    const QString raw = l->text();
    if (raw.isEmpty() || !l->pixmap().isNull() || Qt::mightBeRichText(raw))
        return true;
    const QString text = l->buddy() ? withoutMnemonics(raw) : raw;
    const QFontMetrics fm(l->font());
    const int margin = l->margin();
    const QRect box = l->contentsRect().adjusted(margin, margin, -margin, -margin);
    int lines = int(text.count(u'\n')) + 1;
    if (l->wordWrap()) {
        const QRect need = fm.boundingRect(QRect(0, 0, std::max(1, box.width()), 100000),
                                           int(l->alignment()) | Qt::TextWordWrap, text);
        lines = std::max(1, int(std::lround(double(need.height() - fm.height()) / fm.lineSpacing())) + 1);
    } else if (widthForText(l) > l->width())
        return false;
    const auto rows = inkRows(fm, text, lines, box, l->alignment());
    return !rows || (rows->first >= -1 && rows->second <= l->height() + 1);
}

bool shrinkToFit(QLabel* label, double smallestPoints)
{
    QFont font = label->font();
    while (!textFits(label) && font.pointSizeF() - 0.5 >= smallestPoints) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
    return textFits(label);
}

int fitTextsOf(QWidget* form)
{
    int grown = 0;
    if (!form)
        return 0;
    const auto placedByHand = [](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            // A list's or text box's own parts are not; a page scrolled in a scroll area is.
            if (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p))
                return false;
            if (p->isWindow())
                break;
        }
        return w->parentWidget() && !laidOut(w);
    };
    // A group's title higher at our font than the room left above its contents moves them
    // below it; the group grows by as much.
    for (QGroupBox* group : form->findChildren<QGroupBox*>()) {
        if (group->isWindow() || !placedByHand(group) || group->title().isEmpty() || group->layout())
            continue;
        const auto option = PaintOption<QGroupBox, QStyleOptionGroupBox>::of(group);
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        const QRect held = childrenExtent(group);
        const int down = title.bottom() + 1 - held.top();
        if (held.isEmpty() || down <= 0)
            continue;
        for (QObject* o : group->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
                c->move(c->x(), c->y() + down);
        group->setProperty(GrownBy, grownBy(group) + QSize(0, down));
        grow(group, 0, down);
        ++grown;
    }
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->isWindow() || !placedByHand(w))
            continue;
        if (widthForText(w) <= w->width() && heightForText(w) <= w->height())
            continue;
        const QSize before = w->size();
        fitToText(w);
        grown += w->size() != before ? 1 : 0;
    }
    return grown;
}

}  // namespace platform::desktop
