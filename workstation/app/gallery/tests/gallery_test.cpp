// Every window of the workstation on the demo data opens without an error box and passes the
// layout checks at both screen sizes, every window class of the code has a way into the
// gallery, and opening and closing every window leaves nothing behind.
#include "workstation/app/gallery/layoutcheck.h"
#include "workstation/app/gallery/tour.h"
#include "workstation/app/workstation.h"

#include "platform/desktop/grid.h"
#include "platform/testing/testenv.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <map>

#include <cstdio>

using namespace gallery;

namespace {

// Findings the checker shows that are still open, by window, widget and kind, at 9 pt on
// both screens, each with why it stays. Any other finding fails the test; a fixed one is
// taken out of this list.
const std::map<QString, const char*> kOpenFindings = {
};

// Classes of the code that are no window of their own: the bases the windows share, the
// parts windows are made of, and a window no command opens.
const std::map<QString, const char*> kNoWindowOfTheirOwn = {
    {"PickerDialog", "base of the pickers"},
    {"PickerWindow", "base of the pickers"},
    {"DrugStockPicker", "base of the drug pickers"},
    {"TemplatePicker", "base of the template pickers"},
    {"TemplateWindow", "base of the template sheets"},
    {"FrmSf", "base of the follow-up forms"},
    {"FrmPrtSf", "base of the follow-up prints"},
    {"frmStatisticWindow", "base of the workload statistics"},
    {"ActionBar", "the shortcut bar inside the windows"},
    {"myGroupBox", "a frame inside the windows"},
    {"SheetPage", "a page of the follow-up prints"},
    {"ChartWidget", "the chart control's drawing area"},
    {"TDunmere", "the fee control's invisible form"},
    {"frmTotalCharge", "no command of the program opens it"},
};

// The window classes of the program's code: every class that derives, directly or through
// other classes of the code, from QWidget, QDialog or QMainWindow, in the folders the
// workstation is built from (the updater is a program of its own; tests, benchmarks and the
// gallery are no part of it).
QStringList windowClassesInTheCode(const QString& root)
{
    static const QRegularExpression declaration(QStringLiteral("\\b(?:class|struct)\\s+(\\w+)\\s*(?:final\\s*)?:\\s*([^{;]+)\\{"));
    static const QRegularExpression access(QStringLiteral("\\b(?:public|protected|private|virtual)\\b"));
    std::map<QString, QStringList> bases;
    for (const char* folder : {"workstation", "platform", "dictinput", "dictservice", "outpservice", "chartcontrol", "feepost"}) {
        QDirIterator it(root + u'/' + QLatin1String(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("/testing/")) ||
                path.contains(QLatin1String("/bench/")) || path.contains(QLatin1String("/app/gallery/")))
                continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = declaration.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                for (QString base : match.captured(2).split(u',')) {
                    base = base.remove(access).trimmed().section(QStringLiteral("::"), -1);
                    bases[match.captured(1)] << base;
                }
            }
        }
    }
    QSet<QString> windows = {QStringLiteral("QWidget"), QStringLiteral("QDialog"), QStringLiteral("QMainWindow")};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, of] : bases)
            if (!windows.contains(name) && std::any_of(of.begin(), of.end(), [&](const QString& b) { return windows.contains(b); })) {
                windows.insert(name);
                grew = true;
            }
    }
    for (const char* qt : {"QWidget", "QDialog", "QMainWindow"})
        windows.remove(QLatin1String(qt));
    QStringList sorted(windows.begin(), windows.end());
    sorted.sort();
    return sorted;
}

QString openKey(const Finding& f) { return QStringLiteral("%1 / %2 [%3]").arg(f.window, f.widget, f.kind); }

// What the windows show in their filled states, grid by grid: at least so many rows below the
// captions with a text in the column.
struct Shows {
    const char* window;
    const char* state;
    const char* grid;
    int col;
    int rows;
};
const Shows kFilledShows[] = {
    {"frmCF", "filled", "vsFc", 3, 10},          // the prescription of ten drug lines, taken up again
    {"frmCF", "filled", "vsFcClinicS", 3, 3},    // treatment items being written
    {"frmCF", "filled", "vsFgPrMaster", 1, 1},   // the past prescriptions
    {"frmCF", "filled", "vsFgPhamhis", 3, 10},   // and the lines of the newest
    {"frmCF", "filled", "vsFcPrMaster", 1, 3},   // the treatment order, one per performing department
    {"frmCF", "filled", "vsFcHisClinic", 1, 1},  // and the item of the newest
    {"frmCF", "filled", "vsLSJC", 1, 1},         // the examination requests
    {"frmCF", "filled", "vsLSJY", 1, 1},         // the laboratory requests
    {"frmCF", "filled", "vsFGJcDetail", 1, 1},   // an examination being requested
    {"frmCF", "filled", "VsFgLab", 2, 2},        // and a laboratory request's tests
    {"frmChargeDe", "first", "vfgInvoice", 1, 5},  // the demo's charged receipt
};

int rowsShown(const QWidget* form, const Shows& s)
{
    const auto* grid = form->findChild<const platform::desktop::Grid*>(QLatin1String(s.grid));
    if (!grid)
        return -1;
    int n = 0;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r)
        n += grid->textMatrix(r, s.col).trimmed().isEmpty() ? 0 : 1;
    return n;
}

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
    QSet<QString> visitedClasses;
    QMap<QString, int> shown;  // rows of the filled states' grids, by size, window and grid
    const Visitor check = [&](const Shot& shot) {
        const QString size = QStringLiteral("%1x%2 ").arg(shot.size.width()).arg(shot.size.height());
        checked.insert(size + shot.window + u' ' + shot.state);
        visitedClasses.insert(shot.className);
        for (const Shows& s : kFilledShows)
            if (shot.window == QLatin1String(s.window) && shot.state == QLatin1String(s.state))
                shown[size + QLatin1String(s.window) + u' ' + QLatin1String(s.grid)] = rowsShown(shot.form, s);
        for (const Finding& f : checkWindow(shot.form, shot.expectation))
            if (kOpenFindings.count(openKey(f)))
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
        for (const QString& name : Tour::dialogClasses())
            if (!tour.visitDialog(name, check))
                notOpened << QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(name);
        tour.visitMessageBoxes(check);
        tour.visitQtDialogs(check);
    }
    // Every window class of the code was seen open, or is listed as no window of its own.
    QStringList unvisited;
    for (const QString& name : windowClassesInTheCode(platform::testing::sourceDir()))
        if (!visitedClasses.contains(name) && !kNoWindowOfTheirOwn.count(name))
            unvisited << name;
    EXPECT_TRUE(unvisited.isEmpty()) << "window classes without a gallery entry:\n" << unvisited.join(u'\n').toStdString();
    EXPECT_TRUE(notOpened.isEmpty()) << "did not open:\n" << notOpened.join(u'\n').toStdString();
    EXPECT_TRUE(errorBoxes.isEmpty()) << "error boxes while opening:\n" << errorBoxes.join(u'\n').toStdString();
    // Each registered window at least as it opens, the main window, the login, the boxes and
    // Qt's dialogs, at both sizes: counted as checked, not as tried.
    int firstShots = 0;
    for (const QString& c : std::as_const(checked))
        firstShots += c.endsWith(QLatin1String(" first")) ? 1 : 0;
    EXPECT_GE(firstShots, 2 * (int(Tour::windowNames().size() + Tour::dialogClasses().size()) + 1 + 8 + 3) + 1);
    // The filled states hold what they were filled with.
    for (const char* size : {"1024x768 ", "1600x1000 "})
        for (const Shows& s : kFilledShows) {
            const QString key = QLatin1String(size) + QLatin1String(s.window) + u' ' + QLatin1String(s.grid);
            EXPECT_GE(shown.value(key, -1), s.rows) << key.toStdString() << " (-1: not shown)";
        }
    EXPECT_TRUE(found.isEmpty()) << found.size() << " findings:\n" << found.join(u'\n').toStdString();
    for (const auto& [f, why] : kOpenFindings)
        EXPECT_TRUE(stillOpen.contains(f)) << f.toStdString() << " is fixed: take it out of the open findings";
}

TEST(GalleryEntries, TheWindowClassesOfTheCodeAreFoundThroughTheirBasesAndTheListedOnesExist)
{
    const QStringList found = windowClassesInTheCode(platform::testing::sourceDir());
    // Through one, two and three classes of the code; a top-level class of a library; one
    // declared in a source file; one with a second base.
    for (const char* name : {"frmChangePW", "frmTotalWork", "FrmPrtGxySf", "frmPhamStock", "PickList", "SheetPage", "frmMrInputDialog"})
        EXPECT_TRUE(found.contains(QLatin1String(name))) << name;
    // Widgets of other kinds are parts, not windows.
    for (const char* name : {"Grid", "DatePicker", "TabStrip", "DateMaskEdit"})
        EXPECT_FALSE(found.contains(QLatin1String(name))) << name;
    // The classes listed as no window of their own are all still in the code, and no
    // listed class has a gallery entry.
    for (const auto& [name, why] : kNoWindowOfTheirOwn) {
        EXPECT_TRUE(found.contains(name)) << name.toStdString() << " (" << why << ") is gone: take it off the list";
        EXPECT_FALSE(Tour::dialogClasses().contains(name)) << name.toStdString();
    }
}

TEST_F(Gallery, OpeningAndClosingEveryWindowTwentyTimesLeavesNothingBehind)
{
    Tour tour;
    ASSERT_TRUE(tour.start(QSize(1024, 768), [](const Shot&) {}));
    const Visitor none = [](const Shot&) {};
    // Once first: caches and shared objects that live for the program are made now.
    const auto everyWindow = [&] {
        for (const QString& name : Tour::windowNames())
            tour.visitWindow(name, none);
        for (const QString& name : Tour::dialogClasses())
            tour.visitDialog(name, none);
    };
    everyWindow();
    const Counts before = counts(tour.frame());
    for (int round = 0; round < 20; ++round)
        everyWindow();
    const Counts after = counts(tour.frame());
    EXPECT_EQ(describe(after), describe(before));
}
