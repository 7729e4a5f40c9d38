// The data-folder tool on a temporary folder.
#include "datafixture.h"

#include <QDir>
#include <QProcess>

using namespace platform::data;

namespace {

// Runs the tool as a child process and hands back its exit code, with standard output followed by
// standard error in output. On -1 output is left untouched, so a caller that reuses one string
// still holds the text of its previous run.
int fnschema(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(FNSCHEMA_PATH), args);
    // False after 60 seconds and also when the program could not be started; -1 matches none of
    // the exit codes expected below.
    if (!p.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

}  // namespace

// The steps share one folder and build on each other, so their order matters: init, check, drop a
// table, check fails, init again, check passes.
TEST(DataSchemaTool, InitDemoAndCheck)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/data");
    QString out;
    ASSERT_EQ(fnschema({QStringLiteral("init"), dir, QStringLiteral("--demo")}, &out), 0) << out.toStdString();
    for (const QString& db : dialect::knownDatabases())
        EXPECT_TRUE(QFileInfo::exists(dir + u'/' + db + QStringLiteral(".db"))) << db.toStdString();
    EXPECT_EQ(fnschema({QStringLiteral("check"), dir}, &out), 0) << out.toStdString();

    // the folder opens as a data source and holds the schema's tables
    Connection cn;
    cn.openFolder(dir);
    EXPECT_EQ(cn.execute(u"select count(*) from hiscomm.dbo.sysobjects where name = 'users'")->value(0).toInt(), 1);
    cn.execute(u"drop table outpadm.sequence_numbers");
    cn.close();
    // Idle connections to the folder are let go before the child process works on the same files.
    releaseIdleConnections(dir);
    EXPECT_EQ(fnschema({QStringLiteral("check"), dir}, &out), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("outpadm: table sequence_numbers is missing"))) << out.toStdString();
    // init again puts back what is missing and keeps the rest
    EXPECT_EQ(fnschema({QStringLiteral("init"), dir}, &out), 0) << out.toStdString();
    EXPECT_EQ(fnschema({QStringLiteral("check"), dir}, &out), 0) << out.toStdString();

    // A folder that was never made gives 1, as a missing table does; 2 is for an unknown command.
    EXPECT_EQ(fnschema({QStringLiteral("check"), tmp.path() + QStringLiteral("/none")}, &out), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("hiscomm: the file is missing")));
    EXPECT_EQ(fnschema({QStringLiteral("frobnicate")}), 2);
}
