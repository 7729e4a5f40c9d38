/*
 * Checks that settings saved by application, section and key come back unchanged, and that the
 * file behind them is read no more often than needed. Each test saves under a different
 * application name, so each works on a different file found through settingsFilePath. Most checks
 * go in through saveSetting and deleteSetting and come out through getSetting, whose last argument
 * is the value expected when nothing is stored. Where the stored form matters, the file is opened
 * directly or its name and presence are checked.
 */
#include "platform/settings/appsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace platform::settings;

// googletest finds this printer through the namespace of QString, which is the global one, so it
// has to stay outside the unnamed namespace below. Being static, it does not clash with the same
// function in other test files.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Opens the ini file with QSettings directly instead of going through getSetting, so a second
// entry that differs only in letter case would show up here.
QStringList keysOf(const QString& app, const QString& group)
{
    QSettings s(settingsFilePath(app), QSettings::IniFormat);
    s.beginGroup(group);
    return s.childKeys();
}
}  // namespace

TEST(AppSettings, NamesMatchWithoutRegardToCaseAndKeepOneEntry)
{
    const QString app = u"CaseApp"_qs;
    ASSERT_TRUE(saveSetting(app, u"Setting"_qs, u"PpaperHeight"_qs, u"190"_qs));
    EXPECT_EQ(getSetting(app, u"Setting"_qs, u"PPaperHeight"_qs), u"190"_qs);
    EXPECT_EQ(getSetting(u"caseapp"_qs, u"SETTING"_qs, u"ppaperheight"_qs), u"190"_qs);

    // Application, section and key are all spelled differently from the first save. The value must
    // change from 190 to 200 in the existing entry, and the first spelling, PpaperHeight, stays as
    // the only key.
    ASSERT_TRUE(saveSetting(u"CASEAPP"_qs, u"setting"_qs, u"PPaperHeight"_qs, u"200"_qs));
    EXPECT_EQ(getSetting(app, u"Setting"_qs, u"PpaperHeight"_qs), u"200"_qs);
    EXPECT_EQ(keysOf(app, u"Setting"_qs), QStringList{u"PpaperHeight"_qs});
    // The path asked for under another letter case leads to the file that already exists, with the
    // case it was created in.
    EXPECT_EQ(QFileInfo(settingsFilePath(u"caseapp"_qs)).fileName(), u"CaseApp.ini"_qs);

    EXPECT_EQ(getSetting(app, u"Setting"_qs, u"Missing"_qs, u"dflt"_qs), u"dflt"_qs);
    EXPECT_EQ(getSetting(app, u"NoSection"_qs, u"PpaperHeight"_qs, u"dflt"_qs), u"dflt"_qs);
    EXPECT_EQ(getSetting(u"NoApp"_qs, u"Setting"_qs, u"x"_qs, u"dflt"_qs), u"dflt"_qs);
    // The read just above named an application with no file; reading must not create one.
    EXPECT_FALSE(QFileInfo::exists(settingsFilePath(u"NoApp"_qs)));
}

TEST(AppSettings, ChineseApplicationNamesAndKeysSurvive)
{
    const QString app = u"门诊医生站"_qs;
    ASSERT_TRUE(saveSetting(app, u"Setting"_qs, u"LoginId"_qs, u"张三"_qs));
    ASSERT_TRUE(saveSetting(app, u"科室"_qs, u"名称"_qs, u"内科"_qs));
    const QFileInfo file(settingsFilePath(app));
    EXPECT_EQ(file.fileName(), u"门诊医生站.ini"_qs);
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(getSetting(app, u"setting"_qs, u"loginid"_qs), u"张三"_qs);
    EXPECT_EQ(getSetting(app, u"科室"_qs, u"名称"_qs), u"内科"_qs);
}

TEST(AppSettings, ValuesAndNamesWithSpecialCharactersRoundTrip)
{
    const QString app = u"Special"_qs;
    // Each row holds something an ini file or QSettings could take as syntax: slashes and
    // backslashes in names, a percent sign, a leading @, commas, outer blanks, the section name
    // General, semicolons and quotes.
    struct Case {
        QString section;
        QString key;
        QString value;
    } cases[] = {
        {u"Modify_Time"_qs, u"PubTxt\\DiagnosisIcd10.txt"_qs, u"2024-01-02 03:04:05"_qs},
        {u"Modify_Time"_qs, u"a/b"_qs, u"1,2,3"_qs},
        {u"Modify_Time"_qs, u"100%"_qs, u"@at"_qs},
        {u"a\\b"_qs, u"k"_qs, u"  padded  "_qs},
        {u"General"_qs, u"k"_qs, u"general"_qs},
        {u"cnnstr"_qs, u"x"_qs, u"Provider=SQLOLEDB;Data Source=h;\"q\""_qs},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(saveSetting(app, c.section, c.key, c.value));
    // A second loop, run after all saves, so a row that overwrote or damaged an earlier one is
    // noticed.
    for (const Case& c : cases)
        EXPECT_EQ(getSetting(app, c.section, c.key), c.value) << c.key.toStdString();
    // A backslash in a name is part of the name, not a level. PubTxt\DiagnosisIcd10.txt therefore
    // leaves no entry PubTxt, and section a\b with key k cannot be reached as section a with key
    // b\k.
    EXPECT_TRUE(getSetting(app, u"Modify_Time"_qs, u"PubTxt"_qs).isEmpty());
    EXPECT_TRUE(getSetting(app, u"a"_qs, u"b\\k"_qs).isEmpty());
}

TEST(AppSettings, DeleteRemovesKeyOrSection)
{
    const QString app = u"DeleteApp"_qs;
    saveSetting(app, u"UpDate_VERSION"_qs, u"a"_qs, u"1"_qs);
    saveSetting(app, u"UpDate_VERSION"_qs, u"b"_qs, u"2"_qs);
    saveSetting(app, u"Other"_qs, u"a"_qs, u"3"_qs);
    // With a key given, only that entry goes: a is gone and b still reads 2. The call without a
    // key further down removes the whole section and leaves section Other alone.
    deleteSetting(app, u"update_version"_qs, u"A"_qs);
    EXPECT_EQ(getSetting(app, u"UpDate_VERSION"_qs, u"a"_qs, u"gone"_qs), u"gone"_qs);
    EXPECT_EQ(getSetting(app, u"UpDate_VERSION"_qs, u"b"_qs), u"2"_qs);
    deleteSetting(app, u"UPDATE_version"_qs);
    EXPECT_EQ(getSetting(app, u"UpDate_VERSION"_qs, u"b"_qs, u"gone"_qs), u"gone"_qs);
    EXPECT_EQ(getSetting(app, u"Other"_qs, u"a"_qs), u"3"_qs);
}

// A file is read once while it does not change; whatever changes it (this process, another
// writer, its removal, a file of another letter case taking its place) is seen at the next read.
TEST(AppSettings, AFileIsReadOnceUntilItChanges)
{
    const QString app = u"ReadOnceApp"_qs;
    ASSERT_TRUE(saveSetting(app, u"Setting"_qs, u"PubTxt"_qs, u"first"_qs));
    const QString path = settingsFilePath(app);
    // Changes a file without saveSetting, as another program would, so nothing in this process is
    // told about it.
    const auto writeOutside = [&](const QString& file, const QByteArray& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // The steps build on each other and must run in this order. The value third! has as many
    // characters as second, so the file size alone would not reveal that change.
    const struct {
        const char* name;
        std::function<void()> change;  // none: the file stays as it is
        const char* value;
    } steps[] = {
        {"the first read", nullptr, "first"},
        {"unchanged", nullptr, "first"},
        {"saved here", [&] { saveSetting(app, u"setting"_qs, u"pubtxt"_qs, u"second"_qs); }, "second"},
        {"written by another program, same size", [&] { writeOutside(path, "[Setting]\nPubTxt=third!\n"); }, "third!"},
        {"removed", [&] { QFile::remove(path); }, "<default>"},
        {"made again under another case",
         [&] { writeOutside(QFileInfo(path).absolutePath() + u"/READONCEAPP.ini"_qs, "[setting]\npubtxt=fourth\n"); },
         "fourth"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.change)
            step.change();
        // Taken after the change has run, so reads made by saving itself are not counted.
        const int before = settingsFileReads();
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(getSetting(app, u"SETTING"_qs, u"PubTxt"_qs, u"<default>"_qs), QString::fromUtf8(step.value));
        EXPECT_EQ(getSetting(app, u"Setting"_qs, u"missing"_qs, u"none"_qs), u"none"_qs);
        // The 20 reads and the one of a missing key may together cost one file read after a change
        // or at the start, and none when nothing changed.
        EXPECT_LE(settingsFileReads() - before, step.change || std::string(step.name) == "the first read" ? 1 : 0);
    }
    // Removes the file made in the last step, which has a different name from the one in path.
    QFile::remove(QFileInfo(path).absolutePath() + u"/READONCEAPP.ini"_qs);
}
