#pragma once
// ClsPresc: the writer of what a doctor orders for a visit. It holds no state: a caller makes
// one for a save and drops it. Each save opens its own connection and transaction and leaves
// all of its rows or none (see writer.h for the failure path).
//
// Number fields of the order lines (fields 0, 11, 13, 14, 18, 19, 21, 27, 28, 30, 31) and the
// two totals arrive as grid text; each is parsed (blanks trimmed, a plain decimal) and written
// as that number. An empty field or one that is not a number fails the save, naming the line
// and the column, before anything is kept; so does a count or amount below zero (the totals,
// fields 0, 11, 13, 14, 18, 19, 27, 28, 30: a negative amount would pass the stock check and
// charge nothing back).
#include "workstation/data/orderdetail.h"

#include <QString>

namespace outpdata {
class WriterConnection;
namespace presc {
struct MasterFields;
struct RequestFields;
}  // namespace presc
}  // namespace outpdata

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
    // strcosts and strcharges must be amounts (a plain decimal, not below zero).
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

    // The save with charge (clscharge.cpp): the prescription as AddPresc writes it, flagged "T",
    // with in the same transaction its receipt (a number from the operator's counter), the cash
    // payment, one charge line per line, for strClassType "药品" the pharmacy's queue rows and
    // the stock decrease, and the appointments of its laboratory and examination items. The
    // decrease only takes stock that is there: a batch lowered since the check fails the save.
    // ExamClass, ExamSubClass and StrPerformBy come back as the last appointment group left them.
    // A drug line with another strClassType is refused before anything is written: it would be
    // queued for the pharmacy without a dispensing number.
    bool AddPrescNew(const QString& strRegist_NO, const QString& strpatient_id, const QString& strname,
                     const QString& strname_phonetic, const QString& strsex, const QString& lngage,
                     const QString& strinentity, const QString& strcharge_type, const QString& strUnit_In_Contract,
                     const QString& vartotal_costs, const QString& vartotal_charges, const QString& stroperator,
                     const QString& strRCPT_NO, const QString& strOrder_dept, const QString& strPrescFlag,
                     const QString& strVisit_no, const QString& CardNO, const QString& IsDj, const QString& Memo,
                     QString& ExamClass, QString& ExamSubClass, QString& StrPerformBy, const QString& StrTestCause,
                     const QString& StrSpecimen, const QString& StrSpecimennotes, const QString& StrClinSymp,
                     const QString& StrPhySign, const QString& StrClinDiag, const QString& StrNotice,
                     const QString& StrReqMemo, const QString& Birth_date, const OrderDetailArray& prescD,
                     const QString& StrDiag, const QString& StrJs, const QString& strClassType, QString& LbPrescNo);

    // The steps of AddPrescNew, on its connection and inside its transaction.
    //
    // The next receipt number of the operator gStaffNo ("99" from now on when it is blank):
    // the counter row is locked, read and advanced; the sequence is what follows the operator.
    QString AllocateReceiptNo(outpdata::WriterConnection& w);
    // OUTP_RCPT_MASTER and the cash payment of the whole of total_costs.
    void WriteReceiptMaster(outpdata::WriterConnection& w, const QString& rcptNo, const outpdata::presc::MasterFields& m);
    void WriteChargeLine(outpdata::WriterConnection& w, const QString& rcptNo, const OrderDetailArray& prescD, int line);
    // The dispensing number and the queue master; a sequence without a number fails the save.
    QString WriteDispensingMaster(outpdata::WriterConnection& w, const outpdata::presc::MasterFields& m,
                                  const QString& StrJs, const QString& StrPerformBy, const QString& rcptNo);
    // The queue line, then the batch lowered by the amount while at least `need` (the stock
    // check's need) is usable; otherwise the shortage error.
    void WriteDispensingLine(outpdata::WriterConnection& w, const QString& dispensingNo, const QString& prescNo,
                             const QString& Memo, const OrderDetailArray& prescD, int line, double need);
    // One appointment per laboratory ("C") or examination ("D") group of the receipt's charge
    // lines, with its items; the numbers joined by ",".
    QString BookExamAppointments(outpdata::WriterConnection& w, const QString& rcptNo, const QString& prescNo,
                                 const outpdata::presc::MasterFields& m, const outpdata::presc::RequestFields& r,
                                 QString& ExamClass, QString& ExamSubClass, QString& StrPerformBy);

    // Deletes an uncharged prescription and its lines; the ordering doctor's count of the visit
    // goes down by one (drug orders, never below 0). A charged one is refused with a box. The
    // count-down mirrors the count-up of the saves (the ordering doctor's row, raised by drug
    // orders only): lowering every doctor's row of the visit, whatever the order, would lower
    // counts that the order never raised and take them below zero.
    bool DelPresc(const QString& prescNo, const QString& RegistNo);
    // Voids a charged order: the pharmacy's pending rows withdrawn and their stock given back
    // (IsPham), or the appointments cancelled; the prescription "C", the receipt state 1. One
    // transaction from the first read; refusals show a box and change nothing.
    bool PrescReturn(const QString& prescNo, bool IsPham);
};

// The statements of the prescription writers, shared by every ClsPresc save.
namespace outpdata::presc {

inline constexpr char16_t SequenceCall[] = u"exec PhamstoreNew.dbo.Get_Sequence  'MZPresc'  ";

// The fields of a presc_master row that every save passes the same way.
struct MasterFields {
    QString Regist_NO, patient_id, name, name_phonetic, sex, age, inentity, charge_type, Unit_In_Contract,
        total_costs, total_charges, operator_, RCPT_NO, Order_dept, PrescFlag, Visit_no, CardNO, IsDj, Memo;
};

// The appointment values of a save with charge.
struct RequestFields {
    QString TestCause, Specimen, Specimennotes, ClinSymp, PhySign, ClinDiag, Notice, ReqMemo, Birth_date;
};

// The pinyin of the patient's name as the orders' name_phonetic columns (20 characters) hold
// it. The pinyin is made from the name, a syllable and a blank a character, so a long name
// gives more than the columns hold: it keeps its first syllables.
QString NamePhonetic(const QString& pinyin);

// An insert naming its columns.
QString InsertStatement(const QString& table, const QStringList& columns, const QStringList& values);
// The line inserts of a prescription (outpdoctor.dbo.Presc_Detail), made before its number is
// taken: each line's text takes the number when it is known.
class DetailInserts {
public:
    explicit DetailInserts(const OrderDetailArray& lines);
    QString at(int line, const QString& prescNo) const;

private:
    QStringList tails_;  // each line's values after the number
};
// Every number of the master and the lines, as the inserts write them: a bad one raises before
// the first statement. Gives the line inserts so made.
DetailInserts CheckNumbers(const MasterFields& m, const OrderDetailArray& lines);
// The new prescription number from the sequence; none fails the save.
QString TakePrescNo(WriterConnection& w);
// The stock check of a drug line; its need (amount × repetition).
double CheckStock(WriterConnection& w, const OrderDetailArray& lines, int line);

QString MasterInsert(const QString& prescNo, const MasterFields& m, const QString& diag);
QString RequestMasterInsert(const QString& prescNo, const MasterFields& m, const QString& examNo,
                            const QString& diag, const QString& examClass, const QString& examBB,
                            const QString& examJJFlag, const QString& examDemo);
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
