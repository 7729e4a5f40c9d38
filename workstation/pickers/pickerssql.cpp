/*
 * Holds the SQL on the preparation tables and the call of the stock procedure. Functions given a
 * gateway run on it, the two whose names end in Text only return the statement for the caller to
 * run, and the other two use a new gateway. Text values pass through EscapeQuotes, so an
 * apostrophe stays inside its literal.
 */
#include "workstation/pickers/pickerssql.h"

#include "platform/automation/object.h"
#include "platform/automation/variant.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"

namespace PickersSql {

using glbPublic::EscapeQuotes;
using platform::data::Recordset;

RecordsetPtr preparationClasses(platform::automation::Object& gateway)
{
    return fennrow_core::ExecuteSQLText(gateway,
                                        QStringLiteral("select * from phamstorenew.dbo.Pham_ZJ_Class order by Class_NO"));
}

RecordsetPtr preparations(platform::automation::Object& gateway)
{
    return fennrow_core::ExecuteSQLText(
        gateway, QStringLiteral("select * from phamstorenew.dbo.Pham_ZJ_Master order by Class_Code"));
}

QString preparationsOfClassText(const QString& classType)
{
    QString sql = QStringLiteral("select * from phamstorenew.dbo.Pham_ZJ_Master");
    // A class O'X gives Class_Type='O''X'; an empty class adds no condition at all.
    if (!classType.isEmpty())
        sql += QStringLiteral(" where Class_Type='") + EscapeQuotes(classType) + u'\'';
    return sql + QStringLiteral(" order by Class_Type,Class_Code");
}

QString preparationsByInputCodeText(const QString& text)
{
    // With exists, a preparation having several matching names is listed once, where a join would
    // repeat it. Empty text gives like '%%', which still demands a standard name with a non-null
    // code. Order within one class type is left open.
    return QStringLiteral("select * from phamstorenew.dbo.Pham_ZJ_Master where exists (select 1 from "
                          "phamstorenew.dbo.Pham_Name_dict where pham_code=Class_Code and "
                          "STD_INDICATOR=1 and Input_Code like '%") +
           EscapeQuotes(text) + QStringLiteral("%') order by Class_Type");
}

RecordsetPtr preparationComponents(const QString& code)
{
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select * from phamstorenew.dbo.Pham_ZJ_Detail where Class_Code='") +
        EscapeQuotes(code) + u'\'');
}

RecordsetPtr stockOfCode(const QString& pharmacyCode, const QString& code)
{
    auto gateway = fennrow_core::NewGateway();
    auto rs = std::dynamic_pointer_cast<Recordset>(platform::automation::toObject(gateway->call(
        u"ExecuteProcedure", QStringLiteral("outpdoctor.dbo.Up_QueryStockBycode ('") + EscapeQuotes(pharmacyCode) +
                                 QStringLiteral("','") + EscapeQuotes(code) + QStringLiteral("')"))));
    // The cast gives null when the answer is not a recordset; the closed one spares callers a null
    // test.
    return rs ? rs : Recordset::closed();
}

}  // namespace PickersSql
