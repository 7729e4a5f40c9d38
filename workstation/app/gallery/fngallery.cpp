// fngallery: pictures of every window of the workstation, and their layout checks.
//   fngallery DIR [--font-size POINTS] [--size WxH]...
// Makes a workstation of its own under DIR/home (the demo data folder, as fnschema init
// --demo and fndemo prepare make it), starts it as a user would, and opens every registered
// window, every other window the program opens (pickers, pick lists, dialogs, wait boxes),
// every kind of message box and Qt's own dialogs at 1024×768 and 1600×1000 (or the sizes
// given), writing one PNG each into DIR/WxH/ (a window of several pages one more of each
// page). Prints every layout finding (window, widget, what is wrong), the message boxes
// answered while a window opened or was filled (each also shown and checked), the windows
// that did not open, how many windows were checked, the share of clipped texts, each
// window's open time (and, filled, the time it took to show its data) and the slowest ten,
// and ends with 1 when anything was found or a window did not open.
#include "platform/desktop/appearance.h"
#include "workstation/app/gallery/layoutcheck.h"
#include "workstation/app/gallery/tour.h"
#include "workstation/app/workstation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void print(const QString& line) { std::printf("%s\n", line.toLocal8Bit().constData()); }

int usage()
{
    std::fputs("usage: fngallery DIR [--font-size POINTS] [--size WxH]...\n", stderr);
    return 2;
}

// A home of the gallery's own, so that the user's workstation stays as it is.
void useHome(const QString& home)
{
    QDir(home).removeRecursively();
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_CACHE_HOME", "/.cache"}, {"XDG_STATE_HOME", "/.local/state"},
    };
    for (const auto& [variable, sub] : folders) {
        const QString path = home + QLatin1String(sub);
        QDir().mkpath(path);
        qputenv(variable, path.toLocal8Bit());
    }
    qputenv("FENNROW_MACHINE_SETTINGS", (home + QStringLiteral("/machine.ini")).toLocal8Bit());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    double points = platform::desktop::DefaultPointSize;
    QList<QSize> sizes;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--font-size" && i + 1 < argc)
            points = std::atof(argv[++i]);
        else if (arg == "--size" && i + 1 < argc) {
            const QStringList wh = QString::fromLatin1(argv[++i]).split(u'x');
            if (wh.size() != 2)
                return usage();
            sizes << QSize(wh[0].toInt(), wh[1].toInt());
        } else
            return usage();
    }
    if (sizes.isEmpty())
        sizes = {QSize(1024, 768), QSize(1600, 1000)};
    useHome(dir + QStringLiteral("/home"));

    QElapsedTimer total;
    total.start();
    QApplication app(argc, argv);
    Fennrow::setUpApplication(points);
    Fennrow::registerSubsystems();
    if (const QString problem = gallery::prepareDemo(QCoreApplication::applicationDirPath()); !problem.isEmpty()) {
        std::fprintf(stderr, "demo data: %s\n", problem.toLocal8Bit().constData());
        return 2;
    }

    QList<gallery::Finding> findings;
    QMap<QString, double> openMs;  // slowest per window and filled window over the sizes
    int texts = 0, pictures = 0, checked = 0;
    QStringList notOpened;
    QString folder;
    const gallery::Visitor visit = [&](const gallery::Shot& shot) {
        const QList<gallery::Finding> found = gallery::checkWindow(shot.form, shot.expectation, &texts);
        for (const gallery::Finding& f : found)
            print(QStringLiteral("%1 %2: ").arg(folder, shot.state) + gallery::describe(f));
        findings += found;
        ++checked;
        if (shot.state != u"box")
            for (const platform::seams::MessageRecord& box : shot.boxes)
                print(QStringLiteral("%1 %2: %3 answered box 「%4」 with %5")
                          .arg(folder, shot.state, shot.window, box.text).arg(box.answer));
        const QString timed = shot.state == u"filled" ? shot.window + QStringLiteral(" filled") : shot.window;
        openMs[timed] = std::max(openMs.value(timed), shot.openMs);
        const auto picture = [&](const QString& name) {
            if (shot.picture && shot.picture->grab().save(QStringLiteral("%1/%2/%3.png").arg(dir, folder, name)))
                ++pictures;
        };
        picture(shot.window + u'-' + shot.state);
        // A window of several pages: one more of each page.
        if (shot.pages)
            shot.pages([&](const QString& page) { picture(shot.window + u'-' + shot.state + u'-' + page); });
    };

    gallery::Tour tour;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        folder = QStringLiteral("%1x%2").arg(sizes[i].width()).arg(sizes[i].height());
        QDir().mkpath(dir + u'/' + folder);
        if (i == 0) {
            if (!tour.start(sizes[i], visit)) {
                std::fputs("the start-up ended without a main window or the tour's visit\n", stderr);
                return 2;
            }
        } else
            tour.setSize(sizes[i]);
        tour.visitMainWindow(visit);
        for (const QString& name : gallery::Tour::windowNames())
            if (!tour.visitWindow(name, visit)) {
                notOpened << folder + u' ' + name;
                print(QStringLiteral("%1: %2 did not open").arg(folder, name));
            }
        for (const QString& name : gallery::Tour::dialogClasses())
            if (!tour.visitDialog(name, visit)) {
                notOpened << folder + u' ' + name;
                print(QStringLiteral("%1: %2 did not open").arg(folder, name));
            }
        tour.visitMessageBoxes(visit);
        tour.visitQtDialogs(visit);
    }

    QMap<QString, int> byKind;
    int clipped = 0;
    for (const gallery::Finding& f : findings) {
        ++byKind[f.kind];
        clipped += f.kind == u"clipped" ? 1 : 0;
    }
    print(QStringLiteral("%1 windows checked, %2 did not open; %3 pictures in %4; %5 findings")
              .arg(checked).arg(notOpened.size()).arg(pictures).arg(dir).arg(findings.size()));
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        print(QStringLiteral("  %1: %2").arg(it.key()).arg(it.value()));
    print(QStringLiteral("font %1 pt: %2 of %3 texts clipped (%4%)")
              .arg(points).arg(clipped).arg(texts).arg(texts ? 100.0 * clipped / texts : 0.0, 0, 'f', 1));
    QList<std::pair<double, QString>> times;
    for (auto it = openMs.cbegin(); it != openMs.cend(); ++it)
        times.append({it.value(), it.key()});
    std::sort(times.begin(), times.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    print(QStringLiteral("open times (ms), slowest first:"));
    for (qsizetype i = 0; i < times.size(); ++i)
        print(QStringLiteral("  %1%2 %3").arg(i < 10 ? QStringLiteral("* ") : QStringLiteral("  "))
                  .arg(times[i].first, 7, 'f', 1).arg(times[i].second));
    print(QStringLiteral("whole gallery: %1 s").arg(double(total.elapsed()) / 1000, 0, 'f', 1));
    return findings.isEmpty() && notOpened.isEmpty() ? 0 : 1;
}
