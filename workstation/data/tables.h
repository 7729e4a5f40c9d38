/*
 * Hands out each writer's column names as one shared list in which position carries the meaning:
 * moving, adding or dropping a name shifts every later value bound in the same order. Each
 * function builds its list in a local static on its first call, which C++ does once even with
 * several threads, and the reference returned stays valid until the program ends. RequestMaster is
 * cut from PrescMaster, so a change there can reach both. The registration lists live in the same
 * namespace, so a function name may not be used in both headers.
 */
#pragma once
// The column lists of the rows the outpatient writers insert, in the order of their inserts.
// Every insert names its columns, so a hospital's table may hold them in another order; the
// embedded schema keeps them first and in this order (its test checks it).
#include <QStringList>

namespace outpdata::columns {

// outpdoctor.presc_master of a drug prescription or treatment order.
inline const QStringList& PrescMaster()
{
    // HCard_no is the 21st name and Diag the 22nd. RequestMaster takes the first 21 by count, so a
    // column put in before Diag would push HCard_no out of the requests, while one added after
    // Diag leaves them as they are.
    static const QStringList c = {"Presc_No", "Regist_NO", "Patient_Id", "name", "name_phonetic", "sex", "age",
                                  "inentity", "charge_type", "unit_in_contract", "visit_date", "total_costs",
                                  "total_charges", "operator", "rcpt_no", "Order_dept", "PrescFlag", "Visit_no",
                                  "CDrug_DJ", "Cdrug_Memo", "HCard_no", "Diag"};
    return c;
}

// outpdoctor.presc_master of a request: the first 21 columns above, then the request's.
inline const QStringList& RequestMaster()
{
    // mid(0, 21) keeps indexes 0 to 20, Presc_No to HCard_no, and leaves out Diag, because the
    // request names its own diag after exam_no and an insert may not name a column twice. The
    // result has 21 + 6 = 27 names. Calling PrescMaster() builds its list first if need be, so no
    // start-up order matters.
    static const QStringList c = PrescMaster().mid(0, 21) +
                                 QStringList{"exam_no", "diag", "Exam_class", "Exam_BB", "Exam_JJFlag", "Exam_Demo"};
    return c;
}

// outpdoctor.presc_detail: the number, then one column per field of the order-line array.
inline const QStringList& PrescDetail()
{
    // With the number at index 0, field k of an order line (counted from 0) stands at index k + 1:
    // item_code is index 6 for field 5, amount index 14 for field 13. The 38 names thus cover 37
    // fields.
    static const QStringList c = {
        "Presc_no", "Presc_sno", "item_class", "rcpt_class", "rcpt_on_inp_class", "class_on_reckoning", "item_code",
        "item_name", "item_spec", "batch_no", "package_spec", "package_unit", "repetition", "performed_by", "amount",
        "price", "units", "order_dept", "order_doctor", "costs", "charges", "perform_stat", "presctype", "subj_code",
        "package", "Frequency", "Dosage", "Usage", "order_no", "order_sub_no", "FREQ_DETAIL", "daynum",
        "PROVIDED_INDICATOR", "perform_nurse", "Skin_result", "perform_result", "tym", "tymdm"};
    return c;
}

// outpdoctor.DoctorManagePat as the writers create it.
inline const QStringList& DoctorManagePat()
{
    static const QStringList c = {"Regist_NO", "Patient_ID", "Patient_Name", "Order_Doctor",
                                  "Presc_no", "PrescNumber", "card_no"};
    return c;
}

// outpdoctor.outp_med_rec after its identity mr_id.
inline const QStringList& OutpMedRec()
{
    // The identity is left out because the database assigns it. Two look-alike groups follow each
    // other, diag_code1, diag_code2, diagnos1 and then diag_codet1, diag_codet2, diagnos2; only
    // the t tells their codes apart.
    static const QStringList c = {"Patient_ID", "visit_id", "regist_no", "dept_code", "Doctor", "patient_talk",
                                  "exam_see", "exam_result", "diagnosis_code", "diagnosis_code2", "diagnosis",
                                  "diag_code1", "diag_code2", "diagnos1", "diag_codet1", "diag_codet2", "diagnos2",
                                  "other", "dispose", "memo", "fbrq", "jws", "hys", "yjs", "gms", "jzs", "hunys",
                                  "xbs", "jiany", "cn_diag", "xy", "cn_diagCode", "fzbz"};
    return c;
}

// outpdoctor.outp_mr_model after its identity model_id.
inline const QStringList& OutpMrModel()
{
    // The spelling patiend_talk belongs to this list, patient_talk to OutpMedRec. The orders
    // differ too (memo is last here but 20th there), so values cannot be carried from one list to
    // the other by index.
    static const QStringList c = {"model_code", "model_name", "dept_code", "creater", "login_id", "property",
                                  "patiend_talk", "exam_see", "exam_result", "diagnosis_code", "diagnosis_code2",
                                  "diagnosis", "other", "dispose", "input_code", "diag_code1", "diag_code2",
                                  "diagnos1", "diag_codet1", "diag_codet2", "diagnos2", "jws", "hys", "yjs", "gms",
                                  "jzs", "hunys", "xbs", "jiany", "cn_diag", "cn_diagCode", "memo"};
    return c;
}

// exam.exam_appoints as Insertexamappoints writes it.
inline const QStringList& ExamAppoints()
{
    // With 48 names, check a change by index: performed_by is 25, costs 40 and Exam_Cancel_Flag
    // 47.
    static const QStringList c = {
        "exam_no", "patient_id", "visit_id", "name", "name_phonetic", "sex", "birth_date", "birth_place",
        "identity_Name", "charge_type", "address", "phone", "exam_class", "exam_sub_class", "test_cause", "specimen",
        "specimen_notes", "specimen_Reve_Date", "clin_symp", "phys_sign", "relevant_lab_test", "relevant_diag",
        "clin_diag", "exam_mode", "device", "performed_by", "patient_source", "facility", "req_date", "req_dept",
        "req_doctor", "req_memo", "appoint_date", "notice", "perform_date", "report_date", "technician", "reporter",
        "verify", "result_status", "costs", "charges", "charge_flag", "perform_flag", "exam_flag", "rcpt_no",
        "Entered_by", "Exam_Cancel_Flag"};
    return c;
}

// outpbill.OUTP_RCPT_MASTER.
inline const QStringList& OutpRcptMaster()
{
    // Three receipt numbers share the row: Rcpt_No at index 0, refunded_rcpt_no at 14 and
    // WardRcpt_no at 20.
    static const QStringList c = {"Rcpt_No", "Patient_Id", "name", "name_phonetic", "sex", "age", "inentity",
                                  "charge_type", "unit_in_contract", "visit_date", "total_costs", "total_charges",
                                  "operator", "charge_flag", "refunded_rcpt_no", "acct_no", "dept_code",
                                  "checkout_affirm", "chargeup_operator", "Rcpt_type", "WardRcpt_no", "WardAcct_no",
                                  "State_Flag", "QybVisitNo", "QybRefund", "QybCardNo"};
    return c;
}

// outpbill.outp_charge_detail.
inline const QStringList& OutpChargeDetail()
{
    // The 17 names from item_class to order_doctor run as in PrescDetail, two places further on.
    // After them the lists part: perform_by is an extra column beside performed_by, presc_type has
    // an underscore, and Dosage comes before Frequency.
    static const QStringList c = {
        "visit_date", "visit_no", "rcpt_no", "rcpt_sno", "item_class", "rcpt_class", "rcpt_on_inp_class",
        "class_on_reckoning", "item_code", "item_name", "item_spec", "batch_no", "package_spec", "package_unit",
        "repetition", "performed_by", "amount", "price", "units", "order_dept", "order_doctor", "perform_by", "costs",
        "charges", "perform_stat", "presc_type", "subj_code", "package", "Dosage", "Frequency"};
    return c;
}

// phamstorenew.Outp_Presc_Master_Temp, the pharmacy's queue.
inline const QStringList& OutpPrescMasterTemp()
{
    // Reprtition and Identitys are the names an insert has to use here, unlike repetition in
    // PrescDetail.
    static const QStringList c = {"Presc_No", "Presc_Date", "Patient_ID", "Name", "Name_Phonetic", "Sex", "Age",
                                  "Identitys", "Charge_Type", "Unit_In_Contract", "Presc_Type", "Presc_Source",
                                  "Reprtition", "Performed_By", "Ordered_By", "Order_Doctor", "Operator", "Totals",
                                  "Rcpt_No", "presc_flag", "ZYZZ", "ZYYF", "PrescNum", "OperName", "CDrug_DJ",
                                  "MBFlag"};
    return c;
}

// phamstorenew.Outp_Presc_Detail_Temp.
inline const QStringList& OutpPrescDetailTemp()
{
    // A batch is named by Batch_Time here, not by batch_no as in PrescDetail, and Dosage again
    // precedes Frequency.
    static const QStringList c = {"Presc_No", "Presc_SNo", "ITEM_NO", "Pham_Code", "Pham_Spec", "Batch_Time",
                                  "Package_Spec", "Package_Unit", "Quantity", "Package_Amount", "Costs", "Charges",
                                  "Dosage", "Frequency", "DPrescType", "DPrescNo", "OrderNo", "OrderSubNo", "DMemo"};
    return c;
}

}  // namespace outpdata::columns
