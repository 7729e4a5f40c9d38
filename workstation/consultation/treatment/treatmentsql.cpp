/*
 * Builds SQL Server statements as text and hands back the recordset or, for the cancelling update,
 * the count of changed rows. Text values are escaped or turned into literals before they are
 * joined in, while sheet ids go in as plain numbers. The caller's connection or gateway is used
 * where one is passed; the two lookups without such a parameter go through ExecuteOnNewGateway.
 */
#include "workstation/consultation/treatment/treatmentsql.h"

#include "platform/automation/object.h"
#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"

namespace TreatmentSql {

using glbPublic::EscapeQuotes;

namespace {

// Shared by both laboratory queries so that they select the same sheets. The leading space parts
// the clause from the table name it is appended to.
QString labSheetsOf(const QString& specimen)
{
    return QStringLiteral(" where sqd_type='C' and exam_class ='") + EscapeQuotes(specimen) + u'\'';
}

}  // namespace

RecordsetPtr labSheets(Connection& conn, const QString& specimen)
{
    return conn.execute(QStringLiteral("select * from outpdoctor.dbo.outp_sheet_master") + labSheetsOf(specimen));
}

RecordsetPtr labSheetPerformers(Connection& conn, const QString& specimen)
{
    return conn.execute(QStringLiteral("select distinct performed_by from outpdoctor.dbo.outp_sheet_master") +
                        labSheetsOf(specimen));
}

// textLiteral yields the complete SQL literal, so no quotes are written around it here, unlike the
// statements that use EscapeQuotes.
RecordsetPtr requestState(const QString& prescNo)
{
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select * from outpdoctor.dbo.presc_master where presc_no=") +
        platform::data::textLiteral(prescNo));
}

// The prefix is compared with exactly two characters of Exam_no, so callers need to pass two, such
// as "AB" for "AB123".
RecordsetPtr historyRequests(const QString& prefix, const QString& patientId)
{
    const QString sql = QStringLiteral("select * from outpdoctor.dbo.presc_master where visit_no ='0' and ") +
                        QStringLiteral(" left(Exam_no,2)='") + EscapeQuotes(prefix) +
                        QStringLiteral("' and patient_id='") + EscapeQuotes(patientId) +
                        QStringLiteral("' order by visit_date desc");
    return fennrow_core::ExecuteOnNewGateway(sql);
}

// Test and change are one statement, so the flag cannot change between them. A null flag becomes
// '' and is cancelled; without isnull the "not in" test would be unknown and skip the row. A flag
// of " t " is trimmed and raised to T, so that row stays as it is.
void cancelUncharged(Connection& conn, const QString& prescNo, qint64* changed)
{
    conn.execute(QStringLiteral("Update outpdoctor.dbo.presc_master set prescflag='C' where presc_no='") +
                     EscapeQuotes(prescNo) +
                     QStringLiteral("' and upper(ltrim(rtrim(isnull(prescflag,'')))) not in ('T','C')"),
                 changed);
}

// The aliases keep the sheet's class and specification apart from the columns that p.* brings. An
// item without a price row whose stop_date lies ahead drops out, and one with two such rows
// appears twice.
RecordsetPtr pricedSheetItems(Connection& conn, qint32 sheetId)
{
    return conn.execute(
        QStringLiteral("select i.lab_item_no, i.item_class as sheet_item_class, i.item_spec as sheet_item_spec, "
                       "i.item_amount as Amount, p.* from outpdoctor.dbo.outp_sheet_items i, hiscomm.dbo.price_list p "
                       "where i.lab_sheet_id=") +
        QString::number(sheetId) +
        QStringLiteral(" and p.item_code=i.lab_item_code and p.stop_date > getdate() order by i.lab_item_no"));
}

// There is no order by, so callers cannot count on item order as they can with pricedSheetItems.
RecordsetPtr sheetItems(platform::automation::Object& gateway, qint32 sheetId)
{
    return fennrow_core::ExecuteSQLText(
        gateway, QStringLiteral("select * from outpdoctor.dbo.outp_sheet_items where lab_sheet_id=") +
                     QString::number(sheetId));
}

RecordsetPtr sheetMaster(platform::automation::Object& gateway, qint32 sheetId)
{
    return fennrow_core::ExecuteSQLText(
        gateway, QStringLiteral("select * from outpdoctor.dbo.outp_sheet_master where lab_sheet_id=") +
                     QString::number(sheetId));
}

}  // namespace TreatmentSql
