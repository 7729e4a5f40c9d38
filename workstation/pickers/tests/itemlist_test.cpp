// The hospital-preparation window: what it lists when it opens, the class click, the search
// on leaving the search box, and the choice of a preparation with its composition and stock.
#include "workstation/shell/forms.h"
#include "workstation/pickers/frmitemlist.h"
#include "workstation/pickers/tests/pickerfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace pickertest;

namespace {

// Helpers for driving the window as a user would and reading its grids. Tests that alter the
// tables do so before open(), because the lists are read when the window opens.
class PreparationWindow : public PreparationTest {
protected:
    std::unique_ptr<frmItemList> open()
    {
        // Shown but not activated, which is enough for tests that call handlers or send mouse
        // events; those that depend on focus use openActive.
        auto w = std::make_unique<frmItemList>();
        w->show();
        return w;
    }
    // Shows the window as the active one, so that the focus moves as the doctor moves it.
    std::unique_ptr<frmItemList> openActive()
    {
        auto w = open();
        w->activateWindow();
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static QStringList column(const platform::desktop::Grid& g, int col)
    {
        QStringList out;
        // Starts below the fixed rows, so the expected lists hold data rows only and an empty list
        // means a grid with just its header.
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            out << g.textMatrix(r, col);
        return out;
    }
    static void choose(frmItemList& w, int row)
    {
        w.vsFL->setRow(row);
        // The click lands in column 3, the name. Column 2, the code, has width 0 and offers no
        // point to hit.
        const QRect cell = w.vsFL->visualRect(w.vsFL->model()->index(row, 3));
        QTest::mouseDClick(w.vsFL->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Leaves the search box with the text typed into it.
    static void search(frmItemList& w, const QString& typed)
    {
        // The box gets the focus before its text changes, and events are processed after each
        // move, so the window meets entry, typing and departure in that order. setText replaces
        // whatever an earlier search left there.
        w.txtQueryName->setFocus();
        QApplication::processEvents();
        w.txtQueryName->setText(typed);
        w.vsFL->setFocus();
        QApplication::processEvents();
    }
};

TEST_F(PreparationWindow, OpensWithEveryPreparationTheClassesAndAnEmptyChoice)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "草药处方");
    EXPECT_EQ(column(*w->vsZJ, 0), QStringList({"1", "2", "3"}));
    // The third class has an empty text yet still gets a numbered row; the class-click test relies
    // on it.
    EXPECT_EQ(column(*w->vsZJ, 1), QStringList({"丸剂", "膏剂", ""}));  // by Class_NO
    EXPECT_EQ(w->vsZJ->fixedCols(), 1);
    EXPECT_EQ(column(*w->vsFL, 2), QStringList({"ZJ01", "ZJ02", "ZJ03", "ZJ04"}));
    EXPECT_EQ(column(*w->vsFL, 0), QStringList({"1", "2", "3", "4"}));
    // The blanks around the usage text are expected, so filling the list must not trim it.
    const QStringList first = {"1", "丸剂", "ZJ01", "六味丸", "12.5", "1", "付", " 每日两次，温水送服 ", "1"};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(w->vsFL->textMatrix(1, c), first[c]) << c;
    EXPECT_EQ(w->vsFL->textMatrix(3, 7), "");  // Null reads as empty
    EXPECT_EQ(w->vsFL->textMatrix(3, 8), "");
    EXPECT_EQ(w->vsFL->formatString(),
              "<序号|<制剂分类|<制剂代码|<制剂名称|<制剂价格|<制剂计量|<制剂单位|<配置用法|<医保上传");
    // The code is held in the grid but not shown; choosing a preparation still needs it.
    EXPECT_EQ(w->vsFL->colWidth(2), 0);
    EXPECT_EQ(w->vsFL->colWidth(7), 2000);
    EXPECT_EQ(w->vsDetail->rows(), 1);
    EXPECT_EQ(w->vsDetail->formatString(), "<序号|<制剂代码|<药品代码|<药品名称|<药品价格|<药品数量|<药品单位");

    auto& fc = *w->vsFc;
    EXPECT_EQ(fc.cols(), 46);
    // The header and one placeholder row, which stays until a choice fills the grid with stock.
    EXPECT_EQ(fc.rows(), 2);
    EXPECT_EQ(fc.fixedCols(), 1);
    EXPECT_EQ(fc.textMatrix(0, 3), "名称");
    EXPECT_EQ(fc.textMatrix(0, 39), "生产厂家");
    EXPECT_EQ(fc.textMatrix(0, 40), "剂型");
    EXPECT_EQ(fc.textMatrix(0, 45), "材质分类");
    for (int c : {0, 2, 42, 43, 44})
        EXPECT_EQ(fc.textMatrix(1, c), "1") << c;
    EXPECT_EQ(fc.textMatrix(1, 1), "●");
    EXPECT_EQ(fc.textMatrix(1, 31), "西药");
    // The hidden columns are collected and compared as a whole, so a column hidden by mistake
    // fails as surely as one wrongly shown.
    QList<int> hidden;
    for (int c = 0; c < 46; ++c) {
        if (fc.colHidden(c))
            hidden << c;
    }
    EXPECT_EQ(hidden, (QList<int>{2, 5, 13, 14, 15, 16, 17, 18, 19, 20, 21, 24, 25, 26, 27, 28, 30, 31, 32, 33, 35,
                                  36, 37, 38, 39, 40, 41, 42, 43, 44, 45}));
    EXPECT_EQ(fc.colWidth(3), 3000);
    // Column 31 is hidden but keeps its set width.
    EXPECT_EQ(fc.colWidth(31), 550);
    EXPECT_EQ(fc.colFormat(21), "#,##0.00");
    EXPECT_EQ(fc.colComboList(29), "非自备|自备药");
    EXPECT_EQ(fc.colComboList(34), "-|+");

    // 0 is the header's row and stands for no choice yet.
    EXPECT_EQ(w->mChosenRow, 0);
    EXPECT_EQ(w->txtQueryName->text(), "");
    EXPECT_EQ(w->txtJS->text(), "1");
    EXPECT_EQ(w->txtName->text(), "");
    // Printing needs a chosen preparation; the button becomes enabled with the first choice.
    EXPECT_FALSE(w->cmdPrintZJ->isEnabled());
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_EQ(w->cmdSave->text(), "保存(&S)");
    EXPECT_EQ(w->cmdPrintZJ->text(), "打印(&P)");
    EXPECT_EQ(w->cmdExit->text(), "退出(&X)");
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(PreparationWindow, AnEmptyClassTableLeavesOnlyTheHeaderAndEveryPreparation)
{
    run("phamstorenew", "delete from Pham_ZJ_Class");
    auto w = open();
    EXPECT_EQ(w->vsZJ->rows(), 1);
    // Four preparations and the header: the preparation list does not depend on the class table.
    EXPECT_EQ(w->vsFL->rows(), 5);
    // Only the header is left to be current, so the handler must return without replacing the
    // list.
    w->vsZJ_Click();  // no class to take
    EXPECT_EQ(w->vsFL->rows(), 5);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(PreparationWindow, AClassClickListsThatClassAndAnEmptyClassEveryPreparation)
{
    // The apostrophe is doubled for this script only; the stored class is O'类, and ZJ05 is its
    // single preparation.
    run("phamstorenew", "insert into Pham_ZJ_Class values ('4', 'O''类');"
                        "insert into Pham_ZJ_Master (Class_Code, Class_Name, Class_Type, Class_Price) values "
                        "('ZJ05', '奥散', 'O''类', 2)");
    auto w = open();
    // The model counts the header as row 0, so index 2 is the second class, 膏剂.
    const QRect second = w->vsZJ->visualRect(w->vsZJ->model()->index(2, 1));
    QTest::mouseClick(w->vsZJ->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(w->vsZJ->row(), 2);
    EXPECT_EQ(column(*w->vsFL, 2), QStringList({"ZJ02", "ZJ04"}));
    EXPECT_EQ(column(*w->vsFL, 0), QStringList({"1", "2"}));

    w->vsZJ->setRow(3);  // the class without a text
    w->vsZJ_Click();
    // An empty class puts no condition on the query. The database's collation orders the classes
    // O'类, 膏剂, 丸剂, so ZJ05 comes first.
    EXPECT_EQ(column(*w->vsFL, 2), QStringList({"ZJ05", "ZJ02", "ZJ04", "ZJ01", "ZJ03"}));  // by class, then code

    w->vsZJ->setRow(4);
    w->vsZJ_Click();
    // The lookup must double the apostrophe again, or the statement would break and a message
    // would appear.
    EXPECT_EQ(column(*w->vsFL, 2), QStringList({"ZJ05"}));
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(PreparationWindow, TheSearchRunsWhenTheFocusLeavesByTheDepartureRule)
{
    auto w = openActive();
    w->vsZJ->setRow(2);
    w->vsZJ_Click();  // 膏剂 only: a search replaces this list
    ASSERT_EQ(w->vsFL->rows(), 3);

    // Had a query run on the empty text, ZJ01 to ZJ03 would be listed, as in the cleared search
    // below; the unchanged two rows prove that none did.
    search(*w, "");  // entered and left without typing: no query
    EXPECT_EQ(column(*w->vsFL, 2), QStringList({"ZJ02", "ZJ04"}));
    EXPECT_EQ(w->mQueryTextAtFocus, "");

    search(*w, "lw");  // any letter case; the standard name's input code only
    EXPECT_EQ(column(*w->vsFL, 2), QStringList({"ZJ01"}));
    EXPECT_EQ(w->mQueryTextAtFocus, "");

    search(*w, "W");  // anywhere in the code; ZJ04's name is not the standard one
    EXPECT_EQ(column(*w->vsFL, 2), QStringList({"ZJ01"}));

    search(*w, "O'N");  // an apostrophe matches itself
    EXPECT_EQ(column(*w->vsFL, 2), QStringList({"ZJ03"}));

    // Empty text is searched this time because it differs from the O'N that stood there on entry.
    // ZJ04 drops out, having no standard name.
    search(*w, "");  // cleared: every preparation with a standard name, by class
    QStringList all = column(*w->vsFL, 2);
    EXPECT_EQ(all.size(), 3);
    EXPECT_EQ(column(*w->vsFL, 1), QStringList({"膏剂", "丸剂", "丸剂"}));
    // The search orders by class alone, so the two 丸剂 rows may come in either order; the codes are
    // sorted before comparing.
    all.sort();
    EXPECT_EQ(all, QStringList({"ZJ01", "ZJ02", "ZJ03"}));

    search(*w, "  ");  // two blanks are searched as typed
    // Only the header is left, since no input code holds two blanks. Trimmed, the text would have
    // counted as unchanged and left three preparations listed.
    EXPECT_EQ(w->vsFL->rows(), 1);
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(PreparationWindow, ChoosingAPreparationShowsItsCompositionAndItsStock)
{
    auto w = open();
    choose(*w, 1);
    EXPECT_EQ(w->mChosenRow, 1);
    EXPECT_EQ(w->txtName->text(), "六味丸");
    // The Tag carries the code beside the visible name, so the chosen preparation can be
    // identified without going back to the grid.
    EXPECT_EQ(w->txtName->property("Tag").toString(), "ZJ01");
    EXPECT_TRUE(w->cmdPrintZJ->isEnabled());
    EXPECT_EQ(column(*w->vsDetail, 0), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(column(*w->vsDetail, 3), QStringList({"熟地黄", "山茱萸", "山药", "泽泻", "茯苓"}));
    // Quantities appear as stored, neither padded nor rounded: 0.5 and 12.345 keep their own
    // decimals.
    EXPECT_EQ(column(*w->vsDetail, 5), QStringList({"10", "0.5", "12.345", "3", "6"}));
    EXPECT_EQ(w->vsDetail->textMatrix(1, 1), "ZJ01");
    EXPECT_EQ(w->vsDetail->textMatrix(1, 2), "H1");
    EXPECT_EQ(w->vsDetail->textMatrix(2, 4), "0.8");

    auto& fc = *w->vsFc;
    // ASSERT, because the checks below read rows 1 to 3 and mean nothing if a batch is absent.
    ASSERT_EQ(fc.rows(), 4);  // three batches
    // Filling the grid widens it from 46 to 50 columns; the four new ones, 46 to 49, stay empty.
    EXPECT_EQ(fc.cols(), 50);
    for (int r = 1; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(fc.textMatrix(r, 6), "1");
        EXPECT_EQ(fc.textMatrix(r, 10), "1");
        EXPECT_EQ(fc.textMatrix(r, 31), "中药");
        EXPECT_EQ(fc.textMatrix(r, 3), "六味丸");
        EXPECT_EQ(fc.textMatrix(r, 37), "六味丸");
        EXPECT_EQ(fc.textMatrix(r, 13), "ZJ01");
        EXPECT_EQ(fc.textMatrix(r, 38), "ZJ01");
        EXPECT_EQ(fc.textMatrix(r, 17), "ZF");
        // Columns 0, 2, 42, 43 and 44 held "1" in the placeholder row, so finding them empty also
        // shows that nothing of that row is left.
        for (int c : {0, 1, 2, 8, 9, 11, 12, 18, 23, 29, 32, 33, 34, 35, 42, 43, 44, 46, 47, 48, 49})
            EXPECT_EQ(fc.textMatrix(r, c), "") << c;
    }
    EXPECT_EQ(column(fc, 14), QStringList({"2024-01-01", "2024-02-01", "2024-03-01"}));
    EXPECT_EQ(column(fc, 4), QStringList({"9g*10", "9g*10", "6g*12"}));
    // Column 5 is column 19 times column 20: 1.25 x 10 gives 12.5 for the first two batches, and 1
    // x 12 gives 12 for the third.
    EXPECT_EQ(column(fc, 5), QStringList({"12.5", "12.5", "12"}));  // retail x package amount
    EXPECT_EQ(column(fc, 19), QStringList({"1.25", "1.25", "1"}));
    EXPECT_EQ(column(fc, 20), QStringList({"10", "10", "12"}));
    EXPECT_EQ(column(fc, 36), QStringList({"3", "5", "2"}));
    EXPECT_EQ(column(fc, 15), QStringList({"9g", "9g", "6g"}));
    // The 6g batch finds no look-up data, so columns such as 7, 30 and 41 are empty and column 21
    // reads 0, but the batch itself must still be listed.
    EXPECT_EQ(column(fc, 7), QStringList({"g", "g", ""}));
    EXPECT_EQ(column(fc, 21), QStringList({"9", "9", "0"}));
    EXPECT_EQ(column(fc, 22), QStringList({"盒", "盒", "盒"}));
    EXPECT_EQ(column(fc, 30), QStringList({"0", "0", ""}));
    EXPECT_EQ(column(fc, 41), QStringList({"毒性药", "毒性药", ""}));
    EXPECT_EQ(column(fc, 45), QStringList({"M9", "M9", ""}));
    EXPECT_EQ(column(fc, 39), QStringList({"丸剂", "丸剂", ""}));   // the dosage form under "生产厂家"
    EXPECT_EQ(column(fc, 40), QStringList({"一厂", "二厂", ""}));   // the maker under "剂型"
    const char* priced[] = {"OB", "IB", "SB", "RB", "MB"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fc.textMatrix(1, 24 + i), priced[i]);
        EXPECT_EQ(fc.textMatrix(2, 24 + i), priced[i]);
        EXPECT_EQ(fc.textMatrix(3, 24 + i), "");  // no price row for 6g
    }

    choose(*w, 2);  // a second choice replaces both
    EXPECT_EQ(w->mChosenRow, 2);
    EXPECT_EQ(w->txtName->property("Tag").toString(), "ZJ02");
    EXPECT_EQ(column(*w->vsDetail, 3), QStringList({"枇杷叶"}));
    // Only the header remains: a choice without stock clears the earlier batches and does not
    // bring the placeholder row back.
    EXPECT_EQ(fc.rows(), 1);  // its stock is in the western pharmacy only
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(PreparationWindow, CodesWithApostrophesAreLookedUpAsThemselves)
{
    // Both the preparation code and the pharmacy code contain an apostrophe, so the component
    // query and the stock procedure call are each tested for quoting.
    run("phamstorenew", "insert into Pham_ZJ_Master (Class_Code, Class_Name, Class_Type, Class_Price) values "
                        "('Z''9', '奥丸', '丸剂', 2);"
                        "insert into Pham_ZJ_Detail (Class_Code, pham_code, pham_name, Quantity, Pham_Unit) values "
                        "('Z''9', 'H1', '熟地黄', '2', '克');"
                        "insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, "
                        "package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price) values "
                        "('Z''F', 'Z''9', '1g', '2024-01-01', '丸', '1g', '丸', 1, 3, 3, 2)");
    // Set before the choice, which passes this code to the stock procedure; the value has a single
    // apostrophe, as stored.
    glbPublic::gChinesePharmacyCode = "Z'F";
    auto w = open();
    // Z'9 sorts before ZJ01, and choosing row 1 below depends on that.
    ASSERT_EQ(w->vsFL->textMatrix(1, 2), "Z'9");
    choose(*w, 1);
    EXPECT_EQ(column(*w->vsDetail, 3), QStringList({"熟地黄"}));
    ASSERT_EQ(w->vsFc->rows(), 2);
    EXPECT_EQ(w->vsFc->textMatrix(1, 13), "Z'9");
    EXPECT_EQ(w->vsFc->textMatrix(1, 17), "Z'F");
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(PreparationWindow, ADoubleClickWithoutAPreparationDoesNothing)
{
    auto w = openActive();
    // No input code holds QQQ, so the list is empty and there is no row to click; the handler is
    // therefore called directly.
    search(*w, "QQQ");
    ASSERT_EQ(w->vsFL->rows(), 1);
    w->vsFL_DblClick();
    EXPECT_EQ(w->mChosenRow, 0);
    EXPECT_FALSE(w->cmdPrintZJ->isEnabled());
    EXPECT_EQ(w->vsFc->rows(), 2);  // the placeholder row stays
}

TEST_F(PreparationWindow, ErrorsGoToTheErrorReporterAndTheWindowStaysOpen)
{
    // Removing only the component table makes the first of the two queries of a choice fail and
    // leaves the stock query intact.
    run("phamstorenew", "drop table Pham_ZJ_Detail");
    auto w = open();
    choose(*w, 1);
    // Exactly one message: the failure is reported once, and the stock query adds none of its own.
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    EXPECT_EQ(w->vsDetail->rows(), 1);
    EXPECT_EQ(w->vsFc->rows(), 4);  // the stock query still ran
    EXPECT_TRUE(w->isVisible());
    // A busy cursor set during the choice must be gone even though a query failed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PreparationWindow, TheConsultationOpensItByNameAndExitClosesIt)
{
    ASSERT_TRUE(Forms::isInstalled("frmItemList"));
    QString patient;
    // The answer is installed before the window opens, because a modal opening does not return
    // until the dialog has been answered.
    session.answerModal([&](QDialog* d) {
        auto* w = qobject_cast<frmItemList*>(d);
        EXPECT_NE(w, nullptr);
        // The lambda returns a value, so ASSERT cannot be used; this return guards the uses of w
        // below.
        if (!w)
            return 0;
        // Copied while the window exists, as nothing here keeps it alive once open returns.
        patient = w->lblName;
        EXPECT_EQ(w->vsFL->rows(), 5);
        w->cmdExit->click();
        EXPECT_FALSE(w->isVisible());
        return w->result();
    });
    // The last argument sets the name on the new window; the value read in the answer shows that
    // this happens before the window is shown modally.
    Forms::open("frmItemList", {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal}, nullptr,
                [](QWidget* f) { static_cast<frmItemList*>(f)->lblName = "张三"; });
    EXPECT_EQ(patient, "张三");
    EXPECT_EQ(session.modals().size(), 1);
}

}  // namespace
