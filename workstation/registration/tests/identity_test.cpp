// The identity-number, birth-date and age rules of the card file.
#include "workstation/registration/identityrules.h"

#include <gtest/gtest.h>

namespace {

using IdentityRules::CheckIdentityNo;

// A row that expects a message expects an empty birth date and sex with it: a refused number must
// hand back no partial result.
struct IdCase {
    const char* number;
    const char* message;  // "" when the number passes
    const char* birth;
    const char* sex;
};

TEST(IdentityRules, IdentityNumbers)
{
    // An even sequence digit gives 女 and an odd one 男: 002 against 003 in the 15-digit rows. That
    // short form carries a two-digit year, 49 read as 1949, and no check character. One row holds
    // a full-width digit, which must not pass as a digit.
    const IdCase cases[] = {
        {"11010519491231002X", "", "1949-12-31", "女"},
        {"11010519491231002x", "", "1949-12-31", "女"},
        {"110105194912310023", "最后一位校验位错误应该是:X", "", ""},
        {"110105199002300016", "", "", ""},  // check character computed below
        {"110105491231003", "", "1949-12-31", "男"},
        {"110105491231002", "", "1949-12-31", "女"},
        {"1101054912310031", "身份证号码不够位数!", "", ""},
        {"11010A19491231002X", "前17位不是数字!", "", ""},
        {"１10105194912310023", "前17位不是数字!", "", ""},
        {"   11010519491231002X  ", "", "1949-12-31", "女"},
        {"110105490230003", "身份证日期验证错误！", "", ""},
    };
    for (const IdCase& c : cases) {
        QString number = QString::fromUtf8(c.number);
        QString message = QString::fromUtf8(c.message);
        // With a wrong check character this row could be refused for that alone, and the date rule
        // would go untested.
        if (number == u"110105199002300016") {
            // The 30th of February with its own correct check character.
            number = number.left(17) + IdentityRules::CheckCharacter(QStringView(number).left(17));
            message = QStringLiteral("身份证日期验证错误！");
        }
        const auto r = CheckIdentityNo(number);
        EXPECT_EQ(r.message, message) << c.number;
        EXPECT_EQ(r.birthDate.toString(QStringLiteral("yyyy-MM-dd")), QString::fromUtf8(c.birth)) << c.number;
        EXPECT_EQ(r.sex, QString::fromUtf8(c.sex)) << c.number;
    }
}

TEST(IdentityRules, CheckCharacterTable)
{
    // The weighted sum here is 167, which leaves 2 when divided by 11 and maps to X. The next sum,
    // 195, leaves 8 and maps to 4; all zeros leave 0 and map to 1.
    EXPECT_EQ(IdentityRules::CheckCharacter(u"11010519491231002"), u'X');
    EXPECT_EQ(IdentityRules::CheckCharacter(u"44052418800101001"), u'4');
    EXPECT_EQ(IdentityRules::CheckCharacter(u"00000000000000000"), u'1');
}

TEST(IdentityRules, AgesAndBirthYears)
{
    const QDate today(2026, 12, 27);
    // Only the years are subtracted, 2026 - 1925 = 101, although the birthday on 31 December has
    // not yet come.
    EXPECT_EQ(IdentityRules::YearsSince(QDate(1925, 12, 31), today), 101);
    EXPECT_TRUE(IdentityRules::QuestionBirthDate(101));
    EXPECT_FALSE(IdentityRules::QuestionBirthDate(100));
    EXPECT_TRUE(IdentityRules::QuestionBirthDate(-1));
    // A year boundary counts as one year.
    EXPECT_EQ(IdentityRules::YearsSince(QDate(2025, 12, 31), QDate(2026, 1, 1)), 1);

    // Halves round to the even number, so 40.5 becomes 40 and 41.5 becomes 42; the birth date is 1
    // January of 2026 less that age.
    struct AgeCase {
        const char* typed;
        const char* birth;  // "" when refused
        int whole;
    } cases[] = {{"40", "1986-01-01", 40}, {"40.5", "1986-01-01", 40}, {"41.5", "1984-01-01", 42},
                 {"0", "2026-01-01", 0},   {"70000", "", 0},           {"abc", "", 0},
                 {"", "", 0},              {"1500", "", 0},            {"1026", "1000-01-01", 1026},
                 {"35岁", "", 0}};
    for (const AgeCase& c : cases) {
        // No row expects -99, so an accepted age that leaves the output unwritten fails.
        int whole = -99;
        const auto birth = IdentityRules::BirthDateFromAge(QString::fromUtf8(c.typed), today, &whole);
        EXPECT_EQ(birth ? birth->toString(QStringLiteral("yyyy-MM-dd")) : QString(), QString::fromUtf8(c.birth))
            << c.typed;
        if (birth) {
            EXPECT_EQ(whole, c.whole) << c.typed;
        }
    }
}

}  // namespace
