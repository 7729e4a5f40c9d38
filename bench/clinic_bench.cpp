// A small clinic on one embedded data folder: twenty doctor processes at once, each working
// through 25 visits (accept, first record, a drug prescription saved with charge, an
// examination request: the writers' helper "clinic"), against the same twenty processes run
// alone one after another on a folder of the same rows. Figures: the whole runs, and the
// 99th-percentile save, each the median of interleaved rounds on fresh folders (the twenty
// alone are run, not one of them counted twenty times, so that both sides span the machine's
// load alike and write the same rows). Goals: the twenty together take at most as long as the
// twenty alone one after another (sharing the files costs no throughput), and no save of
// theirs waits longer than the store's busy time-out (10 s) allows.
#include "bench/benchutil.h"
#include "platform/testing/datafolder.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kDoctors = 20, kVisits = 25;

QString clinicFolder(int doctors)
{
    const QString folder = platform::testing::makeDataFolder(false);
    platform::testing::runOn(folder, QStringLiteral("phamstorenew"),
                             QStringLiteral("insert into pham_name_dict (pham_code, pham_name, std_indicator, input_code) "
                                            "values ('Y001', '阿莫西林', 1, 'AMXL'); insert into pham_stock_table (storage, "
                                            "pham_code, pham_spec, batch_time, pham_unit, package_spec, package_unit, "
                                            "package_Amount, quantity, usable_quantity, Retail_Price, purchase_price) values "
                                            "('XY', 'Y001', '0.25g*24', 'B1', '粒', '0.25g*24', '盒', 24, 100000, 100000, "
                                            "0.5, 0.4);"));
    QStringList visits;
    for (int p = 0; p < doctors; ++p)
        for (int v = 1; v <= kVisits; ++v)
            visits << QStringLiteral("('Q%1-%2', 'K%1-%2', 0)").arg(p).arg(v);
    platform::testing::runOn(folder, QStringLiteral("outpadm"),
                             QStringLiteral("insert into clinic_master (Regist_NO, patient_id, regist_status) values ") +
                                 visits.join(u','));
    return folder;
}

struct Run {
    double seconds = 0;
    std::vector<double> waitsMs;  // of every save, in order
    bool whole = true;
};

double p99(std::vector<double> waits)
{
    std::sort(waits.begin(), waits.end());
    return waits.empty() ? 0 : waits[waits.size() * 99 / 100];
}

// The doctors first .. first + count - 1 at once on the folder.
Run run(const QString& folder, int first, int count)
{
    std::vector<std::unique_ptr<QProcess>> children;
    const auto start = std::chrono::steady_clock::now();
    for (int p = first; p < first + count; ++p) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(QStringLiteral(CHARGE_CHILD),
                               {QStringLiteral("clinic"), folder, QString::number(p), QString::number(kVisits)});
    }
    Run r;
    std::vector<double>& waits = r.waitsMs;
    for (auto& child : children) {
        r.whole = child->waitForFinished(600000) && child->exitCode() == 0 && r.whole;
        for (const QString& line : QString::fromUtf8(child->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(u"W "))
                waits.push_back(line.mid(2).toDouble() / 1000.0);
            else if (line.startsWith(u"F "))
                r.whole = false;
        }
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.whole = r.whole && waits.size() == std::size_t(4 * kVisits * count);
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::testing::isolateHome();
    QCoreApplication app(argc, argv);
    benchutil::noOdbcConfiguration();
    std::vector<double> alone, together, aloneP99, togetherP99, worst;
    bool whole = true;
    for (int round = 0; round < benchutil::rounds(); ++round) {
        double aloneSeconds = 0;
        std::vector<double> aloneWaits;
        const QString aloneFolder = clinicFolder(kDoctors);
        for (int p = 0; p < kDoctors; ++p) {
            const Run one = run(aloneFolder, p, 1);
            whole = whole && one.whole;
            aloneSeconds += one.seconds;
            aloneWaits.insert(aloneWaits.end(), one.waitsMs.begin(), one.waitsMs.end());
        }
        const Run all = run(clinicFolder(kDoctors), 0, kDoctors);
        whole = whole && all.whole;
        alone.push_back(aloneSeconds);
        aloneP99.push_back(p99(std::move(aloneWaits)));
        together.push_back(all.seconds);
        togetherP99.push_back(p99(all.waitsMs));
        worst.push_back(all.waitsMs.empty() ? 0 : *std::max_element(all.waitsMs.begin(), all.waitsMs.end()));
    }
    const double a = benchutil::median(alone), t = benchutil::median(together);
    std::printf("%d processes alone one after another, %d visits each: whole runs %.0f ms, 99th-percentile save "
                "%.1f ms\n",
                kDoctors, kVisits, a * 1e3, benchutil::median(aloneP99));
    std::printf("%d processes at once, %d visits each: whole run %.0f ms, 99th-percentile save %.1f ms, worst save "
                "%.1f ms\n",
                kDoctors, kVisits, t * 1e3, benchutil::median(togetherP99), *std::max_element(worst.begin(), worst.end()));
    std::printf("every save whole in every round: %s\n", benchutil::verdict(whole));
    benchutil::reportRatioOnly("twenty at once against twenty alone one after another", t, a, 1.0);
    const double worstMs = *std::max_element(worst.begin(), worst.end());
    std::printf("worst save of the twenty: %.0f ms (goal <= 10000 ms) %s\n", worstMs, benchutil::verdict(worstMs <= 10000));
    return 0;
}
