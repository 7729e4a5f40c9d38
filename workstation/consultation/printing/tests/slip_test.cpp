/*
 * Prints prescription slips into the preview form and checks the drawn texts and lines by page and
 * position, in twips. The header tests draw straight onto a preview they make themselves; the
 * others fill the screen's grids, call capture() and run PrintPrescription or CmdRePnt_Click,
 * after which the preview's content is in shown. capture() has to come first, because the preview
 * is opened inside the print call. The header leaves PrintRowTop and the entries step down from
 * there, so a change in the header's height moves the positions in the slip tests too. Failures
 * show up as entries in session.messages() with no preview.
 */
#include "cfprinting_fixture.h"

#include "platform/automation/error.h"
#include "platform/runtime/conversions.h"
#include "workstation/shell/fillers.h"

#include <QApplication>
#include <QDate>

using namespace printtest;
using Consultation::CFPrinting;

// The two conversions are not interchangeable: 126 mm is 7143 twips as a setting and 7144 in a
// report. The exact value is 126 × 1440 / 25.4 = 7143.3, so the report figure comes from a
// slightly larger factor.
TEST(CFPrintingUnits, MillimetresToTwips)
{
    // A setting is converted at 1440 twips to 25.4 mm and rounded to the nearest twip: 184 gives
    // 10431.496, hence 10431, and 10 gives 566.93, hence 567. Blanks around the number are
    // accepted.
    const std::pair<const char*, qint32> drawn[] = {{"184", 10431}, {"126", 7143}, {"15", 850}, {"130", 7370},
                                                    {"0", 0},      {" 10 ", 567}};
    for (const auto& [mm, twips] : drawn)
        EXPECT_EQ(Consultation::SettingTwips(QString::fromLatin1(mm)), twips) << mm;
    // A report length is first rounded to whole millimetres, halves to the even number: 10.5
    // counts as 10 (567), while 11.5 and 12.5 both count as 12 (680) and 12.6 as 13 (737).
    const std::pair<const char*, qint32> reports[] = {{"15", 850},  {"126", 7144}, {"10", 567},
                                                      {"10.5", 567}, {"11.5", 680}, {"12.5", 680}, {"12.6", 737}};
    for (const auto& [mm, twips] : reports)
        EXPECT_EQ(Consultation::ReportTwips(QString::fromLatin1(mm)), twips) << mm;
    // Text that is no number throws instead of yielding 0 or the leading 18, so a bad paper
    // setting stops a print before anything is shown; SlipGuardAndFailures checks that end of it.
    EXPECT_THROW(Consultation::SettingTwips(QStringLiteral("18a")), platform::runtime::ConversionError);
    // An empty setting is an error as well, unlike the text "0", which gives 0 twips.
    EXPECT_THROW(Consultation::ReportTwips(QString()), platform::runtime::ConversionError);
}

TEST(CFPrintingUnits, QuantityText)
{
    // At most two decimals, with trailing zeros and a bare decimal point dropped: 2.004 rounds to
    // 2.00 and prints as "2", 1.235 prints as "1.24", and 10 keeps its own zero.
    const std::pair<double, const char*> cases[] = {{0.5, "0.5"}, {10, "10"},     {12.5, "12.5"}, {0.25, "0.25"},
                                                    {0, "0"},     {2.004, "2"},   {1.235, "1.24"}, {3, "3"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(Consultation::QuantityText(v), QString::fromLatin1(text)) << v;
}

namespace {

// Calls PrintPrescriptionHeader directly, without grid rows, footer or modal window, so that
// header positions can be checked apart from the rest of the slip.
class SlipHeader : public PrintTest {
protected:
    // The header alone on a preview of the default prescription paper.
    Shown draw(const QString& type, const QString& diagnosis = QStringLiteral("感冒"))
    {
        frmPrintPre preview;
        auto& vs = preview.vsPrint();
        vs.setPaperWidth(8447);
        vs.setPaperHeight(11906);
        // The margins are held twice, by part for the print code and by the preview control for
        // its own layout. Both get the same values here, as differing ones would shift the drawn
        // texts against the expected positions.
        part->PrintMarginTop = 850;
        part->PrintMarginLeft = 0;
        vs.setMarginTop(850);
        vs.setMarginLeft(0);
        vs.setMarginRight(0);
        // Drawing has to happen between startDoc and endDoc, and the items are read after endDoc,
        // when the document is complete.
        vs.startDoc();
        part->PrintPrescriptionHeader(preview, type, diagnosis);
        vs.endDoc();
        Shown s;
        // The preview is a local object that ends with this call, so what the test needs is taken
        // over into the returned Shown.
        s.items = vs.allItems();
        s.pages = vs.pageCount();
        return s;
    }
};

}  // namespace

// The type decides two things: the mark in brackets beside the title, and whether the block with
// address, phone and identity number is inserted. That block pushes "Rp." and the row top down by
// the same 600 twips.
TEST_F(SlipHeader, TypeMarkAndExtendedBlock)
{
    QComboBox types;
    // The box itself is not used again. Filling it also fills the type list that the look-up by id
    // needs; ErrorLeavesRowTop empties that list to make the look-up fail.
    Common::FillPrescTypeCombo(&types);
    struct Case {
        const char16_t* type;
        const char16_t* mark;
        bool extended;
    };
    // The results fit this rule: one character is looked up as an id ("4" gives 麻醉), longer text
    // gives its own first two characters, so "12" prints as it stands. "9" leaves the brackets
    // empty, and an empty type counts as 普通.
    const Case cases[] = {{u"", u"(普通)", false},        {u"普通处方", u"(普通)", false}, {u"精一处方", u"(精一)", true},
                          {u"麻醉处方", u"(麻醉)", true}, {u"4", u"(麻醉)", true},          {u"5", u"(精神)", true},
                          {u"9", u"()", false},           {u"12", u"(12)", false}};
    for (const Case& c : cases) {
        const Shown s = draw(QString::fromUtf16(c.type));
        const QString type = QString::fromUtf16(c.type);
        const Item* mark = s.text(QString::fromUtf16(c.mark));
        ASSERT_NE(mark, nullptr) << type.toStdString();
        EXPECT_EQ(mark->rect.top(), 150);
        EXPECT_EQ(s.startingWith(QStringLiteral("住址: ")) != nullptr, c.extended) << type.toStdString();
        // The row top lies 400 below "Rp.": 2650 + 400 = 3050 without the block and 3250 + 400 =
        // 3650 with it.
        EXPECT_EQ(part->PrintRowTop, c.extended ? 3650 : 3050) << type.toStdString();
        const Item* rp = s.text(QStringLiteral("Rp."));
        ASSERT_NE(rp, nullptr);
        EXPECT_EQ(rp->rect.top(), c.extended ? 2250 + 1000 : 2650);
        EXPECT_EQ(rp->font.size, 15);
        EXPECT_TRUE(rp->font.bold);
        if (c.extended) {
            EXPECT_EQ(pos(s.text(QStringLiteral("电话: 12345678"))), QPointF(3500, 2550));
            EXPECT_EQ(pos(s.text(QStringLiteral("患者身份证编号: 110101199001011234"))), QPointF(0, 2900));
            // The rule under the address row is drawn in two pieces, leaving 3400 to 4700 open for
            // the phone text that starts at 3500.
            EXPECT_TRUE(s.hasLine(1, 0, 2800, 3400, 2800));
            EXPECT_TRUE(s.hasLine(1, 4700, 2800, 8447, 2800));
            EXPECT_TRUE(s.hasLine(1, 0, 3170, 8447, 3170));
        } else {
            EXPECT_TRUE(s.hasLine(1, 0, 2550, 8447, 2550));
        }
    }
}

TEST_F(SlipHeader, LinesByCardTypeAndTrimming)
{
    // Card type 1 alone has its own column positions; 0 and 2 share the others. The rows keep
    // their heights in both layouts, so only the x values below depend on it.
    for (float cardType : {0.0f, 1.0f, 2.0f}) {
        glbPublic::gVisitCardType = cardType;
        // The diagnosis is passed with blanks on both sides to show that it is trimmed, while the
        // prescription number keeps the blanks of its label.
        const Shown s = draw(QStringLiteral("普通处方"), QStringLiteral("  感冒  "));
        const bool one = cardType == 1;
        const Item* title = s.text(QStringLiteral("示范医院处方笺"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->rect.top(), 150);
        EXPECT_EQ(title->font.size, 13);
        EXPECT_TRUE(title->font.bold);
        EXPECT_EQ(title->font.name, u"宋体");
        EXPECT_EQ(title->font.charset, 134);
        EXPECT_EQ(pos(s.text(QStringLiteral("处方号: R0001 "))), QPointF(0, 1050));  // not trimmed
        EXPECT_EQ(pos(s.startingWith(QStringLiteral("处方开具日期:"))), QPointF(one ? 3200 : 3000, 1050));
        EXPECT_EQ(pos(s.text(QStringLiteral("姓名:王小明"))), QPointF(0, 1400));
        EXPECT_EQ(pos(s.text(QStringLiteral("性别:男"))), QPointF(one ? 3200 : 3000, 1400));
        EXPECT_EQ(pos(s.text(QStringLiteral("年龄:35岁"))), QPointF(one ? 4200 : 4000, 1400));
        EXPECT_EQ(pos(s.text(QStringLiteral("族别:汉族"))), QPointF(one ? 5500 : 5000, 1400));
        EXPECT_EQ(pos(s.text(QStringLiteral("门诊号:P100"))), QPointF(0, 1750));
        EXPECT_EQ(pos(s.text(QStringLiteral("科别:内科"))), QPointF(one ? 1800 : 2000, 1750));
        EXPECT_EQ(pos(s.text(QStringLiteral("费别:自费"))), QPointF(one ? 4100 : 4000, 1750));
        EXPECT_EQ(pos(s.text(QStringLiteral("临床诊断:感冒"))), QPointF(0, 2200));
        EXPECT_TRUE(s.hasLine(1, 0, 2100, 8447, 2100));
        EXPECT_EQ(s.startingWith(QStringLiteral("剂数:")), nullptr);
    }
    // The dose count appears only with the herbal option chosen, to the right of the diagnosis on
    // the same row; the loop above has shown that it is absent otherwise.
    cf->opt2->setValueQuietly(true);
    cf->txtJS->setText(QStringLiteral(" 7 "));
    const Shown herbal = draw(QString());
    EXPECT_EQ(pos(herbal.text(QStringLiteral("剂数:7"))), QPointF(4500, 2200));
    EXPECT_EQ(pos(herbal.text(QStringLiteral("临床诊断:感冒"))), QPointF(0, 2200));
    // The date is the day's date.
    const Item* date = herbal.startingWith(QStringLiteral("处方开具日期:"));
    ASSERT_NE(date, nullptr);
    // The caption with its colon is 7 characters long, so mid(7) leaves the bare date.
    EXPECT_EQ(date->text.mid(7), QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
}

TEST_F(SlipHeader, TypeMarkClearOfTheTitle)
{
    // the mark stands at L + 5000 unless the centred title reaches there; then just past it
    struct Case {
        const char16_t* hospital;
        bool moved;
    };
    // Margins are 0, so the title is centred on 8447 / 2 = 4223.5. A full-width character at 13
    // points takes about 260 twips: 4 characters end near 4744, short of 5000, but 7 end near 5134
    // and force the mark to move.
    for (const Case& c : {Case{u"院", false}, Case{u"示范医院", true}, Case{u"示范市第一人民医院", true}}) {
        glbPublic::gHospitalName = QString::fromUtf16(c.hospital);
        const Shown s = draw(QStringLiteral("普通处方"));
        const Item* title = s.text(glbPublic::gHospitalName + QStringLiteral("处方笺"));
        const Item* mark = s.text(QStringLiteral("(普通)"));
        ASSERT_TRUE(title && mark) << glbPublic::gHospitalName.toStdString();
        EXPECT_EQ(mark->rect.top(), title->rect.top());
        EXPECT_GT(mark->rect.left(), title->rect.right()) << glbPublic::gHospitalName.toStdString();
        // The title's width comes from the font, so the moved mark is measured from the title as
        // drawn, 100 twips past its right edge, with room for a fraction.
        if (c.moved)
            EXPECT_NEAR(mark->rect.left(), title->rect.right() + 100, 0.5);
        else
            EXPECT_EQ(mark->rect.left(), 5000);
    }
}

// The header sets PrintRowTop only once it has succeeded. It reports its own error and returns
// normally, so draw() still reaches endDoc.
TEST_F(SlipHeader, ErrorLeavesRowTop)
{
    Common::gPrescTypes = {};  // an unfilled type cache fails the look-up
    // A value no header would produce, so an unwanted write to the row top shows.
    part->PrintRowTop = 1234;
    const Shown s = draw(QStringLiteral("4"));
    EXPECT_EQ(part->PrintRowTop, 1234);
    EXPECT_EQ(s.text(QStringLiteral("Rp.")), nullptr);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
}

// ---- western slips ----

TEST_F(ConsultPrint, WesternSlipPagesAndAmounts)
{
    // The amounts run from 10 to 60 so that the two page sums, 150 and 60, cannot be confused with
    // each other or with the total of 210.
    for (int r = 1; r <= 6; ++r)
        westernDrug(r, QStringLiteral("药品%1").arg(r), QString::number(r * 10));
    capture();
    part->PrintPrescription(cf->vsFc, 1);
    ASSERT_EQ(shown.size(), 1u);
    const Shown& s = shown[0];
    EXPECT_EQ(s.className, u"frmPrintPre");
    EXPECT_EQ(s.pages, 2);
    EXPECT_NEAR(s.pageWidth, 8447, 1);
    EXPECT_NEAR(s.pageHeight, 11906, 1);
    // These are the settings of 184 and 126 mm after SettingTwips, as in MillimetresToTwips.
    EXPECT_EQ(part->PrintPaperHeight, 10431);
    EXPECT_EQ(part->PrintMarginBottom, 7143);
    // Five entries, 1000 apart from the row top, on the first page; the sixth on the second.
    for (int n = 1; n <= 5; ++n) {
        const Item* name = s.text(QStringLiteral("药品%1").arg(n));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->page, 1);
        // The fifth entry starts at 3050 + 4 × 1000 = 7050, still above the bottom margin at 7143;
        // a sixth would start at 8050, so it opens a new page at the row top again.
        EXPECT_EQ(pos(name), QPointF(200, 3050 + (n - 1) * 1000));
        EXPECT_EQ(name->font.size, 11);
    }
    const Item* sixth = s.text(QStringLiteral("药品6"));
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(sixth->page, 2);
    EXPECT_EQ(pos(sixth), QPointF(200, 3050));
    // All six entries share this text, so the first match stands for the first entry. The usage
    // line follows 380 below the name: 3050 + 380 = 3430.
    const Item* qty = s.texts(QStringLiteral("0.25g*24×2盒")).front();
    EXPECT_EQ(pos(qty), QPointF(4300, 3050));
    const Item* usage = s.texts(QStringLiteral("用法:口服")).front();
    EXPECT_EQ(pos(usage), QPointF(400, 3430));
    EXPECT_EQ(usage->font.size, 9);
    EXPECT_EQ(pos(s.texts(QStringLiteral("每次剂量:0.5g")).front()), QPointF(2000, 3430));
    EXPECT_EQ(pos(s.texts(QStringLiteral("tid")).front()), QPointF(4300, 3430));
    // Each page's footer sums its own entries.
    const Item* first = s.text(QStringLiteral("金额:150元"));
    const Item* second = s.text(QStringLiteral("金额:60元"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->page, 1);
    EXPECT_EQ(second->page, 2);
    // The footer keeps its height however many entries a page has: 7931 on the full first page
    // and, for the signature, on the second page with one entry.
    EXPECT_EQ(pos(first), QPointF(0, 7931));
    EXPECT_EQ(pos(s.texts(QStringLiteral("医生签名:张医生")).back()), QPointF(3000, 7931));
    EXPECT_EQ(s.texts(QStringLiteral("审核:")).size(), 2u);
    EXPECT_EQ(pos(s.texts(QStringLiteral("发药:")).front()), QPointF(4500, 8331));
    EXPECT_TRUE(s.hasLine(1, 0, 8231, 8447, 8231));
    // Headers on both pages; the stroke only on the last.
    EXPECT_EQ(s.texts(QStringLiteral("Rp.")).size(), 2u);
    // The stroke fills the space left under the last entry, starting 400 below its usage line and
    // ending at 7731. On page 2 that is 3430 + 400 = 3830.
    EXPECT_FALSE(s.hasLine(1, 5000, 7830, 2000, 7731));
    EXPECT_TRUE(s.hasLine(2, 5000, 3830, 2000, 7731));
}

// Five entries fill the page: the last usage line is at 7430, so the stroke would have to start at
// 7830, already below its end at 7731, and is left out.
TEST_F(ConsultPrint, WesternSlipOfFiveHasNoRoomForTheStroke)
{
    for (int r = 1; r <= 5; ++r)
        westernDrug(r, QStringLiteral("药品%1").arg(r));
    capture();
    part->PrintPrescription(cf->vsFc, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].pages, 1);
    EXPECT_NE(shown[0].text(QStringLiteral("金额:50元")), nullptr);
    // The ruled lines are horizontal, so a line whose ends differ in height could only be the
    // stroke.
    for (const Item* l : shown[0].lines(1))
        EXPECT_EQ(l->line.y1(), l->line.y2()) << "no diagonal";
}

TEST_F(ConsultPrint, WesternEntries)
{
    westernDrug(1, QStringLiteral("阿莫西林胶囊"), QStringLiteral("12.5"), QStringLiteral("0.25gx24"));
    // A name of 18 characters still fits on one line; the next row, one character longer, is the
    // first to be split.
    westernDrug(2, QStringLiteral("一二三四五六七八九十一二三四五六七八"), QStringLiteral("1"),
                QStringLiteral("10mgX10"));  // 18 characters
    westernDrug(3, QStringLiteral("一二三四五六七八九十一二三四五六七八九"), QStringLiteral("1"));  // 19
    westernDrug(4, QStringLiteral("纱布"), QStringLiteral("100"), QStringLiteral("1片"), QStringLiteral("卫生材料"));
    westernDrug(5, QStringLiteral("维生素C"), QStringLiteral("2"));
    cf->vsFc->setTextMatrix(5, 29, QStringLiteral("自备药"));
    cf->vsFc->setTextMatrix(5, 11, QStringLiteral("0.5"));
    capture();
    part->PrintPrescription(cf->vsFc, 1);
    ASSERT_EQ(shown.size(), 1u);
    const Shown& s = shown[0];
    EXPECT_EQ(s.pages, 1);
    // A lowercase x in the 规格 text leaves it out; an uppercase X does not.
    EXPECT_EQ(pos(s.text(QStringLiteral("2盒"))), QPointF(4300, 3050));
    EXPECT_NE(s.text(QStringLiteral("10mgX10×2盒")), nullptr);
    EXPECT_EQ(pos(s.text(QStringLiteral("一二三四五六七八九十一二三四五六七八"))), QPointF(200, 4050));
    EXPECT_EQ(pos(s.text(QStringLiteral("一二三四五六七八九十一二三四五六七八"))), QPointF(200, 4050));
    // Two matches are expected: the whole name of the second drug and the first 18 characters of
    // the third. The third entry belongs at 5050, and its two lines are set around that, at 4950
    // and 5200.
    const auto upper = s.texts(QStringLiteral("一二三四五六七八九十一二三四五六七八"));
    ASSERT_EQ(upper.size(), 2u);
    EXPECT_EQ(pos(upper[1]), QPointF(200, 4950));
    EXPECT_EQ(pos(s.text(QStringLiteral("九"))), QPointF(200, 5200));
    // The material is neither printed nor counted; the own drug keeps its amount.
    EXPECT_EQ(s.text(QStringLiteral("纱布")), nullptr);
    // The skipped material leaves no gap: the fifth grid row becomes the fourth entry, at 3050 + 3
    // × 1000.
    EXPECT_EQ(pos(s.text(QStringLiteral("维生素C(自备药)"))), QPointF(200, 6050));
    EXPECT_NE(s.text(QStringLiteral("0.25g*24×0.5盒")), nullptr);
    // 12.5 + 1 + 1 + 2 = 16.5; the 100 of the material is left out.
    EXPECT_NE(s.text(QStringLiteral("金额:16.5元")), nullptr);
}

// Rows that are all skipped still give a slip, with an amount of 0, unlike a grid whose row has no
// drug name, which prints nothing.
TEST_F(ConsultPrint, WesternSlipOfMaterialsOnly)
{
    westernDrug(1, QStringLiteral("纱布"), QStringLiteral("5"), QStringLiteral("1片"), QStringLiteral("卫生材料"));
    westernDrug(2, QStringLiteral("棉签"), QStringLiteral("3"), QStringLiteral("1包"), QStringLiteral("材料"));
    capture();
    part->PrintPrescription(cf->vsFc, 1);
    ASSERT_EQ(shown.size(), 1u);
    const Shown& s = shown[0];
    EXPECT_EQ(s.pages, 1);
    EXPECT_NE(s.text(QStringLiteral("金额:0元")), nullptr);
    // The stroke below the "Rp." line: CurrentY there + 400.
    EXPECT_TRUE(s.hasLine(1, 5000, 2650 + 400, 2000, 7731));
}

TEST_F(ConsultPrint, SlipGuardAndFailures)
{
    // A name of blanks does not count as a drug, even with an amount in column 12. The print then
    // returns silently, with neither preview nor message.
    setRow(cf->vsFc, 1, {{3, QStringLiteral("  ")}, {6, QString()}, {12, QStringLiteral("3")}});
    part->PrintPrescription(cf->vsFc, 1);
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());

    // A paper setting that is no number: reported, nothing shown.
    westernDrug(1, QStringLiteral("阿司匹林"));
    // The last digit is a full-width 4, which the conversion refuses, so the text only looks like
    // 184.
    glbPublic::gPrescPaperHeight = QStringLiteral("18４");
    part->PrintPrescription(cf->vsFc, 1);
    EXPECT_TRUE(session.modals().isEmpty());
    ASSERT_EQ(session.messages().size(), 1);
    // Restored so that the next failure can come from the amount alone.
    glbPublic::gPrescPaperHeight = QStringLiteral("184");

    // An amount that is no number stops the slip.
    session.clearRecords();
    cf->vsFc->setTextMatrix(1, 12, QStringLiteral("abc"));
    part->PrintPrescription(cf->vsFc, 1);
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_EQ(session.messages().size(), 1);

    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmPrintPre*>(w), nullptr);  // a failing print leaves no window

    // A grid without drug rows.
    session.clearRecords();
    cf->vsFc->setRows(1);
    part->PrintPrescription(cf->vsFc, 1);
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_EQ(session.messages().size(), 1);
}

// ---- herbal slips ----

namespace {

// Fills one herbal row for either grid. The material class goes into both columns 45 and 37,
// because the reprint reads it from 37 in the history grid.
void herb(frmCF::Grid* g, int r, const QString& name, const QString& qty, const QString& route = QStringLiteral("口服"),
          const QString& note = QString(), const QString& material = QString())
{
    PrintTest::setRow(g, r,
                      {{3, name}, {6, QStringLiteral("1")}, {8, QStringLiteral("每日两次")}, {9, route},
                       {11, qty}, {22, QStringLiteral("g")}, {23, note}, {45, material}, {37, material}});
}

}  // namespace

// Prints the same five rows twice, changing only the card type, which is read at print time: type
// 1 puts two herbs on a line, the other three.
TEST_F(ConsultPrint, HerbalSlipTwoAndThreeALine)
{
    cf->opt2->setValueQuietly(true);
    cf->txtJS->setText(QStringLiteral(" 3 "));
    cf->TxtCMemo->setText(QStringLiteral(" 水煎服 "));
    cf->lblTotal->setText(QStringLiteral(" 45.60 "));
    // The rows cover the forms of the herb text. The route is printed unless it is 口服, and the
    // text of column 8 joins in with the notes 先煎 and 后下 but not with 包; the note itself is not
    // printed.
    herb(cf->vsFc, 1, QStringLiteral("当归"), QStringLiteral("10"));
    herb(cf->vsFc, 2, QStringLiteral("白芍"), QStringLiteral("12.5"), QStringLiteral("外用"), QStringLiteral("先煎"));
    herb(cf->vsFc, 3, QStringLiteral("甘草"), QStringLiteral("0.5"), QStringLiteral("口服"), QStringLiteral("后下"));
    herb(cf->vsFc, 4, QStringLiteral("黄芪"), QStringLiteral("15"), QStringLiteral("冲服"), QStringLiteral("包"));
    herb(cf->vsFc, 5, QStringLiteral("纱布"), QStringLiteral("1"), QStringLiteral("口服"), QString(),
         QStringLiteral("材料"));

    glbPublic::gVisitCardType = 1;
    capture(2);
    part->PrintPrescription(cf->vsFc, 1);
    glbPublic::gVisitCardType = 0;
    part->PrintPrescription(cf->vsFc, 1);
    ASSERT_EQ(shown.size(), 2u);

    // Two a line: names and herb texts in their own columns (2.0, 0.6 inch), the first line
    // empty; rows of 350 from the row top - 300.
    const Shown& two = shown[0];
    // A pair takes 2880 + 864 = 3744 twips, so the second pair's name starts at 3744 and its text
    // at 6624. The empty first line puts the first herbs at 3050 - 300 + 350 = 3100.
    EXPECT_TRUE(inCell(two.text(QStringLiteral("当归")), 0, 3100));
    EXPECT_TRUE(inCell(two.text(QStringLiteral("10g")), 2880, 3100));
    EXPECT_TRUE(inCell(two.text(QStringLiteral("白芍")), 3744, 3100));
    EXPECT_TRUE(inCell(two.text(QStringLiteral("(外用,每日两次)12.5g")), 6624, 3100));
    EXPECT_TRUE(inCell(two.text(QStringLiteral("(每日两次)0.5g")), 2880, 3450));
    EXPECT_TRUE(inCell(two.text(QStringLiteral("(冲服)15g")), 6624, 3450));
    EXPECT_TRUE(inCell(two.text(QStringLiteral("纱布")), 0, 3800));  // a material stays
    const Item* doses = two.text(QStringLiteral("副数:3 副 "));
    ASSERT_NE(doses, nullptr);
    EXPECT_EQ(doses->rect.left(), 0);
    EXPECT_GT(doses->rect.top(), 3100 + 700);
    EXPECT_NE(two.text(QStringLiteral("用法:水煎服")), nullptr);
    // The herbal amount is the text of lblTotal, trimmed but not recalculated, hence the kept
    // final zero.
    EXPECT_NE(two.text(QStringLiteral("金额:45.60元")), nullptr);
    EXPECT_NE(two.text(QStringLiteral("剂数:3")), nullptr);

    // Three a line (1.4 inch each): name and text together.
    const Shown& three = shown[1];
    EXPECT_TRUE(inCell(three.text(QStringLiteral("当归 10g")), 0, 3100));
    EXPECT_TRUE(inCell(three.text(QStringLiteral("白芍 (外用,每日两次)12.5g")), 2016, 3100));
    EXPECT_TRUE(inCell(three.text(QStringLiteral("甘草 (每日两次)0.5g")), 4032, 3100));
    EXPECT_TRUE(inCell(three.text(QStringLiteral("黄芪 (冲服)15g")), 0, 3450));
    // The fifth herb is the second on the second line: 1 × 2016 across and 3100 + 350 down.
    EXPECT_TRUE(inCell(three.text(QStringLiteral("纱布 1g")), 2016, 3450));
    EXPECT_EQ(three.text(QStringLiteral("剂数:3")) != nullptr, true);
}

// Without a chosen prescription the button only asks for one. With one, the slip is built from the
// history grids instead of the entry fields, in the layout of the option chosen at that moment.
TEST_F(ConsultPrint, ReprintButton)
{
    part->CmdRePnt_Click();
    EXPECT_EQ(messages(), QStringList{"双击选中要打印的处方！"});
    EXPECT_EQ(session.messages()[0].buttons, platform::seams::Buttons::OK);
    EXPECT_TRUE(session.modals().isEmpty());

    // A herbal reprint takes the doses, memo, total and diagnosis of the reprinted prescription.
    QComboBox types;
    Common::FillPrescTypeCombo(&types);
    session.clearRecords();
    cf->lblPreseNo->setText(QStringLiteral("CF0009"));
    cf->opt2->setValueQuietly(true);
    // Differs from the 5 in column 27 below, so the printed dose count shows which of the two was
    // used.
    cf->txtJS->setText(QStringLiteral("1"));
    herb(cf->vsFgPhamhis, 1, QStringLiteral("当归"), QStringLiteral("10"));
    herb(cf->vsFgPhamhis, 2, QStringLiteral("川芎"), QStringLiteral("6"));
    cf->vsFgPhamhis->setTextMatrix(1, 26, QStringLiteral("4"));
    cf->vsFgPhamhis->setTextMatrix(1, 27, QStringLiteral("5"));
    setRow(cf->vsFgPrMaster, 1, {{0, QStringLiteral("CF0009")}, {3, QStringLiteral(" 88.5 ")},
                                 {4, QStringLiteral("温服")}, {5, QStringLiteral("咳嗽")}});
    // The total, memo and diagnosis are taken from the master grid's current row, so it has to be
    // selected before the click.
    cf->vsFgPrMaster->setRow(1);
    capture();
    part->CmdRePnt_Click();
    ASSERT_EQ(shown.size(), 1u);
    const Shown& s = shown[0];
    EXPECT_NE(s.text(QStringLiteral("副数:5 副 ")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("用法:温服")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("金额:88.5元")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("临床诊断:咳嗽")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("(麻醉)")), nullptr);  // the type by id
    EXPECT_NE(s.startingWith(QStringLiteral("住址: ")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("当归 10g")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("医生签名:张医生")), nullptr);  // the user signs

    // Western while 西药 is chosen; materials come from column 37.
    cf->opt2->setValueQuietly(false);
    cf->opt1->setValueQuietly(true);
    cf->vsFgPhamhis->setTextMatrix(2, 37, QStringLiteral("材料"));
    cf->vsFgPhamhis->setTextMatrix(1, 12, QStringLiteral("7"));
    capture();
    part->CmdRePnt_Click();
    // shown still holds the herbal slip, so the western one is the second entry.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].text(QStringLiteral("当归")), nullptr);
    EXPECT_EQ(shown[1].text(QStringLiteral("川芎")), nullptr);
    EXPECT_NE(shown[1].text(QStringLiteral("金额:7元")), nullptr);
}

// The stored visit number and date replace the loaded ones for the reprint, and only for that one
// print.
TEST_F(ConsultPrint, ReprintCarriesTheVisitAndDateItWasWrittenWith)
{
    // a prescription of an earlier visit, reprinted while another visit is loaded
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into presc_master (Presc_No, Regist_NO, Patient_Id, name, visit_date, Visit_no) values "
                       "('CF0010', '201503070004', 'P100', '王小明', '2015-03-07 09:30:00', '1'),"
                       "('CF0011', '201503080002', 'P100', '王小明', null, '1')"));
    cf->vsFgPhamhis->setCols(50);
    setRow(cf->vsFgPhamhis, 1, {{3, QStringLiteral("阿莫西林")}, {6, QStringLiteral("0.5")}, {11, QStringLiteral("1")},
                                {12, QStringLiteral("7")}, {22, QStringLiteral("盒")}});
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
    struct Case {
        const char* prescNo;
        QString number, date;
    };
    // a prescription without its date, or not found, keeps the loaded visit's number and today
    const Case cases[] = {{"CF0010", QStringLiteral("处方号:201503070004"), QStringLiteral("处方开具日期:2015年03月07日")},
                          {"CF0011", QStringLiteral("处方号: R0001 "), QStringLiteral("处方开具日期:") + today},
                          {"CF9999", QStringLiteral("处方号: R0001 "), QStringLiteral("处方开具日期:") + today}};
    for (const Case& c : cases) {
        cf->lblPreseNo->setText(QString::fromLatin1(c.prescNo));
        capture();
        part->CmdRePnt_Click();
        ASSERT_EQ(shown.size(), 1u) << c.prescNo;
        EXPECT_NE(shown[0].text(c.number), nullptr) << c.prescNo;
        EXPECT_NE(shown[0].text(c.date), nullptr) << c.prescNo;
        // Emptied so that the size check of the next round, and of the two prints after the loop,
        // counts from zero.
        shown.clear();
    }
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join(u'|').toStdString();

    // the slip printed after a save still carries the loaded visit and today
    cf->lblPreseNo->setText(QStringLiteral("CF0010"));
    // The reprint runs first on purpose: if its visit number or date stayed behind in part, the
    // normal slip after it would carry them.
    capture(2);
    part->CmdRePnt_Click();
    westernDrug(1, QStringLiteral("布洛芬"));
    part->PrintPrescription(cf->vsFc, 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text(QStringLiteral("处方号:201503070004")), nullptr);
    EXPECT_NE(shown[1].text(QStringLiteral("处方号: R0001 ")), nullptr);
    EXPECT_NE(shown[1].text(QStringLiteral("处方开具日期:") + today), nullptr);
}
