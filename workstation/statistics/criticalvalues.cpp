/*
 * Looks for critical laboratory and examination values of the user's department on the current
 * server day and builds the text of the alert. HasCriticalValues runs the checks that are switched
 * on; each queries its own source and adds a line with the names found to gCriticalAlertText. The
 * examination check also stores the report numbers in gCriticalExamList, which AcknowledgeExam
 * later works through. While gAlarmShown is set, the checks still report what they find but leave
 * text and list alone. A failed check is reported to the user and counts as nothing found.
 */
#include "workstation/statistics/criticalvalues.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/statistics/lisconnection.h"
#include "workstation/statistics/statisticssql.h"
#include "workstation/statistics/statrecords.h"

namespace ModWjz {

std::vector<std::pair<QString, QString>> gCriticalExamList;

namespace {

namespace rt = platform::runtime;

// A plain flag without a lock: it guards against a nested call on the same thread, not against a
// second thread.
bool g_checking = false;

// One check at a time: the poll may tick again while an error box of the last one is open.
class CheckGuard {
public:
    // owner_ takes the old state before the flag is set. A nested guard finds the flag true, is no
    // owner, and so leaves it set when it goes.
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

// The day comes from the server's clock, not the workstation's, and covers 00:00:00 to 23:59:59 as
// text.
Day today()
{
    const QString start = Common::GetServerDate(true).toString(QStringLiteral("yyyy-MM-dd"));
    const QString end = Common::GetServerDate(true).toString(QStringLiteral("yyyy-MM-dd"));
    return {start + QStringLiteral(" 00:00:00"), end + QStringLiteral(" 23:59:59")};
}

// The brackets are added even around an empty name, so the collected text is empty just when there
// was no row.
QString nameMark(const platform::data::Recordset& rs)
{
    return QStringLiteral("【") + fennrow_core::TrimmedText(rs, QStringLiteral("Name")) + QStringLiteral("】");
}

}  // namespace

QString LabCriticalStatement(const QString& startText, const QString& endText, const std::optional<QString>& deptCode)
{
    return StatisticsSql::labCriticalValuesText(startText, endText, deptCode);
}

QString ExamCriticalStatement(const QString& startText, const QString& endText, const QString& deptCode)
{
    return StatisticsSql::examCriticalValuesText(startText, endText, deptCode);
}

bool HasLabCriticalValues()
{
    // Declared outside the try block so that the catch branch can close it too.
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
        // Collected apart from the shared list, so that an error halfway through the rows leaves
        // the previous list whole.
        std::vector<std::pair<QString, QString>> found;
        for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
            names += nameMark(*rs);
            found.emplace_back(rs->text(u"exam_no"), rs->text(u"item_no"));
        }
        statistics::closeQuietly(rs);
        // The open alert covers what it shows: a later check leaves its text and list alone.
        if (!gAlarmShown)
            gCriticalExamList = std::move(found);
        // Comes after the list was replaced: a check that finds nothing also empties the list,
        // unless the alert is open.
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
    // A nested call answers false, which here means "not checked" and not "no values".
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
        rs = StatisticsSql::criticalPollSetting();
        // Five minutes apply when the setting has no row; an error while reading it ends in the
        // same value.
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
            // A row without an examination number cannot be acknowledged and is passed over.
            if (rt::Trim(examNo).isEmpty())
                continue;
            StatisticsSql::acknowledgeExamReport(*gateway, rt::Trim(examNo), rt::Trim(itemNo), glbPublic::gUserName);
        }
        // Reached once all reports went through. After an error the text stays, and since the list
        // is kept too, another call starts again from its first entry.
        gCriticalAlertText.clear();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void RegisterCriticalValueModule()
{
    // Static, because the core keeps working with the registered pointer; a repeated call
    // registers the same object.
    static CriticalValueModule module;
    registerCriticalAlerts(&module);
}

}  // namespace ModWjz
