// An installer or a publisher killed at any moment leaves a whole program and a whole row.
#include "installfixture.h"

#include "platform/files/fileops.h"
#include "platform/files/ziparchive.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

using namespace updatertest;

namespace {
// Runs the child program both to its end, to time it, and cut short at a random moment within that
// time.
class Killed : public InstallTest {
protected:
    // Starts the child and kills it after a random part of the time a whole run takes; true
    // when it was killed before it ended.
    bool runAndKill(const QStringList& args, qint64 wholeRunMs)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child is a widget application; this platform plugin lets it run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(UPDATER_CHILD), args);
        EXPECT_TRUE(child.waitForStarted());
        // bounded excludes its upper end: with a whole run of 400 ms the wait is 0 to 400 ms.
        const int after = int(QRandomGenerator::global()->bounded(qint64(wholeRunMs) + 1));
        const bool ended = child.waitForFinished(after);  // the random moment of the kill
        if (!ended)
            child.kill();
        // Waits for the killed process to be gone, so it changes no files while the test reads
        // them.
        child.waitForFinished();
        return !ended;
    }
    qint64 timedRun(const QStringList& args)
    {
        QElapsedTimer t;
        t.start();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(UPDATER_CHILD), args);
        EXPECT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        return t.elapsed();
    }
};
}  // namespace

TEST_F(Killed, AnInstallerKilledAnywhereLeavesTheOldOrTheNewProgram)
{
    ASSERT_TRUE(publish(newSample()));
    const QStringList args{QStringLiteral("install"), data, programs};
    installOld();
    // An undisturbed run gives the span for the random moments and shows that the install works at
    // all.
    const qint64 whole = timedRun(args);
    ASSERT_EQ(bytesOf(installed()), bytesOf(newSample()));
    int killed = 0, newOnes = 0;
    for (int i = 0; i < 50; ++i) {
        // Each run starts from the old program; after a completed run the new one would otherwise
        // already be there.
        installOld();
        killed += runAndKill(args, whole) ? 1 : 0;
        const QByteArray now = bytesOf(installed());
        const bool isNew = now == bytesOf(newSample());
        // Compared as whole files: a mixture or a part of either is neither and fails.
        ASSERT_TRUE(isNew || now == bytesOf(oldSample())) << "run " << i;
        newOnes += isNew ? 1 : 0;
        ASSERT_EQ(runProgram(installed()), isNew ? QStringLiteral("0007.0001.0000.0012") : QStringLiteral("0006.0000.0000.0460"));
    }
    // A lock left by a killed installer does not stop the next one.
    installOld();
    // timedRun expects exit code 0, which the child gives only when InstallFiles returned true.
    timedRun(args);
    EXPECT_EQ(bytesOf(installed()), bytesOf(newSample()));
    std::printf("killed %d of 50 runs; %d left the new program\n", killed, newOnes);
}

// An installer killed while it wrote its lock file leaves a file that names no holder.
TEST_F(Killed, AHalfWrittenLockLeftBehindDoesNotStopTheNextInstaller)
{
    ASSERT_TRUE(publish(newSample()));
    installOld();
    const QString lockPath = QDir(programs).filePath(QStringLiteral("download.lock"));
    {
        QFile f(lockPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Dated a minute back, so that it looks left behind and not as if another installer were just
    // writing it.
    ASSERT_TRUE(platform::files::setModificationTime(lockPath, QDateTime::currentDateTime().addSecs(-60)));
    timedRun({QStringLiteral("install"), data, programs});
    EXPECT_EQ(bytesOf(installed()), bytesOf(newSample()));
}

TEST_F(Killed, APublisherKilledAnywhereLeavesAVersionWithItsOwnBody)
{
    ASSERT_TRUE(publish(oldSample()));
    const QString file = stage(newSample(), download::MainProgramFile());
    const QStringList args{QStringLiteral("publish"), data, programs, file};
    const qint64 whole = timedRun(args);
    for (int i = 0; i < 20; ++i) {
        run(QStringLiteral("delete from sys_update;"));
        ASSERT_TRUE(publish(oldSample()));
        // publish has just staged the old sample under this very name, so the new one must be put
        // back before the child starts.
        stage(newSample(), download::MainProgramFile());
        runAndKill(args, whole);
        auto rs = query(QStringLiteral("select * from hiscomm.dbo.sys_update"));
        // One row whatever the moment: the old row may be replaced but not lost, nor joined by a
        // second.
        ASSERT_EQ(rs->recordCount(), 1) << "run " << i;
        const QString version = rs->text(u"Version");
        ASSERT_TRUE(Mdl_common::SaveBlobToZipFile(*rs, QStringLiteral("FileBody"))) << "run " << i;
        const QString out = platform::testing::homeDir() + QStringLiteral("/unpacked");
        ASSERT_EQ(platform::files::extractSingleEntry(Mdl_common::TmpZipPath(), download::MainProgramFile(), out), 0);
        // The version is read from the unpacked program's own stamp, so an old version with a new
        // body, or the reverse, fails.
        EXPECT_EQ(Mdl_common::GetFileVersionText(out), version) << "run " << i;
    }
}
