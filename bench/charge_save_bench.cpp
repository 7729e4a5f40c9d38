// The save with charge and its void, against the bare work underneath:
//   - ClsPresc::AddPrescNew of 10 drug lines against a bare sqlite3 transaction of the same
//     statements as the dialect rewrites them (the sequences as their engine statements);
//   - ClsPresc::PrescReturn of such a save against the same for its statements;
// on the same data folder, synchronous=FULL both, the bare transaction atomic across the
// files as the workstation's is (goal: at most 1.3 times each).
// Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/globals.h"
#include "workstation/data/clspresc.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

QString g_folder;
int g_serial = 0;

void fillData()
{
    g_folder = platform::testing::makeDataFolder(false);
    QString stock = QStringLiteral("insert into sequence_numbers (seq_name, next_value) values ('MZPresc', 900001), "
                                   "('Presc', 800001);");
    for (int i = 0; i < 10; ++i)
        stock += QStringLiteral("insert into pham_name_dict (pham_code, pham_name, std_indicator) values ('Y%1', "
                                "'药品%1', 1); insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, "
                                "package_Amount, quantity, usable_quantity) values ('XY', 'Y%1', '10mg', 'B1', 10, "
                                "100000000, 100000000);")
                     .arg(i);
    platform::testing::runOn(g_folder, QStringLiteral("phamstorenew"), stock);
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

QString save(const QString& regist)
{
    static const OrderDetailArray lines = tenLines();
    QString examClass, examSubClass, performBy = QStringLiteral("XY"), no;
    const QString e;
    ClsPresc().AddPrescNew(regist, "P001", "张三", "ZS", "男", "30岁", "", "自费", "", "50", "50", "王医生", "", "D01",
                           "", "1", "C001", "0", "", examClass, examSubClass, performBy, e, e, e, e, e, "感冒", e, e,
                           "1990-01-01", lines, "感冒", "1", QStringLiteral("药品"), no);
    return no;
}

QString engineStatement(const QString& s)
{
    for (const char* name : {"MZPresc", "Presc"})
        if (s.startsWith(u"exec PhamstoreNew.dbo.Get_Sequence") && s.contains(QStringLiteral("'%1'").arg(name)))
            return benchutil::sequenceStatement(QStringLiteral("phamstorenew"), QLatin1String(name));
    return platform::data::dialect::rewrite(s);
}

// The keys of one recorded save, replaced per bare run.
struct Keys {
    QString presc, rcpt, dispensing;
};

QString replaced(QString s, const Keys& from, int n)
{
    return s.replace(u'\'' + from.presc + u'\'', QStringLiteral("'X%1'").arg(n))
        .replace(u'\'' + from.rcpt + u'\'', QStringLiteral("'R%1'").arg(n))
        .replace(u'\'' + from.dispensing + u'\'', QStringLiteral("'D%1'").arg(n));
}

struct Bare {
    // opened after the recorded saves: atomic across files as the workstation's road is, and
    // for comparison without the super-journal (each file committed on its own)
    std::unique_ptr<benchutil::BareEngine> engine, perFile;
    QStringList saveStatements, returnStatements;
    Keys keys;

    Bare()
    {
        save(QStringLiteral("BARE"));  // the doctor's row and the counter exist: later saves update them
        {
            platform::data::StatementRecording rec;
            keys.presc = save(QStringLiteral("BARE"));
            for (const QString& s : rec.statements())
                // the counter is left to the real saves (same statement, same row)
                saveStatements << engineStatement(
                    s.startsWith(u"update outpbill.dbo.outp_rcpt_no  set rcpt_no='")
                        ? QStringLiteral("update outpbill.dbo.outp_rcpt_no  set rcpt_no=rcpt_no") +
                              s.mid(s.indexOf(QStringLiteral(" where ")))
                        : s);
        }
        platform::data::Connection c;
        c.openFolder(g_folder);
        auto rs = c.execute(QStringLiteral("select m.rcpt_no, t.presc_no from outpdoctor..presc_master m, "
                                           "phamstorenew..Outp_Presc_Master_Temp t where t.rcpt_no = m.rcpt_no and "
                                           "m.presc_no = '") +
                            keys.presc + u'\'');
        keys.rcpt = rs->text(0);
        keys.dispensing = rs->text(1);
        {
            platform::data::StatementRecording rec;
            ClsPresc().PrescReturn(keys.presc, true);
            for (const QString& s : rec.statements())
                returnStatements << engineStatement(s);
        }
        engine = std::make_unique<benchutil::BareEngine>(g_folder, true);
        perFile = std::make_unique<benchutil::BareEngine>(g_folder, false);
    }

    void run(const QStringList& statements, int n, bool atomic = true)
    {
        (atomic ? engine : perFile)->run(statements, [&](const QString& s) { return replaced(s, keys, n); });
    }
};

Bare& bare()
{
    static Bare b;
    return b;
}

void BM_AddPrescNew10Lines(benchmark::State& state)
{
    for (auto _ : state)
        save(QStringLiteral("S%1").arg(++g_serial));
}
void BM_BareSave10Lines(benchmark::State& state)
{
    for (auto _ : state)
        bare().run(bare().saveStatements, ++g_serial);
}
BENCHMARK(BM_AddPrescNew10Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSave10Lines)->Unit(benchmark::kMillisecond);

using clock_type = std::chrono::steady_clock;

double seconds(clock_type::time_point start) { return std::chrono::duration<double>(clock_type::now() - start).count(); }

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    auto& session = workstation.session;
    fillData();
    glbPublic::gUserName = QStringLiteral("王医生");
    glbPublic::gUserDeptCode = QStringLiteral("D01");
    glbPublic::gStaffNo = QStringLiteral("12");
    bare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // interleaved, so that both meet the same disk; the voids undo saves made for them
    constexpr int kRuns = 40;
    std::vector<double> saveTimes, bareSaveTimes, returnTimes, bareReturnTimes, perFileSaveTimes;
    for (int round = 0; round < benchutil::rounds(); ++round) {
        QStringList numbers;
        auto start = clock_type::now();
        for (int i = 0; i < kRuns; ++i)
            numbers << save(QStringLiteral("S%1").arg(++g_serial));
        saveTimes.push_back(seconds(start) / kRuns);
        start = clock_type::now();
        for (const QString& no : numbers)
            ClsPresc().PrescReturn(no, true);
        returnTimes.push_back(seconds(start) / kRuns);

        const int first = g_serial + 1;
        start = clock_type::now();
        for (int i = 0; i < kRuns; ++i)
            bare().run(bare().saveStatements, ++g_serial);
        bareSaveTimes.push_back(seconds(start) / kRuns);
        start = clock_type::now();
        for (int i = 0; i < kRuns; ++i)
            bare().run(bare().returnStatements, first + i);
        bareReturnTimes.push_back(seconds(start) / kRuns);

        start = clock_type::now();
        for (int i = 0; i < kRuns; ++i)
            bare().run(bare().saveStatements, ++g_serial, false);
        perFileSaveTimes.push_back(seconds(start) / kRuns);
    }
    const double saveTime = benchutil::median(saveTimes), perFileSaveTime = benchutil::median(perFileSaveTimes);
    benchutil::reportRatio("AddPrescNew 10 lines / bare transaction", saveTime, benchutil::median(bareSaveTimes), 1.3);
    benchutil::reportRatio("PrescReturn 10 lines / bare transaction", benchutil::median(returnTimes),
                           benchutil::median(bareReturnTimes), 1.3);
    std::printf("for comparison: AddPrescNew / bare transaction without the super-journal: %.2f (%.2f ms)\n",
                saveTime / perFileSaveTime, 1000 * perFileSaveTime);
    std::printf("statements: save %lld, void %lld\n", static_cast<long long>(bare().saveStatements.size()),
                static_cast<long long>(bare().returnStatements.size()));
    benchutil::printFirstMessage(session);
    benchmark::Shutdown();
    return 0;
}
