#include "platform/text/gbk.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace platform::text {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr int kLeadFirst = 0x81;
constexpr int kLeadLast = 0xFE;
constexpr int kTrailFirst = 0x40;
constexpr int kTrailLast = 0xFE;
constexpr int kTrailCount = kTrailLast - kTrailFirst + 1;

bool isLead(unsigned char b) { return b >= kLeadFirst && b <= kLeadLast; }
bool isTrail(unsigned char b) { return b >= kTrailFirst && b <= kTrailLast && b != 0x7F; }

// All pairs of one lead byte in one call to the converter: row[trail - 0x40] is the UTF-16 unit
// of (lead, trail), 0 where the pair is no character (and for trail 0x7F). A pair the converter
// refuses is skipped and the call goes on after it. False if the output cannot be matched to the
// pairs one unit each (then the caller converts the row pair by pair).
bool convertRow(iconv_t cd, int lead, std::array<char16_t, kTrailCount>& row)
{
    std::array<char, 2 * kTrailCount> in{};
    std::array<int, kTrailCount> trails{};
    std::size_t pairs = 0;
    for (int trail = kTrailFirst; trail <= kTrailLast; ++trail) {
        if (trail == 0x7F)
            continue;
        in[2 * pairs] = char(lead);
        in[2 * pairs + 1] = char(trail);
        trails[pairs++] = trail;
    }
    row.fill(0);
    std::array<char, 2 * kTrailCount> out{};
    std::size_t done = 0;  // pairs converted or skipped
    while (done < pairs) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inp = in.data() + 2 * done;
        std::size_t inLeft = 2 * (pairs - done);
        char* outp = out.data();
        std::size_t outLeft = out.size();
        const bool failed = iconv(cd, &inp, &inLeft, &outp, &outLeft) == std::size_t(-1);
        const std::size_t consumed = 2 * (pairs - done) - inLeft;
        const std::size_t written = out.size() - outLeft;
        if (consumed % 2 != 0 || written != consumed)
            return false;
        for (std::size_t k = 0; k < consumed / 2; ++k) {
            const auto lo = static_cast<unsigned char>(out[2 * k]);
            const auto hi = static_cast<unsigned char>(out[2 * k + 1]);
            row[std::size_t(trails[done + k] - kTrailFirst)] = char16_t(lo | (hi << 8));
        }
        done += consumed / 2;
        if (failed) {
            if (errno != EILSEQ && errno != EINVAL)
                return false;
            ++done;  // the converter refuses this pair: no character
        }
    }
    return true;
}

// Both directions of code page 936 for the Basic Multilingual Plane, taken from the C
// library's converter once, a row of pairs per call.
struct Tables {
    // decode[(lead - 0x81) * kTrailCount + (trail - 0x40)]: UTF-16 unit, 0 = no character.
    std::vector<char16_t> decode;
    // encode[unit]: 0 = no mapping (except for U+0000), < 0x100 one byte, else two bytes.
    std::vector<quint16> encode;
    char16_t single80 = 0;  // what byte 0x80 stands for (the euro sign), 0 if nothing

    Tables() : decode(std::size_t(kLeadLast - kLeadFirst + 1) * kTrailCount, 0), encode(0x10000, 0)
    {
        for (quint16 c = 0; c < 0x80; ++c)
            encode[c] = c;
        iconv_t cd = iconv_open("UTF-16LE", "CP936");
        if (cd == iconv_t(-1))
            return;  // no converter: ASCII only; everything else becomes '?' or U+FFFD
        const auto convert = [cd](const char* in, std::size_t len) -> char16_t {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char src[2] = {in[0], len > 1 ? in[1] : '\0'};
            char* inp = src;
            std::size_t inLeft = len;
            std::array<char, 8> out{};
            char* outp = out.data();
            std::size_t outLeft = out.size();
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == std::size_t(-1) || inLeft != 0
                || out.size() - outLeft != 2)
                return 0;
            const auto lo = static_cast<unsigned char>(out[0]);
            const auto hi = static_cast<unsigned char>(out[1]);
            return char16_t(lo | (hi << 8));
        };
        const char b80 = char(0x80);
        single80 = convert(&b80, 1);
        std::array<char16_t, kTrailCount> row{};
        for (int lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            if (!convertRow(cd, lead, row)) {
                for (int trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                    const char pair[2] = {char(lead), char(trail)};
                    row[std::size_t(trail - kTrailFirst)] = trail == 0x7F ? char16_t(0) : convert(pair, 2);
                }
            }
            for (int trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                const char16_t u = row[std::size_t(trail - kTrailFirst)];
                if (u == 0 || u == kReplacement)
                    continue;
                decode[std::size_t(lead - kLeadFirst) * kTrailCount + std::size_t(trail - kTrailFirst)] = u;
                if (encode[u] == 0)
                    encode[u] = quint16((lead << 8) | trail);
            }
        }
        if (single80 != 0 && encode[single80] == 0)
            encode[single80] = 0x80;
        iconv_close(cd);
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

// Calls sink(code) for each character of text: code < 0x100 is one byte, else two.
template <typename Sink>
void forEachCode(QStringView text, Sink&& sink)
{
    const Tables& t = tables();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            sink(quint16(u));
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;  // outside the code page: one '?' for the whole character
        const quint16 code = t.encode[u];
        sink(code == 0 ? quint16('?') : code);
    }
}

int codeLength(quint16 code) { return code < 0x100 ? 1 : 2; }

// Length in UTF-16 units of the first character of text at i (a surrogate pair counts as one).
qsizetype unitsAt(QStringView text, qsizetype i)
{
    return (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
}

quint16 codeOf(QStringView text, qsizetype i)
{
    const char16_t u = text[i].unicode();
    if (u < 0x80)
        return u;
    const quint16 code = tables().encode[u];
    return code == 0 ? quint16('?') : code;
}

}  // namespace

QByteArray encodeGbk(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    forEachCode(text, [&out](quint16 code) {
        if (code < 0x100) {
            out.append(char(code));
        } else {
            out.append(char(code >> 8));
            out.append(char(code & 0xFF));
        }
    });
    return out;
}

QString decodeGbk(QByteArrayView bytes)
{
    const Tables& t = tables();
    QString out;
    out.resize(bytes.size());
    QChar* dst = out.data();
    qsizetype w = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            dst[w++] = QChar(b);
        } else if (b == 0x80) {
            dst[w++] = QChar(t.single80 != 0 ? t.single80 : kReplacement);
        } else if (isLead(b) && i + 1 < n && isTrail(static_cast<unsigned char>(bytes[i + 1]))) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            const char16_t u = t.decode[std::size_t(b - kLeadFirst) * kTrailCount + std::size_t(trail - kTrailFirst)];
            dst[w++] = QChar(u != 0 ? u : kReplacement);
            ++i;
        } else {
            // a lone lead byte or 0xFF: only this byte is lost, the next one starts afresh
            dst[w++] = QChar(kReplacement);
        }
    }
    out.truncate(w);
    return out;
}

qsizetype gbkByteLength(QStringView text)
{
    qsizetype len = 0;
    forEachCode(text, [&len](quint16 code) { len += codeLength(code); });
    return len;
}

QString gbkLeftBytes(QStringView text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const int len = codeLength(codeOf(text, i));
        if (bytes + len > maxBytes)
            break;
        bytes += len;
        i += unitsAt(text, i);
    }
    return text.left(i).toString();
}

QString gbkPadRight(QStringView text, qsizetype width)
{
    QString s = gbkLeftBytes(text, width);
    const qsizetype missing = width - gbkByteLength(s);
    if (missing > 0)
        s.append(QString(missing, QLatin1Char(' ')));
    return s;
}

QString gbkPadLeft(QStringView text, qsizetype width)
{
    QString s = gbkLeftBytes(text, width);
    const qsizetype missing = width - gbkByteLength(s);
    if (missing > 0)
        s.prepend(QString(missing, QLatin1Char(' ')));
    return s;
}

}  // namespace platform::text
