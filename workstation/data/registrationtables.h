#pragma once
// The column lists of the rows the registration and card-account writers insert, in the order
// of their inserts (every insert names its columns; the embedded schema keeps them first and
// in this order, which its test checks).
#include <QStringList>

namespace outpdata::columns {

// outpadm.clinic_master of a registered visit.
inline const QStringList& ClinicMaster()
{
    static const QStringList c = {"Regist_NO", "visit_date", "Visit_No", "clinic_id", "Time_Desc", "patient_id",
                                  "name", "sex", "age", "charge_type", "Unit_In_Contract", "First_visit",
                                  "visit_dept", "doctor", "regist_status", "regist_date", "Operator",
                                  "returned_date", "returned_operator", "Clinic_Type", "MR_PROVIDED_FLAG",
                                  "Day_Of_Week", "HCard_no", "hcardno"};
    return c;
}

// outpadm.Clinic_Detail: one fee row of a visit.
inline const QStringList& ClinicDetail()
{
    static const QStringList c = {"Regist_NO", "Visit_Date", "Item_Class", "Item_Code", "Item_Spec",
                                  "price", "Sub_No", "Charge_Item", "Visit_No", "clinic_id",
                                  "Costs", "Item_Name", "Rcpt_no"};
    return c;
}

// outpadm.outp_patient_master: a patient of the card program (personno last, written only by
// the company-clinic edition).
inline const QStringList& OutpPatientMaster()
{
    static const QStringList c = {"HCard_NO", "patient_id", "id_no", "diagnose_time", "health_record_id", "name",
                                  "charge_type", "sex", "birthday", "nation", "unit", "phone", "telephone",
                                  "address", "charge_up_sign", "prepayments", "prepaymentsuse", "operator",
                                  "create_date", "name_phonetic", "personno"};
    return c;
}

// outpdoctor.CardMoney_Master: a card account.
inline const QStringList& CardMoneyMaster()
{
    static const QStringList c = {"Card_No", "Name", "Sex", "Brithday", "PassWord", "Identity_no", "Card_type",
                                  "Demo", "Card_Position", "personno"};
    return c;
}

// outpdoctor.CardMoney_Detail: one payment from a card.
inline const QStringList& CardMoneyDetail()
{
    static const QStringList c = {"rcpt_no", "PersonNO", "Card_No", "Amount", "Operator", "Operator_Date",
                                  "Operator_NO", "Status", "Demo"};
    return c;
}

// outpdoctor.CardMoney_Log.
inline const QStringList& CardMoneyLog()
{
    static const QStringList c = {"Card_No", "Description", "Operater", "Creat_Date"};
    return c;
}

}  // namespace outpdata::columns
