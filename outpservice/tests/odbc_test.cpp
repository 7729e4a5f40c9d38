// The ODBC road (unixODBC with the SQLite ODBC driver, data sources in a test-written
// odbc.ini) and a data source that cannot be opened. The T-SQL passes this road unchanged, so
// the SQLite driver refuses the three-part names: what is checked is the failure's shape.
#include "marvessatest.h"
#include "outpservice/frame.h"

#include "platform/data/errors.h"
#include "platform/testing/testenv.h"

#include <QDir>
#include <QFile>

using namespace marvessatest;
using platform::testing::automationErrorOf;

namespace {
// The tests that use the "sqlite" source need the driver installed at exactly this path.
const QString kSqliteDriver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
// The tests search messages for the part before the quote, so a leak is found even if the quote
// was doubled or escaped on the way.
const QString kPassword = QStringLiteral("s3cr'et");

// ASSERT_TRUE leaves only this function: when a file cannot be opened, the test is marked as
// failed but the caller carries on.
void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The driver manager reads its configuration once, before any test of the process runs.
class OdbcConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString dir = platform::testing::homeDir() + QStringLiteral("/odbc");
        QDir().mkpath(dir);
        // The section name must equal the Driver entry of the "sqlite" source below, since the
        // driver manager finds the library through it.
        writeFile(dir + QStringLiteral("/odbcinst.ini"),
                  QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\n").arg(kSqliteDriver));
        // The "sqlite" source names its driver by section, while "broken" names a library path
        // that does not exist, so its connection fails before a statement can run.
        writeFile(dir + QStringLiteral("/odbc.ini"),
                  QStringLiteral("[ODBC Data Sources]\nsqlite=SQLite3\nbroken=Missing\n\n"
                                 "[sqlite]\nDriver=SQLite3\nDatabase=%1\n\n"
                                 "[broken]\nDriver=/nonexistent/libnodriver.so\n")
                      .arg(platform::testing::homeDir() + QStringLiteral("/odbc-road.sqlite")));
        // ODBCINI points to this empty file, which keeps the data sources of the user running the
        // tests out of play.
        writeFile(dir + QStringLiteral("/user-odbc.ini"), QString());
        qputenv("ODBCSYSINI", dir.toLocal8Bit());
        // A bare file name, because the driver manager looks for it inside the ODBCSYSINI
        // directory.
        qputenv("ODBCINSTINI", "odbcinst.ini");
        qputenv("ODBCINI", (dir + QStringLiteral("/user-odbc.ini")).toLocal8Bit());
    }
};
// Static initialization registers the environment before the tests start. Googletest takes
// ownership of the object, so it must not be deleted here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new OdbcConfiguration);

// The choice is stored in the service's own settings and holds for later calls until another save
// replaces it.
void useDataSource(const QString& name)
{
    platform::service::ConnectionSettings::save(marvessa::classTable().profile(),
                                                {name, QStringLiteral("sa"), kPassword, 30});
}
}  // namespace

TEST(MarvessaOdbc, StatementsTravelTheOdbcRoadAndFailInTheServicesShape)
{
    platform::testing::makeDataFolder(true);
    useDataSource(QStringLiteral("sqlite"));
    const Error find = automationErrorOf([] { call("ClinicType", "Find", {}); });
    // The trailing space belongs to the statement, so the message has two spaces before "Error:".
    const QString sql = QStringLiteral("Select * From outpadm.dbo.Clinic_Type_Dict ");
    ASSERT_TRUE(find.description().startsWith(sql + QStringLiteral(" Error:"))) << find.description().toStdString();
    // The 7 is the length of " Error:"; a longer description proves that something comes after it.
    EXPECT_GT(find.description().size(), sql.size() + 7);  // the driver's own message follows
    EXPECT_EQ(find.source(), QStringLiteral("Marvessa.ClinicType.1"));
    // Only a nonzero number is required, because the statement is refused by the driver and not by
    // the service.
    EXPECT_NE(find.number(), 0);

    // The numbering Add asks for a serializable transaction first (T-SQL, which this driver
    // refuses, so it fails there), and writes nothing anywhere.
    platform::data::StatementRecording rec;
    const Error add = automationErrorOf([] { call("ClinicPrice", "Add", {s("C1"), s("挂号费"), s("Z"), s("X"), s("n"), s("/")}); });
    EXPECT_TRUE(add.description().startsWith(QStringLiteral("set transaction isolation level serializable Error:")))
        << add.description().toStdString();
    // After the refused request the isolation level is still set back, and neither the number
    // query nor the insert is sent in between.
    EXPECT_EQ(rec.statements(), (QStringList{QStringLiteral("set transaction isolation level serializable"),
                                             QStringLiteral("set transaction isolation level read committed")}));
    for (const Error& e : {find, add})
        EXPECT_FALSE(e.description().contains(QStringLiteral("s3cr")));
    // Returns to the default source. With both filters left out, an empty result shows that the
    // refused Add stored no row there either.
    useDataSource(QStringLiteral("MSSQL"));
    EXPECT_TRUE(rsOf(call("ClinicPrice", "Find", {M, M}))->eof());
}

TEST(MarvessaOdbc, ADataSourceThatCannotBeOpenedFailsEveryMethodAlike)
{
    platform::testing::makeDataFolder(true);
    useDataSource(QStringLiteral("broken"));
    struct Call {
        const char* cls;
        const char* method;
        QVariantList args;
        const char* statementStart;
    };
    // For the numbering Add, a connection that cannot be opened is reported under the number
    // query, whereas the test above sees the isolation statement, because there the connection
    // opens and the statement is refused.
    const std::vector<Call> calls = {
        {"ClinicIndex", "Find", {s("0101PT"), M}, "Select * From outpadm.dbo.Clinic_index Where CLinic_id='0101PT'"},
        {"ClinicPrice", "Add", {s("C1"), s("挂号费"), s("Z"), s("X"), s("n"), s("/")}, "Select isnull(Max(Sub_No),0)"},
        {"ClinicOfRegist", "Find", {M, M, M, M}, "Select * From outpadm.dbo.Clinic_Of_Regist  "},
        {"OutpPatientMaster", "Update", {s("P1"), M, M, M, s("1")}, "update outpadm.dbo.outp_patient_master set "},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method);
        const Error e = automationErrorOf([&] { call(c.cls, c.method, c.args); });
        // Here the exact number is fixed, since all four calls fail at the connection, whatever
        // their statement.
        EXPECT_EQ(e.number(), platform::data::code::ConnectionFailed);
        EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c.statementStart))) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QStringLiteral("s3cr")));
        EXPECT_EQ(e.source(), QStringLiteral("Marvessa.") + QLatin1StringView(c.cls) + QStringLiteral(".1"));
    }
    // The provider's message alone (Add, Find of OutpPatientMaster) holds no password either.
    const Error bare = automationErrorOf([] { call("OutpPatientMaster", "Find", {s("P1")}); });
    EXPECT_FALSE(bare.description().contains(QStringLiteral("s3cr")));
    // The search is case-sensitive and fits this method, whose statement starts with a lower-case
    // "select".
    EXPECT_FALSE(bare.description().contains(QStringLiteral("select")));
}
