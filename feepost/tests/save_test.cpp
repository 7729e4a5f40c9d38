// Posting and deleting vouchers: the rows each table gets, one transaction, the refusals.
#include "feeposttest.h"

#include "platform/runtime/conversions.h"

#include <thread>

using namespace feeposttest;
using platform::data::RecordsetPtr;

namespace {
// Posts and deletes vouchers through the object, then reads the hospital tables through a separate
// database object to see what was really written. create and add fill the one voucher the object
// holds, Save_Bill checks it and writes it to five tables in one transaction, and the delete calls
// remove its rows again but leave a header and a deletion record. count and select fetch rows by
// voucher number. A successful save closes the voucher, while a refused or failed one leaves it
// open, so tests must cancel it or save again before starting another.
const char* const kRows =
    "insert into patient_info values ('Z1','100','张三','2024-01-01 08:00:00',null,'K1');"
    "insert into hospital_dept values ('K1'),('K2');"
    "insert into hospital_medi_item values ('X1','S1','Y1','0'),('X2','S2','Y2','0'),('X3','S1','Y3','0');"
    "insert into medi_item values ('Y1',100,'J1'),('Y2',0,'J2'),('Y3',0,'J1');"
    "insert into medi_item_first_pay_today values ('Y1',10),('Y2',100);";

// Fixture for the save tests, connected from the start. The seeded items cover the ways an amount
// is split: X1 has a price cap of 100 and 10 percent paid by the patient, X2 has no cap (0) and
// 100 percent, X3 has no cap and no percentage row, which counts as 0. X1 and X3 share settlement
// item S1 and insurance settlement item J1, so their sums can be seen to merge.
class Save : public FeePost {
protected:
    void SetUp() override
    {
        FeePost::SetUp();
        rows(kRows);
        ASSERT_EQ(connect(), QString());
        // The tests read through this object, not through the control, so the checks still work
        // after Disconnect_DB and do not disturb the control's own state.
        db.open(QStringLiteral("hospdb"), {}, {});
    }
    QString create(const QString& pdh, const QString& zyh = QStringLiteral("100"))
    {
        return call("Create_Bill", pdh, zyh, at("2024-01-02T10:00:00"));
    }
    QString add(const char* item, const char* dept, float dj, float sl)
    {
        return call("Add_Item", QString::fromUtf8(item), QString::fromUtf8(dept), dj, sl);
    }
    int count(const char* table, const QString& pdh)
    {
        // The table name is put into the text because a name cannot be bound as a parameter; the
        // voucher number is bound, so numbers with quotes can be counted too.
        return db.run({QStringLiteral("select count(*) from hosp.%1 where fypdh=:p").arg(QLatin1String(table))},
                      {{QStringLiteral("p"), pdh}})
            ->value(0)
            .toInt();
    }
    RecordsetPtr select(const QString& sql, const QString& pdh)
    {
        return db.run({sql}, {{QStringLiteral("p"), pdh}});
    }
    feepost::HospDatabase db;
};
}  // namespace

TEST_F(Save, AVoucherWritesEachTable)
{
    create(QStringLiteral("P1"));
    // The part of the price above the cap is 20 * 2 = 40, and 10 percent of the capped 100 * 2 is
    // 20, so the patient pays 60 and 180 is pooled.
    add("X1", "K1", 120, 2);  // split: bftc 180, bfzf 60
    add("X2", "K1", 5, 2);    // fully self-paid 10
    add("X3", "K2", 1, 3);    // fully pooled 3
    add("X1", "K1", 10, 1);   // r = 10: bfzf 1, bftc 9
    ASSERT_EQ(call("Save_Bill"), QString());
    // A successful save empties the voucher, which lets the next create() go through without
    // Cancel_Bill.
    EXPECT_FALSE(control->voucher().open());
    EXPECT_EQ(control->voucher().count, 0);
    RecordsetPtr h = select(QStringLiteral("select zylsh,pdfssj,fyfssj,ksbm,czybh,zje,fs from hosp.patient_fee_script_genl_t where fypdh=:p"),
                            QStringLiteral("P1"));
    ASSERT_FALSE(h->eof());
    EXPECT_EQ(h->value(u"zylsh").toString(), QStringLiteral("Z1"));
    EXPECT_EQ(h->value(u"pdfssj").toDateTime(), at("2024-01-02T10:00:00"));
    EXPECT_EQ(h->value(u"fyfssj").toDateTime(), at("2024-01-02T10:00:00"));
    EXPECT_EQ(h->value(u"ksbm").toString(), QStringLiteral("K1"));
    EXPECT_EQ(h->value(u"czybh").toString(), QStringLiteral("1001"));
    // The header total is the sum over the four lines, 263, whatever their department.
    EXPECT_DOUBLE_EQ(h->value(u"zje").toDouble(), 240 + 10 + 3 + 10);
    EXPECT_EQ(h->value(u"fs").toInt(), 1);
    EXPECT_EQ(count("patient_script_init_item", QStringLiteral("P1")), 4);
    EXPECT_EQ(count("patient_script_item", QStringLiteral("P1")), 4);
    // sxzfje = qezf + bfzf.
    RecordsetPtr l = select(QStringLiteral("select sxh,sxzfje,yyjsxmbh from hosp.patient_script_init_item where fypdh=:p order by sxh"),
                            QStringLiteral("P1"));
    // Line by line: X1 pays 60 in part, X2 its full 10, X3 nothing, and the second X1 pays 1. The
    // numbering in sxh starts at 1 and follows the order of adding.
    const double sxzfje[] = {60, 10, 0, 1};
    for (int i = 0; i < 4; ++i, l->moveNext()) {
        EXPECT_EQ(l->value(u"sxh").toInt(), i + 1);
        EXPECT_DOUBLE_EQ(l->value(u"sxzfje").toDouble(), sxzfje[i]);
    }
    // One sum per (settlement item, department), one per insurance settlement item.
    RecordsetPtr d = select(QStringLiteral("select yyjsxmbh,ksbm,qetc,qezf,bftc,bfzf,zje from hosp.patient_fee_script_detl where fypdh=:p order by yyjsxmbh,ksbm"),
                            QStringLiteral("P1"));
    const struct {
        const char* s;
        const char* k;
        double qetc, qezf, bftc, bfzf, zje;
    } detl[] = {{"S1", "K1", 0, 0, 189, 61, 250}, {"S1", "K2", 3, 0, 0, 0, 3}, {"S2", "K1", 0, 10, 0, 0, 10}};
    for (const auto& e : detl) {
        ASSERT_FALSE(d->eof());
        EXPECT_EQ(d->value(u"yyjsxmbh").toString(), QLatin1String(e.s));
        EXPECT_EQ(d->value(u"ksbm").toString(), QLatin1String(e.k));
        EXPECT_DOUBLE_EQ(d->value(u"qetc").toDouble(), e.qetc);
        EXPECT_DOUBLE_EQ(d->value(u"qezf").toDouble(), e.qezf);
        EXPECT_DOUBLE_EQ(d->value(u"bftc").toDouble(), e.bftc);
        EXPECT_DOUBLE_EQ(d->value(u"bfzf").toDouble(), e.bfzf);
        EXPECT_DOUBLE_EQ(d->value(u"zje").toDouble(), e.zje);
        d->moveNext();
    }
    EXPECT_TRUE(d->eof());
    RecordsetPtr mi = select(QStringLiteral("select jsxmbh,zje from hosp.patient_fee_script_detl_mi where fypdh=:p order by jsxmbh"),
                             QStringLiteral("P1"));
    ASSERT_FALSE(mi->eof());
    EXPECT_EQ(mi->value(u"jsxmbh").toString(), QStringLiteral("J1"));
    // J1 collects X1 and X3 across departments: 250 + 3 = 253. This table is not divided by
    // department, unlike the one above.
    EXPECT_DOUBLE_EQ(mi->value(u"zje").toDouble(), 253);
    mi->moveNext();
    EXPECT_EQ(mi->value(u"jsxmbh").toString(), QStringLiteral("J2"));
    mi->moveNext();
    EXPECT_TRUE(mi->eof());

    // The same number again: refused at the check, nothing written.
    create(QStringLiteral("P1"));
    add("X1", "K1", 1, 1);
    EXPECT_EQ(call("Save_Bill"), QStringLiteral("费用凭单:P1已经存在,请先执行删除函数."));
    // Four lines are still there, so the refused voucher neither added its line nor replaced the
    // old ones.
    EXPECT_EQ(count("patient_script_item", QStringLiteral("P1")), 4);
}

TEST_F(Save, AFailedSaveKeepsTheVoucher)
{
    // A write that fails after the header: nothing of the voucher stays.
    rows("create trigger refuse before insert on patient_fee_script_detl_mi begin select raise(abort, 'no'); end;");
    // The trigger aborts the insert into patient_fee_script_detl_mi, so the save fails at a point
    // where other tables may already have rows of P3.
    create(QStringLiteral("P3"));
    add("X1", "K1", 1, 1);
    EXPECT_EQ(call("Save_Bill"), QStringLiteral("保存凭单出错."));
    // The voucher stays open after the failure, which is what allows the second Save_Bill below to
    // post it without building it again.
    EXPECT_TRUE(control->voucher().open());
    // Zero rows in the other four tables show that the writes were rolled back together.
    for (const char* t : {"patient_fee_script_genl_t", "patient_script_init_item", "patient_script_item", "patient_fee_script_detl"})
        EXPECT_EQ(count(t, QStringLiteral("P3")), 0) << t;
    rows("drop trigger refuse;");
    EXPECT_EQ(call("Save_Bill"), QString());
    // One row, not two: the failed attempt left nothing behind that the retry could have doubled
    // or been refused for.
    EXPECT_EQ(count("patient_fee_script_detl_mi", QStringLiteral("P3")), 1);
}

TEST_F(Save, SingleBill)
{
    // A voucher is left open on purpose. Create_Bill would refuse in this state, but Single_Bill
    // drops the open voucher and posts its own.
    create(QStringLiteral("OPEN"));
    add("X1", "K1", 1, 1);
    EXPECT_EQ(call("Single_Bill", QStringLiteral("S1"), QStringLiteral("100"), at("2024-01-02T10:00:00"),
                   QStringLiteral("X2"), QStringLiteral("K1"), 2.0f, 3.0f),
              QString());
    EXPECT_EQ(count("patient_script_item", QStringLiteral("S1")), 1);
    EXPECT_EQ(count("patient_fee_script_genl_t", QStringLiteral("OPEN")), 0);  // discarded
    // The number is checked as in Create_Bill, with the same message.
    EXPECT_EQ(call("Single_Bill", QString(), QStringLiteral("100"), at("2024-01-02T10:00:00"), QStringLiteral("X2"),
                   QStringLiteral("K1"), 2.0f, 3.0f),
              QStringLiteral("凭单号为空.操作失败."));
    call("Disconnect_DB");
    EXPECT_EQ(call("Single_Bill", QStringLiteral("S2"), QStringLiteral("100"), at("2024-01-02T10:00:00"),
                   QStringLiteral("X2"), QStringLiteral("K1"), 2.0f, 3.0f),
              QStringLiteral("数据库还未连接，请先连接医保数据库"));
}

TEST_F(Save, Deletes)
{
    // The four vouchers are alike except for the number, so the different outcomes below come from
    // the headers inserted afterwards.
    for (const char* pdh : {"D1", "D2", "D3", "D4"}) {
        create(QString::fromLatin1(pdh));
        add("X1", "K1", 1, 1);
        ASSERT_EQ(call("Save_Bill"), QString());
    }
    // The outside system's headers: D2 settled, D4 another operator's.
    rows("insert into patient_fee_script_genl values ('D1','Z1','1001','2024-01-02 00:00:00',null),"
         "('D2','Z1','1001','2024-01-05 00:00:00','JS1'),('D3','Z1','1001','2024-01-03 00:00:00',null),"
         "('D4','Z1','2002','2024-01-03 00:00:00',null);");
    EXPECT_EQ(call("Delete_Bill", QStringLiteral(" ")), QStringLiteral("费用凭单号为空"));
    EXPECT_EQ(call("Delete_Bill", QStringLiteral("NONE")), QStringLiteral("此凭单号NONE不存在"));
    // JS1 in the last column marks D2 as settled. Both ways of deleting must refuse it and leave
    // its line in place.
    EXPECT_EQ(call("Delete_Bill", QStringLiteral("D2")), QStringLiteral("费用凭单D2已结算,不能删除!"));
    EXPECT_EQ(count("patient_script_item", QStringLiteral("D2")), 1);
    EXPECT_EQ(call("Delete_One", QStringLiteral("D2"), QStringLiteral("Z1")), QStringLiteral("费用凭单D2已结算,不能删除!"));
    EXPECT_EQ(count("patient_script_item", QStringLiteral("D2")), 1);
    // D1 is unsettled, so its rows go from all five tables listed below, the outside system's
    // header among them.
    ASSERT_EQ(call("Delete_Bill", QStringLiteral("D1")), QString());
    for (const char* t : {"patient_script_item", "patient_script_init_item", "patient_fee_script_detl",
                          "patient_fee_script_detl_mi", "patient_fee_script_genl"})
        EXPECT_EQ(count(t, QStringLiteral("D1")), 0) << t;
    EXPECT_EQ(count("patient_fee_script_genl_t", QStringLiteral("D1")), 1);  // kept
    // The deletion leaves one record, in the same transaction of events that the range deletion
    // below also records for D3.
    EXPECT_EQ(count("patient_fee_script_del_info", QStringLiteral("D1")), 1);
    // By inpatient: a settled one in the range refuses all; the range's days are cut to midnight.
    EXPECT_EQ(call("Delete_Bill_by_Zyh", QStringLiteral("100"), at("2024-01-01T00:00:00"), at("2024-01-05T23:00:00")),
              QStringLiteral("此病人住院号（100）的自动转入费用信息部分已经结算，不能删除"));
    // D2 of 5 January falls in the range and is settled, so D3 must survive too: the range is
    // deleted as a whole or not at all.
    EXPECT_EQ(count("patient_script_item", QStringLiteral("D3")), 1);
    // The end is cut to 4 January 00:00. That leaves out D2 at 5 January 00:00 and still takes in
    // D3 at 3 January 00:00, so nothing settled stands in the way.
    EXPECT_EQ(call("Delete_Bill_by_Zyh", QStringLiteral("100"), at("2024-01-01T00:00:00"), at("2024-01-04T23:00:00")),
              QString());
    EXPECT_EQ(count("patient_script_item", QStringLiteral("D3")), 0);
    EXPECT_EQ(count("patient_script_item", QStringLiteral("D4")), 1);  // another operator's
    // The record holds the serial number Z1 although the call was given the inpatient number 100.
    EXPECT_EQ(db.run({QStringLiteral("select zylsh from hosp.patient_fee_script_del_info where fypdh='D3'")})->value(0).toString(),
              QStringLiteral("Z1"));
    EXPECT_EQ(call("Delete_Bill_by_Zyh", QStringLiteral(" "), at("2024-01-01T00:00:00"), at("2024-01-04T00:00:00")),
              QStringLiteral("住院号为空."));
    EXPECT_EQ(call("Delete_Bill_by_Zyh", QStringLiteral("555"), at("2024-01-01T00:00:00"), at("2024-01-04T00:00:00")),
              QStringLiteral("住院号555没有对应的正在住院的病人."));
    // Delete_One of a number without rows succeeds and is recorded; again, still one record.
    EXPECT_EQ(call("Delete_One", QStringLiteral("GHOST"), QStringLiteral("Z1")), QString());
    EXPECT_EQ(call("Delete_One", QStringLiteral("GHOST"), QStringLiteral("Z1")), QString());
    EXPECT_EQ(count("patient_fee_script_del_info", QStringLiteral("GHOST")), 1);
    // A deleted number cannot be posted again (its header stays).
    create(QStringLiteral("D1"));
    add("X1", "K1", 1, 1);
    // Deleting removed D1's lines but kept its row in patient_fee_script_genl_t, and that row is
    // enough for the check to find the number taken.
    EXPECT_EQ(call("Save_Bill"), QStringLiteral("费用凭单:D1已经存在,请先执行删除函数."));
    call("Disconnect_DB");
    for (const char* m : {"Delete_Bill"})
        EXPECT_EQ(call(m, QStringLiteral("D3")), QStringLiteral("数据库尚未连接,请先连接数据库"));
    EXPECT_EQ(call("Delete_One", QStringLiteral("D3"), QStringLiteral("Z1")), QStringLiteral("数据库尚未连接,请先连接数据库"));
}

TEST_F(Save, HostileInputIsStoredOrRefusedNeverAnSqlError)
{
    rows("insert into hospital_medi_item values ('X'';drop--','S1','Y1','0');"
         "insert into hospital_dept values ('科室\"'' or 1=1');");
    // An empty message means the voucher must be saved and read back unchanged; otherwise the text
    // is the exact refusal. The fourth case is refused because its item does not exist, not
    // because of its quotes. The last two are both too long, but by different measures: 31
    // characters are stopped by Create_Bill, while the double-byte number passes there and is
    // stopped by the byte count at saving.
    const struct {
        const char* pdh;
        const char* item;
        const char* dept;
        float dj, sl;
        const char* message;
    } cases[] = {
        {"Q'1", "X';drop--", "科室\"' or 1=1", 1, 1, ""},
        {"中文凭单号", "X1", "K1", 1, -5, ""},
        {"P\x01\x7f", "X1", "K1", 1e9f, 1e3f, ""},
        {"P';delete--", "' or ''='", "K1", 1, 1, "费用凭单P';delete--医疗项目编码' or ''='不存在."},
        {"3123456789012345678901234567890", "X1", "K1", 1, 1, "凭单号大于30位请修改凭单号长度.操作失败."},
        {"中中中中中中中中中中中中中中中1", "X1", "K1", 1, 1, "凭单号过长，请选用长度小于30位的凭单号."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pdh);
        // A refused save from the case before leaves its voucher open, and create() would then
        // answer with that instead of the expected message.
        call("Cancel_Bill");
        const QString pdh = QString::fromUtf8(c.pdh);
        QString m = create(pdh);
        // The refusal may come from Create_Bill already; then there is no voucher to add to, and
        // its message is compared directly.
        if (m.isEmpty()) {
            EXPECT_EQ(add(c.item, c.dept, c.dj, c.sl), QString());
            m = call("Save_Bill");
        }
        EXPECT_EQ(m, QString::fromUtf8(c.message));
        if (m.isEmpty()) {
            // Reading the codes back shows that quotes, blanks and Chinese text reach the table as
            // given, neither cut nor altered.
            RecordsetPtr l = select(QStringLiteral("select yyxmbm,ksbm from hosp.patient_script_item where fypdh=:p"), pdh);
            ASSERT_FALSE(l->eof());
            EXPECT_EQ(l->value(0).toString(), QString::fromUtf8(c.item));
            EXPECT_EQ(l->value(1).toString(), QString::fromUtf8(c.dept));
        }
    }
    // The patient table still has its one row after all the inputs.
    EXPECT_EQ(db.run({QStringLiteral("select count(*) from hosp.patient_info")})->value(0).toInt(), 1);
    // A zero date.
    call("Cancel_Bill");
    // Create_Bill accepts the zero date; the refusal comes at saving.
    call("Create_Bill", QStringLiteral("Z0"), QStringLiteral("100"), platform::runtime::zeroDate());
    add("X1", "K1", 1, 1);
    EXPECT_EQ(call("Save_Bill"), QStringLiteral("费用凭单Z0的发生时间为空."));
}

TEST_F(Save, TwoInstancesSavingOneNumber)
{
    // Each on its own thread with its own connection; one posts, the other is refused.
    QString answers[2];
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        // i is captured by value because the loop changes it while the thread may still be
        // starting. Each thread writes its own slot of answers, so the array needs no lock.
        threads.emplace_back([&, i] {
            feepost::Dunmere d;
            d.Connect_DB(QString(), QStringLiteral("hospdb"), QStringLiteral("100%1").arg(i), QStringLiteral("x"));
            d.Create_Bill(QStringLiteral("SAME"), QStringLiteral("100"), at("2024-01-02T10:00:00"));
            // The amount differs by instance, 1 for the first and 2 for the second, so a stored
            // line tells which of them wrote it.
            for (int k = 0; k < 50; ++k)
                d.Add_Item(QStringLiteral("X1"), QStringLiteral("K1"), 1, float(i + 1));
            answers[i] = d.Save_Bill();
        });
    }
    // answers may be read only after both threads are joined.
    for (auto& t : threads)
        t.join();
    const int posted = int(answers[0].isEmpty()) + int(answers[1].isEmpty());
    EXPECT_EQ(posted, 1) << answers[0].toStdString() << " / " << answers[1].toStdString();
    for (const QString& a : answers) {
        if (!a.isEmpty()) {
            // Which refusal the loser gets depends on timing: the number already exists when it
            // checks, or its own write fails because the other was faster.
            EXPECT_TRUE(a == QStringLiteral("保存凭单出错.") || a == QStringLiteral("费用凭单:SAME已经存在,请先执行删除函数."))
                << a.toStdString();
        }
    }
    // The lines are all of one instance.
    EXPECT_EQ(count("patient_script_item", QStringLiteral("SAME")), 50);
    // One distinct amount among the 50 lines means that no line of the loser got in. A mixture
    // would give two.
    EXPECT_EQ(db.run({QStringLiteral("select count(distinct sl) from hosp.patient_script_item where fypdh='SAME'")})->value(0).toInt(), 1);
}
