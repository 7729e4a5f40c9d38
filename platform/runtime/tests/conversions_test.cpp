/*
 * Checks the conversion functions of the runtime against tables of inputs and expected results.
 * Each test walks its own table and adds the failing input or row name to the message; errors are
 * checked through errorOf, which turns a thrown ConversionError into its kind. The tests share no
 * state, so they can run alone or in any order.
 */
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform::runtime;

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// QString, the global one. Moved into the unnamed namespace below, it would no longer be found.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A variant with a type but no value stands for Null. A default QVariant() stands for Empty, and
// the functions treat the two differently: CInt gives 0 for Empty and an error for Null.
QVariant nullValue() { return QVariant(QMetaType::fromType<QString>(), nullptr); }

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// When nothing is thrown the test is already marked as failed, and the value returned merely
// completes the function. An exception of another type is not caught here.
template <typename F>
ConversionError::Kind errorOf(F&& f)
{
    try {
        f();
    } catch (const ConversionError& e) {
        return e.kind;
    }
    ADD_FAILURE() << "no error thrown";
    return ConversionError::InvalidArgument;
}

}  // namespace

// Val stops at the first character that does not fit and keeps what it has, so "1e+" is 1 and
// "5-3" is 5. Blanks, tabs and line breaks between digits are skipped. Hex of up to four digits
// reads as a signed 16-bit number, which makes &HFFFF -1 and &H8000 -32768, while &H10000 is
// 65536. "&" without a letter is octal: &17 is 15.
TEST(Conversions, ValReadsTheLeadingNumber)
{
    struct Case {
        QString text;
        double expected;
    } cases[] = {
        {QString(), 0},           {u"2x"_qs, 2},           {u"0.0"_qs, 0},        {u"3x"_qs, 3},
        {u" 1 2 3"_qs, 123},      {u"1 2.5"_qs, 12.5},     {u"\t-\n3"_qs, -3},    {u"1e3"_qs, 1000},
        {u"1E+2x"_qs, 100},       {u"1e"_qs, 1},           {u"1e+"_qs, 1},        {u"2d2"_qs, 200},
        {u"&H10"_qs, 16},         {u"&hff"_qs, 255},       {u"&HFFFF"_qs, -1},    {u"&H8000"_qs, -32768},
        {u"&H10000"_qs, 65536},   {u"&HFFFFFFFF"_qs, -1},  {u"&O17"_qs, 15},      {u"&17"_qs, 15},
        {u"&"_qs, 0},             {u"&Hx"_qs, 0},          {u"-2.5abc"_qs, -2.5}, {u".5"_qs, 0.5},
        {u"1,000"_qs, 1},         {u"150%"_qs, 150},       {u"abc"_qs, 0},        {u"1.2.3"_qs, 1.2},
        {u"+"_qs, 0},             {u"-"_qs, 0},            {u"5-3"_qs, 5},        {u"12中"_qs, 12},
        {u"１2"_qs, 0},           {u"1e-400"_qs, 0},       {u"--5"_qs, 0},        {u"10"_qs, 10},
        {u"0.35"_qs, 0.35},       {u"-12.75"_qs, -12.75},  {u"5."_qs, 5},         {u"-.5"_qs, -0.5},
        {u"007"_qs, 7},           {u"0.1"_qs, 0.1},        {u"12-"_qs, 12},       {u"1.5-"_qs, 1.5},
        {u"123456789012345678901"_qs, 123456789012345678901.0},
        {u"1234567890123456789012345"_qs, 1234567890123456789012345.0},
    };
    // The comparison is exact, so Val has to reach the same double as the compiler does for the
    // literal, also for the texts of 21 and 25 digits.
    for (const Case& c : cases)
        EXPECT_EQ(Val(c.text), c.expected) << c.text.toStdString();
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign bit needs a check of its own.
    EXPECT_FALSE(std::signbit(Val(u"-0"_qs)));
    EXPECT_EQ(errorOf([] { Val(u"1e400"_qs); }), ConversionError::Overflow);
    // This needs 33 bits, one more than the largest hex number accepted; &HFFFFFFFF above still
    // fits and reads as -1.
    EXPECT_EQ(errorOf([] { Val(u"&H100000000"_qs); }), ConversionError::Overflow);
}

// Unlike Val, which reads 3 from "3x", IsNumeric wants the whole text to be a number. Blanks and
// line breaks are allowed around it but not inside. "&O8" fails because 8 is no octal digit, and
// "1e400" because it does not fit a double.
TEST(Conversions, IsNumericTestsTheWholeText)
{
    struct Case {
        QString text;
        bool expected;
    } cases[] = {
        {u"3x"_qs, false},   {QString(), false},  {u" "_qs, false},     {u" 5 "_qs, true},    {u"-1"_qs, true},
        {u"+1"_qs, true},    {u"2.5"_qs, true},   {u"1e3"_qs, true},    {u"1E-3"_qs, true},   {u"1e"_qs, false},
        {u"&H1"_qs, true},   {u"&H"_qs, false},   {u"&O8"_qs, false},   {u"1,000"_qs, true},  {u"1,000.5"_qs, true},
        {u",5"_qs, false},   {u"."_qs, false},    {u"5."_qs, true},     {u".5"_qs, true},     {u"+"_qs, false},
        {u"1 2"_qs, false},  {u"\t7\r\n"_qs, true}, {u"１"_qs, false},  {u"1e400"_qs, false}, {u"$5"_qs, false},
        {u"￥5"_qs, false},  {u"1.2.3"_qs, false}, {u"0.0"_qs, true},   {u"35岁"_qs, false},  {u"- 5"_qs, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumeric(c.text), c.expected) << c.text.toStdString();
}

// Empty counts as a number and Null does not. A date is refused although toOleDate can turn it
// into one.
TEST(Conversions, IsNumericOfVariants)
{
    struct Case {
        const char* name;
        QVariant value;
        bool expected;
    } cases[] = {
        {"empty", QVariant(), true},
        {"null", nullValue(), false},
        {"double", QVariant(3.5), true},
        {"int", QVariant(7), true},
        {"bool", QVariant(true), true},
        {"currency", QVariant::fromValue(Currency{125000}), true},
        {"date", QVariant(at(2026, 5, 7)), false},
        {"numeric text", QVariant(u" 1,234.5 "_qs), true},
        {"empty text", QVariant(QString()), false},
        {"word", QVariant(u"abc"_qs), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumeric(c.value), c.expected) << c.name;
}

// A text that is no number and a number that is too large are told apart: "2x" is a type mismatch,
// while "1e999" is an overflow.
TEST(Conversions, CDblConvertsNumericTextOnly)
{
    EXPECT_EQ(CDbl(u" 1,234.5 "_qs), 1234.5);
    EXPECT_EQ(CDbl(u"-1e3"_qs), -1000);
    EXPECT_EQ(CDbl(u"&H10"_qs), 16);
    EXPECT_EQ(errorOf([] { CDbl(QString()); }), ConversionError::TypeMismatch);
    EXPECT_EQ(errorOf([] { CDbl(u"2x"_qs); }), ConversionError::TypeMismatch);
    EXPECT_EQ(errorOf([] { CDbl(u"1e999"_qs); }), ConversionError::Overflow);
}

// An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is tested after
// rounding, so -32768.5 still fits as -32768, while 32767.5 becomes 32768 and overflows.
TEST(Conversions, CIntRoundsHalvesToEven)
{
    struct Case {
        double value;
        int expected;
    } cases[] = {
        {2.5, 2},         {3.5, 4},       {-2.5, -2},          {-3.5, -4},     {0.5, 0},
        {1.5, 2},         {-0.5, 0},      {2.4999, 2},         {2.5001, 3},    {32767.4, 32767},
        {-32768.5, -32768}, {-32768.4, -32768}, {12.5 - 1, 12}, {0.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInt(c.value), c.expected) << c.value;
    // NaN and infinity report Overflow as well, so they cannot slip through the range check.
    for (double v : {32767.5, -32768.6, 1e10, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()})
        EXPECT_EQ(errorOf([v] { CInt(v); }), ConversionError::Overflow) << v;
}

// The rounding is the same whatever type brings the value. Raw Currency 25000 is 2.5 and gives 2,
// raw 35001 is 3.5001 and gives 4, and noon on 1900-01-01 is day 2.5 and gives 2. True is -1, not
// 1.
TEST(Conversions, CIntOfTextBoolAndVariants)
{
    struct Case {
        const char* name;
        QVariant value;
        int expected;
    } cases[] = {
        {"text half", QVariant(u"2.5"_qs), 2},
        {"text blanks", QVariant(u" 3.5 "_qs), 4},
        {"text grouped", QVariant(u"1,234"_qs), 1234},
        {"text hex", QVariant(u"&HFFFF"_qs), -1},
        {"empty", QVariant(), 0},
        {"true", QVariant(true), -1},
        {"false", QVariant(false), 0},
        {"currency half", QVariant::fromValue(Currency{25000}), 2},
        {"currency", QVariant::fromValue(Currency{35001}), 4},
        {"float half", QVariant(2.5f), 2},
        {"int", QVariant(-7), -7},
        {"date", QVariant(at(1900, 1, 1, 12)), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInt(c.value), c.expected) << c.name;
    EXPECT_EQ(CInt(u"-2.5"_qs), -2);
    EXPECT_EQ(CInt(true), -1);
    EXPECT_EQ(CLng(true), -1);
    EXPECT_EQ(CInt(false), 0);

    // An int that does not fit 16 bits overflows too, even though no rounding is involved. A text
    // must be numeric as a whole, so "3x" is refused here where Val would accept it.
    struct Failure {
        const char* name;
        QVariant value;
        ConversionError::Kind kind;
    } failures[] = {
        {"empty text", QVariant(QString()), ConversionError::TypeMismatch},
        {"word", QVariant(u"abc"_qs), ConversionError::TypeMismatch},
        {"leading number only", QVariant(u"3x"_qs), ConversionError::TypeMismatch},
        {"null", nullValue(), ConversionError::InvalidUseOfNull},
        {"too large text", QVariant(u"40000"_qs), ConversionError::Overflow},
        {"too large int", QVariant(40000), ConversionError::Overflow},
        {"byte array", QVariant(QByteArray("1")), ConversionError::TypeMismatch},
    };
    for (const Failure& f : failures) {
        EXPECT_EQ(errorOf([&f] { CInt(f.value); }), f.kind) << f.name;
    }
}

// The rows with 1440 / 25.4 and with 56.7 show that the two factors can differ by one: 126 gives
// 7143.3 and so 7143 with the first, 7144.2 and so 7144 with the second. The last four rows are
// the exact halves 0.5, 1.5, 2.5 and 3.5, which go to 0, 2, 2 and 4.
TEST(Conversions, CLngRoundsHalvesToEvenInThe32BitRange)
{
    struct Case {
        double value;
        qint32 expected;
    } cases[] = {
        {2.5, 2},
        {-2.5, -2},
        {40000.5, 40000},
        {1e9 + 0.5, 1000000000},
        {-2147483648.5, std::numeric_limits<qint32>::min()},
        {2147483647.4, std::numeric_limits<qint32>::max()},
        // millimetres to twips
        {184 * 1440 / 25.4, 10431},
        {126 * 1440 / 25.4, 7143},
        {15 * 1440 / 25.4, 850},
        {130 * 1440 / 25.4, 7370},
        {15 * 56.7, 850},
        {126 * 56.7, 7144},
        {80000.0 / 5 / 32000, 0},
        {240000.0 / 5 / 32000, 2},
        {400000.0 / 5 / 32000, 2},
        {560000.0 / 5 / 32000, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLng(c.value), c.expected) << c.value;
    EXPECT_EQ(CLng(u"12.5"_qs), 12);
    EXPECT_EQ(CLng(QVariant(u"2147483647"_qs)), std::numeric_limits<qint32>::max());
    // Rounds to 2147483648, one past the top of the range. At the lower end -2147483648.5 goes to
    // the even -2147483648 and is accepted.
    EXPECT_EQ(errorOf([] { CLng(2147483647.5); }), ConversionError::Overflow);
    EXPECT_EQ(errorOf([] { CLng(u"1e10"_qs); }), ConversionError::Overflow);
    EXPECT_EQ(errorOf([] { CLng(u"x"_qs); }), ConversionError::TypeMismatch);
}

// These are the numbers of the classic runtime, so they must hold however the enum is ordered.
TEST(Conversions, ErrorNumbersAreTheRuntimes)
{
    EXPECT_EQ(ConversionError(ConversionError::TypeMismatch).number(), 13);
    EXPECT_EQ(ConversionError(ConversionError::Overflow).number(), 6);
    EXPECT_EQ(ConversionError(ConversionError::InvalidUseOfNull).number(), 94);
    EXPECT_STREQ(ConversionError(ConversionError::TypeMismatch).what(), "Type mismatch");
}

// The two differ for negative fractions: -2.7 gives -3 with Int and -2 with Fix. 1e15 + 0.5 is
// exact in a double, so there is a real half to remove, and the result lies far outside 32 bits.
TEST(Conversions, IntFloorsAndFixTruncates)
{
    struct Case {
        double value, intValue, fixValue;
    } cases[] = {
        {2.7, 2, 2}, {-2.7, -3, -2}, {-2.0, -2, -2}, {0.5, 0, 0}, {-0.5, -1, 0}, {1e15 + 0.5, 1e15, 1e15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Int(c.value), c.intValue) << c.value;
        EXPECT_EQ(Fix(c.value), c.fixValue) << c.value;
    }
}

// The value is scaled, rounded half to even and scaled back: 1.25 to one digit becomes 12.5, then
// 12, then 1.2, while 0.375 to two digits becomes 37.5, then 38, then 0.38. Format rounds on the
// decimal digits instead, so the two can differ on the same value.
TEST(Conversions, RoundHalvesToEvenOnTheBinaryValue)
{
    struct Case {
        double value;
        int digits;
        double rounded;
    } cases[] = {
        {2.5, 0, 2},      {3.5, 0, 4},          {-2.5, 0, -2},       {-3.5, 0, -4},    {0.5, 0, 0},
        {7, 0, 7},        {1.25, 1, 1.2},       {-1.25, 1, -1.2},    {0.125, 2, 0.12}, {0.375, 2, 0.38},
        {2.675, 2, 2.68},  // scales to exactly 267.5
        {1.005, 2, 1},     // scales just below 100.5
        {0.15, 1, 0.2},   {12.345, 2, 12.34},   {123456.785, 2, 123456.78},          {1e300, 2, 1e300},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Round(c.value, c.digits), c.rounded) << c.value << " to " << c.digits;
    EXPECT_EQ(Round(2.5), 2);
    // Written out instead of using errorOf because the error number 5 is checked here, not the
    // kind.
    try {
        Round(1.5, -1);
        ADD_FAILURE() << "negative digits";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.number(), 5);
    }
}

TEST(Conversions, SingleRoundsToFloatAndOverflows)
{
    EXPECT_EQ(toSingle(0.1), 0.1f);
    // 2^24 + 1 is the first whole number a float cannot hold; it lies halfway between two floats
    // and goes to the even one.
    EXPECT_EQ(toSingle(16777217.0), 16777216.0f);
    EXPECT_EQ(CStr(toSingle(Val(u"1234.56"_qs))), u"1234.56"_qs);
    // the row amount: double text, read back, held in Single
    EXPECT_EQ(CStr(toSingle(Val(CStr(10.0 / 3)))), u"3.333333"_qs);
    // The largest float is about 3.4e38, so both signs of 1e39 must give an error and not
    // infinity.
    EXPECT_EQ(errorOf([] { toSingle(1e39); }), ConversionError::Overflow);
    EXPECT_EQ(errorOf([] { toSingle(-1e39); }), ConversionError::Overflow);
}

// Fifteen digits turn 0.1 + 0.2 into 0.3. The plain form ends where the integer part would need a
// sixteenth digit: 999999999999999 stays plain and 1e15 becomes 1E+15. Small values change over
// between 0.0001 and 1.5E-05. The exponent has a sign and at least two digits, and negative zero
// loses its sign.
TEST(Conversions, CStrOfDoubleHas15SignificantDigits)
{
    struct Case {
        double value;
        QString expected;
    } cases[] = {
        {0.1 + 0.2, u"0.3"_qs},
        {0.1 * 3, u"0.3"_qs},
        {1e15, u"1E+15"_qs},
        {1.5e-5, u"1.5E-05"_qs},
        {123456789012345.0, u"123456789012345"_qs},
        {1234567890123456.0, u"1.23456789012346E+15"_qs},
        {0.0001, u"0.0001"_qs},
        {-2.5, u"-2.5"_qs},
        {0.0, u"0"_qs},
        {-0.0, u"0"_qs},
        {10.0 / 24, u"0.416666666666667"_qs},
        {2.0, u"2"_qs},
        {-7.0, u"-7"_qs},
        {999999999999999.0, u"999999999999999"_qs},
        {-999999999999999.0, u"-999999999999999"_qs},
        {1.25, u"1.25"_qs},
        {1e100, u"1E+100"_qs},
        {-1e-20, u"-1E-20"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStr(c.value), c.expected) << c.value;
}

// The same rules with seven digits: 9999999 stays plain, while 1e7 becomes 1E+07 and 16777216 is
// rounded to 1.677722E+07.
TEST(Conversions, CStrOfSingleHas7SignificantDigits)
{
    struct Case {
        float value;
        QString expected;
    } cases[] = {
        {1e7f, u"1E+07"_qs},         {1234.56f, u"1234.56"_qs},   {0.1f, u"0.1"_qs},
        {16777216.0f, u"1.677722E+07"_qs}, {9999999.0f, u"9999999"_qs}, {10.0f / 24, u"0.4166667"_qs},
        {2.5f, u"2.5"_qs},           {0.0f, u"0"_qs},             {-0.5f, u"-0.5"_qs},
        {1.5e-5f, u"1.5E-05"_qs},    {-9999999.0f, u"-9999999"_qs}, {1e6f, u"1000000"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStr(c.value), c.expected) << c.value;
}

// Text passes through with its blanks kept. A date at midnight is written without a time, and the
// long long row goes past 32 bits to show that nothing is cut off.
TEST(Conversions, CStrOfVariants)
{
    struct Case {
        const char* name;
        QVariant value;
        QString expected;
    } cases[] = {
        {"empty", QVariant(), QString()},
        {"text", QVariant(u" a "_qs), u" a "_qs},
        {"true", QVariant(true), u"True"_qs},
        {"false", QVariant(false), u"False"_qs},
        {"int", QVariant(-5), u"-5"_qs},
        {"long long", QVariant(qint64(1) << 40), u"1099511627776"_qs},
        {"double", QVariant(0.1 + 0.2), u"0.3"_qs},
        {"float", QVariant(10.0f / 24), u"0.4166667"_qs},
        {"currency", QVariant::fromValue(Currency{125000}), u"12.5"_qs},
        {"midnight", QVariant(at(2026, 5, 7)), u"2026-05-07"_qs},
        {"date and time", QVariant(at(2026, 5, 7, 8, 9, 10)), u"2026-05-07 08:09:10"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStr(c.value), c.expected) << c.name;
    EXPECT_EQ(CStr(7), u"7"_qs);
    EXPECT_EQ(CStr(true), u"True"_qs);
    // Null is an error here, whereas Empty in the table above gives an empty text.
    EXPECT_EQ(errorOf([] { CStr(nullValue()); }), ConversionError::InvalidUseOfNull);
}

// Only the plain space U+0020 is removed. Tabs, the ideographic space and the no-break space stay,
// so QString::trimmed, which strips them too, cannot stand in for Trim.
TEST(Conversions, TrimRemovesBlanksOnly)
{
    struct Case {
        QString text, trim, ltrim, rtrim;
    } cases[] = {
        {u"  a b  "_qs, u"a b"_qs, u"a b  "_qs, u"  a b"_qs},
        {u"\ta\t"_qs, u"\ta\t"_qs, u"\ta\t"_qs, u"\ta\t"_qs},
        {u"\u3000a\u00a0"_qs, u"\u3000a\u00a0"_qs, u"\u3000a\u00a0"_qs, u"\u3000a\u00a0"_qs},
        {u" \t "_qs, u"\t"_qs, u"\t "_qs, u" \t"_qs},
        {u"   "_qs, QString(), QString(), QString()},
        {QString(), QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.text), c.trim);
        EXPECT_EQ(LTrim(c.text), c.ltrim);
        EXPECT_EQ(RTrim(c.text), c.rtrim);
    }
}

// Before the zero date the whole part counts days backwards, but the fraction still runs forward
// from midnight. 1899-12-29 06:00 is therefore -1.25, and 1899-12-28 18:00 is -2.75.
TEST(Conversions, OleDatesCountDaysFromTheZeroDate)
{
    EXPECT_EQ(zeroDate(), at(1899, 12, 30));
    struct Case {
        QDateTime date;
        double ole;
    } cases[] = {
        {at(1899, 12, 30), 0.0},
        {at(1899, 12, 30, 6), 0.25},
        {at(1899, 12, 29, 6), -1.25},
        {at(1899, 12, 29), -1.0},
        {at(1899, 12, 28, 18), -2.75},
        {at(1900, 1, 1), 2.0},
        {at(2026, 5, 7, 12), 46149.5},
        {at(2026, 5, 7, 18), 46149.75},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(toOleDate(c.date), c.ole) << c.ole;
        EXPECT_EQ(fromOleDate(c.ole), c.date) << c.ole;
    }
    const QDateTime withSeconds = at(2026, 5, 7, 8, 9, 10);
    // 08:09:10 is no exact binary fraction of a day, so the way back has to round to get the same
    // second again.
    EXPECT_EQ(fromOleDate(toOleDate(withSeconds)), withSeconds);
    EXPECT_EQ(fromOleDate(-0.5), at(1899, 12, 30, 12));  // the day of -0.5 is day 0
    // Less than a hundredth of a millisecond short of midnight, so the time rounds up to 24:00 and
    // the date must move to the next day.
    EXPECT_EQ(fromOleDate(1.9999999999), at(1900, 1, 1));
    EXPECT_EQ(fromOleDate(-1.9999999999), at(1899, 12, 30));  // 1899-12-29 24:00
    // The accepted days run from 100-01-01 to 9999-12-31, with any time on the last day included;
    // -657435 and 2958466 are the first whole days outside.
    EXPECT_EQ(fromOleDate(-657434.5), at(100, 1, 1, 12));
    EXPECT_EQ(fromOleDate(2958465.5), at(9999, 12, 31, 12));
    EXPECT_EQ(errorOf([] { fromOleDate(-657435.0); }), ConversionError::Overflow);
    EXPECT_EQ(errorOf([] { fromOleDate(2958466.0); }), ConversionError::Overflow);
    EXPECT_EQ(errorOf([] { fromOleDate(1e7); }), ConversionError::Overflow);
    EXPECT_EQ(errorOf([] { fromOleDate(std::nan("")); }), ConversionError::Overflow);
}

// fromSqlText answers a bad text with an invalid QDateTime and does not throw, unlike CDate. It
// wants two-digit months and days, so "2026-5-7" is refused. toSqlText writes the time even at
// midnight, where CStr leaves it out.
TEST(Conversions, SqlDateText)
{
    EXPECT_EQ(toSqlText(at(2026, 5, 7, 8, 9, 10)), u"2026-05-07 08:09:10"_qs);
    EXPECT_EQ(toSqlText(zeroDate()), u"1899-12-30 00:00:00"_qs);
    struct Case {
        QString text;
        QDateTime expected;
    } cases[] = {
        {u"2026-05-07 08:09:10"_qs, at(2026, 5, 7, 8, 9, 10)},
        {u"2026-05-07"_qs, at(2026, 5, 7)},
        {u"2026-05-07 23:59:59.999"_qs, QDateTime(QDate(2026, 5, 7), QTime(23, 59, 59, 999))},
        {u"2026-05-07 08:09:10.5"_qs, QDateTime(QDate(2026, 5, 7), QTime(8, 9, 10, 500))},
        {u"2026-13-01"_qs, QDateTime()},
        {u"2026-05-07 24:00:00"_qs, QDateTime()},
        {u"2026-5-7"_qs, QDateTime()},
        {QString(), QDateTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromSqlText(c.text), c.expected) << c.text.toStdString();
}

// CDate is looser than fromSqlText: slashes, single digits, extra blanks and a time without
// seconds are accepted. A time alone falls on the zero date, 1899-12-30.
TEST(Conversions, CDateReadsDateTexts)
{
    struct Case {
        QString text;
        QDateTime expected;
    } cases[] = {
        {u"2026-05-07"_qs, at(2026, 5, 7)},
        {u"2026-05-07 08:09:10"_qs, at(2026, 5, 7, 8, 9, 10)},
        {u"2026/5/7"_qs, at(2026, 5, 7)},
        {u"2026-5-7 8:09"_qs, at(2026, 5, 7, 8, 9)},
        {u" 2026-05-07  08:09:10.000 "_qs, at(2026, 5, 7, 8, 9, 10)},
        {u"8:09"_qs, at(1899, 12, 30, 8, 9)},
        {u"2024-02-29"_qs, at(2024, 2, 29)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDate(c.text), c.expected) << c.text.toStdString();
    // Mixed separators are refused, and so is a plain run of digits, which leaves numeric texts to
    // be read as day numbers by a caller such as dateOf in format.cpp.
    for (const QString& bad : {QString(), u"abc"_qs, u"2026-02-30"_qs, u"2026-05-07 25:00"_qs, u"2026-5/7"_qs,
                               u"20260507"_qs, u"2026-05-07x"_qs})
        EXPECT_EQ(errorOf([&bad] { CDate(bad); }), ConversionError::TypeMismatch) << bad.toStdString();
}

// The result is 1 for the chosen first day and 7 for the day before it: a Thursday is 5 counted
// from Sunday and 4 from Monday. UseSystem gives the same 5 as Sunday here.
TEST(Conversions, WeekdayCountsFromTheFirstDay)
{
    struct Case {
        QDate date;
        int firstDay, expected;
    } cases[] = {
        {QDate(2026, 5, 7), Sunday, 5},  // a Thursday
        {QDate(2026, 5, 7), Monday, 4},
        {QDate(2026, 5, 7), UseSystem, 5},
        {QDate(2026, 5, 10), Sunday, 1},
        {QDate(2026, 5, 10), Monday, 7},
        {QDate(2026, 5, 11), Monday, 1},
        {QDate(2026, 5, 9), Saturday, 1},
        {QDate(1899, 12, 30), Sunday, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Weekday(c.date, c.firstDay), c.expected) << c.date.toString().toStdString() << " " << c.firstDay;
    // A time just before midnight must not move the day.
    EXPECT_EQ(Weekday(at(2026, 5, 7, 23, 59)), 5);
    EXPECT_EQ(errorOf([] { Weekday(QDate(2026, 5, 7), 8); }), ConversionError::InvalidArgument);
}
