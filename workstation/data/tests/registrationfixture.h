// A desk of one test for the registration and card-account writers: a logged-in doctor of
// department D01 with clinic C01, patients of the card program with their card accounts, and
// the embedded server clock at a fixed time.
#pragma once
#include "datafixture.h"

#include "platform/data/literals.h"
#include "platform/data/serverclock.h"
#include "platform/runtime/currency_ops.h"
#include "workstation/data/registration.h"

namespace regtest {

using namespace writertest;

// Tests derive their name from this class by an alias, so each runs with a fresh SetUp() and
// TearDown().
class RegistrationTest : public WriterTest {
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown(), so the desk's settings live
        // inside the base fixture's span.
        WriterTest::SetUp();
        using namespace glbPublic;
        gUserName = QStringLiteral("王医生");
        gUserDeptCode = QStringLiteral("D01");
        gLoginId = QStringLiteral("wys");
        gClinicId = QStringLiteral("C01");
        gClinicType = QStringLiteral("普通号");
        gHealthRoomEdition = false;
        setClock(QDate(2026, 12, 27));  // a Sunday
    }
    void TearDown() override
    {
        // Clock and globals are process-wide and outlive the fixture object; left set, they would
        // carry this desk into the next test of the same process.
        platform::data::setServerClock({});
        glbPublic::gClinicId.clear();
        glbPublic::gClinicType.clear();
        glbPublic::gHealthRoomEdition = false;
        WriterTest::TearDown();
    }

    // The time of day is fixed at 09:30:15 and just the day varies, so tests can expect exact
    // timestamps. It may be called again within a test to move to another day.
    static void setClock(const QDate& day) { platform::data::setServerClock(QDateTime(day, QTime(9, 30, 15))); }

    // A patient of the card program: person number, card, balances; position Null: no card row.
    void patient(const QString& person, const QString& card, const QString& usable, const QString& position = "正常",
                 const QString& name = QStringLiteral("张三"))
    {
        // The person number serves as quoted patient_id and as bare personno, so it has to be
        // numeric, and so does the balance, which fills both balance columns. The arg() call with
        // several texts replaces them in one pass, so a % in a name is not expanded again.
        run(QStringLiteral("outpadm"),
            QStringLiteral("insert into outp_patient_master (HCard_NO, patient_id, name, prepayments, prepaymentsuse, "
                           "personno) values ('%1', '%2', '%3', %4, %4, %2);")
                .arg(card, person, platform::data::doubledQuotes(name), usable));
        // Tests for null, not for empty: an empty position still creates the card row.
        if (!position.isNull())
            run(QStringLiteral("outpdoctor"),
                QStringLiteral("insert into CardMoney_Master (Card_No, Name, Card_Position, personno) values ('%1', "
                               "'%2', '%3', %4);")
                    .arg(card, platform::data::doubledQuotes(name), position, person));
    }
    // The row planted here counts in written(), so a test that compares counts has to call this
    // first.
    void receiptCounter(const QString& current)
    {
        run(QStringLiteral("hiscomm"), QStringLiteral("insert into Sequence_dict (Sequence_Name, sequence_sub, "
                                                      "Current_No) values ('CardRcptNo', '99', '%1');")
                                           .arg(current));
    }

    // Builds one row per price, numbered from 1: the second gets H02 and 110100002A. The prices
    // stay text, so unreadable ones reach the writer unchanged.
    static RegistrationFeeArray fees(const QStringList& prices)
    {
        RegistrationFeeArray a;
        int n = 0;
        for (const QString& p : prices) {
            ++n;
            a.appendRow({QStringLiteral("H0%1").arg(n), QStringLiteral("Z"), QStringLiteral("11010000%1A").arg(n),
                         QStringLiteral("挂号费%1").arg(n), QStringLiteral("/"), p, 0});
        }
        return a;
    }
    // The zero is a currency value here, not text as in fees().
    static RegistrationFeeArray freeFee()
    {
        RegistrationFeeArray a;
        a.appendRow({QStringLiteral("H01"), QStringLiteral("Z"), QStringLiteral("110100001A"), QStringLiteral("挂号费"),
                     QStringLiteral("/"), QVariant::fromValue(platform::runtime::CCur(0.0)), 0});
        return a;
    }

    QString registerVisit(const QString& person, const QString& card, const QString& type,
                          const RegistrationFeeArray& f, const QString& name = QStringLiteral("张三"))
    {
        return ClsClinic().InsertClinicMasterIC(person, name, QStringLiteral("男"), QStringLiteral("30岁"),
                                                QStringLiteral("自费"), QStringLiteral("某单位"), card, card, type,
                                                QVariant::fromValue(f));
    }

    static QString balance(const QString& person)
    {
        return one(QStringLiteral("select prepaymentsuse from outpadm.dbo.outp_patient_master where personno = ") +
                   person);
    }
    // Adds up row counts, so it notices inserted rows but no changed values: a lowered balance or
    // an advanced counter leaves it the same. Tests therefore check balance() beside it.
    static int written()
    {
        return count(QStringLiteral("outpadm.dbo.clinic_master")) + count(QStringLiteral("outpadm.dbo.Clinic_Detail")) +
               count(QStringLiteral("outpdoctor.dbo.CardMoney_Detail")) +
               count(QStringLiteral("hiscomm.dbo.Sequence_dict"));
    }
};

}  // namespace regtest
