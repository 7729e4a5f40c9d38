/*
 * Takes payments from a patient's card account and writes the card log. The two payment methods
 * share pay(), which works on whichever connection it is handed: one opens and commits its own,
 * the other runs inside the caller's transaction and turns the overdraft check on. pay() first
 * locks the receipt counter, then checks the person, the card position and the balances, and only
 * after that takes a number, writes the detail line and lowers the balances. A refusal shows a
 * warning and an error is thrown; the public methods turn both into false.
 */
#include "workstation/data/cardmanage.h"

#include "platform/data/literals.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/seams/messages.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/registrationtables.h"
#include "workstation/data/writer.h"

#include <QDateTime>

using platform::data::RecordsetPtr;
using platform::data::dateLiteral;
using platform::data::textLiteral;
using platform::runtime::Currency;
using namespace outpdata;

namespace {

const QString kSource = QStringLiteral("ClsCardManage.ReChargeICCard");

void warn(const QString& text)
{
    platform::seams::messageBox(nullptr, platform::seams::Icon::Exclamation, QStringLiteral("IC卡扣费"), text);
}

// Columns and values are matched by position, and the values must already be SQL literals, since
// nothing is quoted here.
QString insert(const QString& table, const QStringList& columns, const QStringList& values)
{
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(u',') +
           QStringLiteral(") values (") + values.join(u',') + u')';
}

Currency balance(const QVariant& v, const char16_t* column)
{
    if (v.isNull() || !v.isValid())
        Raise(94, kSource, QString::fromUtf16(column) + QStringLiteral(" 为空值，无法扣费"));
    return platform::runtime::CCur(v.toDouble());
}

// The payment's statements on w; false after a refusal (nothing written).
bool pay(WriterConnection& w, const QString& card, const QString& person, Currency costs, const QString& status,
         const QString& note, bool refuseOverdraft)
{
    // Shared by the locking update and the later select, so that the row locked is the row read.
    const QString sequenceWhere = QStringLiteral(" where Sequence_Name = 'CardRcptNo' and sequence_sub = '99'");
    // Takes the sequence row's lock before anything is read.
    w.run(QStringLiteral("update hiscomm.dbo.Sequence_dict set Current_No = Current_No") + sequenceWhere);

    const RecordsetPtr account = w.run(
        QStringLiteral("select a.PrepaymentsUse, a.prepayments, b.Card_Position from outpadm.dbo.outp_patient_master a "
                       "left join [outpdoctor].[dbo].[CardMoney_Master] b on a.HCard_No = b.Card_No and a.personNO = "
                       "b.personNO where a.HCard_No = ") +
        textLiteral(card) + QStringLiteral(" and a.personNO = ") + textLiteral(person));
    if (!account->isOpen() || account->eof()) {
        warn(QStringLiteral("没有得到IC卡的个人信息"));
        return false;
    }
    // The left join gives Null here when the card has no CardMoney_Master row; that is accepted,
    // and only a position other than "正常" refuses the payment.
    const QVariant position = account->value(u"Card_Position");
    if (!position.isNull() && position.isValid() && position.toString() != u"正常") {
        warn(QStringLiteral("此IC卡已挂失，不能进行扣费操作。"));
        return false;
    }
    const Currency usable = balance(account->value(u"PrepaymentsUse"), u"PrepaymentsUse");
    // Called only for its Null check: Null minus an amount stays Null in SQL, so the update below
    // would not record the payment in this balance.
    balance(account->value(u"prepayments"), u"prepayments");
    if (refuseOverdraft && usable < costs) {
        warn(QStringLiteral("账户余额不能小于扣费金额，请充值。"));
        return false;
    }

    const RecordsetPtr seq = w.run(QStringLiteral("select Current_No from [hiscomm].[dbo].[Sequence_dict]") +
                                   sequenceWhere);
    QString current = QStringLiteral("00000000");
    QString receipt = QStringLiteral("99000001");
    if (seq->isOpen() && !seq->eof()) {
        current = Common::TrimValue(seq->value(u"Current_No"));
        bool ok = false;
        // A stored 99000041 gives receipt 99000042. Text that is no number, is negative or
        // overflows 64 bits ends the payment before the detail line is written.
        const qlonglong n = current.toLongLong(&ok);
        if (!ok || n < 0)
            Raise(13, kSource, QStringLiteral("卡收据号不是数字：“") + current + QStringLiteral("”"));
        receipt = QString::number(n + 1);
    }
    w.run(QStringLiteral("exec hiscomm.dbo.Up_Sequence 'CardRcptNo', '99', ") + textLiteral(current));

    const QString amount = platform::runtime::CStr(-costs);
    w.run(insert(QStringLiteral("outpdoctor..CardMoney_Detail"), columns::CardMoneyDetail(),
                 {textLiteral(receipt), textLiteral(person), textLiteral(card), textLiteral(amount),
                  textLiteral(glbPublic::gUserName),
                  dateLiteral(QDateTime::currentDateTime()), QStringLiteral("''"), textLiteral(status),
                  textLiteral(note)}));

    // The parentheses keep a negative amount one operand: -5 gives "PrepaymentsUse - (-5)", which
    // adds 5.
    const QString cost = u'(' + platform::runtime::CStr(costs) + u')';
    w.run(QStringLiteral("update outpadm.dbo.outp_patient_master set PrepaymentsUse = PrepaymentsUse - ") + cost +
          QStringLiteral(", prepayments = prepayments - ") + cost + QStringLiteral(" where personNO = ") +
          textLiteral(person));
    return true;
}

}  // namespace

bool ClsCardManage::ReChargeICCard(const QString& HcardNo, const QString& PerNo, Currency costs,
                                   const QString& Status, const QString& TheCZFlag)
{
    try {
        WriterConnection w;
        // A refusal returns before commit is reached; the last argument lets this form overdraw.
        if (!pay(w, HcardNo, PerNo, costs, Status, TheCZFlag, false))
            return false;
        w.commit();
        return true;
    } catch (...) {
        ReportFailure();
        return false;
    }
}

bool ClsCardManage::ReChargeICCard(WriterConnection& joined, const QString& HcardNo, const QString& PerNo,
                                   Currency costs, const QString& Status, const QString& TheCZFlag)
{
    try {
        // An error can strike after the detail line was inserted, so false may leave part of the
        // payment in the caller's open transaction, which must then not be committed.
        return pay(joined, HcardNo, PerNo, costs, Status, TheCZFlag, true);
    } catch (...) {
        ReportFailure();
        return false;
    }
}

// Works through a gateway made here and takes no WriterConnection, so the line does not belong to
// a payment's transaction.
bool ClsCardManage::CardMoneyLog(const QString& HcardNo, const QString& strLog)
{
    try {
        auto gateway = fennrow_core::NewGateway();
        fennrow_core::ExecuteSQLText(*gateway, insert(QStringLiteral("outpdoctor.dbo.CardMoney_Log"),
                                                      columns::CardMoneyLog(),
                                                      {textLiteral(HcardNo), textLiteral(strLog),
                                                       textLiteral(glbPublic::gUserName),
                                                       dateLiteral(QDateTime::currentDateTime())}));
        return true;
    } catch (...) {
        ReportFailure();
        return false;
    }
}
