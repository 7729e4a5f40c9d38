#pragma once
// The laboratory system's database: where it is and how to log in, from section "LIS" of the
// laboratory system's RQLOGIN.ini (the workstation folder first, else C:\windows through the
// path resolver), and a new connection to it on the ODBC road for every use.

#include <QString>
#include <memory>

namespace platform::data {
class Connection;
}

namespace Common {

// The values last read successfully (empty until then).
extern QString gLisServer;
extern QString gLisUser;
extern QString gLisPassword;
extern QString gLisDatabase;

// The RQLOGIN.ini in use: the workstation folder's, else the system folder's; empty when
// there is neither.
QString LisIniPath();
// Reads SqlS, SqlU, SQLP and SqlDB of section LIS, trimmed. Without a file it shows
// "没有找到LIS配置文件RQLOGIN.ini" and keeps the values it had.
void ReadLisConfig();
// The provider's connection text of the values read last.
QString LisConnectionString();
// What OpenLisConnection opens: "DSN=..;UID=..;PWD=..;DATABASE=.." when SqlS names a
// configured data source, else "DRIVER={..};SERVER={..};UID={..};PWD={..};DATABASE={..}" with
// the driver of setting "LIS"/"OdbcDriver" (default FreeTDS). A value that is empty or holds
// blanks at its ends, ";", "=", quotes or braces is written in braces.
QString LisOdbcConnectionString();
// Re-reads the file and opens a new connection with a 30 s command time-out. On failure it
// shows "不期望的错误: " + the provider's text (the password masked) and returns the
// connection unopened, so the caller's statement fails on its own error path.
std::shared_ptr<platform::data::Connection> OpenLisConnection();

}  // namespace Common
