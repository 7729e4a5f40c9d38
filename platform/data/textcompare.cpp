#include "platform/data/textcompare.h"

#include "platform/text/walltimes.h"

#include <QTimeZone>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::data::detail {
namespace {

inline char32_t foldChar(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xFF01 && c <= 0xFF5E)  // full-width ASCII forms
        c -= 0xFEE0;
    return QChar::toCaseFolded(c);
}

// The CJK ideographs U+3400 to U+9FFF in the collation's order: those with a pinyin reading
// by it (a Chinese SQL Server collation's order), the rest after them by code point.
constexpr char16_t kPinyinOrder[] =
#include "platform/data/pinyinorder.inc"
    ;
constexpr char32_t kFirstIdeograph = 0x3400;
constexpr char32_t kIdeographCount = 0xA000 - kFirstIdeograph;

// Each ideograph's place in that order, from 1; no two share one.
constexpr auto kIdeographRank = [] {
    std::array<std::uint16_t, kIdeographCount> rank{};
    std::uint16_t next = 1;
    for (std::size_t i = 0; kPinyinOrder[i] != 0; ++i)
        rank[kPinyinOrder[i] - kFirstIdeograph] = next++;
    for (auto& r : rank)
        if (r == 0)
            r = next++;
    return rank;
}();
static_assert(std::size(kPinyinOrder) < kIdeographCount);

// The order of two different folded code units: code point order, except that the ideographs
// keep their block's place but follow their pinyin among themselves.
inline std::uint64_t weight(char32_t f)
{
    if (f - kFirstIdeograph < kIdeographCount)
        return (std::uint64_t(kFirstIdeograph) << 16) | kIdeographRank[f - kFirstIdeograph];
    return std::uint64_t(f) << 16;
}

inline int orderOfUnits(char32_t fx, char32_t fy) { return weight(fx) < weight(fy) ? -1 : 1; }

constexpr int kEnd = -1;
constexpr int kInvalid = -2;

// UTF-8 read as UTF-16 code units (a supplementary character as its surrogate pair). Anything
// the strict decoder does not take (malformed or overlong forms, encoded surrogates, values
// above U+10FFFF, noncharacters, the byte order mark) reads as kInvalid, so that the caller
// can leave such text to QString's decoder.
class Utf16Reader {
public:
    Utf16Reader(const char* p, const char* end)
        : p_(reinterpret_cast<const unsigned char*>(p)), end_(reinterpret_cast<const unsigned char*>(end))
    {
    }

    int next()
    {
        if (low_) {
            const int u = low_;
            low_ = 0;
            return u;
        }
        if (p_ == end_)
            return kEnd;
        const unsigned c = *p_;
        if (c < 0x80) {
            ++p_;
            return int(c);
        }
        char32_t cp;
        int len;
        char32_t least;
        if (c >= 0xC2 && c <= 0xDF)
            cp = c & 0x1F, len = 2, least = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            cp = c & 0x0F, len = 3, least = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            cp = c & 0x07, len = 4, least = 0x10000;
        else
            return kInvalid;
        if (end_ - p_ < len)
            return kInvalid;
        for (int k = 1; k < len; ++k) {
            const unsigned t = p_[k];
            if ((t & 0xC0) != 0x80)
                return kInvalid;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFEFF ||
            (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE)
            return kInvalid;
        p_ += len;
        if (cp < 0x10000)
            return int(cp);
        cp -= 0x10000;
        low_ = int(0xDC00 + (cp & 0x3FF));
        return int(0xD800 + (cp >> 10));
    }

private:
    const unsigned char* p_;
    const unsigned char* end_;
    int low_ = 0;
};

inline QStringView trimRight(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.first(n);
}

inline int digits(const char*& p, const char* end, int maxDigits, int& value)
{
    int count = 0;
    value = 0;
    while (p < end && count < maxDigits && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        ++p;
        ++count;
    }
    return count;
}

// "dddd-dd-dd dd:dd:dd" or the same with ".ddd".
inline bool canonicalShape(const char* s, int n)
{
    if (n != 19 && n != 23)
        return false;
    if (s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':' || (n == 23 && s[19] != '.'))
        return false;
    auto digit = [s](int i) { return static_cast<unsigned char>(s[i] - '0') < 10; };
    bool ok = digit(0) && digit(1) && digit(2) && digit(3) && digit(5) && digit(6) && digit(8) && digit(9) &&
              digit(11) && digit(12) && digit(14) && digit(15) && digit(17) && digit(18);
    if (n == 23)
        ok = ok && digit(20) && digit(21) && digit(22);
    return ok;
}

inline void put2(char* o, int v)
{
    o[0] = char('0' + v / 10);
    o[1] = char('0' + v % 10);
}

}  // namespace

int compareText(QStringView a, QStringView b)
{
    a = trimRight(a);
    b = trimRight(b);
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        const char32_t fx = foldChar(x), fy = foldChar(y);
        if (fx != fy)
            return orderOfUnits(fx, fy);
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareTextUtf8Decoded(const char* a, int na, const char* b, int nb)
{
    while (na > 0 && a[na - 1] == ' ')
        --na;
    while (nb > 0 && b[nb - 1] == ' ')
        --nb;
    int i = 0;
    const int n = qMin(na, nb);
    for (; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) & 0x80)
            break;  // the rest needs Unicode folding
        if (x == y)
            continue;
        const char32_t fx = foldChar(x), fy = foldChar(y);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    if (i == n) {
        if (na == nb)
            return 0;
        return na < nb ? -1 : 1;
    }
    const QString ra = QString::fromUtf8(a + i, na - i);
    const QString rb = QString::fromUtf8(b + i, nb - i);
    return compareText(ra, rb);
}

bool textKeyUtf8(const char* s, int n, std::string* out)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    out->clear();
    int i = 0;
    for (; i < n && !(static_cast<unsigned char>(s[i]) & 0x80); ++i)
        out->push_back(char(foldChar(static_cast<unsigned char>(s[i]))));
    // the rest by code units as compareTextUtf8 reads them, each folded value in the byte form
    // of a code point (one form per value)
    Utf16Reader reader(s + i, s + n);
    for (int u; (u = reader.next()) != kEnd;) {
        if (u == kInvalid)
            return false;
        const char32_t f = foldChar(char16_t(u));
        if (f < 0x80) {
            out->push_back(char(f));
        } else if (f < 0x800) {
            out->push_back(char(0xC0 | (f >> 6)));
            out->push_back(char(0x80 | (f & 0x3F)));
        } else if (f < 0x10000) {
            out->push_back(char(0xE0 | (f >> 12)));
            out->push_back(char(0x80 | ((f >> 6) & 0x3F)));
            out->push_back(char(0x80 | (f & 0x3F)));
        } else {
            out->push_back(char(0xF0 | (f >> 18)));
            out->push_back(char(0x80 | ((f >> 12) & 0x3F)));
            out->push_back(char(0x80 | ((f >> 6) & 0x3F)));
            out->push_back(char(0x80 | (f & 0x3F)));
        }
    }
    return true;
}

namespace {

// compareTextUtf8 from the start: blanks trimmed, then byte by byte and code unit by code unit
// (out of line, so that the quick road stays small).
[[gnu::noinline]] int compareTextUtf8Full(const char* a, int na, const char* b, int nb)
{
    while (na > 0 && a[na - 1] == ' ')
        --na;
    while (nb > 0 && b[nb - 1] == ' ')
        --nb;
    // Equal bytes are equal code units, ASCII letters fold alone; the rest from the start of
    // its character on is read as UTF-16.
    int start = 0;
    const int n = qMin(na, nb);
    for (; start < n; ++start) {
        const unsigned char x = static_cast<unsigned char>(a[start]), y = static_cast<unsigned char>(b[start]);
        if (x == y)
            continue;
        if ((x | y) & 0x80)
            break;
        const char32_t fx = foldChar(x), fy = foldChar(y);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    if (start == na && start == nb)
        return 0;
    auto continues = [](const char* s, int len, int at) {
        return at < len && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
    };
    while (start > 0 && (continues(a, na, start) || continues(b, nb, start)))
        --start;
    Utf16Reader ra(a + start, a + na), rb(b + start, b + nb);
    for (;;) {
        const int x = ra.next(), y = rb.next();
        if (x < 0 || y < 0) {
            if (x == kInvalid || y == kInvalid)
                return compareTextUtf8Decoded(a, na, b, nb);
            if (x == y)
                return 0;
            return x == kEnd ? -1 : 1;  // the shorter is less
        }
        if (x == y)
            continue;
        const char32_t fx = foldChar(char16_t(x)), fy = foldChar(char16_t(y));
        if (fx != fy)
            return orderOfUnits(fx, fy);
    }
}

inline bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point of a well-formed three-byte form at s, or -1.
inline int threeByteForm(const unsigned char* s, const unsigned char* end)
{
    if (end - s < 3 || (s[0] & 0xF0) != 0xE0 || !isContinuationByte(s[1]) || !isContinuationByte(s[2]))
        return -1;
    const int cp = ((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    return cp >= 0x800 ? cp : -1;
}

// CJK ideographs (extension A and the unified block): no case folding, one UTF-16 unit each.
inline bool unfoldedIdeograph(int cp) { return cp >= 0x3400 && cp <= 0x9FFF; }

// The order of two texts whose first n bytes are equal, the shorter of length n.
[[gnu::noinline]] int compareAfterEqualPrefix(const char* a, int na, const char* b, int nb, int n)
{
    const auto* longer = reinterpret_cast<const unsigned char*>(na > nb ? a : b);
    const int end = qMax(na, nb);
    int k = n;
    while (k < end && longer[k] == ' ')
        ++k;
    if (k == end)
        return 0;  // the longer runs on in blanks only
    return compareTextUtf8Full(a, na, b, nb);
}

// The order of two texts that first differ at byte i, where a blank or a byte of a multi-byte
// character lies: two CJK ideographs (no folding, one code unit each) by their pinyin order,
// anything else by the full comparison.
[[gnu::noinline]] int compareAtDifference(const char* a, int na, const char* b, int nb, int i)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    if (x[i] == ' ' || y[i] == ' ')
        return compareTextUtf8Full(a, na, b, nb);
    int start = i;
    while (start > 0 && (isContinuationByte(x[start]) || isContinuationByte(y[start])))
        --start;
    if (i - start < 3) {
        const int px = threeByteForm(x + start, x + na), py = threeByteForm(y + start, y + nb);
        if (unfoldedIdeograph(px) && unfoldedIdeograph(py))  // they differ: byte i lies in both
            return kIdeographRank[px - kFirstIdeograph] < kIdeographRank[py - kFirstIdeograph] ? -1 : 1;
    }
    return compareTextUtf8Full(a, na, b, nb);
}

// A byte's folded value where it decides alone (an ASCII byte other than a blank), else 0x80.
constexpr auto kQuickFold = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned c = 0; c < 256; ++c)
        t[c] = (c >= 0x80 || c == ' ') ? 0x80 : (c - 'A' < 26u ? c + 32 : c);
    return t;
}();

inline std::uint64_t load8(const unsigned char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline std::uint32_t load4(const unsigned char* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

}  // namespace

int collateTextUtf8(void*, int na, const void* a, int nb, const void* b)
{
    // The collation's common cases decided at the first differing byte, here without a call
    // or a saved register: equal texts, and two ASCII bytes other than a blank that differ
    // after folding. Everything else (a blank there, letters differing in case only, other
    // characters, one text running on) goes on to a comparison that gives the same answer.
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    const int n = na < nb ? na : nb;
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (const int whole = n & ~7; i < whole; i += 8) {
            const std::uint64_t d = load8(x + i) ^ load8(y + i);
            if (d != 0) {
                i += std::countr_zero(d) / 8;
                goto differ;
            }
        }
        if (i + 4 <= n) {
            const std::uint32_t d = load4(x + i) ^ load4(y + i);
            if (d != 0) {
                i += std::countr_zero(d) / 8;
                goto differ;
            }
            i += 4;
        }
    }
    for (; i < n; ++i)
        if (x[i] != y[i])
            goto differ;
    if (na == nb)
        return 0;
    return compareAfterEqualPrefix(static_cast<const char*>(a), na, static_cast<const char*>(b), nb, n);
differ:
    const unsigned fx = kQuickFold[x[i]], fy = kQuickFold[y[i]];
    if ((fx | fy) < 0x80) {
        if (fx != fy)
            return fx < fy ? -1 : 1;
        return compareTextUtf8Full(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
    }
    return compareAtDifference(static_cast<const char*>(a), na, static_cast<const char*>(b), nb, i);
}

int compareTextUtf8(const char* a, int na, const char* b, int nb) { return collateTextUtf8(nullptr, na, a, nb, b); }

bool normaliseDate(const char* s, int n, char* out, int* outLen)
{
    const char* p = s;
    const char* end = s + n;
    while (end > p && (end[-1] == ' '))
        --end;
    while (p < end && *p == ' ')
        ++p;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (digits(p, end, 4, y) != 4 || p >= end || (*p != '-' && *p != '/'))
        return false;
    const char sep = *p++;
    if (digits(p, end, 2, mo) == 0 || p >= end || *p != sep)
        return false;
    ++p;
    if (digits(p, end, 2, d) == 0)
        return false;
    char frac[3] = {'0', '0', '0'};
    bool hasFrac = false;
    if (p < end) {
        if (*p != ' ' && *p != 'T')
            return false;
        ++p;
        if (digits(p, end, 2, h) == 0 || p >= end || *p != ':')
            return false;
        ++p;
        if (digits(p, end, 2, mi) == 0)
            return false;
        if (p < end && *p == ':') {
            ++p;
            if (digits(p, end, 2, sec) == 0)
                return false;
            if (p < end && *p == '.') {
                ++p;
                int k = 0;
                while (p < end && *p >= '0' && *p <= '9') {
                    if (k < 3)
                        frac[k] = *p;
                    if (*p != '0')
                        hasFrac = true;
                    ++k;
                    ++p;
                }
                if (k == 0)
                    return false;
            }
        }
        if (p != end)
            return false;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59)
        return false;
    out[0] = char('0' + y / 1000);
    out[1] = char('0' + y / 100 % 10);
    out[2] = char('0' + y / 10 % 10);
    out[3] = char('0' + y % 10);
    out[4] = '-';
    put2(out + 5, mo);
    out[7] = '-';
    put2(out + 8, d);
    out[10] = ' ';
    put2(out + 11, h);
    out[13] = ':';
    put2(out + 14, mi);
    out[16] = ':';
    put2(out + 17, sec);
    int len = 19;
    if (hasFrac) {
        out[19] = '.';
        std::memcpy(out + 20, frac, 3);
        len = 23;
    }
    *outLen = len;
    return true;
}

int compareDateUtf8(const char* a, int na, const char* b, int nb)
{
    // Same length and shape "yyyy-mm-dd hh:mm:ss[.fff]": normalising keeps such a text as it
    // is, or (".000") drops the same tail from both or only from the smaller one, so the bytes
    // as they stand give the same order.
    if (na == nb && canonicalShape(a, na) && canonicalShape(b, nb)) {
        const int c = std::memcmp(a, b, std::size_t(na));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Either shape, or one with trailing blanks (a bound written "... 00:00:00.000 "): the
    // first 19 bytes are the same in the normalised form (or the text kept as it is), so when
    // they differ they give the order.
    {
        int ta = na, tb = nb;
        while (ta > 0 && a[ta - 1] == ' ')
            --ta;
        while (tb > 0 && b[tb - 1] == ' ')
            --tb;
        if (canonicalShape(a, ta) && canonicalShape(b, tb)) {
            const int c = std::memcmp(a, b, 19);
            if (c != 0)
                return c < 0 ? -1 : 1;
        }
    }
    char ba[24], bb[24];
    int la = 0, lb = 0;
    if (normaliseDate(a, na, ba, &la))
        a = ba, na = la;
    if (normaliseDate(b, nb, bb, &lb))
        b = bb, nb = lb;
    const int c = std::memcmp(a, b, std::size_t(qMin(na, nb)));
    if (c != 0)
        return c;
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

QDateTime parseDateTime(QStringView text)
{
    if (text.size() > 40)
        return {};
    char buf[41];
    int n = 0;
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return {};
        buf[n++] = char(c.unicode());
    }
    char out[24];
    int len = 0;
    if (!normaliseDate(buf, n, out, &len))
        return {};
    auto num = [&](int at, int count) {
        int v = 0;
        for (int i = 0; i < count; ++i)
            v = v * 10 + (out[at + i] - '0');
        return v;
    };
    const QDate date(num(0, 4), num(5, 2), num(8, 2));
    if (!date.isValid())
        return {};
    const QTime time(num(11, 2), num(14, 2), num(17, 2), len > 19 ? num(20, 3) : 0);
    return QDateTime(date, time);
}

QString dateTimeText(const QDateTime& dt)
{
    if (dt.time().msec() != 0)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool zoneKeepsWallTimes(const QTimeZone& zone)
{
    if (!zone.isValid())
        return false;
    const QDateTime from(QDate(1899, 12, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2100, 2, 1), QTime(0, 0), Qt::UTC);
    int previous = zone.offsetFromUtc(from);
    for (const QTimeZone::OffsetData& t : zone.transitions(from, to)) {
        if (t.offsetFromUtc > previous)
            return false;
        previous = t.offsetFromUtc;
    }
    return true;
}

bool dayKeepsWallTimes(QDate day) { return platform::text::dayKeepsWallTimes(day); }

bool dateTextFast(QStringView text, QString* out)
{
    if (text.size() > 40)
        return false;
    char buf[41];
    int n = 0;
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
        buf[n++] = char(c.unicode());
    }
    return dateTextFastUtf8(buf, n, out);
}

bool dateTextFastUtf8(const char* buf, qsizetype n, QString* out)
{
    if (n > 40)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(buf[i]) > 0x7F)
            return false;
    char canon[24];
    int len = 0;
    if (!normaliseDate(buf, int(n), canon, &len))
        return false;
    auto num = [&](int at, int count) {
        int v = 0;
        for (int i = 0; i < count; ++i)
            v = v * 10 + (canon[at + i] - '0');
        return v;
    };
    const int year = num(0, 4);
    if (year < 1900 || year > 2099 || !QDate::isValid(year, num(5, 2), num(8, 2)) ||
        !dayKeepsWallTimes(QDate(year, num(5, 2), num(8, 2))))
        return false;
    if (len == 23 && canon[20] == '0' && canon[21] == '0' && canon[22] == '0')
        len = 19;  // digits past the milliseconds only: the time's milliseconds are zero
    *out = QString::fromLatin1(canon, len);
    return true;
}

bool isCanonicalDateTime(QStringView t)
{
    if (t.size() != 19 && t.size() != 23)
        return false;
    static constexpr struct {
        int at, count;
    } kParts[] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}, {20, 3}};
    const int parts = t.size() == 23 ? 7 : 6;
    int v[7] = {};
    for (int p = 0; p < parts; ++p)
        for (int i = kParts[p].at; i < kParts[p].at + kParts[p].count; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v[p] = v[p] * 10 + (c - u'0');
        }
    if (t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':' ||
        (parts == 7 && (t[19] != u'.' || v[6] == 0)))
        return false;
    return v[0] >= 1900 && v[0] <= 2099 && v[3] <= 23 && v[4] <= 59 && v[5] <= 59 && QDate::isValid(v[0], v[1], v[2]) &&
           dayKeepsWallTimes(QDate(v[0], v[1], v[2]));
}

}  // namespace platform::data::detail
