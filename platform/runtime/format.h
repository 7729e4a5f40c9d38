#pragma once
#include "platform/runtime/currency.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Format(value, mask) of the classic runtime.
//
// Number masks: "0" pads, "#" shows a digit only when there is one (a zero integer part gives
// no digit), "." is the decimal point (always shown), "," anywhere in the integer part groups
// thousands, "\x" and "..." are literals, other characters stand as they are; up to three
// sections "positive;negative;zero" (the negative section shows no sign). Rounding is half
// away from zero on the value's decimal form (15 significant digits, 7 for Single).
//
// Date masks (any of the letters y m d h n s, in any case): yyyy yy y(day of year), m mm mmm mmmm,
// d dd ddd dddd, h hh, n nn, s ss; "m"/"mm" right after an hour or right before a second is the
// minute. Other characters, digits included, stand as they are.
//
// A text value is formatted as a number (or date) when it converts, and returned unchanged
// otherwise. Null gives "", Empty counts as 0. An empty mask gives CStr of the value.
namespace platform::runtime {

QString Format(const QVariant& value, const QString& mask);
QString Format(double value, const QString& mask);
QString Format(float value, const QString& mask);
QString Format(int value, const QString& mask);
QString Format(Currency value, const QString& mask);
QString Format(const QDateTime& value, const QString& mask);

}  // namespace platform::runtime
