// What the benchmarks share: the offscreen platform unless one is given, timing a body,
// printing a figure against its goal, an empty ODBC set-up for the temporary home, and the bare
// sqlite3 road the data benchmarks measure themselves against (the data folder's files
// attached to one connection with the fnsql extension, synchronous=FULL, the dialect's
// statements run in one transaction).
#pragma once

#include "platform/testing/testenv.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#ifdef QT_WIDGETS_LIB
#include "platform/seams/testsession.h"

#include <QApplication>
#endif
#ifdef FNSQL_PATH
#include "platform/data/dialect/dialect.h"

#include <sqlite3.h>
#endif

namespace benchutil {

// Called before the application object: the widgets go offscreen unless QT_QPA_PLATFORM names
// a platform, so that a benchmark runs without a display.
inline void offscreenUnlessGiven()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Empty ODBC files in the temporary home, so that no data source of the machine is seen.
inline void noOdbcConfiguration()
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

#ifdef QT_WIDGETS_LIB
// The start of a benchmark's main: a temporary home, the widgets offscreen (unless a platform
// is given), the seams answered and recorded, and (unless withOdbc) no ODBC data source, so
// that the embedded store is used.
class Workstation {
public:
    Workstation(int& argc, char** argv, bool withOdbc = false) : app(argc, argv)
    {
        if (!withOdbc)
            noOdbcConfiguration();
    }

private:
    struct Home {
        Home()
        {
            platform::testing::isolateHome();
            offscreenUnlessGiven();
        }
    } home_;

public:
    QApplication app;
    platform::seams::TestSession session;
};

// The first box shown, if any: a benchmark that showed one measured a failure.
inline void printFirstMessage(const platform::seams::TestSession& session)
{
    if (!session.messages().isEmpty())
        std::printf("messages: %s\n", qPrintable(session.messages().first().text));
}
#endif

// Mean seconds per run of a body, run for at least the given time and number of runs.
template <class F>
double timed(F body, std::chrono::milliseconds atLeast = std::chrono::milliseconds(2000), int minRuns = 5)
{
    using clock = std::chrono::steady_clock;
    int runs = 0;
    const auto start = clock::now();
    while (clock::now() - start < atLeast || runs < minRuns) {
        body();
        ++runs;
    }
    return std::chrono::duration<double>(clock::now() - start).count() / runs;
}

// Mean seconds per run of a body run a fixed number of times.
template <class F>
double timedRuns(F body, int runs)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    for (int i = 0; i < runs; ++i)
        body();
    return std::chrono::duration<double>(clock::now() - start).count() / runs;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline const char* verdict(bool met) { return met ? "met" : "NOT met"; }

// "what: ratio (measured ms / bare ms; goal <= goal) met", from seconds per run.
inline void reportRatio(const char* what, double measured, double bare, double goal, int msDecimals = 2,
                        int ratioDecimals = 2)
{
    std::printf("%s: %.*f (%.*f ms / %.*f ms; goal <= %.*f) %s\n", what, ratioDecimals, measured / bare, msDecimals,
                measured * 1e3, msDecimals, bare * 1e3, ratioDecimals, goal, verdict(measured <= goal * bare));
}

// "what: ratio (goal <= goal) met".
inline void reportRatioOnly(const char* what, double measured, double bare, double goal)
{
    std::printf("%s: %.2f (goal <= %.2f) %s\n", what, measured / bare, goal, verdict(measured <= goal * bare));
}

// "what: value unit (goal <= goal unit) met".
inline void reportAtMost(const char* what, double value, double goal, const char* unit, int decimals = 0)
{
    std::printf("%s: %.*f %s (goal <= %.*f %s) %s\n", what, decimals, value, unit, decimals, goal, unit,
                verdict(value <= goal));
}

#ifdef FNSQL_PATH
// The engine statement of a sequence procedure: the counter advanced, its former value returned.
inline QString sequenceStatement(const QString& database, const QString& name)
{
    return QStringLiteral("update %1.sequence_numbers set next_value = next_value + 1 where seq_name = '%2' "
                          "returning next_value - 1")
        .arg(database, name);
}

// One bare sqlite3 connection on a data folder: every database attached, journal_mode=delete
// and synchronous=FULL as the embedded store runs them, the fnsql functions loaded.
class BareEngine {
public:
    // With an in-memory main database SQLite commits each attached file on its own (no
    // super-journal), which is less than the workstation's road does: it opens a main file so
    // that a save across files is atomic. `acrossFiles` gives the bare engine the same.
    explicit BareEngine(const QString& folder, bool acrossFiles = false)
    {
        const QByteArray main = acrossFiles ? QFile::encodeName(folder + QStringLiteral("/.bare-main.db"))
                                            : QByteArray(":memory:");
        sqlite3_open(main.constData(), &db_);
        sqlite3_exec(db_, "pragma journal_mode=delete; pragma synchronous=full;", nullptr, nullptr, nullptr);
        sqlite3_enable_load_extension(db_, 1);
        char* error = nullptr;
        if (sqlite3_load_extension(db_, FNSQL_PATH, nullptr, &error) != SQLITE_OK)
            std::fprintf(stderr, "fnsql: %s\n", error ? error : "?");
        sqlite3_free(error);
        for (const QString& name : platform::data::dialect::knownDatabases()) {
            const QString sql = QStringLiteral("attach database '%1/%2.db' as %2; pragma %2.journal_mode=delete; "
                                               "pragma %2.synchronous=full;")
                                    .arg(folder, name);
            sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
    }
    ~BareEngine() { sqlite3_close(db_); }
    BareEngine(const BareEngine&) = delete;
    BareEngine& operator=(const BareEngine&) = delete;

    // Runs the statements, each passed through `edit` first, in one transaction; rows are read.
    template <class Edit>
    void run(const QStringList& statements, Edit edit)
    {
        sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr);
        for (const QString& s : statements) {
            const QByteArray sql = edit(s).toUtf8();
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db_));
                continue;
            }
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            }
            sqlite3_finalize(st);
        }
        sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr);
    }

    // One statement prepared once and run for each value bound to its one parameter, each run
    // on its own (no transaction around them); rows are read.
    void runBound(const QString& sql, const QStringList& values)
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db_));
            return;
        }
        for (const QString& v : values) {
            const QByteArray value = v.toUtf8();
            sqlite3_bind_text(st, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }

private:
    sqlite3* db_ = nullptr;
};
#endif

}  // namespace benchutil
