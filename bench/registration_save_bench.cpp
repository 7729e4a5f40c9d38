// Registering a paid visit against the bare work underneath: ClsClinic::InsertClinicMasterIC
// with 3 fee rows and the card payment, against a bare sqlite3 transaction of the same
// statements as the dialect rewrites them (the procedures as their engine statements), on
// the same data folder, synchronous=FULL both, the bare transaction atomic across the files as
// the workstation's is (goal: at most 1.3 times); and one server-time
// read, of which a registration makes five.
// Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/database.h"
#include "workstation/core/globals.h"
#include "workstation/data/registration.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString g_folder;
int g_serial = 0;

void fillData()
{
    g_folder = platform::testing::makeDataFolder(false);
    platform::testing::runOn(g_folder, QStringLiteral("outpadm"),
                             QStringLiteral("insert into outp_patient_master (HCard_NO, patient_id, name, prepayments, "
                                            "prepaymentsuse, personno) values ('K1', '1001', '张三', 1e9, 1e9, 1001);"));
    platform::testing::runOn(g_folder, QStringLiteral("outpdoctor"),
                             QStringLiteral("insert into CardMoney_Master (Card_No, Name, Card_Position, personno) "
                                            "values ('K1', '张三', '正常', 1001);"));
    glbPublic::gUserName = QStringLiteral("王医生");
    glbPublic::gUserDeptCode = QStringLiteral("D01");
    glbPublic::gLoginId = QStringLiteral("wys");
    glbPublic::gClinicId = QStringLiteral("C01");
}

QString registerVisit()
{
    static const RegistrationFeeArray fees = [] {
        RegistrationFeeArray f;
        f.appendRow({"H01", "Z", "I1", "挂号费", "/", "5", 0});
        f.appendRow({"H02", "Z", "I2", "诊查费", "/", "10", 0});
        f.appendRow({"H03", "Z", "I3", "病历本", "/", "1.5", 0});
        return f;
    }();
    return ClsClinic().InsertClinicMasterIC("1001", "张三", "男", "30岁", "自费", "", "K1", "K1", "普通号",
                                            QVariant::fromValue(fees));
}

// The statements of one registration as the engine runs them: recorded, rewritten by the
// dialect, the procedure calls as their engine statements, the number made replaceable.
QStringList engineStatements(QString* number)
{
    registerVisit();  // the receipt counter exists: later payments advance it
    platform::data::StatementRecording rec;
    *number = registerVisit();
    QStringList out;
    for (const QString& s : rec.statements()) {
        if (s.startsWith(u"exec OutpAdm.dbo.Get_Sequence")) {
            out << benchutil::sequenceStatement(QStringLiteral("outpadm"), QStringLiteral("RegistNO"));
            continue;
        }
        if (s.startsWith(u"exec hiscomm.dbo.Up_Sequence")) {
            out << QStringLiteral("update hiscomm.Sequence_dict set Current_No = Current_No + 1 where Sequence_Name = "
                                  "'CardRcptNo' and sequence_sub = '99'");
            continue;
        }
        out << platform::data::dialect::rewrite(s);
    }
    return out;
}

struct Bare {
    QString number;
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

void BM_InsertClinicMasterIC3Fees(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(registerVisit());
}
void BM_BareTransaction3Fees(benchmark::State& state)
{
    for (auto _ : state)
        bare().save(++g_serial);
}
// One of the five server-time reads a registration makes (Common::GetServerDate, through the
// SQL gateway on a connection of its own).
void BM_GetServerDate(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Common::GetServerDate(false));
}
BENCHMARK(BM_GetServerDate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertClinicMasterIC3Fees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTransaction3Fees)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    auto& session = workstation.session;
    fillData();
    bare();
    std::printf("statements of one registration: %lld\n", static_cast<long long>(bare().statements.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const auto t = benchutil::interleaved({[] { registerVisit(); }, [] { bare().save(++g_serial); }},
                                          std::chrono::milliseconds(1000));
    benchutil::reportRatio("InsertClinicMasterIC 3 fees + card / bare transaction", t[0], t[1], 1.3);
    benchutil::printFirstMessage(session);
    benchmark::Shutdown();
    return 0;
}
