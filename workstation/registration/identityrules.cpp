/*
 * Turns identity numbers and typed ages into birth dates and sexes, without a form or a clock: the
 * caller passes today in. CheckIdentityNo branches on the trimmed length, has CheckCharacter
 * confirm an 18-character number and lets QDate judge the date. BirthDateFromAge goes the other
 * way, from an age to a January 1st.
 */
#include "workstation/registration/identityrules.h"

#include "platform/runtime/conversions.h"

#include <cmath>
#include <limits>

namespace rt = platform::runtime;

namespace IdentityRules {
namespace {

constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr char16_t kCheckCharacters[] = u"10X98765432";

bool asciiDigits(QStringView s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The sex of a character by its numeric value (a character that is no digit counts as 0).
QString sexOf(QChar c) { return int(rt::Val(QString(c))) % 2 != 0 ? QStringLiteral("男") : QStringLiteral("女"); }

}  // namespace

// Callers make sure of the digits first, since each counts by its distance from '0'. For
// 11010519491231002 the weighted sum is 167, 167 mod 11 is 2, and entry 2 of the table is X.
QChar CheckCharacter(QStringView digits)
{
    int sum = 0;
    for (int i = 0; i < 17 && i < digits.size(); ++i)
        sum += (digits[i].unicode() - u'0') * kWeights[i];
    return QChar(kCheckCharacters[sum % 11]);
}

IdentityCheck CheckIdentityNo(const QString& boxText)
{
    const QString id = rt::Trim(boxText);
    IdentityCheck r;
    QString dateText;
    QChar sexCharacter;
    if (id.size() == 15) {
        dateText = QStringLiteral("19") + id.mid(6, 2) + u'-' + id.mid(8, 2) + u'-' + id.mid(10, 2);
        sexCharacter = id[14];
    } else if (id.size() == 18) {
        if (!asciiDigits(QStringView(id).left(17))) {
            r.message = QStringLiteral("前17位不是数字!");
            return r;
        }
        const QChar expected = CheckCharacter(QStringView(id).left(17));
        if (id[17].toUpper() != expected) {
            r.message = QStringLiteral("最后一位校验位错误应该是:") + expected;
            return r;
        }
        dateText = id.mid(6, 4) + u'-' + id.mid(10, 2) + u'-' + id.mid(12, 2);
        sexCharacter = id[16];
    } else {
        r.message = QStringLiteral("身份证号码不够位数!");
        return r;
    }
    const QDate birth = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
    // An impossible day such as 02-30 fails here, after the length and check character have
    // passed.
    if (!birth.isValid()) {
        r.message = QStringLiteral("身份证日期验证错误！");
        return r;
    }
    // Filled in after the last check, so a refused number leaves the date invalid and the sex
    // empty.
    r.birthDate = birth;
    r.sex = sexOf(sexCharacter);
    return r;
}

int YearsSince(const QDate& birthDate, const QDate& today) { return today.year() - birthDate.year(); }

std::optional<QDate> BirthDateFromAge(const QString& ageText, const QDate& today, int* wholeAge)
{
    if (!rt::IsNumeric(ageText))
        return std::nullopt;
    const double age = rt::CDbl(ageText);
    const double rounded = std::nearbyint(age);  // halves to even, as CInt
    // Written as a negated range so that NaN is refused too. It also keeps the int conversion
    // below in range: 70000 stops here.
    if (!(rounded >= std::numeric_limits<qint16>::min() && rounded <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    const int year = today.year() - int(rounded);
    if (year < 1000 || year > 9999)
        return std::nullopt;
    if (wholeAge)
        *wholeAge = int(rounded);
    return QDate(year, 1, 1);
}

}  // namespace IdentityRules
