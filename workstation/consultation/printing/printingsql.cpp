/*
 * Supplies the recordsets behind the request, prescription and preparation prints. Queries that
 * need a prescription number and receive the caller's connection bind it as a ? parameter through
 * Consultation::ExecuteCommand, which may rewrite the statement before it runs. The queries
 * without a connection argument write their values into the text as escaped literals and run on a
 * gateway obtained for that call. The prints read the columns back by name, so an alias such as
 * amounts or tym has to change in both places together.
 */
#include "workstation/consultation/printing/printingsql.h"

#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "workstation/consultation/printing/cfprinting.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"

namespace PrintingSql {

using glbPublic::EscapeQuotes;

RecordsetPtr hospitalConfig(Connection& conn)
{
    return conn.execute(u"select * from hiscomm..hospital_config ");
}

RecordsetPtr prescriptionWithPerformers(Connection& conn, const QString& prescNo)
{
    return Consultation::ExecuteCommand(
        conn,
        QStringLiteral("select a.*,b.performed_by from outpdoctor..presc_master a, outpdoctor..presc_detail b "
                       "where a.presc_no=b.presc_no and a.presc_no=?"),
        {prescNo});
}

// The line's own PrescType is a code that is matched to OrdNo; the PrescType returned comes from
// presc_type, so callers get the name. A prescription of three lines gives three rows.
RecordsetPtr prescriptionTypes(Connection& conn, const QString& prescNo)
{
    return Consultation::ExecuteCommand(
        conn,
        QStringLiteral("select b.PrescType from outpdoctor..presc_detail a, [outpdoctor].[dbo].[presc_type] b "
                       "where b.OrdNo=a.PrescType and a.presc_no=?"),
        {prescNo});
}

RecordsetPtr requestItems(Connection& conn, const QString& prescNo)
{
    return Consultation::ExecuteCommand(
        conn, QStringLiteral("select distinct tym from outpdoctor..presc_detail where presc_no=? "), {prescNo});
}

// The alias amounts is the field that text box Text3 of DrPresc is bound to. An amount of 24 with
// a package_spec of 12 gives 2.
RecordsetPtr prescriptionLines(Connection& conn, const QString& prescNo)
{
    // A package size of 0 gives an empty quantity instead of failing the report.
    return Consultation::ExecuteCommand(
        conn,
        QStringLiteral("select *,amount/nullif(package_spec,0) amounts from outpdoctor..presc_detail where presc_no=?"),
        {prescNo});
}

RecordsetPtr preparationComposition(const QString& code, const QString& itemSpec)
{
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select a.*,b.Class_Name,b.Class_Memo from phamstorenew.dbo.Pham_ZJ_Detail a,"
                       "[phamstorenew].[dbo].[Pham_ZJ_Master] b ") +
        QStringLiteral(" where a.Class_Code=b.Class_Code and a.Class_Code='") + EscapeQuotes(code) +
        QStringLiteral("' and a.Class_Spec='") + EscapeQuotes(itemSpec) + u'\'');
}

RecordsetPtr requestItemTotals(const QString& prescNo)
{
    auto gateway = fennrow_core::NewGateway();
    // ISZHXM is '0' for a numeric tymdm shorter than six characters and '1' otherwise: '1234'
    // gives '0', '123456' and 'A12' give '1'. The same item ordered with two frequencies stays two
    // rows, because FREQ_DETAIL is part of the grouping.
    const QString sql =
        QStringLiteral("select tym,tymdm,'/' as Item_spec,'项' as units,sum(costs) price,performed_by,FREQ_DETAIL,") +
        QStringLiteral("(case when (len(tymdm)<6 and isnumeric(tymdm)=1) then '0' else '1' end ) ISZHXM ") +
        QStringLiteral("from outpdoctor.dbo.presc_detail where presc_no='") + EscapeQuotes(prescNo) +
        QStringLiteral("' group by tym,tymdm,performed_by,FREQ_DETAIL");
    return fennrow_core::ExecuteSQLText(*gateway, sql);
}

RecordsetPtr prescriptionIssue(const QString& prescNo)
{
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select regist_no, visit_date from outpdoctor.dbo.presc_master where presc_no = ") +
        platform::data::textLiteral(prescNo));
}

}  // namespace PrintingSql
