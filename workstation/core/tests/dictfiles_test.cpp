/*
 * Runs the dictionary copiers on real folders, a server folder and the program folder, and checks
 * file content, modification time and recorded messages. The fixture fills the server folder with
 * files whose bytes name their source and whose time is fixed, so a copied file can be told from
 * an untouched local one. A test then changes or removes some files, calls a copier and reads the
 * result back. CopyDictionaryFiles also depends on the global gPubTxtPath, which the tests that
 * set it clear again afterwards.
 */
#include "workstation/core/dictfiles.h"

#include "platform/files/fileops.h"
#include "platform/files/paths.h"
#include "workstation/core/tests/dicttest.h"

#include <QDir>
#include <QFile>

using coretest::DictTest;
namespace files = platform::files;

namespace {

// A fixed time on a whole second: a copy stamped with the moment of writing instead of the
// server's time would not equal it.
const QDateTime kServerTime(QDate(2024, 5, 1), QTime(8, 0, 0));

// The time is set after close, since bytes still buffered would be written later and move it. A
// failed ASSERT leaves only this function; the calling test runs on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& time)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    ASSERT_TRUE(files::setModificationTime(path, time));
}

// The marker for a file that cannot be opened differs from an empty file's content, so a missing
// file cannot pass for an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The nine input-code files of the refresh, spelled as the server holds them.
const char* const kServerNames[] = {"phamname.txt", "DEPT.txt",         "areas.txt",     "PriceName.txt",     "country.txt",
                                    "NATIONS.txt",  "unitcontract.TXT", "diagnosis.txt", "diagnosisicd10.txt"};

class DictFiles : public DictTest {
protected:
    // Clears the program folder so that a .txt file found there later was put there by the test
    // itself. Hidden entries are listed because a part name starts with a dot, and directories
    // because CopyFileIfChanged's test leaves one under such a name: QFile::remove fails on it,
    // then removeRecursively takes it.
    void SetUp() override
    {
        DictTest::SetUp();
        server = platform::testing::homeDir() + QStringLiteral("/PubTxt");
        local = Fennrow::programFolder();
        QDir().mkpath(server);
        // Files an earlier test of this process left in the program folder.
        for (const QString& old : QDir(local).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            if (old.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) || old.endsWith(QStringLiteral(".part")))
                QFile::remove(local + u'/' + old) || QDir(local + u'/' + old).removeRecursively();
        for (const char* name : kServerNames)
            writeFile(server + u'/' + QLatin1String(name), QByteArray("server ") + name, kServerTime);
    }
    QString server, local;
};

}  // namespace

TEST_F(DictFiles, RefreshCopiesTheNineFilesAcrossLetterCasesKeepingTheServersTime)
{
    // Three days older and spelled unlike the server's "areas.txt", so the refresh has to replace
    // a file found under another letter case.
    writeFile(local + QStringLiteral("/Areas.txt"), "old areas", kServerTime.addDays(-3));
    glbPublic::RefreshLocalDictionaries(server, local);
    EXPECT_TRUE(session.messages().isEmpty());
    for (const char* name : kServerNames) {
        SCOPED_TRACE(name);
        // The copiers take paths with backslashes and any letter case; resolvePath turns such a
        // path into the one on disk, which Qt can open.
        const auto path = files::resolvePath(local + u'\\' + QLatin1String(name));
        ASSERT_TRUE(path && files::fileExists(*path));
        EXPECT_EQ(readFile(*path), QByteArray("server ") + name);
        EXPECT_EQ(files::modificationTime(*path), kServerTime);
    }
    // "AREAS.TXT" written and "Areas.txt" read are one file.
    EXPECT_EQ(QDir(local).entryList({QStringLiteral("areas.txt")}, QDir::Files).size(), 1);
    // The name filter above ignores letter case by default, so its count of one covers every
    // spelling of the name.
    EXPECT_EQ(readFile(local + QStringLiteral("/Areas.txt")), "server areas.txt");
}

TEST_F(DictFiles, RefreshStopsAtTheFirstMissingFileAndReportsIt)
{
    // The order of the copies matters here: country is copied before NATIONS and must be present,
    // unitcontract comes after it and must not be.
    QFile::remove(server + QStringLiteral("/NATIONS.txt"));
    glbPublic::RefreshLocalDictionaries(server, local);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"服务器上未找到[民族]输入法文件!");
    EXPECT_TRUE(files::resolvePath(local + QStringLiteral("\\Country.TXT")).has_value());
    EXPECT_TRUE(files::fileExists(*files::resolvePath(local + QStringLiteral("\\Country.TXT"))));
    EXPECT_FALSE(files::fileExists(*files::resolvePath(local + QStringLiteral("\\UnitContract.TXT"))));

    // Drops the first run's message, which would otherwise fail the check for silence below.
    session.clearRecords();
    glbPublic::RefreshLocalDictionaries(QString(), local);  // no shared folder: nothing, silently
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(DictFiles, TheWorkstationsOwnFilesIgnoreEveryFailure)
{
    // With no folder set the call must do nothing; the fixture has removed any earlier price file,
    // so its absence proves that.
    glbPublic::gPubTxtPath.clear();
    Maint::CopyDictionaryFiles();
    EXPECT_FALSE(files::fileExists(local + QStringLiteral("/PRICENAME.TXT")));

    // One missing file is handled among the dictionaries and one as the ICD10 file. Unlike the
    // refresh, this copier must go on past both and report neither.
    QFile::remove(server + QStringLiteral("/diagnosisicd10.txt"));
    QFile::remove(server + QStringLiteral("/DEPT.txt"));
    glbPublic::gPubTxtPath = server;
    Maint::CopyDictionaryFiles();
    EXPECT_TRUE(session.messages().isEmpty());
    for (const char* name : {"PhamName.TXT", "PRICENAME.TXT", "AREAS.TXT", "UnitContract.TXT"})
        EXPECT_TRUE(files::fileExists(*files::resolvePath(local + u'\\' + QLatin1String(name)))) << name;
    EXPECT_FALSE(files::fileExists(*files::resolvePath(local + QStringLiteral("\\DiagnosisICD10.TXT"))));
    glbPublic::gPubTxtPath.clear();
}

// After a refresh that ran all its copies from the folder still set, the copier's files are
// taken as current: a server file changed since is left for the next start; the ICD10 file is
// still compared. A refresh that stopped early, or another folder, copies them all again.
TEST_F(DictFiles, TheWorkstationsOwnFilesAfterAWholeRefreshCopyOnlyTheICD10File)
{
    // Each row sets what the refresh did and which folder is current afterwards; only the first
    // row lets the dictionary files be skipped.
    const struct {
        const char* name;
        bool refreshWhole;  // the refresh ran all nine copies from the server folder
        bool sameFolder;    // gPubTxtPath is still the folder the refresh copied from
        bool dictsCopied;   // the changed copier's files come across
    } cases[] = {
        {"after a whole refresh", true, true, false},
        {"after a refresh that stopped", false, true, true},
        {"from another folder", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round changes two server files, so all nine are written anew with the old time
        // before the next refresh.
        for (const char* name : kServerNames)
            writeFile(server + u'/' + QLatin1String(name), QByteArray("server ") + name, kServerTime);
        if (!c.refreshWhole)
            QFile::remove(server + QStringLiteral("/country.txt"));
        const bool whole = glbPublic::RefreshLocalDictionaries(server, local);
        EXPECT_EQ(whole, c.refreshWhole);
        // Put back after the stopped refresh, so that the second copier finds a full folder and
        // only the refresh's result differs.
        if (!c.refreshWhole)
            writeFile(server + QStringLiteral("/country.txt"), "server country.txt", kServerTime);
        session.clearRecords();
        // The copy is decided by time, so the changed files need another time as well as other
        // bytes.
        const QDateTime later = kServerTime.addDays(1);
        writeFile(server + QStringLiteral("/PriceName.txt"), "changed price names", later);
        writeFile(server + QStringLiteral("/diagnosisicd10.txt"), "changed icd10", later);
        const QString other = platform::testing::homeDir() + QStringLiteral("/PubTxtOther");
        if (!c.sameFolder) {
            // QFile::copy does not overwrite, so a folder left from before would keep its old
            // files.
            QDir(other).removeRecursively();
            QDir().mkpath(other);
            for (const char* name : kServerNames)
                QFile::copy(server + u'/' + QLatin1String(name), other + u'/' + QLatin1String(name));
        }
        glbPublic::gPubTxtPath = c.sameFolder ? server : other;
        // The argument names the folder a whole refresh copied from, and is a null string when it
        // stopped. In the third row it is the server folder while gPubTxtPath is the other one, so
        // the two differ and everything is copied.
        Maint::CopyDictionaryFiles(whole ? server : QString());
        glbPublic::gPubTxtPath.clear();
        EXPECT_TRUE(session.messages().isEmpty());
        EXPECT_EQ(readFile(*files::resolvePath(local + QStringLiteral("\\DiagnosisICD10.TXT"))), "changed icd10");
        EXPECT_EQ(readFile(*files::resolvePath(local + QStringLiteral("\\PRICENAME.TXT"))),
                  c.dictsCopied ? QByteArray("changed price names") : QByteArray("server PriceName.txt"));
    }
}

TEST_F(DictFiles, CopyFileIfChanged)
{
    // The copier gets backslash paths, while dstPath names the same local file with a slash for
    // Qt's own calls.
    const QString src = server + QStringLiteral("\\diagnosisicd10.txt");
    const QString dst = local + QStringLiteral("\\DiagnosisICD10.TXT");
    const QString dstPath = local + QStringLiteral("/DiagnosisICD10.TXT");
    // A local file two days newer is copied over just like one two days older: any difference in
    // time counts. With equal times the file stays although its bytes differ, so content is not
    // compared.
    const struct {
        const char* what;
        int localDays;  // local time relative to the server's; 99: no local file
        bool copied;
    } cases[] = {{"missing", 99, true}, {"newer", 2, true}, {"older", -2, true}, {"same time", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dstPath);
        if (c.localDays != 99)
            writeFile(dstPath, "local", kServerTime.addDays(c.localDays));
        Maint::CopyFileIfChanged(src, dst, QStringLiteral("ICD10诊断代码"));
        EXPECT_EQ(readFile(dstPath), c.copied ? QByteArray("server diagnosisicd10.txt") : QByteArray("local"));
        // Holds in all four rows: a copy takes over the server's time, and the row without a copy
        // had that time already.
        EXPECT_EQ(files::modificationTime(dstPath), kServerTime);
    }

    // Caught by hand rather than with EXPECT_THROW, to check the number and that the label passed
    // in appears between the brackets.
    try {
        Maint::CopyFileIfChanged(server + QStringLiteral("\\none.txt"), dst, QStringLiteral("ICD10诊断代码"));
        FAIL() << "no error";
    } catch (const platform::automation::Error& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.description(), u"服务器上未找到[ICD10诊断代码]输入法文件!");
    }

    // A copy that cannot be written leaves the local file whole with its time.
    writeFile(dstPath, "local", kServerTime.addDays(-1));
    // A directory stands where the copier's part file would go, and the entry inside keeps it from
    // being removed as an empty one. The local file is a day older, so a copy is really tried and
    // fails.
    QDir().mkpath(local + QStringLiteral("/.DiagnosisICD10.TXT.part/x"));
    EXPECT_THROW(Maint::CopyFileIfChanged(src, dst, QStringLiteral("ICD10诊断代码")), platform::automation::Error);
    EXPECT_EQ(readFile(dstPath), "local");
    EXPECT_EQ(files::modificationTime(dstPath), kServerTime.addDays(-1));
}
