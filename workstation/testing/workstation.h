#pragma once
// The workstation of one test: a home that sees no ODBC data source (so every data source name
// opens the embedded default data folder), a fresh demo data folder, the login state of a fresh
// start, and the seams answered and recorded by the test session. Beside it, reading the data
// folder back (T-SQL on the default data folder, Null as the empty text).
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/testenv.h"
#include "workstation/core/globals.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace workstationtest {

using platform::testing::noOdbcConfiguration;

inline void clearLoginState()
{
    using namespace glbPublic;
    for (QString* v : {&gLoginId, &gUserName, &gUserDeptCode, &gUserDeptName, &gUserPassword, &gStaffNo, &gRights,
                       &gQueryLevel, &gOperatorNo})
        v->clear();
}

// The machine's data source without its user: Maint::OpenAdoConnection gives none, silently.
inline void withoutConnection()
{
    QFile f(platform::testing::homeDir() + QStringLiteral("/odbc/odbc.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\n");
}

// One value of a statement; an invalid QVariant without rows.
inline QVariant scalar(const QString& sql)
{
    platform::data::Connection c;
    c.openFolder(platform::data::defaultDataFolder());
    auto rs = c.execute(sql);
    return rs->isOpen() && !rs->eof() ? rs->value(0) : QVariant();
}

// One value of a statement as text ("" for none or Null).
inline QString one(const QString& sql)
{
    const QVariant v = scalar(sql);
    return v.isNull() ? QString() : v.toString();
}

// The rows of a statement, each as its texts.
inline QList<QStringList> rows(const QString& sql)
{
    platform::data::Connection c;
    c.openFolder(platform::data::defaultDataFolder());
    auto rs = c.execute(sql);
    QList<QStringList> out;
    if (!rs->isOpen())
        return out;
    for (; !rs->eof(); rs->moveNext()) {
        QStringList r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r << rs->text(i);
        out << r;
    }
    return out;
}

// The texts of the message boxes the session answered, in order.
inline QStringList messageTexts(const platform::seams::TestSession& s)
{
    QStringList out;
    for (const auto& m : s.messages())
        out << m.text;
    return out;
}

class WorkstationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        noOdbcConfiguration();
        folder = platform::testing::makeDataFolder(true);
        clearLoginState();
    }
    void TearDown() override { clearLoginState(); }

    // Plain SQLite statements on one database of the test's data folder.
    void run(const QString& database, const QString& script) { platform::testing::runOn(folder, database, script); }

    QString folder;
    platform::seams::TestSession session;
};

}  // namespace workstationtest
