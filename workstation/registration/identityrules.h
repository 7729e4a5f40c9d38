#pragma once
// The resident identity number, birth date and age rules of the patient card file, as pure
// functions; the card file wires them to its boxes.
//
// An identity number is read from its text without leading and trailing blanks: 15
// characters (birth date 19YYMMDD from positions 7 to 12, sex from the last character) or 18
// (17 digits, birth date YYYYMMDD from positions 7 to 14, sex from position 17, and the check
// character of GB 11643-1999 last, "x" read as "X"). Odd gives "男", even "女".
#include <QDate>
#include <QString>
#include <optional>

namespace IdentityRules {

struct IdentityCheck {
    QString message;  // the message to show; empty when the number passed
    QDate birthDate;  // valid when the number passed
    QString sex;      // "男" or "女" when the number passed
    bool passed() const { return message.isEmpty(); }
};

// The check of an identity box text (not empty).
IdentityCheck CheckIdentityNo(const QString& boxText);

// The check character of 17 digits.
QChar CheckCharacter(QStringView seventeenDigits);

// The calendar years from the birth year to the year of today (a year boundary counts one).
int YearsSince(const QDate& birthDate, const QDate& today);
// The birth date is to be questioned: more than 100 years or below 0.
inline bool QuestionBirthDate(int years) { return years > 100 || years < 0; }

// The birth date an age typed into the age box gives: January 1st of the current year less
// the age (a number, rounded to a whole one, within 16 bits, giving a four-digit year); none
// for any other text.
std::optional<QDate> BirthDateFromAge(const QString& ageText, const QDate& today, int* wholeAge = nullptr);

}  // namespace IdentityRules
