/*
 * Checks the printed slip of a prepared medicine from its database rows to positions on paper, and
 * the button that prints the physiotherapy sheet. The slip tests store a composition, put a
 * matching line into the history grid, and then either load the composition grid or print and
 * inspect the captured items. Code and specification tie the history line to the composition, so
 * both helpers have to use the same pair. The physiotherapy test walks one button through its
 * refusals and then reads the values it left in a shared structure.
 */
#include "cfprinting_fixture.h"

#include "workstation/shell/reportmachine.h"

using namespace printtest;

namespace {

// Supplies a composition in the database and the history line that refers to it; a slip needs
// both, and a line whose code has no composition prints nothing.
class PreparationSlip : public PrintTest {
protected:
    // A preparation of n drugs (quantities cycle through the list).
    void preparation(const QString& code, int n)
    {
        // The blanks around name and usage are deliberate: the composition grid keeps them, while
        // the slip prints the usage without its leading blank.
        QString sql = QStringLiteral("insert into Pham_ZJ_Master (Class_Code, Class_Name, Class_Memo) values "
                                     "('%1', ' 止咳合剂 ', ' 每次10ml，每日三次 ');")
                          .arg(code);
        // Four spellings of a quantity: with a Latin unit, with a Chinese unit, a bare number and
        // no number at all. On the slip they become 10g, 2.5g, 0.25g and 0.
        const char* quantities[] = {"10g", "2.5克", "0.25", "abc"};
        // The marker %2 occurs twice and one arg call fills both, so the first drug becomes code
        // D1 with name 药1. The fourth drug gets a Null unit.
        for (int k = 0; k < n; ++k)
            sql += QStringLiteral("insert into Pham_ZJ_Detail (Class_Code, Class_Spec, pham_code, pham_name, Price, "
                                  "Quantity, Pham_Unit) values ('%1', '100ml', 'D%2', '药%2', 1, '%3', %4);")
                       .arg(code)
                       .arg(k + 1)
                       .arg(QString::fromUtf8(quantities[k % 4]))
                       .arg(k == 3 ? QStringLiteral("NULL") : QStringLiteral("'g'"));
        run(QStringLiteral("phamstorenew"), sql);
    }
    void historyLine(int r, const QString& code)
    {
        // Column 13 holds the code and column 15 the specification, which must equal the 100ml
        // stored with the drugs. Column 19 comes out as the amount 15.5 and column 27 as the dose
        // count ×3.
        setRow(cf->vsFgPhamhis, r,
               {{3, QStringLiteral("止咳合剂")}, {6, QStringLiteral("10")}, {13, code}, {15, QStringLiteral("100ml")},
                {19, QStringLiteral("15.5")}, {27, QStringLiteral("3")}});
    }
    double tableTop() const
    {
        // The name stands at 3050 in bold 12 point, and the table starts two such lines lower.
        // Asking for the line height keeps the expectation right whatever font metrics the machine
        // has.
        return 3050 + 2 * platform::printing::lineHeight({QStringLiteral("宋体"), 12, true});
    }
};

}  // namespace

// Loads a composition straight into its grid without printing, then loads twice more with keys
// that match nothing, to show that a load replaces the earlier rows.
TEST_F(PreparationSlip, CompositionGrid)
{
    preparation(QStringLiteral("ZJ01"), 4);
    part->LoadPreparationComposition(QStringLiteral("ZJ01"), QStringLiteral("100ml"));
    const frmCF::Grid* z = part->vsZJDetail();
    // One header row plus four drugs; fatal because the cells up to row 4 are read next.
    ASSERT_EQ(z->rows(), 5);
    EXPECT_EQ(z->cols(), 12);
    EXPECT_EQ(z->textMatrix(1, 0), u"1");
    EXPECT_EQ(z->textMatrix(1, 1), u"ZJ01");
    EXPECT_EQ(z->textMatrix(2, 3), u"药2");
    EXPECT_EQ(z->textMatrix(2, 5), u"2.5克");
    EXPECT_EQ(z->textMatrix(4, 6), QString());  // a Null reads as ""
    EXPECT_EQ(z->textMatrix(4, 0), u"4");
    EXPECT_EQ(z->textMatrix(1, 7), u" 止咳合剂 ");
    EXPECT_EQ(z->textMatrix(1, 9), u" 每次10ml，每日三次 ");
    // Another 规格, or a quote in the code: nothing.
    part->LoadPreparationComposition(QStringLiteral("ZJ01"), QStringLiteral("200ml"));
    // Just the header is left, so the four drugs of the first load are gone. The pointer z is
    // still good because the same grid is refilled.
    EXPECT_EQ(z->rows(), 1);
    // The quote has to stay part of the searched value; joined raw into the statement, the
    // condition could match stored rows.
    part->LoadPreparationComposition(QStringLiteral("ZJ01' or '1'='1"), QStringLiteral("100ml"));
    EXPECT_EQ(z->rows(), 1);
    EXPECT_TRUE(session.messages().isEmpty());
}

// Pins the slip to exact positions. Each table row takes two drugs side by side, so four drugs
// fill two rows, and what follows the table moves with its height while the footer stays put.
TEST_F(PreparationSlip, SlipLayout)
{
    preparation(QStringLiteral("ZJ04"), 4);
    historyLine(1, QStringLiteral("ZJ04"));
    cf->txtJS->setText(QStringLiteral("9"));  // the screen's count is not the reprinted one
    capture();
    part->PrintPreparationPrescription(cf->vsFgPhamhis, 2, 1);
    ASSERT_EQ(shown.size(), 1u);
    const Shown& s = shown[0];
    EXPECT_NE(s.text(QStringLiteral("(普通)")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("临床诊断:")), nullptr);
    EXPECT_EQ(s.startingWith(QStringLiteral("住址")), nullptr);
    const Item* name = s.text(QStringLiteral("止咳合剂"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->rect.top(), 3050);
    EXPECT_EQ(name->font.size, 12);
    EXPECT_TRUE(name->font.bold);
    const double top = tableTop();
    // Each half of the table is a name cell of 2880 and a quantity cell of 864, so the right half
    // begins at 3744. Names are filled up with dots.
    EXPECT_TRUE(inCell(s.text(QStringLiteral("药1....................")), 0, top));
    EXPECT_TRUE(inCell(s.text(QStringLiteral("10g")), 2880, top));
    EXPECT_TRUE(inCell(s.text(QStringLiteral("药2....................")), 3744, top));
    // The quantity is stored as 2.5克 but prints as 2.5g: the number comes from the quantity and
    // the unit from its own column.
    EXPECT_TRUE(inCell(s.text(QStringLiteral("2.5g")), 6624, top));
    EXPECT_TRUE(inCell(s.text(QStringLiteral("0.25g")), 2880, top + 350));
    EXPECT_TRUE(inCell(s.text(QStringLiteral("0")), 6624, top + 350));  // no number, a Null unit
    const double line11 = platform::printing::lineHeight({QStringLiteral("宋体"), 11});
    const Item* usage = s.text(QStringLiteral("配置和用法:每次10ml，每日三次"));
    ASSERT_NE(usage, nullptr);
    // Two rows for four drugs and one empty row make 3 * 350, then one 11 point line of space.
    EXPECT_EQ(pos(usage), QPointF(0, top + 3 * 350 + line11));  // three rows, the last empty
    const Item* doses = s.text(QStringLiteral("×3"));
    ASSERT_NE(doses, nullptr);
    EXPECT_EQ(doses->font.size, 40);
    EXPECT_TRUE(doses->font.italic);
    EXPECT_EQ(pos(doses), QPointF(500, top + 3 * 350 + 2 * line11));
    // A slanted stroke from beside the dose count down to 200 above the footer texts, crossing the
    // space left blank.
    EXPECT_TRUE(s.hasLine(1, 5000, doses->rect.top() + 400, 2000, 7731));
    EXPECT_EQ(pos(s.text(QStringLiteral("金额:15.5元"))), QPointF(0, 7931));
    EXPECT_EQ(pos(s.text(QStringLiteral("医生签名:张医生"))), QPointF(3000, 7931));
    EXPECT_EQ(pos(s.text(QStringLiteral("核对:"))), QPointF(3000, 8331));
    EXPECT_TRUE(s.hasLine(1, 0, 8231, 8447, 8231));
}

// The row count is half the drugs rounded up, plus an empty one: 1 drug gives 1 + 1 = 2, 3 give 2
// + 1 = 3, and 4 also give 3.
TEST_F(PreparationSlip, TableRowsByDrugs)
{
    const std::pair<int, int> cases[] = {{1, 2}, {3, 3}, {4, 3}};
    for (const auto& [drugs, rows] : cases) {
        // A code of its own for each case keeps the drugs of the earlier cases out of this table.
        const QString code = QStringLiteral("ZJ%1").arg(drugs);
        preparation(code, drugs);
        historyLine(1, code);
        capture();
        part->PrintPreparationPrescription(cf->vsFgPhamhis, 2, 1);
        const Shown& s = shown.back();
        const double line11 = platform::printing::lineHeight({QStringLiteral("宋体"), 11});
        EXPECT_EQ(pos(s.text(QStringLiteral("配置和用法:每次10ml，每日三次"))).y(), tableTop() + rows * 350 + line11)
            << drugs;
        EXPECT_EQ(s.count(QStringLiteral("药")), drugs);
    }
}

// Reprints a whole history list through the button rather than a single line through the part.
TEST_F(PreparationSlip, ReprintOfPatentMedicines)
{
    preparation(QStringLiteral("ZJ01"), 2);
    cf->lblPreseNo->setText(QStringLiteral("CF0001"));
    cf->opt3->setValueQuietly(true);
    historyLine(1, QStringLiteral("ZJ01"));
    // No composition exists under this code, so the line is passed over and the ones after it
    // still print.
    historyLine(2, QStringLiteral("NOTAPREP"));
    historyLine(3, QStringLiteral("ZJ01"));
    capture(2);
    part->CmdRePnt_Click();
    EXPECT_EQ(shown.size(), 2u);  // one per preparation line
    // Both prepared answers were used, so exactly the two announced prints asked for one.
    EXPECT_EQ(session.pendingModalAnswers(), 0);
    for (const Shown& s : shown)
        EXPECT_EQ(s.text(QStringLiteral("Rp.")) != nullptr, true);

    // A first line without name and dose prints nothing for any row.
    shown.clear();
    cf->vsFgPhamhis->setTextMatrix(1, 3, QString());
    cf->vsFgPhamhis->setTextMatrix(1, 6, QStringLiteral(" "));
    part->CmdRePnt_Click();
    EXPECT_TRUE(shown.empty());
}

// ---- physiotherapy sheet button ----

TEST_F(ConsultPrint, PhysiotherapyButtonChecks)
{
    // The conditions are met one at a time: no number chosen gives a message, automatic printing
    // switched off ends silently, and a missing receipt class gives another message.
    glbPublic::gAutoPrintPhysio = true;
    part->CmdPrnMzlld_Click();
    EXPECT_EQ(messages(), QStringList{"请双击选择要打印的理疗单！"});

    // Messages add up between clicks, so they are cleared before each step that compares the whole
    // list.
    session.clearRecords();
    cf->lblPreseNo->setText(QStringLiteral("ZL0001"));
    glbPublic::gAutoPrintPhysio = false;
    part->CmdPrnMzlld_Click();
    EXPECT_TRUE(session.messages().isEmpty());

    glbPublic::gAutoPrintPhysio = true;
    part->CmdPrnMzlld_Click();
    EXPECT_EQ(messages(), QStringList{"门诊理疗单的门诊收据类别在全院统一参数里没有设置请重新设置！"});
    EXPECT_EQ(session.messages()[0].buttons, platform::seams::Buttons::OK);

    // The fourteen values, as they stand; an order without items shows nothing.
    session.clearRecords();
    glbPublic::gPhysioRcptClass = QStringLiteral("ZL");
    cf->lblChargeType->setText(QStringLiteral(" 医保 "));
    cf->lblDiagnosis->setText(QStringLiteral("腰痛"));
    cf->LblHisCliTotal->setText(QStringLiteral("1,234.50"));
    // The number of treatments is kept as the grid's tag, not in a cell.
    Consultation::setTag(cf->vsFcHisClinic, QStringLiteral("5"));
    cf->vsFcPrMaster->setCols(6);
    setRow(cf->vsFcPrMaster, 1, {{1, QStringLiteral("2015-03-07 09:30:00")}});
    // The order date is taken from the current row, so the row has to be selected before the
    // click.
    cf->vsFcPrMaster->setRow(1);
    part->CmdPrnMzlld_Click();
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());
    // The click fills this shared structure even though no sheet opens, which lets the values be
    // checked without a print.
    const reportMachine::PhysioSheet& v = reportMachine::PhysioSheetValues;
    EXPECT_EQ(v.Title, u"示范医院");
    EXPECT_EQ(v.Name, u"王小明");
    EXPECT_EQ(v.Cfh, u"ZL0001");
    EXPECT_EQ(v.Kdrq, u"2015年03月07日");
    // Number, charge type and doctor keep their surrounding blanks here; nothing trims them on the
    // way to the sheet.
    EXPECT_EQ(v.Mzh, u" P100 ");
    EXPECT_EQ(v.Xb, u"男");
    EXPECT_EQ(v.Nl, u"35岁");
    EXPECT_EQ(v.Zb, u"汉族");
    EXPECT_EQ(v.kb, u"内科");
    EXPECT_EQ(v.fb, u" 医保 ");
    EXPECT_EQ(v.zs, u"腰痛");
    // The amount is passed on as text: the thousands comma and the trailing zero survive and the
    // unit is appended.
    EXPECT_EQ(v.je, u"1,234.50元");
    EXPECT_EQ(v.ysqm, u" 张医生 ");
    EXPECT_EQ(v.理疗次数, u"5");
}
