// Text of the rewrites: (T-SQL, SQLite) per form, from statements the program sends.
#include "platform/data/dialect/dialect.h"

#include <gtest/gtest.h>

using namespace platform::data::dialect;

namespace {

// One row of a test table. Both members are borrowed pointers, so the text must outlive the
// expectRewrites call. String literals do by themselves; text built at run time needs an owner
// that stays alive and unmoved, as the vector of strings in KeywordsInAnyCaseAtAnyPlace does.
struct Case
{
    const char* in;
    const char* out; // nullptr: must come back unchanged; a rewritten statement loses its outer blanks
};

// Calls rewrite without a current database, so an unqualified table name is expected to stay
// unqualified in these tables. The comparison is exact, blanks and letter case included. EXPECT_EQ
// lets the loop go on after a mismatch, so one run reports every failing row.
void expectRewrites(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        // A null `out` and an empty one differ: null expects the input itself, outer blanks
        // included, while "" would expect an empty result.
        const QString expected = c.out ? QString::fromUtf8(c.out) : in;
        // Both sides become std::string so that gtest prints readable text, and the input is added
        // because the expected text alone does not show which row failed.
        EXPECT_EQ(rewrite(in).toStdString(), expected.toStdString()) << "input: " << c.in;
    }
}

} // namespace

// The three-part name db.owner.table shrinks to the schema.table that SQLite uses for attached
// databases. An owner of dbo and an empty one (db..table) are both dropped; another owner, as in
// hiscomm.sa.users, leaves the name as written. A two-part name such as hosp.patient_info is
// already in SQLite's form and is not taken for owner.table.
TEST(DialectRewrite, QualifiedNames)
{
    // Brackets turn into double quotes on tables and columns, while a known database loses them
    // altogether: [exam].[dbo].[exam_items] gives exam."exam_items". Inside brackets ]] stands for
    // one ], so [a]]b] is the name a]b. Only the names change; the double blanks and the keyword
    // case around them must survive.
    expectRewrites({
        {"select * from hiscomm.dbo.users", "select * from hiscomm.users"},
        {"Select * from outpdoctor..presc_detail where (item_class not in('C','D','A','B')) and Presc_no ='1'",
         "Select * from outpdoctor.presc_detail where (item_class not in('C','D','A','B')) and Presc_no ='1'"},
        {"select * from OutpDoctor.dbo.Outp_Mr_Model where  model_name='a' order by model_name",
         "select * from outpdoctor.Outp_Mr_Model where  model_name='a' order by model_name"},
        {"insert into Outpadm.dbo.Outp_Check_Master values('1')",
         "insert into outpadm.Outp_Check_Master values('1')"},
        {"select * from PhamstoreNew.dbo.Pham_Basic_info a, EXAM.dbo.exam_report b",
         "select * from phamstorenew.Pham_Basic_info a, exam.exam_report b"},
        {"INSERT INTO [exam].[dbo].[exam_items]([exam_no], [item_no]) select '1',rcpt_sno from  outpbill..outp_charge_detail where rcpt_no='2'",
         "INSERT INTO exam.\"exam_items\"(\"exam_no\", \"item_no\") select '1',rcpt_sno from  outpbill.outp_charge_detail where rcpt_no='2'"},
        {"select * from dbo.users", "select * from users"},
        {"select [a]]b] from t", "select \"a]b\" from t"},
        // the owner goes for any database; only the known ones are lower-cased
        {"select * from lab_db..ut_system_message", "select * from lab_db.ut_system_message"},
        {"select * from LAB_DB.dbo.UT_Check_Result where Lab_Db..UT_Check_Result.ybh = '1'",
         "select * from lab_db.UT_Check_Result where lab_db.UT_Check_Result.ybh = '1'"},
        {"select * from LabDb.dbo.t", "select * from LabDb.t"},
        {"select * from hosp.patient_info where zylsh=:zylsh", nullptr},
        {"select * from hiscomm.sa.users", nullptr},
        // column through the table: db..t.col
        {"select 1 from exam..exam_report where exam..exam_report.item_no = '9999'",
         "select 1 from exam.exam_report where exam.exam_report.item_no = '9999'"},
    });
}

// The opposite check to the other tables: words that look like T-SQL must not trigger a change
// inside string literals or comments, and a statement that needs nothing keeps even its leading
// and trailing blanks.
TEST(DialectRewrite, UnchangedTextStaysIdentical)
{
    // Some near misses: a lone N with no quote after it is an ordinary name, not the prefix of
    // N'...', and '1' + 2 has a number in it and so stays an addition. In "delete a from t a join
    // u" the word after delete is an alias with a from of its own, so no second from may be put
    // in.
    expectRewrites({
        {"select * from users where login_id = 'dbo.users' -- hiscomm.dbo.x\n", nullptr},
        {"select a.* ,b.createTime ct,b.operator op from  outpadm.outp_patient_master a ,outpdoctor.outp_wd_rec b where a.hcard_no=b.card_no ", nullptr},
        {"update outpdoctor.presc_master set prescflag='C'  where presc_no='isnull(x,1) top 5 [a]'", nullptr},
        {"select * from t /* hiscomm..t getdate() */ where x = N", nullptr},
        {"  select sum(case when  clinic_type ='免费号' then 1 else 0 end) MFH from t", nullptr},
        {"select * from t where a = '1' + 2", nullptr},
        {"", nullptr},
        // forms SQLite cannot take stay as written so that its error comes back
        {"select top 10 percent * from t", nullptr},
        {"select top 1 a from t union select b from u", nullptr},
        {"delete a from t a join u on a.x = u.x", nullptr},
        {"use lis", nullptr},
        {"if not exists(select * from sysobjects where name='x') create table x (a int)", nullptr},
    });
}

// SQLite has no TOP, and its LIMIT stands at the end of a select, after order by. The count
// therefore has to move from the front of a select to the end of that same select, which for a
// subquery is just before its closing parenthesis.
TEST(DialectRewrite, TopBecomesLimitOfItsOwnSelect)
{
    // In the update row the limit must land inside the parentheses: it narrows the list of item_no
    // values, not the rows updated. The parentheses of top (5) go, giving limit 5, and the blanks
    // after the count go with it, so "select top 10  a.*" becomes "select a.*". With distinct, the
    // word stays in front and only the count moves.
    expectRewrites({
        {"select top 10  a.*,b.id_no,b.Nation from outpadm.dbo.clinic_master a,outpadm.dbo.outp_patient_master b where a.HCard_No=b.HCard_No and a.name like '张%'",
         "select a.*,b.id_no,b.Nation from outpadm.clinic_master a,outpadm.outp_patient_master b where a.HCard_No=b.HCard_No and a.name like '张%' limit 10"},
        {"update exam..exam_items set x=1 where exam_no='E1' and item_no in (select top 1 item_no from exam..exam_items where  exam_no='E1' order by item_no)",
         "update exam.exam_items set x=1 where exam_no='E1' and item_no in (select item_no from exam.exam_items where  exam_no='E1' order by item_no limit 1)"},
        {"select top (5) a from t order by a desc ", "select a from t order by a desc limit 5"},
        {"select distinct top 3 dept_code from hiscomm.dbo.dept_dict",
         "select distinct dept_code from hiscomm.dept_dict limit 3"},
        {"select * from (select top 2 * from t order by x) c where c.y = 1",
         "select * from (select * from t order by x limit 2) c where c.y = 1"},
    });
}

// Functions with a SQLite counterpart are renamed or rebuilt. getdate and isnumeric stay calls, so
// the connection that runs the text must have them registered. The word left is a function only
// before a parenthesis; in "left join" it is kept.
TEST(DialectRewrite, Functions)
{
    // LEN ignores trailing blanks and SQLite's length counts them, hence the rtrim. right(card_no,
    // 4) becomes substr(card_no,-4, 4): start four characters from the end and take four. The
    // length is repeated so that a count of 0 gives empty text, where substr(card_no,-0) alone
    // would give the whole value. The blank before the second 4 is the one of the original
    // argument.
    expectRewrites({
        {"select VistId = ISNULL(MAX(visit_id), 0) + 1 from OutpDoctor.dbo.outp_med_rec where patient_id='P1'",
         "select ifnull(MAX(visit_id), 0) + 1 as VistId from outpdoctor.outp_med_rec where patient_id='P1'"},
        {"SELECT isnull(SUM(FileSize),0),COUNT(1) FROM hiscomm.dbo.sys_update WHERE 1=1 ",
         "SELECT ifnull(SUM(FileSize),0),COUNT(1) FROM hiscomm.sys_update WHERE 1=1"},
        {"select getdate() as sysDate", "select getdate() as sysDate"},
        {" And (Stop_Date > GetDate() or Stop_Date is null)",
         "And (Stop_Date > getdate() or Stop_Date is null)"},
        {"select * from t where left(Exam_no,2)='JC'", "select * from t where substr(Exam_no,1,2)='JC'"},
        {"select right(card_no, 4) from t", "select substr(card_no,-4, 4) from t"},
        {"select (case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '0' else '1' end ) ISZHXM from t",
         "select (case when  (length(rtrim(tymdm))<6 and isnumeric(tymdm)=1) then '0' else '1' end ) ISZHXM from t"},
        {"select * from t a left join u b on a.x = b.x", nullptr},
        {"Select ThisId = @@Identity", "Select last_insert_rowid() as ThisId"},
        {"select thisRow= @@RowCount", "select changes() as thisRow"},
        {"insert into t values (N'中文', N'it''s')", "insert into t values ('中文', 'it''s')"},
    });
}

// T-SQL names a result column with `name = expression` in the select list. SQLite would read that
// as a comparison and return 0 or 1 under another column name, so the pair is turned round into
// `expression as name`.
TEST(DialectRewrite, SelectAliasAssignment)
{
    // The expression ends at a comma or a from outside its own parentheses: in "Costs =
    // sum(a.costs *a.repetition),charges=..." the alias goes after the closing parenthesis and the
    // next item starts afresh. A case ... end is moved as a whole. A subquery's select list
    // follows the same rule even inside a where, while the set list of an update is left alone.
    expectRewrites({
        {"select unitcode=max(unit_code) from hiscomm.dbo.unit_in_contract",
         "select max(unit_code) as unitcode from hiscomm.unit_in_contract"},
        {"select a.order_dept deptname, Class = a.class_on_reckoning, Costs = sum(a.costs *a.repetition),charges=sum( a.charges*a.repetition ) from outpbill.dbo.outp_charge_detail a where a.x = 1 group by a.order_dept",
         "select a.order_dept deptname, a.class_on_reckoning as Class, sum(a.costs *a.repetition) as Costs,sum( a.charges*a.repetition ) as charges from outpbill.outp_charge_detail a where a.x = 1 group by a.order_dept"},
        {"select itmA = sum(case item_class when 'A' then costs else 0 end) from t",
         "select sum(case item_class when 'A' then costs else 0 end) as itmA from t"},
        {"select [total] = count(*) from t", "select count(*) as \"total\" from t"},
        // an equality outside the select list is a comparison
        {"select a from t where a = b", nullptr},
        {"select * from t where x in (select y = 1 from u)", "select * from t where x in (select 1 as y from u)"},
        {"update t set a = 1 where b = 2", nullptr},
    });
}

// SQLite demands the from that T-SQL lets a delete omit. It is put directly before the table name,
// after the blanks already there, so "delete  [phamstorenew]..." gives "delete  from
// phamstorenew...". A from that is present must not be doubled.
TEST(DialectRewrite, DeleteWithoutFrom)
{
    expectRewrites({
        {"delete hiscomm.dbo.Applications where application = 'A'",
         "delete from hiscomm.Applications where application = 'A'"},
        {"delete  [phamstorenew].[dbo].[Outp_Presc_Master_Temp] where rcpt_no='R'",
         "delete  from phamstorenew.\"Outp_Presc_Master_Temp\" where rcpt_no='R'"},
        {"delete outpdoctor.dbo.outp_sheet_items", "delete from outpdoctor.outp_sheet_items"},
        {"delete from hiscomm.users where login_id = 'u'", "delete from hiscomm.users where login_id = 'u'"},
        {"delete from users where login_id = 'u'", nullptr},
    });
}

// SQLite knows no lock or index hints in parentheses, so they are removed together with an
// optional `with` and the blanks before them: "users a (nolock) where" becomes "users a where".
TEST(DialectRewrite, TableHints)
{
    // A hint counts as one only behind a table or its alias. In count(nolock) the same word is a
    // function argument and stays.
    expectRewrites({
        {"select a.login_id from hiscomm.dbo.users a(nolock),hiscomm.dbo.dept_dict b(nolock), hiscomm.dbo.app_grants c(nolock) where a.user_dept=b.dept_code",
         "select a.login_id from hiscomm.users a,hiscomm.dept_dict b, hiscomm.app_grants c where a.user_dept=b.dept_code"},
        {"select * from users a (nolock) where x=1", "select * from users a where x=1"},
        {"select * from users with (nolock) where x=1", "select * from users where x=1"},
        {"select * from users a with(nolock, index(ix_users)) where x=1", "select * from users a where x=1"},
        {"select * from users (index=ix_login) where x=1", "select * from users where x=1"},
        {"select count(nolock) from t", nullptr},
    });
}

// SQLite's + turns text into numbers, so '%' + upper(x) + '%' would yield 0 instead of a pattern.
// A chain of plus signs becomes || when a literal in it shows that text is meant.
TEST(DialectRewrite, PlusBetweenTextBecomesConcatenation)
{
    // '1' + '2' joins two literals and becomes '1' || '2', but q + '5' has a column beside a
    // literal that reads as a number, and stays an addition. In name + '/' + code the '/' decides
    // for both plus signs. Functions inside a chain are still rewritten, as right and left show.
    expectRewrites({
        {"select * from t where input_code like '%' + upper(x) + '%'",
         "select * from t where input_code like '%' || upper(x) || '%'"},
        {"select name + '/' + code from t", "select name || '/' || code from t"},
        {"select '1' + '2'", "select '1' || '2'"},
        {"select 'x' + right(a, 2) + left(b, 1) from t", "select 'x' || substr(a,-2, 2) || substr(b,1, 1) from t"},
        // numbers stay addition, as on SQL Server where a number wins over text
        {"update t set q = q + '5' where a = 1", nullptr},
        {"select isnull(Max(Sub_No),0) + 1 As SubNo from t", "select ifnull(Max(Sub_No),0) + 1 As SubNo from t"},
        // mixed arithmetic is not touched
        {"select 'a' + x * 2 from t", nullptr},
        {"select a - 'b' + c from t", nullptr},
    });
}

// sysobjects and syscolumns are replaced by subqueries over sqlite_master that offer the same
// column names. The name of a table also serves as its id, which is why
// object_id('dbo.clinic_master') can become the plain literal 'clinic_master' and still match.
TEST(DialectRewrite, Catalogue)
{
    // The nocase collation lets xtype ='u' find 'U' and lets names match in any letter case, as
    // the program's queries expect. The underscore is escaped because in LIKE it stands for any
    // one character; the pattern hides SQLite's own sqlite_ objects. The % before the quote is no
    // place marker, so arg() leaves it alone.
    const QString objects = QStringLiteral(
        "(select name collate nocase as name, name collate nocase as id, (case type when 'table' then "
        "'U' when 'view' then 'V' when 'trigger' then 'TR' else 'K' end) collate nocase as xtype from "
        "%1.sqlite_master where type in ('table','view','trigger') and name not like 'sqlite\\_%' "
        "escape '\\')");
    const QString columns = QStringLiteral(
        "(select c.name collate nocase as name, m.name collate nocase as id, c.cid + 1 as colid, c.type "
        "as type from %1.sqlite_master m, pragma_table_info(m.name, '%1') c where m.type = 'table')");
    // A subquery needs a name of its own. With no alias in the statement, the catalogue's name is
    // put behind it, so a reference such as sysobjects.name would still resolve.
    EXPECT_EQ(rewrite(u"select * from hiscomm.dbo.sysobjects where name  ='sys_update' and xtype ='u' "),
              u"select * from "_qs + objects.arg(u"hiscomm") + u" sysobjects where name  ='sys_update' and xtype ='u'"_qs);
    // Without a qualifier and without a current database the catalogue is that of main, SQLite's
    // name for the connection's first database.
    EXPECT_EQ(rewrite(u"select * from sysobjects where name='x'"),
              u"select * from "_qs + objects.arg(u"main") + u" sysobjects where name='x'"_qs);
    EXPECT_EQ(rewrite(u"select * from Outpadm.dbo.syscolumns where name like 'card_no' and id=object_id('dbo.clinic_master')"),
              u"select * from "_qs + columns.arg(u"outpadm") + u" syscolumns where name like 'card_no' and id='clinic_master'"_qs);
    // An alias already in the statement serves as the subquery's name, so syscolumns is not added.
    // object_id drops the owner and the brackets from its argument: '[dbo].[t]' gives 't'.
    EXPECT_EQ(rewrite(u"select name from syscolumns c where id=object_id('[dbo].[t]') and name='c'"),
              u"select name from "_qs + columns.arg(u"main") + u" c where id='t' and name='c'"_qs);
    // With a current database, the unqualified catalogue is read there instead of in main.
    QString db = QStringLiteral("exam");
    EXPECT_EQ(rewrite(u"select * from dbo.sysobjects where name='x'", &db),
              u"select * from "_qs + objects.arg(u"exam") + u" sysobjects where name='x'"_qs);
}

// isUse only recognises the statement and hands back the name as written. rewrite goes further: it
// stores the lower-cased name through the pointer, and later calls with the same pointer put it
// before unqualified tables. The calls below therefore depend on their order.
TEST(DialectRewrite, UseAndCurrentDatabase)
{
    QString db;
    EXPECT_TRUE(isUse(u" use Outpdoctor ", &db));
    EXPECT_EQ(db, u"Outpdoctor");
    // A use without a name is not a use statement, and the word further on in another statement
    // does not count either.
    EXPECT_FALSE(isUse(u"use"));
    EXPECT_FALSE(isUse(u"select * from use"));

    QString current;
    // A use leaves nothing to send to SQLite, so the result is empty and its whole effect is in
    // `current`. A caller has to keep that variable between calls.
    EXPECT_EQ(rewrite(u" use Outpdoctor", &current), QString());
    EXPECT_EQ(current, u"outpdoctor");
    // The outer blank goes because the statement was rewritten; the three blanks after update are
    // inside it and stay.
    EXPECT_EQ(rewrite(u" update   outp_med_rec set Xy= ''", &current), u"update   outpdoctor.outp_med_rec set Xy= ''");
    EXPECT_EQ(rewrite(u"delete t where a=1", &current), u"delete from outpdoctor.t where a=1");
    EXPECT_EQ(rewrite(u"insert into t values (1)", &current), u"insert into outpdoctor.t values (1)");
    EXPECT_EQ(rewrite(u"select * from t", &current), u"select * from outpdoctor.t");

    // the laboratory system's database is known as the nine are
    EXPECT_EQ(rewrite(u"use Lab_DB", &current), QString());
    EXPECT_EQ(current, u"lab_db");
    // One statement can mix both kinds: the unqualified table gets the current database and the
    // qualified one keeps its own, even if both end up the same.
    EXPECT_EQ(rewrite(u"select a.x from UT_Check_Result a, lab_db..ut_system_message m", &current),
              u"select a.x from lab_db.UT_Check_Result a, lab_db.ut_system_message m");

    // a use inside a batch governs the statements after it
    QString batchDb;
    // The use is absent from the result and the table after it already carries its database. The
    // variable is updated as well, so the next call goes on from there.
    EXPECT_EQ(rewrite(u"use hiscomm\ncreate table x (a int)", &batchDb), u"create table hiscomm.x (a int)");
    EXPECT_EQ(batchDb, u"hiscomm");
}

// Statement forms x the current database: a qualified table keeps its database whatever
// the last `use`; an unqualified one ("@." below) goes to the current database, and stays
// as written when there is none.
TEST(DialectRewrite, QualifiedAndUnqualifiedTablesAfterUse)
{
    const std::vector<Case> forms = {
        // qualified
        {"delete from hiscomm.dbo.price_item_name_dict where item_class = 'E'",
         "delete from hiscomm.price_item_name_dict where item_class = 'E'"},
        {"delete hiscomm.dbo.price_item_name_dict where item_class = 'E'",
         "delete from hiscomm.price_item_name_dict where item_class = 'E'"},
        {"Delete From [Hiscomm].[dbo].[price_item_name_dict] where item_class = 'E'",
         "Delete From hiscomm.\"price_item_name_dict\" where item_class = 'E'"},
        {"delete from hiscomm..t where k in (select k from exam.dbo.u where v = 1)",
         "delete from hiscomm.t where k in (select k from exam.u where v = 1)"},
        {"update hiscomm.dbo.t set v = (select max(v) from hiscomm..u) where exists (select 1 from exam.dbo.u where u.k = t.k)",
         "update hiscomm.t set v = (select max(v) from hiscomm.u) where exists (select 1 from exam.u where u.k = t.k)"},
        {"insert into hiscomm.dbo.t (k, v) values ('a', 1)", "insert into hiscomm.t (k, v) values ('a', 1)"},
        {"insert into [hiscomm].[dbo].[t] (k, v) select k, v from exam..u where v = 1",
         "insert into hiscomm.\"t\" (k, v) select k, v from exam.u where v = 1"},
        {"select x.k from hiscomm.dbo.t x join [exam].[dbo].[u] y on x.k = y.k",
         "select x.k from hiscomm.t x join exam.\"u\" y on x.k = y.k"},
        {"select count(*) from hiscomm.dbo.t a(nolock), exam..u b (nolock) where a.k = b.k",
         "select count(*) from hiscomm.t a, exam.u b where a.k = b.k"},
        {"select * from (select top 1 k from hiscomm.dbo.t order by k) s",
         "select * from (select k from hiscomm.t order by k limit 1) s"},
        // unqualified
        {"delete from t where k = 'a'", "delete from @.t where k = 'a'"},
        {"delete t where k = 'a'", "delete from @.t where k = 'a'"},
        {"delete from t where k in (select k from u where v = 1)",
         "delete from @.t where k in (select k from @.u where v = 1)"},
        {"update t set v = 1 where k = 'a'", "update @.t set v = 1 where k = 'a'"},
        {"update [dbo].[t] set v = (select max(v) from u) where exists (select 1 from u where u.k = t.k)",
         "update @.\"t\" set v = (select max(v) from @.u) where exists (select 1 from @.u where u.k = t.k)"},
        {"insert into t (k, v) select k, v from u, dbo.w where u.k = w.k",
         "insert into @.t (k, v) select k, v from @.u, @.w where u.k = w.k"},
        {"select a.k, b.v from t a left join u b on a.k = b.k, w c where c.k = a.k order by a.k, b.v",
         "select a.k, b.v from @.t a left join @.u b on a.k = b.k, @.w c where c.k = a.k order by a.k, b.v"},
        {"select count(*) from t a(nolock) where a.k in (select k from hiscomm.dbo.u)",
         "select count(*) from @.t a where a.k in (select k from hiscomm.u)"},
        {"select (select max(v) from u) m, k from t where v in (1, 2)",
         "select (select max(v) from @.u) m, k from @.t where v in (1, 2)"},
        {"create table t (k varchar(10))", "create table @.t (k varchar(10) collate TSQL_CI)"},
        // names that are not tables of a database
        {"with c as (select k from t), d (k) as (select k from c) select k from d",
         "with c as (select k from @.t), d (k) as (select k from c) select k from d"},
        {"select name from pragma_table_info('t')", nullptr},
        {"select * from #work", nullptr},
        {"select name from sqlite_master", nullptr},
    };
    // The empty string stands for no use at all. "Exam" has a capital so that the prefix is seen
    // to be lower-cased.
    for (const char* use : {"", "outpdoctor", "Exam"}) {
        for (const Case& c : forms) {
            const QString in = QString::fromUtf8(c.in);
            QString expected = c.out ? QString::fromUtf8(c.out) : in;
            // Fills in the marker: "delete from @.t" is expected as "delete from exam.t" after use
            // Exam, and as "delete from t" when there is no current database.
            expected.replace(QStringLiteral("@."), *use ? QString::fromLatin1(use).toLower() + u'.' : QString());
            if (!*use && expected.trimmed() == in.trimmed())
                expected = in; // nothing to rewrite: the text comes back as it was
            // A new variable for each form, so that no database is carried over from the form
            // before.
            QString current;
            if (*use) {
                EXPECT_EQ(rewrite(QLatin1String("use ") + QLatin1String(use), &current), QString());
            }
            EXPECT_EQ(rewrite(in, &current).toStdString(), expected.toStdString()) << "after use " << use;
            // the same after a use that is part of the batch
            if (*use) {
                QString batchDb;
                // The line break is what separates the use from the statement. The result must
                // equal that of two separate calls, with no leading separator left behind by the
                // use.
                EXPECT_EQ(rewrite(QLatin1String("use ") + QLatin1String(use) + u'\n' + in, &batchDb).toStdString(),
                          expected.toStdString());
                EXPECT_EQ(batchDb, QString::fromLatin1(use).toLower());
            }
        }
    }
}

// On SQL Server, adding a nullable column with a default leaves existing rows null, while SQLite
// shows the default in them. An update to null therefore follows the alter. Text columns also get
// the TSQL_CI collation and dates TSQL_DATE, so that later comparisons behave as on the server.
TEST(DialectRewrite, AlterTableAdd)
{
    QString current = QStringLiteral("hiscomm");
    // default('') loses its parentheses. The current database goes into both statements, as the
    // update names the table again.
    EXPECT_EQ(rewrite(u" alter table staff_dict add   passwd  varchar(20) default('')", &current),
              u"alter table hiscomm.staff_dict add   passwd  varchar(20) collate TSQL_CI default ''"
              u";\nupdate hiscomm.staff_dict set passwd = null");
    EXPECT_EQ(rewrite(u" alter table Outpdoctor.dbo.outp_med_rec add   ZYFlag  Int default '0'  "),
              u"alter table outpdoctor.outp_med_rec add   ZYFlag  Int default '0';\n"
              u"update outpdoctor.outp_med_rec set ZYFlag = null");
    // SQLite adds one column per statement, so a list becomes one alter for each column. Column a
    // is not null and must keep its default in the old rows, and b and c have no default, so no
    // update follows for any of them. The doubled parentheses of default((0)) go too.
    EXPECT_EQ(rewrite(u"alter table t add a int default((0)) not null, b datetime null, [c] [varchar] (4)"),
              u"alter table t add a int default 0 not null;\n"
              u"alter table t add b datetime collate TSQL_DATE null;\n"
              u"alter table t add \"c\" varchar (4) collate TSQL_CI");
    // `with values` asks for the default in the existing rows, which is what SQLite does by
    // itself: the clause is dropped and no update is added.
    EXPECT_EQ(rewrite(u"alter table t add a varchar(2) default 'x' with values"),
              u"alter table t add a varchar(2) collate TSQL_CI default 'x'");
    // not for SQLite's ALTER ADD: left for its error
    EXPECT_EQ(rewrite(u"alter table t add a int identity(1,1)"), u"alter table t add a int identity(1,1)");
    // SQLite's add column wants a constant default, and a call of getdate() is none.
    EXPECT_EQ(rewrite(u"alter table t add a datetime default getdate()"), u"alter table t add a datetime default getdate()");
}

// Column definitions are adapted one by one: the collation goes after the type and its length,
// brackets go from type names, and the storage clauses after the closing parenthesis, on [primary]
// and textimage_on, are dropped.
TEST(DialectRewrite, CreateTable)
{
    EXPECT_EQ(rewrite(u" create table hiscomm.dbo.xt_version ( \r\n appname varchar (20)  not null,lastmodify_time datetime not null  ,firstrun_time datetime not null,\r\n version  varchar (20 ) not null, operator varchar(20) null )  ON [PRIMARY] "),
              u"create table hiscomm.xt_version ( \r\n appname varchar (20) collate TSQL_CI  not null,lastmodify_time datetime collate TSQL_DATE not null  ,firstrun_time datetime collate TSQL_DATE not null,\r\n version  varchar (20 ) collate TSQL_CI not null, operator varchar(20) collate TSQL_CI null )");

    QString db = QStringLiteral("hiscomm");
    // identity becomes "integer primary key autoincrement", as SQLite allows autoincrement on no
    // other form; the type int has to change to integer as well. A collation named in the
    // statement is replaced in place, so the column does not end up with two.
    EXPECT_EQ(rewrite(u"CREATE TABLE [dbo].[sys_Update] (\r\n\t[iNo] [int] IDENTITY (1, 1) NOT NULL ,\r\n"
                      u"\t[ProjectName] [varchar] (50) COLLATE Chinese_PRC_CI_AS NOT NULL ,\r\n"
                      u"\t[CreateTime] [datetime] NOT NULL ,\r\n\t[FileSize] [bigint] NOT NULL ,\r\n"
                      u"\t[FileBody] [image] NULL \r\n) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]",
                      &db),
              u"CREATE TABLE hiscomm.\"sys_Update\" (\r\n\t\"iNo\" integer primary key autoincrement NOT NULL ,\r\n"
              u"\t\"ProjectName\" varchar (50) COLLATE TSQL_CI NOT NULL ,\r\n"
              u"\t\"CreateTime\" datetime collate TSQL_DATE NOT NULL ,\r\n\t\"FileSize\" bigint NOT NULL ,\r\n"
              u"\t\"FileBody\" image NULL \r\n)");

    // The identity column is already the primary key, and a table can have just one. The
    // constraint that names the same column is therefore removed along with the comma before it.
    EXPECT_EQ(rewrite(u"create table t (id int identity(1,1) not null, name nvarchar(10), "
                      u"constraint PK_t primary key clustered (id)) on [primary]"),
              u"create table t (id integer primary key autoincrement not null, name nvarchar(10) collate TSQL_CI)");
    // A key over two columns stays a constraint and loses only clustered and its storage options.
    // "money real" keeps the old type name, while the word real in it gives the column SQLite's
    // REAL affinity.
    EXPECT_EQ(rewrite(u"create table t (a int not null, b money, c bit, constraint PK_t primary key clustered (a, b) "
                      u"with (pad_index = off) on [primary]) on [primary]"),
              u"create table t (a int not null, b money real, c bit, constraint PK_t primary key (a, b))");
    // identity beside another key: SQLite has no such column; left for the caller to see
    EXPECT_EQ(rewrite(u"create table t (id int identity(1,1), k int primary key)"),
              u"create table t (id int identity(1,1), k int primary key)");
}

// splitStatements cuts a text into single statements, and rewrite treats each one and joins them
// with ";" and a line break. A batch has no explicit separator in many cases, so a line break
// counts as one when the statement before it is complete and the next line starts a new one.
TEST(DialectRewrite, Batches)
{
    // Pieces without text are dropped and the others lose their outer blanks, so the stray
    // semicolon adds no empty entry.
    EXPECT_EQ(splitStatements(u"select 1; select 2 ;\n;"), (QStringList{u"select 1"_qs, u"select 2"_qs}));
    // The values list completes the insert, so the select on the next line is a statement of its
    // own. In "insert into t (a, b)" followed by a select, tested below, the select still belongs
    // to the insert.
    EXPECT_EQ(splitStatements(u"insert into t values (1)\r\nselect @@identity"),
              (QStringList{u"insert into t values (1)"_qs, u"select @@identity"_qs}));
    // A line holding just go separates statements and is itself not returned.
    EXPECT_EQ(splitStatements(u"use hiscomm\ngo\ncreate table x (a int)\ngo"),
              (QStringList{u"use hiscomm"_qs, u"create table x (a int)"_qs}));
    // line breaks inside one statement
    const char16_t* one[] = {
        u"select distinct * from ( select a.* from t a\r\n union all\r\n select * from u ) c order by regist_no desc",
        u"insert into t (a, b)\r\nselect a, b from u",
        u"select a,\nb from t\nwhere a in\n(select x from y)",
        u"update t\nset a = 1\nwhere b in (1,\n2)",
        u"select * from t where x = 'a;\nselect b'",
    };
    // Each text must come back as a single entry with its line breaks intact. A semicolon and a
    // line break inside a string literal do not separate anything.
    for (const char16_t* s : one)
        EXPECT_EQ(splitStatements(s), QStringList{QString::fromUtf16(s)}) << QString::fromUtf16(s).toStdString();

    EXPECT_EQ(rewrite(u"insert into hiscomm.dbo.t values (1)\nselect ThisId = @@Identity"),
              u"insert into hiscomm.t values (1);\nselect last_insert_rowid() as ThisId");
    // The semicolon goes on a line of its own: placed right behind "-- one" it would be part of
    // the comment, and the two selects would run together.
    EXPECT_EQ(rewrite(u"select 1 -- one\nselect 2"), u"select 1 -- one\n;\nselect 2");
    // a batch that needs nothing passes as it is
    EXPECT_EQ(rewrite(u"select 1; select 2"), u"select 1; select 2");
}

// Texts of one statement (no ';' and no line break outside parentheses), whose edges the
// batch split decides: an unclosed parenthesis, line breaks inside one, a final line comment.
TEST(DialectRewrite, OneStatementTexts)
{
    // With the parenthesis left open, the end of the text is the end of the select, so the limit
    // goes there. With a final line comment the limit must go before it, or it would be commented
    // out; the added line break ends the comment for whatever text follows.
    expectRewrites({
        {"(select top 1 ", "(select  limit 1"},
        {"(select top 1 *\nfrom dbo.t", "(select *\nfrom t limit 1"},
        {"select top 2 * from dbo.t -- last", "select * from t limit 2 -- last\n"},
        {"  -- only a comment", nullptr},
        {"", nullptr},
        {"select a from t where b in (1,\n2) /* c */", nullptr},
    });
}

// Keywords in any letter case, next to words that only resemble them, and at every distance
// from the end of the text (the blanks after each statement), where a word is read in
// pieces of different lengths.
TEST(DialectRewrite, KeywordsInAnyCaseAtAnyPlace)
{
    // An underscore, a digit or a Chinese character next to a keyword makes it part of a longer
    // name, so isnull_x, isnull1 and isnull张 are not isnull. The unchanged rows must also keep the
    // blanks added below, while the rewritten ones lose them.
    const std::vector<Case> cases = {
        {"SELECT TOP 3 * FROM DBO.T", "SELECT * FROM T limit 3"},
        {"Select Top 1 a_very_long_column_name_x From Dbo.t", "Select a_very_long_column_name_x From t limit 1"},
        {"select Object_ID('dbo.t') from t", "select 't' from t"},
        {"select * from t WITH (ReadUncommitted)", "select * from t"},
        {"select * from t a (NOLOCK) where a.x = IsNull(a.y, 0)", "select * from t a where a.x = ifnull(a.y, 0)"},
        {"select x from t where y = GETDATE()", "select x from t where y = getdate()"},
        {"delete t where k = a", "delete from t where k = a"},
        {"select isnull_x(a), isnull1(b), _isnull(c), isnull张(d) from t", nullptr},
        {"select top_1 from t where a = len_", nullptr},
        {"select 名称 from t where 名称 = 'top'", nullptr},
    };
    for (int blanks = 0; blanks <= 17; ++blanks) {
        std::vector<Case> padded;
        std::vector<std::string> texts;
        texts.reserve(cases.size());
        for (const Case& c : cases)
            texts.push_back(std::string(c.in) + std::string(size_t(blanks), ' '));
        // The pointers are taken in a second loop, once `texts` is complete: if the vector grew
        // later, its strings could move and a stored c_str() would dangle.
        for (size_t k = 0; k < cases.size(); ++k)
            padded.push_back({texts[k].c_str(), cases[k].out});
        expectRewrites(padded);
    }
}

// isSelect looks at how a statement starts, past blanks and opening parentheses. returnsRows
// answers the wider question of whether a result set is to be expected, which also holds for
// procedure calls and for a batch that has a select in it.
TEST(DialectRewrite, RowSets)
{
    EXPECT_TRUE(isSelect(u" select * from t"));
    EXPECT_TRUE(isSelect(u"(select 1) union (select 2)"));
    EXPECT_FALSE(isSelect(u"update t set a = 1"));
    EXPECT_TRUE(returnsRows(u"exec PhamstoreNew.dbo.Get_Sequence  'MZPresc'  "));
    // A procedure may be called without exec, by its name alone, and must still be recognised as
    // returning rows.
    EXPECT_TRUE(returnsRows(u" outpdoctor.dbo.get_sequence 2 "));
    EXPECT_TRUE(returnsRows(u"insert into t values (1); select @@identity"));
    EXPECT_FALSE(returnsRows(u"delete hiscomm.dbo.users where login_id = 'a'"));
    EXPECT_FALSE(returnsRows(u"use hiscomm"));
    // procedure calls pass the rewrite untouched: the engine runs them by name
    EXPECT_EQ(rewrite(u" Hiscomm.dbo.Up_AppMaster('J','1','3')"), u" Hiscomm.dbo.Up_AppMaster('J','1','3')");
}
