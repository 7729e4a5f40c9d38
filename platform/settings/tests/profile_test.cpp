/*
 * Checks reading and writing of ini files encoded in GBK, with the rules for comments, quotes,
 * default values and buffer sizes. Each test works in a folder named after itself and puts its
 * file there with writeGbk or with the write function under test. Reading is checked through
 * getProfileString, while the effect of writing is mostly checked against the whole decoded text,
 * so a change to an unrelated line would be noticed too.
 */
#include "platform/settings/profile.h"
#include "platform/testing/testenv.h"
#include "platform/text/gbk.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace platform::settings;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Uses the name of the running test, so it may only be called from inside a test; outside one,
// current_test_info gives null. Repeated calls in one test give the same folder.
QString caseDir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString dir = platform::testing::homeDir() + u"/ini/"_qs + QString::fromUtf8(info->name());
    QDir().mkpath(dir);
    return dir;
}

void writeGbk(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(platform::text::encodeGbk(text));
}

// Gives an empty string when the file cannot be opened, which then fails the comparison in the
// caller.
QString readGbk(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? platform::text::decodeGbk(f.readAll()) : QString();
}

// Longer than the 256 buffer used below, so that reading it has to cut. It must stay above kIni,
// which is built from it while the program starts.
const QString kLong = QString(300, u'x');

// One section with a line for each reading rule, then a second section with blanks inside its
// brackets. The blank line between them matters to the writing test, which expects a new key to go
// in front of it.
const QString kIni = u"; laboratory connection\r\n"
                     "[LIS]\r\n"
                     "SqlS = labserver ;the server\r\n"
                     "sqlu=sa\r\n"
                     "SQLP=pa;ss\r\n"
                     "SqlDB=\r\n"
                     ";SqlX=commented\r\n"
                     "Note=检验科<S:BR>二楼\r\n"
                     "Quoted=\"pa;ss\" \r\n"
                     "Half=\"open\r\n"
                     "Single='x'\r\n"
                     "OnlyNote=;just a comment\r\n"
                     "Long="_qs + kLong + u"\r\n"
                     "\r\n"
                     "[ other ]\r\n"
                     "SqlS=other\r\n"_qs;

}  // namespace

TEST(Profile, ReadingRules)
{
    const QString file = caseDir() + u"/RQLOGIN.ini"_qs;
    writeGbk(file, kIni);
    // The buffer size counts a closing zero, so 256 leaves room for 255 characters, 5 gives xxxx
    // and 4 gives lab. A size of 1 has no room for text, and the default comes back whole.
    struct Case {
        QString section;
        QString key;
        int buffer;
        QString expected;
    } cases[] = {
        {u"LIS"_qs, u"SqlS"_qs, 256, u"labserver "_qs},  // trimmed, comment cut off, the blank before it kept
        {u"lis"_qs, u"SQLS"_qs, 256, u"labserver "_qs},  // names without regard to case
        {u"LIS"_qs, u"SqlU"_qs, 256, u"sa"_qs},
        {u"LIS"_qs, u"SQLP"_qs, 256, u"pa"_qs},          // the password too
        {u"LIS"_qs, u"SqlDB"_qs, 256, u"dflt"_qs},       // empty value: default
        {u"LIS"_qs, u"SqlX"_qs, 256, u"dflt"_qs},        // a comment line is no entry
        {u"LIS"_qs, u"Missing"_qs, 256, u"dflt"_qs},
        {u"Nowhere"_qs, u"SqlS"_qs, 256, u"dflt"_qs},
        {u"Other"_qs, u"sqls"_qs, 256, u"other"_qs},     // blanks inside the brackets
        {u"LIS"_qs, u"Note"_qs, 256, u"检验科<S:BR>二楼"_qs},  // no substitution here
        {u"LIS"_qs, u"Quoted"_qs, 256, u"pa"_qs},        // quotes dropped, then the comment cut
        {u"LIS"_qs, u"Half"_qs, 256, u"\"open"_qs},     // an unmatched quote stays
        {u"LIS"_qs, u"Single"_qs, 256, u"x"_qs},
        {u"LIS"_qs, u"OnlyNote"_qs, 256, u"dflt"_qs},    // nothing before the ";": default
        {u"LIS"_qs, u"Long"_qs, 256, kLong.left(255)},
        {u"LIS"_qs, u"Long"_qs, 5, u"xxxx"_qs},
        {u"LIS"_qs, u"SqlS"_qs, 4, u"lab"_qs},
        {u"LIS"_qs, u"SqlS"_qs, 1, u"dflt"_qs},
    };
    for (const Case& c : cases) {
        // Starts at a value no length can have, so a call that never set it would fail. The count
        // is the length of the returned text, also when that is the default.
        int count = -1;
        EXPECT_EQ(getProfileString(c.section, c.key, u"dflt"_qs, file, c.buffer, &count), c.expected)
            << c.section.toStdString() << "/" << c.key.toStdString() << " " << c.buffer;
        EXPECT_EQ(count, c.expected.size());
    }
    // A file that does not exist reads like a missing key: the default comes back, be it empty or
    // not.
    EXPECT_EQ(getProfileString(u"LIS"_qs, u"SqlS"_qs, QString(), caseDir() + u"/none.ini"_qs), QString());
    EXPECT_EQ(getProfileString(u"LIS"_qs, u"SqlS"_qs, u"d"_qs, caseDir() + u"/none.ini"_qs), u"d"_qs);
}

TEST(Profile, WritingKeepsOtherLinesAndOrder)
{
    const QString file = caseDir() + u"/RQLOGIN.ini"_qs;
    writeGbk(file, kIni);
    // Three kinds of write: replacing an entry under other letter case, adding a key to an
    // existing section, and adding a section that does not exist yet.
    ASSERT_TRUE(writeProfileString(u"lis"_qs, u"SQLU"_qs, u"医生;说明"_qs, file));
    ASSERT_TRUE(writeProfileString(u"LIS"_qs, u"NewKey"_qs, u"v1"_qs, file));
    ASSERT_TRUE(writeProfileString(u"Added"_qs, u"k"_qs, u"v2"_qs, file));

    // The replaced line keeps its old key spelling, sqlu. NewKey goes after the last entry of LIS
    // and before the blank line, and the new section goes to the end of the file.
    QString expected = kIni;
    expected.replace(u"sqlu=sa\r\n"_qs, u"sqlu=医生;说明\r\n"_qs);
    expected.replace(u"\r\n\r\n[ other ]"_qs, u"\r\nNewKey=v1\r\n\r\n[ other ]"_qs);
    expected += u"[Added]\r\nk=v2\r\n"_qs;
    EXPECT_EQ(readGbk(file), expected);
    // The file holds the full value, as compared above, but reading cuts it at the semicolon.
    EXPECT_EQ(getProfileString(u"LIS"_qs, u"SqlU"_qs, QString(), file), u"医生"_qs);
    EXPECT_EQ(getProfileString(u"added"_qs, u"K"_qs, QString(), file), u"v2"_qs);
    // The folder must hold this one file and nothing left over from writing.
    EXPECT_EQ(QDir(caseDir()).entryList(QDir::Files), QStringList{u"RQLOGIN.ini"_qs});
}

TEST(Profile, WritingCreatesTheFileAndRefusesWhatCannotBeAnIniLine)
{
    const QString file = caseDir() + u"/new.ini"_qs;
    ASSERT_TRUE(writeProfileString(u"LIS"_qs, u"SqlS"_qs, u"h"_qs, file));
    EXPECT_EQ(readGbk(file), u"[LIS]\r\nSqlS=h\r\n"_qs);

    // Each of these would read back as something else or break the file: a line break could start
    // a new entry or section, an equals sign would end the key early, a bracket would end the
    // section name, and a leading semicolon would turn the line into a comment.
    const struct {
        QString section, key, value;
    } refused[] = {
        {u"LIS"_qs, u"SqlS"_qs, u"two\r\nlines"_qs},
        {u"LIS"_qs, u"SqlS"_qs, u"x\n[Evil]"_qs},
        {u"LIS"_qs, u"a=b"_qs, u"v"_qs},
        {u"LIS"_qs, QString(), u"v"_qs},
        {u"L]S"_qs, u"k"_qs, u"v"_qs},
        {QString(), u"k"_qs, u"v"_qs},
        {u"LIS"_qs, u";k"_qs, u"v"_qs},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(writeProfileString(r.section, r.key, r.value, file)) << r.key.toStdString();
    // A refused write must leave the file exactly as it was.
    EXPECT_EQ(readGbk(file), u"[LIS]\r\nSqlS=h\r\n"_qs);
    // Missing folders are not created for the file, so the write fails.
    EXPECT_FALSE(writeProfileString(u"LIS"_qs, u"k"_qs, u"v"_qs, caseDir() + u"/no/such/dir.ini"_qs));
}
