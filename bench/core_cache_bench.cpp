// Filling the start-up caches (gDeptList, gClinicalDepts, gCnDiagnoses) from 2,000
// departments and 20,000 Chinese diagnoses, against reading the same three statements into
// recordsets bare, every cell read once (goal: at most 1.3 times); and PickCnDiagnosis with one
// match among the 20,000 entries against a bare loop that upper-cases and searches the same
// codes (goal: at most 1.5 times); both from 7 interleaved rounds, medians. Run in a temporary
// home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/automation/classstore.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/caches.h"
#include "workstation/shell/lookups.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

void fillData()
{
    const QString folder = platform::testing::makeDataFolder(false);
    QString script;
    for (int i = 0; i < 2000; ++i)
        script += QStringLiteral("insert into dept_dict (serial_no, dept_code, dept_name, clinic_attr, grade, input_code) "
                                 "values (%1, 'D%1', '科室%1', '%2', %3, 'KS%1');")
                      .arg(i)
                      .arg(i % 3)
                      .arg(i % 4);
    for (int i = 0; i < 20000; ++i)
        script += QStringLiteral("insert into Cn_Diagnose (Code, Name, py_code) values ('C%1', '中医诊断%1', 'ZY%2');")
                      .arg(i)
                      .arg(i == 12345 ? QStringLiteral("ONLY") : QString::number(i));
    platform::testing::runOn(folder, QStringLiteral("hiscomm"), script);
}

const char* const kStatements[] = {"select * from hiscomm.dbo.dept_dict order by grade",
                                   "select * from hiscomm.dbo.dept_dict  where clinic_attr = 0 or clinic_attr=1",
                                   "select * from hiscomm.dbo.Cn_Diagnose "};

void BM_ReadBare(benchmark::State& state)
{
    for (auto _ : state) {
        platform::data::Connection c;
        c.open(QStringLiteral("mssql"));
        for (const char* sql : kStatements) {
            const auto rs = c.execute(QString::fromLatin1(sql));
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                for (int i = 0; i < rs->fieldCount(); ++i)
                    benchmark::DoNotOptimize(rs->text(i));
        }
    }
}

void BM_FillCaches(benchmark::State& state)
{
    for (auto _ : state) {
        glbPublic::LoadDeptCache();
        glbPublic::LoadClinicalDepts();
        Common::LoadCnDiagnoses();
    }
}

void BM_BareSearch(benchmark::State& state)
{
    Common::LoadCnDiagnoses();
    for (auto _ : state) {
        int found = 0;
        for (const auto& e : Common::gCnDiagnoses)
            found += e.InputCode.toUpper().contains(u"ONLY");
        benchmark::DoNotOptimize(found);
    }
}

void BM_PickCnDiagnosis(benchmark::State& state)
{
    Common::LoadCnDiagnoses();
    QString code, main, name;
    for (auto _ : state)
        benchmark::DoNotOptimize(Common::PickCnDiagnosis(QStringLiteral("only"), code, main, name));
}

BENCHMARK(BM_ReadBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillCaches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickCnDiagnosis)->Unit(benchmark::kMicrosecond);

// Mean seconds per run of a body, over 0.3 s and at least 3 runs.
template <class F>
double timed(F body)
{
    return benchutil::timed(body, std::chrono::milliseconds(300), 3);
}

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv, true);
    fillData();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Interleaved rounds, so that both sides meet the same machine; medians of each.
    // Each cell's text read once: a recordset keeps its texts undecoded until they are read.
    auto bareRead = [] {
        platform::data::Connection c;
        c.open(QStringLiteral("mssql"));
        for (const char* sql : kStatements) {
            const auto rs = c.execute(QString::fromLatin1(sql));
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                for (int i = 0; i < rs->fieldCount(); ++i)
                    benchmark::DoNotOptimize(rs->text(i));
        }
    };
    auto fillCaches = [] {
        glbPublic::LoadDeptCache();
        glbPublic::LoadClinicalDepts();
        Common::LoadCnDiagnoses();
    };
    auto bareSearch = [] {
        int found = 0;
        for (const auto& e : Common::gCnDiagnoses)
            found += e.InputCode.toUpper().contains(u"ONLY");
        benchmark::DoNotOptimize(found);
    };
    QString code, main, name;
    auto pickOne = [&] { (void)Common::PickCnDiagnosis(QStringLiteral("only"), code, main, name); };
    std::vector<double> bares, fills, searches, picks;
    for (int round = 0; round < 7; ++round) {
        bares.push_back(timed(bareRead));
        fills.push_back(timed(fillCaches));
        searches.push_back(timed(bareSearch));
        picks.push_back(timed(pickOne));
    }
    const double bare = benchutil::median(bares), fill = benchutil::median(fills);
    const double search = benchutil::median(searches), pick = benchutil::median(picks);
    benchutil::reportRatioOnly("fill caches / bare read", fill, bare, 1.3);
    benchutil::reportRatioOnly("PickCnDiagnosis / bare search", pick, search, 1.5);
    benchmark::Shutdown();
    return 0;
}
