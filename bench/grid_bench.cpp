// Making and first showing of the platform grid, offscreen:
//
// - Empty: a grid as it is constructed (its default rows and columns), shown and dropped.
// - Made: the same without showing it.
// - List: a grid shaped like a pick list: one fixed row, no fixed column, four captioned
//   columns, 21 rows of four texts written cell by cell, shown and dropped.
// - Scrolled: 200 rows with a fixed row and column, shown and scrolled to its last cell
//   (the fixed views in use).
#include "platform/desktop/grid.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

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

BENCHMARK(BM_Grid_Empty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grid_Made)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grid_List)->Arg(21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grid_Scrolled)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
