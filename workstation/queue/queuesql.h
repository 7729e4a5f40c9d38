#pragma once
// The statements of the queue and history windows, named for what they ask. Each builds its
// text with the literals of platform/data/literals.h (or the quote-doubling helper the window
// used) and runs it where the window ran it: on the connection given, or on a gateway of its
// own (fennrow_core::NewGateway). The texts are the windows' own, byte for byte.
#include "platform/data/recordset.h"

#include <QDate>
#include <QString>

namespace platform::data {
class Connection;
}

namespace QueueSql {

using platform::data::Connection;
using platform::data::RecordsetPtr;

// The visits waiting in the tree for a scope (0 the doctor's own and those handed to the
// doctor, 1 the department's but the experts', 2 all) registered after the day.
QString waitingPatientsText(int scope, const QDate& startDate, const QString& userName, const QString& deptCode);
RecordsetPtr waitingPatients(Connection& conn, int scope, const QDate& startDate, const QString& userName,
                             const QString& deptCode);
// The clinic visits for which the condition holds; in one-card mode with the patient's
// master fields. On a gateway.
RecordsetPtr clinicMasters(bool oneCard, const QString& condition);
// The free and ordinary registrations (MFH, PTH) of a department between the days.
QString visitCountsText(const QString& deptCode, const QDate& start, const QDate& end);
// The doctor's visits procedure: days as "yyyy-mm-dd hh:mm:ss.zzz" texts, the dept and doctor
// ('' for any), inpatients too when withInpatients, the patient's name ('' for any).
QString visitedPatientsCall(const QString& start, const QString& end, const QString& deptCode,
                            const QString& doctor, bool withInpatients, const QString& name);

// A patient's history.
// The patient's treatment prescriptions (visit_no '0'), the latest first; on a gateway.
RecordsetPtr treatmentPrescriptions(const QString& patientId);
// A treatment prescription's items summed by item, performer and frequency.
QString treatmentItemsText(const QString& prescNo);
// The patient's visit prescriptions holding lines of the item class, the latest first; on a
// gateway.
RecordsetPtr prescriptionsWithClass(const QString& patientId, const QString& itemClass);
// A prescription's lines of the item class, on a gateway.
RecordsetPtr prescriptionLinesOfClass(const QString& prescNo, const QString& itemClass);

}  // namespace QueueSql
