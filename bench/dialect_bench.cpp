// The dialect layer per statement: typical statements of about 200 characters.
#include "platform/data/dialect/dialect.h"

#include <benchmark/benchmark.h>

using namespace platform::data::dialect;

namespace {

const QString kSelect = QStringLiteral(
    "select top 10  a.*,b.id_no,b.Nation,b.Unit,b.address from outpadm.dbo.clinic_master a,"
    "outpadm.dbo.outp_patient_master b where a.HCard_No=b.HCard_No and a.visit_date > '2024-01-01' "
    "and isnull(a.name,'') like '张%'");

const QString kUnchanged = QStringLiteral(
    "select a.presc_no, a.item_code, a.item_name, a.amount, a.costs, b.pham_name from outpdoctor.presc_detail a, "
    "phamstorenew.pham_name_dict b where a.item_code = b.pham_code and a.presc_no = '202401010001' order by a.item_no");

const QString kInsert = QStringLiteral(
    "insert into outpbill.dbo.outp_payments_money values ('202401010001','现金',1,12.500000,0 ) ");

const QString kUpdate = QStringLiteral(
    "update [phamstorenew].[dbo].[pham_stock_table] set usable_quantity=usable_quantity - 3 where storage='1201' "
    "and pham_code='A0001' and pham_spec='0.25g*24' and batch_time=getdate()");

void rewriteOne(benchmark::State& state, const QString& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rewrite(text));
    state.SetLabel(QString::number(text.size()).toStdString() + " chars");
}

void RewriteSelectTopIsnull(benchmark::State& s) { rewriteOne(s, kSelect); }
void RewriteUnchanged(benchmark::State& s) { rewriteOne(s, kUnchanged); }
void RewriteInsert(benchmark::State& s) { rewriteOne(s, kInsert); }
void RewriteUpdateBrackets(benchmark::State& s) { rewriteOne(s, kUpdate); }

void ParseProcedureCall(benchmark::State& state)
{
    const QString text = QStringLiteral(" outpdoctor.dbo.GetPhambypym '1201','A', 'ASPL','2' ");
    for (auto _ : state)
        benchmark::DoNotOptimize(parseProcedureCall(text));
}

} // namespace

BENCHMARK(RewriteSelectTopIsnull);
BENCHMARK(RewriteUnchanged);
BENCHMARK(RewriteInsert);
BENCHMARK(RewriteUpdateBrackets);
BENCHMARK(ParseProcedureCall);
BENCHMARK_MAIN();
