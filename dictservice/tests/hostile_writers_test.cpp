// Every writer of Quillet under hostile texts and bad numbers (platform/testing/hostile.h), on
// the demo data folder, one class per test.
#include "dictservice/frame.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/hostile.h"

#include <gtest/gtest.h>

namespace {

class QuilletHostileWriters : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { platform::testing::makeDataFolder(true); }
};

std::string nameOf(const ::testing::TestParamInfo<std::string>& p) { return p.param.substr(p.param.find('.') + 1); }

}  // namespace

TEST_P(QuilletHostileWriters, WritersStoreTextsAsGivenOrRefuseThem) {
    platform::testing::probeServiceClass(platform::testing::classOf(quillet::library(), GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Classes, QuilletHostileWriters, ::testing::ValuesIn(platform::testing::writerClasses(quillet::library())), nameOf);
