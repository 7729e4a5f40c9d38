// The collations' comparisons over UTF-8 against the QString road they replace: the order of
// indexes already built on existing files depends on giving the same sign for every pair.
#include "platform/data/textcompare.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace platform::data::detail;

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

int textFast(const std::string& a, const std::string& b)
{
    return sign(compareTextUtf8(a.data(), int(a.size()), b.data(), int(b.size())));
}
int textDecoded(const std::string& a, const std::string& b)
{
    return sign(compareTextUtf8Decoded(a.data(), int(a.size()), b.data(), int(b.size())));
}
// Whether the texts' keys (textKeyUtf8) are the same; the comparison's answer when either text
// has none.
bool sameKey(const std::string& a, const std::string& b)
{
    std::string ka, kb;
    if (!textKeyUtf8(a.data(), int(a.size()), &ka) || !textKeyUtf8(b.data(), int(b.size()), &kb))
        return textDecoded(a, b) == 0;
    return ka == kb;
}

// The date collation as it was: both sides normalised, then compared as bytes.
int dateReference(const std::string& a, const std::string& b)
{
    char ba[24], bb[24];
    int la = 0, lb = 0;
    const char* pa = a.data();
    const char* pb = b.data();
    int na = int(a.size()), nb = int(b.size());
    if (normaliseDate(pa, na, ba, &la))
        pa = ba, na = la;
    if (normaliseDate(pb, nb, bb, &lb))
        pb = bb, nb = lb;
    const int c = std::memcmp(pa, pb, std::size_t(std::min(na, nb)));
    if (c != 0)
        return sign(c);
    return na == nb ? 0 : (na < nb ? -1 : 1);
}
int dateFast(const std::string& a, const std::string& b)
{
    return sign(compareDateUtf8(a.data(), int(a.size()), b.data(), int(b.size())));
}

std::string utf8(const char16_t* s) { return QString::fromUtf16(s).toStdString(); }

}  // namespace

TEST(TextCollation, TrickyPairsKeepTheirOrder)
{
    const struct {
        std::string a, b;
        int expected;  // 2: whatever the decoding road gives
    } cases[] = {
        {"", "", 0},
        {"abc", "ABC", 0},
        {"abc   ", "ABC", 0},
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {utf8(u"Ａｂｃ"), "abc", 0},                     // full-width Latin reads as ASCII
        {utf8(u"ａ"), "B", -1},
        {utf8(u"～"), "~", 0},
        {utf8(u"Σίσυφος"), utf8(u"ΣΊΣΥΦΟΣ"), 0},          // Greek case pairs, final sigma
        {utf8(u"Привет"), utf8(u"ПРИВЕТ"), 0},            // Cyrillic
        {utf8(u"Ёж"), utf8(u"ёЖ  "), 0},
        {utf8(u"中文"), utf8(u"中文字"), -1},
        {utf8(u"中"), utf8(u"丮"), 1},                    // same first two bytes; zhong after ji
        {utf8(u"王医生"), utf8(u"王医生 "), 0},
        {utf8(u"王医生"), utf8(u"李医生"), 1},
        {"a" + utf8(u"中"), "A" + utf8(u"中") + " ", 0},
        {utf8(u"\U00020000"), utf8(u"\uE000"), -1},       // as UTF-16: a surrogate is below U+E000
        {utf8(u"\U00020000"), utf8(u"～"), 1},
        {utf8(u"\U00010400"), utf8(u"\U00010428"), -1},   // supplementary letters are not folded
        {utf8(u"\U0001F600x"), utf8(u"\U0001F600X"), 0},
        {utf8(u"\U0001F600"), utf8(u"\U0001F601"), -1},  // differ in the last byte only
        {utf8(u"ß"), "ss", 1},
        {utf8(u"é"), "e", 1},
        {utf8(u"ǅ"), utf8(u"ǆ"), 2},
        {utf8(u"İ"), "i", 2},
        {"\xff", "a", 2},                                 // invalid bytes
        {"a\xff", "a\xfe", 2},
        {"ab\xe4\xb8", "ab" + utf8(u"中"), 2},            // a cut character
        {"ab\xe4\xb8" "A", "ab\xe4\xb8\xad", 2},
        {"x\xe4\xb8", "x\xe4\xb8" "A", 2},
        {"\xe4\xb8" "A", "\xe4\xb8" "B", 2},
        {"\xe4", "\xe4" "a", 2},
        {"\xc0\xaf", "/", 2},                             // overlong
        {"\xed\xa0\x80", "\xef\xbf\xbd", 2},              // an encoded surrogate
        {"\xf4\x90\x80\x80", "a", 2},                     // above U+10FFFF
        {"\xef\xbf\xbf", "\xef\xbf\xbe", 2},              // noncharacters
        {"\xef\xbb\xbf" "a", "a", 2},                     // a byte order mark
        {"\x80\x80" "a", "\x80\x80" "b", 2},
        {utf8(u"中") + "\xff", utf8(u"中"), 2},
        // past the first eight bytes, a blank or a control character where they differ
        {"R100000123", "r100000124", -1},
        {"0123456789abcdefX", "0123456789ABCDEFx", 0},
        {"0123456789abcdef  ", "0123456789ABCDEF\x01", -1},
        {"AB  ", "AB\x01", -1},
        {"AB ", "AB!", -1},
        {utf8(u"王伟医生王伟医生李"), utf8(u"王伟医生王伟医生王"), -1},
        {utf8(u"王伟医生王伟医生") + "a", utf8(u"王伟医生王伟医生") + "B", -1},
        {utf8(u"医生㐀"), utf8(u"医生鿿"), -1},                // the ends of the ideograph blocks
        {utf8(u"医生中"), utf8(u"医生ｚ"), 1},  // full-width z reads as z
        // one-byte codes, and differences on either side of the four-byte step
        {"A", "B", -1},
        {"b", "A", 1},
        {"a", "A", 0},
        {"I", "i ", 0},
        {"B", " ", 1},
        {" ", "\x01", -1},
        {"abcd", "abcD ", 0},
        {"abcdE", "abcdf", -1},
        {"abcdefghijkL", "abcdefghijkm", -1},
        {"abcdefghijk ", "abcdefghijk\x01", -1},
    };
    for (const auto& c : cases) {
        const int old = textDecoded(c.a, c.b);
        if (c.expected != 2) {
            EXPECT_EQ(old, c.expected) << c.a << " | " << c.b;
        }
        EXPECT_EQ(textFast(c.a, c.b), old) << c.a << " | " << c.b;
        EXPECT_EQ(textFast(c.b, c.a), -old) << c.b << " | " << c.a;
        // the decoding road is compareText over QString
        const QString qa = QString::fromStdString(c.a), qb = QString::fromStdString(c.b);
        EXPECT_EQ(sign(compareText(qa, qb)), old) << c.a << " | " << c.b;
        EXPECT_EQ(sameKey(c.a, c.b), old == 0) << c.a << " | " << c.b;
    }
}

TEST(TextCollation, IdeographsFollowPinyinAndKeepTheirPlaceAmongOtherCharacters)
{
    // sorted as a Chinese collation of the server sorts them: by the common reading, the same
    // reading in GB 2312's order, ideographs without a reading after those with one
    const std::vector<std::string> sorted = {
        "Li", "li na", utf8(u"ＬＩＵ"), utf8(u"あ"), utf8(u"阿依"), utf8(u"白雪"), utf8(u"陈静"), utf8(u"单田芳"),
        utf8(u"黄勇"), utf8(u"李娜"), utf8(u"李晓明"), utf8(u"李小红"), utf8(u"李小红a"), utf8(u"刘洋"), utf8(u"陆军"),
        utf8(u"璐璐"), utf8(u"欧阳娜娜"), utf8(u"王芳"), utf8(u"张伟"), utf8(u"赵敏"), utf8(u"周杰"), utf8(u"鿿"),
        utf8(u"가"), utf8(u"\U00020000"), utf8(u"\uF900"),  // a compatibility ideograph by its code point
    };
    for (std::size_t i = 0; i < sorted.size(); ++i)
        for (std::size_t j = 0; j < sorted.size(); ++j) {
            const int want = i < j ? -1 : i > j ? 1 : 0;
            const std::string& a = sorted[i];
            const std::string& b = sorted[j];
            EXPECT_EQ(textFast(a, b), want) << a << " | " << b;
            EXPECT_EQ(textDecoded(a, b), want) << a << " | " << b;
            EXPECT_EQ(sign(compareText(QString::fromStdString(a), QString::fromStdString(b))), want) << a << " | " << b;
        }
    // letter case, width and trailing blanks as before
    for (const auto& [a, b] : {std::pair{utf8(u"李小红 "), utf8(u"李小红")}, {utf8(u"李ＸＨ"), utf8(u"李xh  ")}})
        EXPECT_EQ(textFast(a, b), 0) << a << " | " << b;
}

TEST(TextCollation, RandomMixedTextKeepsItsOrder)
{
    const std::vector<std::string> fragments = {
        "a", "A", "z", "Z", "m", "0", "9", " ", "  ", "~", "_", "-", "\x01", "\t",
        utf8(u"中"), utf8(u"文"), utf8(u"医"), utf8(u"生"), utf8(u"丮"), utf8(u"王"),
        utf8(u"Ａ"), utf8(u"ａ"), utf8(u"Ｚ"), utf8(u"～"), utf8(u"０"),
        utf8(u"Σ"), utf8(u"σ"), utf8(u"ς"), utf8(u"Ω"), utf8(u"ω"), utf8(u"Ж"), utf8(u"ж"), utf8(u"Ё"), utf8(u"ё"),
        utf8(u"é"), utf8(u"É"), utf8(u"ß"), utf8(u"İ"), utf8(u"ǅ"),
        utf8(u"\U00020000"), utf8(u"\U0001F600"), utf8(u"\U00010400"), utf8(u"\U00010428"), utf8(u"\uE000"),
        utf8(u"\uFFFD"), "\xff", "\x80", "\xe4\xb8", "\xc0\xaf", "\xed\xa0\x80", "\xef\xbf\xbf", "\xef\xbb\xbf",
    };
    std::mt19937 rng(12345);
    auto fragment = [&] { return fragments[rng() % fragments.size()]; };
    auto text = [&](int most) {
        std::string s;
        for (int n = int(rng() % unsigned(most + 1)); n > 0; --n)
            s += fragment();
        return s;
    };
    int mismatches = 0;
    for (int i = 0; i < 5000 && mismatches < 10; ++i) {
        // a shared start, so that the differences come after equal runs of bytes
        const std::string prefix = text(3);
        std::string a = prefix + text(4), b = prefix + text(4);
        if (rng() % 4 == 0) {  // a copy differing in case or trailing blanks only
            b = a;
            for (char& ch : b)
                if (ch >= 'a' && ch <= 'z' && rng() % 2)
                    ch = char(ch - 32);
            b.append(rng() % 3, ' ');
        }
        const int old = textDecoded(a, b);
        if (textFast(a, b) != old || textFast(b, a) != -old || sameKey(a, b) != (old == 0)) {
            ++mismatches;
            ADD_FAILURE() << "[" << a << "] [" << b << "] decoded " << old << " fast " << textFast(a, b);
        }
    }
}

TEST(DateCollation, CanonicalTextsCompareAsTheyDidThroughNormalising)
{
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"2026-01-05 00:00:00", "2026-1-5", 0},
        {"2026-01-05 00:00:00.000", "2026-01-05 00:00:00", 0},
        {"2026-01-05 00:00:00.000", "2026-01-05 00:00:00.500", -1},
        {"2026-01-05 00:00:00.000", "2026-01-05 00:00:00.000", 0},
        {"2026-01-05 23:59:59.999", "2026-01-06 00:00:00.000", -1},
        {"2026-12-31 23:59:59", "2026-12-31 23:59:59.999", -1},
        {"2026-13-01 00:00:00", "2026-12-01 00:00:00", 1},  // not a date: as text
        {"2026-13-01 00:00:00.000", "2026-13-01 00:00:00", 1},
        {"2026-02-01 08:00:00", "2026/02/01 08:00", 0},
        {"2026-02-01 08:00:00", "2026-02-01T08:00:00", 0},
        {"2026-02-01 08:00:00", " 2026-02-01 08:00:00 ", 0},
        {"2026-02-01 08:00:00", "abc", -1},
        {"2026-01-01 00:00:00.000 ", "2026-01-01 08:00:00", -1},  // a bound with a blank after it
        {"2026-01-01 00:00:00.000 ", "2026-01-01 00:00:00", 0},
        {"2026-12-31 23:59:59.999", "2026-12-31 23:59:59 ", 1},
        {"2026-13-01 00:00:00 ", "2026-12-01 00:00:00", 1},
        {"2026-13-01 00:00:00 ", "2026-13-01 00:00:00", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dateReference(c.a, c.b), c.expected) << c.a << " | " << c.b;
        EXPECT_EQ(dateFast(c.a, c.b), c.expected) << c.a << " | " << c.b;
        EXPECT_EQ(dateFast(c.b, c.a), -c.expected) << c.b << " | " << c.a;
    }

    std::mt19937 rng(777);
    auto two = [&](int lo, int hi) {
        const int v = lo + int(rng() % unsigned(hi - lo + 1));
        return std::string(1, char('0' + v / 10)) + char('0' + v % 10);
    };
    auto date = [&] {
        std::string s = "2026-" + two(1, 13) + "-" + two(1, 3) + " " + two(0, 2) + ":" + two(0, 1) + ":" + two(0, 1);
        switch (rng() % 5) {
        case 0: s += ".000"; break;
        case 1: s += "." + std::to_string(rng() % 10) + "00"; break;
        case 2: s = s.substr(0, 10); break;  // a date alone
        case 3: s.append(1 + rng() % 2, ' '); break;
        default: break;
        }
        return s;
    };
    for (int i = 0; i < 5000; ++i) {
        const std::string a = date(), b = date();
        ASSERT_EQ(dateFast(a, b), dateReference(a, b)) << a << " | " << b;
    }
}

TEST(DateText, ShortRoadGivesTheTextOfTheParsedDate)
{
    const struct {
        const char* stored;
        const char* text;  // nullptr: the short road declines
    } cases[] = {
        {"2026-01-05 08:03:09", "2026-01-05 08:03:09"},
        {"2026-01-05", "2026-01-05 00:00:00"},
        {"2026-1-5 8:03", "2026-01-05 08:03:00"},
        {"2026/01/05 08:03:09", "2026-01-05 08:03:09"},
        {"2026-01-05T08:03:09", "2026-01-05 08:03:09"},
        {" 2026-01-05 08:03:09 ", "2026-01-05 08:03:09"},
        {"2026-01-05 08:03:09.000", "2026-01-05 08:03:09"},
        {"2026-01-05 08:03:09.0001", "2026-01-05 08:03:09"},  // below a millisecond
        {"2026-01-05 08:03:09.5", "2026-01-05 08:03:09.500"},
        {"2026-01-05 08:03:09.123456", "2026-01-05 08:03:09.123"},
        {"2024-02-29 00:00:00", "2024-02-29 00:00:00"},
        {"1900-01-01 00:00:00", "1900-01-01 00:00:00"},
        {"2099-12-31 23:59:59", "2099-12-31 23:59:59"},
        {"2026-02-30 00:00:00", nullptr},  // not a day: the value stays text
        {"2025-02-29", nullptr},
        {"0000-01-01", nullptr},
        {"1899-12-31 23:59:59", nullptr},  // outside the years checked
        {"2100-01-01 00:00:00", nullptr},
        {"2026-13-01 00:00:00", nullptr},
        {"not a date", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromLatin1(c.stored);
        QString fast;
        const bool taken = dateTextFast(stored, &fast);
        EXPECT_EQ(isCanonicalDateTime(stored), taken && fast == stored) << c.stored;
        EXPECT_EQ(taken, c.text != nullptr && dayKeepsWallTimes(parseDateTime(stored).date())) << c.stored;
        if (!taken)
            continue;
        EXPECT_EQ(fast, QString::fromLatin1(c.text)) << c.stored;
        EXPECT_EQ(fast, dateTimeText(parseDateTime(stored))) << c.stored;
    }

    // Every form of many random times against the long road.
    std::mt19937 rng(4242);
    auto pick = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    for (int i = 0; i < 20000; ++i) {
        QString s = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", pick(1890, 2110), pick(1, 12), pick(1, 31),
                                      pick(0, 23), pick(0, 59), pick(0, 59));
        switch (rng() % 4) {
        case 0: s += QString::asprintf(".%03d", pick(0, 999)); break;
        case 1: s.truncate(10); break;
        case 2: s.truncate(16); break;
        default: break;
        }
        QString fast;
        const bool taken = dateTextFast(s, &fast);
        if (taken) {
            ASSERT_EQ(fast, dateTimeText(parseDateTime(s))) << s.toStdString();
        }
        ASSERT_EQ(isCanonicalDateTime(s), taken && fast == s) << s.toStdString();
        const QByteArray utf8 = s.toUtf8();
        QString fromBytes;
        ASSERT_EQ(dateTextFastUtf8(utf8.constData(), utf8.size(), &fromBytes), taken) << s.toStdString();
        ASSERT_EQ(fromBytes, fast) << s.toStdString();
    }
    // Texts in the canonical places that are no time of a day, or not in its characters.
    for (const char16_t* text : {u"2026-01-05 24:00:00", u"2026-01-05 08:60:00", u"2026-01-05 08:03:60",
                                 u"２026-01-05 08:03:09", u"2026-01-05 08:03:09 ", u"2026-01-05 08:03:09.000",
                                 u"2026-01-05 08:03:09,500", u"2026-01-05T08:03:09"})
        EXPECT_FALSE(isCanonicalDateTime(QStringView(text))) << QString::fromUtf16(text).toStdString();
    EXPECT_TRUE(isCanonicalDateTime(u"2026-01-05 08:03:09.500"));
}

TEST(DateText, ZonesThatSkipWallTimesTakeTheLongRoad)
{
    const struct {
        const char* zone;
        bool keeps;
    } cases[] = {
        {"UTC", true},
        {"Etc/GMT-8", true},
        {"Europe/Berlin", false},
        {"Asia/Shanghai", false},  // daylight time from 1986 to 1991
        {"America/New_York", false},
        {"No/Such_Zone", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zoneKeepsWallTimes(QTimeZone(QByteArray(c.zone))), c.keeps) << c.zone;
}
