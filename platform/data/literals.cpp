/*
 * Turns values into SQL literals: textLiteral wraps the result of doubledQuotes, while numbers and
 * dates are formatted without it.
 */
#include "platform/data/literals.h"

#include "platform/runtime/conversions.h"

#include <cstdio>

namespace platform::data {

QString doubledQuotes(const QString& text)
{
    // Returning the QString itself shares its data, so the common case allocates nothing.
    if (!text.contains(u'\''))
        return text;
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        out.append(c);
        if (c == u'\'')
            out.append(c);
    }
    return out;
}

QString textLiteral(const QString& text) { return u'\'' + doubledQuotes(text) + u'\''; }

QString numberLiteral(int value) { return QString::number(value); }
QString numberLiteral(qint64 value) { return QString::number(value); }

QString numberLiteral(double value)
{
    // A sign, the point, six decimals and the closing NUL bring that to 318, so snprintf cuts
    // nothing off.
    char buf[400];  // the widest double in "%f" has 309 digits before the point
    std::snprintf(buf, sizeof buf, "%f", value);
    return QString::fromLatin1(buf);
}

QString dateLiteral(const QDateTime& value) { return u'\'' + platform::runtime::toSqlText(value) + u'\''; }

}  // namespace platform::data
