// Making and checking a data folder of the embedded road from SQL scripts.
#pragma once
#include <QString>
#include <QStringList>

namespace platform::data {

// Runs a script of plain SQLite statements on <folder>/<database>.db opened directly (the
// file is created when missing), with the engine's collations and functions, in one
// transaction; raises automation::Error (StatementFailed) with the engine's message.
// Then, in the same transaction, it makes the column rules of every table agree with the
// declared types: triggers named fnrule_<table>_... that refuse text past its declared length
// (char/varchar in GBK bytes, nchar/nvarchar in characters; RAISE(ABORT) with SQL Server's
// "String or binary data would be truncated") and round numeric/decimal/money values to their
// places on insert and update (see sqlfunctions.h). Last, the planner's statistics (ANALYZE).
void runScript(const QString& folder, const QString& database, const QString& script);

// What is wrong with <folder>/<database>.db against the tables and columns the script
// creates: a missing file, a failed integrity check, missing tables or columns, columns
// declared otherwise than the script declares them, missing or stale column rules, rows whose
// text already breaks its declared length. Empty: fine.
QStringList checkDatabase(const QString& folder, const QString& database, const QString& script);

}  // namespace platform::data
