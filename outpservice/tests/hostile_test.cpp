// Every writer of Marvessa under hostile texts and bad numbers (platform/testing/hostile.h), on
// the demo data folder, one class per test.
#include "outpservice/frame.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/hostile.h"

#include <gtest/gtest.h>

namespace {

class MarvessaHostile : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { platform::testing::makeDataFolder(true); }
};

std::string nameOf(const ::testing::TestParamInfo<std::string>& p) { return p.param.substr(p.param.find('.') + 1); }

}  // namespace

TEST_P(MarvessaHostile, WritersStoreTextsAsGivenOrRefuseThem) {
    platform::testing::probeServiceClass(platform::testing::classOf(marvessa::library(), GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Classes, MarvessaHostile, ::testing::ValuesIn(platform::testing::writerClasses(marvessa::library())), nameOf);
