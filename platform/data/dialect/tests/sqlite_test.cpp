// The rewritten text runs on SQLite with SQL Server's meaning: a connection with the
// databases attached, and the collations and function the engine registers.
#include "platform/data/dialect/dialect.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace platform::data::dialect;

namespace {

// Stand-ins for the engine's registrations, enough for these statements.
int compareCi(void*, int n1, const void* a, int n2, const void* b)
{
    // SQLite passes lengths and does not promise a closing zero byte, so n1 and n2 must be used to
    // read the text.
    QString x = QString::fromUtf8(static_cast<const char*>(a), n1);
    QString y = QString::fromUtf8(static_cast<const char*>(b), n2);
    // Trailing blanks do not count in SQL Server's text comparison: 'C ' has to equal 'c'. Leading
    // blanks are kept.
    while (x.endsWith(u' '))
        x.chop(1);
    while (y.endsWith(u' '))
        y.chop(1);
    return x.compare(y, Qt::CaseInsensitive);
}

// Orders dates held as text. With fixed-width fields from year down to second, text order is time
// order, provided both sides have the same form.
int compareDate(void*, int n1, const void* a, int n2, const void* b)
{
    auto norm = [](const void* p, int n) {
        QString s = QString::fromUtf8(static_cast<const char*>(p), n);
        // Ten characters are a date without a time, which means midnight: '2024-01-02' becomes
        // '2024-01-02 00:00:00' and so equals the stored full value. Text of another length is
        // compared as it is.
        if (s.size() == 10)
            s += u" 00:00:00";
        return s;
    };
    return norm(a, n1).compare(norm(b, n2));
}

void isNumeric(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
    bool ok = false;
    // A null argument arrives as a null pointer and gives 0, as does text that is no number.
    // Trimming lets '123  ' count as one.
    if (text)
        QString::fromUtf8(text).trimmed().toDouble(&ok);
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

// The road's getdate(), which the dialect leaves to it.
void getDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which it must, since `now` is gone when this
    // function returns.
    sqlite3_result_text(ctx, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

using Rows = std::vector<std::vector<QString>>;

// Each test gets a new fixture, and with it an empty in-memory connection and no current database.
// Test bodies use exec for text already in SQLite's form, mostly to set up and check tables, and
// tsql for text that has to pass through rewrite first.
class DialectOnSqlite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // With double-quoted strings switched off here and for DDL below, a quoted name that
        // matches nothing is an error. Otherwise SQLite could take a wrongly rewritten "name" for
        // a string literal, and a test might pass by accident.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_create_collation(db_, "TSQL_CI", SQLITE_UTF8, nullptr, compareCi);
        sqlite3_create_collation(db_, "TSQL_DATE", SQLITE_UTF8, nullptr, compareDate);
        sqlite3_create_function(db_, "isnumeric", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, isNumeric,
                                nullptr, nullptr);
        // Not marked deterministic, unlike isnumeric: its result changes from call to call.
        sqlite3_create_function(db_, "getdate", 0, SQLITE_UTF8, nullptr, getDate, nullptr, nullptr);
        // Each database becomes an attached in-memory one under the name that rewrite puts before
        // tables. This runs after the connection is open, and a default SQLite build takes at most
        // ten attached databases, which bounds the list.
        for (const QString& name : knownDatabases())
            exec("attach ':memory:' as " + name.toStdString());
    }
    void TearDown() override { sqlite3_close(db_); }

    // Runs SQLite text as it is (several statements allowed); rows of the last one.
    Rows exec(const std::string& sql, std::vector<std::string>* columns = nullptr)
    {
        Rows rows;
        const char* tail = sql.c_str();
        while (tail && *tail) {
            sqlite3_stmt* st = nullptr;
            // Compiles the first statement of the text and moves `tail` behind it, which is how
            // the loop walks through a batch.
            const int rc = sqlite3_prepare_v2(db_, tail, -1, &st, &tail);
            if (rc != SQLITE_OK) {
                ADD_FAILURE() << sqlite3_errmsg(db_) << " in: " << sql;
                return rows;
            }
            // Blanks or a comment alone compile to no statement; there is nothing to step or
            // finalize.
            if (!st)
                continue;
            Rows current;
            int step;
            while ((step = sqlite3_step(st)) == SQLITE_ROW) {
                std::vector<QString> row;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    // The pointer from SQLite is valid only until the next step, so the text is
                    // copied into a QString at once. A null value is shown as <null> to keep it
                    // apart from empty text.
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    row.push_back(t ? QString::fromUtf8(t) : QString());
                    if (!t)
                        row.back() = QStringLiteral("<null>");
                }
                current.push_back(row);
            }
            if (step != SQLITE_DONE)
                ADD_FAILURE() << sqlite3_errmsg(db_) << " in: " << sql;
            // Statements without result columns, such as an update, do not overwrite the rows of
            // an earlier select in the same text.
            if (sqlite3_column_count(st) > 0) {
                rows = current;
                if (columns) {
                    columns->clear();
                    for (int c = 0; c < sqlite3_column_count(st); ++c)
                        columns->push_back(sqlite3_column_name(st, c));
                }
            }
            // Reached after a failed step too. A statement left open would keep sqlite3_close in
            // TearDown from closing the connection.
            sqlite3_finalize(st);
        }
        return rows;
    }

    // Rewrites T-SQL and runs it.
    Rows tsql(const QString& text, std::vector<std::string>* columns = nullptr)
    {
        // current_ lives as long as the fixture, so a use in one call governs the calls after it.
        // For a lone use the rewritten text is empty and exec does nothing.
        return exec(rewrite(text, &current_).toStdString(), columns);
    }

    sqlite3* db_ = nullptr;
    QString current_;
};

} // namespace

TEST_F(DialectOnSqlite, TopInSubqueryLimitsTheSubqueryOnly)
{
    exec("create table exam.exam_items (exam_no text, item_no int, flag text)");
    exec("insert into exam.exam_items values ('E1',1,''),('E1',2,''),('E1',3,''),('E2',1,'')");
    // The subquery yields item 3, the highest of E1, and so one row is marked. Without the limit
    // in the subquery all three rows of E1 would be.
    tsql(u"update exam..exam_items set flag='x' where exam_no='E1' and item_no in "
         u"(select top 1 item_no from exam..exam_items where  exam_no='E1' order by item_no desc)"_qs);
    EXPECT_EQ(exec("select exam_no, item_no from exam.exam_items where flag='x'"), (Rows{{"E1", "3"}}));
    // Item 1 exists in both E1 and E2, so the first two rows in item order are both 1.
    EXPECT_EQ(tsql(u"select top 2 item_no from [exam].[dbo].[exam_items] order by item_no, exam_no"_qs),
              (Rows{{"1"}, {"1"}}));
}

TEST_F(DialectOnSqlite, AliasAssignmentIsnullAndIdentity)
{
    exec("create table outpdoctor.outp_med_rec (mr_id integer primary key autoincrement, patient_id text, visit_id int)");
    std::vector<std::string> cols;
    // The table is still empty: MAX gives null, ifnull turns it into 0, and adding 1 makes the
    // first visit number 1.
    EXPECT_EQ(tsql(u"select VistId = ISNULL(MAX(visit_id), 0) + 1 from OutpDoctor.dbo.outp_med_rec where patient_id='P1'"_qs, &cols),
              (Rows{{"1"}}));
    EXPECT_EQ(cols, std::vector<std::string>{"VistId"});
    tsql(u"insert into OutpDoctor.dbo.outp_med_rec (patient_id, visit_id) values ('P1', 1)"_qs);
    tsql(u"insert into OutpDoctor.dbo.outp_med_rec (patient_id, visit_id) values ('P1', 2)"_qs);
    EXPECT_EQ(tsql(u"Select ThisId = @@Identity"_qs, &cols), (Rows{{"2"}}));
    EXPECT_EQ(cols, std::vector<std::string>{"ThisId"});
    tsql(u"update outpdoctor..outp_med_rec set visit_id = visit_id + 10 where patient_id = 'P1'"_qs);
    // Both rows of P1 were updated, so the count is 2. It refers to the latest insert, update or
    // delete on this connection, so no other change may come between the two calls.
    EXPECT_EQ(tsql(u"select thisRow= @@RowCount"_qs), (Rows{{"2"}}));
    EXPECT_EQ(tsql(u"select zNum=count(distinct patient_id),pNum = count(*) from outpdoctor.dbo.outp_med_rec"_qs, &cols),
              (Rows{{"1", "2"}}));
    EXPECT_EQ(cols, (std::vector<std::string>{"zNum", "pNum"}));
}

TEST_F(DialectOnSqlite, DeleteWithoutFromAndHints)
{
    exec("create table hiscomm.users (login_id text collate TSQL_CI, dept text)");
    exec("create table hiscomm.dept_dict (dept_code text collate TSQL_CI, dept_name text)");
    exec("insert into hiscomm.users values ('a','1'),('b','1'),('c','2')");
    exec("insert into hiscomm.dept_dict values ('1','内科'),('2','外科')");
    // 'C ' finds 'c' through the TSQL_CI collation declared on the column; with SQLite's default
    // comparison there would be no row.
    EXPECT_EQ(tsql(u"select a.login_id,b.dept_name from hiscomm.dbo.users a(nolock),hiscomm.dbo.dept_dict b (nolock) "
                   u"where a.dept=b.dept_code and a.login_id = 'C '"_qs),
              (Rows{{"c", "外科"}}));
    tsql(u"delete hiscomm.dbo.users where login_id = 'A'"_qs);
    EXPECT_EQ(exec("select login_id from hiscomm.users order by login_id"), (Rows{{"b"}, {"c"}}));
}

TEST_F(DialectOnSqlite, CatalogueLookUps)
{
    exec("create table hiscomm.sys_update (ModelName text, Version text)");
    exec("create table outpadm.clinic_master (regist_no text, HCard_No text)");
    EXPECT_EQ(tsql(u"select * from hiscomm.dbo.sysobjects where name  ='sys_update' and xtype ='u' "_qs).size(), 1u);
    EXPECT_EQ(tsql(u"select * from Hiscomm.dbo.sysobjects where name ='SYS_Update'"_qs).size(), 1u);
    EXPECT_TRUE(tsql(u"select * from hiscomm.dbo.sysobjects where name ='xt_version' "_qs).empty());
    // a table of another database is not in this one's catalogue
    EXPECT_TRUE(tsql(u"select * from hiscomm.dbo.sysobjects where name ='clinic_master'"_qs).empty());
    // The query matches without regard to case, but the name comes back as it was declared.
    EXPECT_EQ(tsql(u"select name from outpadm.dbo.syscolumns where name like 'hcard_no' and id=object_id('dbo.clinic_master')"_qs),
              (Rows{{"HCard_No"}}));
    // LIKE without % has to match the whole name, so 'card_no' does not find HCard_No.
    EXPECT_TRUE(tsql(u"select * from outpadm.dbo.syscolumns where name like 'card_no' and id=object_id('dbo.clinic_master')"_qs).empty());
    EXPECT_TRUE(tsql(u"select * from hiscomm.dbo.syscolumns where name like 'hcard_no' and id=object_id('dbo.clinic_master')"_qs).empty());
}

TEST_F(DialectOnSqlite, AlterTableAddLeavesExistingRowsNull)
{
    exec("create table hiscomm.staff_dict (name text, dept_code text)");
    exec("insert into hiscomm.staff_dict values ('王','1')");
    exec("create table outpdoctor.outp_med_rec (mr_id int)");
    exec("insert into outpdoctor.outp_med_rec values (1)");

    // as the schema upgrade sends it: use, then alter without the database
    tsql(u" use hiscomm"_qs);
    tsql(u" alter table staff_dict add   passwd  varchar(20) default('')"_qs);
    tsql(u" use Outpdoctor"_qs);
    tsql(u" alter table outp_med_rec add   ZYFlag  Int default '0'  "_qs);
    exec("insert into hiscomm.staff_dict (name, dept_code) values ('李','2')");
    exec("insert into outpdoctor.outp_med_rec (mr_id) values (2)");
    // The first row existed before the alter and was set to null; the second came after it and
    // took the default, empty text. Reading both shows that the added update does not remove the
    // default itself.
    EXPECT_EQ(exec("select name, ifnull(passwd, '<null>') from hiscomm.staff_dict order by dept_code"),
              (Rows{{"王", "<null>"}, {"李", ""}}));
    EXPECT_EQ(exec("select mr_id, ZYFlag from outpdoctor.outp_med_rec order by mr_id"), (Rows{{"1", "<null>"}, {"2", "0"}}));
    // the added text column compares like SQL Server's
    exec("update hiscomm.staff_dict set passwd = 'Abc' where name = '王'");
    // Stored 'Abc' equals 'abc  ' only if the added column carries TSQL_CI, which ignores case and
    // trailing blanks.
    EXPECT_EQ(exec("select name from hiscomm.staff_dict where passwd = 'abc  '"), (Rows{{"王"}}));
    // NOT NULL with a default fills the existing rows, as on SQL Server
    tsql(u"alter table outpdoctor.dbo.outp_med_rec add Fzbz varchar(1) default('0') not null"_qs);
    EXPECT_EQ(exec("select Fzbz from outpdoctor.outp_med_rec order by mr_id"), (Rows{{"0"}, {"0"}}));
}

TEST_F(DialectOnSqlite, CreateTableAfterUse)
{
    tsql(u"use hiscomm "_qs);
    tsql(u"CREATE TABLE [dbo].[sys_Update] (\r\n\t[iNo] [int] IDENTITY (1, 1) NOT NULL ,\r\n"
         u"\t[ModelName] [varchar] (50) COLLATE Chinese_PRC_CI_AS NOT NULL ,\r\n"
         u"\t[CreateTime] [datetime] NOT NULL ,\r\n\t[FileBody] [image] NULL \r\n) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]"_qs);
    tsql(u"insert into hiscomm.dbo.sys_update (ModelName, CreateTime) values ('Fennrow.exe', '2024-01-02 00:00:00')"_qs);
    tsql(u"insert into hiscomm.dbo.sys_update (ModelName, CreateTime) values ('other.dll', '2024-01-03 10:00:00')"_qs);
    // Needs both collations: the upper-case file name matches through TSQL_CI, and the bare date
    // equals the stored midnight through TSQL_DATE. The number 1 comes from the autoincrement key,
    // which the inserts leave out.
    EXPECT_EQ(tsql(u"select iNo from hiscomm.dbo.sys_Update where ModelName = 'FENNROW.EXE' and CreateTime = '2024-01-02'"_qs),
              (Rows{{"1"}}));
    EXPECT_EQ(tsql(u"select * from hiscomm.dbo.sysobjects where name='sys_update'  and xtype='u'"_qs).size(), 1u);

    tsql(u" create table hiscomm.dbo.xt_version ( \r\n appname varchar (20)  not null,lastmodify_time datetime not null  ,"
         u"firstrun_time datetime not null,\r\n version  varchar (20 ) not null, operator varchar(20) null )  ON [PRIMARY] "_qs);
    tsql(u"insert into hiscomm.dbo.xt_version values ('门诊医生站', '2024-01-01 08:00:00', getdate(), '20170402', '')"_qs);
    const Rows r = tsql(u"select firstrun_time from hiscomm..xt_version where appname = '门诊医生站'"_qs);
    // ASSERT stops the test here if the row is absent, since r[0][0] below would be out of range.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"_qs).match(r[0][0]).hasMatch()) << r[0][0].toStdString();
}

TEST_F(DialectOnSqlite, TextFunctionsAndConcatenation)
{
    exec("create table outpdoctor.presc_detail (tymdm text, Exam_no text, card_no text)");
    exec("insert into outpdoctor.presc_detail values ('123  ', 'JC001', '88001234'), ('abcdefg', 'HY002', '12')");
    // HY002 sorts first. Its 'abcdefg' has 7 characters and gives '1'; '123  ' has length 3
    // without its blanks, is numeric and gives '0'. right(card_no, 4) of '12' returns the whole
    // '12', and a count of 0 returns empty text. The concatenation keeps the trailing blanks:
    // 'JC-123  '.
    EXPECT_EQ(tsql(u"select (case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '0' else '1' end ) ISZHXM, "
                   u"len(tymdm), right(card_no, 4), right(card_no, 0), left(Exam_no,2) + '-' + tymdm "
                   u"from outpdoctor.dbo.presc_detail order by Exam_no"_qs),
              (Rows{{"1", "7", "12", "", "HY-abcdefg"}, {"0", "3", "1234", "", "JC-123  "}}));
    // The joined pattern is '%C0%', which fits JC001 but not HY002.
    EXPECT_EQ(tsql(u"select count(*) from outpdoctor..presc_detail where Exam_no like '%' + 'C0' + '%'"_qs), (Rows{{"1"}}));
}

TEST_F(DialectOnSqlite, StringLiteralsAndCommentsUntouched)
{
    exec("create table hiscomm.t (a text)");
    // The literal holds a qualified name, top, isnull, brackets and a comment mark. Read back, it
    // must be the same text with the doubled quote as a single one.
    tsql(u"insert into hiscomm.dbo.t values ('it''s hiscomm.dbo.t top 1 isnull(x) [a] -- no')"_qs);
    tsql(u"insert into hiscomm.dbo.t values ('x'' or ''1''=''1')"_qs);
    EXPECT_EQ(tsql(u"select a from hiscomm.dbo.t /* hiscomm..t */ order by a"_qs),
              (Rows{{"it's hiscomm.dbo.t top 1 isnull(x) [a] -- no"}, {"x' or '1'='1"}}));
}
