// One late-bound call of a trivial method through the class store's test component, by name
// and by dispatch id, and creation by ProgID. Goal: a call by name within 100 ns (the median
// of five rounds after the Google Benchmark runs).
#include "bench/benchutil.h"
#include "platform/automation/classstore.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace platform::automation;

static void callByName(const ObjectPtr& o, const QString& text)
{
    QVariantList args{text};
    benchmark::DoNotOptimize(o->call(u"echo", args));
}

static void LateBoundCallByName(benchmark::State& state)
{
    ObjectPtr o = createObject(u"FnTest.Probe");
    const QString text = QStringLiteral("abc");
    for (auto _ : state)
        callByName(o, text);
}
BENCHMARK(LateBoundCallByName);

static void LateBoundCallByDispId(benchmark::State& state)
{
    ObjectPtr o = createObject(u"FnTest.Probe");
    const int id = o->dispId(u"AddShort");
    for (auto _ : state) {
        QVariantList args{2, 3};
        benchmark::DoNotOptimize(o->invoke(id, MemberKind::Method, args));
    }
}
BENCHMARK(LateBoundCallByDispId);

static void CreateByProgId(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(createObject(u"fntest.probe"));
}
BENCHMARK(CreateByProgId);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("FENNROW_CLASS_STORE"))
        classstore::setFolder(QStringLiteral(TEST_COMPONENT_STORE));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ObjectPtr o = createObject(u"FnTest.Probe");
    const QString text = QStringLiteral("abc");
    std::vector<double> rounds;
    for (int i = 0; i < 5; ++i)
        rounds.push_back(benchutil::timedRuns([&] { callByName(o, text); }, 200000));
    std::printf("\n");
    benchutil::reportAtMost("late-bound call by name", benchutil::median(rounds) * 1e9, 100, "ns");
    return 0;
}
