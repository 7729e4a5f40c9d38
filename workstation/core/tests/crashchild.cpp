// A workstation process that dies on purpose: `crashchild KIND` installs the crash log as the
// program's start does, writes one ordinary error line, then ends by KIND: segv (a write through
// a null pointer), overflow (endless recursion), abort, fpe, bus, ill (the signal raised), or
// exit (a normal end); together (two threads write through a null pointer at once) or
// threadoverflow (endless recursion on a thread that holds its own signal stack).
#include "workstation/core/glbpublic.h"

#include "platform/runtime/fatalsignals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <atomic>
#include <thread>

namespace {

volatile int* g_nowhere = nullptr;

[[gnu::noinline]] int deeper(int n)
{
    volatile char frame[512];
    frame[0] = char(n);
    if (n < 0)  // never: keeps the compiler from seeing the recursion end nowhere
        return 0;
    return deeper(n + 1) + frame[0];
}

std::atomic<int> g_ready{0};

// Both threads fault as soon as both are running.
void faultTogether()
{
    g_ready.fetch_add(1);
    while (g_ready.load() < 2) {
    }
    *g_nowhere = 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const rlimit noCore{0, 0};  // the deaths on purpose leave no core files behind
    setrlimit(RLIMIT_CORE, &noCore);
    if (argc != 2 || !glbPublic::InstallCrashLog())
        return 2;
    glbPublic::WriteErrorLog(QStringLiteral("before"));
    const char* kind = argv[1];
    if (std::strcmp(kind, "segv") == 0)
        *g_nowhere = 1;
    else if (std::strcmp(kind, "overflow") == 0)
        return deeper(argc);
    else if (std::strcmp(kind, "abort") == 0)
        std::abort();
    else if (std::strcmp(kind, "fpe") == 0)
        std::raise(SIGFPE);
    else if (std::strcmp(kind, "bus") == 0)
        std::raise(SIGBUS);
    else if (std::strcmp(kind, "ill") == 0)
        std::raise(SIGILL);
    else if (std::strcmp(kind, "together") == 0) {
        std::thread a(faultTogether), b(faultTogether);
        a.join();
        b.join();
    } else if (std::strcmp(kind, "threadoverflow") == 0) {
        int result = 0;
        std::thread t([&] {
            const platform::runtime::ThreadSignalStack stack;
            result = deeper(argc);
        });
        t.join();
        return result;
    } else if (std::strcmp(kind, "exit") == 0)
        return 0;
    return 3;
}
