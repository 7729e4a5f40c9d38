// Row operations of the drug grid, prescription ordinals and the preparations button.
#include "workstation/consultation/prescription/tests/rows_fixture.h"

#include "workstation/core/caches.h"

using namespace rowstest;

namespace {

class RowOps : public RowsTest {
protected:
    // Data rows with the codes given ("" for an empty row), category "西药".
    void rowsWithCodes(const QStringList& codes)
    {
        grid().setRows(1);
        grid().setRows(int(codes.size()) + 1);
        for (int i = 0; i < codes.size(); ++i) {
            grid().setTextMatrix(i + 1, DrugCol::Code, codes[i]);
            grid().setTextMatrix(i + 1, DrugCol::Name, codes[i].isEmpty() ? QString() : QStringLiteral("药") + codes[i]);
        }
    }
    QStringList codes()
    {
        QStringList out;
        for (int r = 1; r < grid().rows(); ++r)
            out << cell(r, DrugCol::Code);
        return out;
    }
};

TEST_F(RowOps, RowOperations)
{
    enum Op { Add, Del, Ins };
    struct Case {
        const char* what;
        QStringList before;
        int current;
        platform::desktop::OptionButton* frmCF::*kind;
        Op op;
        QStringList after;
        int currentAfter;      // -1: not checked
        const char* category;  // of the new or current row; nullptr: not checked
    };
    const Case cases[] = {
        {"delete on an empty first row does nothing", {""}, 1, &frmCF::opt1, Del, {""}, -1, nullptr},
        {"delete the first row holding a drug leaves no data row", {"A1"}, 1, &frmCF::opt1, Del, {}, -1, nullptr},
        {"delete an empty row below the first", {"A1", ""}, 2, &frmCF::opt1, Del, {"A1"}, -1, nullptr},
        {"delete the middle row", {"A1", "A2", "A3"}, 2, &frmCF::opt1, Del, {"A1", "A3"}, -1, nullptr},
        {"delete with the caption row current", {"A1"}, 0, &frmCF::opt1, Del, {"A1"}, -1, nullptr},
        {"insert on row 3", {"A1", "A2", "A3"}, 3, &frmCF::opt1, Ins, {"A1", "A2", "", "A3"}, 3, "西药"},
        {"insert in the herbal kind", {"A1"}, 1, &frmCF::opt2, Ins, {"", "A1"}, 1, "中药"},
        {"add in the western kind", {"A1"}, 1, &frmCF::opt1, Add, {"A1", ""}, 2, "西药"},
        {"add in the patent kind has no category", {"A1"}, 1, &frmCF::opt3, Add, {"A1", ""}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rowsWithCodes(c.before);
        (cf.get()->*c.kind)->setValueQuietly(true);
        grid().setRow(c.current);
        switch (c.op) {
        case Add: tab->AddDrugRow(); break;
        case Del: tab->DeleteDrugRow(); break;
        case Ins: tab->InsertDrugRow(); break;
        }
        EXPECT_EQ(codes(), c.after);
        if (c.currentAfter >= 0) {
            EXPECT_EQ(grid().row(), c.currentAfter);
        }
        if (c.category) {
            EXPECT_EQ(cell(grid().row(), DrugCol::Category), QString::fromUtf8(c.category));
        }
    }
    // The rows are numbered again after each operation.
    rowsWithCodes({"A1", "A2"});
    grid().setRow(1);
    tab->InsertDrugRow();
    EXPECT_EQ(QStringList({cell(1, 0), cell(2, 0), cell(3, 0)}), QStringList({"1", "2", "3"}));
    EXPECT_EQ(cf->state().mCurrentRow, 2);
    // A sent prescription keeps its rows.
    cf->state().mPrescSent = true;
    tab->AddDrugRow();
    tab->InsertDrugRow();
    tab->DeleteDrugRow();
    EXPECT_EQ(codes(), QStringList({"", "A1", "A2"}));
}

TEST_F(RowOps, NewGroupAndSubPrescription)
{
    // "新增" on three western rows: row 4 opens a group, the current row stays.
    rowsWithCodes({"A1", "A2", "A3"});
    grid().setRow(2);
    cf->state().mGroupMode = true;
    tab->CmdAddPreRow_Click();
    ASSERT_EQ(grid().rows(), 5);
    EXPECT_EQ(grid().row(), 2);
    EXPECT_FALSE(cf->state().mGroupMode);
    EXPECT_EQ(QStringList({cell(4, 0), cell(4, 1), cell(4, 2), cell(4, 42), cell(4, 43), cell(4, 44), cell(4, 10),
                           cell(4, 29), cell(4, 31), cell(4, 9)}),
              QStringList({"4", "●", "1", "4", "1", "4", "1", "非自备", "西药", "口服"}));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(cell(r, DrugCol::Category), "西药");

    // "子处方" on row 4 inserts row 5 of its group with its frequency, usage and days.
    grid().setTextMatrix(4, DrugCol::Frequency, QStringLiteral("bid"));
    grid().setTextMatrix(4, DrugCol::Usage, QStringLiteral("静滴"));
    grid().setTextMatrix(4, DrugCol::Days, QStringLiteral("3"));
    grid().setTextMatrix(1, DrugCol::Category, QStringLiteral("中药"));
    grid().setRow(4);
    tab->CmdChiPresc_Click();
    ASSERT_EQ(grid().rows(), 6);
    EXPECT_EQ(QStringList({cell(5, 1), cell(5, 2), cell(5, 42), cell(5, 43), cell(5, 44), cell(5, 8), cell(5, 9),
                           cell(5, 10), cell(5, 31), cell(5, 29)}),
              QStringList({"", "2", "4", "2", "4", "bid", "静滴", "3", "中药", "非自备"}))
        << "the category comes from row 1";
    EXPECT_TRUE(cf->state().mGroupMode);
    EXPECT_EQ(cf->state().mGroupStartRow, 5);

    // On the caption row only the group entry starts.
    grid().setRow(0);
    tab->CmdChiPresc_Click();
    EXPECT_EQ(cf->state().mGroupStartRow, 1);
    EXPECT_EQ(grid().rows(), 7);
}

TEST_F(RowOps, NewRowDefaultsByKind)
{
    // Herbal: group "1", the row count as position, and every category rewritten.
    rowsWithCodes({"H1", "H2"});
    cf->opt2->setValueQuietly(true);
    tab->CmdAddPreRow_Click();
    EXPECT_EQ(QStringList({cell(3, 42), cell(3, 2), cell(3, 44), cell(3, 43), cell(3, 6), cell(3, 10), cell(3, 31)}),
              QStringList({"1", "3", "3", "1", "1", "1", "中药"}));
    EXPECT_EQ(QStringList({cell(1, 31), cell(2, 31)}), QStringList({"中药", "中药"}));
    // A row holding a drug changes nothing, not even the other rows' categories.
    grid().setTextMatrix(1, DrugCol::Category, QStringLiteral("西药"));
    tab->FillNewRowDefaults(3);
    EXPECT_EQ(cell(1, 31), "西药") << "row 2 holds H2";
    grid().setTextMatrix(1, DrugCol::Category, QStringLiteral("x"));
    grid().setTextMatrix(3, DrugCol::Code, QStringLiteral("H3"));
    tab->FillNewRowDefaults(4);
    EXPECT_EQ(cell(1, 31), "x");
    tab->FillNewRowDefaults(1);
    tab->FillNewRowDefaults(99);
    EXPECT_EQ(cell(1, 31), "x");
}

class Ordinals : public RowsTest {
protected:
    void SetUp() override
    {
        RowsTest::SetUp();
        run("outpdoctor",
            "insert into presc_master (presc_no, regist_no, patient_id, visit_no, operator) values "
            "('M1', 'R1', 'P1', '1', '王医生'), ('M2', 'R1', 'P1', '2', '王医生'), "
            "('M10', 'R1', 'P1', '10', '王医生'), ('M0', 'R1', 'P1', '0', '王医生'), "
            "('MX', 'R1', 'P1', '7', '李医生'), ('MN', 'R1', 'P1', null, '王医生'), "
            "('Q1', 'R''2', 'P2', '1', 'O''Neil');");
    }
    QStringList entries()
    {
        QStringList out;
        for (int i = 0; i < cf->cboCf->count(); ++i)
            out << cf->cboCf->itemText(i);
        return out;
    }
};

TEST_F(Ordinals, ListNewEntryAndQuoting)
{
    openVisit();
    // A reopened visit lists only the new entry; the save still numbers after the stored ones.
    cf->cboCf->addItem(QStringLiteral("第1单"));
    EXPECT_EQ(tab->NextPrescOrdinal(), "11");
    tab->LoadVisitPrescriptionList();
    // This doctor's prescriptions only, in the text order of visit_no; nothing shown.
    EXPECT_EQ(entries(), QStringList({"第1单", "第10单", "第2单"}));
    EXPECT_EQ(cf->cboCf->currentIndex(), -1);
    // "新开一单" numbers after the highest listed one, also when it is not last; twice: one new entry.
    tab->cmdCF_Click();
    tab->cmdCF_Click();
    EXPECT_EQ(entries(), QStringList({"第1单", "第10单", "第2单", "第11单"}));
    EXPECT_EQ(cf->cboCf->currentText(), "第11单");
    // Choosing an entry changes nothing else.
    const int rows = grid().rows();
    cf->cboCf->setCurrentIndex(0);
    tab->cboCf_Click();
    EXPECT_EQ(grid().rows(), rows);

    // Apostrophes stay inside their literals.
    glbPublic::gUserName = QStringLiteral("O'Neil");
    cf->state().mRegistNo = QStringLiteral("R'2");
    tab->LoadVisitPrescriptionList();
    EXPECT_EQ(entries(), QStringList({"第1单"}));

    // No visit: the list stays empty and the button starts with 第1单.
    cf->state().mRegistNo.clear();
    cf->state().mCurrentRow = 5;
    tab->cmdCF_Click();
    EXPECT_EQ(entries(), QStringList({"第1单"}));
    EXPECT_EQ(cf->cboCf->currentIndex(), 0);
    EXPECT_EQ(cf->state().mCurrentRow, 0);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(RowOps, PreparationButton)
{
    Forms::registerForm(QStringLiteral("frmItemList"), [] { return new ItemListDouble; });
    QStringList seen;
    session.answerModal([&](QDialog* d) {
        auto* w = dynamic_cast<ItemListDouble*>(d);
        seen = {w->lblName, w->lblChargeType, w->lblDiag, w->lblPatientId, w->lblNation, w->lblSex, w->lblAge};
        return 0;
    });
    // No visit: nothing opens and nothing is said.
    tab->cmdCYCF_Click();
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());

    openVisit();
    cf->lblName->setText(QStringLiteral("张三"));
    cf->CobChargeType->addItems({QStringLiteral("自费"), QStringLiteral("医保")});
    cf->CobChargeType->setCurrentIndex(1);
    cf->CobDiagCF->setText(QStringLiteral(" 感冒 "));
    cf->lblPatientId->setText(QStringLiteral(" P1 "));
    cf->lblNation->setText(QStringLiteral("汉"));
    cf->lblSex->setText(QStringLiteral("男"));
    cf->lblAge->setText(QStringLiteral("30岁"));
    tab->cmdCYCF_Click();
    EXPECT_EQ(session.modals().size(), 1);
    EXPECT_EQ(seen, QStringList({"张三", "医保", "感冒", "P1", "汉", "男", "30岁"}));
}

}  // namespace
