// The dialect layer per statement: typical statements of about 200 characters, repeated
// (served by the cache of rewrites) and first-time (each iteration a text the cache has
// not seen: the same shape with another literal, as the workstation sends them).
// Goals: a repeated statement at most 0.3 us; a first-time one at most 3 us (the slowest
// statement of each kind, the median of five repetitions unless --benchmark_repetitions is given).
#include "platform/data/dialect/dialect.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace platform::data::dialect;

namespace {

constexpr double kGoalRepeatedUs = 0.3;
constexpr double kGoalFirstTimeUs = 3.0;

// %1: a literal that differs between first-time texts (six digits: the length stays).
const QString kSelect = QStringLiteral(
    "select top 10  a.*,b.id_no,b.Nation,b.Unit,b.address from outpadm.dbo.clinic_master a,"
    "outpadm.dbo.outp_patient_master b where a.HCard_No=b.HCard_No and a.visit_date > '2024-01-01' "
    "and isnull(a.name,'') like '张%1%'");

const QString kUnchanged = QStringLiteral(
    "select a.presc_no, a.item_code, a.item_name, a.amount, a.costs, b.pham_name from outpdoctor.presc_detail a, "
    "phamstorenew.pham_name_dict b where a.item_code = b.pham_code and a.presc_no = '2024%1' order by a.item_no");

const QString kInsert = QStringLiteral(
    "insert into outpbill.dbo.outp_payments_money (rcpt_no, money_type, payment_no, payment_amount, refunded_amount) "
    "values ('202401%1','现金',1,12.500000,0 ) ");

const QString kUpdate = QStringLiteral(
    "update [phamstorenew].[dbo].[pham_stock_table] set usable_quantity=usable_quantity - 3 where storage='1201' "
    "and pham_code='A%1' and pham_spec='0.25g*24' and batch_time=getdate()");

// Unqualified, after `use outpdoctor`.
const QString kAfterUse = QStringLiteral(
    "select a.presc_no, a.item_code, a.amount, b.pham_name from presc_detail a (nolock) join presc_master m "
    "on m.presc_no = a.presc_no, dbo.drug_dict b where a.item_code = b.pham_code and a.presc_no = '2024%1'");

QString text(const QString& shape, int n) { return shape.arg(100000 + n); }

void label(benchmark::State& state, const QString& sample)
{
    state.SetLabel(QString::number(sample.size()).toStdString() + " chars");
}

void Repeated(benchmark::State& state, const QString* shape, const char* use)
{
    const QString sql = text(*shape, 0);
    const QString start = QString::fromLatin1(use);
    QString db = start;
    rewrite(sql, &db);
    for (auto _ : state) {
        db = start;
        benchmark::DoNotOptimize(rewrite(sql, &db));
    }
    label(state, sql);
}

void FirstTime(benchmark::State& state, const QString* shape, const char* use)
{
    // more texts than the cache holds, so that cycling through them never finds one kept
    static std::map<const QString*, std::vector<QString>> pools;
    std::vector<QString>& texts = pools[shape];
    if (texts.empty())
        for (int i = 0; i < 20000; ++i)
            texts.push_back(text(*shape, i + 1));
    const QString start = QString::fromLatin1(use);
    size_t i = 0;
    for (auto _ : state) {
        QString db = start;
        benchmark::DoNotOptimize(rewrite(texts[i], &db));
        if (++i == texts.size())
            i = 0;
    }
    label(state, texts.front());
}

void ParseProcedureCall(benchmark::State& state)
{
    const QString text = QStringLiteral(" outpdoctor.dbo.GetPhambypym '1201','A', 'ASPL','2' ");
    for (auto _ : state)
        benchmark::DoNotOptimize(parseProcedureCall(text));
}

// Keeps the time an iteration took (ns), by benchmark name, besides printing as usual: the
// median of the repetitions when there are several.
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[name] = run.GetAdjustedRealTime();
                medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians.count(name)) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

// The slowest of the runs whose name begins with `prefix`, in us; -1 when none ran.
double worstUs(const GoalReporter& r, const std::string& prefix, std::string* name)
{
    double worst = -1;
    for (const auto& [n, ns] : r.times)
        if (n.rfind(prefix, 0) == 0 && ns / 1000 > worst) {
            worst = ns / 1000;
            *name = n;
        }
    return worst;
}

} // namespace

BENCHMARK_CAPTURE(Repeated, Select, &kSelect, "");
BENCHMARK_CAPTURE(Repeated, Unchanged, &kUnchanged, "");
BENCHMARK_CAPTURE(Repeated, Insert, &kInsert, "");
BENCHMARK_CAPTURE(Repeated, Update, &kUpdate, "");
BENCHMARK_CAPTURE(Repeated, AfterUse, &kAfterUse, "outpdoctor");
BENCHMARK_CAPTURE(FirstTime, Select, &kSelect, "");
BENCHMARK_CAPTURE(FirstTime, Unchanged, &kUnchanged, "");
BENCHMARK_CAPTURE(FirstTime, Insert, &kInsert, "");
BENCHMARK_CAPTURE(FirstTime, Update, &kUpdate, "");
BENCHMARK_CAPTURE(FirstTime, AfterUse, &kAfterUse, "outpdoctor");
BENCHMARK(ParseProcedureCall);

int main(int argc, char** argv)
{
    // five repetitions, their median against the goals, unless the caller says otherwise
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    if (std::none_of(args.begin(), args.end(),
                     [](const char* a) { return std::string(a).rfind("--benchmark_repetitions", 0) == 0; })) {
        args.insert(args.begin() + 1, {repetitions.data(), aggregates.data()});
    }
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    const struct
    {
        const char* prefix;
        const char* what;
        double goal;
    } goals[] = {{"Repeated/", "repeated statement", kGoalRepeatedUs},
                 {"FirstTime/", "first-time statement", kGoalFirstTimeUs}};
    for (const auto& g : goals) {
        std::string name;
        const double us = worstUs(reporter, g.prefix, &name);
        if (us < 0)
            std::printf("%s: not measured in this run\n", g.what);
        else
            std::printf("%s: slowest %.3f us (%s), goal at most %.1f us: %s\n", g.what, us, name.c_str(), g.goal,
                        us <= g.goal ? "met" : "NOT met");
    }
    return 0;
}
