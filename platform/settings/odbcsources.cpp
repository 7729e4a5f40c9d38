// The module fn_odbcsources: the data sources of the ODBC driver manager.
#include "platform/settings/odbcsources_p.h"

#include <QtGlobal>

#include <sql.h>
#include <sqlext.h>

extern "C" Q_DECL_EXPORT void fennrowOdbcDataSources(platform::settings::detail::DataSourceSink add, void* context)
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return;
    // The driver manager requires the version to be set before it accepts SQLDataSources.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[1024];
    SQLCHAR driver[1024];
    SQLSMALLINT nameLen = 0;
    SQLSMALLINT driverLen = 0;
    // Both buffers are refilled in each round, so add must copy what it keeps. An error ends the
    // loop just as the end of the list does.
    while (SQL_SUCCEEDED(SQLDataSources(env, SQL_FETCH_NEXT, name, sizeof name, &nameLen, driver, sizeof driver,
                                        &driverLen)))
        add(context, reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(driver));
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}
