#pragma once
// Payments from a patient's card account.
//
// ReChargeICCard books one payment in one transaction: the card must belong to the person
// and be usable ("正常", or no card row), the card receipt number is the stored
// hiscomm Sequence_dict 'CardRcptNo'/'99' number plus one ("99000001" without a row, which
// Up_Sequence then creates), one CardMoney_Detail line holds the negative amount, and both
// balances of the person's rows go down by the amount in the statement itself (a negative
// amount credits). The sequence row is locked by the first statement, so two payments never
// read the same number.
//
// Alone it runs on a connection of its own and may leave the balance below zero. A
// registration passes its own connection: the payment joins that transaction (committed or
// rolled back with the registration) and is refused when the usable balance is below the
// amount.
#include "platform/runtime/currency.h"

#include <QString>

namespace outpdata {
class WriterConnection;
}

class ClsCardManage {
public:
    // True when the payment was committed. Refusals are warnings titled "IC卡扣费" and
    // write nothing; errors go to glbPublic::ReportError.
    bool ReChargeICCard(const QString& HcardNo, const QString& PerNo, platform::runtime::Currency costs,
                        const QString& Status, const QString& TheCZFlag);
    // The same inside the caller's open transaction, which it neither commits nor rolls
    // back; False after a refusal or a reported error (the caller then rolls back).
    bool ReChargeICCard(outpdata::WriterConnection& joined, const QString& HcardNo, const QString& PerNo,
                        platform::runtime::Currency costs, const QString& Status, const QString& TheCZFlag);

    // Appends a line to CardMoney_Log through the SQL gateway; True when written.
    bool CardMoneyLog(const QString& HcardNo, const QString& strLog);
};
