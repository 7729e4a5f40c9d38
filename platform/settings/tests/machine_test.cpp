/*
 * Checks machine-wide values addressed in registry style, by root, subkey and name, and the ODBC
 * data sources that are reached through the same function. The fixture writes ODBC files below the
 * test home and points environment variables at them, so nothing depends on how the machine is set
 * up. The tests then compare both the returned code and the output string, because a failed read
 * must leave the output as it was. The second test also compares dataSourceExists and
 * listDataSources, which differ in whether the user's own sources count.
 */
#include "platform/settings/machine.h"
#include "platform/testing/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace platform::settings;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A failed ASSERT_TRUE returns from this helper only; the caller carries on, with the failure
// recorded.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A machine settings file and an ODBC configuration of this test's own, in place before
// the first use of either.
class MachineValues : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so both tests share the same files and
    // variables.
    static void SetUpTestSuite()
    {
        const QString root = platform::testing::homeDir() + u"/machine"_qs;
        QDir().mkpath(root + u"/odbcsys"_qs);
        writeText(root + u"/odbcsys/odbc.ini"_qs,
                  "[mssql]\nDriver=FreeTDS\nServer=dbhost\nlastuser=doctor1\n\n[Lab]\nDriver=SQLite3\n");
        writeText(root + u"/odbcsys/odbcinst.ini"_qs, "");
        // UserOnly exists only in the user's file. That lets the tests tell lookups limited to
        // system sources from those that include the user's.
        writeText(root + u"/user-odbc.ini"_qs, "[UserOnly]\nDriver=FreeTDS\nlastuser=someone\n");
        qputenv("ODBCSYSINI", QFile::encodeName(root + u"/odbcsys"_qs));
        qputenv("ODBCINI", QFile::encodeName(root + u"/user-odbc.ini"_qs));
        // The etc folder is not created here, only named; the writes in the first test have to
        // succeed all the same.
        qputenv("FENNROW_MACHINE_SETTINGS", QFile::encodeName(root + u"/etc/machine.ini"_qs));
    }
};

}  // namespace

TEST_F(MachineValues, FileValuesWithCodesAndUntouchedOutput)
{
    ASSERT_TRUE(writeMachineValue(u"Software\\Fennrow\\Station"_qs, u"Printer"_qs, u"HP; LaserJet"_qs));
    // At two bytes a character, 127 characters make 254 bytes and 128 make 256. The first reads
    // back whole and the second gives code 234, so the limit on reading lies between them, while
    // writing accepts both.
    ASSERT_TRUE(writeMachineValue(u"Software\\Fennrow\\Station"_qs, u"Chinese"_qs, QString(127, u'中')));
    ASSERT_TRUE(writeMachineValue(u"Software\\Fennrow\\Station"_qs, u"TooLong"_qs, QString(128, u'中')));
    ASSERT_TRUE(writeMachineValue(u"Software\\Fennrow\\Station"_qs, u"Empty"_qs, QString()));
    // A value with a line break is refused.
    EXPECT_FALSE(writeMachineValue(u"Software\\Fennrow"_qs, u"Bad"_qs, u"two\nlines"_qs));

    // Covers names in another letter case, a trailing backslash on the subkey, and a stored empty
    // value, which is a success with code 0 and not a missing one. An unknown name, an unknown
    // subkey and an empty subkey all give 2, and a root other than LocalMachine gives 6.
    struct Case {
        RootKey root;
        QString subkey;
        QString name;
        long code;
        QString out;
    } cases[] = {
        {RootKey::LocalMachine, u"SOFTWARE\\fennrow\\station"_qs, u"printer"_qs, 0, u"HP; LaserJet"_qs},
        {RootKey::LocalMachine, u"Software\\Fennrow\\Station\\"_qs, u"Chinese"_qs, 0, QString(127, u'中')},
        {RootKey::LocalMachine, u"Software\\Fennrow\\Station"_qs, u"Empty"_qs, 0, QString()},
        {RootKey::LocalMachine, u"Software\\Fennrow\\Station"_qs, u"TooLong"_qs, 234, u"untouched"_qs},
        {RootKey::LocalMachine, u"Software\\Fennrow\\Station"_qs, u"Missing"_qs, 2, u"untouched"_qs},
        {RootKey::LocalMachine, u"Software\\Nowhere"_qs, u"Printer"_qs, 2, u"untouched"_qs},
        {RootKey::LocalMachine, QString(), u"Printer"_qs, 2, u"untouched"_qs},
        {RootKey::CurrentUser, u"Software\\Fennrow\\Station"_qs, u"Printer"_qs, 6, u"untouched"_qs},
    };
    for (const Case& c : cases) {
        // Set anew for each row, so the word is still there only if this very call wrote nothing.
        QString out = u"untouched"_qs;
        EXPECT_EQ(readMachineValue(c.root, c.subkey, c.name, out), c.code) << c.name.toStdString();
        EXPECT_EQ(out, c.out) << c.name.toStdString();
    }
}

TEST_F(MachineValues, OdbcKeysComeFromTheSystemDataSources)
{
    // Under this subkey a name is a data source and its value is the driver: mssql gives FreeTDS.
    // Under ODBC.INI\mssql a name is an entry of that source's section: server gives dbhost.
    const QString list = u"Software\\ODBC\\ODBC.INI\\ODBC Data Sources"_qs;
    struct Case {
        QString subkey;
        QString name;
        long code;
        QString out;
    } cases[] = {
        {list, u"mssql"_qs, 0, u"FreeTDS"_qs},
        {list, u"MSSQL"_qs, 0, u"FreeTDS"_qs},
        {list, u"Lab"_qs, 0, u"SQLite3"_qs},
        {list, u"UserOnly"_qs, 2, u"untouched"_qs},  // the user's own data source does not count
        {list, u"none"_qs, 2, u"untouched"_qs},
        {u"Software\\ODBC\\ODBC.INI\\mssql"_qs, u"lastuser"_qs, 0, u"doctor1"_qs},
        {u"SOFTWARE\\ODBC\\odbc.ini\\MsSql"_qs, u"server"_qs, 0, u"dbhost"_qs},
        {u"Software\\ODBC\\ODBC.INI\\mssql"_qs, u"Driver"_qs, 0, u"FreeTDS"_qs},
        {u"Software\\ODBC\\ODBC.INI\\mssql"_qs, u"password"_qs, 2, u"untouched"_qs},
        {u"Software\\ODBC\\ODBC.INI\\UserOnly"_qs, u"lastuser"_qs, 2, u"untouched"_qs},
        {u"Software\\ODBC\\ODBC.INI\\none"_qs, u"lastuser"_qs, 2, u"untouched"_qs},
    };
    for (const Case& c : cases) {
        QString out = u"untouched"_qs;
        EXPECT_EQ(readMachineValue(RootKey::LocalMachine, c.subkey, c.name, out), c.code)
            << c.subkey.toStdString() << " " << c.name.toStdString();
        EXPECT_EQ(out, c.out) << c.subkey.toStdString() << " " << c.name.toStdString();
    }

    EXPECT_TRUE(dataSourceExists(u"mssql"_qs));
    EXPECT_TRUE(dataSourceExists(u"LAB"_qs));
    // Agrees with the reads above: a source found only in the user's file does not exist for this
    // function, although listDataSources below does return it.
    EXPECT_FALSE(dataSourceExists(u"UserOnly"_qs));
    EXPECT_FALSE(dataSourceExists(u"none"_qs));

    QStringList names;
    QStringList drivers;
    for (const DataSource& ds : listDataSources()) {
        names.append(ds.name);
        drivers.append(ds.driver);
    }
    // Sorting makes the comparison independent of listing order. Capitals sort before small
    // letters, hence Lab, UserOnly, mssql.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Lab"_qs, u"UserOnly"_qs, u"mssql"_qs}));
    EXPECT_TRUE(drivers.contains(u"SQLite3"_qs));
}
