#pragma once
// The literals of values written into statement text: the one place that decides how a text,
// a number or a date stands in SQL. A text goes between apostrophes with each apostrophe
// doubled, so no value can end its literal early and change what the statement does; every
// other character is kept as it is (a NUL too: the connection refuses a statement holding one).
// Numbers stand bare, dates as quoted text.
//
// The forms are fixed: recorded statements and the statement tests compare them byte for byte.
#include <QDateTime>
#include <QString>

namespace platform::data {

// The text with each apostrophe doubled: what stands between the apostrophes of a literal, or
// inside a pattern such as `like '%…%'` that the caller closes itself. O'Neil gives O''Neil.
QString doubledQuotes(const QString& text);

// 'text' with each apostrophe doubled: O'Neil gives 'O''Neil', the empty text ''.
QString textLiteral(const QString& text);

// A whole number in decimal digits, a minus sign before a negative one: -12 gives -12.
QString numberLiteral(int value);
QString numberLiteral(qint64 value);
// A double in C's "%f" form, six decimals: 1234.5 gives 1234.500000.
QString numberLiteral(double value);

// The date text "yyyy-MM-dd hh:mm:ss" (fractions of a second dropped) between apostrophes:
// '2026-05-07 08:09:10'.
QString dateLiteral(const QDateTime& value);

}  // namespace platform::data
