/*
 * Turns values into the SQL text that statement fragments take in: texts get their apostrophes
 * doubled, numbers go through numberLiteral, and a date is rounded to whole seconds.
 */
#include "platform/service/literals.h"

#include "platform/automation/error.h"
#include "platform/data/literals.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace platform::service {

QString SqlText(const QString& text)
{
    if (text.contains(QChar(u'\0')))
        throw platform::automation::Error(platform::automation::hr::InvalidArg, QStringLiteral("A text argument holds a NUL character; no statement was run."));
    return platform::data::doubledQuotes(text);
}

QString SqlShort(short value) { return platform::data::numberLiteral(int(value)); }
QString SqlLong(int value) { return platform::data::numberLiteral(value); }

QString SqlFloat(float value)
{
    char shortest[64];
    // to_chars writes no terminator, so the range stops one byte short to leave room for the NUL
    // strtod needs.
    const auto res = std::to_chars(shortest, shortest + sizeof shortest - 1, value);
    *res.ptr = '\0';
    return platform::data::numberLiteral(std::strtod(shortest, nullptr));
}

QString SqlCurrency(platform::runtime::Currency value) { return platform::data::numberLiteral(value.toDouble()); }

QString SqlDate(const QDateTime& value)
{
    QDateTime v = value;
    // The carry runs through clock and calendar: 23:59:59.500 gains 500 ms and becomes 00:00:00 of
    // the next day, while .499 is simply not printed.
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
