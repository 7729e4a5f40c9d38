// The literals of statement text: their exact forms (recorded statements compare them byte for
// byte) and what the engine reads back from them.
#include "platform/data/literals.h"

#include "datafixture.h"
#include "platform/data/recordset.h"

#include <cmath>
#include <limits>

using namespace platform::data;

TEST(DataLiterals, TextsAreQuotedWithApostrophesDoubled)
{
    struct Case {
        const char16_t* text;
        const char16_t* doubled;
        const char16_t* literal;
    };
    const Case cases[] = {
        {u"", u"", u"''"},
        {u"abc", u"abc", u"'abc'"},
        {u"O'Neil", u"O''Neil", u"'O''Neil'"},
        {u"'", u"''", u"''''"},
        {u"''", u"''''", u"''''''"},
        {u"'start and end'", u"''start and end''", u"'''start and end'''"},
        {u"x' or '1'='1", u"x'' or ''1''=''1", u"'x'' or ''1''=''1'"},
        {u"张三'丰", u"张三''丰", u"'张三''丰'"},
        // Nothing but the apostrophe is touched: double quotes, backslashes, comment and
        // pattern characters, blanks and line breaks stay as they are.
        {u"a\"b\\c;--d /* e */ %_[f] \t\r\n", u"a\"b\\c;--d /* e */ %_[f] \t\r\n",
         u"'a\"b\\c;--d /* e */ %_[f] \t\r\n'"},
        {u"\u2019curly\u2018", u"\u2019curly\u2018", u"'\u2019curly\u2018'"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(doubledQuotes(text), QString::fromUtf16(c.doubled)) << text.toStdString();
        EXPECT_EQ(textLiteral(text), QString::fromUtf16(c.literal)) << text.toStdString();
    }
    EXPECT_EQ(textLiteral(QString()), QStringLiteral("''"));  // a null text is the empty one
    EXPECT_TRUE(doubledQuotes(QString()).isEmpty());
}

TEST(DataLiterals, NumbersAndDatesInTheirStatementForms)
{
    struct Case {
        QString got;
        const char* expected;
    };
    const Case cases[] = {
        {numberLiteral(0), "0"},
        {numberLiteral(-12), "-12"},
        {numberLiteral(std::numeric_limits<int>::min()), "-2147483648"},
        {numberLiteral(qint64(9007199254740993)), "9007199254740993"},
        {numberLiteral(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
        {numberLiteral(1234.5), "1234.500000"},
        {numberLiteral(-0.0000004), "-0.000000"},
        {numberLiteral(0.1), "0.100000"},
        {numberLiteral(0.0000016), "0.000002"},
        {numberLiteral(1e20), "100000000000000000000.000000"},
        {dateLiteral(QDateTime(QDate(2026, 5, 7), QTime(8, 9, 10))), "'2026-05-07 08:09:10'"},
        {dateLiteral(QDateTime(QDate(2026, 5, 7), QTime(0, 0))), "'2026-05-07 00:00:00'"},
        {dateLiteral(QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59, 999))), "'1899-12-30 23:59:59'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got.toStdString(), c.expected);
    // The widest double still fits: 309 digits, the point and six decimals.
    EXPECT_EQ(numberLiteral(-std::numeric_limits<double>::max()).size(), 1 + 309 + 1 + 6);
}

// Every literal, written into a statement, gives back the value it was made of.
TEST(DataLiterals, EngineReadsBackTheValues)
{
    datatest::DataFolder folder;
    Connection cn = folder.open();
    cn.execute(u"create table medrec.dbo.lit (id int, t varchar(60), n int, big bigint, d float, at datetime)");
    struct Row {
        QString text;
        qint64 big;
        double d;
        QDateTime at;
    };
    const Row rows[] = {
        {QStringLiteral("O'Neil"), -9007199254740993, 1234.5, QDateTime(QDate(2026, 5, 7), QTime(8, 9, 10))},
        {QStringLiteral("'; drop table lit; --"), 0, -0.25, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {QString(), 42, 0.0, QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59))},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row& r = rows[i];
        cn.execute(QStringLiteral("insert into medrec..lit values (") + numberLiteral(i) + u',' + textLiteral(r.text) +
                   u',' + numberLiteral(-i) + u',' + numberLiteral(r.big) + u',' + numberLiteral(r.d) + u',' +
                   dateLiteral(r.at) + u')');
    }
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row& r = rows[i];
        const RecordsetPtr rs = cn.execute(QStringLiteral("select * from medrec..lit where t = ") +
                                           textLiteral(r.text) + QStringLiteral(" and at = ") + dateLiteral(r.at));
        ASSERT_EQ(rs->recordCount(), 1) << i;
        EXPECT_EQ(rs->value(u"id").toInt(), i);
        EXPECT_EQ(rs->text(u"t"), r.text);
        EXPECT_EQ(rs->value(u"n").toInt(), -i);
        EXPECT_EQ(rs->value(u"big").toLongLong(), r.big);
        EXPECT_DOUBLE_EQ(rs->value(u"d").toDouble(), r.d);
        EXPECT_EQ(rs->value(u"at").toDateTime(), r.at);
    }
    // A NUL stays in its literal, and the connection refuses the statement that holds it, so
    // no statement is ever cut short at one.
    const QString nul = QString::fromUtf16(u"a\0b'c", 5);
    EXPECT_EQ(textLiteral(nul), QString::fromUtf16(u"'a\0b''c'", 8));
    EXPECT_ANY_THROW(
        cn.execute(QStringLiteral("insert into medrec..lit (id, t) values (9, ") + textLiteral(nul) + u')'));
    EXPECT_EQ(cn.execute(u"select count(*) from medrec..lit")->value(0).toInt(), int(std::size(rows)));
}
