// Decimal columns, declared lengths and the loadable extension, on data folders made from the
// project's schema.
#include "datafixture.h"

#include "platform/data/errors.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sqlite3.h>

using namespace platform::data;
using datatest::DataFolder;
using datatest::errorOf;
using datatest::schemaScript;

namespace {

// For queries whose answer is one value: the first field of the first row.
QVariant scalar(Connection& cn, const QString& sql) { return cn.execute(sql)->value(0); }

}  // namespace

// The stored values are whole numbers, so a fraction in a result can come only from the declared
// type of a column or from a literal with a decimal point. Each expression runs over the same
// single row.
TEST(DecimalColumns, DivisionKeepsDecimalsWhereTheServerDoesAndIntegersTruncate)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    // The operands of the cases: amount 3, price 2, costs 3, repetition 3 and daynum 2. So amount
    // / price and repetition / daynum both divide 3 by 2, and differ by type alone: 1.5 against 1.
    cn.execute(u"insert into outpdoctor.dbo.presc_detail (Presc_no, Presc_sno, amount, price, costs, repetition, daynum) "
               u"values ('P1', 1, 3, 2, 3, 3, 2)");
    cn.execute(u"insert into outpadm.dbo.Outp_Check_Master (ACCT_NO, TotalNums, TOTAL_COSTS) values ('A1', 7, 3)");
    const struct {
        const char* expression;
        double expected;
    } cases[] = {
        {"amount / price", 1.5},       // numeric ÷ numeric holding whole values
        {"costs / 2", 1.5},            // numeric ÷ int
        {"repetition / daynum", 1},    // int ÷ int truncates
        {"repetition / 2.0", 1.5},     // a literal with a decimal point
        {"3 / 2", 1},
        {"3.0 / 2", 1.5},
        {"-7 / 2", -3},                // toward zero
        {"daynum / amount", 2.0 / 3.0},
    };
    // The table holds one row, so the expressions made of literals alone give one value as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_DOUBLE_EQ(scalar(cn, QStringLiteral("select %1 from outpdoctor.dbo.presc_detail").arg(QLatin1String(c.expression)))
                             .toDouble(),
                         c.expected);
    }
    // The same rule in another database: the total of 3 halves to 1.5, while the integer 7 halves
    // to 3.
    EXPECT_DOUBLE_EQ(scalar(cn, QStringLiteral("select TOTAL_COSTS / 2 from outpadm.dbo.Outp_Check_Master")).toDouble(), 1.5);
    EXPECT_EQ(scalar(cn, QStringLiteral("select TotalNums / 2 from outpadm.dbo.Outp_Check_Master")).toInt(), 3);
}

// Covers tables that did not come from the schema scripts: three columns are declared by a create
// and one by an alter, through the connection itself. The value 3 in every column makes 3 / 2 tell
// the types apart.
TEST(DecimalColumns, TablesMadeAndWidenedByStatementsDivideTheSameWay)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    cn.execute(u"create table outpdoctor.dbo.made (a numeric(10,2), b money, c int)");
    // Added after the create, so that the widened column goes through the alter statement's own
    // handling.
    cn.execute(u"alter table outpdoctor.dbo.made add d decimal(8,3) default 0");
    cn.execute(u"insert into outpdoctor.dbo.made (a, b, c, d) values (3, 3, 3, 3)");
    for (const char* column : {"a", "b", "d"}) {
        SCOPED_TRACE(column);
        EXPECT_DOUBLE_EQ(scalar(cn, QStringLiteral("select %1 / 2 from outpdoctor.dbo.made").arg(QLatin1String(column))).toDouble(),
                         1.5);
    }
    // The control: an int column of the same table still truncates 3 / 2 to 1.
    EXPECT_EQ(scalar(cn, QStringLiteral("select c / 2 from outpdoctor.dbo.made")).toInt(), 1);
}

// Follows decimal values through insert, update, bound update and reading. Half a unit in the last
// place goes away from zero on both sides of it: 2.345 becomes 2.35 and -2.345 becomes -2.35.
TEST(DecimalColumns, ValuesKeepTheirPlacesWrittenAndRead)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    qint64 rows = 0;
    // The price keeps four places and the costs two, so 1.23456 is to be stored as 1.2346 and
    // 2.345 as 2.35.
    cn.execute(u"insert into outpdoctor.dbo.presc_detail (Presc_no, Presc_sno, price, costs) values ('P1', 1, 1.23456, 2.345)",
               &rows);
    EXPECT_EQ(rows, 1);  // the rounding is no row of its own
    // The smallest half in four places: -0.00005 must become -0.0001 and not vanish to zero.
    cn.execute(u"insert into outpdoctor.dbo.presc_detail (Presc_no, Presc_sno, price, costs) values ('P1', 2, -0.00005, -2.345)");
    cn.execute(u"insert into outpadm.dbo.Outp_Check_Master (ACCT_NO, TOTAL_COSTS) values ('A1', 0.12345)");

    // written: the stored values compare equal to their rounded forms
    EXPECT_EQ(scalar(cn, QStringLiteral("select count(*) from outpdoctor.dbo.presc_detail where price = 1.2346 and costs = 2.35"))
                  .toInt(), 1);
    EXPECT_EQ(scalar(cn, QStringLiteral("select count(*) from outpdoctor.dbo.presc_detail where price = -0.0001 and costs = -2.35"))
                  .toInt(), 1);
    EXPECT_EQ(scalar(cn, QStringLiteral("select count(*) from outpadm.dbo.Outp_Check_Master where TOTAL_COSTS = 0.1235")).toInt(), 1);
    // 2.35 / 3 is 0.78333..., which the column cuts back to 0.78; the count of changed rows must
    // again leave the rounding out.
    cn.execute(u"update outpdoctor.dbo.presc_detail set costs = costs / 3 where Presc_sno = 1", &rows);
    EXPECT_EQ(rows, 1);
    EXPECT_DOUBLE_EQ(scalar(cn, QStringLiteral("select costs from outpdoctor.dbo.presc_detail where Presc_sno = 1")).toDouble(), 0.78);

    // read: the fields know their places
    RecordsetPtr rs = cn.execute(u"select price, costs from outpdoctor.dbo.presc_detail order by Presc_sno");
    // Type, precision and scale come from the column's declaration, since the values alone could
    // not tell 12 digits with 4 places.
    EXPECT_EQ(rs->field(0).type, FieldType::Numeric);
    EXPECT_EQ(rs->field(0).precision, 12);
    EXPECT_EQ(rs->field(0).numericScale, 4);
    EXPECT_EQ(rs->field(1).numericScale, 2);
    // Compared exactly, not within a few units as EXPECT_DOUBLE_EQ would: the value read must be
    // the very double that the literal 1.2346 gives.
    EXPECT_EQ(rs->value(0).toDouble(), 1.2346);
    rs = cn.execute(u"select TOTAL_COSTS from outpadm.dbo.Outp_Check_Master");
    EXPECT_EQ(rs->field(0).type, FieldType::Currency);
    EXPECT_EQ(rs->field(0).numericScale, 4);
    EXPECT_EQ(rs->value(0).toDouble(), 0.1235);

    // a bound value written through executeBound is rounded too
    cn.executeBound(QStringLiteral("update outpadm.Outp_Check_Master set TOTAL_INCOME = ?"), {QVariant(10.0 / 3.0)});
    EXPECT_EQ(scalar(cn, QStringLiteral("select TOTAL_INCOME from outpadm.dbo.Outp_Check_Master")).toDouble(), 3.3333);
}

// A fraction is cut, not rounded, when a real reaches a whole-number column, and the range is
// checked after the cut. The cases go through inserted, updated and bound values, then through the
// two smaller types.
TEST(WholeNumberColumns, ARealValueLosesItsFractionAsTheServerConvertsIt)
{
    DataFolder folder(true);
    // The table with the smaller types is made by a script before the connection opens the folder.
    runScript(folder.path(), QStringLiteral("outpdoctor"), QStringLiteral("create table counts (n tinyint, m smallint)"));
    Connection cn = folder.open();
    const QString insert = QStringLiteral("insert into outpdoctor.dbo.presc_detail (Presc_no, Presc_sno, repetition) "
                                          "values ('P1', %1, %2)");
    // `stored` is what must be read back. 2147483647.5 lies past the largest int as written but
    // fits once cut; an invalid QVariant stands for null.
    const struct {
        const char* value;  // as the statement writes it
        QVariant stored;
    } cases[] = {
        {"2.5", 2},
        {"2.9", 2},
        {"-2.5", -2},  // toward zero
        {"'2.5'", 2},  // text that reads as a number is a number in the column
        {"3", 3},
        {"2147483647.5", 2147483647},
        {"-2147483648.9", qint64(-2147483648LL)},
        {"'abc'", QStringLiteral("abc")},  // kept as it is, as a decimal column keeps it
        {"null", QVariant()},
    };
    int sno = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The first arg fills %1 with the row's number and the second fills %2 with the value, so
        // the cases take the rows 1 to 9 in their order.
        cn.execute(insert.arg(++sno).arg(QLatin1StringView(c.value)));
        const QVariant v = scalar(cn, QStringLiteral("select repetition from outpdoctor.dbo.presc_detail where Presc_sno = %1").arg(sno));
        // Checked apart from the text, because a null and an empty string would both read as an
        // empty string.
        EXPECT_EQ(v.isNull(), c.stored.isNull());
        // Compared as text, since the integer types of the two variants may differ while the
        // number is the same.
        EXPECT_EQ(v.toString(), c.stored.toString());
        // typeof gives SQLite's storage class, which tells an integer 2 from a real 2.0 that would
        // read alike; 'abc' must still be text.
        EXPECT_EQ(scalar(cn, QStringLiteral("select typeof(repetition) from outpdoctor.presc_detail where Presc_sno = %1").arg(sno))
                      .toString(),
                  c.stored.isNull() ? u"null" : c.stored.typeId() == QMetaType::QString ? u"text" : u"integer");
    }
    // updated and bound values alike; the smaller types by the same rule
    cn.execute(u"update outpdoctor.dbo.presc_detail set repetition = repetition + 0.75 where Presc_sno = 1");
    EXPECT_EQ(scalar(cn, QStringLiteral("select repetition from outpdoctor.dbo.presc_detail where Presc_sno = 1")).toInt(), 2);
    // Row 5 held 3; the bound 7.99 must become 7 and not 8.
    cn.executeBound(QStringLiteral("update outpdoctor.presc_detail set repetition = ? where Presc_sno = 5"), {QVariant(7.99)});
    EXPECT_EQ(scalar(cn, QStringLiteral("select repetition from outpdoctor.dbo.presc_detail where Presc_sno = 5")).toString(), u"7");
    // The ends of both ranges: 255.9 is cut to 255 and -32768.5 to -32768, though both lie outside
    // before the cut.
    cn.execute(u"insert into outpdoctor.dbo.counts values (255.9, -32768.5)");
    // -0.5 is below the range of a tinyint as written, but cut toward zero it is 0 and is
    // accepted.
    cn.execute(u"insert into outpdoctor.dbo.counts values (-0.5, 32767.5)");
    EXPECT_EQ(scalar(cn, QStringLiteral("select group_concat(n || '/' || m, ' ') from outpdoctor.dbo.counts")).toString(),
              u"255/-32768 0/32767");
    // past the range once cut: refused, nothing stored
    for (const char* row : {"(256, 0)", "(-1, 0)", "(0, 32768)", "(0, -32769)"}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(errorOf([&] { cn.execute(QStringLiteral("insert into outpdoctor.dbo.counts values %1").arg(QLatin1StringView(row))); }),
                  code::ConversionFailed);
    }
    // The two rows accepted above and none of the four refused.
    EXPECT_EQ(scalar(cn, QStringLiteral("select count(*) from outpdoctor.dbo.counts")).toInt(), 2);
}

// Compares sum, avg and round with fixed answers: first over stored decimals, then over literals,
// then over integers and a sliding window. The doubles are compared exactly, so an error in the
// last bit fails.
TEST(DecimalColumns, SumAvgAndRoundGiveTheServersResults)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    // Each case: the costs (numeric(12,2)) of one prescription, and the server's answers.
    const struct {
        const char* name;
        std::vector<const char*> costs;
        // Averages are cut at six places, not rounded: 5 / 3 gives 1.666666, and 0.07 / 3 gives
        // 0.023333. Rounding before summing shows the halves: 0.5, 1.5 and 2.5 become 1, 2 and 3,
        // which make 6, where rounding to even would make 0 + 2 + 2 = 4.
        double sum, avg, sumOfRounded;  // sumOfRounded: sum(round(costs, 0))
    } cases[] = {
        {"whole", {"1", "2", "2"}, 5, 1.666666, 5},
        {"negative", {"-1.5", "-2.25"}, -3.75, -1.875, -4},
        {"half values", {"0.5", "1.5", "2.5"}, 4.5, 1.5, 6},  // half away from zero, not to even
        {"negative halves", {"-0.5", "-2.5"}, -3, -1.5, -4},
        {"cents", {"0.01", "0.02", "0.04"}, 0.07, 0.023333, 0},
    };
    int presc = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A number for each case, C1 to C5, keeps its rows apart in the one table; the window
        // query at the end reads C5 again.
        const QString no = QStringLiteral("C%1").arg(++presc);
        int sno = 0;
        for (const char* v : c.costs)
            cn.execute(QStringLiteral("insert into outpdoctor.dbo.presc_detail (Presc_no, Presc_sno, costs) values ('%1', %2, %3)")
                           .arg(no)
                           .arg(++sno)
                           .arg(QLatin1String(v)));
        RecordsetPtr rs = cn.execute(
            QStringLiteral("select sum(costs), avg(costs), sum(round(costs, 0)) from outpdoctor.dbo.presc_detail where Presc_no = '%1'")
                .arg(no));
        EXPECT_EQ(rs->value(0).toDouble(), c.sum);
        EXPECT_EQ(rs->value(1).toDouble(), c.avg);
        // For the case of cents each of the three values rounds to 0 before the sum, so the answer
        // is 0 although the plain sum is 0.07.
        EXPECT_EQ(rs->value(2).toDouble(), c.sumOfRounded);
    }

    // The expected variant carries the type as well as the value: 1300 is an integer because its
    // argument is one, while 1200.0 stays a double. An invalid variant marks the case that must
    // give null.
    const struct {
        const char* expression;
        QVariant expected;
    } rounds[] = {
        {"round(2.675, 2)", 2.68},  // the decimal 2.675, not the double below it
        {"round(-2.675, 2)", -2.68},
        {"round(1.005, 2)", 1.01},
        {"round(2.5, 0)", 3.0},
        {"round(-2.5, 0)", -3.0},
        {"round(1250, -2)", 1300},  // integers stay integers
        {"round(-1250, -2)", -1300},
        {"round(1234.5678, -2)", 1200.0},
        {"round(2.679, 2, 1)", 2.67},  // a third argument truncates
        {"round(-2.679, 2, 1)", -2.67},
        {"round(null, 2)", QVariant()},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.expression);
        const QVariant v = scalar(cn, QStringLiteral("select %1").arg(QLatin1String(r.expression)));
        // Null is settled here and the loop goes on, as the type and value checks below are for
        // results that have a value.
        if (!r.expected.isValid()) {
            EXPECT_TRUE(platform::automation::isNull(v));
            continue;
        }
        // The type is checked on its own, because comparing variants of different number types can
        // find 1300 and 1300.0 equal.
        EXPECT_EQ(v.typeId(), r.expected.typeId());
        EXPECT_EQ(v, r.expected);
    }

    // integers: sum stays an integer, avg truncates as the server's int average does
    cn.execute(u"insert into outpdoctor.dbo.presc_detail (Presc_no, Presc_sno, repetition) values ('I', 1, 1), ('I', 2, 2), ('I', 3, -8)");
    RecordsetPtr rs = cn.execute(u"select sum(repetition), avg(repetition) from outpdoctor.dbo.presc_detail where Presc_no = 'I' and Presc_sno < 3");
    EXPECT_EQ(rs->value(0).toInt(), 3);
    // (1 + 2) / 2 is 1.5, truncated to 1.
    EXPECT_EQ(rs->value(1).toInt(), 1);
    // Rows 2 and 3 hold 2 and -8: their sum of -6 over two rows gives -3.
    EXPECT_EQ(scalar(cn, QStringLiteral("select avg(repetition) from outpdoctor.dbo.presc_detail where Presc_no = 'I' and Presc_sno > 1"))
                  .toInt(), -3);
    // sum as a window function
    rs = cn.execute(u"select sum(costs) over (order by Presc_sno rows between 1 preceding and current row) "
                    u"from outpdoctor.dbo.presc_detail where Presc_no = 'C5' order by Presc_sno");
    EXPECT_EQ(datatest::rows(rs), (datatest::Rows{{QStringLiteral("0.01")}, {QStringLiteral("0.03")}, {QStringLiteral("0.06")}}));
}

// Sums values given as literals, so no column's rounding can hide an error, and compares the
// doubles exactly. A second part runs sum and avg over sliding frames, where values leave the sum
// as well as enter it.
TEST(DecimalColumns, SumsAreExactForShortAndLongDecimalsAlike)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    // Values of up to four places and values past them or too large for a quick reading.
    const struct {
        const char* values;
        double sum;
    } cases[] = {
        {"0.1, 0.2", 0.3},  // doubles alone give 0.30000000000000004
        {"0.7, 0.1, 0.1, 0.1", 1.0},
        {"-0.0, 0.5", 0.5},
        {"1234.5678, 0.0001, -1234", 0.5679},
        {"0.00001, 0.00002", 0.00003},          // five places
        {"89999999999.99, 0.01", 90000000000.0},  // around the largest quick value
        {"123456789012.5, 0.25", 123456789012.75},
        {"1e-300, 1", 1.0},
        {"7, 2.5", 9.5},
        {"0, 0.1, 0, 0.2, 0", 0.3},  // the zeros of a conditional sum
        {"0.25, 0, -0.25, 0", 0.0},
        {"1e20, 1", 1e20},
        {"123456789012345678901, 1", 123456789012345678901.0},  // past 17 digits in its shortest form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        QString selects;
        // Builds `select 0.1 x union all select 0.2 x`. It has to be union all, because a plain
        // union would drop equal values and turn 0.7, 0.1, 0.1, 0.1 into 0.8.
        for (const QString& v : QString::fromLatin1(c.values).split(QStringLiteral(", ")))
            selects += (selects.isEmpty() ? QStringLiteral("select ") : QStringLiteral(" union all select ")) + v +
                       QStringLiteral(" x");
        EXPECT_EQ(scalar(cn, QStringLiteral("select sum(x) from (%1)").arg(selects)).toDouble(), c.sum);
    }

    // Sliding windows take values out again: zeros, integers, reals and a null among them.
    cn.execute(u"create table outpdoctor.slide (i int, x)");
    cn.execute(u"insert into outpdoctor.slide values (1, 0), (2, 0.1), (3, 0), (4, 0.2), (5, 3), (6, 0), (7, -2), "
               u"(8, null), (9, 0)");
    // The two frames differ in length, two rows for the sum and three for the average, so a row
    // leaves each of them at a different time.
    RecordsetPtr rs = cn.execute(u"select sum(x) over (order by i rows between 1 preceding and current row), "
                                 u"avg(x) over (order by i rows between 2 preceding and current row) "
                                 u"from outpdoctor.slide order by i");
    // At row 4 the sum is 0 + 0.2 = 0.2 and the average (0.1 + 0 + 0.2) / 3 = 0.1; at row 5, 3.2 /
    // 3 is cut to 1.066666. The null of row 8 counts in neither the sum nor the number of values,
    // so its average is (0 - 2) / 2 = -1.
    const double expected[][2] = {{0, 0},    {0.1, 0.05}, {0.1, 0.033333}, {0.2, 0.1}, {3.2, 1.066666},
                                  {3, 1.066666}, {-2, 0.333333}, {-2, -1},        {0, -1}};
    for (const auto& e : expected) {
        // Ends the test when there are fewer rows than expected, rather than reading past the last
        // one.
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->value(0).toDouble(), e[0]);
        EXPECT_EQ(rs->value(1).toDouble(), e[1]);
        rs->moveNext();
    }
    // Nor may there be more rows than expected.
    EXPECT_TRUE(rs->eof());
}

// Adds up a value with no exact binary form often enough for small errors to show, and expects
// none in the sum, in its text or in the average.
TEST(DecimalColumns, AMillionTenthsSumToExactlyAHundredThousand)
{
    DataFolder folder(true);
    Connection cn = folder.open();
    // The recursive query counts i from 1 to 1000000 and gives each row its own Presc_sno, so a
    // single statement fills the table.
    cn.executeBound(QStringLiteral("insert into outpdoctor.presc_detail (Presc_no, Presc_sno, costs) "
                                   "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000) "
                                   "select 'M', i, 0.1 from n"));
    RecordsetPtr rs = cn.execute(u"select sum(costs), avg(costs), count(*) from outpdoctor.dbo.presc_detail");
    // Checked first: the sum below means something only if the million rows went in.
    EXPECT_EQ(rs->value(2).toInt(), 1000000);
    EXPECT_EQ(rs->value(0).toDouble(), 100000.0);  // SQLite's own sum gives 100000.00000133288
    // The text form shows a whole total without a decimal point or trailing zeros.
    EXPECT_EQ(rs->text(0), QStringLiteral("100000"));
    EXPECT_EQ(rs->value(1).toDouble(), 0.1);
}

// Runs statements just within and just past a declared length. Text in char and varchar columns is
// counted in bytes, two to a Chinese character, and text in nvarchar columns in characters; blanks
// at the end do not count.
TEST(DeclaredLengths, TextPastItsDeclaredLengthIsRefused)
{
    DataFolder folder(true);
    // One column for each way of counting: bytes, characters and no limit at all.
    runScript(folder.path(), QStringLiteral("member"),
              QStringLiteral("create table if not exists widths (code char(2), wide nvarchar(3), big text)"));
    Connection cn = folder.open();
    // Ten characters of two bytes each fill a varchar(20) exactly; adding the one letter x makes
    // 21 bytes.
    const QString chinese10 = QStringLiteral("一二三四五六七八九十");
    const struct {
        QString statement;
        bool refused;
    } cases[] = {
        {QStringLiteral("insert into hiscomm.dbo.users (login_id) values ('%1')").arg(QString(20, u'a')), false},
        {QStringLiteral("insert into hiscomm.dbo.users (login_id) values ('%1')").arg(QString(21, u'b')), true},
        {QStringLiteral("insert into hiscomm.dbo.users (login_id) values ('%1')").arg(QString(4000, u'c')), true},
        {QStringLiteral("insert into hiscomm.dbo.users (login_id) values ('%1')").arg(chinese10), false},  // 20 bytes
        {QStringLiteral("insert into hiscomm.dbo.users (login_id) values ('%1')").arg(chinese10 + u'x'), true},
        {QStringLiteral("insert into hiscomm.dbo.users (login_id) values ('%1')").arg(u'd' + QString(30, u' ')), false},
        {QStringLiteral("update hiscomm.dbo.users set user_name = '%1' where login_id = 'd'").arg(chinese10), false},
        {QStringLiteral("update hiscomm.dbo.users set user_name = '%1' where login_id = 'd'").arg(chinese10 + u'一'), true},
        {QStringLiteral("insert into member.dbo.widths (code, wide) values ('中', '一二三')"), false},  // 2 bytes, 3 characters
        {QStringLiteral("insert into member.dbo.widths (code) values ('中x')"), true},
        {QStringLiteral("insert into member.dbo.widths (wide) values ('一二三四')"), true},
        {QStringLiteral("insert into member.dbo.widths (big) values ('%1')").arg(QString(9000, u'e')), false},
    };
    for (const auto& c : cases) {
        // Cut to 120 characters, as some of the statements are thousands long.
        SCOPED_TRACE(c.statement.left(120).toStdString());
        QString description;
        // errorOf gives 0 for a statement that ran, so the same call serves both kinds of case.
        const qint32 number = errorOf([&] { cn.execute(c.statement); }, &description);
        if (!c.refused) {
            EXPECT_EQ(number, 0) << description.toStdString();
            continue;
        }
        EXPECT_EQ(number, code::Truncated);
        EXPECT_TRUE(description.startsWith(QStringLiteral("String or binary data would be truncated in table "))) << description.toStdString();
        // The message must carry the statement itself up to its end, not just the name of the
        // table.
        EXPECT_TRUE(description.contains(c.statement.right(20))) << description.toStdString();
    }
    // A refused insert must leave no row behind, neither whole nor cut to its length.
    EXPECT_EQ(scalar(cn, QStringLiteral("select count(*) from hiscomm.dbo.users where len(login_id) > 20")).toInt(), 0);

    // the refusal ends the statement, not the transaction around it
    cn.beginTransaction();
    cn.execute(u"insert into hiscomm.dbo.users (login_id) values ('kept')");
    EXPECT_EQ(errorOf([&] { cn.execute(QStringLiteral("insert into hiscomm.dbo.users (login_id) values ('%1')").arg(QString(21, u'f'))); }),
              code::Truncated);
    EXPECT_TRUE(cn.inTransaction());
    cn.commitTransaction();
    // Looked up in capitals although written in small letters, as the column compares without
    // regard to case.
    EXPECT_EQ(scalar(cn, QStringLiteral("select count(*) from hiscomm.dbo.users where login_id = 'KEPT'")).toInt(), 1);
}

// checkDatabase compares a database with the schema given to it and returns a line for each
// difference. The test first expects none, then makes a row too long and a missing rule, then a
// column whose declaration differs.
TEST(DeclaredLengths, CheckReportsRowsThatBreakALengthAndColumnsDeclaredOtherwise)
{
    DataFolder folder(true);
    const QString db = folder.path() + QStringLiteral("/hiscomm.db");
    // The starting point: a fresh folder must give no report, so that what is found later comes
    // from the changes made here.
    EXPECT_TRUE(checkDatabase(folder.path(), QStringLiteral("hiscomm"), schemaScript(QStringLiteral("hiscomm"))).isEmpty());
    {
        // a row written past the rules, as an older store may hold
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &h), SQLITE_OK);
        // SQLite keeps extension loading off by default, so it has to be switched on for this
        // handle before the next call.
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        ASSERT_EQ(sqlite3_load_extension(h, FNSQL_PATH, nullptr, nullptr), SQLITE_OK);
        // The rule must be dropped before the insert, or it would refuse the 26 letters in a
        // column of 20. Both traces remain for the check: the long row and the missing trigger.
        EXPECT_EQ(sqlite3_exec(h,
                               "drop trigger fnrule_users_fits_insert;"
                               "insert into users (login_id) values ('abcdefghijklmnopqrstuvwxyz')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    const QStringList problems = checkDatabase(folder.path(), QStringLiteral("hiscomm"), schemaScript(QStringLiteral("hiscomm")));
    // Looks for one message among the others, since the dropped trigger is reported as well.
    EXPECT_TRUE(problems.contains(QStringLiteral("hiscomm: users.login_id is longer than varchar(20) in 1 row(s)")))
        << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.join(u'\n').contains(QStringLiteral("column rules missing or out of date (fnschema init makes them): "
                                                             "fnrule_users_fits_insert")))
        << problems.join(u'\n').toStdString();

    // a decimal column of the older form (numeric affinity) is reported against the schema
    runScript(folder.path(), QStringLiteral("ordadm"), QStringLiteral("create table old_costs (costs numeric(12,2))"));
    // SQLite gives a type name containing REAL real affinity, while numeric(12,2) gets numeric
    // affinity and stores 3.0 as the integer 3. The two declarations therefore behave differently,
    // though they name the same precision.
    const QStringList declared = checkDatabase(folder.path(), QStringLiteral("ordadm"),
                                               QStringLiteral("create table old_costs (costs numeric real(12,2))"));
    // The whole list is compared, so the difference in the declaration must be the only thing
    // reported.
    EXPECT_EQ(declared, QStringList{QStringLiteral(
                            "ordadm: column old_costs.costs is declared numeric(12,2), the schema declares numeric real(12,2)")});
}

// Files made before keep the refusing rules in an earlier text (one call for the texts and
// one for the numbers on insert, a statement per column with or without a WHEN over all of
// them): they refuse the same statements with the same numbers and messages as the present
// one call, the check takes them as current, and the schema tool's next run writes the present
// text, one insert rule to a table and a whole number's fraction cut by one function.
TEST(DeclaredLengths, RulesKeptInTheEarlierFormRefuseTheSameAndCheckAsCurrent)
{
    // `present` keeps the rules as they were made; the other three are rewritten below, each to
    // one of the earlier forms.
    DataFolder present(true), apart(true), steps(true), stepsWithWhen(true);
    // Opens the file with a handle of its own and has the rules rewritten in the given form. The
    // lambda returns nothing, which the ASSERT macros need.
    const auto rewrite = [](DataFolder& folder, detail::RuleForm form) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.path() + QStringLiteral("/outpdoctor.db")).constData(), &h), SQLITE_OK);
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        ASSERT_EQ(sqlite3_load_extension(h, FNSQL_PATH, nullptr, nullptr), SQLITE_OK);
        // The transaction is opened and committed here, around the rewriting, so the rules change
        // together.
        ASSERT_EQ(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        detail::rewriteColumnRules(h, form);
        ASSERT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    };
    // a decimal of the older declaration (numeric affinity keeps whole values integers), the
    // smaller whole-number types and text counted in characters
    for (DataFolder* folder : {&present, &apart, &steps, &stepsWithWhen})
        runScript(folder->path(), QStringLiteral("outpdoctor"),
                  QStringLiteral("create table old_costs (costs numeric(12,2), n tinyint, m smallint, w nvarchar(3))"));
    rewrite(apart, detail::RuleForm::CallApart);
    rewrite(steps, detail::RuleForm::Steps);
    rewrite(stepsWithWhen, detail::RuleForm::StepsWithWhen);
    // the number of rules of outpdoctor's schema whose name is (places) or is not (refusing
    // rules) a places rule, and whose text reads `like`
    const auto rulesLike = [](DataFolder& folder, bool placesRules, const char* like) {
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(folder.path() + QStringLiteral("/outpdoctor.db")).constData(), &h), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // The pattern is set between single quotes as it stands, so a caller must not put a quote
        // in it; an underscore can take its place and match one.
        const QByteArray sql = QByteArray("select count(*) from sqlite_master where type = 'trigger' and name ") +
                               (placesRules ? "" : "not ") + "like '%\\_places\\_%' escape '\\' and sql like '" + like + '\'';
        EXPECT_EQ(sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(h);
        return n;
    };
    const auto count = [&](DataFolder& folder, const char* like) { return rulesLike(folder, false, like); };
    const int rules = count(apart, "%");
    // Guards the comparisons that follow: with no rules at all they would hold as 0 equal to 0.
    ASSERT_GT(rules, 10);
    EXPECT_EQ(count(apart, "% BEGIN SELECT fnrule_refuse(% END"), rules);
    // one insert rule for a table of texts and numbers, its numbers first
    EXPECT_EQ(count(present, "% BEFORE INSERT ON \"presc_detail\" BEGIN SELECT fnrule_refuse(_presc_detail_, _i0,0,9:Presc_sno%L20,0,8:Presc_no%"),
              1);
    EXPECT_EQ(count(present, "% BEFORE INSERT ON \"presc_detail\" %"), 1);
    EXPECT_EQ(count(apart, "% BEFORE INSERT ON \"presc_detail\" %"), 2);
    // The number of insert rules that the present form saves by joining two into one. Together
    // with the next checks it shows that the forms differ in insert rules alone: the present total
    // is the earlier one less this number.
    const int inserts = count(apart, "% BEFORE INSERT %") - count(present, "% BEFORE INSERT %");
    EXPECT_GT(inserts, 3);
    EXPECT_EQ(count(present, "%"), rules - inserts);
    EXPECT_EQ(count(present, "% BEGIN SELECT fnrule_refuse(% END"), rules - inserts);
    // a whole-number column's fraction cut by fnrule_whole in the present form, by a case of
    // cast in the earlier ones, to the same value
    const auto places = [&](DataFolder& folder, const char* like) { return rulesLike(folder, true, like); };
    // More than three, so that the equality with the earlier form's count below is not one of two
    // zeros.
    EXPECT_GT(places(present, "% = fnrule_whole(%"), 3);
    EXPECT_EQ(places(present, "% then cast(%"), 0);
    EXPECT_EQ(places(apart, "% = fnrule_whole(%"), 0);
    EXPECT_EQ(places(apart, "% then cast(%"), places(present, "% = fnrule_whole(%"));
    {
        // Tests fnrule_whole by itself in an empty database in memory, against the case expression
        // that it replaces.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        ASSERT_EQ(sqlite3_load_extension(h, FNSQL_PATH, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // Nine values: reals of either sign and far past the integers, an integer, a text, a blob
        // and null. `is` is used for the comparison because `=` with a null gives null, and typeof
        // is compared too, as 7 and 7.0 would be equal. The sum counts the values for which both
        // hold.
        ASSERT_EQ(sqlite3_prepare_v2(h,
                                     "select count(*), sum(fnrule_whole(v) is case when typeof(v) = 'real' then cast(v as integer) "
                                     "else v end and typeof(fnrule_whole(v)) = typeof(case when typeof(v) = 'real' then "
                                     "cast(v as integer) else v end)) from (select 2.5 as v union all select -2.5 union all "
                                     "select 2147483647.5 union all select 1e300 union all select -1e300 union all select 7 "
                                     "union all select '2.5' union all select x'01' union all select null)",
                                     -1, &st, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(h);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 9);
        // As many matches as rows, so the function agrees with the expression on every value.
        EXPECT_EQ(sqlite3_column_int(st, 1), 9);
        sqlite3_finalize(st);
        sqlite3_close(h);
    }
    // As many rules of this form as there are rules, so not one was left in another form.
    EXPECT_EQ(count(steps, "% BEGIN SELECT RAISE(ABORT, % END"), rules);
    EXPECT_EQ(count(steps, "% WHEN %"), 0);
    EXPECT_EQ(count(stepsWithWhen, "% WHEN % BEGIN SELECT RAISE(ABORT, % END"), rules);
    // The check must find nothing to report in any of the four forms.
    for (DataFolder* folder : {&present, &apart, &steps, &stepsWithWhen})
        EXPECT_TRUE(checkDatabase(folder->path(), QStringLiteral("outpdoctor"), schemaScript(QStringLiteral("outpdoctor"))).isEmpty());

    // The six places are filled by one call of arg with six strings, which replaces them together,
    // so a percent sign inside a value would not be taken for a place.
    const QString insert = QStringLiteral("insert into outpdoctor.dbo.presc_detail (Presc_no, Presc_sno, item_name, item_spec, "
                                          "repetition, amount) values ('%1', %2, '%3', '%4', %5, %6)");
    // One character within and one past the length of item_name.
    const QString fits(100, u'n'), past(101, u'n');
    // Reaches every P1 row that the inserts have left, so what it does depends on the statements
    // run before it.
    const QString update = QStringLiteral("update outpdoctor.dbo.presc_detail set %1 where Presc_no = 'P1'");
    // Run in this order on all four folders. For old_costs, 9999999999.994 rounds to
    // 9999999999.99, the full 12 digits of numeric(12,2), while 9999999999.995 rounds up to
    // 10000000000.00 and has one digit too many.
    const QStringList statements = {
        insert.arg(QStringLiteral("P1"), QStringLiteral("1"), fits, QStringLiteral("s"), QStringLiteral("1"), QStringLiteral("2.5")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("2"), past, QStringLiteral("s"), QStringLiteral("1"), QStringLiteral("1")),
        // two columns past their lengths: the first in the table's order is named
        insert.arg(QStringLiteral("P1"), QStringLiteral("3"), past, QString(51, u's'), QStringLiteral("1"), QStringLiteral("1")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("4"), QStringLiteral("x"), QString(51, u's'), QStringLiteral("1"),
                   QStringLiteral("1")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("2147483648"),
                   QStringLiteral("1")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("6"), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("1"),
                   QStringLiteral("123456789")),
        // a text too long and a number out of range at once: each trigger refuses its own
        insert.arg(QStringLiteral("P1"), QStringLiteral("7"), past, QStringLiteral("s"), QStringLiteral("2147483648"),
                   QStringLiteral("1")),
        // Chinese text counted in GBK bytes, blanks at the end not counted, Null
        insert.arg(QStringLiteral("P1"), QStringLiteral("8"), QString(50, u'一'), QStringLiteral("s"), QStringLiteral("1"),
                   QStringLiteral("1")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("9"), QString(51, u'一'), QStringLiteral("s"), QStringLiteral("1"),
                   QStringLiteral("1")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("10"), fits + QString(20, u' '), QStringLiteral("s"), QStringLiteral("null"),
                   QStringLiteral("null")),
        // the ends of the ranges, reals in a whole-number column, text and the smallest integer in a decimal
        insert.arg(QStringLiteral("P1"), QStringLiteral("11"), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("-2147483648"),
                   QStringLiteral("99999999.994")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("12"), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("-2147483649"),
                   QStringLiteral("1")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("13"), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("2147483647.5"),
                   QStringLiteral("1")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("14"), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("1"),
                   QStringLiteral("99999999.996")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("15"), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("1"),
                   QStringLiteral("'12345678901'")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("16"), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("1"),
                   QStringLiteral("'abc'")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("17"), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("1"),
                   QStringLiteral("-9223372036854775808")),
        insert.arg(QStringLiteral("P1"), QStringLiteral("18"), QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("1"),
                   QStringLiteral("1e300")),
        update.arg(QStringLiteral("item_spec = '%1'").arg(QString(50, u's'))),
        update.arg(QStringLiteral("item_spec = '%1'").arg(QString(51, u's'))),
        update.arg(QStringLiteral("amount = -99999999")),
        update.arg(QStringLiteral("amount = 99999999.99999")),
        update.arg(QStringLiteral("item_code = 'c'")),
        update.arg(QStringLiteral("item_spec = x'%1'").arg(QString(100, u'a'))),  // 50 bytes
        update.arg(QStringLiteral("item_spec = x'%1'").arg(QString(102, u'a'))),
        QStringLiteral("insert into outpdoctor.dbo.old_costs values (9999999999.994, 255, -32768, '一二三')"),
        QStringLiteral("insert into outpdoctor.dbo.old_costs values (9999999999.995, 0, 0, '')"),
        QStringLiteral("insert into outpdoctor.dbo.old_costs values (-9223372036854775808, 0, 0, '')"),
        QStringLiteral("insert into outpdoctor.dbo.old_costs values (10000000000, 0, 0, '')"),
        QStringLiteral("insert into outpdoctor.dbo.old_costs values (1, 256, 0, '')"),
        QStringLiteral("insert into outpdoctor.dbo.old_costs values (1, -1, 0, '')"),
        QStringLiteral("insert into outpdoctor.dbo.old_costs values (1, 0, 32768, '')"),
        QStringLiteral("insert into outpdoctor.dbo.old_costs values (1, 0, 0, '一二三四')"),
    };
    // Note the letters: b is the form of steps, c the one with WHEN and d the calls apart.
    Connection a = present.open(), b = steps.open(), c = stepsWithWhen.open(), d = apart.open();
    QList<qint32> numbers;
    for (const QString& statement : statements) {
        SCOPED_TRACE(statement.left(160).toStdString());
        QString byPresent, bySteps, byWhen, byApart;
        // The present form sets the number and the message that the other three must give.
        const qint32 number = errorOf([&] { a.execute(statement); }, &byPresent);
        EXPECT_EQ(errorOf([&] { d.execute(statement); }, &byApart), number);
        EXPECT_EQ(byApart, byPresent);
        EXPECT_EQ(errorOf([&] { b.execute(statement); }, &bySteps), number);
        EXPECT_EQ(errorOf([&] { c.execute(statement); }, &byWhen), number);
        EXPECT_EQ(bySteps, byPresent);
        EXPECT_EQ(byWhen, byPresent);
        numbers << number;
    }
    // Without these totals the four folders could agree by refusing nothing.
    EXPECT_EQ(numbers.count(code::Truncated), 7);
    EXPECT_EQ(numbers.count(code::ConversionFailed), 13);  // 2147483647.5 is kept as 2147483647
    const QString rows = QStringLiteral("select Presc_sno, item_name, item_spec, repetition, amount, item_code "
                                        "from outpdoctor.dbo.presc_detail order by Presc_sno");
    // Puts six values per row into one flat list. The rows come in the order of Presc_sno, so two
    // lists can be compared as they are.
    const auto dump = [&](Connection& cn) {
        QStringList out;
        for (auto rs = cn.execute(rows); !rs->eof(); rs->moveNext())
            for (int i = 0; i < 6; ++i)
                out << rs->value(i).toString();
        return out;
    };
    // Equal errors are not enough: the rows that were kept must hold the same values under each
    // form.
    EXPECT_EQ(dump(b), dump(a));
    EXPECT_EQ(dump(d), dump(a));
    EXPECT_EQ(dump(c), dump(a));
    const auto kept = [](Connection& cn) {
        QStringList out;
        for (auto rs = cn.execute(u"select costs, n, m, w from outpdoctor.dbo.old_costs"); !rs->eof(); rs->moveNext())
            for (int i = 0; i < 4; ++i)
                out << rs->value(i).toString();
        return out;
    };
    // One row of four columns; the later inserts into this table were refused.
    EXPECT_EQ(kept(a).size(), 4);  // the first row alone
    EXPECT_EQ(kept(b), kept(a));
    EXPECT_EQ(kept(d), kept(a));
    EXPECT_EQ(kept(c), kept(a));

    // the schema tool's next run writes the present text
    for (DataFolder* folder : {&apart, &steps, &stepsWithWhen}) {
        runScript(folder->path(), QStringLiteral("outpdoctor"), QString());
        // The number found in the present form, so the saved insert rules were joined here too.
        EXPECT_EQ(count(*folder, "% BEGIN SELECT fnrule_refuse(% END"), rules - inserts);
    }
}

// Opens the store with plain SQLite handles instead of a Connection, first without and then with
// the extension, and at last in the sqlite3 shell. The collation, the column rules and the
// functions must work there as well.
TEST(SqliteExtension, AForeignHandleReadsTheDemoStoreThroughTheCollations)
{
    DataFolder folder(true);
    runScript(folder.path(), QStringLiteral("hiscomm"), schemaScript(QStringLiteral("demo/hiscomm")));
    const QByteArray db = QFile::encodeName(folder.path() + QStringLiteral("/hiscomm.db"));
    // Capitals and two blanks at the end, so it finds a user only through the collation's way of
    // comparing.
    const char* const query = "select count(*) from users where login_id = 'ZHANGS  '";

    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // SQLite looks a collation up when it prepares a statement, so the failure comes here and not
    // at the first step.
    EXPECT_NE(sqlite3_prepare_v2(h, query, -1, &st, nullptr), SQLITE_OK);  // the plain handle lacks TSQL_CI
    EXPECT_STREQ(sqlite3_errmsg(h), "no such collation sequence: TSQL_CI");
    // A failed prepare leaves the statement null, which sqlite3_finalize accepts.
    sqlite3_finalize(st);

    ASSERT_EQ(sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr), SQLITE_OK);
    char* err = nullptr;
    ASSERT_EQ(sqlite3_load_extension(h, FNSQL_PATH, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // The same handle and the same query as before; the loaded extension is the one difference.
    ASSERT_EQ(sqlite3_prepare_v2(h, query, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);  // letter case and trailing blanks ignored
    sqlite3_finalize(st);
    // the column rules hold in the foreign tool too
    EXPECT_EQ(sqlite3_exec(h, "insert into users (login_id) values ('abcdefghijklmnopqrstuvwxyz')", nullptr, nullptr, nullptr),
              SQLITE_CONSTRAINT);
    // The refusal comes from a trigger kept in the file, so it reaches a tool that knows nothing
    // of Connection. The message names the table and the column.
    EXPECT_STREQ(sqlite3_errmsg(h), "String or binary data would be truncated in table users, column login_id.");
    sqlite3_close(h);

    // and the sqlite3 shell, the way the README shows it
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // Without a sqlite3 program on the path the test ends here, having checked the handle alone.
    if (shell.isEmpty())
        return;
    QProcess p;
    // The -cmd argument loads the extension before the shell reads the query that needs its
    // collation.
    p.start(shell, {QStringLiteral("-cmd"), QStringLiteral(".load ") + QStringLiteral(FNSQL_PATH), QString::fromLocal8Bit(db),
                    QString::fromLatin1(query) + QStringLiteral("; select round(2.675, 2), sum(x) from (select 0.1 x union all select 0.2)")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // One line for each of the two selects, with | between the columns, as the shell's list output
    // writes them.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("1\n2.68|0.3\n"));
}
