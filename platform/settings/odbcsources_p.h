#pragma once
// The ODBC driver manager's list of data sources, kept in the module `fn_odbcsources`
// (platform/runtime/modules.h): a program maps the driver manager only when it lists them.
namespace platform::settings::detail {

// The module's entry: calls add(context, name, driver) for each data source the driver manager
// lists (the user's and the system's), in its order.
using DataSourceSink = void (*)(void* context, const char* name, const char* driver);
using ListDataSources = void (*)(DataSourceSink add, void* context);
inline constexpr char OdbcSourcesModule[] = "fn_odbcsources";
inline constexpr char OdbcSourcesEntry[] = "fennrowOdbcDataSources";

}  // namespace platform::settings::detail
