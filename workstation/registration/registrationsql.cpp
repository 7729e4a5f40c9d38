/*
 * Builds the SQL of the registration windows and runs it by one of two routes. Contract units and
 * card numbers go through runOnService, while patient and card account queries run on the caller's
 * connection. Single values are quoted here with doubledQuotes; whole conditions are appended as
 * given, so their values must already be quoted.
 */
#include "workstation/registration/registrationsql.h"

#include "platform/automation/classstore.h"
#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "platform/runtime/conversions.h"

namespace RegistrationSql {

using platform::data::doubledQuotes;
using platform::data::Recordset;

RecordsetPtr runOnService(const QString& sql)
{
    auto service = platform::automation::createObject(u"Quillet.SQLExcute");
    // The cast gives a null pointer when the service's answer is no Recordset.
    return std::dynamic_pointer_cast<Recordset>(platform::automation::toObject(service->call(u"ExecuteSQLText", sql)));
}

RecordsetPtr highestUnitCode()
{
    return runOnService(QStringLiteral("select unitcode=max(unit_code) from hiscomm.dbo.unit_in_contract"));
}

void addUnit(const QString& code, const QString& name, const QString& inputCode, const QString& address,
             const QString& typeCode)
{
    const QString sql =
        QStringLiteral("insert into hiscomm.dbo.unit_in_contract(unit_code,unit_name,input_code,address,unit_type) "
                       "values('") +
        doubledQuotes(code) + QStringLiteral("','") + doubledQuotes(name) + QStringLiteral("','") +
        doubledQuotes(inputCode) + QStringLiteral("','") + doubledQuotes(address) + QStringLiteral("','") +
        doubledQuotes(typeCode) + QStringLiteral("')");
    runOnService(platform::runtime::Trim(sql));
}

RecordsetPtr cardNumber(const QString& prefix, bool draw)
{
    // Both procedures take the prefix; choosing the wrong one would either use up a number on a
    // mere look or hand the same number out twice.
    const QString procedure =
        draw ? QStringLiteral("outpadm..Get_SequenceGh '") : QStringLiteral("outpadm..Get_SequenceQueryGh '");
    return runOnService(procedure + doubledQuotes(prefix) + u'\'');
}

RecordsetPtr patientsWhere(Connection& conn, const QString& condition)
{
    return conn.execute(QStringLiteral("select * from outpadm.dbo.outp_patient_master  where ") + condition);
}

RecordsetPtr patientsOf(Connection& conn, const QString& where)
{
    return conn.execute(QStringLiteral("select * from outpadm.dbo.outp_patient_master ") + where);
}

RecordsetPtr patientsWithCards(Connection& conn, const QString& condition)
{
    // The left join keeps patients without a card account, with Card_Position null. Card and
    // person number must both match for an account to join. "where 1=1" lets the condition start
    // with " and" or be empty.
    return conn.execute(
        QStringLiteral("select a.*,b.Card_Position from outpadm.dbo.outp_patient_master a left outer join "
                       "outpdoctor.dbo.CardMoney_Master b  on a.HCard_NO=b.Card_No and a.PersonNo=b.PersonNo "
                       "where 1=1 ") +
        condition + QStringLiteral(" order by a.PersonNo"));
}

RecordsetPtr cardAccountsWhere(Connection& conn, const QString& condition)
{
    return conn.execute(QStringLiteral("select * from outpdoctor.dbo.CardMoney_Master where ") + condition);
}

}  // namespace RegistrationSql
