// Making and checking a data folder of the embedded road from SQL scripts.
#pragma once
#include <QString>
#include <QStringList>

namespace platform::data {

// Runs a script of plain SQLite statements on <folder>/<database>.db opened directly (the
// file is created when missing), with the engine's collations and functions, in one
// transaction; raises automation::Error (StatementFailed) with the engine's message.
void runScript(const QString& folder, const QString& database, const QString& script);

// What is wrong with <folder>/<database>.db against the tables and columns the script
// creates: a missing file, a failed integrity check, missing tables or columns. Empty: fine.
QStringList checkDatabase(const QString& folder, const QString& database, const QString& script);

}  // namespace platform::data
