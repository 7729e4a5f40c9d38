// Order-sheet templates imported through the template picker's calls.
#include "workstation/consultation/treatment/tests/treatment_fixture.h"
#include "workstation/consultation/ports/consultationscreen.h"

namespace {

using namespace treatmenttest;

// The fixture drives the import as a user would, through the button and the picker dialog, so the
// button's wiring in connectTreatment is tested along with the row writers. Sheet data crosses
// into the picker through static state that importSheets sets before each click.
class TreatmentSheets : public TreatmentScreen {
protected:
    // Ticks the templates in the picker and imports them as the picker does.
    void importSheets(std::vector<SheetPicker::Sheet> sheets)
    {
        SheetPicker::ticked() = std::move(sheets);
        session.answerModal([](QDialog* d) {
            static_cast<SheetPicker*>(d)->import();
            return int(QDialog::Rejected);
        });
        cf->CmdZsd->click();
    }
    // The split flag stays text, as FillGridCliTZSd takes it; these tests pass "0", "1" and "2".
    static SheetPicker::Sheet sheet(const char* id, const char* dept, const char* name, const char* split)
    {
        return {QString::fromUtf8(id), QString::fromUtf8(dept), QString::fromUtf8(name), QString::fromUtf8(split)};
    }
    // Cells come back in the order of cols, so each expected list reads in step with its column
    // list.
    static QStringList row(const Grid* g, int r, std::initializer_list<int> cols)
    {
        QStringList out;
        for (int c : cols)
            out << g->textMatrix(r, c);
        return out;
    }
};

TEST_F(TreatmentSheets, AnUnsplitSheetIsOneEntryRowOverItsPricedItems)
{
    // The add button is disabled and another tab is chosen first, so the checks after the import
    // prove that the import itself enables the buttons and brings the clinic tab forward.
    cf->CmdAddClinic->setEnabled(false);
    cf->TabStrWork->setCurrentIndex(frmCF::TabRecord);
    importSheets({sheet("11", "0105", "输液套餐", "0")});
    EXPECT_EQ(SheetPicker::lastOpener(), cf.get());
    EXPECT_TRUE(cf->CmdAddClinic->isEnabled());
    EXPECT_TRUE(cf->CmdCliDel->isEnabled());
    EXPECT_EQ(cf->TabStrWork->currentIndex(), frmCF::TabClinic);

    // The drug and the unpriced item are left out.
    ASSERT_EQ(s->rows(), 2);
    const auto entryCols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 18, 19, 20, 22};
    EXPECT_EQ(row(s, 1, entryCols), QStringList({"1", "1", "1", "输液套餐", "1", "/", "39.2", "项", "急诊科", "0105",
                                                 "39.2", "", "11", "输液套餐", "11", "39.2"}));
    // Row 0 is the heading, so three rows mean two price rows. Their amounts are 2 × 8 = 16 and 1
    // × 20 = 20.
    ASSERT_EQ(p->rows(), 3);
    const auto priceCols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 18, 19, 20, 21, 22};
    EXPECT_EQ(row(p, 1, priceCols), QStringList({"1", "1", "1", "静脉输液", "2", "次", "8", "次", "急诊科", "0105", "16",
                                                 "E", "E", "L0001", "输液套餐", "11", "2", "39.2"}));
    EXPECT_EQ(row(p, 2, priceCols), QStringList({"2", "1", "4", "血常规", "1", "次", "20", "次", "急诊科", "0105", "20",
                                                 "C", "C", "H0001", "输液套餐", "11", "1", "39.2"}));
    // The two totals differ for this sheet: the entry row carries the sheet's own price of 39.2,
    // while its price rows add up to 16 + 20 = 36. The label therefore shows which grid was summed
    // last.
    EXPECT_EQ(tab->lblTotals->text(), "36.00");  // the price grid's total, computed last
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(TreatmentSheets, SplitSheetsAreOneEntryRowPerItem)
{
    // One import mixes two split flags, which shows that the flag is applied per sheet and that
    // the second sheet starts below the rows of the first.
    importSheets({sheet("12", "0104", "理疗套餐", "1"), sheet("13", "0105", "化验套餐", "2")});
    const auto cols = {1, 2, 3, 4, 6, 8, 9, 10, 18, 19, 20, 21, 22};
    // Sheet 12 in row 1, sheet 13 from row 3: its equal items merged into one row.
    ASSERT_EQ(s->rows(), 5);
    EXPECT_EQ(row(s, 1, cols), QStringList({"1", "1", "中频理疗", "1", "12.5", "中医科", "0104", "12.5", "L0003",
                                            "理疗套餐", "12", "1", "12.5"}));
    EXPECT_EQ(row(s, 2, cols), QStringList({"1", "2", "针灸", "2", "30", "中医科", "0104", "60", "L0002", "理疗套餐",
                                            "12", "2", "30"}));
    // The merge raised the quantity to 3 and the amount to 3 × 20 = 60, while column 21 still
    // holds the 1 of a single item line.
    EXPECT_EQ(row(s, 3, cols), QStringList({"3", "1", "血常规", "3", "20", "急诊科", "0105", "60", "H0001", "化验套餐",
                                            "13", "1", "20"}));
    EXPECT_EQ(row(s, 4, cols), QStringList({"3", "2", "尿常规", "1", "10", "急诊科", "0105", "10", "H0002", "化验套餐",
                                            "13", "1", "10"}));
    // Split "1": price rows of their own items; any other flag: the sheet as composite.
    ASSERT_EQ(p->rows(), 5);
    const auto priceCols = {3, 4, 10, 18, 19, 20, 22};
    EXPECT_EQ(row(p, 1, priceCols), QStringList({"中频理疗", "1", "12.5", "L0003", "中频理疗", "L0003", "12.5"}));
    EXPECT_EQ(row(p, 2, priceCols), QStringList({"针灸", "2", "60", "L0002", "针灸", "L0002", "30"}));
    // Column 22 holds the price of the whole sheet here, 60 + 10 = 70, but the item's own price in
    // the two rows above.
    EXPECT_EQ(row(p, 3, priceCols), QStringList({"血常规", "3", "60", "H0001", "化验套餐", "13", "70"}));
    EXPECT_EQ(row(p, 4, priceCols), QStringList({"尿常规", "1", "10", "H0002", "化验套餐", "13", "70"}));
    // The sum of the four price rows: 12.5 + 60 + 60 + 10 = 142.5.
    EXPECT_EQ(tab->lblTotals->text(), "142.50");
}

TEST_F(TreatmentSheets, ASheetAlreadyThereIsSkippedWhole)
{
    importSheets({sheet("11", "0105", "输液套餐", "0")});
    // The second import repeats sheet 11 beside the new sheet 13, so skipping one sheet must not
    // stop the next.
    importSheets({sheet("11", "0105", "输液套餐", "0"), sheet("13", "0105", "化验套餐", "2")});
    EXPECT_EQ(column(s, Col::Tymdm), QStringList({"11", "13", "13"}));
    EXPECT_EQ(column(p, Col::Tymdm), QStringList({"11", "11", "13", "13"}));
    // The first argument is passed by reference and read back after the call: a 0 comes back as 0,
    // and the grid keeps its heading and three rows.
    qint32 none = 0;
    tab->FillGridCliTZSd(none, QStringLiteral("0105"), QStringLiteral("输液套餐"), QStringLiteral("14"),
                         QStringLiteral("0"));
    EXPECT_EQ(none, 0);
    EXPECT_EQ(s->rows(), 4);
    qint32 again = 1;
    tab->FillGridCliTZSd(again, QStringLiteral("0105"), QStringLiteral("输液套餐"), QStringLiteral("11"),
                         QStringLiteral("0"));
    EXPECT_EQ(again, 3);  // the last row, nothing written
    EXPECT_EQ(s->rows(), 4);
}

TEST_F(TreatmentSheets, DepartmentsOfTheTemplateOrTheUser)
{
    // Sheet 14 has an empty department and sheet 15 one without a name. They are imported
    // together, so the messages checked below belong to sheet 15 alone: one for each grid.
    importSheets({sheet("14", "", "无科室套餐", "0"), sheet("15", "9999", "错科室套餐", "2")});
    // No department: the price row takes the user's, the whole-sheet row none.
    EXPECT_EQ(row(s, 1, {Col::Code, Col::DeptName, Col::DeptCode}), QStringList({"14", "", ""}));
    EXPECT_EQ(row(p, 1, {Col::Code, Col::DeptName, Col::DeptCode}), QStringList({"L0001", "内科", "0101"}));
    // An unknown department stops the template at its first item, in both grids.
    EXPECT_EQ(messages(), QStringList({"价表的执行科室无对应的科室名称！", "价表的执行科室无对应的科室名称！"}));
    EXPECT_EQ(session.messages().at(0).icon, platform::seams::Icon::Critical);
    EXPECT_EQ(column(s, Col::Code), QStringList({"14", "L0001"}));
    EXPECT_EQ(column(p, Col::Code), QStringList({"L0001", "L0001"}));
    // The stopped item keeps its name and code, but both department cells stay blank.
    EXPECT_EQ(row(s, 2, {Col::Name, Col::DeptName, Col::DeptCode}), QStringList({"静脉输液", "", ""}));
    EXPECT_EQ(row(p, 2, {Col::Name, Col::DeptName, Col::DeptCode}), QStringList({"静脉输液", "", ""}));

    // The save refuses the whole-sheet row until a department is entered.
    session.clearRecords();
    tab->cmdSaveCli_Click();
    EXPECT_EQ(messages(), QStringList({"第【1】行执行科室没有录入!"}));
    EXPECT_EQ(orders(), 0);
}

TEST_F(TreatmentSheets, SheetIdsMustBeWholeNumbers)
{
    // Each call gets an id that is not a plain number, one with extra words and one in quotes.
    // Each must report one message and leave its grid without any code.
    tab->SelectSheetList(QStringLiteral("1"), QStringLiteral("11 or 1=1"), QStringLiteral("0105"),
                         QStringLiteral("x"));
    tab->SelectSheetListMaster(QStringLiteral("1"), QStringLiteral("'11'"), QStringLiteral("0105"),
                               QStringLiteral("x"));
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_TRUE(messages().at(0).contains(u"lab_sheet_id")) << messages().at(0).toStdString();
    EXPECT_TRUE(column(p, Col::Code).join(QString()).isEmpty());
    EXPECT_TRUE(column(s, Col::Code).join(QString()).isEmpty());
}

TEST_F(TreatmentSheets, MergingIntoEntryRows)
{
    // The two rows differ only in department and quantity, so the department passed to merge
    // decides whether the call succeeds.
    put(s, 1, {{Col::ItemClass, "C"}, {Col::Code, "H0001"}, {Col::ItemSpec, "次"}, {Col::Unit, "次"},
               {Col::DeptCode, "0105"}, {Col::Tymdm, "13"}, {Col::Quantity, "1.5"}});
    put(s, 2, {{Col::ItemClass, "C"}, {Col::Code, "H0001"}, {Col::ItemSpec, "次"}, {Col::Unit, "次"},
               {Col::DeptCode, "0301"}, {Col::Tymdm, "13"}, {Col::Quantity, "1"}});
    // Each call offers 0.25 more of the item under another name. No name is put in the rows, yet
    // the merge succeeds, so the name plays no part in the match.
    auto merge = [&](const char* cls, const char* dept, const char* id) {
        return tab->MergeIntoEntryRow(QString::fromUtf8(cls), QStringLiteral("H0001"), QStringLiteral("另名"),
                                      QStringLiteral("次"), QStringLiteral("次"), 0.25, QString::fromUtf8(dept),
                                      QString::fromUtf8(id));
    };
    EXPECT_FALSE(merge("C", "0105", "13"));  // the lowest equal row (2) decides: another department
    EXPECT_TRUE(merge("C", "0301", "13"));
    // Only the second row grew, 1 + 0.25 = 1.25; the first keeps 1.5 although it holds the same
    // item.
    EXPECT_EQ(column(s, Col::Quantity), QStringList({"1.5", "1.25"}));
    // From here one argument at a time departs from the call that succeeded: first the sheet id,
    // then the item class.
    EXPECT_FALSE(merge("C", "0301", "12"));
    EXPECT_FALSE(merge("A", "0301", "13"));
    EXPECT_FALSE(merge("D", "0301", "13"));
}

}  // namespace

TEST_F(TreatmentSheets, TheTemplatePickersReachTheScreen)
{
    // The screen interface must hand out the form's own widgets and not copies, since the pickers
    // write through these pointers.
    Templates::ConsultationScreen* screen = Templates::screenOf(cf.get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->vsFc(), cf->vsFc);
    EXPECT_EQ(screen->vsFcClinicS(), cf->vsFcClinicS);
    EXPECT_EQ(screen->TxtCMemo(), cf->TxtCMemo);
    EXPECT_EQ(screen->TabStrWork(), cf->TabStrWork);
    importSheets({sheet("11", "0105", "输液套餐", "0")});
    // The look-up finds a sheet by the id its rows carry, so it is true only for the sheet just
    // imported.
    EXPECT_TRUE(screen->FindSetSameZsd("11"));
    EXPECT_FALSE(screen->FindSetSameZsd("12"));
}
