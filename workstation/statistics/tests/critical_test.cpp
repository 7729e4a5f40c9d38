// The critical-value check: the laboratory system's settings and connection, the laboratory
// statement on a laboratory database beside the data folder, and the alert text and the
// examination list across check, alert and acknowledgement.
#include "statfixture.h"

#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "platform/settings/appsettings.h"
#include "workstation/core/globals.h"
#include "platform/desktop/grid.h"
#include "workstation/statistics/criticalvalues.h"
#include "workstation/statistics/frmwjzsd.h"
#include "workstation/statistics/lisconnection.h"

#include <QDate>
#include <QDir>
#include <QRadioButton>
#include <QFileInfo>

using namespace Qt::StringLiterals;

using namespace stattest;
namespace data = platform::data;

namespace {

// The driver library that the test's odbcinst.ini registers under the name SQLite3. Tests that
// open the laboratory database over ODBC need it installed at this path.
const QString kSqliteDriver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");

// Makes the parent folder when needed and replaces the file's content with the text in UTF-8.
// ASSERT_TRUE returns from this helper only, so after a failed open the calling test is marked
// failed but runs on.
void writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The check looks at the current day's values, so sample dates are built from the clock; a fixed
// date would stop matching.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Gives each test a workstation folder and a drive C of its own below the test's home folder, with
// both critical-value switches off. A test writes the settings file it needs and turns on the
// switches it wants.
class CriticalTest : public StatTest {
protected:
    void SetUp() override
    {
        StatTest::SetUp();
        const QString odbc = platform::testing::homeDir() + QStringLiteral("/odbc");
        writeText(odbc + QStringLiteral("/odbcinst.ini"),
                  QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\n").arg(kSqliteDriver));
        station = platform::testing::homeDir() + QStringLiteral("/station");
        windows = platform::testing::homeDir() + QStringLiteral("/c-drive");
        QDir().mkpath(station);
        QDir().mkpath(windows + QStringLiteral("/windows"));
        // The settings file is looked for in the workstation folder and in C:\windows. Pointing
        // both below the test's home keeps files of the real machine out of the results.
        platform::files::setWorkstationFolder(station);
        platform::files::setDriveMapping(u'C', windows);
        ModWjz::RegisterCriticalValueModule();
        // These globals live as long as the process, so text, lists or settings left by one test
        // would otherwise show up in the next one's alert.
        ModWjz::gCriticalAlertText.clear();
        ModWjz::gCriticalExamList.clear();
        ModWjz::gAlarmShown = false;
        glbPublic::gLabCriticalOn = false;
        glbPublic::gExamCriticalOn = false;
        for (QString* v : {&Common::gLisServer, &Common::gLisUser, &Common::gLisPassword, &Common::gLisDatabase})
            v->clear();
    }

    void writeIni(const QString& folder, const QString& body)
    {
        writeText(folder + QStringLiteral("/RQLOGIN.ini"), QStringLiteral("[LIS]\n") + body);
    }

    QString station;
    QString windows;
};

// ---- settings and connection ----------------------------------------------------------

TEST_F(CriticalTest, ReadsTheLaboratorySettingsByTheFileRules)
{
    // The first case has both files, and the workstation's wins; the second falls back to
    // C:\windows. The third shows that blanks around a value are cut and that a semicolon ends it,
    // so se;cret reads as se. The fourth keeps an apostrophe and a brace as they stand. A key that
    // is missing or empty gives an empty value, even though the case before had set one.
    struct Case {
        const char* local;   // workstation folder's file body, null: none
        const char* system;  // C:\windows file body, null: none
        const char* server;
        const char* user;
        const char* password;
        const char* database;
    };
    const Case cases[] = {
        {"SqlS=lis1\nSqlU=sa\nSQLP=pw\nSqlDB=lab_db\n", "SqlS=other\n", "lis1", "sa", "pw", "lab_db"},
        {nullptr, "SqlS=sys\nSqlU=u\nSQLP=p\nSqlDB=d\n", "sys", "u", "p", "d"},
        {"SqlS=  lis2  ;the server\nSQLP=se;cret\nSqlDB= lab_db \n", nullptr, "lis2", "", "se", "lab_db"},
        {"SqlS=o'brien\nSqlU=\nSQLP=a}b\n", nullptr, "o'brien", "", "a}b", ""},
    };
    for (const Case& c : cases) {
        // Both files go before each case; otherwise the workstation file of the first case would
        // hide the system file of the second.
        QFile::remove(station + QStringLiteral("/RQLOGIN.ini"));
        QFile::remove(windows + QStringLiteral("/windows/RQLOGIN.ini"));
        if (c.local)
            writeIni(station, QString::fromUtf8(c.local));
        if (c.system)
            writeIni(windows + QStringLiteral("/windows"), QString::fromUtf8(c.system));
        Common::ReadLisConfig();
        SCOPED_TRACE(c.server);
        EXPECT_EQ(Common::gLisServer, QString::fromUtf8(c.server));
        EXPECT_EQ(Common::gLisUser, QString::fromUtf8(c.user));
        EXPECT_EQ(Common::gLisPassword, QString::fromUtf8(c.password));
        EXPECT_EQ(Common::gLisDatabase, QString::fromUtf8(c.database));
    }
    EXPECT_TRUE(session.messages().isEmpty());
    // the provider's text, blanks as they stand; absent values leave empty parts
    EXPECT_EQ(Common::LisConnectionString(),
              QStringLiteral("Provider=SQLOLEDB;Data Source =o'brien;User ID = ;Password=a}b;Initial Catalog="));
    // The values are still those of the last case. Each one stands in braces, and a closing brace
    // inside a value is doubled, so a}b becomes {a}}b} and does not end the password early.
    EXPECT_EQ(Common::LisOdbcConnectionString(),
              QStringLiteral("DRIVER=FreeTDS;SERVER={o'brien};UID={};PWD={a}}b};DATABASE={}"));
    // The driver name comes from the OdbcDriver setting when there is one; without it the string
    // above names FreeTDS.
    platform::settings::saveSetting(QString::fromUtf16(glbPublic::SettingsApp), QStringLiteral("LIS"),
                                    QStringLiteral("OdbcDriver"), QStringLiteral("SQLite3"));
    EXPECT_TRUE(Common::LisOdbcConnectionString().startsWith(QStringLiteral("DRIVER=SQLite3;")));
}

TEST_F(CriticalTest, MissingFileIsReportedAndKeepsTheValuesRead)
{
    writeIni(station, QStringLiteral("SqlS=lis\nSqlU=sa\nSQLP=pw\nSqlDB=lab_db\n"));
    Common::ReadLisConfig();
    // The second read finds no file in either folder. It reports this once and leaves the four
    // values of the first read in place, where a file lacking a key would have emptied that key's
    // value.
    QFile::remove(station + QStringLiteral("/RQLOGIN.ini"));
    Common::ReadLisConfig();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("配置文件错误"));
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("没有找到LIS配置文件RQLOGIN.ini"));
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    EXPECT_EQ(Common::gLisServer, QStringLiteral("lis"));
    EXPECT_EQ(Common::gLisPassword, QStringLiteral("pw"));
}

TEST_F(CriticalTest, OpensTheLaboratoryDatabaseOnTheOdbcRoad)
{
    // The setting replaces the default driver, so the laboratory connection opens a local SQLite
    // file and no server is needed.
    platform::settings::saveSetting(QString::fromUtf16(glbPublic::SettingsApp), QStringLiteral("LIS"),
                                    QStringLiteral("OdbcDriver"), QStringLiteral("SQLite3"));
    const QString file = platform::testing::homeDir() + QStringLiteral("/lis.sqlite");
    // The SQLite driver takes the DATABASE part of the connection string as the path of its file,
    // so SqlDB holds a path here and the server name plays no part.
    writeIni(station, QStringLiteral("SqlS=labserver\nSqlU=sa\nSQLP=Secret1\nSqlDB=%1\n").arg(file));
    {
        auto conn = Common::OpenLisConnection();
        ASSERT_TRUE(conn->isOpen()) << messageTexts(session).join(u'|').toStdString();
        EXPECT_EQ(conn->road(), data::Road::Odbc);
        EXPECT_EQ(conn->commandTimeout(), 30);
        conn->execute(u"create table t (k int)");
        conn->execute(u"insert into t values (7)");
        auto rs = conn->execute(u"select k from t");
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->text(u"k"), QStringLiteral("7"));
    }
    EXPECT_TRUE(session.messages().isEmpty());

    // a database that cannot be opened: the provider's text, never the password; the
    // connection comes back unopened and the caller's statement fails
    writeIni(station, QStringLiteral("SqlS=labserver\nSqlU=sa\nSQLP=Secret1\nSqlDB=/nonexistent/dir/lab.db\n"));
    auto conn = Common::OpenLisConnection();
    EXPECT_FALSE(conn->isOpen());
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.startsWith(QStringLiteral("不期望的错误: ")));
    // Text must follow the fixed prefix, which shows that the driver's own message was passed on.
    EXPECT_GT(session.messages()[0].text.size(), QStringLiteral("不期望的错误: ").size());
    EXPECT_FALSE(session.messages()[0].text.contains(QStringLiteral("Secret1")));
    // OpenLisConnection gives back a connection object even after a failure and does not throw. A
    // caller that skips isOpen therefore meets the error at its first statement.
    EXPECT_ANY_THROW(conn->execute(u"select 1"));
}

// Goes through the ways a laboratory database file in the data folder is reached: by its qualified
// name, by a data source defined on the machine, and by the workstation's own source name when
// none is defined. The critical-value check and the register then run on the same demo rows.
TEST_F(CriticalTest, StandInLaboratoryDatabaseOnTheEmbeddedRoad)
{
    const QString labFile = folder + QStringLiteral("/lab_db.db");
    {
        // a folder without the file: nothing attached, nothing made
        data::Connection c;
        c.openFolder(folder);
        EXPECT_ANY_THROW(c.execute(u"select count(*) from lab_db.dbo.UT_DICT_Items"));
    }
    // The failed statement must not leave an empty database file behind, since a later connection
    // would find that file and attach it.
    EXPECT_FALSE(QFileInfo::exists(labFile));

    // the file made from the schema with the demo rows, after this folder's connections were opened
    for (const QString& script : {QStringLiteral("/schema/lab_db.sql"), QStringLiteral("/schema/demo/lab_db.sql")}) {
        QFile f(platform::testing::sourceDir() + script);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << script.toStdString();
        run(QStringLiteral("lab_db"), QString::fromUtf8(f.readAll()));
    }
    // The data source lis names the embedded engine as its driver and the data folder as its
    // database. From this OpenLisConnection takes the embedded road, though the settings file
    // looks the same as for a server.
    writeText(platform::testing::homeDir() + QStringLiteral("/odbc/odbc.ini"),
              QStringLiteral("[ODBC Data Sources]\nlis=Fennrow Embedded\n\n[lis]\nDriver=Fennrow Embedded\nDatabase=%1\n")
                  .arg(folder));
    // Lab_DB differs in case from the file lab_db.db and must still find it.
    writeIni(station, QStringLiteral("SqlS=lis\nSqlU=sa\nSQLP=pw\nSqlDB=Lab_DB\n"));
    {
        auto conn = Common::OpenLisConnection();
        ASSERT_TRUE(conn->isOpen()) << messageTexts(session).join(u'|').toStdString();
        EXPECT_EQ(conn->road(), data::Road::Embedded);
        EXPECT_EQ(conn->commandTimeout(), 30);
        // after `use`, unqualified names are the laboratory database's
        EXPECT_EQ(conn->execute(u"select item_name from dbo.UT_DICT_Items where Item_Code = 'k'")->text(u"item_name"),
                  QStringLiteral("血钾"));
    }

    // the workstation's own data source where the machine defines none: its data folder;
    // another undefined name still goes to the laboratory server on the ODBC road
    writeText(platform::testing::homeDir() + QStringLiteral("/odbc/odbc.ini"), QString());
    // The blanks and capitals in MSSQL are deliberate: the source name has to match after trimming
    // and without regard to case. The lower-case form is used further down.
    writeIni(station, QStringLiteral("SqlS= MSSQL \nSqlDB=lab_db\n"));
    {
        auto conn = Common::OpenLisConnection();
        ASSERT_TRUE(conn->isOpen()) << messageTexts(session).join(u'|').toStdString();
        EXPECT_EQ(conn->road(), data::Road::Embedded);
        EXPECT_EQ(conn->execute(u"select count(*) from dbo.UT_Check_Result")->value(0).toInt(), 2);
    }
    writeIni(station, QStringLiteral("SqlS=mssql2\nSqlDB=lab_db\n"));
    // mssql2 only begins like the workstation's source name, so it must not be taken for it. The
    // failed opening leaves one message, which is cleared so that the later checks for no messages
    // count from here.
    EXPECT_FALSE(Common::OpenLisConnection()->isOpen());
    ASSERT_EQ(session.messages().size(), 1);
    session.clearRecords();
    writeIni(station, QStringLiteral("SqlS=mssql\nSqlDB=lab_db\n"));

    // the check finds the demo's critical value of today (the normal one is left out)
    glbPublic::gLabCriticalOn = true;
    glbPublic::gExamCriticalOn = false;
    ASSERT_TRUE(ModWjz::HasCriticalValues()) << messageTexts(session).join(u'|').toStdString();
    EXPECT_EQ(ModWjz::gCriticalAlertText, QStringLiteral("\r\n【王小明】有检验危急值!"));
    // The same value belongs to another department than 0102, so the check now returns false.
    glbPublic::gUserDeptCode = QStringLiteral("0102");
    EXPECT_FALSE(ModWjz::HasCriticalValues());

    // and the register lists it
    frmWJZSD f;
    f.Form_Load();
    f.OptJY->setChecked(true);
    f.cmdQuery_Click();
    // The header and one value. The login's department is still 0102, for which the check found
    // nothing, so the register's list is not limited to it. Columns 4, 13 and 17 hold the name,
    // the result and the lower bound with two decimals.
    ASSERT_EQ(f.VsfCharge->rows(), 2);
    EXPECT_EQ(f.VsfCharge->textMatrix(1, 4), QStringLiteral("王小明"));
    EXPECT_EQ(f.VsfCharge->textMatrix(1, 13), QStringLiteral("7.2"));
    EXPECT_EQ(f.VsfCharge->textMatrix(1, 17), QStringLiteral("6.50"));
    EXPECT_TRUE(session.messages().isEmpty()) << messageTexts(session).join(u'|').toStdString();
}

// ---- the laboratory statement -------------------------------------------------------------

class LabStatementTest : public CriticalTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as it prepares the data folder that this connection
        // opens.
        CriticalTest::SetUp();
        lab = std::make_unique<data::Connection>();
        lab->openFolder(folder);
        labFile = folder + QStringLiteral("/lab_db.db");
        // SQLite makes the file when it attaches a name that does not exist yet, so the laboratory
        // database starts empty and the tables below are created in it.
        lab->executeBound(u"ATTACH DATABASE ? AS lab_db", {labFile});
        // A rule holds the prefix of the sample number, the item, an optional patient kind and the
        // two bounds. K is critical from 6.5 to 9.9 with no kind given, GLU from 20 to 50 for 门诊
        // only. The rule of other_kind spans 0 to 100 and would let ordinary K values through if
        // the statement did not test Kind.
        for (const char* ddl : {
                 "create table lab_db.UT_Check_Result (Test_Date text, YBH text, Item_Code text, Test_Value text,"
                 " Test_Value2 text, Text_range text, Text_Danwei text, Text_Note text, Code_Standart text,"
                 " Out_Order int)",
                 "create table lab_db.UT_DICT_Items (Item_Code text, item_name text)",
                 "create table lab_db.UT_System_config_info (Kind text, String_1 text, String_2 text, String_3 text,"
                 " Number_1 real, Number_2 real)",
                 "create table lab_db.UT_Check_Patient (ybh text, Date_test text, Patient_Code text, Name text,"
                 " sex int, age int, age_flag text, kind text, clinic_zd text, Patient_Kind int, date_report text,"
                 " require_doctor text, require_bm text, require_bq text, bed_no text, reporter text,"
                 " checker text, remark_info text)",
                 "create table lab_db.ut_system_message (date_send text, ybh text, flag_level text, reader text,"
                 " read_time text, read_jsj text)",
                 "create table lab_db.ut_check_result_again (test_date text, ybh text, item_code text,"
                 " again_times int, test_value text, test_value2 text)",
                 "create table lab_db.ut_check_result_other (test_date text, ybh text, item_code text, value2 text,"
                 " rq text, value4 text, value5 text)",
                 "insert into lab_db.UT_DICT_Items values ('K', '血钾'), ('GLU', '血糖')",
                 "insert into lab_db.UT_System_config_info values"
                 " ('comm_result_warn', 'MZ', 'K', '', 6.5, 9.9),"
                 " ('comm_result_warn', 'MZ', 'GLU', '门诊', 20, 50),"
                 " ('other_kind', 'MZ', 'K', '', 0, 100)",
             })
            lab->executeBound(QString::fromUtf8(ddl));
    }

    // A sample with one result, its patient and its message.
    void sample(const QString& ybh, const QString& day, const QString& item, const QString& value,
                const QString& name = QStringLiteral("张三"), const QString& dept = QStringLiteral("0101"),
                const QString& kind = QStringLiteral("门诊"), const QString& level = QStringLiteral("2"),
                int patientKind = 1)
    {
        // With the default arguments and a critical value the sample meets the statement's
        // conditions, so a test changes one argument to see that one condition at work. All three
        // rows carry the same day and sample number, which tie them together.
        lab->executeBound(u"insert into lab_db.UT_Check_Result (Test_Date, YBH, Item_Code, Test_Value, Text_range)"
                          " values (?, ?, ?, ?, '3.5-5.5')",
                          {day, ybh, item, value});
        lab->executeBound(u"insert into lab_db.UT_Check_Patient (ybh, Date_test, Patient_Code, Name, sex, age, age_flag,"
                          " kind, Patient_Kind, require_bm) values (?, ?, 'P1', ?, 1, 45, '岁', ?, ?, ?)",
                          {ybh, day, name, kind, patientKind, dept});
        lab->executeBound(u"insert into lab_db.ut_system_message (date_send, ybh, flag_level) values (?, ?, ?)",
                          {day, ybh, level});
    }

    // Runs the statement for the whole of today and gives one name/value/age text per row, in the
    // order the rows arrive. Trimming keeps padded columns from affecting the comparison.
    QStringList names(const QString& dept = QStringLiteral("0101"))
    {
        auto rs = lab->execute(ModWjz::LabCriticalStatement(today() + QStringLiteral(" 00:00:00"),
                                                             today() + QStringLiteral(" 23:59:59"), dept));
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out << rs->text(u"Name").trimmed() + u'/' + rs->text(u"testvalue").trimmed() + u'/' +
                       rs->text(u"age").trimmed();
        return out;
    }

    std::unique_ptr<data::Connection> lab;
    QString labFile;
};

// Each sample that must stay out fails a single condition and carries a name telling which, so a
// wrong row in the result points at the condition that let it through.
TEST_F(LabStatementTest, SelectsTheDaysCriticalValuesOfTheDepartment)
{
    const QString t = today() + QStringLiteral(" 08:00:00");
    sample(QStringLiteral("MZ001"), t, QStringLiteral("K"), QStringLiteral("7.2"), QStringLiteral("甲"));
    sample(QStringLiteral("MZ002"), t, QStringLiteral("K"), QStringLiteral("6.5"), QStringLiteral("乙"));   // lower bound
    sample(QStringLiteral("MZ003"), t, QStringLiteral("K"), QStringLiteral("9.9"), QStringLiteral("丙"));   // upper bound
    // 5.0 lies below K's lower bound of 6.5 but inside the 0 to 100 of the other_kind rule, so it
    // also checks that only comm_result_warn rules count.
    sample(QStringLiteral("MZ004"), t, QStringLiteral("K"), QStringLiteral("5.0"), QStringLiteral("normal"));
    // The value is critical, but ZY005 does not begin with the rule's prefix MZ.
    sample(QStringLiteral("ZY005"), t, QStringLiteral("K"), QStringLiteral("7.0"), QStringLiteral("prefix"));
    sample(QStringLiteral("MZ006"), t, QStringLiteral("GLU"), QStringLiteral("30"), QStringLiteral("kind"),
           QStringLiteral("0101"), QStringLiteral("住院"));                                           // rule for another kind
    sample(QStringLiteral("MZ007"), t, QStringLiteral("GLU"), QStringLiteral("30"), QStringLiteral("丁"));  // kind matches
    sample(QStringLiteral("MZ008"), t, QStringLiteral("K"), QStringLiteral("7.0"), QStringLiteral("level"),
           QStringLiteral("0101"), QStringLiteral("门诊"), QStringLiteral("1"));
    // The last argument makes this an inpatient by Patient_Kind 2, while the kind text still says
    // 门诊; the number alone keeps the sample out.
    sample(QStringLiteral("MZ009"), t, QStringLiteral("K"), QStringLiteral("7.0"), QStringLiteral("inpatient"),
           QStringLiteral("0101"), QStringLiteral("门诊"), QStringLiteral("2"), 2);
    sample(QStringLiteral("MZ010"), t, QStringLiteral("K"), QStringLiteral("7.0"), QStringLiteral("o'dept"),
           QStringLiteral("02'x"));
    sample(QStringLiteral("MZ011"), today() + QStringLiteral(" 23:59:59"), QStringLiteral("K"), QStringLiteral("8"),
           QStringLiteral("戊"));                                                                        // last second
    // One second before today's start, the nearest value that the period must leave out.
    sample(QStringLiteral("MZ012"), QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) +
                                        QStringLiteral(" 23:59:59"),
           QStringLiteral("K"), QStringLiteral("8"), QStringLiteral("yesterday"));
    // Both bounds belong to the range: 6.5 and 9.9 are listed along with 7.2. GLU 30 appears for 丁
    // only, whose kind matches the rule.
    EXPECT_EQ(names(), (QStringList{u"甲/7.2/45岁"_qs, u"乙/6.5/45岁"_qs, u"丙/9.9/45岁"_qs, u"丁/30/45岁"_qs,
                                    u"戊/8/45岁"_qs}));
    // The department code holds an apostrophe, so this also shows that the statement quotes it
    // properly. The name o'dept is plain data.
    EXPECT_EQ(names(QStringLiteral("02'x")), QStringList{u"o'dept/7.0/45岁"_qs});
    // a login without a department code alerts on no department's values
    EXPECT_EQ(names(QString()), QStringList{});
}

TEST_F(LabStatementTest, TakesTheSecondValueTheRecheckAndAnEmptyAge)
{
    const QString t = today() + QStringLiteral(" 09:00:00");
    sample(QStringLiteral("MZ001"), t, QStringLiteral("K"), QStringLiteral("7.2"));
    // There is a single sample, so the updates need no condition. A second value, where present,
    // is shown in place of the first: 7.20 mmol and not 7.2.
    lab->executeBound(u"update lab_db.UT_Check_Result set Test_Value2 = '7.20 mmol'");
    // The age is joined from the number and its unit. With a Null unit the column reads as empty
    // text, not as 45.
    lab->executeBound(u"update lab_db.UT_Check_Patient set age_flag = null");
    // two re-checks of the first time would fail the statement on the server: one is taken
    lab->executeBound(u"insert into lab_db.ut_check_result_again values (?, 'MZ001', 'K', 1, '7.0', null),"
                      " (?, 'MZ001', 'K', 1, '7.1', null), (?, 'MZ001', 'K', 2, '9', '')",
                      {t, t, t});
    auto rs = lab->execute(ModWjz::LabCriticalStatement(today() + QStringLiteral(" 00:00:00"),
                                                         today() + QStringLiteral(" 23:59:59"), QStringLiteral("0101")));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text(u"testvalue").trimmed(), QStringLiteral("7.20 mmol"));
    // Either re-check of the first time may be taken, as the statement sets no order between them;
    // the 9 of the second time must not appear.
    EXPECT_TRUE(rs->text(u"fcjg").trimmed() == u"7.0" || rs->text(u"fcjg").trimmed() == u"7.1");
    EXPECT_EQ(rs->text(u"age"), QString());
    EXPECT_DOUBLE_EQ(rs->value(u"Number_1").toDouble(), 6.5);
    rs->moveNext();
    // Three re-check rows still give one result row, so re-checks do not multiply the values
    // listed.
    EXPECT_TRUE(rs->eof());
}

// Fills the register's grid straight from the statement's rows, without the query button, and
// checks the cells, among them the lookups of sex and department and the re-check and reader
// columns.
TEST_F(LabStatementTest, RegisterFillsTheLaboratoryLayout)
{
    const QString t = today() + QStringLiteral(" 08:00:00");
    sample(QStringLiteral("MZ001"), t, QStringLiteral("K"), QStringLiteral("7.2"), QStringLiteral(" 甲 "));
    sample(QStringLiteral("MZ002"), t, QStringLiteral("K"), QStringLiteral("8.0"), QStringLiteral("乙"));
    sample(QStringLiteral("MZ003"), t, QStringLiteral("K"), QStringLiteral("9.0"), QStringLiteral("丙"));
    lab->executeBound(u"update lab_db.UT_Check_Patient set sex = 2, bed_no = '12' where ybh = 'MZ002'");
    // The column is declared int, but SQLite stores a text that is no number as it is, so the row
    // reaches the grid with x as its sex.
    lab->executeBound(u"update lab_db.UT_Check_Patient set sex = 'x' where ybh = 'MZ003'");
    // The upper bound drops to 9.5, which keeps the three values 7.2, 8.0 and 9.0 critical and
    // gives a bound whose two-decimal form, 9.50, differs from the stored one.
    lab->executeBound(u"update lab_db.UT_System_config_info set Number_2 = 9.5 where String_2 = 'K'");
    lab->executeBound(u"update lab_db.ut_system_message set reader = '李', read_time = ? where ybh = 'MZ002'", {t});
    lab->executeBound(u"insert into lab_db.ut_check_result_again values (?, 'MZ001', 'K', 1, '7.0', null)", {t});
    frmWJZSD f;
    // The option is chosen and the grid laid out before FillLab, which writes its rows into that
    // layout.
    f.OptJY->setChecked(true);
    f.InitGrid();
    // No department at all (nullopt) returns the rows of department 0101, whereas an empty code
    // matches none. The two must not be mixed up.
    auto rs = lab->execute(ModWjz::LabCriticalStatement(today() + QStringLiteral(" 00:00:00"),
                                                         today() + QStringLiteral(" 23:59:59"), std::nullopt));
    f.FillLab(*rs);
    ASSERT_EQ(f.VsfCharge->rows(), 4);
    auto row = [&](int r) {
        QStringList out;
        for (int c = 0; c < 22; ++c)
            out << f.VsfCharge->textMatrix(r, c);
        return out;
    };
    // Column 0 is the row's number. The name loses its blanks, the sex 1 reads 男, department 0101
    // reads 内科, and the re-check 7.0 stands beside the result 7.2. The reader columns at the end
    // are empty because nobody has read the message yet.
    EXPECT_EQ(row(1), (QStringList{u"1"_s, t, u"门诊"_s, u"P1"_s, u"甲"_s, u"45岁"_s, u"男"_s, u"内科"_s, QString(),
                                   QString(), QString(), u"K"_s, u"血钾"_s, u"7.2"_s, u"7.0"_s, u"3.5-5.5"_s,
                                   QString(), u"6.50"_s, u"9.50"_s, QString(), QString(), QString()}));
    EXPECT_EQ(f.VsfCharge->textMatrix(2, 6), QStringLiteral("女"));
    EXPECT_EQ(f.VsfCharge->textMatrix(2, 8), QStringLiteral("12"));
    EXPECT_EQ(f.VsfCharge->textMatrix(2, 20), QStringLiteral("李"));
    EXPECT_EQ(f.VsfCharge->textMatrix(2, 21), t);
    EXPECT_EQ(f.VsfCharge->textMatrix(3, 6), QStringLiteral("x"));  // a sex that is no number, as stored
    EXPECT_EQ(f.VsfCharge->rowHeight(3), 330);
}

// ---- the alert cycle ------------------------------------------------------------------

class AlertCycleTest : public CriticalTest {
protected:
    void exam(const QString& no, const QString& item, const QString& name, const QString& when,
              const QString& dept = QStringLiteral("0101"), const QString& reader = QString())
    {
        // A second result of the same examination finds its appointment already there, and insert
        // or ignore keeps the first one. A Null cyrname marks a result that nobody has
        // acknowledged; a name in it keeps the result out of the alert.
        run(QStringLiteral("exam"),
            QStringLiteral("insert or ignore into exam_appoints (exam_no, name, perform_flag, patient_source, req_dept)"
                           " values ('%1', '%2', '1', '门诊', '%3');"
                           "insert into exam_report (exam_no, item_no, result_date, cyrname) values ('%1', '%4', '%5', %6);")
                .arg(no, platform::data::doubledQuotes(name), platform::data::doubledQuotes(dept), item, when,
                     reader.isEmpty() ? QStringLiteral("null") : u'\'' + reader + u'\''));
    }
    QString reader(const QString& no, const QString& item)
    {
        // Reads on a connection of its own, so it sees what the acknowledgement has stored. A Null
        // reader comes back as empty text.
        data::Connection c;
        c.openFolder(folder);
        auto rs = c.execute(QStringLiteral("select cyrname from exam..exam_report where exam_no='%1' and item_no='%2'")
                                .arg(no, item));
        return rs->text(u"cyrname");
    }
};

TEST_F(AlertCycleTest, BothSwitchesOffFindNothing)
{
    exam(QStringLiteral("E1"), QStringLiteral("1"), QStringLiteral("张三"), today() + QStringLiteral(" 10:00:00"));
    EXPECT_FALSE(ModWjz::HasCriticalValues());
    EXPECT_TRUE(ModWjz::gCriticalAlertText.isEmpty());
    EXPECT_TRUE(ModWjz::gCriticalExamList.empty());
}

// Follows examination values from the first check through the open alert to the acknowledgement.
// E1 and E2 must alert; E3 belongs to another department, E4 already has a reader and E5 is from
// yesterday.
TEST_F(AlertCycleTest, ExamValuesAlertUntilAcknowledged)
{
    glbPublic::gExamCriticalOn = true;
    exam(QStringLiteral("E1"), QStringLiteral("1"), QStringLiteral(" 张三 "), today() + QStringLiteral(" 10:00:00"));
    exam(QStringLiteral("E1"), QStringLiteral("2"), QStringLiteral(" 张三 "), today() + QStringLiteral(" 11:00:00"));
    // Midnight is the first moment of the day and must count. The apostrophe in the name has to
    // pass through to the alert text unchanged.
    exam(QStringLiteral("E2"), QStringLiteral("1"), QStringLiteral("O'Neil"), today() + QStringLiteral(" 00:00:00"));
    exam(QStringLiteral("E3"), QStringLiteral("1"), QStringLiteral("other dept"), today() + QStringLiteral(" 10:00:00"),
         QStringLiteral("0202"));
    exam(QStringLiteral("E4"), QStringLiteral("1"), QStringLiteral("read"), today() + QStringLiteral(" 10:00:00"),
         QStringLiteral("0101"), QStringLiteral("李医生"));
    exam(QStringLiteral("E5"), QStringLiteral("1"), QStringLiteral("yesterday"),
         QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"));

    ASSERT_TRUE(ModWjz::HasCriticalValues());
    // A name appears once for each result, so 张三 stands twice, without the blanks stored around
    // it. The names follow the result times here: 00:00, 10:00, 11:00.
    const QString first = QStringLiteral("\r\n【O'Neil】【张三】【张三】有检查危急值！");
    EXPECT_EQ(ModWjz::gCriticalAlertText, first);
    // The list holds a pair of examination and item number for each value in the text. The
    // acknowledgement works from it, so text and list must cover the same values.
    ASSERT_EQ(ModWjz::gCriticalExamList.size(), 3u);
    EXPECT_EQ(ModWjz::gCriticalExamList[0], std::make_pair(QStringLiteral("E2"), QStringLiteral("1")));

    // a check while the alert is open neither appends nor replaces the list it shows
    ModWjz::gAlarmShown = true;
    exam(QStringLiteral("E6"), QStringLiteral("1"), QStringLiteral("新"), today() + QStringLiteral(" 12:00:00"));
    // The return value still reports that critical values exist; only the text and the list are
    // held back. If E6 entered the list now, closing the alert would mark it as read though nobody
    // had seen it.
    EXPECT_TRUE(ModWjz::HasCriticalValues());
    EXPECT_EQ(ModWjz::gCriticalAlertText, first);
    EXPECT_EQ(ModWjz::gCriticalExamList.size(), 3u);

    ModWjz::AcknowledgeExamCritical();  // through the registered module, as the alert does
    ModWjz::gAlarmShown = false;
    EXPECT_TRUE(ModWjz::gCriticalAlertText.isEmpty());
    // The acknowledgement writes the current user's name into each listed result and clears the
    // text. E6 was not listed and keeps its empty reader.
    EXPECT_EQ(reader(QStringLiteral("E1"), QStringLiteral("2")), QStringLiteral("王医生"));
    EXPECT_EQ(reader(QStringLiteral("E2"), QStringLiteral("1")), QStringLiteral("王医生"));
    EXPECT_EQ(reader(QStringLiteral("E6"), QStringLiteral("1")), QString());

    // the value never shown alerts at the next check; then nothing is left
    ASSERT_TRUE(ModWjz::HasCriticalValues());
    EXPECT_EQ(ModWjz::gCriticalAlertText, QStringLiteral("\r\n【新】有检查危急值！"));
    ModWjz::AcknowledgeExamCritical();
    EXPECT_FALSE(ModWjz::HasCriticalValues());
    EXPECT_TRUE(ModWjz::gCriticalExamList.empty());
    EXPECT_TRUE(session.messages().isEmpty());
}

// The laboratory and the examinations are checked in one call, and a failure of the first must not
// suppress the second.
TEST_F(AlertCycleTest, LaboratoryFailureLeavesTheExamCheck)
{
    glbPublic::gLabCriticalOn = true;
    glbPublic::gExamCriticalOn = true;
    exam(QStringLiteral("E1"), QStringLiteral("1"), QStringLiteral("张三"), today() + QStringLiteral(" 10:00:00"));
    // no RQLOGIN.ini anywhere: the file message, then the failed statement's report
    ASSERT_TRUE(ModWjz::HasCriticalValues());
    EXPECT_EQ(ModWjz::gCriticalAlertText, QStringLiteral("\r\n【张三】有检查危急值！"));
    const QStringList texts = messageTexts(session);
    // At least two, because the messages of the failed connection and statement depend on the
    // driver; only the first text is fixed.
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("没有找到LIS配置文件RQLOGIN.ini"));
    // the next poll tries again
    EXPECT_TRUE(ModWjz::HasCriticalValues());
    // More messages than before show that the laboratory was really tried again and not switched
    // off after its first failure.
    EXPECT_GT(messageTexts(session).size(), texts.size());
}

// A message box runs an event loop, so the poll's timer can call the check again before the first
// call has returned. The inner call must do nothing, or it would add to the same text and list.
TEST_F(AlertCycleTest, ACheckDuringACheckReturnsAtOnce)
{
    glbPublic::gLabCriticalOn = true;
    glbPublic::gExamCriticalOn = true;
    glbPublic::gUserDeptCode = QStringLiteral("01'01");  // a department code with an apostrophe
    exam(QStringLiteral("E1"), QStringLiteral("1"), QStringLiteral("张三"), today() + QStringLiteral(" 10:00:00"),
         QStringLiteral("01'01"));
    // the poll ticks again while the first box of this check is open
    int inner = -1;
    // The settings file is missing, so the laboratory part shows a box, and this answer calls the
    // check from inside it. inner stays -1 if no box is shown, which tells that case apart from an
    // inner call that returned false.
    session.answerMessage([&](const platform::seams::MessageRecord&) {
        inner = ModWjz::HasCriticalValues() ? 1 : 0;
        return 1;
    });
    ASSERT_TRUE(ModWjz::HasCriticalValues());
    // The inner call gives false although E1 is waiting, so false during a running check does not
    // mean that there are no critical values. The outer call still returns true and lists E1 once.
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(ModWjz::gCriticalAlertText, QStringLiteral("\r\n【张三】有检查危急值！"));
    // two workstations closing alerts on one value: both updates stand, the last name stays
    ModWjz::AcknowledgeExamCritical();
    // Stands for the second workstation: another user acknowledges the same value from a list
    // filled by hand. The update does not depend on an empty reader, so 李医生 replaces the first
    // name.
    glbPublic::gUserName = QStringLiteral("李医生");
    ModWjz::gCriticalExamList = {{QStringLiteral("E1"), QStringLiteral("1")}};
    ModWjz::AcknowledgeExamCritical();
    EXPECT_EQ(reader(QStringLiteral("E1"), QStringLiteral("1")), QStringLiteral("李医生"));
}

TEST_F(AlertCycleTest, PollIntervalFromTheGlobalParameter)
{
    // The cases run in order on one database, so each starts from what the one before left. The
    // first reads the seeded parameter, 2.5 gives 2 whole minutes, and after the row is deleted
    // the interval falls back to 5.
    const struct {
        const char* script;
        int minutes;
    } cases[] = {
        {"", 5},
        {"update global_parame_setup set parame_value='10' where parame_name='危急值查询时间'", 10},
        {"update global_parame_setup set parame_value='2.5' where parame_name='危急值查询时间'", 2},
        {"delete from global_parame_setup where parame_name='危急值查询时间'", 5},
    };
    for (const auto& c : cases) {
        // The first case has an empty script and checks the parameter as the fixture's data sets
        // it, so nothing is run.
        if (*c.script)
            run(QStringLiteral("hiscomm"), QString::fromUtf8(c.script));
        EXPECT_EQ(ModWjz::criticalAlerts()->GetCriticalPollInterval(), c.minutes) << c.script;
    }
}

}  // namespace
