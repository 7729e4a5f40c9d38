#pragma once
// Internal to fn_runtime: decimal forms of numbers shared by the conversions and Format.
#include <QStringView>

#include <optional>
#include <string>

namespace platform::runtime::detail {

// value = (negative ? -1 : 1) × digits × 10^exponent; digits has no leading zeros, empty is 0.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Nearest whole number, halves to the even one (independent of the FPU rounding mode).
double roundHalfEven(double x);

// The whole text as a number (see CDbl), or nothing.
std::optional<Decimal> parseNumericText(QStringView text);

// Throws Overflow when out of the double range; underflow gives 0.
double toDouble(const Decimal& d);

// The value with at most `significant` significant digits (rounded to nearest).
Decimal decimalOf(double value, int significant);

}  // namespace platform::runtime::detail
