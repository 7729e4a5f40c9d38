#pragma once
#include <QString>
#include <memory>

namespace platform::data {
class Connection;
}

// The updater's database connection: by the workstation's own rule (the machine's data source
// "mssql" with its "lastuser"; the embedded data folder on a machine that defines none), or,
// after a successful ODBC logon in this run, by the logon's connection text.
namespace Mod_cnn {

extern std::shared_ptr<platform::data::Connection> gConnection;  // the latest OpenConnection
extern bool gConnected;  // false when the latest OpenConnection gave no connection

// A new open connection, or null: silently when the data source is not defined, after the
// message "数据源连接失败，请检测网络或" CR LF "与系统管理员联系。" when it cannot be opened.
// Also stored in gConnection.
std::shared_ptr<platform::data::Connection> OpenConnection();

// The ODBC connection text the logon dialog opened (password included). It is kept in memory
// only, for the rest of this run; empty: back to the workstation's rule.
void SetLogonConnectionText(const QString& text);
QString LogonConnectionText();

}  // namespace Mod_cnn
