/*
 * Keeps the full date-time apart from what the editor shows, so hidden parts survive. Values set
 * in code are stored, then displayed with a flag raised that makes the edit handler ignore Qt's
 * change signal. User edits arrive without the flag, are merged into the stored value and
 * announced as made by the user.
 */
#include "platform/desktop/datepicker.h"

#include "platform/runtime/conversions.h"

namespace platform::desktop {

DatePicker::DatePicker(QWidget* parent) : QDateTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    value_ = dateTime();
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &DatePicker::edited);
}

QSize DatePicker::sizeHint() const { return QDateTimeEdit::sizeHint() + QSize(2, 0); }

QSize DatePicker::minimumSizeHint() const { return QDateTimeEdit::minimumSizeHint() + QSize(2, 0); }

void DatePicker::display(const QDateTime& value)
{
    setting_ = true;
    setDateTime(value);
    setting_ = false;
}

void DatePicker::setValue(const QDateTime& value)
{
    if (!value.isValid() || value == value_)
        return;
    // Stored before the signal goes out, so its receivers already read the new value.
    setValueQuietly(value);
    emit dateChange(false);
}

void DatePicker::setValueQuietly(const QDateTime& value)
{
    if (!value.isValid())
        return;
    value_ = value;
    display(value);
}

void DatePicker::edited(const QDateTime& shown)
{
    if (setting_)
        return;
    // The parts the display leaves out keep their value.
    const Sections sections = displayedSections();
    // With only the date shown, 2024-03-05 14:30 edited to 2024-03-06 becomes 2024-03-06 14:30.
    QDateTime next = value_;
    if (sections & DateSections_Mask)
        next.setDate(shown.date());
    if (sections & TimeSections_Mask)
        next.setTime(shown.time());
    if (next == value_)
        return;
    value_ = next;
    emit dateChange(true);
}

QString DatePicker::valueText() const
{
    return platform::runtime::CStr(value_);
}

bool DatePicker::setValueText(const QString& text)
{
    QDateTime value;
    try {
        value = platform::runtime::CDate(text);
    } catch (const platform::runtime::ConversionError&) {
        return false;
    }
    if (!value.isValid())
        return false;
    // An unchanged value still returns true, but sends no signal.
    setValue(value);
    return true;
}

}  // namespace platform::desktop
