// The update store: version texts, file properties, file bodies in pieces, the message box.
#include "updatertest.h"

#include "platform/files/programfile.h"
#include "platform/files/ziparchive.h"
#include "updater/actdownload.h"
#include "updater/mdlcommon.h"

#include <QRandomGenerator>

using namespace updatertest;
namespace files = platform::files;
namespace seams = platform::seams;

// Exercises the helpers beneath the windows one at a time, from version texts to backup names. The
// plain tests call functions directly on files in the test's home folder. The blob tests use the
// fixture's store instead: they write a body through one connection, close it, and read the bytes
// back with a separate query. Failure is told by return value throughout: -1 as a version text,
// false from the blob helpers and a nonzero code from the archive functions.
TEST(VersionText, FourNumbersOfAtLeastFourDigitsOrMinusOne)
{
    // Four digits are a minimum, not a limit: 460 is padded to 0460, while 10000 keeps its five
    // digits.
    const struct {
        files::VersionNumbers numbers;
        const char* text;
    } cases[] = {
        {{6, 0, 0, 460}, "0006.0000.0000.0460"},
        {{0, 0, 0, 0}, "0000.0000.0000.0000"},
        {{10000, 9999, 65535, 1}, "10000.9999.65535.0001"},
        {{1, 23, 456, 7890}, "0001.0023.0456.7890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::versionText(c.numbers), QString::fromLatin1(c.text));
    // No version at all gives -1, which differs from a version of four zeros.
    EXPECT_EQ(files::versionText(std::nullopt), QStringLiteral("-1"));
}

TEST(VersionText, ReadFromTheProgramFileWithoutRunningIt)
{
    // The stamp is read from the file's bytes, so the expected texts are those the two samples
    // were built with.
    EXPECT_EQ(Mdl_common::GetFileVersionText(oldSample()), QStringLiteral("0006.0000.0000.0460"));
    EXPECT_EQ(Mdl_common::GetFileVersionText(newSample()), QStringLiteral("0007.0001.0000.0012"));
    // the running program reads its own stamp the same way
    EXPECT_EQ(files::runningProgramVersionText(), QStringLiteral("0007.0001.0000.0012"));
    // Here the sample is really run, to confirm that it prints the same text as was read from its
    // file.
    EXPECT_EQ(runProgram(oldSample()), QStringLiteral("0006.0000.0000.0460"));

    const QString home = platform::testing::homeDir();
    const QString text = home + QStringLiteral("/plain.txt");
    writeFile(text, "FNVERSN\0\1\0\2\0\3\0\4\0");  // the marker outside a stamp section
    const QString truncated = home + QStringLiteral("/truncated");
    // The first 2000 bytes of a stamped program: a file cut short must give -1 and not a partial
    // version.
    writeFile(truncated, bytesOf(oldSample()).left(2000));
    const QString unstamped = platform::testing::binaryDir() + QStringLiteral("/lib/libfn_files.so");
    // A path that does not exist is in the list too, so a file that cannot be opened gives the
    // same -1 as one without a stamp.
    for (const QString& path : {text, truncated, unstamped, home + QStringLiteral("/missing")})
        EXPECT_EQ(Mdl_common::GetFileVersionText(path), QStringLiteral("-1")) << path.toStdString();
}

TEST(FileProperties, FoundWithNameSizeTimesAndVersionOrEmpty)
{
    const Mdl_common::FileProperties p = Mdl_common::GetFileProperties(oldSample());
    EXPECT_TRUE(p.Found);
    EXPECT_EQ(p.FileName, QStringLiteral("updater_sample_old"));
    EXPECT_EQ(p.Size, QFileInfo(oldSample()).size());
    EXPECT_EQ(p.Version, QStringLiteral("0006.0000.0000.0460"));
    // The property holds whole seconds, so the expected time has its milliseconds taken off:
    // 10:20:30.250 becomes 10:20:30.000.
    EXPECT_EQ(p.DateLastModified, QFileInfo(oldSample()).lastModified().toLocalTime().addMSecs(
                                      -QFileInfo(oldSample()).lastModified().time().msec()));
    EXPECT_TRUE(p.DateCreated.isValid());

    // A missing file is told by Found being false, with the other fields left empty or zero.
    const Mdl_common::FileProperties none = Mdl_common::GetFileProperties(QStringLiteral("/nonexistent/file"));
    EXPECT_FALSE(none.Found);
    EXPECT_TRUE(none.FileName.isEmpty() && none.Version.isEmpty() && none.Size == 0 && !none.DateCreated.isValid());
}

class BlobPieces : public UpdaterTest {};

TEST_F(BlobPieces, RoundTripsOfEveryLengthOverAnExistingArchive)
{
    // The lengths lie just below, at and just above 15000, with a single byte and an exact
    // multiple besides, where an error at the edge of a piece would show.
    for (int length : {1, 14999, 15000, 15001, 45000}) {
        SCOPED_TRACE(length);
        QByteArray body(length, Qt::Uninitialized);
        // Random bytes include zeros and values above 127, so treating the body as text anywhere
        // on the way would change it.
        for (char& b : body)
            b = char(QRandomGenerator::global()->bounded(256));
        // The delete leaves exactly one row on each pass, so the recordset's first row is the one
        // under test.
        run(QStringLiteral("delete from sys_update; insert into sys_update (ProjectName, ModelName, Version, CreateTime, "
                           "FileSize) values ('hiscomm', 'x', '1', '2024-01-01 00:00:00', 0);"));
        const QString source = publishing + QStringLiteral("/body");
        writeFile(source, body);
        {
            // This connection lives in an inner scope and is closed before the body is read back,
            // so the check sees what was really stored.
            platform::data::Connection c;
            c.openFolder(data);
            auto rs = c.execute(u"select * from hiscomm.dbo.sys_update");
            ASSERT_TRUE(Mdl_common::WriteFileToBlob(*rs, source, QStringLiteral("FileBody")));
        }
        EXPECT_FALSE(QFile::exists(source));  // stored, then deleted
        EXPECT_EQ(query(QStringLiteral("select FileBody from hiscomm.dbo.sys_update"))->value(0).toByteArray(), body);

        writeFile(Mdl_common::TmpZipPath(), QByteArray(100000, 'z'));  // longer than any body: replaced, not appended to
        auto rs = query(QStringLiteral("select * from hiscomm.dbo.sys_update"));
        ASSERT_TRUE(Mdl_common::SaveBlobToZipFile(*rs, QStringLiteral("FileBody")));
        EXPECT_EQ(bytesOf(Mdl_common::TmpZipPath()), body);
    }
}

TEST_F(BlobPieces, AnEmptyFileOrAnEmptyBodyIsRefused)
{
    // FileBody is not named in the insert and stays NULL, which the last check of this test relies
    // on.
    run(QStringLiteral("insert into sys_update (ProjectName, ModelName, Version, CreateTime, FileSize) "
                       "values ('hiscomm', 'x', '1', '2024-01-01 00:00:00', 0);"));
    const QString empty = publishing + QStringLiteral("/empty");
    writeFile(empty, QByteArray());
    {
        platform::data::Connection c;
        c.openFolder(data);
        auto rs = c.execute(u"select * from hiscomm.dbo.sys_update");
        // An empty file is refused just as a missing one is, so a stored body has at least one
        // byte.
        EXPECT_FALSE(Mdl_common::WriteFileToBlob(*rs, empty, QStringLiteral("FileBody")));
        EXPECT_FALSE(Mdl_common::WriteFileToBlob(*rs, publishing + QStringLiteral("/missing"), QStringLiteral("FileBody")));
    }
    EXPECT_TRUE(QFile::exists(empty));  // kept after a failure
    auto rs = query(QStringLiteral("select * from hiscomm.dbo.sys_update"));
    EXPECT_FALSE(Mdl_common::SaveBlobToZipFile(*rs, QStringLiteral("FileBody")));  // a NULL body
}

TEST(OneFileArchives, PackUnpackAndTheCarefulExtraction)
{
    const QString home = platform::testing::homeDir();
    const QString archive = home + QStringLiteral("/a.zip");
    // The third argument becomes the archive's comment, which is read back separately from the
    // entry.
    ASSERT_EQ(files::zipFile(oldSample(), archive, "note"), 0);
    EXPECT_EQ(files::archiveComment(archive), QByteArray("note"));
    QDir().mkpath(home + QStringLiteral("/out"));
    // This call takes a folder and keeps the entry's own name, while the extraction further down
    // takes the full path of the file to write.
    ASSERT_EQ(files::unzipFile(archive, home + QStringLiteral("/out")), 0);
    EXPECT_EQ(bytesOf(home + QStringLiteral("/out/updater_sample_old")), bytesOf(oldSample()));

    const QString dest = home + QStringLiteral("/dest");
    EXPECT_EQ(files::extractSingleEntry(archive, QStringLiteral("UPDATER_SAMPLE_OLD"), dest), 0);  // any letter case
    EXPECT_EQ(bytesOf(dest), bytesOf(oldSample()));
    // Without this, the file from the successful extraction would still be there and the check
    // below would fail.
    QFile::remove(dest);
    // An entry under another name is refused with its own code, and no file is left at the
    // destination.
    EXPECT_EQ(files::extractSingleEntry(archive, QStringLiteral("other"), dest), files::zip_error::BadName);
    EXPECT_FALSE(QFile::exists(dest));
    QByteArray damaged = bytesOf(archive);
    // XOR with a nonzero value is certain to change the byte, whatever it was. The damage must be
    // noticed and must not leave a half-written file.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);  // in the compressed data
    writeFile(archive, damaged);
    EXPECT_EQ(files::extractSingleEntry(archive, QStringLiteral("updater_sample_old"), dest), files::zip_error::Damaged);
    EXPECT_FALSE(QFile::exists(dest));
    // A zip archive keeps its directory at the end, so the first 300 bytes alone cannot be opened
    // as one.
    writeFile(archive, bytesOf(archive).left(300));
    EXPECT_NE(files::extractSingleEntry(archive, QStringLiteral("updater_sample_old"), dest), 0);
    EXPECT_NE(files::zipFile(home + QStringLiteral("/missing"), archive), 0);
}

TEST(ShowMessage, KindsAndIconsMakeTheBoxStyle)
{
    seams::TestSession session;
    // Kinds 0, 1 and 2 choose OK, Yes/No and OK/Cancel. Icons 1 to 4 choose critical, question,
    // exclamation and information.
    const struct {
        int kind, icon;
        seams::Buttons buttons;
        seams::Icon shown;
    } cases[] = {{0, 4, seams::Buttons::OK, seams::Icon::Information},
                 {1, 2, seams::Buttons::YesNo, seams::Icon::Question},
                 {2, 3, seams::Buttons::OKCancel, seams::Icon::Exclamation},
                 {0, 1, seams::Buttons::OK, seams::Icon::Critical}};
    for (const auto& c : cases) {
        // Clears the previous case's box, so that exactly one message is expected each time.
        session.clearRecords();
        session.answerMessage(seams::vbOK);
        // The answer comes back unchanged, even vbOK from a box with Yes and No buttons.
        EXPECT_EQ(Mdl_common::ShowMessage(QStringLiteral("文本"), c.kind, c.icon), seams::vbOK);
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].title, QStringLiteral("系统管理"));
        EXPECT_EQ(session.messages()[0].buttons, c.buttons);
        EXPECT_EQ(session.messages()[0].icon, c.shown);
    }
    session.clearRecords();
    // Kind 3 is outside the known range: the call returns 9 and no box is shown.
    EXPECT_EQ(Mdl_common::ShowMessage(QStringLiteral("x"), 3, 1), 9);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST(InstallArithmetic, ScaleAndBackupName)
{
    // The results agree with dividing by 160000, rounding halves to the even number and going no
    // lower than 1. So 400000 gives 2.5 and then 2, 560000 gives 3.5 and then 4, and 80000 gives
    // 0.5, which is raised to 1.
    const struct {
        qint64 total;
        int scale;
    } scales[] = {{0, 1}, {80000, 1}, {240000, 2}, {400000, 2}, {560000, 4}, {30000000, 188}};
    for (const auto& c : scales)
        EXPECT_EQ(Act_Download::ScaleFor(c.total), c.scale) << c.total;
    // Only the last suffix is replaced, so a.b.c becomes a.b.bak, and a name without a suffix has
    // .bak added.
    EXPECT_EQ(Act_Download::BackupName(QStringLiteral("/p/Fennrow.exe")), QStringLiteral("/p/Fennrow.bak"));
    EXPECT_EQ(Act_Download::BackupName(QStringLiteral("/p/Fennrow")), QStringLiteral("/p/Fennrow.bak"));
    EXPECT_EQ(Act_Download::BackupName(QStringLiteral("/p.d/a.b.c")), QStringLiteral("/p.d/a.b.bak"));
}
