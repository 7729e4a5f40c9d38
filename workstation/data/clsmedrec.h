#pragma once
// clsMedrec: the writer of a visit's outpatient record, of a doctor's taking over of a visit,
// and of record templates. It holds no state; each operation opens its own connection and
// transaction, and a failure is reported (writer.h) and answered with the failure result.
#include <QList>
#include <QString>
#include <optional>

// One western diagnosis of the record's list (up to ten): its code and text.
struct DiagnosisSlot {
    QString code;
    QString text;
};
// The record's diagnosis list, written with the record in its transaction: the first to
// diagnosis/diagnosis_code, the second to diagnos1/diag_code1, the third to
// diagnos2/diag_codet1, the fourth to tenth to diagnos3..9/diag_code3..9; slots not given are
// emptied. More than ten fail the save. Not given (nullopt): the diagnosis columns are left as
// the record's own fields put them.
using DiagnosisSlots = std::optional<QList<DiagnosisSlot>>;

class clsMedrec {
public:
    // Rewrites the record mr_id (never its patient, visit number or registration): the number of
    // rows changed, 1 for an existing record, 0 for none or after a failure. fbrq is a date text;
    // one that is not a date fails before the connection is opened.
    qint32 UpdateMr(qint32 MRid, const QString& DeptCode, const QString& Doctor, const QString& PatientTalk,
                    const QString& ExamSee, const QString& ExamResult, const QString& DiagnosisCode,
                    const QString& DiagnosisCode2, const QString& Diagnosis, const QString& DiagCode1,
                    const QString& DiagCode2, const QString& Diag1, const QString& DiagCodeT1,
                    const QString& DiagCodeT2, const QString& DiagT, const QString& other, const QString& Dispose,
                    const QString& Memo, const QString& fbrq, const QString& StrJws, const QString& strHys,
                    const QString& StrYjs, const QString& strGms, const QString& StrJzs, const QString& StrHunys,
                    const QString& StrXbs, const QString& StrJiany, const QString& StrCn_diag,
                    const QString& CnDiagCode, const QString& Sxy, const QString& StrFz,
                    const DiagnosisSlots& diagnoses = std::nullopt);

    // Adds the first record of a visit with the patient's next visit number (the highest of all
    // the patient's records plus 1): its mr_id, or 0 after a failure.
    qint32 AddMr(const QString& PatientId, const QString& RegistNo, const QString& DeptCode, const QString& Doctor,
                 const QString& PatientTalk, const QString& ExamSee, const QString& ExamResult,
                 const QString& DiagnosisCode, const QString& DiagnosisCode2, const QString& Diagnosis,
                 const QString& DiagCode1, const QString& DiagCode2, const QString& Diag1, const QString& DiagCodeT1,
                 const QString& DiagCodeT2, const QString& DiagT, const QString& other, const QString& Dispose,
                 const QString& Memo, const QString& fbrq, const QString& StrJws, const QString& strHys,
                 const QString& StrYjs, const QString& strGms, const QString& StrJzs, const QString& StrHunys,
                 const QString& StrXbs, const QString& StrJiany, const QString& StrCn_diag, const QString& CnDiagCode,
                 const QString& Sxy, const QString& StrFz, const DiagnosisSlots& diagnoses = std::nullopt);

    // The doctor accepts the patient: the doctor's DoctorManagePat row when it is missing
    // (other doctors' rows stay as they are), and the visit's regist_status 4.
    void AddManageDoc(const QString& Patient, const QString& RegNo, const QString& strname, const QString& CardNO,
                      const QString& Operator);

    // Stores a new record template: its model_id, or 0 after a failure. Property is a whole
    // number (0 to 3 by the screens).
    qint32 AddMrModel(const QString& ModelCode, const QString& ModelName, const QString& DeptCode,
                      const QString& Creater, const QString& loginId, const QString& Property,
                      const QString& PatientTalk, const QString& ExamSee, const QString& ExamResult,
                      const QString& diagcode, const QString& DiagCode2, const QString& Diag,
                      const QString& Diag_code, const QString& Diag_code2, const QString& Diag1,
                      const QString& Diag_codeT, const QString& Diag_codeT2, const QString& DiagT,
                      const QString& other, const QString& Dispose, const QString& inputCode, const QString& StrJws,
                      const QString& strHys, const QString& StrYjs, const QString& strGms, const QString& StrJzs,
                      const QString& StrHunys, const QString& StrXbs, const QString& StrJiany,
                      const QString& StrCn_diag, const QString& CnDiagCode, const QString& strMemo);

    // Rewrites every column of the template ModelId (decimal text). No result; the screens check
    // the owner.
    void UpdateMrModel(const QString& ModelId, const QString& ModelCode, const QString& ModelName,
                       const QString& DeptCode, const QString& Creater, const QString& loginId,
                       const QString& Property, const QString& PatientTalk, const QString& ExamSee,
                       const QString& ExamResult, const QString& diagcode, const QString& DiagCode2,
                       const QString& Diag, const QString& Diag_code, const QString& Diag_code2, const QString& Diag1,
                       const QString& Diag_codeT, const QString& Diag_codeT2, const QString& DiagT,
                       const QString& other, const QString& Dispose, const QString& inputCode, const QString& StrJws,
                       const QString& strHys, const QString& StrYjs, const QString& strGms, const QString& StrJzs,
                       const QString& StrHunys, const QString& StrXbs, const QString& StrJiany,
                       const QString& StrCn_diag, const QString& CnDiagCode, const QString& strMemo);
};
