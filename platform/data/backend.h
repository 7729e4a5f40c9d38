// The roads behind a Connection (internal to the data layer).
#pragma once
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QString>
#include <QVariantList>
#include <memory>

namespace platform::data::detail {

class Backend {
public:
    virtual ~Backend();
    virtual Road road() const = 0;
    virtual QString source() const = 0;  // the error source of this road

    // A statement or batch as callers write it (T-SQL); the first row set, or a closed recordset.
    virtual RecordsetPtr execute(QStringView text, qint64* rowsAffected) = 0;
    // A statement in the engine's own SQL with '?' parameters.
    virtual RecordsetPtr executeBound(QStringView sql, const QVariantList& params, qint64* rowsAffected) = 0;

    virtual void begin() = 0;
    // A transaction that only reads (a procedure that only reads); the road refuses its writes
    // where it can. By default a write transaction.
    virtual void beginRead() { begin(); }
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Seconds a statement may run before it is stopped with the time-out error; 0: no limit.
    virtual void setCommandTimeout(int seconds) { (void)seconds; }

    virtual qint64 lastIdentity() = 0;
    virtual qint64 lastRowCount() const = 0;

    // The current database of `use` (embedded road), lower-case; empty when none.
    virtual QString currentDatabase() const { return {}; }

    // Writing a recordset row back: the quoted name of a table and its key columns.
    virtual QString quotedTable(const QString& database, const QString& table) const = 0;
    virtual QStringList primaryKey(const QString& database, const QString& table) = 0;
    virtual QString quoteName(const QString& name) const;
};

// Opens a data source of the ODBC road (Qt's ODBC driver); raises ConnectionFailed.
std::shared_ptr<Backend> openOdbc(const QString& dataSource, const QString& user, const QString& password);

// The ODBC text of a procedure call written `name(args)`: the call escape; other text unchanged.
QString odbcProcedureText(QStringView text, bool asProcedure);

}  // namespace platform::data::detail
