// One late-bound call of a trivial method through the class store's test component.
#include "platform/automation/classstore.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace platform::automation;

static void LateBoundCallByName(benchmark::State& state)
{
    ObjectPtr o = createObject(u"FnTest.Probe");
    const QString text = QStringLiteral("abc");
    for (auto _ : state) {
        QVariantList args{text};
        benchmark::DoNotOptimize(o->call(u"echo", args));
    }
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
    return 0;
}
