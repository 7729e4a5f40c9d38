// Pinyin input codes: GetHead and GetPYM on typical dictionary names, late-bound calls as
// the workstation makes them, and GetHead over 1 MB of mixed text compared with the npm
// library pinyin-pro run by node on the same text.
//
// The comparison needs node and pinyin-pro: set PINYIN_PRO_MODULES to a folder whose
// node_modules holds pinyin-pro (npm install pinyin-pro there). Without them it is skipped.
#include "bench/benchutil.h"
#include "dictinput/phonetic.h"
#include "platform/automation/classstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Built on the first call and kept for the whole run, so callers may hold the reference. The
// twelve entries mix Chinese with ASCII digits and letters, punctuation and full-width digits, so
// a conversion meets more than plain characters.
const QStringList& names()
{
    static const QStringList n{
        QStringLiteral("阿司匹林肠溶片"),    QStringLiteral("复方甘草口服溶液"), QStringLiteral("维生素C注射液"),
        QStringLiteral("5%葡萄糖注射液"),    QStringLiteral("头孢克肟分散片"),   QStringLiteral("原发性高血压"),
        QStringLiteral("2型糖尿病"),         QStringLiteral("急性上呼吸道感染"), QStringLiteral("心内科门诊"),
        QStringLiteral("血常规(五分类)"),    QStringLiteral("胸部CT平扫"),       QStringLiteral("０．９％氯化钠注射液"),
    };
    return n;
}

// About 1 MB (UTF-8) of names, codes and ASCII between them.
const QString& megabyteText()
{
    // The lambda runs once, on the first call. The benchmarks and the comparison with node then
    // all work on the same string.
    static const QString text = [] {
        const QStringList ascii{QStringLiteral(" 0.5g*24 "), QStringLiteral(" IV gtt qd "),
                                QStringLiteral(" ICD-10 I10.x01 "), QStringLiteral(" 100ml:0.9g ")};
        QString t;
        qsizetype bytes = 0;
        // The size is tested before a chunk is added, so the text ends on a whole chunk and passes
        // 1,048,576 bytes by less than one chunk. As 4 divides 12, the pairs repeat every 12
        // chunks: i = 0 and i = 12 both give the first name followed by " 0.5g*24 ".
        for (int i = 0; bytes < 1024 * 1024; ++i) {
            const QString chunk = names()[i % names().size()] + ascii[i % ascii.size()];
            t += chunk;
            // Counted in UTF-8 because QString's own size counts UTF-16 units: a Chinese character
            // here is one unit but three bytes.
            bytes += chunk.toUtf8().size();
        }
        return t;
    }();
    return text;
}

// Encodes the whole string to measure it, so callers do this outside their timed loops.
qsizetype utf8Size(const QString& s) { return s.toUtf8().size(); }

void BM_GetHead_Names(benchmark::State& state)
{
    for (auto _ : state)
        for (const QString& n : names())
            benchmark::DoNotOptimize(pellary::MakeInitials(n));
    // One iteration converts the whole list, so the item rate is per name and not per pass.
    state.SetItemsProcessed(state.iterations() * names().size());
}
BENCHMARK(BM_GetHead_Names);

void BM_GetPYM_Names(benchmark::State& state)
{
    for (auto _ : state)
        for (const QString& n : names())
            benchmark::DoNotOptimize(pellary::MakeSyllables(n));
    state.SetItemsProcessed(state.iterations() * names().size());
}
BENCHMARK(BM_GetPYM_Names);

// One object per conversion, created by ProgID and called by name, as the workstation does.
void BM_GetHead_LateBound(benchmark::State& state)
{
    // Picks the next name on each iteration and starts over after the last: i = 12 gives 12 % 12 =
    // 0, the first name again. The object is made inside the loop, so its creation is part of the
    // measured time.
    std::size_t i = 0;
    for (auto _ : state) {
        platform::automation::ObjectPtr o = platform::automation::createObject(u"Pellary.GetPhonetic");
        benchmark::DoNotOptimize(o->call(u"GetHead", names()[qsizetype(i++ % std::size_t(names().size()))]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetHead_LateBound);

void BM_GetHead_1MB(benchmark::State& state)
{
    // Fetched before the loop, so that building the text on first use is not timed.
    const QString& text = megabyteText();
    for (auto _ : state)
        benchmark::DoNotOptimize(pellary::MakeInitials(text));
    state.SetBytesProcessed(state.iterations() * utf8Size(text));
}
BENCHMARK(BM_GetHead_1MB)->Unit(benchmark::kMillisecond);

void BM_GetPYM_1MB(benchmark::State& state)
{
    const QString& text = megabyteText();
    for (auto _ : state)
        benchmark::DoNotOptimize(pellary::MakeSyllables(text));
    state.SetBytesProcessed(state.iterations() * utf8Size(text));
}
BENCHMARK(BM_GetPYM_1MB)->Unit(benchmark::kMillisecond);

// MB/s of MakeInitials over the text, timed for at least a second.
double ownThroughput(const QString& text)
{
    using clock = std::chrono::steady_clock;
    // One conversion before the clock starts, as the node script also does, so that first-use work
    // on either side stays out of the rate.
    benchmark::DoNotOptimize(pellary::MakeInitials(text));
    int runs = 0;
    const auto start = clock::now();
    auto elapsed = clock::duration::zero();
    // The clock is read only after a whole conversion, so at least one is counted, and the one
    // that passes the second is in both runs and elapsed.
    while (elapsed < std::chrono::seconds(1)) {
        benchmark::DoNotOptimize(pellary::MakeInitials(text));
        ++runs;
        elapsed = clock::now() - start;
    }
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // MB means 10^6 bytes here: 1,050,000 bytes converted 100 times in 1.05 s give 100 MB/s.
    return double(utf8Size(text)) * runs / seconds / 1e6;
}

// Mirrors ownThroughput: UTF-8 bytes, one untimed conversion, then whole conversions until 1e9 ns
// have passed. Starting node, loading the module and reading the file fall outside its clock. Its
// only output is the rate, which the caller parses as a number.
const char* kNodeScript = R"JS(
const fs = require('fs');
const { pinyin } = require('pinyin-pro');
const text = fs.readFileSync(process.argv[2], 'utf8');
const bytes = Buffer.byteLength(text, 'utf8');
const options = { pattern: 'first', toneType: 'none', type: 'string', separator: '' };
pinyin(text, options);
let runs = 0;
const start = process.hrtime.bigint();
let elapsed = 0;
while (elapsed < 1e9) {
  pinyin(text, options);
  ++runs;
  elapsed = Number(process.hrtime.bigint() - start);
}
console.log((bytes * runs / (elapsed / 1e9) / 1e6).toFixed(3));
)JS";

// MB/s of pinyin-pro's initials over the same text, or a negative number with the reason.
double pinyinProThroughput(const QString& text, QString* reason)
{
    // Declared before the process, so it is destroyed after it: a node still running at the
    // timeout is killed before its folder is removed.
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("pinyin_pro_bench.js")));
    QFile input(dir.filePath(QStringLiteral("text.txt")));
    if (!script.open(QIODevice::WriteOnly) || !input.open(QIODevice::WriteOnly)) {
        *reason = QStringLiteral("cannot write the script");
        return -1;
    }
    script.write(kNodeScript);
    // Closing flushes the buffered data; node opens both files by name and could otherwise find
    // them incomplete.
    script.close();
    input.write(text.toUtf8());
    input.close();

    QProcess node;
    const QString given = qEnvironmentVariable("PINYIN_PRO_MODULES");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!given.isEmpty()) {
        // absolute: node runs in that folder, so a relative NODE_PATH would point elsewhere
        const QString modules = QDir(given).absolutePath();
        // The script lies in the temporary folder and require searches from there, not from the
        // working directory, so NODE_PATH is what leads it to the modules.
        env.insert(QStringLiteral("NODE_PATH"), modules + QStringLiteral("/node_modules"));
        node.setWorkingDirectory(modules);
    }
    node.setProcessEnvironment(env);
    node.start(QStringLiteral("node"), {script.fileName(), input.fileName()});
    // Waits at most two minutes. A missing pinyin-pro makes node exit with a non-zero code, and
    // its error text then becomes the reason.
    if (!node.waitForFinished(120000) || node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        *reason = node.error() == QProcess::FailedToStart ? QStringLiteral("node is not installed")
                                                           : QString::fromUtf8(node.readAllStandardError()).trimmed();
        return -1;
    }
    bool ok = false;
    const double mbps = QString::fromUtf8(node.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok) {
        *reason = QStringLiteral("unexpected output from node");
        return -1;
    }
    return mbps;
}

void compareWithPinyinPro()
{
    const QString& text = megabyteText();
    // Interleaved rounds, each side timed for a second; medians of each.
    std::vector<double> owns, others;
    QString reason;
    // A failed round leaves the loop after its own rate was stored but before the other one, so
    // others ends up shorter than owns. The check below relies on that, and owns has at least one
    // entry for the median.
    for (int round = 0; round < 5; ++round) {
        owns.push_back(ownThroughput(text));
        const double other = pinyinProThroughput(text, &reason);
        if (other <= 0)
            break;
        others.push_back(other);
    }
    const double own = benchutil::median(owns);
    std::printf("\nGetHead over %.2f MB of mixed text: %.1f MB/s\n", double(utf8Size(text)) / 1e6, own);
    if (others.size() < owns.size()) {
        // Node's error text can include a long stack trace, so only the first 300 characters are
        // printed.
        std::printf("pinyin-pro comparison skipped: %s\n", qPrintable(reason.left(300)));
        return;
    }
    const double other = benchutil::median(others);
    // Both rates are in MB/s over the same bytes, so the ratio has no unit: 300 against 2 gives
    // 150, which just meets the goal.
    const double ratio = own / other;
    std::printf("pinyin-pro (node, pattern 'first'):  %.1f MB/s\n", other);
    std::printf("GetHead / pinyin-pro throughput (medians of 5 interleaved rounds): %.1f (goal >= 150) %s\n", ratio,
                benchutil::verdict(ratio >= 150));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize takes the arguments it knows out of argv; anything left over ends the program
    // before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs whatever benchmarks were selected on the command line. A missed goal or a skipped
    // comparison is only printed; the exit code stays 0.
    compareWithPinyinPro();
    return 0;
}
