/*
 * Reads and updates the rows of a registered visit with SQL text put together here. GetVisitStatus
 * and SetRecordAdmitFlag send it through a gateway, while the other procedures that run SQL open a
 * WriterConnection, whose updates last only once commit has been reached. A caught error is
 * reported and becomes an ordinary 0, false or empty text, so the result alone does not tell a
 * failure from a plain "no". Two globals carry state between calls: gVisitOtherDoctor is set
 * beside a status of 3, and gLastPrescNo names the prescription whose mark is cleared.
 */
#include "workstation/data/visitstate.h"

#include "platform/automation/error.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/writer.h"

using platform::data::RecordsetPtr;
using namespace outpdata;

namespace Common {

namespace {
// Values are joined into the statements between single quotes, so each text from a caller or a
// global goes through here first; a new statement has to do the same.
QString esc(const QString& text) { return glbPublic::EscapeQuotes(text); }
}  // namespace

// Works in two steps: the visit's own row settles every status but 4 and 5, and only those two
// need the doctors' rows. With a stored 4 and rows for doctors A and B, doctorName B gives 2,
// while doctorName C gives 3 and leaves A in gVisitOtherDoctor.
qint32 GetVisitStatus(const QString& registNo, const QString& doctorName)
{
    // Emptied before anything can fail, so a name from an earlier visit never stands beside this
    // visit's result.
    glbPublic::gVisitOtherDoctor.clear();
    try {
        auto gateway = fennrow_core::NewGateway();
        const RecordsetPtr visit = fennrow_core::ExecuteSQLText(
            *gateway, QStringLiteral("select * from outpadm.dbo.clinic_master where regist_no='") + esc(registNo) + u'\'');
        if (!visit->isOpen() || visit->eof())
            return 0;
        // Both forms are taken from the row before the recordset is closed: the number is what the
        // caller gets, the text decides whether the doctors matter.
        const QVariant stored = visit->value(u"regist_status");
        const qint32 status = platform::runtime::CLng(stored);
        const QString text = platform::runtime::CStr(stored);
        visit->close();
        if (text != u"4" && text != u"5")
            return status;
        const RecordsetPtr doctors = fennrow_core::ExecuteSQLText(
            *gateway, QStringLiteral("select * from outpdoctor.dbo.DoctorManagePat where  regist_no='") + esc(registNo) +
                          u'\'');
        if (!doctors->isOpen() || doctors->eof())
            return 2;
        // Kept before the loop moves the cursor on; it is the name handed out when no row matches.
        const QString first = doctors->text(u"order_doctor");
        for (doctors->moveFirst(); !doctors->eof(); doctors->moveNext())
            if (doctors->text(u"order_doctor") == doctorName)
                return 2;
        glbPublic::gVisitOtherDoctor = first;
        return 3;
    } catch (...) {
        ReportFailure();
        return 0;
    }
}

// The old status is not looked at, so any status can replace any other. A registNo without a row
// changes nothing and gives false, the same answer as a failure.
bool SetRegistStatus(const QString& status, const QString& registNo)
{
    try {
        WriterConnection w;
        const qint32 changed =
            w.runCounted(QStringLiteral("update outpadm.dbo.clinic_master set regist_status='") + esc(status) +
                         QStringLiteral("'  where regist_no='") + esc(registNo) + u'\'');
        // Without this the destructor of w would roll the update back, although the count had
        // already been read.
        w.commit();
        return changed > 0;
    } catch (...) {
        ReportFailure();
        return false;
    }
}

// Has no catch block, so callers must be ready for the error. With gVisitListDays "3" on the 10th
// the list starts on the 7th at 00:00, and on the 6th when gEmergencyMode is "1".
QDateTime GetVisitListStartDate()
{
    using namespace platform::runtime;
    const QDateTime today = GetServerDate(true);
    // The zero date stands for a server date that could not be read; going on would give a start
    // far in the past.
    if (today == zeroDate())
        throw platform::automation::Error(1000, QStringLiteral("不能读取服务器日期"),
                                          QStringLiteral("Common.GetVisitListStartDate"));
    const QString days = Trim(glbPublic::gVisitListDays);
    // The fallback of 1 is a day count like any other, so emergency mode still adds its day and
    // makes it 2.
    qint64 back = IsNumeric(days) ? qint64(CLng(CDbl(days))) : 1;
    if (glbPublic::gEmergencyMode == u"1")
        ++back;
    return QDateTime(today.date().addDays(-back), QTime(0, 0));
}

namespace {
// Shared by both clearing procedures. The condition is pasted in as SQL, so callers escape its
// values themselves. The filter on 'I' leaves other flags untouched and makes a second call for
// the same prescription return false.
bool clearAuditFlag(const QString& condition)
{
    try {
        WriterConnection w;
        const qint32 changed = w.runCounted(
            QStringLiteral("update outpdoctor.dbo.presc_master set prescflag='' where ") + condition +
            QStringLiteral(" and prescflag='I'"));
        w.commit();
        return changed > 0;
    } catch (...) {
        ReportFailure();
        return false;
    }
}
}  // namespace

bool ClearLastPrescAuditFlag(const QString& registNo, const QString& /*unused*/)
{
    const bool cleared =
        clearAuditFlag(QStringLiteral("regist_no='") + esc(registNo) + QStringLiteral("' and presc_no='") +
                           esc(glbPublic::gLastPrescNo) + u'\'');
    // The number is kept when nothing changed or the update failed, so a later call can still try
    // the same prescription.
    if (cleared)
        glbPublic::gLastPrescNo.clear();
    return cleared;
}

bool ClearPrescAuditFlag(const QString& prescNo)
{
    return clearAuditFlag(QStringLiteral("presc_no='") + esc(prescNo) + u'\'');
}

// All five contact fields are overwritten together, so an empty argument blanks its column;
// callers must pass the current value of a field they do not mean to change. The row must match
// visit, patient and doctor at once.
bool SavePatientContact(const QString& registNo, const QString& patientId, const QString& doctor,
                        const QString& phone, const QString& address, const QString& hzIdNo, const QString& dbIdNo,
                        const QString& dbrName)
{
    try {
        WriterConnection w;
        const qint32 changed = w.runCounted(
            QStringLiteral("update outpdoctor.dbo.DoctorManagePat set Phone='") + esc(phone) +
                QStringLiteral("',address='") + esc(address) + QStringLiteral("',Hzid_no='") + esc(hzIdNo) +
                QStringLiteral("',Dbid_no='") + esc(dbIdNo) + QStringLiteral("',dbr_name='") + esc(dbrName) +
                QStringLiteral("' where Regist_NO='") + esc(registNo) + QStringLiteral("' and patient_id='") +
                esc(patientId) + QStringLiteral("' and Order_Doctor='") + esc(doctor) + u'\'',
            QStringLiteral("select thisRow= @@RowCount"));
        w.commit();
        return changed > 0;
    } catch (...) {
        ReportFailure();
        return false;
    }
}

// Returns nothing: a failure is only reported, and a caller that must know has to read the rows
// again.
void UpdateChargeType(const QString& chargeType, const QString& patientKey, const QString& registNo)
{
    using platform::runtime::Trim;
    const QString type = esc(Trim(chargeType));
    // The null test is needed because in SQL a comparison with Null is not true, so <> alone would
    // pass over rows that have no charge type yet.
    const QString differs =
        QStringLiteral(" and (charge_type<>'") + type + QStringLiteral("' or charge_type is null)");
    const QString patient =
        glbPublic::gOneCardMode != 0
            ? QStringLiteral("update outpadm..outp_patient_master set charge_type='") + type +
                  QStringLiteral("' where personno='") + esc(Trim(patientKey)) + u'\'' + differs
            : QStringLiteral("update medrec..patient_master set charge_type='") + type +
                  QStringLiteral("' where patient_id='") + esc(Trim(patientKey)) + u'\'' + differs;
    try {
        WriterConnection w;
        w.run(patient);
        // If this second update raises, control leaves before commit and the patient's update is
        // rolled back with it.
        w.run(QStringLiteral("update outpadm..clinic_master set charge_type='") + type +
              QStringLiteral("' where regist_no='") + esc(Trim(registNo)) + u'\'' + differs);
        w.commit();
    } catch (...) {
        ReportFailure();
    }
}

// Sends its statements through the gateway without opening a transaction here. The count takes in
// records flagged earlier, so repeating the call for an admitted visit gives true again.
bool SetRecordAdmitFlag(const QString& patientId, const QString& registNo)
{
    using platform::runtime::Trim;
    // One condition serves both the update and the count, so the two cannot drift apart and look
    // at different records.
    const QString visit = QStringLiteral(" where regist_no='") + esc(Trim(registNo)) +
                          QStringLiteral("' and patient_id='") + esc(Trim(patientId)) + u'\'';
    try {
        auto gateway = fennrow_core::NewGateway();
        fennrow_core::ExecuteSQLText(*gateway, QStringLiteral("update outpdoctor..outp_med_rec set zyflag=1") + visit);
        // The gateway gives no count: the visit is admitted when it has a flagged record.
        const RecordsetPtr flagged = fennrow_core::ExecuteSQLText(
            *gateway, QStringLiteral("select count(*) as flagged from outpdoctor..outp_med_rec") + visit +
                          QStringLiteral(" and zyflag=1"));
        return flagged->isOpen() && !flagged->eof() && platform::runtime::CLng(flagged->value(u"flagged")) > 0;
    } catch (...) {
        ReportFailure();
        return false;
    }
}

QString GetResponsibleDoctor(const QString& cardNo)
{
    // Declared outside the try block so that the empty text is still there to return after a
    // failure.
    QString doctor;
    try {
        // Only reads, so no transaction is opened and no commit is needed.
        WriterConnection w(WriterConnection::NoTransaction);
        const RecordsetPtr rs =
            w.run(QStringLiteral("select * from member.dbo.member_master where cardNo='") + esc(cardNo) + u'\'');
        if (rs->isOpen() && !rs->eof())
            doctor = TrimValue(rs->value(u"ZrDoctor"));
    } catch (...) {
        ReportFailure();
    }
    return doctor;
}

}  // namespace Common
