#pragma once
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency.h"

#include <QString>

// Currency conversions and arithmetic; every overflow throws ConversionError::Overflow.
namespace platform::runtime {

// The nearest ten-thousandth, halves to even.
Currency CCur(double value);
// Numeric text (as CDbl accepts it), rounded exactly in decimal; TypeMismatch otherwise.
Currency CCur(const QString& text);

Currency operator+(Currency a, Currency b);
Currency operator-(Currency a, Currency b);
Currency operator-(Currency a);
// The product rounded to ten-thousandths, halves to even.
Currency operator*(Currency a, Currency b);

// Plain decimal text without trailing zeros: "12.5", "-2.5", "0".
QString CStr(Currency value);

}  // namespace platform::runtime
