#pragma once
// ClsPresc: the writer of what a doctor orders for a visit. It holds no state: a caller makes
// one for a save and drops it. Each save opens its own connection and transaction and leaves
// all of its rows or none (see writer.h for the failure path).
//
// Number fields of the order lines (fields 0, 11, 13, 14, 18, 19, 21, 27, 28, 30, 31) and the
// two totals arrive as grid text; each is parsed (blanks trimmed, a plain decimal) and written
// as that number. An empty field or one that is not a number fails the save, naming the line
// and the column, before anything is kept.
#include "workstation/data/orderdetail.h"

#include <QString>

class ClsPresc {
public:
    // Saves one drug prescription or treatment order: a number from the pharmacy's sequence,
    // the presc_master row, one presc_detail row per line (drug lines, class "a" or "b" in any
    // case, checked against the batch's usable stock first), and the doctor's DoctorManagePat
    // row (inserted with PrescNumber 1, or counted up by a save holding a drug line). True when
    // committed; LbPrescNo then holds the new number, and "" after a failure.
    bool AddPresc(const QString& strRegist_NO, const QString& strpatient_id, const QString& strname,
                  const QString& strname_phonetic, const QString& strsex, const QString& lngage,
                  const QString& strinentity, const QString& strcharge_type, const QString& strUnit_In_Contract,
                  const QString& vartotal_costs, const QString& vartotal_charges, const QString& stroperator,
                  const QString& strRCPT_NO, const QString& strOrder_dept, const QString& strPrescFlag,
                  const QString& strVisit_no, const QString& CardNO, const QString& IsDj, const QString& Memo,
                  const OrderDetailArray& prescD, const QString& StrDiag, QString& LbPrescNo);

    // Saves an examination or laboratory request: a request number (prefix by kind, "J"
    // examination, "H" laboratory, "S" operation, "M" else; then the department part; from
    // hiscomm App_Master, advanced by Up_AppMaster), put into gLastRequestNo as soon as it is
    // taken; a prescription number; the request's presc_master row; its lines without a stock
    // check; the doctor's row when missing. strVisit_no, ExamSubClass, StrTestCause,
    // StrSpecimen, StrSpecimennotes, StrClinSymp, StrPhySign, StrNotice, StrReqMemo and
    // Birth_date are not used.
    bool AddPrescSQD(const QString& strRegist_NO, const QString& strpatient_id, const QString& strname,
                     const QString& strname_phonetic, const QString& strsex, const QString& lngage,
                     const QString& strinentity, const QString& strcharge_type, const QString& strUnit_In_Contract,
                     const QString& vartotal_costs, const QString& vartotal_charges, const QString& stroperator,
                     const QString& strRCPT_NO, const QString& strOrder_dept, const QString& strPrescFlag,
                     const QString& strVisit_no, const QString& CardNO, const QString& IsDj, const QString& Memo,
                     const QString& ExamClass, const QString& ExamSubClass, const QString& StrPerformBy,
                     const QString& StrTestCause, const QString& StrSpecimen, const QString& StrSpecimennotes,
                     const QString& StrClinSymp, const QString& StrPhySign, const QString& StrClinDiag,
                     const QString& StrNotice, const QString& StrReqMemo, const QString& Birth_date,
                     const OrderDetailArray& prescD, QString& LbPrescNo, const QString& Exam_class,
                     const QString& Exam_BB, const QString& Exam_JJFlag, const QString& Exam_Demo);

    // Writes one exam.exam_appoints row from the 48 values, each as a text, on its own
    // connection without a transaction. It takes no request number; DeptCode is not used.
    void Insertexamappoints(
        const QString& strexam_no, const QString& strpatient_id, const QString& strvisit_id, const QString& strname,
        const QString& strname_phonetic, const QString& strsex, const QString& strbirth_date,
        const QString& strbirth_place, const QString& stridentity_Name, const QString& strcharge_type,
        const QString& straddress, const QString& strPhone, const QString& strexam_class,
        const QString& strexam_sub_class, const QString& strtest_cause, const QString& StrSpecimen,
        const QString& strspecimen_notes, const QString& strspecimen_Reve_Date, const QString& strclin_symp,
        const QString& strphys_sign, const QString& strrelevant_lab_test, const QString& strrelevant_diag,
        const QString& strclin_diag, const QString& strexam_mode, const QString& strdevice,
        const QString& strPERFORMED_BY, const QString& strpatient_source, const QString& strfacility,
        const QString& strreq_date, const QString& strreq_dept, const QString& strreq_doctor,
        const QString& strreq_memo, const QString& strappoint_date, const QString& StrNotice,
        const QString& strperform_date, const QString& strreport_date, const QString& strtechnician,
        const QString& strreporter, const QString& strverify, const QString& strresult_status,
        const QString& strcosts, const QString& strcharges, const QString& strcharge_flag,
        const QString& strperform_flag, const QString& strexam_flag, const QString& strRCPT_NO,
        const QString& strEntered_by, const QString& strExam_Cancel_Flag, const QString& DeptCode);
};

// The statements of the prescription writers, shared by every ClsPresc save.
namespace outpdata::presc {

inline constexpr char16_t SequenceCall[] = u"exec PhamstoreNew.dbo.Get_Sequence  'MZPresc'  ";

// The fields of a presc_master row that every save passes the same way.
struct MasterFields {
    QString Regist_NO, patient_id, name, name_phonetic, sex, age, inentity, charge_type, Unit_In_Contract,
        total_costs, total_charges, operator_, RCPT_NO, Order_dept, PrescFlag, Visit_no, CardNO, IsDj, Memo;
};

QString MasterInsert(const QString& prescNo, const MasterFields& m, const QString& diag);
QString RequestMasterInsert(const QString& prescNo, const MasterFields& m, const QString& examNo,
                            const QString& diag, const QString& examClass, const QString& examBB,
                            const QString& examJJFlag, const QString& examDemo);
QString DetailInsert(const QString& prescNo, const OrderDetailArray& lines, int line);
QString StockLookup(const OrderDetailArray& lines, int line);
QString DoctorRowLookup(const QString& registNo, const QString& doctor);
QString DoctorRowInsert(const QString& registNo, const QString& patientId, const QString& patientName,
                        const QString& doctor, const QString& prescNo, int prescNumber, const QString& cardNo);
QString DoctorRowCountUp(const QString& registNo, const QString& doctor);

// Whether a line is a drug line (class "a" or "b", any case).
bool IsDrugLine(const OrderDetailArray& lines, int line);

// The request number's parts: the prefix letter of a kind and the department part of a
// performing department.
QString RequestPrefix(const QString& examClass);
QString RequestDeptPart(const QString& performBy);

}  // namespace outpdata::presc
