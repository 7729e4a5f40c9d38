#include "workstation/app/tests/day/dayfixture.h"

void DoctorsDay::SetUp()
{
    d.makeHome(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    ASSERT_FALSE(d.makeDemoFolder().isEmpty());
}

void DoctorsDay::TearDown() { d.quit(); }

QString DoctorsDay::doctor() const
{
    const QString login = qEnvironmentVariable("FENNROW_DAY_LOGIN");
    return login.isEmpty() ? QStringLiteral("zhangs") : login;
}

void DoctorsDay::logIn() { ASSERT_TRUE(d.logIn(doctor(), QStringLiteral("1"))); }
