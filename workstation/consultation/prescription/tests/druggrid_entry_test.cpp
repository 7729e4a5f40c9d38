// Drug entry by input code in the name column: the pinyin procedure over the data folder,
// the stock picker answered through the modal seam, the row fill.
#include "platform/desktop/twips.h"
#include "workstation/consultation/prescription/tests/druggrid_fixture.h"

using namespace druggridtest;
using lookuptest::choose;
using lookuptest::closeWithoutChoice;
using lookuptest::shown;

namespace {

// Drives drug entry from a typed input code to a filled row. Committing the name cell starts the
// look-up; a match opens the picker as a modal dialog, and the chosen batch goes to FillDrugRow,
// which writes the current row. Since the dialog blocks, its answer has to be queued with
// answerModal before the commit or key press that opens it. shown() records the pickers that were
// opened and, like the session's messages, has to be cleared by the test. A refused entry leaves
// the editor open, so the tests cancel it before going on.
enum class Answer { None, First, Close };

// One typed code with its queued picker answer and the row expected afterwards. Cases where no
// picker opens use Answer::None, since an unused answer fails the check at the end of the loop.
struct EntryCase {
    const char* what;
    int kind;             // 1 西药, 2 中药, 3 成药
    const char* typed;
    Answer answer;
    bool emergency;
    const char* doses;    // txtJS
    bool accepted;
    const char* name;     // column 3 afterwards (of the cell behind a refused editor)
    const char* code;     // column 13
    const char* category; // column 31
    const char* pharmacy; // column 17
    const char* doseCount;  // column 18
    // One text serves both columns because the fill writes them together: "1" for class B, nothing
    // for the others.
    const char* doseAndDays;  // columns 6 and 10, "" when not written
    int pickers;
};

}  // namespace

TEST_F(DrugGrid, EntryByInputCode)
{
    // The list is filled from index 1, each entry holding code and name, so a pharmacy name chosen
    // in CobYJ can be turned into its code.
    glbPublic::gDeptList.redim(2);
    glbPublic::gDeptList[1] = {QStringLiteral("XF"), QStringLiteral("西药房")};
    glbPublic::gDeptList[2] = {QStringLiteral("ZF"), QStringLiteral("中药房")};
    cf->CobYJ->addItems({QStringLiteral("中药房"), QStringLiteral("西药房")});
    cf->CobYJ->setCurrentIndex(1);

    // A failed look-up, or a picker closed without a choice, leaves the code plus (无库存) in the
    // cell with apostrophes doubled, so Q'Q becomes Q''Q. The dose count is written even then. It
    // takes the number in txtJS, but 0 or a non-number becomes 1.
    const EntryCase cases[] = {
        {"found", 1, "MF", Answer::First, false, "1", true, "吗啡", "D2", "西药", "XF", "1", "", 1},
        {"lower-case code", 1, "dxp", Answer::First, false, "1", true, "地西泮", "D3", "西药", "XF", "1", "", 1},
        {"nothing matches", 1, "QQQ", Answer::None, false, "1", false, "QQQ(无库存)", "", "西药", "", "1", "", 0},
        {"picker closed", 1, "MF", Answer::Close, false, "1", false, "MF(无库存)", "", "西药", "", "1", "", 1},
        {"apostrophe found", 1, "OB'X", Answer::First, false, "1", true, "奥'布", "D'6", "西药", "XF", "1", "", 1},
        {"apostrophe doubled in the marker", 1, "Q'Q", Answer::None, false, "1", false, "Q''Q(无库存)", "", "西药", "",
         "1", "", 0},
        {"hostile code finds nothing", 1, "x' or '1'='1", Answer::None, false, "1", false,
         "x'' or ''1''=''1(无库存)", "", "西药", "", "1", "", 0},
        {"emergency: the pharmacy of CobYJ", 1, "MF", Answer::First, true, "1", true, "吗啡", "D2", "西药", "WX", "1",
         "", 1},
        {"patent: class B, Chinese pharmacy", 3, "TBKL", Answer::First, false, "1", true, "头孢克洛", "D1", "中药", "ZF",
         "1", "1", 1},
        {"herbal with 3 doses", 2, "TBKL", Answer::First, false, "3", true, "头孢克洛", "D1", "中药", "ZF", "3", "1", 1},
        {"herbal with 0 doses", 2, "TBKL", Answer::First, false, "0", true, "头孢克洛", "D1", "中药", "ZF", "1", "1", 1},
        {"herbal with a non-number", 2, "TBKL", Answer::First, false, "x", true, "头孢克洛", "D1", "中药", "ZF", "1", "1",
         1},
        {"western drug not in the Chinese pharmacy", 2, "MF", Answer::None, false, "1", false, "MF(无库存)", "", "西药",
         "", "1", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tab->FormatDrugGrid();
        // Clears what the previous case wrote. The category is left alone because refused entries
        // expect to find 西药 in it.
        for (int col = DrugCol::Name; col < DrugCol::Count; ++col)
            if (col != DrugCol::Category)
                put(1, col, QString());
        platform::desktop::OptionButton* kinds[] = {cf->opt1, cf->opt2, cf->opt3};
        kinds[c.kind - 1]->setValueQuietly(true);
        cf->txtJS->setText(QString::fromUtf8(c.doses));
        glbPublic::gEmergencyMode = c.emergency ? QStringLiteral("1") : QString();
        // The emergency code WX differs from both codes in the department list, so finding it in
        // column 17 shows that the row takes this global and not the code behind CobYJ.
        glbPublic::gWestPharmacyCode = c.emergency ? QStringLiteral("WX") : QStringLiteral("XF");
        shown().clear();
        session.clearRecords();
        if (c.answer == Answer::First)
            session.answerModal(choose(0));
        else if (c.answer == Answer::Close)
            session.answerModal(closeWithoutChoice());

        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(commit(1, DrugCol::Name, typed), c.accepted);
        EXPECT_EQ(int(shown().size()), c.pickers);
        // Checked for refused entries too: the cell already holds the marker while the open editor
        // still holds the plain code.
        EXPECT_EQ(cell(1, DrugCol::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(cell(1, DrugCol::Code), QString::fromUtf8(c.code));
        EXPECT_EQ(cell(1, DrugCol::Category), QString::fromUtf8(c.category));
        EXPECT_EQ(cell(1, DrugCol::Pharmacy), QString::fromUtf8(c.pharmacy));
        EXPECT_EQ(cell(1, DrugCol::DoseCount), QString::fromUtf8(c.doseCount));
        EXPECT_EQ(cell(1, DrugCol::Dose), QString::fromUtf8(c.doseAndDays));
        EXPECT_EQ(cell(1, DrugCol::Days), QString::fromUtf8(c.doseAndDays));
        if (c.accepted) {
            EXPECT_FALSE(g->isEditing());
            EXPECT_TRUE(cf->CmdPreDel->isEnabled());
            EXPECT_TRUE(cf->CmdChiPresc->isEnabled());
            EXPECT_TRUE(cf->CmdAddPreRow->isEnabled());
        } else {
            // The refused edit keeps the editor with what was typed.
            EXPECT_TRUE(g->isEditing());
            EXPECT_EQ(g->editText(), typed);
            g->cancelEditing();
        }
        // A leftover answer would be given to the next case's picker and shift the results from
        // there on.
        EXPECT_EQ(session.pendingModalAnswers(), 0);
        // Disabled again so that the next accepted case has to enable them itself.
        for (QPushButton* b : {cf->CmdPreDel, cf->CmdChiPresc, cf->CmdAddPreRow})
            b->setEnabled(false);
    }
}

TEST_F(DrugGrid, EntryOnlyWhenTheNameChanged)
{
    put(1, DrugCol::Name, "吗啡");
    put(1, DrugCol::DoseCount, "7");
    g->select(1, DrugCol::Name);
    ASSERT_TRUE(g->editCell());
    bool cancel = false;
    // Called with the editor open and its text untouched. No answer is queued, so a look-up here
    // would show up as a picker in shown().
    tab->vsFc_ValidateEdit(1, DrugCol::Name, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(cell(1, DrugCol::DoseCount), "7") << "an unchanged name touches nothing";
    EXPECT_TRUE(g->finishEditing());
    EXPECT_TRUE(shown().empty());

    // A batch without usable stock leaves the row; the cell keeps its earlier text.
    session.answerModal([](QDialog* d) {
        const int r = choose(0)(d);
        // Set after choose(0), so that zero is the last value written to usable; the dialog still
        // returns its normal result. The commit then counts as accepted although FillDrugRow
        // writes nothing.
        dynamic_cast<outpdata::PickerForm*>(d)->usable = 0;
        return r;
    });
    EXPECT_TRUE(commit(1, DrugCol::Name, "MF"));
    EXPECT_EQ(cell(1, DrugCol::Name), "吗啡");
    EXPECT_EQ(cell(1, DrugCol::Code), "");

    // The picker opens below the row being entered: one row lower for the next row.
    g->setRows(3);
    session.answerModal(closeWithoutChoice());
    session.answerModal(closeWithoutChoice());
    shown().clear();
    EXPECT_FALSE(commit(1, DrugCol::Name, "MF"));
    g->cancelEditing();
    EXPECT_FALSE(commit(2, DrugCol::Name, "MF"));
    g->cancelEditing();
    ASSERT_EQ(shown().size(), 2u);
    // The row height is in twips and the picker position in pixels. The comparison allows one
    // pixel because each position may be rounded on its own.
    const int rowPixels = platform::desktop::twipsToPixelsY(g->rowHeight(1), g);
    EXPECT_NEAR(shown()[1].pos.y() - shown()[0].pos.y(), rowPixels, 1);
    EXPECT_EQ(shown()[1].pos.x(), shown()[0].pos.x());
}

TEST_F(DrugGrid, EntryThroughKeys)
{
    // Typing the code and Enter: the look-up fills the row, the cursor goes on to the dose.
    session.answerModal(choose(0));
    g->select(1, DrugCol::Name);
    QTest::keyClicks(g, "mf");
    ASSERT_TRUE(g->isEditing());
    // Enter runs the whole look-up, modal picker included, before this call returns, so the row
    // can be checked straight away.
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(cell(1, DrugCol::Name), "吗啡");
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), DrugCol::Dose);

    // Nothing found: the editor stays on the name with the code; the cursor does not move.
    g->select(1, DrugCol::Name);
    QTest::keyClicks(g, "zzz");
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_TRUE(g->isEditing());
    EXPECT_EQ(g->editText(), "zzz");
    EXPECT_EQ(g->col(), DrugCol::Name);
    // Cell and editor differ on purpose: the marker is in the cell, while the editor keeps the
    // bare code for correction.
    EXPECT_EQ(cell(1, DrugCol::Name), "zzz(无库存)");
}

TEST_F(DrugGrid, FillDrugRowColumns)
{
    OrderItemLine line;
    line.PhamCode = "Y001";
    line.PhamName = "阿莫西林胶囊";
    line.PhamSpec = "0.25g";
    line.PhamUnit = "粒";
    line.Retail = 0.35;
    line.OutpClass = "O1";
    line.InpClass = "I1";
    line.SubjClass = "S1";
    line.ReckClass = "R1";
    line.MrClass = "M1";
    line.Material = "MAT";
    line.PackSpec = "0.25g*24";
    line.BatchTime = "2024-01-01";
    line.PackAmount = 24;
    line.PackUnit = "盒";
    line.Usable = 100;
    line.DosUnit = "g";
    line.DosAmount = 0.25;
    line.ToxiProperty = "抗菌药品";
    line.PhamForm = "胶囊";
    line.FactoryId = "F1";
    line.YbFound = 4;

    // FillDrugRow takes no row argument and works on the grid's current row, so the selection must
    // come first.
    g->select(1, DrugCol::Name);
    put(1, DrugCol::Dose, "2");
    put(1, DrugCol::Frequency, "每日两次");
    put(1, DrugCol::OwnDrug, "自备药");
    put(1, DrugCol::SkinTest, "+");
    // Class "a" counts as western: category 西药, pharmacy XF, and no default dose or days. The
    // second argument must not turn up in the row.
    tab->FillDrugRow("a", "ignored", line);
    // Column 5 is the package price, 0.35 * 24 = 8.4, while column 19 keeps the unit price. Dose,
    // frequency, own-drug mark and skin test set beforehand must survive the fill.
    const std::pair<int, const char*> expected[] = {
        {3, "阿莫西林胶囊"}, {37, "阿莫西林胶囊"}, {38, "Y001"}, {4, "0.25g*24"}, {22, "盒"}, {5, "8.4"},
        {13, "Y001"}, {14, "2024-01-01"}, {15, "0.25g"}, {16, "粒"}, {19, "0.35"}, {20, "24"}, {36, "100"},
        {21, "0.25"}, {7, "g"}, {24, "O1"}, {25, "I1"}, {26, "S1"}, {27, "R1"}, {28, "M1"}, {30, "4"},
        {41, "抗菌药品"}, {45, "MAT"}, {39, "胶囊"}, {40, "F1"}, {31, "西药"}, {17, "XF"},
        {6, "2"}, {8, "每日两次"}, {10, ""}, {11, ""}, {29, "自备药"}, {34, "+"},
    };
    for (const auto& [col, text] : expected)
        EXPECT_EQ(cell(1, col), QString::fromUtf8(text)) << col;

    // Class B: the Chinese pharmacy, dose and days "1".
    tab->FillDrugRow("B", {}, line);
    EXPECT_EQ(cell(1, DrugCol::Category), "中药");
    EXPECT_EQ(cell(1, DrugCol::Pharmacy), "ZF");
    EXPECT_EQ(cell(1, DrugCol::Dose), "1");
    EXPECT_EQ(cell(1, DrugCol::Days), "1");

    // Nothing usable, or no data row: nothing written.
    tab->FormatDrugGrid();
    put(1, DrugCol::Name, "");
    line.Usable = 0;
    tab->FillDrugRow("A", {}, line);
    EXPECT_EQ(cell(1, DrugCol::Name), "");
    line.Usable = 5;
    // Only the header row is left, so a fill that did not check for a data row would overwrite the
    // column title.
    g->setRows(1);
    tab->FillDrugRow("A", {}, line);
    EXPECT_EQ(cell(0, DrugCol::Name), "名称");
}

TEST_F(DrugGrid, EntryReportsAMissingKitAndGoesOn)
{
    // With the drug-safety switch on and no kit on this workstation, the western drug's
    // information cannot be sent: that is reported and the row is still entered.
    glbPublic::gDtJk = QStringLiteral("1");
    session.answerModal(choose(0));
    EXPECT_TRUE(commit(1, DrugCol::Name, "MF"));
    EXPECT_EQ(cell(1, DrugCol::Name), "吗啡");
    EXPECT_EQ(cell(1, DrugCol::Code), "D2");
    EXPECT_FALSE(g->isEditing());
    // Exactly one box: the failure is reported once and does not undo the row or reopen the
    // editor.
    EXPECT_EQ(criticalBoxes(), 1);
}
