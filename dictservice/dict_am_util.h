#pragma once
#include "dictservice/frame.h"

// Small helpers shared by the dictionary classes Administration … Measures.
namespace quillet::dictam {

using platform::automation::ClassInfo;

inline QString q(const QString& v) { return SqlText(v); }
inline QString q(const QVariant& v) { return SqlText(optionalText(v)); }

// A given optional 16-bit argument as its decimal text (parsed, so only a number enters the
// statement); a left-out one stays left out.
inline QVariant shortArg(const QVariant& v)
{
    if (!given(v))
        return v;
    using platform::automation::Type;
    return SqlShort(platform::automation::coerce(v, Type::Int16).value<short>());
}

// Text of a refused call that would change every row of a table.
inline QString refusedDelete(const char* table, const char* key)
{
    return QStringLiteral("Delete refused: no %1 given, which would remove every row of %2; nothing was deleted.")
        .arg(QLatin1StringView(key), QLatin1StringView(table));
}

}  // namespace quillet::dictam
