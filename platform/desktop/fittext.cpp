#include "platform/desktop/fittext.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace platform::desktop {

namespace {

constexpr const char* DesignWidth = "fennrowDesignWidth";
constexpr const char* NarrowedBy = "fennrowNarrowedBy";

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

}  // namespace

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
    const int target = std::max(widget->property(DesignWidth).toInt(), widthForText(widget));
    const int change = target - widget->width();
    if (change == 0)
        return 0;
    const QRect before = widget->geometry();
    widget->resize(target, widget->height());
    if (QWidget* parent = widget->parentWidget()) {
        for (QObject* o : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(o);
            if (!sibling || sibling == widget || sibling->isWindow())
                continue;
            const QRect g = sibling->geometry();
            const bool sameLine = g.top() < before.bottom() && g.bottom() > before.top();
            if (sameLine && g.left() >= before.right()) {
                sibling->move(g.left() + change, g.top());
                keepInside(sibling, parent->width());
            }
        }
    }
    return change;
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
    const QRect ink = fm.tightBoundingRect(QString(text).replace(u'\n', u' '));
    if (ink.isEmpty())
        return true;
    const int block = fm.height() + (lines - 1) * fm.lineSpacing();
    int top = box.top() + (box.height() - block) / 2;
    if (l->alignment() & Qt::AlignTop)
        top = box.top();
    else if (l->alignment() & Qt::AlignBottom)
        top = box.bottom() + 1 - block;
    const int inkTop = top + fm.ascent() + ink.top();
    const int inkBottom = top + (lines - 1) * fm.lineSpacing() + fm.ascent() + ink.bottom();
    return inkTop >= -1 && inkBottom <= l->height() + 1;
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
        const QWidget* parent = w->parentWidget();
        return parent && (!parent->layout() || parent->layout()->indexOf(w) < 0);
    };
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->isWindow() || !placedByHand(w))
            continue;
        const int need = widthForText(w);
        if (need > w->width() && fitToText(w) > 0)
            ++grown;
    }
    return grown;
}

}  // namespace platform::desktop
