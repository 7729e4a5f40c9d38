// The T-SQL dialect layer of the embedded road: statements written for SQL Server are
// rewritten into SQLite text with the same meaning.
//
// The engine runs every database as an attached schema under its lower-case name and
// registers on each connection:
//   - the function isnumeric(x) (SQL Server's rules);
//   - the collations TSQL_CI (text: letter case and trailing blanks ignored) and
//     TSQL_DATE (dates: a date-only text reads as midnight), which the rewritten
//     create table and alter table statements put on their text and date columns.
// Everything else the rewritten text uses is built into SQLite.
//
// The current database: a connection's last `use` (of one of the nine or an outside one).
// A qualified table (`db.dbo.t`, `db..t`, `[db].[dbo].[t]`) always names its own database,
// whatever the last `use`. An unqualified one (`t`, `dbo.t`, `[t]`) goes to the current database: the table a
// create table, alter table, insert into, update or delete writes, and every table a from
// or join list reads (subqueries too). Names of a `with` clause's common table
// expressions, table-valued functions (`pragma_table_info(...)`), `#` tables and SQLite's
// own `sqlite_` tables stay as written. Without a current database unqualified names stay
// as written, and SQLite takes the first attached database that holds the table.
//
// Cache: rewriting costs microseconds, and most statements a workstation runs repeat, so
// `rewrite` keeps the last rewrites (a few thousand statements, at most a few million
// characters; texts above 8,192 characters are not kept) keyed by the exact text and the
// current database before it, since a `use` changes the output; an entry holds the
// rewritten text and the current database after it. Only the same text, character for
// character (letter case and blanks inside literals included), finds an entry. The
// rewrite depends on nothing else, so an entry never goes stale. Shared by all threads
// (16 locks by hash); a new entry takes the place of the least recently used of the four
// places its hash points to.
//
// Rules the layer keeps:
//   - a statement that needs no rewrite comes back exactly as it was;
//   - a statement the layer does not understand comes back unchanged, so that SQLite's
//     own error reaches the caller; the layer never guesses;
//   - string literals and comments are never touched.
//
// `+` between operands: SQL Server concatenates with `+` when the operands are text.
// The layer only knows that from literals, so an additive chain `a + b + c` (operands at
// one level joined by `+` only) becomes `a || b || c` when one of its operands is a
// string literal that does not read as a number ('%', '/', 'abc'), or when two string
// literals are joined. Any other `+` is left as addition ('5' + qty stays arithmetic, as
// on SQL Server, where a number wins over text).
//
// `alter table t add c type default x`: on SQL Server the existing rows get Null (the
// default applies to new rows only) unless the column is NOT NULL or WITH VALUES is
// given. SQLite's ALTER ADD would show the default in the existing rows, so the layer
// adds the column with its default and follows it with `update t set c = null`: old rows
// Null, new rows the default, as on SQL Server. Several columns give several statements.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace platform::data::dialect {

// The nine databases of the embedded road, lower-case: the attached schema names.
const QStringList& knownDatabases();
// Outside systems' databases (lab_db), lower-case: attached only when the data folder holds
// their file, and otherwise known as the nine are (names lower-cased, `use` taken).
const QStringList& outsideDatabases();
// The lower-case schema name when `name` is one of the nine or an outside database (any
// letter case), else empty.
QString attachedName(QStringView name);

// Rewrites a statement or a batch (statements separated by ';', or lines that begin a new
// statement, or `go` lines). Several statements come back joined by ";\n"; a `use db`
// statement of a known database comes back as nothing. Thread-safe.
QString rewrite(QStringView tsql);
// The same; the cache keeps the text without a copy of its own.
QString rewrite(const QString& tsql);

// As above, with the connection's current database (the last `use`): in/out. It qualifies
// the unqualified tables (the rule above) and the catalogue look-ups; a `use` inside the
// batch changes it for the statements after it and is left in *currentDatabase for the
// caller. Null or empty: no current database.
QString rewrite(QStringView tsql, QString* currentDatabase);
QString rewrite(const QString& tsql, QString* currentDatabase);
// The same without the cache, neither looked in nor kept: for a text rewritten once only.
QString rewriteUncached(QStringView tsql, QString* currentDatabase);

// The number of rewrites the cache holds now (for tests and diagnostics).
qsizetype cachedRewrites();

// The statements of a batch, each with its surrounding blanks removed, empty ones left out.
QStringList splitStatements(QStringView tsql);

// True for `use db` (any database); `database` receives the name as written.
bool isUse(QStringView statement, QString* database = nullptr);

// True when the statement is a select (also `(select ...)`, `select ... union ...`).
bool isSelect(QStringView statement);

// True when some statement of the text is expected to give a row set: a select or a
// procedure call.
bool returnsRows(QStringView tsql);

struct ProcedureArgument
{
    QString name;   // without '@'; empty for a positional argument
    QVariant value; // text, qlonglong, double, or Null as QVariant::fromValue(nullptr)
};

struct ProcedureCall
{
    QString database;  // lower-case; empty when not given
    QString owner;     // as written ("dbo"); empty when not given
    QString procedure; // as written
    QList<ProcedureArgument> arguments;

    // database.procedure (owner left out), or the procedure alone: the registry's key.
    QString qualifiedName() const;
};

// Recognises `name args`, `exec name args`, `execute name args`, `name(args)`,
// `db.dbo.name 'a', 1`, `db..name`, with or without leading blanks and a final ';'.
// Arguments: quoted text (N'' too, '' un-doubled), numbers, NULL, `@name = value`.
// Anything else (a select, an update, an argument that is an expression) gives nullopt.
std::optional<ProcedureCall> parseProcedureCall(QStringView text);

} // namespace platform::data::dialect
