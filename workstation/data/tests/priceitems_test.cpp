// The price-item look-up and item prices over real price rows and the real Quillet classes.
#include "workstation/data/priceitems.h"
#include "workstation/data/tests/lookupfixture.h"

#include <algorithm>

using namespace lookuptest;

namespace {

// Gives the tests here the same price rows. X1 has a stopped row at 25 and a valid one at 20; X2
// has only a stopped row, X3 a Null stop date and X4 a zero one. X6 is valid but costs 0, and X'7
// brings apostrophes into the code, the name and the input code. D1 is a drug with a name entry
// and no price row.
class PriceItems : public LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        run(QStringLiteral("hiscomm"),
            QStringLiteral(
                "insert into price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
                "fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, class_on_mr, "
                "MediCare_Class, stop_date) values "
                "('C', 'X1', '血常规', '/', '次', 25, 'JY', 1, 'i', 'o', 'r', 's', 'm', 'Y1', '2001-01-01'), "
                "('C', 'X1', '血常规', '/', '次', 20, 'JY', 1, 'i', 'o', 'r', 's', 'm', 'Y1', '2999-12-30'), "
                "('C', 'X2', '尿常规', '/', '次', 10, 'JY', 1, 'i', 'o', 'r', 's', 'm', 'Y2', '2001-01-01'), "
                "('C', 'X3', '便常规', '/', '次', 5, 'JY', 1, 'i', 'o', 'r', 's', 'm', 'Y3', null), "
                "('C', 'X4', '肝功', '/', '次', 30, 'JY', 1, 'i', 'o', 'r', 's', 'm', 'Y4', '1899-12-30'), "
                "('D', 'X5', '胸片', '/', '张', 80, 'FS', 3, 'I5', 'O5', 'R5', 'S5', 'M5', 'Y5', '2999-12-30'), "
                "('C', 'X6', '免费项', '/', '次', 0, 'JY', 1, 'i', 'o', 'r', 's', 'm', 'Y6', '2999-12-30'), "
                "('C', 'X''7', 'O''型', '/', '次', 7, 'JY', 1, 'i', 'o', 'r', 's', 'm', null, '2999-12-30');"
                "insert into price_item_name_dict (item_class, item_code, item_name, std_indicator, input_code) values "
                "('C', 'X1', '血常规', 1, 'XCG'), ('C', 'X2', '尿常规', 1, 'NCG'), ('C', 'X3', '便常规', 1, 'BCG'), "
                "('C', 'X4', '肝功', 1, 'GG'), ('D', 'X5', '胸片', 1, 'XP'), ('C', 'X6', '免费项', 1, 'MFX'), "
                "('C', 'X''7', 'O''型', 1, 'O''X'), ('A', 'D1', '头孢克洛', 1, 'TBKLCG');"));
        // Sheet 1 asks for X1 twice, X5 once and the stopped X2 once; sheet 2 holds nothing but
        // the stopped X2.
        run(QStringLiteral("outpdoctor"),
            QStringLiteral("insert into outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, "
                           "item_class, item_spec, item_amount) values (1, 1, 'X1', '血常规', 'C', '/', 2), "
                           "(1, 2, 'X5', '胸片', 'D', '/', 1), (1, 3, 'X2', '尿常规', 'C', '/', 1), "
                           "(2, 1, 'X2', '尿常规', 'C', '/', 3);"));
    }
};

TEST_F(PriceItems, OffersPricedValidItemsOfTheDepartmentAndClass)
{
    // The search text matches inside the input code, as CG finds XCG. It is given here with its
    // apostrophes already doubled: O'' finds the item whose input code is O'X. The department is
    // given with single ones. In both hostile cases the text must be taken as plain text and find
    // nothing.
    struct Case {
        const char* dept;
        const char* cls;
        const char* code;
        QStringList rows;
    } cases[] = {
        {"", "", "CG", {"C|X1"}},  // stopped, Null and zero stop dates never offered; drugs neither
        {"  ", " ", "", {"C|X'7", "C|X1", "D|X5"}},  // blanks add nothing; price 0 left out
        {"JY", "", "", {"C|X'7", "C|X1"}},
        {"", "D", "X", {"D|X5"}},
        {"FS", "C", "", {}},
        {"", "", "O''", {"C|X'7"}},
        {"", "", "x'' or ''1''=''1", {}},
        {"x' or '1'='1", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        shown().clear();
        // An answer is queued only where rows are expected. With nothing to offer the picker is
        // not opened, and a queued answer would be left over for the next case.
        if (!c.rows.isEmpty())
            session.answerModal(closeWithoutChoice());
        OrderItemLine line = usedLine();
        // The result is -1 both when nothing is found and when the picker is closed without a
        // choice, so the rows shown are what tells the two apart.
        EXPECT_EQ(glbPublic::SearchPriceItems(QString::fromUtf8(c.dept), QString::fromUtf8(c.cls),
                                              QString::fromUtf8(c.code), {}, line),
                  -1);
        if (c.rows.isEmpty()) {
            EXPECT_TRUE(shown().empty());
            continue;
        }
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].form, "FrmZlxm");
        QStringList rows = shown()[0].rows;
        // Sorted so that the test does not depend on the order of the query's rows; the apostrophe
        // sorts before digits, which puts X'7 ahead of X1.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.rows);
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(PriceItems, TheChoiceFillsTheItemFields)
{
    session.answerModal(choose(0));
    OrderItemLine line = usedLine();
    // A field that the look-up does not fill; it must come through the choice unchanged, like the
    // usedLine() values checked further down.
    line.BatchTime = QStringLiteral("keep");
    ASSERT_EQ(glbPublic::SearchPriceItems({}, {}, QStringLiteral("XP"), QPoint(100, 200), line), 0);
    // An item has no packing of its own: the pack is "1" of the item's own unit, with a pack
    // amount of 1.
    EXPECT_EQ(QStringList({line.PhamCode, line.PhamName, line.PhamSpec, line.PhamUnit, line.PackSpec, line.PackUnit,
                           line.ItemClass, line.Yb, line.PerformedBy}),
              QStringList({"X5", "胸片", "/", "张", "1", "张", "D", "Y5", "FS"}));
    EXPECT_DOUBLE_EQ(line.Retail, 80);
    EXPECT_EQ(line.PackAmount, 1);
    EXPECT_EQ(line.FeeType, 3);
    EXPECT_EQ(QStringList({line.OutpClass, line.InpClass, line.SubjClass, line.ReckClass, line.MrClass}),
              QStringList({"O5", "I5", "S5", "R5", "M5"}));
    EXPECT_EQ(line.BatchTime, "keep");
    EXPECT_EQ(line.YbFound, 9);
    EXPECT_EQ(line.ToxiProperty, "old-toxi");
    EXPECT_EQ(line.FactoryId, "old-firm");
    EXPECT_EQ(session.modals().at(0).objectName, "FrmZlxm");

    // A fee type that is no number is reported; the line keeps what it had.
    session.answerModal([](QDialog* d) {
        auto* p = dynamic_cast<outpdata::PickerForm*>(d);
        p->PhamCode = QStringLiteral("X9");
        p->FeeType = QStringLiteral("abc");
        p->isOk = true;
        return 1;
    });
    EXPECT_EQ(glbPublic::SearchPriceItems({}, {}, QStringLiteral("XP"), {}, line), -1);
    EXPECT_EQ(line.PhamCode, "X5");
    EXPECT_EQ(criticalBoxes(), 1);

    // The name dictionary gone: the statement fails.
    run(QStringLiteral("hiscomm"), QStringLiteral("drop table price_item_name_dict"));
    // No answer is queued, as the statement fails before the picker opens. The count of critical
    // boxes runs on from the refusal above, hence 2.
    EXPECT_EQ(glbPublic::SearchPriceItems({}, {}, QStringLiteral("XP"), {}, line), -1);
    EXPECT_EQ(criticalBoxes(), 2);
    EXPECT_EQ(line.PhamCode, "X5");
}

TEST_F(PriceItems, ItemPricesCountValidRowsOnly)
{
    // With kind "0" the code is a sheet's number and the price is the sum of amount x price over
    // its items; with "1" or "2" it is the code of a single item.
    struct Case {
        const char* code;
        const char* kind;
        const char* drugSpec;
        const char* price;
        int reports;
    } cases[] = {
        {"1", "0", "", "120", 0},        // 2 x 20 + 80; the stopped rows of X1 and X2 left out
        {" 1 ", "0", "", "120", 0},
        {"2", "0", "", "", 1},           // no priced item: a Null sum
        {"1; drop table x", "0", "", "", 1},
        {"X1", "1", "/", "20", 0},       // the valid row before the stopped one
        {"X2", "1", "/", "10", 0},       // only a stopped row: still its price
        {"X9", "1", "/", "", 0},
        {"X'7", "2", "/", "7", 0},
        {"x' or '1'='1", "1", "/", "", 0},
    };
    // The boxes are not cleared between cases, so the expected count is a running total. An
    // unknown item code gives an empty price without a report, while a sheet with no valid price
    // gives an empty price and one report.
    int reports = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Common::GetItemPrice(QString::fromUtf8(c.code), QString::fromUtf8(c.kind), QString::fromUtf8(c.drugSpec)),
                  QString::fromUtf8(c.price));
        reports += c.reports;
        EXPECT_EQ(criticalBoxes(), reports);
    }
}

}  // namespace
