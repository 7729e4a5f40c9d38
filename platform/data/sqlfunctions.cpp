// One source for two builds: linked into the data layer (registerSqlFunctions on the road's
// handles) and, with FENNROW_SQLITE_EXTENSION, the loadable extension `fnsql`, whose calls go
// through the host's SQLite (sqlite3ext.h).
#include "platform/data/sqlfunctions.h"

#include "platform/data/textcompare.h"
#include "platform/text/gbk.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#ifdef FENNROW_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1
#else
#include "platform/data/serverclock.h"
#include <sqlite3.h>
#endif

namespace platform::data::detail {
namespace {

// ---- collations -----------------------------------------------------------------------------

int collateDate(void*, int na, const void* a, int nb, const void* b)
{
    return compareDateUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// ---- functions ------------------------------------------------------------------------------

inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

int utf8Length(const unsigned char* s, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (!isContinuation(s[i]))
            ++count;
    return count;
}

// Byte offset of the character with index `chars` (or n when the text is shorter).
int utf8Offset(const unsigned char* s, int n, sqlite3_int64 chars)
{
    int i = 0;
    sqlite3_int64 seen = 0;
    while (i < n) {
        if (!isContinuation(s[i])) {
            if (seen == chars)
                return i;
            ++seen;
        }
        ++i;
    }
    return n;
}

void fnGetdate(sqlite3_context* ctx, int, sqlite3_value**)
{
#ifdef FENNROW_SQLITE_EXTENSION
    const QDateTime clock = QDateTime::currentDateTime();
#else
    const QDateTime clock = platform::data::serverNow();
#endif
    const QDate day = clock.date();
    if (day.isValid() && day.year() >= 1 && day.year() <= 9999) {
        // "yyyy-MM-dd HH:mm:ss", written digit by digit
        const QTime time = clock.time();
        char now[19];
        const auto put = [&now](int at, int value, int digits) {
            for (int i = at + digits - 1; i >= at; --i, value /= 10)
                now[i] = char('0' + value % 10);
        };
        put(0, day.year(), 4);
        now[4] = '-';
        put(5, day.month(), 2);
        now[7] = '-';
        put(8, day.day(), 2);
        now[10] = ' ';
        put(11, time.hour(), 2);
        now[13] = ':';
        put(14, time.minute(), 2);
        now[16] = ':';
        put(17, time.second(), 2);
        sqlite3_result_text(ctx, now, int(sizeof now), SQLITE_TRANSIENT);
        return;
    }
    const QByteArray now = clock.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    sqlite3_result_text(ctx, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

// len(x): characters without the trailing blanks.
void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        return sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    const auto* s = sqlite3_value_text(argv[0]);
    int n = sqlite3_value_bytes(argv[0]);
    while (n > 0 && s[n - 1] == ' ')
        --n;
    sqlite3_result_int64(ctx, utf8Length(s, n));
}

void leftRight(sqlite3_context* ctx, sqlite3_value** argv, bool left)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const sqlite3_int64 count = sqlite3_value_int64(argv[1]);
    if (count < 0)
        return sqlite3_result_error(ctx,
                                    left ? "Invalid length parameter passed to the left function."
                                         : "Invalid length parameter passed to the right function.",
                                    -1);
    const auto* s = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    if (left) {
        const int end = utf8Offset(s, n, count);
        return sqlite3_result_text(ctx, reinterpret_cast<const char*>(s), end, SQLITE_TRANSIENT);
    }
    const int total = utf8Length(s, n);
    const int start = count >= total ? 0 : utf8Offset(s, n, total - count);
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(s) + start, n - start, SQLITE_TRANSIENT);
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) { leftRight(ctx, argv, true); }
void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) { leftRight(ctx, argv, false); }

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// SQL Server's isnumeric over text: blanks around; a currency sign and a sign in either
// order; digits with thousands commas and one decimal point; an exponent e/d with digits.
// As there, a lone sign, point, comma or currency sign counts as numeric.
bool textIsNumeric(const unsigned char* s, int n)
{
    int i = 0;
    while (i < n && isBlank(s[i]))
        ++i;
    while (n > i && isBlank(s[n - 1]))
        --n;
    if (i >= n)
        return false;
    auto currency = [&](int& at) {
        if (s[at] == '$')
            return (++at, true);
        // "¥" (C2 A5), "£" (C2 A3), "€" (E2 82 AC), "￥" (EF BF A5)
        if (at + 1 < n && s[at] == 0xC2 && (s[at + 1] == 0xA5 || s[at + 1] == 0xA3))
            return (at += 2, true);
        if (at + 2 < n && s[at] == 0xE2 && s[at + 1] == 0x82 && s[at + 2] == 0xAC)
            return (at += 3, true);
        if (at + 2 < n && s[at] == 0xEF && s[at + 1] == 0xBF && s[at + 2] == 0xA5)
            return (at += 3, true);
        return false;
    };
    bool cur = currency(i);
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        ++i;
        while (i < n && isBlank(s[i]))
            ++i;
    }
    if (!cur && i < n)
        currency(i);
    bool digitsSeen = false, point = false;
    while (i < n) {
        const unsigned char c = s[i];
        if (c >= '0' && c <= '9')
            digitsSeen = true;
        else if (c == ',' && !point)
            ;
        else if (c == '.' && !point)
            point = true;
        else
            break;
        ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        if (!digitsSeen)
            return false;
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        bool expDigits = false;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i, expDigits = true;
        if (!expDigits)
            return false;
    }
    return i == n;
}

void fnIsnumeric(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_result_int(ctx, 1);
    case SQLITE_TEXT:
        return sqlite3_result_int(ctx, textIsNumeric(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0])));
    default: return sqlite3_result_int(ctx, 0);
    }
}

// ---- like -----------------------------------------------------------------------------------

// One character of UTF-8 at p, stepped past (a stray byte reads as itself).
char32_t nextChar(const unsigned char*& p, const unsigned char* end)
{
    const unsigned c = *p++;
    if (c < 0xC0)
        return c;
    const int more = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = c & (0x3F >> more);
    for (int k = 0; k < more && p < end && isContinuation(*p); ++k)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// ASCII letters compare without their case, as SQLite's like compares them.
inline char32_t foldAscii(char32_t c) { return c - U'A' < 26u ? c + 32 : c; }

// A character class after its '[': "abc]", "a-f]", "^a]"; read false when no ']' closes it
// or it is empty (the '[' is then an ordinary character).
struct CharClass {
    const unsigned char* first = nullptr;  // the members
    const unsigned char* last = nullptr;   // the closing ']'
    bool negated = false;

    bool read(const unsigned char* p, const unsigned char* end)
    {
        negated = p < end && *p == '^';
        first = p + (negated ? 1 : 0);
        last = static_cast<const unsigned char*>(std::memchr(first, ']', std::size_t(end - first)));
        return last && last != first;
    }

    bool holds(char32_t c) const
    {
        const char32_t f = foldAscii(c);
        bool in = false;
        for (const unsigned char* p = first; p < last && !in;) {
            const char32_t low = nextChar(p, last);
            if (p + 1 < last && *p == '-') {
                const unsigned char* q = p + 1;
                const char32_t high = nextChar(q, last);
                p = q;
                in = (c >= low && c <= high) || (f >= foldAscii(low) && f <= foldAscii(high));
            } else {
                in = f == foldAscii(low);
            }
        }
        return in != negated;
    }
};

// Whether the text matches a like pattern that holds a '[': '%' any run, '_' one character,
// a class one character of it, the escape character makes the next one ordinary.
bool likeWithClasses(const unsigned char* p, const unsigned char* pend, const unsigned char* s,
                     const unsigned char* send, char32_t escape)
{
    const unsigned char* backP = nullptr;  // after the last '%' run, and where the run ends
    const unsigned char* backS = nullptr;
    for (;;) {
        if (p < pend && *p == '%' && escape != U'%') {
            while (p < pend && *p == '%')
                ++p;
            if (p == pend)
                return true;
            backP = p, backS = s;
            continue;
        }
        if (s == send) {
            if (p == pend)
                return true;
        } else if (p < pend) {
            const unsigned char* q = p;
            const unsigned char* t = s;
            const char32_t c = nextChar(q, pend);
            const char32_t x = nextChar(t, send);
            bool match;
            CharClass k;
            if (c == escape) {
                match = q < pend && foldAscii(nextChar(q, pend)) == foldAscii(x);
            } else if (c == U'_') {
                match = true;
            } else if (c == U'[' && k.read(q, pend)) {
                match = k.holds(x);
                q = k.last + 1;
            } else {
                match = foldAscii(c) == foldAscii(x);
            }
            if (match) {
                p = q, s = t;
                continue;
            }
        }
        if (!backP || backS == send)
            return false;
        nextChar(backS, send);  // the '%' run takes one character more
        p = backP, s = backS;
    }
}

// like(pattern, text [, escape]) as SQLite's own, with "[...]" in the pattern read as a
// character class as SQL Server reads it; a pattern without '[' goes to SQLite's matcher.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* pattern = sqlite3_value_text(argv[0]);
    const auto* text = sqlite3_value_text(argv[1]);
    if (!pattern || !text)
        return;
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    if (patternBytes > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))
        return sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = sqlite3_value_text(argv[2]);
        if (!e)
            return;
        const unsigned char* end = e + sqlite3_value_bytes(argv[2]);
        const unsigned char* p = e;
        if (p < end)
            escape = nextChar(p, end);
        if (p == e || p != end)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
    }
    if (!std::memchr(pattern, '[', std::size_t(patternBytes)))
        return sqlite3_result_int(ctx, sqlite3_strlike(reinterpret_cast<const char*>(pattern),
                                                       reinterpret_cast<const char*>(text), unsigned(escape)) == 0);
    sqlite3_result_int(ctx, likeWithClasses(pattern, pattern + patternBytes, text, text + sqlite3_value_bytes(argv[1]),
                                            argc == 3 ? escape : char32_t(-1)));
}

// ---- decimals -------------------------------------------------------------------------------

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;
constexpr int kMaxScale = 18;
const Int128 kLimit = Int128(1000000000000000000LL) * Int128(1000000000000000000LL);  // 1e36

Int128 power10(int n)
{
    static const auto table = [] {
        std::array<Int128, 39> t{};
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    if (n >= 0 && n < int(table.size()))
        return table[std::size_t(n)];
    Int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// value = units / 10^scale
struct Decimal {
    Int128 units = 0;
    int scale = 0;
};

// std::nearbyint in the default rounding mode (to nearest, ties to even) for |v| < 2^52, here
// without a library call: adding 2^52 leaves no fraction bits, so the sum is rounded there.
inline double nearestInteger(double v)
{
    constexpr double kTwo52 = 4503599627370496.0;
    return std::copysign((std::fabs(v) + kTwo52) - kTwo52, v);
}

// The shortest decimal form of a double; false for NaN, infinities and forms past the limits.
bool toDecimal(double d, Decimal* out)
{
    // Money and amounts: the fewest places (up to 4) whose whole number of units divides back
    // to d exactly is the shortest form. Below 2^53 / 10^5 a unit is far wider than the
    // double's spacing, so no form with fewer places is missed and none other ties.
    if (std::fabs(d) < 9.0e10) {
        static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
        for (int s = 0; s < 5; ++s) {
            const double units = nearestInteger(d * kScale[s]);
            if (units / kScale[s] == d) {
                out->units = Int128(static_cast<long long>(units));
                out->scale = s;
                return true;
            }
        }
    }
    if (!std::isfinite(d))
        return false;
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    const char* p = buf;
    bool negative = false;
    if (p < r.ptr && *p == '-')
        negative = true, ++p;
    std::uint64_t digitsValue = 0;  // at most 17 significant digits: below 10^17
    int digits = 0, fraction = 0;
    bool point = false;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        digitsValue = digitsValue * 10 + std::uint64_t(*p - '0');
        if (digitsValue != 0 && ++digits > 17)
            return false;
        if (point)
            ++fraction;
    }
    int exponent = 0;
    if (p < r.ptr && *p == 'e')
        exponent = std::atoi(p + 1);
    int scale = fraction - exponent;
    Int128 units;
    if (scale < 0) {
        if (-scale + digits > 34)
            return false;
        units = Int128(digitsValue) * power10(-scale);
        scale = 0;
    } else {
        while (scale > 0 && digitsValue % 10 == 0)
            digitsValue /= 10, --scale;
        units = Int128(digitsValue);
    }
    if (scale > kMaxScale)
        return false;
    out->units = negative ? -units : units;
    out->scale = scale;
    return true;
}

// Brings a to the scale s (>= a.scale); false when it would pass the limit.
bool rescale(Decimal& a, int s)
{
    if (s == a.scale)
        return true;
    const int k = s - a.scale;
    const Int128 f = power10(k);
    // kLimit / 10^k for the scales a sum meets, so that no step divides 128-bit numbers
    static const auto limits = [] {
        std::array<Int128, kMaxScale + 1> l{};
        for (int i = 0; i <= kMaxScale; ++i)
            l[std::size_t(i)] = kLimit / power10(i);
        return l;
    }();
    if ((a.units < 0 ? -a.units : a.units) > (k <= kMaxScale ? limits[std::size_t(k)] : kLimit / f))
        return false;
    a.units *= f;
    a.scale = s;
    return true;
}

double toDouble(const Decimal& d)
{
    char buf[64];
    char* e = buf + sizeof buf;
    char* p = e;
    *--p = '\0';
    Int128 u = d.units < 0 ? -d.units : d.units;
    int written = 0;
    do {
        *--p = char('0' + int(u % 10));
        u /= 10;
        if (++written == d.scale)
            *--p = '.';
    } while (u != 0 || written < d.scale);
    if (d.scale > 0 && *p == '.')
        *--p = '0';
    if (d.units < 0)
        *--p = '-';
    return std::strtod(p, nullptr);
}

// d rounded to n places (n may be negative) half away from zero, or cut when truncate.
Decimal roundDecimal(Decimal d, int n, bool truncate)
{
    if (n >= d.scale)
        return d;
    const int drop = d.scale - n;
    if (drop > 36)
        return Decimal{0, 0};
    const Int128 f = power10(drop);
    Int128 q = d.units / f;
    const Int128 r = d.units % f;
    if (!truncate && (r < 0 ? -r : r) * 2 >= f)
        q += d.units < 0 ? -1 : 1;
    if (n >= 0)
        return Decimal{q, n};
    return Decimal{q * power10(-n), 0};
}

// round(x, n [, f]) of SQL Server as the result of ctx.
void roundValue(sqlite3_context* ctx, sqlite3_value* x, sqlite3_int64 n, bool truncate)
{
    if (n > 36)
        n = 36;
    if (n < -36)
        n = -36;
    switch (sqlite3_value_numeric_type(x)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_value_int64(x);
        if (n >= 0)
            return sqlite3_result_int64(ctx, v);
        const Decimal d = roundDecimal(Decimal{Int128(v), 0}, int(n), truncate);
        if (d.units > Int128(INT64_MAX) || d.units < Int128(INT64_MIN))
            return sqlite3_result_error(ctx, "Arithmetic overflow error converting expression to data type int.", -1);
        return sqlite3_result_int64(ctx, sqlite3_int64(d.units));
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_value_double(x);
        Decimal d;
        if (toDecimal(v, &d))
            return sqlite3_result_double(ctx, toDouble(roundDecimal(d, int(n), truncate)));
        if (!std::isfinite(v) || std::fabs(v) >= 1e17 || n > 300)
            return sqlite3_result_double(ctx, v);
        const double f = std::pow(10.0, double(n));
        const double s = v * f;
        return sqlite3_result_double(ctx, (truncate ? std::trunc(s) : std::round(s)) / f);
    }
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    default: return sqlite3_result_double(ctx, 0.0);
    }
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const bool truncate = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL && sqlite3_value_int64(argv[2]) != 0;
    roundValue(ctx, argv[0], sqlite3_value_int64(argv[1]), truncate);
}

// tsql_decimal(x, s): numbers rounded to s places; text and Null as they are.
void fnDecimal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int t = sqlite3_value_type(argv[0]);
    if (t != SQLITE_FLOAT && t != SQLITE_INTEGER)
        return sqlite3_result_value(ctx, argv[0]);
    roundValue(ctx, argv[0], sqlite3_value_int64(argv[1]), false);
}

// The state of sum and avg, kept in place in SQLite's aggregate memory (zeroed at first: an
// empty sum). Exact while every value has a decimal form, doubles after. That memory is only
// 8-byte aligned, so the exact units are held as two 64-bit halves.
struct Sum {
    std::uint64_t low, high;  // the exact sum's units (two's complement), at scale
    double approx, compensation;  // Neumaier
    sqlite3_int64 count;
    int scale;
    bool real;       // a real value was seen
    bool inexact;    // the exact sum was given up
    bool pastLimit;  // the exact sum is past the limit: given up at the next value

    Int128 units() const { return Int128((UInt128(high) << 64) | low); }
    void setUnits(Int128 u)
    {
        low = std::uint64_t(UInt128(u));
        high = std::uint64_t(UInt128(u) >> 64);
    }
    Decimal exact() const { return Decimal{units(), scale}; }
};
static_assert(alignof(Sum) <= 8 && std::is_trivially_copyable_v<Sum>);

inline void addApprox(Sum& s, double v)
{
    const double t = s.approx + v;
    if (std::fabs(s.approx) >= std::fabs(v))
        s.compensation += (s.approx - t) + v;
    else
        s.compensation += (v - t) + s.approx;
    s.approx = t;
}

inline Int128 magnitude(Int128 u) { return u < 0 ? -u : u; }

void addExact(Sum& s, Decimal d, int sign)
{
    Decimal e = s.exact();
    if (d.scale != e.scale) {
        const int scale = qMax(e.scale, d.scale);
        if (!rescale(e, scale) || !rescale(d, scale)) {
            s.inexact = true;
            return;
        }
    }
    if (magnitude(e.units) > kLimit) {
        s.inexact = true;
        return;
    }
    const Int128 units = sign > 0 ? e.units + d.units : e.units - d.units;
    s.setUnits(units);
    s.scale = e.scale;
    s.pastLimit = magnitude(units) > kLimit;
}

inline void addValue(Sum& s, sqlite3_value* v, int sign)
{
    int type = sqlite3_value_type(v);
    if (type == SQLITE_TEXT)
        type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL)
        return;
    s.count += sign;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        if (i == 0) {  // (the "else 0" of a conditional sum) changes nothing but the checks
            addApprox(s, sign * 0.0);
            if (s.pastLimit)
                s.inexact = true;
            return;
        }
        addApprox(s, sign * double(i));
        if (!s.inexact)
            addExact(s, Decimal{Int128(i), 0}, sign);
        return;
    }
    s.real = true;
    const double x = type == SQLITE_FLOAT ? sqlite3_value_double(v) : 0.0;
    addApprox(s, sign * x);
    if (s.inexact)
        return;
    Decimal d;
    if (!toDecimal(x, &d)) {
        s.inexact = true;
        return;
    }
    addExact(s, d, sign);
}

Sum* sumState(sqlite3_context* ctx, bool create)
{
    return static_cast<Sum*>(sqlite3_aggregate_context(ctx, create ? int(sizeof(Sum)) : 0));
}

void step(sqlite3_context* ctx, sqlite3_value* v, int sign)
{
    Sum* s = sumState(ctx, true);
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    addValue(*s, v, sign);
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { step(ctx, argv[0], 1); }
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { step(ctx, argv[0], -1); }

// The state, or null for a sum of no values.
const Sum* loadSum(sqlite3_context* ctx)
{
    const Sum* s = sumState(ctx, false);
    return s && s->count != 0 ? s : nullptr;
}

void sumResult(sqlite3_context* ctx)
{
    const Sum* s = loadSum(ctx);
    if (!s)
        return sqlite3_result_null(ctx);
    const Int128 units = s->units();
    if (!s->real) {
        if (s->inexact || units > Int128(INT64_MAX) || units < Int128(INT64_MIN))
            return sqlite3_result_error(ctx, "integer overflow", -1);
        return sqlite3_result_int64(ctx, sqlite3_int64(units));
    }
    if (s->inexact)
        return sqlite3_result_double(ctx, s->approx + s->compensation);
    sqlite3_result_double(ctx, toDouble(s->exact()));
}

void avgResult(sqlite3_context* ctx)
{
    const Sum* s = loadSum(ctx);
    if (!s)
        return sqlite3_result_null(ctx);
    if (s->inexact)
        return s->real ? sqlite3_result_double(ctx, (s->approx + s->compensation) / double(s->count))
                       : sqlite3_result_error(ctx, "integer overflow", -1);
    if (!s->real)
        return sqlite3_result_int64(ctx, sqlite3_int64(s->units() / s->count));
    Decimal d = s->exact();
    if (!rescale(d, qMax(d.scale, 6)))
        return sqlite3_result_double(ctx, toDouble(s->exact()) / double(s->count));
    d.units /= s->count;  // truncates, as SQL Server's decimal division does
    sqlite3_result_double(ctx, toDouble(d));
}

void sumFinal(sqlite3_context* ctx) { sumResult(ctx); }
void avgFinal(sqlite3_context* ctx) { avgResult(ctx); }

// ---- look-up by text key --------------------------------------------------------------------

// The rows of tsql_lookup's query by key, made once per run of the calling statement: an open
// table by hash whose slot holds a short key with its integer value (one memory read per
// look-up), else the number of the row kept beside it.
struct KeyedRows {
    struct Row {
        std::uint32_t keyAt, keyBytes;
        sqlite3_int64 integer;
        sqlite3_value* other;  // nullptr: the value is the integer
    };
    static constexpr std::size_t kInline = 16;
    struct Slot {
        std::uint64_t tag = 0;  // 0: free; else the hash's upper bits and, in the lowest 5, the
                                // inline key's length + 1 (0: the row's number is in value)
        char key[kInline];
        sqlite3_int64 value;
    };
    std::vector<sqlite3_value*> parameters;  // the query's, as bound when made
    std::string keys;
    std::vector<Row> rows;
    std::vector<Slot> table;
    std::size_t used = 0;
    std::uint64_t mask = 0;
    bool undecided = false;  // a key of the query is not well-formed: no look-up is decided

    KeyedRows() = default;
    KeyedRows(const KeyedRows&) = delete;
    KeyedRows& operator=(const KeyedRows&) = delete;
    ~KeyedRows()
    {
        for (sqlite3_value* v : parameters)
            sqlite3_value_free(v);
        for (const Row& r : rows)
            sqlite3_value_free(r.other);
    }
    static std::uint64_t hash(std::string_view key) { return std::hash<std::string_view>{}(key) | 0x20; }
    std::string_view rowKey(const Row& r) const { return std::string_view(keys).substr(r.keyAt, r.keyBytes); }
    // The slot of key: its own, or the free one where it goes.
    Slot& slot(std::string_view key, std::uint64_t h)
    {
        for (std::uint64_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = table[i];
            if (s.tag == 0)
                return s;
            if ((s.tag >> 5) != (h >> 5))
                continue;
            const unsigned code = unsigned(s.tag & 0x1F);
            if (code != 0 ? code - 1 == key.size() && std::memcmp(s.key, key.data(), key.size()) == 0
                          : rowKey(rows[std::size_t(s.value)]) == key)
                return s;
        }
    }
    void place(std::string_view key, sqlite3_int64 integer, bool isInline, std::size_t row)
    {
        const std::uint64_t h = hash(key);
        Slot& s = slot(key, h);
        s.tag = (h & ~std::uint64_t(0x1F)) | (isInline ? key.size() + 1 : 0);
        if (isInline) {
            std::memcpy(s.key, key.data(), key.size());
            s.value = integer;
        } else {
            s.value = sqlite3_int64(row);
        }
    }
    void grow()
    {
        std::vector<Slot> old(std::max<std::size_t>(64, table.size() * 2));
        old.swap(table);
        mask = table.size() - 1;
        for (const Slot& s : old)
            if (s.tag != 0) {
                const unsigned code = unsigned(s.tag & 0x1F);
                if (code != 0)
                    place(std::string_view(s.key, code - 1), s.value, true, 0);
                else
                    place(rowKey(rows[std::size_t(s.value)]), 0, false, std::size_t(s.value));
            }
    }
    // Adds the row unless its key is there; false when out of memory.
    bool add(std::string_view key, sqlite3_value* value)
    {
        if ((used + 1) * 2 > table.size())
            grow();
        const std::uint64_t h = hash(key);
        if (slot(key, h).tag != 0)
            return true;
        ++used;
        const bool integer = sqlite3_value_type(value) == SQLITE_INTEGER;
        if (integer && key.size() <= kInline) {
            place(key, sqlite3_value_int64(value), true, 0);
            return true;
        }
        Row r{std::uint32_t(keys.size()), std::uint32_t(key.size()), 0, nullptr};
        if (integer)
            r.integer = sqlite3_value_int64(value);
        else if (!(r.other = sqlite3_value_dup(value)))
            return false;
        keys.append(key);
        rows.push_back(r);
        place(key, 0, false, rows.size() - 1);
        return true;
    }
    // The value of key as a result of ctx; false when there is none.
    bool give(sqlite3_context* ctx, std::string_view key)
    {
        if (table.empty())
            return false;
        const Slot& s = slot(key, hash(key));
        if (s.tag == 0)
            return false;
        if ((s.tag & 0x1F) != 0) {
            sqlite3_result_int64(ctx, s.value);
            return true;
        }
        const Row& r = rows[std::size_t(s.value)];
        r.other ? sqlite3_result_value(ctx, r.other) : sqlite3_result_int64(ctx, r.integer);
        return true;
    }
    bool madeWith(int count, sqlite3_value** given) const
    {
        if (int(parameters.size()) != count)
            return false;
        for (int i = 0; i < count; ++i) {
            sqlite3_value* a = parameters[std::size_t(i)];
            const int type = sqlite3_value_type(a);
            if (type != sqlite3_value_type(given[i]))
                return false;
            if (type == SQLITE_INTEGER && sqlite3_value_int64(a) != sqlite3_value_int64(given[i]))
                return false;
            if (type == SQLITE_FLOAT && !(sqlite3_value_double(a) == sqlite3_value_double(given[i])))
                return false;
            if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
                const void* x = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(a))
                                                    : sqlite3_value_blob(a);
                const void* y = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(given[i]))
                                                    : sqlite3_value_blob(given[i]);
                const int n = sqlite3_value_bytes(a);
                if (n != sqlite3_value_bytes(given[i]) || (n > 0 && std::memcmp(x, y, std::size_t(n)) != 0))
                    return false;
            }
        }
        return true;
    }
};

void freeKeyedRows(void* p) { delete static_cast<KeyedRows*>(p); }

// Runs the query on the statement's own connection (so in its transaction); nullptr after
// setting the error.
KeyedRows* makeKeyedRows(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* st = nullptr;
    const char* sql = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!sql || sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_result_error(ctx, sql ? sqlite3_errmsg(db) : "tsql_lookup: no query", -1);
        sqlite3_finalize(st);
        return nullptr;
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    if (!sqlite3_stmt_readonly(st) || sqlite3_column_count(st) < 2) {
        sqlite3_result_error(ctx, "tsql_lookup: the query must only read and give a key and a value", -1);
        return nullptr;
    }
    auto rows = std::make_unique<KeyedRows>();
    for (int i = 3; i < argc; ++i) {
        sqlite3_bind_value(st, i - 2, argv[i]);
        rows->parameters.push_back(sqlite3_value_dup(argv[i]));
    }
    std::string key;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT)
            continue;
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!textKeyUtf8(text, sqlite3_column_bytes(st, 0), &key)) {
            rows->undecided = true;  // a malformed key may equal texts of other keys
            continue;
        }
        if (!rows->add(key, sqlite3_column_value(st, 1))) {
            sqlite3_result_error_nomem(ctx);
            return nullptr;
        }
    }
    if (rc != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        sqlite3_result_error_code(ctx, rc);
        return nullptr;
    }
    return rows.release();
}

// tsql_lookup(query, key, absent [, parameter ...]): the value (second column) of the first row
// of the query whose key (first column) equals key as the TSQL_CI collation compares texts;
// absent when there is none; Null when key is not a text (no text row decides it).
void fnLookup(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 3)
        return sqlite3_result_error(ctx, "tsql_lookup: a query, a key and the value when absent", -1);
    auto* rows = static_cast<KeyedRows*>(sqlite3_get_auxdata(ctx, 0));
    const bool made = !rows || !rows->madeWith(argc - 3, argv + 3);
    if (made && !(rows = makeKeyedRows(ctx, argc, argv)))
        return;
    thread_local std::string key;
    if (rows->undecided || sqlite3_value_type(argv[1]) != SQLITE_TEXT ||
        !textKeyUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), sqlite3_value_bytes(argv[1]), &key))
        sqlite3_result_null(ctx);
    else if (!rows->give(ctx, key))
        sqlite3_result_value(ctx, argv[2]);
    // kept for the rest of the run while the query is the same constant (freed at once if not)
    if (made)
        sqlite3_set_auxdata(ctx, 0, rows, freeKeyedRows);
}

// ---- declared lengths -----------------------------------------------------------------------

// Whether the value fits limit (tsql_fits below): Null fits, a blob by its bytes, text without
// its trailing blanks in GBK bytes or, when unicode, in characters.
bool fitsLength(sqlite3_value* v, sqlite3_int64 limit, bool unicode)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return true;
    if (type == SQLITE_BLOB)
        return sqlite3_value_bytes(v) <= limit;
    const auto* s = sqlite3_value_text(v);
    int n = sqlite3_value_bytes(v);
    while (n > 0 && s[n - 1] == ' ')
        --n;
    if (n <= limit)  // neither count exceeds the UTF-8 length
        return true;
    qint64 count = 0;
    if (unicode) {
        count = utf8Length(s, n);
    } else {
        int i = 0;
        while (i < n && s[i] < 0x80)
            ++i;
        count = i;
        if (i < n)
            count += text::gbkByteLength(QString::fromUtf8(reinterpret_cast<const char*>(s) + i, n - i));
    }
    return count <= limit;
}

// tsql_fits(x, n, unicode)
void fnFits(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_int(ctx, 1);
    sqlite3_result_int(ctx, fitsLength(argv[0], sqlite3_value_int64(argv[1]), sqlite3_value_int64(argv[2]) != 0));
}

// ---- column rules ---------------------------------------------------------------------------

// One column of fnrule_refuse's list (its text form: kind, two numbers, the name's length in
// bytes, ':', the name; the entries follow each other):
//   L<length>,0 / N<length>,0  text in GBK bytes / characters;
//   i0,0 s0,0 t0,0            int, smallint, tinyint: the type's range;
//   D<places>,<digits>        a decimal rounded to its places keeps fewer than 1e<digits>.
struct RefuseRule {
    char kind = 0;
    sqlite3_int64 a = 0, b = 0;
    double bound = 0;  // D: 1e<digits>, read as SQLite reads that literal
    std::string message;  // the column's refusal, table and column named
};

bool parseNumber(const char*& p, const char* end, sqlite3_int64& out)
{
    const auto [next, ec] = std::from_chars(p, end, out);
    if (ec != std::errc() || next == p)
        return false;
    p = next;
    return true;
}

std::vector<RefuseRule>* parseRefuseRules(const unsigned char* table, const unsigned char* list, int bytes)
{
    auto rules = std::make_unique<std::vector<RefuseRule>>();
    const char* p = reinterpret_cast<const char*>(list);
    const char* end = p + bytes;
    const std::string in = std::string(" in table ") + reinterpret_cast<const char*>(table) + ", column ";
    while (p < end) {
        RefuseRule r;
        r.kind = *p++;
        sqlite3_int64 nameBytes = 0;
        if (!parseNumber(p, end, r.a) || p == end || *p++ != ',' || !parseNumber(p, end, r.b) || p == end || *p++ != ',' ||
            !parseNumber(p, end, nameBytes) || p == end || *p++ != ':' || nameBytes < 0 || end - p < nameBytes)
            return nullptr;
        const std::string name(p, std::size_t(nameBytes));
        p += nameBytes;
        switch (r.kind) {
        case 'L':
        case 'N': r.message = kTruncatedMessage + in + name + '.'; break;
        case 'i':
        case 's':
        case 't':
            r.message = std::string(kOverflowMessage) + " expression to data type " +
                        (r.kind == 'i' ? "int" : r.kind == 's' ? "smallint" : "tinyint") + in + name + '.';
            break;
        case 'D':
            r.bound = std::strtod(("1e" + std::to_string(r.b)).c_str(), nullptr);
            r.message = std::string(kOverflowMessage) + " numeric to data type numeric" + in + name + '.';
            break;
        default: return nullptr;
        }
        rules->push_back(std::move(r));
    }
    return rules.release();
}

// a >= b for an integer and a double, exactly (as SQLite compares them).
bool atLeast(sqlite3_int64 a, double b) { return static_cast<long double>(a) >= static_cast<long double>(b); }

enum class Test { Fits, Breaks, Failed };

// Whether the value breaks the rule, as the step of the rule's SQL form tests it; Failed when
// that test itself fails (abs() of the smallest integer), its error set on ctx.
Test test(sqlite3_context* ctx, const RefuseRule& r, sqlite3_value* v)
{
    const auto breaks = [](bool b) { return b ? Test::Breaks : Test::Fits; };
    const int type = sqlite3_value_type(v);
    switch (r.kind) {
    case 'L':
    case 'N': return breaks(!fitsLength(v, r.a, r.kind == 'N'));
    case 'i':
    case 's':
    case 't': {
        const sqlite3_int64 low = r.kind == 'i' ? -2147483648LL : r.kind == 's' ? -32768 : 0;
        const sqlite3_int64 high = r.kind == 'i' ? 2147483647LL : r.kind == 's' ? 32767 : 255;
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 x = sqlite3_value_int64(v);
            return breaks(x < low || x > high);
        }
        if (type == SQLITE_FLOAT) {  // kept without its fraction
            const double x = sqlite3_value_double(v);
            return breaks(x <= double(low - 1) || x >= double(high + 1));
        }
        return Test::Fits;
    }
    default: {  // abs(tsql_decimal(x, places)) >= 1e<digits>
        if (type == SQLITE_NULL)
            return Test::Fits;
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 x = sqlite3_value_int64(v);
            if (x == INT64_MIN) {
                sqlite3_result_error(ctx, "integer overflow", -1);
                return Test::Failed;
            }
            return breaks(atLeast(x < 0 ? -x : x, r.bound));
        }
        if (type == SQLITE_FLOAT) {
            // tsql_decimal: round(x, places) of a real value
            const double x = sqlite3_value_double(v);
            const int places = int(std::clamp<sqlite3_int64>(r.a, -36, 36));
            double rounded = x;
            Decimal d;
            if (toDecimal(x, &d)) {
                rounded = toDouble(roundDecimal(d, places, false));
            } else if (std::isfinite(x) && std::fabs(x) < 1e17) {
                const double f = std::pow(10.0, double(places));
                rounded = std::round(x * f) / f;
            }
            return breaks(std::fabs(rounded) >= r.bound);
        }
        return breaks(std::fabs(sqlite3_value_double(v)) >= r.bound);  // abs() reads text or a blob as a number
    }
    }
}

void freeRefuseRules(void* p) { delete static_cast<std::vector<RefuseRule>*>(p); }

// fnrule_refuse(table, list, value, ...): the refusing column rules of a table in one call.
// The first value (in the list's order) that breaks its column's rule ends the statement as
// RAISE(ABORT) would: SQLITE_CONSTRAINT_TRIGGER and the column's message.
void fnRefuse(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* rules = static_cast<std::vector<RefuseRule>*>(sqlite3_get_auxdata(ctx, 1));
    if (!rules) {
        rules = parseRefuseRules(sqlite3_value_text(argv[0]), sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
        if (!rules || rules->size() != std::size_t(argc - 2)) {
            delete rules;
            return sqlite3_result_error(ctx, "fnrule_refuse: the list does not match the values", -1);
        }
        sqlite3_set_auxdata(ctx, 1, rules, freeRefuseRules);
        rules = static_cast<std::vector<RefuseRule>*>(sqlite3_get_auxdata(ctx, 1));
        if (!rules)
            return sqlite3_result_error_nomem(ctx);
    }
    for (std::size_t i = 0; i < rules->size(); ++i) {
        const RefuseRule& r = (*rules)[i];
        const Test t = test(ctx, r, argv[i + 2]);
        if (t == Test::Failed)
            return;
        if (t == Test::Breaks) {
            sqlite3_result_error(ctx, r.message.c_str(), int(r.message.size()));
            return sqlite3_result_error_code(ctx, SQLITE_CONSTRAINT_TRIGGER);
        }
    }
    sqlite3_result_null(ctx);
}

// fnrule_whole(x): a real value cut to its whole part as cast(x as integer) cuts it (the
// integer's ends for values past them), any other value as it is.
void fnWhole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    sqlite3_result_value(ctx, argv[0]);
}

}  // namespace

double roundToPlaces(double value, int places)
{
    Decimal d;
    if (!toDecimal(value, &d))
        return value;
    return toDouble(roundDecimal(d, places, false));
}

void registerSqlFunctions(sqlite3* db)
{
    sqlite3_create_collation_v2(db, "TSQL_CI", SQLITE_UTF8, nullptr, collateTextUtf8, nullptr);
    sqlite3_create_collation_v2(db, "TSQL_DATE", SQLITE_UTF8, nullptr, collateDate, nullptr);
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "getdate", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, fnGetdate, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "len", 1, pure, nullptr, fnLen, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "isnumeric", 1, pure, nullptr, fnIsnumeric, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "left", 2, pure, nullptr, fnLeft, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "right", 2, pure, nullptr, fnRight, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "round", 2, pure, nullptr, fnRound, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "round", 3, pure, nullptr, fnRound, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_decimal", 2, pure, nullptr, fnDecimal, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_fits", 3, pure, nullptr, fnFits, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_lookup", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, fnLookup, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 2, pure, nullptr, fnLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, pure, nullptr, fnLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "fnrule_refuse", -1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, fnRefuse, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "fnrule_whole", 1, pure, nullptr, fnWhole, nullptr, nullptr, nullptr);
    sqlite3_create_window_function(db, "sum", 1, pure, nullptr, sumStep, sumFinal, sumResult, sumInverse, nullptr);
    sqlite3_create_window_function(db, "avg", 1, pure, nullptr, sumStep, avgFinal, avgResult, sumInverse, nullptr);
}

}  // namespace platform::data::detail

#ifdef FENNROW_SQLITE_EXTENSION
// The entry point SQLite derives from the file name libfnsql.so.
extern "C" int sqlite3_fnsql_init(sqlite3* db, char**, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    platform::data::detail::registerSqlFunctions(db);
    return SQLITE_OK;
}
#endif
