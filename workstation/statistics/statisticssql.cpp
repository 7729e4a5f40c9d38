/*
 * Builds the SQL of the statistics windows and the critical-value checks, and runs part of it.
 * Functions that return a QString leave running it to the caller; those that return a RecordsetPtr
 * run theirs at once on a new gateway, and acknowledgeExamReport writes through the gateway it is
 * handed. The wording matters beyond this code: statprocedures.cpp implements the two procedures
 * called here and recognises the income statement by its exact text.
 */
#include "workstation/statistics/statisticssql.h"

#include "platform/automation/object.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"

namespace StatisticsSql {

using glbPublic::EscapeQuotes;

namespace {

// The first value of a correlated sub-select on a table of laboratory rows of the result.
QString resultSubSelect(const QString& table, const QString& alias, const QString& expression, const QString& extra)
{
    // Ties the inner row to the outer UT_Check_Result row by day, YBH and item, so the outer query
    // must name that table without an alias. "top 1" keeps several matches from failing the
    // statement, and no match gives null. Both expression and extra must use the alias passed, and
    // extra must start with its own " and".
    return QStringLiteral("(select top 1 ") + expression + QStringLiteral(" from ") + table + u' ' + alias +
           QStringLiteral(" where ") + alias + QStringLiteral(".test_date=UT_Check_Result.Test_Date and ") + alias +
           QStringLiteral(".ybh=UT_Check_Result.YBH and ") + alias +
           QStringLiteral(".item_code=UT_Check_Result.Item_Code") + extra + u')';
}

// The text of a laboratory value: the second value, else the first as char(20).
QString valueText(const QString& alias, const QString& second, const QString& first)
{
    // A null second value counts as empty. With second value 'positive' and first value 1 the text
    // is 'positive'; with a null second value and first value 7.5 it is '7.5' padded with blanks
    // to 20 characters.
    return QStringLiteral("case when isnull(") + alias + u'.' + second + QStringLiteral(",'')='' then cast(") + alias +
           u'.' + first + QStringLiteral(" as char(20)) else ") + alias + u'.' + second + QStringLiteral(" end");
}

}  // namespace

// The limits come from the UT_System_config_info rows of Kind 'comm_result_warn': String_2 names
// the item, String_1 the first two characters of YBH, and String_3 the patient kind, where empty
// fits every kind. Both limits are inclusive, so with Number_1 = 6.5 and Number_2 = 10 the values
// 6.5 and 10 are taken and 10.1 is not. The test reads Test_Value even where the testvalue column
// shows Test_Value2. A result that fits two such rows comes twice.
QString labCriticalValuesText(const QString& startText, const QString& endText, const std::optional<QString>& deptCode)
{
    // Read by four sub-selects below, each under an alias of its own and for one column, so a
    // result without a row there still comes, with nulls in those columns.
    const QString other = QStringLiteral("ut_check_result_other");
    QString sql =
        QStringLiteral("select UT_Check_Result.Test_Date,UT_Check_Result.YBH,UT_Check_Result.Item_Code,"
                       "UT_DICT_Items.item_name,") +
        valueText(QStringLiteral("UT_Check_Result"), QStringLiteral("Test_Value2"), QStringLiteral("test_value")) +
        QStringLiteral(" as testvalue,") +
        resultSubSelect(QStringLiteral("ut_check_result_again"), QStringLiteral("fc"),
                        valueText(QStringLiteral("fc"), QStringLiteral("test_value2"), QStringLiteral("test_value")),
                        QStringLiteral(" and fc.again_times=1")) +
        QStringLiteral(" as fcjg,UT_Check_Result.Text_range,UT_Check_Result.Text_Danwei,UT_Check_Result.Text_Note,"
                       "UT_Check_Result.Code_Standart,UT_Check_Result.Out_Order,"
                       "UT_System_config_info.Number_1,UT_System_config_info.Number_2,"
                       "UT_Check_Patient.Patient_Code,UT_Check_Patient.Name,UT_Check_Patient.sex,"
                       "isnull(rtrim(cast(UT_Check_Patient.age as varchar(10)))+''+ltrim(rtrim(UT_Check_Patient.age_flag)),'')"
                       " as age,"
                       "UT_Check_Patient.clinic_zd,UT_Check_Patient.Patient_Kind,UT_Check_Patient.date_report,"
                       "UT_Check_Patient.require_doctor,UT_Check_Patient.require_bm,UT_Check_Patient.require_bq,"
                       "UT_Check_Patient.bed_no,UT_Check_Patient.reporter,UT_Check_Patient.checker,"
                       "UT_Check_Patient.remark_info,") +
        resultSubSelect(other, QStringLiteral("o1"), QStringLiteral("o1.value2"), {}) + QStringLiteral(" as jsr,") +
        resultSubSelect(other, QStringLiteral("o2"), QStringLiteral("o2.rq"), {}) + QStringLiteral(" as jssj,") +
        resultSubSelect(other, QStringLiteral("o3"), QStringLiteral("o3.value4"), {}) + QStringLiteral(" as jyr,") +
        resultSubSelect(other, QStringLiteral("o4"), QStringLiteral("o4.value5"), {}) + QStringLiteral(" as tel_bgr,") +
        QStringLiteral(
            "ut_system_message.reader,ut_system_message.read_time,ut_system_message.read_jsj"
            " from UT_Check_Result,UT_DICT_Items,UT_System_config_info,UT_Check_Patient left outer join ut_system_message"
            " on lab_db..ut_system_message.date_send=UT_Check_Patient.date_test"
            " and ut_system_message.ybh=UT_Check_Patient.ybh"
            " where UT_Check_Result.Item_Code=UT_DICT_Items.Item_Code"
            " and UT_Check_Result.Item_Code=UT_System_config_info.String_2"
            " and UT_Check_Result.ybh=UT_Check_Patient.ybh and UT_Check_Result.Test_Date=UT_Check_Patient.Date_test"
            " and UT_System_config_info.Kind='comm_result_warn'"
            " and UT_Check_Result.Test_Value is not null"
            " and UT_Check_Result.Test_Value>=UT_System_config_info.Number_1"
            " and UT_Check_Result.Test_Value<=UT_System_config_info.Number_2"
            " and substring(UT_Check_Result.YBH,1,2)=UT_System_config_info.String_1"
            " and (UT_System_config_info.String_3=UT_Check_Patient.kind or isnull(UT_System_config_info.String_3,'')='')"
            " and ut_system_message.flag_level='2'"
            " and UT_Check_Patient.Patient_Kind=1"
            " and UT_Check_Result.test_date between '") +
        EscapeQuotes(startText) + QStringLiteral("' and '") + EscapeQuotes(endText) + u'\'';
    // No value leaves the department out of the conditions, whereas an empty text is a value and
    // asks for rows whose require_bm is empty.
    if (deptCode)
        sql += QStringLiteral(" and UT_Check_patient.require_bm='") + EscapeQuotes(*deptCode) + u'\'';
    return sql + QStringLiteral(" order by UT_Check_Result.test_date");
}

// An unacknowledged report is one whose cyrname is empty or null, the column acknowledgeExamReport
// fills, so a report item leaves this result once it is marked. The department is a fixed
// condition here, unlike in examReportsBetween. The constant bed_no gives these rows a column that
// the laboratory rows have too.
QString examCriticalValuesText(const QString& startText, const QString& endText, const QString& deptCode)
{
    return QStringLiteral("select a.* ,b.item_no, ''  bed_no from exam.dbo.exam_appoints a,EXAM.dbo.exam_report b "
                          "where a.exam_no=b.exam_no and a.PerForm_flag='1' and a.patient_source='门诊'"
                          " and b.result_date between '") +
           EscapeQuotes(startText) + QStringLiteral("' and '") + EscapeQuotes(endText) +
           QStringLiteral("' and a.req_dept='") + EscapeQuotes(deptCode) +
           QStringLiteral("' and (cyrname ='' or cyrname is null) order by b.result_date");
}


// Has no test on cyrname, so acknowledged reports come as well.
RecordsetPtr examReportsBetween(const QString& startText, const QString& endText, const QString& deptCode)
{
    QString sql = QStringLiteral("select a.* ,b.* ,'' bed_no from exam.dbo.exam_appoints a,EXAM.dbo.exam_report b "
                                 "where a.exam_no=b.exam_no and a.PerForm_flag='1' and a.patient_source='门诊'"
                                 " and b.result_date between '") +
                  EscapeQuotes(startText) + QStringLiteral("' and '") + EscapeQuotes(endText) + u'\'';
    // An empty code means every department here, not a search for an empty one.
    if (!deptCode.isEmpty())
        sql += QStringLiteral(" and a.req_dept='") + EscapeQuotes(deptCode) + u'\'';
    sql += QStringLiteral(" order by b.result_date");
    return fennrow_core::ExecuteOnNewGateway(sql);
}

RecordsetPtr criticalPollSetting()
{
    return fennrow_core::ExecuteOnNewGateway(QStringLiteral("select * from  hiscomm.dbo.global_parame_setup where parame_name='危急值查询时间'"));
}

// Needs both numbers, since one exam can have several report items. The time is the database
// server's, from getdate(). An empty userName would leave the item among the unacknowledged ones.
void acknowledgeExamReport(platform::automation::Object& gateway, const QString& examNo, const QString& itemNo,
                           const QString& userName)
{
    fennrow_core::ExecuteSQLText(gateway, QStringLiteral("update exam..exam_report set cyrname='") +
                                              EscapeQuotes(userName) +
                                              QStringLiteral("',cydate=getdate() where exam_no='") +
                                              EscapeQuotes(examNo) + QStringLiteral("' and item_no ='") +
                                              EscapeQuotes(itemNo) + u'\'');
}

// Without a period, the outpatient appointments of every day are read.
RecordsetPtr examAppointments(const std::optional<std::pair<QDate, QDate>>& performed)
{
    QString sql = QStringLiteral("select * from exam.dbo.exam_appoints where patient_source='门诊' ");
    // The times widen the two days to whole ones: the same day given twice runs from 00:00:00 to
    // 23:59:59 of that day.
    if (performed)
        sql += QStringLiteral(" And  Perform_Date between '") +
               performed->first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00'") +
               QStringLiteral(" and '") + performed->second.toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(" 23:59:59'");
    return fennrow_core::ExecuteOnNewGateway(sql);
}

RecordsetPtr examReportPicture(const QString& examNo)
{
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select * from exam.dbo.exam_report where item_no='9999'  and  exam_no= '") +
        EscapeQuotes(examNo) + u'\'');
}

// The position of an argument is its meaning. queryCharge in statprocedures.cpp reads seven: first
// and last visit date, department, doctor, name, name_phonetic and receipt number. One that is not
// wanted must stay in the list as an empty text, which becomes '' and drops its condition; leaving
// it out would shift those after it. The list {"a", "it's"} gives ('a','it''s').
QString receiptQueryCall(const QStringList& args)
{
    QStringList literals;
    for (const QString& a : args)
        literals << QStringLiteral("'") + EscapeQuotes(a) + QStringLiteral("'");
    return QStringLiteral("outpdoctor.dbo.up_QueryCharge(") + literals.join(u',') + QStringLiteral(")");
}

// An empty deptCode is still passed, as '', and the procedure then puts no condition on the
// department.
QString deptDoctorTotalsCall(const QString& start, const QString& end, const QString& deptCode,
                             const std::optional<QString>& doctor)
{
    // The last literal is left open here and closed by the return, whether it holds the department
    // or the doctor.
    QString call = QStringLiteral("outpdoctor.dbo.up_OutpDeDoOrderTotalnew '") + EscapeQuotes(start) +
                   QStringLiteral("','") + EscapeQuotes(end) + QStringLiteral("','") + EscapeQuotes(deptCode);
    if (doctor)
        call += QStringLiteral("','") + EscapeQuotes(*doctor);
    return call + QStringLiteral("' ");
}

// Gives one row per receipt and reckoning class, so a receipt with lines in two classes comes
// twice. Each line counts with its repetition: costs of 12 with repetition 3 add 36. Receipts with
// state_flag 1 are left out, the same test the fee totals procedure makes, which keeps the two
// comparable.
QString doctorReceiptsText(const QString& start, const QString& end, const QString& doctor, const QString& deptCode)
{
    return QStringLiteral("select  b.rcpt_no,b.name,Class = a.class_on_reckoning, Costs = sum(a.costs *a.repetition),"
                          "charges=sum( a.charges*a.repetition ) ") +
           QStringLiteral("from outpbill.dbo.outp_charge_detail a,outpbill.dbo.outp_rcpt_master b ") +
           QStringLiteral("where  a.rcpt_no = b.rcpt_no and b.state_flag<>1 and  a.visit_date between '") +
           EscapeQuotes(start) + QStringLiteral("' and '") + EscapeQuotes(end) +
           QStringLiteral("' and a.order_doctor='") + EscapeQuotes(doctor) + QStringLiteral("' and a.Order_dept='") +
           EscapeQuotes(deptCode) + QStringLiteral("' ") +
           QStringLiteral("group by b.rcpt_no,b.name, class_on_reckoning order by b.rcpt_no,b.name");
}

// A patient with three prescriptions from one operator in one department adds 1 to zNum and 3 to
// pNum. The same patient counts again under another operator or department, so zNum cannot be
// summed over the rows to give a number of patients. The scope follows the closing quote directly
// and must begin with a blank and "and".
QString workloadText(const QString& startText, const QString& endText, const QString& scope)
{
    return QStringLiteral(" Select order_dept,operator,zNum=count(distinct patient_id),pNum = count(*),"
                          "pCosts = sum(total_costs) from outpdoctor.dbo.Presc_Master ") +
           QStringLiteral(" where visit_date between '") + startText + QStringLiteral(" ' and '") + endText +
           QStringLiteral("'") + scope + QStringLiteral(" group by order_dept,operator ") +
           QStringLiteral(" order by order_dept,operator  ");
}

// The join repeats a prescription for each of its lines, hence the distinct count: lines of 10 and
// 5 in class A and 20 in class C give pNum 1, itmA 15 and itmC 20. incomeParts in
// statprocedures.cpp cuts this text around the start and end, so each must appear exactly once,
// start first. incomeByRanges passes its department ranges as scope, with conditions on
// a.order_dept, so the alias a must stay.
QString incomeText(const QString& startText, const QString& endText, const QString& scope)
{
    // The blank after the start text is part of the literal; incomeByRanges adds the same blank
    // when it counts the period's prescriptions, so the two must change together.
    return QStringLiteral(" Select a.order_dept,operator,pNum = count(distinct a.presc_no),") +
           QStringLiteral(" itmA = sum(case item_class when 'A' then costs else 0 end), ") +
           QStringLiteral(" itmB = sum(case item_class when 'B' then costs else 0 end), ") +
           QStringLiteral(" itmC = sum(case item_class when 'C' then costs else 0 end), ") +
           QStringLiteral(" itmD = sum(case item_class when 'D' then costs else 0 end), ") +
           QStringLiteral(" itmI = sum(case item_class when 'I' then costs else 0 end), ") +
           QStringLiteral(" itmZ = sum(case when item_class not in ('A','B','C','D','I') then costs else 0 end) ") +
           QStringLiteral(" from outpdoctor.dbo.Presc_Master a, outpdoctor.dbo.Presc_detail b ") +
           QStringLiteral(" where b.presc_no = a.presc_no ") + scope + QStringLiteral(" and visit_date between '") +
           startText + QStringLiteral(" ' and '") + endText + QStringLiteral("'") +
           QStringLiteral(" group by a.order_dept,operator ") + QStringLiteral(" order by a.order_dept,operator  ");
}

}  // namespace StatisticsSql
