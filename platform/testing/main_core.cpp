/*
 * Isolates the home before Qt starts, then runs the tests without a GUI.
 */
#include "platform/testing/testenv.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    platform::testing::isolateHome();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
