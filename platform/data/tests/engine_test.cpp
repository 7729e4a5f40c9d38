// The embedded road on real files: T-SQL meaning, collations, functions, transactions,
// procedures and the ambient transaction.
#include "datafixture.h"

#include "platform/automation/context.h"
#include "platform/data/errors.h"
#include "platform/data/literals.h"
#include "platform/data/procedures.h"
#include "platform/data/serverclock.h"
#include "platform/data/statementcache.h"

#include <QDateTime>
#include <QScopeGuard>
#include <set>
#include <thread>

using namespace platform::data;
using datatest::DataFolder;
using datatest::errorOf;
using datatest::rows;
using datatest::Rows;

namespace {

// Takes the first column of the first row, so it suits queries such as count(*) that give back one
// row with one number.
qint64 count(Connection& cn, const QString& sql) { return cn.execute(sql)->value(0).toLongLong(); }

}  // namespace

TEST(DataEngine, TsqlFormsKeepTheirMeaning)
{
    // The folder is declared before the connection. Locals are destroyed in reverse order, so the
    // connection goes away before the folder object it was opened from.
    DataFolder folder;
    Connection cn = folder.open();
    cn.execute(u"create table outpdoctor.dbo.presc (presc_no varchar(20) not null, qty int, pack int, "
               u"name varchar(20), memo varchar(40) null, constraint PK_presc primary key clustered (presc_no)) "
               u"on [primary]");
    // The database is written in another letter case than in the create, and the owner between the
    // dots is left empty. Both must lead to the same table. Without a column list the values
    // follow the table's order, so memo takes the null.
    cn.execute(u"insert into OutpDoctor..presc values ('P1', 7, 2, 'Abc', null)");
    // Here memo is left out of the column list, which leaves it Null. P3 below copies P1 the same
    // way, so the isnull cases find no memo filled in any of the three rows.
    cn.execute(u"insert into [outpdoctor].[dbo].[presc] (presc_no, qty, pack, name) values ('P2', 9, 4, '王')");
    cn.execute(u"insert into outpdoctor.dbo.presc (presc_no, qty, pack, name) "
               u"select 'P3', qty, pack, name from outpdoctor..presc where presc_no = 'P1'");

    struct Case {
        const char16_t* sql;
        Rows expected;
    };
    // The expected rows follow from P1 (7, 2), P2 (9, 4) and P3 (7, 2). Division of two ints drops
    // the fraction: 7/2 gives 3 and 9/4 gives 2. len leaves trailing blanks out, so 'ab' with
    // three blanks counts 2. The name 'Abc' equals 'abc  ', which is why P1 and P3 both answer.
    // sysobjects belongs to one database: presc is counted in outpdoctor and not in hiscomm.
    const Case cases[] = {
        {u"select count(*) from OUTPDOCTOR.DBO.PRESC", {{"3"}}},
        {u"select top 2 presc_no from outpdoctor.dbo.presc order by presc_no desc", {{"P3"}, {"P2"}}},
        {u"select presc_no from outpdoctor..presc where presc_no in (select top 1 presc_no from outpdoctor..presc "
         u"order by presc_no) ",
         {{"P1"}}},
        {u"select isnull(memo, 'none') m from outpdoctor.dbo.presc a(nolock) where presc_no='P1'", {{"none"}}},
        {u"select m = isnull(memo, 'x') from outpdoctor.dbo.presc with (nolock) where presc_no='P2'", {{"x"}}},
        {u"select left(name, 1), right('abcd', 2), len('ab   '), len(name) from outpdoctor..presc where "
         u"presc_no='P1'",
         {{"A", "cd", "2", "3"}}},
        {u"select isnumeric('12.5'), isnumeric('abc'), isnumeric(' -3 '), isnumeric('')", {{"1", "0", "1", "0"}}},
        {u"select qty/pack as q from outpdoctor..presc order by presc_no", {{"3"}, {"2"}, {"3"}}},
        {u"select presc_no from outpdoctor..presc where name = 'abc  ' order by presc_no", {{"P1"}, {"P3"}}},
        {u"select count(*) from hiscomm.dbo.sysobjects where name = 'presc'", {{"0"}}},
        {u"select count(*) from outpdoctor.dbo.sysobjects where name = 'PRESC' and xtype = 'u'", {{"1"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(cn.execute(QStringView(c.sql))), c.expected) << QString::fromUtf16(c.sql).toStdString();

    qint64 affected = -1;
    // T-SQL allows delete without from. The count starts at -1, a value no statement reports, so a
    // call that left it untouched would fail the check.
    cn.execute(u"delete outpdoctor.dbo.presc where presc_no = 'P3'", &affected);
    EXPECT_EQ(affected, 1);
    cn.execute(u"update outpdoctor..presc set memo = 'm'", &affected);
    EXPECT_EQ(affected, 2);
    // With P3 deleted the update meets P1 and P2. The connection's own count and @@RowCount must
    // both still give the update's 2, so no other statement that changes rows may come in between.
    EXPECT_EQ(cn.lastRowCount(), 2);
    EXPECT_EQ(rows(cn.execute(u"select thisRow= @@RowCount")), (Rows{{"2"}}));

    // use, then unqualified DDL lands in that database; alter add leaves old rows Null
    cn.execute(u"use OutpDoctor");
    EXPECT_EQ(cn.currentDatabase(), QStringLiteral("outpdoctor"));
    cn.execute(u"alter table presc add flag varchar(1) default('0')");
    // The column default works for rows inserted from now on. P9 leaves flag out and gets '0'.
    cn.execute(u"insert into presc (presc_no, qty, pack) values ('P9', 1, 1)");
    EXPECT_EQ(rows(cn.execute(u"select presc_no, flag from outpdoctor..presc order by presc_no")),
              (Rows{{"P1", "<null>"}, {"P2", "<null>"}, {"P9", "0"}}));

    // identity of the connection's own last insert
    cn.execute(u"create table hiscomm.dbo.t_id (id int identity(1,1) not null, v varchar(10), constraint PK_t "
               u"primary key clustered (id))");
    cn.execute(u"insert into hiscomm..t_id (v) values ('a')");
    cn.execute(u"insert into hiscomm..t_id (v) values ('b')");
    // identity(1,1) starts at 1 and goes up by 1, so the second insert took 2. The connection's
    // method and @@Identity must agree on it.
    EXPECT_EQ(cn.lastIdentity(), 2);
    EXPECT_EQ(rows(cn.execute(u"Select ThisId = @@Identity")), (Rows{{"2"}}));

    // a statement the layer does not understand reaches the engine, whose message comes back
    QString message;
    // Both failures carry the same code, so the message text is what tells a syntax error from a
    // missing table.
    EXPECT_EQ(errorOf([&] { cn.execute(u"selec * from outpdoctor..presc"); }, &message), code::StatementFailed);
    EXPECT_TRUE(message.contains(QStringLiteral("syntax error"))) << message.toStdString();
    EXPECT_EQ(errorOf([&] { cn.execute(u"select * from outpdoctor..nothing_here"); }, &message), code::StatementFailed);
    EXPECT_TRUE(message.contains(QStringLiteral("no such table"))) << message.toStdString();
}

TEST(DataEngine, CollationsCompareLikeTheServer)
{
    DataFolder folder;
    Connection cn = folder.open();
    cn.execute(u"create table hiscomm.dbo.price (code varchar(10) not null primary key, name varchar(20), "
               u"stop_date datetime null)");
    // The four rows differ in how they were written: a full-width name with a far date, a key with
    // a trailing blank and a time of day, a date without a time, and a date with midnight spelled
    // out.
    cn.execute(u"insert into hiscomm..price values ('A1', 'ＡＢＣ', '2999-12-30 00:00:00')");
    cn.execute(u"insert into hiscomm..price values ('a2 ', 'Straße', '2020-01-05 10:30:00')");
    cn.execute(u"insert into hiscomm..price values ('B3', '王五', '2020-01-05')");
    cn.execute(u"insert into hiscomm..price values ('B4', 'x', '2020-01-06 00:00:00')");

    // Collects the matching keys in a set, so the checks do not depend on row order. The keys are
    // trimmed because 'a2 ' comes back with the blank it was stored with.
    const auto codes = [&](const QString& where) {
        std::set<QString> out;
        const RecordsetPtr rs = cn.execute(QStringLiteral("select code from hiscomm..price where ") + where);
        for (; !rs->eof(); rs->moveNext())
            out.insert(rs->text(u"code").trimmed());
        return out;
    };
    using S = std::set<QString>;
    EXPECT_EQ(codes(u"stop_date = '2999-12-30'"_qs), (S{"A1"}));
    // The bounds are moments, not whole days. The row at 10:30 on the 5th lies between them, and
    // B4 at midnight on the 6th sits exactly on the upper bound, which between includes.
    EXPECT_EQ(codes(u"stop_date between '2020-01-05' and '2020-01-06'"_qs), (S{"a2", "B3", "B4"}));
    // The month and day without leading zeros are read as a date, not compared as text. The upper
    // bound is midnight on the 5th, so B3 matches and the row at 10:30 that day falls outside.
    EXPECT_EQ(codes(u"stop_date between '2020-1-5' and '2020-01-05'"_qs), (S{"B3"}));
    EXPECT_EQ(codes(u"stop_date = '2020-01-05 00:00:00'"_qs), (S{"B3"}));
    EXPECT_EQ(codes(u"stop_date > getdate()"_qs), (S{"A1"}));
    EXPECT_EQ(codes(u"name = 'abc'"_qs), (S{"A1"}));  // full-width letters, any case
    // ß compares equal to ss, and the second form adds trailing blanks. Both halves of the
    // condition point at the same row.
    EXPECT_EQ(codes(u"name = 'STRASSE' or name = 'straße  '"_qs), (S{"a2"}));
    EXPECT_EQ(codes(u"name = '王五 '"_qs), (S{"B3"}));
    EXPECT_EQ(codes(u"code = 'A2'"_qs), (S{"a2"}));
    // Unequal follows the same rules as equal: 'a1' rules out A1 and 'b3' rules out B3 in spite of
    // the letter case.
    EXPECT_EQ(codes(u"code <> 'a1' and code <> 'b3'"_qs), (S{"a2", "B4"}));
    // The order ignores case as well. By plain character codes the lower-case key would come after
    // B4, but here it stands between A1 and B3. The stored blank is still part of the value.
    EXPECT_EQ(rows(cn.execute(u"select code from hiscomm..price order by code")),
              (Rows{{"A1"}, {"a2 "}, {"B3"}, {"B4"}}));
    // the key is unique like the server's: letter case and trailing blanks do not make a new one
    EXPECT_EQ(errorOf([&] { cn.execute(u"insert into hiscomm..price (code) values ('b4  ')"); }),
              code::IntegrityViolation);
}

TEST(DataEngine, LookupByTextKeyComparesLikeTheCollation)
{
    DataFolder folder;
    Connection cn = folder.open();
    cn.execute(u"create table hiscomm.dbo.receipt (no varchar(10) not null primary key, state int, dept varchar(4))");
    cn.execute(u"insert into hiscomm..receipt values ('R1', 0, 'A'), ('r2 ', 1, 'A'), ('ＲＸ', 2, 'B'), "
               u"('R4', null, 'B'), ('王五', 5, 'A')");
    // The query is passed to tsql_lookup as an SQL literal, hence the quotes inside the string.
    // Its first column is the key to search and its second the value to return. Text given to
    // executeBound names tables as database.table, without the owner part.
    const QString query = QStringLiteral("'select no, ifnull(state, -1) from hiscomm.receipt'");
    // A key with no row gives the third argument, 'absent'. R4 has a row whose state is Null, and
    // the ifnull in the query turns that into -1, so a found Null cannot be mistaken for a missing
    // key. A Null key, a number or a blob is not looked up as text and gives Null.
    const struct {
        QString key;  // an SQL expression
        QString expected;
    } cases[] = {
        {u"'R1'"_qs, u"0"_qs},     {u"'r1  '"_qs, u"0"_qs}, {u"'R2'"_qs, u"1"_qs},  {u"'rx'"_qs, u"2"_qs},
        {u"'ＲＸ '"_qs, u"2"_qs},  {u"'R4'"_qs, u"-1"_qs},  {u"'王五'"_qs, u"5"_qs}, {u"'R9'"_qs, u"absent"_qs},
        {u"''"_qs, u"absent"_qs}, {u"null"_qs, u"<null>"_qs}, {u"12"_qs, u"<null>"_qs}, {u"x'5231'"_qs, u"<null>"_qs},
        {u"cast(x'52ff' as text)"_qs, u"<null>"_qs},  // not well-formed: left to the caller's comparison
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(cn.executeBound(QStringLiteral("select tsql_lookup(%1, %2, 'absent')").arg(query, c.key))),
                  (Rows{{c.expected}}))
            << c.key.toStdString();
    // parameters of the query; a run sees the rows of its own transaction
    const QString byDept =
        QStringLiteral("select count(*) from hiscomm.receipt r where tsql_lookup('select no, 1 from hiscomm.receipt "
                       "where dept = ?', r.no, 0, ?) = 1");
    // The ? inside the quoted query is not a parameter of the outer statement. The outer ? is the
    // last argument of tsql_lookup, which hands it on to the inner one. A key that is not found
    // gives 0, so the condition counts found rows: 'a' matches dept A in R1, r2 and 王五, which
    // makes 3.
    EXPECT_EQ(rows(cn.executeBound(byDept, {u"a"_qs})), (Rows{{"3"}}));
    EXPECT_EQ(rows(cn.executeBound(byDept, {u"B"_qs})), (Rows{{"2"}}));
    cn.beginTransaction();
    cn.execute(u"insert into hiscomm..receipt values ('R7', 0, 'B')");
    // R7 is not committed yet, but the lookup runs on the same connection and must count it beside
    // ＲＸ and R4. A lookup result kept from the run before would still say 2.
    EXPECT_EQ(rows(cn.executeBound(byDept, {u"B"_qs})), (Rows{{"3"}}));
    cn.rollbackTransaction();
    // only a query that reads
    EXPECT_EQ(errorOf([&] {
                  // The returning clause gives this delete two columns, the same shape as a lookup
                  // query. It must therefore be refused because it writes, not because of what it
                  // returns.
                  cn.executeBound(u"select tsql_lookup('delete from hiscomm.receipt returning no, 1', 'R1', 0)");
              }),
              code::StatementFailed);
    // Five rows are the ones inserted at the start: R7 went with the rollback and the refused
    // delete removed nothing.
    EXPECT_EQ(rows(cn.execute(u"select count(*) from hiscomm..receipt")), (Rows{{"5"}}));
}

TEST(DataEngine, GetdateIsLocalTimeInWholeSeconds)
{
    DataFolder folder;
    Connection cn = folder.open();
    // getdate drops the fraction of a second, so its value can lie before the moment of the call.
    // At 10:00:05.900 it gives 10:00:05, which is earlier than the true time but later than
    // 10:00:04.900.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const RecordsetPtr rs = cn.execute(u"select getdate() as sysDate");
    const QString text = rs->text(u"sysDate");
    // Nineteen characters are the date, one blank and the time to the second, with no fraction
    // behind.
    EXPECT_EQ(text.size(), 19) << text.toStdString();
    const QDateTime server = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(server.isValid());
    EXPECT_GE(server, before);
    EXPECT_LE(server, QDateTime::currentDateTime().addSecs(1));
}

TEST(DataEngine, GetdateWritesTheServerClockAsItsText)
{
    DataFolder folder;
    Connection cn = folder.open();
    // The clock is set for more than this connection, so the guard puts it back however the test
    // ends. Otherwise later tests would read the last value of the list as their time.
    const auto reset = qScopeGuard([] { setServerClock({}); });
    // The 999 milliseconds must be cut, not rounded, or the leap day would turn into 1 March. The
    // others are midnight at the start of a year, years with fewer than four digits, and one with
    // five. The expected text is Qt's own formatting of the same value, so no spelling is fixed
    // here by hand.
    const QDateTime clocks[] = {
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)), QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
        QDateTime(QDate(999, 7, 4), QTime(9, 5, 7)),           QDateTime(QDate(1, 1, 1), QTime(1, 2, 3)),
        QDateTime(QDate(9999, 12, 31), QTime(12, 30, 45)),     QDateTime(QDate(12345, 6, 7), QTime(8, 9, 10)),
    };
    for (const QDateTime& clock : clocks) {
        setServerClock(clock);
        EXPECT_EQ(cn.execute(u"select getdate() as now")->text(u"now"),
                  clock.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            << clock.toString(Qt::ISODate).toStdString();
    }
}

TEST(DataEngine, KeptBoundStatementsFollowTheirTablesColumns)
{
    // a bound statement kept between runs reads its columns anew when its table changes,
    // on its own connection or another
    DataFolder folder;
    Connection cn = folder.open();
    Connection other = folder.open();
    cn.execute(u"create table exam..t (k int primary key, v varchar(10))");
    cn.execute(u"insert into exam..t (k, v) values (1, 'a')");
    const QString select = QStringLiteral("select * from exam.t where k = ?");
    // Runs the same bound text each time and returns the field names and types together with the
    // rows, so one comparison covers both. The select uses *, so its columns depend on the table
    // at the time of the run.
    const auto columns = [&] {
        const RecordsetPtr rs = cn.executeBound(select, {1});
        std::vector<std::pair<QString, FieldType>> c;
        for (int i = 0; i < rs->fieldCount(); ++i)
            c.emplace_back(rs->field(i).name, rs->field(i).type);
        return std::make_pair(c, rows(rs));
    };
    const auto first = columns();
    // Nothing has changed between these two runs, so a repeated run must give the same fields and
    // rows as the first.
    EXPECT_EQ(columns(), first);
    EXPECT_EQ(first.second, (Rows{{"1", "a"}}));
    // The change comes from the other connection, so cn executes nothing itself that would tell it
    // of the new column.
    other.execute(u"alter table exam..t add w float");
    other.execute(u"update exam..t set w = 2.5");
    const auto widened = columns();
    // The lines below read the third field by index, so the test has to stop here if the column is
    // absent.
    ASSERT_EQ(widened.first.size(), 3u);
    EXPECT_EQ(widened.first[2].first, u"w");
    // The expected type comes from a plain select of the same column, so the bound statement and
    // ordinary text must describe it alike.
    EXPECT_EQ(widened.first[2].second, cn.execute(u"select w from exam..t")->field(0).type);
    EXPECT_EQ(widened.second, (Rows{{"1", "a", "2.5"}}));
    // This time the connection changes the table itself. The existing row has no value for the new
    // column, hence the Null at the end.
    cn.execute(u"alter table exam..t add n varchar(4)");
    EXPECT_EQ(columns().second, (Rows{{"1", "a", "2.5", "<null>"}}));
}

TEST(DataEngine, FieldsFollowATableRemadeUnderItsName)
{
    // the fields of a text read after the table was dropped and made again with other columns:
    // the engine may give the new names and types at the old ones' addresses
    DataFolder folder;
    Connection cn = folder.open();
    // The versions are ordered so that something misleading carries over from one to the next: the
    // same names with other types and sizes, the same names in swapped order, then new names
    // altogether.
    const struct {
        const char* columns;
        // The expected size is the declared length for varchar, 4 for int, 8 for float and 16 for
        // datetime.
        std::vector<std::tuple<const char*, FieldType, qint64>> fields;  // name, type, size
    } versions[] = {
        {"a varchar(10), b int", {{"a", FieldType::VarChar, 10}, {"b", FieldType::Integer, 4}}},
        {"a varchar(20), b float", {{"a", FieldType::VarChar, 20}, {"b", FieldType::Double, 8}}},
        {"b int, a varchar(10)", {{"b", FieldType::Integer, 4}, {"a", FieldType::VarChar, 10}}},
        {"x datetime, y varchar(20)", {{"x", FieldType::DateTime, 16}, {"y", FieldType::VarChar, 20}}},
    };
    bool made = false;
    for (int round = 0; round < 3; ++round) {
        for (const auto& v : versions) {
            SCOPED_TRACE(v.columns);
            // exchange returns the old value, so the drop is left out just once, before the very
            // first create. After that each create replaces the table of the step before, also
            // across rounds: the x, y version is followed by the first a, b version again.
            if (std::exchange(made, true))
                cn.execute(u"drop table exam..remade");
            cn.execute(QStringLiteral("create table exam..remade (%1)").arg(QLatin1String(v.columns)));
            const RecordsetPtr rs = cn.execute(u"select * from exam.dbo.remade");
            ASSERT_EQ(std::size_t(rs->fieldCount()), v.fields.size());
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const FieldInfo& f = rs->field(i);
                EXPECT_EQ(f.name, QLatin1String(std::get<0>(v.fields[std::size_t(i)])));
                EXPECT_EQ(f.type, std::get<1>(v.fields[std::size_t(i)]));
                EXPECT_EQ(f.definedSize, std::get<2>(v.fields[std::size_t(i)]));
                // In a plain select * the shown name and the source column are the same. The table
                // and database below come without the owner part, although the query wrote
                // exam.dbo.remade.
                EXPECT_EQ(f.column, f.name);
                EXPECT_EQ(f.table, u"remade");
                EXPECT_EQ(f.database, u"exam");
            }
            const QLatin1String first(std::get<0>(v.fields.front()));
            // An alias changes the field's name but not its source column. The two must therefore
            // be kept apart, and the column must come from the table's present version.
            const RecordsetPtr renamed = cn.execute(QStringLiteral("select %1 as renamed from exam.dbo.remade").arg(first));
            EXPECT_EQ(renamed->field(0).name, u"renamed");
            EXPECT_EQ(renamed->field(0).column, first);
        }
    }
}

TEST(DataEngine, QuoteDoubledTextRoundTrips)
{
    DataFolder folder;
    Connection cn = folder.open();
    cn.execute(u"create table medrec.dbo.names (id int, name varchar(50))");
    const QStringList values{QStringLiteral("O'Neil"), QStringLiteral("''"), QStringLiteral("张三丰"),
                             QStringLiteral("x' or '1'='1"), QStringLiteral("a;b--c /* d */"), QString()};
    // The number is put in first and the text last. A chained arg call scans the whole string
    // again, so a percent mark and digit inside a text placed earlier would be taken for a marker.
    for (int i = 0; i < values.size(); ++i)
        cn.execute(QStringLiteral("insert into medrec..names values (%1, %2)").arg(i).arg(textLiteral(values[i])));
    EXPECT_EQ(count(cn, QStringLiteral("select count(*) from medrec..names")), values.size());
    for (int i = 0; i < values.size(); ++i) {
        const RecordsetPtr rs =
            cn.execute(QStringLiteral("select id, name from medrec..names where name = %1")
                           .arg(textLiteral(values[i])));
        // Finding exactly one row shows that the text stayed inside its literal. With the quote
        // not doubled, the value with or '1'='1' would be true for each row of the table.
        ASSERT_EQ(rs->recordCount(), 1) << values[i].toStdString();
        EXPECT_EQ(rs->value(u"id").toInt(), i);
        EXPECT_EQ(rs->text(u"name"), values[i]);
    }
}

// Texts bound to a statement, short and long (a short one is encoded on the stack, a long
// one on the heap), come back as they went in, bound by the caller or lifted from literals.
TEST(DataEngine, BoundTextsOfEveryLengthRoundTrip)
{
    DataFolder folder;
    Connection cn = folder.open();
    cn.execute(u"create table medrec.dbo.texts (id int, t nvarchar(4000))");
    // The lengths lie on both sides of 1024 bytes: 张 takes three bytes, so 341 of them make 1023
    // and 342 make 1026. The emoji takes four bytes but two QChars, so 170 of them and two letters
    // make 682 bytes in 342 QChars. Character count and byte count must not be mixed up.
    const QStringList values{QString(),
                             QStringLiteral("a"),
                             QString(341, QChar(u'张')),  // 1023 bytes of UTF-8
                             QString(342, QChar(u'张')),  // 1026
                             QString(2000, QChar(u'x')),
                             QStringLiteral("😀").repeated(170) + QStringLiteral("ab"),
                             QStringLiteral("O'Neil ") + QString(300, QChar(u'é'))};
    for (int i = 0; i < values.size(); ++i)
        cn.executeBound(QStringLiteral("insert into medrec.texts (id, t) values (?, ?)"), {i, values[i]});
    for (int i = 0; i < values.size(); ++i) {
        const std::string shown = std::to_string(i);
        // The text is bound a second time, now as the value to compare with. A text cut short or
        // changed on either way in would find no row here.
        const RecordsetPtr bound = cn.executeBound(QStringLiteral("select id, t from medrec.texts where t = ?"), {values[i]});
        ASSERT_EQ(bound->recordCount(), 1) << shown;
        EXPECT_EQ(bound->value(u"id").toInt(), i) << shown;
        EXPECT_EQ(bound->text(u"t"), values[i]) << shown;
        // the literal's run by its shape (after a first run as text) binds it as well
        for (int run = 0; run < 3; ++run) {
            const RecordsetPtr lifted = cn.execute(
                QStringLiteral("select id from medrec..texts where t = %1").arg(textLiteral(values[i])));
            ASSERT_EQ(lifted->recordCount(), 1) << shown;
            EXPECT_EQ(lifted->value(u"id").toInt(), i) << shown;
        }
    }
}

TEST(DataEngine, TransactionSpansThreeDatabases)
{
    DataFolder folder;
    {
        // The tables are made in an inner block, so this connection is gone before the
        // transactions begin.
        Connection setup = folder.open();
        setup.execute(u"create table hiscomm..a (k int)");
        setup.execute(u"create table outpdoctor..b (k int)");
        setup.execute(u"create table phamstorenew..c (k int)");
    }
    // Opens a new connection for each reading, so it counts what has been committed and not what
    // cn still holds open. The one number adds up the rows of the three databases.
    const auto total = [&] {
        Connection other = folder.open();
        return count(other, QStringLiteral("select (select count(*) from hiscomm..a) + (select count(*) from "
                                           "outpdoctor..b) + (select count(*) from phamstorenew..c)"));
    };
    Connection cn = folder.open();
    cn.beginTransaction();
    EXPECT_TRUE(cn.inTransaction());
    // Each insert goes to another database and spells its name in another way. One rollback must
    // take back all three.
    cn.execute(u"insert into hiscomm..a values (1)");
    cn.execute(u"insert into OutpDoctor.dbo.b values (1)");
    cn.execute(u"insert into [PhamstoreNew].[dbo].[c] values (1)");
    cn.rollbackTransaction();
    EXPECT_EQ(total(), 0);

    cn.beginTransaction();
    cn.execute(u"insert into hiscomm..a values (1)");
    cn.execute(u"insert into outpdoctor..b values (1)");
    // Two values for a one-column table make this insert fail, but the transaction stays open with
    // the two rows before it. The next insert and the commit go through, which gives the total of
    // 3.
    EXPECT_NE(errorOf([&] { cn.execute(u"insert into phamstorenew..c values (1, 2)"); }), 0);
    cn.execute(u"insert into phamstorenew..c values (1)");
    cn.commitTransaction();
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(total(), 3);
    // The commit above has ended the transaction, so a second one has nothing to work on and is
    // reported as an error instead of passing silently.
    EXPECT_EQ(errorOf([&] { cn.commitTransaction(); }), code::TransactionState);

    // closing with an open transaction rolls it back
    cn.beginTransaction();
    cn.execute(u"insert into hiscomm..a values (2)");
    cn.close();
    EXPECT_EQ(total(), 3);
}

TEST(DataEngine, SequenceProcedures)
{
    // With true the folder starts with the counter tables of the schema in place instead of
    // leaving them to the first call.
    DataFolder folder(true);
    Connection cn = folder.open();
    // every form of the call, with and without a leading blank
    const QStringList forms{QStringLiteral("exec PhamstoreNew.dbo.Get_Sequence  'MZPresc'  "),
                            QStringLiteral(" PhamstoreNew.dbo.Get_Sequence 'MZPresc'"),
                            QStringLiteral("phamstorenew..get_sequence('MZPresc')")};
    QStringList numbers;
    for (const QString& f : forms)
        numbers << cn.execute(f)->text(u"SequenceNo");
    // The fourth number is taken through executeProcedure. All four spellings draw on the same
    // counter, so the numbers run 1, 2, 3, 4 without a gap or a repeat.
    numbers << cn.executeProcedure(u"PhamstoreNew.dbo.Get_Sequence('MZPresc')")->text(u"SequenceNo");
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4"}));
    // Each name has its own counter, so 'Presc' starts at 1 although 'MZPresc' has reached 4. The
    // next line does the same in another database.
    EXPECT_EQ(cn.execute(u"exec PhamstoreNew.dbo.Get_Sequence  'Presc' ")->text(u"SequenceNo"), u"1");
    EXPECT_EQ(cn.execute(u"exec OutpAdm.dbo.Get_Sequence 'RegistNO'")->text(u"SequenceNo"), u"1");

    // The procedure of the same name in outpdoctor takes a number as its argument and returns
    // Current_No, not SequenceNo. The argument picks the counter: 3 gives 1 and then 2, while 2
    // and the call with no argument each start at 1 on their own.
    EXPECT_EQ(cn.execute(u"outpdoctor.dbo.get_sequence 3")->value(u"Current_No").toInt(), 1);
    EXPECT_EQ(cn.execute(u"outpdoctor.dbo.get_sequence 3")->value(u"Current_No").toInt(), 2);
    EXPECT_EQ(cn.execute(u"outpdoctor.dbo.get_sequence ")->value(u"Current_No").toInt(), 1);
    EXPECT_EQ(cn.execute(u"outpdoctor.dbo.get_sequence 2 ")->value(u"Current_No").toInt(), 1);

    // the request number: what Up_AppMaster leaves is the next one, never going back
    EXPECT_FALSE(cn.execute(u" Hiscomm.dbo.Up_AppMaster('检查','12@','J12@000001')")->isOpen());
    const auto appNo = [&] {
        return cn.execute(u"select * from hiscomm.dbo.App_Master where name ='检查' and dept='12@'")->text(u"app_no");
    };
    EXPECT_EQ(appNo(), u"J12@000002");
    cn.execute(u" Hiscomm.dbo.Up_AppMaster('检查','12@','J12@000002')");
    EXPECT_EQ(appNo(), u"J12@000003");
    // The number after J12@000001 would be J12@000002, lower than the stored J12@000003, so the
    // stored one stays. A late call with an old number cannot cause numbers to be given out again.
    cn.execute(u" Hiscomm.dbo.Up_AppMaster('检查','12@','J12@000001')");
    EXPECT_EQ(appNo(), u"J12@000003");

    // card receipts: the first is sub + 000001, then one more than what was read
    const auto current = [&] {
        return cn.execute(u"select Current_No from [hiscomm].[dbo].[Sequence_dict] where Sequence_Name = "
                          u"'CardRcptNo' and sequence_sub = '99'")
            ->text(u"Current_No");
    };
    // The zeros stand for a counter that has not been used yet. The result is the sub '99'
    // followed by 000001.
    cn.execute(u"exec hiscomm.dbo.Up_Sequence 'CardRcptNo','99','00000000'");
    EXPECT_EQ(current(), u"99000001");
    cn.execute(u"exec hiscomm.dbo.Up_Sequence 'CardRcptNo','99','99000001'");
    EXPECT_EQ(current(), u"99000002");
    // The same number is reported a second time. The next one is worked out from the number passed
    // in, so it is again 99000002 and the counter does not move on by one for each call.
    cn.execute(u"exec hiscomm.dbo.Up_Sequence 'CardRcptNo','99','99000001'");
    EXPECT_EQ(current(), u"99000002");

    QString message;
    EXPECT_EQ(errorOf([&] { cn.execute(u"exec hiscomm.dbo.no_such_proc 'a'"); }, &message), code::StatementFailed);
    EXPECT_TRUE(message.contains(QStringLiteral("no_such_proc")));
}

TEST(DataEngine, TakingANumberKeepsTheConnectionsStatementsPrepared)
{
    // The second round uses a folder without the counter tables, so the first call has to make
    // them. The statements must stay prepared in both cases.
    for (const bool schema : {true, false}) {
        SCOPED_TRACE(schema ? "counters in the schema" : "counters made by the first call");
        DataFolder folder(schema);
        Connection cn = folder.open();
        // The first number is taken before anything is measured, and the new table is made here
        // too. Changes to the tables are thus over before the select below is prepared.
        EXPECT_EQ(cn.execute(u"outpdoctor.dbo.get_sequence 2 ")->value(u"Current_No").toInt(), 1);
        cn.execute(u"create table outpdoctor.dbo.t (id int, name varchar(10))");
        // The table stays empty and the returned count is not used. What matters is that the text
        // is the same but for the number, so each call has the same shape.
        const auto name = [&](int id) {
            return cn.execute(QStringLiteral("select name from outpdoctor.dbo.t where id = %1").arg(id))->recordCount();
        };
        name(1);
        name(1);  // prepared by its second run
        // The statistics are running totals, so the test compares two readings instead of
        // expecting fixed values.
        const ShapeStatistics before = shapeStatistics();
        for (int i = 2; i <= 4; ++i) {
            EXPECT_EQ(cn.execute(u"outpdoctor.dbo.get_sequence 2 ")->value(u"Current_No").toInt(), i);
            name(i);
        }
        const ShapeStatistics after = shapeStatistics();
        // The loop must prepare nothing new and must reuse the select three times, once for each
        // id from 2 to 4. If taking a number made the connection drop its statements, the prepared
        // count would go up.
        EXPECT_EQ(after.prepared, before.prepared);
        EXPECT_EQ(after.reused - before.reused, 3u);
    }
}

TEST(DataEngine, ProceduresRunInTheCallersTransaction)
{
    DataFolder folder(true);
    // Takes a number and then fails, so that there is something to undo. It is registered without
    // an access argument, unlike the reading procedures in the next test, and so it may write.
    registerProcedure(QStringLiteral("outpdoctor.fail_after_number"), [](Connection& cn, const ProcedureArguments&) {
        cn.execute(u"exec PhamstoreNew.dbo.Get_Sequence 'X'");
        throw platform::automation::Error(code::StatementFailed, QStringLiteral("boom"));
        // This line is not reached. It gives the lambda its return type, which the throw alone
        // would leave as void.
        return RecordsetPtr();
    });
    Connection cn = folder.open();
    // on its own the failed call takes nothing
    EXPECT_EQ(errorOf([&] { cn.execute(u"outpdoctor.dbo.fail_after_number"); }), code::StatementFailed);
    // The number is 1 and not 2, so the one taken inside the failed call was given back.
    EXPECT_EQ(cn.execute(u"exec PhamstoreNew.dbo.Get_Sequence 'X'")->text(u"SequenceNo"), u"1");
    // inside a transaction, a rollback takes the number back with the rest
    cn.beginTransaction();
    EXPECT_EQ(cn.execute(u"exec PhamstoreNew.dbo.Get_Sequence 'X'")->text(u"SequenceNo"), u"2");
    cn.rollbackTransaction();
    EXPECT_EQ(cn.execute(u"exec PhamstoreNew.dbo.Get_Sequence 'X'")->text(u"SequenceNo"), u"2");
}

// A procedure that only reads runs beside an open write transaction (no write turn, no write
// lock); one that writes still waits for the turn, and a reading one may not write.
TEST(DataEngine, ReadingProceduresTakeNoWriteTurn)
{
    DataFolder folder(true);
    {
        Connection setup = folder.open();
        setup.execute(u"create table hiscomm..t (k int)");
    }
    registerProcedure(
        QStringLiteral("outpdoctor.count_t"),
        [](Connection& cn, const ProcedureArguments&) { return cn.executeBound(u"select count(*) from hiscomm.t"); },
        ProcedureAccess::Reads);
    // The select before the insert is allowed. The refusal must come at the write, when the
    // procedure is already running and has read.
    registerProcedure(
        QStringLiteral("outpdoctor.sneaky_write"),
        [](Connection& cn, const ProcedureArguments&) {
            cn.executeBound(u"select count(*) from hiscomm.t");
            cn.executeBound(u"insert into hiscomm.t values (9)");
            return RecordsetPtr();
        },
        ProcedureAccess::Reads);
    const auto counted = [](Connection& cn) { return cn.execute(u"exec outpdoctor.dbo.count_t")->value(0).toLongLong(); };

    Connection writer = folder.open();
    writer.beginTransaction();
    // From here the writer holds an open transaction with one row not yet committed. The checks
    // below run against that state until its commit.
    writer.execute(u"insert into hiscomm..t values (1)");

    // on this thread: the writer's turn is ours, so a call needing it would fail at once
    Connection reader = folder.open();
    EXPECT_EQ(counted(reader), 0);  // the open transaction's row is not seen
    EXPECT_FALSE(reader.inTransaction());
    // Get_Sequence has to write, so it needs the turn that the open transaction holds. Waiting on
    // the same thread could never succeed, since the writer's commit comes later on this very
    // thread.
    EXPECT_EQ(errorOf([&] { reader.execute(u"exec PhamstoreNew.dbo.Get_Sequence 'X'"); }), code::Timeout);
    // on another thread the reading call does not queue behind the writer either
    qint64 elsewhere = -1;
    // The result starts at -1 and keeps that value if the call fails, which sets a failure apart
    // from a count of 0. The join comes before the value is read, so the two threads do not touch
    // it at the same time.
    std::thread([&] {
        Connection other = folder.open();
        other.setCommandTimeout(5);
        // errorOf catches a failure inside the thread. An exception that left the thread's
        // function would end the whole program instead of failing one check.
        errorOf([&] { elsewhere = counted(other); });
    }).join();
    EXPECT_EQ(elsewhere, 0);
    writer.commitTransaction();
    EXPECT_EQ(counted(reader), 1);

    // a reading procedure's write is refused and leaves nothing; the connection then writes
    QString message;
    EXPECT_EQ(errorOf([&] { reader.execute(u"exec outpdoctor.dbo.sneaky_write"); }, &message), code::StatementFailed);
    EXPECT_TRUE(message.contains(QStringLiteral("only reads"))) << message.toStdString();
    EXPECT_FALSE(reader.inTransaction());
    EXPECT_EQ(counted(reader), 1);
    // The first number for 'X' shows that the call which timed out earlier took nothing. It also
    // shows that the refused write left the connection able to write.
    EXPECT_EQ(reader.execute(u"exec PhamstoreNew.dbo.Get_Sequence 'X'")->text(u"SequenceNo"), u"1");
    reader.execute(u"insert into hiscomm..t values (2)");
    EXPECT_EQ(counted(reader), 2);

    // inside the caller's transaction a reading procedure sees its writes and leaves it open
    reader.beginTransaction();
    reader.execute(u"insert into hiscomm..t values (3)");
    // The third row is this connection's own and not yet committed. The procedure has to run
    // inside the open transaction to see it, and the rollback then brings the count back to 2.
    EXPECT_EQ(counted(reader), 3);
    EXPECT_TRUE(reader.inTransaction());
    reader.rollbackTransaction();
    EXPECT_EQ(counted(reader), 2);
}

TEST(DataEngine, AmbientTransactionIsOneConnection)
{
    DataFolder folder;
    {
        Connection setup = folder.open();
        setup.execute(u"create table hiscomm..t (k int)");
    }
    // The connections below are opened by name, not through the folder object, so the name has to
    // lead to this folder. The setting is cleared again at the end of the test.
    setDefaultDataFolder(folder.path());
    const auto outside = [&] {
        qint64 n = -1;
        std::thread([&] {  // another thread has no ambient transaction
            Connection other;
            other.open(QStringLiteral("MSSQL"));
            n = count(other, QStringLiteral("select count(*) from hiscomm..t"));
        }).join();
        return n;
    };
    {
        // The scope is declared before the connections, so they are destroyed first at the end of
        // the block, while the ambient transaction object is still there.
        platform::automation::TransactionScope scope;
        Connection a;
        a.open(QStringLiteral("mssql"));
        Connection b;
        b.open(QStringLiteral("MSSQL"));
        // The two connections were opened under the name in different letter case. That must not
        // matter: both join the one ambient transaction.
        EXPECT_TRUE(a.isJoined());
        a.beginTransaction();  // the caller's own calls do not end the ambient one
        a.execute(u"insert into hiscomm..t values (1)");
        a.commitTransaction();
        EXPECT_EQ(count(b, QStringLiteral("select count(*) from hiscomm..t")), 1);  // same connection
        // Closing one joined connection must not end the transaction or close what b works on. The
        // next insert goes through b, and the other thread still counts 0.
        a.close();
        b.execute(u"insert into hiscomm..t values (2)");
        EXPECT_EQ(outside(), 0);
        scope.complete();
    }
    // Both rows appear together, including the one a had already committed by its own call before
    // the count outside was still 0.
    EXPECT_EQ(outside(), 2);
    {
        platform::automation::TransactionScope scope;
        Connection a;
        a.open(QStringLiteral("mssql"));
        a.execute(u"insert into hiscomm..t values (3)");
        // The scope ends without being completed, so row 3 is not kept and the count stays at 2.
        scope.abort();
    }
    EXPECT_EQ(outside(), 2);
    {
        platform::automation::TransactionScope scope;
        Connection a;
        a.open(QStringLiteral("mssql"));
        a.execute(u"insert into hiscomm..t values (4)");
        a.rollbackTransaction();  // dooms the ambient transaction
        // Completing a transaction that a joined connection has rolled back must report an error.
        // Otherwise the caller would believe that row 4 had been stored.
        EXPECT_NE(errorOf([&] { scope.complete(); }), 0);
    }
    EXPECT_EQ(outside(), 2);
    // The setting outlives this test's objects. Left in place, it would send later connections
    // opened by name to this test's folder.
    setDefaultDataFolder({});
}

TEST(DataEngine, ConnectionErrorsAndReuse)
{
    Connection cn;
    EXPECT_EQ(errorOf([&] { cn.openFolder(QStringLiteral("/nonexistent/data/folder")); }), code::ConnectionFailed);
    EXPECT_FALSE(cn.isOpen());
    // After the failed open the connection is simply closed, and using it gives its own error
    // code, different from the one for a failed open.
    EXPECT_EQ(errorOf([&] { cn.execute(u"select 1"); }), code::ObjectClosed);

    DataFolder folder;
    {
        // This connection goes out of scope with a transaction open and exam as its current
        // database. Both are the kind of state the next user must not inherit.
        Connection a = folder.open();
        a.execute(u"use exam");
        a.execute(u"create table t (k int)");
        a.beginTransaction();
        a.execute(u"insert into exam..t values (1)");
    }
    // a reused connection starts clean: no transaction, no current database
    Connection b = folder.open();
    EXPECT_FALSE(b.inTransaction());
    EXPECT_TRUE(b.currentDatabase().isEmpty());
    EXPECT_EQ(b.lastIdentity(), 0);
    EXPECT_EQ(rows(b.execute(u"select ThisId = @@Identity")), (Rows{{"0"}}));
    // The table was created before the transaction began and is still there, while the row
    // inserted inside it was rolled back. The count is therefore 0 and not an error.
    EXPECT_EQ(count(b, QStringLiteral("select count(*) from exam..t")), 0);
}

TEST(DataEngine, NamedParameters)
{
    // Each case gives the text with names, the text with question marks, and the values in the
    // order of the marks. :Y finds the value y, so names ignore case. The doubled quote in 'it''s
    // :x' does not end the literal, so the :x inside stays and the one after it is replaced.
    const struct {
        const char* text;
        const char* sql;
        QList<int> values;
    } cases[] = {
        {"select a from t where x=:x and y = :Y", "select a from t where x=? and y = ?", {1, 2}},
        {"select ':x' from t where x=:x", "select ':x' from t where x=?", {1}},  // not in a literal
        {"select 'it''s :x' || :x", "select 'it''s :x' || ?", {1}},
        {"update t set b=:a where c=:a", "update t set b=? where c=?", {3, 3}},  // bound twice
        {"select b:x from t", "select b:x from t", {}},  // a name does not start inside a word
        {"select to_char(d,'hh24:mi') from t", "select to_char(d,'hh24:mi') from t", {}},
    };
    // The same three values serve each case, so a value whose name is not used in the text is
    // passed over without an error. The opposite, a name without a value, fails below.
    const NamedValues values{{QStringLiteral("x"), 1}, {QStringLiteral("y"), 2}, {QStringLiteral("a"), 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const NamedStatement b = bindNamed(QString::fromLatin1(c.text), values);
        EXPECT_EQ(b.sql, QString::fromLatin1(c.sql));
        QList<int> got;
        for (const QVariant& v : b.values)
            got << v.toInt();
        EXPECT_EQ(got, c.values);
    }
    EXPECT_EQ(errorOf([&] { bindNamed(u"select 1 from t where a=:missing", values); }), code::StatementFailed);

    DataFolder folder;
    Connection cn = folder.open();
    cn.execute(u"create table exam..t (k int, v varchar(10))");
    // The values are listed with V first, while the statement asks for :k first. They are matched
    // by name, not by position, and the capital V still fills :v.
    cn.executeNamed(u"insert into exam.t (k, v) values (:k, :v)", {{QStringLiteral("V"), QStringLiteral("O'Neil")}, {QStringLiteral("k"), 7}});
    EXPECT_EQ(rows(cn.executeNamed(u"select v from exam.t where k = :k", {{QStringLiteral("k"), 7}})), (Rows{{"O'Neil"}}));
}

TEST(DataEngine, RepeatedBoundStatementsStayCorrect)
{
    // bound statements keep their preparation between runs: values, rows left unread, a
    // failed run, a changed table and a pooled reuse must not show through
    DataFolder folder;
    {
        Connection cn = folder.open();
        cn.execute(u"create table exam..t (k int primary key, v varchar(10))");
        const QString insert = QStringLiteral("insert into exam.t (k, v) values (?, ?)");
        const QString select = QStringLiteral("select v from exam.t where k >= ? order by k");
        // This is the first use of the insert text. The failed run, the Null and the rolled-back
        // row below reuse it word for word, so they meet the same kept statement.
        for (int k = 1; k <= 3; ++k)
            cn.executeBound(insert, {k, QStringLiteral("v%1").arg(k)});
        EXPECT_EQ(rows(cn.executeBound(select, {2})), (Rows{{"v2"}, {"v3"}}));
        EXPECT_EQ(rows(cn.executeBound(select, {3})), (Rows{{"v3"}}));
        // Key 1 exists already. The failed run must leave neither its error nor its values behind,
        // since the next insert uses the same statement.
        EXPECT_EQ(errorOf([&] { cn.executeBound(insert, {1, QStringLiteral("again")}); }), code::IntegrityViolation);
        cn.executeBound(insert, {4, QVariant()});  // a Null where the failed run bound a text
        EXPECT_EQ(rows(cn.executeBound(select, {4})), (Rows{{"<null>"}}));
        cn.execute(u"alter table exam..t add w int");
        cn.execute(u"update exam..t set w = k * 10");
        // The columns come from *, so the new w has to appear. For key 2 it holds 2 * 10 = 20.
        EXPECT_EQ(rows(cn.executeBound(QStringLiteral("select * from exam.t where k = ?"), {2})),
                  (Rows{{"2", "v2", "20"}}));
        // a write in one transaction while a read of the same text is kept
        cn.beginTransaction();
        cn.executeBound(insert, {5, QStringLiteral("v5")});
        cn.rollbackTransaction();
        EXPECT_EQ(rows(cn.executeBound(select, {5})), Rows{});
    }
    // the pooled connection comes back with its statements and gives the same answers; another
    // connection writes meanwhile without meeting a lock
    Connection again = folder.open();
    Connection other = folder.open();
    other.executeBound(QStringLiteral("insert into exam.t (k, v) values (?, ?)"), {6, QStringLiteral("v6")});
    // Key 5 was rolled back and key 6 has just been written by the other connection, so the kept
    // select must find the one row v6.
    EXPECT_EQ(rows(again.executeBound(QStringLiteral("select v from exam.t where k >= ? order by k"), {5})),
              (Rows{{"v6"}}));
}

TEST(DataEngine, CommandTimeoutStopsALongStatement)
{
    DataFolder folder;
    Connection cn = folder.open();
    cn.setCommandTimeout(1);
    // The recursion has no end condition, so the statement would never finish by itself and the
    // timeout is what stops it.
    const auto longRun = u"with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n";
    EXPECT_EQ(errorOf([&] { cn.execute(longRun); }), code::Timeout);
    // The connection must still work after a statement was stopped. The union all of two rows
    // gives a count of 2.
    cn.setCommandTimeout(0);
    EXPECT_EQ(count(cn, QStringLiteral("select count(*) from (select 1 union all select 2)")), 2);
}

TEST(DataEngine, ChineseTextSortsByPinyin)
{
    DataFolder folder;
    Connection cn = folder.open();
    // the key's index keeps the order: the order by reads it, the range looks through it
    cn.execute(u"create table hiscomm.dbo.staff (name varchar(20) not null primary key)");
    // The names are inserted out of order, so the sorted result cannot simply come from the order
    // of the inserts.
    const QStringList names = {u"张伟"_qs, u"王芳"_qs, u"李娜"_qs, u"刘洋"_qs, u"陈静"_qs, u"杨磊"_qs, u"赵敏"_qs,
                               u"黄勇"_qs, u"周杰"_qs, u"吴刚"_qs, u"欧阳明"_qs, u"李小红"_qs, u"李晓明"_qs, u"阿依"_qs,
                               u"单田芳"_qs, u"陆军"_qs, u"璐璐"_qs, u"中"_qs, u"丮"_qs, u"Li Na"_qs, u"li"_qs, u"ＬＩＵ"_qs};
    for (const QString& name : names)
        cn.execute(QStringLiteral("insert into hiscomm..staff values ('%1')").arg(name));
    // Latin before the ideographs; those by reading (单 by its common dan), the same reading
    // by GB 2312's order (晓 before 小), its level 1 before level 2 (陆 before 璐)
    const Rows sorted = {{"li"},   {"Li Na"},  {"ＬＩＵ"},  {"阿依"},   {"陈静"}, {"单田芳"}, {"黄勇"}, {"丮"},
                         {"李娜"}, {"李晓明"}, {"李小红"}, {"刘洋"},   {"陆军"}, {"璐璐"},   {"欧阳明"}, {"王芳"},
                         {"吴刚"}, {"杨磊"},   {"张伟"},   {"赵敏"},   {"中"},   {"周杰"}};
    EXPECT_EQ(rows(cn.execute(u"select name from hiscomm..staff order by name")), sorted);
    EXPECT_EQ(rows(cn.execute(u"select name from hiscomm..staff order by +name")), sorted);  // sorted, no index
    // 李 alone sorts before a longer name that begins with it, so the names starting with 李 are
    // inside the range. 陆军 is greater than 陆 for the same reason and falls outside.
    EXPECT_EQ(rows(cn.execute(u"select name from hiscomm..staff where name > '李' and name < '陆' order by name")),
              (Rows{{"李娜"}, {"李晓明"}, {"李小红"}, {"刘洋"}}));
    // The lower bound shuts out the Latin names, which sort before the ideographs. min and max
    // follow the same order as order by.
    EXPECT_EQ(rows(cn.execute(u"select min(name), max(name) from hiscomm..staff where name >= '阿'")),
              (Rows{{"阿依", "周杰"}}));
    // equality as before: case, width and trailing blanks
    EXPECT_EQ(count(cn, u"select count(*) from hiscomm..staff where name = 'LIU' or name = '李娜  '"_qs), 2);
}

TEST(DataEngine, LikeReadsCharacterClasses)
{
    DataFolder folder;
    Connection cn = folder.open();
    // The pattern carries its own quotes, so a case can also give null or add an escape clause.
    const struct {
        const char16_t* text;
        const char16_t* pattern;  // a statement's literal
        int matches;              // -1: Null
    } cases[] = {
        {u"a1", u"'[a]%'", 1},
        {u"[a]1", u"'[a]%'", 0},
        {u"b", u"'[abc]'", 1},
        {u"d", u"'[abc]'", 0},
        {u"C", u"'[a-f]'", 1},  // letter case as everywhere in like
        {u"c", u"'[A-F]'", 1},
        {u"g", u"'[a-f]'", 0},
        {u"x", u"'[^a]'", 1},
        {u"A", u"'[^a]'", 0},
        {u"", u"'[^a]'", 0},  // a class is one character
        {u"R2-07", u"'R[0-9]-[0-9][0-9]'", 1},
        {u"R2-0x", u"'R[0-9]-[0-9][0-9]'", 0},
        {u"张三", u"'[张李]%'", 1},
        {u"王五", u"'[张李]%'", 0},
        {u"50%", u"'50[%]'", 1},  // the server's way of writing a wildcard as itself
        {u"501", u"'50[%]'", 0},
        {u"a_b", u"'a[_]b'", 1},
        {u"axb", u"'a[_]b'", 0},
        {u"a-", u"'a[a-]'", 1},
        {u"abcb", u"'%[b]'", 1},
        {u"abc", u"'%[b]'", 0},
        {u"abcabd", u"'%a[b]d'", 1},
        {u"[x", u"'[x'", 1},  // no closing bracket, and an empty pair: ordinary characters
        {u"[]", u"'[]'", 1},
        {u"[a]", u"'![a]' escape '!'", 1},
        {u"a", u"'![a]' escape '!'", 0},
        {u"b1", u"'[ab]!%' escape '!'", 0},
        {u"b%", u"'[ab]!%' escape '!'", 1},
        // like without a class as before
        {u"ABC", u"'a%'", 1},
        {u"中文", u"'中_'", 1},
        {u"中文x", u"'中_'", 0},
        {u"a%b", u"'a!%b' escape '!'", 1},
        {u"x", u"null", -1},
        {u"x", u"'[x]' escape null", -1},
    };
    for (const auto& c : cases) {
        // like and not like are asked separately, so a Null result takes neither branch and the
        // case gives Null, read below as -1. Both strings are passed in one arg call, which does
        // not search the inserted text again. That matters because texts such as a%b contain
        // percent signs.
        const QString sql = QStringLiteral("select case when '%1' like %2 then 1 when '%1' not like %2 then 0 end")
                                .arg(QString::fromUtf16(c.text), QString::fromUtf16(c.pattern));
        SCOPED_TRACE(sql.toStdString());
        const QVariant v = cn.execute(sql)->value(0);
        EXPECT_EQ(v.isNull() ? -1 : v.toInt(), c.matches);
    }
    // over a column, and an escape that is not one character
    cn.execute(u"create table hiscomm.dbo.codes (code varchar(10))");
    for (const char16_t* code : {u"A01", u"B02", u"C03", u"a[1]"})
        cn.execute(QStringLiteral("insert into hiscomm..codes values ('%1')").arg(QString::fromUtf16(code)));
    // The code a[1] begins with a letter of the class but has no 0 in second place, so A01 and B02
    // remain.
    EXPECT_EQ(rows(cn.execute(u"select code from hiscomm..codes where code like '[a-b]0%' order by code")),
              (Rows{{"A01"}, {"B02"}}));
    // A01 and a[1] both begin with a in either letter case and are left out. B02 and C03 make the
    // 2.
    EXPECT_EQ(count(cn, u"select count(*) from hiscomm..codes where code like '[^a]%'"_qs), 2);
    QString message;
    // The pattern has a character class, yet the two-character escape must be refused with the
    // same message the engine gives for a like without one.
    EXPECT_EQ(errorOf([&] { cn.execute(u"select count(*) from hiscomm..codes where code like '[a]%' escape '!!'"); }, &message),
              code::StatementFailed);
    EXPECT_TRUE(message.contains(QStringLiteral("ESCAPE expression must be a single character"))) << message.toStdString();
}
