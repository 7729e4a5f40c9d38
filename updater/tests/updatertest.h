#pragma once
// One workstation folder of an updater test: no ODBC configuration (the embedded data folder),
// a fresh data folder, a program folder of its own, the machine settings in the test's home,
// and the seams answered and recorded.
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"
#include "updater/globals.h"
#include "updater/modcnn.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace updatertest {

// The two stamped sample programs the tests publish and install.
inline QString oldSample() { return QStringLiteral(UPDATER_SAMPLE_OLD); }  // 6.0.0.460
inline QString newSample() { return QStringLiteral(UPDATER_SAMPLE_NEW); }  // 7.1.0.12

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// What the program prints when it runs (its version text), or "" when it does not run.
inline QString runProgram(const QString& path)
{
    QProcess p;
    p.start(path, {});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

using platform::testing::noOdbcConfiguration;

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        noOdbcConfiguration();
        qputenv("FENNROW_MACHINE_SETTINGS", (platform::testing::homeDir() + QStringLiteral("/machine.ini")).toLocal8Bit());
        data = platform::testing::makeDataFolder(false);
        programs = platform::testing::homeDir() + QStringLiteral("/programs");
        QDir().mkpath(programs);
        download::SetProgramFolder(programs);
        download::gProjectName = QStringLiteral("hiscomm");
        download::gCommandLine.clear();
        Mod_cnn::SetLogonConnectionText(QString());
        publishing = platform::testing::homeDir() + QStringLiteral("/publishing");
        QDir().mkpath(publishing);
    }
    void TearDown() override
    {
        download::SetProgramFolder(QString());
        Mod_cnn::gConnection.reset();
    }

    // Plain SQLite on the hiscomm database of the data folder.
    void run(const QString& script) { platform::testing::runOn(data, QStringLiteral("hiscomm"), script); }
    platform::data::RecordsetPtr query(const QString& sql)
    {
        platform::data::Connection c;
        c.openFolder(data);
        return c.execute(sql);
    }
    // A copy of a sample under the name name in the publishing folder.
    QString stage(const QString& sample, const QString& name)
    {
        const QString path = publishing + u'/' + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(sample, path));
        return path;
    }
    QString installed() const { return programs + u'/' + download::MainProgramFile(); }

    platform::seams::TestSession session;
    QString data, programs, publishing;
};

}  // namespace updatertest
