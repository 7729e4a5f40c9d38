#include "platform/service/literals.h"

#include "platform/automation/error.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace platform::service {

QString SqlText(const QString& text)
{
    if (text.contains(QChar(u'\0')))
        throw platform::automation::Error(platform::automation::hr::InvalidArg, QStringLiteral("A text argument holds a NUL character; no statement was run."));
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

QString SqlShort(short value) { return QString::number(value); }
QString SqlLong(int value) { return QString::number(value); }

QString SqlFloat(float value)
{
    char shortest[64];
    const auto res = std::to_chars(shortest, shortest + sizeof shortest - 1, value);
    *res.ptr = '\0';
    const double widened = std::strtod(shortest, nullptr);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%f", widened);
    return QString::fromLatin1(buf);
}

QString SqlCurrency(platform::runtime::Currency value)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%lf", value.toDouble());
    return QString::fromLatin1(buf);
}

QString SqlDate(const QDateTime& value)
{
    QDateTime v = value;
    if (v.time().msec() >= 500)
        v = v.addMSecs(1000 - v.time().msec());
    const QDate d = v.date();
    const QTime t = v.time();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                  t.second());
    return QString::fromLatin1(buf);
}

}  // namespace platform::service
