#pragma once
#include "dictservice/frame.h"

namespace quillet {

// The SQL gateway: the caller's text run as it stands; the recordset detached.
class SQLExcute : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr ExecuteSQLText(const QString& TextSQL);
    ObjectPtr ExecuteProcedure(const QString& strSQL);
};

// The same two methods, handing the recordset over still on its open connection.
class SQLOpen : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr ExecuteSQLText(const QString& TextSQL);
    ObjectPtr ExecuteProcedure(const QString& strSQL);
};

}  // namespace quillet
