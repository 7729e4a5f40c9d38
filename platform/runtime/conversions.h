#pragma once
#include "platform/runtime/currency.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <concepts>
#include <exception>

// The classic runtime's conversions between texts, numbers and dates.
//
// Values arrive typed or as QVariant: Empty is an invalid QVariant(), Null a valid QVariant
// whose isNull() is true. Errors carry the runtime's error numbers.
namespace platform::runtime {

struct ConversionError : std::exception {
    enum Kind { InvalidArgument = 5, Overflow = 6, TypeMismatch = 13, InvalidUseOfNull = 94 };

    explicit ConversionError(Kind k) : kind(k) {}
    int number() const { return int(kind); }
    const char* what() const noexcept override;

    Kind kind;
};

// The leading number of a text: blanks, tabs and line feeds are skipped wherever they stand,
// "&H"/"&O" prefixes read hexadecimal/octal (16-bit when the value fits, else 32-bit, as signed
// numbers), reading stops at the first character that does not continue the number; no number
// gives 0. A decimal exponent out of range throws Overflow.
double Val(const QString& text);

// The whole text as a number: blanks around it, a sign, thousands separators, a decimal point,
// an exponent or an "&H"/"&O" prefix. Throws TypeMismatch (also for ""), Overflow.
double CDbl(const QString& text);

// True when the text converts with CDbl.
bool IsNumeric(const QString& text);
// Empty and numbers are numeric, Null and dates are not, texts as above.
bool IsNumeric(const QVariant& value);

// Whole numbers rounded half to even; Overflow outside the 16/32-bit range, TypeMismatch for
// text that is no number, InvalidUseOfNull for Null; Empty is 0, True is -1.
qint16 CInt(double value);
qint16 CInt(const QString& text);
qint16 CInt(const QVariant& value);
template <std::same_as<bool> B>
qint16 CInt(B value) { return value ? -1 : 0; }

qint32 CLng(double value);
qint32 CLng(const QString& text);
qint32 CLng(const QVariant& value);
template <std::same_as<bool> B>
qint32 CLng(B value) { return value ? -1 : 0; }

// Int rounds down, Fix toward zero.
double Int(double value);
double Fix(double value);

// The value rounded to `digits` decimals, halves to even on its binary value: scaled by the
// power of ten in double precision, then rounded to the nearest whole number (2.675 scales to
// exactly 267.5 and gives 2.68; 1.005 scales below 100.5 and gives 1). A value too large to
// hold that many decimals is returned as it is. Negative digits throw InvalidArgument.
double Round(double value, int digits = 0);

// Single precision: the nearest float; Overflow beyond its range.
float toSingle(double value);

// Number to text: the shortest form with 15 (Double) or 7 (Single) significant digits,
// exponent form "1E+15", "1.5E-05" for large and small magnitudes.
QString CStr(double value);
QString CStr(float value);
QString CStr(int value);
QString CStr(qint64 value);
template <std::same_as<bool> B>
QString CStr(B value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
// "yyyy-MM-dd hh:mm:ss", or "yyyy-MM-dd" at midnight.
QString CStr(const QDateTime& value);
// Empty is "", Null throws InvalidUseOfNull.
QString CStr(const QVariant& value);

// Remove U+0020 blanks only (not tabs or other spaces).
QString Trim(const QString& text);
QString LTrim(const QString& text);
QString RTrim(const QString& text);

// OLE dates: days since 1899-12-30, the fraction being the time of day. Before that day the
// integer part is the (negative) day and the fraction still the time: -1.25 is 1899-12-29 06:00.
QDateTime zeroDate();
double toOleDate(const QDateTime& value);
// Times are rounded to the millisecond; Overflow outside the years 100 to 9999.
QDateTime fromOleDate(double value);

// The SQL text form "yyyy-MM-dd hh:mm:ss".
QString toSqlText(const QDateTime& value);
// Reads "yyyy-MM-dd hh:mm:ss" (optionally with ".zzz") or "yyyy-MM-dd"; invalid QDateTime otherwise.
QDateTime fromSqlText(const QString& text);

// Date texts: "2026-05-07", "2026/5/7", "2026-05-07 08:09:10", "2026-5-7 8:09", a time alone
// ("8:09", on the zero date). Throws TypeMismatch for anything else.
QDateTime CDate(const QString& text);

// Day of the week 1..7 counted from firstDay (1 = Sunday ... 7 = Saturday, 0 = Sunday).
enum FirstDayOfWeek { UseSystem = 0, Sunday = 1, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
int Weekday(const QDate& date, int firstDay = Sunday);
int Weekday(const QDateTime& value, int firstDay = Sunday);

}  // namespace platform::runtime
