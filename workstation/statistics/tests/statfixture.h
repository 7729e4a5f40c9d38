#pragma once
// A workstation of one statistics test: the demo data folder without ODBC, the department
// cache loaded, the seams answered and recorded.
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace stattest {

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

inline QStringList messageTexts(const platform::seams::TestSession& s)
{
    QStringList out;
    for (const auto& m : s.messages())
        out << m.text;
    return out;
}

class StatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        noOdbcConfiguration();
        folder = platform::testing::makeDataFolder(true);
        glbPublic::LoadDeptCache();
        glbPublic::gUserName = QStringLiteral("王医生");
        glbPublic::gUserDeptCode = QStringLiteral("0101");
        glbPublic::gUserDeptName = QStringLiteral("内科");
        glbPublic::gQueryLevel = QStringLiteral("0");
    }

    void run(const QString& database, const QString& script) { platform::testing::runOn(folder, database, script); }

    QString folder;
    platform::seams::TestSession session;
};

}  // namespace stattest
