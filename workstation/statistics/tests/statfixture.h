#pragma once
// A workstation of one statistics test: the demo data folder without ODBC, the department
// cache loaded, a doctor of 内科 logged in, the seams answered and recorded.
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/testing/workstation.h"

#include <QDir>
#include <QFile>

namespace stattest {

using workstationtest::messageTexts;
using workstationtest::noOdbcConfiguration;

class StatTest : public workstationtest::WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        glbPublic::LoadDeptCache();
        glbPublic::gUserName = QStringLiteral("王医生");
        glbPublic::gUserDeptCode = QStringLiteral("0101");
        glbPublic::gUserDeptName = QStringLiteral("内科");
        glbPublic::gQueryLevel = QStringLiteral("0");
    }
};

}  // namespace stattest
