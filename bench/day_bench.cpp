// The doctor's day on the real workstation, offscreen, driven by keys and clicks as the day's
// tests drive it (the same driver and steps, workstation/app/tests/day): login, the queue,
// accepting, the record and its print, western, herbal and patent prescriptions, the slip, a
// treatment item, an examination and a laboratory request, ending the visit, a restart, the
// reused prescription, the seen patients. Each step's time is printed with the longest wait of
// its inputs (from a key or click until the program answered: returned, or showed a window).
// Goals: every wait under 200 ms, the whole day under 10 s.
#include "bench/benchutil.h"
#include "platform/testing/testenv.h"
#include "workstation/app/tests/day/daysteps.h"
#include "workstation/app/tests/day/driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

namespace {

constexpr double kWaitGoalMs = 200;
constexpr double kDayGoalMs = 10000;

}  // namespace

int main(int argc, char** argv)
{
    platform::testing::isolateHome();
    benchutil::offscreenUnlessGiven();
    day::Driver::useDeskScreen(platform::testing::homeDir());
    QApplication app(argc, argv);

    int failures = 0;
    day::Driver d([&](const QString& what) {
        ++failures;
        std::printf("FAILED: %s\n", qPrintable(what));
    });
    QElapsedTimer clock;
    clock.start();
    d.makeHome(QStringLiteral("bench"));
    if (d.makeDemoFolder().isEmpty())
        return 1;
    std::printf("demo data folder made (fnschema init --demo, fndemo prepare): %.0f ms\n", double(clock.elapsed()));

    const QString folder = d.home();
    const std::pair<const char*, std::function<bool()>> steps[] = {
        {"login", [&] { return d.logIn(QStringLiteral("zhangs"), QStringLiteral("1")); }},
        {"queue", [&] { return day::openConsultation(d); }},
        {"accept", [&] { return day::acceptPatient(d, QStringLiteral("王小明")); }},
        {"record", [&] { return day::writeRecord(d); }},
        {"record print", [&] { return !day::printRecord(d, folder + QStringLiteral("/record.pdf")).isEmpty(); }},
        {"western prescription", [&] { return day::writePrescription(d, QStringLiteral("西药"), day::kWesternDrugs); }},
        {"slip print", [&] { return !day::printPrescriptionSlip(d, 1, folder + QStringLiteral("/slip.pdf")).isEmpty(); }},
        {"herbal prescription", [&] { return day::writePrescription(d, QStringLiteral("中药"), day::kHerbalDrugs); }},
        {"patent prescription", [&] { return day::writePrescription(d, QStringLiteral("成药"), day::kPatentDrugs); }},
        {"treatment", [&] { return day::addTreatment(d, QStringLiteral("JMSY")); }},
        {"examination", [&] { return day::requestExamination(d, QStringLiteral("放射"), QStringLiteral("胸部"), folder + QStringLiteral("/exam.pdf")); }},
        {"laboratory", [&] { return day::requestLaboratory(d, QStringLiteral("血液"), folder + QStringLiteral("/lab.pdf")); }},
        {"end visit", [&] { return day::endVisit(d); }},
        {"restart", [&] {
             d.quit();
             return d.logIn(QStringLiteral("zhangs"), QStringLiteral("1"));
         }},
        {"queue again", [&] {
             return day::openConsultation(d) && d.pickComboItem(QStringLiteral("cboClass"), QStringLiteral("本医生待诊病人")) &&
                    d.clickTreeItem(QStringLiteral("tvTreeList"), QStringLiteral("王小明("));
         }},
        {"reuse prescription", [&] { return day::reusePrescription(d); }},
        {"close queue", [&] {
             d.click(QStringLiteral("frmWork"), QStringLiteral("cmdClose"));
             return d.waitFor([&] { return !d.find(QStringLiteral("frmCF")); });
         }},
        {"seen patients", [&] { return day::searchSeenPatients(d); }},
    };

    double dayMs = 0, longestWait = 0;
    bool walked = true;
    for (const auto& [name, step] : steps) {
        const int firstWait = int(d.waits().size());
        QElapsedTimer t;
        t.start();
        const bool ok = step();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        dayMs += ms;
        double worst = 0;
        QString worstInput;
        for (int i = firstWait; i < d.waits().size(); ++i)
            if (d.waits()[i].ms > worst) {
                worst = d.waits()[i].ms;
                worstInput = d.waits()[i].input;
            }
        longestWait = std::max(longestWait, worst);
        std::printf("%-22s %7.1f ms  longest wait %6.1f ms (%s)%s\n", name, ms, worst, qPrintable(worstInput),
                    ok ? "" : "  STEP FAILED");
        walked = walked && ok;
    }
    d.quit();
    std::printf("whole day: %.0f ms (goal < %.0f ms) %s\n", dayMs, kDayGoalMs, dayMs < kDayGoalMs ? "met" : "NOT met");
    std::printf("every wait after a key or click: longest %.1f ms (goal < %.0f ms) %s\n", longestWait, kWaitGoalMs,
                longestWait < kWaitGoalMs ? "met" : "NOT met");
    if (!walked || failures > 0)
        std::printf("the day was NOT walked as scripted (%d failures)\n", failures);
    return walked && failures == 0 ? 0 : 1;
}
