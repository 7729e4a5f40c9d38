// Saving a prescription and reading the visit state, against the bare work underneath:
//   - ClsPresc::AddPresc of 10 drug lines against a bare sqlite3 transaction of the same
//     statements as the dialect rewrites them (the sequence as its engine statement), on the
//     same data folder, synchronous=FULL both (goal: at most 1.3 times);
//   - Common::GetVisitStatus for a 200-patient waiting tree against its 400 selects read bare
//     into Recordsets on one connection (goal: at most 2 times).
// Run in a temporary home with its own embedded data folder.
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"
#include "workstation/data/clspresc.h"
#include "workstation/data/visitstate.h"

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
            out << QStringLiteral("update phamstorenew.sequence_numbers set next_value = next_value + 1 where "
                                  "seq_name = 'MZPresc' returning next_value - 1");
            continue;
        }
        QString r = platform::data::dialect::rewrite(s);
        out << r;
    }
    return out;
}

struct Bare {
    sqlite3* db = nullptr;
    QStringList statements;
    QString number;  // the number the recorded save took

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

// Mean seconds per run of a body, over a fixed time.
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // interleaved, so that both meet the same disk
    double saveTime = 0, bareTime = 0;
    for (int round = 0; round < 3; ++round) {
        saveTime += timed([] { savePresc(QStringLiteral("S%1").arg(++g_serial)); });
        bareTime += timed([] { bare().save(++g_serial); });
    }
    const double status = timed(visitStatuses);
    const double selects = timed(bareSelects);
    std::printf("AddPresc 10 lines / bare transaction: %.2f (%.2f ms / %.2f ms; goal <= 1.30) %s\n",
                saveTime / bareTime, saveTime / 3 * 1e3, bareTime / 3 * 1e3,
                saveTime <= 1.3 * bareTime ? "met" : "NOT met");
    std::printf("GetVisitStatus x 200 / 400 bare selects: %.2f (%.2f ms / %.2f ms; goal <= 2.00) %s\n",
                status / selects, status * 1e3, selects * 1e3, status <= 2 * selects ? "met" : "NOT met");
    if (!session.messages().isEmpty())
        std::printf("messages: %s\n", qPrintable(session.messages().first().text));
    benchmark::Shutdown();
    return 0;
}
