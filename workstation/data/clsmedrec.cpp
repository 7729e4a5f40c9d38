/*
 * Builds SQL text for outpatient medical records and for record templates, and runs it through a
 * WriterConnection. The updates pair columns with literals and join them through setList; the
 * inserts instead line up a value list with a column list from columns::, so there the order
 * carries the meaning. Each public method follows one path: make the literals, run the statements
 * on one connection, commit last. An exception on the way skips the commit and goes to
 * ReportFailure, and the methods that return a number then return 0.
 */
#include "workstation/data/clsmedrec.h"

#include "platform/data/literals.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/glbpublic.h"
#include "workstation/data/clspresc.h"
#include "workstation/data/tables.h"
#include "workstation/data/writer.h"

#include <utility>
#include <vector>

using platform::data::RecordsetPtr;
using platform::data::dateLiteral;
using platform::data::textLiteral;
using namespace outpdata;

namespace {

using Sets = std::vector<std::pair<QString, QString>>;  // column, SQL literal

// Joins the pairs into the body of a SET clause, in vector order: {memo, 'a'} and {other, 'b'}
// give memo='a',other='b'. Nothing is quoted or escaped here, so the second member of a pair must
// already be a finished SQL literal. An empty vector gives an empty text, which makes no valid
// update; the callers in this file pass fixed, non-empty lists.
QString setList(const Sets& sets)
{
    QStringList parts;
    for (const auto& [column, literal] : sets)
        parts << column + u'=' + literal;
    return parts.join(u',');
}

// The onset date as SQL text; raises the conversion error for a text that is not a date.
QString onsetDate(const QString& fbrq) { return dateLiteral(platform::runtime::CDate(fbrq)); }

// Used for the updates and the insert. The visit number query in AddMr spells the table name out
// itself, so a change of table has to be made in both places.
const QString kMedRec = QStringLiteral("OutpDoctor.dbo.outp_med_rec");

// The update that writes the diagnosis list into the record mr_id (empty without a list).
QString diagnosisUpdate(qint64 mrId, const DiagnosisSlots& diagnoses)
{
    // No list and an empty list differ: without a list the diagnosis columns stay as the caller's
    // main statement left them, while an empty list goes on and writes ten default slots over
    // them.
    if (!diagnoses)
        return {};
    // The table columns used below hold slots 0 to 9, so an eleventh entry would have nowhere to
    // go. The error stops the whole save instead of dropping the surplus entries.
    if (diagnoses->size() > 10)
        Raise(13, QString(), QStringLiteral("诊断最多十条，给了%1条").arg(diagnoses->size()));
    // Positions past the end of the list yield a default slot, so all ten are written every time.
    // With two entries, slots 2 to 9 are overwritten with defaults, and a record that held five
    // diagnoses before keeps none of the old third to fifth.
    const auto slot = [&](int i) { return i < diagnoses->size() ? diagnoses->at(i) : DiagnosisSlot{}; };
    // The first three slots don't follow the numbering of the later ones, hence the explicit
    // pairs. Slot 0 uses the columns without a number, and the code of slot 2 goes to diag_codet1,
    // not to diag_code2, which UpdateMr and AddMr fill from their own DiagCode2 parameter.
    Sets sets = {{QStringLiteral("diagnosis"), textLiteral(slot(0).text)},
                 {QStringLiteral("diagnosis_code"), textLiteral(slot(0).code)},
                 {QStringLiteral("diagnos1"), textLiteral(slot(1).text)},
                 {QStringLiteral("diag_code1"), textLiteral(slot(1).code)},
                 {QStringLiteral("diagnos2"), textLiteral(slot(2).text)},
                 {QStringLiteral("diag_codet1"), textLiteral(slot(2).code)}};
    // From slot 3 on, text and code share the slot's number: slot 3 goes to diagnos3 and
    // diag_code3, slot 9 to diagnos9 and diag_code9.
    for (int i = 3; i < 10; ++i) {
        sets.emplace_back(QStringLiteral("diagnos%1").arg(i), textLiteral(slot(i).text));
        sets.emplace_back(QStringLiteral("diag_code%1").arg(i), textLiteral(slot(i).code));
    }
    return QStringLiteral("update ") + kMedRec + QStringLiteral(" set ") + setList(sets) +
           QStringLiteral(" where mr_id=") + QString::number(mrId);
}

}  // namespace

// Overwrites the record MRid and returns how many rows the main update changed. A result of 0
// means either that no record has this mr_id or that the save failed; only the second case passes
// through ReportFailure. Nearly all parameters are strings, so two swapped arguments still compile
// and end up in each other's columns.
qint32 clsMedrec::UpdateMr(qint32 MRid, const QString& DeptCode, const QString& Doctor, const QString& PatientTalk,
                           const QString& ExamSee, const QString& ExamResult, const QString& DiagnosisCode,
                           const QString& DiagnosisCode2, const QString& Diagnosis, const QString& DiagCode1,
                           const QString& DiagCode2, const QString& Diag1, const QString& DiagCodeT1,
                           const QString& DiagCodeT2, const QString& DiagT, const QString& other,
                           const QString& Dispose, const QString& Memo, const QString& fbrq, const QString& StrJws,
                           const QString& strHys, const QString& StrYjs, const QString& strGms,
                           const QString& StrJzs, const QString& StrHunys, const QString& StrXbs,
                           const QString& StrJiany, const QString& StrCn_diag, const QString& CnDiagCode,
                           const QString& Sxy, const QString& StrFz, const DiagnosisSlots& diagnoses)
{
    try {
        // Columns are matched by name here, so the order of the pairs is free. Note that DiagT
        // fills diagnos2 and Diag1 fills diagnos1. Patient, visit number and registration number
        // are not in the list and keep their stored values.
        const Sets sets = {{QStringLiteral("Dept_Code"), textLiteral(DeptCode)},
                           {QStringLiteral("doctor"), textLiteral(Doctor)},
                           {QStringLiteral("patient_talk"), textLiteral(PatientTalk)},
                           {QStringLiteral("exam_see"), textLiteral(ExamSee)},
                           {QStringLiteral("exam_result"), textLiteral(ExamResult)},
                           {QStringLiteral("diagnosis_code"), textLiteral(DiagnosisCode)},
                           {QStringLiteral("diagnosis_code2"), textLiteral(DiagnosisCode2)},
                           {QStringLiteral("diag_code1"), textLiteral(DiagCode1)},
                           {QStringLiteral("diag_code2"), textLiteral(DiagCode2)},
                           {QStringLiteral("diagnos1"), textLiteral(Diag1)},
                           {QStringLiteral("diagnos2"), textLiteral(DiagT)},
                           {QStringLiteral("diag_codet1"), textLiteral(DiagCodeT1)},
                           {QStringLiteral("diag_codet2"), textLiteral(DiagCodeT2)},
                           {QStringLiteral("diagnosis"), textLiteral(Diagnosis)},
                           {QStringLiteral("other"), textLiteral(other)},
                           {QStringLiteral("dispose"), textLiteral(Dispose)},
                           {QStringLiteral("memo"), textLiteral(Memo)},
                           {QStringLiteral("fbrq"), onsetDate(fbrq)},
                           {QStringLiteral("jws"), textLiteral(StrJws)},
                           {QStringLiteral("hys"), textLiteral(strHys)},
                           {QStringLiteral("yjs"), textLiteral(StrYjs)},
                           {QStringLiteral("gms"), textLiteral(strGms)},
                           {QStringLiteral("jzs"), textLiteral(StrJzs)},
                           {QStringLiteral("xbs"), textLiteral(StrXbs)},
                           {QStringLiteral("jiany"), textLiteral(StrJiany)},
                           {QStringLiteral("hunys"), textLiteral(StrHunys)},
                           {QStringLiteral("cn_diag"), textLiteral(StrCn_diag)},
                           {QStringLiteral("cn_diagcode"), textLiteral(CnDiagCode)},
                           {QStringLiteral("xy"), textLiteral(Sxy)},
                           {QStringLiteral("fzbz"), textLiteral(StrFz)}};
        const QString sql = QStringLiteral("update ") + kMedRec + QStringLiteral(" set ") + setList(sets) +
                            QStringLiteral(" where mr_id=") + QString::number(MRid);
        // Both statements are complete before the connection is opened, so a text that is no date
        // or a list of more than ten diagnoses fails without any database work.
        const QString slotUpdate = diagnosisUpdate(MRid, diagnoses);
        WriterConnection w;
        const qint32 changed = w.runCounted(sql);
        // The order matters: both statements write diagnosis, diagnosis_code, diagnos1,
        // diag_code1, diagnos2 and diag_codet1, and the list has to win over the single
        // parameters. When the first update matched no row, the second would match none either and
        // is left out.
        if (!slotUpdate.isEmpty() && changed > 0)
            w.run(slotUpdate);
        w.commit();
        // Counts the main update only; the diagnosis update doesn't add to it.
        return changed;
    } catch (...) {
        ReportFailure();
        return 0;
    }
}

// Inserts a record under the patient's next visit number and returns its new identity value, or 0
// after a failure. The diagnosis list is applied by a second statement, since diagnosisUpdate
// needs the mr_id that exists only after the insert.
qint32 clsMedrec::AddMr(const QString& PatientId, const QString& RegistNo, const QString& DeptCode,
                        const QString& Doctor, const QString& PatientTalk, const QString& ExamSee,
                        const QString& ExamResult, const QString& DiagnosisCode, const QString& DiagnosisCode2,
                        const QString& Diagnosis, const QString& DiagCode1, const QString& DiagCode2,
                        const QString& Diag1, const QString& DiagCodeT1, const QString& DiagCodeT2,
                        const QString& DiagT, const QString& other, const QString& Dispose, const QString& Memo,
                        const QString& fbrq, const QString& StrJws, const QString& strHys, const QString& StrYjs,
                        const QString& strGms, const QString& StrJzs, const QString& StrHunys, const QString& StrXbs,
                        const QString& StrJiany, const QString& StrCn_diag, const QString& CnDiagCode,
                        const QString& Sxy, const QString& StrFz, const DiagnosisSlots& diagnoses)
{
    try {
        // Opened before the values are built, unlike in UpdateMr: the visit number has to be read
        // and used in the same transaction, or two saves for one patient could take the same
        // number.
        WriterConnection w;
        // The embedded road's transaction already holds the write lock, which orders two first
        // records of one patient; on ODBC the read locks the patient's range until the commit.
        const bool odbc = w.connection().road() == platform::data::Road::Odbc;
        // ISNULL covers the patient without records: MAX gives null, which becomes 0, so the first
        // visit gets 1. With a highest visit_id of 4 the next is 5.
        const RecordsetPtr next =
            w.run(QStringLiteral("select VistId = ISNULL(MAX(visit_id), 0) + 1 from OutpDoctor.dbo.outp_med_rec ") +
                  (odbc ? QStringLiteral("with (updlock, holdlock) ") : QString()) +
                  QStringLiteral("where patient_id='") +
                  glbPublic::EscapeQuotes(PatientId) + u'\'');
        const QString visitId = next->text(u"vistid");
        // The insert pairs these 33 values with columns::OutpMedRec() purely by position, so a new
        // column must be added at the same place in both. The order is not that of the parameters:
        // Sxy stands before CnDiagCode here. A bad onset date raises at this point, before the
        // insert.
        const QStringList values = {textLiteral(PatientId),   textLiteral(visitId),    textLiteral(RegistNo),
                                    textLiteral(DeptCode),
                                    textLiteral(Doctor),      textLiteral(PatientTalk), textLiteral(ExamSee),
                                    textLiteral(ExamResult),
                                    textLiteral(DiagnosisCode), textLiteral(DiagnosisCode2), textLiteral(Diagnosis),
                                    textLiteral(DiagCode1),   textLiteral(DiagCode2),  textLiteral(Diag1),
                                    textLiteral(DiagCodeT1),
                                    textLiteral(DiagCodeT2),  textLiteral(DiagT),      textLiteral(other),
                                    textLiteral(Dispose),
                                    textLiteral(Memo),        onsetDate(fbrq),    textLiteral(StrJws),
                                    textLiteral(strHys),
                                    textLiteral(StrYjs),      textLiteral(strGms),     textLiteral(StrJzs),
                                    textLiteral(StrHunys),
                                    textLiteral(StrXbs),      textLiteral(StrJiany),   textLiteral(StrCn_diag),
                                    textLiteral(Sxy),
                                    textLiteral(CnDiagCode),  textLiteral(StrFz)};
        w.run(QStringLiteral("insert into ") + kMedRec + QStringLiteral(" (") + columns::OutpMedRec().join(u',') +
              QStringLiteral(") values (") + values.join(u',') + u')');
        // @@Identity gives the last identity value produced on this connection, so it must be read
        // through the same w and before another insert runs on it.
        const qint32 id = platform::runtime::CLng(w.run(QStringLiteral("Select ThisId = @@Identity"))->value(u"ThisId"));
        // The list is checked only now, with the insert already run. Eleven entries raise here,
        // ahead of the commit, and the caller gets 0 instead of the id.
        const QString slotUpdate = diagnosisUpdate(id, diagnoses);
        if (!slotUpdate.isEmpty())
            w.run(slotUpdate);
        // One commit covers the record and its diagnosis list, so the record isn't committed
        // without the list.
        w.commit();
        return id;
    } catch (...) {
        ReportFailure();
        return 0;
    }
}

// Makes sure a doctor row exists for this registration and operator, then sets the registration's
// status. There is no return value; a failure shows only through ReportFailure.
void clsMedrec::AddManageDoc(const QString& Patient, const QString& RegNo, const QString& strname,
                             const QString& CardNO, const QString& Operator)
{
    try {
        WriterConnection w;
        const RecordsetPtr doctor = w.run(presc::DoctorRowLookup(RegNo, Operator));
        // A recordset that isn't open is treated like one without rows. Because of this check, a
        // repeated call that finds the row adds no second one.
        if (!doctor->isOpen() || doctor->eof())
            w.run(presc::DoctorRowInsert(RegNo, Patient, strname, Operator, QString(), 0, CardNO));
        // Runs whether the row was found or just inserted, and shares the commit with the insert,
        // so neither change is committed alone.
        w.run(QStringLiteral("update outpadm.dbo.clinic_master set regist_status=4 where regist_no='") +
              glbPublic::EscapeQuotes(RegNo) + u'\'');
        w.commit();
    } catch (...) {
        ReportFailure();
    }
}

// Inserts a template and returns its new identity value, or 0 after a failure. It has no visit
// number to work out and no diagnosis list, so a single insert is enough.
qint32 clsMedrec::AddMrModel(const QString& ModelCode, const QString& ModelName, const QString& DeptCode,
                             const QString& Creater, const QString& loginId, const QString& Property,
                             const QString& PatientTalk, const QString& ExamSee, const QString& ExamResult,
                             const QString& diagcode, const QString& DiagCode2, const QString& Diag,
                             const QString& Diag_code, const QString& Diag_code2, const QString& Diag1,
                             const QString& Diag_codeT, const QString& Diag_codeT2, const QString& DiagT,
                             const QString& other, const QString& Dispose, const QString& inputCode,
                             const QString& StrJws, const QString& strHys, const QString& StrYjs,
                             const QString& strGms, const QString& StrJzs, const QString& StrHunys,
                             const QString& StrXbs, const QString& StrJiany, const QString& StrCn_diag,
                             const QString& CnDiagCode, const QString& strMemo)
{
    try {
        // These 32 values must keep the order of columns::OutpMrModel(), which differs from the
        // parameter order: other, Dispose and inputCode come before Diag_code. Property is the one
        // value written as a bare number, so its text goes through IntegerValue first.
        const QStringList values = {
            textLiteral(ModelCode), textLiteral(ModelName), textLiteral(DeptCode), textLiteral(Creater),
            textLiteral(loginId),
            QString::number(IntegerValue(Property, QStringLiteral("property"))), textLiteral(PatientTalk),
            textLiteral(ExamSee), textLiteral(ExamResult), textLiteral(diagcode), textLiteral(DiagCode2),
            textLiteral(Diag), textLiteral(other),
            textLiteral(Dispose), textLiteral(inputCode), textLiteral(Diag_code), textLiteral(Diag_code2),
            textLiteral(Diag1),
            textLiteral(Diag_codeT), textLiteral(Diag_codeT2), textLiteral(DiagT), textLiteral(StrJws),
            textLiteral(strHys), textLiteral(StrYjs),
            textLiteral(strGms), textLiteral(StrJzs), textLiteral(StrHunys), textLiteral(StrXbs), textLiteral(StrJiany),
            textLiteral(StrCn_diag),
            textLiteral(CnDiagCode), textLiteral(strMemo)};
        const QString sql = QStringLiteral("insert into outpdoctor.dbo.outp_mr_model (") +
                            columns::OutpMrModel().join(u',') + QStringLiteral(") values (") + values.join(u',') + u')';
        // Opened only after the statement is built, so a failed conversion of Property never
        // reaches the database.
        WriterConnection w;
        w.run(sql);
        // Read on the connection that ran the insert and before the commit; on another connection
        // @@Identity would not refer to this template.
        const qint32 id = platform::runtime::CLng(w.run(QStringLiteral("Select ThisId = @@Identity"))->value(u"ThisId"));
        w.commit();
        return id;
    } catch (...) {
        ReportFailure();
        return 0;
    }
}

// Overwrites the template ModelId with the same 32 fields that AddMrModel inserts. Unlike UpdateMr
// it counts no rows, so a ModelId that matches no template ends like a successful save.
void clsMedrec::UpdateMrModel(const QString& ModelId, const QString& ModelCode, const QString& ModelName,
                              const QString& DeptCode, const QString& Creater, const QString& loginId,
                              const QString& Property, const QString& PatientTalk, const QString& ExamSee,
                              const QString& ExamResult, const QString& diagcode, const QString& DiagCode2,
                              const QString& Diag, const QString& Diag_code, const QString& Diag_code2,
                              const QString& Diag1, const QString& Diag_codeT, const QString& Diag_codeT2,
                              const QString& DiagT, const QString& other, const QString& Dispose,
                              const QString& inputCode, const QString& StrJws, const QString& strHys,
                              const QString& StrYjs, const QString& strGms, const QString& StrJzs,
                              const QString& StrHunys, const QString& StrXbs, const QString& StrJiany,
                              const QString& StrCn_diag, const QString& CnDiagCode, const QString& strMemo)
{
    try {
        // The names must match the table's columns exactly, patiend_talk included. As in UpdateMr,
        // the pairs may stand in any order, and DiagT goes to diagnos2.
        const Sets sets = {{QStringLiteral("model_code"), textLiteral(ModelCode)},
                           {QStringLiteral("model_name"), textLiteral(ModelName)},
                           {QStringLiteral("dept_code"), textLiteral(DeptCode)},
                           {QStringLiteral("creater"), textLiteral(Creater)},
                           {QStringLiteral("login_id"), textLiteral(loginId)},
                           {QStringLiteral("property"),
                            QString::number(IntegerValue(Property, QStringLiteral("property")))},
                           {QStringLiteral("patiend_talk"), textLiteral(PatientTalk)},
                           {QStringLiteral("exam_see"), textLiteral(ExamSee)},
                           {QStringLiteral("exam_result"), textLiteral(ExamResult)},
                           {QStringLiteral("diagnosis_code"), textLiteral(diagcode)},
                           {QStringLiteral("diagnosis_code2"), textLiteral(DiagCode2)},
                           {QStringLiteral("diagnosis"), textLiteral(Diag)},
                           {QStringLiteral("other"), textLiteral(other)},
                           {QStringLiteral("dispose"), textLiteral(Dispose)},
                           {QStringLiteral("input_code"), textLiteral(inputCode)},
                           {QStringLiteral("diag_code1"), textLiteral(Diag_code)},
                           {QStringLiteral("diag_code2"), textLiteral(Diag_code2)},
                           {QStringLiteral("diagnos1"), textLiteral(Diag1)},
                           {QStringLiteral("diag_codet1"), textLiteral(Diag_codeT)},
                           {QStringLiteral("diag_codet2"), textLiteral(Diag_codeT2)},
                           {QStringLiteral("jws"), textLiteral(StrJws)},
                           {QStringLiteral("hys"), textLiteral(strHys)},
                           {QStringLiteral("yjs"), textLiteral(StrYjs)},
                           {QStringLiteral("gms"), textLiteral(strGms)},
                           {QStringLiteral("jzs"), textLiteral(StrJzs)},
                           {QStringLiteral("xbs"), textLiteral(StrXbs)},
                           {QStringLiteral("jiany"), textLiteral(StrJiany)},
                           {QStringLiteral("hunys"), textLiteral(StrHunys)},
                           {QStringLiteral("memo"), textLiteral(strMemo)},
                           {QStringLiteral("cn_diag"), textLiteral(StrCn_diag)},
                           {QStringLiteral("cn_diagcode"), textLiteral(CnDiagCode)},
                           {QStringLiteral("diagnos2"), textLiteral(DiagT)}};
        // ModelId arrives as text and is turned into a number before it enters the where clause,
        // which stands there without quotes. A conversion error raises before the connection is
        // opened.
        const QString sql = QStringLiteral("update outpdoctor.dbo.outp_mr_model set ") + setList(sets) +
                            QStringLiteral(" where model_id=") +
                            QString::number(IntegerValue(ModelId, QStringLiteral("model_id")));
        WriterConnection w;
        w.run(sql);
        w.commit();
    } catch (...) {
        ReportFailure();
    }
}
