// Every window of the workstation on the demo data opens without an error box and passes the
// layout checks at both screen sizes, and opening and closing every window leaves nothing
// behind.
#include "workstation/app/gallery/layoutcheck.h"
#include "workstation/app/gallery/tour.h"
#include "workstation/app/workstation.h"

#include "platform/testing/testenv.h"

#include <QSet>
#include <gtest/gtest.h>

#include <cstdio>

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

TEST_F(Gallery, EveryWindowOpensAndPassesTheLayoutChecksAtBothSizes)
{
    Tour tour;
    QStringList found, notOpened, errorBoxes;
    QSet<QString> checked;  // window and state, for each size
    const Visitor check = [&](const Shot& shot) {
        const QString size = QStringLiteral("%1x%2 ").arg(shot.size.width()).arg(shot.size.height());
        checked.insert(size + shot.window + u' ' + shot.state);
        for (const Finding& f : checkWindow(shot.form, shot.expectation))
            found << size + describe(f);
        if (shot.state == u"box")
            return;
        for (const platform::seams::MessageRecord& box : shot.boxes) {
            const QString line = size + shot.window + QStringLiteral(": 「%1」 answered %2").arg(box.text).arg(box.answer);
            std::printf("box %s\n", line.toLocal8Bit().constData());
            if (box.icon == platform::seams::Icon::Critical || box.icon == platform::seams::Icon::Exclamation)
                errorBoxes << line;
        }
    };
    ASSERT_TRUE(tour.start(QSize(1024, 768), check));
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        tour.setSize(size);
        tour.visitMainWindow(check);
        for (const QString& name : Tour::windowNames())
            if (!tour.visitWindow(name, check))
                notOpened << QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(name);
        tour.visitMessageBoxes(check);
        tour.visitQtDialogs(check);
    }
    EXPECT_TRUE(notOpened.isEmpty()) << "did not open:\n" << notOpened.join(u'\n').toStdString();
    EXPECT_TRUE(errorBoxes.isEmpty()) << "error boxes while opening:\n" << errorBoxes.join(u'\n').toStdString();
    // Each registered window at least as it opens, the main window, the login, the boxes and
    // Qt's dialogs, at both sizes: counted as checked, not as tried.
    int firstShots = 0;
    for (const QString& c : std::as_const(checked))
        firstShots += c.endsWith(QLatin1String(" first")) ? 1 : 0;
    EXPECT_GE(firstShots, 2 * (int(Tour::windowNames().size()) + 1 + 8 + 3) + 1);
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
