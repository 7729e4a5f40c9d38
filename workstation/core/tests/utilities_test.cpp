/*
 * Checks clIniFileWork against real files below the test home folder and ClsDES against fixed
 * Base64 texts. The ini tests look at the raw GBK bytes as well as at the values read back, so a
 * changed form on disk shows even while writer and reader still agree. Where cases sit in a table,
 * the row's input is streamed into the failure message to tell which one broke.
 */
#include "workstation/core/clinifilework.h"
#include "workstation/core/clsdes.h"

#include "platform/testing/testenv.h"
#include "platform/text/gbk.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString iniPath(const QString& name = QStringLiteral("RQLOGIN.ini"))
{
    return platform::testing::homeDir() + u'/' + name;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper, which must return void for it; the calling test runs on
// with the failure recorded. The file is closed, and so flushed, when f goes out of scope, before
// a test reads it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(clIniFileWork, WritesLineBreaksAsMarksWithTheCommentAndReadsThemBack)
{
    clIniFileWork ini;
    const QString file = iniPath();
    // The later check that WriteINI creates the file means something only if the home folder
    // starts without it.
    ASSERT_FALSE(QFile::exists(file));
    ini.WriteINI(QStringLiteral("LIS"), QStringLiteral("Server"), file, QStringLiteral("第一行\r\n第二行"),
                 QStringLiteral("服务器"));
    ASSERT_TRUE(QFile::exists(file));  // created
    const QByteArray bytes = fileBytes(file);
    EXPECT_TRUE(bytes.contains(platform::text::encodeGbk(u"Server=第一行<S:BR>第二行;服务器"))) << bytes.toStdString();
    // Section and key are asked for in another letter case than they were written in, and the
    // default "d" would show up if the lookup missed. The comment after the semicolon must not
    // come back.
    EXPECT_EQ(ini.GetINI(QStringLiteral("lis"), QStringLiteral("SERVER"), file, QStringLiteral("d"), 256),
              QStringLiteral("第一行\r\n第二行"));

    // a second key keeps the first
    ini.WriteINI(QStringLiteral("LIS"), QStringLiteral("SQLU"), file, QStringLiteral("sa"), QString());
    EXPECT_EQ(ini.GetINI(QStringLiteral("LIS"), QStringLiteral("SQLU"), file, QString(), 256), QStringLiteral("sa"));
    EXPECT_EQ(ini.GetINI(QStringLiteral("LIS"), QStringLiteral("Server"), file, QString(), 256),
              QStringLiteral("第一行\r\n第二行"));
}

TEST(clIniFileWork, ReadsHandWrittenValuesUpToTheFirstSemicolonWithinTheBuffer)
{
    const QString file = iniPath();
    writeBytes(file, platform::text::encodeGbk(u"[LIS]\r\n"
                                               "Plain=abc\r\n"
                                               "Commented=abc ;note;more\r\n"
                                               "OnlyComment=;note\r\n"
                                               "Empty=\r\n"
                                               "Long=0123456789\r\n"
                                               "Chinese=检验库\r\n"));
    struct Case {
        const char* key;
        // The length counts one place for the terminator: 5 leaves room for four characters, so
        // 0123456789 reads as 0123.
        qint16 length;
        QString expected;
    };
    // The blank before the semicolon belongs to the value, while a value with nothing before the
    // semicolon counts as missing and gives the default.
    const Case cases[] = {
        {"Plain", 256, QStringLiteral("abc")},
        {"Commented", 256, QStringLiteral("abc ")},
        {"OnlyComment", 256, QStringLiteral("DEF")},
        {"Empty", 256, QStringLiteral("DEF")},
        {"Missing", 256, QStringLiteral("DEF")},
        {"Long", 5, QStringLiteral("0123")},
        {"Chinese", 256, QStringLiteral("检验库")},
    };
    clIniFileWork ini;
    for (const Case& c : cases)
        EXPECT_EQ(ini.GetINI(QStringLiteral("LIS"), QString::fromLatin1(c.key), file, QStringLiteral("DEF"), c.length),
                  c.expected)
            << c.key;
    EXPECT_EQ(ini.GetINI(QStringLiteral("Other"), QStringLiteral("Plain"), file, QStringLiteral("DEF"), 256),
              QStringLiteral("DEF"));
    EXPECT_EQ(ini.GetINI(QStringLiteral("LIS"), QStringLiteral("Plain"), iniPath(QStringLiteral("none.ini")),
                         QString(), 256),
              QString());
}

TEST(clIniFileWork, FileOrFolderExistsByAttributeMask)
{
    const QString home = platform::testing::homeDir();
    QDir(home).mkpath(QStringLiteral("Folder"));
    writeBytes(home + QStringLiteral("/Data.TXT"), "x");
    writeBytes(home + QStringLiteral("/.hidden"), "x");
    struct Case {
        QString name;
        // The mask widens the search and does not narrow it: 16 lets Folder be found but still
        // finds the plain file Data.TXT, and 2 adds the hidden name.
        qint16 mask;
        bool expected;
    };
    const Case cases[] = {
        {QString(), 0, false},
        {home + QStringLiteral("/Data.TXT"), 0, true},
        {home + QStringLiteral("/data.txt"), 0, true},  // letter case ignored
        {home + QStringLiteral("\\Data.TXT"), 0, true}, // Windows separators
        {home + QStringLiteral("/*.TXT"), 0, true},
        {home + QStringLiteral("/Missing.txt"), 0, false},
        {home + QStringLiteral("/Folder"), 0, false},
        {home + QStringLiteral("/Folder"), 16, true},
        {home + QStringLiteral("/Data.TXT"), 16, true},
        {home + QStringLiteral("/.hidden"), 0, false},
        {home + QStringLiteral("/.hidden"), 2, true},
        {home + QStringLiteral("/NoFolder/x.txt"), 0, false},
    };
    clIniFileWork ini;
    for (const Case& c : cases)
        EXPECT_EQ(ini.FileOrFolderExists(c.name, c.mask), c.expected) << c.name.toStdString() << " " << c.mask;
}

TEST(ClsDES, EncodesGbkBytesAsRfc4648)
{
    struct Case {
        QString text;
        QString encoded;
    };
    // In GBK the last text is the bytes 73 61 D6, D0 CE C4, 31. The cut into threes splits 中
    // across two groups, so the decoder has to join the bytes before it turns them into
    // characters.
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("f"), QStringLiteral("Zg==")},
        {QStringLiteral("fo"), QStringLiteral("Zm8=")},
        {QStringLiteral("foo"), QStringLiteral("Zm9v")},
        {QStringLiteral("foobar"), QStringLiteral("Zm9vYmFy")},
        {QString::fromUtf16(u"\u0e01\u0e02"), QStringLiteral("Pz8=")},  // unmapped characters are "?"
        {QStringLiteral("中"), QStringLiteral("1tA=")},          // GBK D6 D0
        {QStringLiteral("sa中文1"), QStringLiteral("c2HW0M7EMQ==")},
    };
    ClsDES des;
    for (const Case& c : cases) {
        EXPECT_EQ(des.Base64Encode(c.text), c.encoded) << c.text.toStdString();
        if (!c.text.contains(QChar(0x0e01))) {
            EXPECT_EQ(des.Base64Decode(c.encoded), c.text) << c.encoded.toStdString();
        }
    }
}

TEST(ClsDES, DecoderLeftoverRules)
{
    struct Case {
        QString input;
        QString decoded;
    };
    // What counts is the length beyond full groups of four: YWJjX has 5 characters and loses just
    // the odd one, but with 6 or 7 even the abc of the complete group is given up.
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("YQ=="), QStringLiteral("a")},
        {QStringLiteral("YWI="), QStringLiteral("ab")},
        {QStringLiteral("YWJj"), QStringLiteral("abc")},
        {QStringLiteral("YWJjX"), QStringLiteral("abc")},  // one left over: ignored
        {QStringLiteral("YWJjXX"), QString()},             // two: nothing
        {QStringLiteral("YWJjXXX"), QString()},            // three: nothing
        {QStringLiteral("1tDOxA=="), QStringLiteral("中文")},
        {QStringLiteral("YdbQYg=="), QStringLiteral("a中b")},
    };
    ClsDES des;
    for (const Case& c : cases)
        EXPECT_EQ(des.Base64Decode(c.input), c.decoded) << c.input.toStdString();
}
