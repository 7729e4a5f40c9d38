/*
 * Runs statements and procedures whose text the caller supplies whole; nothing is added to it
 * here. The two classes register the same methods and argument names, and differ only in how the
 * recordset is handed over.
 */
#include "dictservice/gateway.h"

namespace quillet {

const platform::automation::ClassInfo& SQLExcute::info()
{
    static const auto ci = builder<SQLExcute>("SQLExcute")
                               .method("ExecuteSQLText", &SQLExcute::ExecuteSQLText, {"TextSQL"})
                               .method("ExecuteProcedure", &SQLExcute::ExecuteProcedure, {"strSQL"})
                               .build();
    return ci;
}

ObjectPtr SQLExcute::ExecuteSQLText(const QString& TextSQL) { return find(TextSQL, Failure::StatementAndMessage); }
ObjectPtr SQLExcute::ExecuteProcedure(const QString& strSQL)
{
    return findProcedure(strSQL, Failure::StatementAndMessage);
}

const platform::automation::ClassInfo& SQLOpen::info()
{
    static const auto ci = builder<SQLOpen>("SQLOpen")
                               .method("ExecuteSQLText", &SQLOpen::ExecuteSQLText, {"TextSQL"})
                               .method("ExecuteProcedure", &SQLOpen::ExecuteProcedure, {"strSQL"})
                               .build();
    return ci;
}

// Uses findConnected where SQLExcute uses find, which leaves the recordset on its open connection.
ObjectPtr SQLOpen::ExecuteSQLText(const QString& TextSQL) { return findConnected(TextSQL, Failure::StatementAndMessage); }
ObjectPtr SQLOpen::ExecuteProcedure(const QString& strSQL)
{
    // The final true is the only difference from SQLExcute::ExecuteProcedure; without it both
    // classes would behave alike.
    return findProcedure(strSQL, Failure::StatementAndMessage, true);
}

}  // namespace quillet
