// ClinicType, OutpCheckMaster and OutpPatientMaster: clinic types, cashiers' account checks and
// the patients' prepayment accounts.
#include "outpservice/classes.h"

namespace marvessa {

using platform::automation::optional;
using platform::service::optionalCurrency;
using platform::service::optionalText;

// Writes and reads three kinds of outpadm records by composing SQL text: clinic types with a
// running serial number, account checks that are only inserted, and patient prepayment accounts
// that are inserted, changed and looked up. Each info() publishes its class's methods with
// argument names in parameter order; a call then turns its arguments into literals through t(),
// Values or SetClauses and hands the finished text to a helper of ServiceObject. No class keeps
// state between calls. The patient account's writing methods answer with a text, those of the
// other two classes return nothing.
const platform::automation::ClassInfo& ClinicType::info()
{
    // Built on the first call and kept for the life of the program, because library() stores the
    // address of this object. dispId(3) follows Add in the chain and fixes a dispatch number,
    // which Automation clients may have bound to, so keep it.
    static const auto ci = builder<ClinicType>("ClinicType")
                               .method("Add", &ClinicType::Add, {"ClinicType"})
                               .dispId(3)
                               .method("Find", &ClinicType::Find)
                               .build();
    return ci;
}

// Numbering and insert are one writeNumbered call: it gets the query, the name of the column to
// read, a lambda that turns the number into the insert, and the failure mode. Serials count per
// type: if the type's highest is 2 the query yields 3, and for a new type Max is null, which
// isnull turns into 0, so it starts at 1.
void ClinicType::Add(const QString& ClinicType)
{
    // Converted once, so the query and the insert use the same literal.
    const QString type = t(ClinicType);
    // The new type goes into the dictionary its number is read from and Find lists.
    writeNumbered(QStringLiteral("Select isnull(Max(Serial_No),0) + 1 As SerialNo from outpadm.dbo.Clinic_Type_Dict "
                                 "WHere Clinic_Type='") +
                      type + u'\'',
                  QStringLiteral("SerialNo"),
                  [&](short serialNo) {
                      // The lambda captures by reference, so it must run before Add returns. The
                      // serial goes in as a bare number, without apostrophes.
                      return QStringLiteral("Insert into outpadm.dbo.Clinic_Type_Dict(Clinic_Type,Serial_No) values('") +
                             type + QStringLiteral("',") + SqlShort(serialNo) + u')';
                  },
                  Failure::StatementAndMessage);
}

ObjectPtr ClinicType::Find()
{
    return find(QStringLiteral("Select * From outpadm.dbo.Clinic_Type_Dict "), Failure::StatementAndMessage);
}

// ---- OutpCheckMaster -------------------------------------------------------------------------

const platform::automation::ClassInfo& OutpCheckMaster::info()
{
    static const auto ci = builder<OutpCheckMaster>("OutpCheckMaster")
                               .method("Add", &OutpCheckMaster::Add,
                                       {"Operator", "AcctDate", "ACCTNO", "TotalNums", "TotalInNums", "TOTALCOSTS",
                                        "TOTALINCOME", "REFUNDCOSTS"})
                               .build();
    return ci;
}

void OutpCheckMaster::Add(const QString& Operator, const QDateTime& AcctDate, const QString& ACCTNO, int TotalNums,
                          int TotalInNums, Currency TOTALCOSTS, Currency TOTALINCOME, Currency REFUNDCOSTS)
{
    Values v;
    // The order follows the column list below, not the parameters: ACCTNO comes third in the call
    // but first in the row, and Operator moves from first to third. The two counts and the three
    // amounts have equal types, so a swap among them would compile and fill the wrong columns.
    v.text(ACCTNO).date(AcctDate).text(Operator).number(TotalNums).number(TotalInNums);
    v.money(TOTALCOSTS).money(TOTALINCOME).money(REFUNDCOSTS);
    write(QStringLiteral("insert into Outpadm.dbo.Outp_Check_Master (ACCT_NO, ACCT_DATE, ") +
              QStringLiteral("OPERATOR, TotalNums, TotalInNums, TOTAL_COSTS, TOTAL_INCOME, REFUND_COSTS) values (") +
              v.text() + u')',
          Failure::StatementAndMessage);
}

// ---- OutpPatientMaster -----------------------------------------------------------------------

const platform::automation::ClassInfo& OutpPatientMaster::info()
{
    static const auto ci = builder<OutpPatientMaster>("OutpPatientMaster")
                               .method("Add", &OutpPatientMaster::Add,
                                       {"PatientId", "DiagnostTime", "HealthRecordId", "ChargeUpSign", "PrepayMents",
                                        "PrepayMentsUse"})
                               .method("Update", &OutpPatientMaster::Update,
                                       {"PatientId", optional("PrepayMents"), optional("PrepayMentsUse"),
                                        optional("HealthRecordId"), optional("ChargeUpSign")})
                               .method("Find", &OutpPatientMaster::Find, {"PatientId"})
                               .build();
    return ci;
}

QVariant OutpPatientMaster::Add(const QString& PatientId, short DiagnostTime, const QString& HealthRecordId,
                                const QString& ChargeUpSign, Currency PrepayMents, Currency PrepayMentsUse)
{
    Values v;
    v.text(PatientId).number(DiagnostTime).text(HealthRecordId).text(ChargeUpSign).money(PrepayMents).money(PrepayMentsUse);
    write(QStringLiteral("Insert into outpadm.dbo.outp_patient_master(patient_id,diagnose_time,health_record_id,"
                         "charge_up_sign,prepayments,prepaymentsuse) values(") +
              v.text() + u')',
          Failure::Message);
    return QStringLiteral("OK!");
}

QVariant OutpPatientMaster::Update(const QString& PatientId, const QVariant& PrepayMents,
                                   const QVariant& PrepayMentsUse, const QVariant& HealthRecordId,
                                   const QVariant& ChargeUpSign)
{
    // C++ evaluates this literal before addLiteral sees the variant, so an absent amount must
    // yield an empty text here instead of going through the currency conversion.
    const auto money = [](const QVariant& v) { return given(v) ? SqlCurrency(optionalCurrency(v)) : QString(); };
    SetClauses set;
    // Each clause has two spellings, one to open the list and one with a comma to continue it.
    // With only PrepayMentsUse and ChargeUpSign given, the list opens with " prepaymentsuse=" and
    // goes on with " , charge_up_sign = '".
    set.addLiteral(PrepayMents, QStringLiteral(" prepayments="), QStringLiteral(" prepayments="), money(PrepayMents))
        .addLiteral(PrepayMentsUse, QStringLiteral(" prepaymentsuse="), QStringLiteral(", prepaymentsuse="),
                    money(PrepayMentsUse))
        .add(HealthRecordId, QStringLiteral(" health_record_id= '"), QStringLiteral(" , health_record_id='"))
        .add(ChargeUpSign, QStringLiteral(" charge_up_sign='"), QStringLiteral(" , charge_up_sign = '"));
    // An update with nothing after "set" is not valid SQL, so no statement is sent and the caller
    // gets the text FALSE, not a boolean. ClinicOfRegist::Update refuses the call in the same
    // situation.
    if (set.empty()) {
        completeWithoutStatement();
        return QStringLiteral("FALSE");
    }
    write(QStringLiteral("update outpadm.dbo.outp_patient_master set ") + set.text() +
              QStringLiteral(" where patient_id='") + t(PatientId) + u'\'',
          Failure::StatementSqlStr);
    return QStringLiteral("OK!");
}

ObjectPtr OutpPatientMaster::Find(const QString& PatientId)
{
    QString sql = QStringLiteral("select * from outpadm.dbo.outp_patient_master");
    // An empty id drops the where clause, and the statement then selects the accounts of all
    // patients.
    if (!PatientId.isEmpty())
        sql += QStringLiteral(" where patient_id='") + t(PatientId) + u'\'';
    return findConnected(sql, Failure::Message);
}

}  // namespace marvessa
