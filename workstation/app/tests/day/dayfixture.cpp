/*
 * Gives each test a demo workstation and brings it to the point the test starts from, with doctor
 * and patient overridable by environment variables.
 */
#include "workstation/app/tests/day/dayfixture.h"

#include <QLabel>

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

QString DoctorsDay::patient() const
{
    const QString name = qEnvironmentVariable("FENNROW_DAY_PATIENT");
    return name.isEmpty() ? QStringLiteral("王小明") : name;
}

void DoctorsDay::logIn() { ASSERT_TRUE(d.logIn(doctor(), QStringLiteral("1"))); }

void DoctorsDay::openVisitWithRecord(QString* registNo)
{
    // A failed ASSERT inside logIn returns only from logIn; this wrapper ends the present function
    // too, so nothing is clicked without a login.
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(day::openConsultation(d));
    ASSERT_TRUE(day::acceptPatient(d, patient()));
    if (auto* label = d.find<QLabel>(QStringLiteral("lblVisitNo")))
        *registNo = label->text();
    ASSERT_TRUE(day::writeRecord(d));
}
