// Registering a paid visit against the bare work underneath: ClsClinic::InsertClinicMasterIC
// with 3 fee rows and the card payment, against a bare sqlite3 transaction of the same
// statements as the dialect rewrites them (the procedures as their engine statements), on
// the same data folder, synchronous=FULL both (goal: at most 1.3 times); and one server-time
// read, of which a registration makes five.
// Run in a temporary home with its own embedded data folder.
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"
#include "workstation/core/database.h"
#include "workstation/core/globals.h"
#include "workstation/data/registration.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace {

QString g_folder;
int g_serial = 0;

void noOdbcConfiguration()
{
    const QString dir = platform::testing::homeDir() + QStringLiteral("/odbc");
    QDir().mkpath(dir);
    for (const char* name : {"odbc.ini", "odbcinst.ini", "user.ini"}) {
        QFile f(dir + u'/' + QLatin1String(name));
        (void)f.open(QIODevice::WriteOnly);
    }
    qputenv("ODBCSYSINI", dir.toLocal8Bit());
    qputenv("ODBCINI", (dir + QStringLiteral("/user.ini")).toLocal8Bit());
}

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
            out << QStringLiteral("update outpadm.sequence_numbers set next_value = next_value + 1 where seq_name = "
                                  "'RegistNO' returning next_value - 1");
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
    sqlite3* db = nullptr;
    QStringList statements;
    QString number;

    Bare()
    {
        statements = engineStatements(&number);
        sqlite3_open(":memory:", &db);
        sqlite3_enable_load_extension(db, 1);
        char* error = nullptr;
        if (sqlite3_load_extension(db, FNSQL_PATH, nullptr, &error) != SQLITE_OK)
            std::fprintf(stderr, "fnsql: %s\n", error ? error : "?");
        for (const QString& name : platform::data::dialect::knownDatabases()) {
            const QString sql = QStringLiteral("attach database '%1/%2.db' as %2; pragma %2.journal_mode=delete; "
                                               "pragma %2.synchronous=full;")
                                    .arg(g_folder, name);
            sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
    }
    ~Bare() { sqlite3_close(db); }

    void save(int n)
    {
        const QString from = QStringLiteral("values ('") + number + QStringLiteral("',");
        const QString to = QStringLiteral("values ('X%1',").arg(n);
        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
        for (const QString& s : statements) {
            const QByteArray sql = QString(s).replace(from, to).toUtf8();
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
                continue;
            }
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            }
            sqlite3_finalize(st);
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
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

template <class F>
double timed(F body)
{
    using clock = std::chrono::steady_clock;
    int runs = 0;
    const auto start = clock::now();
    while (clock::now() - start < std::chrono::milliseconds(2000) || runs < 5) {
        body();
        ++runs;
    }
    return std::chrono::duration<double>(clock::now() - start).count() / runs;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::testing::isolateHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::seams::TestSession session;
    noOdbcConfiguration();
    fillData();
    bare();
    std::printf("statements of one registration: %lld\n", static_cast<long long>(bare().statements.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    double saveTime = 0, bareTime = 0;
    for (int round = 0; round < 3; ++round) {
        saveTime += timed([] { registerVisit(); });
        bareTime += timed([] { bare().save(++g_serial); });
    }
    std::printf("InsertClinicMasterIC 3 fees + card / bare transaction: %.2f (%.2f ms / %.2f ms; goal <= 1.30) %s\n",
                saveTime / bareTime, saveTime / 3 * 1e3, bareTime / 3 * 1e3,
                saveTime <= 1.3 * bareTime ? "met" : "NOT met");
    if (!session.messages().isEmpty())
        std::printf("messages: %s\n", qPrintable(session.messages().first().text));
    benchmark::Shutdown();
    return 0;
}
