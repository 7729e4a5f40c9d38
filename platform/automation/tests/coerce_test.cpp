/*
 * Checks coerce, which converts a variant to a given automation type, mainly by running tables of
 * values through it. Successful conversions are compared in value and in stored type. Failing ones
 * go through a helper that turns the thrown Error into its number, with 0 for no error. The last
 * test covers the markers that keep Missing, Null and Empty apart.
 */
#include "platform/automation/error.h"
#include "platform/automation/variant.h"

#include <gtest/gtest.h>
#include <limits>

using namespace platform::automation;
using platform::runtime::Currency;

namespace {
struct Case {
    const char* label;
    QVariant in;
    Type type;
    QVariant expected;  // invalid: expect the error below
    // Decides how a row is read: with a non-zero number the expected value is ignored.
    qint32 error = 0;
};

// Drops the converted value and keeps the outcome alone. An exception of a type other than Error
// passes through and fails the test.
qint32 errorOf(const QVariant& v, Type t)
{
    try {
        coerce(v, t);
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}
}  // namespace

TEST(Coerce, TableOfConversions)
{
    const QDateTime may7(QDate(2002, 5, 7), QTime(0, 0));
    // Halves go to the even neighbour: 3.5 gives 4 and -2.5 gives -2. Currency counts
    // ten-thousandths, so 12.5 is held as 125000, and 0.00005 is half a unit and goes to 0. Dates
    // count days from 30 December 1899, so 37383.5 is noon on 7 May 2002. Overflow rows such as
    // 32768 and -2147483649 stand one step outside the range.
    const std::vector<Case> cases = {
        {"text to short", QStringLiteral(" 12 "), Type::Int16, QVariant::fromValue<short>(12)},
        {"half to even", 3.5, Type::Int16, QVariant::fromValue<short>(4)},
        {"negative half", -2.5, Type::Int32, QVariant::fromValue<int>(-2)},
        {"bool true is -1", true, Type::Int16, QVariant::fromValue<short>(-1)},
        {"empty to 0", QVariant(), Type::Int32, QVariant::fromValue<int>(0)},
        {"hex text", QStringLiteral("&H10"), Type::Int32, QVariant::fromValue<int>(16)},
        {"short overflow", 32768, Type::Int16, {}, hr::Overflow},
        {"short at its ends", -32768, Type::Int16, QVariant::fromValue<short>(-32768)},
        {"short to long", QVariant::fromValue<short>(7), Type::Int32, QVariant::fromValue<int>(7)},
        {"whole long long to long", QVariant::fromValue<qlonglong>(2147483647), Type::Int32,
         QVariant::fromValue<int>(2147483647)},
        {"long long overflow", QVariant::fromValue<qlonglong>(-2147483649LL), Type::Int32, {}, hr::Overflow},
        {"long overflow", 3e9, Type::Int32, {}, hr::Overflow},
        {"text mismatch", QStringLiteral("12a"), Type::Int32, {}, hr::TypeMismatch},
        {"null to text", null(), Type::Text, {}, hr::TypeMismatch},
        {"missing needs variant", missing(), Type::Text, {}, hr::ParamNotFound},
        {"int to text", 0, Type::Text, QStringLiteral("0")},
        {"single to text", QVariant::fromValue<float>(1234.56f), Type::Text, QStringLiteral("1234.56")},
        {"double to text", 0.1 + 0.2, Type::Text, QStringLiteral("0.3")},
        {"empty to text", QVariant(), Type::Text, QString()},
        {"text to currency", QStringLiteral("12.5"), Type::Currency, QVariant::fromValue(Currency{125000})},
        {"currency rounds even", 0.00005, Type::Currency, QVariant::fromValue(Currency{0})},
        {"text to date", QStringLiteral("2002-05-07"), Type::Date, may7},
        {"ole number to date", 37383.5, Type::Date, QDateTime(QDate(2002, 5, 7), QTime(12, 0))},
        {"empty to zero date", QVariant(), Type::Date, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {"bad date", QStringLiteral("yesterday"), Type::Date, {}, hr::TypeMismatch},
        {"text to bool", QStringLiteral("0"), Type::Bool, false},
        {"variant passes null", null(), Type::Variant, null()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.error) {
            EXPECT_EQ(errorOf(c.in, c.type), c.error);
            continue;
        }
        const QVariant out = coerce(c.in, c.type);
        // Comparing values is not enough, since a short 12 and an int 12 are equal as variants;
        // this line catches a result of the wrong width.
        EXPECT_EQ(out.metaType(), c.expected.metaType());
        EXPECT_EQ(out, c.expected);
    }
}

// NaN and the infinities fit no number or date kind; 1e39 fits a Double alone.
TEST(Coerce, NonFiniteAndHugeNumbersOverflow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<const char*, QVariant>> values = {
        {"NaN", nan},
        {"+Inf", inf},
        {"-Inf", -inf},
        {"Single NaN", QVariant::fromValue(std::numeric_limits<float>::quiet_NaN())},
        {"Single +Inf", QVariant::fromValue(std::numeric_limits<float>::infinity())},
        {"1e39", 1e39},
    };
    // Each of the six types meets each of the six values. Text, Bool and Variant are left out
    // because the rule concerns number and date kinds.
    for (Type type : {Type::Int16, Type::Int32, Type::Single, Type::Double, Type::Currency, Type::Date}) {
        for (const auto& [label, value] : values) {
            SCOPED_TRACE(std::string(typeName(type)) + " <- " + label);
            // The one pair of the 36 that succeeds. A Single ends near 3.4e38, so 1e39 is already
            // too large for it.
            if (type == Type::Double && std::string_view(label) == "1e39")
                EXPECT_EQ(coerce(value, type), QVariant(1e39));
            else
                EXPECT_EQ(errorOf(value, type), hr::Overflow);
        }
    }
    // A text that reads as NaN or infinity is no number.
    for (const char* text : {"nan", "inf", "-infinity"})
        EXPECT_EQ(errorOf(QString::fromLatin1(text), Type::Double), hr::TypeMismatch) << text;
    // The text reads as a proper number, so it fails by range and not as a mismatch like the words
    // above.
    EXPECT_EQ(errorOf(QStringLiteral("1e39"), Type::Single), hr::Overflow);
}

TEST(Coerce, NullAndMissingMarkersAreDistinct)
{
    EXPECT_TRUE(isMissing(missing()));
    EXPECT_FALSE(isMissing(QVariant()));
    EXPECT_FALSE(isMissing(null()));
    EXPECT_TRUE(isNull(null()));
    EXPECT_FALSE(isNull(QVariant()));
    // A null QString stored as a value counts as a text that was given. The variant in the next
    // check is built from the type alone and holds no value, and that makes it Null.
    EXPECT_FALSE(isNull(QVariant(QString())));
    EXPECT_TRUE(isNull(QVariant(QMetaType::fromType<QString>())));  // a database null
    EXPECT_TRUE(isEmpty(QVariant()));
    // Missing is a marker with a content of its own, so a test for Empty must not take it for an
    // unset variant.
    EXPECT_FALSE(isEmpty(missing()));
}
