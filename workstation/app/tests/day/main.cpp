// The day runner's main: a fresh home as every test main makes, and the screen of a doctor's desk.
#include "platform/testing/testenv.h"
#include "workstation/app/tests/day/driver.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    platform::testing::isolateHome();
    day::Driver::useDeskScreen(platform::testing::homeDir());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
