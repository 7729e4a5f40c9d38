/*
 * Pins down exact arithmetic on a money value held as a 64-bit count of ten-thousandths, from
 * doubles and text through the operators to printed text. Results are mostly compared by the raw
 * integer, so a slip of one ten-thousandth shows. Range failures arrive as ConversionError, which
 * overflows() reduces to a bool.
 */
#include "platform/runtime/currency_ops.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform::runtime;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// False covers both a call that returns and a ConversionError of another kind; any other exception
// leaves the helper and fails the test.
template <typename F>
bool overflows(F&& f)
{
    try {
        f();
    } catch (const ConversionError& e) {
        return e.kind == ConversionError::Overflow;
    }
    return false;
}

}  // namespace

TEST(Currency, FromDoubleRoundsHalvesToEven)
{
    // The value is scaled by 10000 and a tie goes to the even neighbour: 0.00025 becomes 2.5 and
    // then 2, while 0.00026 becomes 2.6 and then 3.
    struct Case {
        double value;
        qint64 raw;
    } cases[] = {
        {12.5, 125000}, {-2.5, -25000}, {0.00005, 0}, {0.00025, 2}, {-0.00025, -2},
        {0.00026, 3},   {1e14, 1000000000000000000}, {0.0, 0}, {10 - 12.5, -25000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCur(c.value).raw, c.raw) << c.value;
    EXPECT_TRUE(overflows([] { CCur(1e15); }));
    EXPECT_TRUE(overflows([] { CCur(-1e15); }));
    // NaN counts as overflow, not as a type mismatch.
    EXPECT_TRUE(overflows([] { CCur(std::numeric_limits<double>::quiet_NaN()); }));
    EXPECT_EQ(CCur(12.5).toDouble(), 12.5);
}

TEST(Currency, FromTextRoundsExactlyInDecimal)
{
    struct Case {
        QString text;
        qint64 raw;
    } cases[] = {
        {u"12.50"_qs, 125000},
        {u"0.00005"_qs, 0},
        {u"0.00015"_qs, 2},
        {u"0.00025"_qs, 2},
        {u"0.000250001"_qs, 3},
        {u"-0.00005"_qs, 0},
        {u"-0.00015"_qs, -2},
        {u" 1,234.5 "_qs, 12345000},
        {u"1e3"_qs, 10000000},
        {u"1.5e-4"_qs, 2},
        {u"0.00000000001"_qs, 0},
        {u"0"_qs, 0},
        {u"&H10"_qs, 160000},
        {u"922337203685477.5807"_qs, kMax},
        {u"-922337203685477.5808"_qs, kMin},
        {u"922337203685477.58074"_qs, kMax},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCur(c.text).raw, c.raw) << c.text.toStdString();
    EXPECT_TRUE(overflows([] { CCur(u"922337203685477.5808"_qs); }));
    // The fifth decimal makes a tie just above kMax, whose last digit 7 is odd, so rounding to
    // even goes up and out of range; with a 4 there it rounds down to kMax.
    EXPECT_TRUE(overflows([] { CCur(u"922337203685477.58075"_qs); }));
    EXPECT_TRUE(overflows([] { CCur(u"1e20"_qs); }));
    for (const QString& bad : {QString(), u"abc"_qs, u"12.5元"_qs}) {
        try {
            CCur(bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.kind, ConversionError::TypeMismatch);
        }
    }
}

TEST(Currency, ArithmeticChecksOverflow)
{
    EXPECT_EQ(CCur(10.0) - CCur(u"12.5"_qs), Currency{-25000});
    EXPECT_EQ(CCur(0.1) + CCur(0.2), CCur(0.3));
    EXPECT_EQ(-Currency{25000}, Currency{-25000});
    // The raw product is divided by 10000 with ties to even: 5 × 5000 is 25000, so 2.5 gives 2.
    // For kMax × 10000 the raw product passes 64 bits though the result fits, so the range can
    // only be judged after the division.
    struct Product {
        qint64 a, b, raw;
    } products[] = {
        {15000, 15000, 22500},  // 1.5 × 1.5
        {1, 5000, 0},           // 0.0001 × 0.5 = 0.00005, to even
        {3, 5000, 2},           // 0.00015 → 0.0002
        {-3, 5000, -2},
        {5, 5000, 2},           // 0.00025 → 0.0002
        {-125000, 30000, -375000},
        {kMax, 10000, kMax},
    };
    for (const Product& p : products)
        EXPECT_EQ((Currency{p.a} * Currency{p.b}).raw, p.raw) << p.a << " × " << p.b;

    EXPECT_TRUE(overflows([] { return Currency{kMax} + Currency{1}; }));
    EXPECT_TRUE(overflows([] { return Currency{kMin} - Currency{1}; }));
    // The negative range reaches one further than the positive, so kMin has no positive
    // counterpart.
    EXPECT_TRUE(overflows([] { return -Currency{kMin}; }));
    EXPECT_TRUE(overflows([] { return Currency{kMax} * Currency{20000}; }));
    EXPECT_TRUE(overflows([] { return Currency{kMin} * Currency{-10000}; }));
}

TEST(Currency, TextHasNoTrailingZeros)
{
    struct Case {
        qint64 raw;
        QString text;
    } cases[] = {
        {125000, u"12.5"_qs}, {0, u"0"_qs},           {-25000, u"-2.5"_qs}, {1, u"0.0001"_qs},
        {-5000, u"-0.5"_qs},  {100000, u"10"_qs},     {12345678, u"1234.5678"_qs},
        {kMin, u"-922337203685477.5808"_qs},          {kMax, u"922337203685477.5807"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStr(Currency{c.raw}), c.text) << c.raw;
}
