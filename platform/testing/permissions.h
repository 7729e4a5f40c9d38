#pragma once
// Tests of what a read-only file or folder refuses. The superuser may write where the mode says
// no, so such a test run by the superuser runs again in a child of the test program with the
// capabilities that override file modes dropped (setpriv); where that cannot be done, it skips.
#include <QString>

#include <gtest/gtest.h>

namespace platform::testing {

// File modes bind this process: it cannot make a file in a folder it may only read.
bool permissionsBind();

struct BoundRun {
    bool ran = false;     // the child ran the test with file modes binding it
    bool passed = false;  // and the test passed there
    QString output;       // the child's output, or why it could not run
};
// Runs the current test in a child of this program whose file modes bind it.
BoundRun rerunWherePermissionsBind();

}  // namespace platform::testing

// The first statement of such a test: where file modes do not bind this process, the test's
// verdict is the child's.
#define RUN_WHERE_PERMISSIONS_BIND()                                                       \
    if (!::platform::testing::permissionsBind()) {                                         \
        const ::platform::testing::BoundRun boundRun = ::platform::testing::rerunWherePermissionsBind(); \
        if (!boundRun.ran)                                                                 \
            GTEST_SKIP() << boundRun.output.toStdString();                                 \
        EXPECT_TRUE(boundRun.passed) << boundRun.output.toStdString();                     \
        return;                                                                            \
    }
