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

// Findings the checker shows that are still open, by window, widget and kind, at 9 pt on
// both screens: the consultation screen's pages are narrower than their 12000-twip frames at
// 1024 wide, a few of its boxes lie over their neighbours, the sheets' 用法用量 headings
// reach two pixels into the row below, one fixed-width grid column cuts a dose by a pixel, a
// long address cannot show in the settings' text box. Any other finding fails the test; a
// fixed one is taken out of this list.
const QStringList kOpenFindings = {
    "frmCF / Frame3 [outside]", "frmCF / Frame7 [outside]", "frmCF / Frame8 [outside]", "frmCF / Frame9 [outside]",
    "frmCF / Frame11 [outside]", "frmCF / Frame12 [outside]", "frmCF / Frame13 [outside]", "frmCF / Picture1 [outside]",
    "frmCF / VSDetailMX [outside]", "frmCF / vsDetail [outside]", "frmCF / frameBox [outside]", "frmCF / frameBox2 [outside]",
    "frmCF / prescTools [outside]", "frmCF / lblTotal [outside]", "frmCF / TxtGxy [overlap]", "frmCF / TxtPerform [overlap]",
    "frmCF / TxtLabDate [overlap]", "frmCF / txtBs [overlap]", "frmCF / txtLabMemo [overlap]",
    "frmCF / QLabel「可选项目」 [overlap]", "FrmPrtGxySf / QLabel「用法用量」 [overlap]",
    "FrmPrtTnbSf / QLabel「用法用量」 [overlap]", "frmPhamsheet / vfgLabItems [clipped]", "frmSet / txtBjxwRis [clipped]"};

QString openKey(const Finding& f) { return QStringLiteral("%1 / %2 [%3]").arg(f.window, f.widget, f.kind); }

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
    QSet<QString> stillOpen;
    const Visitor check = [&](const Shot& shot) {
        const QString size = QStringLiteral("%1x%2 ").arg(shot.size.width()).arg(shot.size.height());
        checked.insert(size + shot.window + u' ' + shot.state);
        for (const Finding& f : checkWindow(shot.form, shot.expectation))
            if (kOpenFindings.contains(openKey(f)))
                stillOpen.insert(openKey(f));
            else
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
    for (const QString& f : kOpenFindings)
        EXPECT_TRUE(stillOpen.contains(f)) << f.toStdString() << " is fixed: take it out of the open findings";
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
