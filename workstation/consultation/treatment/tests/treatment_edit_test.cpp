// Editing treatment rows: what an edit carries to the owned price rows, adding and deleting
// rows, and the amounts with the physiotherapy count.
#include "workstation/consultation/treatment/tests/treatment_fixture.h"

namespace {

using namespace treatmenttest;

// Checks that edits to treatment entry rows reach the price rows they own, and that amounts,
// totals and row numbers follow. Ownership rests on Code and Tymdm: an entry row with the sheet id
// in both owns the sheet's rows, a single item owns the row of its own code, and an item split
// from a sheet owns only the row matching its code within that sheet. Most tests lay out both
// grids with put, then commit an edit, select a cell or call a tab method, and compare whole
// columns. Loops over cases rebuild the rows they need, since each case changes them.
class TreatmentEdit : public TreatmentScreen {
protected:
    // Entry row 1 a whole sheet 11, row 2 a single item, row 3 an item of split sheet 13;
    // their price rows mixed, and one price row of another sheet.
    void threeKinds()
    {
        put(s, 1, {{Col::Name, "输液套餐"}, {Col::Code, "11"}, {Col::Tymdm, "11"}, {Col::Quantity, "1"},
                   {Col::Price, "36"}});
        put(s, 2, {{Col::Name, "中频理疗"}, {Col::Code, "L0003"}, {Col::Tymdm, "L0003"}, {Col::Quantity, "1"},
                   {Col::Price, "12.5"}});
        // Code and Tymdm differ here, which marks an item taken out of its sheet: H0001 belongs to
        // sheet 13 but was entered alone.
        put(s, 3, {{Col::Name, "血常规"}, {Col::Code, "H0001"}, {Col::Tymdm, "13"}, {Col::Quantity, "1"},
                   {Col::Price, "20"}});
        // Two of this item go into one sheet, so the quantity of 2 already stands for one sheet
        // ordered.
        put(p, 1, {{Col::Code, "L0001"}, {Col::Tymdm, "11"}, {Col::PerComposite, "2"}, {Col::Quantity, "2"},
                   {Col::Price, "8"}});
        put(p, 2, {{Col::Code, "L0003"}, {Col::Tymdm, "L0003"}, {Col::PerComposite, "1"}, {Col::Quantity, "1"},
                   {Col::Price, "12.5"}});
        put(p, 3, {{Col::Code, "H0001"}, {Col::Tymdm, "13"}, {Col::PerComposite, "1"}, {Col::Quantity, "1"},
                   {Col::Price, "20"}});
        // The same item code as entry row 3 but under sheet 11. A match on the code alone would
        // wrongly join the two.
        put(p, 4, {{Col::Code, "H0001"}, {Col::Tymdm, "11"}, {Col::PerComposite, "1"}, {Col::Quantity, "1"},
                   {Col::Price, "20"}});
        // Another item of sheet 13. Entry row 3 stands for H0001 only, so this row must stay
        // untouched by its edits.
        put(p, 5, {{Col::Code, "H0002"}, {Col::Tymdm, "13"}, {Col::PerComposite, "1"}, {Col::Quantity, "1"},
                   {Col::Price, "10"}});
        // No entry row has sheet 12, so this row should come through each edit and deletion
        // unchanged.
        put(p, 6, {{Col::Code, "L0002"}, {Col::Tymdm, "12"}, {Col::PerComposite, "1"}, {Col::Quantity, "1"},
                   {Col::Price, "30"}});
    }
};

TEST_F(TreatmentEdit, AQuantityReachesTheRowsItsEntryRowOwns)
{
    struct Case {
        int entryRow;
        const char* quantity;
        QStringList priceQuantities;
    } cases[] = {
        {1, "3", {"6", "1", "1", "3", "1", "1"}},  // the sheet: 3 × per-composite amount
        {2, "2", {"2", "2", "1", "1", "1", "1"}},  // the single item
        {3, "4", {"2", "1", "4", "1", "1", "1"}},  // the split item: its own row only
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.entryRow);
        // Filling the rows again restores the quantities that the case before changed. In the
        // first case price row 1 becomes 3 × 2 = 6 and row 4 becomes 3 × 1 = 3, while H0001 of
        // sheet 13 keeps its 1.
        threeKinds();
        ASSERT_TRUE(commit(s, k.entryRow, Col::Quantity, QString::fromUtf8(k.quantity)));
        EXPECT_EQ(column(p, Col::Quantity), k.priceQuantities);
    }
}

TEST_F(TreatmentEdit, ARowWithoutCompositeCodeSpreadsNothing)
{
    threeKinds();
    // Neither Code nor Tymdm is set, as for a line written by hand. An empty code must not match
    // any price row, but the line still counts in the total: 36 + 12.5 + 20 + 15 = 83.50.
    put(s, 4, {{Col::Name, "手写"}, {Col::Quantity, "1"}, {Col::Price, "5"}});
    ASSERT_TRUE(commit(s, 4, Col::Quantity, QStringLiteral("3")));
    EXPECT_EQ(column(p, Col::Quantity), QStringList({"2", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(at(s, 4, Col::Amount), "15");  // the entry total ran
    EXPECT_EQ(tab->lblTotals->text(), "83.50");
}

TEST_F(TreatmentEdit, NotesAndDepartmentsReachTheOwnedRows)
{
    threeKinds();
    // The note of the whole sheet goes to its price rows 1 and 4, which are not adjacent.
    ASSERT_TRUE(commit(s, 1, Col::Note, QStringLiteral("饭后")));
    EXPECT_EQ(column(p, Col::Note), QStringList({"饭后", "", "", "饭后", "", ""}));
    // Committing the department's name also finds its code, 0103, and both reach the split item's
    // single price row.
    ASSERT_TRUE(commit(s, 3, Col::DeptName, QStringLiteral("儿科")));  // no input code: taken as typed
    EXPECT_EQ(column(p, Col::DeptName), QStringList({"", "", "儿科", "", "", ""}));
    EXPECT_EQ(column(p, Col::DeptCode), QStringList({"", "", "0103", "", "", ""}));
}

TEST_F(TreatmentEdit, EnteringAQuantityCellSpreadsByOwnership)
{
    // put writes the quantity of 3 without an edit, so the price rows still hold 1 until the cell
    // is entered.
    put(s, 1, {{Col::Code, "L0003"}, {Col::Tymdm, "L0003"}, {Col::Quantity, "3"}, {Col::Price, "12.5"}});
    put(s, 2, {{Col::Code, "L0001"}, {Col::Tymdm, "L0001"}, {Col::Quantity, "1"}, {Col::Price, "8"}});
    // The price rows lie the other way round.
    put(p, 1, {{Col::Code, "L0001"}, {Col::Tymdm, "L0001"}, {Col::Quantity, "1"}, {Col::Price, "8"}});
    // Matching by row number would give 3 and 1; matching by code gives 1 and 3. PerComposite is
    // left unset, and the single item still takes the quantity as it stands.
    put(p, 2, {{Col::Code, "L0003"}, {Col::Tymdm, "L0003"}, {Col::Quantity, "1"}, {Col::Price, "12.5"}});
    // Another column is selected first so that the next call really moves into the quantity cell.
    // The total is then 8 + 3 × 12.5 = 45.50.
    s->select(1, Col::Name);
    s->select(1, Col::Quantity);
    EXPECT_EQ(column(p, Col::Quantity), QStringList({"1", "3"}));
    EXPECT_EQ(column(p, Col::Amount), QStringList({"8", "37.5"}));
    EXPECT_EQ(tab->lblTotals->text(), "45.50");
}

TEST_F(TreatmentEdit, DeletingRemovesEveryOwnedPriceRow)
{
    struct Case {
        int entryRow;
        QStringList priceCodes;
        QStringList entryCodes;
    } cases[] = {
        {1, {"L0003", "H0001", "H0002", "L0002"}, {"L0003", "H0001"}},              // sheet rows wherever they lie
        {2, {"L0001", "H0001", "H0001", "H0002", "L0002"}, {"11", "H0001"}},
        {3, {"L0001", "L0003", "H0001", "H0002", "L0002"}, {"11", "L0003"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.entryRow);
        threeKinds();
        // The deletion works on the selected row, so the selection decides which entry row and
        // which price rows go.
        s->select(k.entryRow, Col::Name);
        tab->CmdCliDel_Click();
        EXPECT_EQ(column(p, Col::Code), k.priceCodes);
        EXPECT_EQ(column(s, Col::Code), k.entryCodes);
        // The remaining entry rows are numbered again from 1, in both No and Sequence, leaving no
        // gap.
        EXPECT_EQ(column(s, Col::No), QStringList({"1", "2"}));
        EXPECT_EQ(column(s, Col::Sequence), QStringList({"1", "2"}));
        // The number of price rows left differs by case, four for the sheet and five for either
        // item, so the expected numbers are built from the row count.
        QStringList numbers;
        for (int i = 1; i < p->rows(); ++i)
            numbers << QString::number(i);
        EXPECT_EQ(column(p, Col::No), numbers);
        s->setRows(1);
        p->setRows(1);
    }
}

TEST_F(TreatmentEdit, DeletingOneOfTwoRowsOfTheSameSheetKeepsTheOtherOnesPriceRows)
{
    // Sheet 11 entered twice: of each of the sheet's items the n-th entry row owns the n-th row.
    struct Case {
        // Both entry rows carry the same codes, so the notes tell their price rows apart. Deleting
        // the first takes price rows 1 and 2 and leaves "other", "second", "second"; deleting the
        // second takes rows 4 and 5.
        int deleted;
        QStringList codes, notes;
    } cases[] = {
        {1, {"L0002", "L0001", "H0001"}, {"other", "second", "second"}},
        {2, {"L0001", "H0001", "L0002"}, {"first", "first", "other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        for (int r : {1, 2})
            put(s, r, {{Col::Name, "输液套餐"}, {Col::Code, "11"}, {Col::Tymdm, "11"}, {Col::Quantity, "1"}});
        put(p, 1, {{Col::Code, "L0001"}, {Col::Tymdm, "11"}, {Col::Note, "first"}});
        put(p, 2, {{Col::Code, "H0001"}, {Col::Tymdm, "11"}, {Col::Note, "first"}});
        put(p, 3, {{Col::Code, "L0002"}, {Col::Tymdm, "12"}, {Col::Note, "other"}});
        put(p, 4, {{Col::Code, "L0001"}, {Col::Tymdm, "11"}, {Col::Note, "second"}});
        put(p, 5, {{Col::Code, "H0001"}, {Col::Tymdm, "11"}, {Col::Note, "second"}});
        s->select(c.deleted, Col::Name);
        tab->CmdCliDel_Click();
        EXPECT_EQ(column(p, Col::Code), c.codes);
        EXPECT_EQ(column(p, Col::Note), c.notes);
        EXPECT_EQ(column(s, Col::Code), QStringList({"11"}));
        s->setRows(1);
        p->setRows(1);
    }
}

TEST_F(TreatmentEdit, ARowJustAboveARemovedOneIsTestedInFull)
{
    // A split item owns its row under the sheet id (test B) and its row under its own code
    // (test E); lying one above the other, both go.
    put(s, 1, {{Col::Code, "H0001"}, {Col::Tymdm, "13"}});
    // Same sheet but another item, so the split entry row does not own it and it is the one row
    // left.
    put(p, 1, {{Col::Code, "H0002"}, {Col::Tymdm, "13"}});
    put(p, 2, {{Col::Code, "H0001"}, {Col::Tymdm, "13"}});
    // Removing a row moves those below it up by one. With two owned rows next to each other, a
    // walk that lost its place after a removal would leave one of them behind.
    put(p, 3, {{Col::Code, "H0001"}, {Col::Tymdm, "H0001"}});
    s->select(1, Col::Name);
    tab->CmdCliDel_Click();
    EXPECT_EQ(column(p, Col::Code), QStringList({"H0002"}));
}

TEST_F(TreatmentEdit, BlankAndLastRowsAndAddingRows)
{
    threeKinds();
    // A row without any codes. The price rows stay at seven with the header, so empty codes are
    // not taken as a match on deletion either.
    put(s, 4, {});
    s->select(4, Col::Name);
    tab->CmdCliDel_Click();  // a blank row takes no price row with it
    EXPECT_EQ(p->rows(), 7);
    EXPECT_EQ(s->rows(), 4);

    s->setRows(2);
    s->select(1, Col::Name);
    tab->CmdCliDel_Click();
    EXPECT_EQ(s->rows(), 1);  // the header only
    tab->CmdCliDel_Click();   // nothing selected: nothing happens
    EXPECT_EQ(s->rows(), 1);

    // Read only now, since deleting the sheet's entry row above took its price rows along. As the
    // header is row 0, the old row count is also the index and the No of the row about to be
    // added.
    const int priceRows = p->rows();
    tab->CmdAddClinic_Click();
    EXPECT_EQ(s->rows(), 2);
    EXPECT_EQ(at(s, 1, Col::No), "1");
    EXPECT_EQ(p->rows(), priceRows + 1);
    EXPECT_EQ(at(p, priceRows, Col::No), QString::number(priceRows));
    EXPECT_TRUE(at(p, priceRows, Col::Code).isEmpty());
}

TEST_F(TreatmentEdit, AmountsAndTotalsWithTheCount)
{
    // The amount is price × quantity, times the count while the box is ticked: 12.5 × 2 × 3 = 75.
    // The cell keeps the full product, 0.333 × 3 × 3 = 2.997, and only the label is rounded to two
    // places, 3.00.
    struct Case {
        const char* price;
        const char* quantity;
        int ticked;
        const char* count;
        const char* amount;
        const char* label;
    } cases[] = {
        {"12.5", "2", 0, "1", "25", "25.00"},
        {"12.5", "2", 1, "3", "75", "75.00"},
        {"12.5", "2", 0, "3", "25", "25.00"},  // the count applies only while ticked
        {"123456.78", "1", 0, "1", "123456.78", "123456.78"},
        {"0.333", "3", 1, "3", "2.997", "3.00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.price) + " x " + k.quantity + " x " + k.count);
        // The switch and the count are set without signals, so no recalculation runs before the
        // rows are in place and the amounts come from the calls below.
        cf->ChkLLxm->setValueQuietly(k.ticked);
        cf->txtLLCs->blockSignals(true);
        cf->txtLLCs->setText(QString::fromUtf8(k.count));
        cf->txtLLCs->blockSignals(false);
        for (Grid* g : {s, p}) {
            g->setRows(3);  // a blank row below adds nothing
            put(g, 1, {{Col::Price, k.price}, {Col::Quantity, k.quantity}});
            // A row without a price is skipped, not set to zero: its amount text survives and adds
            // nothing to the total.
            put(g, 2, {{Col::Price, ""}, {Col::Quantity, "1"}, {Col::Amount, "keep"}});
            // Each grid has its own method, but both write to the same label, so the label is
            // checked before the other grid's turn.
            if (g == s)
                tab->ShowTreatmentEntryTotal();
            else
                tab->ShowTreatmentTotal();
            EXPECT_EQ(at(g, 1, Col::Amount), QString::fromUtf8(k.amount));
            EXPECT_EQ(at(g, 2, Col::Amount), "keep");
            EXPECT_EQ(tab->lblTotals->text(), QString::fromUtf8(k.label));
        }
    }
}

TEST_F(TreatmentEdit, ThePhysiotherapySwitchAndCount)
{
    cf->txtCnDiag->setText(QStringLiteral(" 腰痛 "));
    put(s, 1, {{Col::Price, "12.5"}, {Col::Quantity, "2"}});
    cf->txtLLCs->setText(QStringLiteral("3"));
    // Ticking enables the count field and recomputes at once, 12.5 × 2 × 3 = 75. Unticking brings
    // back 25 and disables the field but keeps the 3 for the next tick.
    cf->ChkLLxm->setValue(1);
    EXPECT_TRUE(cf->txtLLCs->isEnabled());
    EXPECT_EQ(at(s, 1, Col::Amount), "75");
    cf->ChkLLxm->setValue(0);
    EXPECT_FALSE(cf->txtLLCs->isEnabled());
    EXPECT_EQ(cf->txtLLCs->text(), "3");
    EXPECT_EQ(at(s, 1, Col::Amount), "25");
    cf->ChkLLxm->setValue(1);
    // Ticking adds the diagnosis to the chooser's list each time, without looking for a duplicate.
    ASSERT_EQ(cf->CobDiagZL->LstValue->count(), 2);  // once per tick, untrimmed
    EXPECT_EQ(cf->CobDiagZL->LstValue->item(1)->text(), " 腰痛 ");

    cf->txtCnDiag->setText(QStringLiteral("  "));
    cf->ChkLLxm->setValue(0);
    // A diagnosis of blanks only is not added, so the count stays at 2.
    cf->ChkLLxm->setValue(1);
    EXPECT_EQ(cf->CobDiagZL->LstValue->count(), 2);

    cf->txtLLCs->setText(QStringLiteral("2"));  // a change recomputes the entry rows
    EXPECT_EQ(at(s, 1, Col::Amount), "50");
    EXPECT_EQ(tab->lblTotals->text(), "50.00");
    // Had the leading 3 been read as the count, the amount would have become 75. It stays at 50.
    cf->txtLLCs->setText(QStringLiteral("3次"));  // no number: no recomputing
    EXPECT_EQ(at(s, 1, Col::Amount), "50");

    for (const char* text : {"3次", "", "abc"}) {
        // Starts false here and true in the valid case below, so the handler has to set the flag
        // itself both ways.
        bool cancel = false;
        cf->txtLLCs->setText(QString::fromUtf8(text));
        tab->txtLLCs_Validate(cancel);
        EXPECT_TRUE(cancel) << text;
    }
    bool cancel = true;
    cf->txtLLCs->setText(QStringLiteral("4"));
    tab->txtLLCs_Validate(cancel);
    EXPECT_FALSE(cancel);
}

// The diagnosis chooser opens whole, 确定 and 取消 included, over the grids, and goes back to
// its size when it closes.
TEST_F(TreatmentEdit, OpenDiagnosisListIsNotCutOff)
{
    auto* picker = cf->CobDiagZL;
    QWidget* frame = picker->parentWidget();
    const QSize closedFrame = frame->size(), closedPicker = picker->size();
    // The second round opens from the state the first one left, so a size that was not fully
    // restored would show.
    for (int round = 0; round < 2; ++round) {
        picker->cmdSelect->click();
        ASSERT_TRUE(picker->isListOpen());
        // A child widget is clipped to its parent, so the frame has to make room for the opened
        // list.
        EXPECT_TRUE(frame->rect().contains(picker->geometry()));
        // The buttons may sit in nested widgets, so their rectangles are mapped to the picker's
        // coordinates before the comparison.
        for (QWidget* w : {static_cast<QWidget*>(picker->cmdOK), static_cast<QWidget*>(picker->CmdCancel)})
            EXPECT_TRUE(picker->rect().contains(QRect(w->mapTo(picker, QPoint()), w->size()))) << w->objectName().toStdString();
        // Qt keeps sibling widgets in stacking order, and the later child is drawn on top.
        const QObjectList siblings = frame->children();
        EXPECT_GT(siblings.indexOf(picker), siblings.indexOf(cf->frCli)) << "in front of the grids";
        picker->cmdSelect->click();
        ASSERT_FALSE(picker->isListOpen());
        EXPECT_EQ(frame->size(), closedFrame);
        EXPECT_EQ(picker->size(), closedPicker);
    }
}

}  // namespace
