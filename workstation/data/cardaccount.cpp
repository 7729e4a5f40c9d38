#include "workstation/data/cardaccount.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/registrationtables.h"
#include "workstation/data/writer.h"

using platform::data::RecordsetPtr;
using namespace outpdata;

namespace {

QString insert(const QString& table, const QStringList& columns, const QStringList& values)
{
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(u',') +
           QStringLiteral(") values (") + values.join(u',') + u')';
}

struct Account {
    QString card, name, sex, birthday, password, identity, cardType, demo, position;
};

QString accountInsert(const Account& a, const QString& personNo)
{
    return insert(QStringLiteral("outpdoctor.dbo.CardMoney_Master"), columns::CardMoneyMaster(),
                  {Quoted(a.card), Quoted(a.name), Quoted(a.sex), Quoted(a.birthday), Quoted(a.password),
                   Quoted(a.identity), Quoted(a.cardType), Quoted(a.demo), Quoted(a.position), Quoted(personNo)});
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
        const QString visits = DecimalLiteral(VisitNo, QStringLiteral("VisitNo"), Sign::NonNegative);
        const QString prepayments = DecimalLiteral(Prepayments, QStringLiteral("Prepayments"));
        const QString usable = DecimalLiteral(PrepaymentsUse, QStringLiteral("PrepaymentsUse"));
        QStringList values = {Quoted(card), Quoted(PatientId), Quoted(IdNO), visits, Quoted(YbCardNo),
                              Quoted(strname), Quoted(ChargeType), Quoted(strsex), Quoted(BirthDay), Quoted(Nation),
                              Quoted(Unit), Quoted(Phone), Quoted(Telephone), Quoted(Address), Quoted(ChargeUpSign),
                              prepayments, usable, Quoted(Operator), QStringLiteral("getdate()"), Quoted(NamePy)};

        WriterConnection w;
        QString personNo;
        if (glbPublic::gHealthRoomEdition) {
            const RecordsetPtr seq = w.run(QStringLiteral("exec outpdoctor.dbo.get_sequence 3"));
            if (!seq->isOpen() || seq->eof() || seq->value(u"Current_No").isNull())
                Raise(1000, QStringLiteral("outpdoctor.dbo.get_sequence"), QStringLiteral("未取得个人编号"));
            personNo = platform::runtime::Format(seq->value(u"Current_No"), QStringLiteral("000000"));
            w.run(insert(QStringLiteral("[outpadm].[dbo].[outp_patient_master]"), columns::OutpPatientMaster(),
                         values << Quoted(personNo)));
        } else {
            w.run(insert(QStringLiteral("[outpadm].[dbo].[outp_patient_master]"), columns::OutpPatientMaster().mid(0, 20),
                         values));
            const RecordsetPtr id = w.run(QStringLiteral("Select ThisId = @@Identity"));
            personNo = Common::TrimValue(id->value(u"ThisId"));
            if (personNo.isEmpty())
                Raise(1000, QStringLiteral("ClsOutPat.Add"), QStringLiteral("未取得个人编号"));
        }
        w.run(accountInsert({card, strname, strsex, BirthDay, strPassWord, IdNO, strCard_type, strDemo, StrCardPosition},
                            personNo));
        w.commit();
        return personNo;
    } catch (...) {
        ReportFailure(QStringLiteral("ClsOutPat.Add"));
        return {};
    }
}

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
        w.run(QStringLiteral("update [outpadm].[dbo].[outp_patient_master] set id_no=") + Quoted(IdNO) +
              QStringLiteral(", diagnose_time=") + Quoted(VisitNo) + QStringLiteral(", health_record_id=") +
              Quoted(YbCardNo) + QStringLiteral(", name=") + Quoted(strname) + QStringLiteral(", sex=") +
              Quoted(strsex) + QStringLiteral(", birthday=") + Quoted(BirthDay) + QStringLiteral(", charge_type=") +
              Quoted(ChargeType) + QStringLiteral(", nation=") + Quoted(Nation) + QStringLiteral(", unit=") +
              Quoted(Unit) + QStringLiteral(", phone=") + Quoted(Phone) + QStringLiteral(", telephone=") +
              Quoted(Telephone) + QStringLiteral(", address=") + Quoted(Address) +
              QStringLiteral(", charge_up_sign=") + Quoted(ChargeUpSign) +
              QStringLiteral(", prepayments=prepayments+(") + prepayments + QStringLiteral("), operator=") +
              Quoted(Operator) + QStringLiteral(", name_phonetic=") + Quoted(NamePy) +
              QStringLiteral(", prepaymentsuse=prepaymentsuse+(") + usable + QStringLiteral(") where personno=") +
              person);

        const Account account{card, strname, strsex, BirthDay, strPassWord, IdNO, strCard_type, strDemo, StrCardPosition};
        const QString byPerson = QStringLiteral(" where personno=") + Quoted(PerNo);
        const RecordsetPtr any = w.run(QStringLiteral("select * from outpdoctor.dbo.CardMoney_Master") + byPerson);
        const bool hasAccounts = any->isOpen() && !any->eof();
        bool hasCard = false;
        if (hasAccounts) {
            const RecordsetPtr own = w.run(QStringLiteral("select * from outpdoctor.dbo.CardMoney_Master") + byPerson +
                                           QStringLiteral(" and card_no=") + Quoted(card));
            hasCard = own->isOpen() && !own->eof();
        }
        // A card number may hold rows of several persons (the key is card and person): only
        // this person's row of the card is changed, never another person's password or name.
        if (!hasCard)
            w.run(accountInsert(account, PerNo));
        else
            w.run(QStringLiteral("update outpdoctor.dbo.CardMoney_Master set Name=") + Quoted(strname) +
                  QStringLiteral(", Sex=") + Quoted(strsex) + QStringLiteral(", Brithday=") + Quoted(BirthDay) +
                  QStringLiteral(", PassWord=") + Quoted(strPassWord) + QStringLiteral(", Identity_no=") +
                  Quoted(IdNO) + QStringLiteral(" where Card_No=") + Quoted(card) + QStringLiteral(" and personno=") +
                  Quoted(PerNo));
        w.commit();
        return PerNo;
    } catch (...) {
        ReportFailure(QStringLiteral("ClsOutPat.UpDate"));
        return QStringLiteral("False");
    }
}
