// ClsPresc's save with charge, DelPresc and PrescReturn on a real data folder: receipts,
// payments, charge lines, the pharmacy's queue and stock, appointments, and taking them back.
#include "datafixture.h"

#include "platform/data/connection.h"
#include "platform/runtime/conversions.h"
#include "workstation/data/tables.h"

using namespace writertest;

namespace {

// The arguments of one AddPrescNew call: a drug prescription of the western pharmacy unless
// changed.
struct Charge {
    // Holds the arguments that the charged save shares with the plain one. The fields below are
    // those that AddPrescNew takes in addition.
    Save s;
    // examClass, examSubClass and performBy are passed as members and not as constants because the
    // save writes the last appointment's values back into them.
    QString examClass, examSubClass, performBy = QStringLiteral("XY"), clinDiag = QStringLiteral("上感"),
                                     birth = QStringLiteral("1990-01-01"), js = QStringLiteral("1"),
                                     classType = QStringLiteral("药品");

    bool save(QString& no)
    {
        // Fills every text parameter that these tests leave empty.
        const QString e;
        return ClsPresc().AddPrescNew(s.regist, s.patient, s.name, s.phonetic, s.sex, s.age, s.identity,
                                      s.chargeType, s.unit, s.costs, s.charges, s.doctor, s.rcpt, s.dept, s.flag,
                                      s.visitNo, s.card, s.dj, s.memo, examClass, examSubClass, performBy, e, e, e, e,
                                      e, clinDiag, e, e, birth, s.lines, s.diag, js, classType, no);
    }
    // A treatment order of the given lines.
    void treatment(const std::vector<QStringList>& lines)
    {
        // The empty class type is what makes this an order without a dispensing number, so the
        // lines must not include drugs: such a save is refused. performBy is cleared as the
        // departments come from the lines.
        s.lines = linesOf(lines);
        s.visitNo = QStringLiteral("0");
        classType.clear();
        performBy.clear();
    }
};

QStringList herbalLine(int sno, const QString& amount, const QString& doses)
{
    // Starts from a drug line of class "B" and replaces fields by position: 5 code, 6 name, 7
    // specification, 8 batch, 9 units per package, 11 doses, 12 storage, 13 amount, 24 frequency.
    // Code, specification, batch and storage together pick the stock row, so they have to agree
    // with the batch in the data folder.
    QStringList f = drugLine(sno, QStringLiteral("B"));
    f[5] = QStringLiteral("Y002");
    f[6] = QStringLiteral("甘草");
    f[7] = QStringLiteral("10g");
    f[8] = QStringLiteral("H1");
    f[9] = QStringLiteral("1");
    f[11] = doses;
    f[12] = QStringLiteral("ZY");
    f[13] = amount;
    f[24] = QStringLiteral("一日一次");
    return f;
}

// The tables in four databases that a charged save can write. A table added to the save belongs
// here too, or expectNothingSaved would miss rows left in it. The receipt counter is checked there
// separately.
const char* const kChargeTables[] = {
    "outpdoctor..presc_master",          "outpdoctor..presc_detail",         "outpdoctor..DoctorManagePat",
    "outpbill..outp_rcpt_master",        "outpbill..outp_payments_money",    "outpbill..outp_charge_detail",
    "phamstorenew..Outp_Presc_Master_Temp", "phamstorenew..Outp_Presc_Detail_Temp", "exam..exam_appoints",
    "exam..exam_items"};

QString stock(const QString& code) {
    // Returned as text, so that a Null quantity can be told from 0.
    return one(QStringLiteral("select usable_quantity from phamstorenew..pham_stock_table where pham_code='") + code +
               u'\'');
}

}  // namespace

class ChargeTest : public WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        glbPublic::gUserName = QStringLiteral("王医生");
        glbPublic::gUserDeptCode = QStringLiteral("D01");
        // The staff number is also the prefix of the receipt numbers, hence 12000001 in the
        // expectations below.
        glbPublic::gStaffNo = QStringLiteral("12");
    }
    void expectNothingSaved()
    {
        for (const char* t : kChargeTables)
            EXPECT_EQ(count(QString::fromLatin1(t)), 0) << t;
        // The counter row is created within the save, so a refused save must take that back too,
        // or the operator's first receipt number would be lost.
        EXPECT_EQ(count(QStringLiteral("outpbill..outp_rcpt_no")), 0);
    }
};

TEST_F(ChargeTest, ThreeLinePrescriptionWritesEveryRowInOneSave)
{
    Charge c;
    c.s.flag = QStringLiteral("I");  // still charged: "T"
    c.s.costs = c.s.charges = QStringLiteral("12.35");
    // The second line differs from the first in amount, remark and dosage, so that the rows
    // written for the two can be told apart.
    QStringList second = drugLine(2);
    second[13] = QStringLiteral("24");
    second[29] = QStringLiteral("饭后");
    second[25] = QStringLiteral("0.5g");
    c.s.lines = linesOf({drugLine(1), second, herbalLine(3, QStringLiteral("15"), QStringLiteral("2"))});
    QString no = QStringLiteral("old");
    // Records the statements from here on. The wording checked at the end includes the spacing, so
    // even a harmless change to a statement's text fails this test.
    platform::data::StatementRecording rec;
    ASSERT_TRUE(c.save(no)) << messages().join(u'\n').toStdString();
    EXPECT_EQ(no, u"1");
    EXPECT_TRUE(session.messages().isEmpty());

    EXPECT_EQ(rows(QStringLiteral("select rcpt_no, PrescFlag, exam_no, total_costs, operator from outpdoctor..presc_master")),
              (std::vector<QStringList>{{"12000001", "T", "", "12.35", "王医生"}}));
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_detail")), 3);
    EXPECT_EQ(rows(QStringLiteral("select Patient_Id, name, name_phonetic, age, total_costs, total_charges, operator, "
                                  "charge_flag, checkout_affirm, Rcpt_type, State_Flag from outpbill..outp_rcpt_master "
                                  "where rcpt_no='12000001'")),
              (std::vector<QStringList>{
                  {"P001", "张三", "", "30", "12.35", "12.35", "12", "0", "1899-12-31 00:00:00", "0", "0"}}));
    // positional rows read back by name
    EXPECT_EQ(rows(QStringLiteral("select rcpt_no, money_type, payment_no, payment_amount, refunded_amount from "
                                  "outpbill..outp_payments_money")),
              (std::vector<QStringList>{{"12000001", "现金", "1", "12.35", "0"}}));
    // The first save of operator 12 uses 12000001 and stores the number that the next one is to
    // take.
    EXPECT_EQ(rows(QStringLiteral("select rcpt_no, operation_no from outpbill..outp_rcpt_no")),
              (std::vector<QStringList>{{"12000002", "12"}}));
    // The remark is added to the item's name in brackets, which stay when it is empty. The dosage
    // "0.5g" is reduced to its number, and each line is performed where its own field 12 says, so
    // the herbal line goes to ZY.
    EXPECT_EQ(rows(QStringLiteral("select rcpt_sno, item_name, order_doctor, perform_by, amount, repetition, Dosage, "
                                  "Frequency, visit_no from outpbill..outp_charge_detail order by rcpt_sno")),
              (std::vector<QStringList>{{"1", "阿莫西林【】", "王医生", "XY", "48", "1", "1", "tid", "0"},
                                        {"2", "阿莫西林【饭后】", "王医生", "XY", "24", "1", "0.5", "tid", "0"},
                                        {"3", "甘草【】", "王医生", "ZY", "15", "2", "1", "一日一次", "0"}}));
    // One queue row covers the three lines, under the western pharmacy the save was called with.
    // Its remark comes from the second line, the one line that has any.
    EXPECT_EQ(rows(QStringLiteral("select Patient_ID, Age, Reprtition, Performed_By, Ordered_By, Order_Doctor, "
                                  "Operator, Totals, Rcpt_No, ZYYF from phamstorenew..Outp_Presc_Master_Temp")),
              (std::vector<QStringList>{
                  {"C001", "30", "1", "XY", "D01", "王医生", "12", "12.35", "12000001", "饭后"}}));
    // A western line is queued in packages, 48 / 24 = 2 and 24 / 24 = 1, while the herbal line
    // keeps its amount of 15. Unlike the charge line, the queue keeps the dosage as it was typed,
    // "0.5g".
    EXPECT_EQ(rows(QStringLiteral("select Presc_SNo, Quantity, Package_Amount, Frequency, DPrescNo, Dosage from "
                                  "phamstorenew..Outp_Presc_Detail_Temp order by Presc_SNo")),
              (std::vector<QStringList>{{"1", "2", "24", "tid|口服", "1", "1"},
                                        {"2", "1", "24", "tid|口服", "1", "0.5g"},
                                        {"3", "15", "1", "一日一次|口服", "1", "1"}}));
    EXPECT_EQ(stock(QStringLiteral("Y001")), u"28");  // 100 - 48 - 24
    EXPECT_EQ(stock(QStringLiteral("Y002")), u"29");  // 44 - 15, though 30 had to be usable
    EXPECT_EQ(count(QStringLiteral("exam..exam_appoints")), 0);
    int decreases = 0;
    // Counts one decrease for each line, although the first two lines take from the same batch:
    // they are not added up into one statement.
    for (const QString& st : rec.statements())
        decreases += st.startsWith(u"update [phamstorenew].[dbo].[pham_stock_table] set usable_quantity=usable_quantity -");
    EXPECT_EQ(decreases, 3);
    EXPECT_TRUE(rec.statements().contains(
        QStringLiteral("update outpdoctor..presc_master set rcpt_no='12000001',prescflag='T',exam_no=''  where "
                       "presc_no='1'")));
    EXPECT_TRUE(rec.statements().contains(
        QStringLiteral("insert into outpbill.dbo.outp_payments_money values ('12000001','现金',1,12.35,0 )")));
}

// Drug lines without the class type "药品" have no dispensing number to be queued under: the
// save is refused before anything is written, with one message of its own, and the next
// saves go on (a line queued under no number made every later one fail on its key).
TEST_F(ChargeTest, DrugLinesOutsideADrugPrescriptionAreRefusedBeforeAnyStatement)
{
    const struct {
        const char* classType;
        std::vector<QStringList> lines;
        int line;  // the drug line named
    } cases[] = {
        {"", {drugLine(1)}, 1},
        {"处置", {drugLine(1)}, 1},
        {"", {itemLine(1), herbalLine(2, QStringLiteral("15"), QStringLiteral("1"))}, 2},
        {"药品 ", {drugLine(1)}, 1},  // not "药品" exactly
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.classType);
        session.clearRecords();
        Charge c;
        c.s.lines = linesOf(k.lines);
        c.classType = QString::fromUtf8(k.classType);
        QString no = QStringLiteral("old");
        // Recording from before the call proves that the refusal comes ahead of every statement,
        // the reading ones included, and does not rely on a rollback.
        platform::data::StatementRecording rec;
        EXPECT_FALSE(c.save(no));
        // The caller's number is emptied on failure, so a number left from an earlier save cannot
        // be taken for this one's.
        EXPECT_EQ(no, u"");
        EXPECT_TRUE(rec.statements().isEmpty());
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(titles(), QStringList{QStringLiteral("ClsPresc.AddPrescNew")});
        EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("明细第%1行【").arg(k.line))) << messages()[0].toStdString();
        // The user must see the check's own wording, not the text of a database error.
        EXPECT_FALSE(messages()[0].contains(u"constraint", Qt::CaseInsensitive));
        expectNothingSaved();
    }
    // a drug prescription and a treatment order save as before, one after the other
    for (int i = 0; i < 2; ++i) {
        Charge drugs;
        QString a;
        ASSERT_TRUE(drugs.save(a)) << messages().join(u'|').toStdString();
        Charge order;
        order.treatment({itemLine(1, QStringLiteral("F"))});
        QString b;
        ASSERT_TRUE(order.save(b)) << messages().join(u'|').toStdString();
    }
    // The two drug prescriptions are queued and the two treatment orders are not.
    EXPECT_EQ(count(QStringLiteral("phamstorenew..Outp_Presc_Master_Temp")), 2);
    EXPECT_EQ(count(QStringLiteral("phamstorenew..Outp_Presc_Detail_Temp"), QStringLiteral("Presc_No=''")), 0);
}

// Counts and amounts below zero are refused before the first statement: amount -5 once
// passed the check, was charged and left the stock as it was.
TEST_F(ChargeTest, NegativeAmountsAreRefusedBeforeAnyStatement)
{
    // Positions in a line: 11 is the number of doses, 13 the amount, 18 and 19 the costs and
    // charges. Each is made negative by itself, so every field needs its own check.
    for (int field : {11, 13, 14, 18, 19}) {
        SCOPED_TRACE(field);
        session.clearRecords();
        Charge c;
        QStringList line = drugLine(1);
        line[field] = QStringLiteral("-5");
        c.s.lines = linesOf({line});
        QString no;
        platform::data::StatementRecording rec;
        EXPECT_FALSE(c.save(no));
        EXPECT_TRUE(rec.statements().isEmpty());
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_TRUE(messages()[0].contains(u"不能为负数：“-5”")) << messages()[0].toStdString();
    }
    Charge c;
    // The lines are sound here; it is the total of the whole prescription that is negative.
    c.s.costs = QStringLiteral("-5");
    QString no;
    EXPECT_FALSE(c.save(no));
    expectNothingSaved();
    EXPECT_EQ(stock(QStringLiteral("Y001")), u"100");
}

// The operator's counter: none, a row, past 999999; a blank staff number is "99" from then on.
TEST_F(ChargeTest, ReceiptNumbersFromTheOperatorsCounter)
{
    // stored is the counter before the save, empty for no row. It is the number to give out next,
    // not the last one used, so receipt equals stored and after is one more.
    struct Case {
        const char* what;
        QString staff, stored, receipt, after;
    };
    // The sequence has six digits but is not cut there: after 12999999 comes "12" followed by
    // 1000000, which is 121000000, and counting goes on from that with the prefix kept.
    const Case cases[] = {
        {"no counter row", "12", "", "12000001", "12000002"},
        {"sequence 41", "12", "12000041", "12000041", "12000042"},
        {"sequence 999999", "12", "12999999", "12999999", "121000000"},
        {"after 999999", "12", "121000000", "121000000", "121000001"},
        {"blank staff number", "  ", "", "99000001", "99000002"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Only the counter is reset between the cases; earlier receipts stay. The cases therefore
        // use different numbers, or a receipt from an earlier round would be in the way.
        run(QStringLiteral("outpbill"), QStringLiteral("delete from outp_rcpt_no"));
        if (!k.stored.isEmpty())
            run(QStringLiteral("outpbill"),
                QStringLiteral("insert into outp_rcpt_no values ('%1', '%2')").arg(k.stored, k.staff));
        glbPublic::gStaffNo = k.staff;
        Charge c;
        c.treatment({itemLine(1, QStringLiteral("Z"))});
        QString no;
        platform::data::StatementRecording rec;
        ASSERT_TRUE(c.save(no)) << messages().join(u'\n').toStdString();
        // A staff number of blanks becomes "99", and the save writes that back to the global, so
        // later saves count on under it.
        const QString op = platform::runtime::Trim(k.staff).isEmpty() ? QStringLiteral("99") : k.staff;
        EXPECT_EQ(glbPublic::gStaffNo, op);
        EXPECT_EQ(one(QStringLiteral("select rcpt_no from outpdoctor..presc_master where presc_no='") + no + u'\''),
                  k.receipt);
        EXPECT_EQ(one(QStringLiteral("select operator from outpbill..outp_rcpt_master where rcpt_no='") + k.receipt +
                      u'\''),
                  op);
        EXPECT_EQ(one(QStringLiteral("select rcpt_no from outpbill..outp_rcpt_no where operation_no='") + op + u'\''),
                  k.after);
        // Without a counter row the save must insert one, otherwise update it. Both statements
        // carry the number after the one just used.
        EXPECT_TRUE(rec.statements().contains(
            k.stored.isEmpty()
                ? QStringLiteral("insert into outpbill.dbo.outp_rcpt_no values ('%1','%2')").arg(k.after, op)
                : QStringLiteral("update outpbill.dbo.outp_rcpt_no  set rcpt_no='%1' where operation_no='%2'")
                      .arg(k.after, op)));
    }
}

// Charge line Dosage: the leading number, 1 when that is 0.
TEST_F(ChargeTest, ChargeLineDosage)
{
    // Only the number at the start counts: "0.5g" gives 0.5, "abc" has none and so counts as 0,
    // which becomes 1, and what follows the digits in "1) --" does not reach the row.
    const std::pair<QString, QString> cases[] = {
        {"", "1"}, {"0", "1"}, {"2", "2"}, {"0.5g", "0.5"}, {"abc", "1"}, {"1) --", "1"}};
    std::vector<QStringList> lines;
    int sno = 0;
    for (const auto& [dosage, expected] : cases) {
        // Lines are numbered from 1 in the order of the cases, so the result sorted by rcpt_sno
        // can be compared with the cases by index.
        QStringList l = itemLine(++sno, QStringLiteral("Z"));
        l[25] = dosage;
        lines.push_back(l);
    }
    Charge c;
    c.treatment(lines);
    QString no;
    ASSERT_TRUE(c.save(no)) << messages().join(u'\n').toStdString();
    const auto got = rows(QStringLiteral("select Dosage from outpbill..outp_charge_detail order by rcpt_sno"));
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i][0], cases[i].second) << cases[i].first.toStdString();
}

// Queue line Quantity: packages of a western line, the amount of any other; a bad divisor or
// amount fails the whole save with one report.
TEST_F(ChargeTest, DispensingQuantity)
{
    struct Case {
        const char* what;
        QString itemClass, amount, perPackage;
        bool saved;
        QString quantity, packageAmount, stockAfter;
    };
    // The queue gets amount / units per package: 20 / 10 = 2, 5 / 10 = 0.5, and 1 / 3 is kept to
    // four places. The stock falls by the amount itself, 100 - 20 = 80. A lower case "a" counts as
    // western too, and a divisor of 0 or none fails the save.
    const Case cases[] = {
        {"20 of 10", "A", "20", "10", true, "2", "10", "80"},
        {"5 of 10", "a", "5", "10", true, "0.5", "10", "95"},
        {"one third", "A", "1", "3", true, "0.3333", "3", "99"},
        {"western divisor 0", "A", "20", "0", false, "", "", "100"},
        {"western divisor empty", "A", "20", "", false, "", "", "100"},
        {"amount abc", "A", "abc", "10", false, "", "", "100"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Stock and queue lines are reset for each case. Prescriptions and receipts of the earlier
        // cases remain.
        run(QStringLiteral("phamstorenew"), QStringLiteral("update pham_stock_table set usable_quantity=100 where "
                                                           "pham_code='Y001'; delete from Outp_Presc_Detail_Temp"));
        session.clearRecords();
        Charge c;
        QStringList l = drugLine(1, k.itemClass);
        l[13] = k.amount;
        l[9] = k.perPackage;
        c.s.lines = linesOf({l});
        QString no = QStringLiteral("old");
        EXPECT_EQ(c.save(no), k.saved);
        EXPECT_EQ(stock(QStringLiteral("Y001")), k.stockAfter);
        if (k.saved) {
            EXPECT_EQ(rows(QStringLiteral("select Quantity, Package_Amount from phamstorenew..Outp_Presc_Detail_Temp")),
                      (std::vector<QStringList>{{k.quantity, k.packageAmount}}));
        } else {
            EXPECT_EQ(no, u"");
            EXPECT_EQ(session.messages().size(), 1);
            EXPECT_EQ(count(QStringLiteral("phamstorenew..Outp_Presc_Detail_Temp")), 0);
            // Earlier cases have left rows here, so the test cannot ask for 0. Equal numbers of
            // receipts and prescriptions show that the failed save left neither one without the
            // other.
            EXPECT_EQ(count(QStringLiteral("outpbill..outp_rcpt_master"), QStringLiteral("rcpt_no like '12%'")),
                      count(QStringLiteral("outpdoctor..presc_master")));
        }
    }
    // a herbal line's divisor is not used: "0" is written as it is
    Charge c;
    QStringList h = herbalLine(1, QStringLiteral("15"), QStringLiteral("1"));
    h[9] = QStringLiteral("0");
    c.s.lines = linesOf({h});
    QString no;
    ASSERT_TRUE(c.save(no)) << messages().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select Quantity, Package_Amount from phamstorenew..Outp_Presc_Detail_Temp where "
                                  "Pham_Code='Y002'")),
              (std::vector<QStringList>{{"15", "0"}}));
}

// Shortages: the check (amount × doses), the second line short, and a batch lowered between
// the check and the decrease; each leaves nothing of the save in any database.
TEST_F(ChargeTest, ShortStockLeavesNothing)
{
    struct Case {
        const char* what;
        std::vector<QStringList> lines;
        QString trigger;
        QString message;
    };
    // Either line passes the check by itself, 48 and 53 against 100, but together they need 101.
    // The first decrease has then already been made and must be undone.
    QStringList shortSecond = drugLine(2);
    shortSecond[13] = QStringLiteral("53");  // 48 + 53 > 100 only at the decrease
    // More than the whole batch, so this line is short without the help of the first.
    QStringList overSecond = drugLine(2);
    overSecond[13] = QStringLiteral("101");
    // 15 x 3 = 45 is more than the 44 in stock, so the check counts the doses. The trigger in the
    // last case fires inside the save, once the queue line is written, and leaves 10 units for a
    // decrease of 48. It stays in the database from then on, so this case has to come last.
    const Case cases[] = {
        {"herbal 15 x 3 against 44", {herbalLine(1, "15", "3")}, "", "药品【甘草】规格【10g】批次【H1】库存不足!"},
        {"second line short", {drugLine(1), overSecond}, "", "药品【阿莫西林】规格【0.25g*24】批次【B1】库存不足!"},
        {"second line short of what the first took", {drugLine(1), shortSecond}, "",
         "药品【阿莫西林】规格【0.25g*24】批次【B1】库存不足!"},
        {"a sale between check and decrease",
         {drugLine(1)},
         "create trigger sell_between after insert on Outp_Presc_Detail_Temp begin update pham_stock_table set "
         "usable_quantity = 10 where pham_code = 'Y001'; end",
         "药品【阿莫西林】规格【0.25g*24】批次【B1】库存不足!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        session.clearRecords();
        if (!k.trigger.isEmpty())
            run(QStringLiteral("phamstorenew"), k.trigger);
        Charge c;
        c.s.lines = linesOf(k.lines);
        // Passes the global itself as the output argument, as a caller may do, and expects it to
        // be emptied on failure.
        glbPublic::gLastPrescNo = QStringLiteral("old");
        EXPECT_FALSE(c.save(glbPublic::gLastPrescNo));
        EXPECT_EQ(glbPublic::gLastPrescNo, u"");
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].title, u"药品库存");
        EXPECT_EQ(session.messages()[0].text, k.message);
        expectNothingSaved();
        // Back at 100 in every case: the first line's decrease and the trigger's own update belong
        // to the same transaction as the save and are undone with it.
        EXPECT_EQ(stock(QStringLiteral("Y001")), u"100");
        EXPECT_EQ(stock(QStringLiteral("Y002")), u"44");
    }
}

// A batch whose usable quantity is Null is not short: both writers save the line, and the
// charged save's decrease leaves the quantity as it is.
TEST_F(ChargeTest, ABatchWithoutUsableQuantityIsNotShort)
{
    // Null means that no quantity is known, which is not the same as 0.
    run(QStringLiteral("phamstorenew"),
        QStringLiteral("update pham_stock_table set usable_quantity=null where pham_code='Y001'"));
    QString no;
    Save s;
    // The plain save without charge runs first, as it has a stock check to pass as well.
    EXPECT_TRUE(s.presc(no)) << messages().join(u'\n').toStdString();
    EXPECT_FALSE(no.isEmpty());
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_detail"), QStringLiteral("presc_no='") + no + u'\''), 1);

    Charge c;
    c.s.lines = linesOf({drugLine(1)});
    no.clear();
    EXPECT_TRUE(c.save(no)) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("outpbill..outp_charge_detail")), 1);
    EXPECT_EQ(count(QStringLiteral("phamstorenew..Outp_Presc_Detail_Temp")), 1);
    // In SQL, Null minus an amount is Null again, so the decrease runs without giving the batch a
    // quantity. "<null>" is how the helper shows it.
    EXPECT_EQ(stock(QStringLiteral("Y001")), u"<null>");
}

// Laboratory items of department 12 (with an "I" item), an examination item of 0405, and a
// laboratory item of department 7 without a stored number.
TEST_F(ChargeTest, AppointmentsPerClassAndDepartment)
{
    // The department key of a stored number has three characters: "12" is filled up with a dot to
    // "12.", "0405" is cut to "040", and "7" becomes "7..". The number consists of a letter for
    // the class, that key and six digits.
    run(QStringLiteral("hiscomm"), QStringLiteral("insert into App_Master (name, dept, app_no) values "
                                                  "('化验', '12.', 'H12.000041'), ('检查', '040', 'J040000007')"));
    // Sets the fields that decide the grouping and the sums: 12 is the performing department, 6
    // the name, 18 and 19 the costs and charges.
    auto item = [](int sno, const char* cls, const char* dept, const char* name, const char* costs) {
        QStringList l = itemLine(sno, QString::fromLatin1(cls));
        l[12] = QString::fromUtf8(dept);
        l[6] = QString::fromUtf8(name);
        l[18] = l[19] = QString::fromLatin1(costs);
        return l;
    };
    QStringList first = item(1, "C", "12", " 血常规", "33.33");
    first[29] = QStringLiteral("空腹");
    Charge c;
    c.treatment({first, item(2, "C", "12", "尿常规", "33.33"), item(3, "I", "12", "采血", "33.33"),
                 item(4, "D", "0405", "胸片", "12.35"), item(5, "C", "7", "血糖", "0.1"),
                 item(6, "C", "7", "血脂", "0.2")});
    QString no;
    ASSERT_TRUE(c.save(no)) << messages().join(u'\n').toStdString();

    const QStringList numbers =
        one(QStringLiteral("select exam_no from outpdoctor..presc_master where presc_no='") + no + u'\'').split(u',');
    // Compared as a set, as the order in which the groups are handled is not part of what is
    // tested.
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()),
              (QSet<QString>{"H12.000041", "J040000007", "H7..000001"}));
    const auto appoint = [](const QString& examNo) {
        return rows(QStringLiteral("select exam_class, exam_flag, performed_by, costs, charges, rcpt_no, perform_flag, "
                                   "req_doctor, birth_date, clin_diag, specimen_Reve_Date from exam..exam_appoints "
                                   "where exam_no='") +
                    examNo + u'\'');
    };
    // One row for the group of three: the costs are added up, 3 x 33.33 = 99.99, and the flag is
    // "C" although an "I" item is among them.
    EXPECT_EQ(appoint(QStringLiteral("H12.000041")),
              (std::vector<QStringList>{{"化验", "C", "12", "99.99", "99.99", "12000001", "0", "王医生",
                                         "1990-01-01 00:00:00", "上感", "1899-12-30 00:00:00"}}));
    EXPECT_EQ(appoint(QStringLiteral("J040000007")).at(0).mid(0, 5),
              (QStringList{"检查", "D", "0405", "12.35", "12.35"}));
    // 0.1 + 0.2 has to be stored as 0.3. Adding binary floating point values would give
    // 0.30000000000000004.
    EXPECT_EQ(appoint(QStringLiteral("H7..000001")).at(0).mid(0, 5), (QStringList{"化验", "C", "7", "0.3", "0.3"}));
    EXPECT_EQ(one(QStringLiteral("select exam_sub_class from exam..exam_appoints where exam_no='H12.000041'")),
              u"血常规【空腹】【空腹】");
    EXPECT_EQ(one(QStringLiteral("select exam_sub_class from exam..exam_appoints where exam_no='J040000007'")),
              u"胸片【】");
    // The items keep their own class, costs and line number from the order, so the "I" line can
    // still be told apart within the appointment.
    EXPECT_EQ(rows(QStringLiteral("select item_class, rcpt_sno, unit, charge_flag, costs from exam..exam_items where "
                                  "exam_no='H12.000041' order by rcpt_sno")),
              (std::vector<QStringList>{{"C", "1", "粒", "0", "33.33"}, {"C", "2", "粒", "0", "33.33"},
                                        {"I", "3", "粒", "0", "33.33"}}));
    // the first item (lowest row) is numbered 1
    EXPECT_EQ(one(QStringLiteral("select min(item_no) from exam..exam_items where exam_no='J040000007'")), u"1");
    // the stored numbers moved on, the new one was stored
    EXPECT_EQ(one(QStringLiteral("select app_no from hiscomm..App_Master where name='化验' and dept='12.'")),
              u"H12.000042");
    EXPECT_EQ(one(QStringLiteral("select app_no from hiscomm..App_Master where name='化验' and dept='7..'")),
              u"H7..000002");
    // the caller holds the last group's values
    const QString last = numbers.last();
    EXPECT_EQ(c.examClass, last.startsWith(u'J') ? u"检查" : u"化验");
    EXPECT_EQ(c.performBy, one(QStringLiteral("select performed_by from exam..exam_appoints where exam_no='") + last +
                               u'\''));
    EXPECT_EQ(c.examSubClass,
              one(QStringLiteral("select exam_sub_class from exam..exam_appoints where exam_no='") + last + u'\''));
    // A treatment order has nothing for the pharmacy to dispense.
    EXPECT_EQ(count(QStringLiteral("phamstorenew..Outp_Presc_Master_Temp")), 0);
}

// A long name's pinyin keeps to the 20 characters of every column of a save with charge that
// holds it: the prescription, the pharmacy's dispensing row and the appointment.
TEST_F(ChargeTest, ALongNamesPinyinIsKeptToItsColumns)
{
    Charge drugs;
    drugs.s.name = QStringLiteral("欧阳慕容晓明远航");
    drugs.s.phonetic = QStringLiteral("OU YANG MU RONG XIAO MING YUAN HANG");
    // Copied before it becomes a treatment order, so both carry the same long name. Both are
    // needed: the pharmacy's row comes from the drug prescription, the appointment from the
    // request.
    Charge request = drugs;
    QStringList test = itemLine(1, QStringLiteral("C"));
    test[12] = QStringLiteral("12");
    request.treatment({test});
    for (Charge* c : {&drugs, &request}) {
        QString no;
        ASSERT_TRUE(c->save(no)) << messages().join(u'\n').toStdString();
    }
    // "OU YANG MU RONG XIAO" is exactly the first 20 characters. The prescriptions need "distinct"
    // because both saves wrote one; the other two tables hold a single row.
    for (const char* column : {"select distinct name_phonetic from outpdoctor..presc_master",
                               "select Name_Phonetic from phamstorenew..Outp_Presc_Master_Temp",
                               "select name_phonetic from exam..exam_appoints"})
        EXPECT_EQ(rows(QLatin1String(column)), (std::vector<QStringList>{{QStringLiteral("OU YANG MU RONG XIAO")}}))
            << column;
}

TEST_F(ChargeTest, DoctorRowCountsDrugSaves)
{
    Charge c;
    QString no;
    // Two saves for the same visit and doctor count up one row instead of adding a second.
    ASSERT_TRUE(c.save(no));
    ASSERT_TRUE(c.save(no));
    const QString where = QStringLiteral("regist_no='R001' and order_doctor='王医生'");
    EXPECT_EQ(one(QStringLiteral("select PrescNumber from outpdoctor..DoctorManagePat where ") + where), u"2");
    // The treatment order is charged, as the third receipt shows, but does not add to the count of
    // prescriptions.
    c.treatment({itemLine(1, QStringLiteral("Z"))});
    ASSERT_TRUE(c.save(no));
    EXPECT_EQ(one(QStringLiteral("select PrescNumber from outpdoctor..DoctorManagePat where ") + where), u"2");
    EXPECT_EQ(count(QStringLiteral("outpbill..outp_rcpt_master")), 3);
}

TEST_F(ChargeTest, DelPrescDeletesUnchargedOnly)
{
    struct Case {
        const char* what;
        QString flag;
        bool deleted;
    };
    // Only "T" protects a prescription, in either case of the letter. Every other flag, even that
    // of a void one, allows it to be deleted.
    const Case cases[] = {{"charged", "T", false}, {"charged, lower case", "t", false},
                          {"uncharged", "", true},  {"awaiting review", "I", true}, {"void", "C", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        session.clearRecords();
        Save s;
        QString no;
        ASSERT_TRUE(s.presc(no));
        // Sets the flag directly, so the deletion is tested on its own, without the rows that a
        // real charge would add.
        run(QStringLiteral("outpdoctor"),
            QStringLiteral("update presc_master set PrescFlag='%1' where presc_no='%2'").arg(k.flag, no));
        EXPECT_EQ(ClsPresc().DelPresc(no, s.regist), k.deleted);
        const QString where = QStringLiteral("presc_no='") + no + u'\'';
        // Master and lines go together or stay together.
        EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_master"), where), k.deleted ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_detail"), where), k.deleted ? 0 : 1);
        if (k.deleted) {
            EXPECT_TRUE(session.messages().isEmpty());
        } else {
            ASSERT_EQ(session.messages().size(), 1);
            EXPECT_EQ(session.messages()[0].text, u"此单已经收过费不能修改或者删除！");
            EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::None);
        }
    }
    // An unknown number is refused without a message. The list is not cleared before this, which
    // works because the last case above deletes its prescription without one.
    EXPECT_FALSE(ClsPresc().DelPresc(QStringLiteral("nope"), QStringLiteral("R001")));
    EXPECT_EQ(session.messages().size(), 0);
}

TEST_F(ChargeTest, DelPrescCountsTheOrderingDoctorDownToZero)
{
    Save s;
    QString a, b, t;
    ASSERT_TRUE(s.presc(a));
    // The same visit under a second doctor gets a row of its own, so a deletion has to find the
    // doctor who ordered and not just the visit.
    Save other = s;
    other.doctor = QStringLiteral("李医生");
    ASSERT_TRUE(other.presc(b));
    Save order = s;
    order.lines = linesOf({itemLine(1)});
    ASSERT_TRUE(order.presc(t));
    const auto counts = [] {
        return rows(QStringLiteral("select Order_Doctor, PrescNumber from outpdoctor..DoctorManagePat order by "
                                   "Order_Doctor"));
    };
    ASSERT_TRUE(ClsPresc().DelPresc(t, s.regist));  // a treatment order: no count
    EXPECT_EQ(counts(), (std::vector<QStringList>{{"李医生", "1"}, {"王医生", "1"}}));
    ASSERT_TRUE(ClsPresc().DelPresc(a, s.regist));
    // The row stays at 0 and is not removed, so the doctor remains listed for the visit.
    EXPECT_EQ(counts(), (std::vector<QStringList>{{"李医生", "1"}, {"王医生", "0"}}));
    ASSERT_TRUE(s.presc(a));  // the row exists at 0: counted up to 1
    // Sets the counts to 0 while a prescription still exists. Deleting it must then stop at 0 and
    // not go on to -1.
    run(QStringLiteral("outpdoctor"), QStringLiteral("update DoctorManagePat set PrescNumber=0"));
    ASSERT_TRUE(ClsPresc().DelPresc(a, s.regist));
    EXPECT_EQ(counts(), (std::vector<QStringList>{{"李医生", "0"}, {"王医生", "0"}}));
}

TEST_F(ChargeTest, PrescReturnOfADrugPrescription)
{
    Charge c;
    QStringList l = drugLine(1);
    l[13] = QStringLiteral("20");
    l[9] = QStringLiteral("10");
    QStringList third = drugLine(2);
    third[13] = QStringLiteral("1");
    // Chosen because it does not divide evenly: the queue holds 1 / 3 as 0.3333 packages, and
    // 0.3333 x 3 is 0.9999. The return must still give back exactly 1.
    third[9] = QStringLiteral("3");
    QStringList fourth = drugLine(3);
    fourth[13] = QStringLiteral("24");
    c.s.lines = linesOf({l, third, fourth});
    QString no;
    ASSERT_TRUE(c.save(no)) << messages().join(u'\n').toStdString();
    // 100 - 20 - 1 - 24 = 55; each line lowers the stock by its amount.
    EXPECT_EQ(stock(QStringLiteral("Y001")), u"55");

    QStringList statements;
    {
        // The inner block ends the recording with the return, so last() below is the return's own
        // last statement.
        platform::data::StatementRecording rec;
        ASSERT_TRUE(ClsPresc().PrescReturn(no, true)) << messages().join(u'\n').toStdString();
        statements = rec.statements();
    }
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(stock(QStringLiteral("Y001")), u"100");  // 20, exactly 1 and 24 back
    EXPECT_EQ(count(QStringLiteral("phamstorenew..Outp_Presc_Master_Temp")), 0);
    EXPECT_EQ(count(QStringLiteral("phamstorenew..Outp_Presc_Detail_Temp")), 0);
    EXPECT_EQ(one(QStringLiteral("select PrescFlag from outpdoctor..presc_master")), u"C");
    EXPECT_EQ(one(QStringLiteral("select State_Flag from outpbill..outp_rcpt_master")), u"1");
    // The stock is raised by the amount of 20, not by the 2 packages that were queued, and on the
    // batch the line was sold from.
    EXPECT_TRUE(statements.contains(
        QStringLiteral("update [phamstorenew].[dbo].[pham_stock_table] set usable_quantity=usable_quantity +20 where "
                       " storage = 'XY' and   pham_code = 'Y001' and pham_spec ='0.25g*24' and batch_time = 'B1'")));
    // The receipt is marked as the last step, after the stock, the queue and the prescription have
    // been dealt with.
    EXPECT_EQ(statements.last(),
              QStringLiteral("update outpbill..outp_rcpt_master set state_flag=1  where rcpt_no='12000001'"));

    // once void: refused, nothing touched
    session.clearRecords();
    // The flag "C" has to stop a second return, or the same units would be added again and the
    // stock would rise to 145.
    EXPECT_FALSE(ClsPresc().PrescReturn(no, true));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("此单已经作废，不用重复作废！")});
    EXPECT_EQ(stock(QStringLiteral("Y001")), u"100");
}

TEST_F(ChargeTest, PrescReturnRefusals)
{
    // dispensed: the pending row is gone
    Charge c;
    QString no;
    ASSERT_TRUE(c.save(no));
    // Removes just the master row, which is what the return looks for. The detail row stays, so
    // the test can check below that a refused return leaves it alone.
    run(QStringLiteral("phamstorenew"), QStringLiteral("delete from Outp_Presc_Master_Temp"));
    EXPECT_FALSE(ClsPresc().PrescReturn(no, true));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"药品已发，不能作废！");
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::None);
    EXPECT_EQ(one(QStringLiteral("select PrescFlag from outpdoctor..presc_master")), u"T");
    EXPECT_EQ(one(QStringLiteral("select State_Flag from outpbill..outp_rcpt_master")), u"0");
    // Still 100 - 48: nothing goes back into stock for drugs that have been handed out.
    EXPECT_EQ(stock(QStringLiteral("Y001")), u"52");
    EXPECT_EQ(count(QStringLiteral("phamstorenew..Outp_Presc_Detail_Temp")), 1);

    // uncharged (an empty receipt number would reach other orders' rows), and unknown
    session.clearRecords();
    Save plain;
    plain.regist = QStringLiteral("R002");
    QString uncharged;
    ASSERT_TRUE(plain.presc(uncharged));
    // A queue row with an empty receipt number. An uncharged prescription has an empty number too,
    // so a return that went on would match this row and delete another order's entry.
    run(QStringLiteral("phamstorenew"), QStringLiteral("insert into Outp_Presc_Master_Temp (Presc_No, Rcpt_No) "
                                                       "values ('other', '')"));
    EXPECT_FALSE(ClsPresc().PrescReturn(uncharged, true));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("此单未收费，不能作废！")});
    EXPECT_EQ(count(QStringLiteral("phamstorenew..Outp_Presc_Master_Temp")), 1);
    session.clearRecords();
    // An unknown number fails without a message, as it does in DelPresc.
    EXPECT_FALSE(ClsPresc().PrescReturn(QStringLiteral("nope"), false));
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(ChargeTest, PrescReturnOfATreatmentOrder)
{
    Charge c;
    QStringList exam = itemLine(2, QStringLiteral("D"));
    // A department different from the first line's, so the order gets two appointments.
    exam[12] = QStringLiteral("0405");
    c.treatment({itemLine(1), exam});
    QString no;
    ASSERT_TRUE(c.save(no)) << messages().join(u'\n').toStdString();
    ASSERT_EQ(count(QStringLiteral("exam..exam_appoints")), 2);

    // One of the two appointments moves on, and that is enough to refuse the whole return. The
    // other one has to stay at "0" and not be cancelled by itself.
    run(QStringLiteral("exam"), QStringLiteral("update exam_appoints set perform_flag='2' where performed_by='0405'"));
    EXPECT_FALSE(ClsPresc().PrescReturn(no, false));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("医技有确认、冲红、作废记录，不能作废。")});
    EXPECT_EQ(one(QStringLiteral("select PrescFlag from outpdoctor..presc_master")), u"T");
    EXPECT_EQ(count(QStringLiteral("exam..exam_appoints"), QStringLiteral("perform_flag='0'")), 1);

    // With both back at "0" the same order can be returned, so the refusal above changed nothing
    // for good. The return then sets both to "1".
    run(QStringLiteral("exam"), QStringLiteral("update exam_appoints set perform_flag='0'"));
    session.clearRecords();
    ASSERT_TRUE(ClsPresc().PrescReturn(no, false));
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("exam..exam_appoints"), QStringLiteral("perform_flag='1'")), 2);
    EXPECT_EQ(one(QStringLiteral("select PrescFlag from outpdoctor..presc_master")), u"C");
    EXPECT_EQ(one(QStringLiteral("select State_Flag from outpbill..outp_rcpt_master")), u"1");
}

// The tables of the charge rows hold the inserts' columns, in their order, and no others;
// exam_items as the copy names them.
TEST(ChargeSchema, TablesHoldTheChargeRowsColumns)
{
    platform::testing::makeDataFolder(false);
    namespace c = outpdata::columns;
    // Written out here in the order the table must have; the other four lists come from the
    // columns that the data layer declares.
    const QStringList examItems = {"exam_no", "item_no", "item_class", "item_code", "item_spec", "item_name", "unit",
                                   "price", "amount", "costs", "charge_flag", "rcpt_no", "rcpt_sno"};
    const struct {
        const char* database;
        const char* table;
        QStringList columns;
        qsizetype size;
    } cases[] = {{"outpbill", "OUTP_RCPT_MASTER", c::OutpRcptMaster(), 26},
                 {"outpbill", "outp_charge_detail", c::OutpChargeDetail(), 30},
                 {"phamstorenew", "Outp_Presc_Master_Temp", c::OutpPrescMasterTemp(), 26},
                 {"phamstorenew", "Outp_Presc_Detail_Temp", c::OutpPrescDetailTemp(), 19},
                 {"exam", "exam_items", examItems, 13}};
    for (const auto& k : cases) {
        // Fixes the length as well. A column dropped from both the list and the table would
        // otherwise still compare as equal.
        EXPECT_EQ(k.columns.size(), k.size) << k.table;
        QStringList expected;
        for (const QString& col : k.columns)
            expected << col.toLower();
        platform::data::Connection cn;
        cn.openFolder(platform::data::defaultDataFolder());
        auto rs = cn.executeBound(QStringLiteral("select name from pragma_table_info(?, ?) order by cid"),
                                  {QString::fromLatin1(k.table), QString::fromLatin1(k.database)});
        QStringList actual;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            actual << rs->text(0).toLower();
        EXPECT_EQ(actual, expected) << k.table;
    }
}
