/*
 * Sets up the masked date box and converts between its shown text and a QDate.
 */
#include "platform/desktop/maskedit.h"

namespace platform::desktop {

DateMaskEdit::DateMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    // The part after the semicolon makes "0" the prompt for empty places.
    setInputMask(QStringLiteral("0000-00-00;0"));
    setText(QString());
}

QString DateMaskEdit::clipText() const
{
    // text() would drop the prompt "0" along with typed zeros.
    QString digits = displayText();
    digits.remove(QLatin1Char('-'));
    return digits;
}

QDate DateMaskEdit::date() const
{
    // Month or day 00 does not exist, so "2024-03-00" gives an invalid date.
    return QDate::fromString(maskedText(), QStringLiteral("yyyy-MM-dd"));
}

void DateMaskEdit::setDate(const QDate& date)
{
    if (date.isValid())
        setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    else
        clearDate();
}

void DateMaskEdit::clearDate()
{
    setText(QString());
}

}  // namespace platform::desktop
