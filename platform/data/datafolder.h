// Making and checking a data folder of the embedded road from SQL scripts.
#pragma once
#include <QString>
#include <QStringList>

struct sqlite3;

namespace platform::data {

// Runs a script of plain SQLite statements on <folder>/<database>.db opened directly (the
// file is created when missing, and stamped as the schema tool's: the only way a database file
// comes into being; the embedded road opens only such files, see embedded.h), with the engine's collations and functions, in one
// transaction; raises automation::Error (StatementFailed) with the engine's message.
// Then, in the same transaction, it makes the column rules of every table agree with the
// declared types: triggers named fnrule_<table>_... that refuse text past its declared length
// (char/varchar in GBK bytes, nchar/nvarchar in characters; failing the statement as RAISE(ABORT)
// does, with SQL Server's "String or binary data would be truncated" and the table and column), refuse a decimal
// with more whole digits than numeric(p,s) keeps (SQL Server's arithmetic overflow, with the
// table and column), refuse a whole number outside int/smallint/tinyint, round
// numeric/decimal/money values to their places and cut the fraction of a real value off in a
// whole-number column (as SQL Server converts 2.5 to int: 2) on insert and update (see
// sqlfunctions.h). Last, the planner's statistics (ANALYZE).
void runScript(const QString& folder, const QString& database, const QString& script);

// What is wrong with <folder>/<database>.db against the tables and columns the script
// creates: a missing file, a failed integrity check, missing tables or columns, columns
// declared otherwise than the script declares them, missing or stale column rules, rows whose
// text already breaks its declared length. Empty: fine.
QStringList checkDatabase(const QString& folder, const QString& database, const QString& script);

namespace detail {
// The column rules of one table of a schema on an open handle made to match its declared
// types, inside the caller's transaction: for a table that a statement made or widened.
void applyTableRules(sqlite3* db, const QString& schema, const QString& table);

// The text forms of the refusing column rules (datafolder.cpp): the present one and the three
// that files made before keep.
enum class RuleForm { Call, CallApart, Steps, StepsWithWhen };

// Every column rule of the main schema on an open handle rewritten in the given form.
void rewriteColumnRules(sqlite3* db, RuleForm form);
}  // namespace detail

}  // namespace platform::data
