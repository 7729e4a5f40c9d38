#pragma once
// A date (and time) picker with the value semantics of the original toolkit's picker:
// the value is a date-time whose time is kept when the display shows the date only,
// and dateChange tells a change made by the user (typing, the arrows, the calendar)
// from a value set in code.

#include <QDateTime>
#include <QDateTimeEdit>
#include <QString>

namespace platform::desktop {

class DatePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    // Shows "yyyy-MM-dd" with a calendar drop-down; setDisplayFormat changes that
    // ("yyyy-MM-dd HH:mm:ss" shows the time too).
    explicit DatePicker(QWidget* parent = nullptr);

    QDateTime value() const { return value_; }
    // From code: dateChange(false) follows when the value changes. An invalid value is
    // ignored.
    void setValue(const QDateTime& value);
    void setValue(const QDate& date) { setValue(QDateTime(date, QTime(0, 0))); }
    void setValueQuietly(const QDateTime& value);

    // The value as text: "yyyy-MM-dd hh:mm:ss", or "yyyy-MM-dd" at midnight.
    QString valueText() const;
    // Puts a date text into the picker as setValue does; a text that is no date leaves
    // the value as it is and gives false.
    bool setValueText(const QString& text);

    // Qt's hint leaves the text box only its date's advance, and a text box scrolls a text
    // that reaches its last pixel: two pixels more show the date whole.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dateChange(bool byUser);

private:
    void display(const QDateTime& value);
    void edited(const QDateTime& shown);

    QDateTime value_;
    bool setting_ = false;
};

}  // namespace platform::desktop
