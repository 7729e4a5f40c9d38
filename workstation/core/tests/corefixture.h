#pragma once
// A workstation of one test: its own ODBC configuration (none: the embedded data folder), a
// demo data folder, the seams answered and recorded, and the login state of a fresh start.
#include "platform/data/connection.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"
#include "workstation/core/globals.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace coretest {

inline void noOdbcConfiguration()
{
    const QString dir = platform::testing::homeDir() + QStringLiteral("/odbc");
    QDir().mkpath(dir);
    for (const char* name : {"odbc.ini", "odbcinst.ini", "user.ini"}) {
        QFile f(dir + u'/' + QLatin1String(name));
        (void)f.open(QIODevice::WriteOnly);
    }
    qputenv("ODBCSYSINI", dir.toLocal8Bit());
    qputenv("ODBCINI", (dir + QStringLiteral("/user.ini")).toLocal8Bit());
}

inline void clearLoginState()
{
    using namespace glbPublic;
    for (QString* v : {&gLoginId, &gUserName, &gUserDeptCode, &gUserDeptName, &gUserPassword, &gStaffNo, &gRights,
                       &gQueryLevel, &gOperatorNo})
        v->clear();
}

// One value of a statement on the embedded data folder (dialect T-SQL).
inline QVariant scalar(const QString& sql)
{
    platform::data::Connection c;
    c.openFolder(platform::data::defaultDataFolder());
    auto rs = c.execute(sql);
    return rs->isOpen() && !rs->eof() ? rs->value(0) : QVariant();
}

inline QStringList messageTexts(const platform::seams::TestSession& s)
{
    QStringList out;
    for (const auto& m : s.messages())
        out << m.text;
    return out;
}

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        noOdbcConfiguration();
        folder = platform::testing::makeDataFolder(true);
        clearLoginState();
    }
    void TearDown() override { clearLoginState(); }

    void run(const QString& database, const QString& script) { platform::testing::runOn(folder, database, script); }

    QString folder;
    platform::seams::TestSession session;
};

}  // namespace coretest
