#pragma once
#include <QString>
#include <QStringList>

namespace platform::testing {

// Makes a fresh embedded data folder in the test's home from the checkout's schema scripts
// (schema/<db>.sql for every database, and schema/demo/<db>.sql when demo is set), makes it
// the default data folder and returns its path. Each call gives a new folder.
QString makeDataFolder(bool demo = false);

// Runs further statements (plain SQLite) on one database of a data folder.
void runOn(const QString& folder, const QString& database, const QString& script);

}  // namespace platform::testing
