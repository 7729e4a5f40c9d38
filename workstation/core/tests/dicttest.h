#pragma once
// The dictionary tests' fixture: a demo workstation with its caches emptied.
#include "platform/automation/classstore.h"
#include "platform/data/recordset.h"
#include "workstation/core/caches.h"
#include "workstation/core/tests/corefixture.h"

namespace coretest {

inline void clearCaches()
{
    glbPublic::gDeptList = {};
    glbPublic::gClinicalDepts = {};
    glbPublic::gFrequencies = {};
    glbPublic::gAdministrations = {};
    Common::gCnDiagnoses = {};
    Common::gPrescTypes = {};
}

// A recordset of these fields and rows, made in memory.
inline platform::data::RecordsetPtr rows(const QStringList& fields, const QList<QVariantList>& values)
{
    std::vector<platform::data::FieldInfo> info;
    for (const QString& f : fields) {
        platform::data::FieldInfo fi;
        fi.name = f;
        info.push_back(fi);
    }
    auto rs = platform::data::Recordset::make(std::move(info));
    for (const QVariantList& row : values)
        rs->appendRow(row);
    rs->moveFirst();
    return rs;
}

class DictTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        clearCaches();
    }
    void TearDown() override
    {
        clearCaches();
        CoreTest::TearDown();
    }
};

}  // namespace coretest
