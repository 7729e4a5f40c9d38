#include "platform/data/textcompare.h"

#include <cstring>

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
            return fx < fy ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareTextUtf8(const char* a, int na, const char* b, int nb)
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

}  // namespace platform::data::detail
