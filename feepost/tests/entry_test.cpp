// Operator entry: the character mapping and the derived password, and where their tables
// come from.
#include "feeposttest.h"

using namespace feeposttest;

namespace {
class Entry : public FeePost {};
}  // namespace

TEST_F(Entry, Trans)
{
    const struct {
        const char* original;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"", "abc", "xyz", ""},
        {"abc", "abc", "xyz", "xyz"},
        {"ABC", "abc", "xyz", "xyz"},            // only A-Z change case
        {"a b", "abc", "xyz", "xxy"},            // a blank is outside: the first character of `to`
        {"a-c!", "abc", "xyz", "xxzx"},
        {"Cab", "abc", "abc", "cab"},            // equal alphabets: lower-cased
        {"c?", "abc", "abc", "ca"},
        {"c", "abc", "xy", ""},                  // a place beyond the end of `to`
        {"q", "abc", "", ""},
        {"ÄÖ", "abc", "xyz", "xx"},              // outside A-Z stays as it is, then is missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.original);
        EXPECT_EQ(call("Trans", QString::fromUtf8(c.original), QString::fromLatin1(c.from), QString::fromLatin1(c.to)),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(Entry, PassEntry)
{
    auto expected = [](const QString& pw) {
        QString r = QStringLiteral("zy");
        for (const char* t : kTables)
            r += feepost::trans(pw, QString::fromLatin1(kSource), QString::fromLatin1(t)).left(4);
        return r;
    };
    EXPECT_EQ(call("Pass_Entry", QString()), QStringLiteral("zy"));
    const QString pw = call("Pass_Entry", QStringLiteral("a1b2"));
    EXPECT_EQ(pw.size(), 18);
    EXPECT_EQ(pw, expected(QStringLiteral("a1b2")));
    // The first group: a1b2 through table 1 by hand (a, 1, b, 2 at places 20, 9, 4, 2).
    EXPECT_EQ(pw.mid(2, 4), QStringLiteral("p410"));
    // Case and characters after the fourth do not matter.
    EXPECT_EQ(call("Pass_Entry", QStringLiteral("A1B2")), pw);
    EXPECT_EQ(call("Pass_Entry", QStringLiteral("a1b2xyz")), pw);
    EXPECT_EQ(call("Pass_Entry", QStringLiteral("ab")).size(), 2 + 4 * 2);
    // A blank becomes the first character of each table.
    EXPECT_EQ(call("Pass_Entry", QStringLiteral(" ")), QStringLiteral("zyqm0z"));
}

TEST_F(Entry, TablesAndExemptOperatorComeFromTheSettings)
{
    feepost::OperatorEntry e = feepost::OperatorEntry::fromSettings();
    EXPECT_EQ(e.prefix, QStringLiteral("zy"));
    EXPECT_EQ(e.exemptOperator, QStringLiteral("3862"));  // the default
    EXPECT_EQ(e.password(QStringLiteral("3862"), QStringLiteral("Pw")), QStringLiteral("zyPw"));
    EXPECT_EQ(e.password(QStringLiteral("1001"), QStringLiteral("Pw")), e.passEntry(QStringLiteral("Pw")));
    setting("ExemptOperator", "7");
    setting("Prefix", "ab");
    e = feepost::OperatorEntry::fromSettings();
    EXPECT_EQ(e.password(QStringLiteral("7"), QStringLiteral("Pw")), QStringLiteral("abPw"));
    EXPECT_EQ(e.password(QStringLiteral("3862"), QStringLiteral("Pw")), e.passEntry(QStringLiteral("Pw")));
    EXPECT_TRUE(e.passEntry(QString()) == QStringLiteral("ab"));
}
