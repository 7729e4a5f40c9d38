// The drug grid driven from the keyboard and the mouse: the cursor advance, appended rows,
// Esc, the list keys, read-only cells, cell-entry defaults and help, renumbering.
#include "platform/desktop/actionbar.h"
#include "workstation/consultation/prescription/tests/druggrid_fixture.h"

#include <QMenu>

using namespace druggridtest;

namespace {

// Drives the drug grid with real key and mouse events or by calling the tab's handlers, then reads
// back cell texts, cursor position and row count. The usual path is select(), which already runs
// the cell-entry defaults, then one key or HandleGridKey call, then the checks. Row 0 holds the
// captions, so setRows(4) means three data rows. The steps of a test share one grid, tab and
// screen state, so each step starts from the rows, mCurrentRow and mPrescSent that the step before
// left. Tests that set mPrescSent do so at the end, because nothing in them takes it back.
struct AdvanceCase {
    const char* category;
    int col;
    int row;  // row afterwards
    int to;   // column afterwards
};

}  // namespace

TEST_F(DrugGrid, EnterAdvance)
{
    // The western walk is 3, 6, 8, 9, 11, 23 and then column 3 of the next row. A column off the
    // walk, such as 7, 10 or 12, ends the row at once. The herbal walk is shorter: 3, 11, 23, so
    // 6, 8 and 10 already leave the row.
    const AdvanceCase cases[] = {
        {"西药", 3, 1, 6},   {"西药", 5, 1, 6},   {"西药", 6, 1, 8},    {"西药", 8, 1, 9},   {"西药", 9, 1, 11},
        {"西药", 11, 1, 23}, {"西药", 7, 2, 3},   {"西药", 10, 2, 3},   {"西药", 12, 2, 3},  {"西药", 23, 2, 3},
        {"中药", 3, 1, 11},  {"中药", 6, 2, 3},   {"中药", 8, 2, 3},    {"中药", 10, 2, 3},  {"中药", 11, 1, 23},
        {"中药", 23, 2, 3},  {"", 3, 1, 11},      {"", 9, 2, 3},        {"", 11, 1, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " column " + std::to_string(c.col));
        g->setRows(4);
        // All three data rows are refilled because the grid is reused from case to case and still
        // holds the previous category.
        for (int r = 1; r < 4; ++r)
            drugRow(r, QString::fromUtf8(c.category));
        g->select(1, c.col);
        // The key goes through the widget's own event handling, so the path from the grid to the
        // tab is tested too; later tests call HandleGridKey directly.
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->row(), c.row);
        EXPECT_EQ(g->col(), c.to);
        EXPECT_EQ(g->rows(), 4) << "no row appended before the last";
    }
}

// HandleGridKey takes true for the drug grid and false for the two treatment grids.
TEST_F(DrugGrid, NextToLastRowMovesDown)
{
    // Three data rows: the end of row 2 moves to row 3, the end of row 3 appends row 4.
    g->setRows(4);
    for (int r = 1; r < 4; ++r)
        drugRow(r, "西药");
    // Days is column 10, which is off the western walk, so the key ends the row from here.
    g->select(2, DrugCol::Days);
    tab->HandleGridKey(true);
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->col(), DrugCol::Name);
    EXPECT_EQ(g->rows(), 4);
    // Row 3 is the last of 4 rows, so the same key now makes a fifth row and puts the cursor on
    // row 4.
    g->select(3, DrugCol::Days);
    tab->HandleGridKey(true);
    EXPECT_EQ(g->rows(), 5);
    EXPECT_EQ(g->row(), 4);

    // The treatment grids the same way, from their column 11.
    for (Grid* t : {cf->vsFcClinicS, cf->vsFcClinic}) {
        t->setCols(23);
        t->setRows(4);
    }
    // One HandleGridKey(false) call moves both treatment grids, so both are placed before it and
    // both are checked after it.
    cf->vsFcClinicS->select(2, 11);
    cf->vsFcClinic->select(2, 11);
    tab->HandleGridKey(false);
    EXPECT_EQ(cf->vsFcClinicS->row(), 3);
    EXPECT_EQ(cf->vsFcClinic->row(), 3);
    EXPECT_EQ(cf->vsFcClinicS->col(), 3);
    EXPECT_EQ(cf->vsFcClinicS->rows(), 4);
    // With both cursors on the last row, the single call appends a row to each grid.
    cf->vsFcClinicS->select(3, 11);
    cf->vsFcClinic->select(3, 11);
    tab->HandleGridKey(false);
    EXPECT_EQ(cf->vsFcClinicS->rows(), 5);
    EXPECT_EQ(cf->vsFcClinic->rows(), 5);
    EXPECT_EQ(cf->vsFcClinicS->textMatrix(4, 0), "4");
    EXPECT_EQ(cf->vsFcClinicS->textMatrix(4, 1), "4");
    EXPECT_EQ(cf->vsFcClinicS->textMatrix(4, 2), "4");
    // RenumberRows leaves column 1 of vsFcClinic alone, as the Renumbering test shows, so this "4"
    // has to come from the append itself.
    EXPECT_EQ(cf->vsFcClinic->textMatrix(4, 1), "4");
    EXPECT_EQ(cf->vsFcClinic->textMatrix(4, 2), "4");
    EXPECT_EQ(cf->vsFcClinic->textMatrix(4, 0), "4") << "renumbered";

    // Their column walk.
    const int walk[][3] = {{0, 1, 4}, {0, 4, 8}, {0, 8, 11}, {0, 9, 9}, {1, 1, 4}, {1, 4, 11}, {1, 8, 8}};
    // Each entry is the grid (0 vsFcClinicS, 1 vsFcClinic), the column before and the column
    // after. From column 4 the first grid stops at 8 while the second goes straight to 11; {0, 9,
    // 9} and {1, 8, 8} are columns where the cursor stays.
    for (const auto& w : walk) {
        Grid* t = w[0] == 0 ? cf->vsFcClinicS : cf->vsFcClinic;
        Grid* other = w[0] == 0 ? cf->vsFcClinic : cf->vsFcClinicS;
        t->select(1, w[1]);
        // The call also acts on the other grid, so that one is parked in row 1, away from its
        // end-of-row column 11.
        other->select(1, 9);
        tab->HandleGridKey(false);
        EXPECT_EQ(t->col(), w[2]) << w[0] << " from " << w[1];
        EXPECT_EQ(t->row(), 1);
    }
}

namespace {

struct AppendCase {
    const char* what;
    const char* category;  // of the last row
    // Number of the chosen kind button, counted from 1: opt1, opt2, opt3.
    int kind;
    const char* newCategory;
    const char* dose;       // columns 6 and 10 of the new row
    bool groupMarks;        // columns 0, 42, 44 the row number, 1 "●", 2 and 43 "1"
};

}  // namespace

// The new row's category follows the chosen kind and not the row above. Dose and days become "1"
// when either the last row or the kind is herbal, and the group marks appear just for a western
// row under the western kind. So a western row 2 with kind 2 gives a row 3 of category 中药 with
// dose and days "1" and no marks.
TEST_F(DrugGrid, AppendedRowDefaults)
{
    const AppendCase cases[] = {
        {"western row, western kind", "西药", 1, "西药", "", true},
        {"western row, herbal kind", "西药", 2, "中药", "1", false},
        {"western row, patent kind", "西药", 3, "", "", false},
        {"herbal row, western kind", "中药", 1, "西药", "1", false},
        {"herbal row, herbal kind", "中药", 2, "中药", "1", false},
        {"herbal row, patent kind", "中药", 3, "", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilding cuts the grid to one data row, which drops the rows the previous case filled
        // and appended.
        tab->FormatDrugGrid();
        g->setRows(3);
        drugRow(1, "西药");
        drugRow(2, QString::fromUtf8(c.category));
        platform::desktop::OptionButton* kinds[] = {cf->opt1, cf->opt2, cf->opt3};
        // The quiet setter marks the button without running the kind switch, which could ask a
        // question or rebuild the rows.
        kinds[c.kind - 1]->setValueQuietly(true);
        // Defaults are filled when the entered row differs from mCurrentRow. No data row has
        // number 0, so the next select counts as entering a new row.
        cf->state().mCurrentRow = 0;
        // DoctorNote is the last stop of both the western and the herbal walk, so the key ends the
        // row in each case.
        g->select(2, DrugCol::DoctorNote);
        tab->HandleGridKey(true);
        // Stops the test here if nothing was appended, since the checks below read row 3.
        ASSERT_EQ(g->rows(), 4);
        EXPECT_EQ(g->row(), 3);
        EXPECT_EQ(g->col(), DrugCol::Name);
        EXPECT_EQ(cell(3, DrugCol::Category), QString::fromUtf8(c.newCategory));
        EXPECT_EQ(cell(3, DrugCol::Dose), QString::fromUtf8(c.dose));
        EXPECT_EQ(cell(3, DrugCol::Days), QString::fromUtf8(c.dose));
        EXPECT_EQ(cell(3, DrugCol::No), "3") << "renumbered";
        // The order is columns 42, 44, 1, 2, 43. Column 0 is checked apart from these because
        // renumbering fills it in all cases.
        const QStringList marks = {cell(3, 42), cell(3, 44), cell(3, 1), cell(3, 2), cell(3, 43)};
        EXPECT_EQ(marks, c.groupMarks ? QStringList({"3", "3", "●", "1", "1"}) : QStringList({"", "", "", "", ""}));
        // Entering the row gave it the cell-entry defaults.
        EXPECT_EQ(cell(3, DrugCol::Frequency), "每日三次");
        EXPECT_EQ(cell(3, DrugCol::OwnDrug), "非自备");
    }

    // A prescription already sent appends nothing (and still moves down inside the grid).
    tab->FormatDrugGrid();
    cf->opt1->setValueQuietly(true);
    g->setRows(3);
    drugRow(1, "西药");
    drugRow(2, "西药");
    cf->state().mPrescSent = true;
    g->select(1, DrugCol::Days);
    tab->HandleGridKey(true);
    EXPECT_EQ(g->row(), 2);
    tab->HandleGridKey(true);  // column 3 → dose
    // Row 2 is the last one, so this is the position where an unsent prescription would grow; here
    // the row count stays 3 and the cursor stays in row 2.
    g->select(2, DrugCol::Days);
    tab->HandleGridKey(true);
    EXPECT_EQ(g->rows(), 3);
    EXPECT_EQ(g->row(), 2);
}

// Under the patent kind, moving to the next row gives dose and days a "1" just where they are
// empty. Row 2 arrives with 2, 5 and 10 and keeps them, while row 3 arrives empty and is filled.
TEST_F(DrugGrid, PatentDoseKept)
{
    cf->opt3->setValueQuietly(true);
    g->setRows(4);
    for (int r = 1; r < 4; ++r)
        drugRow(r, "中药");
    put(2, DrugCol::Dose, "2");
    put(2, DrugCol::Days, "5");
    put(2, DrugCol::Quantity, "10");
    // The rows are herbal, and the herbal walk has no stop at the dose, so Enter goes straight to
    // row 2.
    g->select(1, DrugCol::Dose);
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_EQ(g->row(), 2);
    EXPECT_EQ(cell(2, DrugCol::Dose), "2");
    EXPECT_EQ(cell(2, DrugCol::Days), "5");
    EXPECT_EQ(cell(2, DrugCol::Quantity), "10");
    // Empty cells of the next row get "1".
    g->select(2, DrugCol::Days);
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_EQ(g->row(), 3);
    EXPECT_EQ(cell(3, DrugCol::Dose), "1");
    EXPECT_EQ(cell(3, DrugCol::Days), "1");
}

TEST_F(DrugGrid, EscClearsRow)
{
    g->setRows(3);
    drugRow(1, "西药");
    drugRow(2, "西药");
    put(2, DrugCol::Dose, "2");
    put(2, DrugCol::DoctorNote, "饭后");
    // The cursor starts away from the name column so that its return there can be seen.
    g->select(2, DrugCol::Dose);
    QTest::keyClick(g, Qt::Key_Escape);
    // Clearing runs from the name through the dose count. The doctor's note lies behind that range
    // and survives.
    for (int c = DrugCol::Name; c <= DrugCol::DoseCount; ++c)
        EXPECT_EQ(cell(2, c), "") << c;
    EXPECT_EQ(cell(2, DrugCol::DoctorNote), "饭后");
    EXPECT_EQ(g->col(), DrugCol::Name);
    EXPECT_EQ(cell(1, DrugCol::Code), "D1") << "only the current row";

    // Inside an open editor too.
    put(1, DrugCol::Dose, "2");
    g->select(1, DrugCol::Dose);
    ASSERT_TRUE(g->editCell());
    // The one key press must both close the editor and clear the row, as it does with no editor
    // open.
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(cell(1, DrugCol::Code), "");

    // A prescription already sent is kept.
    drugRow(1, "西药");
    cf->state().mPrescSent = true;
    g->select(1, DrugCol::Name);
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(cell(1, DrugCol::Code), "D1");
}

TEST_F(DrugGrid, ListCycling)
{
    // Up and Down step through the column's list and wrap at its ends: for 口服, 静滴, 外用, Up from 口服
    // gives 外用 and Down from 外用 gives 口服. A text that is not in the list, such as 肌注, becomes
    // empty.
    struct Case {
        int col;
        const char* from;
        Qt::Key key;
        const char* to;
    } cases[] = {
        {9, "口服", Qt::Key_Down, "静滴"}, {9, "口服", Qt::Key_Up, "外用"},   {9, "外用", Qt::Key_Down, "口服"},
        {9, "肌注", Qt::Key_Down, ""},     {8, "每日三次", Qt::Key_Down, "每日两次"},
        {8, "每日三次", Qt::Key_Up, "每周一次"}, {8, "每周一次", Qt::Key_Down, "每日三次"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + " " + c.from);
        // Row 2 of three data rows leaves room for the cursor to move both up and down.
        g->setRows(4);
        drugRow(2, "西药");
        put(2, c.col, QString::fromUtf8(c.from));
        g->select(2, c.col);
        QTest::keyClick(g, c.key);
        EXPECT_EQ(cell(2, c.col), QString::fromUtf8(c.to));
        EXPECT_EQ(g->row(), c.key == Qt::Key_Down ? 3 : 1) << "the grid still moves the cursor";
    }

    // In the frequency column every key recomputes the quantity of the row it was pressed on.
    drugRow(2, "西药");
    put(2, DrugCol::Dose, "0.5");
    put(2, DrugCol::Days, "8");
    put(2, DrugCol::Frequency, "每日两次");
    // Emptied so that the "2" expected below can come from nothing but the calculation.
    put(2, DrugCol::Quantity, "");
    g->select(2, DrugCol::Frequency);
    QTest::keyClick(g, Qt::Key_Up);  // 每日三次: 2 units × 8 days × 3 = 48 units, 2 packages
    EXPECT_EQ(cell(2, DrugCol::Frequency), "每日三次");
    EXPECT_EQ(cell(2, DrugCol::Quantity), "2");
    put(2, DrugCol::Frequency, "每日两次");
    g->select(2, DrugCol::Frequency);
    QTest::keyClick(g, Qt::Key_Right);
    EXPECT_EQ(cell(2, DrugCol::Quantity), "2") << "32 units: 2 packages";
    // 2 units × 20 days × 2 = 80 units. A package begun counts as a whole one, so the quantity
    // rises from 2 to 4, which shows that a plain cursor key recalculates.
    put(2, DrugCol::Days, "20");
    g->select(2, DrugCol::Frequency);
    QTest::keyClick(g, Qt::Key_Right);
    EXPECT_EQ(cell(2, DrugCol::Quantity), "4") << "80 units";
}

TEST_F(DrugGrid, ReadOnlyColumns)
{
    g->setRows(2);
    drugRow(1, "西药");
    for (int c : {4, 5, 7, 12, 22, 31}) {
        // The layout hides some of these columns, 5 and 31 among them. Showing them first makes
        // sure the refusal comes from the read-only rule.
        g->setColHidden(c, false);
        g->select(1, c);
        EXPECT_FALSE(g->editCell()) << c;
    }
    for (int c : {3, 6, 8, 9, 10, 11, 23, 29, 34}) {
        g->select(1, c);
        EXPECT_TRUE(g->editCell()) << c;
        // Closes the editor without committing, so the next column starts from an unchanged row.
        g->cancelEditing();
    }
    // Editing the name keeps its text for the look-up's comparison.
    cf->state().mLastCellText = "old";
    g->select(1, DrugCol::Name);
    ASSERT_TRUE(g->editCell());
    EXPECT_EQ(cf->state().mLastCellText, "药1");
    g->cancelEditing();

    // Once the prescription is sent, columns that could be edited above are refused as well.
    cf->state().mPrescSent = true;
    for (int c : {3, 6, 23}) {
        g->select(1, c);
        EXPECT_FALSE(g->editCell()) << "sent: " << c;
    }
}

TEST_F(DrugGrid, CellEntryDefaultsAndHelp)
{
    const std::pair<int, const char*> help[] = {
        {3, "请输入药品的拼音字头，支持模糊查询"},
        {10, "请输入每次使用的天数。"},
        {21, "请输入每次使用的最小剂量。"},
        {23, "请输入医生嘱咐等内容。"},
        {29, "1、自备药 2、非自备药， 提示：自备药品不收费"},
        {34, "皮试标志 1、- 2、+ "},
        {6, ""},
        {11, ""},
    };
    g->setRows(4);
    // Columns 6 and 11 come last, when the label already holds a text, so the empty result shows
    // that entering them clears it.
    for (const auto& [col, text] : help) {
        g->select(1, col);
        EXPECT_EQ(cf->lblHelp->text(), QString::fromUtf8(text)) << col;
    }

    // Entering a row fills its empty cells once.
    put(2, DrugCol::ToxiCode, "4");
    put(3, DrugCol::ToxiCode, "4");
    // Row 3 already has usage, skin test and own-drug texts, so of the cells checked just the
    // frequency is left for the defaults.
    put(3, DrugCol::Usage, "静滴");
    put(3, DrugCol::SkinTest, "+");
    put(3, DrugCol::OwnDrug, "自备药");
    g->select(2, DrugCol::Name);
    EXPECT_EQ(cell(2, DrugCol::Frequency), "每日三次");
    EXPECT_EQ(cell(2, DrugCol::Usage), "口服");
    EXPECT_EQ(cell(2, DrugCol::SkinTest), "-");
    EXPECT_EQ(cell(2, DrugCol::OwnDrug), "非自备");
    EXPECT_EQ(cf->state().mCurrentRow, 2);
    // Emptied by hand while mCurrentRow is 2; moving within row 2 must not fill it again.
    put(2, DrugCol::SkinTest, "");
    g->select(2, DrugCol::Dose);
    EXPECT_EQ(cell(2, DrugCol::SkinTest), "") << "the same row again: nothing";
    g->select(3, DrugCol::Name);
    EXPECT_EQ(cell(3, DrugCol::Usage), "静滴");
    EXPECT_EQ(cell(3, DrugCol::SkinTest), "+");
    EXPECT_EQ(cell(3, DrugCol::OwnDrug), "自备药");
    EXPECT_EQ(cell(3, DrugCol::Frequency), "每日三次");

    // The own-drug and skin-test columns after an edit.
    EXPECT_TRUE(commit(3, DrugCol::OwnDrug, "自备药"));
    EXPECT_EQ(cell(3, DrugCol::OwnFlag), "0");
    EXPECT_TRUE(commit(3, DrugCol::OwnDrug, "非自备"));
    EXPECT_EQ(cell(3, DrugCol::OwnFlag), "1");
    // put() writes the cell without an edit, so the handler is called directly to show that an
    // empty skin test turns into "-".
    put(3, DrugCol::SkinTest, "");
    tab->vsFc_AfterEdit(3, DrugCol::SkinTest);
    EXPECT_EQ(cell(3, DrugCol::SkinTest), "-");

    // The right mouse button shows the prescription band as a menu.
    session.clearRecords();
    cf->show();
    // The click goes to the viewport, the child widget of the grid that receives mouse events.
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_EQ(session.popups().size(), 1);
    EXPECT_EQ(session.popups()[0].objectName, "tbPresc");
    EXPECT_TRUE(session.popups()[0].entries.contains("增加一行"));

    // A sent prescription changes nothing on entering a cell.
    cf->state().mPrescSent = true;
    // Column 3 has a help text of its own, so this marker would be overwritten if the entry code
    // still ran.
    cf->lblHelp->setText("kept");
    put(1, DrugCol::Frequency, "");
    g->select(1, DrugCol::Name);
    EXPECT_EQ(cf->lblHelp->text(), "kept");
    EXPECT_EQ(cell(1, DrugCol::Frequency), "");
}

TEST_F(DrugGrid, Renumbering)
{
    auto& st = cf->state();
    g->setRows(5);
    for (int r = 1; r < 5; ++r) {
        // A wrong number on purpose, so that each correct one below must have been written by
        // RenumberRows.
        put(r, DrugCol::No, "x");
        // Each cell names its own place, such as r2c8 for row 2, column 8, so a copied text shows
        // where it came from.
        for (int c : {8, 9, 10})
            put(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    cf->vsFcClinic->setCols(23);
    cf->vsFcClinic->setRows(3);
    cf->vsFcClinicS->setCols(23);
    cf->vsFcClinicS->setRows(3);

    tab->RenumberRows();
    for (int r = 1; r < 5; ++r)
        EXPECT_EQ(cell(r, DrugCol::No), QString::number(r));
    EXPECT_EQ(cell(3, 8), "r3c8");
    for (int r = 1; r < 3; ++r) {
        EXPECT_EQ(cf->vsFcClinic->textMatrix(r, 0), QString::number(r));
        // Renumbering writes just column 0 here, while vsFcClinicS gets the number in columns 0 to
        // 2.
        EXPECT_EQ(cf->vsFcClinic->textMatrix(r, 1), "");
        for (int c : {0, 1, 2})
            EXPECT_EQ(cf->vsFcClinicS->textMatrix(r, c), QString::number(r));
    }

    // An open group takes frequency, usage and days of the row above its first row.
    st.mGroupMode = true;
    // Row 3 takes columns 8, 9 and 10 from row 2, so r3c8 becomes r2c8. Row 4 keeps r4c8, because
    // the copy stops at the first row of the group.
    st.mGroupStartRow = 3;
    tab->RenumberRows();
    for (int c : {8, 9, 10})
        EXPECT_EQ(cell(3, c), QStringLiteral("r2c%1").arg(c));
    EXPECT_EQ(cell(4, 8), "r4c8");

    // A group starting at row 1 only renumbers; a grid not longer than the start row is left.
    st.mGroupStartRow = 1;
    // The row above row 1 is the caption row, so copying from it would replace this text with a
    // caption.
    put(1, 8, "own");
    tab->RenumberRows();
    EXPECT_EQ(cell(1, 8), "own");
    // The grid has 5 rows, numbered 0 to 4, so row 5 does not exist and the whole renumbering is
    // skipped: "y" stays.
    st.mGroupStartRow = 5;
    put(2, DrugCol::No, "y");
    tab->RenumberRows();
    EXPECT_EQ(cell(2, DrugCol::No), "y");
}
