// The drug look-ups over a real data folder, the real Quillet classes and the stock procedures;
// pickers answered through the modal seam.
#include "platform/data/recordset.h"
#include "platform/desktop/twips.h"
#include "workstation/data/tests/lookupfixture.h"

using namespace lookuptest;

namespace {

// Adds nothing to LookupTest; it gives the tests of the look-up by drug code their own suite name.
class FromStock : public LookupTest {};

// One call and its outcome. A status of 0 means the line was filled; -1 covers both nothing found
// and a picker closed without a choice, so pickerRows is needed to tell these apart.
struct StockCase {
    const char* what;
    const char* code;
    const char* drugSpec;
    const char* quantity;
    const char* packSpec;
    int status;
    const char* batch;  // the batch taken without a picker; "" when the picker opens or nothing is found
    int pickerRows;     // rows handed to the batch picker (0: no picker)
};

// A batch passes when strength and package text match and it holds the quantity, counted in packs.
// The D1 batch of 2024-01-01 has 36 units in packs of 24, or 1.5 packs: a quantity of 1 takes it,
// while 2 moves on to 2024-02-01. If the code has batches but none passes, the picker gets them
// all, including those of another strength.
TEST_F(FromStock, TakesTheFirstPassingBatchOrOpensTheBatchPickerWithEveryRow)
{
    const StockCase cases[] = {
        {"no batch at all", "NONE", "0.25g", "1", "", -1, "", 0},
        {"a hostile code matches nothing", "x' or '1'='1", "0.25g", "1", "", -1, "", 0},
        {"three pass: the oldest first", "D1", "0.25g", "1", "", 0, "2024-01-01", 0},
        {"the first holding the quantity", "D1", "0.25g", "2", "", 0, "2024-02-01", 0},
        {"quantity read as its leading number", "D1", "0.25g", "10盒", "", 0, "2024-03-01", 0},
        {"package drugSpec trimmed on both sides", "D1", "0.25g", "1", " 0.25g*12 ", 0, "2024-03-01", 0},
        {"blank package drugSpec: any", "D1", "0.25g", "1", "   ", 0, "2024-01-01", 0},
        {"none holds the quantity", "D1", "0.25g", "11", "", -1, "", 4},
        {"no batch of the package drugSpec", "D1", "0.25g", "1", "0.25g*6", -1, "", 4},
        {"strength letter case counts", "D1", "0.25G", "1", "", -1, "", 4},
        {"Null package drugSpec counts as empty", "D4", "1g", "1", "", 0, "2024-01-01", 0},
        {"Null package drugSpec against a wanted one", "D4", "1g", "1", "1g", -1, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The record of shown pickers grows with each call, so it is emptied to let the size check
        // below count this case alone.
        shown().clear();
        // The answer has to be queued before the call, because the picker opens and closes inside
        // it.
        if (c.pickerRows > 0)
            session.answerModal(closeWithoutChoice());
        // A fresh line for each case, so that a batch written by one case cannot satisfy the check
        // of the next.
        OrderItemLine line = usedLine();
        const qint16 status =
            Common::FillDrugLineFromStock(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("名"),
                                          QString::fromUtf8(c.code), QString::fromUtf8(c.drugSpec),
                                          QString::fromUtf8(c.quantity), QPoint(1500, 3000), line,
                                          QString::fromUtf8(c.packSpec));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(line.BatchTime, QString::fromUtf8(c.batch));
        if (c.pickerRows == 0) {
            EXPECT_TRUE(shown().empty());
        } else {
            ASSERT_EQ(shown().size(), 1u);
            EXPECT_EQ(shown()[0].form, "frmPhamStockZSD");
            // Four rows for D1 although only three have the strength 0.25g: the picker is not
            // narrowed by strength, package or quantity.
            EXPECT_EQ(shown()[0].rows.size(), c.pickerRows);
            EXPECT_EQ(line.PhamCode, QString()) << "a cancelled picker leaves the line";
        }
    }
    // Only the unpriced message of D4 was shown; nothing else.
    EXPECT_EQ(messages(), QStringList({QStringLiteral("药品名(名)编码为（D4)规格为（1g)的药在药品信息中存在，而在价表中没有！")}));
}

// Covers the fields filled from the batch, the drug's master data and the price list, then those
// that must keep the caller's values. The pharmacy is passed with blanks around it and still finds
// the stock of XF.
TEST_F(FromStock, FillsTheLineFromTheBatchAndThePriceList)
{
    OrderItemLine line = usedLine();
    ASSERT_EQ(Common::FillDrugLineFromStock(QStringLiteral(" XF "), QStringLiteral("A"), QStringLiteral("头孢(给)"),
                                            QStringLiteral("D1"), QStringLiteral("0.25g"), QStringLiteral("1"), {}, line),
              0);
    EXPECT_EQ(line.PhamCode, "D1");
    // The name is the one the caller passed, not the 头孢克洛 that the stock procedure returns.
    EXPECT_EQ(line.PhamName, "头孢(给)");
    EXPECT_EQ(line.PhamSpec, "0.25g");
    EXPECT_EQ(line.PhamUnit, "粒");
    EXPECT_EQ(line.BatchTime, "2024-01-01");
    // The stock price is per unit. At two decimals 0.004 shows as .00, so the line gets the
    // smallest price, 0.01.
    EXPECT_DOUBLE_EQ(line.Retail, 0.01) << "0.004 formats to .00";
    // Counted in units, not packs: 36 units are the 1.5 packs that the quantity was compared with.
    EXPECT_EQ(line.Usable, 36);
    EXPECT_EQ(line.PackSpec, "0.25g*24");
    EXPECT_EQ(line.PackAmount, 24);
    EXPECT_EQ(line.PackUnit, "盒");
    EXPECT_DOUBLE_EQ(line.DosAmount, 0.25);
    EXPECT_EQ(line.DosUnit, "g");
    EXPECT_EQ(line.Yb, "甲");
    // The same capsule gets mark 0 when it is chosen through the pinyin picker, so the two roads
    // must not be expected to agree on this field.
    EXPECT_EQ(line.YbFound, 4) << "antibacterial, whatever its form";
    EXPECT_EQ(line.ToxiProperty, "抗菌药品");
    EXPECT_EQ(line.PhamForm, "胶囊");
    EXPECT_EQ(line.Material, "M1");
    // Filled only when the batch is taken directly; after a choice in the batch picker the line
    // keeps its old value.
    EXPECT_EQ(line.FactoryId, "F1");
    EXPECT_EQ(line.FeeType, 2);
    EXPECT_EQ(QStringList({line.OutpClass, line.InpClass, line.SubjClass, line.ReckClass, line.MrClass}),
              QStringList({"O1", "I1", "S1", "R1", "M1"}));
    // Not this look-up's fields.
    EXPECT_EQ(line.PerformedBy, "old-dept");
    // The class "A" passed to the call is not copied into the line.
    EXPECT_EQ(line.ItemClass, "old-class");
    EXPECT_EQ(line.Reserved1, 5);
    EXPECT_EQ(line.Reserved2, "old-r2");
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(FromStock, RetailKeepsItsPlacesAndTheMarkFollowsTheClass)
{
    // The mark follows the class text: 1 for 毒性药, 2 for 麻醉药, 3 for 精神药, 4 for 抗菌药品 and 0 for none.
    // The quantity selects the batch and so the price: for D1, 2 reaches the batch at 0.456 and 10
    // the one at 1.0. D2 holds exactly 5 packs and is asked for 5, so a batch that just meets the
    // quantity passes.
    struct Case {
        const char* code;
        const char* drugSpec;
        const char* quantity;
        double retail;
        int mark;
        const char* toxi;
    } cases[] = {
        {"D1", "0.25g", "2", 0.456, 4, "抗菌药品"},  // not cut to 0.46
        {"D1", "0.25g", "10", 1.0, 4, "抗菌药品"},
        {"D2", "10mg", "5", 3.5, 2, "麻醉药"},      // Package_Amount Null counts as 1
        {"D3", "5mg", "1", 0.2, 3, "精神药"},
        {"D4", "1g", "1", 0.1, 1, "毒性药"},
        {"D5", "1g", "9", 12.345, 4, "抗菌药品"},   // not rounded to 12.35
        {"D'6", "x'y", "1", 1.0, 0, ""},           // apostrophes in code and drugSpec; Null class
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        OrderItemLine line = usedLine();
        // A case that does not fill ends the whole test, since the checks after it would only read
        // the values the line started with.
        ASSERT_EQ(Common::FillDrugLineFromStock(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("n"),
                                                QString::fromUtf8(c.code), QString::fromUtf8(c.drugSpec),
                                                QString::fromUtf8(c.quantity), {}, line),
                  0);
        EXPECT_DOUBLE_EQ(line.Retail, c.retail);
        EXPECT_EQ(line.YbFound, c.mark);
        EXPECT_EQ(line.ToxiProperty, QString::fromUtf8(c.toxi));
    }
    // Only pickers are ruled out here. D4 is filled but has no entry in the price list, so its
    // case raises the unpriced message and a check for no messages would fail.
    EXPECT_TRUE(shown().empty());
}

// A price under a cent is raised to one only when it shows as .00; whole and fractional
// numbers, stored as integers or as reals, read the same.
TEST_F(FromStock, ThePriceAndTheCountsReadAsTheyShow)
{
    // The prices lie around the point where two decimals turn from .00 to .01. 0.0049 shows as .00
    // and is raised to 0.01, while 0.005 shows as .01 and therefore stays 0.005. A negative price
    // that shows as zero is raised as well.
    struct Case {
        const char* storage;
        const char* price;
        const char* packAmount;
        const char* usable;
        double retail;
        int packs, usableCount;
    } cases[] = {
        {"P1", "0.0049", "24", "36", 0.01, 24, 36},
        {"P2", "0.005", "24", "36", 0.005, 24, 36},  // shows as .01
        {"P3", "0.0099", "24", "36", 0.0099, 24, 36},
        {"P4", "0.01", "24", "36", 0.01, 24, 36},
        {"P5", "-0.004", "24", "36", 0.01, 24, 36},  // shows as -.00
        {"P6", "0", "24", "36", 0.01, 24, 36},
        {"P7", "2.0", "24.0", "36.0", 2, 24, 36},  // reals holding whole numbers
        {"P8", "0.1", "12", "36.5", 0.1, 12, 36},  // 36.5 rounds to the even 36
    };
    QString rows;
    // Every row is the same drug, strength and batch, so each case gets a storage code of its own;
    // in a shared one the look-up would take the first passing row for all of them. The numbers go
    // in without quotes, so that 24 and 24.0 reach the database as an integer and a real. %3 fills
    // both the total and the usable quantity.
    for (const auto& c : cases)
        rows += QStringLiteral("('%1', 'D1', '0.25g', '2024-01-01', '粒', '0.25g*24', '盒', %2, %3, %3, %4, 0.1, 1),")
                    .arg(QLatin1String(c.storage), QLatin1String(c.packAmount), QLatin1String(c.usable),
                         QLatin1String(c.price));
    // Drops the comma after the last row, which would make the insert invalid.
    rows.chop(1);
    run(QStringLiteral("phamstorenew"),
        QStringLiteral("insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, "
                       "package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price, "
                       "purchase_price, pr_rate) values ") +
            rows);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storage);
        OrderItemLine line = usedLine();
        // A quantity of 1 passes in every case, because even the smallest stock is 36 units in
        // packs of 24, or 1.5 packs.
        ASSERT_EQ(Common::FillDrugLineFromStock(QLatin1String(c.storage), QStringLiteral("A"), QStringLiteral("n"),
                                                QStringLiteral("D1"), QStringLiteral("0.25g"), QStringLiteral("1"), {},
                                                line),
                  0);
        // Compared as doubles without rounding, so a price of 0.005 that had been turned into 0.01
        // would fail here.
        EXPECT_DOUBLE_EQ(line.Retail, c.retail);
        EXPECT_EQ(line.PackAmount, c.packs);
        EXPECT_EQ(line.Usable, c.usableCount);
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

// Missing master data is no failure: the call still returns 0. The fields that come from it are
// treated differently, though: the insurance class stays as the caller had it, while the mark, the
// class text and the dose are reset.
TEST_F(FromStock, ADrugWithoutMasterDataKeepsTheCallersInsuranceClass)
{
    OrderItemLine line = usedLine();
    ASSERT_EQ(Common::FillDrugLineFromStock(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("无档药"),
                                            QStringLiteral("D8"), QStringLiteral("1g"), QStringLiteral("1"), {}, line),
              0);
    EXPECT_EQ(line.Yb, "old-yb");
    // The used line starts with mark 9, so 0 shows that the look-up wrote the field.
    EXPECT_EQ(line.YbFound, 0);
    EXPECT_EQ(line.ToxiProperty, "");
    EXPECT_DOUBLE_EQ(line.DosAmount, 0);
    EXPECT_TRUE(session.messages().isEmpty());
}

// No batch holds 99 packs, so the picker opens and its choice is final. The chosen batch has 120
// units in packs of 12, only 10 packs, and another strength than the one asked for, yet the line
// is filled and the call returns 0.
TEST_F(FromStock, TheBatchPickerChoiceFillsTheLine)
{
    session.answerModal(choose(1));  // the 0.5g batch of 2024-01-15
    OrderItemLine line = usedLine();
    ASSERT_EQ(Common::FillDrugLineFromStock(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("头孢"),
                                            QStringLiteral("D1"), QStringLiteral("0.25g"), QStringLiteral("99"),
                                            QPoint(1500, 3000), line),
              0);
    ASSERT_EQ(shown().size(), 1u);
    const Shown& s = shown()[0];
    EXPECT_EQ(s.givenCode, "D1");
    EXPECT_EQ(s.givenName, "头孢");
    // Batches are in order of batch time across strengths, so the 0.5g one comes second. The
    // pinyin picker groups by strength first; a row index is therefore valid for one picker only.
    EXPECT_EQ(s.rows, QStringList({"0.25g|2024-01-01", "0.5g|2024-01-15", "0.25g|2024-02-01", "0.25g|2024-03-01"}));
    // The caller gives the position in twips, and each axis is converted by its own function
    // before the picker gets it.
    EXPECT_EQ(s.pos, QPoint(platform::desktop::twipsToPixelsX(1500), platform::desktop::twipsToPixelsY(3000)));
    EXPECT_EQ(session.modals().at(0).objectName, "frmPhamStockZSD");
    EXPECT_EQ(line.PhamCode, "D1");
    // The strength of the chosen row replaces the 0.25g passed in.
    EXPECT_EQ(line.PhamSpec, "0.5g");
    EXPECT_EQ(line.BatchTime, "2024-01-15");
    EXPECT_DOUBLE_EQ(line.Retail, 2);
    EXPECT_EQ(line.Usable, 120);
    EXPECT_EQ(line.PackAmount, 12);
    // The drug is a capsule, yet the mark is 4: a choice in this picker is marked like a batch
    // taken directly, not like a choice in the pinyin picker.
    EXPECT_EQ(line.YbFound, 4);
    EXPECT_EQ(line.ToxiProperty, "抗菌药品");
    EXPECT_EQ(line.FeeType, 2) << "priced by the chosen strength";
    EXPECT_EQ(line.FactoryId, "old-firm") << "not from the picker";
}

// One line goes through all five failing calls and the box count is never reset. Each call must
// therefore add exactly one critical box, and the values left by an earlier call must still be
// there at the end. The steps depend on their order: the stock table is dropped last because the
// first two need it.
TEST_F(FromStock, FailuresAreReportedOnceAndKeepTheLine)
{
    // A Null usable stock cannot be compared.
    run(QStringLiteral("phamstorenew"),
        QStringLiteral("update pham_stock_table set usable_quantity = null where pham_code = 'D2'"));
    OrderItemLine line = usedLine();
    EXPECT_EQ(Common::FillDrugLineFromStock(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("n"),
                                            QStringLiteral("D2"), QStringLiteral("10mg"), QStringLiteral("1"), {}, line),
              -1);
    EXPECT_EQ(criticalBoxes(), 1);
    // The comparison fails before a batch has been taken, so nothing of D2 is in the line.
    EXPECT_EQ(line.PhamCode, "");
    // A Null dose in the master data stops the line after the fields before it.
    run(QStringLiteral("phamstorenew"),
        QStringLiteral("update Pham_Basic_info set dose_per_unit = null where pham_code = 'D3'"));
    // The batch of D3 is found and its fields are written before the dose is read, so this call
    // fails halfway through the line.
    EXPECT_EQ(Common::FillDrugLineFromStock(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("n"),
                                            QStringLiteral("D3"), QStringLiteral("5mg"), QStringLiteral("1"), {}, line),
              -1);
    EXPECT_EQ(criticalBoxes(), 2);
    EXPECT_EQ(line.BatchTime, "2024-02-01") << "what was written stays";
    // 7 is the value the used line starts with: the price step comes after the dose and was not
    // reached.
    EXPECT_EQ(line.FeeType, 7);
    // The stock gone: the procedure fails.
    run(QStringLiteral("phamstorenew"), QStringLiteral("drop table pham_stock_table"));
    EXPECT_EQ(Common::FillDrugLineFromStock(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("n"),
                                            QStringLiteral("D1"), QStringLiteral("0.25g"), QStringLiteral("1"), {}, line),
              -1);
    EXPECT_EQ(criticalBoxes(), 3);
    // The two pinyin look-ups read the same stock, so with the table gone each reports one box of
    // its own, taking the count from 3 to 5.
    EXPECT_EQ(glbPublic::FillDrugLineByPinyin(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("TB"), {}, line),
              -1);
    EXPECT_EQ(glbPublic::FillDrugLineForTemplate(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("TB"), {},
                                                 line),
              -1);
    EXPECT_EQ(criticalBoxes(), 5);
    // Still the batch written by the D3 call; the three failures after it left the line alone.
    EXPECT_EQ(line.BatchTime, "2024-02-01");
}

// Tests of the two look-ups by input code, the prescription one and the template one, on the data
// of LookupTest.
class ByPinyin : public LookupTest {};

// Unlike the look-up by drug code, this one opens the picker for any match, even a single row, and
// passes over batches without stock. Rows come by drug, then strength, then batch time. Codes are
// found in either letter case, and a % is an ordinary character, not a wildcard.
TEST_F(ByPinyin, ListsTheMatchingBatchesWithStockInTheirOrder)
{
    struct Case {
        const char* code;
        QStringList rows;
    } cases[] = {
        {"TB", {"D1|0.25g|2024-01-01", "D1|0.25g|2024-02-01", "D1|0.25g|2024-03-01", "D1|0.5g|2024-01-15",
                "D5|1g|2024-01-01"}},
        {"tbq", {"D5|1g|2024-01-01"}},                  // one row: the picker still opens
        {"xkl", {"D1|0.25g|2024-01-01", "D1|0.25g|2024-02-01", "D1|0.25g|2024-03-01", "D1|0.5g|2024-01-15"}},
        {"DXP", {"D3|5mg|2024-02-01"}},                 // the empty batch left out
        {"OB'", {"D'6|x'y|2024-01-01"}},                // as typed: the look-up doubles it
        {"x' or '1'='1", {}},
        {"'); drop table pham_stock_table --", {}},
        {"OB''", {}},                                   // a doubled apostrophe is two apostrophes
        {"%", {}},
        {"NOTHING", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        shown().clear();
        // With no rows expected no answer is queued, as no picker should open.
        if (!c.rows.isEmpty())
            session.answerModal(closeWithoutChoice());
        OrderItemLine line = usedLine();
        // The result is -1 in every case, whether nothing matched or the picker was closed, so
        // only the record of shown pickers separates the two.
        EXPECT_EQ(glbPublic::FillDrugLineByPinyin(QStringLiteral("XF"), QStringLiteral("A"), QString::fromUtf8(c.code),
                                                  {}, line),
                  -1);
        if (c.rows.isEmpty()) {
            EXPECT_TRUE(shown().empty());
        } else {
            ASSERT_EQ(shown().size(), 1u);
            EXPECT_EQ(shown()[0].form, "frmPhamStock");
            EXPECT_EQ(shown()[0].rows, c.rows);
        }
        EXPECT_EQ(line.PhamCode, "");
    }
    // A code that matches nothing ends quietly, without a message to the user.
    EXPECT_TRUE(session.messages().isEmpty());
}

// Runs the same codes through both look-ups, then asks each for a plain code. Without that last
// step the test would also pass if the look-ups had stopped finding anything.
TEST_F(ByPinyin, AHostileCodeOnEitherRoadFindsNothingAndChangesNothing)
{
    using Fill = qint16 (*)(const QString&, const QString&, const QString&, const QPoint&, OrderItemLine&);
    // Both functions have the same signature, so a table of pointers can drive one loop. The text
    // is the label that a failure prints.
    const std::pair<const char*, Fill> roads[] = {{"prescription", glbPublic::FillDrugLineByPinyin},
                                                  {"template", glbPublic::FillDrugLineForTemplate}};
    // Each contains an apostrophe, which would end the quoted text in a statement built without
    // doubling it. The last one also tries to supply a further argument to the procedure.
    const char* hostile[] = {"'", "x' or '1'='1", "'); drop table pham_stock_table --",
                             "', '2'; delete from pham_stock_table --"};
    for (const auto& [road, fill] : roads) {
        for (const char* code : hostile) {
            SCOPED_TRACE(std::string(road) + ": " + code);
            shown().clear();
            OrderItemLine line = usedLine();
            EXPECT_EQ(fill(QStringLiteral("XF"), QStringLiteral("A"), QString::fromUtf8(code), {}, line), -1);
            EXPECT_TRUE(shown().empty());
            EXPECT_EQ(line.PhamCode, "");
        }
        // The stock is still there: a plain code still lists its batches.
        SCOPED_TRACE(road);
        shown().clear();
        session.answerModal(closeWithoutChoice());
        OrderItemLine line = usedLine();
        // Closing the picker gives -1 here too; the proof that the stock is intact is the row it
        // was shown.
        EXPECT_EQ(fill(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("DXP"), {}, line), -1);
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].rows, QStringList({"D3|5mg|2024-02-01"}));
    }
    EXPECT_TRUE(session.messages().isEmpty()) << "no failure reported";
}

// Chooses from the list that "TB" gives, counted from 0: row 1 is the second 0.25g batch of D1 and
// row 4 the only batch of D5. The mark depends on the drug's form as well as its class, so two
// drugs of the same class get 0 and 4.
TEST_F(ByPinyin, TheChoiceFillsTheLineWithTheBatchMarkAndPrices)
{
    struct Case {
        int row;
        const char* code;
        const char* batch;
        int mark;
        const char* toxi;
        int feeType;
    } cases[] = {
        {1, "D1", "2024-02-01", 0, "抗菌药品", 2},  // a capsule: the picker marks 0
        {4, "D5", "2024-01-01", 4, "抗菌药品", 3},  // an injection: 4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        session.answerModal(choose(c.row));
        OrderItemLine line = usedLine();
        ASSERT_EQ(glbPublic::FillDrugLineByPinyin(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("TB"),
                                                  QPoint(30, 45), line),
                  0);
        EXPECT_EQ(line.PhamCode, QString::fromUtf8(c.code));
        EXPECT_EQ(line.BatchTime, QString::fromUtf8(c.batch));
        EXPECT_EQ(line.YbFound, c.mark);
        EXPECT_EQ(line.ToxiProperty, QString::fromUtf8(c.toxi));
        EXPECT_EQ(line.FeeType, c.feeType);
        // A drug with an entry in the price list leaves this field alone, whereas an unpriced one
        // empties it, as the next test shows.
        EXPECT_EQ(line.PerformedBy, "old-dept");
        EXPECT_EQ(line.FactoryId, "old-firm");
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

// A missing price is reported but does not stop the fill: the call returns 0 and the line keeps
// the drug. The fee type becomes 0 and the six texts are emptied, so the values of the drug that
// was in the line before do not stay with the new one.
TEST_F(ByPinyin, AnUnpricedDrugIsStillTaken)
{
    session.answerModal(choose(0));
    OrderItemLine line = usedLine();
    ASSERT_EQ(glbPublic::FillDrugLineByPinyin(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("XH"), {}, line),
              0);
    EXPECT_EQ(line.FeeType, 0);
    // The expected list holds six null strings, which compare equal to empty ones.
    EXPECT_EQ(QStringList({line.PerformedBy, line.OutpClass, line.InpClass, line.SubjClass, line.ReckClass,
                           line.MrClass}),
              QStringList(6));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    EXPECT_EQ(session.messages()[0].title, "门诊医生站");
    // The name in the message is the drug's own from the chosen row; on the look-up by code it is
    // the name the caller passed.
    EXPECT_EQ(session.messages()[0].text, "药品名(雄黄)编码为（D4)规格为（1g)的药在药品信息中存在，而在价表中没有！");
}

// The template look-up gives one row for each drug and strength, so the three 0.25g batches of D1
// become one. It then fills the line without a batch time and without the price step. The code is
// passed with blanks around it and in lower case, and is still found.
TEST_F(ByPinyin, TheTemplateRoadListsEveryDrugOnceAndSkipsThePrices)
{
    session.answerModal(closeWithoutChoice());
    OrderItemLine line = usedLine();
    EXPECT_EQ(glbPublic::FillDrugLineForTemplate(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral(" tb "), {},
                                                 line),
              -1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].rows, QStringList({"D1|0.25g|2024-03-01", "D1|0.5g|2024-01-15", "D5|1g|2024-01-01"}))
        << "the fullest batch of each drug and drugSpec";
    shown().clear();
    session.answerModal(closeWithoutChoice());
    EXPECT_EQ(glbPublic::FillDrugLineForTemplate(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("DXP"), {},
                                                 line),
              -1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].rows, QStringList({"D3|5mg|2024-02-01"}));

    session.answerModal(choose(0));
    // The same unpriced drug that raises a box on the prescription road raises none here, because
    // the price list is not consulted.
    ASSERT_EQ(glbPublic::FillDrugLineForTemplate(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("XH"), {},
                                                 line),
              0);
    EXPECT_EQ(line.PhamCode, "D4");
    EXPECT_EQ(line.PackSpec, "");
    // Takes the same text as the package field, so both are empty for a drug whose package is
    // Null; the next choice shows both filled.
    EXPECT_EQ(line.Reserved2, "");
    EXPECT_EQ(line.BatchTime, "");
    EXPECT_EQ(line.FeeType, 7) << "no price step";
    // The values of the used line for the mark and the class text are still there, so this road
    // does not write them.
    EXPECT_EQ(line.YbFound, 9);
    EXPECT_EQ(line.ToxiProperty, "old-toxi");
    EXPECT_TRUE(session.messages().isEmpty());

    // Fills the same line again, so the package texts left empty by D4 must be replaced.
    session.answerModal(choose(0));
    ASSERT_EQ(glbPublic::FillDrugLineForTemplate(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("MF"), {},
                                                 line),
              0);
    EXPECT_EQ(line.PackSpec, "10mg*1");
    EXPECT_EQ(line.Reserved2, "10mg*1");
    EXPECT_EQ(line.PackAmount, 1);
}

// Uses no fixture, since the function only maps a class to one of two globals. The match is exact:
// a lower-case letter, a trailing blank or an empty class all give an empty code.
TEST(SmallLookups, MedicareClassSupplierAndPharmacy)
{
    // GetPharmacyCode needs no database.
    glbPublic::gWestPharmacyCode = QStringLiteral("XF");
    glbPublic::gChinesePharmacyCode = QStringLiteral("ZF");
    const std::pair<const char*, const char*> pharmacies[] = {{"A", "XF"}, {"B", "ZF"}, {"a", ""}, {"", ""}, {"A ", ""}};
    for (const auto& [cls, code] : pharmacies)
        EXPECT_EQ(Common::GetPharmacyCode(QString::fromUtf8(cls)), QString::fromUtf8(code)) << cls;
}

// A drug that is not found gives false and leaves the caller's class as it was; one that is found
// gives true and overwrites it, even with an empty text when the stored class is Null. Code and
// strength are both trimmed before the search.
TEST_F(FromStock, MedicareClassAndSupplierName)
{
    DrugMedicareInfo info{QStringLiteral("keep"), 0};
    EXPECT_FALSE(glbPublic::GetDrugMedicareClass(QStringLiteral("D8"), QStringLiteral("1g"), info));
    EXPECT_EQ(info.MedicareClass, "keep");
    EXPECT_TRUE(glbPublic::GetDrugMedicareClass(QStringLiteral(" D1 "), QStringLiteral(" 0.25g "), info));
    EXPECT_EQ(info.MedicareClass, "甲");
    EXPECT_EQ(info.Found, 1);
    EXPECT_TRUE(glbPublic::GetDrugMedicareClass(QStringLiteral("D4"), QStringLiteral("1g"), info));
    EXPECT_EQ(info.MedicareClass, "") << "Null reads as empty";
    // Apostrophes in the code and the strength have to match as plain characters.
    EXPECT_TRUE(glbPublic::GetDrugMedicareClass(QStringLiteral("D'6"), QStringLiteral("x'y"), info));
    glbPublic::SupplierNames names;  // one service object for several names, as a fill asks them
    // F1 is asked again after two unknown ids, so the shared object must still give the right name
    // after returning empty ones. An unknown id is an empty name, not an error.
    for (const auto& [id, name] : {std::pair{"F1", "一厂"}, {"F9", ""}, {"x' or '1'='1", ""}, {"F1", "一厂"}}) {
        EXPECT_EQ(glbPublic::GetSupplierName(QString::fromUtf8(id)), QString::fromUtf8(name)) << id;
        EXPECT_EQ(names.name(QString::fromUtf8(id)), QString::fromUtf8(name)) << id;
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

// The stock look-ups only read: they answer while a save of this thread holds the write
// transaction, where a call that writes could only fail.
TEST_F(FromStock, TheStockProceduresReadBesideAnOpenSave)
{
    // This connection and the reading one below open the same folder, which is what makes the open
    // transaction matter to the reads.
    platform::data::Connection save;
    save.openFolder(platform::data::defaultDataFolder());
    save.beginTransaction();
    // Sets the column to itself: no value changes, but the statement is a write, so the
    // transaction holds the write lock from here on.
    save.execute(QStringLiteral("update phamstorenew..pham_stock_table set location = location"));
    platform::data::Connection c;
    c.openFolder(platform::data::defaultDataFolder());
    for (const char* call : {"exec outpdoctor.dbo.Up_QueryStockBycode 'XF','D1'", "outpdoctor.dbo.GETPHAMBYPYM 'XF','A','tbk'"}) {
        SCOPED_TRACE(call);
        const auto rs = c.execute(QString::fromUtf8(call));
        ASSERT_TRUE(rs->isOpen());
        EXPECT_GT(rs->recordCount(), 0);
        // The reading connection must not be left inside a transaction of its own by the call.
        EXPECT_FALSE(c.inTransaction());
    }
    // Ends the transaction by hand, so that nothing of it is kept.
    save.rollbackTransaction();
}

// The stock procedures' columns and figures, read bare.
TEST_F(FromStock, TheProceduresGiveThePickerColumns)
{
    // Compared as a whole list, so the order and the letter case of the names count as well as
    // their presence. A column added to one procedure has to be added to the other and to this
    // list.
    const QStringList columns = {
        "pham_code", "item_name", "Pham_Spec", "Pham_Unit", "batch_time", "Package_Spec", "Package_Unit",
        "Package_Amount", "packQuantity", "Quantity", "packUsable", "usable", "packPurchase", "Purchase_price",
        "packRetail", "Retail_Price", "pack_spec1", "pack_unit1", "pack_spec2", "pack_unit2", "pack_level",
        "Batch_No", "expire_date", "firm_id", "location", "pr_rate", "toxi_property", "pham_form", "dose_unit",
        "dose_per_unit", "MediCare_Class", "iNoPresc_Drug", "MATERIAL_PROPERTY", "pham_name"};
    // The calls differ on purpose: with and without exec, with the procedure name in another
    // letter case, and with a fourth argument. All of them have to give the same columns.
    for (const char* call : {"exec outpdoctor.dbo.Up_QueryStockBycode 'XF','D1'",
                             "outpdoctor.dbo.GETPHAMBYPYM 'XF','A','tbk'",
                             "outpdoctor.dbo.getphambypym 'XF','A','tbk','2'"}) {
        SCOPED_TRACE(call);
        platform::data::Connection c;
        c.openFolder(platform::data::defaultDataFolder());
        auto rs = c.execute(QString::fromUtf8(call));
        ASSERT_TRUE(rs->isOpen());
        QStringList names;
        for (int i = 0; i < rs->fieldCount(); ++i)
            names << rs->field(i).name;
        EXPECT_EQ(names, columns);
        rs->moveFirst();
        // The call with the fourth argument is checked for its columns only; the figures below
        // belong to the first row of the other two.
        if (QString::fromUtf8(call).endsWith(u"'2'"))
            continue;
        // The batch of 2024-01-01: 36 units in packs of 24.
        EXPECT_EQ(rs->text(u"item_name"), "头孢克洛");
        // 36 divided by 24, kept as a fraction. Cut to a whole number it would be 1, and the stock
        // left in an opened pack would disappear from the picker.
        EXPECT_DOUBLE_EQ(rs->value(u"packUsable").toDouble(), 1.5);
        EXPECT_DOUBLE_EQ(rs->value(u"packQuantity").toDouble(), 1.5);
        // The unit price of 0.004 times 24. The procedure gives the exact product; raising small
        // prices to 0.01 is done later, when a line is filled.
        EXPECT_DOUBLE_EQ(rs->value(u"packRetail").toDouble(), 0.096);
        EXPECT_EQ(rs->value(u"pack_spec1").toInt(), 10);
        EXPECT_EQ(rs->text(u"pack_unit2"), "盒");
    }
    platform::data::Connection c;
    c.openFolder(platform::data::defaultDataFolder());
    auto rs = c.execute(QStringLiteral("outpdoctor.dbo.Up_QueryStockBycode('XF','D2')"));
    rs->moveFirst();
    EXPECT_EQ(rs->value(u"Package_Amount").toInt(), 1) << "Null counts as 1";
    // With a pack amount of 1 the 5 units are 5 packs. Dividing by the Null itself would give
    // Null, which cannot be compared with a quantity.
    EXPECT_DOUBLE_EQ(rs->value(u"packUsable").toDouble(), 5);
    rs = c.execute(QStringLiteral("outpdoctor.dbo.Up_QueryStockBycode('XF','D5')"));
    rs->moveFirst();
    EXPECT_EQ(rs->value(u"Package_Amount").toInt(), 1) << "0 counts as 1";
    // Treating 0 as 1 keeps the pack price equal to the unit price; multiplying by the stored 0
    // would make it 0.
    EXPECT_DOUBLE_EQ(rs->value(u"packRetail").toDouble(), 12.345);
    rs = c.execute(QStringLiteral("outpdoctor.dbo.Up_QueryStockBycode('ZF','D5')"));
    // A closed recordset and an open one without rows both count as nothing found, so the test
    // does not fix which of the two the procedure gives.
    EXPECT_TRUE(!rs->isOpen() || rs->eof()) << "another pharmacy's stock";
}

}  // namespace
