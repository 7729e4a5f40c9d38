// The shared frame's converters, optional-argument readers and builders (no service needed).
#include "platform/service/frame.h"
#include "platform/data/connection.h"
#include "platform/data/datafolder.h"
#include "platform/data/dialect/dialect.h"
#include "platform/settings/appsettings.h"
#include "platform/testing/errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

using namespace platform::automation;
using namespace platform::service;
using platform::runtime::Currency;

// Pins both sides of the readers: which values of another kind convert, and which error number a
// refused one raises.
TEST(ServiceFrame, OptionalReadersTakeTheMethodsTypeOrRefuse)
{
    // Given values of other kinds convert through the automation coercion.
    EXPECT_EQ(optionalShort(QStringLiteral("12")), 12);
    EXPECT_EQ(optionalShort(QVariant::fromValue<int>(-1)), -1);
    EXPECT_EQ(optionalShort(2.5), 2);  // banker's rounding
    EXPECT_EQ(optionalShort(empty()), 0);
    EXPECT_EQ(optionalLong(QStringLiteral("70000")), 70000);
    EXPECT_EQ(optionalText(QVariant::fromValue<short>(7)), QStringLiteral("7"));
    // QString equality treats a null and an empty string as the same, so these two lines check
    // that there is no text, not which of the two comes back.
    EXPECT_EQ(optionalText(null()), QString());
    EXPECT_EQ(optionalText(empty()), QString());
    // A Currency counts ten-thousandths: 12.5 * 10000 = 125000, and -3.25 gives -32500.
    EXPECT_EQ(optionalCurrency(12.5), Currency{125000});
    EXPECT_EQ(optionalCurrency(QStringLiteral("-3.25")), Currency{-32500});
    EXPECT_EQ(optionalDate(QStringLiteral("2002-05-07")), QDateTime(QDate(2002, 5, 7), QTime(0, 0)));
    // The zero of an automation date is midnight of 1899-12-30, so Empty reads as that day and not
    // as an invalid date.
    EXPECT_EQ(optionalDate(empty()), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));

    struct Refused {
        const char* label;
        std::function<void()> read;
        qint32 number;
    };
    // A value that is no number or date at all is a type mismatch, while one of the right kind
    // that does not fit is an overflow: 70000 is above 32767, and 2147483648.0 is one above the
    // largest 32-bit int. NaN and an invalid QDateTime count as overflow too.
    const std::vector<Refused> refused = {
        {"short 70000", [] { optionalShort(70000); }, hr::Overflow},
        {"short text", [] { optionalShort(QStringLiteral("abc")); }, hr::TypeMismatch},
        {"short null", [] { optionalShort(null()); }, hr::TypeMismatch},
        {"short NaN", [] { optionalShort(std::numeric_limits<double>::quiet_NaN()); }, hr::Overflow},
        {"long 2^31", [] { optionalLong(2147483648.0); }, hr::Overflow},
        {"date text", [] { optionalDate(QStringLiteral("not a date")); }, hr::TypeMismatch},
        {"date year 10000", [] { optionalDate(QDateTime(QDate(10000, 1, 1), QTime(0, 0))); }, hr::Overflow},
        {"date year 99", [] { optionalDate(QDateTime(QDate(99, 12, 31), QTime(0, 0))); }, hr::Overflow},
        {"date invalid", [] { optionalDate(QDateTime()); }, hr::Overflow},
        {"currency text", [] { optionalCurrency(QStringLiteral("12,x")); }, hr::TypeMismatch},
        {"currency huge", [] { optionalCurrency(1e300); }, hr::Overflow},
    };
    for (const Refused& r : refused) {
        // The label goes into the message of a failed check, as the line number is the same for
        // every row.
        SCOPED_TRACE(r.label);
        EXPECT_EQ(platform::testing::automationErrorOf(r.read).number(), r.number);
    }
    // The first and last accepted dates, next to the refused years 99 and 10000 above. The year is
    // written without padding, so it reads 100 and not 0100.
    EXPECT_EQ(checkedDate(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))), QStringLiteral("9999-12-31 23:59:59"));
    EXPECT_EQ(checkedDate(QDateTime(QDate(100, 1, 1), QTime(0, 0))), QStringLiteral("100-01-01 00:00:00"));
}

// An argument that is not given must leave no trace: the next given one still counts as the first
// written and takes the first form.
TEST(ServiceFrame, BuildersTakeConvertedLiterals)
{
    Conditions c(QStringLiteral("select * from t "), QStringLiteral(" Where "));
    // a is missing and adds nothing, so b brings in " Where " and its first form; c then takes its
    // later form and the closing apostrophe passed with it. The two blanks before Where come from
    // the end of the statement and the start of the where text.
    c.addLiteral(missing(), QStringLiteral("a="), QStringLiteral(" And a="), SqlShort(1))
        .addLiteral(QVariant(3), QStringLiteral("b="), QStringLiteral(" And b="), SqlShort(3))
        .addLiteral(QVariant(4), QStringLiteral("c='"), QStringLiteral(" And c='"), SqlShort(4), QStringLiteral("'"));
    EXPECT_EQ(c.text(), QStringLiteral("select * from t  Where b=3 And c='4'"));

    SetClauses s;
    // p is missing, so q is written without a comma. r goes through add, which doubles the
    // apostrophe of O'N and closes the literal by default, whereas addLiteral takes its text as
    // already converted.
    s.addLiteral(missing(), QStringLiteral(" p="), QStringLiteral(", p="), QStringLiteral("1"))
        .addLiteral(QVariant(1), QStringLiteral(" q="), QStringLiteral(", q="), SqlCurrency(Currency{125000}))
        .add(QStringLiteral("O'N"), QStringLiteral(" r='"), QStringLiteral(" , r='"));
    EXPECT_EQ(s.text(), QStringLiteral(" q=12.500000 , r='O''N'"));
}

namespace {
// ClassTable keeps a span over these rows and not a copy, so the array has to live as long as the
// table; at namespace scope it does.
const ClassId kProbeClasses[] = {
    {"Alpha", "{11111111-2222-3333-4444-555555555555}", "{11111111-2222-3333-4444-666666666666}",
     TransactionAttribute::Supported},
    {"Beta", "{11111111-2222-3333-4444-777777777777}", "{11111111-2222-3333-4444-888888888888}",
     TransactionAttribute::Required},
};
// Made on the first call and then shared by the tests below, so its address is stable and can be
// compared with what forProgId finds.
const ClassTable& probeTable()
{
    static const ClassTable table({"Probe", true, 45}, kProbeClasses);
    return table;
}
}  // namespace

TEST(ServiceFrame, ClassTablesAreKeyedByTheirProgIdPrefix)
{
    // This call must come before the lookups by ProgID: it is what makes sure the table exists.
    const ClassTable& t = probeTable();
    // Letter case is ignored, but the whole part before the dot has to match: neither the longer
    // "Probes" nor the shorter "Pro" finds the table.
    EXPECT_EQ(ClassTable::forProgId(u"PROBE.Alpha"), &t);
    EXPECT_EQ(ClassTable::forProgId(u"Probes.Alpha"), nullptr);
    EXPECT_EQ(ClassTable::forProgId(u"Pro.Alpha"), nullptr);
    EXPECT_STREQ(t.classId("beta").clsid, "{11111111-2222-3333-4444-777777777777}");
    EXPECT_EQ(t.classNames().size(), 2u);

    const ClassInfo& plain = t.plainClass("BETA");
    // Both spellings must give the same ClassInfo object, not an equal one. Its names follow the
    // spelling of the table row, "Beta", and not that of the request.
    EXPECT_EQ(&plain, &t.plainClass("Beta"));
    EXPECT_EQ(plain.progId, QStringLiteral("Probe.Beta"));
    EXPECT_EQ(plain.versionedProgId(), QStringLiteral("Probe.Beta.1"));
    EXPECT_EQ(plain.interfaceName, QStringLiteral("IBeta"));
    EXPECT_EQ(plain.transaction, TransactionAttribute::Required);
    // Creating the object succeeds; only the call on it fails, with the versioned ProgID as the
    // source of the error.
    ObjectPtr o = plain.factory();
    const Error e = platform::testing::automationErrorOf([&] { o->call(u"Anything"); });
    EXPECT_EQ(e.number(), hr::MemberNotFound);
    EXPECT_EQ(e.source(), QStringLiteral("Probe.Beta.1"));
}

// Uses the Probe profile, which reads CommandTimeout and defaults to 45, beside one that has no
// such setting.
TEST(ServiceFrame, ConnectionSettingsBelongToTheProfilesApplication)
{
    const ConnectionProfile& p = probeTable().profile();
    // Has to run ahead of the save below, since the defaults show only while nothing is stored for
    // Probe.
    ConnectionSettings fresh = ConnectionSettings::load(p);
    EXPECT_EQ(fresh.dataSource, QStringLiteral("MSSQL"));
    EXPECT_EQ(fresh.commandTimeout, 45);
    ConnectionSettings::save(p, {QStringLiteral("ds"), QStringLiteral("u"), QStringLiteral("p"), 7});
    ConnectionSettings back = ConnectionSettings::load(p);
    EXPECT_EQ(back.dataSource, QStringLiteral("ds"));
    EXPECT_EQ(back.password, QStringLiteral("p"));
    EXPECT_EQ(back.commandTimeout, 7);
    // Another application reads its own; a profile without the time-out setting keeps its value.
    const ConnectionProfile other{"ProbeOther", false, 30};
    EXPECT_EQ(ConnectionSettings::load(other).dataSource, QStringLiteral("MSSQL"));
    // 99 differs from the profile's fixed 30, so a load that took the time-out from the settings
    // would show here.
    ConnectionSettings::save(other, {QStringLiteral("x"), {}, {}, 99});
    EXPECT_EQ(ConnectionSettings::load(other).commandTimeout, 30);
}

// The settings are kept between calls, yet every change holds for the next connection: one
// saved here, one written into the file by another hand (in place), the file removed.
TEST(ServiceFrame, ConnectionsFollowChangedSettings)
{
    QTemporaryDir data;
    for (const QString& db : platform::data::dialect::knownDatabases())
        platform::data::runScript(data.path(), db, QString());
    // This default reaches beyond the test, so it is cleared at the end, before data goes out of
    // scope and deletes its folder.
    platform::data::setDefaultDataFolder(data.path());
    const ConnectionProfile p{"ProbeKept", true, 30};
    const QString file = platform::settings::settingsFilePath(QStringLiteral("ProbeKept"));
    // Opens a new connection on each use; its command time-out tells which settings that
    // connection was given.
    const auto timeout = [&] { return GetConnection(p)->commandTimeout(); };

    EXPECT_EQ(timeout(), 30);
    // Asked twice on purpose: the first connection reads the settings, the second gets the kept
    // ones, and both must agree.
    EXPECT_EQ(timeout(), 30);
    ConnectionSettings::save(p, {QStringLiteral("MSSQL"), {}, {}, 7});
    EXPECT_EQ(timeout(), 7);
    EXPECT_EQ(timeout(), 7);
    {
        // The inner scope closes the file before the next connection. Without it the new text
        // could still sit in the write buffer when the settings are read again.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray text = f.readAll();
        // Guards the replace below, which would change nothing and report nothing if the entry
        // were spelled otherwise.
        ASSERT_TRUE(text.contains("CommandTimeout=7"));
        text.replace("CommandTimeout=7", "CommandTimeout=12");
        // readAll left the position at the end of the file. Writing again from the start needs no
        // truncation because the new text is one byte longer ("12" for "7"); a shorter one would
        // leave old bytes behind it.
        f.seek(0);
        f.write(text);
    }
    EXPECT_EQ(timeout(), 12);
    ASSERT_TRUE(QFile::remove(file));
    // With the file gone the profile's default holds again, not the 12 kept from the last read.
    EXPECT_EQ(timeout(), 30);
    platform::data::setDefaultDataFolder({});
}

// Kept settings belong to their profile: the application (its letter case aside) and the
// time-out rule. A profile that reads no CommandTimeout keeps its fixed value; one of another
// application keeps its own settings while these change.
TEST(ServiceFrame, KeptSettingsAreTheProfilesOwn)
{
    QTemporaryDir data;
    for (const QString& db : platform::data::dialect::knownDatabases())
        platform::data::runScript(data.path(), db, QString());
    platform::data::setDefaultDataFolder(data.path());
    // reads, fixed and shouted all name one application and differ in the time-out rule or the
    // letter case; other stands apart, with a default of 20 that no other profile has.
    const ConnectionProfile reads{"ProbeOwn", true, 30}, fixed{"ProbeOwn", false, 45}, shouted{"PROBEOWN", true, 30},
        other{"ProbeOwnOther", true, 20};
    const auto timeout = [](const ConnectionProfile& p) { return GetConnection(p)->commandTimeout(); };
    struct Step {
        const char* what;
        std::function<void()> change;
        // The seconds expected of the profile of the same name once the change is made.
        int reads, fixed, shouted, other;
    };
    // The steps build on each other, so their order matters: the 7 saved in the second still holds
    // in the third, and removing the ProbeOwn file brings back 30 while the other application
    // stays at 9.
    const Step steps[] = {
        {"nothing set", [] {}, 30, 45, 30, 20},
        {"ProbeOwn set to 7", [&] { ConnectionSettings::save(reads, {QStringLiteral("MSSQL"), {}, {}, 7}); }, 7, 45, 7, 20},
        {"the other set to 9", [&] { ConnectionSettings::save(other, {QStringLiteral("MSSQL"), {}, {}, 9}); }, 7, 45, 7, 9},
        {"ProbeOwn removed",
         [] { QFile::remove(platform::settings::settingsFilePath(QStringLiteral("ProbeOwn"))); }, 30, 45, 30, 9},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // The four profiles take turns within a pass, so by the second pass each has had the
        // others read after it; settings kept in one shared place would come back mixed up.
        for (int twice = 0; twice < 2; ++twice) {  // read, then kept
            EXPECT_EQ(timeout(reads), s.reads);
            EXPECT_EQ(timeout(fixed), s.fixed);
            EXPECT_EQ(timeout(shouted), s.shouted);
            EXPECT_EQ(timeout(other), s.other);
        }
    }
    platform::data::setDefaultDataFolder({});
}

// Kept settings and data sources follow what names their files: the config folder the
// environment gives (its settings file and secret key) and the default data folder, each
// changed between two connections of one thread with no file written.
TEST(ServiceFrame, ConnectionsFollowTheConfigFolderAndTheDefaultDataFolder)
{
    // Two folders of each sort, so that config and data can be switched independently.
    QTemporaryDir dataA, dataB, configA, configB;
    for (const QString& folder : {dataA.path(), dataB.path()})
        for (const QString& db : platform::data::dialect::knownDatabases())
            platform::data::runScript(folder, db, QString());
    {
        // Marks folder B with a table that A lacks, which lets a later query tell which folder a
        // connection opened. The scope ends this connection before the steps begin.
        platform::data::Connection cn;
        cn.openFolder(dataB.path());
        cn.execute(u"create table hiscomm..only_in_b (k int)");
    }
    // The variable belongs to the whole process. Left as the steps set it, it would point later
    // tests at a temporary folder that is already deleted.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const ConnectionProfile p{"ProbeWhere", true, 30};
    // The variable is set ahead of each save because it decides where that save goes; the same
    // profile thus ends up with 7 seconds in A and 9 in B.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configA.path()));
    ConnectionSettings::save(p, {QStringLiteral("MSSQL"), QStringLiteral("u"), QStringLiteral("secret-a"), 7});
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configB.path()));
    ConnectionSettings::save(p, {QStringLiteral("MSSQL"), QStringLiteral("u"), QStringLiteral("secret-b"), 9});
    struct Step {
        const char* what;
        // References, as a QTemporaryDir cannot be copied; the folders are declared above and
        // outlive the steps.
        const QTemporaryDir& config;
        const QTemporaryDir& data;
        int timeout;
        int tablesOfB;
    };
    // The second step changes only the config folder and the third only the data folder, so a
    // failure points at one of them. The last returns to the first pair, where values kept from B
    // would show as 9 or 1.
    const Step steps[] = {
        {"config A, data A", configA, dataA, 7, 0},
        {"config B", configB, dataA, 9, 0},
        {"data B", configB, dataB, 9, 1},
        {"config A, data A again", configA, dataA, 7, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(s.config.path()));
        platform::data::setDefaultDataFolder(s.data.path());
        for (int twice = 0; twice < 2; ++twice) {  // read, then kept
            // Held in a variable so that the time-out and the table count come from the same
            // connection.
            const auto conn = GetConnection(p);
            EXPECT_EQ(conn->commandTimeout(), s.timeout);
            // Counts 1 when the connection opened data folder B and 0 for A.
            EXPECT_EQ(conn->execute(u"select count(*) from hiscomm..sysobjects where name = 'only_in_b'")->value(0).toInt(),
                      s.tablesOfB);
        }
    }
    qputenv("XDG_CONFIG_HOME", savedConfig);
    platform::data::setDefaultDataFolder({});
}
