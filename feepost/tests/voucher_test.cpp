// Building and checking a voucher: every refusal in its order, the split, the patient look-up.
#include "feeposttest.h"

#include "platform/runtime/conversions.h"

using namespace feeposttest;

namespace {
// Builds vouchers in memory and checks them with Chk_Data, without ever saving. Create_Bill and
// Add_Item need no connection and refuse little; Chk_Data needs one, looks up the patient, items
// and departments, and stops at the first fault. When a line passes, Chk_Data writes its codes and
// split into the voucher, and the tests read them there through control->voucher(). One voucher
// can be open at a time, so loops over cases begin with Cancel_Bill.
const char* const kRows =
    "insert into patient_info values ('Z1','100','张三','2024-01-01 08:00:00',null,'K1');"
    "insert into patient_info values ('Z2','Z1','李四','2024-01-01 08:00:00',null,'K1');"    // zyh = another's zylsh
    "insert into patient_info values ('Z3','300','王五','2023-01-01 08:00:00','2023-02-01','K1');"  // discharged
    "insert into hospital_dept values ('K1'),('K2');"
    "insert into hospital_medi_item values ('X1','S1','Y1','0'),('X2','S2','Y2','0'),('XC','S1','Y1','1'),"
    "  ('X3','S3','Y3','0'),('X4','S1',null,'0');"
    "insert into medi_item values ('Y1',100,'J1'),('Y2',0,'J2'),('Y3',null,'J3');"
    "insert into medi_item_first_pay_today values ('Y1',10),('Y2',100),('Y3',20.4);";

// Fixture that seeds rows but does not connect, so a test can see the refusals that come before a
// connection exists. Items by their split: X1 has cap 100 and 10 percent, X2 cap 0 and 100
// percent, X3 a null cap and 20.4 percent, X4 no insurance item. XC carries the flag '1' of a
// composite item, which may not be on a voucher.
class Voucher : public FeePost {
protected:
    void SetUp() override
    {
        FeePost::SetUp();
        rows(kRows);
    }
    QString create(const QString& pdh, const QString& zyh = QStringLiteral("100"),
                   const QDateTime& rq = at("2024-01-02T10:00:00"))
    {
        return call("Create_Bill", pdh, zyh, rq);
    }
    QString add(const char* item, const char* dept, float dj, float sl)
    {
        return call("Add_Item", QString::fromUtf8(item), QString::fromUtf8(dept), dj, sl);
    }
};
}  // namespace

TEST_F(Voucher, CreateAndAddItemRefusals)
{
    // Without a voucher, adding is refused; nothing has been connected in this test either.
    EXPECT_EQ(add("X1", "K1", 1, 1), QStringLiteral("尚未生成费用凭单"));
    EXPECT_EQ(create(QStringLiteral(" \t ")), QStringLiteral("凭单号为空.操作失败."));
    EXPECT_EQ(create(QString(31, u'9')), QStringLiteral("凭单号大于30位请修改凭单号长度.操作失败."));
    // A control character counts as blank here just as a space does, so this number is empty after
    // trimming.
    EXPECT_EQ(create(QStringLiteral("P1"), QStringLiteral("\x01 ")), QStringLiteral("住院号为空.操作失败."));
    // 30 characters is the longest number accepted, one less than the refused one above.
    EXPECT_EQ(create(QString(30, u'9')), QString());
    EXPECT_EQ(create(QStringLiteral("P2")), QStringLiteral("已存在未提交或未撤消的凭单.操作失败."));
    // The refused second Create_Bill has not touched the voucher already open.
    EXPECT_EQ(control->voucher().pdh, QString(30, u'9'));
    EXPECT_EQ(call("Cancel_Bill"), QString());
    // Outer blanks are kept; 16 double-byte characters pass here (characters).
    EXPECT_EQ(create(QStringLiteral(" P1 ")), QString());
    EXPECT_EQ(control->voucher().pdh, QStringLiteral(" P1 "));
    call("Cancel_Bill");
    EXPECT_EQ(create(QString(16, QChar(0x51ED))), QString());
    // Empty codes, zero price and amount are taken; codes are trimmed.
    EXPECT_EQ(add("", "", 0, 0), QString());
    EXPECT_EQ(add(" X1\t", " K1 ", 1.5f, 2), QString());
    EXPECT_EQ(control->voucher().count, 2);
    EXPECT_EQ(control->voucher().lines[1].yyxmbm, QStringLiteral("X1"));
    EXPECT_EQ(control->voucher().lines[1].ksbm, QStringLiteral("K1"));
    // A 1001st line is refused.
    for (int i = 2; i < 1000; ++i)
        ASSERT_EQ(add("X1", "K1", 1, 1), QString());
    // The loop brought the count from 2 to 1000, the most a voucher holds. The next line gets a
    // message and leaves the count as it was.
    EXPECT_FALSE(add("X1", "K1", 1, 1).isEmpty());
    EXPECT_EQ(control->voucher().count, 1000);
}

TEST_F(Voucher, ChkDataRefusalsInOrder)
{
    // Each step below removes one obstacle and meets the next, which fixes the order: connection,
    // voucher number, lines, number already used.
    EXPECT_EQ(call("Chk_Data"), QStringLiteral("尚未与数据库建立连接."));
    ASSERT_EQ(connect(), QString());
    EXPECT_EQ(call("Chk_Data"), QStringLiteral("费用凭单号为空."));
    create(QStringLiteral("P1"));
    EXPECT_EQ(call("Chk_Data"), QStringLiteral("费用中没有要提交的项目."));
    // A header row alone makes the number count as used; no lines are needed in the other tables.
    rows("insert into patient_fee_script_genl_t (fypdh) values ('P1');");
    add("X1", "K1", 1, 1);
    EXPECT_EQ(call("Chk_Data"), QStringLiteral("费用凭单:P1已经存在,请先执行删除函数."));
    call("Cancel_Bill");
    // 16 double-byte characters: 32 bytes.
    const QString wide(16, QChar(0x51ED));
    // Create_Bill counts characters and lets 16 pass, while Chk_Data counts bytes and finds 32,
    // over the limit of 30.
    create(wide);
    add("X1", "K1", 1, 1);
    EXPECT_EQ(call("Chk_Data"), QStringLiteral("凭单号过长，请选用长度小于30位的凭单号."));
    call("Cancel_Bill");

    struct Case {
        const char* zyh;
        QDateTime rq;
        const char* item;
        const char* dept;
        float dj, sl;
        const char* message;
    };
    const QDateTime ok = at("2024-01-02T10:00:00");
    // The voucher and its line are otherwise good, so the message can be put down to the value
    // that was changed. The two admission cases sit on either side of the limit: 07:59:59 is
    // before admission at 08:00:00 and refused, 08:00:00 itself passes. A negative amount passes
    // as well, but a negative price does not.
    const Case cases[] = {
        {"999", ok, "X1", "K1", 1, 1, "住院号999没有对应的正在住院的病人."},
        {"300", ok, "X1", "K1", 1, 1, "住院号300没有对应的正在住院的病人."},  // discharged
        {"100", platform::runtime::zeroDate(), "X1", "K1", 1, 1, "费用凭单P9的发生时间为空."},
        {"100", at("2024-01-01T07:59:59"), "X1", "K1", 1, 1, "费用凭单P9发生在病人住院之前"},
        {"100", ok, " ", "K1", 1, 1, "费用凭单P9的医疗项目编码为空."},
        {"100", ok, "NO'X", "K1", 1, 1, "费用凭单P9医疗项目编码NO'X不存在."},
        {"100", ok, "XC", "K1", 1, 1, "费用凭单P9的医疗项目XC为合成项目,请选择未合成项目加入凭单中."},
        {"100", ok, "X1", "", 1, 1, "医疗项目X1的科室编码为空"},
        {"100", ok, "X1", "K' or '1'='1", 1, 1, "医疗项目X1的科室编码K' or '1'='1不存在."},
        {"100", ok, "X1", "K1", 0, 1, "医疗项目X1的单价不大于零."},
        {"100", ok, "X1", "K1", -2, 1, "医疗项目X1的单价不大于零."},
        {"100", ok, "X1", "K1", 1, 0, "医疗项目X1的数量等于零."},
        {"100", at("2024-01-01T08:00:00"), "X1", "K1", 1, -1, ""},  // equal to admission passes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Chk_Data leaves the voucher open when it refuses, so it has to be cancelled before the
        // next create().
        call("Cancel_Bill");
        // Creating and adding must succeed even with the bad values, because finding these faults
        // is left to Chk_Data.
        ASSERT_EQ(create(QStringLiteral("P9"), QString::fromUtf8(c.zyh), c.rq), QString());
        ASSERT_EQ(add(c.item, c.dept, c.dj, c.sl), QString());
        EXPECT_EQ(call("Chk_Data"), QString::fromUtf8(c.message));
    }
    // A failing line after a good one: the good one carries its codes and split.
    call("Cancel_Bill");
    create(QStringLiteral("P9"));
    add("X2", "K2", 3, 2);
    add("X1", "K1", 0, 1);
    EXPECT_EQ(call("Chk_Data"), QStringLiteral("医疗项目X1的单价不大于零."));
    EXPECT_EQ(control->voucher().lines[0].zje, 6.0);
    EXPECT_EQ(control->voucher().lines[0].qezf, 6.0);
    // The check replaces the inpatient number 100 with the serial number Z1, even though it ends
    // in a refusal.
    EXPECT_EQ(control->voucher().zyh, QStringLiteral("Z1"));
    EXPECT_TRUE(call("Chk_Zyh", QStringLiteral("300")).startsWith(QStringLiteral("在翊岚医院系统中：住院号300")));
    // A discharged patient is not found by serial number either.
    EXPECT_EQ(call("Chk_Zyh", QStringLiteral("Z3")), QStringLiteral("在翊岚医院系统中：住院号Z3没有对应的正在住院的病人"));
    EXPECT_EQ(call("Chk_Zyh", QStringLiteral("100")), QString());
}

TEST_F(Voucher, SplitAndLookup)
{
    ASSERT_EQ(connect(), QString());
    // The expected amounts are the line total, then the wholly pooled, wholly self-paid, partly
    // pooled and partly paid shares; a line uses either one of the whole shares or both of the
    // partial ones. For 120 * 2 with cap 100 the patient pays 20 * 2 over the cap plus 10 percent
    // of 200, which is 60, and 180 is left to pool.
    struct Case {
        const char* item;
        float dj, sl;
        double zje, qetc, qezf, bftc, bfzf;
    } cases[] = {
        {"X1", 120, 2, 240.00, 0, 0, 180.00, 60.00},     // above the cap of 100, r = 10
        {"X1", 100, 3, 300.00, 0, 0, 270.00, 30.00},     // at the cap: r = 10 between
        {"X1", 120, -2, -240.00, 0, 0, -180.00, -60.00}, // negative amount
        {"X2", 3.5f, 2, 7.00, 0, 7.00, 0, 0},            // cap 0: none; r = 100
        {"X3", 10, 1.5f, 15.00, 0, 0, 12.00, 3.00},      // no cap (null); r = 20.4 -> 20
        {"X4", 0.1f, 3, 0.30, 0.30, 0, 0, 0},            // no insurance item: no cap, r = 0
        {"X3", 1.15f, 1, 1.15, 0, 0, 0.92, 0.23},        // residue of t - bfzf rounded away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        call("Cancel_Bill");
        ASSERT_EQ(create(QStringLiteral("P1")), QString());
        ASSERT_EQ(add(c.item, "K1", c.dj, c.sl), QString());
        ASSERT_EQ(call("Chk_Data"), QString());
        const feepost::FeeVoucherLine& l = control->voucher().lines[0];
        // These comparisons are exact, with no tolerance, so an amount that is not rounded to two
        // places fails. For 1.15 at 20 percent, 1.15 - 0.23 must come out as 0.92 itself and not
        // as a number next to it.
        EXPECT_EQ(l.zje, c.zje);
        EXPECT_EQ(l.qetc, c.qetc);
        EXPECT_EQ(l.qezf, c.qezf);
        EXPECT_EQ(l.bftc, c.bftc);
        EXPECT_EQ(l.bfzf, c.bfzf);
    }
    // The serial number is tried first: "Z1" is Z1's serial number and Z2's inpatient number.
    call("Cancel_Bill");
    create(QStringLiteral("P1"), QStringLiteral("Z1"));
    add("X1", "K1", 1, 1);
    ASSERT_EQ(call("Chk_Data"), QString());
    // Had the inpatient number been tried first, this would be Z2. It also makes a second check
    // stable, because by then the voucher holds the serial number.
    EXPECT_EQ(control->voucher().zyh, QStringLiteral("Z1"));
    EXPECT_EQ(control->voucher().lines[0].yyjsxmbh.toString(), QStringLiteral("S1"));
    EXPECT_EQ(control->voucher().lines[0].ylxmbm.toString(), QStringLiteral("Y1"));
    // Run again: same answer.
    EXPECT_EQ(call("Chk_Data"), QString());
    EXPECT_EQ(feepost::round2(2.675), 2.68);   // on the 15-digit form, not the binary
    // Halves are rounded away from zero on both sides, so a negative amount mirrors the positive
    // one.
    EXPECT_EQ(feepost::round2(-2.675), -2.68);
    EXPECT_EQ(feepost::round2(1.005), 1.01);
}

// One voucher whose lines repeat items, departments and insurance items (X4 has none): each
// line gets the codes and split it gets checked alone, and a failing line is still named.
TEST_F(Voucher, RepeatedItemsInOneVoucher)
{
    ASSERT_EQ(connect(), QString());
    // One line with its expected codes and split. An empty ylxmbm stands for a null code, as X4
    // has no insurance item.
    struct Line {
        const char* item;
        const char* dept;
        float dj, sl;
        const char* jsxmbh;
        const char* ylxmbm;
        double zje, qetc, qezf, bftc, bfzf;
    } lines[] = {
        {"X1", "K1", 120, 2, "S1", "Y1", 240.00, 0, 0, 180.00, 60.00},
        {"X4", "K2", 0.1f, 3, "S1", "", 0.30, 0.30, 0, 0, 0},
        {"X3", "K1", 10, 1.5f, "S3", "Y3", 15.00, 0, 0, 12.00, 3.00},
        {"X1", "K2", 100, 3, "S1", "Y1", 300.00, 0, 0, 270.00, 30.00},
        {"X2", "K1", 3.5f, 2, "S2", "Y2", 7.00, 0, 7.00, 0, 0},
        {"X4", "K1", 0.1f, 3, "S1", "", 0.30, 0.30, 0, 0, 0},
        {"X3", "K2", 1.15f, 1, "S3", "Y3", 1.15, 0, 0, 0.92, 0.23},
        {"X1", "K1", 120, -2, "S1", "Y1", -240.00, 0, 0, -180.00, -60.00},
    };
    ASSERT_EQ(create(QStringLiteral("P1")), QString());
    // Repeats are kept apart by other items and come with another department, price or sign, so a
    // result carried over from an earlier line of the same item would show up as a wrong amount.
    for (const Line& l : lines)
        ASSERT_EQ(add(l.item, l.dept, l.dj, l.sl), QString());
    ASSERT_EQ(call("Chk_Data"), QString());
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(i);
        const Line& c = lines[i];
        const feepost::FeeVoucherLine& l = control->voucher().lines[i];
        EXPECT_EQ(l.yyjsxmbh.toString(), QString::fromLatin1(c.jsxmbh));
        EXPECT_EQ(l.ylxmbm.toString(), QString::fromLatin1(c.ylxmbm));
        // A missing insurance code must be null, not just an empty text, which the string
        // comparison above cannot tell apart.
        EXPECT_EQ(l.ylxmbm.isNull(), !*c.ylxmbm);
        EXPECT_EQ(l.zje, c.zje);
        EXPECT_EQ(l.qetc, c.qetc);
        EXPECT_EQ(l.qezf, c.qezf);
        EXPECT_EQ(l.bftc, c.bftc);
        EXPECT_EQ(l.bfzf, c.bfzf);
    }
    // Here the fault may sit on a repeat of an item or department that passed earlier in the
    // voucher. In the last case the first line has both an unknown department and a zero price;
    // the message names the department, so that is checked before the price.
    const struct {
        std::vector<Line> lines;
        const char* message;
    } failing[] = {
        {{{"X1", "K1", 1, 1}, {"X1", "K2", 1, 1}, {"X1", "K9", 1, 1}}, "医疗项目X1的科室编码K9不存在."},
        {{{"X1", "K1", 1, 1}, {"X2", "K1", 1, 1}, {"X1", "K1", 0, 1}}, "医疗项目X1的单价不大于零."},
        {{{"NO", "K1", 1, 1}, {"X1", "K1", 1, 1}}, "费用凭单P1医疗项目编码NO不存在."},
        {{{"X1", "K1", 1, 1}, {"XC", "K1", 1, 1}}, "费用凭单P1的医疗项目XC为合成项目,请选择未合成项目加入凭单中."},
        {{{"X1", "K9", 0, 1}, {"X1", "K9", 1, 1}}, "医疗项目X1的科室编码K9不存在."},
    };
    for (const auto& f : failing) {
        SCOPED_TRACE(f.message);
        call("Cancel_Bill");
        ASSERT_EQ(create(QStringLiteral("P1")), QString());
        // The failing lines set just these four values; the expected codes and amounts are left
        // null and zero and are not read.
        for (const Line& l : f.lines)
            ASSERT_EQ(add(l.item, l.dept, l.dj, l.sl), QString());
        EXPECT_EQ(call("Chk_Data"), QString::fromUtf8(f.message));
    }
}

TEST_F(Voucher, AnUnhandledDatabaseErrorIsAnAutomationError)
{
    ASSERT_EQ(connect(), QString());
    create(QStringLiteral("P1"));
    add("X1", "K1", 1, 1);
    // With the table gone, the department look-up fails in the database itself. Chk_Data has no
    // message for this, so the error reaches the caller as an exception instead of a returned
    // text.
    rows("drop table hospital_dept;");
    try {
        call("Chk_Data");
        // Reached only if Chk_Data returns normally, which would mean the database error was
        // swallowed.
        FAIL() << "no error";
    } catch (const platform::automation::Error& e) {
        // The description must carry the database's own text, recognised here by the name of the
        // dropped table.
        EXPECT_TRUE(e.description().contains(QStringLiteral("hospital_dept"))) << e.description().toStdString();
    }
    EXPECT_TRUE(control->voucher().open());  // left as it stood
}
