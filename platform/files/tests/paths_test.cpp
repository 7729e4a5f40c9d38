/*
 * Checks how paths with drive letters, backslashes and any letter case become real file paths, how
 * folder and file names are joined, and where the program's folders lie by default and by setting.
 * Most cases work in a directory named after the running test, create files there, map a drive
 * letter to it and compare the resolved path with the spelling on disk. Drive mappings and folder
 * settings are shared state that outlives a call, so the cases set or clear the values they depend
 * on first.
 */
#include "platform/files/folders.h"
#include "platform/settings/appsettings.h"
#include "platform/files/paths.h"
#include "platform/testing/testenv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace platform::files;

// Being in QString's own global namespace lets googletest find this by argument-dependent lookup,
// so a failed comparison prints readable text rather than a list of characters.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The directory takes its name from the test alone, without the suite, so two tests of the same
// name in different suites would share it. Nothing here empties it.
QString caseDir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString dir = platform::testing::homeDir() + u"/cases/"_qs + QString::fromUtf8(info->name());
    QDir().mkpath(dir);
    return dir;
}

// A failed ASSERT returns from this function only; the calling test is marked as failed but goes
// on.
void touch(const QString& path)
{
    // QFile creates a missing file but not missing folders, so the parent path has to exist before
    // the open.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

}  // namespace

TEST(ResolvePath, MapsDrivesSeparatorsAndLetterCase)
{
    const QString root = caseDir() + u"/srv/pubtxt"_qs;
    touch(root + u"/DiagnosisICD10.TXT"_qs);
    touch(root + u"/Sub/a.txt"_qs);
    touch(root + u"/门诊/处方.txt"_qs);
    setDriveMapping(u'P', root);

    // The expected path carries the spelling on disk, not the one asked for. For the third entry
    // the doubled separators count as one, SUB matches the folder Sub and A.TXT matches a.txt,
    // giving root/Sub/a.txt.
    struct Case {
        QString in;
        QString out;
    } cases[] = {
        {u"P:\\DiagnosisIcd10.txt"_qs, root + u"/DiagnosisICD10.TXT"_qs},
        {u"p:/diagnosisicd10.TXT"_qs, root + u"/DiagnosisICD10.TXT"_qs},
        {u"P:\\\\SUB\\\\A.TXT"_qs, root + u"/Sub/a.txt"_qs},
        {u"P:\\sub\\.\\a.txt"_qs, root + u"/Sub/a.txt"_qs},
        {u"P:\\Sub\\..\\DIAGNOSISICD10.txt"_qs, root + u"/DiagnosisICD10.TXT"_qs},
        {u"P:\\门诊\\处方.TXT"_qs, root + u"/门诊/处方.txt"_qs},
        {u"P:\\sub\\"_qs, root + u"/Sub"_qs},
        {u"P:"_qs, root},
        {u"P:\\Sub\\New.Txt"_qs, root + u"/Sub/New.Txt"_qs},               // not there yet: as given
        {u"P:\\NewDir\\Sub\\x.txt"_qs, root + u"/NewDir/Sub/x.txt"_qs},     // nor its folders
        {QString(root + u"/SUB/A.txt"_qs).replace(u'/', u'\\'), root + u"/Sub/a.txt"_qs},  // no drive
    };
    for (const Case& c : cases) {
        QString reason;
        const auto got = resolvePath(c.in, &reason);
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(got.has_value()) << c.in.toStdString() << ": " << reason.toStdString();
        EXPECT_EQ(*got, c.out) << c.in.toStdString();
    }
}

TEST(ResolvePath, RefusesClimbingOutUnmappedDrivesAndEmptyPaths)
{
    const QString root = caseDir() + u"/share"_qs;
    QDir().mkpath(root);
    setDriveMapping(u'S', root);
    // Climbing above the root is refused even when the path would return: S:/../share/x ends
    // inside the mapped folder, itself named share, yet must fail. In S:\a\..\..\x the first step
    // goes one level down and the next two go up, ending one above the root. K has no mapping.
    const QString refused[] = {
        u"S:\\..\\secret.txt"_qs, u"S:\\a\\..\\..\\x"_qs, u"S:/../share/x"_qs, u"K:\\x.txt"_qs,
        u"../x"_qs, u"/.."_qs, QString(),
    };
    for (const QString& in : refused) {
        QString reason;
        EXPECT_FALSE(resolvePath(in, &reason).has_value()) << in.toStdString();
        EXPECT_FALSE(reason.isEmpty()) << in.toStdString();
    }
    // The mapping is removed under S and looked up under s, so the drive letter's case must not
    // matter here either.
    removeDriveMapping(u'S');
    EXPECT_TRUE(driveMapping(u's').isEmpty());
    EXPECT_FALSE(resolvePath(u"S:\\x"_qs).has_value());
}

// The two spellings must be separate files, so this needs a file system that distinguishes letter
// case.
TEST(ResolvePath, PrefersTheExactSpellingAndFindsWhatAnotherCaseCreated)
{
    const QString root = caseDir();
    setDriveMapping(u'T', root);
    touch(root + u"/Same.txt"_qs);
    touch(root + u"/same.txt"_qs);
    EXPECT_EQ(resolvePath(u"T:\\same.txt"_qs).value(), root + u"/same.txt"_qs);
    EXPECT_EQ(resolvePath(u"T:\\Same.txt"_qs).value(), root + u"/Same.txt"_qs);
    // SAME.TXT matches neither file exactly, and either one is an acceptable answer, hence the
    // comparison without regard to case.
    EXPECT_TRUE(resolvePath(u"T:\\SAME.TXT"_qs).value().compare(root + u"/same.txt"_qs, Qt::CaseInsensitive) == 0);

    // A writer creates the file under its spelling; a reader with other case finds it.
    const QString written = resolvePath(u"T:\\UnitContract.txt"_qs).value();
    EXPECT_EQ(written, root + u"/UnitContract.txt"_qs);
    touch(written);
    EXPECT_EQ(resolvePath(u"T:\\UnitContract.TXT"_qs).value(), written);
}

TEST(JoinPath, AcceptsFoldersWithOrWithoutSeparator)
{
    EXPECT_EQ(joinPath(u"C:\\prog\\"_qs, u"a.log"_qs), u"C:\\prog\\a.log"_qs);
    EXPECT_EQ(joinPath(u"C:\\"_qs, u"a.log"_qs), u"C:\\a.log"_qs);
    EXPECT_EQ(joinPath(u"/srv/x"_qs, u"a.log"_qs), u"/srv/x/a.log"_qs);
    // A separator at the end of the folder and another at the start of the name merge into one, in
    // the folder's style.
    EXPECT_EQ(joinPath(u"/srv/x/"_qs, u"\\a.log"_qs), u"/srv/x/a.log"_qs);
    // An empty folder adds no separator, which would turn a relative name into an absolute path.
    EXPECT_EQ(joinPath(QString(), u"a.log"_qs), u"a.log"_qs);
}

TEST(Folders, DefaultsLiveUnderTheDataHomeAndFollowTheSettings)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty string clears a setting and brings the default back.
    setWorkstationFolder(QString());
    setDataFolder(QString());
    setSharedFolder(QString());
    EXPECT_EQ(workstationFolder(), dataHome + u"/Fennrow"_qs);
    EXPECT_EQ(dataFolder(), dataHome + u"/Fennrow/data"_qs);
    EXPECT_EQ(sharedFolder(), dataHome + u"/Fennrow/PubTxt"_qs);
    EXPECT_TRUE(QFileInfo(dataHome + u"/Fennrow/data"_qs).isDir());

    const QString ws = caseDir() + u"/ws"_qs;
    setWorkstationFolder(ws);
    EXPECT_EQ(workstationFolder(), ws);
    // Without a setting of its own, the data folder moves along with the workstation folder.
    EXPECT_EQ(dataFolder(), ws + u"/data"_qs);
    EXPECT_TRUE(QFileInfo(ws + u"/data"_qs).isDir());

    setDriveMapping(u'P', caseDir() + u"/server"_qs);
    setSharedFolder(u"P:\\PubTxt"_qs);
    // The setting may be a drive path; it is resolved through the mapping even though the server
    // folder was not created here.
    EXPECT_EQ(sharedFolder(), caseDir() + u"/server/PubTxt"_qs);
    setDataFolder(caseDir() + u"/db"_qs);
    EXPECT_EQ(dataFolder(), caseDir() + u"/db"_qs);
    setWorkstationFolder(QString());
    setDataFolder(QString());
    setSharedFolder(QString());
}

// The folders are read from the workstation settings (Fennrow.ini, [Folders]); a desk whose
// folder stands only in Fennrow.conf keeps it.
TEST(Folders, TheDataFolderIsReadFromTheSettingsFileAndTheEarlierFileStillCounts)
{
    setDataFolder(QString());
    const QString ini = caseDir() + u"/from-ini"_qs, conf = caseDir() + u"/from-conf"_qs;
    struct Case {
        const char* name;
        QString inIni, inConf, expected;
    } cases[] = {
        {"only the settings file", ini, {}, ini},
        {"only the earlier file", {}, conf, conf},
        {"both: the settings file", ini, conf, ini},
    };
    for (const Case& c : cases) {
        // Both stores are cleared in each round, otherwise the value saved in the first round
        // would hide the earlier file's value in the second.
        platform::settings::deleteSetting(u"Fennrow"_qs, u"Folders"_qs, u"Data"_qs);
        QSettings(u"Fennrow"_qs, u"Fennrow"_qs).remove(u"Folders/Data"_qs);
        if (!c.inIni.isEmpty())
            platform::settings::saveSetting(u"Fennrow"_qs, u"Folders"_qs, u"Data"_qs, c.inIni);
        if (!c.inConf.isEmpty())
            QSettings(u"Fennrow"_qs, u"Fennrow"_qs).setValue(u"Folders/Data"_qs, c.inConf);
        EXPECT_EQ(dataFolderSetting(), c.expected) << c.name;
        EXPECT_EQ(dataFolder(), c.expected) << c.name;
    }
    setDataFolder(caseDir() + u"/set"_qs);
    EXPECT_EQ(platform::settings::getSetting(u"Fennrow"_qs, u"Folders"_qs, u"Data"_qs), caseDir() + u"/set"_qs);
    setDataFolder(QString());
    // The last round left a value in the earlier file, so clearing must keep that value from
    // showing through again.
    EXPECT_EQ(dataFolderSetting(), QString());
    EXPECT_EQ(platform::settings::getSetting(u"Fennrow"_qs, u"Folders"_qs, u"Data"_qs), QString());
}
