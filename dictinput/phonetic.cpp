/*
 * Turns Chinese text into phonetic input codes, either one initial per character or whole
 * syllables separated by blanks, and offers both to automation callers through GetPhonetic. Both
 * conversions keep ASCII letters, digits, blank, "." and "%", and drop characters that have no row
 * in the syllable table. The initials normally come from a table built once for all UTF-16 units,
 * while syllables are looked up character by character. GetPhonetic remembers its last non-empty
 * text in ZiChuan, so a call without text converts that again.
 */
#include "dictinput/phonetic.h"

#include "dictinput/classids.h"
#include "dictinput/syllabletable.h"
#include "platform/seams/seams.h"

#include <array>
#include <exception>

namespace pellary {
namespace {

using namespace platform::automation;

constexpr bool keptAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u' ' ||
           c == u'.' || c == u'%';
}

// Ideographic space, "、", "，" and "－" vanish without a look-up.
constexpr bool skipped(char16_t c) { return c == 0x3000 || c == 0x3001 || c == 0xFF0C || c == 0xFF0D; }

bool isBlank(QChar c) { return c == u' '; }

// Strips U+0020 alone, at both ends; tabs and other white space stay. A string of blanks ends with
// b equal to e and gives an empty result.
QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// What MakeInitials writes for each UTF-16 unit: the unit itself for kept ASCII, its row's
// initial for a character in a row, 0 for nothing. Made once, on the first look-up.
const std::array<quint8, 65536>& initialsTable()
{
    static const auto table = [] {
        std::array<quint8, 65536> t{};
        // The counter is wider than 16 bits because a char16_t could not pass 0xFFFF and the loop
        // would not end. Entry 0 keeps its zero, so a NUL is dropped.
        for (char32_t c = 1; c <= 0xFFFF; ++c) {
            const auto u = char16_t(c);
            if (c <= 0x7F)
                t[c] = keptAscii(u) ? quint8(c) : 0;
            else if (!skipped(u))
                if (const int row = syllableRowOf(u))
                    t[c] = quint8(syllableInitial(row));
        }
        return t;
    }();
    return table;
}

}  // namespace

QString MakeInitials(QStringView text)
{
    // Empty text, or a syllable table reported as faulted, takes the slower path below, which
    // looks up just the characters the text holds instead of building the table for all units.
    if (!text.isEmpty() && !syllableTableFaulted()) {
        // One table read a unit and a store that is kept only when the unit gives a letter.
        const quint8* const table = initialsTable().data();
        // A unit gives at most one letter, so the text's length is enough room. The buffer may
        // start uninitialized because truncate cuts off what was not written.
        QString out(text.size(), Qt::Uninitialized);
        char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
        char16_t* d = begin;
        const char16_t* const src = text.utf16();
        for (qsizetype i = 0, n = text.size(); i < n; ++i) {
            const quint8 v = table[src[i]];
            *d = v;
            // The store above is unconditional and the position moves on just for a non-zero
            // value, so a dropped unit is overwritten by the next. For "A-1" the "-" writes 0 at
            // index 1, "1" replaces it, and truncate(2) leaves "A1".
            d += v != 0;
        }
        out.truncate(d - begin);
        return out;
    }
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 1 && c <= 0x7F) {
            if (keptAscii(c))
                out.append(ch);
        } else if (!skipped(c)) {
            if (const int row = syllableRowOf(c))
                out.append(QChar(syllableInitial(row)));
        }
    }
    return out;
}

QString MakeSyllables(QStringView text)
{
    QString out;
    out.reserve(text.size() * 4);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 1 && c <= 0x7F) {
            if (keptAscii(c))
                out.append(ch);
        } else if (!skipped(c)) {
            if (const int row = syllableRowOf(c)) {
                out.append(syllableText(row));
                // The blank follows the syllable, so ASCII after a character is set apart but
                // ASCII before it is not: "1", a character and "2" give "1", the syllable, a blank
                // and "2".
                out.append(u' ');
            }
        }
    }
    // Removes the blank after a final syllable, and with it blanks the text itself began or ended
    // with.
    return trimBlanks(out);
}

const ClassInfo& GetPhonetic::info()
{
    static const ClassInfo ci = ClassBuilder<GetPhonetic>(QStringLiteral("Pellary.GetPhonetic"),
                                                          classid::GetPhonetic, interfaceid::GetPhonetic)
                                    .interfaceName(QStringLiteral("_GetPhonetic"))
                                    .property("pym", &GetPhonetic::pym)
                                    .property("ZiChuan", &GetPhonetic::ZiChuan)
                                    .method("GetHead", &GetPhonetic::GetHead, {optional("ZiChuan")})
                                    .method("GetPYM", &GetPhonetic::GetPYM, {optional("ZiChuan")})
                                    .build();
    return ci;
}

// Empty text means the text already in ZiChuan, set by an earlier call or through the property.
// False, with pym cleared, means there is nothing to convert.
bool GetPhonetic::takeText(const QString& text)
{
    if (!text.isEmpty())
        ZiChuan = text;
    if (ZiChuan.isEmpty()) {
        pym.clear();
        return false;
    }
    return true;
}

QString GetPhonetic::GetHead(const QString& text)
{
    if (!takeText(text))
        return {};
    try {
        return MakeInitials(ZiChuan);
    } catch (const Error& e) {
        platform::seams::messageBox(nullptr, platform::seams::Icon::None, QStringLiteral("Pellary"), e.description());
    } catch (const std::exception& e) {
        platform::seams::messageBox(nullptr, platform::seams::Icon::None, QStringLiteral("Pellary"),
                                    QString::fromUtf8(e.what()));
    }
    return {};
}

// Unlike GetHead, a standard exception here gives an empty string without a message box.
QString GetPhonetic::GetPYM(const QString& text)
{
    if (!takeText(text))
        return {};
    try {
        return MakeSyllables(ZiChuan);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace pellary
