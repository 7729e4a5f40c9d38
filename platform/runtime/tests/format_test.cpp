/*
 * Checks the text Format makes from a value and a mask, with tables for numbers, for variants of
 * differing types and for dates. The mask decides whether a value is shown as a number or as a
 * date, and text is first read as that kind; text that cannot be read comes back unchanged. Date
 * texts are also compared with what CDate reads from them, so the two conversions must stay in
 * step.
 */
#include "platform/runtime/format.h"

#include "platform/runtime/conversions.h"

#include <gtest/gtest.h>

using namespace platform::runtime;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

TEST(Format, NumberMasks)
{
    // A 0 in the mask forces a digit and a # shows one only if needed, so zero is "0.00" under
    // "###0.00" but empty under "###". Whole digits beyond the mask are kept, as 12345 under "###"
    // shows. A comma between digit places groups by threes wherever it stands: "#,###0.00" still
    // gives 1,234.50.
    struct Case {
        // The sign is settled after rounding, so -0.001 under "0.00" shows no minus.
        double value;
        // Semicolons part the sections for positive, negative and zero values. A negative section
        // supplies its own sign, so -1234.5 shows in brackets without a minus; an empty one falls
        // back to the first section with a minus, giving -5.00. Without a third section zero uses
        // the first.
        const char* mask;
        QString expected;
    } cases[] = {
        {0, "###0.00", u"0.00"_qs},
        {1234.5, "###0.00", u"1234.50"_qs},
        {0, "##,###.00", u".00"_qs},
        {12345.678, "##,###.00", u"12,345.68"_qs},
        {0, "###", QString()},
        {7, "###", u"7"_qs},
        {12345, "###", u"12345"_qs},
        {0.5, "###.00", u".50"_qs},
        {0, "####.00", u".00"_qs},
        {170.0 / 65, "###.00", u"2.62"_qs},
        {22.4913, "###.00", u"22.49"_qs},
        {0, "###.0", u".0"_qs},
        {22.5, "###.0", u"22.5"_qs},
        {1234.5, "#,##0.00", u"1,234.50"_qs},
        {1234567.891, "#,##0.00", u"1,234,567.89"_qs},
        {0, "#,##0.00", u"0.00"_qs},
        {999.999, "#,##0.00", u"1,000.00"_qs},
        {-1234.5, "#,##0.00", u"-1,234.50"_qs},
        {1234.5, "#,###0.00", u"1,234.50"_qs},
        {123456.5, "###,##0.00", u"123,456.50"_qs},
        {0, "#,###", QString()},
        {0, "###,###,###", QString()},
        {12345, "###,###,###", u"12,345"_qs},
        {123456789, "###,###,###", u"123,456,789"_qs},
        {10, "#.##", u"10."_qs},
        {0.5, "#.##", u".5"_qs},
        {12.5, "#.##", u"12.5"_qs},
        {0.25, "#.##", u".25"_qs},
        {0, "#.##", u"."_qs},
        {42, "000000", u"000042"_qs},
        {1234567, "000000", u"1234567"_qs},
        {7, "0000", u"0007"_qs},
        {5, "0.0", u"5.0"_qs},
        {2.5, "0", u"3"_qs},  // Format rounds half away from zero
        {-2.5, "0", u"-3"_qs},
        {0.125, "0.00", u"0.13"_qs},
        {2.675, "0.00", u"2.68"_qs},  // on the 15-digit decimal form, not the binary value
        {1.005, "0.00", u"1.01"_qs},
        {-0.001, "0.00", u"0.00"_qs},
        {-0.4, "###", QString()},
        {12.5, ".00", u"12.50"_qs},
        {1.5, "#,##0.00##", u"1.50"_qs},
        {1.23456, "#,##0.00##", u"1.2346"_qs},
        {1234.5678, "#,##0.00##", u"1,234.5678"_qs},
        {2.5, "###0.00##", u"2.50"_qs},
        {35, "##岁", u"35岁"_qs},
        {0, "##岁", u"岁"_qs},
        {1234.5, "￥###,##0.00;(￥###,##0.00)", u"￥1,234.50"_qs},
        {-1234.5, "￥###,##0.00;(￥###,##0.00)", u"(￥1,234.50)"_qs},
        {0, "￥###,##0.00;(￥###,##0.00)", u"￥0.00"_qs},
        {0, "0.00;-0.00;\"zero\"", u"zero"_qs},
        {-5, "0.00;;\"zero\"", u"-5.00"_qs},
        {5, "\\#0", u"#5"_qs},
        {1e20, "0", u"100000000000000000000"_qs},
        {1.5e-7, "0.00", u"0.00"_qs},
        {0.005, "0.00", u"0.01"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.mask)), c.expected) << c.value << " " << c.mask;
    // a mask met again after others (in the other order) formats as it did
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
        EXPECT_EQ(Format(c->value, QString::fromUtf8(c->mask)), c->expected) << c->value << " " << c->mask;
}

TEST(Format, ValuesOfEveryKind)
{
    // An empty variant counts as zero, while a null of a known type gives empty text. True is -1.
    // Currency rounds halves away from zero here, unlike its own arithmetic: raw 50 is 0.005 and
    // shows 0.01, raw 49 shows 0.00. Singles are taken at 7 significant digits, so 2.675f rounds
    // up to 2.68.
    struct Case {
        const char* name;
        QVariant value;
        const char* mask;
        QString expected;
    } cases[] = {
        {"numeric text", QVariant(u"12.5"_qs), "0.00", u"12.50"_qs},
        {"grouped text", QVariant(u" 1,234.5 "_qs), "#,##0.00", u"1,234.50"_qs},
        {"word", QVariant(u"abc"_qs), "0.00", u"abc"_qs},
        {"empty text", QVariant(QString()), "0.00", QString()},
        {"empty", QVariant(), "0.00", u"0.00"_qs},
        {"empty with #", QVariant(), "###", QString()},
        {"null", QVariant(QMetaType::fromType<double>(), nullptr), "0.00", QString()},
        {"currency", QVariant::fromValue(Currency{125000}), "0.00", u"12.50"_qs},
        {"currency half", QVariant::fromValue(Currency{50}), "0.00", u"0.01"_qs},
        {"currency below half", QVariant::fromValue(Currency{49}), "0.00", u"0.00"_qs},
        {"int", QVariant(1234), "#,##0.00", u"1,234.00"_qs},
        {"long long", QVariant(qint64(-1234567)), "#,##0", u"-1,234,567"_qs},
        {"bool", QVariant(true), "0", u"-1"_qs},
        {"single, 7 digits", QVariant(2.675f), "0.00", u"2.68"_qs},
        {"no mask double", QVariant(0.1 + 0.2), "", u"0.3"_qs},
        {"no mask single", QVariant(10.0f / 24), "", u"0.4166667"_qs},
        {"no mask text", QVariant(u"abc"_qs), "", u"abc"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.mask)), c.expected) << c.name;
    EXPECT_EQ(Format(Currency{-25000}, u"0.00"_qs), u"-2.50"_qs);
    EXPECT_EQ(Format(1234, u"#,##0"_qs), u"1,234"_qs);
    EXPECT_EQ(Format(1234.56f, u"0.00"_qs), u"1234.56"_qs);
}

TEST(Format, DateMasks)
{
    // Month, day, hour, minute and second all differ, so a mix-up of month and minute shows, and
    // the single digits reveal missing padding.
    const QDateTime t(QDate(2026, 5, 7), QTime(8, 9, 10));
    struct Case {
        // Letter case does not matter, so mm is told apart by its neighbours: minutes after hours
        // or before seconds, as in "mm:ss" giving 09:10, and the month elsewhere. Digits in a date
        // mask are literal text, so "YYYY-MM-DD 23:59:59" keeps that time whatever the value
        // holds.
        const char* mask;
        QString expected;
    } cases[] = {
        {"YYYY-MM-DD HH:MM:SS", u"2026-05-07 08:09:10"_qs},
        {"yyyy-mm-dd hh:mm:ss", u"2026-05-07 08:09:10"_qs},
        {"yyyy-MM-dd HH:mm:ss", u"2026-05-07 08:09:10"_qs},
        {"yyyy-mm-dd", u"2026-05-07"_qs},
        {"YYYY-mm-DD", u"2026-05-07"_qs},
        {"YYYYMMDD", u"20260507"_qs},
        {"YYYYMMDDHHMMSS", u"20260507080910"_qs},
        {"YYYYmmDDHHMMSS", u"20260507080910"_qs},
        {"YYYYMMDD HH:MM:SS", u"20260507 08:09:10"_qs},
        {"hh:mm", u"08:09"_qs},
        {"HH:MM:SS", u"08:09:10"_qs},
        {"mm:ss", u"09:10"_qs},
        {"YYYY年MM月DD日", u"2026年05月07日"_qs},
        {"yyyy年mm月dd日", u"2026年05月07日"_qs},
        {"YYYY年MM月DD日 HH:MM", u"2026年05月07日 08:09"_qs},
        {"YYYY-MM-DD 23:59:59", u"2026-05-07 23:59:59"_qs},
        {"YYYY-MM-DD 00:00:00.000", u"2026-05-07 00:00:00.000"_qs},
        {"YYYY-MM-01", u"2026-05-01"_qs},
        {"YYYY", u"2026"_qs},
        {"yy/m/d h:n:s", u"26/5/7 8:9:10"_qs},
        {"mmm dddd", u"May Thursday"_qs},
        {"\"day\" d", u"day 7"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(t, QString::fromUtf8(c.mask)), c.expected) << c.mask;

    EXPECT_EQ(Format(QVariant(u"2026-05-07"_qs), u"YYYY年MM月DD日"_qs), u"2026年05月07日"_qs);
    EXPECT_EQ(Format(QVariant(u"2026/5/7 8:09"_qs), u"YYYY-MM-DD HH:MM:SS"_qs), u"2026-05-07 08:09:00"_qs);
    // A number under a date mask counts days from 1899-12-30, with the fraction as time of day: .5
    // is noon. An empty value is therefore day zero.
    EXPECT_EQ(Format(46149.5, u"yyyy-mm-dd hh:mm"_qs), u"2026-05-07 12:00"_qs);
    EXPECT_EQ(Format(QVariant(QDate(2026, 5, 7)), u"yyyymmdd"_qs), u"20260507"_qs);
    EXPECT_EQ(Format(QVariant(), u"yyyy-mm-dd"_qs), u"1899-12-30"_qs);
    EXPECT_EQ(Format(QVariant(u"abc"_qs), u"yyyy"_qs), u"abc"_qs);
    EXPECT_EQ(Format(t, QString()), u"2026-05-07 08:09:10"_qs);
}

// A date text shows as the date and time CDate reads from it, under each mask in turn; a text
// CDate does not read shows as it is.
TEST(Format, DateTextsAsTheirDates)
{
    const char* texts[] = {"2026-05-07",          "2026-05-07 08:09:10",    "2026-05-07 23:59:59.5",
                           "2026-05-07 00:00:00.05", "2026-05-07 08:09:10.123", "2024-02-29 12:00:00",
                           "1900-01-01 00:00:00", "2099-12-31 23:59:59",    "1899-12-31 08:00:00",
                           "2100-01-01",          " 2026-05-07 08:09:10 ",  "2026-5-7 8:09:10",
                           "2026/05/07 08:09"};
    const char* masks[] = {"YYYY-MM-DD", "yyyy-mm-dd hh:mm:ss", "YYYY年MM月DD日", "yy/m/d h:n:s", "dddd mmm yyyy"};
    // Both sides go through Format, so this proves agreement with CDate rather than a fixed
    // result; the literal expectations below pin the output itself.
    for (const char* text : texts)
        for (const char* mask : masks)
            EXPECT_EQ(Format(QVariant(QString::fromUtf8(text)), QString::fromUtf8(mask)),
                      Format(CDate(QString::fromUtf8(text)), QString::fromUtf8(mask)))
                << text << " " << mask;
    // The half second is cut, not rounded; rounding up would carry into 20260508 00:00:00.
    EXPECT_EQ(Format(QVariant(u"2026-05-07 23:59:59.5"_qs), u"yyyymmdd hh:mm:ss"_qs), u"20260507 23:59:59"_qs);
    // A year past 9999 shows whole under yyyy, and yy takes its last two digits.
    EXPECT_EQ(Format(QDateTime(QDate(12026, 5, 7), QTime(8, 9)), u"yyyy-mm-dd yy"_qs), u"12026-05-07 26"_qs);
    EXPECT_EQ(Format(QDateTime(QDate(926, 5, 7), QTime(8, 9)), u"yyyy-mm-dd yy"_qs), u"0926-05-07 26"_qs);
    // Besides impossible dates and times, a fourth decimal of a second, a T separator and a
    // trailing point each make the text unreadable as a date.
    for (const char* text : {"2026-02-30", "2026-13-01", "2026-05-07 24:00:00", "2026-05-07 08:60:00",
                             "2026-05-07 08:09:10.1234", "2026-05-07T08:09:10", "2026-05-07 08:09:10."})
        EXPECT_EQ(Format(QVariant(QString::fromUtf8(text)), u"YYYY-MM-DD"_qs), QString::fromUtf8(text)) << text;
}
