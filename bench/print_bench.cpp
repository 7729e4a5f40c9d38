// The print document against drawing straight on a PDF: a 100-page document of texts, rules
// and tables built on the document and rendered to a PDF file, against the same texts, lines
// and cell rectangles drawn with QPainter on a QPdfWriter, in the same run.
// Goal: the document takes at most 1.5 times as long (the median of five repetitions unless
// --benchmark_repetitions is given).
#include "bench/benchutil.h"
#include "platform/printing/document.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

using namespace platform::printing;

namespace {

// Makes the same 100-page PDF in two ways and sets the ratio of their times against the goal. Both
// timed loops share the text and table helpers and place their content at the same coordinates, in
// units of 1/1440 inch, so a change of layout on one side has to be made on the other as well.
// GoalReporter picks one time per benchmark out of the library's reports as they are printed, and
// main compares the two once all runs are over.
constexpr int kPages = 100;
constexpr double kGoalRatio = 1.5;

QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

QString line(int page, int i)
{
    return QStringLiteral("第%1页 第%2行 阿莫西林胶囊 0.25g×24粒 口服 每日三次 No.%3").arg(page).arg(i).arg(page * 100 + i);
}

// Built on the first call only, so later iterations pay nothing for it. The header is left out:
// table row r is element r - 1.
const std::vector<QStringList>& tableRows()
{
    static const std::vector<QStringList> rows = [] {
        std::vector<QStringList> r;
        for (int i = 1; i <= 5; ++i)
            r.push_back({QString::number(i), QStringLiteral("血常规检查"), QStringLiteral("%1次").arg(i), QStringLiteral("备注")});
        return r;
    }();
    return rows;
}

// Four columns, as many as the cells of each row and the inner loop of the straight side, which
// takes its widths and alignments from this same string.
const QString kFormat = QStringLiteral("+0.5>in|+2.0<in|+0.8<in|+1.0<in;");

void BM_Document(benchmark::State& state)
{
    const QString file = dir().filePath("document.pdf");
    for (auto _ : state) {
        Document doc;
        doc.setPaperSize(PaperA4);
        doc.setMarginLeft(1000);
        doc.setMarginRight(1000);
        doc.setMarginTop(1000);
        doc.setMarginBottom(1000);
        doc.startDoc();
        for (int page = 1; page <= kPages; ++page) {
            if (page > 1)
                doc.newPage();
            doc.setFontSize(10);
            for (int i = 0; i < 30; ++i) {
                doc.setCurrentX(1000);
                doc.setCurrentY(1000 + i * 300);
                doc.text(line(page, i));
                // Rows 0, 3, ... 27 get a rule: ten a page, 1,000 a document.
                if (i % 3 == 0)
                    doc.drawLine(1000, 1000 + i * 300 + 260, doc.pageWidth() - 1000, 1000 + i * 300 + 260);
            }
            doc.setCurrentY(10500);
            doc.startTable();
            doc.addTable(kFormat, QStringLiteral("序号|项目|次数|备注"), tableRows(), false);
            doc.setTableCell(7, 0, 0, 5, 3, 300);
            doc.endTable();
        }
        doc.endDoc();
        if (!doc.writePdf(file))
            state.SkipWithError("the PDF could not be written");
    }
}
BENCHMARK(BM_Document)->Unit(benchmark::kMillisecond);

void BM_StraightQPainter(benchmark::State& state)
{
    const QString file = dir().filePath("straight.pdf");
    const QFont font = resolveFont({QStringLiteral("宋体"), 10});
    const auto columns = parseTableFormat(kFormat);
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        const double scale = writer.resolution() / 1440.0;
        QFont scaled = font;
        // The writer's resolution turns points into pixels and the painter's scale then multiplies
        // them again, so the size is divided by that scale first. At 1200 dpi the scale is 0.833
        // and the font 12 points, which comes out as 10.
        scaled.setPointSizeF(10 * 1440.0 / writer.resolution());
        const double width = 210 * 1440 / 25.4;
        for (int page = 1; page <= kPages; ++page) {
            if (page > 1)
                writer.newPage();
            // scale() multiplies the current transform; without save and restore around each page
            // the factors would pile up, 0.833 on page 1 and 0.694 on page 2.
            p.save();
            p.scale(scale, scale);
            p.setFont(scaled);
            p.setPen(QPen(Qt::black, 15));
            for (int i = 0; i < 30; ++i) {
                // drawText at a point takes the baseline, hence the 176 below the row's top.
                p.drawText(QPointF(1000, 1000 + i * 300 + 176), line(page, i));
                if (i % 3 == 0)
                    p.drawLine(QLineF(1000, 1000 + i * 300 + 260, width - 1000, 1000 + i * 300 + 260));
            }
            double y = 10500;
            const QStringList header = {QStringLiteral("序号"), QStringLiteral("项目"), QStringLiteral("次数"), QStringLiteral("备注")};
            for (int r = 0; r <= 5; ++r) {
                const QStringList& cells = r == 0 ? header : tableRows()[size_t(r) - 1];
                double x = 1000;
                for (int c = 0; c < 4; ++c) {
                    const QRectF cell(x, y, columns[size_t(c)].width, 300);
                    p.drawRect(cell);
                    p.drawText(cell.adjusted(45, 0, -45, 0), int(columns[size_t(c)].alignment | Qt::AlignVCenter), cells.at(c));
                    x += cell.width();
                }
                y += 300;
            }
            p.restore();
        }
        p.end();
    }
}
BENCHMARK(BM_StraightQPainter)->Unit(benchmark::kMillisecond);

class GoalReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;  // median (or the only run) per benchmark
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // The function name carries no "_median" suffix, so single runs and aggregates share
            // the key main looks up.
            const std::string base = run.run_name.function_name;
            // A single run is kept only while the benchmark has no entry, and the median
            // overwrites it. With five repetitions the first fills the entry and the median
            // replaces it; with one there is no median and that run stays.
            if (median || (run.run_type == Run::RT_Iteration && !ms.count(base)))
                ms[base] = run.GetAdjustedRealTime();
            (void)name;
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchutil::offscreenUnlessGiven();
    QApplication app(argc, argv);
    // A copy of the argument list, since the default flag may be added to it; a count given by the
    // user is left alone.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!given)
        args.push_back(repetitions.data());
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    const auto doc = reporter.ms.find("BM_Document");
    const auto straight = reporter.ms.find("BM_StraightQPainter");
    // A --benchmark_filter can leave one side out, and then there is no ratio to form.
    if (doc == reporter.ms.end() || straight == reporter.ms.end() || straight->second <= 0) {
        std::printf("document vs straight QPainter: not measured in this run\n");
        return 0;
    }
    const std::string what =
        std::to_string(kPages) + "-page document built and rendered to PDF / straight QPainter on QPdfWriter";
    // Milliseconds become seconds here; the map holds milliseconds only because both benchmarks
    // are registered with kMillisecond.
    benchutil::reportRatio(what.c_str(), doc->second * 1e-3, straight->second * 1e-3, kGoalRatio, 1);
    return 0;
}
