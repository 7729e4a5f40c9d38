/*
 * Drives the infusion card of the print part end to end: rows are put into the screen's grids, a
 * capture is queued, the print is started, and the recorded page items are compared by text,
 * position, page and font. The tests cover which rows get onto the card, where its header gets its
 * values, how lines are grouped and wrapped, how the footer differs between a full page and the
 * last one, and the two buttons that start a print. A capture has to be queued before each print
 * that is expected to open a preview. Positions are in units of 1440 to the inch.
 */
#include "cfprinting_fixture.h"

#include "platform/printing/document.h"

using namespace printtest;
using Consultation::CFPrinting;

namespace {

// Adds to the common print fixture a row writer for vsFc and the vertical origin used by the
// layout checks. Drug lines are measured from titles(), so the expected positions follow the real
// height of the title font instead of a fixed number.
class InfusionCard : public PrintTest {
protected:
    // An infusion line on vsFc: group, sub-number, usage.
    void drug(int r, const QString& name, const QString& group, const QString& sub,
              const QString& usage = QStringLiteral("静滴"), const QString& material = {})
    {
        // Column 11 has spaces around its number on purpose: the card is expected to show "3瓶", so
        // the print has to trim it. Group (42) and sub-number (2) together decide the brackets,
        // while usage (9) and material (45) decide whether the row is printed.
        setRow(cf->vsFc, r,
               {{2, sub}, {3, name}, {4, QStringLiteral("250ml")}, {6, QStringLiteral("1")},
                {7, QStringLiteral("瓶")}, {8, QStringLiteral("qd")}, {9, usage}, {11, QStringLiteral(" 3 ")},
                {22, QStringLiteral("瓶")}, {29, QStringLiteral("非自备")}, {42, group}, {45, material}});
    }
    // The line of the column titles on the default paper.
    static double titles() { return 1950 + platform::printing::lineHeight({QStringLiteral("宋体"), 10}); }
};

}  // namespace

TEST_F(InfusionCard, SelectionAndHeader)
{
    // Four rows that must all be left out: three because of their usage, the fourth because of its
    // material even though its usage is 静滴. With nothing selected the print ends silently, with
    // neither a preview nor a message, so no capture is queued for it.
    drug(1, QStringLiteral("阿莫西林"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("口服"));
    drug(2, QStringLiteral("含片"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("含服"));
    drug(3, QStringLiteral("药膏"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("外用"));
    drug(4, QStringLiteral("输液器"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("静滴"),
         QStringLiteral("卫生材料"));
    part->PrintInfusionCard(cf->vsFc, 1);
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());

    drug(5, QStringLiteral("生理盐水"), QStringLiteral("5"), QStringLiteral("1"));
    // Both sources of the number are filled with different values, so the check on 处方号 shows that
    // the global one wins over the label.
    glbPublic::gLastPrescNo = QStringLiteral("CF123");
    cf->lblPreseNo->setText(QStringLiteral("OLD9"));
    cf->lblName->setText(QStringLiteral(" 王小明"));
    capture();
    part->PrintInfusionCard(cf->vsFc, 1);
    ASSERT_EQ(shown.size(), 1u);
    const Shown& s = shown[0];
    EXPECT_EQ(s.pages, 1);
    // 128 mm / 25.4 x 1440 = 7256.7 and 190 mm gives 10771.7, hence the tolerance of 1. The
    // fixture's paper globals say 130 and 184, so the card does not take its size from them.
    EXPECT_NEAR(s.pageWidth, 7257, 1);  // 128 x 190 mm
    EXPECT_NEAR(s.pageHeight, 10772, 1);
    const Item* hospital = s.text(QStringLiteral("示范医院"));
    ASSERT_NE(hospital, nullptr);
    EXPECT_EQ(hospital->rect.top(), 150);
    const Item* title = s.text(QStringLiteral("门诊治疗执行单"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect.top(), 400);
    EXPECT_TRUE(title->font.bold);
    EXPECT_EQ(pos(s.text(QStringLiteral("处方号:CF123"))), QPointF(0, 850));  // the number just saved
    const Item* date = s.startingWith(QStringLiteral("处方日期:"));
    EXPECT_EQ(pos(date), QPointF(3300, 850));
    // The prefix 处方日期: is five characters long, so mid(5) leaves just the date.
    EXPECT_EQ(date->text.mid(5), QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
    EXPECT_EQ(pos(s.text(QStringLiteral("姓名: 王小明"))), QPointF(0, 1200));  // as it stands
    EXPECT_EQ(pos(s.text(QStringLiteral("年龄:35岁"))), QPointF(4800, 1200));
    // The label holds the number with a space on both sides; here it is expected trimmed, unlike
    // the name above.
    EXPECT_EQ(pos(s.text(QStringLiteral("门诊号:P100"))), QPointF(0, 1550));
    EXPECT_EQ(pos(s.text(QStringLiteral("科别:内科"))), QPointF(1500, 1550));
    EXPECT_EQ(pos(s.text(QStringLiteral("族别:汉族"))), QPointF(4800, 1550));
    EXPECT_EQ(pos(s.text(QStringLiteral("诊断:上呼吸道感染"))), QPointF(0, 1950));
    EXPECT_EQ(s.text(QStringLiteral("药品名称"))->font.bold, true);
    EXPECT_EQ(pos(s.text(QStringLiteral("药品名称"))), QPointF(500, titles()));
    // PrintRowTop is an integer while the line height may have a fraction, so the expected value
    // is rounded the same way before comparing.
    EXPECT_EQ(part->PrintRowTop, qint32(std::nearbyint(titles() + 500)));
    // The one selected line, its second line 300 lower.
    EXPECT_EQ(pos(s.text(QStringLiteral("生理盐水"))), QPointF(10, titles() + 250));
    EXPECT_EQ(pos(s.text(QStringLiteral("250ml"))), QPointF(3500, titles() + 250));
    EXPECT_EQ(pos(s.text(QStringLiteral("3瓶"))), QPointF(5500, titles() + 250));
    EXPECT_EQ(pos(s.text(QStringLiteral("用法:静滴  qd"))), QPointF(400, titles() + 550));
    EXPECT_EQ(pos(s.text(QStringLiteral("一次剂量:1瓶"))), QPointF(3500, titles() + 550));
    EXPECT_EQ(s.text(QStringLiteral("阿莫西林")), nullptr);
    EXPECT_EQ(s.text(QStringLiteral("输液器")), nullptr);
}

TEST_F(InfusionCard, PagesAndFooters)
{
    for (int r = 1; r <= 9; ++r)
        drug(r, QStringLiteral("药%1").arg(r), QString::number(r), QStringLiteral("1"));
    // Writing row 9 has grown the grid to ten rows. Cutting it to nine keeps the header row 0 and
    // drugs 1 to 8, the most that this test expects on one page.
    cf->vsFc->setRows(9);  // eight lines
    capture();
    part->PrintInfusionCard(cf->vsFc, 1);
    drug(9, QStringLiteral("药9"), QStringLiteral("9"), QStringLiteral("1"));
    capture();
    part->PrintInfusionCard(cf->vsFc, 1);
    ASSERT_EQ(shown.size(), 2u);

    // References into shown are taken only after both prints, because a further capture can
    // reallocate the vector and leave them dangling.
    const Shown& eight = shown[0];
    EXPECT_EQ(eight.pages, 1);
    EXPECT_EQ(pos(eight.text(QStringLiteral("治疗次数："))), QPointF(0, 6831));
    EXPECT_EQ(pos(eight.text(QStringLiteral("医生签名: 张医生 "))), QPointF(3500, 6831));
    // The charge lines belong to full pages that are followed by another; a card that fits on one
    // page has the sessions line instead.
    EXPECT_EQ(eight.text(QStringLiteral("扣费次数:0")), nullptr);
    EXPECT_EQ(pos(eight.text(QStringLiteral("过敏药物(                   )"))), QPointF(0, 7181));
    EXPECT_EQ(pos(eight.text(QStringLiteral("治疗日期"))), QPointF(0, 7831));
    // Seven dividers start the seven date columns; the last column runs from 6130 to the paper's
    // right edge at 7257, where the horizontal line ends too.
    for (int d : {0, 860, 1930, 2995, 4065, 5098, 6130})
        EXPECT_TRUE(eight.hasLine(1, d, 7731, d, 8081)) << d;
    EXPECT_TRUE(eight.hasLine(1, 0, 7731, 7257, 7731));
    // The time grid with 300-high rows from H - 2350.
    const Item* time = eight.text(QStringLiteral("时间"));  // centred in its 0.6 inch column
    ASSERT_NE(time, nullptr);
    EXPECT_GE(time->rect.left(), 200);
    EXPECT_LE(time->rect.right(), 200 + 864);
    EXPECT_GE(time->rect.top(), 8081);
    EXPECT_LE(time->rect.bottom(), 8381);
    // With rows 300 high the time row covers 8081 to 8381, so the signature row starts at 8381.
    EXPECT_TRUE(inCell(eight.text(QStringLiteral("护士签名")), 200, 8381, 300));
    EXPECT_EQ(eight.texts(QStringLiteral("上午")).size(), 5u);

    const Shown& nine = shown[1];
    EXPECT_EQ(nine.pages, 2);
    EXPECT_EQ(nine.text(QStringLiteral("药8"))->page, 1);
    EXPECT_EQ(nine.text(QStringLiteral("药9"))->page, 2);
    // Full page: charge lines and five dividers; last page: the sessions line.
    const Item* sign = nine.text(QStringLiteral("医生签名: 张医生 "));
    EXPECT_EQ(sign->page, 1);
    // On a full page the signature stands 400 higher than on a last page (6431 against 6831),
    // which leaves room for the charge lines at 7531.
    EXPECT_EQ(pos(sign), QPointF(3500, 6431));
    EXPECT_EQ(sign->font.size, 9);
    EXPECT_EQ(pos(nine.text(QStringLiteral("扣费次数:0"))), QPointF(0, 7531));
    EXPECT_EQ(pos(nine.text(QStringLiteral("扣费护士签名:"))), QPointF(3500, 7531));
    for (int d : {865, 2015, 3170, 4320, 5473})
        EXPECT_TRUE(nine.hasLine(1, d, 7831, d, 8231)) << d;
    EXPECT_GE(nine.texts(QStringLiteral("时间")).front()->rect.top(), 8231);
    EXPECT_EQ(nine.texts(QStringLiteral("时间")).front()->page, 1);
    EXPECT_EQ(nine.text(QStringLiteral("治疗次数："))->page, 2);
    // One signature row per page's grid. The search is for the whole text, so 扣费护士签名: on page 1 is
    // not counted.
    EXPECT_EQ(nine.texts(QStringLiteral("护士签名")).size(), 2u);
    // Each page's header at the same place; the group key runs on, so page 2's new group gets its gap.
    const auto numbers = nine.texts(QStringLiteral("门诊治疗执行单"));
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[1]->page, 2);
    EXPECT_EQ(numbers[1]->rect.top(), 400);
    EXPECT_EQ(pos(nine.text(QStringLiteral("药9"))), QPointF(10, titles() + 250 + 150));
}

TEST_F(InfusionCard, BracketsGapsAndNames)
{
    drug(1, QStringLiteral("葡萄糖"), QStringLiteral("1"), QStringLiteral("1"));
    drug(2, QStringLiteral("维生素C"), QStringLiteral("1"), QStringLiteral("2"));
    drug(3, QStringLiteral("氯化钾"), QStringLiteral("1"), QStringLiteral("3"));
    drug(4, QStringLiteral("一二三四五六七八九十一二三四"), QStringLiteral("2"), QStringLiteral("1"));  // 14 + bracket
    drug(5, QStringLiteral("一二三四五六七八九十一二三四五"), QStringLiteral("2"), QStringLiteral("2"));
    drug(6, QStringLiteral("头孢"), QStringLiteral("3"), QStringLiteral("1"));
    drug(7, QStringLiteral("利巴韦林"), QStringLiteral("4"), QStringLiteral("1"));
    // Only the exact text 自备药 marks a drug as the patient's own. Row 7 has a leading space and
    // must therefore print without the mark.
    cf->vsFc->setTextMatrix(6, 29, QStringLiteral("自备药"));
    cf->vsFc->setTextMatrix(7, 29, QStringLiteral(" 自备药"));
    capture();
    part->PrintInfusionCard(cf->vsFc, 1);
    ASSERT_EQ(shown.size(), 1u);
    const Shown& s = shown[0];
    const double y = titles();
    // Lines of one group are 550 apart: the usage line comes 300 below the name, and the next name
    // 250 below that.
    EXPECT_EQ(pos(s.text(QStringLiteral("┏葡萄糖"))), QPointF(10, y + 250));
    EXPECT_EQ(pos(s.text(QStringLiteral("┣维生素C"))), QPointF(10, y + 800));
    EXPECT_EQ(pos(s.text(QStringLiteral("┗氯化钾"))), QPointF(10, y + 1350));
    // A new group: 150 more above; 15 characters with the bracket on one line.
    EXPECT_EQ(pos(s.text(QStringLiteral("┏一二三四五六七八九十一二三四"))), QPointF(10, y + 1900 + 150));
    // 16 characters: 15, and the rest 250 lower, where the line goes on.
    EXPECT_EQ(pos(s.text(QStringLiteral("┗一二三四五六七八九十一二三四"))), QPointF(10, y + 2600));
    EXPECT_EQ(pos(s.text(QStringLiteral("五"))), QPointF(10, y + 2850));
    ASSERT_EQ(s.texts(QStringLiteral("3瓶")).size(), 7u);
    // Index 4 is the fifth drug, the one with the wrapped name. Its amount stands level with the
    // second name line, at 2600 + 250 = 2850, not with the first.
    EXPECT_EQ(pos(s.texts(QStringLiteral("3瓶"))[4]), QPointF(5500, y + 2850));
    // One drug followed by another first drug: no bracket; the own drug marked only when exact.
    EXPECT_NE(s.text(QStringLiteral("头孢(自备)")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("利巴韦林")), nullptr);
}

TEST_F(InfusionCard, LastLineBracket)
{
    drug(1, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("1"));
    drug(2, QStringLiteral("乙"), QStringLiteral("1"), QStringLiteral("2"));
    capture();
    part->PrintInfusionCard(cf->vsFc, 1);
    // Row 2 is overwritten in place, so the grid keeps its size. Now each row is a group of its
    // own, and neither may get a bracket, though in the first print the last row closed its group
    // without a row after it.
    drug(2, QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("1"));
    capture();
    part->PrintInfusionCard(cf->vsFc, 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text(QStringLiteral("┏甲")), nullptr);
    EXPECT_NE(shown[0].text(QStringLiteral("┗乙")), nullptr);
    EXPECT_NE(shown[1].text(QStringLiteral("甲")), nullptr);
    EXPECT_NE(shown[1].text(QStringLiteral("乙")), nullptr);
}

TEST_F(InfusionCard, Buttons)
{
    // The history card: group from column 1, material from 37, diagnosis of the history row.
    cf->cmdPrintSYD->click();
    EXPECT_EQ(messages(), QStringList{"双击选中要打印的处方！"});
    EXPECT_TRUE(session.modals().isEmpty());
    // Drops the recorded message of the first click, so that it cannot be mistaken for one from
    // the second.
    session.clearRecords();
    cf->lblPreseNo->setText(QStringLiteral(" CF0007"));
    setRow(cf->vsFgPhamhis, 1,
           {{1, QStringLiteral("1")}, {2, QStringLiteral("1")}, {3, QStringLiteral("甲药")}, {9, QStringLiteral("静滴")}});
    setRow(cf->vsFgPhamhis, 2,
           {{1, QStringLiteral("1")}, {2, QStringLiteral("2")}, {3, QStringLiteral("乙药")}, {9, QStringLiteral("静推")}});
    // The usage 静推 is accepted, as row 2 shows, so it is the material in column 37 that keeps this
    // row off the card. Its new group number also ends group 1 at row 2.
    setRow(cf->vsFgPhamhis, 3,
           {{1, QStringLiteral("2")}, {2, QStringLiteral("1")}, {3, QStringLiteral("针头")}, {9, QStringLiteral("静推")},
            {37, QStringLiteral("材料")}});
    // The spaces around the diagnosis are expected on the card as they stand, whereas the one
    // typed on the screen is printed trimmed.
    setRow(cf->vsFgPrMaster, 1, {{5, QStringLiteral(" 肺炎 ")}});
    cf->vsFgPrMaster->setRow(1);
    capture();
    cf->cmdPrintSYD->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text(QStringLiteral("处方号: CF0007")), nullptr);
    EXPECT_NE(shown[0].text(QStringLiteral("诊断: 肺炎 ")), nullptr);
    EXPECT_NE(shown[0].text(QStringLiteral("┏甲药")), nullptr);
    EXPECT_NE(shown[0].text(QStringLiteral("┗乙药")), nullptr);
    EXPECT_EQ(shown[0].text(QStringLiteral("针头")), nullptr);

    // The prescription-tab button: after the row check, without a number (not saved).
    drug(1, QStringLiteral("生理盐水"), QStringLiteral("1"), QStringLiteral("1"));
    // A saved number is set so that the empty 处方号: below proves that this button ignores it.
    glbPublic::gLastPrescNo = QStringLiteral("CF123");
    cf->CmdPrnPresc->click();  // no prescription tab: the check fails, nothing printed
    EXPECT_EQ(shown.size(), 1u);
    Consultation::PrintView v = Consultation::ScreenView(*cf);
    int checks = 0;
    // The check fails on the first call and passes from the second on: 1 > 1 is false, 2 > 1 is
    // true. The counter is captured by reference and has to outlive the calls made through own.
    v.CheckDrugRows = [&checks] { return ++checks > 1; };
    CFPrinting own(v);
    own.CmdPrnPresc_Click();
    EXPECT_EQ(shown.size(), 1u);
    // Queued only now, since the refused first call must not open a preview.
    capture();
    own.CmdPrnPresc_Click();
    ASSERT_EQ(shown.size(), 2u);
    // Matches only if nothing follows the colon, because text() compares the whole string.
    EXPECT_NE(shown[1].text(QStringLiteral("处方号:")), nullptr);
    EXPECT_NE(shown[1].text(QStringLiteral("生理盐水")), nullptr);
}
