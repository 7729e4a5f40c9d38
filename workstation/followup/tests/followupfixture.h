#pragma once
// A follow-up workstation of one test: a demo data folder of its own, a logged-in doctor and
// the seams answered by the test session.
#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"
#include "workstation/followup/followupprocedures.h"

namespace followuptest {

using coretest::messageTexts;
using coretest::scalar;
using workstationtest::one;
using workstationtest::rows;

class FollowUpTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        FollowUp::RegisterFollowUpProcedures();
        using namespace glbPublic;
        gLoginId = QStringLiteral("doc1");
        gUserName = QStringLiteral("王医生");
        gUserDeptCode = QStringLiteral("0101");
        gUserDeptName = QStringLiteral("内科");
    }

    static void exportPriceNames()
    {
        platform::automation::createObject(u"Pellary.LocalPriceNameInput")->call(u"ExportPym", Fennrow::programFolder());
    }
};

}  // namespace followuptest
