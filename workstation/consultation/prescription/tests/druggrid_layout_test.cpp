// The drug grid's layout, the prescription kinds and the dose-count box on a real screen.
#include "workstation/consultation/prescription/tests/druggrid_fixture.h"

#include <QListWidget>
#include <QStackedWidget>

using namespace druggridtest;
using platform::seams::vbNo;
using platform::seams::vbYes;

namespace {

// Checks how the drug grid looks after it is built, how the kind buttons change it and how the
// dose-count box feeds its rows. FormatDrugGrid builds the grid with one data row, and
// ApplyKindLayout then hides and resizes columns for the herbal kind. The button tests go through
// both by setting an option button, with the answer to the question queued beforehand and the
// message boxes read from the session afterwards. The dose-count test needs a shown and active
// window because it moves the focus. The captions below are indexed by column number.
const QStringList kCaptions = QString::fromUtf8(
                                  "№|组|子处方|名称|规格|单价|用量|单位|间隔|用法|天数|总量|金额|代码|批次|规格|单位|科室|剂数|"
                                  "单价|包装数|最小剂量|包装单位|医生说明|1|2|3|4|5|自备药|毒麻|类别|是否自备|执行护士|皮试标志|"
                                  "执行结果|药品数量|通用名|通用名代码|生产厂家|剂型|毒理分类|处方类型|处方号|子处方号|材质分类")
                                  .split(u'|');

// Returns the column numbers in ascending order, so one comparison with a full list catches both a
// column wrongly hidden and one wrongly shown.
QList<int> hiddenColumns(const Grid* g)
{
    QList<int> out;
    for (int c = 0; c < g->cols(); ++c)
        if (g->colHidden(c))
            out << c;
    return out;
}

// Adds up the exact matches in all list widgets inside the box, nested ones included. Duplicates
// count, which is how a diagnosis added twice gives 2.
int listCount(const platform::desktop::myGroupBox* box, const QString& text)
{
    int n = 0;
    for (const QListWidget* list : box->findChildren<QListWidget*>())
        n += int(list->findItems(text, Qt::MatchExactly).size());
    return n;
}

}  // namespace

TEST_F(DrugGrid, DrugGridLayout)
{
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(g->fixedRows(), 1);
    EXPECT_EQ(g->fixedCols(), 1);
    // Stops here on a wrong count, since the loop below indexes the captions up to column 45.
    ASSERT_EQ(g->cols(), 46);
    // The signs in front of the captions set the alignment: ^ centre, < left, > right. They do not
    // reach row 0, so "<名称" shows as 名称, and the alignment is checked on its own below.
    EXPECT_EQ(g->formatString(),
              QString::fromUtf8("^№|组|子处方|<名称|<规格|>单价|>用量|<单位|<间隔|<用法|天数|>总量|>金额|代码|批次|规格|单位|"
                                "科室|剂数|单价|包装数|最小剂量|包装单位|医生说明|1|2|3|4|5|自备药|毒麻|^类别|是否自备|执行护士|"
                                "皮试标志|执行结果|药品数量|通用名|通用名代码|生产厂家|剂型|毒理分类|处方类型|处方号|子处方号|"
                                "材质分类"));
    for (int c = 0; c < 46; ++c)
        EXPECT_EQ(cell(0, c), kCaptions.at(c)) << c;
    // The contract of the shared header: a few names against the captions they stand for.
    EXPECT_EQ(cell(0, DrugCol::Form), "生产厂家") << "the dosage form sits under the maker's caption";
    EXPECT_EQ(cell(0, DrugCol::Factory), "剂型");
    EXPECT_EQ(cell(0, DrugCol::Usable), "药品数量");
    EXPECT_EQ(cell(0, DrugCol::Material), "材质分类");

    // Pairs of column number and width; the columns left out are not checked here.
    const int widths[][2] = {{0, 280},  {1, 280},   {2, 280}, {3, 3000},  {4, 1300},  {5, 1000}, {6, 700},
                             {7, 800},  {8, 1300},  {9, 1000}, {10, 700}, {12, 1000}, {23, 1800}, {31, 550}};
    for (const auto& w : widths)
        EXPECT_EQ(g->colWidth(w[0]), w[1]) << w[0];
    EXPECT_EQ(g->colFormat(DrugCol::Amount), "#,##0.00");
    EXPECT_EQ(g->colFormat(DrugCol::MinDose), "#,##0.00");
    // The mask removes the vertical part of the flags, which would otherwise break the comparison.
    EXPECT_EQ(g->colAlignment(DrugCol::Name) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(g->colAlignment(DrugCol::Quantity) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(g->colAlignment(DrugCol::Category) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // The frequency and usage lists come from the caches that this test empties at its end. The
    // entries are joined with "|".
    EXPECT_EQ(g->colComboList(DrugCol::Frequency), "每日三次|每日两次|每8小时|每周一次");
    EXPECT_EQ(g->colComboList(DrugCol::Usage), "口服|静滴|外用");
    EXPECT_EQ(g->colComboList(DrugCol::OwnDrug), "非自备|自备药");
    EXPECT_EQ(g->colComboList(DrugCol::SkinTest), "-|+");

    // 31 of the 46 columns are hidden. Columns 22, 23, 29 and 34 are the visible ones behind the
    // amount.
    EXPECT_EQ(hiddenColumns(g), QList<int>({2, 5, 13, 14, 15, 16, 17, 18, 19, 20, 21, 24, 25, 26, 27, 28, 30, 31, 32, 33,
                                            35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45}));
    const int defaults[][2] = {{0, 1}, {2, 1}, {42, 1}, {43, 1}, {44, 1}};
    for (const auto& d : defaults)
        EXPECT_EQ(cell(1, d[0]), QString::number(d[1])) << d[0];
    EXPECT_EQ(cell(1, DrugCol::Group), "●");
    EXPECT_EQ(cell(1, DrugCol::Category), "西药");

    // Building again cuts the grid to one data row and keeps row 1's other texts.
    g->setRows(4);
    put(1, DrugCol::Name, "阿莫西林");
    put(1, DrugCol::DoctorNote, "饭后");
    // Category and row number get foreign values to show that rebuilding resets them, unlike the
    // name and the note.
    put(1, DrugCol::Category, "中药");
    put(1, DrugCol::No, "7");
    tab->FormatDrugGrid();
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(cell(1, DrugCol::Name), "阿莫西林");
    EXPECT_EQ(cell(1, DrugCol::DoctorNote), "饭后");
    EXPECT_EQ(cell(1, DrugCol::Category), "西药");
    EXPECT_EQ(cell(1, DrugCol::No), "1");

    // Empty caches give empty lists.
    setFrequencies({});
    setAdministrations({});
    tab->FormatDrugGrid();
    EXPECT_EQ(g->colComboList(DrugCol::Frequency), "");
    EXPECT_EQ(g->colComboList(DrugCol::Usage), "");
    // Missing cache data is accepted silently, without a message box.
    EXPECT_TRUE(session.messages().isEmpty());
}

// ApplyKindLayout(true) is the herbal layout and false the one for the other kinds. The herbal one
// widens the name from 3000 to 5000 and the note from 1800 to 2000, and hides dose, frequency,
// days and skin test. Dose and days are hidden but still hold "1" in row 1.
TEST_F(DrugGrid, KindLayouts)
{
    g->select(1, DrugCol::Name);
    tab->ApplyKindLayout(true);
    EXPECT_EQ(g->colWidth(DrugCol::Name), 5000);
    EXPECT_EQ(g->colWidth(DrugCol::DoctorNote), 2000);
    for (int c : {6, 8, 10, 34})
        EXPECT_TRUE(g->colHidden(c)) << c;
    EXPECT_EQ(cell(1, DrugCol::Dose), "1");
    EXPECT_EQ(cell(1, DrugCol::Days), "1");
    EXPECT_EQ(cell(1, DrugCol::Frequency), "每日三次");
    EXPECT_EQ(cell(1, DrugCol::Usage), "口服");
    EXPECT_EQ(cell(1, DrugCol::OwnDrug), "非自备");

    // The western and patent switches lay out before they rebuild: the widths stay western.
    tab->ApplyKindLayout(false);
    tab->FormatDrugGrid();
    EXPECT_EQ(g->colWidth(DrugCol::Name), 3000);
    EXPECT_EQ(g->colWidth(DrugCol::DoctorNote), 1800);
    for (int c : {6, 8, 10, 34})
        EXPECT_FALSE(g->colHidden(c)) << c;

    // Without a data row the layout writes no caption.
    g->setRows(1);
    tab->ApplyKindLayout(true);
    // With the caption row alone in the grid, a default written regardless would replace this
    // caption with "1".
    EXPECT_EQ(cell(0, DrugCol::Dose), "用量");
}

namespace {

// What row 1 holds before the switch. Empty still has a name but no drug code, and NoCategory has
// a code but no category.
enum class RowState { Empty, Western, Herbal, NoCategory };

// One click on a kind button: the row it meets, the answer given and the state of grid, buttons
// and controls expected afterwards.
struct KindCase {
    const char* what;
    int button;  // 1 西药, 2 中药, 3 成药
    RowState row;
    int answer;              // 0: no question expected
    const char* question;    // "" none
    int selected;            // the button selected afterwards
    int rows;                // rows afterwards
    const char* category;    // row 1, column 31 afterwards
    const char* code;        // row 1, column 13 afterwards
    bool herbalControls;     // txtJS, lblJs, ChkDj enabled
    int diagnoses;           // times the Chinese diagnosis is in CobDiagZL's list
};

}  // namespace

// A question comes up when row 1 holds a drug code whose category does not suit the new kind; a
// herbal drug suits both 中药 and 成药. Yes clears, No selects another button and keeps the drug. A
// row without a code switches with no question.
TEST_F(DrugGrid, KindSwitches)
{
    const char* qW = "确认要开西药处方么，点【是】将清除当前内容！";
    const char* qH = "确认要开中药处方么，点【是】将清除当前内容！";
    const char* qP = "确认要开成药处方么，点【是】将清除当前内容！";
    // Example: 中药 on a western drug with Yes keeps all 4 rows, empties the code of row 1, sets its
    // category to 中药 and lists the diagnosis twice. The same switch on an empty row lists it once.
    // Switching to 西药 or 成药 cuts the grid to 2 rows instead.
    const KindCase cases[] = {
        {"西药 on an empty row: no question, one data row", 1, RowState::Empty, 0, "", 1, 2, "西药", "", false, 0},
        {"西药 on a herbal drug, Yes", 1, RowState::Herbal, vbYes, qW, 1, 2, "西药", "", false, 0},
        {"西药 on a herbal drug, No: 中药 chosen", 1, RowState::Herbal, vbNo, qW, 2, 4, "中药", "D1", true, 0},
        {"西药 on a western drug: nothing", 1, RowState::Western, 0, "", 1, 4, "西药", "D1", true, 0},
        {"中药 on a western drug, Yes: rows kept, diagnosis twice", 2, RowState::Western, vbYes, qH, 2, 4, "中药", "",
         true, 2},
        {"中药 on a western drug, No: 西药 chosen", 2, RowState::Western, vbNo, qH, 1, 4, "西药", "D1", true, 0},
        {"中药 on a herbal drug: nothing", 2, RowState::Herbal, 0, "", 2, 4, "中药", "D1", true, 0},
        {"中药 on an empty row", 2, RowState::Empty, 0, "", 2, 4, "中药", "", true, 1},
        {"成药 on a western drug, Yes: rebuilt, row 1 western", 3, RowState::Western, vbYes, qP, 3, 2, "西药", "", true,
         2},
        {"成药 on a western drug, No: 西药 chosen", 3, RowState::Western, vbNo, qP, 1, 4, "西药", "D1", true, 0},
        {"成药 on a herbal drug: nothing", 3, RowState::Herbal, 0, "", 3, 4, "中药", "D1", true, 0},
        {"成药 on an empty row", 3, RowState::Empty, 0, "", 3, 2, "西药", "", true, 1},
        {"a row of neither category: one question only", 1, RowState::NoCategory, vbNo, qW, 2, 4, "", "D1", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session.clearRecords();
        cf.reset();
        // The tab must be installed before the screen is constructed. The factory list is emptied
        // right after that, and the screen keeps its tab.
        Consultation::InstallPrescriptionTab();
        cf = std::make_unique<frmCF>();
        // The unique_ptr owns the screen, so closing it must not delete it as well.
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        Consultation::tabFactories() = {};
        // Both pointers referred to the destroyed screen and have to be taken again from the new
        // one.
        tab = static_cast<PrescriptionTabImpl*>(cf->prescriptionTab());
        g = cf->vsFc;
        tab->FormatDrugGrid();
        cf->txtCnDiag->setText("肝郁气滞");
        // Enabled beforehand so that a switch which disables them can be seen. In the cases that
        // change nothing, an expected true just means they were left alone.
        for (QWidget* w : std::initializer_list<QWidget*>{cf->txtJS, cf->lblJs, cf->ChkDj})
            w->setEnabled(true);
        cf->txtJS->setText("3");
        g->setRows(4);
        const QString category = c.row == RowState::Western ? "西药" : c.row == RowState::Herbal ? "中药" : "";
        if (c.row == RowState::Empty) {
            // A name without a code still counts as an empty row, so no question may come up.
            put(1, DrugCol::Name, "半个");
        } else {
            drugRow(1, category);
            put(1, DrugCol::Code, "D1");
        }
        // Row 2 holds a drug in each case; whether it survives tells a rebuild from a mere
        // clearing of row 1.
        drugRow(2, category.isEmpty() ? "西药" : category);
        g->select(1, DrugCol::Name);
        // Start from another kind than the one switched to, without running its switch.
        (c.button == 1 ? cf->opt2 : cf->opt1)->setValueQuietly(true);
        // The answer is queued first because the box opens and is answered inside the setValue
        // call below.
        if (c.answer)
            session.answerMessage(c.answer);

        platform::desktop::OptionButton* buttons[] = {cf->opt1, cf->opt2, cf->opt3};
        // Unlike the quiet setter, this runs the switch just as a click does.
        buttons[c.button - 1]->setValue(true);

        const auto& boxes = session.messages();
        if (*c.question) {
            // Exactly one box: selecting another button after No must not raise a second question.
            // The assert also protects the index below.
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.question));
            EXPECT_EQ(boxes[0].title, "提示");
            EXPECT_EQ(boxes[0].buttons, platform::seams::Buttons::YesNo);
            EXPECT_EQ(boxes[0].icon, platform::seams::Icon::Critical);
        } else {
            EXPECT_TRUE(boxes.isEmpty());
        }
        // Checks all three buttons, so two selected at once would fail too; selected counts from
        // 1.
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(buttons[b]->value(), b + 1 == c.selected) << "button " << b + 1;
        EXPECT_EQ(g->rows(), c.rows);
        EXPECT_EQ(cell(1, DrugCol::Category), QString::fromUtf8(c.category));
        EXPECT_EQ(cell(1, DrugCol::Code), QString::fromUtf8(c.code));
        EXPECT_EQ(cf->txtJS->isEnabled(), c.herbalControls);
        EXPECT_EQ(cf->lblJs->isEnabled(), c.herbalControls);
        EXPECT_EQ(listCount(cf->CobDiagZL, "肝郁气滞"), c.diagnoses);
        // These are the cases where the western switch rebuilt the grid: the dose count falls from
        // the "3" set above to "1" and ChkDj is cleared and disabled.
        if (c.selected == 1 && c.rows == 2) {
            EXPECT_EQ(cf->txtJS->text(), "1");
            EXPECT_EQ(cf->ChkDj->value(), 0);
            EXPECT_FALSE(cf->ChkDj->isEnabled());
            EXPECT_EQ(cell(1, DrugCol::Name), "") << "row 1 cleared";
        }
        if (c.button == 2 && c.answer == vbYes) {
            EXPECT_TRUE(g->colHidden(DrugCol::Dose));
            EXPECT_EQ(g->colWidth(DrugCol::Name), 5000);
            EXPECT_EQ(cell(2, DrugCol::Code), "D2") << "the other rows stay";
        }
        // The rebuilt patent grid shows the dose column, and ChkDj stays enabled but unticked.
        if (c.selected == 3 && c.rows == 2) {
            EXPECT_TRUE(cf->ChkDj->isEnabled());
            EXPECT_EQ(cf->ChkDj->value(), 0);
            EXPECT_FALSE(g->colHidden(DrugCol::Dose));
        }
    }
}

TEST_F(DrugGrid, DoseCountBox)
{
    bool cancel = false;
    cf->txtJS->setText("abc");
    tab->txtJS_Validate(cancel);
    EXPECT_TRUE(cancel) << "a text that is no number keeps the focus";
    // Reset before the second call, so a leftover true cannot be taken for its result.
    cancel = false;
    cf->txtJS->setText("2");
    tab->txtJS_Validate(cancel);
    EXPECT_FALSE(cancel);

    // Leaving the box: refused for a non-number, the focus stays.
    cf->resize(1000, 700);
    cf->show();
    cf->activateWindow();
    // hasFocus() is true just in the active window, so the checks below mean nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(cf.get()));
    // A widget on a hidden page cannot take the focus, so the prescription page is brought up
    // first.
    cf->pages->setCurrentIndex(frmCF::TabPresc);
    cf->txtJS->setFocus();
    ASSERT_TRUE(cf->txtJS->hasFocus());
    cf->txtJS->setText("x");
    cf->TxtCMemo->setFocus();
    EXPECT_TRUE(cf->txtJS->hasFocus());
    cf->txtJS->setText("4");
    cf->TxtCMemo->setFocus();
    EXPECT_TRUE(cf->TxtCMemo->hasFocus());

    // A number puts the dose count into every row through the totals; a non-number does not.
    g->setRows(3);
    drugRow(1, "中药");
    drugRow(2, "中药");
    // Setting the text is enough to update the rows; the box need not lose the focus.
    cf->txtJS->setText("3");
    EXPECT_EQ(cell(1, DrugCol::DoseCount), "3");
    EXPECT_EQ(cell(2, DrugCol::DoseCount), "3");
    cf->txtJS->setText("3x");
    EXPECT_EQ(cell(2, DrugCol::DoseCount), "3");

    // The arithmetic writes a count below 1 back as "1".
    for (const char* text : {"0", "0.9", "", "-2", "1e400"}) {
        cf->txtJS->setText(QString::fromUtf8(text));
        tab->ComputeRowQuantity(1);
        EXPECT_EQ(cf->txtJS->text(), "1") << text;
        // The first calculation has just overwritten the box with "1", so the text is set again
        // for the second one. "1e400" is in the list because it is beyond the range of a double.
        cf->txtJS->setText(QString::fromUtf8(text));
        tab->ComputeRowDays(1);
        EXPECT_EQ(cf->txtJS->text(), "1") << text;
    }
    // A count of 1 or more stays as typed, and its fraction is not rounded away.
    cf->txtJS->setText("2.7");
    tab->ComputeRowQuantity(1);
    EXPECT_EQ(cf->txtJS->text(), "2.7");
}
