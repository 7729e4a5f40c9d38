// A database connection opened by data-source name, with two roads behind it:
//   - embedded (the default): the data folder's SQLite files, attached under the databases'
//     lower-case names (hiscomm, outpdoctor, ...). T-SQL goes through the dialect layer;
//     procedure calls run the registered C++ procedures (procedures.h). Opened connections are
//     pooled per folder, invisibly: opening one per operation is cheap.
//   - ODBC (production): Qt's ODBC driver; T-SQL passes unchanged (a parenthesised procedure
//     call `name(args)` is sent as the ODBC call escape).
//
// Data sources (resolveDataSource): a name configured in the ODBC configuration opens that
// data source, unless its driver is "Fennrow Embedded", which opens the data folder named by
// its "Database" key (default: the default data folder). A name not configured at all opens
// the default data folder, so a fresh machine needs nothing. What a name resolves to is kept
// until the configuration's folder changes (platform/files/changewatch.h), so an open reads
// no file.
//
// Statements by shape (embedded road, statementcache.h): a select, insert, update or delete
// is rewritten and prepared once per pooled connection and shape, its value literals bound
// on each run; the answer is the one the text gives run alone.
//
// Transactions: beginTransaction starts a write transaction at once (embedded: BEGIN
// IMMEDIATE, so two writers queue instead of failing on a lock upgrade); a save across several
// databases commits all or nothing. Inside an ambient automation transaction
// (automation::Transaction::current()) open joins it: one physical connection per data source,
// begun once and committed or rolled back by the transaction. On a joined connection
// beginTransaction and commitTransaction do nothing and rollbackTransaction dooms the ambient
// transaction; none of them ends it.
//
// Waits for writing (embedded road): the engine writes a folder from one connection at a time.
// Within a process the writers of a folder queue first come first served: a connection takes
// the folder's turn before an autocommit write statement (for that statement) and at
// beginTransaction (until the commit or rollback), so no writer is overtaken by later ones.
// Writers of other processes are met as the engine's busy answer and retried with a growing
// pause (up to 20 ms). Both waits end at the statement's command time-out, or after 30 s when
// none is set, with the time-out error "database is locked". A thread never waits for its own
// transaction: its other connections read beside it, and a write on one of them fails at
// once, as it could only go on after that transaction ends. Joined connections share their
// transaction's turn. A procedure that only reads (procedures.h) runs in a read transaction
// of its own, which takes no turn. A transaction begun by statement text (`begin transaction`) takes no turn
// for its writes, which meet the engine's busy answer as another process's would.
//
// Decimals on the embedded road (as SQL Server gives them): numeric/decimal/money columns
// have REAL affinity in the schema, so a whole value stays a decimal and `a / b` never
// truncates, while int ÷ int still does; the data folder's column rules round a written value
// to its declared places (money 4, numeric(p,s) s), and a Recordset field of such a column
// reads its values rounded to those places. sum, avg and round are the engine's own, exact on
// the values' decimal forms (a million rows of 0.1 sum to exactly 100000). See sqlfunctions.h.
//
// Declared lengths and ranges on the embedded road: the column rules refuse an insert or
// update whose text exceeds its column's length as SQL Server counts it (char/varchar in GBK
// bytes, nchar/nvarchar in characters) with code::Truncated, and one whose number has more
// whole digits than its numeric(p,s) keeps, or lies outside its int/smallint/tinyint, with
// code::ConversionFailed; the description is SQL Server's message ("String or binary data would
// be truncated", "Arithmetic overflow error converting ..."), the table and column, and the
// statement's text. The statement ends, a transaction around it stays open. A table that a
// statement makes or widens (create table, alter table ... add) gets the same rules at once.
//
// Texts: a NUL (it would end the statement) or a lone surrogate (it has no form in the
// database but "?") in a statement or a bound text is refused before anything runs.
//
// The data folder (embedded road): opened only when each database file is there, not empty,
// readable and writable, a database no shorter than its header says, and either stamped by
// the schema tool (fnschema init) or holding tables; otherwise ConnectionFailed names the
// database, the file, what is wrong and that "fnschema init" makes the folder. Nothing here
// creates a database file (only the road's own empty main file beside them).
//
// Failures raise automation::Error with the codes of errors.h.
#pragma once
#include "platform/data/recordset.h"

#include "platform/data/dialect/dialect.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::data {

namespace detail {
class Backend;
}

enum class Road { Embedded, Odbc };

struct DataSource {
    Road road = Road::Embedded;
    QString name;    // the data-source name as given
    QString folder;  // embedded: the data folder
};

// How a data-source name resolves (see the top of this header).
DataSource resolveDataSource(const QString& name);

// The embedded default data folder: the one set here, else the workstation's data folder
// (read from the settings once, on first use).
QString defaultDataFolder();
void setDefaultDataFolder(const QString& folder);  // empty: back to the workstation's
// Closes the idle pooled connections of a folder (all when empty), e.g. before its files
// are replaced.
void releaseIdleConnections(const QString& folder = {});

// What this process's connections run, for tests that check statement texts byte-exact:
// while a StatementRecording lives, the text given to every Connection::execute and
// Connection::executeProcedure (before any rewriting; not the engine's own executeBound) is
// kept in order. One recording at a time; its statements() may be read from any thread.
class StatementRecording {
public:
    StatementRecording();
    ~StatementRecording();
    StatementRecording(const StatementRecording&) = delete;
    StatementRecording& operator=(const StatementRecording&) = delete;
    QStringList statements() const;
    void clear();
    void add(QStringView text);  // used by Connection

private:
    mutable std::mutex mutex_;
    QStringList statements_;
};

// Values for the ":name" parameters of a statement, looked up without regard to case.
using NamedValues = std::vector<std::pair<QString, QVariant>>;

struct NamedStatement {
    QString sql;          // each ":name" outside literals turned into "?"
    QVariantList values;  // one per marker, in order (a name used twice is bound twice)
};
// Raises StatementFailed for a name without a value.
NamedStatement bindNamed(QStringView text, const NamedValues& values);

class Connection {
public:
    Connection();
    ~Connection();  // closes (an own open transaction is rolled back)
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;

    // Opens by data-source name, user and password; raises ConnectionFailed.
    void open(const QString& dataSource, const QString& user = {}, const QString& password = {});
    // Opens the data folder directly (embedded road).
    void openFolder(const QString& folder);
    // Opens an ODBC connection string ("DSN=x;UID=u;PWD=p;" or "Driver=d;Server=s;...") on the
    // ODBC road, outside any ambient transaction; raises ConnectionFailed.
    void openConnectionString(const QString& text);
    bool isOpen() const { return backend_ != nullptr; }
    void close();
    Road road() const;
    bool isJoined() const { return joined_; }  // part of the ambient transaction

    // Executes a statement or batch (T-SQL; a procedure call in any of its forms runs the
    // procedure). Returns the first row set, or a closed recordset when there is none. A select
    // result from one table stays linked to this connection for Recordset::update.
    RecordsetPtr execute(QStringView text, qint64* rowsAffected = nullptr);
    // A stored-procedure call: `name args`, `exec name args` or `name(args)`.
    RecordsetPtr executeProcedure(QStringView text);
    // A statement in the engine's own SQL (SQLite on the embedded road) with '?' parameters
    // bound to the values: no rewriting, no quoting by the caller.
    RecordsetPtr executeBound(QStringView sql, const QVariantList& params = {}, qint64* rowsAffected = nullptr);
    // The same with ":name" parameters bound by name (bindNamed).
    RecordsetPtr executeNamed(QStringView sql, const NamedValues& values, qint64* rowsAffected = nullptr);

    // Seconds a statement may run before it fails with the time-out error (0: no limit, the
    // default). The embedded road stops the statement; on ODBC the driver's own limit holds.
    void setCommandTimeout(int seconds) { commandTimeout_ = seconds; }
    int commandTimeout() const { return commandTimeout_; }

    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const;
    // Within a procedure that reads, run in a read transaction of its own: the connection has
    // no write of its own that a read on another connection would not see.
    bool readsAlone() const { return readsAlone_; }

    // @@identity and @@rowcount of this connection's last statement.
    qint64 lastIdentity();
    qint64 lastRowCount() const;

    // The database of the last `use` (embedded road), lower-case; empty when none.
    QString currentDatabase() const;

private:
    void require() const;
    RecordsetPtr callProcedure(const dialect::ProcedureCall& call);

    std::shared_ptr<detail::Backend> backend_;
    bool joined_ = false;
    int joinedLevel_ = 0;
    int commandTimeout_ = 0;
    bool readsAlone_ = false;
};

}  // namespace platform::data
