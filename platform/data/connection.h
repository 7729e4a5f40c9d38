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
// the default data folder, so a fresh machine needs nothing.
//
// Transactions: beginTransaction starts a write transaction at once (embedded: BEGIN
// IMMEDIATE, so two writers queue instead of failing on a lock upgrade); a save across several
// databases commits all or nothing. Inside an ambient automation transaction
// (automation::Transaction::current()) open joins it: one physical connection per data source,
// begun once and committed or rolled back by the transaction. On a joined connection
// beginTransaction and commitTransaction do nothing and rollbackTransaction dooms the ambient
// transaction; none of them ends it.
//
// Failures raise automation::Error with the codes of errors.h.
#pragma once
#include "platform/data/recordset.h"

#include "platform/data/dialect/dialect.h"

#include <QString>
#include <QVariantList>
#include <memory>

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
    bool isOpen() const { return m_backend != nullptr; }
    void close();
    Road road() const;
    bool isJoined() const { return m_joined; }  // part of the ambient transaction

    // Executes a statement or batch (T-SQL; a procedure call in any of its forms runs the
    // procedure). Returns the first row set, or a closed recordset when there is none. A select
    // result from one table stays linked to this connection for Recordset::update.
    RecordsetPtr execute(QStringView text, qint64* rowsAffected = nullptr);
    // A stored-procedure call: `name args`, `exec name args` or `name(args)`.
    RecordsetPtr executeProcedure(QStringView text);
    // A statement in the engine's own SQL (SQLite on the embedded road) with '?' parameters
    // bound to the values: no rewriting, no quoting by the caller.
    RecordsetPtr executeBound(QStringView sql, const QVariantList& params = {}, qint64* rowsAffected = nullptr);

    // Seconds a statement may run before it fails with the time-out error (0: no limit, the
    // default). The embedded road stops the statement; on ODBC the driver's own limit holds.
    void setCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    int commandTimeout() const { return m_commandTimeout; }

    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const;

    // @@identity and @@rowcount of this connection's last statement.
    qint64 lastIdentity();
    qint64 lastRowCount() const;

    // The database of the last `use` (embedded road), lower-case; empty when none.
    QString currentDatabase() const;

private:
    void require() const;
    RecordsetPtr callProcedure(const dialect::ProcedureCall& call);

    std::shared_ptr<detail::Backend> m_backend;
    bool m_joined = false;
    int m_joinedLevel = 0;
    int m_commandTimeout = 0;
};

}  // namespace platform::data
