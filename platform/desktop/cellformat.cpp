/*
 * Turns a raw cell text into its displayed form according to a mask, keeping no state between
 * calls. The mask alone decides the path: a date letter in it leads to date formatting, anything
 * else to number formatting. Numbers are rounded as decimal text rather than as doubles, then
 * trimmed, padded and grouped as the mask asks. Text that cannot be parsed comes back unchanged,
 * spaces included.
 */
#include "platform/desktop/cellformat.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace platform::desktop {

namespace {

bool isDateMask(const QString& format)
{
    // One of these letters anywhere, in either case, is enough. Characters outside Latin-1 convert
    // to zero and so never match.
    for (QChar ch : format) {
        const char c = ch.toLower().toLatin1();
        if (c == 'y' || c == 'd' || c == 'h' || c == 's' || c == 'n' || c == 'm')
            return true;
    }
    return false;
}

QString formatDate(const QString& raw, const QString& format)
{
    const QString text = raw.trimmed();
    QDateTime value;
    // The first pattern that matches the whole text wins; a date-only pattern leaves the time at
    // midnight.
    for (const char* pattern : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd H:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                                "yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd", "yyyy-M-d H:mm:ss", "yyyy-M-d"}) {
        value = QDateTime::fromString(text, QString::fromLatin1(pattern));
        if (value.isValid())
            break;
    }
    if (!value.isValid())
        return raw;
    QString out;
    // Tells minutes from months, since both may be written with m. In "YYYY-MM-DD HH:MM:SS" the
    // first MM follows a year and gives the month; the second follows HH, with the colon leaving
    // the flag alone, and gives minutes.
    bool lastWasHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c)
            ++run;
        const auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
        if (c == 'y') {
            // Four or more letters give the full year, fewer its last two digits: 2024 becomes
            // "24" under "yy".
            out += run >= 4 ? QString::number(value.date().year()) : two(value.date().year() % 100);
        } else if (c == 'd') {
            out += run >= 2 ? two(value.date().day()) : QString::number(value.date().day());
        } else if (c == 'h') {
            out += run >= 2 ? two(value.time().hour()) : QString::number(value.time().hour());
        } else if (c == 'n' || (c == 'm' && lastWasHour)) {
            out += run >= 2 ? two(value.time().minute()) : QString::number(value.time().minute());
        } else if (c == 'm') {
            out += run >= 2 ? two(value.date().month()) : QString::number(value.date().month());
        } else if (c == 's') {
            out += run >= 2 ? two(value.time().second()) : QString::number(value.time().second());
        } else {
            out += format.mid(i, run);
        }
        if (c.isLetter())
            lastWasHour = c == 'h';
        i += run;
    }
    return out;
}

// Rounds a plain decimal digit text ("123.456") to `decimals` places, halves away from zero.
QString roundDigits(const QString& digits, int decimals)
{
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    QString fracPart = digits.section(QLatin1Char('.'), 1);
    // Nothing to round off, only zeros to add. This also keeps the digit lookup below within the
    // text.
    if (fracPart.size() <= decimals)
        return intPart + QLatin1Char('.') + fracPart.leftJustified(decimals, QLatin1Char('0'));
    const bool up = fracPart.at(decimals) >= QLatin1Char('5');
    QString all = intPart + fracPart.left(decimals);
    // The carry runs left through nines, with the point taken out. "9.996" to 2 places starts as
    // "999", turns to "000", gains a leading 1 and is split again as "10.00".
    if (up) {
        qsizetype i = all.size() - 1;
        while (i >= 0) {
            if (all.at(i) == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
                --i;
            } else {
                all[i] = QChar(all.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(QLatin1Char('1'));
    }
    return all.left(all.size() - decimals) + QLatin1Char('.') + all.right(decimals);
}

QString formatNumber(const QString& raw, const QString& format)
{
    bool ok = false;
    const double value = raw.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return raw;

    const qsizetype first = format.indexOf(QRegularExpression(QStringLiteral("[#0.,]")));
    // A mask without a number placeholder is shown literally in place of the number.
    if (first < 0)
        return format;
    qsizetype last = first;
    while (last + 1 < format.size() && QStringLiteral("#0.,").contains(format.at(last + 1)))
        ++last;
    const QString prefix = format.left(first);
    const QString suffix = format.mid(last + 1);
    const QString core = format.mid(first, last - first + 1);
    const qsizetype dot = core.indexOf(QLatin1Char('.'));
    const QString intMask = dot < 0 ? core : core.left(dot);
    const QString decMask = dot < 0 ? QString() : core.mid(dot + 1);
    const bool grouping = intMask.contains(QLatin1Char(','));
    const int minInt = int(intMask.count(QLatin1Char('0')));
    const int decimals = int(decMask.count(QLatin1Char('0')) + decMask.count(QLatin1Char('#')));
    // A # before the last 0 counts as required too: ".#0" always shows two decimals, while ".0#"
    // may drop the second.
    const int minDec = int(decMask.lastIndexOf(QLatin1Char('0')) + 1);

    // Fifteen significant digits first, as the original rounds the decimal form.
    QString digits = QString::number(std::abs(value), 'g', 15);
    // Very small or large values come out with an exponent, which the digit rounding cannot read,
    // so they are written again in plain form. An ordinary 1.005 stays "1.005" here and gives
    // "1.01" under "0.00".
    if (digits.contains(QLatin1Char('e')))
        digits = QString::number(std::abs(value), 'f', 15);
    if (!digits.contains(QLatin1Char('.')))
        digits += QLatin1Char('.');
    digits = roundDigits(digits, decimals);
    QString intDigits = digits.section(QLatin1Char('.'), 0, 0);
    QString decDigits = digits.section(QLatin1Char('.'), 1);
    // All leading zeros go first and the mask's own zeros come back after, so 0.5 is ".50" under
    // "#.00" and "0.50" under "0.00".
    while (intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);
    if (intDigits.size() < minInt)
        intDigits = intDigits.rightJustified(minInt, QLatin1Char('0'));
    while (decDigits.size() > minDec && decDigits.endsWith(QLatin1Char('0')))
        decDigits.chop(1);
    if (grouping) {
        // Working from the right keeps the remaining positions valid after each insertion:
        // "1234567" becomes "1234,567", then "1,234,567".
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, QLatin1Char(','));
    }
    QString body = intDigits;
    if (dot >= 0)
        body += QLatin1Char('.') + decDigits;
    // Judged on the rounded digits, so -0.001 under "0.00" shows "0.00" without a minus. Otherwise
    // the minus stands before the prefix.
    const bool zero = !QString(intDigits + decDigits).contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (value < 0 && !zero ? QStringLiteral("-") : QString()) + prefix + body + suffix;
}

}  // namespace

QString formatCell(const QString& raw, const QString& format)
{
    if (raw.isEmpty() || format.isEmpty())
        return raw;
    if (isDateMask(format))
        return formatDate(raw, format);
    return formatNumber(raw, format);
}

}  // namespace platform::desktop
