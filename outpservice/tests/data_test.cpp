// What the classes do to the data: finder contract, values kept verbatim, numbering, input
// checks, error shapes, votes and the caller's transaction. Real data folders made from schema/.
#include "marvessatest.h"

#include "platform/automation/context.h"
#include "platform/data/errors.h"

using namespace marvessatest;
using platform::testing::automationErrorOf;

namespace {
// SetUp makes a new data folder before each test, so rows written by one test are not seen by the
// next. Some tables are already filled at that point, which is why certain expected counts and
// serial numbers below do not start from zero.
class MarvessaData : public ::testing::Test {
protected:
    void SetUp() override { folder = platform::testing::makeDataFolder(true); }
    // Adds a price item without giving a number, since ClinicPrice.Add assigns Sub_No itself. The
    // item name is the same for all items because no test here depends on it.
    void addItem(const char* clinic, const char* charge, const char* cls, const char* code, const char* itemSpec)
    {
        call("ClinicPrice", "Add", {s(clinic), s(charge), s(cls), s(code), s("名"), s(itemSpec)});
    }
    // Kept for tests that must write rows directly with runOn, past the classes under test.
    QString folder;
};

// Interface id that an error raised by ClinicIndex has to carry.
const QUuid kClinicIndexIid = QUuid::fromString(QLatin1StringView("{458A1DCC-3B88-46F7-B0A7-F6C27A283593}"));
}  // namespace

// Pins the contract of a finder: the rows are fetched completely, the recordset is cut off from
// its connection, and the cursor stands on the first row.
TEST_F(MarvessaData, FindersHandBackTheWholeResultDisconnectedOnItsFirstRow)
{
    addItem("C1", "挂号费", "A", "Y0001", "0.25g*24粒");
    addItem("C1", "诊查费", "C", "H0001", "次");
    addItem("C2", "挂号费", "C", "H0002", "次");
    auto rs = rsOf(call("ClinicPrice", "Find", {s("c1 "), M}));  // text compares ignore case and trailing blanks
    // Fatal on purpose, because the lines below dereference the pointer.
    ASSERT_TRUE(rs);
    EXPECT_FALSE(rs->isConnected());
    ASSERT_EQ(rs->recordCount(), 2);
    EXPECT_FALSE(rs->eof());
    EXPECT_EQ(rs->text(u"item_code"), QStringLiteral("Y0001"));  // first row; names in any case
    QStringList names;
    for (int k = 0; k < rs->fieldCount(); ++k)
        names << rs->field(k).name;
    // Pins the order and the exact spelling of the columns, which callers may rely on when they
    // read fields by index.
    EXPECT_EQ(names.join(u','), QStringLiteral("CLinic_id,Charge_Item,Sub_No,Item_Class,Item_Code,Item_Name,Item_Spec"));
    // Going to the end and back shows that the cursor also moves backwards, not just forward once.
    rs->moveLast();
    rs->moveFirst();
    EXPECT_EQ(rs->text(u"Item_Spec"), QStringLiteral("0.25g*24粒"));

    // With both filters left out the finder returns the three items added above; the charge filter
    // alone picks one from C1 and one from C2.
    EXPECT_EQ(rsOf(call("ClinicPrice", "Find", {M, M}))->recordCount(), 3);
    EXPECT_EQ(rsOf(call("ClinicPrice", "Find", {M, s("挂号费")}))->recordCount(), 2);
    // No match still yields a recordset, with eof set and a count of 0. Callers can test eof
    // without checking for null first.
    auto none = rsOf(call("ClinicPrice", "Find", {s("none"), M}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->eof());
    EXPECT_EQ(none->recordCount(), 0);
}

TEST_F(MarvessaData, HostileAndChineseTextsAreStoredAndFoundVerbatim)
{
    // Each text has apostrophes in a different place. The last one is two apostrophes and must
    // come back as exactly two, neither merged into one nor doubled to four.
    const QStringList values = {QStringLiteral("O'Neil"), QStringLiteral("张'三"), QStringLiteral("x' or '1'='1"),
                                QStringLiteral("''")};
    int n = 0;
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        const QString id = QStringLiteral("K%1").arg(++n);
        call("ClinicIndex", "Add", {id, s("0101"), v, v, s("普通号")});
        auto rs = rsOf(call("ClinicIndex", "Find", {id, M}));
        ASSERT_EQ(rs->recordCount(), 1);
        EXPECT_EQ(rs->text(u"doctor"), v);
        // Used as an id, the text must stay one literal. If "x' or '1'='1" were read as SQL, the
        // condition would hold for every row and the count would not be 0.
        EXPECT_EQ(rsOf(call("ClinicIndex", "Find", {v, M}))->recordCount(), 0);  // an id that is a hostile text
    }
    // Four rows come from the loop and six were in the table before it, so 10 also shows that no
    // text added or removed other rows.
    EXPECT_EQ(rowsOf(QStringLiteral("select count(*) from outpadm.dbo.Clinic_index")).first(), QStringLiteral("10"));
}

// Follows registrations from status 0 to 1 or 2 and checks which finder shows them at each stage,
// then does the same for adding, deleting and finding fee rows.
TEST_F(MarvessaData, RegistrationsMoveThroughTheirStatuses)
{
    // Number, visit date and status vary; the rest is fixed. The patient is P1 each time, so the
    // history lookup further down can collect several visits.
    const auto add = [](const char* no, const QDateTime& when, int status) {
        return call("ClinicMaster", "Add",
                    {s(no), when, i16(1), s("C1"), s("上午"), i16(2), s("P1"), s("O'Neil"), s("男"), i16(40), s(""),
                     s("自费"), s(""), s(""), s(""), i16(1), s("0101"), s("张三"), i16(status), kDay, s("op"), kDay, s(""),
                     s(""), s("普通号"), s("咳嗽"), i16(0)});
    };
    EXPECT_FALSE(add("R1", kDay, 0).isValid());  // retval: Empty
    add("R2", kMidnight, 0);
    // Three days before kDay is 4 May 2002. This earliest visit is added last, so the history
    // order expected below cannot come from the order of insertion.
    add("R3", kDay.addDays(-3), 0);
    // The name with its apostrophe, the Chinese text and the time of day must be stored unchanged.
    EXPECT_EQ(rowsOf(QStringLiteral("select name, Sympton, regist_date from outpadm.dbo.Clinic_Master where Regist_NO='R1'")),
              QStringList{QStringLiteral("O'Neil|咳嗽|2002-05-07 08:30:00")});
    // Reduces the result to registration numbers, so the checks below compare which rows were
    // found and not their contents.
    const auto findRet = [](const QVariantList& args) {
        return rowsOf(rsOf(call("ClinicMaster", "FindRet", args)), {QStringLiteral("Regist_NO")});
    };
    // The three rows still have status 0, so the fixed status filter lets them through.
    EXPECT_EQ(findRet({M, M, M, M, M}).size(), 3);
    EXPECT_EQ(findRet({M, kMidnight, M, M, M}), QStringList{QStringLiteral("R2")});  // the time counts
    // The four filters given must hold together. R3 agrees on number, clinic and department but
    // has another date, so R1 alone is left.
    EXPECT_EQ(findRet({M, kDay, QVariant(1), s("C1"), s("0101")}), QStringList{QStringLiteral("R1")});
    call("ClinicMaster", "UpdateStatus", {s("R1")});
    call("ClinicMaster", "UpdateStatus2", {s("R2")});
    call("ClinicMaster", "UpdateStatus2", {s("R3")});
    call("ClinicMaster", "UpdateStatus2", {s("nobody")});  // matches nothing, succeeds
    // R1 now has status 1, R2 and R3 have status 2, and FindRet excludes both values.
    EXPECT_TRUE(findRet({M, M, M, M, M}).isEmpty());
    EXPECT_EQ(rowsOf(rsOf(call("ClinicMaster", "FindVisitHistory", {s("P1")})), {QStringLiteral("Regist_NO")}),
              (QStringList{QStringLiteral("R3"), QStringLiteral("R2")}));  // oldest first
    // Find does not look at the status, so R1 is still reachable although FindRet no longer lists
    // it.
    EXPECT_EQ(rsOf(call("ClinicMaster", "Find", {s("R1")}))->text(u"patient_id"), QStringLiteral("P1"));
    call("ClinicMaster", "Delete", {s("R1")});
    EXPECT_TRUE(rsOf(call("ClinicMaster", "Find", {s("R1")}))->eof());

    for (int sub = 1; sub <= 2; ++sub)
        EXPECT_FALSE(call("ClinicDetail", "Add", {s("R2"), kDay, i16(1), s("C1"), s("挂号费"), s("Z"), s("X"), s("挂号费"),
                                                  s("/"), money(12.5), money(12.5), i16(sub)})
                         .isValid());
    // Both money columns have to keep the fraction; 12.5 is the text form of the stored value,
    // without trailing zeros.
    EXPECT_EQ(rowsOf(QStringLiteral("select price, Costs from outpadm.dbo.Clinic_Detail where Sub_No = 1")),
              QStringList{QStringLiteral("12.5|12.5")});
    // Registration and sub number together pick the row, so row 2 of the same registration
    // survives.
    call("ClinicDetail", "Delete", {s("R2"), i16(1)});
    EXPECT_EQ(rowsOf(rsOf(call("ClinicDetail", "Find", {s("R2")})), {QStringLiteral("Sub_No")}),
              QStringList{QStringLiteral("2")});
}

// The item number is one more than the highest in use for that clinic. Gaps are not filled, and
// each clinic counts for itself.
TEST_F(MarvessaData, ClinicPriceNumbersItemsAndJoinsPrices)
{
    addItem("C1", "挂号费", "A", "Y0001", "0.25g*24粒");
    addItem("C1", "诊查费", "C", "H0001", "次");
    addItem("C1", "诊查费", "C", "NOPRICE", "次");
    const auto numbers = [] {
        return rowsOf(QStringLiteral("select Sub_No from outpadm.dbo.Outp_Adm_Charge_Dict where CLinic_id='C1' order by Sub_No"))
            .join(u',');
    };
    EXPECT_EQ(numbers(), QStringLiteral("1,2,3"));
    // Deleting 2 leaves 1 and 3, so the next item gets 4 and the gap stays.
    call("ClinicPrice", "Delete", {s("C1"), M, i16(2)});
    addItem("C1", "诊查费", "C", "H0001", "次");
    EXPECT_EQ(numbers(), QStringLiteral("1,3,4"));
    // With 4 gone the highest is 3, which makes the next number 4 again. A number is therefore no
    // lasting identity for an item.
    call("ClinicPrice", "Delete", {s("C1"), s("诊查费"), i16(4)});
    addItem("C1", "诊查费", "C", "H0001", "次");
    EXPECT_EQ(numbers(), QStringLiteral("1,3,4"));  // the freed highest number is given again
    // C9 has no items yet, so its numbering starts at 1 although C1 has reached 4.
    addItem("C9", "挂号费", "A", "Y0001", "0.25g*24粒");
    EXPECT_EQ(rowsOf(QStringLiteral("select Sub_No from outpadm.dbo.Outp_Adm_Charge_Dict where CLinic_id='C9'")),
              QStringList{QStringLiteral("1")});

    // Update may move an item to another charge.
    call("ClinicPrice", "Update", {s("C1"), s("挂号费"), i16(4), s("C"), s("H0001"), s("血常规"), s("次")});
    // Gives H0001 a second price row at 25 beside the one at 20, so the join has to return that
    // item twice.
    platform::testing::runOn(folder, QStringLiteral("hiscomm"),
                             QStringLiteral("insert into price_list(item_class,item_code,item_name,item_spec,price) "
                                            "values('C','H0001','血常规','次',25)"));
    const QStringList fields = {QStringLiteral("CLinic_id"), QStringLiteral("Charge_Item"), QStringLiteral("item_code"),
                                QStringLiteral("price")};
    auto priced = rsOf(call("ClinicPrice", "GetClinicPrice", {s("C1"), s("挂号费")}));
    QStringList got = rowsOf(priced, fields);
    // The result is compared as a set: sorting the texts first keeps the check independent of the
    // order in which the join returns rows.
    got.sort();
    // Charge 挂号费 now holds item 1 (Y0001, one price) and item 4 (H0001, two prices), which makes
    // three rows.
    EXPECT_EQ(got, (QStringList{QStringLiteral("C1|挂号费|H0001|20"), QStringLiteral("C1|挂号费|H0001|25"),
                                QStringLiteral("C1|挂号费|Y0001|12.5")}));
    // The item without a price-list row is left out.
    EXPECT_TRUE(rsOf(call("ClinicPrice", "GetClinicPrice", {s("C1"), s("诊查费")}))->eof());

    // With charge and number left out, the clinic alone decides and its remaining items go
    // together. Joining an empty list gives an empty text.
    call("ClinicPrice", "Delete", {s("C1"), M, M});
    EXPECT_EQ(numbers(), QString());
}

TEST_F(MarvessaData, ChargeClassesRegistersSchedulesTypesAndChecks)
{
    // This Add has no parameter for the charge item, so the column stays null, as the query below
    // confirms. The ratio of -1 is stored as given.
    call("ChargeClassDict", "Add", {s("普通号"), s("自费"), i16(-1), i16(1)});
    // Rows with a charge item have to be inserted directly, because Add cannot supply one.
    platform::testing::runOn(folder, QStringLiteral("outpadm"),
                             QStringLiteral("insert into Charge_Class_Dict values('普通号','自费','I1',5,1);"
                                            "insert into Charge_Class_Dict values('普通号','自费','I2',5,1)"));
    EXPECT_EQ(rowsOf(QStringLiteral("select Charge_Item, Charge_Ratio from outpadm.dbo.Charge_Class_Dict where Charge_Item is null")),
              QStringList{QStringLiteral("<null>|-1")});
    // The charge item is part of the lookup here, so I1 changes to 80; the Find below checks that
    // row by its item.
    call("ChargeClassDict", "Update", {s("普通号"), s("I1"), s("自费"), i16(80), i16(0)});
    EXPECT_EQ(rowsOf(rsOf(call("ChargeClassDict", "Find", {M, s("I1"), s("自费")})), {QStringLiteral("Charge_Ratio")}),
              QStringList{QStringLiteral("80")});
    EXPECT_EQ(rsOf(call("ChargeClassDict", "Find", {M, M, M}))->recordCount(), 3);
    // Clinic type and charge type are the whole condition, so the row with the null item goes
    // along with I1 and I2.
    call("ChargeClassDict", "Delete", {s("普通号"), s("自费")});
    EXPECT_TRUE(rsOf(call("ChargeClassDict", "Find", {M, M, M}))->eof());

    // Three consecutive days at midnight, so that the exact and the range conditions below have
    // neighbours to leave alone.
    const QDateTime d1(QDate(2026, 5, 1), QTime(0, 0)), d2(QDate(2026, 5, 2), QTime(0, 0)), d3(QDate(2026, 5, 3), QTime(0, 0));
    for (const QDateTime& day : {d1, d2, d3})
        call("ClinicOfRegist", "Add", {day, s("C1"), s("上午"), i16(day.date().dayOfWeek()), i16(30), i16(10), i16(0), i16(0), i16(1)});
    // Arguments left out keep their columns as they are. The limit goes from 30 to 40, and the two
    // counters go from 0 to 7 and 6.
    call("ClinicOfRegist", "Update", {d1, s("C1"), s("上午"), i16(5), i16(40), M, i16(7), i16(6), M, money(5)});
    EXPECT_EQ(rowsOf(rsOf(call("ClinicOfRegist", "Find", {d1, M, M, M})),
                     {QStringLiteral("Regist_Limit"), QStringLiteral("Current_No"), QStringLiteral("Regist_Num")}),
              QStringList{QStringLiteral("40|7|6")});
    EXPECT_TRUE(rsOf(call("ClinicOfRegist", "Find", {d1.addSecs(1), M, M, M}))->eof());  // the time counts
    // The row for d1 was stored with weekday 5. Asking for 4 matches nothing, so the three rows
    // remain.
    call("ClinicOfRegist", "Delete", {d1, s("C1"), s("上午"), s("4")});  // weekday given as quoted text
    EXPECT_EQ(rsOf(call("ClinicOfRegist", "Find", {M, M, M, M}))->recordCount(), 3);  // 1 May 2026 is a Friday
    // Without a weekday, the date, clinic and time of day are enough to remove the row.
    call("ClinicOfRegist", "Delete", {d1, s("C1"), s("上午"), M});
    call("ClinicOfRegist", "DeleteByDate", {d3, d2, M});  // begin after end: nothing
    EXPECT_EQ(rsOf(call("ClinicOfRegist", "Find", {M, M, M, M}))->recordCount(), 2);
    call("ClinicOfRegist", "DeleteByDate", {d2, d3, s("C1")});  // both bounds included
    EXPECT_TRUE(rsOf(call("ClinicOfRegist", "Find", {M, M, M, M}))->eof());

    // The apostrophe in the clinic id runs through Add, Update, Find and Delete, and C2 is there
    // to show that other clinics are untouched.
    call("ClinicSchedule", "Add", {s("C'1"), i16(1), s("上午"), i16(30), i16(10)});
    call("ClinicSchedule", "Add", {s("C'1"), i16(1), s("下午"), i16(20), i16(5)});
    call("ClinicSchedule", "Add", {s("C2"), i16(1), s("上午"), i16(30), i16(10)});
    call("ClinicSchedule", "Update", {s("C'1"), i16(1), s("上午"), i16(31), i16(11)});
    EXPECT_EQ(rowsOf(rsOf(call("ClinicSchedule", "Find", {s("c'1"), M, s("上午")})),
                     {QStringLiteral("Regist_Limits"), QStringLiteral("appoint_LIMITS")}),
              QStringList{QStringLiteral("31|11")});
    // Weekday 1 in the morning matches one row of C'1 and one of C2; the afternoon row is left
    // out.
    EXPECT_EQ(rsOf(call("ClinicSchedule", "Find", {M, i16(1), s("上午")}))->recordCount(), 2);
    // C'1 has no row for weekday 3, so this call removes nothing. The next one leaves out weekday
    // and time and takes both C'1 rows, which leaves C2.
    call("ClinicSchedule", "Delete", {s("C'1"), i16(3), M});
    call("ClinicSchedule", "Delete", {s("C'1"), M, M});
    EXPECT_EQ(rsOf(call("ClinicSchedule", "Find", {M, M, M}))->recordCount(), 1);

    // Serial numbers run per type: a second 普通号 gets 2, while 急诊号 starts at 1. The filter below
    // drops the other types already in the table.
    call("ClinicType", "Add", {s("普通号")});  // the demo holds serial 1
    call("ClinicType", "Add", {s("急诊号")});
    EXPECT_EQ(rowsOf(rsOf(call("ClinicType", "Find", {})), {QStringLiteral("Clinic_Type"), QStringLiteral("Serial_No")})
                  .filter(QRegularExpression(QStringLiteral("普通号|急诊号"))),
              (QStringList{QStringLiteral("普通号|1"), QStringLiteral("普通号|2"), QStringLiteral("急诊号|1")}));

    // 70000 does not fit a 16-bit short, so this count has to travel as a wider integer. The
    // negative refund must keep its sign.
    call("OutpCheckMaster", "Add", {s("收费员"), kDay, s("A'1"), QVariant(7), QVariant(70000), money(12.5), money(0), money(-3.25)});
    EXPECT_EQ(rowsOf(QStringLiteral("select ACCT_NO, OPERATOR, TotalInNums, TOTAL_COSTS, REFUND_COSTS from "
                                    "outpadm.dbo.Outp_Check_Master")),
              QStringList{QStringLiteral("A'1|收费员|70000|12.5|-3.25")});
}

// This class reports through a returned text, "OK!" or "FALSE", where the other Add methods return
// nothing. Its finder also differs, as its recordset stays connected.
TEST_F(MarvessaData, PatientAccountsAnswerWithStatusTexts)
{
    platform::data::StatementRecording rec;
    // Only the patient id is given, so there is nothing to set. The answer is the text "FALSE",
    // not a Boolean, and no statement is sent.
    EXPECT_EQ(call("OutpPatientMaster", "Update", {s("P1"), M, M, M, M}).toString(), QStringLiteral("FALSE"));
    EXPECT_TRUE(rec.statements().isEmpty());
    EXPECT_EQ(call("OutpPatientMaster", "Add", {s("P1"), i16(1), s("H1"), s("0"), money(12.5), money(12.5)}).toString(),
              QStringLiteral("OK!"));
    // Sets the used amount and the record id. The prepayment is left out and must still be 12.5
    // when the row is read below.
    EXPECT_EQ(call("OutpPatientMaster", "Update", {s("P1"), M, money(2.5), s("H'2"), M}).toString(), QStringLiteral("OK!"));
    // An update that matches no patient is no failure, so "OK!" does not prove that a row exists.
    EXPECT_EQ(call("OutpPatientMaster", "Update", {s("nobody"), M, M, M, s("1")}).toString(), QStringLiteral("OK!"));
    auto rs = rsOf(call("OutpPatientMaster", "Find", {s("P1")}));
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->isConnected());  // keeps its connection until released
    EXPECT_EQ(rowsOf(rs, {QStringLiteral("prepayments"), QStringLiteral("prepaymentsuse"), QStringLiteral("health_record_id")}),
              QStringList{QStringLiteral("12.5|2.5|H'2")});
    // Releases the recordset, and the connection it still holds, before the next writes.
    rs.reset();
    call("OutpPatientMaster", "Add", {s("P2"), i16(1), s(""), s("0"), money(0), money(0)});
    // An empty id means no filter and returns both patients, whereas an unknown id returns an
    // empty result.
    EXPECT_EQ(rsOf(call("OutpPatientMaster", "Find", {s("")}))->recordCount(), 2);
    EXPECT_TRUE(rsOf(call("OutpPatientMaster", "Find", {s("none")}))->eof());
}

TEST_F(MarvessaData, InputChecksRefuseBeforeAnyStatement)
{
    // One row per table that the refused calls could have hit. Without them, the row count at the
    // end would prove nothing.
    call("ClinicIndex", "Add", {s("K1"), s("D1"), s("d"), s("t"), s("c")});
    call("ClinicSchedule", "Add", {s("K1"), i16(1), s("上午"), i16(30), i16(10)});
    const QDateTime day(QDate(2026, 5, 1), QTime(0, 0));
    call("ClinicOfRegist", "Add", {day, s("K1"), s("上午"), i16(5), i16(30), i16(10), i16(0), i16(0), i16(1)});
    // One refused call with the message and interface id its error must carry.
    struct Check {
        const char* cls;
        const char* method;
        QVariantList args;
        const char* text;
        const char* iid;
    };
    // Shared by the three ClinicOfRegist cases in the table.
    const char* regIid = "{0B2F92EC-648D-4F9E-B95D-5445E37E7E2F}";
    // The messages say "or", yet leaving out either of the two values is refused, as the first two
    // cases show. In the Update case a price alone does not count as something to change.
    const std::vector<Check> checks = {
        {"ClinicIndex", "Delete", {s("K1"), M}, "输入错误，请输入门诊号别或门诊科室!", "{458A1DCC-3B88-46F7-B0A7-F6C27A283593}"},
        {"ClinicIndex", "Delete", {M, s("D1")}, "输入错误，请输入门诊号别或门诊科室!", "{458A1DCC-3B88-46F7-B0A7-F6C27A283593}"},
        {"ClinicOfRegist", "Delete", {day, s("K1"), M, i16(5)}, "输入错误，请输入门诊号别或门诊时间!", regIid},
        {"ClinicOfRegist", "Delete", {M, s("K1"), s("上午"), M}, "输入错误，请输入门诊号别或门诊时间!", regIid},
        {"ClinicOfRegist", "Update", {day, s("K1"), s("上午"), i16(5), M, M, M, M, M, money(3)}, "没有项目需要修改!", regIid},
        {"ClinicSchedule", "Delete", {M, i16(1), s("上午")}, "输入错误，请输入门诊号别!", "{F5520C04-022E-40F7-B394-78A51544363B}"},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method);
        // Created anew for each case and after the setup, so it holds just the statements of the
        // refused call.
        platform::data::StatementRecording rec;
        const Error e = automationErrorOf([&] { call(c.cls, c.method, c.args); });
        EXPECT_EQ(e.number(), hr::Exception);
        // The expected text is Chinese in UTF-8 bytes and needs fromUtf8; class names and ids are
        // plain ASCII, so a Latin-1 view is enough.
        EXPECT_EQ(e.description(), QString::fromUtf8(c.text));
        EXPECT_EQ(e.source(), QStringLiteral("Marvessa.") + QLatin1StringView(c.cls) + QStringLiteral(".1"));
        EXPECT_EQ(e.iid(), QUuid::fromString(QLatin1StringView(c.iid)));
        EXPECT_TRUE(rec.statements().isEmpty());
    }
    // Clinic_index is narrowed to K1 because it holds other rows from the start; the other two
    // tables are counted whole.
    EXPECT_EQ(rowsOf(QStringLiteral("select (select count(*) from outpadm.dbo.Clinic_index where CLinic_id='K1') || ',' || "
                                    "(select count(*) from outpadm.dbo.CLINIC_SCHEDULE) || ',' || "
                                    "(select count(*) from outpadm.dbo.Clinic_of_regist)")),
              QStringList{QStringLiteral("1,1,1")});
}

// Covers values that cannot be converted, for required and for optional parameters. Either way the
// error names the called class as its source, and the database sees no statement.
TEST_F(MarvessaData, BadArgumentsAreRefusedBeforeAnyStatement)
{
    struct Bad {
        const char* label;
        const char* cls;
        const char* method;
        QVariantList args;
        qint32 number;
    };
    // A value of the right kind but out of range is an Overflow: 70000 exceeds 32767, 1e10 exceeds
    // 2147483647, and Automation dates end with the year 9999. Text that is no number or date is a
    // TypeMismatch, and so is Null, which is not the same as leaving the argument out.
    const std::vector<Bad> bad = {
        {"typed short 70000", "ClinicSchedule", "Add", {s("K1"), QVariant(70000), s("上午"), i16(1), i16(1)}, hr::Overflow},
        {"typed short abc", "ClinicSchedule", "Add", {s("K1"), s("abc"), s("上午"), i16(1), i16(1)}, hr::TypeMismatch},
        {"optional short 70000", "ClinicPrice", "Delete", {s("C1"), M, QVariant(70000)}, hr::Overflow},
        {"optional short abc", "ClinicSchedule", "Find", {M, s("abc"), M}, hr::TypeMismatch},
        {"optional short Null", "ClinicOfRegist", "Find", {M, M, M, null()}, hr::TypeMismatch},
        {"optional long overflow", "ClinicMaster", "FindRet", {M, M, 1e10, M, M}, hr::Overflow},
        {"optional date text", "ClinicOfRegist", "Find", {s("someday"), M, M, M}, hr::TypeMismatch},
        {"optional date year 10000", "ClinicMaster", "FindRet", {M, QDateTime(QDate(10000, 1, 1), QTime(0, 0)), M, M, M},
         hr::Overflow},
        {"typed date year 10000", "ClinicOfRegist", "DeleteByDate", {QDateTime(QDate(10000, 1, 1), QTime(0, 0)), kDay, M},
         hr::Overflow},
        {"optional money text", "OutpPatientMaster", "Update", {s("P1"), s("lots"), M, M, M}, hr::TypeMismatch},
        {"NUL in a text", "ClinicIndex", "Add", {QString(QChar(u'\0')), s(""), s(""), s(""), s("")}, hr::InvalidArg},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.label);
        platform::data::StatementRecording rec;
        const Error e = automationErrorOf([&] { call(b.cls, b.method, b.args); });
        EXPECT_EQ(e.number(), b.number);
        EXPECT_EQ(e.source(), QStringLiteral("Marvessa.") + QLatin1StringView(b.cls) + QStringLiteral(".1"));
        EXPECT_TRUE(rec.statements().isEmpty());
    }
}

TEST_F(MarvessaData, FailuresReportTheirStatementAndTheProvidersMessage)
{
    call("ClinicIndex", "Add", {s("K1"), s("D1"), s("d"), s("t"), s("c")});
    // Must match the statement sent character for character, spaces included, because the error
    // description is compared with it.
    const QString sql = QStringLiteral("Insert into outpadm.dbo.Clinic_index(CLinic_id,clinic_dept,doctor,doctor_title,"
                                       "clinic_type) values('K1','D1','d','t','c')");
    // The same row as above a second time, which breaks the key.
    const Error dup = automationErrorOf([&] { call("ClinicIndex", "Add", {s("K1"), s("D1"), s("d"), s("t"), s("c")}); });
    EXPECT_EQ(dup.number(), platform::data::code::IntegrityViolation);
    EXPECT_EQ(dup.source(), QStringLiteral("Marvessa.ClinicIndex.1"));
    EXPECT_EQ(dup.iid(), kClinicIndexIid);
    ASSERT_TRUE(dup.description().startsWith(sql + QStringLiteral(" Error:"))) << dup.description().toStdString();
    // " Error:" has 7 characters, so a longer description means that a message from the provider
    // follows it.
    EXPECT_GT(dup.description().size(), sql.size() + 7);

    // A text longer than its column: the provider's message alone (Add), or the statement and
    // " SQLstr=" (Update); apostrophes of the message doubled there.
    const QString longId = QString(31, u'x');
    const Error add = automationErrorOf([&] { call("OutpPatientMaster", "Add", {longId, i16(1), s(""), s(""), money(0), money(0)}); });
    EXPECT_EQ(add.number(), platform::data::code::Truncated);
    EXPECT_TRUE(add.description().startsWith(QStringLiteral("String or binary data would be truncated")))
        << add.description().toStdString();
    // Update needs an existing P1: with no matching row there would be no value to store and so
    // nothing too long.
    call("OutpPatientMaster", "Add", {s("P1"), i16(1), s(""), s(""), money(0), money(0)});
    const Error upd = automationErrorOf([&] { call("OutpPatientMaster", "Update", {s("P1"), M, M, longId, M}); });
    const QString updSql = QStringLiteral("update outpadm.dbo.outp_patient_master set  health_record_id= '") + longId +
                           QStringLiteral("' where patient_id='P1'");
    EXPECT_TRUE(upd.description().startsWith(updSql + QStringLiteral(" SQLstr="))) << upd.description().toStdString();
    // The statement itself has four apostrophes, two around each literal. An even total therefore
    // shows that those in the message come in pairs.
    EXPECT_EQ(upd.description().count(u'\'') % 2, 0);
    EXPECT_EQ(upd.source(), QStringLiteral("Marvessa.OutpPatientMaster.1"));

    // The numbering Add names the statement that failed: here the insert.
    const Error numbered = automationErrorOf(
        [&] { call("ClinicPrice", "Add", {s("C1"), s("挂号费"), s("TOOLONG"), s("X"), s("n"), s("/")}); });
    EXPECT_EQ(numbered.number(), platform::data::code::Truncated);
    EXPECT_TRUE(numbered.description().startsWith(QStringLiteral("Insert into outpadm.dbo.Outp_Adm_Charge_Dict(")))
        << numbered.description().toStdString();
    // The failed Add must leave no item behind.
    EXPECT_TRUE(rsOf(call("ClinicPrice", "Find", {s("C1"), M}))->eof());
}

// Calls made inside a TransactionScope join it, and one failure dooms it: catching the exception
// does not help, complete() throws, and the earlier work is undone as well.
TEST_F(MarvessaData, VotesJoinAndDoomTheCallersTransaction)
{
    const QDateTime day(QDate(2026, 5, 1), QTime(0, 0));
    // Everything but the sub number is fixed, so calling it twice with the same number gives a
    // duplicate key.
    const auto detail = [&](int sub) {
        call("ClinicDetail", "Add", {s("R1"), kDay, i16(1), s("C1"), s("挂号费"), s("Z"), s("X"), s("n"), s("/"), money(1),
                                     money(1), i16(sub)});
    };
    const auto registers = [&] {
        call("ClinicOfRegist", "Add", {day, s("C1"), s("上午"), i16(5), i16(30), i16(10), i16(0), i16(0), i16(1)});
    };
    // Adds up the rows of both tables, so one number shows whether the fee rows and the register
    // were kept or undone together.
    const auto count = [] {
        return rowsOf(QStringLiteral("select (select count(*) from outpadm.dbo.Clinic_Detail) + "
                                     "(select count(*) from outpadm.dbo.Clinic_of_regist)"))
            .first();
    };
    {  // a failing statement
        // Three fee rows and one register succeed before the failure, so there is work that has to
        // be rolled back.
        TransactionScope scope;
        for (int sub = 1; sub <= 3; ++sub)
            detail(sub);
        registers();
        EXPECT_THROW(detail(1), Error);  // duplicate key
        EXPECT_TRUE(Transaction::current()->isDoomed());
        EXPECT_THROW(scope.complete(), Error);
    }
    // Read after the scope has closed: the four rows written before the failure are gone too.
    EXPECT_EQ(count(), QStringLiteral("0"));
    {  // an input check
        TransactionScope scope;
        for (int sub = 1; sub <= 3; ++sub)
            detail(sub);
        registers();
        // Nothing is given to change, so the call is refused by the input check. The transaction
        // is doomed although no statement failed.
        EXPECT_THROW(call("ClinicOfRegist", "Update", {day, s("C1"), s("上午"), i16(5), M, M, M, M, M, M}), Error);
        EXPECT_TRUE(Transaction::current()->isDoomed());
        EXPECT_THROW(scope.complete(), Error);
    }
    EXPECT_EQ(count(), QStringLiteral("0"));
    {  // the numbering Add takes part too
        TransactionScope scope;
        // The same item twice is no conflict, since each Add takes its own number. abort() must
        // undo both.
        call("ClinicPrice", "Add", {s("C1"), s("挂号费"), s("Z"), s("X"), s("n"), s("/")});
        call("ClinicPrice", "Add", {s("C1"), s("挂号费"), s("Z"), s("X"), s("n"), s("/")});
        scope.abort();
    }
    EXPECT_TRUE(rsOf(call("ClinicPrice", "Find", {M, M}))->eof());
    {
        TransactionScope scope;
        for (int sub = 1; sub <= 3; ++sub)
            detail(sub);
        registers();
        call("ClinicPrice", "Add", {s("C1"), s("挂号费"), s("Z"), s("X"), s("n"), s("/")});
        // No call failed this time, so complete() succeeds and the rows stay.
        scope.complete();
    }
    // Three fee rows plus one register; the price item is in a table that count() does not read.
    EXPECT_EQ(count(), QStringLiteral("4"));
    // Without a caller's transaction: ClinicOfRegist runs in one of its own, the others without one.
    EXPECT_EQ(Transaction::current(), nullptr);
    call("ClinicOfRegist", "Delete", {day, s("C1"), s("上午"), M});
    call("ClinicDetail", "Delete", {s("R1"), i16(1)});
    // Of the four rows, one register and one fee row were deleted, and both deletes lasted without
    // an outer complete().
    EXPECT_EQ(count(), QStringLiteral("2"));
}
