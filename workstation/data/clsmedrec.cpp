#include "workstation/data/clsmedrec.h"

#include "platform/runtime/conversions.h"
#include "workstation/core/glbpublic.h"
#include "workstation/data/clspresc.h"
#include "workstation/data/tables.h"
#include "workstation/data/writer.h"

#include <utility>
#include <vector>

using platform::data::RecordsetPtr;
using namespace outpdata;

namespace {

using Sets = std::vector<std::pair<QString, QString>>;  // column, SQL literal

QString setList(const Sets& sets)
{
    QStringList parts;
    for (const auto& [column, literal] : sets)
        parts << column + u'=' + literal;
    return parts.join(u',');
}

// The onset date as SQL text; raises the conversion error for a text that is not a date.
QString onsetDate(const QString& fbrq) { return Quoted(platform::runtime::toSqlText(platform::runtime::CDate(fbrq))); }

const QString kMedRec = QStringLiteral("OutpDoctor.dbo.outp_med_rec");

// The update that writes the diagnosis list into the record mr_id (empty without a list).
QString diagnosisUpdate(qint64 mrId, const DiagnosisSlots& diagnoses)
{
    if (!diagnoses)
        return {};
    if (diagnoses->size() > 10)
        Raise(13, QString(), QStringLiteral("诊断最多十条，给了%1条").arg(diagnoses->size()));
    const auto slot = [&](int i) { return i < diagnoses->size() ? diagnoses->at(i) : DiagnosisSlot{}; };
    Sets sets = {{QStringLiteral("diagnosis"), Quoted(slot(0).text)},
                 {QStringLiteral("diagnosis_code"), Quoted(slot(0).code)},
                 {QStringLiteral("diagnos1"), Quoted(slot(1).text)},
                 {QStringLiteral("diag_code1"), Quoted(slot(1).code)},
                 {QStringLiteral("diagnos2"), Quoted(slot(2).text)},
                 {QStringLiteral("diag_codet1"), Quoted(slot(2).code)}};
    for (int i = 3; i < 10; ++i) {
        sets.emplace_back(QStringLiteral("diagnos%1").arg(i), Quoted(slot(i).text));
        sets.emplace_back(QStringLiteral("diag_code%1").arg(i), Quoted(slot(i).code));
    }
    return QStringLiteral("update ") + kMedRec + QStringLiteral(" set ") + setList(sets) +
           QStringLiteral(" where mr_id=") + QString::number(mrId);
}

}  // namespace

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
        const Sets sets = {{QStringLiteral("Dept_Code"), Quoted(DeptCode)},
                           {QStringLiteral("doctor"), Quoted(Doctor)},
                           {QStringLiteral("patient_talk"), Quoted(PatientTalk)},
                           {QStringLiteral("exam_see"), Quoted(ExamSee)},
                           {QStringLiteral("exam_result"), Quoted(ExamResult)},
                           {QStringLiteral("diagnosis_code"), Quoted(DiagnosisCode)},
                           {QStringLiteral("diagnosis_code2"), Quoted(DiagnosisCode2)},
                           {QStringLiteral("diag_code1"), Quoted(DiagCode1)},
                           {QStringLiteral("diag_code2"), Quoted(DiagCode2)},
                           {QStringLiteral("diagnos1"), Quoted(Diag1)},
                           {QStringLiteral("diagnos2"), Quoted(DiagT)},
                           {QStringLiteral("diag_codet1"), Quoted(DiagCodeT1)},
                           {QStringLiteral("diag_codet2"), Quoted(DiagCodeT2)},
                           {QStringLiteral("diagnosis"), Quoted(Diagnosis)},
                           {QStringLiteral("other"), Quoted(other)},
                           {QStringLiteral("dispose"), Quoted(Dispose)},
                           {QStringLiteral("memo"), Quoted(Memo)},
                           {QStringLiteral("fbrq"), onsetDate(fbrq)},
                           {QStringLiteral("jws"), Quoted(StrJws)},
                           {QStringLiteral("hys"), Quoted(strHys)},
                           {QStringLiteral("yjs"), Quoted(StrYjs)},
                           {QStringLiteral("gms"), Quoted(strGms)},
                           {QStringLiteral("jzs"), Quoted(StrJzs)},
                           {QStringLiteral("xbs"), Quoted(StrXbs)},
                           {QStringLiteral("jiany"), Quoted(StrJiany)},
                           {QStringLiteral("hunys"), Quoted(StrHunys)},
                           {QStringLiteral("cn_diag"), Quoted(StrCn_diag)},
                           {QStringLiteral("cn_diagcode"), Quoted(CnDiagCode)},
                           {QStringLiteral("xy"), Quoted(Sxy)},
                           {QStringLiteral("fzbz"), Quoted(StrFz)}};
        const QString sql = QStringLiteral("update ") + kMedRec + QStringLiteral(" set ") + setList(sets) +
                            QStringLiteral(" where mr_id=") + QString::number(MRid);
        const QString slotUpdate = diagnosisUpdate(MRid, diagnoses);
        WriterConnection w;
        const qint32 changed = w.runCounted(sql);
        if (!slotUpdate.isEmpty() && changed > 0)
            w.run(slotUpdate);
        w.commit();
        return changed;
    } catch (...) {
        ReportFailure(QStringLiteral("clsMedrec.UpdateMr"));
        return 0;
    }
}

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
        WriterConnection w;
        // The embedded road's transaction already holds the write lock, which orders two first
        // records of one patient; on ODBC the read locks the patient's range until the commit.
        const bool odbc = w.connection().road() == platform::data::Road::Odbc;
        const RecordsetPtr next =
            w.run(QStringLiteral("select VistId = ISNULL(MAX(visit_id), 0) + 1 from OutpDoctor.dbo.outp_med_rec ") +
                  (odbc ? QStringLiteral("with (updlock, holdlock) ") : QString()) + QStringLiteral("where patient_id='") +
                  glbPublic::EscapeQuotes(PatientId) + u'\'');
        const QString visitId = next->text(u"vistid");
        const QStringList values = {Quoted(PatientId),   Quoted(visitId),    Quoted(RegistNo),   Quoted(DeptCode),
                                    Quoted(Doctor),      Quoted(PatientTalk), Quoted(ExamSee),   Quoted(ExamResult),
                                    Quoted(DiagnosisCode), Quoted(DiagnosisCode2), Quoted(Diagnosis),
                                    Quoted(DiagCode1),   Quoted(DiagCode2),  Quoted(Diag1),      Quoted(DiagCodeT1),
                                    Quoted(DiagCodeT2),  Quoted(DiagT),      Quoted(other),      Quoted(Dispose),
                                    Quoted(Memo),        onsetDate(fbrq),    Quoted(StrJws),     Quoted(strHys),
                                    Quoted(StrYjs),      Quoted(strGms),     Quoted(StrJzs),     Quoted(StrHunys),
                                    Quoted(StrXbs),      Quoted(StrJiany),   Quoted(StrCn_diag), Quoted(Sxy),
                                    Quoted(CnDiagCode),  Quoted(StrFz)};
        w.run(QStringLiteral("insert into ") + kMedRec + QStringLiteral(" (") + columns::OutpMedRec().join(u',') +
              QStringLiteral(") values (") + values.join(u',') + u')');
        const qint32 id = platform::runtime::CLng(w.run(QStringLiteral("Select ThisId = @@Identity"))->value(u"ThisId"));
        const QString slotUpdate = diagnosisUpdate(id, diagnoses);
        if (!slotUpdate.isEmpty())
            w.run(slotUpdate);
        w.commit();
        return id;
    } catch (...) {
        ReportFailure(QStringLiteral("clsMedrec.AddMr"));
        return 0;
    }
}

void clsMedrec::AddManageDoc(const QString& Patient, const QString& RegNo, const QString& strname,
                             const QString& CardNO, const QString& Operator)
{
    try {
        WriterConnection w;
        const RecordsetPtr doctor = w.run(presc::DoctorRowLookup(RegNo, Operator));
        if (!doctor->isOpen() || doctor->eof())
            w.run(presc::DoctorRowInsert(RegNo, Patient, strname, Operator, QString(), 0, CardNO));
        w.run(QStringLiteral("update outpadm.dbo.clinic_master set regist_status=4 where regist_no='") +
              glbPublic::EscapeQuotes(RegNo) + u'\'');
        w.commit();
    } catch (...) {
        ReportFailure(QStringLiteral("clsMedrec.AddManageDoc"));
    }
}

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
        const QStringList values = {
            Quoted(ModelCode), Quoted(ModelName), Quoted(DeptCode), Quoted(Creater), Quoted(loginId),
            QString::number(IntegerValue(Property, QStringLiteral("property"))), Quoted(PatientTalk),
            Quoted(ExamSee), Quoted(ExamResult), Quoted(diagcode), Quoted(DiagCode2), Quoted(Diag), Quoted(other),
            Quoted(Dispose), Quoted(inputCode), Quoted(Diag_code), Quoted(Diag_code2), Quoted(Diag1),
            Quoted(Diag_codeT), Quoted(Diag_codeT2), Quoted(DiagT), Quoted(StrJws), Quoted(strHys), Quoted(StrYjs),
            Quoted(strGms), Quoted(StrJzs), Quoted(StrHunys), Quoted(StrXbs), Quoted(StrJiany), Quoted(StrCn_diag),
            Quoted(CnDiagCode), Quoted(strMemo)};
        const QString sql = QStringLiteral("insert into outpdoctor.dbo.outp_mr_model (") +
                            columns::OutpMrModel().join(u',') + QStringLiteral(") values (") + values.join(u',') + u')';
        WriterConnection w;
        w.run(sql);
        const qint32 id = platform::runtime::CLng(w.run(QStringLiteral("Select ThisId = @@Identity"))->value(u"ThisId"));
        w.commit();
        return id;
    } catch (...) {
        ReportFailure(QStringLiteral("clsMedrec.AddMrModel"));
        return 0;
    }
}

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
        const Sets sets = {{QStringLiteral("model_code"), Quoted(ModelCode)},
                           {QStringLiteral("model_name"), Quoted(ModelName)},
                           {QStringLiteral("dept_code"), Quoted(DeptCode)},
                           {QStringLiteral("creater"), Quoted(Creater)},
                           {QStringLiteral("login_id"), Quoted(loginId)},
                           {QStringLiteral("property"), QString::number(IntegerValue(Property, QStringLiteral("property")))},
                           {QStringLiteral("patiend_talk"), Quoted(PatientTalk)},
                           {QStringLiteral("exam_see"), Quoted(ExamSee)},
                           {QStringLiteral("exam_result"), Quoted(ExamResult)},
                           {QStringLiteral("diagnosis_code"), Quoted(diagcode)},
                           {QStringLiteral("diagnosis_code2"), Quoted(DiagCode2)},
                           {QStringLiteral("diagnosis"), Quoted(Diag)},
                           {QStringLiteral("other"), Quoted(other)},
                           {QStringLiteral("dispose"), Quoted(Dispose)},
                           {QStringLiteral("input_code"), Quoted(inputCode)},
                           {QStringLiteral("diag_code1"), Quoted(Diag_code)},
                           {QStringLiteral("diag_code2"), Quoted(Diag_code2)},
                           {QStringLiteral("diagnos1"), Quoted(Diag1)},
                           {QStringLiteral("diag_codet1"), Quoted(Diag_codeT)},
                           {QStringLiteral("diag_codet2"), Quoted(Diag_codeT2)},
                           {QStringLiteral("jws"), Quoted(StrJws)},
                           {QStringLiteral("hys"), Quoted(strHys)},
                           {QStringLiteral("yjs"), Quoted(StrYjs)},
                           {QStringLiteral("gms"), Quoted(strGms)},
                           {QStringLiteral("jzs"), Quoted(StrJzs)},
                           {QStringLiteral("xbs"), Quoted(StrXbs)},
                           {QStringLiteral("jiany"), Quoted(StrJiany)},
                           {QStringLiteral("hunys"), Quoted(StrHunys)},
                           {QStringLiteral("memo"), Quoted(strMemo)},
                           {QStringLiteral("cn_diag"), Quoted(StrCn_diag)},
                           {QStringLiteral("cn_diagcode"), Quoted(CnDiagCode)},
                           {QStringLiteral("diagnos2"), Quoted(DiagT)}};
        const QString sql = QStringLiteral("update outpdoctor.dbo.outp_mr_model set ") + setList(sets) +
                            QStringLiteral(" where model_id=") +
                            QString::number(IntegerValue(ModelId, QStringLiteral("model_id")));
        WriterConnection w;
        w.run(sql);
        w.commit();
    } catch (...) {
        ReportFailure(QStringLiteral("clsMedrec.UpdateMrModel"));
    }
}
