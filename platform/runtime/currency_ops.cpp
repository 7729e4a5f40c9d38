/*
 * Makes Currency values from doubles and texts, calculates with them and prints them, all on the
 * raw count of ten-thousandths. Text is rounded on its decimal digits and never passes through a
 * double. Text conversion and multiplication work in 128 bits and narrow through checked, while
 * sums and differences detect overflow directly in 64 bits.
 */
#include "platform/runtime/currency_ops.h"

#include "platform/runtime/decimal_p.h"

#include <cmath>
#include <limits>

namespace platform::runtime {

namespace {

__extension__ typedef __int128 Int128;

[[noreturn]] void overflow() { throw ConversionError(ConversionError::Overflow); }

Currency checked(Int128 raw)
{
    if (raw > Int128(std::numeric_limits<qint64>::max()) || raw < Int128(std::numeric_limits<qint64>::min()))
        overflow();
    return Currency{qint64(raw)};
}

}  // namespace

Currency CCur(double value)
{
    const double scaled = value * double(Currency::kScale);
    if (!std::isfinite(scaled))
        overflow();
    const double r = detail::roundHalfEven(scaled);
    // 2^63 is exact in double; every double below it converts without overflow.
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0)
        overflow();
    return Currency{qint64(r)};
}

Currency CCur(const QString& text)
{
    const auto d = detail::parseNumericText(text);
    if (!d)
        throw ConversionError(ConversionError::TypeMismatch);
    const std::string& digits = d->digits;
    if (digits.empty())
        return Currency{};
    const qint64 shift = qint64(d->exponent) + 4;  // decimal places to move into the raw count
    // For "1.23455" shift is -1 and cut is 5: raw becomes 12345, the next digit is a lone 5, and
    // as raw is odd it rounds up to 12346, that is 1.2346.
    const qint64 cut = qint64(digits.size()) + shift;  // digits before the rounding point
    // More than 20 digits cannot fit the raw count, and stopping here also keeps the loop within
    // 128 bits.
    if (cut > 20)
        overflow();
    Int128 raw = 0;
    for (qint64 k = 0; k < cut; ++k)
        raw = raw * 10 + (k < qint64(digits.size()) ? digits[size_t(k)] - '0' : 0);
    if (shift < 0 && cut >= 0) {
        const char first = digits[size_t(cut)];
        bool restNonZero = false;
        for (size_t k = size_t(cut) + 1; k < digits.size(); ++k)
            restNonZero = restNonZero || digits[k] != '0';
        if (first > '5' || (first == '5' && (restNonZero || raw % 2 != 0)))
            ++raw;
    }
    return checked(d->negative ? -raw : raw);
}

Currency operator+(Currency a, Currency b)
{
    qint64 r = 0;
    if (__builtin_add_overflow(a.raw, b.raw, &r))
        overflow();
    return Currency{r};
}

Currency operator-(Currency a, Currency b)
{
    qint64 r = 0;
    if (__builtin_sub_overflow(a.raw, b.raw, &r))
        overflow();
    return Currency{r};
}

// Subtracting from zero makes the smallest raw value, which has no positive counterpart, throw.
Currency operator-(Currency a) { return Currency{} - a; }

Currency operator*(Currency a, Currency b)
{
    const Int128 product = Int128(a.raw) * Int128(b.raw);
    Int128 q = product / Currency::kScale;
    const Int128 rem = product % Currency::kScale;
    const Int128 twice = (rem < 0 ? -rem : rem) * 2;
    // Division truncates toward zero, so rounding steps away from it, by the sign of product
    // because q may be 0. For 0.0003 × 0.5, product is 15000, q is 1 and odd, and the half rounds
    // to 2.
    if (twice > Currency::kScale || (twice == Currency::kScale && q % 2 != 0))
        q += product < 0 ? -1 : 1;
    return checked(q);
}

QString CStr(Currency value)
{
    const bool negative = value.raw < 0;
    const quint64 mag = negative ? quint64(0) - quint64(value.raw) : quint64(value.raw);
    QString text = QString::number(mag / quint64(Currency::kScale));
    const quint64 fraction = mag % quint64(Currency::kScale);
    if (fraction != 0) {
        // The padding restores leading zeros: raw 10500 leaves fraction 500, which becomes "0500",
        // then "05", giving "1.05".
        QString f = QString::number(fraction).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        text += u'.' + f;
    }
    return negative ? u'-' + text : text;
}

}  // namespace platform::runtime
