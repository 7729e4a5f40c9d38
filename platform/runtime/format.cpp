/*
 * Turns a variant into text by a mask. Format settles Null and an empty mask first, then lets the
 * mask choose the path: one with a date letter goes through dateOf and formatDate, the others
 * through numberOf and formatNumber. Numbers travel as Digits, a string of decimal digits with a
 * point position, so rounding and padding work on decimal digits and not on a binary double. Each
 * thread keeps the parsed form of its last number mask and last date mask. A text that does not
 * convert comes back unchanged.
 */
#include "platform/runtime/format.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/decimal_p.h"
#include "platform/text/walltimes.h"

#include <QLocale>

#include <optional>
#include <vector>

namespace platform::runtime {

namespace {

// ---- decimal digits ------------------------------------------------------------------------

// value = 0.digits × 10^point (digits without leading zeros; empty is zero).
struct Digits {
    bool negative = false;
    // 12.5 is "125" with point 2, and 0.05 is "5" with point -1. Trailing zeros may be present, as
    // in "1200" with point 4, and do not change the value.
    std::string digits;
    int point = 0;

    bool isZero() const { return digits.empty(); }
};

// A Decimal is its digits as a whole number times 10^exponent, so the point lies size + exponent
// places from the front: "125" with exponent -1 gives point 2, that is 12.5.
Digits digitsOf(const detail::Decimal& d)
{
    Digits r;
    // Zero carries no sign, so it cannot pick the negative section of a mask.
    r.negative = d.negative && !d.digits.empty();
    r.digits = d.digits;
    r.point = int(d.digits.size()) + d.exponent;
    return r;
}

Digits digitsOf(qint64 v)
{
    detail::Decimal d;
    d.negative = v < 0;
    // Negating in unsigned arithmetic also covers the lowest qint64, whose magnitude
    // 9223372036854775808 does not fit the signed type.
    const quint64 mag = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    // std::to_string(0) would give "0" and break the rule that zero has no digits.
    if (mag != 0)
        d.digits = std::to_string(mag);
    return digitsOf(d);
}

// The raw value counts ten-thousandths: raw 125000 is first read as a whole number with point 6,
// then moved to point 2, which is 12.5. No double is involved, so no digit is lost.
Digits digitsOf(Currency c)
{
    Digits r = digitsOf(c.raw);
    r.point -= 4;
    return r;
}

// Keep `places` decimals, a dropped half or more rounding away from zero.
void roundTo(Digits& v, int places)
{
    // The number of leading digits that stay. For 12.345 ("12345", point 2) and two places it is
    // 4; the digit after them is 5, so "1234" becomes "1235", or 12.35.
    const int keep = v.point + places;
    if (keep >= int(v.digits.size()))
        return;
    // The first dropped place lies before the first digit, so the value is under half a unit and
    // becomes zero: 0.004 to one place has keep -1. With keep 0 the first digit still decides, and
    // 0.5 to no places becomes 1.
    if (keep < 0) {
        v.digits.clear();
        return;
    }
    const bool up = v.digits[size_t(keep)] >= '5';
    v.digits.resize(size_t(keep));
    if (up) {
        int k = keep - 1;
        // The carry runs left over the nines. When it passes the first digit a new 1 goes in front
        // and the point moves: 9.99 to one place turns "99" into "100" with point 2, which is 10.
        while (k >= 0 && v.digits[size_t(k)] == '9')
            v.digits[size_t(k--)] = '0';
        if (k >= 0) {
            ++v.digits[size_t(k)];
        } else {
            v.digits.insert(v.digits.begin(), '1');
            ++v.point;
        }
    }
    // The point counts from the front, so trailing zeros can go without changing the value;
    // integerDigits and fractionDigit supply them again as zeros past the end of the string.
    while (!v.digits.empty() && v.digits.back() == '0')
        v.digits.pop_back();
}

// A value below one gives an empty string, not "0", which is why "#" shows nothing for it. Places
// beyond the stored digits are zeros, so "1" with point 2 gives "10".
QString integerDigits(const Digits& v)
{
    if (v.isZero() || v.point <= 0)
        return QString();
    QString s;
    for (int k = 0; k < v.point; ++k)
        s += QChar(k < int(v.digits.size()) ? v.digits[size_t(k)] : '0');
    return s;
}

// i counts from 0 right after the decimal point. For 0.05 ("5", point -1) place 0 has index -1 and
// reads as 0, and place 1 has index 0 and reads as 5.
QChar fractionDigit(const Digits& v, int i)
{
    const int index = v.point + i;
    if (index < 0 || index >= int(v.digits.size()))
        return u'0';
    return QChar(v.digits[size_t(index)]);
}

// ---- masks ---------------------------------------------------------------------------------

// Splits at ';' outside quotes and escapes.
QStringList sectionsOf(const QString& mask)
{
    QStringList out;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        // The backslash stays in the section with its character, because parseNumberMask reads the
        // escape again; the quotes are kept for the same reason.
        if (c == u'\\' && !quoted && i + 1 < mask.size()) {
            current += c;
            current += mask[++i];
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last section is added even when it is empty, so the list has at least one entry and
    // formatNumber can use sections[0] without a check.
    out << current;
    return out;
}

// A single date letter outside quotes and escapes makes the whole mask a date mask. A unit in a
// number mask must therefore be quoted when it holds one of them: 0 "days" is a number mask, while
// 0 days is a date mask.
bool isDateMask(const QString& mask)
{
    bool quoted = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\') {
            ++i;
        } else {
            switch (c.toLower().unicode()) {
            case 'y':
            case 'm':
            case 'd':
            case 'h':
            case 'n':
            case 's': return true;
            default: break;
            }
        }
    }
    return false;
}

// ---- number masks --------------------------------------------------------------------------

struct NumberToken {
    enum Kind { Literal, IntDigit, FracDigit, Point } kind;
    QString text;  // Literal: the text; digits: "0" or "#"
};

struct NumberMask {
    std::vector<NumberToken> tokens;
    bool grouping = false;
    // Equals the number of IntDigit tokens, as fracPlaces does for FracDigit; renderNumber derives
    // each placeholder's place and the rounding from these counts.
    int intPlaces = 0;
    int fracPlaces = 0;
};

// Reads one section from left to right into tokens, where the first point divides integer
// placeholders from fraction placeholders. A comma before the point leaves no token and only sets
// the grouping; a later comma or a second point is plain text.
NumberMask parseNumberMask(const QString& section)
{
    NumberMask m;
    bool seenPoint = false;
    // Joins neighbouring literal pieces into one token.
    auto literal = [&m](const QString& s) {
        if (!m.tokens.empty() && m.tokens.back().kind == NumberToken::Literal)
            m.tokens.back().text += s;
        else
            m.tokens.push_back({NumberToken::Literal, s});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            // A quote that is not closed runs to the end of the section. Setting i to the closing
            // quote lets the loop's own increment step over it.
            const qsizetype stop = end < 0 ? section.size() : end;
            literal(section.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'\\') {
            if (i + 1 < section.size())
                literal(QString(section[++i]));
        } else if (c == u'0' || c == u'#') {
            m.tokens.push_back({seenPoint ? NumberToken::FracDigit : NumberToken::IntDigit, QString(c)});
            ++(seenPoint ? m.fracPlaces : m.intPlaces);
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            m.tokens.push_back({NumberToken::Point, QString()});
        } else if (c == u',' && !seenPoint) {
            m.grouping = true;
        } else {
            literal(QString(c));
        }
    }
    return m;
}

// Builds the text in passes: round, assign integer digits to placeholders, trim optional fraction
// digits, then walk the tokens. It takes the value by copy because rounding changes it.
QString renderNumber(const NumberMask& m, Digits v, bool showMinus)
{
    // Rounding comes first because a carry can lengthen the integer part: 9.99 by "0.0" must be
    // laid out as 10.0.
    roundTo(v, m.fracPlaces);
    const QString digits = integerDigits(v);
    const int k = int(digits.size());
    const int n = m.intPlaces;

    // What each integer placeholder shows; the first one also takes the digits that do not fit.
    std::vector<QString> shown;
    for (const NumberToken& t : m.tokens) {
        if (t.kind != NumberToken::IntDigit)
            continue;
        // The placeholders are matched with the digits from the right. 1234 by "00" gives the
        // first one "12" plus "3" and the second "4"; 5 by "#00" gives nothing, "0" and "5".
        const int j = int(shown.size());
        const int r = n - 1 - j;  // position from the right
        QString s;
        if (j == 0 && k > n)
            s = digits.left(k - n);
        if (r < k)
            s += digits[k - 1 - r];
        else if (t.text == u"0")
            s = QStringLiteral("0");
        shown.push_back(s);
    }
    // Counts what will be written, padding zeros included, so that the commas fall right in padded
    // numbers too: 5 by "0,000" has a total of 4 and becomes 0,005.
    int total = 0;
    for (const QString& s : shown)
        total += int(s.size());
    // Without an integer placeholder the digits are written in one piece further down, so their
    // own count is the total.
    if (n == 0)
        total = k;

    int emitted = 0;
    QString out;
    auto emitDigits = [&](const QString& s) {
        for (QChar c : s) {
            // A comma goes in when a multiple of three digits is still to come: with 1234567 that
            // is after 1 and after 4 digits, giving 1,234,567. Literals between placeholders do
            // not count.
            if (m.grouping && emitted > 0 && (total - emitted) % 3 == 0)
                out += u',';
            out += c;
            ++emitted;
        }
    };

    // Fraction digits, with trailing zeros dropped where the placeholder is '#'.
    std::vector<QChar> fraction;
    std::vector<bool> optional;
    for (const NumberToken& t : m.tokens) {
        if (t.kind == NumberToken::FracDigit) {
            fraction.push_back(fractionDigit(v, int(fraction.size())));
            optional.push_back(t.text == u"#");
        }
    }
    // Dropping stops at the first digit from the right that is not zero or stands at a "0"
    // placeholder. 1.5 by "0.0##" shows one fraction digit, and "0.#0" always shows two.
    size_t fracShown = fraction.size();
    while (fracShown > 0 && optional[fracShown - 1] && fraction[fracShown - 1] == u'0')
        --fracShown;

    // A mask with no integer placeholder still shows the integer digits: before the point when
    // there is one (12.5 by ".00" is 12.50), else after the last token.
    bool integerPlaced = n > 0;
    int j = 0;
    size_t f = 0;
    for (const NumberToken& t : m.tokens) {
        switch (t.kind) {
        case NumberToken::Literal: out += t.text; break;
        case NumberToken::IntDigit: emitDigits(shown[size_t(j++)]); break;
        case NumberToken::Point:
            if (!integerPlaced) {
                emitDigits(digits);
                integerPlaced = true;
            }
            out += u'.';
            break;
        case NumberToken::FracDigit:
            if (f < fracShown)
                out += fraction[f];
            ++f;
            break;
        }
    }
    if (!integerPlaced)
        emitDigits(digits);
    // Tested on the rounded value, so -0.004 by "0.00" gives 0.00 without a sign.
    if (showMinus && !v.isZero())
        out.prepend(u'-');
    return out;
}

struct NumberSection {
    // An empty section counts as absent, and formatNumber then falls back to the first one.
    bool empty = true;
    NumberMask mask;
};

// The sections of a mask, parsed; the last mask's are kept, as a column formats its cells by
// one mask.
const std::vector<NumberSection>& numberSections(const QString& mask)
{
    // Kept per thread, so no lock is needed. The returned reference holds until the same thread
    // asks for a different mask. The optional starts without a value, which differs from an empty
    // mask.
    thread_local std::optional<QString> lastMask;
    thread_local std::vector<NumberSection> lastSections;
    if (lastMask != mask) {
        lastSections.clear();
        for (const QString& section : sectionsOf(mask))
            lastSections.push_back({section.isEmpty(), parseNumberMask(section)});
        lastMask = mask;
    }
    return lastSections;
}

// The section is chosen by the value before rounding, so -0.004 by "0.00;(0.00)" gives (0.00).
// With an empty or missing second section a negative value uses the first, with a minus: -5 by
// "0;;" is -5.
QString formatNumber(const Digits& value, const QString& mask)
{
    const std::vector<NumberSection>& sections = numberSections(mask);
    if (value.negative && sections.size() >= 2 && !sections[1].empty) {
        Digits magnitude = value;
        magnitude.negative = false;
        return renderNumber(sections[1].mask, magnitude, false);
    }
    if (value.isZero() && sections.size() >= 3 && !sections[2].empty)
        return renderNumber(sections[2].mask, value, false);
    return renderNumber(sections[0].mask, value, value.negative);
}

// ---- date masks ----------------------------------------------------------------------------

struct DateToken {
    enum Kind { Literal, Year4, Year2, DayOfYear, Month, Month2, MonthAbbr, MonthName, Day, Day2,
                DayAbbr, DayName, Hour, Hour2, Minute, Minute2, Second, Second2 } kind;
    QString text;
};

bool isHour(DateToken::Kind k) { return k == DateToken::Hour || k == DateToken::Hour2; }
bool isSecond(DateToken::Kind k) { return k == DateToken::Second || k == DateToken::Second2; }

// Cuts the mask into literals and runs of one letter, upper and lower case taken as the same, then
// settles which "m" tokens are minutes. That needs the neighbours on both sides, hence the second
// pass.
std::vector<DateToken> parseDateMask(const QString& mask)
{
    std::vector<DateToken> tokens;
    auto literal = [&tokens](const QString& s) {
        if (!tokens.empty() && tokens.back().kind == DateToken::Literal)
            tokens.back().text += s;
        else
            tokens.push_back({DateToken::Literal, s});
    };
    auto push = [&tokens](DateToken::Kind k) { tokens.push_back({k, QString()}); };
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        const char16_t lower = c.toLower().unicode();
        if (c == u'"') {
            const qsizetype end = mask.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            literal(mask.mid(i + 1, stop - i - 1));
            // Moves past the closing quote; with an unclosed one this lies beyond the end and
            // finishes the loop.
            i = stop + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < mask.size())
                literal(QString(mask[i + 1]));
            i += 2;
            continue;
        }
        qsizetype run = 1;
        while (i + run < mask.size() && mask[i + run].toLower().unicode() == lower)
            ++run;
        switch (lower) {
        case 'y':
            // A long run is used up from the left in fours, then twos, then ones: "yyyyy" is the
            // four-digit year followed by the day of the year.
            for (qsizetype left = run; left > 0;) {
                if (left >= 4) {
                    push(DateToken::Year4);
                    left -= 4;
                } else if (left >= 2) {
                    push(DateToken::Year2);
                    left -= 2;
                } else {
                    push(DateToken::DayOfYear);
                    left -= 1;
                }
            }
            break;
        case 'm':
            push(run == 1 ? DateToken::Month : run == 2 ? DateToken::Month2 : run == 3 ? DateToken::MonthAbbr
                                                                                      : DateToken::MonthName);
            break;
        case 'd':
            push(run == 1 ? DateToken::Day : run == 2 ? DateToken::Day2 : run == 3 ? DateToken::DayAbbr
                                                                                  : DateToken::DayName);
            break;
        case 'h':
        case 'n':
        case 's': {
            const auto one = lower == 'h' ? DateToken::Hour : lower == 'n' ? DateToken::Minute : DateToken::Second;
            const auto two = lower == 'h' ? DateToken::Hour2 : lower == 'n' ? DateToken::Minute2 : DateToken::Second2;
            // A run of three letters gives a two-digit field and then a plain one, so "hhh" shows
            // the hour twice.
            for (qsizetype left = run; left > 0; left -= 2)
                push(left >= 2 ? two : one);
            break;
        }
        default: literal(mask.mid(i, run)); break;
        }
        i += run;
    }
    // "m"/"mm" right after an hour or right before a second is the minute.
    for (size_t k = 0; k < tokens.size(); ++k) {
        DateToken& t = tokens[k];
        if (t.kind != DateToken::Month && t.kind != DateToken::Month2)
            continue;
        bool minute = false;
        // Literals are skipped, so in "hh:mm" the colon does not hide the hour. The nearest field
        // decides: in "yyyy-mm-dd hh:mm" the first "mm" has the year before it and the day after
        // it, and stays the month.
        for (size_t p = k; p-- > 0;) {
            if (tokens[p].kind != DateToken::Literal) {
                minute = isHour(tokens[p].kind);
                break;
            }
        }
        for (size_t q = k + 1; !minute && q < tokens.size(); ++q) {
            if (tokens[q].kind != DateToken::Literal) {
                minute = isSecond(tokens[q].kind);
                break;
            }
        }
        if (minute)
            t.kind = t.kind == DateToken::Month ? DateToken::Minute : DateToken::Minute2;
    }
    return tokens;
}

// The tokens of a mask; the last mask's are kept, as a column formats its cells by one mask.
const std::vector<DateToken>& dateMaskTokens(const QString& mask)
{
    thread_local std::optional<QString> lastMask;
    thread_local std::vector<DateToken> lastTokens;
    if (lastMask != mask) {
        lastTokens = parseDateMask(mask);
        lastMask = mask;
    }
    return lastTokens;
}

QString formatDate(QDate d, QTime t, const QString& mask)
{
    // The C locale gives English month and day names whatever the system's language is.
    const QLocale c = QLocale::c();
    QString out;
    out.reserve(mask.size() + 4);  // the text is built in place
    // Writes two digits straight into the text. Values outside 0 to 99, such as the -1 an invalid
    // QTime gives for its hour, take the slower way through arg.
    auto two = [&out](int v) {
        if (v < 0 || v > 99) {
            out += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
            return;
        }
        const QChar pair[2] = {QChar(u'0' + v / 10), QChar(u'0' + v % 10)};
        out.append(pair, 2);
    };
    for (const DateToken& tok : dateMaskTokens(mask)) {
        switch (tok.kind) {
        case DateToken::Literal: out += tok.text; break;
        case DateToken::Year4:
            if (d.year() >= 0 && d.year() <= 9999) {
                two(d.year() / 100);
                two(d.year() % 100);
            } else
                out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            break;
        case DateToken::Year2: two(d.year() % 100); break;
        case DateToken::DayOfYear: out += QString::number(d.dayOfYear()); break;
        case DateToken::Month: out += QString::number(d.month()); break;
        case DateToken::Month2: two(d.month()); break;
        case DateToken::MonthAbbr: out += c.monthName(d.month(), QLocale::ShortFormat); break;
        case DateToken::MonthName: out += c.monthName(d.month(), QLocale::LongFormat); break;
        case DateToken::Day: out += QString::number(d.day()); break;
        case DateToken::Day2: two(d.day()); break;
        case DateToken::DayAbbr: out += c.dayName(d.dayOfWeek(), QLocale::ShortFormat); break;
        case DateToken::DayName: out += c.dayName(d.dayOfWeek(), QLocale::LongFormat); break;
        case DateToken::Hour: out += QString::number(t.hour()); break;
        case DateToken::Hour2: two(t.hour()); break;
        case DateToken::Minute: out += QString::number(t.minute()); break;
        case DateToken::Minute2: two(t.minute()); break;
        case DateToken::Second: out += QString::number(t.second()); break;
        case DateToken::Second2: two(t.second()); break;
        }
    }
    return out;
}

QString formatDate(const QDateTime& value, const QString& mask) { return formatDate(value.date(), value.time(), mask); }

// A date text in the store's form ("yyyy-mm-dd", then " hh:mm:ss" and up to three digits of
// milliseconds) read without building the local date and time: on a day of 1900-2099 that
// keeps every wall time, CDate gives this date and time. False when CDate must read it.
bool storeDateText(const QString& text, QDate& date, QTime& time)
{
    const qsizetype n = text.size();
    // Leaves the date alone (10), a time to the second (19) and one to three digits of
    // milliseconds (21 to 23). 20 would be a point with nothing after it. The fixed positions read
    // below rely on this check.
    if (n != 10 && (n < 19 || n == 20 || n > 23))
        return false;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    auto digits = [p](int at, int count, int& value) {
        value = 0;
        for (int i = at; i < at + count; ++i) {
            if (p[i] < u'0' || p[i] > u'9')
                return false;
            value = value * 10 + (p[i] - u'0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
    if (!digits(0, 4, y) || p[4] != u'-' || !digits(5, 2, mo) || p[7] != u'-' || !digits(8, 2, d))
        return false;
    if (n > 10) {
        if (p[10] != u' ' || !digits(11, 2, h) || p[13] != u':' || !digits(14, 2, mi) || p[16] != u':' ||
            !digits(17, 2, s))
            return false;
        if (n > 19) {
            if (p[19] != u'.' || !digits(20, int(n) - 20, ms))
                return false;
            for (qsizetype k = n; k < 23; ++k)
                ms *= 10;  // ".5" is 500 milliseconds
        }
    }
    if (y < 1900 || y > 2099 || !QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, s, ms))
        return false;
    // The date is stored before the last test, so the caller may use the results only when this
    // returns true.
    date = QDate(y, mo, d);
    if (!platform::text::dayKeepsWallTimes(date))
        return false;
    time = QTime(h, mi, s, ms);
    return true;
}

// ---- values --------------------------------------------------------------------------------

bool isCurrency(const QVariant& v) { return v.metaType() == QMetaType::fromType<Currency>(); }

// The decimal form of a numeric variant (Empty is 0); nothing for a text that is no number.
std::optional<Digits> numberOf(const QVariant& v)
{
    if (!v.isValid())
        return Digits{};
    if (isCurrency(v))
        return digitsOf(v.value<Currency>());
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString text = v.toString();
        if (!IsNumeric(text))
            return std::nullopt;
        // Fifteen digits hide the binary error: 0.1 + 0.2 counts as 0.3, and 1.005 by "0.00"
        // rounds to 1.01 although the stored double lies just below 1.005.
        return digitsOf(detail::decimalOf(CDbl(text), 15));
    }
    case QMetaType::Bool: return digitsOf(qint64(v.toBool() ? -1 : 0));
    // A float is good for 7 digits; read with 15, 0.1f would show as 0.100000001490116.
    case QMetaType::Float: return digitsOf(detail::decimalOf(double(v.toFloat()), 7));
    case QMetaType::Double: return digitsOf(detail::decimalOf(v.toDouble(), 15));
    // Under a number mask a date is its day number, with the time as the fraction: noon on
    // 2026-05-07 is 46149.5.
    case QMetaType::QDateTime: return digitsOf(detail::decimalOf(toOleDate(v.toDateTime()), 15));
    case QMetaType::QDate: return digitsOf(detail::decimalOf(toOleDate(QDateTime(v.toDate(), QTime(0, 0))), 15));
    // Unsigned 64-bit values can exceed qint64, so they go through a double and keep 15
    // significant digits. The integers that reach toLongLong below keep all of theirs.
    case QMetaType::ULongLong:
    case QMetaType::ULong: return digitsOf(detail::decimalOf(v.toDouble(), 15));
    default: break;
    }
    bool ok = false;
    const qint64 whole = v.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return digitsOf(whole);
}

// The date of a variant; nothing for a text that is neither a date nor a number.
std::optional<QDateTime> dateOf(const QVariant& v)
{
    if (!v.isValid())
        return zeroDate();
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString text = v.toString();
        // The date reading has precedence; a numeric text that CDate refuses counts as days from
        // 1899-12-30. For a number outside the date range fromOleDate throws, and the error passes
        // on to the caller of Format.
        try {
            return CDate(text);
        } catch (const ConversionError&) {
            // not a date text: read as a number below
        }
        if (!IsNumeric(text))
            return std::nullopt;
        return fromOleDate(CDbl(text));
    }
    default: break;
    }
    if (isCurrency(v))
        return fromOleDate(v.value<Currency>().toDouble());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return fromOleDate(v.typeId() == QMetaType::Bool ? (v.toBool() ? -1.0 : 0.0) : d);
}

}  // namespace

QString Format(const QVariant& value, const QString& mask)
{
    if (value.isValid() && value.isNull())
        return QString();
    if (mask.isEmpty()) {
        try {
            return CStr(value);
        } catch (const ConversionError&) {
            return value.toString();
        }
    }
    // The mask decides, not the type of the value: 46149.5 by "yyyy-mm-dd" gives 2026-05-07, and a
    // date by "0.0" gives its day number.
    if (isDateMask(mask)) {
        QDate day;
        QTime time;
        // A shortcut for texts in the store's form; what it refuses takes the full way through
        // dateOf.
        if (value.typeId() == QMetaType::QString && storeDateText(value.toString(), day, time))
            return formatDate(day, time, mask);
        const auto date = dateOf(value);
        return date ? formatDate(*date, mask) : value.toString();
    }
    const auto number = numberOf(value);
    return number ? formatNumber(*number, mask) : value.toString();
}

QString Format(double value, const QString& mask) { return Format(QVariant(value), mask); }
// The variant keeps the float type, so numberOf reads 7 digits; widening to double here would
// bring 15.
QString Format(float value, const QString& mask) { return Format(QVariant(value), mask); }
QString Format(int value, const QString& mask) { return Format(QVariant(value), mask); }
QString Format(Currency value, const QString& mask) { return Format(QVariant::fromValue(value), mask); }
QString Format(const QDateTime& value, const QString& mask) { return Format(QVariant(value), mask); }

}  // namespace platform::runtime
