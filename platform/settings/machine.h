#pragma once
#include <QList>
#include <QString>

namespace platform::settings {

// Roots of the machine-wide values. Only the local machine is kept here; the per-user
// values live in the application-settings area (appsettings.h).
enum class RootKey { LocalMachine, CurrentUser };

// Results of readMachineValue, with the numbers the callers test for.
namespace machine_error {
constexpr long Success = 0;
constexpr long NotFound = 2;        // no such key or value
constexpr long InvalidRoot = 6;     // a root that is not kept here
constexpr long MoreData = 234;      // the text is longer than 254 bytes (code page 936)
}  // namespace machine_error

// Reads value name of subkey (names matched without regard to case) into out and returns
// 0; any other result is an error and out is left as it was.
// Keys under "Software\ODBC\ODBC.INI\" come from the ODBC configuration's system data
// sources: "...\ODBC Data Sources" has one value per data source (its driver), and
// "...\<dsn>" the entries of that data source. Every other key comes from the machine
// settings file (machineSettingsPath()), a file of "[subkey]" sections and name=value lines.
long readMachineValue(RootKey root, const QString& subkey, const QString& name, QString& out);

// Writes name=value under [subkey] of the machine settings file (for installers and tests).
bool writeMachineValue(const QString& subkey, const QString& name, const QString& value);

// $FENNROW_MACHINE_SETTINGS, else /etc/fennrow/machine.ini.
QString machineSettingsPath();

// Whether name is a system data source of the ODBC configuration.
bool dataSourceExists(const QString& name);
// Whether name is a data source of the user's own ODBC configuration.
bool userDataSourceExists(const QString& name);

struct DataSource {
    QString name;
    QString driver;
};
// The data sources the ODBC driver manager lists (the user's and the system's).
QList<DataSource> listDataSources();

}  // namespace platform::settings
