// Every window of the workstation on the demo data passes the layout checks at both screen
// sizes, and opening and closing every window leaves nothing behind.
#include "workstation/app/gallery/layoutcheck.h"
#include "workstation/app/gallery/tour.h"
#include "workstation/app/workstation.h"

#include "platform/testing/testenv.h"

#include <gtest/gtest.h>

using namespace gallery;

namespace {

class Gallery : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // As the program starts: its icon on every window.
        Fennrow::setUpApplication();
        Fennrow::registerSubsystems();
        const QString problem = prepareDemo(platform::testing::binaryDir() + QStringLiteral("/bin"));
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
};

}  // namespace

TEST_F(Gallery, EveryWindowPassesTheLayoutChecksAtBothSizes)
{
    Tour tour;
    QStringList found;
    const Visitor check = [&](const Shot& shot) {
        for (const Finding& f : checkWindow(shot.form, shot.expectation))
            found << QStringLiteral("%1x%2 ").arg(shot.size.width()).arg(shot.size.height()) + describe(f);
    };
    ASSERT_TRUE(tour.start(QSize(1024, 768), check));
    int windows = 0;
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        tour.setSize(size);
        tour.visitMainWindow(check);
        for (const QString& name : Tour::windowNames()) {
            tour.visitWindow(name, check);
            ++windows;
        }
        tour.visitMessageBoxes(check);
        tour.visitQtDialogs(check);
    }
    EXPECT_GT(windows, 60);
    EXPECT_TRUE(found.isEmpty()) << found.size() << " findings:\n" << found.join(u'\n').toStdString();
}

TEST_F(Gallery, OpeningAndClosingEveryWindowTwentyTimesLeavesNothingBehind)
{
    Tour tour;
    ASSERT_TRUE(tour.start(QSize(1024, 768), [](const Shot&) {}));
    const Visitor none = [](const Shot&) {};
    // Once first: caches and shared objects that live for the program are made now.
    for (const QString& name : Tour::windowNames())
        tour.visitWindow(name, none);
    const Counts before = counts(tour.frame());
    for (int round = 0; round < 20; ++round)
        for (const QString& name : Tour::windowNames())
            tour.visitWindow(name, none);
    const Counts after = counts(tour.frame());
    EXPECT_EQ(describe(after), describe(before));
}
