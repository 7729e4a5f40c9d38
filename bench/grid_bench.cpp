// Making and first showing of the platform grid, offscreen:
//
// - Empty: a grid as it is constructed (its default rows and columns), shown and dropped.
// - Made: the same without showing it.
// - List: a grid shaped like a pick list: one fixed row, no fixed column, four captioned
//   columns, 21 rows of four texts written cell by cell, shown and dropped.
// - Scrolled: 200 rows with a fixed row and column, shown and scrolled to its last cell
//   (the fixed views in use).
// - Fill/Bare: 100,000 cells (10,000 rows of 10) set through TextMatrix into a shown grid,
//   against the same texts written into a bare QAbstractTableModel over a std::vector<QString>
//   shown in a QTableView. Goal: at most 1.2 times the bare fill (medians of interleaved
//   rounds, after the Google Benchmark runs).
#include "bench/benchutil.h"
#include "platform/desktop/grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::desktop::Grid;

void BM_Grid_Empty(benchmark::State& state)
{
    for (auto _ : state) {
        Grid grid;
        grid.resize(400, 300);
        grid.show();
        benchmark::DoNotOptimize(grid.rows());
    }
}

void BM_Grid_Made(benchmark::State& state)
{
    for (auto _ : state) {
        Grid grid;
        benchmark::DoNotOptimize(grid.rows());
    }
}

void fillList(Grid& grid, int rows)
{
    grid.setFixedCols(0);
    grid.setFixedRows(1);
    grid.setFormatString(QStringLiteral("<助记符|<       名     称|< 代 码|"));
    grid.setRows(1);
    grid.setColWidth(3, 0);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.resize(395, 221);
    grid.setRows(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        grid.setTextMatrix(r, 0, QStringLiteral("QMSY1"));
        grid.setTextMatrix(r, 1, QStringLiteral("阿莫西林胶囊"));
        grid.setTextMatrix(r, 2, QStringLiteral("Y000001"));
        grid.setTextMatrix(r, 3, QStringLiteral("1"));
    }
    for (int c = 0; c < 3; ++c)
        grid.setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
}

void BM_Grid_List(benchmark::State& state)
{
    for (auto _ : state) {
        Grid grid;
        fillList(grid, int(state.range(0)));
        grid.setRow(1);
        grid.show();
        benchmark::DoNotOptimize(grid.rows());
    }
}

void BM_Grid_Scrolled(benchmark::State& state)
{
    for (auto _ : state) {
        Grid grid;
        grid.setRows(200);
        grid.setCols(8);
        for (int r = 0; r < 200; ++r)
            grid.setTextMatrix(r, 0, QString::number(r));
        grid.resize(300, 200);
        grid.show();
        grid.select(199, 7);
        benchmark::DoNotOptimize(grid.verticalScrollBar()->value());
    }
}

constexpr int kFillRows = 10000;
constexpr int kFillCols = 10;

// The texts of the filled cells, row by row, made once.
const std::vector<QString>& fillTexts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        t.reserve(std::size_t(kFillRows) * kFillCols);
        for (int r = 0; r < kFillRows; ++r)
            for (int c = 0; c < kFillCols; ++c)
                t.push_back(c % 2 ? QStringLiteral("阿莫西林胶囊 %1").arg(r) : QString::number(r * kFillCols + c));
        return t;
    }();
    return texts;
}

// A shown grid of that many rows of ten columns, every cell set through TextMatrix, painted.
void fillGrid(int rows)
{
    const std::vector<QString>& texts = fillTexts();
    Grid grid;
    grid.resize(600, 400);
    grid.show();
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setCols(kFillCols);
    grid.setRows(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kFillCols; ++c)
            grid.setTextMatrix(r, c, texts[std::size_t(r) * kFillCols + std::size_t(c)]);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(grid.rows());
}

// The same with the bare model in a QTableView.
void fillBare(int rows)
{
    benchutil::BareModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    model.fill(rows, kFillCols, fillTexts());
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(model.rowCount());
}

void BM_Grid_Fill(benchmark::State& state)
{
    for (auto _ : state)
        fillGrid(int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0) * kFillCols);
}

void BM_Bare_Fill(benchmark::State& state)
{
    for (auto _ : state)
        fillBare(int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0) * kFillCols);
}

BENCHMARK(BM_Grid_Empty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grid_Made)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grid_List)->Arg(21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grid_Scrolled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grid_Fill)->Arg(kFillRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Fill)->Arg(kFillRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchutil::offscreenUnlessGiven();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto t = benchutil::interleaved({[] { fillGrid(kFillRows); }, [] { fillBare(kFillRows); }},
                                          std::chrono::milliseconds(300), 1);
    std::printf("\n");
    benchutil::reportRatio("100,000 cells through TextMatrix / a bare table model in a QTableView", t[0], t[1], 1.2);
    return 0;
}
