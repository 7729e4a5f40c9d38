// The frame that the in-process data services (Quillet, Marvessa) share: the base of their
// classes, the statement builders, the connection settings of a service and its class table.
//
// A service method builds one statement from its arguments (through the converters of
// literals.h), runs it on a connection of its own, or on the ambient transaction's when the
// caller has one open, and votes complete or abort on the object context. A failure reaches
// the caller as an automation error of the class (source: its versioned ProgID, its interface
// id) whose text takes one of the forms of Failure. Nothing here knows which service it runs
// for beyond the ProgID prefix of the class: that prefix names the settings application and
// the class table.
#pragma once
#include "platform/automation/library.h"
#include "platform/data/recordset.h"
#include "platform/service/literals.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform::data {
class Connection;
}

namespace platform::service {

using platform::automation::ObjectPtr;
using platform::data::RecordsetPtr;

// The description a failing method reports.
enum class Failure {
    Statement,             // the statement alone
    StatementAndMessage,   // the statement, " Error:", the provider's message with apostrophes doubled
    StatementTabMessage,   // the same with a tab in place of the blank before "Error:"
    StatementSqlStr,       // the statement, " SQLstr=", the provider's message with apostrophes doubled
    Message,               // the provider's message alone (empty when it has none)
    MessageOrUnknown,      // the provider's message alone, "Unknown Error" when it has none
    MessageThenStatement,  // the provider's message directly followed by the statement
};

// How a service's connection is set up: the settings application (its ProgID prefix) and
// whether section "Connection" carries a CommandTimeout of its own.
struct ConnectionProfile {
    const char* application;
    bool commandTimeoutSetting = false;  // reads CommandTimeout (seconds)
    int commandTimeout = 30;             // the default, or the fixed value without the setting
};

// A service's connection settings (application as the profile names it, section
// "Connection"): DataSource (default "MSSQL"), UserName, Password (kept in the protected
// secret store, never in clear) and the command time-out in seconds.
struct ConnectionSettings {
    QString dataSource;
    QString userName;
    QString password;
    int commandTimeout = 30;
    static ConnectionSettings load(const ConnectionProfile& profile);
    static void save(const ConnectionProfile& profile, const ConnectionSettings& s);
};

// Opens the connection of one call with the service's settings (joining the ambient
// transaction when there is one). Raises the provider's error when it cannot be opened.
// The settings are read once and kept while their files stay as they were, so a change
// (by ConnectionSettings::save or any other hand) holds for every connection opened after it.
std::shared_ptr<platform::data::Connection> GetConnection(const ConnectionProfile& profile);

// The text with every literal of a secret ('x', its apostrophes doubled) read as '***'.
QString maskSecretLiterals(QString text, const QStringList& secrets);

inline bool given(const QVariant& v) { return !platform::automation::isMissing(v); }

// A given optional argument read as the type its method expects, through the automation
// coercion: a value of another kind converts or is refused (type mismatch, overflow), never
// read as something else. Empty gives the type's zero; Null gives the empty text, and is a type
// mismatch for every other type. A date outside 100-01-01 .. 9999-12-31 is an overflow.
QString optionalText(const QVariant& v);
short optionalShort(const QVariant& v);
int optionalLong(const QVariant& v);
QDateTime optionalDate(const QVariant& v);
platform::runtime::Currency optionalCurrency(const QVariant& v);
// The date as SqlDate writes it, refused (overflow) outside the calendar's range.
QString checkedDate(const QDateTime& value);

// Builds the conditions of a finder: `where` once before the first given condition; the
// first written takes its first form, every later one its later form.
class Conditions {
public:
    explicit Conditions(QString sql, QString where = QStringLiteral(" where")) : sql_(std::move(sql)), where_(std::move(where)) {}
    // Adds first/later + SqlText(value) + close when the argument is given.
    Conditions& add(const QVariant& arg, const QString& first, const QString& later, const QString& close = QStringLiteral("'"));
    // Adds first/later + an already converted literal + close when the argument is given.
    Conditions& addLiteral(const QVariant& arg, const QString& first, const QString& later, const QString& literal,
                           const QString& close = {});
    // Adds a fixed condition text (counts as written).
    Conditions& addText(const QString& first, const QString& later);
    bool any() const { return any_; }
    QString text(const QString& order = {}) const { return sql_ + order; }

private:
    QString sql_;
    QString where_;
    bool any_ = false;
};

// Builds the set-clauses of an updater: the first written without its comma.
class SetClauses {
public:
    SetClauses& add(const QVariant& arg, const QString& first, const QString& later, const QString& close = QStringLiteral("'"));
    // Adds first/later + an already converted literal + close when the argument is given.
    SetClauses& addLiteral(const QVariant& arg, const QString& first, const QString& later, const QString& literal,
                           const QString& close = {});
    bool empty() const { return text_.isEmpty(); }
    const QString& text() const { return text_; }

private:
    QString text_;
    bool any_ = false;
};

// Identity of one class as a service's table of classes gives it.
struct ClassId {
    const char* name;
    const char* clsid;
    const char* iid;
    platform::automation::TransactionAttribute transaction;
};

// The table of classes of one service, keyed by its ProgID prefix ("Quillet", "Marvessa"):
// identities, the builder of a class with its members, and placeholders for classes whose
// members come later. A table made once per service lives as long as the library.
class ClassTable {
public:
    ClassTable(ConnectionProfile profile, std::span<const ClassId> classes);
    ClassTable(const ClassTable&) = delete;
    ClassTable& operator=(const ClassTable&) = delete;

    QString prefix() const { return QString::fromLatin1(profile_.application); }
    const ConnectionProfile& profile() const { return profile_; }
    const ClassId& classId(const char* name) const;
    std::vector<const char*> classNames() const;  // in table order

    template <class C>
    platform::automation::ClassBuilder<C> builder(const char* name) const
    {
        const ClassId& id = classId(name);
        return platform::automation::ClassBuilder<C>(prefix() + u'.' + QString::fromLatin1(id.name), id.clsid, id.iid,
                                                     id.transaction);
    }
    // Registers a class whose members come later: it can be created and answers every call
    // with the member-not-found error.
    const platform::automation::ClassInfo& plainClass(const char* name) const;

    // The table whose prefix begins a ProgID ("Marvessa.ClinicPrice"), or nullptr.
    static const ClassTable* forProgId(QStringView progId);

private:
    ConnectionProfile profile_;
    std::span<const ClassId> classes_;
    mutable std::vector<std::unique_ptr<platform::automation::ClassInfo>> plain_;
};

// The base of every class of a service: one statement per call on a connection of its own
// (or the ambient one), votes to the object context, the failure path. The service is the one
// whose class table holds the class's ProgID prefix.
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
    // A numbered writer: `numberSql` gives one row whose field `field` is the next number
    // (a 16-bit one); `insert` makes the writing statement with it. Both run on one connection
    // in one write transaction (the ambient one, else one of its own), so two callers never
    // take one number. The failure text holds the statement that failed. Returns the number.
    short writeNumbered(const QString& numberSql, const QString& field, const std::function<QString(short)>& insert,
                        Failure form);
    // An input check that fails without a connection: abort vote, the text alone.
    [[noreturn]] void refuse(const QString& text);
    // A call that ends without a statement: complete vote.
    void completeWithoutStatement();

private:
    enum class Kind { Finder, Connected, Procedure, ProcedureConnected, Writer };
    RecordsetPtr run(const QString& sql, Failure form, Kind kind, qint64* rows, const QStringList& secrets = {});
    const ConnectionProfile& profile() const;
};

// The statement the last call of this thread ran or tried to run (for tests and diagnosis).
const QString& lastStatement();

}  // namespace platform::service
