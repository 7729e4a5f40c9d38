// Card payments on their own, the card log and the patient account writer.
#include "registrationfixture.h"

#include "workstation/data/cardaccount.h"
#include "workstation/data/cardmanage.h"
#include "workstation/data/jiami.h"

#include <QRegularExpression>

using namespace regtest;
using platform::runtime::CCur;

using CardPayment = RegistrationTest;

// Follows the receipt counter through three payments: with no stored row the first number is
// 99000001, the next 99000002, and after the counter is set back the number goes on from the new
// value.
TEST_F(CardPayment, ReceiptNumberFollowsTheStoredOne)
{
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("100"));
    // first payment ever: 99000001, and Up_Sequence creates the row
    ASSERT_TRUE(ClsCardManage().ReChargeICCard("K1", "1001", CCur(1.0), "1", "x"));
    EXPECT_EQ(one("select Current_No from hiscomm.dbo.Sequence_dict where Sequence_Name = 'CardRcptNo'"), "99000001");
    ASSERT_TRUE(ClsCardManage().ReChargeICCard("K1", "1001", CCur(1.0), "1", "x"));
    // The leading zeros show that the stored text is read as a number: 00000041 plus one becomes
    // 42, and both the receipt and the counter then hold it without padding.
    run("hiscomm", "update Sequence_dict set Current_No = '00000041';");
    ASSERT_TRUE(ClsCardManage().ReChargeICCard("K1", "1001", CCur(1.0), "1", "x"));
    // Ordering by rowid keeps the order of payment; ordered as text, 42 would come before
    // 99000001.
    EXPECT_EQ(rows("select rcpt_no from outpdoctor.dbo.CardMoney_Detail order by rowid"),
              (std::vector<QStringList>{{"99000001"}, {"99000002"}, {"42"}}));
    EXPECT_EQ(one("select Current_No from hiscomm.dbo.Sequence_dict"), "42");
    EXPECT_TRUE(messages().isEmpty());
}

// The stored Amount is the costs with the sign turned, and the balance moves by it: 10 - 12.5 =
// -2.5, and 10 - (-5) = 15. A payment made on its own has no balance check, unlike the card
// payment of a registration, which is refused when the balance is too small.
TEST_F(CardPayment, BalancesMoveByTheAmountAndMayGoBelowZeroAlone)
{
    struct Case {
        const char* what;
        QString opening;
        double costs;
        QString amount, balance;
    };
    const Case cases[] = {
        {"12.5 from 10", "10", 12.5, "-12.5", "-2.5"},
        {"a negative amount credits", "10", -5, "5", "15"},
        {"zero", "10", 0, "0", "10"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter goes up before use, giving persons 2001 to 2003 with a card each, so a
        // case's queries find its own single payment.
        const QString person = QString::number(2000 + ++n);
        patient(person, "K" + person, c.opening);
        ASSERT_TRUE(ClsCardManage().ReChargeICCard("K" + person, person, CCur(c.costs), "2", "充值"));
        EXPECT_EQ(rows("select Amount, Operator_NO, Status, Demo from outpdoctor.dbo.CardMoney_Detail where Card_No = 'K" +
                       person + "'"),
                  (std::vector<QStringList>{{c.amount, "", "2", "充值"}}));
        // Both amounts must move together; a payment that changed only the usable one would fail
        // here.
        EXPECT_EQ(rows("select prepaymentsuse, prepayments from outpadm.dbo.outp_patient_master where personno = " +
                       person),
                  (std::vector<QStringList>{{c.balance, c.balance}}));
    }
    // Only the form of the time is checked, as its value depends on the clock.
    const QString when = one("select Operator_Date from outpdoctor.dbo.CardMoney_Detail");
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(when).hasMatch()) << when.toStdString();
}

// Separates the card states: a lost card is refused, a card paired with another person's number is
// refused, and a patient without a card row is still debited.
TEST_F(CardPayment, AccountChecks)
{
    patient("1001", "K1", "100", "挂失");
    patient("1002", "K2", "100", QString());  // no card row: debited
    patient("1003", "K3", "100");
    EXPECT_FALSE(ClsCardManage().ReChargeICCard("K1", "1001", CCur(1.0), "1", "x"));
    EXPECT_FALSE(ClsCardManage().ReChargeICCard("K3", "1002", CCur(1.0), "1", "x"));
    EXPECT_EQ(messages(), (QStringList{"此IC卡已挂失，不能进行扣费操作。", "没有得到IC卡的个人信息"}));
    EXPECT_EQ(titles(), (QStringList{"IC卡扣费", "IC卡扣费"}));
    EXPECT_EQ(count("outpdoctor.dbo.CardMoney_Detail"), 0);
    // A refused payment must not use up a receipt number, so the counter row does not even exist
    // yet.
    EXPECT_EQ(count("hiscomm.dbo.Sequence_dict"), 0);
    EXPECT_TRUE(ClsCardManage().ReChargeICCard("K2", "1002", CCur(30.0), "1", "x"));
    EXPECT_EQ(balance("1002"), "70");
    // a Null balance is an error: reported, nothing written
    session.clearRecords();
    // The records were cleared just before, so the single message counted below comes from this
    // payment alone; the one detail row left is the 30 taken from K2.
    run("outpadm", "update outp_patient_master set prepaymentsuse = null where personno = 1003;");
    EXPECT_FALSE(ClsCardManage().ReChargeICCard("K3", "1003", CCur(1.0), "1", "x"));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(count("outpdoctor.dbo.CardMoney_Detail"), 1);
}

// The quotes in the description and in the operator's name must come back unchanged, which shows
// that they travel as values and not as part of the statement. The operator is taken from
// gUserName, not from an argument.
TEST_F(CardPayment, LogLineIsWrittenAndTrue)
{
    glbPublic::gUserName = "O'Hara";
    EXPECT_TRUE(ClsCardManage().CardMoneyLog("K1", "x' or '1'='1"));
    EXPECT_EQ(rows("select Card_No, Description, Operater from outpdoctor.dbo.CardMoney_Log"),
              (std::vector<QStringList>{{"K1", "x' or '1'='1", "O'Hara"}}));
}

namespace {
// A complete account that the writer accepts; a test changes just the fields it is about. Numbers
// and dates are text as well, so that a test can pass something that is not a number. With every
// field a QString, the compiler would not notice two swapped arguments in the calls below.
struct Person {
    QString card = "K1", patient = "P1", idNo = "110", visits = "2", yb = "YB1", name = "O'Neil", chargeType = "自费",
            sex = "男", birthday = "1990-01-02", nation = "汉", unit = "x' or '1'='1", phone = "1", telephone = "2",
            address = "Rue de l'Église", chargeUp = "0", prepayments = "100", usable = "80", op = "王医生",
            password = JiaMi::MD5Hex("123456"), cardType = "IC", demo = "d", position = "正常", py = "ON";
    // Gives the new person number, or empty text on failure.
    QString add() const
    {
        return ClsOutPat().Add(card, patient, idNo, visits, yb, name, chargeType, sex, birthday, nation, unit, phone,
                               telephone, address, chargeUp, prepayments, usable, op, password, cardType, demo, position,
                               py);
    }
    // Gives the person number back, or the text "False" on failure, so the result cannot be tested
    // for emptiness as with add.
    QString update(const QString& person) const
    {
        return ClsOutPat().UpDate(person, card, patient, idNo, visits, yb, name, chargeType, sex, birthday, nation,
                                  unit, phone, telephone, address, chargeUp, prepayments, usable, op, password,
                                  cardType, demo, position, py);
    }
};
}  // namespace

using PatientAccount = RegistrationTest;

TEST_F(PatientAccount, AddOutsideTheCompanyClinicTakesTheIdentity)
{
    // These two rows take the identities 1 and 2, which is why the new patient gets 3.
    run("outpadm", "insert into outp_patient_master (HCard_NO, name) values ('K0', 'a'), ('K00', 'b');");
    Person p;
    p.card = "  K1 ";
    const QString no = p.add();
    EXPECT_EQ(no, "3");
    EXPECT_EQ(rows("select HCard_NO, name, unit, address, diagnose_time, prepayments, prepaymentsuse, personno from "
                   "outpadm.dbo.outp_patient_master where personno = 3"),
              (std::vector<QStringList>{{"K1", "O'Neil", "x' or '1'='1", "Rue de l'Église", "2", "100", "80", "3"}}));
    // The password is stored just as handed in, already hashed by the caller, and the birthday
    // gains a midnight time.
    EXPECT_EQ(rows("select Card_No, Name, Brithday, PassWord, Card_Position, personno from "
                   "outpdoctor.dbo.CardMoney_Master"),
              (std::vector<QStringList>{{"K1", "O'Neil", "1990-01-02 00:00:00", "E10ADC3949BA59ABBE56E057F20F883E", "正常", "3"}}));
}

TEST_F(PatientAccount, CompanyClinicPersonNumberHasSixDigits)
{
    glbPublic::gHealthRoomEdition = true;
    // a patient who had card K1 before keeps his number
    run("outpadm", "insert into outp_patient_master (HCard_NO, name, personno) values ('K1', 'old', 9);");
    const std::pair<const char*, const char*> cases[] = {{"57", "000057"}, {"1234567", "1234567"}};
    for (const auto& [counter, expected] : cases) {
        // The row is replaced for each case. next_value is itself the number handed out, 57 giving
        // 000057, whereas the receipt counter holds the last number used. Padding fills up to six
        // digits and never cuts, so 1234567 keeps all seven.
        run("outpdoctor", QStringLiteral("delete from sequence_numbers; insert into sequence_numbers (seq_name, "
                                         "next_value) values ('3', %1);").arg(counter));
        EXPECT_EQ(Person().add(), expected);
        // The zeros belong to the returned text only; the tables are searched by the plain number.
        EXPECT_EQ(count("outpadm.dbo.outp_patient_master", QStringLiteral("personno = %1").arg(counter)), 1);
        EXPECT_EQ(count("outpdoctor.dbo.CardMoney_Master", QStringLiteral("personno = %1").arg(counter)), 1);
    }
    EXPECT_EQ(count("outpadm.dbo.outp_patient_master", "personno = 9"), 1);
}

// Four inputs fail, each with one message: letters as an amount, a comma in the visit count,
// letters as the person number and an empty usable amount.
TEST_F(PatientAccount, NotANumberWritesNothing)
{
    Person p;
    p.prepayments = "abc";
    EXPECT_EQ(p.add(), "");
    Person q;
    q.visits = "1,5";
    EXPECT_EQ(q.add(), "");
    EXPECT_EQ(Person().update("abc"), "False");
    Person r;
    r.usable = "";
    EXPECT_EQ(r.update("1"), "False");
    EXPECT_EQ(messages().size(), 4);
    EXPECT_EQ(count("outpadm.dbo.outp_patient_master"), 0);
    EXPECT_EQ(count("outpdoctor.dbo.CardMoney_Master"), 0);
}

TEST_F(PatientAccount, UpdateAddsAmountsAndKeepsCards)
{
    const QString no = Person().add();
    ASSERT_EQ(no, "1");
    Person p;
    p.prepayments = "100";
    p.usable = "100";
    p.name = "新名";
    p.password = JiaMi::MD5Hex("654321");
    p.position = "挂失";  // not changed on a known card
    EXPECT_EQ(p.update(no), no);
    // Amounts are added to the stored ones, 100 + 100 = 200 and 80 + 100 = 180, while the name is
    // replaced.
    EXPECT_EQ(rows("select name, prepayments, prepaymentsuse from outpadm.dbo.outp_patient_master"),
              (std::vector<QStringList>{{"新名", "200", "180"}}));
    EXPECT_EQ(rows("select Card_No, Name, PassWord, Card_Position from outpdoctor.dbo.CardMoney_Master"),
              (std::vector<QStringList>{{"K1", "新名", JiaMi::MD5Hex("654321"), "正常"}}));

    p.prepayments = "0";
    p.usable = "0";
    p.card = "K2";
    p.position = "正常";
    // Zero amounts leave the balances alone, and an unknown card gets a row of its own beside K1
    // instead of replacing it.
    EXPECT_EQ(p.update(no), no);
    EXPECT_EQ(rows("select prepayments, prepaymentsuse from outpadm.dbo.outp_patient_master"),
              (std::vector<QStringList>{{"200", "180"}}));
    EXPECT_EQ(rows("select Card_No, personno from outpdoctor.dbo.CardMoney_Master order by Card_No"),
              (std::vector<QStringList>{{"K1", "1"}, {"K2", "1"}}));

    // another person holding K1 is not touched by an update of person 1
    run("outpdoctor", "insert into CardMoney_Master (Card_No, Name, personno) values ('K1', 'other', 7);");
    p.card = "K1";
    p.name = "第三";
    EXPECT_EQ(p.update(no), no);
    // K1 now stands under persons 1 and 7, so the card row has to be found by card and person
    // together; by card alone this name would change too.
    EXPECT_EQ(one("select Name from outpdoctor.dbo.CardMoney_Master where personno = 7"), "other");
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}
