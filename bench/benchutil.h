// What the benchmarks share: the offscreen platform unless one is given, timing a body and
// interleaved rounds of several, printing a figure against its goal, an empty ODBC set-up for
// the temporary home, and the bare sqlite3 road the data benchmarks measure themselves against
// (the data folder's files attached to one connection with the fnsql extension and the pragmas,
// memory map and plan-once setting of the embedded store, each statement prepared once by its
// shape and bound, a save in one write transaction, a read in none).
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
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

#ifdef QT_WIDGETS_LIB
#include "platform/seams/testsession.h"

#include <QAbstractTableModel>
#include <QApplication>
#endif
#ifdef FNSQL_PATH
#include "platform/data/dialect/dialect.h"
#include "platform/data/statementcache.h"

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
using platform::testing::noOdbcConfiguration;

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

// A bare side's display: a table model over a flat vector of texts (row by row), filled under
// one reset.
class BareModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return cells_[std::size_t(index.row()) * std::size_t(cols_) + std::size_t(index.column())];
    }
    void fill(int rows, int cols, const std::vector<QString>& texts)
    {
        beginResetModel();
        rows_ = rows;
        cols_ = cols;
        cells_.assign(std::size_t(rows) * std::size_t(cols), QString());
        for (std::size_t i = 0; i < cells_.size(); ++i)
            cells_[i] = texts[i];
        endResetModel();
    }

private:
    int rows_ = 0;
    int cols_ = 0;
    std::vector<QString> cells_;
};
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

// Rounds of a comparison: BENCH_ROUNDS (bench/run-all sets it), at least 5.
inline int rounds()
{
    const char* given = std::getenv("BENCH_ROUNDS");
    return std::max(5, given ? std::atoi(given) : 0);
}

// Seconds per run of each body, the median over rounds() rounds; each round times every body
// in turn, so that a busy machine weighs on all of them alike.
inline std::vector<double> interleaved(std::initializer_list<std::function<void()>> bodies,
                                       std::chrono::milliseconds each = std::chrono::milliseconds(400),
                                       int minRuns = 3)
{
    std::vector<std::vector<double>> times(bodies.size());
    for (int round = 0; round < rounds(); ++round) {
        std::size_t i = 0;
        for (const auto& body : bodies)
            times[i++].push_back(timed(body, each, minRuns));
    }
    std::vector<double> out;
    for (auto& t : times)
        out.push_back(median(std::move(t)));
    return out;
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
// A bare row's cell as a text, as a program showing it makes it.
inline QString columnText(sqlite3_stmt* st, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(st, column));
}

// The engine statement of a sequence procedure: the counter advanced, its former value returned.
inline QString sequenceStatement(const QString& database, const QString& name)
{
    return QStringLiteral("update %1.sequence_numbers set next_value = next_value + 1 where seq_name = '%2' "
                          "returning next_value - 1")
        .arg(database, name);
}

// The memory map of each attached file, as the embedded store maps them.
constexpr long long kMappedBytes = 1LL << 30;

// One bare sqlite3 connection on a data folder: every database attached, journal_mode=delete,
// synchronous=FULL and the memory map as the embedded store runs them, statements planned once
// (QPSG), the fnsql functions loaded. Each statement is prepared once by its shape (the literals
// the store lifts into bound values) and bound at every run.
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
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
        sqlite3_exec(db_, "pragma journal_mode=delete; pragma synchronous=full;", nullptr, nullptr, nullptr);
        sqlite3_enable_load_extension(db_, 1);
        char* error = nullptr;
        if (sqlite3_load_extension(db_, FNSQL_PATH, nullptr, &error) != SQLITE_OK)
            std::fprintf(stderr, "fnsql: %s\n", error ? error : "?");
        sqlite3_free(error);
        for (const QString& name : platform::data::dialect::knownDatabases()) {
            const QString sql = QStringLiteral("attach database '%1/%2.db' as %2; pragma %2.journal_mode=delete; "
                                               "pragma %2.synchronous=full; pragma %2.mmap_size=%3;")
                                    .arg(folder, name)
                                    .arg(kMappedBytes);
            sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
    }
    ~BareEngine()
    {
        forget();
        sqlite3_close(db_);
    }
    BareEngine(const BareEngine&) = delete;
    BareEngine& operator=(const BareEngine&) = delete;

    // Runs the statements, each passed through `edit` first, in one write transaction; rows
    // are read.
    template <class Edit>
    void run(const QStringList& statements, Edit edit)
    {
        sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr);
        for (const QString& s : statements)
            step(edit(s));
        sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr);
    }

    // Runs read statements each on its own, outside any transaction; rows are read.
    void read(const QStringList& statements)
    {
        for (const QString& s : statements)
            step(s);
    }

    // The same, each row handed to `row` (statement's index, the row) to be read.
    void read(const QStringList& statements, const std::function<void(qsizetype, sqlite3_stmt*)>& row)
    {
        for (qsizetype i = 0; i < statements.size(); ++i) {
            onRow_ = [&](sqlite3_stmt* st) { row(i, st); };
            step(statements[i]);
        }
        onRow_ = nullptr;
    }

    // One statement prepared once and run for each value bound to its one parameter, each run
    // on its own (no transaction around them); rows are read.
    void runBound(const QString& sql, const QStringList& values)
    {
        sqlite3_stmt* st = statement(sql.toUtf8());
        if (!st)
            return;
        for (const QString& v : values) {
            const QByteArray value = v.toUtf8();
            sqlite3_bind_text(st, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            readRows(st);
            sqlite3_reset(st);
        }
    }

private:
    void forget()
    {
        for (auto& [text, st] : prepared_)
            sqlite3_finalize(st);
        prepared_.clear();
        failed_.clear();
    }

    // A failing statement is told (once per statement text), so that a bare side that does
    // less than it should shows.
    void readRows(sqlite3_stmt* st)
    {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (onRow_) {
                onRow_(st);
                continue;
            }
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
        }
        if (rc != SQLITE_DONE && failed_.insert(st).second)
            std::fprintf(stderr, "bare: %s: %s\n", sqlite3_errmsg(db_), sqlite3_sql(st));
    }

    // The statement of a text, prepared on its first use and kept.
    sqlite3_stmt* statement(const QByteArray& sql)
    {
        auto at = prepared_.find(sql);
        if (at != prepared_.end())
            return at->second;
        if (prepared_.size() >= 2000)
            forget();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
            SQLITE_OK) {
            std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db_));
            sqlite3_finalize(st);
            return nullptr;
        }
        return prepared_.emplace(sql, st).first->second;
    }

    // One statement run: by its shape with the lifted values bound where it has one that binds
    // them all, else as its text.
    void step(const QString& text)
    {
        if (const auto shape = platform::data::detail::shapeOf(text)) {
            const QByteArray key = shape->text.toUtf8();
            auto at = prepared_.find(key);
            sqlite3_stmt* st = at != prepared_.end() ? at->second : nullptr;
            if (at == prepared_.end()) {
                if (sqlite3_prepare_v3(db_, key.constData(), int(key.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                       nullptr) != SQLITE_OK ||
                    sqlite3_bind_parameter_count(st) != int(shape->values.size())) {
                    sqlite3_finalize(st);
                    st = nullptr;
                }
                prepared_.emplace(key, st);
            }
            if (st) {
                std::vector<QByteArray> texts;
                texts.reserve(std::size_t(shape->values.size()));
                for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
                    const char* name = sqlite3_bind_parameter_name(st, i);
                    const QVariant& v = shape->values[QByteArray(name + 2).toInt() - 1];
                    if (v.typeId() == QMetaType::LongLong) {
                        sqlite3_bind_int64(st, i, v.toLongLong());
                    } else {
                        texts.push_back(v.toString().toUtf8());
                        sqlite3_bind_text(st, i, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
                    }
                }
                readRows(st);
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
                return;
            }
        }
        if (sqlite3_stmt* st = statement(text.toUtf8())) {
            readRows(st);
            sqlite3_reset(st);
        }
    }

    std::map<QByteArray, sqlite3_stmt*> prepared_;  // by text or shape; null: the shape runs as text
    std::set<sqlite3_stmt*> failed_;
    std::function<void(sqlite3_stmt*)> onRow_;  // reads a row instead of the plain reading
private:
    sqlite3* db_ = nullptr;
};
#endif

}  // namespace benchutil
