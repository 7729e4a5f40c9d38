// Saving a prescription and reading the visit state, against the bare work underneath:
//   - ClsPresc::AddPresc of 10 drug lines against a bare sqlite3 transaction of the same
//     statements as the dialect rewrites them (the sequence as its engine statement), on the
//     same data folder, synchronous=FULL both, the bare transaction atomic across the files
//     as the workstation's is (goal: at most 1.3 times);
//   - Common::GetVisitStatus for a 200-patient waiting tree against its 400 selects read bare
//     into Recordsets on one connection (goal: at most 2 times).
// Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/testing/datafolder.h"
#include "workstation/data/clspresc.h"
#include "workstation/data/visitstate.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString g_folder;
int g_serial = 0;

void fillData()
{
    g_folder = platform::testing::makeDataFolder(false);
    QString stock;
    for (int i = 0; i < 10; ++i)
        stock += QStringLiteral("insert into pham_name_dict (pham_code, pham_name, std_indicator) values ('Y%1', "
                                "'药品%1', 1); insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, "
                                "package_Amount, quantity, usable_quantity) values ('XY', 'Y%1', '10mg', 'B1', 10, "
                                "1000000, 1000000);")
                     .arg(i);
    platform::testing::runOn(g_folder, QStringLiteral("phamstorenew"), stock);
    QString visits;
    QString doctors;
    for (int i = 0; i < 200; ++i) {
        visits += QStringLiteral("insert into clinic_master (Regist_NO, regist_status) values ('W%1', %2);")
                      .arg(i)
                      .arg(4 + i % 2);
        doctors += QStringLiteral("insert into DoctorManagePat (Regist_NO, Order_Doctor) values ('W%1', '%2');")
                       .arg(i)
                       .arg(i % 3 ? QStringLiteral("王医生") : QStringLiteral("李医生"));
    }
    platform::testing::runOn(g_folder, QStringLiteral("outpadm"), visits);
    platform::testing::runOn(g_folder, QStringLiteral("outpdoctor"), doctors);
}

OrderDetailArray tenLines()
{
    OrderDetailArray a;
    for (int i = 0; i < 10; ++i)
        a.appendLine({QString::number(i + 1), "A", "西药", "西药", "西药", QStringLiteral("Y%1").arg(i),
                      QStringLiteral("药品%1").arg(i), "10mg", "B1", "10", "盒", "1", "XY", "10", "0.5", "片", "D01",
                      "wys", "5", "5", "0", "1", "", "", "tid", "1", "口服", QString::number(i + 1), "1", "", "3", "1"});
    return a;
}

bool savePresc(const QString& regist, QString* number = nullptr)
{
    static const OrderDetailArray lines = tenLines();
    QString no;
    if (number) {
        const bool ok = ClsPresc().AddPresc(regist, "P001", "张三", "ZS", "男", "30岁", "", "自费", "", "50", "50",
                                            "王医生", "", "D01", "", "1", "C001", "0", "", lines, "感冒", no);
        *number = no;
        return ok;
    }
    return ClsPresc().AddPresc(regist, "P001", "张三", "ZS", "男", "30岁", "", "自费", "", "50", "50", "王医生", "",
                               "D01", "", "1", "C001", "0", "", lines, "感冒", no);
}

// The statements of one save as the engine runs them: recorded, rewritten by the dialect, the
// sequence call as its engine statement, the number and visit made replaceable.
QStringList engineStatements(QString* number)
{
    savePresc(QStringLiteral("BARE"));  // the doctor's row exists: later saves count it up
    platform::data::StatementRecording rec;
    savePresc(QStringLiteral("BARE"), number);
    QStringList out;
    for (const QString& s : rec.statements()) {
        if (s.startsWith(u"exec PhamstoreNew.dbo.Get_Sequence")) {
            out << benchutil::sequenceStatement(QStringLiteral("phamstorenew"), QStringLiteral("MZPresc"));
            continue;
        }
        QString r = platform::data::dialect::rewrite(s);
        out << r;
    }
    return out;
}

struct Bare {
    QString number;  // the number the recorded save took
    QStringList statements;
    benchutil::BareEngine engine{g_folder, true};  // opened after the recorded save; atomic across files

    Bare() : statements(engineStatements(&number)) {}

    void save(int n)
    {
        const QString from = QStringLiteral("values ('") + number + QStringLiteral("',");
        const QString to = QStringLiteral("values ('X%1',").arg(n);
        engine.run(statements, [&](const QString& s) { return QString(s).replace(from, to); });
    }
};

Bare& bare()
{
    static Bare b;
    return b;
}

void visitStatuses()
{
    for (int i = 0; i < 200; ++i)
        benchmark::DoNotOptimize(Common::GetVisitStatus(QStringLiteral("W%1").arg(i), QStringLiteral("王医生")));
}

void bareSelects()
{
    platform::data::Connection c;
    c.open(QStringLiteral("mssql"));
    for (int i = 0; i < 200; ++i) {
        benchmark::DoNotOptimize(
            c.execute(QStringLiteral("select * from outpadm.dbo.clinic_master where regist_no='W%1'").arg(i)));
        benchmark::DoNotOptimize(
            c.execute(QStringLiteral("select * from outpdoctor.dbo.DoctorManagePat where  regist_no='W%1'").arg(i)));
    }
}

void BM_AddPresc10Lines(benchmark::State& state)
{
    for (auto _ : state)
        savePresc(QStringLiteral("S%1").arg(++g_serial));
}
void BM_BareTransaction10Lines(benchmark::State& state)
{
    for (auto _ : state)
        bare().save(++g_serial);
}
void BM_GetVisitStatus200(benchmark::State& state)
{
    for (auto _ : state)
        visitStatuses();
}
void BM_Bare400Selects(benchmark::State& state)
{
    for (auto _ : state)
        bareSelects();
}
BENCHMARK(BM_AddPresc10Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTransaction10Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetVisitStatus200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare400Selects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    auto& session = workstation.session;
    fillData();
    bare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // interleaved, so that both meet the same disk
    const auto t = benchutil::interleaved({[] { savePresc(QStringLiteral("S%1").arg(++g_serial)); },
                                           [] { bare().save(++g_serial); }, visitStatuses, bareSelects},
                                          std::chrono::milliseconds(1000));
    benchutil::reportRatio("AddPresc 10 lines / bare transaction", t[0], t[1], 1.3);
    benchutil::reportRatio("GetVisitStatus x 200 / 400 bare selects", t[2], t[3], 2);
    benchutil::printFirstMessage(session);
    benchmark::Shutdown();
    return 0;
}
