// A strip's lines flowed again after a change lie as a strip that meets the change at its
// first flow lays them: a flow that keeps what it placed before sees every change it reads.
#include "workstation/consultation/lineflow.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Two lines placed by hand: a caption with its box, a label and a last label with room to
// spare at the end of the first; a button, a caption and its box on the second. The strip is
// narrower than the lines: the last label narrows to its text, the second line's box reaches
// past the edge.
struct Strip {
    QWidget strip;
    QLabel *caption, *note, *last, *kind;
    QLineEdit *box, *kindBox;
    QPushButton* button;

    Strip()
    {
        const QFontMetrics fm(strip.font());
        auto label = [&](const QString& text, int x, int y, int spare) {
            auto* l = new QLabel(text, &strip);
            l->setGeometry(x, y, fm.horizontalAdvance(text) + 8 + spare, 20);
            return l;
        };
        caption = label(QStringLiteral("名称:"), 4, 2, 0);
        box = new QLineEdit(&strip);
        box->setGeometry(caption->geometry().right() + 3, 2, 120, 20);
        note = label(QStringLiteral("备注"), box->geometry().right() + 9, 2, 0);
        last = label(QStringLiteral("末尾"), note->geometry().right() + 9, 2, 40);
        button = new QPushButton(QStringLiteral("确定"), &strip);
        button->setGeometry(4, 30, fm.horizontalAdvance(button->text()) + 24, 20);
        kind = label(QStringLiteral("类别:"), button->geometry().right() + 9, 30, 0);
        kindBox = new QLineEdit(&strip);
        kindBox->setGeometry(kind->geometry().right() + 3, 30, 220, 20);
        strip.resize(std::max(last->geometry().right(), kindBox->geometry().right()) + 5, 54);
        Consultation::recordLines(&strip);
        strip.resize(last->geometry().right() + 5 - 20, strip.height());
    }

    // The strip's and its shown widgets' places.
    QList<QRect> places() const
    {
        QList<QRect> out{strip.geometry()};
        for (const QWidget* w : std::initializer_list<const QWidget*>{caption, box, note, last, button, kind, kindBox})
            out << (w->isHidden() ? QRect() : w->geometry());
        return out;
    }
};

}  // namespace

TEST(LineFlow, AFlowAfterAChangeLaysTheLinesAsAFirstFlowWithIt)
{
    struct Change {
        const char* what;
        std::function<void(Strip&)> apply;
        std::function<void(Strip&)> before = [](Strip&) {};  // the state of the first flow
    };
    const Change changes[] = {
        {"a box wider", [](Strip& s) { s.box->resize(s.box->width() + 60, s.box->height()); }},
        {"a button moved off its place", [](Strip& s) { s.button->move(s.button->x() + 50, s.button->y()); }},
        {"a box that wrapped hidden", [](Strip& s) { s.kindBox->hide(); }},
        {"the last label's text longer than its room",
         [](Strip& s) { s.last->setText(QStringLiteral("末尾的标签写得更长了")); }},
        {"a caption's text emptied", [](Strip& s) { s.kind->clear(); }},
        {"an empty label given a caption's text", [](Strip& s) { s.kind->setText(QStringLiteral("类别:")); },
         [](Strip& s) { s.kind->clear(); }},
        {"the strip narrower", [](Strip& s) { s.strip.resize(s.strip.width() - 30, s.strip.height()); }},
        {"the last label's font larger",
         [](Strip& s) {
             QFont f = s.last->font();
             f.setPixelSize(3 * QFontInfo(f).pixelSize());
             s.last->setFont(f);
         }},
        {"nothing", [](Strip&) {}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Strip flowed, fresh;
        change.before(flowed);
        change.before(fresh);
        Consultation::flowLines(&flowed.strip);
        const QList<QRect> before = flowed.places();
        change.apply(flowed);
        change.apply(fresh);
        const Consultation::Flowed again = Consultation::flowLines(&flowed.strip);
        const Consultation::Flowed first = Consultation::flowLines(&fresh.strip);
        EXPECT_EQ(flowed.places(), fresh.places());

        EXPECT_EQ(again.grownBy, first.grownBy);
        if (QString(change.what) == u"nothing") {
            EXPECT_EQ(flowed.places(), before);
        }
    }
}
