#pragma once
// A workstation of one statistics test: the demo data folder without ODBC, the department
// cache loaded, a doctor of 内科 logged in, the seams answered and recorded.
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/testing/workstation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace stattest {

using workstationtest::messageTexts;
using workstationtest::noOdbcConfiguration;

class StatTest : public workstationtest::WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // A driver opening a relative database name (the laboratory's ODBC road) makes its
        // file in the current folder: each test has a folder of its own.
        ASSERT_TRUE(currentFolder.isValid());
        earlierFolder = QDir::currentPath();
        QDir::setCurrent(currentFolder.path());
        glbPublic::LoadDeptCache();
        glbPublic::gUserName = QStringLiteral("王医生");
        glbPublic::gUserDeptCode = QStringLiteral("0101");
        glbPublic::gUserDeptName = QStringLiteral("内科");
        glbPublic::gQueryLevel = QStringLiteral("0");
    }
    void TearDown() override
    {
        QDir::setCurrent(earlierFolder);
        WorkstationTest::TearDown();
    }

private:
    QTemporaryDir currentFolder;
    QString earlierFolder;
};

}  // namespace stattest
