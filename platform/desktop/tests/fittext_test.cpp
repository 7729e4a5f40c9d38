// Texts placed in twips at our font: a widget grows to its text and its line and column move
// along, its container grows to hold them;
// grid columns hold their captions and, without a width of their own, their texts; a cell
// of a fixed page sets its text smaller until it fits.
#include "platform/desktop/fittext.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform::desktop;

TEST(FitText, AWidgetGrowsToItsTextAndItsLineMovesAlong)
{
    QWidget form;
    auto* name = new QLabel(QStringLiteral("姓名"), &form);
    name->setGeometry(10, 10, 40, 20);
    auto* pinyin = new QLabel(&form);
    pinyin->setGeometry(54, 10, 50, 20);
    auto* sex = new QLabel(QStringLiteral("性别"), &form);
    sex->setGeometry(110, 10, 40, 20);
    auto* below = new QPushButton(QStringLiteral("确定"), &form);
    below->setGeometry(60, 40, 80, 24);

    pinyin->setText(QStringLiteral("WANG XIAO MING"));
    const int grown = fitToText(pinyin);
    EXPECT_GT(grown, 0);
    EXPECT_EQ(pinyin->width(), widthForText(pinyin));
    EXPECT_EQ(sex->x(), 110 + grown);    // same line, to the right: moves, keeping its gap
    EXPECT_EQ(name->x(), 10);            // to the left: stays
    EXPECT_EQ(below->pos(), QPoint(60, 40));  // another line: stays

    // A shorter text gives the width back, never below the designed width.
    pinyin->setText(QStringLiteral("LI"));
    fitToText(pinyin);
    EXPECT_EQ(pinyin->width(), 50);
    EXPECT_EQ(sex->x(), 110);
}

TEST(FitText, ATextBoxMovedPastItsFrameNarrowsToItsEdgeAndWidensWhenMovedBack)
{
    // A label and a text box filling a frame's line; a label's grown text pushes the box.
    struct Case {
        const char* text;
        int boxX, boxWidth;  // after the fitting
    };
    const Case cases[] = {
        {"主诉", 60, 136},                      // fits: nothing moves
        {"【病人主诉】病人主诉", -1, -1},        // pushed a little: ends at the frame's edge
        {"主诉", 60, 136},                      // moved back: its own width again
    };
    QWidget frame;
    frame.resize(200, 40);
    auto* caption = new QLabel(&frame);
    caption->setGeometry(4, 10, 50, 20);
    auto* box = new QLineEdit(&frame);
    box->setGeometry(60, 10, 136, 20);
    auto* wideBox = new QLineEdit(&frame);  // another line: a push that would halve it leaves it be
    wideBox->setGeometry(60, 34, 136, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        caption->setText(QString::fromUtf8(c.text));
        const int grown = fitToText(caption);
        const int x = c.boxX < 0 ? 60 + std::max(0, grown) : c.boxX;
        EXPECT_EQ(box->x(), x);
        EXPECT_EQ(box->width(), c.boxWidth < 0 ? 200 - x : c.boxWidth);
        EXPECT_LE(box->geometry().right(), frame.width() - 1);
    }
    // Pushed so far that it would keep less than half its width, it keeps its width.
    auto* far = new QLabel(QStringLiteral("很长很长很长很长很长很长很长的标题"), &frame);
    far->setGeometry(4, 34, 20, 20);
    fitToText(far);
    EXPECT_EQ(wideBox->width(), 136);
}

TEST(FitText, AFormGrowsOnlyTheTextsItPlacedItself)
{
    QWidget form;
    auto* placed = new QPushButton(QStringLiteral("病人住院登记"), &form);
    placed->setGeometry(0, 0, 30, 24);
    auto* box = new QWidget(&form);
    box->setGeometry(0, 40, 300, 60);
    auto* layout = new QVBoxLayout(box);
    auto* managed = new QLabel(QStringLiteral("由布局管理"), box);
    layout->addWidget(managed);
    // A page placed by hand inside a scroll area is the form's own; a list's cells are not.
    auto* scroll = new QScrollArea(&form);
    scroll->setGeometry(0, 120, 300, 100);
    auto* page = new QWidget;
    page->resize(400, 200);
    auto* scrolled = new QLabel(QStringLiteral("【病人主诉】"), page);
    scrolled->setGeometry(4, 4, 20, 20);
    scroll->setWidget(page);
    auto* list = new QListWidget(&form);
    list->setGeometry(0, 240, 300, 100);
    auto* inList = new QLabel(QStringLiteral("列表里的标签"), list->viewport());
    inList->setGeometry(0, 0, 20, 20);
    EXPECT_EQ(fitTextsOf(&form), 2);
    EXPECT_GE(placed->width(), widthForText(placed));
    EXPECT_GE(scrolled->width(), widthForText(scrolled));
    EXPECT_EQ(inList->width(), 20);
}

namespace {
// The rows a widget draws ink into (dark pixels), rendered on white.
int inkedRows(QWidget* w)
{
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w->render(&image, {}, {}, QWidget::DrawChildren);
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                ++rows;
                break;
            }
    return rows;
}

QWidget* textWidget(const char* kind, QWidget* parent)
{
    if (QByteArray(kind) == "label")
        return new QLabel(QStringLiteral("模板列表"), parent);
    auto* button = new QPushButton(QStringLiteral("增加(&A)"), parent);
    button->setFlat(true);  // its text is all the ink it draws
    return button;
}
}  // namespace

TEST(FitText, ATextTooLowForItsWidgetGrowsItAndMovesItsColumnDown)
{
    // A label and a button placed a third too low for their font, at each size of a range:
    // what Qt draws of the text at the fitted height is all the text, as drawn in a widget
    // high enough for it.
    for (int px = 12; px < 34; ++px)
        for (const char* kind : {"label", "button"}) {
            SCOPED_TRACE(std::string(kind) + " at " + std::to_string(px) + " px");
            QWidget form;
            QFont font = form.font();
            font.setPixelSize(px);
            form.setFont(font);
            form.resize(400, 300);
            QWidget* low = textWidget(kind, &form);
            low->setGeometry(10, 10, 200, px * 2 / 3);
            auto* below = new QLineEdit(&form);  // in its column: moves down
            below->setGeometry(40, 32, 100, 30);
            auto* beside = new QLineEdit(&form);  // beside it, in another column: stays
            beside->setGeometry(220, 32, 100, 30);
            const std::unique_ptr<QWidget> whole(textWidget(kind, nullptr));
            whole->setFont(font);
            whole->resize(200, 200);
            ASSERT_LT(inkedRows(low), inkedRows(whole.get()));  // cut as placed

            EXPECT_EQ(fitToText(low), 0);  // as wide as its text already
            const int grown = low->height() - px * 2 / 3;
            EXPECT_GT(grown, 0);
            EXPECT_EQ(low->height(), heightForText(low));
            EXPECT_EQ(inkedRows(low), inkedRows(whole.get()));
            EXPECT_EQ(below->pos(), QPoint(40, 32 + grown));
            EXPECT_EQ(beside->pos(), QPoint(220, 32));
        }
}

TEST(FitText, AContainerGrowsToHoldWhatWasMovedPastItsEdgeAndMovesItsNeighbours)
{
    // A group of options in a line whose first grows: the last is pushed past the group's
    // frame, the group grows by what it reaches past and its neighbours move along; a panel
    // of buttons whose first grows in height grows as low as the buttons moved below it.
    QWidget form;
    form.resize(600, 400);
    auto* group = new QGroupBox(QStringLiteral("共享属性"), &form);
    group->setGeometry(10, 10, 200, 60);
    auto* first = new QRadioButton(QStringLiteral("全院"), group);
    first->setGeometry(10, 25, 50, 20);
    auto* last = new QRadioButton(QStringLiteral("禁止"), group);
    last->setGeometry(120, 25, 70, 20);
    auto* right = new QLabel(QStringLiteral("右边"), &form);
    right->setGeometry(220, 20, 60, 20);
    auto* under = new QLabel(QStringLiteral("下面"), &form);
    under->setGeometry(10, 80, 60, 20);

    const int frameRight = group->contentsRect().right();
    first->setText(QStringLiteral("全院共享全院共享全院共享"));
    const int grown = fitToText(first);
    EXPECT_EQ(last->x(), 120 + grown);
    ASSERT_GT(last->geometry().right(), frameRight);  // pushed past the frame as it was
    EXPECT_LE(last->geometry().right(), group->contentsRect().right());
    EXPECT_EQ(group->width(), last->geometry().right() + 1 + (group->width() - 1 - group->contentsRect().right()));
    EXPECT_EQ(right->x(), 220 + group->width() - 200);
    EXPECT_EQ(under->pos(), QPoint(10, 80));  // the group kept its height
    EXPECT_EQ(grownBy(group), QSize(group->width() - 200, 0));
    EXPECT_EQ(grownBy(&form), QSize(0, 0));  // a window holds what it grew

    auto* panel = new QWidget(&form);
    panel->setGeometry(10, 120, 200, 50);
    QFont font = panel->font();
    font.setPixelSize(26);
    panel->setFont(font);
    auto* top = new QPushButton(QStringLiteral("增加(&A)"), panel);
    top->setGeometry(0, 2, 190, 22);
    auto* bottom = new QPushButton(QStringLiteral("删除(&D)"), panel);
    bottom->setGeometry(0, 26, 190, 22);
    auto* next = new QLabel(QStringLiteral("再下面"), &form);
    next->setGeometry(10, 180, 60, 20);
    EXPECT_EQ(fitTextsOf(panel), 2);
    EXPECT_GE(bottom->y(), top->geometry().bottom() + 1);
    EXPECT_EQ(panel->height(), bottom->geometry().bottom() + 1);
    EXPECT_EQ(next->y(), 180 + panel->height() - 50);
}

TEST(FitText, AGroupsTitleHigherThanTheRoomAboveItsContentsMovesThemBelowIt)
{
    // Options placed 8 pixels down a group whose title takes more at a large font: they move
    // below the title, the group grows by as much and what lies below it moves down.
    QWidget form;
    QFont font = form.font();
    font.setPixelSize(24);
    form.setFont(font);
    form.resize(400, 300);
    auto* group = new QGroupBox(QStringLiteral("共享属性"), &form);
    group->setGeometry(10, 10, 300, 60);
    auto* first = new QRadioButton(QStringLiteral("全院"), group);
    first->setGeometry(10, 8, 100, 30);
    auto* second = new QRadioButton(QStringLiteral("本人"), group);
    second->setGeometry(150, 8, 100, 30);
    auto* under = new QPushButton(QStringLiteral("保存"), &form);
    under->setGeometry(10, 80, 100, 30);
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    ASSERT_GT(title.bottom(), 8);  // the options lie over the title as placed

    fitTextsOf(&form);
    const int down = first->y() - 8;
    EXPECT_EQ(first->y(), title.bottom() + 1);
    EXPECT_EQ(second->y(), first->y());
    EXPECT_EQ(group->height(), 60 + down);
    EXPECT_EQ(grownBy(group), QSize(0, down));
    EXPECT_EQ(under->y(), 80 + down);
}

TEST(FitText, ATextBoxAsWideAsItsValueNeedsShowsItWhole)
{
    // Drawn in the box at that width, the value's ink is all of it, as in a box much wider;
    // a few pixels narrower, the box scrolls a piece of it out of view.
    struct Case {
        const char* value;
        bool frame;
        int margin;
    };
    const Case cases[] = {
        {"2026-12-28", true, 0}, {"http://localhost:8080/report?id=", true, 0}, {"/home/医生/输入法", false, 3}};
    const auto inkedColumns = [](QLineEdit* box) {
        QImage image(box->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        box->render(&image);
        const QRect field = box->rect().adjusted(3, 3, -3, -3);  // clear of the frame's lines
        int columns = 0;
        for (int x = field.left(); x <= field.right(); ++x)
            for (int y = field.top(); y <= field.bottom(); ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    ++columns;
                    break;
                }
        return columns;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QLineEdit box(QString::fromUtf8(c.value));
        box.setFrame(c.frame);
        box.setTextMargins(c.margin, 0, c.margin, 0);
        box.setCursorPosition(0);
        box.resize(1000, 30);
        const int whole = inkedColumns(&box);
        box.resize(widthForValue(&box, box.text()), 30);
        EXPECT_EQ(inkedColumns(&box), whole);
        box.resize(box.width() - 4, 30);
        box.setCursorPosition(int(box.text().size()));
        EXPECT_LT(inkedColumns(&box), whole);
    }
}

TEST(FitText, ADateBoxGrowsToShowItsDateWhole)
{
    // Placed a pixel or more too narrow for its date, its text box would scroll the date's
    // first digits out of view.
    QWidget form;
    auto* from = new QDateEdit(QDate(2026, 12, 28), &form);
    from->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    from->setGeometry(10, 10, 60, 22);
    auto* to = new QLabel(QStringLiteral("至"), &form);
    to->setGeometry(72, 10, 20, 22);
    ASSERT_GT(widthForText(from), from->width());
    const int grown = fitToText(from);  // as a form is fitted: before it is shown
    EXPECT_EQ(from->width(), 60 + grown);
    EXPECT_EQ(to->x(), 72 + grown);
    form.show();
    const QLineEdit* edit = from->findChild<QLineEdit*>();
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->displayText()) + 4, edit->width());
}

TEST(FitText, AComboBoxGrowsToShowItsChoiceWhole)
{
    // The choice is drawn in the field beside the frame and arrow; an editable box scrolls
    // its text as a text box does and keeps its width.
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "a list of choices");
        QWidget form;
        auto* combo = new QComboBox(&form);
        combo->setEditable(editable);
        combo->addItem(QStringLiteral("第1单 西药处方"));
        combo->setGeometry(10, 10, 60, 22);
        auto* next = new QPushButton(QStringLiteral("新处方"), &form);
        next->setGeometry(72, 10, 80, 22);
        const int grown = fitToText(combo);
        EXPECT_EQ(combo->width(), 60 + grown);
        EXPECT_EQ(next->x(), 72 + grown);
        if (editable) {
            EXPECT_EQ(grown, 0);
            continue;
        }
        EXPECT_GT(grown, 0);
        form.show();
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->currentText()) + 2, field.width());
    }
}

TEST(FitText, APageCellSetsItsTextSmallerUntilItFits)
{
    QLabel cell(QStringLiteral("1控制满意    2控制不满意 3不良反应    4并发症 □"));
    cell.setWordWrap(true);
    cell.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(9);
    cell.setFont(f);
    cell.resize(150, 27);
    ASSERT_FALSE(textFits(&cell));
    EXPECT_TRUE(shrinkToFit(&cell));
    EXPECT_LT(cell.font().pointSizeF(), 9);
    EXPECT_GE(cell.font().pointSizeF(), 6);
    // One that cannot fit stops at the smallest size.
    cell.resize(20, 10);
    EXPECT_FALSE(shrinkToFit(&cell));
    EXPECT_DOUBLE_EQ(cell.font().pointSizeF(), 6);
}

TEST(FitText, GridColumnsHoldTheirCaptionsAndTheirTexts)
{
    Grid g;
    g.setFormatString(QStringLiteral("<序号|<制剂分类|<包装规格"));
    g.setRows(2);
    g.setColWidth(1, 300);  // too narrow for its caption at our font
    EXPECT_EQ(g.colWidth(1), 300);  // the width given is kept
    EXPECT_GE(g.columnWidth(1), g.captionWidth(1));
    const int before = g.columnWidth(2);
    g.setTextMatrix(1, 2, QStringLiteral("0.25g*24粒×10板"));
    EXPECT_GT(g.columnWidth(2), before);  // no width of its own: grows to its text
    g.setColWidth(0, 300);
    g.setTextMatrix(1, 0, QStringLiteral("一个很长很长的序号"));
    // Its own width: grows to the text all the same, its twips kept.
    EXPECT_GT(g.columnWidth(0), std::max(twipsToPixelsX(300, &g), g.captionWidth(0)));
    EXPECT_EQ(g.colWidth(0), 300);
    // A caption written into the caption row widens its column, with or without a width of
    // its own.
    Grid later;
    later.setRows(1);
    later.setCols(3);
    later.setFixedRows(1);
    later.setColWidth(1, 300);
    const char* captions[] = {"医技科室报告人及报告时间", "被通知医师签名", "报告时间"};
    for (int c = 0; c < 3; ++c)
        later.setTextMatrix(0, c, QString::fromUtf8(captions[c]));
    ASSERT_GT(later.captionWidth(0), 0);
    EXPECT_GE(later.columnWidth(0), later.captionWidth(0));
    EXPECT_GE(later.columnWidth(1), later.captionWidth(1));
    EXPECT_EQ(later.colWidth(1), 300);
}
