#pragma once
#include "dictservice/literals.h"
#include "platform/automation/library.h"
#include "platform/data/recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::data {
class Connection;
}

namespace quillet {

using platform::automation::ObjectPtr;
using platform::data::RecordsetPtr;

// The description a failing method reports.
enum class Failure {
    Statement,            // the statement alone
    StatementAndMessage,  // the statement, " Error:", the provider's message with apostrophes doubled
    StatementTabMessage,  // the same with a tab in place of the blank before "Error:"
    Message,              // the provider's message alone (empty when it has none)
    MessageOrUnknown,     // the provider's message alone, "Unknown Error" when it has none
    MessageThenStatement, // the provider's message directly followed by the statement
};

// The service's connection settings (application "Quillet", section "Connection"):
// DataSource (default "MSSQL"), UserName, Password (kept in the protected secret store) and
// CommandTimeout in seconds (default 30000).
struct ConnectionSettings {
    QString dataSource;
    QString userName;
    QString password;
    int commandTimeout = 30000;
    static ConnectionSettings load();
    static void save(const ConnectionSettings& s);
};

// Opens the connection of one call with the service's settings (joining the ambient
// transaction when there is one). Raises the provider's error when it cannot be opened.
std::shared_ptr<platform::data::Connection> GetConnection();

// The text with every literal of a secret ('x', its apostrophes doubled) read as '***'.
QString maskSecretLiterals(QString text, const QStringList& secrets);

// Text of a given optional argument: Null and Empty give the empty text.
QString optionalText(const QVariant& v);
inline bool given(const QVariant& v) { return !platform::automation::isMissing(v); }

// Builds the conditions of a finder: " where" once before the first given condition; the
// first written takes its first form, every later one its " and " form.
class Conditions {
public:
    explicit Conditions(QString sql, QString where = QStringLiteral(" where")) : m_sql(std::move(sql)), m_where(std::move(where)) {}
    // Adds first/later + SqlText(value) + close when the argument is given.
    Conditions& add(const QVariant& arg, const QString& first, const QString& later, const QString& close = QStringLiteral("'"));
    // Adds a fixed condition text (counts as written).
    Conditions& addText(const QString& first, const QString& later);
    bool any() const { return m_any; }
    QString text(const QString& order = {}) const { return m_sql + order; }

private:
    QString m_sql;
    QString m_where;
    bool m_any = false;
};

// Builds the set-clauses of an updater: the first written without its comma.
class SetClauses {
public:
    SetClauses& add(const QVariant& arg, const QString& first, const QString& later, const QString& close = QStringLiteral("'"));
    bool empty() const { return m_text.isEmpty(); }
    const QString& text() const { return m_text; }

private:
    QString m_text;
    bool m_any = false;
};

// The base of every class of the service: one statement per call on a connection of its own,
// votes to the object context, the failure path.
//
// Secrets: the texts a call passes as secrets (passwords) never appear in its failure text
// (maskSecretLiterals over the statement and the provider's message).
class ServiceObject : public platform::automation::Object {
protected:
    // A finder: the recordset detached from its connection.
    ObjectPtr find(const QString& sql, Failure form, const QStringList& secrets = {});
    // A finder whose recordset stays on its open connection.
    ObjectPtr findConnected(const QString& sql, Failure form);
    // A stored-procedure call written as "name(args)".
    ObjectPtr findProcedure(const QString& call, Failure form, bool connected = false);
    // A writer: the statement's result dropped.
    void write(const QString& sql, Failure form, const QStringList& secrets = {});
    // A writer that tells how many rows the statement changed.
    qint64 writeCounted(const QString& sql, Failure form, const QStringList& secrets = {});
    // An input check that fails without a connection: abort vote, the text alone.
    [[noreturn]] void refuse(const QString& text);

private:
    enum class Kind { Finder, Connected, Procedure, ProcedureConnected, Writer };
    RecordsetPtr run(const QString& sql, Failure form, Kind kind, qint64* rows, const QStringList& secrets = {});
};

// Registers a class whose members come later: it can be created and answers every call with
// the member-not-found error.
const platform::automation::ClassInfo& plainClass(const char* name);

const platform::automation::LibraryInfo& library();

// The statement the last call of this thread ran or tried to run (for tests and diagnosis).
const QString& lastStatement();

// Identity of one class as the table of classes gives it.
struct ClassId {
    const char* name;
    const char* clsid;
    const char* iid;
    platform::automation::TransactionAttribute transaction;
};
const ClassId& classId(const char* name);

template <class C>
platform::automation::ClassBuilder<C> builder(const char* name)
{
    const ClassId& id = classId(name);
    return platform::automation::ClassBuilder<C>(QStringLiteral("Quillet.") + QString::fromLatin1(id.name), id.clsid,
                                                 id.iid, id.transaction);
}

}  // namespace quillet
