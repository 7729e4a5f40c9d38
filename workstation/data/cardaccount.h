#pragma once
// ClsOutPat: a patient of the card program (outpadm outp_patient_master) and the patient's
// card accounts (outpdoctor CardMoney_Master), each call one transaction.
//
// Add creates the patient and the card account and returns the new person number: in the
// company-clinic edition (gHealthRoomEdition) drawn first from outpdoctor.dbo.get_sequence 3
// and written with at least six digits into the new rows (so no other patient holding a
// reused card number is renumbered); otherwise the identity of the new patient row.
// UpDate changes the patient of a person number, adds the amounts to the stored balances in
// the statement, and updates the card's account of that person or adds one for a further
// card. The password argument is the digest (JiaMi::MD5Hex), stored as given.
//
// The amounts, Add's visit count and UpDate's person number must be numbers: anything else
// fails the call before a statement runs. Failures: Add gives empty text, UpDate "False".
#include <QString>

class ClsOutPat {
public:
    QString Add(const QString& HcardNo, const QString& PatientId, const QString& IdNO, const QString& VisitNo,
                const QString& YbCardNo, const QString& strname, const QString& ChargeType, const QString& strsex,
                const QString& BirthDay, const QString& Nation, const QString& Unit, const QString& Phone,
                const QString& Telephone, const QString& Address, const QString& ChargeUpSign,
                const QString& Prepayments, const QString& PrepaymentsUse, const QString& Operator,
                const QString& strPassWord, const QString& strCard_type, const QString& strDemo,
                const QString& StrCardPosition, const QString& NamePy);
    QString UpDate(const QString& PerNo, const QString& HcardNo, const QString& PatientId, const QString& IdNO,
                   const QString& VisitNo, const QString& YbCardNo, const QString& strname, const QString& ChargeType,
                   const QString& strsex, const QString& BirthDay, const QString& Nation, const QString& Unit,
                   const QString& Phone, const QString& Telephone, const QString& Address,
                   const QString& ChargeUpSign, const QString& Prepayments, const QString& PrepaymentsUse,
                   const QString& Operator, const QString& strPassWord, const QString& strCard_type,
                   const QString& strDemo, const QString& StrCardPosition, const QString& NamePy);
};
