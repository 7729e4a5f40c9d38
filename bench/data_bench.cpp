// The SQL road: a 10,000-row select into a Recordset against a bare sqlite3 step loop (and
// against Qt's SQLite driver), and opening a connection per operation. Goals: the Recordset
// select at most 1.3 times the step loop; a statement of a shape the connection has not met
// at most 1.5 times a bare prepare of its rewritten text, run and finalized (medians of
// interleaved rounds of both sides, after the Google Benchmark runs).
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/datafolder.h"
#include "platform/data/dialect/dialect.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

using platform::data::Connection;

namespace {

// Times one 10,000-row table read by different roads, along with the cost of opening connections,
// over a single temporary data folder that folder() builds on first use. The registered benchmarks
// run first. main then alternates bareStepLoop with recordsetSelect, so that both sides of the
// ratio meet the same machine load, and lastly hands a Connection and a bare handle to
// firstTimeShapes. The benchmarks that open by data source name need folder() called beforehand,
// because its constructor sets the default data folder.
constexpr int kRows = 10000;
const char* const kSelect = "select * from bench";

// Owns the data of the whole run: the files last as long as this object, since QTemporaryDir
// removes its directory when destroyed.
struct Folder {
    Folder()
    {
        for (const QString& name : platform::data::dialect::knownDatabases())
            platform::data::runScript(dir.path(), name, QString());
        // The benchmarks that call cn.open("mssql") pass no path and rely on this default; those
        // using openFolder name the directory themselves.
        platform::data::setDefaultDataFolder(dir.path());
        Connection cn;
        cn.openFolder(dir.path());
        cn.execute(u"create table hiscomm.dbo.bench (id int not null primary key, code varchar(20), "
                   u"name varchar(40), price float, qty int, stop_date datetime, memo varchar(100), flag int)");
        // One transaction holds all the inserts; otherwise SQLite would commit each of the 10,000
        // rows separately, which is far slower.
        cn.beginTransaction();
        // Row 42 gets code C42, price 10.5, qty 42, a null memo (42 divides by 3) and flag 0; row
        // 43 gets a memo text and flag 1. A third of the memos are null, so readers meet nulls as
        // well as values.
        for (int i = 0; i < kRows; ++i)
            cn.executeBound(u"insert into hiscomm.bench values (?, ?, ?, ?, ?, ?, ?, ?)",
                            {i, QStringLiteral("C%1").arg(i), QStringLiteral("阿莫西林胶囊 %1").arg(i), i * 0.25,
                             i % 100, QStringLiteral("2026-01-05 10:00:00"),
                             i % 3 ? QVariant(QStringLiteral("memo text")) : QVariant(), i % 2});
        cn.commitTransaction();
    }
    // The file behind the hiscomm database, for the readers that bypass Connection. They open it
    // as their main database, which is why kSelect names the table without a prefix.
    QString hiscomm() const { return dir.path() + QStringLiteral("/hiscomm.db"); }
    QTemporaryDir dir;
};

Folder& folder()
{
    // Built by the first call and shared afterwards. The benchmarks make that call before their
    // timed loops, so filling the table is not measured.
    static Folder f;
    return f;
}

// The rows stepped bare, every column read by its type.
void bareStepLoop(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    // Every value read feeds this sum, and the sum goes to DoNotOptimize, so the compiler cannot
    // drop the reads.
    long long sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            // SQLite gives a type to each value, not to a whole column, so it is asked for on
            // every row and before any conversion. A null memo takes the default branch and adds
            // nothing.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: sum += sqlite3_column_int64(st, i); break;
            case SQLITE_FLOAT: sum += (long long)sqlite3_column_double(st, i); break;
            // The text "C7" adds 3: 1 for a non-null pointer and 2 for its bytes.
            case SQLITE_TEXT: sum += (long long)(sqlite3_column_text(st, i) != nullptr) + sqlite3_column_bytes(st, i); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
}

sqlite3* openBare()
{
    sqlite3* db = nullptr;
    // Read-only and without the create flag, so a missing file is an error and not a new empty
    // database. The caller closes the handle.
    sqlite3_open_v2(folder().hiscomm().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    return db;
}

// The counterpart of bareStepLoop: it takes the three-part table name through the Connection, and
// rs goes out of scope inside the call, so letting go of the result is timed too.
void recordsetSelect(Connection& cn)
{
    auto rs = cn.execute(u"select * from hiscomm.dbo.bench");
    benchmark::DoNotOptimize(rs->recordCount());
}

void BM_BareSqliteStepLoop(benchmark::State& state)
{
    sqlite3* db = openBare();
    // The handle is opened once outside the loop, but each pass prepares and finalizes its
    // statement again.
    for (auto _ : state)
        bareStepLoop(db);
    sqlite3_close(db);
    // An item is one row, so the reported rate is rows per second.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareSqliteStepLoop)->Unit(benchmark::kMillisecond);

void BM_RecordsetSelect(benchmark::State& state)
{
    Connection cn;
    cn.openFolder(folder().dir.path());
    for (auto _ : state)
        recordsetSelect(cn);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RecordsetSelect)->Unit(benchmark::kMillisecond);

// The same rows through Qt's SQLite driver into variants, for the choice of road.
void BM_QtSqliteDriverSelect(benchmark::State& state)
{
    {
        // This inner scope must end before removeDatabase below: Qt requires that no QSqlDatabase
        // or query still uses a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(folder().hiscomm());
        db.open();
        for (auto _ : state) {
            QSqlQuery q(db);
            // Must be set before exec; it spares the driver from keeping rows already passed.
            q.setForwardOnly(true);
            q.exec(QString::fromLatin1(kSelect));
            const int n = q.record().count();
            std::vector<QVariant> values;
            // With 8 columns this reserves 80,000 variants at once, so regrowing the vector is not
            // part of the timing.
            values.reserve(std::size_t(kRows) * std::size_t(n));
            while (q.next())
                for (int i = 0; i < n; ++i)
                    values.push_back(q.value(i));
            benchmark::DoNotOptimize(values.size());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QtSqliteDriverSelect)->Unit(benchmark::kMillisecond);

// One connection per operation to the workstation's data source, nine files attached.
void BM_OpenConnectionPerOperation(benchmark::State& state)
{
    // Called for its effect alone: it builds the data and sets the default folder before timing
    // starts.
    folder();
    for (auto _ : state) {
        // Constructed and destroyed in each pass, so giving the connection up is timed along with
        // opening it.
        Connection cn;
        cn.open(QStringLiteral("mssql"));
        benchmark::DoNotOptimize(cn.isOpen());
    }
}
BENCHMARK(BM_OpenConnectionPerOperation)->Unit(benchmark::kMicrosecond);

void BM_OpenConnectionAndSelectOneRow(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        Connection cn;
        cn.open(QStringLiteral("mssql"));
        // id is the primary key, so exactly one row comes back.
        auto rs = cn.execute(u"select name from hiscomm.dbo.bench where id = 42");
        benchmark::DoNotOptimize(rs->recordCount());
    }
}
BENCHMARK(BM_OpenConnectionAndSelectOneRow)->Unit(benchmark::kMicrosecond);

// Opening a new physical connection (what the pool saves).
void BM_OpenUnpooledConnection(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        // Needed in every pass: without it the connection let go by the previous pass could be
        // taken up again, and only the first would be a real opening.
        platform::data::releaseIdleConnections();
        Connection cn;
        cn.openFolder(folder().dir.path());
        benchmark::DoNotOptimize(cn.isOpen());
    }
}
BENCHMARK(BM_OpenUnpooledConnection)->Unit(benchmark::kMicrosecond);

// Seconds per statement of a shape the connection has not met (each text its own select-list
// literal, which stays in the shape), against the same texts rewritten beforehand and
// prepared, stepped and finalized bare; the medians of interleaved rounds.
std::pair<double, double> firstTimeShapes(Connection& cn, sqlite3* bare)
{
    constexpr int kStatements = 300;
    // Static, so numbers never recur between rounds. It advances twice per statement: the first
    // pair uses 1 for our text and 2 for the bare one, the next pair 3 and 4. Sharing a literal
    // would let the rewrite below put our own text into the cache of rewrites before it is timed.
    static int next = 0;
    std::vector<double> ours, bares;
    for (int round = 0; round < benchutil::rounds(); ++round) {
        QStringList texts, rewritten;
        for (int i = 0; i < kStatements; ++i) {
            ++next;
            texts << QStringLiteral("select id, name, %1 as n from hiscomm.dbo.bench where id = %2").arg(next).arg(i);
            ++next;
            rewritten << platform::data::dialect::rewrite(
                QStringLiteral("select id, name, %1 as n from hiscomm.dbo.bench where id = %2").arg(next).arg(i));
        }
        // The counter lives in the lambda and moves on one text per run, so the number of runs
        // must not exceed the size of texts.
        ours.push_back(benchutil::timedRuns(
            [&, i = 0]() mutable {
                auto rs = cn.execute(texts[i++]);
                benchmark::DoNotOptimize(rs->recordCount());
            },
            kStatements));
        // Converted before the clock starts, so the bare side pays only for preparing, stepping
        // and finalizing.
        std::vector<QByteArray> sql;
        for (const QString& r : rewritten)
            sql.push_back(r.toUtf8());
        bares.push_back(benchutil::timedRuns(
            [&, i = 0]() mutable {
                const QByteArray& text = sql[std::size_t(i++)];
                sqlite3_stmt* st = nullptr;
                // A failed prepare is reported and leaves st null; the step loop then ends at once
                // and finalizing null does nothing.
                if (sqlite3_prepare_v2(bare, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
                    std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(bare));
                while (sqlite3_step(st) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(st); ++c)
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                sqlite3_finalize(st);
            },
            kStatements));
    }
    // Our side first, the bare side second; main unpacks the pair in this order.
    return {benchutil::median(ours), benchutil::median(bares)};
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt needs an application object to find its SQL driver plugins.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    sqlite3* db = openBare();
    Connection cn;
    cn.openFolder(folder().dir.path());
    // Times come back in the order of the list: t[0] is the bare loop and t[1] the Recordset, so
    // the ratio below takes t[1] first.
    const auto t = benchutil::interleaved({[&] { bareStepLoop(db); }, [&] { recordsetSelect(cn); }},
                                          std::chrono::milliseconds(300), 5);
    sqlite3_close(db);
    std::printf("\n");
    benchutil::reportRatio("10,000-row select into a Recordset / bare sqlite3 step loop", t[1], t[0], 1.3);

    // the store's plan-once setting and memory map (1 GB of each file)
    sqlite3* attached = nullptr;
    // An empty in-memory main database, with the file attached under the name hiscomm so that
    // names qualified with it resolve.
    sqlite3_open(":memory:", &attached);
    sqlite3_db_config(attached, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    const QByteArray attach = "attach database '" + folder().hiscomm().toUtf8() +
                              "' as hiscomm; pragma hiscomm.mmap_size=" + QByteArray::number(qint64(1) << 30);
    sqlite3_exec(attached, attach.constData(), nullptr, nullptr, nullptr);
    const auto [shape, barePrepare] = firstTimeShapes(cn, attached);
    sqlite3_close(attached);
    benchutil::reportRatio("first-time statement shape / bare prepare of its rewritten text", shape, barePrepare, 1.5,
                           4);
    const double again = benchutil::timed(
        [&] { benchmark::DoNotOptimize(cn.execute(u"select id, name, 1 as n from hiscomm.dbo.bench where id = 7")); },
        std::chrono::milliseconds(300));
    // timed gives seconds, so 0.00002 would print as 0.0200 ms.
    std::printf("  the same statement again through the connection: %.4f ms\n", again * 1e3);
    return 0;
}
