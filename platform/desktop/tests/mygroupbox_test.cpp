/*
 * Drives the picker from outside by setting marks, filling its child fields and clicking its
 * buttons, then compares the shown text, the code string and the list's open state with fixed
 * values. A click on an item rebuilds the shown text at once, while the code string waits until
 * cmdOK accepts the choice. Where a TestSession is used, it is declared before the box or its
 * host, so it outlives them and can collect the message a refused choice raises.
 */
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/twips.h"
#include "platform/seams/testsession.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform::desktop;
using platform::seams::TestSession;

namespace {

// An item's number is its position here plus one, so reordering the list changes the expected code
// strings. Number 4 is the item that asks for a memo.
const QStringList symptoms = {"无症状", "头痛头晕", "恶心呕吐", "其他"};

std::unique_ptr<myGroupBox> picker(const QStringList& items = symptoms)
{
    auto box = std::make_unique<myGroupBox>();
    for (const QString& item : items)
        box->AddList(item);
    return box;
}

// Takes numbers from 1, as the code string has them, and shifts them to indexes: {2, 4} marks 1
// and 3. It only sets marks; earlier ones stay.
void mark(myGroupBox& box, std::initializer_list<int> numbers)
{
    for (int n : numbers)
        box.setMarked(n - 1, true);
}

}  // namespace

TEST(MyGroupBox, CommitBuildsDisplayTextAndCodeString)
{
    struct Case {
        QStringList items;
        std::vector<int> marked;  // numbers from 1
        QString memo;
        bool noMustWriteOther;
        QString text, bm;
    };
    // Each marked item adds its text with ";" and its number with "/". A memo adds "(M);" and a
    // final 99 without a slash, so marks 1 and 4 with M give "1/4/99". The commit trims the memo,
    // and one of spaces alone counts as empty. With nothing marked the code string becomes empty,
    // not the "0" of a new box.
    const std::vector<Case> cases = {
        {symptoms, {2, 3}, "", false, "头痛头晕;恶心呕吐;", "2/3/"},
        {symptoms, {1, 4}, "M", false, "无症状;其他;(M);", "1/4/99"},
        {symptoms, {4}, "", true, "其他;", "4/"},
        {symptoms, {4}, "   ", true, "其他;", "4/"},
        {symptoms, {4}, " x ", false, "其他;(x);", "4/99"},
        {symptoms, {}, "", false, "", ""},
        {symptoms, {1}, "", false, "无症状;", "1/"},
        {{}, {}, "", false, "", ""},
        {{"其他"}, {1}, "", false, "其他;", "1/"},  // a single item is never the other item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TestSession session;
        auto box = picker(c.items);
        box->setNoMustWriteOther(c.noMustWriteOther);
        for (int n : c.marked)
            box->setMarked(n - 1, true);
        box->txtMemo->setText(c.memo);
        // Opens the list first, so that finding it closed below shows that cmdOK closed it.
        box->cmdSelect->click();
        box->cmdOK->click();
        EXPECT_EQ(box->Text(), c.text);
        EXPECT_EQ(box->committedText(), c.text);
        EXPECT_EQ(box->Bm(), c.bm);
        EXPECT_FALSE(box->isListOpen());
        EXPECT_TRUE(session.messages().isEmpty());
    }
}

TEST(MyGroupBox, OtherWithoutMemoIsRefusedUnlessAllowed)
{
    TestSession session;
    auto box = picker();
    box->resize(400, 30);
    box->show();
    mark(*box, {2, 4});
    box->cmdSelect->click();
    // Emits the signal directly: the preview is rebuilt from the marks, but no mouse press toggles
    // the item.
    box->LstValue->itemClicked(box->LstValue->item(3));
    const QString preview = box->Text();
    box->cmdOK->click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, "其他项必须填写！");
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::None);
    EXPECT_TRUE(box->isListOpen());
    // Still the value of a new box: a refused commit stores neither code nor text and leaves the
    // list open.
    EXPECT_EQ(box->Bm(), "0");
    EXPECT_EQ(box->committedText(), "");
    EXPECT_EQ(box->Text(), preview);
}

TEST(MyGroupBox, SecondChoiceReplacesTheFirst)
{
    TestSession session;
    auto box = picker();
    mark(*box, {1, 2});
    box->cmdOK->click();
    box->setMarked(0, false);
    box->setMarked(1, false);
    mark(*box, {3});
    // The result is "3/" and not "1/2/3/": a commit builds both strings anew instead of appending.
    box->cmdOK->click();
    EXPECT_EQ(box->Text(), "恶心呕吐;");
    EXPECT_EQ(box->Bm(), "3/");
}

TEST(MyGroupBox, ClickPreviewsWithoutCommitting)
{
    TestSession session;
    auto box = picker();
    // A number beyond the four items, which no mark could produce, so an unchanged Bm shows that
    // neither the click nor CmdCancel wrote it.
    box->setBm("7/");
    mark(*box, {1, 3, 4});
    box->txtMemo->setText(" m ");
    box->LstValue->itemClicked(box->LstValue->item(0));
    EXPECT_EQ(box->Text(), "无症状;恶心呕吐;( m )");  // memo spaces kept, no ";" after it
    EXPECT_EQ(box->Bm(), "7/");
    box->CmdCancel->click();
    EXPECT_EQ(box->Text(), "无症状;恶心呕吐;( m )");
    EXPECT_EQ(box->Bm(), "7/");
    EXPECT_TRUE(box->isMarked(2));
}

// A click of the hand on an item: on its text or on its check box, each toggles the mark once
// and rebuilds the preview.
TEST(MyGroupBox, AClickOnAnItemTogglesItsMark)
{
    TestSession session;
    auto box = picker();
    box->resize(twipsToPixelsX(6000), twipsToPixelsY(345));
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    box->cmdSelect->click();
    ASSERT_TRUE(box->isListOpen());
    QListWidget* list = box->LstValue;
    // Asks the style where it puts the check box in the row. The features must name the indicator,
    // or the style has none to place.
    const auto checkBoxOf = [list](int row) {
        QStyleOptionViewItem opt;
        opt.initFrom(list);
        opt.rect = list->visualItemRect(list->item(row));
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list).center();
    };
    const auto textOf = [list](int row) {
        const QRect r = list->visualItemRect(list->item(row));
        return QPoint(r.left() + r.width() / 2, r.center().y());
    };
    struct Case {
        const char* where;
        int row;
        bool onText;
        bool marked;
        const char* preview;
    };
    // The steps share one box, so each preview includes marks left by earlier steps: the second
    // has indexes 1 and 2 marked, and the third clears 2 again. Only index 0 is marked at the end,
    // hence the final "1/".
    const Case cases[] = {
        {"text of 头痛头晕", 1, true, true, "头痛头晕;"},
        {"box of 恶心呕吐", 2, false, true, "头痛头晕;恶心呕吐;"},
        {"text of 恶心呕吐 again", 2, true, false, "头痛头晕;"},
        {"box of 头痛头晕 again", 1, false, false, ""},
        {"text of 无症状", 0, true, true, "无症状;"},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, c.onText ? textOf(c.row) : checkBoxOf(c.row));
        EXPECT_EQ(box->isMarked(c.row), c.marked) << c.where;
        EXPECT_EQ(box->Text(), QString::fromUtf8(c.preview)) << c.where;
    }
    box->cmdOK->click();
    EXPECT_EQ(box->Bm(), "1/");
}

TEST(MyGroupBox, NumberBoxMarksItems)
{
    struct Case { QString typed; int marked; };  // -1: nothing marked
    // The indexes fit subtracting 1 first and then rounding halves to even: 2.5 becomes 1.5 and
    // gives index 2, 1.5 becomes 0.5 and gives index 0. A typed 4 marks nothing, although a fourth
    // item exists.
    const std::vector<Case> cases = {
        {"1", 0}, {"3", 2}, {"4", -1}, {"0", -1}, {"2.5", 2}, {"1.5", 0}, {"abc", -1}, {"-3", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto box = picker();
        box->TxtValue->setText(c.typed);
        for (int i = 0; i < box->itemCount(); ++i)
            EXPECT_EQ(box->isMarked(i), i == c.marked) << i;
    }
}

TEST(MyGroupBox, NumberBoxKeepsFocusOnText)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new myGroupBox(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    // A widget has the keyboard focus only while its window is active, so the focus checks depend
    // on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->cmdSelect->click();
    box->TxtValue->setFocus();
    box->TxtValue->setText(" x1 ");
    other->setFocus();
    // Text that is no number pulls the focus back; a number with spaces around it, as below, lets
    // it go.
    EXPECT_TRUE(box->TxtValue->hasFocus());
    box->TxtValue->setText(" 2 ");
    other->setFocus();
    EXPECT_TRUE(other->hasFocus());
}

TEST(MyGroupBox, OpensAndClosesByHeight)
{
    TestSession session;
    auto box = picker();
    box->resize(twipsToPixelsX(6000), twipsToPixelsY(345));
    box->setWidth(6000);
    QSignalSpy spy(box.get(), &myGroupBox::listOpenChanged);
    EXPECT_FALSE(box->isListOpen());
    box->cmdSelect->click();
    EXPECT_TRUE(box->isListOpen());
    // The open height is fixed in twips: at 96 dpi, 4110 * 96 / 1440 gives 274 pixels.
    EXPECT_EQ(box->height(), twipsToPixelsY(4110));
    EXPECT_FALSE(box->LstValue->isHidden());
    EXPECT_EQ(box->Frame1->y() + box->Frame1->height(), box->height());
    box->cmdSelect->click();
    EXPECT_FALSE(box->isListOpen());
    EXPECT_EQ(box->height(), box->MyTxt->height());
    ASSERT_EQ(spy.size(), 2);
    EXPECT_TRUE(spy[0][0].toBool());
    EXPECT_FALSE(spy[1][0].toBool());
    // Resize keeps the button at the right end.
    EXPECT_EQ(box->cmdSelect->x() + box->cmdSelect->width(), box->width());
    EXPECT_EQ(box->MyTxt->width(), box->width() - box->cmdSelect->width());
}

// Open, the bottom row covers what the host has below the picker: nothing of it shows through.
TEST(MyGroupBox, TheOpenBottomRowCoversTheHost)
{
    TestSession session;
    QWidget host;
    // Taller than the open picker, 5000 twips against 4110, so the bottom row lies wholly inside
    // the area that is grabbed.
    host.resize(twipsToPixelsX(8000), twipsToPixelsY(5000));
    auto* below = new QLabel(&host);
    below->setAutoFillBackground(true);
    QPalette red = below->palette();
    red.setColor(QPalette::Window, Qt::red);
    below->setPalette(red);
    below->setGeometry(host.rect());
    auto* box = new myGroupBox(&host);
    for (const QString& item : symptoms)
        box->AddList(item);
    box->setGeometry(0, 0, twipsToPixelsX(7200), twipsToPixelsY(345));
    box->raise();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    box->cmdSelect->click();
    ASSERT_TRUE(box->isListOpen());
    // Grabs the host rather than Frame1, so that the red label is painted too and shows wherever
    // the row leaves a gap.
    const QImage shown = host.grab(QRect(box->Frame1->mapTo(&host, QPoint(0, 0)), box->Frame1->size())).toImage();
    int redPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            redPixels += shown.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_EQ(redPixels, 0);
}

TEST(MyGroupBox, PropertiesReportChangesAndKeepValues)
{
    auto box = picker();
    QSignalSpy spy(box.get(), &myGroupBox::propertyChanged);
    EXPECT_EQ(box->Bm(), "0");
    // The property starts out false while the text field is enabled. Setting it to false below
    // disables the fields and is still reported, though the value read the same before.
    EXPECT_FALSE(box->Enabled());
    EXPECT_TRUE(box->MyTxt->isEnabled());
    box->setEnabled(false);
    EXPECT_FALSE(box->MyTxt->isEnabled());
    EXPECT_FALSE(box->cmdSelect->isEnabled());
    box->setText("a;");
    box->setBm("1/");
    // setBm stores the string alone and marks no item.
    EXPECT_FALSE(box->isMarked(0));
    box->setKept("scalewidth", 12.5);
    // Names match in any case but are reported in one spelling: scalewidth comes out as
    // ScaleWidth.
    EXPECT_FLOAT_EQ(box->kept("ScaleWidth").toFloat(), 12.5f);
    box->setKept("BackColor", "255");
    EXPECT_EQ(box->kept("BackColor").toInt(), 255);
    // This call and the next throw without a report, so the names below hold no BorderStyle and
    // just one Value.
    EXPECT_ANY_THROW(box->setKept("BorderStyle", "x"));
    EXPECT_ANY_THROW(box->setValue("maybe"));
    EXPECT_EQ(box->value(), "False");
    box->setValue("True");
    EXPECT_EQ(box->value(), "True");
    QStringList names;
    for (const auto& args : spy)
        names << args[0].toString();
    EXPECT_EQ(names, (QStringList{"Enabled", "Text", "Bm", "ScaleWidth", "BackColor", "Value"}));
    box->Clear();
    EXPECT_EQ(box->itemCount(), 0);
    EXPECT_EQ(box->Text(), "a;");
}

TEST(MyGroupBox, PropertyBagStoresOnlyChangedValues)
{
    auto box = picker();
    QVariantMap bag;
    box->writeProperties(bag);
    // Added items do not count as a changed value: four items and default properties leave the bag
    // empty.
    EXPECT_TRUE(bag.isEmpty());
    mark(*box, {2});
    box->cmdOK->click();
    box->setList("L");
    box->setKept("Caption", "c");
    box->writeProperties(bag);
    EXPECT_EQ(bag.value("Text").toString(), "头痛头晕;");
    EXPECT_EQ(bag.value("Bm").toString(), "2/");
    EXPECT_EQ(bag.value("List").toString(), "L");
    EXPECT_EQ(bag.value("Caption").toString(), "c");
    EXPECT_EQ(bag.size(), 4);

    myGroupBox loaded;
    // This box has no items, so the strings read back come from the bag and not from marks.
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.Bm(), "2/");
    EXPECT_EQ(loaded.committedText(), "头痛头晕;");
    EXPECT_EQ(loaded.Text(), "");  // a loaded Text does not reach the text box
    EXPECT_EQ(loaded.kept("Caption").toString(), "c");
}
