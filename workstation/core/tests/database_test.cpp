#include "workstation/core/database.h"

#include "platform/automation/classstore.h"
#include "platform/data/connection.h"
#include "platform/seams/testsession.h"
#include "platform/settings/appsettings.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"
#include "platform/text/gbk.h"
#include "workstation/core/glbpublic.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace seams = platform::seams;

namespace {
// An ODBC configuration of this test's own: system odbc.ini, the user's, and the drivers.
void writeOdbc(const QString& systemDsns, const QString& userDsns = {})
{
    const QString dir = platform::testing::homeDir() + QStringLiteral("/odbc");
    QDir().mkpath(dir);
    const auto write = [](const QString& path, const QString& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    write(dir + QStringLiteral("/odbcinst.ini"), QStringLiteral("[Fennrow Embedded]\nDriver=/nonexistent/embedded.so\n"));
    write(dir + QStringLiteral("/odbc.ini"), systemDsns);
    write(dir + QStringLiteral("/user.ini"), userDsns);
    qputenv("ODBCSYSINI", dir.toLocal8Bit());
    qputenv("ODBCINI", (dir + QStringLiteral("/user.ini")).toLocal8Bit());
}

long count(platform::data::Connection& c, const QString& sql)
{
    return c.execute(sql)->value(0).toInt();
}
}  // namespace

TEST(ReadRegistryValue, ReadsOrLeavesTheOutputAlone)
{
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\nlastuser=doctor\n"));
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
    writeOdbc(QString());
    platform::testing::makeDataFolder(true);
    auto conn = Maint::OpenAdoConnection();
    ASSERT_TRUE(conn);
    EXPECT_EQ(count(*conn, QStringLiteral("select count(*) from hiscomm.dbo.users")), 5);
}

TEST(OpenAdoConnection, TheMachinesDataSourceWithItsLastUser)
{
    platform::testing::makeDataFolder(true);
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\nlastuser=doctor\n"));
    auto conn = Maint::OpenAdoConnection();
    ASSERT_TRUE(conn);
    EXPECT_EQ(count(*conn, QStringLiteral("select count(*) from hiscomm..dept_dict where dept_code = '0101'")), 1);
}

TEST(OpenAdoConnection, MissingDefinitionsGiveNoConnectionSilently)
{
    seams::TestSession session;
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\n"));
    EXPECT_FALSE(Maint::OpenAdoConnection());  // no lastuser
    writeOdbc(QString(), QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\nlastuser=u\n"));
    EXPECT_FALSE(Maint::OpenAdoConnection());  // defined for this user only
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST(OpenAdoConnection, AFailedOpenShowsTheConnectionMessage)
{
    seams::TestSession session;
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
    platform::data::releaseIdleConnections(folder);
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/outpbill.db")));
    EXPECT_FALSE(Maint::OpenAdoConnection());
    ASSERT_EQ(session.messages().size(), 1);
    const QString detail = QStringLiteral("Database outpbill, file %1/outpbill.db: the file is missing. Run \"fnschema "
                                          "init\" to make the data folder.")
                               .arg(folder);
    EXPECT_EQ(session.messages()[0].text,
              QStringLiteral("数据源连接失败，请检测网络或\r\n与系统管理员联系。配置odbc连接\r\n\r\n") + detail);
    QFile log(glbPublic::ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(platform::text::decodeGbk(log.readAll()).contains(detail));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/outpbill.db")));  // nothing made in its place
}

TEST(GetServerDate, DateOnlyOrToTheSecondAndTheZeroDateAfterAnError)
{
    writeOdbc(QString());
    platform::testing::makeDataFolder(false);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime now = Common::GetServerDate(false);
    EXPECT_GE(now, QDateTime(before.date(), QTime(before.time().hour(), before.time().minute(), before.time().second())));
    EXPECT_EQ(now.time().msec(), 0);
    const QDateTime day = Common::GetServerDate(true);
    EXPECT_EQ(day.time(), QTime(0, 0));
    EXPECT_EQ(day.date(), now.date());

    seams::TestSession session;
    writeOdbc(QStringLiteral("[ODBC Data Sources]\nbroken=Nowhere\n[broken]\nDriver=/nonexistent/driver.so\n"));
    platform::settings::saveSetting(QStringLiteral("Quillet"), QStringLiteral("Connection"), QStringLiteral("DataSource"),
                                    QStringLiteral("broken"));
    EXPECT_EQ(Common::GetServerDate(false), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    ASSERT_EQ(session.messages().size(), 1);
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
    QFile::remove(glbPublic::ErrorLogPath());
    const QString lsh = QStringLiteral("GXY") + QString(51, u'7');  // 54 characters for a column of 40
    const QString values[] = {lsh, QStringLiteral("K8807001"), QStringLiteral("O'Neil"), QStringLiteral("王医生")};
    const QString sql = QStringLiteral("insert into outpdoctor.dbo.JB_GXY_SFJL (LSH, HCard_no, GRBJH, YSQMMC) values ('") +
                        lsh + QStringLiteral("', 'K8807001', 'O''Neil', '王医生')");
    try {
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
    for (const QString& text : {box, logged}) {
        EXPECT_TRUE(text.contains(QStringLiteral("column LSH"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("values ('…'(54), '…'(8), '…'(6), '…'(3))"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("values (''…''(54), ''…''(8), ''…''(6), ''…''(3))")))
            << text.toStdString();
        for (const QString& value : values)
            EXPECT_FALSE(text.contains(value)) << value.toStdString() << " in " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Neil")));
    }
}
