/*
 * Gives each test a newly filled hosp database, reset settings and a new control. SetUp clears and
 * rebuilds the data folder, writes the ODBC files if they are missing, empties and refills the
 * machine settings, and creates the control last. Tests then add rows with rows(), change settings
 * with setting(), and call methods by name through call() and connect(), comparing the returned
 * message, which is empty on success.
 */
#pragma once
// The fee-posting control under test: a stand-in hosp database (schema/hosp.sql in a fresh
// data folder) configured as the data source "hospdb" whose driver is the embedded one, the
// deployment's operator-entry settings, and a control made through the class store.
#include "feepost/dunmere.h"
#include "platform/automation/classstore.h"
#include "platform/data/datafolder.h"
#include "platform/data/dialect/dialect.h"
#include "platform/settings/machine.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace feeposttest {

// A file that cannot be opened reads as empty text, just like an empty file.
inline QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// ASSERT_TRUE returns from this function only, and needs it to return void; the calling code goes
// on after a failure, with the test marked as failed.
inline void writeText(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text.toUtf8());
}

// The source alphabet and each target table have 36 characters, so a character found in the source
// has a counterpart in each table. That keeps derived lengths predictable: a four-character
// password gives 2 + 4 * 4 = 18 characters with the prefix "zy".
inline const char* const kSource = "h2vbmxq0w1kz5ty3c7aj9gnd6ro8lpe4sfiu";
inline const char* const kTables[4] = {"q0w1e2r3t4y5u6i7o8p9asdfghjklzxcvbnm", "mnbvcxzlkjhgfdsapoiuytrewq9876543210",
                                       "0123456789abcdefghijklmnopqrstuvwxyz", "zyxwvutsrqponmlkjihgfedcba0123456789"};

inline QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

class FeePost : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver manager reads odbc.ini once a process: one data source, one folder,
        // made afresh for every test.
        const QString home = platform::testing::homeDir();
        folder = home + QStringLiteral("/hosp");
        // Comes before the folder is removed, so that no idle connection to the old files is
        // carried into the new ones.
        platform::data::releaseIdleConnections(folder);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // a data folder as the schema tool makes one, with the outside system's stand-in
        for (const QString& db : platform::data::dialect::knownDatabases())
            platform::data::runScript(folder, db, QString());
        // The other databases get an empty script; hosp alone gets tables from the schema file.
        platform::data::runScript(folder, QStringLiteral("hosp"),
                                  readText(platform::testing::sourceDir() + QStringLiteral("/schema/hosp.sql")));
        const QString odbc = home + QStringLiteral("/odbc");
        // Later tests in the process find the file and skip this block. That works because the
        // folder path written into it is the same for each test.
        if (!QFileInfo::exists(odbc + QStringLiteral("/odbc.ini"))) {
            QDir().mkpath(odbc);
            writeText(odbc + QStringLiteral("/odbcinst.ini"),
                      QStringLiteral("[Fennrow Embedded]\nDriver=/nonexistent/embedded.so\n"));
            // The source "empty" points at the home folder itself, one level above the hosp data,
            // so that a test can name a configured source without a hosp database.
            writeText(odbc + QStringLiteral("/odbc.ini"),
                      QStringLiteral("[ODBC Data Sources]\nhospdb=Fennrow Embedded\nempty=Fennrow Embedded\n"
                                     "[hospdb]\nDriver=Fennrow Embedded\nDatabase=") +
                          folder + QStringLiteral("\n[empty]\nDriver=Fennrow Embedded\nDatabase=") + home + u'\n');
            writeText(odbc + QStringLiteral("/user.ini"), QString());
            qputenv("ODBCSYSINI", odbc.toLocal8Bit());
            qputenv("ODBCINI", (odbc + QStringLiteral("/user.ini")).toLocal8Bit());
        }
        // Emptied before the values are written, so that a setting changed by one test, such as
        // ExemptOperator, is back at its default in the next.
        writeText(home + QStringLiteral("/machine.ini"), QString());
        setting("Prefix", "zy");
        setting("SourceAlphabet", kSource);
        for (int k = 0; k < 4; ++k)
            setting(QStringLiteral("TargetTable%1").arg(k + 1).toLatin1().constData(), kTables[k]);
        // Created by its program id, as a host would do it.
        object = platform::automation::createObject(QStringLiteral("DunmereProj.Dunmere"));
        ASSERT_TRUE(object);
        // Shares ownership with `object`; both pointers must be reset before the control is
        // destroyed.
        control = std::dynamic_pointer_cast<feepost::Dunmere>(object);
        ASSERT_TRUE(control);
    }

    static void setting(const char* name, const char* value)
    {
        ASSERT_TRUE(platform::settings::writeMachineValue(QStringLiteral("Software\\DunmereProj"),
                                                          QString::fromLatin1(name), QString::fromUtf8(value)));
    }

    void rows(const char* script) { platform::testing::runOn(folder, QStringLiteral("hosp"), QString::fromUtf8(script)); }

    // Late-bound call; the OutMessage.
    template <class... A>
    QString call(const char* name, A&&... a)
    {
        return object->call(QString::fromLatin1(name), std::forward<A>(a)...).toString();
    }
    // The defaults name an ordinary operator and the working data source, so a test passes only
    // what it wants to differ.
    QString connect(const char* user = "1001", const char* server = "hospdb")
    {
        return call("Connect_DB", QStringLiteral("ORACLE"), QString::fromLatin1(server), QString::fromLatin1(user),
                    QStringLiteral("Secret"));
    }

    QString folder;
    platform::automation::ObjectPtr object;
    std::shared_ptr<feepost::Dunmere> control;
};

}  // namespace feeposttest
