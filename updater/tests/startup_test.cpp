// The start-up: the window by the command line and the connection; the connection rule.
#include "updatertest.h"

#include "updater/actdownload.h"
#include "updater/actupdatefrm.h"
#include "updater/frmodbclogon.h"
#include "updater/startup.h"

#include <QPointer>
#include <QTimer>

using namespace updatertest;
namespace seams = platform::seams;

namespace {
// Checks which window the start-up returns and how the store connection is chosen. The helper
// writes one driver entry together with the data sources a test passes in. The tests then start up
// or open the connection, and read the window's type, the connected flag and the recorded
// messages. A test that needs data sources writes them before it opens anything.
void writeOdbc(const QString& systemDsns)
{
    const QString dir = platform::testing::homeDir() + QStringLiteral("/odbc");
    writeFile(dir + QStringLiteral("/odbcinst.ini"), "[Fennrow Embedded]\nDriver=/nonexistent/embedded.so\n");
    writeFile(dir + QStringLiteral("/odbc.ini"), systemDsns.toUtf8());
}

class Startup : public UpdaterTest {};
}  // namespace

TEST_F(Startup, TheCommandLineChoosesTheWindow)
{
    // A line of blanks counts as empty and opens the list window. The word ravod is matched in any
    // letter case and kept in small letters, while other text is kept as it is and also leads to
    // the download window.
    const struct {
        const char* line;
        const char* window;
        const char* commandLine;
    } cases[] = {
        {"", "Act_UpdateFrm", ""},          {"   ", "Act_UpdateFrm", ""},
        {"ravod", "Act_Download", "ravod"}, {"RAVOD", "Act_Download", "ravod"},
        {"RaVoD", "Act_Download", "ravod"}, {"other text", "Act_Download", "other text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The command line is a global, so the value from the previous case has to be cleared.
        download::gCommandLine.clear();
        QPointer<QWidget> w = download::Main(QString::fromLatin1(c.line));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.window));
        EXPECT_EQ(download::gCommandLine, QString::fromLatin1(c.commandLine));
        EXPECT_EQ(download::gProjectName, QStringLiteral("hiscomm"));
        EXPECT_EQ(seams::applicationTitle(), QStringLiteral("UpDate"));
        // Stops the download window's timer, so that it cannot fire before the window is deleted.
        if (auto* d = qobject_cast<Act_Download*>(w.data()))
            d->Timer1->stop();
        delete w;
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(Startup, WithoutAConnectionTheLogonComesFirst)
{
    // A source without a lastuser entry counts as not defined, so the logon opens and no error is
    // shown.
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\n"));  // no lastuser
    for (const char* line : {"ravod", ""}) {
        QPointer<QWidget> w = download::Main(QString::fromLatin1(line));
        auto* logon = qobject_cast<frmODBCLogon*>(w.data());
        ASSERT_TRUE(logon) << line;
        // Any text on the line turns install mode on: "ravod" gives true and the empty line false.
        EXPECT_EQ(logon->InstallMode, *line != '\0');
        EXPECT_FALSE(Mod_cnn::gConnected);
        delete w;
    }
    EXPECT_TRUE(session.messages().isEmpty());  // not defined: no message
}

// The driver manager reads the ODBC configuration once a process: one configuration a test.
TEST_F(Startup, NothingDefinedMeansTheEmbeddedDataFolder)
{
    // No source was written here, so the connection falls back to the embedded road and succeeds.
    ASSERT_TRUE(Mod_cnn::OpenConnection());
    EXPECT_TRUE(Mod_cnn::gConnected);
    EXPECT_EQ(Mod_cnn::gConnection->road(), platform::data::Road::Embedded);
}

TEST_F(Startup, TheMachinesDataSourceWithItsLastUser)
{
    // The lastuser entry is the one difference from the source that led to the logon. Opening
    // succeeds although the driver's library does not exist, so the entry is recognised without
    // loading it.
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\nlastuser=doctor\n"));
    EXPECT_TRUE(Mod_cnn::OpenConnection());
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(Startup, ADataSourceThatCannotBeOpenedIsSaidSo)
{
    // With lastuser present the source counts as defined, so a failure to open it is reported with
    // one message and not passed over silently.
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nmssql=Nowhere\n[mssql]\nDriver=/nonexistent/driver.so\nlastuser=u\n"));
    EXPECT_FALSE(Mod_cnn::OpenConnection());
    EXPECT_FALSE(Mod_cnn::gConnected);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, seams::Icon::Critical);
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("数据源连接失败，请检测网络或\r\n与系统管理员联系。"));
}
