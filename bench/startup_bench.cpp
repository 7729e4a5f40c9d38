// Start-up: process start to main window shown. The workstation runs with --offscreen on a demo
// data folder in a home of its own (the login scripted through the environment, as scripts/run
// does it); the bare program (startup_bare.cpp) shows a QMainWindow with a QMdiArea and what the
// workstation's main window shows (its menus, tool bar, shortcut bar and status panes with their
// texts in the program's face) built with plain Qt, started the same way.
// 10 runs of each in the table; for the goals 11 rounds of both in turn: the workstation's median
// under 1 s and at most 2.5 times the bare one; then the peak resident set of each at its main
// window (rounds of both in turn, medians): the workstation's at most 1.8 times the bare one's.
#include "bench/benchutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kRounds = 11;

QTemporaryDir* g_home = nullptr;
QProcessEnvironment g_env;
std::map<std::string, std::vector<double>> g_seconds;

bool run(const QString& program, const QStringList& args, double* seconds = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(g_env);
    p.setWorkingDirectory(g_home->path());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    const bool finished = p.waitForFinished(120000);
    if (seconds)
        *seconds = double(t.nsecsElapsed()) / 1e9;
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", program.toLocal8Bit().constData(), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The peak resident set of one run of a program in the benchmark's home, in KiB; 0 when it
// failed. Its output is dropped.
long peakKiB(const QString& program)
{
    const QByteArray path = QFile::encodeName(program), dir = QFile::encodeName(g_home->path());
    std::vector<QByteArray> env;
    for (const QString& e : g_env.toStringList())
        env.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray offscreen = "--offscreen";
    char* argv[] = {const_cast<char*>(path.constData()),
                    program == QStringLiteral(FENNROW_PROGRAM) ? offscreen.data() : nullptr, nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(dir.constData()) == 0)
            execve(path.constData(), argv, envp.data());
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (pid < 0 || wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return use.ru_maxrss;
}

// A home with its own XDG folders and the demo workstation made in it.
bool prepareHome()
{
    g_home = new QTemporaryDir;
    const QString h = g_home->path();
    g_env = QProcessEnvironment::systemEnvironment();
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CACHE_HOME", "/.cache"},
        {"XDG_STATE_HOME", "/.local/state"}, {"XDG_RUNTIME_DIR", "/.runtime"},
    };
    for (const auto& [variable, sub] : folders) {
        QDir().mkpath(h + QLatin1String(sub));
        g_env.insert(QLatin1String(variable), h + QLatin1String(sub));
    }
    QFile(h + QStringLiteral("/.runtime")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    g_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    g_env.insert(QStringLiteral("FENNROW_MACHINE_SETTINGS"), h + QStringLiteral("/machine.ini"));
    g_env.insert(QStringLiteral("FENNROW_LOGIN_ID"), QStringLiteral("zhangs"));
    g_env.insert(QStringLiteral("FENNROW_PASSWORD"), QStringLiteral("1"));
    const QString data = h + QStringLiteral("/.local/share/Fennrow/data");
    return run(QStringLiteral(FNSCHEMA), {QStringLiteral("init"), data, QStringLiteral("--demo")}) &&
           run(QStringLiteral(FNDEMO), {QStringLiteral("prepare"), data});
}

void startProcess(benchmark::State& state, const char* name, const QString& program, const QStringList& args)
{
    for (auto _ : state) {
        double seconds = 0;
        if (!run(program, args, &seconds)) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(seconds);
        g_seconds[name].push_back(seconds);
    }
}

void BM_Workstation(benchmark::State& state)
{
    startProcess(state, "workstation", QStringLiteral(FENNROW_PROGRAM), {QStringLiteral("--offscreen")});
}
void BM_BareMainWindow(benchmark::State& state) { startProcess(state, "bare", QStringLiteral(STARTUP_BARE), {}); }

BENCHMARK(BM_Workstation)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMainWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!prepareHome())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The goal's figures: both programs started in turn, so that both meet the same machine.
    std::vector<double> workstation, bareRuns;
    for (int round = 0; round < kRounds; ++round) {
        double a = 0, b = 0;
        if (!run(QStringLiteral(FENNROW_PROGRAM), {QStringLiteral("--offscreen")}, &a) ||
            !run(QStringLiteral(STARTUP_BARE), {}, &b))
            break;
        workstation.push_back(a);
        bareRuns.push_back(b);
    }
    std::vector<double> workstationKiB, bareKiB;
    for (int round = 0; round < benchutil::rounds(); ++round) {
        const long a = peakKiB(QStringLiteral(FENNROW_PROGRAM)), b = peakKiB(QStringLiteral(STARTUP_BARE));
        if (a <= 0 || b <= 0)
            break;
        workstationKiB.push_back(double(a));
        bareKiB.push_back(double(b));
    }
    delete g_home;

    if (workstation.size() < std::size_t(kRounds)) {
        std::printf("\nstart-up against the bare program: not measured in this run\n");
        return 0;
    }
    const double ws = benchutil::median(workstation), bare = benchutil::median(bareRuns);
    std::printf("\nstart to main window, median of %zu rounds of both in turn: workstation %.0f ms, bare "
                "main window %.0f ms, ratio %.2f\ngoal median < 1 s: %s; goal at most 2.5 times the bare "
                "program: %s\n",
                workstation.size(), ws * 1000, bare * 1000, ws / bare, benchutil::verdict(ws < 1.0),
                benchutil::verdict(ws <= 2.5 * bare));
    if (workstationKiB.size() < std::size_t(benchutil::rounds())) {
        std::printf("peak resident set at the main window: not measured in this run\n");
        return 0;
    }
    const double wsKiB = benchutil::median(workstationKiB), bareMedianKiB = benchutil::median(bareKiB);
    std::printf("peak resident set at the main window, median of %zu rounds: workstation %.1f MiB, bare %.1f MiB, "
                "ratio %.2f (goal <= 1.80) %s\n",
                workstationKiB.size(), wsKiB / 1024, bareMedianKiB / 1024, wsKiB / bareMedianKiB,
                benchutil::verdict(wsKiB <= 1.8 * bareMedianKiB));
    return 0;
}
