// Look-ups by input code over a 10,000- and a 100,000-line drug file, compared in the same run
// with `grep -c` of the same code over the same file. The goal: a whole FindByPym on an
// unchanged file takes at most a tenth of the grep process, at either size.
//
// - Scan/Indexed: the look-up's scan of a file read before (unchanged, so only a stat).
// - Scan/Reread: the same after the file changed (read and indexed again).
// - FindByPym/N: the whole late-bound call as a workstation makes it, its pick list answered at
//   once through the modal seam.
// - FindByPym/NoMatch: the same with a code no line holds, so no list is made.
// - PickList: a new drug list alone, empty and with the 21 rows the code finds (a look-up
//   empties and refills the one it keeps instead of making one).
// - GrepCount/N: `grep -c CODE file`, run as a program each time.
#include "bench/benchutil.h"
#include "dictinput/inputfile.h"
#include "dictinput/lookup.h"
#include "dictinput/picklist.h"
#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/seams/testsession.h"
#include "platform/text/recordfile.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

constexpr int kLines = 100000;
const char* const kCode = "QMSY";

// One folder per file size, its drug file written on first use.
QTemporaryDir& folder(int lines = kLines)
{
    static std::map<int, QTemporaryDir> dirs;
    return dirs[lines];
}

const pellary::InputFileLayout& drugLayout() { return *pellary::findInputFileLayout(u"LocalPhamNameInput"); }

QString drugFile(int lines = kLines) { return folder(lines).path() + QStringLiteral("/PhamName.txt"); }

// Input codes from a fixed sequence of letters; a few of them hold kCode.
void writeDrugFile(int lines = kLines)
{
    static std::set<int> written;
    if (!written.insert(lines).second)
        return;
    const QString names[] = {QStringLiteral("阿莫西林胶囊"), QStringLiteral("复方甘草片"), QStringLiteral("维生素C注射液"),
                             QStringLiteral("葡萄糖注射液"), QStringLiteral("头孢克肟分散片")};
    QStringList records;
    records.reserve(lines);
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < lines; ++i) {
        QString code;
        const int len = 3 + int(next() >> 16) % 5;
        for (int k = 0; k < len; ++k)
            code += QChar(u'A' + char16_t((next() >> 16) % 26));
        if (i % 5000 == 0)
            code = QString::fromLatin1(kCode) + QString::number(i / 5000 % 10);
        records << pellary::encodeRecord(drugLayout(), {code, QStringLiteral("Y%1").arg(i, 6, 10, QLatin1Char('0')),
                                                      names[i % 5] + QString::number(i), (i % 7) ? "1" : "0"});
    }
    platform::text::writeRecordFile(drugFile(lines), records);
}

pellary::MatchRule rule()
{
    pellary::MatchRule r;
    r.code = QString::fromLatin1(kCode);
    r.excludedPrefix = QStringLiteral("*****");
    return r;
}

qint64 scanCount(const pellary::InputFileIndex& index)
{
    return pellary::scanInputFile(index, rule(), [](const pellary::InputRecord&) {});
}

void BM_Scan_Indexed(benchmark::State& state)
{
    writeDrugFile();
    pellary::IndexStatus status;
    qint64 n = 0;
    for (auto _ : state) {
        auto index = pellary::loadInputFileIndex(drugFile(), drugLayout(), &status);
        n = scanCount(*index);
        benchmark::DoNotOptimize(n);
    }
    state.counters["matches"] = double(n);
}

void BM_Scan_Reread(benchmark::State& state)
{
    writeDrugFile();
    QFile f(drugFile());
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    qint64 n = 0;
    for (auto _ : state) {
        QFile again(drugFile());
        again.open(QIODevice::ReadOnly);
        pellary::InputFileIndex index(drugLayout(), again.readAll());
        n = scanCount(index);
        benchmark::DoNotOptimize(n);
    }
    state.counters["matches"] = double(n);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_FindByPym(benchmark::State& state)
{
    const int lines = int(state.range(0));
    writeDrugFile(lines);
    platform::seams::TestSession session;
    for (auto _ : state) {
        session.answerModal([](QDialog*) { return 0; });
        auto o = platform::automation::createObject(u"Pellary.LocalPhamNameInput");
        benchmark::DoNotOptimize(o->call(u"FindByPym", QString::fromLatin1(kCode), folder(lines).path()));
        session.clearRecords();
    }
}

// The drug pick list alone, made, filled with that many rows and dropped.
void BM_PickList(benchmark::State& state)
{
    std::vector<pellary::Candidate> rows(std::size_t(state.range(0)),
                                         pellary::Candidate{"QMSY1", QStringLiteral("阿莫西林胶囊"), "Y000001", "1", "1"});
    for (auto _ : state) {
        pellary::PickList list(pellary::ListKind::Code1);
        list.addRows(rows);
        list.selectRow(0);
    }
}

// The same call with a code no line holds: the look-up without its pick list.
void BM_FindByPym_NoMatch(benchmark::State& state)
{
    const int lines = int(state.range(0));
    writeDrugFile(lines);
    platform::seams::TestSession session;
    for (auto _ : state) {
        auto o = platform::automation::createObject(u"Pellary.LocalPhamNameInput");
        benchmark::DoNotOptimize(o->call(u"FindByPym", QStringLiteral("QMSYX"), folder(lines).path()));
    }
    state.counters["lists"] = double(session.modals().size());
}

void BM_GrepCount(benchmark::State& state)
{
    const int lines = int(state.range(0));
    writeDrugFile(lines);
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    if (grep.isEmpty()) {
        state.SkipWithError("grep not found");
        return;
    }
    QByteArray out;
    for (auto _ : state) {
        QProcess p;
        p.start(grep, {QStringLiteral("-c"), QString::fromLatin1(kCode), drugFile(lines)});
        p.waitForFinished();
        out = p.readAllStandardOutput();
    }
    state.counters["matches"] = out.trimmed().toDouble();
}

BENCHMARK(BM_Scan_Indexed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scan_Reread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByPym)->Arg(10000)->Arg(kLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByPym_NoMatch)->Arg(10000)->Arg(kLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickList)->Arg(0)->Arg(21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrepCount)->Arg(10000)->Arg(kLines)->Unit(benchmark::kMicrosecond);

// Keeps the time an iteration took, by benchmark name, besides printing as usual.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    GoalReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();  // in the run's unit
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchutil::offscreenUnlessGiven();
#ifdef PELLARY_CLASS_STORE
    if (qEnvironmentVariableIsEmpty("FENNROW_CLASS_STORE"))
        qputenv("FENNROW_CLASS_STORE", PELLARY_CLASS_STORE);
#endif
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    for (const int lines : {10000, kLines}) {
        const std::string size = '/' + std::to_string(lines);
        const auto find = reporter.times.find("BM_FindByPym" + size);
        const auto grep = reporter.times.find("BM_GrepCount" + size);
        if (find == reporter.times.end() || grep == reporter.times.end() || grep->second <= 0) {
            std::printf("FindByPym against grep -c over %d lines: not measured in this run\n", lines);
            continue;
        }
        const std::string what = "FindByPym / grep -c over " + std::to_string(lines) + " lines";
        benchutil::reportRatio(what.c_str(), find->second * 1e-6, grep->second * 1e-6, 0.1, 3, 3);
        const auto noList = reporter.times.find("BM_FindByPym_NoMatch" + size);
        const auto list = reporter.times.find("BM_PickList/21");
        if (noList != reporter.times.end() && list != reporter.times.end())
            std::printf("  a new pick list of 21 rows %.1f us; a look-up that shows no list %.1f us (ratio %.3f)\n",
                        list->second, noList->second, noList->second / grep->second);
    }
    return 0;
}
