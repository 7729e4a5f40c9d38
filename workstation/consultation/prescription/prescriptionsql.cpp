/*
 * Builds the statements of the prescription tab by joining text and returns their recordsets, or a
 * row count for the one update. Caller text is quoted or escaped before it enters a statement,
 * while a sheet id goes in as a plain number. The reads hand over whatever matched, so callers
 * must handle an empty result. The update is not committed here; that is left to the owner of the
 * writer.
 */
#include "workstation/consultation/prescription/prescriptionsql.h"

#include "platform/automation/object.h"
#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/data/writer.h"

namespace PrescriptionSql {

using glbPublic::EscapeQuotes;

RecordsetPtr patientPrescriptions(const QString& patientId, bool isDrug)
{
    // Visit number '0' marks the treatment orders. A row whose visit_no is null matches neither
    // comparison, so it appears in neither list.
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select * from outpdoctor.dbo.presc_master where visit_no ") +
        (isDrug ? QStringLiteral("<>'0'") : QStringLiteral("='0'")) +
        QStringLiteral(" and patient_id='") + EscapeQuotes(patientId) +
        QStringLiteral("' order by visit_date desc"));
}

RecordsetPtr prescriptionLinesWithMaterial(const QString& prescNo)
{
    // The join needs both code and specification to match. Should the drug master hold two rows
    // for one such pair, the prescription line comes back twice.
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select a.*,b.MATERIAL_PROPERTY from outpdoctor.dbo.presc_detail a left join "
                       "phamstorenew.dbo.Pham_Basic_info b on a.item_code = b.Pham_Code and a.item_spec =b.Pham_Spec "
                       "where a.presc_no='") +
        EscapeQuotes(prescNo) + QStringLiteral("' order by order_no,order_sub_no"));
}

RecordsetPtr treatmentItemTotals(const QString& prescNo)
{
    // A numeric tymdm shorter than six characters gives '/' and ISZHXM '0': '1234' does, while
    // '123456' keeps Item_spec and gives '1'. The group by must repeat the specification's case
    // expression. It groups on the raw repetition, so null and '1' stay separate rows though both
    // show '1'.
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select tym,tymdm,(case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '/' else Item_spec "
                       "end )  Item_spec,'项' units,sum(costs) price  ,isnull(repetition,'1') repetition ,") +
        QStringLiteral(" performed_by,FREQ_DETAIL,(case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '0' else '1' "
                       "end ) ") +
        QStringLiteral(" ISZHXM from outpdoctor.dbo.presc_detail where  presc_no='") + EscapeQuotes(prescNo) +
        QStringLiteral("'  group by tym,tymdm,(case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '/' else "
                       "Item_spec end ) ,repetition,performed_by,FREQ_DETAIL"));
}

RecordsetPtr prescriptionLines(Connection& conn, const QString& prescNo)
{
    return conn.execute(QStringLiteral("select * from outpdoctor.dbo.presc_detail where presc_no='") +
                        EscapeQuotes(prescNo) + QStringLiteral("' order by presc_sno"));
}

RecordsetPtr prescriptionLine(Connection& conn, const QString& prescNo, const QString& lineNo)
{
    return conn.execute(QStringLiteral("select * from outpdoctor.dbo.presc_detail where presc_no='") +
                        EscapeQuotes(prescNo) + QStringLiteral("' and presc_sno='") + EscapeQuotes(lineNo) +
                        QStringLiteral("'"));
}

RecordsetPtr prescriptionReceipt(Connection& conn, const QString& prescNo)
{
    return conn.execute(QStringLiteral("select * from outpdoctor.dbo.Presc_Master where presc_no='") +
                        EscapeQuotes(prescNo) + u'\'');
}

RecordsetPtr prescriptionState(const QString& prescNo)
{
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select * from outpdoctor.dbo.presc_master where presc_no=") +
        platform::data::textLiteral(prescNo));
}

RecordsetPtr examNumbers(Connection& conn, const QString& prescNo, const std::optional<QString>& performedBy)
{
    QString sql = QStringLiteral("select b.Exam_no from outpdoctor.dbo.Presc_Master a, exam.dbo.exam_appoints b where "
                                 "a.rcpt_no=b.rcpt_no and a.presc_no= '") +
                  EscapeQuotes(prescNo) + u'\'';
    // An empty string is still a given value and adds the condition; only a missing optional
    // leaves it out.
    if (performedBy)
        sql += QStringLiteral(" and b.performed_by='") + EscapeQuotes(*performedBy) + u'\'';
    return conn.execute(sql);
}

RecordsetPtr sheetTemplateItems(platform::automation::Object& gateway, qint64 sheetId)
{
    return fennrow_core::ExecuteSQLText(
        gateway, QStringLiteral("select * from outpdoctor.dbo.outp_pham_items where lab_sheet_id=") +
                     QString::number(sheetId));
}

// Feeds NextPrescOrdinal, which takes the highest value, so no order is asked for here.
RecordsetPtr visitOrdinals(const QString& registNo, const QString& userName)
{
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select visit_no from outpdoctor.dbo.presc_master where  visit_no <> '0' and  Regist_no='") +
        EscapeQuotes(registNo) + QStringLiteral("' and operator='") + EscapeQuotes(userName) + u'\'');
}

qint32 cancelUncharged(outpdata::WriterConnection& writer, const QString& prescNo)
{
    // Test and change are one statement, so no charge can slip in between. Null counts as blank
    // and is cancelled; ' t ' counts as 'T' and is kept. Zero rows can also mean that the number
    // does not exist.
    return writer.runCounted(QStringLiteral("update outpdoctor.dbo.presc_master set prescflag='C' where presc_no=") +
                             platform::data::textLiteral(prescNo) +
                             QStringLiteral(" and upper(ltrim(rtrim(isnull(prescflag,'')))) not in ('T','C')"));
}

}  // namespace PrescriptionSql
