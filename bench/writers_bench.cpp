// Writers of one data folder: eight threads, each running 2,000 autocommit statements on its
// own connection (an insert, then an update of the row, in turn), timing every statement. The
// goal: no statement fails and the worst wait stays under 2 s.
#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/data/datafolder.h"
#include "platform/data/dialect/dialect.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using platform::data::Connection;

namespace {

constexpr int kThreads = 8;
constexpr int kStatements = 2000;
constexpr double kGoalWorstSeconds = 2.0;

struct Figures {
    double meanMs = 0, worstMs = 0;
    int failures = 0;
    QString firstFailure;
};

// Each thread opens its own connection, waits at a common start, then runs its statements; the
// figures are put together after the joins, so nothing needs a lock.
Figures runWriters(const QString& folder)
{
    // Sized before the threads start and not resized while they run: thread t touches only element
    // t of the three vectors.
    std::vector<std::vector<double>> waits(kThreads);
    std::vector<int> failures(kThreads, 0);
    std::vector<QString> failureText(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Connection cn;
            cn.openFolder(folder);
            // Room for all the waits up front, so the list does not reallocate between timed
            // statements.
            waits[std::size_t(t)].reserve(kStatements);
            ++ready;
            // Spins until all eight connections are open, which keeps the opening out of the waits
            // and lets the writers start together.
            while (ready.load() < kThreads) {
            }
            for (int i = 0; i < kStatements; ++i) {
                // An odd i updates the row that the even i before it inserted: i = 0 inserts (t,
                // 0, 'w') and i = 1 sets its memo to 'u'. The rows carry t, so no thread updates
                // another's row.
                const QString sql =
                    i % 2 == 0 ? QStringLiteral("insert into outpdoctor.dbo.writers values (%1, %2, 'w')").arg(t).arg(i)
                               : QStringLiteral("update outpdoctor..writers set memo = 'u' where t = %1 and n = %2")
                                     .arg(t)
                                     .arg(i - 1);
                const auto start = std::chrono::steady_clock::now();
                try {
                    cn.execute(sql);
                } catch (const platform::automation::Error& e) {
                    if (failures[std::size_t(t)]++ == 0)
                        failureText[std::size_t(t)] = e.description();
                }
                // Reached after a caught error too, so a failed statement's time counts in the
                // mean and the worst.
                waits[std::size_t(t)].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
        });
    }
    for (auto& th : threads)
        th.join();
    Figures f;
    double sum = 0;
    int count = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (double w : waits[std::size_t(t)]) {
            sum += w;
            f.worstMs = std::max(f.worstMs, w);
            ++count;
        }
        f.failures += failures[std::size_t(t)];
        // The first by thread number, not by time.
        if (f.firstFailure.isEmpty())
            f.firstFailure = failureText[std::size_t(t)];
    }
    f.meanMs = count ? sum / count : 0;
    return f;
}

void BM_EightAutocommitWriters(benchmark::State& state)
{
    Figures f;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        for (const QString& name : platform::data::dialect::knownDatabases())
            platform::data::runScript(dir.path(), name, QString());
        {
            // The inner scope destroys this connection before the timing resumes.
            Connection cn;
            cn.openFolder(dir.path());
            cn.execute(u"create table outpdoctor.dbo.writers (t int, n int, memo varchar(10))");
        }
        state.ResumeTiming();
        f = runWriters(dir.path());
        state.PauseTiming();
        // Called while the folder still exists: dir removes it when the iteration ends.
        platform::data::releaseIdleConnections(dir.path());
        state.ResumeTiming();
    }
    state.counters["mean_wait_ms"] = f.meanMs;
    state.counters["worst_wait_ms"] = f.worstMs;
    state.counters["failures"] = f.failures;
    state.SetItemsProcessed(state.iterations() * kThreads * kStatements);
    const bool met = f.failures == 0 && f.worstMs < kGoalWorstSeconds * 1000;
    std::printf("%d writers x %d statements: mean wait %.1f ms, worst %.1f ms, %d failed%s%s\n"
                "goal (worst < %.0f s, no failures): %s\n",
                kThreads, kStatements, f.meanMs, f.worstMs, f.failures, f.failures ? ", first: " : "",
                f.firstFailure.toUtf8().constData(), kGoalWorstSeconds, met ? "met" : "NOT met");
}
// One pass is already 8 x 2,000 = 16,000 statements. Real time is used because the work runs in
// other threads, whose CPU time the main thread's clock does not show.
BENCHMARK(BM_EightAutocommitWriters)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
