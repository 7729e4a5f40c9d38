// The ODBC road of the outside database, through unixODBC and the SQLite ODBC driver (the
// site's Oracle driver is not available here): named values bound as ODBC markers, a
// rolled-back transaction, and the control connecting through an ODBC data source.
#include "feepost/dunmere.h"
#include "feepost/hospdb.h"
#include "platform/testing/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {
using feepost::HospDatabase;

// Filled in by the environment's SetUp, since the path depends on the home folder of the test run.
QString g_file;

// The assertion ends this function only; a caller goes on with the failure recorded.
void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The driver manager reads its configuration paths once: written before any test runs.
class OdbcConfiguration : public ::testing::Environment {
public:
    // Makes the SQLite file with its table first, then the driver and data source files that lead
    // to it, and last the environment variables, all before the first connection is opened.
    void SetUp() override
    {
        const QString dir = platform::testing::homeDir() + QStringLiteral("/odbc");
        QDir().mkpath(dir);
        g_file = platform::testing::homeDir() + QStringLiteral("/hosp-odbc.sqlite");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(g_file).constData(), &db), SQLITE_OK);
        // Has no "if not exists", so a file left from an earlier run with this table in it would
        // fail the setup.
        ASSERT_EQ(sqlite3_exec(db, "create table fee (pdh text primary key, sxh int, dj real, rq text, memo text)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        // The path is where Debian-type x86-64 systems install the driver; elsewhere it has to be
        // adapted, or the connections below fail.
        writeFile(dir + QStringLiteral("/odbcinst.ini"),
                  QStringLiteral("[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n"));
        writeFile(dir + QStringLiteral("/odbc.ini"),
                  QStringLiteral("[ODBC Data Sources]\nhosp=SQLite3\n[hosp]\nDriver=SQLite3\nDatabase=%1\n").arg(g_file));
        writeFile(dir + QStringLiteral("/user.ini"), QString());
        // unixODBC takes ODBCSYSINI as the folder of the system files and ODBCINSTINI as the name
        // of the driver file in it. ODBCINI names the user's file, here an empty one, so that data
        // sources of the person running the tests do not mix in.
        qputenv("ODBCSYSINI", dir.toLocal8Bit());
        qputenv("ODBCINSTINI", "odbcinst.ini");
        qputenv("ODBCINI", (dir + QStringLiteral("/user.ini")).toLocal8Bit());
    }
};
// Registered during static initialisation, so it is known before the tests are run. GoogleTest
// owns the object and deletes it; it must not be deleted here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new OdbcConfiguration);
}  // namespace

TEST(HospOdbc, NamedValuesAndATransaction)
{
    HospDatabase db;
    db.open(QStringLiteral("hosp"), QStringLiteral("zy1001"), QStringLiteral("pw"));
    // Stops the test if the embedded driver answered, because the checks below would then say
    // nothing about ODBC.
    ASSERT_FALSE(db.embedded());
    const QDateTime rq(QDate(2024, 1, 2), QTime(10, 30));
    // The values are listed in another order than the markers, which ODBC knows by position only,
    // so names have to be turned into places. The quote in P'1 would break the statement if values
    // were pasted into the text.
    db.run({QStringLiteral("insert into fee (pdh,sxh,dj,rq,memo)"), QStringLiteral(" values(:pdh,:row,:dj,:rq,:memo)")},
           {{QStringLiteral("row"), 7}, {QStringLiteral("pdh"), QStringLiteral("P'1")}, {QStringLiteral("dj"), 2.25},
            {QStringLiteral("rq"), rq}, {QStringLiteral("memo"), QString()}});
    auto rs = db.run({QStringLiteral("select sxh,dj,rq,memo from fee where pdh=:pdh and sxh=:row")},
                     {{QStringLiteral("pdh"), QStringLiteral("P'1")}, {QStringLiteral("row"), 7}});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(u"sxh").toInt(), 7);
    EXPECT_EQ(rs->value(u"dj").toDouble(), 2.25);
    // The column is declared as text, so the date makes the way to text and back and must still be
    // equal.
    EXPECT_EQ(rs->value(u"rq").toDateTime(), rq);
    EXPECT_TRUE(rs->value(u"memo").isNull());
    // a rollback leaves nothing
    db.beginTransaction();
    // If the insert were committed on its own, the rollback would come too late and the count
    // would be 1.
    db.run({QStringLiteral("insert into fee (pdh,sxh) values(:pdh,1)")}, {{QStringLiteral("pdh"), QStringLiteral("R1")}});
    db.rollbackTransaction();
    rs = db.run({QStringLiteral("select count(*) from fee where pdh=:pdh")}, {{QStringLiteral("pdh"), QStringLiteral("R1")}});
    EXPECT_EQ(rs->value(0).toInt(), 0);
}

TEST(HospOdbc, TheControlConnectsThroughTheDataSource)
{
    feepost::Dunmere d;
    // The control is made directly, without the class store, and no operator-entry settings are
    // written in this setup. SQLite has no accounts, so this checks the connection and not the
    // derived password.
    EXPECT_EQ(d.Connect_DB(QStringLiteral("x"), QStringLiteral("hosp"), QStringLiteral("1001"), QStringLiteral("pw")), QString());
    EXPECT_TRUE(d.connected());
    EXPECT_EQ(d.Disconnect_DB(), QString());
    EXPECT_FALSE(d.connected());
}
