// The price-item picker: its layout, the constants of its fill, the members of the choice and
// the price-item search opening it.
#include "platform/desktop/twips.h"
#include "workstation/data/orderitem.h"
#include "workstation/data/priceitems.h"
#include "workstation/pickers/frmzlxm.h"
#include "workstation/pickers/tests/pickerfixture.h"

#include <QApplication>

using namespace pickertest;
using pickers::FrmZlxm;
namespace desk = platform::desktop;

namespace {

// Adds three price items to the base data and runs them through the picker in two ways: most tests
// put the rows of items() in AdoRs, call FillGrid and choose a row, while the later ones let the
// price-item search open the picker itself.
class PriceItemPicker : public PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // T01 has blanks around its texts, including the code in both tables, so the join still
        // matches while the picker has to trim. T02 has a Null record class and insurance class.
        // T03 has an apostrophe in its name and a Null department, mask and reckoning class. The
        // D1 and D2 price rows of the base get no row in price_item_name_dict here, so the join
        // leaves them out.
        run("hiscomm",
            "insert into price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
            "fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, class_on_mr, "
            "MediCare_Class, stop_date) values "
            "('C', ' T01 ', ' 血常规 ', ' / ', ' 次 ', 12.5, ' JY ', 3, ' I1 ', ' O1 ', ' R1 ', ' S1 ', ' M1 ', ' 甲 ', "
            "'2999-12-30'), "
            "('D', 'T02', 'CT平扫', '部位', '次', 180, '12', 1, 'I2', 'O2', 'R2', 'S2', null, null, '2999-12-30'), "
            "('C', 'T03', 'O''Neil试验', '/', '次', 1.05, null, null, 'I3', 'O3', null, 'S3', 'M3', '乙', "
            "'2999-12-30');"
            "insert into price_item_name_dict (item_class, item_code, item_name, std_indicator, input_code) values "
            "('C', ' T01 ', '血常规', 1, 'XCG'), ('D', 'T02', 'CT平扫', 1, 'CTPS'), "
            "('C', 'T03', 'O''Neil试验', 1, 'XONL');");
    }

    // The rows the price-item search lists for the input code.
    platform::data::RecordsetPtr items(const QString& code)
    {
        auto gateway = fennrow_core::NewGateway();
        // An empty code makes the pattern '%%', which matches every input code that is not Null,
        // so all three items come back. They are ordered by the stored code, and ' T01 ' with its
        // leading blank sorts first. The rows are used after the local gateway has gone.
        return fennrow_core::ExecuteSQLText(
            *gateway,
            "select a.item_class,a.class_on_outp_rcpt,a.class_on_inp_rcpt,a.class_on_reckoning,a.item_code,"
            "a.item_name,a.item_spec,'' as batch_no,1 as package_spec,a.units as package_unit,a.fee_type_mask,"
            "a.class_on_mr,a.MediCare_Class,1 as repetition,a.performed_by,a.price,a.units,a.subj_code"
            " from hiscomm..price_list a ,hiscomm..price_item_name_dict b where a.item_class=b.item_class and "
            "a.item_code=b.item_code and b.input_code like '%" +
                code + "%' order by a.item_code");
    }
};

TEST_F(PriceItemPicker, TheWindowIsTheDrugPickersFrameWithItsOwnColumns)
{
    FrmZlxm p;
    EXPECT_EQ(p.windowTitle(), "请选择项目");
    EXPECT_EQ(p.width(), desk::twipsToPixelsX(11685, &p));
    // Sizes are given in twips and converted for this window, so the comparison follows the
    // resolution of the screen.
    EXPECT_EQ(p.vsPham->geometry().size(),
              QSize(desk::twipsToPixelsX(11595, &p), desk::twipsToPixelsY(4035, &p)));
    auto& g = *p.vsPham;
    EXPECT_EQ(g.cols(), 32);
    EXPECT_EQ(g.rows(), 1);
    QStringList shown;
    QList<int> widths;
    // Collects only the columns a user can see, in grid order, so titles and widths are compared
    // pairwise without naming the hidden columns.
    for (int c = 0; c < 32; ++c) {
        if (!g.colHidden(c)) {
            shown << g.textMatrix(0, c);
            widths << g.colWidth(c);
        }
    }
    EXPECT_EQ(shown.join('|'), "项目代码|项目名称|规格|单位|库存数|医保|零售价");
    EXPECT_EQ(widths, (QList<int>{1600, 3900, 1500, 1000, 800, 1000, 1150}));
    // An alignment value also carries vertical bits; the mask leaves only the horizontal part to
    // compare.
    EXPECT_EQ(g.colAlignment(6) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(g.colAlignment(8) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(g.colAlignment(12) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(g.colFormat(12), "###,##0.00");
}

TEST_F(PriceItemPicker, TheFillWritesTheItemsAndTheConstants)
{
    FrmZlxm p;
    // FillGrid takes its rows from AdoRs, so the recordset has to be set first.
    p.AdoRs = items("");
    p.FillGrid();
    auto& g = *p.vsPham;
    ASSERT_EQ(g.rows(), 4);
    // T01: trimmed texts; the price and the mask as they come.
    const std::pair<int, const char*> first[] = {
        {0, "T01"}, {1, "/"}, {2, "血常规"}, {3, "次"}, {4, ""}, {5, "/"}, {6, "次"}, {7, "1"}, {8, "9999"},
        {9, "甲"}, {10, ""}, {11, "12.5"}, {12, "12.5"}, {13, "12.5"}, {14, "3"}, {15, "I1"}, {16, "O1"},
        {17, "M1"}, {18, "S1"}, {19, "1"}, {20, "1"}, {21, ""}, {22, ""}, {23, "JY"}, {24, ""}, {25, ""},
        {26, "C"}, {27, "1"}, {28, ""}, {29, "R1"}, {30, ""}, {31, "1"}};
    for (const auto& [col, text] : first)
        EXPECT_EQ(g.textMatrix(1, col), QString::fromUtf8(text)) << col;
    // textMatrix gives the stored text and displayText the formatted one, so a choice can read
    // 12.5 although the user sees 12.50.
    EXPECT_EQ(g.displayText(1, 12), "12.50");
    EXPECT_EQ(g.displayText(2, 12), "180.00");
    // Nulls read as empty: the insurance class, the record class, the department, the mask.
    EXPECT_EQ(g.textMatrix(2, 9), "");
    EXPECT_EQ(g.textMatrix(2, 17), "");
    EXPECT_EQ(g.textMatrix(3, 23), "");
    EXPECT_EQ(g.textMatrix(3, 14), "");
    EXPECT_EQ(g.textMatrix(3, 2), "O'Neil试验");
    for (int r = 1; r < 4; ++r) {
        for (int c = 0; c < 32; ++c)
            EXPECT_EQ(g.cellForeColor(r, c), g.palette().color(QPalette::Text));  // no colours
    }
}

TEST_F(PriceItemPicker, TheChoiceSetsTheMembersOfTheItem)
{
    struct Case {
        int row;
        const char* code;
        const char* feeType;
        double price;
        const char* yb;
        const char* mr;
    } cases[] = {{1, "T01", "3", 12.5, "甲", "M1"}, {2, "T02", "1", 180, "", ""}, {3, "T03", "0", 1.05, "乙", "M3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // A choice closes the picker, so each case needs a new one.
        FrmZlxm p;
        p.AdoRs = items("");
        p.show();
        p.FillGrid();
        // Row 2 is chosen by double-click and the others with Enter, so both ways must set the
        // same members. The picker has been shown before, as the double-click needs laid-out
        // cells.
        chooseRow(p, c.row, c.row != 2);
        ASSERT_TRUE(p.isOk);
        EXPECT_FALSE(p.isVisible());
        EXPECT_EQ(p.PhamCode, c.code);
        EXPECT_EQ(p.FeeType, c.feeType);
        EXPECT_EQ(p.packAmount, 1);
        EXPECT_EQ(p.usable, 1.0f);
        EXPECT_EQ(p.packQuantity, 1.0f);
        EXPECT_EQ(p.Quantity, 1.0f);
        // Only the package stock takes the 9999 of the stock column; the other quantities are 1.
        EXPECT_EQ(p.packUsable, 9999.0f);
        EXPECT_DOUBLE_EQ(p.dosAmount, 1);
        EXPECT_DOUBLE_EQ(p.retail, c.price);
        EXPECT_DOUBLE_EQ(p.packRetail, c.price);
        EXPECT_DOUBLE_EQ(p.purchase, c.price);
        EXPECT_EQ(p.Yb, c.yb);
        EXPECT_EQ(p.mrClass, c.mr);
        EXPECT_TRUE(p.batchTime.isEmpty());
        EXPECT_TRUE(p.factory.isEmpty());
        EXPECT_TRUE(p.dosUnit.isEmpty());
    }
    FrmZlxm p;
    // "XCG" narrows the rows to T01, whose stored values all carry blanks. The remaining members
    // must arrive trimmed.
    p.AdoRs = items("XCG");
    p.show();
    p.FillGrid();
    chooseRow(p, 1);
    EXPECT_EQ(p.PhamSpec, "/");
    EXPECT_EQ(p.PhamUnit, "次");
    EXPECT_EQ(p.PhamName, "血常规");
    EXPECT_EQ(p.packSpec, "/");
    EXPECT_EQ(p.PackUnit, "次");
    EXPECT_EQ(p.ItemClass, "C");
    EXPECT_EQ(p.OutpClass, "O1");
    EXPECT_EQ(p.InpClass, "I1");
    EXPECT_EQ(p.SubjClass, "S1");
    EXPECT_EQ(p.ReckClass, "R1");
    EXPECT_EQ(p.PerformedBy, "JY");
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(PriceItemPicker, AMaskThatIsNoNumberGivesFeeTypeZero)
{
    // The fee type is the number at the start of the mask, after leading blanks: " 12a" gives 12,
    // while "x" and the empty text have none and give 0.
    const std::pair<const char*, const char*> masks[] = {{"3", "3"}, {"x", "0"}, {" 12a", "12"}, {"", "0"}};
    for (const auto& [mask, fee] : masks) {
        run("hiscomm", QStringLiteral("update price_list set fee_type_mask = '%1' where item_code = 'T02'")
                           .arg(QString::fromUtf8(mask)));
        FrmZlxm p;
        p.AdoRs = items("CTPS");
        p.show();
        p.FillGrid();
        chooseRow(p, 1);
        ASSERT_TRUE(p.isOk) << mask;
        EXPECT_EQ(p.FeeType, QString::fromUtf8(fee)) << mask;
    }
}

TEST_F(PriceItemPicker, TheHeaderRowChoosesNothing)
{
    FrmZlxm p;
    p.AdoRs = items("");
    p.show();
    p.FillGrid();
    // The key is sent directly because chooseRow counts data rows from 1, and row 0 is the title
    // row. Enter there must leave the picker open and isOk false.
    p.vsPham->setRow(0);
    QTest::keyClick(p.vsPham, Qt::Key_Return);
    EXPECT_FALSE(p.isOk);
    EXPECT_TRUE(p.isVisible());
}

TEST_F(PriceItemPicker, ThePriceItemSearchTakesTheItemChosenInThePicker)
{
    int shownRows = 0;
    // Set before the search because the picker is modal and runs inside SearchPriceItems. The
    // handler returns the picker's own result, by which the search tells a choice from a closing.
    session.answerModal([&](QDialog* d) {
        auto* p = qobject_cast<FrmZlxm*>(d);
        EXPECT_NE(p, nullptr);
        if (!p)
            return 0;
        shownRows = p->vsPham->rows();
        chooseRow(*p, 1);
        return p->result();
    });
    OrderItemLine line;
    // 0 means that an item was taken and line is filled; -1 means that the picker was closed and
    // line stays as it was.
    ASSERT_EQ(glbPublic::SearchPriceItems("", "", "CTPS", QPoint(0, 0), line), 0)
        << messages().join('\n').toStdString();
    EXPECT_EQ(shownRows, 2);  // one item still shows the picker
    EXPECT_EQ(line.PhamCode, "T02");
    EXPECT_EQ(line.PhamName, "CT平扫");
    // The picker holds the fee type as text, "1"; the order line holds it as a number.
    EXPECT_EQ(line.FeeType, 1);
    EXPECT_DOUBLE_EQ(line.Retail, 180);
    EXPECT_EQ(line.Usable, 1);
    EXPECT_EQ(line.PackAmount, 1);
    EXPECT_EQ(line.MrClass, "");  // a Null record class no longer stops the list
    EXPECT_EQ(line.PerformedBy, "12");
    EXPECT_EQ(line.ItemClass, "D");

    // Answers the next picker with a plain rejection and no handler, so nothing in it is touched.
    // The search must not take the single row by itself.
    session.answerModal(int(QDialog::Rejected));
    OrderItemLine none;
    EXPECT_EQ(glbPublic::SearchPriceItems("", "", "XONL", QPoint(0, 0), none), -1);  // closed: nothing
    EXPECT_TRUE(none.PhamCode.isEmpty());
}

TEST_F(PriceItemPicker, EscapeClosesThePickerWithNothingChosen)
{
    for (bool onTheList : {false, true}) {
        SCOPED_TRACE(onTheList ? "list focused" : "window's focus");
        EscapeSeen seen;
        // The answer is set again in each round because it refers to that round's seen, whose
        // starting values must not come from the round before.
        session.answerModal(pressEscape(seen, onTheList));
        OrderItemLine line;
        // Escape has to look like any other closing to the caller: -1, an untouched line and no
        // message.
        EXPECT_EQ(glbPublic::SearchPriceItems("", "", "CTPS", QPoint(0, 0), line), -1);
        EXPECT_EQ(seen.shown, QStringLiteral("FrmZlxm"));
        EXPECT_FALSE(seen.stillOpen);
        EXPECT_FALSE(seen.chosen);
        EXPECT_TRUE(line.PhamCode.isEmpty());
        EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
    }
}

}  // namespace
