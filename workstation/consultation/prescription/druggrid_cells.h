#pragma once
// Small readers of the drug grid's cells and the shared caches, used by the grid's layout,
// entry, keys and arithmetic.

#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/caches.h"

#include <QString>

namespace Consultation::druggrid {

inline const QString& western()
{
    static const QString s = QStringLiteral("西药");
    return s;
}
inline const QString& herbal()
{
    static const QString s = QStringLiteral("中药");
    return s;
}

// A cache value as text; Null and Empty read as "".
inline QString cacheText(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

// Field 1 of the first entry of a cache, "" when the cache is empty.
template <typename Table>
QString firstName(const Table& table)
{
    return table.isEmpty() ? QString() : cacheText(table.at(1, 0));
}

// Field 1 of every entry joined with "|".
template <typename Table>
QString nameList(const Table& table)
{
    QStringList names;
    for (int i = 0; i < table.columns(); ++i)
        names << cacheText(table.at(1, i));
    return names.join(u'|');
}

// A cell as a number when it holds one (the runtime's numeric test), else false.
inline bool numberIn(const QString& text, double& value)
{
    if (!platform::runtime::IsNumeric(text))
        return false;
    value = platform::runtime::CDbl(text);
    return true;
}

// The ceiling of a quotient: its integer part, plus 1 when it is not whole. Raises the
// runtime's Overflow beyond 32 bits.
inline qint32 ceilingOf(double q)
{
    const double whole = platform::runtime::Int(q);
    return platform::runtime::CLng(whole + (q != whole ? 1.0 : 0.0));
}

}  // namespace Consultation::druggrid
