#pragma once
// The state of a registered visit and of the rows that hang on it, as the consultation screen,
// the waiting tree and the audit need them. Each procedure handles its own failures (reported
// through glbPublic::ReportError) and answers its failure value, except GetVisitListStartDate.
#include <QDateTime>
#include <QString>

namespace Common {

// The visit's state: 0 no clinic_master row (or a failure; a Null or non-numeric status is
// reported); a stored 4 or 5 (accepted, ended) as 2 when the visit has no DoctorManagePat row
// or one of its rows names doctorName (exactly), else 3; any other status unchanged.
qint32 GetVisitStatus(const QString& registNo, const QString& doctorName);

// Stores the status (as the quoted text given) on the visit; true when a row changed.
bool SetRegistStatus(const QString& status, const QString& registNo);

// The start of the visit lists at midnight: the server's date less gVisitListDays days (one
// more on an emergency workstation); a gVisitListDays that is not a number counts as "1".
// Raises when the server date cannot be read (already reported by GetServerDate).
QDateTime GetVisitListStartDate();

// Clears the second-review mark "I" of the prescription saved last (gLastPrescNo) of the
// visit; true, and gLastPrescNo emptied, when a row changed. The second text is not used.
bool ClearLastPrescAuditFlag(const QString& registNo, const QString& unused = {});
// Clears the mark "I" of a prescription; true when a row changed.
bool ClearPrescAuditFlag(const QString& prescNo);

// Stores the contact and agent fields on the doctor's DoctorManagePat row of the visit; true
// when the row was found.
bool SavePatientContact(const QString& registNo, const QString& patientId, const QString& doctor,
                        const QString& phone, const QString& address, const QString& hzIdNo, const QString& dbIdNo,
                        const QString& dbrName);

// Sets the charge type (trimmed values) on the patient (outp_patient_master by personno in
// one-card mode, else medrec's patient_master) and on the visit, where it differs or is Null;
// both in one transaction.
void UpdateChargeType(const QString& chargeType, const QString& patientKey, const QString& registNo);

// Marks every record of the visit (all doctors') for admission; true when a row changed.
bool SetRecordAdmitFlag(const QString& patientId, const QString& registNo);

// The member's responsible doctor, trimmed; empty when there is none.
QString GetResponsibleDoctor(const QString& cardNo);

}  // namespace Common
