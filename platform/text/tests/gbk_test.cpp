/*
 * Checks the GBK functions in two ways: against small tables of known text and bytes, and against
 * the C library's iconv for the double-byte codes and for single UTF-16 units from 0x80 up. The
 * hand-written cases fix the rules at the edges, such as unmappable characters, broken byte
 * sequences and cuts inside a character. The iconv test guards the bulk of the tables and is
 * skipped where the system has no CP936 converter.
 */
#include "platform/text/gbk.h"

#include <array>
#include <gtest/gtest.h>
#include <iconv.h>
#include <vector>

using namespace platform::text;

// Stands in the global namespace, where QString lives, because GoogleTest finds PrintTo by
// argument-dependent lookup.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Takes ints because 0xD6 in a braced list of signed char would be a narrowing error.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}
}  // namespace

// Each row is checked in both directions and for its length. The euro sign is the odd one: a
// single byte, 0x80, outside ASCII.
TEST(Gbk, RoundTripOfChineseAsciiAndMixed)
{
    struct Case {
        QString text;
        QByteArray gbk;
    } cases[] = {
        {QString(), QByteArray()},
        {u"abc 123"_qs, "abc 123"},
        {u"中文"_qs, bytes({0xD6, 0xD0, 0xCE, 0xC4})},
        {u"门诊医生站"_qs, bytes({0xC3, 0xC5, 0xD5, 0xEF, 0xD2, 0xBD, 0xC9, 0xFA, 0xD5, 0xBE})},
        {u"A中b"_qs, bytes({'A', 0xD6, 0xD0, 'b'})},
        {u"€"_qs, bytes({0x80})},
        {u"，。"_qs, bytes({0xA3, 0xAC, 0xA1, 0xA3})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeGbk(c.text), c.gbk) << c.text.toStdString();
        EXPECT_EQ(decodeGbk(c.gbk), c.text) << c.text.toStdString();
        EXPECT_EQ(gbkByteLength(c.text), c.gbk.size()) << c.text.toStdString();
    }
}

TEST(Gbk, UnmappableCharactersBecomeQuestionMarks)
{
    // Thai, an emoji outside the BMP (one '?' for the surrogate pair) and a lone surrogate.
    const QString text = u"a\u0E01b"_qs + QString::fromUcs4(U"\U0001F600") + QChar(0xD800) + u"中"_qs;
    EXPECT_EQ(encodeGbk(text), QByteArray("a?b??") + bytes({0xD6, 0xD0}));
    EXPECT_EQ(gbkByteLength(text), 7);
}

TEST(Gbk, InvalidBytesDecodeToReplacementWithoutLosingWhatFollows)
{
    const QString r(QChar(0xFFFD));
    struct Case {
        QByteArray in;
        QString out;
    } cases[] = {
        {bytes({0xD6}), r},                                    // lead byte at the end
        {bytes({0xD6, '1'}), r + u"1"_qs},                     // lead byte before a digit
        {bytes({0xFF, 'x'}), r + u"x"_qs},                     // never a character
        {bytes({0xD6, 0x7F, 0xD6, 0xD0}), r + QChar(0x7F) + u"中"_qs},  // 0x7F is no trail byte
        {bytes({'a', 0xD6, 0xD0, 0xD6}), u"a中"_qs + r},
    };
    // A bad lead byte costs one U+FFFD and only itself: D6 31 gives U+FFFD and then '1', not one
    // replacement for both bytes.
    for (const Case& c : cases)
        EXPECT_EQ(decodeGbk(c.in), c.out) << c.in.toHex().toStdString();
}

// The second byte runs in steps of 7, which gives 256 * 37 = 9472 pairs in one run of bytes. Only
// lengths are compared, because U+FFFD encodes as '?': the text changes on the way back, but each
// character must still give one character.
TEST(Gbk, EveryByteSequenceDecodesAndReencodesStably)
{
    QByteArray all;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; b += 7) {
            all.append(char(a));
            all.append(char(b));
        }
    const QString once = decodeGbk(all);
    EXPECT_EQ(decodeGbk(encodeGbk(once)).size(), once.size());
}

// At width 3, 中文ab keeps 中 (2 bytes) and gets one blank, since 文 would need bytes 3 and 4. The
// emoji counts as one byte, its '?', so it fits in width 1 and must come through as a whole
// surrogate pair.
TEST(Gbk, CuttingAndPaddingKeepDoubleByteCharactersWhole)
{
    struct Case {
        QString text;
        qsizetype width;
        QString left;
        QString padRight;
        QString padLeft;
    } cases[] = {
        {u"中文ab"_qs, 3, u"中"_qs, u"中 "_qs, u" 中"_qs},
        {u"中文ab"_qs, 4, u"中文"_qs, u"中文"_qs, u"中文"_qs},
        {u"中文ab"_qs, 5, u"中文a"_qs, u"中文a"_qs, u"中文a"_qs},
        {u"a中"_qs, 2, u"a"_qs, u"a "_qs, u" a"_qs},
        {u"ab"_qs, 5, u"ab"_qs, u"ab   "_qs, u"   ab"_qs},
        {u"中"_qs, 1, QString(), u" "_qs, u" "_qs},
        {u"中"_qs, 0, QString(), QString(), QString()},
        {QString::fromUcs4(U"\U0001F600x"), 1, QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\U0001F600"),
         QString::fromUcs4(U"\U0001F600")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gbkLeftBytes(c.text, c.width), c.left) << c.text.toStdString() << " " << c.width;
        EXPECT_EQ(gbkPadRight(c.text, c.width), c.padRight) << c.text.toStdString() << " " << c.width;
        EXPECT_EQ(gbkPadLeft(c.text, c.width), c.padLeft) << c.text.toStdString() << " " << c.width;
        EXPECT_EQ(gbkByteLength(gbkPadRight(c.text, c.width)), c.width);
    }
}

// The tables are built with a row of pairs per converter call; here every pair goes to the C
// library's converter alone, and every double-byte code and every BMP unit must come out the same.
TEST(Gbk, TablesMatchTheConverterPairByPair)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    if (cd == iconv_t(-1))
        GTEST_SKIP() << "no CP936 converter";
    const auto convert = [cd](const char* in, std::size_t len) -> char16_t {
        // Resets the converter, so that a pair refused earlier leaves no state for this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char src[2] = {in[0], len > 1 ? in[1] : '\0'};
        char* inp = src;
        std::size_t inLeft = len;
        std::array<char, 8> out{};
        char* outp = out.data();
        std::size_t outLeft = out.size();
        // Accepts only input used up whole and exactly two bytes of output, which is one UTF-16
        // unit; 0 stands for no character.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == std::size_t(-1) || inLeft != 0 || out.size() - outLeft != 2)
            return 0;
        // The output is little-endian: D6 D0 gives the bytes 2D 4E, hence 0x4E2D.
        return char16_t(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
    };
    std::vector<quint16> encode(0x10000, 0);
    int mismatches = 0;
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            // 0x7F is no trail byte: such a pair decodes to two characters and cannot be compared
            // with one.
            if (trail == 0x7F)
                continue;
            const char pair[2] = {char(lead), char(trail)};
            char16_t u = convert(pair, 2);
            if (u == 0 || u == 0xFFFD) {
                u = 0xFFFD;
            } else {
                ++characters;
                // Where several codes give the same character, the first one met, which is the
                // lowest, is the expected encoding.
                if (encode[u] == 0)
                    encode[u] = quint16((lead << 8) | trail);
            }
            // Every mismatch is counted, but only the first nine are printed; the encoding loop
            // below shares the counter.
            if (decodeGbk(QByteArrayView(pair, 2)) != QString(QChar(u)) && ++mismatches < 10)
                ADD_FAILURE() << "decode " << std::hex << lead << " " << trail;
        }
    }
    const char b80 = char(0x80);
    const char16_t euro = convert(&b80, 1);
    // The single byte is expected only if no double-byte code has claimed the character.
    if (euro != 0 && encode[euro] == 0)
        encode[euro] = 0x80;
    iconv_close(cd);
    EXPECT_GT(characters, 20000);
    EXPECT_EQ(decodeGbk(QByteArrayView(&b80, 1)), QString(QChar(euro != 0 ? euro : char16_t(0xFFFD))));
    for (int u = 0x80; u < 0x10000; ++u) {
        const quint16 code = encode[std::size_t(u)];
        QByteArray expected;
        // Units without a code, lone surrogates among them, must encode as '?'.
        if (code == 0)
            expected = "?";
        else if (code < 0x100)
            expected.append(char(code));
        else
            expected.append(char(code >> 8)).append(char(code & 0xFF));
        const QChar c{char16_t(u)};
        if (encodeGbk(QStringView(&c, 1)) != expected && ++mismatches < 10)
            ADD_FAILURE() << "encode U+" << std::hex << u;
    }
    EXPECT_EQ(mismatches, 0);
}
