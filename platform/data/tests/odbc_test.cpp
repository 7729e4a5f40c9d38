// Data sources through the ODBC configuration, and the ODBC road through unixODBC with the
// SQLite ODBC driver and a data source in a test-written odbc.ini.
#include "datafixture.h"

#include "platform/data/errors.h"
#include "platform/data/machinesource.h"
#include "platform/data/odbcorigin.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace platform::data;
using datatest::DataFolder;
using datatest::errorOf;
using datatest::rows;
using datatest::Rows;

namespace {

const QString kSqliteDriver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");

QString g_embeddedFolder;
QString g_odbcFile;
QString g_odbcDir;
QString g_systemIni;  // as the environment writes it

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The driver manager reads its configuration paths once, so the files are written before any
// test of the process runs (and after the test main has made the temporary home).
class OdbcConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString dir = platform::testing::homeDir() + QStringLiteral("/odbc");
        QDir().mkpath(dir);
        g_embeddedFolder = platform::testing::homeDir() + QStringLiteral("/named-data");
        QDir().mkpath(g_embeddedFolder);
        for (const QString& db : dialect::knownDatabases())
            runScript(g_embeddedFolder, db, QString());  // its databases, as the schema tool makes them
        g_odbcFile = platform::testing::homeDir() + QStringLiteral("/odbc-road.sqlite");
        writeFile(dir + QStringLiteral("/odbcinst.ini"),
                  QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\n\n"
                                 "[Fennrow Embedded]\nDescription=The data folder\nDriver=/nonexistent\n")
                      .arg(kSqliteDriver));
        g_odbcDir = dir;
        g_systemIni =
            QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\nplain=Fennrow Embedded\nsqlite=SQLite3\n\n"
                           "[mssql]\nDriver=Fennrow Embedded\nDatabase=%1\n\n"
                           "[plain]\nDriver=Fennrow Embedded\n\n"
                           "[sqlite]\nDriver=SQLite3\nDatabase=%2\n")
                .arg(g_embeddedFolder, g_odbcFile);
        writeFile(dir + QStringLiteral("/odbc.ini"), g_systemIni);
        writeFile(dir + QStringLiteral("/user-odbc.ini"), QString());
        qputenv("ODBCSYSINI", dir.toLocal8Bit());
        qputenv("ODBCINSTINI", "odbcinst.ini");
        qputenv("ODBCINI", (dir + QStringLiteral("/user-odbc.ini")).toLocal8Bit());
    }
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new OdbcConfiguration);

}  // namespace

TEST(DataSources, ResolveThroughTheOdbcConfiguration)
{
    DataFolder fallback;
    setDefaultDataFolder(fallback.path());
    DataSource ds = resolveDataSource(QStringLiteral("mssql"));
    EXPECT_EQ(ds.road, Road::Embedded);
    EXPECT_EQ(ds.folder, g_embeddedFolder);
    ds = resolveDataSource(QStringLiteral("plain"));  // embedded without a folder: the default one
    EXPECT_EQ(ds.road, Road::Embedded);
    EXPECT_EQ(ds.folder, fallback.path());
    ds = resolveDataSource(QStringLiteral("MSSQL_unknown"));  // not configured at all
    EXPECT_EQ(ds.road, Road::Embedded);
    EXPECT_EQ(ds.folder, fallback.path());
    EXPECT_EQ(resolveDataSource(QStringLiteral("sqlite")).road, Road::Odbc);

    // the named folder is where a connection to "mssql" writes
    Connection cn;
    cn.open(QStringLiteral("mssql"), QStringLiteral("user"), QString());
    cn.execute(u"create table hiscomm..t (k int)");
    cn.close();
    EXPECT_TRUE(QFileInfo::exists(g_embeddedFolder + QStringLiteral("/hiscomm.db")));
    setDefaultDataFolder({});
}

// The machine's data source follows its configuration files as they are rewritten, one
// after the other within the same second: the system's, then the user's own. (The installer
// library keeps what it read of a section's entry for some seconds, so each case spells the
// data source's section in its own way.)
TEST(DataSources, TheMachinesSourceFollowsItsConfigurationAsItChanges)
{
    DataFolder fallback;
    setDefaultDataFolder(fallback.path());
    const auto defined = [](const char* section, const QString& database, const QString& lastUser) {
        return QStringLiteral("[ODBC Data Sources]\n%1=Fennrow Embedded\n[%1]\nDriver=Fennrow Embedded\nDatabase=%2\n%3")
            .arg(QLatin1StringView(section), database,
                 lastUser.isEmpty() ? QString() : QStringLiteral("lastuser=") + lastUser + u'\n');
    };
    const QString doctor = QStringLiteral("doctor");
    struct Case {
        QString system, user;
        MachineSourceState state;
        QString written;  // the folder a table made through it lands in; for Failed, what the error names
    };
    const Case cases[] = {
        {defined("MSSQL", g_embeddedFolder, doctor), {}, MachineSourceState::Opened, g_embeddedFolder},
        {defined("Mssql", g_embeddedFolder, {}), {}, MachineSourceState::NotDefined, {}},  // no lastuser
        {{}, defined("mSsql", g_embeddedFolder, doctor), MachineSourceState::NotDefined, {}},  // the user's own only
        {{}, {}, MachineSourceState::Opened, fallback.path()},  // nothing: the default data folder
        {defined("msSql", QStringLiteral("/nonexistent/folder"), doctor), {}, MachineSourceState::Failed,
         QStringLiteral("/nonexistent/folder")},
        {defined("mssQl", fallback.path(), doctor), defined("mssqL", g_embeddedFolder, doctor),
         MachineSourceState::Opened, fallback.path()},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system.toStdString() + " | " + c.user.toStdString());
        writeFile(g_odbcDir + QStringLiteral("/odbc.ini"), c.system);
        writeFile(g_odbcDir + QStringLiteral("/user-odbc.ini"), c.user);
        const MachineSource source = openMachineDataSource();
        EXPECT_EQ(source.state, c.state);
        ASSERT_EQ(source.connection != nullptr, c.state == MachineSourceState::Opened);
        if (c.state == MachineSourceState::Failed) {
            EXPECT_TRUE(source.error.contains(c.written)) << source.error.toStdString();
        }
        if (source.connection) {
            const QString table = QStringLiteral("machine_t%1").arg(++made);
            source.connection->execute(QStringLiteral("create table hiscomm..%1 (k int)").arg(table));
            for (const QString& folder : {g_embeddedFolder, fallback.path()}) {
                Connection cn;
                cn.openFolder(folder);
                const RecordsetPtr rs = cn.executeBound(
                    QStringLiteral("select count(*) from hiscomm.sqlite_master where name = ?"), {table});
                EXPECT_EQ(rs->value(0).toInt(), folder == c.written ? 1 : 0) << folder.toStdString();
            }
        }
    }
    writeFile(g_odbcDir + QStringLiteral("/odbc.ini"), g_systemIni);
    writeFile(g_odbcDir + QStringLiteral("/user-odbc.ini"), QString());
    setDefaultDataFolder({});
}

// The installer library may answer from what it read before a file changed, so a look kept
// by a cache must not follow a change made since the process first looked; a file never there
// is trusted, as one made later is seen by its stat.
TEST(DataSources, ALookRightAfterAChangeIsNotKept)
{
    const QByteArray saved = qgetenv("ODBCINI");
    const QString file = g_odbcDir + QStringLiteral("/look-user.ini");
    QFile::remove(file);
    qputenv("ODBCINI", file.toLocal8Bit());
    const detail::OdbcOrigin neverThere = detail::odbcOrigin();
    EXPECT_TRUE(neverThere.user.trusted) << "never there";
    EXPECT_TRUE(detail::odbcOrigin() == neverThere) << "nothing changed";
    writeFile(file, QStringLiteral("[x]\nDriver=y\n"));
    const detail::OdbcOrigin made = detail::odbcOrigin();
    EXPECT_FALSE(made == neverThere) << "a trusted look given again after a change";
    EXPECT_FALSE(made.user.trusted) << "just written";
    ASSERT_TRUE(QFile::remove(file));
    const detail::OdbcOrigin gone = detail::odbcOrigin();
    EXPECT_FALSE(gone.user.trusted) << "just removed";
    EXPECT_FALSE(gone == made);
    qputenv("ODBCINI", saved);
}

// A look kept while the files' folders stay unchanged still sees each file made, written or
// removed since.
TEST(DataSources, AChangeAfterAKeptLookIsSeen)
{
    const QByteArray savedSystem = qgetenv("ODBCSYSINI"), savedUser = qgetenv("ODBCINI");
    QTemporaryDir systemDir, userDir;
    const QString systemFile = systemDir.path() + QStringLiteral("/odbc.ini");
    const QString userFile = userDir.path() + QStringLiteral("/user.ini");
    qputenv("ODBCSYSINI", QFile::encodeName(systemDir.path()));
    qputenv("ODBCINI", QFile::encodeName(userFile));
    const detail::OdbcOrigin none = detail::odbcOrigin();
    ASSERT_TRUE(none.trusted()) << "never there";
    const auto look = [] { return detail::odbcOrigin(); };
    EXPECT_TRUE(look() == none) << "kept";
    writeFile(userFile, QStringLiteral("[x]\nDriver=y\n"));
    const detail::OdbcOrigin made = look();
    EXPECT_NE(made.user.file[0], -1) << "made";
    EXPECT_TRUE(made.system == none.system);
    writeFile(systemFile, QStringLiteral("[x]\nDriver=z\n"));
    const detail::OdbcOrigin both = look();
    EXPECT_NE(both.system.file[0], -1) << "made";
    writeFile(systemFile, QStringLiteral("[x]\nDriver=longer\n"));
    EXPECT_FALSE(look().system == both.system) << "written";
    ASSERT_TRUE(QFile::remove(userFile));
    EXPECT_EQ(look().user.file[0], -1) << "removed";
    qputenv("ODBCSYSINI", savedSystem);
    qputenv("ODBCINI", savedUser);
}

TEST(DataOdbc, ExecuteTransactionsRecordsetAndBlob)
{
    Connection cn;
    cn.open(QStringLiteral("sqlite"));
    EXPECT_EQ(cn.road(), Road::Odbc);
    cn.execute(u"create table docs (id integer primary key, name varchar(20), body blob)");
    qint64 affected = 0;
    cn.execute(u"insert into docs (id, name) values (1, 'O''Neil')", &affected);
    EXPECT_EQ(affected, 1);

    cn.beginTransaction();
    cn.execute(u"insert into docs (id, name) values (2, '回滚')");
    cn.rollbackTransaction();
    cn.beginTransaction();
    cn.execute(u"insert into docs (id, name) values (3, '张三')");
    cn.commitTransaction();
    {
        Connection other;
        other.open(QStringLiteral("sqlite"));
        EXPECT_EQ(rows(other.execute(u"select id, name from docs order by id")), (Rows{{"1", "O'Neil"}, {"3", "张三"}}));
    }

    RecordsetPtr rs = cn.execute(u"select * from docs where id = 99");
    EXPECT_TRUE(rs->isOpen());
    EXPECT_TRUE(rs->eof());
    EXPECT_FALSE(cn.execute(u"update docs set name = name where id = 99")->isOpen());

    QByteArray blob(20000, Qt::Uninitialized);
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char(i % 256);
    cn.executeBound(u"update docs set body = ? where id = ?", {blob, 1});
    rs = cn.execute(u"select id, body from docs where id = 1");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->actualSize(1), blob.size());
    QByteArray back = rs->getChunk(1, 5000);
    back += rs->getChunk(1, 15000);
    EXPECT_EQ(back, blob);

    // writing back through the recordset
    rs = cn.execute(u"select id, name, body from docs where id = 3");
    rs->appendChunk(2, QByteArray("abc"));
    rs->appendChunk(2, QByteArray("def"));
    rs->update();
    rs = cn.execute(u"select body from docs where id = 3");
    EXPECT_EQ(rs->value(0).toByteArray(), QByteArray("abcdef"));

    QString message;
    EXPECT_EQ(errorOf([&] { cn.execute(u"select * from no_such_table"); }, &message), code::StatementFailed);
    EXPECT_TRUE(message.contains(QStringLiteral("no_such_table"))) << message.toStdString();
    EXPECT_EQ(errorOf([&] { cn.execute(u"insert into docs (id) values (1)"); }), code::IntegrityViolation);

    Connection bad;
    DataFolder fallback;
    setDefaultDataFolder(fallback.path());
    EXPECT_EQ(errorOf([&] { bad.open(QStringLiteral("plain_missing_driver_dsn")); }), 0);  // not configured: embedded
}
