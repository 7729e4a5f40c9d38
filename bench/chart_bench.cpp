// Repainting the last week of a 12-week chart (about 5,000 readings) into a 1080 × 1340 image,
// against the bare QPainter drawing of the same primitives, precomputed. Goal: at most twice
// the bare drawing, and under 16 ms; both in turn over interleaved rounds, medians compared.
#include "bench/benchutil.h"
#include "chartcontrol/thermometerview.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace corvella;
using platform::data::FieldInfo;
using platform::data::FieldType;
using platform::data::Recordset;

namespace {
// One size serves the recording, both painted images and the view's draw calls, so recorded
// coordinates fall in the image they are replayed into.
const QSize Size(1080, 1340);

// Builds the view from generated rows and leaves it on its last page. Each of the 84 days gets 3 ×
// 6 × 3 = 54 readings of the three signs plus 6 daily ones, so 84 × 60 = 5,040 rows.
std::shared_ptr<ThermoMeterView> twelveWeeks()
{
    // The order of these fields is the order of the values in every appendRow below.
    auto rs = Recordset::make({FieldInfo{QStringLiteral("Recording_date"), FieldType::DateTime},
                               FieldInfo{QStringLiteral("time_Point"), FieldType::DateTime},
                               FieldInfo{QStringLiteral("vital_Signs"), FieldType::VarWChar},
                               FieldInfo{QStringLiteral("vital_signs_Values"), FieldType::Numeric},
                               FieldInfo{QStringLiteral("units"), FieldType::VarWChar}});
    static const int hours[] = {4, 8, 12, 16, 20, 23};
    static const char* const daily[] = {"大便次数", "尿量", "体重", "输入液量", "血压(低)", "血压(高)"};
    for (int d = 0; d < 84; ++d) {
        const QDateTime date(QDate(2007, 1, 1).addDays(d), QTime(0, 0));
        // The round does not enter the time or the value, so each reading occurs three times over.
        for (int round = 0; round < 3; ++round)
            for (int h : hours) {
                const QDateTime t(date.date(), QTime(h, 0));
                // The remainder keeps values within 36.5 to 37.7: day 3 at hour 4 gives 7 % 5 = 2,
                // hence 37.1.
                rs->appendRow({date, t, QStringLiteral("体温"), 36.5 + (d + h) % 5 * 0.3, QString()});
                rs->appendRow({date, t, QStringLiteral("脉膊"), 70.0 + (d * h) % 30, QString()});
                rs->appendRow({date, t, QStringLiteral("呼吸"), 18.0 + h % 4, QString()});
            }
        for (const char* s : daily)
            rs->appendRow({date, QDateTime(date.date(), QTime(8, 0)), QString::fromUtf8(s), 120.0, QStringLiteral("ml")});
    }
    rs->moveFirst();
    auto view = std::make_shared<ThermoMeterView>();
    view->SetRecordSet(rs);
    // Page to the last week.
    RecordingCanvas scratch;
    // 84 days make 12 weeks, so eleven steps lead from the first to the last.
    for (int page = 0; page < 11; ++page) {
        view->draw(scratch, Size);
        view->MoveNext();
        // Drops the page's recorded operations, which would otherwise pile up over the eleven
        // pages.
        scratch.clear();
    }
    return view;
}

// The painter is set up and ended within the call, as in paintBare, so both sides bear that cost
// and the image is free for the next painter.
void paintChart(ThermoMeterView& view, QImage& image)
{
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    view.draw(canvas, Size);
}

// The same primitives, straight onto QPainter.
void paintBare(const std::vector<DrawOp>& ops, QImage& image)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont font;
    font.setFamilies(chartFamilies());
    // No real font has a pixel size of -1, so the first text always sets its font.
    ChartFont current{-1, false};
    for (const DrawOp& op : ops) {
        switch (op.kind) {
        case DrawOp::Kind::Fill: p.fillRect(op.rect, op.fillColor); break;
        case DrawOp::Kind::Line:
            p.setPen(QPen(op.penColor, op.penWidth));
            p.drawLine(op.line);
            break;
        case DrawOp::Kind::Rectangle:
            p.setPen(QPen(op.penColor, op.penWidth));
            // A brush left by an earlier ellipse would otherwise fill the rectangle.
            p.setBrush(Qt::NoBrush);
            p.drawRect(op.rect);
            break;
        case DrawOp::Kind::Ellipse:
            p.setPen(QPen(op.penColor, op.penWidth));
            p.setBrush(op.brush);
            p.drawEllipse(op.rect);
            break;
        case DrawOp::Kind::Text:
            // The font is set only when it changes from the previous text's, while pens are set
            // for every operation.
            if (!(op.font == current)) {
                current = op.font;
                font.setPixelSize(op.font.pixels);
                font.setBold(op.font.bold);
                p.setFont(font);
            }
            p.setPen(op.textColor);
            // The anchor fixes which part of the text lies at op.x, through an oversized box. With
            // x = 500 the box spans 500 to 20500 for Left, -19500 to 500 for Right, and otherwise
            // -19500 to 20500, whose middle is 500.
            const int align = op.anchor == Anchor::Left ? Qt::AlignLeft : op.anchor == Anchor::Right ? Qt::AlignRight : Qt::AlignHCenter;
            const QRect box = op.anchor == Anchor::Left    ? QRect(op.x, op.y, 20000, 20000)
                              : op.anchor == Anchor::Right ? QRect(op.x - 20000, op.y, 20000, 20000)
                                                           : QRect(op.x - 20000, op.y, 40000, 20000);
            p.drawText(box, align | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, op.text);
            break;
        }
    }
}

// Built on the first call and shared afterwards, so the paging is done once and every caller draws
// the same week.
std::shared_ptr<ThermoMeterView>& view()
{
    static auto v = twelveWeeks();
    return v;
}

// Draws the shared view into a recorder instead of an image, which yields the exact operations
// paintBare replays.
std::vector<DrawOp> primitives()
{
    RecordingCanvas c;
    view()->draw(c, Size);
    return c.ops();
}

void ChartRepaintLastWeek(benchmark::State& state)
{
    QImage image(Size, QImage::Format_RGB32);
    for (auto _ : state)
        paintChart(*view(), image);
}
BENCHMARK(ChartRepaintLastWeek)->Unit(benchmark::kMillisecond);

void BareQPainterSamePrimitives(benchmark::State& state)
{
    // Recorded ahead of the loop, so the bare figure holds no layout work of the view.
    const auto ops = primitives();
    QImage image(Size, QImage::Format_RGB32);
    for (auto _ : state)
        paintBare(ops, image);
}
BENCHMARK(BareQPainterSamePrimitives)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform while being constructed, so the variable must be set by
    // then.
    benchutil::offscreenUnlessGiven();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // This also builds the shared view before the rounds are timed, even if a filter skipped the
    // benchmarks above.
    const auto ops = primitives();
    QImage image(Size, QImage::Format_RGB32);
    // Both in turn over the rounds, so that a slower minute of the machine weighs on both alike.
    const auto t = benchutil::interleaved({[&] { paintChart(*view(), image); }, [&] { paintBare(ops, image); }},
                                          std::chrono::milliseconds(200), 10);
    // The results come in the order of the bodies, chart first, in seconds per run.
    const double chart = t[0] * 1e3, bare = t[1] * 1e3;
    // Both limits must hold: 10 ms against 4 ms fails on the ratio, 18 ms against 10 ms on the 16
    // ms limit.
    const bool met = chart <= 2 * bare && chart < 16;
    std::printf("chart repaint (last of 12 weeks, %zu primitives): %.2f ms; bare QPainter: %.2f ms; ratio %.2f; "
                "goal (<= 2x bare and < 16 ms): %s\n",
                ops.size(), chart, bare, chart / bare, met ? "met" : "NOT met");
    return 0;
}
