// Marvessa late-bound, as the desk calls it. ClinicPrice.Find of one clinic (8 of 20,000 fee
// items) against Connection::execute and disconnect of the same statement (goal: at most 1.5
// times); ClinicPrice.Add against its two statements in a bare write transaction of the
// engine (goal: at most 1.3 times). Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/automation/classstore.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace platform::automation;

const QString kFind = QStringLiteral("Select * From outpadm.dbo.Outp_Adm_Charge_Dict Where CLinic_id='K1234'");

void fillData()
{
    const QString folder = platform::testing::makeDataFolder(false);
    QString script;
    for (int i = 0; i < 20000; ++i)
        script += QStringLiteral("insert into Outp_Adm_Charge_Dict values ('K%1', '挂号费', %2, 'A', 'Y%3', '项目%3', '/');")
                      .arg(i / 8)
                      .arg(i % 8 + 1)
                      .arg(i);
    platform::testing::runOn(folder, QStringLiteral("outpadm"), script);
}

int g_clinic = 0;  // Add rotates clinics so that no clinic runs out of 16-bit numbers
QString nextClinic() { return QStringLiteral("N%1").arg(g_clinic++ / 500); }

void bareFind()
{
    platform::data::Connection c;
    c.open(QStringLiteral("MSSQL"));
    auto rs = c.execute(kFind);
    rs->disconnect();
    benchmark::DoNotOptimize(rs);
}

void serviceFind(const ObjectPtr& o)
{
    benchmark::DoNotOptimize(o->call(u"Find", QStringLiteral("K1234"), missing()));
}

void bareAdd()
{
    const QString clinic = nextClinic();
    platform::data::Connection c;
    c.open(QStringLiteral("MSSQL"));
    c.beginTransaction();
    auto rs = c.executeBound(u"select ifnull(max(Sub_No),0) + 1 as SubNo from outpadm.Outp_Adm_Charge_Dict where CLinic_id = ?",
                             {clinic});
    const int n = rs->value(0).toInt();
    c.executeBound(u"insert into outpadm.Outp_Adm_Charge_Dict(CLinic_id,Charge_Item,Sub_No,Item_Class,Item_Code,Item_Name,"
                   u"Item_Spec) values(?,?,?,?,?,?,?)",
                   {clinic, QStringLiteral("挂号费"), n, QStringLiteral("Z"), QStringLiteral("X"), QStringLiteral("n"),
                    QStringLiteral("/")});
    c.commitTransaction();
}

void serviceAdd(const ObjectPtr& o)
{
    o->call(u"Add", nextClinic(), QStringLiteral("挂号费"), QStringLiteral("Z"), QStringLiteral("X"), QStringLiteral("n"),
            QStringLiteral("/"));
}

void BM_BareFind(benchmark::State& state)
{
    for (auto _ : state)
        bareFind();
}
void BM_ClinicPriceFind(benchmark::State& state)
{
    ObjectPtr o = createObject(u"Marvessa.ClinicPrice");
    for (auto _ : state)
        serviceFind(o);
}
void BM_BareAdd(benchmark::State& state)
{
    for (auto _ : state)
        bareAdd();
}
void BM_ClinicPriceAdd(benchmark::State& state)
{
    ObjectPtr o = createObject(u"Marvessa.ClinicPrice");
    for (auto _ : state)
        serviceAdd(o);
}
BENCHMARK(BM_BareFind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClinicPriceFind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareAdd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClinicPriceAdd)->Unit(benchmark::kMicrosecond);

// Mean seconds per run of two bodies, run in turn over a fixed time so that both meet the same
// load and disk.
template <class A, class B>
std::pair<double, double> timedPair(A a, B b)
{
    using clock = std::chrono::steady_clock;
    clock::duration ta{}, tb{};
    int runs = 0;
    const auto start = clock::now();
    while (clock::now() - start < std::chrono::seconds(4) || runs < 5) {
        auto t0 = clock::now();
        a();
        auto t1 = clock::now();
        b();
        tb += clock::now() - t1;
        ta += t1 - t0;
        ++runs;
    }
    return {std::chrono::duration<double>(ta).count() / runs, std::chrono::duration<double>(tb).count() / runs};
}

}  // namespace

int main(int argc, char** argv)
{
    platform::testing::isolateHome();
    QCoreApplication app(argc, argv);
    fillData();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    ObjectPtr o = createObject(u"Marvessa.ClinicPrice");
    const auto [bareF, find] = timedPair(bareFind, [&] { serviceFind(o); });
    const auto [bareA, add] = timedPair(bareAdd, [&] { serviceAdd(o); });
    benchutil::reportRatioOnly("ClinicPrice.Find / execute and disconnect", find, bareF, 1.5);
    benchutil::reportRatioOnly("ClinicPrice.Add / bare write transaction", add, bareA, 1.3);
    benchmark::Shutdown();
    return 0;
}
