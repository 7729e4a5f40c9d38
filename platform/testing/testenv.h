#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace platform::testing {

// Gives the process a fresh, empty home (HOME and the XDG folders) so that settings,
// secrets and workstation files written by one test never reach another.
// Called by the test mains before the application object exists.
void isolateHome();

// The checkout's root and the build tree (FENNROW_SOURCE_DIR / FENNROW_BINARY_DIR, which the
// test mains set to the build's own when the environment has none).
QString sourceDir();
QString binaryDir();

// The temporary home of this process.
QString homeDir();

// A home of its own at `home` for a workstation a test starts (in this process or another):
// the folders made (the runtime folder private), and the variables that name them, HOME and
// the XDG folders, to set.
QList<std::pair<QByteArray, QString>> makeHomeFolders(const QString& home);

// Empty ODBC configuration files in this process's home, named by ODBCSYSINI and ODBCINI, so
// that no data source of the machine is seen: every data source name then opens the default
// data folder of the embedded road.
void noOdbcConfiguration();

}  // namespace platform::testing
