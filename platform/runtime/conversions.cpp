#include "platform/runtime/conversions.h"

#include "platform/runtime/currency_ops.h"
#include "platform/runtime/decimal_p.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace platform::runtime {

const char* ConversionError::what() const noexcept
{
    switch (kind) {
    case InvalidArgument: return "Invalid procedure call or argument";
    case Overflow: return "Overflow";
    case TypeMismatch: return "Type mismatch";
    case InvalidUseOfNull: return "Invalid use of Null";
    }
    return "Conversion error";
}

namespace detail {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no digit of the base, which is how readRadix finds the end of a
// number: '8' is 8 in base 16 but -1 in base 8.
int digitValue(char c, int base)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v >= 0 && v < base ? v : -1;
}

// Leading ASCII form of a text; any other character ends it (no number goes past it).
std::string asciiOf(QStringView text, bool dropBlanks)
{
    std::string s;
    s.reserve(size_t(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (dropBlanks && (u == ' ' || u == '\t' || u == '\n'))
            continue;
        // Stopping leaves the result shorter than the text, and parseNumericText compares the two
        // lengths to refuse texts with non-ASCII characters.
        if (u >= 0x80)
            break;
        s += char(u);
    }
    return s;
}

Decimal fromInteger(qint64 v)
{
    Decimal d;
    d.negative = v < 0;
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest qint64,
    // whose positive counterpart does not fit the signed type.
    const quint64 mag = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    if (mag != 0)
        d.digits = std::to_string(mag);
    return d;
}

// "&H…", "&O…" or "&7…" at s[i] (i at the '&'); the digits run to the first other character.
// Values up to 16 bits are read as signed 16-bit, up to 32 bits as signed 32-bit.
std::optional<qint64> readRadix(const std::string& s, size_t& i, bool* anyDigits = nullptr)
{
    size_t j = i + 1;
    int base = 8;
    if (j < s.size() && (s[j] == 'H' || s[j] == 'h')) {
        base = 16;
        ++j;
    } else if (j < s.size() && (s[j] == 'O' || s[j] == 'o')) {
        // With no letter after the '&', j stays on the first octal digit, so "&17" is read in base
        // 8 and gives 15. On nullopt, i still stands at the '&'.
        ++j;
    } else if (j >= s.size() || digitValue(s[j], 8) < 0) {
        return std::nullopt;
    }
    quint64 value = 0;
    bool any = false;
    for (; j < s.size(); ++j) {
        const int dv = digitValue(s[j], base);
        if (dv < 0)
            break;
        any = true;
        value = value * quint64(base) + quint64(dv);
        // Checking after each digit keeps value far below the 64-bit limit, so the multiplication
        // cannot wrap however long the run of digits is.
        if (value > 0xFFFFFFFFull)
            throw ConversionError(ConversionError::Overflow);
    }
    i = j;
    if (anyDigits)
        *anyDigits = any;
    // A bare "&H" counts as 0 here. Val accepts that, while parseNumericText looks at anyDigits
    // and refuses it.
    if (!any)
        return qint64(0);
    // The width follows from the value, not from the number of digits written: "&HFFFF" and
    // "&H0000FFFF" both give -1, while "&H10000" gives 65536.
    if (value <= 0xFFFF)
        return qint64(qint16(quint16(value)));
    return qint64(qint32(quint32(value)));
}

// Drops zeros until a nonzero digit has been stored, which keeps the Decimal rule of no leading
// zeros: "007" becomes "7" and "0" stays empty.
void appendDigit(Decimal& d, char c)
{
    if (d.digits.empty() && c == '0')
        return;
    d.digits += c;
}

}  // namespace

// Using floor keeps diff between 0 and 1 for negative input too: -2.5 has f = -3 and diff = 0.5,
// and as -3 is odd the result is -2. Likewise 2.5 gives 2 and 3.5 gives 4.
double roundHalfEven(double x)
{
    const double f = std::floor(x);
    const double diff = x - f;
    if (diff > 0.5)
        return f + 1.0;
    if (diff < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

std::optional<Decimal> parseNumericText(QStringView text)
{
    auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    qsizetype b = 0, e = text.size();
    while (b < e && isSpace(text[b]))
        ++b;
    while (e > b && isSpace(text[e - 1]))
        --e;
    const QStringView body = text.mid(b, e - b);
    const std::string s = asciiOf(body, false);
    if (s.size() != size_t(body.size()) || s.empty())
        return std::nullopt;

    size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-')
        negative = s[i++] == '-';
    if (i < s.size() && s[i] == '&') {
        bool anyDigits = false;
        const auto v = readRadix(s, i, &anyDigits);
        if (!v || !anyDigits || i != s.size())
            return std::nullopt;
        // The sign applies to the value after its signed reading, so "-&HFFFF" negates -1 and
        // yields 1. Results of readRadix fit 32 bits, so the negation cannot overflow.
        return fromInteger(negative ? -*v : *v);
    }

    Decimal d;
    d.negative = negative;
    bool anyDigit = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            appendDigit(d, s[i]);
            anyDigit = true;
        } else if (s[i] == ',' && anyDigit) {
            // A comma is skipped anywhere after the first digit and before the point, without a
            // check of group sizes, so "1,23" is 123. Behind the point it ends the digits and the
            // text is refused.
            continue;
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            anyDigit = true;
            if (!d.digits.empty() || s[i] != '0')
                d.digits += s[i];
            // The exponent drops for each decimal place, also where a leading zero is not stored:
            // "0.05" becomes digits "5" with exponent -2.
            --d.exponent;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            expNegative = s[i++] == '-';
        if (i >= s.size())
            return std::nullopt;
        long exp = 0;
        // The cap keeps exp, and its later conversion to int, from overflowing on a long exponent.
        // The capped value is still far outside the range of a double.
        for (; i < s.size() && isDigit(s[i]); ++i)
            exp = std::min(exp * 10 + (s[i] - '0'), 100000L);
        d.exponent += int(expNegative ? -exp : exp);
    }
    if (i != s.size())
        return std::nullopt;
    // Gives zero a single form, so "0.00" does not carry an exponent of -2 along.
    if (d.digits.empty())
        d.exponent = 0;
    return d;
}

double toDouble(const Decimal& d)
{
    if (d.digits.empty())
        return 0.0;
    // The digits are passed as a whole number with an exponent, such as "125e-1" for 12.5, and
    // from_chars reads that independently of the locale.
    const std::string text = d.digits + 'e' + std::to_string(d.exponent);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // The error covers both ends of the range, and the position of the decimal point tells
        // them apart: "1e400" has 1 + 400 > 0 and throws, "1e-400" has 1 - 400 and becomes 0.
        if (qint64(d.digits.size()) + d.exponent > 0)
            throw ConversionError(ConversionError::Overflow);
        return 0.0;
    }
    if (std::isinf(value))
        throw ConversionError(ConversionError::Overflow);
    return d.negative ? -value : value;
}

Decimal decimalOf(double value, int significant)
{
    Decimal d;
    // Infinities and NaN come back as the zero Decimal, so a caller that must tell them from 0 has
    // to test beforehand.
    if (value == 0.0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   significant - 1);
    const std::string s(buf, res.ptr);
    const size_t ePos = s.find('e');
    std::string mantissa;
    for (size_t k = 0; k < ePos; ++k)
        if (isDigit(s[k]))
            mantissa += s[k];
    const int exp10 = std::stoi(s.substr(ePos + 1));
    while (!mantissa.empty() && mantissa.back() == '0')
        mantissa.pop_back();
    d.digits = mantissa;
    // exp10 belongs to the first mantissa digit, so the exponent of the whole digit string is
    // lower by the length less one: 1234.5 leaves digits "12345" with exp10 = 3, and 3 - 5 + 1 =
    // -1.
    d.exponent = exp10 - int(mantissa.size()) + 1;
    return d;
}

}  // namespace detail

namespace {

using detail::Decimal;

[[noreturn]] void fail(ConversionError::Kind kind) { throw ConversionError(kind); }

// An invalid QVariant reports isNull() as well, so isValid() is needed to keep Empty apart from
// Null.
bool isNullVariant(const QVariant& v) { return v.isValid() && v.isNull(); }

template <typename T>
T roundToInteger(double value)
{
    if (!std::isfinite(value))
        fail(ConversionError::Overflow);
    // The range is tested on the rounded value: for qint16, 32767.4 fits, while 32767.5 becomes
    // 32768 and throws. The test must stay ahead of the cast, which is undefined for a double
    // outside the target type.
    const double r = detail::roundHalfEven(value);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        fail(ConversionError::Overflow);
    return T(r);
}

// The numeric value of a variant for the whole-number conversions.
double numberOf(const QVariant& v)
{
    if (!v.isValid())
        return 0.0;
    if (isNullVariant(v))
        fail(ConversionError::InvalidUseOfNull);
    // The type id of Currency is assigned at run time and cannot be a case label, so it is
    // compared ahead of the switch.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDouble();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? -1.0 : 0.0;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double: return v.toDouble();
    case QMetaType::Float: return double(v.toFloat());
    case QMetaType::QString: return CDbl(v.toString());
    case QMetaType::QDateTime: return toOleDate(v.toDateTime());
    case QMetaType::QDate: return toOleDate(QDateTime(v.toDate(), QTime(0, 0)));
    default: fail(ConversionError::TypeMismatch);
    }
}

const QDate kZeroDay(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

QString generalText(double value, int significant)
{
    if (value == 0.0)
        return QStringLiteral("0");
    // a whole number of at most `significant` digits is written out as it is
    static constexpr double kDigitsBelow[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                              1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // The bound also keeps the cast to qlonglong in range. With 15 digits, 1e15 is not below it
    // and goes on to to_chars, which gives the exponent form.
    if (significant > 0 && significant <= 15 && std::fabs(value) < kDigitsBelow[significant] &&
        value == std::trunc(value))
        return QString::number(qlonglong(value));
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significant);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    s.replace(u'e', u'E');
    return s;
}

}  // namespace

namespace {
// The value of a text that is a plain decimal number (digits, at most one point, a leading
// minus): the correctly rounded value of its digits, as the long road reads it too.
std::optional<double> plainDecimal(QStringView text)
{
    // The limit allows a fixed buffer instead of an allocated string. A nullopt from here does not
    // mean bad text, only that Val has to parse it step by step.
    constexpr qsizetype kLongest = 24;
    const qsizetype n = text.size();
    if (n == 0 || n > kLongest)
        return std::nullopt;
    char ascii[kLongest] = {};
    bool digits = false, point = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u >= u'0' && u <= u'9')
            digits = true;
        else if (u == u'.' && !point)
            point = true;
        else if (u != u'-' || i != 0)
            return std::nullopt;
        ascii[i] = char(u);
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(ascii, ascii + n, value);
    if (!digits || ec != std::errc() || end != ascii + n)
        return std::nullopt;
    return value == 0.0 ? 0.0 : value;  // "-0" is 0
}
}  // namespace

double Val(const QString& text)
{
    if (const auto plain = plainDecimal(text))
        return *plain;
    const std::string s = detail::asciiOf(text, true);
    size_t i = 0;
    if (i < s.size() && s[i] == '&') {
        const auto v = detail::readRadix(s, i);
        return v ? double(*v) : 0.0;
    }
    Decimal d;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        d.negative = s[i++] == '-';
    for (; i < s.size() && detail::isDigit(s[i]); ++i)
        detail::appendDigit(d, s[i]);
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && detail::isDigit(s[i]); ++i) {
            if (!d.digits.empty() || s[i] != '0')
                d.digits += s[i];
            --d.exponent;
        }
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            expNegative = s[j++] == '-';
        // An exponent letter counts only if a digit follows, perhaps after a sign. Otherwise it
        // ends the number, so "12e+" gives 12 here, where CDbl throws TypeMismatch.
        if (j < s.size() && detail::isDigit(s[j])) {
            long exp = 0;
            for (; j < s.size() && detail::isDigit(s[j]); ++j)
                exp = std::min(exp * 10 + (s[j] - '0'), 100000L);
            d.exponent += int(expNegative ? -exp : exp);
        }
    }
    return detail::toDouble(d);
}

double CDbl(const QString& text)
{
    const auto d = detail::parseNumericText(text);
    if (!d)
        fail(ConversionError::TypeMismatch);
    return detail::toDouble(*d);
}

bool IsNumeric(const QString& text)
{
    const auto d = detail::parseNumericText(text);
    if (!d)
        return false;
    // A text such as "1e400" parses but overflows as a double, so the conversion has to be tried
    // as well for the answer to agree with CDbl.
    try {
        detail::toDouble(*d);
    } catch (const ConversionError&) {
        return false;
    }
    return true;
}

bool IsNumeric(const QVariant& value)
{
    if (!value.isValid())
        return true;
    if (isNullVariant(value))
        return false;
    switch (value.typeId()) {
    case QMetaType::QString: return IsNumeric(value.toString());
    // numberOf would take a QDateTime or QDate as a count of days, so dates must be turned away
    // before it is tried below.
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: return false;
    default: break;
    }
    try {
        numberOf(value);
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

// The text and variant overloads end in the double one, so the rounding and range rules have one
// home in roundToInteger.
qint16 CInt(double value) { return roundToInteger<qint16>(value); }
qint16 CInt(const QString& text) { return CInt(CDbl(text)); }
qint16 CInt(const QVariant& value) { return CInt(numberOf(value)); }

qint32 CLng(double value) { return roundToInteger<qint32>(value); }
qint32 CLng(const QString& text) { return CLng(CDbl(text)); }
qint32 CLng(const QVariant& value) { return CLng(numberOf(value)); }

double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }

double Round(double value, int digits)
{
    if (digits < 0)
        fail(ConversionError::InvalidArgument);
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    // An infinite scale or product could not be divided back and would give infinity or NaN.
    if (!std::isfinite(scaled) || !std::isfinite(scale))
        return value;
    // nearbyint follows the current floating-point rounding mode, so halves go to even only under
    // the default mode, unlike in roundHalfEven.
    return std::nearbyint(scaled) / scale;
}

float toSingle(double value)
{
    if (std::isnan(value))
        fail(ConversionError::Overflow);
    const float f = float(value);
    if (std::isinf(f))
        fail(ConversionError::Overflow);
    return f;
}

// Cutting to 15 digits hides the binary tail of a double: the sum 0.1 + 0.2 prints as "0.3".
QString CStr(double value) { return generalText(value, 15); }
QString CStr(float value) { return generalText(double(value), 7); }
QString CStr(int value) { return QString::number(value); }
QString CStr(qint64 value) { return QString::number(value); }

QString CStr(const QDateTime& value)
{
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    return toSqlText(value);
}

QString CStr(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    if (isNullVariant(value))
        fail(ConversionError::InvalidUseOfNull);
    if (value.metaType() == QMetaType::fromType<Currency>())
        return CStr(value.value<Currency>());
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::Bool: return CStr(value.toBool());
    case QMetaType::Float: return CStr(value.toFloat());
    case QMetaType::Double: return CStr(value.toDouble());
    case QMetaType::QDateTime: return CStr(value.toDateTime());
    case QMetaType::QDate: return CStr(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char: return QString::number(value.toLongLong());
    // Unsigned types are read apart from the signed ones so that values above the qint64 maximum
    // do not print as negative.
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: return QString::number(value.toULongLong());
    default: fail(ConversionError::TypeMismatch);
    }
}

QString LTrim(const QString& text)
{
    qsizetype b = 0;
    while (b < text.size() && text[b] == u' ')
        ++b;
    return text.mid(b);
}

QString RTrim(const QString& text)
{
    qsizetype e = text.size();
    while (e > 0 && text[e - 1] == u' ')
        --e;
    return text.left(e);
}

QString Trim(const QString& text) { return LTrim(RTrim(text)); }

QDateTime zeroDate() { return QDateTime(kZeroDay, QTime(0, 0)); }

double toOleDate(const QDateTime& value)
{
    const double days = double(kZeroDay.daysTo(value.date()));
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Before the zero day the fraction is subtracted, so 1899-12-29 18:00 is -1.75.
    return days < 0 ? days - fraction : days + fraction;
}

// The range test is written as a negated condition so that NaN fails it too.
QDateTime fromOleDate(double value)
{
    // 100-01-01 .. 9999-12-31 23:59:59
    if (!(value > -657435.0 && value < 2958466.0))
        fail(ConversionError::Overflow);
    const double whole = std::trunc(value);
    // The fraction loses its sign, undoing the subtraction in toOleDate: 0.5 and -0.5 both mean
    // noon on the zero day, and 2.75 is 1900-01-01 18:00.
    qint64 ms = std::llround(std::fabs(value - whole) * double(kMsPerDay));
    QDate date = kZeroDay.addDays(qint64(whole));
    if (ms >= kMsPerDay) {  // the time rounded up to the next midnight
        date = date.addDays(1);
        ms = 0;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QString toSqlText(const QDateTime& value) { return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QDateTime fromSqlText(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?: (\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,3}))?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        // Padding on the right gives the digits their decimal weight: ".5" becomes 500
        // milliseconds, not 5.
        const int msec = m.hasCaptured(7) ? m.captured(7).leftJustified(3, u'0').toInt() : 0;
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
    }
    // The pattern checks only the number of digits, so a month of 13 or an hour of 25 is caught
    // here.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

QDateTime CDate(const QString& text)
{
    // Group 2 holds the separator and \2 demands the same one again, so "2026-5/7" does not match.
    // The (?:^| +) lets a time either start the text or follow the date after blanks.
    static const QRegularExpression re(QStringLiteral(
        R"(^(?:(\d{4})([-/])(\d{1,2})\2(\d{1,2}))?(?:(?:^| +)(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?$)"));
    const QString t = text.trimmed();
    const auto m = re.match(t);
    // Date and time are both optional in the pattern, so it matches an empty text too, which needs
    // its own test.
    if (t.isEmpty() || !m.hasMatch())
        fail(ConversionError::TypeMismatch);
    QDate date = kZeroDay;
    if (m.hasCaptured(1))
        date = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    QTime time(0, 0);
    if (m.hasCaptured(5)) {
        const int msec = m.hasCaptured(8) ? m.captured(8).leftJustified(3, u'0').toInt() : 0;
        time = QTime(m.captured(5).toInt(), m.captured(6).toInt(), m.hasCaptured(7) ? m.captured(7).toInt() : 0,
                     msec);
    }
    if (!date.isValid() || !time.isValid())
        fail(ConversionError::TypeMismatch);
    return QDateTime(date, time);
}

int Weekday(const QDate& date, int firstDay)
{
    if (firstDay < UseSystem || firstDay > Saturday)
        fail(ConversionError::InvalidArgument);
    if (firstDay == UseSystem)
        firstDay = Sunday;
    const int sundayBased = date.dayOfWeek() % 7 + 1;  // Qt: Monday 1 .. Sunday 7
    // Adding 7 keeps the remainder from going negative. A Thursday has sundayBased 5: counted from
    // Monday (2) it is (5 - 2 + 7) % 7 + 1 = 4, from Saturday (7) it is 6.
    return (sundayBased - firstDay + 7) % 7 + 1;
}

int Weekday(const QDateTime& value, int firstDay) { return Weekday(value.date(), firstDay); }

}  // namespace platform::runtime
