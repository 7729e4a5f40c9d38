#include "dictinput/phonetic.h"

#include "dictinput/classids.h"
#include "dictinput/syllabletable.h"
#include "platform/seams/seams.h"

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

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

}  // namespace

QString MakeInitials(QStringView text)
{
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
                out.append(u' ');
            }
        }
    }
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
