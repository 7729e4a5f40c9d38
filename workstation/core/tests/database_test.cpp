/*
 * Checks how the workstation finds and opens its database, what it answers when that fails, and
 * how errors are turned into records, boxes and log lines. Most tests first write an ODBC
 * configuration of their own and point the environment at it, then make a data folder where one is
 * needed, and only then open a connection. A TestSession catches the message boxes, so a test can
 * tell a silent failure from a reported one. The configuration, the data folder and the error log
 * are shared by the whole process, which is why tests set up or delete what they depend on.
 */
#include "workstation/core/database.h"

#include "platform/automation/classstore.h"
#include "platform/automation/error.h"
#include "platform/automation/hresult.h"
#include "platform/data/connection.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/testsession.h"
#include "platform/settings/appsettings.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"
#include "platform/text/gbk.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace seams = platform::seams;

namespace {
// An ODBC configuration of this test's own: system odbc.ini, the user's, and the drivers.
void writeOdbc(const QString& systemDsns, const QString& userDsns = {})
{
    // unixODBC takes odbcinst.ini and the system odbc.ini from the folder in ODBCSYSINI, and the
    // user's sources from the file in ODBCINI. Both variables are set, so the sources of the
    // machine running the tests stay out of the results.
    const QString dir = platform::testing::homeDir() + QStringLiteral("/odbc");
    QDir().mkpath(dir);
    // ASSERT_TRUE returns from the function it stands in and needs that function to return void.
    // Here it leaves the lambda, not writeOdbc.
    const auto write = [](const QString& path, const QString& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    // The library path names no real file, yet sources on this driver open in the tests below: the
    // driver has to be recognised without loading that library.
    write(dir + QStringLiteral("/odbcinst.ini"), QStringLiteral("[Fennrow Embedded]\nDriver=/nonexistent/embedded.so\n"));
    write(dir + QStringLiteral("/odbc.ini"), systemDsns);
    write(dir + QStringLiteral("/user.ini"), userDsns);
    qputenv("ODBCSYSINI", dir.toLocal8Bit());
    qputenv("ODBCINI", (dir + QStringLiteral("/user.ini")).toLocal8Bit());
}

// Takes the first column of the first row, so the statement has to be one that yields a row, as a
// count without grouping does.
long count(platform::data::Connection& c, const QString& sql)
{
    return c.execute(sql)->value(0).toInt();
}
}  // namespace

// The registry path of a data source is answered from its section in the system odbc.ini: the key
// ending in mssql reads the [mssql] section. Zero means the value was found.
TEST(ReadRegistryValue, ReadsOrLeavesTheOutputAlone)
{
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\nlastuser=doctor\n"));
    // A preset text shows whether a failed read touches the output; an empty one could not tell
    // that from a cleared output.
    QString out = QStringLiteral("kept");
    EXPECT_NE(modReg::ReadRegistryValue(modReg::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\ODBC\\ODBC.INI\\mssql"),
                                        QStringLiteral("nothing"), out),
              0);
    EXPECT_EQ(out, QStringLiteral("kept"));
    EXPECT_EQ(modReg::ReadRegistryValue(modReg::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\ODBC\\ODBC.INI\\mssql"),
                                        QStringLiteral("lastuser"), out),
              0);
    EXPECT_EQ(out, QStringLiteral("doctor"));
}

TEST(OpenAdoConnection, AFreshMachineUsesTheEmbeddedDataFolder)
{
    // With no data source defined anywhere, the open has to fall back to the data folder made on
    // the next line.
    writeOdbc(QString());
    platform::testing::makeDataFolder(true);
    auto conn = Maint::OpenAdoConnection();
    ASSERT_TRUE(conn);
    EXPECT_EQ(count(*conn, QStringLiteral("select count(*) from hiscomm.dbo.users")), 5);
}

// Here the source is defined system-wide and has a lastuser, the two things whose absence the next
// test tries one at a time.
TEST(OpenAdoConnection, TheMachinesDataSourceWithItsLastUser)
{
    platform::testing::makeDataFolder(true);
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\nlastuser=doctor\n"));
    auto conn = Maint::OpenAdoConnection();
    ASSERT_TRUE(conn);
    // The owner is left out between the two dots, where the test above writes dbo; both spellings
    // must reach the table.
    EXPECT_EQ(count(*conn, QStringLiteral("select count(*) from hiscomm..dept_dict where dept_code = '0101'")), 1);
}

// An incomplete definition differs from a failed open: it gives no connection but also no box. It
// differs from an empty configuration too, which leads to the data folder.
TEST(OpenAdoConnection, MissingDefinitionsGiveNoConnectionSilently)
{
    seams::TestSession session;
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\n"));
    EXPECT_FALSE(Maint::OpenAdoConnection());  // no lastuser
    // This definition is complete, lastuser included, but stands in the user's file while the
    // system file is empty.
    writeOdbc(QString(), QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\nlastuser=u\n"));
    EXPECT_FALSE(Maint::OpenAdoConnection());  // defined for this user only
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST(OpenAdoConnection, AFailedOpenShowsTheConnectionMessage)
{
    seams::TestSession session;
    // The definition is complete, so the code gets as far as opening, and fails there because the
    // driver's library does not exist.
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nmssql=Nowhere\n[mssql]\nDriver=/nonexistent/driver.so\nlastuser=u\n"));
    EXPECT_FALSE(Maint::OpenAdoConnection());
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, seams::Icon::Critical);
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("提示"));
    // the connection message, then what the driver said
    EXPECT_TRUE(session.messages()[0].text.startsWith(
        QStringLiteral("数据源连接失败，请检测网络或\r\n与系统管理员联系。配置odbc连接\r\n\r\n")))
        << session.messages()[0].text.toStdString();
}

TEST(OpenAdoConnection, ADataFolderWithoutItsFileNamesTheDatabaseTheFileAndTheRemedy)
{
    seams::TestSession session;
    writeOdbc(QString());
    const QString folder = platform::testing::makeDataFolder(true);
    // Connections kept idle on the folder are let go before the file is deleted, so that the open
    // below meets the missing file and not a connection made earlier.
    platform::data::releaseIdleConnections(folder);
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/outpbill.db")));
    EXPECT_FALSE(Maint::OpenAdoConnection());
    ASSERT_EQ(session.messages().size(), 1);
    const QString detail = QStringLiteral("Database outpbill, file %1/outpbill.db: the file is missing. Run \"fnschema "
                                          "init\" to make the data folder.")
                               .arg(folder);
    // The whole text is compared, so the general message must be followed by this detail and
    // nothing more.
    EXPECT_EQ(session.messages()[0].text,
              QStringLiteral("数据源连接失败，请检测网络或\r\n与系统管理员联系。配置odbc连接\r\n\r\n") + detail);
    // The log is written in GBK and has to be decoded before the Chinese and path text can be
    // compared.
    QFile log(glbPublic::ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(platform::text::decodeGbk(log.readAll()).contains(detail));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/outpbill.db")));  // nothing made in its place
}

TEST(GetServerDate, DateOnlyOrToTheSecondAndTheZeroDateAfterAnError)
{
    writeOdbc(QString());
    platform::testing::makeDataFolder(false);
    // One second is taken off to allow for a server clock read slightly behind this one.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime now = Common::GetServerDate(false);
    // The answer carries no milliseconds, so the lower bound is cut to the whole second as well:
    // 10:00:05.700 becomes 10:00:05.
    EXPECT_GE(now, QDateTime(before.date(), QTime(before.time().hour(), before.time().minute(), before.time().second())));
    EXPECT_EQ(now.time().msec(), 0);
    const QDateTime day = Common::GetServerDate(true);
    EXPECT_EQ(day.time(), QTime(0, 0));
    EXPECT_EQ(day.date(), now.date());

    seams::TestSession session;
    // The second half makes the gateway fail: a saved setting names the source whose driver cannot
    // be loaded.
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nbroken=Nowhere\n[broken]\nDriver=/nonexistent/driver.so\n"));
    platform::settings::saveSetting(QStringLiteral("Quillet"), QStringLiteral("Connection"), QStringLiteral("DataSource"),
                                    QStringLiteral("broken"));
    // 30 December 1899 at midnight is day zero of Automation dates. A caller gets this value after
    // a failure and not an invalid QDateTime.
    EXPECT_EQ(Common::GetServerDate(false), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    ASSERT_EQ(session.messages().size(), 1);
    // The box carries the name of the service that failed as its title.
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("Quillet.SQLExcute.1"));
}

// A statement the gateway relays fails on a value too long for its column: the box and the log
// give the engine's message and the statement's shape, never a value, in the statement nor in
// its copy inside the engine's message (there with every apostrophe doubled).
TEST(ReportError, AFailedStatementThroughTheGatewayShowsAndLogsNoValue)
{
    writeOdbc(QString());
    platform::testing::makeDataFolder(false);
    seams::TestSession session;
    // The log is searched for values further down, so lines left by earlier errors must not be in
    // it.
    QFile::remove(glbPublic::ErrorLogPath());
    // 3 letters and 51 sevens make the 54 that the masked statement has to show as the length of
    // its first value.
    const QString lsh = QStringLiteral("GXY") + QString(51, u'7');  // 54 characters for a column of 40
    const QString values[] = {lsh, QStringLiteral("K8807001"), QStringLiteral("O'Neil"), QStringLiteral("王医生")};
    const QString sql = QStringLiteral("insert into outpdoctor.dbo.JB_GXY_SFJL (LSH, HCard_no, GRBJH, YSQMMC) values ('") +
                        lsh + QStringLiteral("', 'K8807001', 'O''Neil', '王医生')");
    try {
        // The statement goes through the service object, so the error arrives as it does for a
        // caller of the gateway: already wrapped, with the statement inside the engine's message.
        platform::automation::createObject(u"Quillet.SQLExcute")->call(u"ExecuteSQLText", sql);
        FAIL() << "the over-long value was taken";
    } catch (const platform::automation::Error& e) {
        glbPublic::ReportError(e);
    }
    ASSERT_EQ(session.messages().size(), 1);
    const QString box = session.messages()[0].text;
    QFile log(glbPublic::ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = platform::text::decodeGbk(log.readAll());
    // The box and the log are held to the same checks, as masking one of them would still leave
    // the values readable in the other.
    for (const QString& text : {box, logged}) {
        EXPECT_TRUE(text.contains(QStringLiteral("column LSH"))) << text.toStdString();
        // Each literal is replaced by an ellipsis and its length in characters. O'Neil counts 6,
        // so the doubled apostrophe of the SQL spelling is counted once, and the three Chinese
        // characters count 3, not their bytes.
        EXPECT_TRUE(text.contains(QStringLiteral("values ('…'(54), '…'(8), '…'(6), '…'(3))"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("values (''…''(54), ''…''(8), ''…''(6), ''…''(3))")))
            << text.toStdString();
        for (const QString& value : values)
            EXPECT_FALSE(text.contains(value)) << value.toStdString() << " in " << text.toStdString();
        // The loop above looks for O'Neil with one apostrophe and would miss the spellings with
        // two or four, so the bare rest of the name is looked for as well.
        EXPECT_FALSE(text.contains(QStringLiteral("Neil")));
    }
}
// An error of the program's own code names the program; a service's error keeps its source. A
// Null where a text is needed says so in the desk's words.
TEST(CaughtError, TheProgramIsTheSourceOfItsOwnErrors)
{
    using platform::automation::Error;
    using platform::runtime::ConversionError;
    // The cases run from an error that names its service, which keeps that source, to ones without
    // a source, which get the program's title. A conversion error brings its own number, 94 for
    // Null and 6 for overflow; another standard exception gets the general failure code and its
    // what() text.
    const QString program = Fennrow::programTitle();
    const struct {
        const char* name;
        std::function<void()> raise;
        qint32 number;
        QString source, description;
    } cases[] = {
        {"a service's error", [] { throw Error(5, QStringLiteral("x"), QStringLiteral("Quillet.Users.1")); }, 5,
         QStringLiteral("Quillet.Users.1"), QStringLiteral("x")},
        {"an own error without a source", [] { throw Error(9, QStringLiteral("下标越界")); }, 9, program,
         QStringLiteral("下标越界")},
        {"a Null as text", [] { throw ConversionError(ConversionError::InvalidUseOfNull); }, 94, program,
         QStringLiteral("无效使用 Null")},
        {"an overflow", [] { throw ConversionError(ConversionError::Overflow); }, 6, program,
         QStringLiteral("Overflow")},
        {"any other failure", [] { throw std::runtime_error("bad"); }, platform::automation::hr::Fail, program,
         QStringLiteral("bad")},
    };
    for (const auto& c : cases) {
        glbPublic::ErrorRecord r;
        try {
            c.raise();
        } catch (...) {
            // CaughtError takes no argument and works on the exception being handled, so it has to
            // be called inside the catch block.
            r = glbPublic::CaughtError();
        }
        EXPECT_EQ(r.Number, c.number) << c.name;
        EXPECT_EQ(r.Source, c.source) << c.name;
        EXPECT_EQ(r.Description, c.description) << c.name;
    }
}

// Each case in a process of its own: the ODBC configuration is read once per process here.
// The data source without its user; a data source whose driver cannot be loaded.
const char kWithoutUser[] = "[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\n";
// Complete apart from its driver, so the open is attempted and shows its box; the source without a
// user stops before that and shows none.
const char kUnreachable[] = "[ODBC Data Sources]\nmssql=Nowhere\n[mssql]\nDriver=/nonexistent/driver.so\nlastuser=u\n";
struct NoConnection {
    const char* name;
    const char* odbc;
    int messages;  // the open's own message when it fails
};
// GoogleTest finds this overload by its name and prints a failing case by its label instead of the
// raw bytes of the struct.
void PrintTo(const NoConnection& c, std::ostream* os) { *os << c.name; }
class RequireConnectionTest : public ::testing::TestWithParam<NoConnection> {};

TEST_P(RequireConnectionTest, NoConnectionIsTheProgramsErrorAfterTheOpensOwnMessage)
{
    seams::TestSession session;
    writeOdbc(QString::fromLatin1(GetParam().odbc));
    try {
        // Callers use the returned connection without testing it, so a missing one has to arrive
        // as an exception. Both cases must end in the same error 91, whether or not a box came
        // first.
        fennrow_core::RequireConnection();
        ADD_FAILURE() << "a connection";
    } catch (const platform::automation::Error& e) {
        EXPECT_EQ(e.number(), 91);
        EXPECT_EQ(e.source(), Fennrow::programTitle());
        EXPECT_EQ(e.description(), u"Object variable or With block variable not set");
    }
    EXPECT_EQ(session.messages().size(), GetParam().messages);
}

// The labels become part of the test names, where GoogleTest accepts letters and digits and wants
// each one unique.
INSTANTIATE_TEST_SUITE_P(
    Roads, RequireConnectionTest,
    ::testing::Values(NoConnection{"NoUser", kWithoutUser, 0}, NoConnection{"OpenFails", kUnreachable, 1}),
    [](const auto& test) { return std::string(test.param.name); });
