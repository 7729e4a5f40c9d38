#pragma once
// The statements of the statistics windows and the critical-value checks, named for what they
// ask. Each builds its text with the quote-doubling helper and runs it where the window ran
// it: on the gateway or connection given, or on a gateway of its own
// (fennrow_core::NewGateway). The texts are the windows' own, byte for byte.
#include "platform/data/recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace platform::automation {
class Object;
}

namespace StatisticsSql {

using platform::data::RecordsetPtr;

// Critical values. Days as "yyyy-mm-dd hh:mm:ss" texts.
// The laboratory's critical results of outpatients between the days (of the requesting
// department when one is given), on the laboratory's own database.
QString labCriticalValuesText(const QString& startText, const QString& endText,
                              const std::optional<QString>& deptCode);
// The department's outpatient exam reports between the days that nobody has acknowledged.
QString examCriticalValuesText(const QString& startText, const QString& endText, const QString& deptCode);
// The outpatient exam reports between the days (of the department when one is given), for
// the critical-value window; on a gateway.
RecordsetPtr examReportsBetween(const QString& startText, const QString& endText, const QString& deptCode);
// The poll interval setting "危急值查询时间" (parame_value), on a gateway.
RecordsetPtr criticalPollSetting();
// Marks an exam report item as acknowledged by the user now.
void acknowledgeExamReport(platform::automation::Object& gateway, const QString& examNo, const QString& itemNo,
                           const QString& userName);

// Exam reports.
// The outpatient exam appointments, performed between the days when a first one is given;
// on a gateway.
RecordsetPtr examAppointments(const std::optional<std::pair<QDate, QDate>>& performed);
// The picture of an exam's report (item 9999), on a gateway.
RecordsetPtr examReportPicture(const QString& examNo);

// Fee totals and workload. Day texts as the windows give them.
// The receipt query procedure: its arguments quoted in order.
QString receiptQueryCall(const QStringList& args);
// The department and doctor fee totals procedure, of one doctor when one is given.
QString deptDoctorTotalsCall(const QString& start, const QString& end, const QString& deptCode,
                             const std::optional<QString>& doctor);
// A doctor's receipts in a department between the days, summed by reckoning class.
QString doctorReceiptsText(const QString& start, const QString& end, const QString& doctor, const QString& deptCode);
// Patients, prescriptions and amount by department and operator; scope is a where fragment.
QString workloadText(const QString& startText, const QString& endText, const QString& scope);
// Prescription costs by item class, department and operator; scope is a where fragment.
QString incomeText(const QString& startText, const QString& endText, const QString& scope);

}  // namespace StatisticsSql
