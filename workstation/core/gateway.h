#pragma once
// The SQL gateway (Quillet.SQLExcute) and the own connection as the workstation's procedures
// use them, raising errors the way their handlers expect them.
#include "platform/automation/object.h"
#include "platform/data/recordset.h"

#include <QString>
#include <memory>

namespace platform::data {
class Connection;
}

namespace fennrow_core {

// A new SQL gateway object (Quillet.SQLExcute).
platform::automation::ObjectPtr NewGateway();

// The statement's recordset through the gateway (closed when it gives no rows).
platform::data::RecordsetPtr ExecuteSQLText(platform::automation::Object& gateway, const QString& sql);
// The same on a gateway of its own, made for the statement.
platform::data::RecordsetPtr ExecuteOnNewGateway(const QString& sql);

// A new own connection (Maint::OpenAdoConnection); raises the error of using a missing
// connection (91, the program as its source) when there is none, also after the open's own
// failure message.
std::shared_ptr<platform::data::Connection> RequireConnection();

// The text of a field: Null as empty, trimmed of blanks.
QString TrimmedText(const platform::data::Recordset& rs, const QString& field);

}  // namespace fennrow_core
