#pragma once
// The ODBC road, kept in the module `fn_odbc` with Qt's SQL module and the ODBC driver manager
// behind it (platform/runtime/modules.h): a program maps them only when it first opens an
// ODBC data source.
#include <QString>

namespace platform::data::detail {

class Backend;

// The module's entry: a connection to the data source, owned by the caller; raises
// automation::Error (ConnectionFailed) when it cannot be opened.
using NewOdbcBackend = Backend* (*)(const QString& dataSource, const QString& user, const QString& password);
inline constexpr char OdbcModule[] = "fn_odbc";
inline constexpr char OdbcEntry[] = "fennrowOdbcBackend";

}  // namespace platform::data::detail
