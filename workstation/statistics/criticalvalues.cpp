#include "workstation/statistics/criticalvalues.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/statistics/lisconnection.h"
#include "workstation/statistics/statrecords.h"

namespace ModWjz {

std::vector<std::pair<QString, QString>> gCriticalExamList;

namespace {

namespace rt = platform::runtime;
using glbPublic::EscapeQuotes;

bool g_checking = false;

// One check at a time: the poll may tick again while an error box of the last one is open.
class CheckGuard {
public:
    CheckGuard() : owner_(!g_checking) { g_checking = true; }
    ~CheckGuard()
    {
        if (owner_)
            g_checking = false;
    }
    bool owner() const { return owner_; }

private:
    bool owner_;
};

struct Day {
    QString start;
    QString end;
};

Day today()
{
    const QString start = Common::GetServerDate(true).toString(QStringLiteral("yyyy-MM-dd"));
    const QString end = Common::GetServerDate(true).toString(QStringLiteral("yyyy-MM-dd"));
    return {start + QStringLiteral(" 00:00:00"), end + QStringLiteral(" 23:59:59")};
}

QString nameMark(const platform::data::Recordset& rs)
{
    return QStringLiteral("【") + fennrow_core::TrimmedText(rs, QStringLiteral("Name")) + QStringLiteral("】");
}

// The first value of a correlated sub-select on a table of laboratory rows of the result.
QString resultSubSelect(const QString& table, const QString& alias, const QString& expression, const QString& extra)
{
    return QStringLiteral("(select top 1 ") + expression + QStringLiteral(" from ") + table + u' ' + alias +
           QStringLiteral(" where ") + alias + QStringLiteral(".test_date=UT_Check_Result.Test_Date and ") + alias +
           QStringLiteral(".ybh=UT_Check_Result.YBH and ") + alias +
           QStringLiteral(".item_code=UT_Check_Result.Item_Code") + extra + u')';
}

// The text of a laboratory value: the second value, else the first as char(20).
QString valueText(const QString& alias, const QString& second, const QString& first)
{
    return QStringLiteral("case when isnull(") + alias + u'.' + second + QStringLiteral(",'')='' then cast(") + alias +
           u'.' + first + QStringLiteral(" as char(20)) else ") + alias + u'.' + second + QStringLiteral(" end");
}

}  // namespace

QString LabCriticalStatement(const QString& startText, const QString& endText, const std::optional<QString>& deptCode)
{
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
    if (deptCode)
        sql += QStringLiteral(" and UT_Check_patient.require_bm='") + EscapeQuotes(*deptCode) + u'\'';
    return sql + QStringLiteral(" order by UT_Check_Result.test_date");
}

QString ExamCriticalStatement(const QString& startText, const QString& endText, const QString& deptCode)
{
    return QStringLiteral("select a.* ,b.item_no, ''  bed_no from exam.dbo.exam_appoints a,EXAM.dbo.exam_report b "
                          "where a.exam_no=b.exam_no and a.PerForm_flag='1' and a.patient_source='门诊'"
                          " and b.result_date between '") +
           EscapeQuotes(startText) + QStringLiteral("' and '") + EscapeQuotes(endText) +
           QStringLiteral("' and a.req_dept='") + EscapeQuotes(deptCode) +
           QStringLiteral("' and (cyrname ='' or cyrname is null) order by b.result_date");
}

bool HasLabCriticalValues()
{
    platform::data::RecordsetPtr rs;
    try {
        const Day day = today();
        const QString sql = LabCriticalStatement(day.start, day.end, rt::Trim(glbPublic::gUserDeptCode));
        auto conn = Common::OpenLisConnection();
        rs = conn->execute(sql);
        QString names;
        for (; rs->isOpen() && !rs->eof(); rs->moveNext())
            names += nameMark(*rs);
        statistics::closeQuietly(rs);
        if (rt::Trim(names).isEmpty())
            return false;
        if (!gAlarmShown)
            gCriticalAlertText += QStringLiteral("\r\n") + names + QStringLiteral("有检验危急值!");
        return true;
    } catch (...) {
        statistics::closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return false;
}

bool HasExamCriticalValues()
{
    platform::data::RecordsetPtr rs;
    try {
        auto gateway = fennrow_core::NewGateway();
        const Day day = today();
        rs = fennrow_core::ExecuteSQLText(*gateway,
                                          ExamCriticalStatement(day.start, day.end, rt::Trim(glbPublic::gUserDeptCode)));
        QString names;
        std::vector<std::pair<QString, QString>> found;
        for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
            names += nameMark(*rs);
            found.emplace_back(rs->text(u"exam_no"), rs->text(u"item_no"));
        }
        statistics::closeQuietly(rs);
        // The open alert covers what it shows: a later check leaves its text and list alone.
        if (!gAlarmShown)
            gCriticalExamList = std::move(found);
        if (rt::Trim(names).isEmpty())
            return false;
        if (!gAlarmShown)
            gCriticalAlertText += QStringLiteral("\r\n") + names + QStringLiteral("有检查危急值！");
        return true;
    } catch (...) {
        statistics::closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return false;
}

bool HasCriticalValues()
{
    CheckGuard guard;
    if (!guard.owner())
        return false;
    bool found = false;
    if (glbPublic::gLabCriticalOn)
        found = HasLabCriticalValues();
    if (glbPublic::gExamCriticalOn)
        found = HasExamCriticalValues() || found;
    return found;
}

int GetCriticalPollInterval()
{
    platform::data::RecordsetPtr rs;
    try {
        auto gateway = fennrow_core::NewGateway();
        rs = fennrow_core::ExecuteSQLText(
            *gateway, QStringLiteral("select * from  hiscomm.dbo.global_parame_setup where parame_name='危急值查询时间'"));
        int minutes = 5;
        if (rs->isOpen() && !rs->eof())
            minutes = rt::CLng(rs->value(u"parame_value"));
        statistics::closeQuietly(rs);
        return minutes;
    } catch (...) {
        statistics::closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return 5;
}

void AcknowledgeExam()
{
    try {
        auto gateway = fennrow_core::NewGateway();
        for (const auto& [examNo, itemNo] : gCriticalExamList) {
            if (rt::Trim(examNo).isEmpty())
                continue;
            fennrow_core::ExecuteSQLText(*gateway, QStringLiteral("update exam..exam_report set cyrname='") +
                                                       EscapeQuotes(glbPublic::gUserName) +
                                                       QStringLiteral("',cydate=getdate() where exam_no='") +
                                                       EscapeQuotes(rt::Trim(examNo)) + QStringLiteral("' and item_no ='") +
                                                       EscapeQuotes(rt::Trim(itemNo)) + u'\'');
        }
        gCriticalAlertText.clear();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void RegisterCriticalValueModule()
{
    static CriticalValueModule module;
    registerCriticalAlerts(&module);
}

}  // namespace ModWjz
