// The column layouts the consultation screen gives its grids at start-up, one table per grid.
#include "workstation/consultation/frmcf.h"

#include "platform/desktop/grid.h"
#include "platform/seams/testsession.h"
#include "workstation/core/caches.h"

#include <QAbstractItemModel>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using platform::desktop::Grid;
using Consultation::tabFactories;

namespace {

// Each constant pairs a horizontal flag with AlignVCenter because the comparisons below test the
// whole flag value: a column aligned AlignLeft alone would not equal Left.
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;

// What one grid must look like after the layout.
struct Layout {
    // Rows count the header, so 1 means a grid with headings only and 2 adds one line under them.
    int rows, fixedRows, fixedCols;
    // The number of headers is also the number of columns the grid must have, hidden and
    // blank-titled ones included.
    QStringList headers;
    QMap<int, int> widths;           // twips; other columns keep the grid's default
    QSet<int> hidden;                // every other column is shown
    QMap<int, QString> formats;      // every other column has none
    QMap<int, QString> lists;        // drop-downs; every other column has none
    QMap<int, Qt::Alignment> aligns; // column alignment from the format string
    // The default of -1 checks no header cell; 12 checks columns 0 to 12 and leaves the rest
    // unchecked.
    int centredHeaderUpTo = -1;      // header cells 0 .. n centred
    QMap<int, QString> firstRow;     // texts of row 1
    QSet<int> boolean = {};
};

// Both ends are included: range(13, 21) gives nine columns. A first above last gives an empty set.
QSet<int> range(int first, int last)
{
    QSet<int> s;
    for (int c = first; c <= last; ++c)
        s.insert(c);
    return s;
}

// Hidden, format, list, boolean and row 1 checks work both ways: a column the layout does not list
// must have none of these. Widths, alignments and header centring are compared only where the
// layout names them, so a change elsewhere goes unnoticed.
void expectLayout(const Grid* g, const Layout& e)
{
    SCOPED_TRACE(g->objectName().toStdString());
    // The loop indexes headers by the grid's own column count, so a mismatch must stop here.
    // ASSERT leaves only this helper; the calling test goes on to its next grid.
    ASSERT_EQ(g->cols(), e.headers.size());
    EXPECT_EQ(g->rows(), e.rows);
    EXPECT_EQ(g->fixedRows(), e.fixedRows);
    EXPECT_EQ(g->fixedCols(), e.fixedCols);
    for (int c = 0; c < g->cols(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(g->textMatrix(0, c), e.headers[c]);
        EXPECT_EQ(g->colHidden(c), e.hidden.contains(c));
        // An unlisted column yields a null QString, which compares equal to an empty one, so the
        // grid may return either.
        EXPECT_EQ(g->colFormat(c), e.formats.value(c));
        EXPECT_EQ(g->colComboList(c), e.lists.value(c));
        EXPECT_EQ(g->colBoolean(c), e.boolean.contains(c));
        if (e.widths.contains(c)) {
            EXPECT_EQ(g->colWidth(c), e.widths[c]);
        }
        if (e.aligns.contains(c)) {
            EXPECT_EQ(g->colAlignment(c), e.aligns[c]);
        }
        if (c <= e.centredHeaderUpTo) {
            EXPECT_EQ(Qt::Alignment(g->model()->index(0, c).data(Qt::TextAlignmentRole).toInt()), Centre);
        }
        // A grid with headings only has no row 1 to read. Otherwise each cell missing from
        // firstRow must be empty.
        if (g->rows() > 1) {
            EXPECT_EQ(g->textMatrix(1, c), e.firstRow.value(c));
        }
    }
}

// Takes the place of the prescription tab, so a test sees when the screen asks for the drug grid
// and can make that step fail. The other overrides do nothing.
struct DrugGridLog : Consultation::PrescriptionTab {
    // Not owned: it points at the fixture's list, which must outlive the screen holding this tab.
    QStringList* calls;
    bool fail = false;
    explicit DrugGridLog(QStringList& c) : calls(&c) {}
    void FormatDrugGrid() override
    {
        *calls << "FormatDrugGrid";
        if (fail)
            throw std::runtime_error("drug grid");
    }
    void FillPharmacyList() override {}
    void ClearDrugGrid() override {}
    void ResetDrugGrid() override {}
    void AddDrugRow() override {}
    void DeleteDrugRow() override {}
    void InsertDrugRow() override {}
    void CancelPrescription() override {}
    void SavePrescription(const QString&) override {}
    void LoadHistoryPrescriptions(bool) override {}
    void RefreshHistoryTabs() override {}
    void OpenHistoryResults(int) override {}
    void SelectPhamList(const QString&, const QString&, const QString&, const QString&) override {}
    bool FindSetSamePhamZsd(const QString&) const override { return false; }
    void SelectPhamListFromHis(const QString&, const QString&, const QString&, const QString&) override {}
    void BJxw_RIS(const QString&) override {}
};

// The department cache is global, so each test fills it before making a screen and empties it
// afterwards; otherwise the departments would leak into other tests.
class GridLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Entries are filled from index 1. The first text of each pair is expected in the list of
        // column 8, the second in that of column 9, both in this order: 内科|外科|理疗科 and
        // 0101|0201|0301.
        glbPublic::gClinicalDepts.redim(3);
        glbPublic::gClinicalDepts[1] = {QStringLiteral("内科"), QStringLiteral("0101")};
        glbPublic::gClinicalDepts[2] = {QStringLiteral("外科"), QStringLiteral("0201")};
        glbPublic::gClinicalDepts[3] = {QStringLiteral("理疗科"), QStringLiteral("0301")};
    }
    void TearDown() override { glbPublic::gClinicalDepts.redim(0); }

    // The factory has to be in place before frmCF is constructed. The grids are not yet laid out
    // on return: each test calls the Format method it needs.
    std::unique_ptr<frmCF> screen(bool failingDrugGrid = false)
    {
        tabFactories().prescription = [this, failingDrugGrid](frmCF&) {
            auto tab = std::make_unique<DrugGridLog>(calls);
            tab->fail = failingDrugGrid;
            return tab;
        };
        auto cf = std::make_unique<frmCF>();
        // The unique_ptr owns the screen; deletion on close would free it a second time.
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        // The factories are shared and the lambda holds this fixture's address, so it must not
        // remain for a later test's screen.
        tabFactories() = {};
        return cf;
    }

    platform::seams::TestSession session;
    QStringList calls;
};

}  // namespace

TEST_F(GridLayouts, HistoryPrescriptionRows)
{
    auto cf = screen();
    cf->FormatPrescriptionGrids();
    EXPECT_EQ(calls, QStringList{"FormatDrugGrid"});
    // Columns are told apart by index, since 规格 stands at 4 and 15 and 单价 at 5 and 19. Hidden
    // columns are checked in full too: 31 is hidden, yet has a width, centring and the text 西药.
    const Layout e{
        2, 1, 1,
        {"№", "处方", "子处方", "名称", "规格", "单价", "剂量", "剂量单位", "间隔", "用法", "天数", "总量", "金额", "代码",
         "批次", "规格", "单位", "科室", "剂数", "单价", "包装数", "最小剂量", "包装单位", "医生说明", "1", "2", "3", "4",
         "5", "自备药", "毒麻", "类别", "是否自备", "执行护士", "皮试标志", "执行结果", "药品数量", "材质"},
        {{0, 280}, {3, 3000}, {4, 1300}, {5, 1000}, {6, 700}, {7, 1200}, {8, 1000}, {9, 1000}, {10, 700}, {12, 1000},
         {31, 550}},
        QSet<int>{2, 5, 30, 31, 32, 33, 35, 36} + range(13, 21) + range(24, 28),
        {{12, "#,##0.00"}, {21, "#,##0.00"}},
        {{29, "|非自备|自备药"}, {34, "|-|+"}},
        {{0, Centre}, {3, Left}, {4, Left}, {5, Right}, {6, Right}, {7, Left}, {8, Left}, {9, Left}, {11, Right},
         {12, Right}, {31, Centre}},
        12,
        {{0, "1"}, {1, "1"}, {2, "1"}, {31, "西药"}},
    };
    expectLayout(cf->vsFgPhamhis, e);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(GridLayouts, HistoryMastersAndDiagnoses)
{
    auto cf = screen();
    cf->FormatPrescriptionGrids();
    // Both master grids share this layout. It gives no firstRow, so their row 1 must be blank
    // throughout.
    const Layout master{
        2, 1, 0,
        {"处方号", "日期", "状态", "金额", "中医说明", "诊断"},
        {{1, 1300}, {2, 1000}, {3, 1000}, {5, 2000}},
        {0, 3, 4},
        {{1, "YYYY-MM-DD HH:MM:SS"}},
        {},
        {{1, Left}, {2, Left}},
    };
    expectLayout(cf->vsFgPrMaster, master);
    expectLayout(cf->vsFcPrMaster, master);
    const Layout diagnoses{2, 1, 0, {"序号", "诊断名称", "诊断代码"}, {{0, 800}, {1, 4000}, {2, 1000}}, {}, {}, {},
                           {{1, Left}, {2, Left}}};
    expectLayout(cf->vsXYZD, diagnoses);
}

TEST_F(GridLayouts, AFailingDrugGridIsReportedAndStopsTheDrugSide)
{
    auto cf = screen(true);
    // Taken before formatting, so that unchanged counts afterwards show the layout never reached
    // these two grids.
    const int phamhis = cf->vsFgPhamhis->cols(), diagnoses = cf->vsXYZD->cols();
    // The exception must be caught inside this call and turned into the one message checked below;
    // if it escaped, the test would fail here.
    cf->FormatPrescriptionGrids();
    EXPECT_EQ(calls, QStringList{"FormatDrugGrid"});
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(cf->vsFgPhamhis->cols(), phamhis);
    EXPECT_EQ(cf->vsXYZD->cols(), diagnoses);
}

TEST_F(GridLayouts, TreatmentGrids)
{
    auto cf = screen();
    cf->FormatOrderGrids();
    const QStringList headers{"编号", "序号", "子序号", "项目名称", "数量", "规格", "单价", "单位", "执行科室",
                              "执行科室代码", "金额", "医生说明", "价表类别", "门诊类别", "住院类别", "会计类别",
                              "核算科目", "病案分类", "代码", "通用名", "通用名代码", "通用名数量", "通用名单价"};
    // Leaves columns 0, 3 to 8, 10 and 11 in view.
    const QSet<int> hidden = QSet<int>{1, 2, 9} + range(12, 22);
    const QMap<int, Qt::Alignment> aligns{{0, Centre}, {3, Left}, {4, Right}, {5, Left}, {6, Right}, {7, Left}, {8, Left}};
    const QMap<int, QString> row1{{0, "1"}, {1, "1"}, {2, "1"}};
    const Layout priceDetail{
        2, 1, 1, headers,
        {{3, 3000}, {4, 800}, {5, 1000}, {6, 1000}, {7, 800}, {8, 1500}, {10, 1500}, {11, 1500}},
        hidden,
        {{6, "#,##0.00"}, {10, "#,##0.00"}},
        {{8, "内科|外科|理疗科"}, {9, "0101|0201|0301"}},
        aligns, 17, row1,
    };
    expectLayout(cf->vsFcClinic, priceDetail);
    // Differs from the price detail in three places: column 7 is 1000 wide instead of 800, hidden
    // column 22 has an amount format, and column 8 has no drop-down.
    const Layout entry{
        2, 1, 1, headers,
        {{3, 3000}, {4, 800}, {5, 1000}, {6, 1000}, {7, 1000}, {8, 1500}, {10, 1500}, {11, 1500}},
        hidden,
        {{6, "#,##0.00"}, {10, "#,##0.00"}, {22, "#,##0.00"}},
        {{9, "0101|0201|0301"}},
        aligns, 17, row1,
    };
    expectLayout(cf->vsFcClinicS, entry);
    // Two columns fewer than the other grids, so the hidden range ends at 20, and no drop-downs at
    // all.
    const Layout history{
        2, 1, 1,
        {"编号", "序号", "子序号", "项目名称", "数量", "规格", "单价", "单位", "执行科室", "执行科室代码", "金额",
         "医生说明", "价表类别", "门诊类别", "住院类别", "会计类别", "核算科目", "病案分类", "代码", "tym", "tymdm"},
        {{3, 4000}, {4, 1000}, {5, 1000}, {6, 1500}, {7, 1000}, {8, 1500}, {10, 1500}, {11, 1500}},
        QSet<int>{1, 2, 9} + range(12, 20),
        {{6, "#,##0.00"}, {10, "#,##0.00"}},
        {},
        aligns, 17, row1,
    };
    expectLayout(cf->vsFcHisClinic, history);
}

TEST_F(GridLayouts, AnEmptyDepartmentCacheGivesEmptyLists)
{
    // Undoes what SetUp filled, before the screen exists, so neither construction nor formatting
    // sees a department.
    glbPublic::gClinicalDepts.redim(0);
    auto cf = screen();
    cf->FormatOrderGrids();
    for (int c : {8, 9}) {
        EXPECT_EQ(cf->vsFcClinic->colComboList(c), "");
        EXPECT_EQ(cf->vsFcClinicS->colComboList(c), "");
    }
}

TEST_F(GridLayouts, RequestTemplatesItemsAndHistory)
{
    auto cf = screen();
    cf->FormatOrderGrids();
    const QStringList exam{"id", "模板名称", "金额", "数量"};
    expectLayout(cf->vsFGJcModel, {1, 1, 0, exam, {{1, 3000}}, {0, 3}, {{2, "###.00"}}, {}});
    expectLayout(cf->vsFGJcDetail, {1, 1, 0, exam, {{1, 3000}, {3, 800}}, {0}, {{2, "###.00"}}, {}});
    // The trailing values are positional: no lists, no alignments, headers 0 to 3 centred, nothing
    // in row 1, and column 1 boolean.
    expectLayout(cf->VsFgLab, {1, 1, 0, {"模板id", "选择", "项目名称", "估计金额"}, {{1, 800}, {2, 3000}}, {0},
                               {{3, "#,##0.00"}}, {}, {}, 3, {}, {1}});
    // The five blank headers count as columns, eleven in all, and are expected to be shown.
    const Layout requests{
        2, 1, 0,
        {"处方号", "日期", "状态", "金额", "说明", "诊断", "", "", "", "", ""},
        {{0, 1000}, {1, 1300}, {2, 1000}, {3, 1000}, {5, 1000}},
        {0, 3, 4},
        {{1, "YYYY-MM-DD HH:MM:SS"}},
        {},
        {{1, Left}, {2, Left}},
    };
    for (Grid* g : {cf->vsLSJC, cf->vsLSJY}) {
        expectLayout(g, requests);
        EXPECT_EQ(g->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(g->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(g->editable(), Grid::Editable::None);
    }
}

TEST_F(GridLayouts, DatesAndAmountsShowInTheirFormats)
{
    auto cf = screen();
    cf->FormatPrescriptionGrids();
    cf->FormatOrderGrids();
    // textMatrix holds the raw text and displayText applies the column format: 1234.5 reads
    // 1,234.50 under #,##0.00.
    cf->vsFgPrMaster->setTextMatrix(1, 1, "2026-03-05 09:30:00");
    EXPECT_EQ(cf->vsFgPrMaster->displayText(1, 1), "2026-03-05 09:30:00");
    cf->vsFgPhamhis->setTextMatrix(1, 12, "1234.5");
    EXPECT_EQ(cf->vsFgPhamhis->displayText(1, 12), "1,234.50");
    cf->vsFcClinicS->setTextMatrix(1, 6, "0");
    EXPECT_EQ(cf->vsFcClinicS->displayText(1, 6), "0.00");
    // The layout leaves this grid with its header only, so a row is added to write in. Zero shows
    // as .00 here because ### forces no digit before the point, while #,##0.00 gives 0.00.
    cf->vsFGJcModel->setRows(2);
    cf->vsFGJcModel->setTextMatrix(1, 2, "0");
    EXPECT_EQ(cf->vsFGJcModel->displayText(1, 2), ".00");
    // A department code chosen in the price detail shows as itself: the codes are plain entries.
    cf->vsFcClinic->setTextMatrix(1, 9, "0201");
    EXPECT_EQ(cf->vsFcClinic->displayText(1, 9), "0201");
}
