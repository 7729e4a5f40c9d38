/*
 * Registers a patient together with a card account, and changes both later. The patient row and
 * the card row are tied by the person number, so Add must obtain that number from the first
 * insert, or from a sequence, before it can write the second. Each method sends its writes through
 * one WriterConnection and commits once at the end; an exception skips the commit, is reported and
 * becomes a return value. SQL is put together as text, with strings passing through textLiteral
 * and amounts through DecimalLiteral.
 */
#include "workstation/data/cardaccount.h"

#include "platform/data/literals.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/registrationtables.h"
#include "workstation/data/writer.h"

using platform::data::RecordsetPtr;
using platform::data::textLiteral;
using namespace outpdata;

namespace {

// The values must already be SQL literals or expressions, in the order and number of the columns;
// nothing here quotes or counts them.
QString insert(const QString& table, const QStringList& columns, const QStringList& values)
{
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(u',') +
           QStringLiteral(") values (") + values.join(u',') + u')';
}

struct Account {
    QString card, name, sex, birthday, password, identity, cardType, demo, position;
};

// The ten values follow the order of columns::CardMoneyMaster(), not that of the fields of
// Account, so a change to that column list must be made here too.
QString accountInsert(const Account& a, const QString& personNo)
{
    return insert(QStringLiteral("outpdoctor.dbo.CardMoney_Master"), columns::CardMoneyMaster(),
                  {textLiteral(a.card), textLiteral(a.name), textLiteral(a.sex), textLiteral(a.birthday),
                   textLiteral(a.password), textLiteral(a.identity), textLiteral(a.cardType), textLiteral(a.demo),
                   textLiteral(a.position), textLiteral(personNo)});
}

}  // namespace

QString ClsOutPat::Add(const QString& HcardNo, const QString& PatientId, const QString& IdNO, const QString& VisitNo,
                       const QString& YbCardNo, const QString& strname, const QString& ChargeType,
                       const QString& strsex, const QString& BirthDay, const QString& Nation, const QString& Unit,
                       const QString& Phone, const QString& Telephone, const QString& Address,
                       const QString& ChargeUpSign, const QString& Prepayments, const QString& PrepaymentsUse,
                       const QString& Operator, const QString& strPassWord, const QString& strCard_type,
                       const QString& strDemo, const QString& StrCardPosition, const QString& NamePy)
{
    try {
        const QString card = platform::runtime::Trim(HcardNo);
        // Numbers stand in the statement without quotes and so are built by DecimalLiteral. This
        // happens before the connection is opened, so a failure here has written nothing.
        const QString visits = DecimalLiteral(VisitNo, QStringLiteral("VisitNo"), Sign::NonNegative);
        const QString prepayments = DecimalLiteral(Prepayments, QStringLiteral("Prepayments"));
        const QString usable = DecimalLiteral(PrepaymentsUse, QStringLiteral("PrepaymentsUse"));
        // These twenty values match the first twenty patient columns by position. getdate() is
        // left unquoted so that the server fills in its own time.
        QStringList values = {textLiteral(card), textLiteral(PatientId), textLiteral(IdNO), visits,
                              textLiteral(YbCardNo), textLiteral(strname), textLiteral(ChargeType), textLiteral(strsex),
                              textLiteral(BirthDay), textLiteral(Nation), textLiteral(Unit), textLiteral(Phone),
                              textLiteral(Telephone), textLiteral(Address), textLiteral(ChargeUpSign), prepayments,
                              usable, textLiteral(Operator), QStringLiteral("getdate()"), textLiteral(NamePy)};

        WriterConnection w;
        QString personNo;
        // The two editions get the person number at different moments: here it is drawn from a
        // sequence before the insert and written as a twenty-first value, in the other branch the
        // database assigns it during the insert.
        if (glbPublic::gHealthRoomEdition) {
            const RecordsetPtr seq = w.run(QStringLiteral("exec outpdoctor.dbo.get_sequence 3"));
            if (!seq->isOpen() || seq->eof() || seq->value(u"Current_No").isNull())
                Raise(1000, QStringLiteral("outpdoctor.dbo.get_sequence"), QStringLiteral("未取得个人编号"));
            // The format pads with zeros to six digits, so 57 becomes 000057, and this text goes
            // into both tables.
            personNo = platform::runtime::Format(seq->value(u"Current_No"), QStringLiteral("000000"));
            w.run(insert(QStringLiteral("[outpadm].[dbo].[outp_patient_master]"), columns::OutpPatientMaster(),
                         values << textLiteral(personNo)));
        } else {
            // The column list is cut to twenty because the person number is not supplied in this
            // branch; column and value counts would differ otherwise.
            w.run(insert(QStringLiteral("[outpadm].[dbo].[outp_patient_master]"), columns::OutpPatientMaster().mid(0, 20),
                         values));
            // @@Identity holds the last identity value of this session, so it has to be read on
            // the same connection and before the card row is inserted.
            const RecordsetPtr id = w.run(QStringLiteral("Select ThisId = @@Identity"));
            personNo = Common::TrimValue(id->value(u"ThisId"));
            // Without a number the card row would belong to nobody; raising here keeps the commit
            // from being reached.
            if (personNo.isEmpty())
                Raise(1000, QStringLiteral("ClsOutPat.Add"), QStringLiteral("未取得个人编号"));
        }
        w.run(accountInsert({card, strname, strsex, BirthDay, strPassWord, IdNO, strCard_type, strDemo, StrCardPosition},
                            personNo));
        w.commit();
        return personNo;
    } catch (...) {
        ReportFailure();
        return {};
    }
}

// Changes the patient row by person number, then inserts or updates the card row. Success returns
// PerNo as it was passed; failure returns the text "False", unlike Add, which returns an empty
// string.
QString ClsOutPat::UpDate(const QString& PerNo, const QString& HcardNo, const QString& /*PatientId*/,
                          const QString& IdNO, const QString& VisitNo, const QString& YbCardNo,
                          const QString& strname, const QString& ChargeType, const QString& strsex,
                          const QString& BirthDay, const QString& Nation, const QString& Unit, const QString& Phone,
                          const QString& Telephone, const QString& Address, const QString& ChargeUpSign,
                          const QString& Prepayments, const QString& PrepaymentsUse, const QString& Operator,
                          const QString& strPassWord, const QString& strCard_type, const QString& strDemo,
                          const QString& StrCardPosition, const QString& NamePy)
{
    try {
        // a person number is never below zero (one would get a card row of its own)
        const QString person = DecimalLiteral(PerNo, QStringLiteral("PerNo"), Sign::NonNegative);
        const QString prepayments = DecimalLiteral(Prepayments, QStringLiteral("Prepayments"));
        const QString usable = DecimalLiteral(PrepaymentsUse, QStringLiteral("PrepaymentsUse"));
        const QString card = platform::runtime::Trim(HcardNo);

        WriterConnection w;
        // The two amounts are changes, not new balances: with 100 stored, a Prepayments of -30
        // gives prepayments+(-30), that is 70. Calling this twice with the same amounts books them
        // twice. The brackets keep a negative sign inside its own term.
        w.run(QStringLiteral("update [outpadm].[dbo].[outp_patient_master] set id_no=") + textLiteral(IdNO) +
              QStringLiteral(", diagnose_time=") + textLiteral(VisitNo) + QStringLiteral(", health_record_id=") +
              textLiteral(YbCardNo) + QStringLiteral(", name=") + textLiteral(strname) + QStringLiteral(", sex=") +
              textLiteral(strsex) + QStringLiteral(", birthday=") + textLiteral(BirthDay) +
              QStringLiteral(", charge_type=") + textLiteral(ChargeType) + QStringLiteral(", nation=") +
              textLiteral(Nation) + QStringLiteral(", unit=") + textLiteral(Unit) + QStringLiteral(", phone=") +
              textLiteral(Phone) + QStringLiteral(", telephone=") + textLiteral(Telephone) +
              QStringLiteral(", address=") + textLiteral(Address) + QStringLiteral(", charge_up_sign=") +
              textLiteral(ChargeUpSign) + QStringLiteral(", prepayments=prepayments+(") + prepayments +
              QStringLiteral("), operator=") + textLiteral(Operator) + QStringLiteral(", name_phonetic=") +
              textLiteral(NamePy) + QStringLiteral(", prepaymentsuse=prepaymentsuse+(") + usable +
              QStringLiteral(") where personno=") + person);

        const Account account{card, strname, strsex, BirthDay, strPassWord, IdNO, strCard_type, strDemo, StrCardPosition};
        // The card table is searched with PerNo as quoted text, the way accountInsert writes it,
        // so a number such as 000057 keeps its zeros.
        const QString byPerson = QStringLiteral(" where personno=") + textLiteral(PerNo);
        const RecordsetPtr any = w.run(QStringLiteral("select * from outpdoctor.dbo.CardMoney_Master") + byPerson);
        const bool hasAccounts = any->isOpen() && !any->eof();
        // Stays false both for a person without accounts and for one whose accounts are on other
        // cards. Either way a new row is inserted, so a changed card number adds an account and
        // leaves the old one in place.
        bool hasCard = false;
        if (hasAccounts) {
            const RecordsetPtr own = w.run(QStringLiteral("select * from outpdoctor.dbo.CardMoney_Master") + byPerson +
                                           QStringLiteral(" and card_no=") + textLiteral(card));
            hasCard = own->isOpen() && !own->eof();
        }
        // A card number may hold rows of several persons (the key is card and person): only
        // this person's row of the card is changed, never another person's password or name.
        if (!hasCard)
            w.run(accountInsert(account, PerNo));
        else
            w.run(QStringLiteral("update outpdoctor.dbo.CardMoney_Master set Name=") + textLiteral(strname) +
                  QStringLiteral(", Sex=") + textLiteral(strsex) + QStringLiteral(", Brithday=") +
                  textLiteral(BirthDay) + QStringLiteral(", PassWord=") + textLiteral(strPassWord) +
                  QStringLiteral(", Identity_no=") + textLiteral(IdNO) + QStringLiteral(" where Card_No=") +
                  textLiteral(card) + QStringLiteral(" and personno=") + textLiteral(PerNo));
        w.commit();
        return PerNo;
    } catch (...) {
        ReportFailure();
        return QStringLiteral("False");
    }
}
