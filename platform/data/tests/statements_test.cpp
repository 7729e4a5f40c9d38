// Statements as the workstation and the services write them, run on the embedded road over
// the project's schema: each gives what SQL Server gives.
#include "datafixture.h"

#include "platform/data/errors.h"

using namespace platform::data;
using datatest::DataFolder;
using datatest::errorOf;
using datatest::rows;
using datatest::Rows;

namespace {

// Fixture shared by the tests below. GoogleTest builds a new fixture object for each test and runs
// SetUp before its body, so a test starts from the seeded rows and may insert, update or delete
// them without regard to what another test did. Expected values in the tests are worked out from
// these rows, so changing one here can shift results in several places.
class WrittenStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        cn = folder.open();
        // The odd spellings are deliberate inputs for the comparisons. Item class 'a' stands
        // beside 'A', stock code 'x002 ' has a small letter and a trailing blank against item
        // 'X002', and 'nkjy' is lower case beside 'NK'. X001 has two stock rows (5 and 3), so a
        // join doubles it unless DISTINCT is used; X003 has quantity 0, so a stock filter drops
        // it. L000 is the one item whose stop date is already past. Some stop dates are written
        // with a time and one without, and both must compare equal.
        const char16_t* setup[] = {
            u"insert into hiscomm.dbo.dept_dict (dept_code, dept_name, clinic_attr, input_code) values "
            u"('01', '内科', '0', 'NK')",
            u"insert into hiscomm.dbo.dept_dict (dept_code, dept_name, clinic_attr, input_code) values "
            u"('02', '外科', '1', 'WK')",
            u"insert into hiscomm.dbo.dept_dict (dept_code, dept_name, clinic_attr, input_code) values "
            u"('03', '药房', '6', 'YF')",
            u"insert into hiscomm.dbo.dept_dict (dept_code, dept_name, clinic_attr, input_code) values "
            u"('04', '检验科', '4', 'nkjy')",
            u"insert into hiscomm..users (login_id, user_name, user_dept) values ('admin', '管理员', '01')",
            u"insert into hiscomm..users (login_id, user_name, user_dept) values ('Doc1', '张三', '02')",
            u"insert into hiscomm..clinic_item_name_dict (item_class, item_code, item_name, input_code, stop_date) "
            u"values ('A', 'X001', '阿莫西林', 'AMXL', '2999-12-30 00:00:00')",
            u"insert into hiscomm..clinic_item_name_dict (item_class, item_code, item_name, input_code, stop_date) "
            u"values ('a', 'X002', '青霉素', 'QMS', '2999-12-30')",
            u"insert into hiscomm..clinic_item_name_dict (item_class, item_code, item_name, input_code, stop_date) "
            u"values ('B', 'X003', '无库存', 'WKC', '2999-12-30 00:00:00')",
            u"insert into hiscomm..clinic_item_name_dict (item_class, item_code, item_name, input_code, stop_date) "
            u"values ('C', 'L001', '血常规', 'XCG', '2999-12-30 00:00:00')",
            u"insert into hiscomm..clinic_item_name_dict (item_class, item_code, item_name, input_code, stop_date) "
            u"values ('D', 'L000', '已停', 'YT', '2020-01-01 08:00:00')",
            u"insert into phamstorenew.dbo.pham_stock_table (storage, pham_code, pham_spec, batch_time, quantity) "
            u"values ('1101', 'X001', '0.25g', '1', 5)",
            u"insert into phamstorenew.dbo.pham_stock_table (storage, pham_code, pham_spec, batch_time, quantity) "
            u"values ('1102', 'X001', '0.25g', '2', 3)",
            u"insert into phamstorenew.dbo.pham_stock_table (storage, pham_code, pham_spec, batch_time, quantity) "
            u"values ('1101', 'x002 ', '80万', '1', 1)",
            u"insert into phamstorenew.dbo.pham_stock_table (storage, pham_code, pham_spec, batch_time, quantity) "
            u"values ('1101', 'X003', '1', '1', 0)",
            u"insert into outpbill..outp_charge_detail (rcpt_no, rcpt_sno, item_class, item_code, item_name, "
            u"performed_by, order_dept, units, price, amount, costs) values ('R1', 1, 'C', 'L001', '血常规', '12', "
            u"'01', '次', 10, 1, 10)",
            u"insert into outpbill..outp_charge_detail (rcpt_no, rcpt_sno, item_class, item_code, item_name, "
            u"performed_by, order_dept, units, price, amount, costs) values ('R1', 2, 'I', 'M001', '采血', '12', "
            u"'01', '次', 2, 1, 2)",
            u"insert into outpbill..outp_charge_detail (rcpt_no, rcpt_sno, item_class, item_code, item_name, "
            u"performed_by, order_dept, units, price, amount, costs) values ('R1', 3, 'C', 'L002', '尿常规', '12', "
            u"'01', '次', 8, 1, 8)",
            u"insert into outpbill..outp_charge_detail (rcpt_no, rcpt_sno, item_class, item_code, item_name, "
            u"performed_by, order_dept, units, price, amount, costs) values ('R1', 4, 'A', 'X001', '阿莫西林', "
            u"'1101', '01', '盒', 12.5, 2, 25)",
        };
        // Each statement goes through the same execute call that the tests exercise, so the
        // seeding itself depends on text literals, the database..table form and date conversion
        // working.
        for (const char16_t* s : setup)
            cn.execute(QStringView(s));
    }

    // Declared before the connection on purpose: members are destroyed in reverse order, so cn
    // goes first and the folder it was opened from outlives it. Swapping the two lines would
    // reverse that.
    DataFolder folder{true};
    Connection cn;
};

}  // namespace

// Table-driven check of select statements. None of the cases writes, so their order does not
// matter and a new one can be added anywhere, as long as its expected rows follow from the
// fixture's inserts.
TEST_F(WrittenStatements, ReadsKeepTheServersMeaning)
{
    // One statement with the rows it must give, in order. Cells are compared as text, so a number
    // is written as "20" and a null as "<null>", which keeps it distinct from an empty string.
    struct Case {
        const char16_t* sql;
        Rows expected;
    };
    // In the stock-aware list, X001 matches two stock rows and DISTINCT folds them into one, 'x002
    // ' still joins X002, and X003 falls out with quantity 0. The second half adds L001 but not
    // L000, whose stop date differs. The final order by covers the whole union, giving L001, X001,
    // X002. The clock count is 4 because the four items dated 2999 are still ahead of getdate().
    // The grouped receipt has two 'C' lines, L001 and L002, which collapse into one row. The sum
    // takes 10 + 2 + 8 = 20 and leaves out the class 'A' line of 25.
    const Case cases[] = {
        // text column against a bare number; IN list of quoted codes
        {u"select dept_name from hiscomm.dbo.dept_dict  where clinic_attr = 0 or clinic_attr=1", {{"内科"}, {"外科"}}},
        {u"select dept_code from hiscomm.dbo.dept_dict where clinic_attr=6", {{"03"}}},
        {u"select dept_code from hiscomm.dbo.dept_dict where clinic_attr in ('4','5','6') order by dept_code",
         {{"03"}, {"04"}}},
        // LIKE prefix ignores letter case, as the server's collation does; names in pinyin order
        // (检验科 jian before 内科 nei)
        {u"select dept_code from hiscomm.dbo.dept_dict where input_code like 'nk%' order by dept_name",
         {{"04"}, {"01"}}},
        // hints without WITH, comma join, text compared without case and trailing blanks
        {u"select a.user_name,b.dept_name from hiscomm.dbo.users a(nolock),hiscomm.dbo.dept_dict b(nolock),"
         u"hiscomm.dbo.dept_dict c where a.user_dept=b.dept_code and c.dept_code=b.dept_code and a.login_id = 'DOC1 '",
         {{"张三", "外科"}}},
        // the stock-aware item list: distinct over a cross-database join, union all, order by
        {u"select DISTINCT a.* from hiscomm.dbo.clinic_item_name_dict a,phamstorenew.dbo.pham_stock_table b "
         u"where item_class in ('A','B') and a.item_code=b.pham_code and b.quantity > 0 and stop_date = '2999-12-30' "
         u"union all "
         u"select * from hiscomm.dbo.clinic_item_name_dict "
         u"where item_class not in ('A','B') and stop_date = '2999-12-30' "
         u"order by item_code ",
         {{"C", "L001", "血常规", "<null>", "XCG", "2999-12-30 00:00:00"},
          {"A", "X001", "阿莫西林", "<null>", "AMXL", "2999-12-30 00:00:00"},
          {"a", "X002", "青霉素", "<null>", "QMS", "2999-12-30 00:00:00"}}},
        {u"select item_code from Hiscomm.dbo.clinic_item_name_dict where  stop_date = '2999-12-30'  and "
         u"item_class='a' order by item_code",
         {{"X001"}, {"X002"}}},
        // stopped items by the clock
        {u"select item_code from hiscomm..clinic_item_name_dict where item_class='D' And (Stop_Date > GetDate() "
         u"or Stop_Date is null or stop_date = '1899-12-30' or stop_date='1900-01-01') ",
         {}},
        {u"select count(*) from hiscomm..clinic_item_name_dict b where b.stop_date >getdate() and  1=1  ", {{"4"}}},
        // grouped charge lines of a receipt
        {u"select  item_class, performed_by,order_dept from  outpbill..outp_charge_detail where   rcpt_no ='R1' "
         u"and   (item_class='C' or item_class='D' )   group by item_class,performed_by,order_dept   ",
         {{"C", "12", "01"}}},
        // a tab between the condition and the order
        {u"select dept_code from hiscomm.dbo.dept_dict Where clinic_attr='1'\tOrder By dept_code", {{"02"}}},
        {u"Select item_code from outpbill..outp_charge_detail where (item_class not in('C','D','A','B')) and rcpt_no "
         u"='R1'",
         {{"M001"}}},
        {u"select VistId = ISNULL(MAX(visit_id), 0) + 1 from OutpDoctor.dbo.outp_med_rec where patient_id='P1'",
         {{"1"}}},
        {u"select top 1 dept_code from [hiscomm].[dbo].[dept_dict] order by dept_code desc", {{"04"}}},
        {u"select sum(costs) from outpbill.dbo.outp_charge_detail where rcpt_no='r1 ' and item_class in ('c','i')",
         {{"20"}}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the statement's
    // text is attached because the line number is the same for each case.
    for (const Case& c : cases)
        EXPECT_EQ(rows(cn.execute(QStringView(c.sql))), c.expected) << QString::fromUtf16(c.sql).toStdString();
}

// The steps build on each other: the rows copied into exam_items are then updated and read back,
// and the payment inserted first is the one deleted later. Keep their order when adding to this
// test.
TEST_F(WrittenStatements, WritesKeepTheServersMeaning)
{
    // positional insert, insert ... select with bracketed names, the top-1 fix-up
    cn.execute(u"insert into outpbill.dbo.outp_payments_money values ('R1','现金',1,45.500000,0 )");
    // The insert named no columns, so reading back by name shows that each value landed in its
    // place by the table's column order. The amount written as 45.500000 comes back as 45.5,
    // without the trailing zeros.
    EXPECT_EQ(rows(cn.execute(u"select money_type, payment_no, payment_amount from outpbill..outp_payments_money")),
              (Rows{{"现金", "1", "45.5"}}));
    cn.execute(u"INSERT INTO [exam].[dbo].[exam_items]([exam_no], [item_no], [item_class], [item_code], [item_spec], "
               u"[item_name], [unit], [price], [amount], [costs], [charge_flag], [rcpt_no], [rcpt_sno]) select "
               u"'H12.000001',rcpt_sno,item_class,item_code,item_spec,item_name,units,price,amount,costs,'0','R1',"
               u"[rcpt_sno] from  outpbill..outp_charge_detail where   rcpt_no ='R1' and   (item_class='C'  or "
               u"item_class='I') and performed_by= '12'");
    cn.execute(u"    update exam..exam_items    Set item_no = 1    where exam_no='H12.000001'  and item_no  in "
               u"(select top 1 item_no from exam..exam_items where  exam_no='H12.000001')");
    // Sorted by rcpt_sno because the update does not touch that column, so it still identifies the
    // original line.
    EXPECT_EQ(rows(cn.execute(u"select item_no, item_code, rcpt_sno from exam.dbo.exam_items order by rcpt_sno")),
              (Rows{{"1", "L001", "1"}, {"2", "M001", "2"}, {"3", "L002", "3"}}));

    // delete without from, bracketed or mixed-case names; rows affected and @@rowcount
    qint64 affected = -1;
    // affected starts at -1, so the 1 checked next can come only from execute filling it in, and
    // not from a leftover value.
    cn.execute(u"delete  [outpbill].[dbo].[outp_payments_money] where rcpt_no='R1'", &affected);
    EXPECT_EQ(affected, 1);
    cn.execute(u"delete Hiscomm.dbo.users where login_id = 'doc1'");
    // Must directly follow the delete, since @@RowCount speaks of the statement just before it.
    // The value 1 also shows that 'doc1' matched the stored 'Doc1'.
    EXPECT_EQ(rows(cn.execute(u"select thisRow= @@RowCount")), (Rows{{"1"}}));
    EXPECT_EQ(rows(cn.execute(u"select login_id from hiscomm..users")), (Rows{{"admin"}}));

    // a float literal with six decimals into a real column; a date in FormatDate's form
    cn.execute(u"insert into hiscomm..price_list (item_class, item_code, item_name, price, enter_date, stop_date) "
               u"values ('C', 'L001', '血常规', 10, '2024-05-08 08:00:00', '2999-12-30')");
    // 10 * 0.500000 must come back as plain 5, and 'l001' must find the row stored as 'L001'.
    cn.execute(u"update hiscomm.dbo.price_list set price=price*0.500000 where item_code='l001'");
    // Bare dates count as midnight, so 08:00 on the 8th lies between the two bounds. The stop date
    // was inserted without a time and is matched here with 00:00:00.
    EXPECT_EQ(rows(cn.execute(u"select price from hiscomm..price_list where enter_date between '2024-05-08' and "
                              u"'2024-05-09' and stop_date = '2999-12-30 00:00:00'")),
              (Rows{{"5"}}));

    // identity of the connection's own insert
    cn.execute(u"insert into outpdoctor.dbo.outp_med_rec (patient_id, visit_id) values ('P1', 1)");
    const Rows id = rows(cn.execute(u"Select ThisId = @@Identity"));
    // ASSERT stops the test here if the row is missing, because the next line indexes id[0][0].
    ASSERT_EQ(id.size(), 1u);
    // The number is not fixed in the test; it is read by two routes, the SQL variable and
    // lastIdentity(), which must agree. The select in between must leave the identity unchanged.
    EXPECT_EQ(id[0][0], QString::number(cn.lastIdentity()));
    EXPECT_GT(cn.lastIdentity(), 0);
}

// Walks through adding columns and a table to databases that already hold rows, asking the
// catalogue before and after each change, since the answer decides whether such a step is needed.
TEST_F(WrittenStatements, SchemaUpgradeSteps)
{
    // the catalogue test, then use, alter add and the varchar fill, in one transaction
    EXPECT_FALSE(cn.execute(u"select * from hiscomm.dbo.syscolumns where name like 'passwd' and "
                            u"id=object_id('dbo.users')")
                     ->recordCount());
    // The pattern has no wildcard, so it acts as an equality test that ignores letter case:
    // 'USER_NAME' finds the column user_name and gives one row.
    EXPECT_EQ(cn.execute(u"select * from hiscomm.dbo.syscolumns where name like 'USER_NAME' and "
                         u"id=object_id('dbo.users')")
                  ->recordCount(),
              1);
    // This row has to exist before the alter below, so that the test can see what a newly added
    // column holds in an old row.
    cn.execute(u"insert into outpdoctor.dbo.outp_med_rec (patient_id, visit_id) values ('P1', 1)");
    cn.beginTransaction();
    // The statements after this name their table without a database, so they depend on the current
    // one. It stays in force across execute calls until the next use switches it.
    cn.execute(u" use hiscomm");
    cn.execute(u" alter table users add   passwd  varchar(20) default('')");
    cn.execute(u" update   users set passwd= ''");
    cn.execute(u" use Outpdoctor");
    cn.execute(u" alter table outp_med_rec add   ExtraFlag  Int default '0'");
    cn.commitTransaction();
    // admin sorts before Doc1 because letter case is ignored; by character code the capital D
    // would come first.
    EXPECT_EQ(rows(cn.execute(u"select login_id, passwd from hiscomm..users order by login_id")),
              (Rows{{"admin", ""}, {"Doc1", ""}}));
    // A default applies to rows inserted later. Adding a nullable column leaves existing rows
    // null, as SQL Server does without WITH VALUES, which is why users needed its explicit update
    // above.
    EXPECT_EQ(rows(cn.execute(u"select ExtraFlag from outpdoctor..outp_med_rec")), (Rows{{"<null>"}}));
    EXPECT_EQ(cn.execute(u"select * from hiscomm.dbo.syscolumns where name like 'passwd' and "
                         u"id=object_id('dbo.users')")
                  ->recordCount(),
              1);

    // the version table: created when the catalogue lacks it
    EXPECT_TRUE(cn.execute(u"select * from hiscomm.dbo.sysobjects where name ='xt_version' ")->eof());
    cn.execute(u" create table hiscomm.dbo.xt_version ( appname varchar (20)  not null,lastmodify_time datetime not "
               u"null  ,firstrun_time datetime not null, version  varchar (20 ) not null, operator varchar(20) null ) "
               u" ON [PRIMARY] ");
    // The columns are listed in another order than the table declares them, so values must be
    // matched by name. getdate() is evaluated inside the values list.
    cn.execute(u"insert into hiscomm.dbo.xt_version (appname, version, lastmodify_time, firstrun_time, operator) "
               u"values ('门诊医生站', '20240508', '2024-05-08 08:00:00', getdate(), 'admin')");
    // A time given without seconds equals the stored 08:00:00.
    EXPECT_EQ(rows(cn.execute(u"select version from hiscomm..xt_version where appname = '门诊医生站' and "
                              u"lastmodify_time = '2024-05-08 08:00'")),
              (Rows{{"20240508"}}));
    EXPECT_FALSE(cn.execute(u"select * from hiscomm.dbo.sysobjects where name ='xt_version' ")->eof());
}

// Covers calls with exec, with a bare name and parentheses, and with a bare name followed by plain
// arguments, together with the numbers the procedures hand out.
TEST_F(WrittenStatements, ProcedureCallsInTheirWrittenForms)
{
    cn.beginTransaction();
    // Counting is separate for each name: MZPresc gives 1, Presc starts at its own 1, and the
    // second MZPresc gives 2. The names must match whole, or the shared ending would mix the two.
    EXPECT_EQ(cn.execute(u"exec PhamstoreNew.dbo.Get_Sequence  'MZPresc'  ")->text(u"SequenceNo"), u"1");
    EXPECT_EQ(cn.execute(u"exec PhamstoreNew.dbo.Get_Sequence  'Presc' ")->text(u"SequenceNo"), u"1");
    EXPECT_EQ(cn.execute(u"exec PhamstoreNew.dbo.Get_Sequence  'MZPresc'  ")->text(u"SequenceNo"), u"2");
    cn.execute(u" Hiscomm.dbo.Up_AppMaster('化验','12','H12.000001')");
    cn.commitTransaction();
    // The call passed H12.000001 and the table holds H12.000002, the number after it, with the
    // leading zeros kept.
    EXPECT_EQ(rows(cn.execute(u"select app_no from hiscomm.dbo.App_Master where name ='化验' and dept='12'")),
              (Rows{{"H12.000002"}}));
    // Here the counter is chosen by a number: 3 gives 1, then 2 gives its own 1 and, on the
    // repeat, 2. Current_No is read as an integer, whereas SequenceNo above is compared as text.
    EXPECT_EQ(cn.execute(u"outpdoctor.dbo.get_sequence 3")->value(u"Current_No").toInt(), 1);
    EXPECT_EQ(cn.execute(u"outpdoctor.dbo.get_sequence 2 ")->value(u"Current_No").toInt(), 1);
    EXPECT_EQ(cn.execute(u"outpdoctor.dbo.get_sequence 2 ")->value(u"Current_No").toInt(), 2);
    // A procedure name that is not known must surface as StatementFailed and not pass as an empty
    // result.
    EXPECT_EQ(errorOf([&] { cn.execute(u" outpdoctor.dbo.NoSuchProc '1101','A', 'am','2' "); }),
              code::StatementFailed);
}
