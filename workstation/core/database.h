#pragma once
#include "platform/settings/machine.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace platform::data {
class Connection;
}

namespace modReg {
using platform::settings::RootKey;
inline constexpr RootKey HKEY_LOCAL_MACHINE = RootKey::LocalMachine;
inline constexpr RootKey HKEY_CURRENT_USER = RootKey::CurrentUser;
// 0 when the value was read into out; otherwise an error code and out untouched.
long ReadRegistryValue(RootKey root, const QString& subkey, const QString& name, QString& out);
}  // namespace modReg

namespace Maint {
// A new open connection on the workstation's data source "mssql" with its "lastuser", or
// null: silently when the data source or its user is not defined for the machine, after the
// connection-failure message when it cannot be opened (followed by what the road said: on the
// embedded road the database, its file and what is wrong; logged too). A machine without any
// ODBC definition of "mssql" uses the embedded data folder.
std::shared_ptr<platform::data::Connection> OpenAdoConnection();
}  // namespace Maint

namespace Common {
// The server's current time: the date at midnight, or to the whole second; the zero date
// after an error (which is reported).
QDateTime GetServerDate(bool dateOnly = false);
}  // namespace Common
