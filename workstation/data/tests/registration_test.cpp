// Registered visits: numbers, rows, the card payment inside the registration, clinics.
#include "registrationfixture.h"

#include "platform/settings/appsettings.h"

#include <QFile>

using namespace regtest;

using Registration = RegistrationTest;

// Each case takes a patient of its own, 1001 to 1006, so the earlier rows of one case cannot count
// in the next. The visit number is read back from the row that the returned registration number
// names.
TEST_F(Registration, VisitNumberCountsThisPatientUnderThisName)
{
    struct Case {
        const char* what;
        QString name;
        QString earlier;  // rows of patient 1001 already there: name and visit_no literals
        QString expected;
    };
    // The new number is one more than the largest the patient holds under the same name: 3 and 1
    // give 4, where a count of the rows would lead to 3 and the last row to 2. A Null number
    // counts as no earlier visit. In the last case the quoted text has to be compared as a name:
    // its own row holds 1, so 2 is expected; run as a condition it could match the row with 5 as
    // well and give 6.
    const Case cases[] = {
        {"no earlier visit", "张三", "", "1"},
        {"largest is 3", "张三", "('R1', '张三', 3), ('R2', '张三', 1)", "4"},
        {"only under another name", "张三", "('R1', '张四', 7)", "1"},
        {"Null visit number", "张三", "('R1', '张三', null)", "1"},
        {"apostrophe in the name", "O'Neil", "('R1', 'O''Neil', 2)", "3"},
        {"injection text as a name", "x' or '1'='1", "('R1', '张三', 5), ('R2', 'x'' or ''1''=''1', 1)", "2"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString person = QString::number(1001 + n++);
        patient(person, QStringLiteral("K") + person, QStringLiteral("100"), QStringLiteral("正常"), c.name);
        // The literals begin with ('R, and the patient's number is put before the R: for patient
        // 1002 the row R1 becomes 1002R1. This keeps the registration numbers of the cases apart
        // and lets the update find this case's rows by 1002R%. The arg() call belongs to the
        // update text alone, so a name in the insert is not searched for place markers.
        if (!c.earlier.isEmpty())
            run(QStringLiteral("outpadm"),
                QStringLiteral("insert into clinic_master (Regist_NO, name, Visit_No) values ") +
                    QString(c.earlier).replace(QStringLiteral("('R"), QStringLiteral("('") + person + u'R') + u';' +
                    QStringLiteral("update clinic_master set patient_id = '%1' where Regist_NO like '%1R%';").arg(person));
        const QString no = registerVisit(person, QStringLiteral("K") + person, QStringLiteral("普通号"),
                                         fees({QStringLiteral("1")}), c.name);
        ASSERT_FALSE(no.isEmpty()) << messages().join(u'|').toStdString();
        EXPECT_EQ(one(QStringLiteral("select Visit_No from outpadm.dbo.clinic_master where Regist_NO = '") + no + u'\''),
                  c.expected);
        // The name must come back as it was passed, O'Neil with one apostrophe: doubling it for a
        // literal may not reach the stored text.
        EXPECT_EQ(one(QStringLiteral("select name from outpadm.dbo.clinic_master where Regist_NO = '") + no + u'\''),
                  c.name);
    }
    // The records are not cleared between the cases, so this one check covers the messages of the
    // whole loop.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// Follows one visit with three fees through the tables it touches: one master row, three detail
// rows, one card line for the sum and both balance columns of the patient. 5 + 10 + 1.5 is 16.5,
// so 100 falls to 83.5.
TEST_F(Registration, PaidVisitWritesItsRowsAndDebitsTheCardInOneTransaction)
{
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("100"));
    const QString no = registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("普通号"),
                                     fees({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("1.5")}));
    ASSERT_FALSE(no.isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(no, no.trimmed());

    const auto master = rows(QStringLiteral(
        "select visit_date, Visit_No, clinic_id, Time_Desc, patient_id, sex, age, charge_type, Unit_In_Contract, "
        "First_visit, visit_dept, doctor, regist_status, regist_date, Operator, returned_operator, Clinic_Type, "
        "MR_PROVIDED_FLAG, Day_Of_Week, HCard_no, hcardno, returned_date from outpadm.dbo.clinic_master"));
    ASSERT_EQ(master.size(), 1u);
    // The first 21 columns are compared in the order of the select; the date at index 21 is
    // checked by itself below. Department, doctor, operator and clinic are not arguments of
    // registerVisit(): they come from the globals that SetUp() fills. The one card number lands in
    // both card columns.
    EXPECT_EQ(master[0].mid(0, 21),
              (QStringList{"2026-12-27 00:00:00", "1", "C01", "白天", "1001", "男", "30岁", "自费", "某单位", "0", "D01", "王医生",
                           "0", "1905-06-21 00:00:00", "wys", "", "普通号", "0", "7", "K1", "K1"}));
    EXPECT_EQ(master[0][21], QStringLiteral("2026-12-27 09:30:15"));  // the server's getdate()

    // Sub_No counts from 0, so sorting by it gives the rows back in the order of the fee array.
    // Price and Costs hold the same amount, and Rcpt_no stays 0 here: the receipt number is found
    // in the card line checked next.
    const auto details = rows(QStringLiteral("select Regist_NO, Visit_Date, Item_Class, Item_Code, Item_Spec, price, "
                                             "Sub_No, Charge_Item, Visit_No, clinic_id, Costs, Item_Name, Rcpt_no "
                                             "from outpadm.dbo.Clinic_Detail order by Sub_No"));
    ASSERT_EQ(details.size(), 3u);
    EXPECT_EQ(details[0], (QStringList{no, "2026-12-27 00:00:00", "Z", "110100001A", "/", "5", "0", "H01", "1", "C01", "5",
                                       "挂号费1", "0"}));
    EXPECT_EQ(details[1][6], "1");
    EXPECT_EQ(details[2][5], "1.5");
    EXPECT_EQ(details[2][6], "2");
    EXPECT_EQ(details[2][10], "1.5");

    // The three fees make a single card line, negative because the money leaves the card.
    EXPECT_EQ(rows(QStringLiteral("select rcpt_no, PersonNO, Card_No, Amount, Operator, Operator_NO, Status, Demo "
                                  "from outpdoctor.dbo.CardMoney_Detail")),
              (std::vector<QStringList>{{"99000001", "1001", "K1", "-16.5", "王医生", "", "1", "挂号扣费"}}));
    EXPECT_EQ(balance(QStringLiteral("1001")), "83.5");
    // patient() opens both balance columns with the same amount and balance() reads just
    // prepaymentsuse, so the second column needs its own query to show that the payment lowers it
    // too.
    EXPECT_EQ(one(QStringLiteral("select prepayments from outpadm.dbo.outp_patient_master where personno = 1001")),
              "83.5");
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// The type's text decides whether a payment is made, not the amount: both visits carry the same
// zero fee, yet the second, whose type differs by a blank, gets a card line.
TEST_F(Registration, FreeTypeExactlyMakesNoPayment)
{
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("10"));
    const QString no = registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("免费号"), freeFee());
    ASSERT_FALSE(no.isEmpty());
    // Leaving out the payment does not leave out the fee: its detail row is written with zero
    // amounts.
    EXPECT_EQ(rows(QStringLiteral("select Sub_No, price, Costs from outpadm.dbo.Clinic_Detail")),
              (std::vector<QStringList>{{"0", "0", "0"}}));
    EXPECT_EQ(count(QStringLiteral("outpdoctor.dbo.CardMoney_Detail")), 0);

    // a trailing blank is another type: the (zero) payment is made
    const QString paid = registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("免费号 "), freeFee());
    ASSERT_FALSE(paid.isEmpty());
    EXPECT_EQ(count(QStringLiteral("outpdoctor.dbo.CardMoney_Detail")), 1);
    EXPECT_EQ(balance(QStringLiteral("1001")), "10");
    // The unpaid visit before it counts as number 1, so the clinic type plays no part in the visit
    // number.
    EXPECT_EQ(one(QStringLiteral("select Visit_No from outpadm.dbo.clinic_master where Regist_NO = '") + paid + u'\''),
              "2");
}

// Days run from Monday as 1 to Sunday as 7: Sunday 27 December gives 7, the Monday after it 1 and
// Thursday the 31st 4.
TEST_F(Registration, WeekdayOfTheServerDate)
{
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("100"));
    const std::pair<QDate, const char*> cases[] = {{QDate(2026, 12, 27), "7"}, {QDate(2026, 12, 28), "1"},
                                                   {QDate(2026, 12, 31), "4"}};
    for (const auto& [day, expected] : cases) {
        // The clock has to move before the visit is registered, since both the stored date and the
        // weekday follow it. The date is stored at midnight although the clock stands at 09:30:15.
        setClock(day);
        const QString no = registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("普通号"),
                                         fees({QStringLiteral("1")}));
        ASSERT_FALSE(no.isEmpty());
        EXPECT_EQ(rows(QStringLiteral("select visit_date, Day_Of_Week from outpadm.dbo.clinic_master where Regist_NO "
                                      "= '") + no + u'\''),
                  (std::vector<QStringList>{{day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")), expected}}));
    }
}

// The number is the server's date and the day's counter, the form the queue's locate dialog
// reads back; numbers that visits registered elsewhere already hold are passed over.
TEST_F(Registration, NumbersAreTheDateAndTheDaysCounter)
{
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("100"));
    // The two planted rows take 0002 of the 27th and 0001 of the 28th, so the counter meets a
    // taken number once within a day and once at the day's start.
    run(QStringLiteral("outpadm"), QStringLiteral("insert into clinic_master (Regist_NO, name) values "
                                                  "('202612270002', '别处'), ('202612280001', '别处');"));
    // The free type keeps the card out of this test, so the repeated calls depend on no balance
    // and leave no card lines.
    const auto next = [&] {
        return registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("免费号"), freeFee());
    };
    EXPECT_EQ(next(), "202612270001");
    EXPECT_EQ(next(), "202612270003");  // 0002 is taken
    setClock(QDate(2026, 12, 28));
    EXPECT_EQ(next(), "202612280002");
    // Back on the 27th the numbers go on from 0003 to 0004: a day keeps its own count, and the
    // visit on the 28th neither resets nor advances it.
    setClock(QDate(2026, 12, 27));
    EXPECT_EQ(next(), "202612270004");
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// The payment is part of the registration, so a refusal has to take the visit and its fee rows
// with it. An empty return value tells the caller that no visit exists.
TEST_F(Registration, RefusedPaymentLeavesNothing)
{
    struct Case {
        const char* what;
        QString usable, position, card;
        QString message;
    };
    // The fees come to 16.5, so a balance of 16.49 is one cent short. K9 is in order and holds
    // enough money but belongs to patient 1002, while the visit is for 1001: the refusal there
    // rests on the owner alone.
    const Case cases[] = {
        {"lost card", "100", "挂失", "K1", "此IC卡已挂失，不能进行扣费操作。"},
        {"balance below the fee", "16.49", "正常", "K1", "账户余额不能小于扣费金额，请充值。"},
        {"card of another person", "100", "正常", "K9", "没有得到IC卡的个人信息"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.clearRecords();
        // Balance and card position differ from case to case, so the patients are built anew each
        // time. The visit tables need no clearing, because a refused case may leave nothing in
        // them; that is also why the check below compares with zero.
        run(QStringLiteral("outpadm"), QStringLiteral("delete from outp_patient_master;"));
        run(QStringLiteral("outpdoctor"), QStringLiteral("delete from CardMoney_Master;"));
        patient(QStringLiteral("1001"), QStringLiteral("K1"), c.usable, c.position);
        patient(QStringLiteral("1002"), QStringLiteral("K9"), QStringLiteral("100"));
        const QString no = registerVisit(QStringLiteral("1001"), c.card, QStringLiteral("普通号"),
                                         fees({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("1.5")}));
        EXPECT_TRUE(no.isEmpty());
        // The sum includes the receipt counter's table, so zero also means that the refused
        // payment left no counter row behind.
        EXPECT_EQ(written(), 0);
        EXPECT_EQ(balance(QStringLiteral("1001")), c.usable);
        EXPECT_EQ(messages(), QStringList{c.message});  // the payment's warning alone, no empty report
        // The box carries the payment's title, not the registration's 挂号, which shows which of the
        // two steps spoke.
        EXPECT_EQ(titles(), QStringList{QStringLiteral("IC卡扣费")});
    }
}

TEST_F(Registration, BadFeeArraysFailBeforeAnyStatement)
{
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("100"));
    // not an array: the form's message, nothing read
    EXPECT_TRUE(ClsClinic()
                    .InsertClinicMasterIC(QStringLiteral("1001"), QStringLiteral("张三"), {}, {}, {}, {},
                                          QStringLiteral("K1"), QStringLiteral("K1"), QStringLiteral("普通号"),
                                          QVariant(QStringLiteral("x")))
                    .isEmpty());
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages().front().text, QStringLiteral("传入了非法的数组!"));
    EXPECT_EQ(session.messages().front().title, QStringLiteral("挂号"));
    EXPECT_EQ(session.messages().front().icon, platform::seams::Icon::Critical);

    // The row ends after five values, before the price, which is the sixth. The missing price must
    // come out as one reported failure like an unreadable one.
    RegistrationFeeArray shortRow;
    shortRow.appendRow({QStringLiteral("H01"), QStringLiteral("Z"), QStringLiteral("A"), QStringLiteral("B"),
                        QStringLiteral("/")});
    // In the second array a good fee stands before the empty one. A writer that stored rows while
    // still checking would leave the 5 behind, so zero rows show that the array is refused as a
    // whole.
    for (const RegistrationFeeArray& f : {fees({QStringLiteral("abc")}), fees({QStringLiteral("5"), QString()}), shortRow}) {
        session.clearRecords();
        EXPECT_TRUE(registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("普通号"), f).isEmpty());
        EXPECT_EQ(session.messages().size(), 1);  // reported once
        EXPECT_EQ(written(), 0);
    }
    EXPECT_EQ(balance(QStringLiteral("1001")), "100");
}

// A fee is read as the prescription writers read numbers: "1,5" is no 15, "1e3" no 1000; a fee
// that would pay the patient, or one with places the price column drops, is refused; nothing
// is written and the card keeps its balance.
TEST_F(Registration, FeesAreNumbersTheColumnKeepsAndNeverBelowZero)
{
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("100"));
    // A price can arrive as text or as a currency value inside the variant. This builds the second
    // kind, so the sign and the two-place limit are tried on both.
    const auto currency = [](double v) { return QVariant::fromValue(platform::runtime::CCur(v)); };
    // Each case sets either refusal or charged and leaves the other null; the loop picks its
    // checks by that.
    const struct {
        const char* label;
        QVariant price;
        const char* refusal;  // nullptr: charged
        const char* charged;
    } cases[] = {
        {"comma", QStringLiteral("1,5"), "不是数字", nullptr},
        {"exponent", QStringLiteral("1e3"), "不是数字", nullptr},
        {"blank", QStringLiteral(" "), "不是数字", nullptr},
        {"NaN", QStringLiteral("NaN"), "不是数字", nullptr},
        {"negative text", QStringLiteral("-5"), "不能为负数", nullptr},
        {"negative amount", currency(-5), "不能为负数", nullptr},
        {"three places", QStringLiteral("0.125"), "最多2位小数", nullptr},
        {"three places as amount", currency(0.125), "最多2位小数", nullptr},
        {"plain", QStringLiteral(" 1.50 "), nullptr, "1.5"},
        {"minus zero", QStringLiteral("-0"), nullptr, "0"},
        {"amount", currency(2.25), nullptr, "2.25"},
        {"past the currency's range", QStringLiteral("100000000000000000000000"), "超出范围", nullptr},
    };
    // Carried from case to case, because the card is not reset: the first refusals leave 100, the
    // price 1.50 makes it 98.5, minus zero changes nothing, 2.25 makes it 96.25, and the last
    // refusal must leave that. A new case that is charged has to fit in what remains.
    QString expected = QStringLiteral("100");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        session.clearRecords();
        RegistrationFeeArray f;
        f.appendRow({QStringLiteral("H01"), QStringLiteral("Z"), QStringLiteral("110100001A"), QStringLiteral("挂号费"),
                     QStringLiteral("/"), c.price, 0});
        // Charged cases leave their rows in the tables, so a refusal is measured against the count
        // just before it, not against zero.
        const int before = written();
        const QString no = registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("普通号"), f);
        if (c.refusal) {
            EXPECT_TRUE(no.isEmpty());
            ASSERT_EQ(session.messages().size(), 1);
            EXPECT_TRUE(messages()[0].startsWith(u"挂号费用第1行价格")) << messages()[0].toStdString();
            EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(c.refusal))) << messages()[0].toStdString();
            EXPECT_EQ(written(), before);
        } else {
            ASSERT_FALSE(no.isEmpty()) << messages().join(u'|').toStdString();
            EXPECT_EQ(one(QStringLiteral("select price from outpadm.dbo.Clinic_Detail where Regist_NO = '") + no + u'\''),
                      QString::fromUtf8(c.charged));
            // The subtraction runs on numbers and goes back through CStr, so the text has the form
            // the balance query returns: 100 less 1.5 is "98.5", without padding zeros.
            expected = platform::runtime::CStr(platform::runtime::CDbl(expected) - platform::runtime::CDbl(QString::fromUtf8(c.charged)));
        }
        EXPECT_EQ(balance(QStringLiteral("1001")), expected);
    }
}

// The fee's texts reach their columns as given, untrimmed.
TEST_F(Registration, FeeTextsAreStoredAsGiven)
{
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("100"));
    RegistrationFeeArray f;
    // The texts hold what a writer might trim or cut: line breaks, leading and trailing blanks and
    // a quote that would end a literal. The price is a plain 1, well within the balance, so just
    // the texts are on trial.
    f.appendRow({QStringLiteral("a\r\nb\r"), QStringLiteral(" Z "), QStringLiteral("x' or '1'='1"),
                 QStringLiteral("挂号费\r"), QStringLiteral("/ "), QStringLiteral("1"), 0});
    const QString no = registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("普通号"), f);
    ASSERT_FALSE(no.isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select Charge_Item, Item_Class, Item_Code, Item_Name, Item_Spec from "
                                  "outpadm.dbo.Clinic_Detail")),
              (std::vector<QStringList>{{"a\r\nb\r", " Z ", "x' or '1'='1", "挂号费\r", "/ "}}));
}

// The patient is stored before the connection is taken away, so the refusal cannot come from a
// missing person or card. The failure gives one message for the whole registration, not one per
// table.
TEST_F(Registration, NoConnectionWritesNothing)
{
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("100"));
    withoutConnection();
    EXPECT_TRUE(registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("普通号"),
                              fees({QStringLiteral("1")}))
                    .isEmpty());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(written(), 0);
}

TEST_F(Registration, FailedServerTimeReadWritesNothing)
{
    // the writer's own data source works; the gateway that reads the server's clock does not
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("100"));
    // Replaces the odbc.ini of the test's own home directory with a single data source whose
    // driver file does not exist, so opening that source must fail.
    QFile f(platform::testing::homeDir() + QStringLiteral("/odbc/odbc.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[ODBC Data Sources]\nbroken=Nowhere\n[broken]\nDriver=/nonexistent/driver.so\n");
    // QFile buffers its writes, so the file is closed before the registration starts and the new
    // contents are on disk when they are read.
    f.close();
    // Points the stored connection setting at the source named above. Both halves are needed: the
    // name alone would match no entry, the entry alone would not be used.
    platform::settings::saveSetting(QStringLiteral("Quillet"), QStringLiteral("Connection"), QStringLiteral("DataSource"),
                                    QStringLiteral("broken"));
    EXPECT_TRUE(registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("普通号"),
                              fees({QStringLiteral("5"), QStringLiteral("10")}))
                    .isEmpty());
    EXPECT_EQ(messages().size(), 1);  // the clock's failure, reported once
    EXPECT_EQ(written(), 0);
    // The fees are valid and the card could pay them, so an unchanged 100 shows that the failed
    // clock read stopped the payment as well.
    EXPECT_EQ(balance(QStringLiteral("1001")), "100");
}

// InsertClinicMaster takes no fee array: it writes the visit but no detail rows and no card line,
// and stores the contract unit with the patient. The second patient is there to show that the
// update stays on one row, and the apostrophe and ampersand show that the unit's text arrives
// unchanged.
TEST_F(Registration, WithoutFeesStoresTheContractUnitByCard)
{
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("100"));
    patient(QStringLiteral("1002"), QStringLiteral("K2"), QStringLiteral("100"));
    const QString no = ClsClinic().InsertClinicMaster(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("男"),
                                                      QStringLiteral("30岁"), QStringLiteral("自费"),
                                                      QStringLiteral("O'Brien & Co"), QStringLiteral("K1"),
                                                      QStringLiteral("K1"), QStringLiteral("普通号"));
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(count(QStringLiteral("outpadm.dbo.clinic_master")), 1);
    EXPECT_EQ(count(QStringLiteral("outpadm.dbo.Clinic_Detail")), 0);
    EXPECT_EQ(count(QStringLiteral("outpdoctor.dbo.CardMoney_Detail")), 0);
    EXPECT_EQ(rows(QStringLiteral("select personno, unit from outpadm.dbo.outp_patient_master order by personno")),
              (std::vector<QStringList>{{"1001", "O'Brien & Co"}, {"1002", "<null>"}}));
}

// GetClincNo() returns the clinic's number and also leaves number and type in the globals. It
// looks in the department of the logged-in doctor, here 王医生 of D01, and needs both set beforehand;
// SetUp() does that.
TEST_F(Registration, DoctorsClinic)
{
    struct Case {
        const char* what;
        QString rows;  // Clinic_index values
        QString expectedId, expectedType;
    };
    // An expert clinic counts just for the doctor it names, and it wins over an ordinary one. Of
    // two ordinary clinics the later row stays, P2 after P1. The names are compared exactly, so a
    // trailing blank makes the clinic someone else's and nothing is found.
    const Case cases[] = {
        {"expert clinic of another doctor, ordinary", "('E1','D01','李医生','专家号'), ('P1','D01','','普通号')", "P1",
         "普通号"},
        {"own expert clinic first", "('E1','D01','王医生','专家号'), ('P1','D01','','普通号')", "E1", "专家号"},
        {"later ordinary replaces", "('P1','D01','','普通号'), ('P2','D01','','普通号')", "P2", "普通号"},
        {"other department only", "('P9','D02','','普通号'), ('E9','D02','王医生','专家号')", "", ""},
        {"doctor's name differs in a trailing blank", "('E1','D01','王医生 ','专家号')", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(QStringLiteral("outpadm"), QStringLiteral("delete from Clinic_index; insert into Clinic_index (CLinic_id, "
                                                      "Clinic_dept, Doctor, Clinic_Type) values ") + c.rows + u';');
        // The old values make a missing assignment visible: a search that finds nothing has to
        // empty both globals, not leave the previous clinic standing.
        glbPublic::gClinicId = QStringLiteral("old");
        glbPublic::gClinicType = QStringLiteral("old");
        EXPECT_EQ(ClsClinic().GetClincNo(), c.expectedId);
        EXPECT_EQ(glbPublic::gClinicId, c.expectedId);
        EXPECT_EQ(glbPublic::gClinicType, c.expectedType);
    }
    // an error keeps the clinic
    glbPublic::gClinicId = QStringLiteral("E1");
    glbPublic::gClinicType = QStringLiteral("专家号");
    withoutConnection();
    // The return value is empty both here and when no clinic matches. The difference lies in the
    // globals: no match clears them, a failed read leaves them alone.
    EXPECT_EQ(ClsClinic().GetClincNo(), QString());
    EXPECT_EQ(glbPublic::gClinicId, QStringLiteral("E1"));
    EXPECT_EQ(glbPublic::gClinicType, QStringLiteral("专家号"));
}

#include "workstation/data/registrationtables.h"

// A plain TEST without the fixture: it makes its own data folder and needs no logged-in doctor. It
// holds the column lists used by the code against the tables as they are really created, so a
// column added or moved on one side is noticed.
TEST(RegistrationSchema, TablesKeepTheWritersColumnOrder)
{
    platform::testing::makeDataFolder(false);
    platform::data::Connection c;
    c.openFolder(platform::data::defaultDataFolder());
    auto columnsOf = [&](const QString& database, const QString& table) {
        auto rs = c.executeBound(QStringLiteral("select name from pragma_table_info(?, ?) order by cid"), {table, database});
        QStringList out;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out << rs->text(0).toLower();
        return out;
    };
    auto lower = [](QStringList l) {
        for (QString& s : l)
            s = s.toLower();
        return l;
    };
    namespace k = outpdata::columns;
    // The last value says whether the list must cover the whole table. Where it is false, the
    // table may have further columns, but just behind the listed ones.
    const std::tuple<const char*, const char*, QStringList, bool> cases[] = {
        {"outpadm", "clinic_master", k::ClinicMaster(), false},
        {"outpadm", "Clinic_Detail", k::ClinicDetail(), true},
        {"outpadm", "outp_patient_master", k::OutpPatientMaster(), false},
        {"outpdoctor", "CardMoney_Master", k::CardMoneyMaster(), true},
        {"outpdoctor", "CardMoney_Detail", k::CardMoneyDetail(), true},
        {"outpdoctor", "CardMoney_Log", k::CardMoneyLog(), true},
    };
    for (const auto& [db, table, cols, whole] : cases) {
        const QStringList actual = columnsOf(QString::fromLatin1(db), QString::fromLatin1(table));
        EXPECT_EQ(actual.mid(0, cols.size()), lower(cols)) << table;
        if (whole) {
            EXPECT_EQ(actual.size(), cols.size()) << table;
        }
    }
    // The fixed sizes catch what the comparison above cannot: a list that lost its last columns
    // would still match the beginning of its table.
    EXPECT_EQ(k::ClinicMaster().size(), 24);
    EXPECT_EQ(k::ClinicDetail().size(), 13);
    EXPECT_EQ(k::OutpPatientMaster().size(), 21);
    EXPECT_EQ(k::CardMoneyMaster().size(), 10);
    EXPECT_EQ(k::CardMoneyDetail().size(), 9);
}

// The messages name the fee's row counted from 1, and a total past the currency's range is
// refused as one: nothing written, the card keeps its balance.
TEST_F(Registration, FeeMessagesNameTheRowFromOneAndTheTotalsRange)
{
    patient(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("100"));
    // In the last case each amount is accepted by itself and the sum, 1800000000000000, is not, so
    // the message speaks of the total and names the row at which it went too far. The other two
    // name the single bad row behind good ones.
    const struct {
        QStringList prices;
        const char* message;
    } cases[] = {
        {{"5", "x"}, "挂号费用第2行价格 不是数字"},
        {{"5", "1", "100000000000000000000000"}, "挂号费用第3行价格 超出范围：“100000000000000000000000”"},
        {{"900000000000000", "900000000000000"}, "挂号费用合计到第2行超出范围"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        session.clearRecords();
        const int before = written();
        EXPECT_TRUE(registerVisit(QStringLiteral("1001"), QStringLiteral("K1"), QStringLiteral("普通号"), fees(c.prices))
                        .isEmpty());
        ASSERT_EQ(session.messages().size(), 1);
        // Compares the beginning only, since a message may go on, for example with the rejected
        // text in quotes.
        EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf8(c.message))) << messages()[0].toStdString();
        EXPECT_EQ(written(), before);
    }
    EXPECT_EQ(balance(QStringLiteral("1001")), "100");
}
