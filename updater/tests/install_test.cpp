// Install mode: the stored copies of the main program replace the installed one, whole.
#include "installfixture.h"

#include "platform/settings/machine.h"
#include "platform/testing/permissions.h"
#include "updater/signing.h"
#include "workstation/core/globals.h"
#include "workstation/core/update.h"

#include <QPointer>
#include <QTimer>
#include <QProgressBar>
#include <zip.h>

using namespace updatertest;
namespace seams = platform::seams;

namespace {
const QString kNew = QStringLiteral("0007.0001.0000.0012");
const QString kOld = QStringLiteral("0006.0000.0000.0460");

// An archive of one entry of any name, for the bodies a publisher of ours never makes.
QByteArray archiveWithEntry(const QString& folder, const char* entryName, const QByteArray& content)
{
    const QString path = folder + QStringLiteral("/custom.zip");
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // libzip takes over the malloc'ed copy and frees it itself (last argument 1), because it reads
    // the data only in zip_close and the buffer must live until then.
    void* copy = malloc(size_t(content.size()));
    memcpy(copy, content.constData(), size_t(content.size()));
    zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(content.size()), 1);
    zip_file_add(z, entryName, src, 0);
    zip_close(z);
    return bytesOf(path);
}
}  // namespace

TEST_F(InstallTest, OneRowReplacesTheProgramRecordsItAndRestartsIt)
{
    installOld();
    // An unusual mode, without execute for group and others, shows below that the new file takes
    // over the old one's mode and not a default.
    QFile::setPermissions(installed(), QFile::permissions(installed()) & ~(QFileDevice::ExeGroup | QFileDevice::ExeOther));
    const auto mode = QFile::permissions(installed());
    ASSERT_TRUE(publish(newSample()));
    // A stale backup must go too: the folder listing below, which includes hidden files, allows
    // just the main program.
    writeFile(programs + QStringLiteral("/Fennrow.bak"), "an old backup");

    download::gCommandLine = QStringLiteral("ravod");
    // The test calls the timer's handler itself, so no event loop has to run. The QPointer turns
    // null if the window is destroyed meanwhile.
    QPointer<Act_Download> w = new Act_Download;
    w->Timer1_Timer();

    EXPECT_EQ(bytesOf(installed()), bytesOf(newSample()));
    EXPECT_EQ(runProgram(installed()), kNew);
    EXPECT_EQ(QFile::permissions(installed()), mode);  // the installed file's mode
    EXPECT_EQ(folderEntries(), QStringList{download::MainProgramFile()});  // no backup, archive or temporary file left
    EXPECT_EQ(setting(download::MainProgramFile(), QStringLiteral("UpDate_VERSION")), kNew);
    const QString created = query(QStringLiteral("select CreateTime from hiscomm.dbo.sys_update"))->text(0);
    EXPECT_EQ(setting(download::MainProgramFile(), QStringLiteral("Modify_Time")),
              QDateTime::fromString(created.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("更新成功!"));
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("UpDate"));
    ASSERT_EQ(session.programs().size(), 1);
    EXPECT_EQ(session.programs()[0].program, installed());
    EXPECT_EQ(session.programs()[0].workingFolder, programs);
    EXPECT_TRUE(session.programs()[0].args.isEmpty());
}

TEST_F(InstallTest, TwoRowsInstallInTheOrderTheyWerePublished)
{
    ASSERT_TRUE(publish(oldSample()));
    // Moving the first row to another project keeps the next publishing from replacing it, so two
    // rows stand side by side.
    run(QStringLiteral("update sys_update set ProjectName = 'older';"));
    ASSERT_TRUE(publish(newSample()));  // a second row of the same name, iNo 2
    download::gCommandLine = QStringLiteral("ravod");
    Act_Download w;
    // InstallFiles is called directly, so the timer must not start another installation.
    w.Timer1->stop();
    EXPECT_TRUE(w.InstallFiles());  // no program installed yet: nothing to back up
    EXPECT_EQ(w.InstalledCount(), 2);
    EXPECT_EQ(w.ExeFileName, download::MainProgramFile());
    EXPECT_EQ(w.Lbl_Main->text(), QStringLiteral("文件下载进度:") + QString(36, u' ') + QStringLiteral("2/2"));
    EXPECT_EQ(w.Lbl_Sub->text(), QStringLiteral("正在下载:") + QString(32, u' ') + download::MainProgramFile());
    EXPECT_EQ(w.lblMsg->text(), QStringLiteral("正在下载...") + download::MainProgramFile());
    EXPECT_EQ(w.PrgBarMain->maximum(), 32000);
    // After the last row the main bar stands at its full 32000 while the sub bar is back at 0.
    EXPECT_EQ(w.PrgBarMain->value(), 32000);
    EXPECT_EQ(w.PrgBarSub->value(), 0);
    EXPECT_EQ(w.glScale, Act_Download::ScaleFor(QFileInfo(oldSample()).size() + QFileInfo(newSample()).size()));
    // The older copy was installed first, so the newer one must remain; the other order would
    // leave the old program.
    EXPECT_EQ(bytesOf(installed()), bytesOf(newSample()));
    EXPECT_TRUE(QFileInfo(installed()).isExecutable());  // executable when new
    EXPECT_EQ(setting(download::MainProgramFile(), QStringLiteral("UpDate_VERSION")), kNew);
}

TEST_F(InstallTest, AnotherArgumentInstallsNothingAndSaysNothing)
{
    installOld();
    ASSERT_TRUE(publish(newSample()));
    download::gCommandLine = QStringLiteral("other");
    QPointer<Act_Download> w = new Act_Download;
    w->Timer1_Timer();
    EXPECT_EQ(bytesOf(installed()), bytesOf(oldSample()));
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_TRUE(session.programs().isEmpty());
}

TEST_F(InstallTest, ARefusedBodyLeavesTheOldProgramWhichStillStarts)
{
    // Each kind of damage replaces the body of a row that was published properly, so its version
    // still announces the new program.
    const auto damage = [&](const char* what) {
        const QString which = QString::fromLatin1(what);
        if (which == u"damaged") {
            // A ZIP archive has its directory at the end, so the first half alone loses it.
            run(QStringLiteral("update sys_update set FileBody = substr(FileBody, 1, length(FileBody) / 2);"));
        } else if (which == u"corrupted") {
            // Bytes 201 to 220 become zeros and the length stays the same, so neither the size of
            // the body nor a missing end gives the damage away.
            run(QStringLiteral("update sys_update set FileBody = substr(FileBody, 1, 200) || zeroblob(20) || "
                               "substr(FileBody, 221);"));
        } else {
            // These two archives are intact; just the entry's name is wrong, and the second name
            // points out of the folder.
            const QByteArray body = archiveWithEntry(publishing, which == u"other name" ? "Other" : "../Fennrow",
                                                     bytesOf(newSample()));
            platform::data::Connection c;
            c.openFolder(data);
            c.executeBound(u"update hiscomm.sys_update set FileBody = ?", {body});
        }
    };
    for (const char* what : {"damaged", "corrupted", "other name", "parent folder"}) {
        SCOPED_TRACE(what);
        // Records, row and program are set back for each case; otherwise the counts of one message
        // and one start would add up.
        session.clearRecords();
        run(QStringLiteral("delete from sys_update;"));
        installOld();
        ASSERT_TRUE(publish(newSample()));
        damage(what);
        download::gCommandLine = QStringLiteral("ravod");
        QPointer<Act_Download> w = new Act_Download;
        w->Timer1_Timer();
        EXPECT_EQ(bytesOf(installed()), bytesOf(oldSample()));
        EXPECT_EQ(runProgram(installed()), kOld);
        EXPECT_FALSE(QFile::exists(publishing + QStringLiteral("/../Fennrow")));
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_NE(session.messages()[0].text, QStringLiteral("更新成功!"));
        EXPECT_FALSE(session.messages()[0].text.isEmpty());
        EXPECT_EQ(session.programs().size(), 1);  // the old program is started again
        // The refused version is remembered, with the main program's file as the key.
        EXPECT_EQ(setting(QStringLiteral("UpDate"), QStringLiteral("FailedVersion")), kNew);
        for (const QString& f : folderEntries())
            EXPECT_FALSE(f.endsWith(QStringLiteral(".new"))) << f.toStdString();
    }
}

TEST_F(InstallTest, AConfiguredPublisherKeyAdmitsOnlyItsSignature)
{
    const QString publicKey = Signing::MakeKeyPair();  // this user publishes with a key of their own
    ASSERT_FALSE(publicKey.isEmpty());
    // Differs from the key just made, so this user's signature cannot verify against it.
    const QString otherKey = QStringLiteral("p6zV2QHvlzjQ3oEahb0h6lX2nT5q3QJbVQOeYk2p9mE=");
    const struct {
        QString configured;
        // With an empty value ConfiguredPublicKey gives none, so the program installs without a
        // key to check against.
        bool installs;
    } cases[] = {{publicKey, true}, {otherKey, false}, {QString(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured.toStdString());
        session.clearRecords();
        run(QStringLiteral("delete from sys_update;"));
        installOld();
        // Written in every case, the empty one included, since the value of the previous case
        // would otherwise remain.
        platform::settings::writeMachineValue(QString::fromUtf16(Signing::MachineKey),
                                              QString::fromUtf16(Signing::PublicKeyValue), c.configured);
        ASSERT_TRUE(publish(newSample()));
        download::gCommandLine = QStringLiteral("ravod");
        QPointer<Act_Download> w = new Act_Download;
        w->Timer1_Timer();
        EXPECT_EQ(bytesOf(installed()), bytesOf(c.installs ? newSample() : oldSample()));
        ASSERT_EQ(session.messages().size(), 1);
        // The success message must appear exactly when the case installs, so a refusal with that
        // text fails as well.
        EXPECT_EQ(session.messages()[0].text == QStringLiteral("更新成功!"), c.installs) << session.messages()[0].text.toStdString();
    }
}

TEST_F(InstallTest, AFileThatCannotBeWrittenKeepsTheOldProgram)
{
    installOld();
    ASSERT_TRUE(publish(newSample()));
    // the temporary file cannot be made (a folder stands in its place)
    QDir().mkpath(programs + QStringLiteral("/.") + download::MainProgramFile() + QStringLiteral(".new"));
    download::gCommandLine = QStringLiteral("ravod");
    {
        QPointer<Act_Download> w = new Act_Download;
        w->Timer1_Timer();
    }
    EXPECT_EQ(bytesOf(installed()), bytesOf(oldSample()));
    EXPECT_EQ(runProgram(installed()), kOld);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_NE(session.messages()[0].text, QStringLiteral("更新成功!"));
}

TEST_F(InstallTest, AReadOnlyProgramFolderKeepsTheOldProgram)
{
    // A user such as root writes regardless of the folder's mode, and a read-only folder would
    // then prove nothing.
    RUN_WHERE_PERMISSIONS_BIND();
    installOld();
    ASSERT_TRUE(publish(newSample()));
    download::gCommandLine = QStringLiteral("ravod");
    // Without write permission no entry of the folder can be made, renamed or deleted. Publishing
    // comes first because it also uses tmp.zip in the program folder.
    QFile::setPermissions(programs, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        QPointer<Act_Download> w = new Act_Download;
        w->Timer1_Timer();
    }
    // Write permission comes back before the checks, because a failed ASSERT leaves the test at
    // once and the folder could then not be emptied.
    QFile::setPermissions(programs, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(bytesOf(installed()), bytesOf(oldSample()));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_NE(session.messages()[0].text, QStringLiteral("更新成功!"));
}

TEST_F(InstallTest, PublishInstallAndTheWorkstationFindsNothingToDo)
{
    installOld();
    ASSERT_TRUE(publish(newSample()));
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    QDir::setCurrent(programs);
    glbPublic::gExeName = QStringLiteral("Fennrow");
    const QString stored = query(QStringLiteral("select Version from hiscomm.dbo.sys_update"))->text(0);
    EXPECT_NE(runProgram(installed()), stored);  // the old program would start the updater

    download::gCommandLine = QStringLiteral("ravod");
    QPointer<Act_Download> w = new Act_Download;
    w->Timer1_Timer();
    EXPECT_EQ(runProgram(installed()), stored);
    // This test program is stamped as the new sample: it plays the restarted workstation.
    session.clearRecords();
    Common::CheckDownloadUpdate();
    // No start and no end request mean that the workstation took its own version for the stored
    // one, so installing does not lead to yet another update.
    EXPECT_TRUE(session.programs().isEmpty());
    EXPECT_TRUE(session.endRequests().isEmpty());
    QDir::setCurrent(previous);
}
