/*
 * Builds the queue's SQL as text, with values placed between quotes after escaping. The functions
 * ending in Text or Call return the statement for the caller to run; the others run theirs at
 * once, waitingPatients on the connection it is given and the rest on a new gateway. The argument
 * order of visitedPatientsCall is the one SeenVisitsQuery reads by position, so both must change
 * together.
 */
#include "workstation/queue/queuesql.h"

#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"

namespace QueueSql {

using glbPublic::EscapeQuotes;
using platform::data::textLiteral;

QString waitingPatientsText(int scope, const QDate& startDate, const QString& userName, const QString& deptCode)
{
    // The day is compared as midnight, so with 2024-05-01 a visit at 08:00 that day is included
    // and one at exactly 00:00:00 is not.
    const QString date = startDate.toString(QStringLiteral("yyyy-MM-dd"));
    const QString user = EscapeQuotes(userName);
    const QString dept = EscapeQuotes(deptCode);
    switch (scope) {
    case 1:
        return QStringLiteral(" select * from outpadm.dbo.clinic_master where (regist_status=0 or regist_status=2) ") +
               QStringLiteral(" and visit_dept = '") + dept + QStringLiteral("' ") +
               QStringLiteral(" and clinic_type not like '专家%' and visit_date >'") + date +
               QStringLiteral("' order by regist_no desc");
    case 2:
        return QStringLiteral(" select * from outpadm.dbo.clinic_master where (regist_status=0 or regist_status=2) ") +
               QStringLiteral(" and visit_date >'") + date + QStringLiteral("' order by regist_no desc");
    // Any scope other than 1 or 2 lands here. The first half takes visits linked to the user in
    // doctormanagepat, whatever their status or department; the second takes the user's own visits
    // in the department, without statuses 1 and 3. A visit found by both halves comes twice out of
    // the union all, and the outer distinct reduces it to one row.
    default:
        return QStringLiteral("select distinct * from ( ") +
               QStringLiteral("select a.* from outpadm.dbo.clinic_master a, outpdoctor.dbo.doctormanagepat b where "
                              "(a.regist_no=b.regist_no and b.order_doctor= '") +
               user + QStringLiteral("')") + QStringLiteral(" and a.visit_date >'") + date + QStringLiteral("'") +
               QStringLiteral("\r\n") + QStringLiteral(" union all ") + QStringLiteral("\r\n") +
               QStringLiteral("select a.* from outpadm.dbo.clinic_master a  where ") + QStringLiteral(" a.doctor='") +
               user + QStringLiteral("' and a.visit_dept = '") + dept +
               QStringLiteral("' and (regist_status<>1 and regist_status<>3) and a.visit_date >'") + date +
               QStringLiteral("') c order by regist_no desc");
    }
}

RecordsetPtr waitingPatients(Connection& conn, int scope, const QDate& startDate, const QString& userName,
                             const QString& deptCode)
{
    return conn.execute(waitingPatientsText(scope, startDate, userName, deptCode));
}

RecordsetPtr clinicMasters(bool oneCard, const QString& condition)
{
    // Both forms end ready for a condition, so it must not be empty and should name columns
    // through alias a. In one-card mode it follows an "and", so an "or" at its top level needs its
    // own brackets or it would bypass the card join. That join also drops visits whose HCard_No
    // has no row in the patient master.
    const QString sql =
        oneCard ? QStringLiteral("select a.*,b.id_no,b.Nation,b.Unit,b.address as home_address,b.BirthDay,b.Gms,b.JWS "
                                 "from outpadm.dbo.clinic_master a,outpadm.dbo.outp_patient_master b where "
                                 "a.HCard_No=b.HCard_No and ")
                : QStringLiteral("select * from outpadm.dbo.clinic_master a where ");
    return fennrow_core::ExecuteOnNewGateway(sql + condition);
}

QString visitCountsText(const QString& deptCode, const QDate& start, const QDate& end)
{
    // Both days count in full, from 00:00:00 of the first to 23:59:59 of the last. The sums come
    // back in a single row, and they are Null, not 0, when no visit matches.
    return QStringLiteral("select sum(case when  clinic_type ='免费号' then 1 else 0 end) MFH,sum(case when  "
                          "clinic_type ='普通号' then 1 else 0 end) PTH") +
           QStringLiteral("  from outpadm..clinic_master where visit_dept='") + EscapeQuotes(deptCode) +
           QStringLiteral("' and  visit_date between '") + start.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 00:00:00") + QStringLiteral("' and '") + end.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 23:59:59") + QStringLiteral("'");
}

QString visitedPatientsCall(const QString& start, const QString& end, const QString& deptCode,
                            const QString& doctor, bool withInpatients, const QString& name)
{
    // The inpatient flag goes in as a bare 1 or 0, while the other five arguments are quoted
    // literals. Empty texts are passed on as empty literals, which keeps the later arguments in
    // their places.
    return QStringLiteral("outpdoctor.dbo.up_QryDoctorJzJl(") + textLiteral(start) + u',' + textLiteral(end) + u',' +
           textLiteral(deptCode) + u',' + textLiteral(doctor) + u',' + (withInpatients ? u'1' : u'0') + u',' +
           textLiteral(name) + u')';
}

RecordsetPtr treatmentPrescriptions(const QString& patientId)
{
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select * from outpdoctor.dbo.presc_master where visit_no ='0' and patient_id='") +
        EscapeQuotes(patientId) + QStringLiteral("' ") + QStringLiteral("  order by visit_date desc"));
}

QString treatmentItemsText(const QString& prescNo)
{
    // Lines that agree in all four grouped columns become one row with their costs added: two
    // lines of 10 and 15 give a price of 25. ISZHXM is '0' for a numeric code shorter than six
    // characters, such as 12345, and '1' for 123456 or A12.
    return QStringLiteral("select tym,tymdm,'/'  Item_spec,'项' units,sum(costs) price  ,  performed_by,FREQ_DETAIL,"
                          "(case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '0' else '1' end ) ISZHXM from "
                          "outpdoctor.dbo.presc_detail where  presc_no='") +
           EscapeQuotes(prescNo) + QStringLiteral("'  group by tym,tymdm,performed_by,FREQ_DETAIL");
}

RecordsetPtr prescriptionsWithClass(const QString& patientId, const QString& itemClass)
{
    // The class is tested through a subquery and not a join, so a prescription with several lines
    // of the class still appears once. Visit number '0' is left out here because
    // treatmentPrescriptions covers it.
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select * from outpdoctor.dbo.presc_master where visit_no<>'0' and patient_id='") +
        EscapeQuotes(patientId) +
        QStringLiteral("' and presc_no in (select presc_no from outpdoctor.dbo.presc_detail where item_class='") +
        EscapeQuotes(itemClass) + QStringLiteral("') order by visit_date desc"));
}

RecordsetPtr prescriptionLinesOfClass(const QString& prescNo, const QString& itemClass)
{
    // No order is asked for, so callers can't rely on the sequence of the lines.
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select * from outpdoctor.dbo.presc_detail where presc_no='") +
        EscapeQuotes(prescNo) + QStringLiteral("' and item_class='") + EscapeQuotes(itemClass) +
        QStringLiteral("'"));
}

}  // namespace QueueSql
