// The ODBC logon dialog and the ODBC road, through unixODBC with the SQLite ODBC driver.
#include "updatertest.h"

#include "platform/settings/appsettings.h"
#include "updater/actupdatefrm.h"
#include "updater/frmodbclogon.h"
#include "updater/mdlcommon.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRandomGenerator>

using namespace updatertest;
namespace seams = platform::seams;

namespace {
// Runs the logon dialog and a plain connection against a real driver manager. A global environment
// writes the driver and data source lists and points the ODBC variables at them. The fixture then
// resets the program folder, command line and logon text that live in globals, and the dialog
// tests follow a logon from the lists through the connection text to the next window. The last
// test leaves the dialog out and stores a file body through a connection of its own.
const QString kSqliteDriver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
// Empty until the environment's SetUp has run, so it must not be read during static
// initialisation.
QString g_sqliteFile;

// The driver manager reads its configuration paths once: written before any test runs.
class OdbcConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString dir = platform::testing::homeDir() + QStringLiteral("/odbc-config");
        QDir().mkpath(dir);
        g_sqliteFile = platform::testing::homeDir() + QStringLiteral("/store.sqlite");
        // The broken driver names a library that does not exist. It still appears in the driver
        // list, but connecting through it fails, which the failed logon test needs.
        writeFile(dir + QStringLiteral("/odbcinst.ini"),
                  QStringLiteral("[SQLite3]\nDriver=%1\n\n[Broken Driver]\nDriver=/nonexistent/driver.so\n")
                      .arg(kSqliteDriver)
                      .toUtf8());
        // Both places marked %1 take the same path, so store and archive open one database file.
        // The sources are written out of alphabetical order, which lets the list test see the
        // sorting.
        writeFile(dir + QStringLiteral("/odbc.ini"),
                  QStringLiteral("[ODBC Data Sources]\nstore=SQLite3\narchive=SQLite3\nbroken=Broken Driver\n\n"
                                 "[store]\nDriver=SQLite3\nDatabase=%1\n\n[archive]\nDriver=SQLite3\nDatabase=%1\n\n"
                                 "[broken]\nDriver=Broken Driver\n")
                      .arg(g_sqliteFile)
                      .toUtf8());
        // The user's own source list is kept empty, so that only the system sources above reach
        // the dialog.
        writeFile(dir + QStringLiteral("/user.ini"), QByteArray());
        // ODBCSYSINI is the folder and ODBCINSTINI a file name inside it, while ODBCINI takes a
        // full path.
        qputenv("ODBCSYSINI", dir.toLocal8Bit());
        qputenv("ODBCINSTINI", "odbcinst.ini");
        qputenv("ODBCINI", (dir + QStringLiteral("/user.ini")).toLocal8Bit());
    }
};
// Registered while statics are initialised, before the tests start. The framework takes ownership
// of the object, so nothing here deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new OdbcConfiguration);

QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

class Logon : public ::testing::Test {
protected:
    // The command line and logon text are globals and would otherwise carry over from an earlier
    // test.
    void SetUp() override
    {
        programs = platform::testing::homeDir() + QStringLiteral("/programs");
        QDir().mkpath(programs);
        download::SetProgramFolder(programs);
        download::gCommandLine.clear();
        Mod_cnn::SetLogonConnectionText(QString());
    }
    // A test may leave the global connection open; dropping it here keeps the next one from
    // starting connected.
    void TearDown() override { Mod_cnn::gConnection.reset(); }
    seams::TestSession session;
    QString programs;
};
}  // namespace

TEST_F(Logon, TheListsNoneFirstSortedEachDriverOnce)
{
    frmODBCLogon d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("ODBC登陆"));
    EXPECT_EQ(items(d.cboDSNList), (QStringList{QStringLiteral("(None)"), QStringLiteral("archive"), QStringLiteral("broken"),
                                               QStringLiteral("store")}));
    EXPECT_EQ(items(d.cboDrivers), (QStringList{QStringLiteral("Broken Driver"), QStringLiteral("SQLite3")}));
    EXPECT_EQ(d.cboDSNList->currentIndex(), 0);
    EXPECT_TRUE(d.cboDrivers->isEnabled());
    EXPECT_TRUE(d.txtServer->isEnabled());
    // A named data source brings its own driver and server, so choosing one locks both fields.
    d.cboDSNList->setCurrentText(QStringLiteral("store"));
    EXPECT_FALSE(d.cboDrivers->isEnabled());
    EXPECT_FALSE(d.txtServer->isEnabled());
    EXPECT_EQ(d.txtPWD->echoMode(), QLineEdit::Password);
}

TEST_F(Logon, TheConnectionText)
{
    frmODBCLogon d;
    // With a data source the server field is ignored. An empty password still gives "PWD=;", but
    // an empty database drops its key. A value with a semicolon is put in braces and a closing
    // brace inside it is doubled, so x}y; becomes {x}}y;}.
    const struct {
        const char* dsn;
        const char *uid, *pwd, *db, *server;
        const char* text;
    } cases[] = {
        {"store", "sa", "pw", "", "ignored", "PROVIDER=MSDASQL;DSN=store;UID=sa;PWD=pw;"},
        {"store", "sa", "", "hiscomm", "", "PROVIDER=MSDASQL;DSN=store;UID=sa;PWD=;Database=hiscomm;"},
        {"(None)", "u", "a;b", "", "db1", "PROVIDER=MSDASQL;Driver=SQLite3;Server=db1;UID=u;PWD={a;b};"},
        {"(None)", "u", "x}y;", "d", "s", "PROVIDER=MSDASQL;Driver=SQLite3;Server=s;UID=u;PWD={x}}y;};Database=d;"},
    };
    for (const auto& c : cases) {
        d.cboDSNList->setCurrentText(QString::fromLatin1(c.dsn));
        d.cboDrivers->setCurrentText(QStringLiteral("SQLite3"));
        d.txtUID->setText(QString::fromLatin1(c.uid));
        d.txtPWD->setText(QString::fromLatin1(c.pwd));
        d.txtDatabase->setText(QString::fromLatin1(c.db));
        d.txtServer->setText(QString::fromLatin1(c.server));
        EXPECT_EQ(d.ConnectionText(true), QString::fromLatin1(c.text));
        // Passing false leaves out the whole PWD key, not just its value.
        EXPECT_FALSE(d.ConnectionText(false).contains(QStringLiteral("PWD=")));
    }
}

TEST_F(Logon, ASuccessfulLogonIsRememberedWithoutItsPassword)
{
    frmODBCLogon d;
    d.cboDSNList->setCurrentText(QStringLiteral("store"));
    d.txtUID->setText(QStringLiteral("admin"));
    d.txtPWD->setText(QStringLiteral("secret"));
    d.cmdOK_Click();
    EXPECT_EQ(platform::settings::getSetting(QStringLiteral("UpDate"), QStringLiteral("setting"), QStringLiteral("cnnstr")),
              QStringLiteral("PROVIDER=MSDASQL;DSN=store;UID=admin;"));
    // The text kept in memory does hold the password, because later connections are opened from
    // it. It also lacks the PROVIDER part that the saved setting has.
    EXPECT_EQ(Mod_cnn::LogonConnectionText(), QStringLiteral("DSN=store;UID=admin;PWD=secret;"));
    ASSERT_TRUE(d.nextWindow());
    EXPECT_EQ(d.nextWindow()->objectName(), QStringLiteral("Act_UpdateFrm"));
    EXPECT_FALSE(d.isVisible());
    // later steps connect by the logon's text
    ASSERT_TRUE(Mod_cnn::OpenConnection());
    EXPECT_EQ(Mod_cnn::gConnection->road(), platform::data::Road::Odbc);
    // The window that follows the dialog is deleted here by the test.
    delete d.nextWindow();
}

TEST_F(Logon, AFailedLogonKeepsTheDialogAndACancelRestartsTheMainProgram)
{
    frmODBCLogon d;
    // Install mode is what the cancel below is tested in: it starts the main program.
    d.InstallMode = true;
    d.show();
    d.cboDSNList->setCurrentText(QStringLiteral("broken"));
    d.cmdOK_Click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.nextWindow());
    // The setting is written only after a successful logon, so a failed one leaves it empty.
    EXPECT_TRUE(platform::settings::getSetting(QStringLiteral("UpDate"), QStringLiteral("setting"), QStringLiteral("cnnstr")).isEmpty());

    writeFile(programs + u'/' + download::MainProgramFile(), "program");
    download::gCommandLine = QStringLiteral("ravod");
    d.cmdCancel_Click();
    EXPECT_FALSE(d.isVisible());
    ASSERT_EQ(session.programs().size(), 1);
    EXPECT_EQ(session.programs()[0].program, programs + u'/' + download::MainProgramFile());
}

TEST(OdbcRoad, FileBodiesInPiecesInsideATransaction)
{
    // A file left from an earlier run would already hold the table and make the create statement
    // fail.
    QFile::remove(g_sqliteFile);
    download::SetProgramFolder(platform::testing::homeDir());
    platform::data::Connection c;
    c.openConnectionString(QStringLiteral("DSN=store;"));
    // SQLite numbers an integer primary key itself, so the insert below gives no iNo.
    c.execute(u"create table sys_update (iNo integer primary key, ModelName varchar(50), FileBody blob)");
    c.execute(u"insert into sys_update (ModelName) values ('Fennrow')");
    // 45001 is three times 15000 plus one, so the body ends with a single byte past a multiple of
    // 15000.
    QByteArray body(45001, Qt::Uninitialized);
    for (char& b : body)
        b = char(QRandomGenerator::global()->bounded(256));
    const QString source = platform::testing::homeDir() + QStringLiteral("/body");
    // The rollback pass must come first: it expects the body to be still NULL, which would no
    // longer hold after a commit.
    for (bool commit : {false, true}) {
        // Written anew on both passes, because a successful store deletes its source file.
        writeFile(source, body);
        c.beginTransaction();
        auto rs = c.execute(u"select * from sys_update");
        ASSERT_TRUE(Mdl_common::WriteFileToBlob(*rs, source, QStringLiteral("FileBody")));
        if (commit)
            c.commitTransaction();
        else
            c.rollbackTransaction();
        // Opened again after the transaction has ended, so that the check sees what the database
        // kept and not the old recordset.
        rs = c.execute(u"select * from sys_update");
        if (!commit) {
            EXPECT_FALSE(Mdl_common::SaveBlobToZipFile(*rs, QStringLiteral("FileBody")));  // still NULL
            continue;
        }
        ASSERT_TRUE(Mdl_common::SaveBlobToZipFile(*rs, QStringLiteral("FileBody")));
        EXPECT_EQ(bytesOf(Mdl_common::TmpZipPath()), body);
    }
}
