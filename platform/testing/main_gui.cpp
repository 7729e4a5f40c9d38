/*
 * Runs the tests under a widget application with the desktop's own setup, the home isolated before
 * Qt starts.
 */
#include "platform/desktop/appearance.h"
#include "platform/testing/testenv.h"

#include <QIcon>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    platform::testing::isolateHome();
    QApplication app(argc, argv);
    platform::desktop::setUpApplication(QIcon());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
