#include "platform/runtime/fatalsignals.h"

#include <QDateTime>
#include <QFile>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace platform::runtime {

namespace {

struct Signal {
    int number;
    const char* name;
};
constexpr std::array<Signal, 5> kSignals{{{SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"},
                                          {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}}};

constexpr std::size_t kLineSize = 1024;
constexpr std::size_t kTimeSize = 19;  // yyyy-MM-dd hh:mm:ss

// One signal's line, split at the time mark.
struct Line {
    char text[kLineSize];
    std::size_t length = 0;
    std::size_t timeAt = kLineSize;  // where the time goes; kLineSize: nowhere
};

std::array<Line, kSignals.size()> g_lines;
std::atomic<int> g_fd{-1};
long g_utcOffset = 0;  // seconds east of UTC when installed


void putNumber(char* at, long value, int digits)
{
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        at[i] = char('0' + value % 10);
}

// The local date and time of a moment, by arithmetic only (no library call that may lock).
void putTime(char* at, long long seconds)
{
    long long days = seconds / 86400;
    long rest = long(seconds % 86400);
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // civil date from days since 1970-01-01 (Howard Hinnant's algorithm)
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = long(days - era * 146097);
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = long(yoe + era * 400) + (month <= 2 ? 1 : 0);
    putNumber(at, year, 4);
    at[4] = '-';
    putNumber(at + 5, month, 2);
    at[7] = '-';
    putNumber(at + 8, day, 2);
    at[10] = ' ';
    putNumber(at + 11, rest / 3600, 2);
    at[13] = ':';
    putNumber(at + 14, rest / 60 % 60, 2);
    at[16] = ':';
    putNumber(at + 17, rest % 60, 2);
}

std::atomic<bool> g_entered{false};

// The handler runs with every fatal signal of its thread blocked. The first signal of the
// process writes its line and ends the program; a signal of another thread meanwhile waits for
// that end, so that two crashes together give one line.
void onFatalSignal(int signal)
{
    if (g_entered.exchange(true))
        for (;;)
            ::pause();
    const int fd = g_fd.load();
    for (std::size_t i = 0; i < kSignals.size() && fd >= 0; ++i) {
        if (kSignals[i].number != signal)
            continue;
        Line& line = g_lines[i];
        if (line.timeAt < kLineSize)
            putTime(line.text + line.timeAt, static_cast<long long>(::time(nullptr)) + g_utcOffset);
        std::size_t done = 0;
        while (done < line.length) {
            const ssize_t n = ::write(fd, line.text + done, line.length - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
    }
    // The signal's default action, the signal let through and raised again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
    ::raise(signal);
}

constexpr std::size_t kStackSize = 64 * 1024;

}  // namespace

bool installFatalSignalLog(const QString& path, const FatalSignalLine& line)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        QByteArray text = line(kSignals[i].number, kSignals[i].name);
        Line& out = g_lines[i];
        const qsizetype mark = text.indexOf(kTimeMark);
        if (mark >= 0)
            text.replace(mark, qsizetype(std::strlen(kTimeMark)), QByteArray(kTimeSize, ' '));
        out.length = std::min<std::size_t>(std::size_t(text.size()), kLineSize);
        std::memcpy(out.text, text.constData(), out.length);
        out.timeAt = mark >= 0 && std::size_t(mark) + kTimeSize <= out.length ? std::size_t(mark) : kLineSize;
    }
    g_utcOffset = QDateTime::currentDateTime().offsetFromUtc();
    const int previous = g_fd.exchange(fd);
    if (previous >= 0)
        ::close(previous);

    static ThreadSignalStack installing;  // the installing thread's, for the program's life
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (const Signal& s : kSignals)
        sigaddset(&action.sa_mask, s.number);
    action.sa_flags = SA_ONSTACK;
    for (const Signal& s : kSignals)
        ::sigaction(s.number, &action, nullptr);
    return true;
}

ThreadSignalStack::ThreadSignalStack()
    : stack_(std::make_unique<char[]>(kStackSize))
{
    stack_t stack{};
    stack.ss_sp = stack_.get();
    stack.ss_size = kStackSize;
    if (::sigaltstack(&stack, nullptr) != 0)
        stack_.reset();
}

ThreadSignalStack::~ThreadSignalStack()
{
    if (!stack_)
        return;
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == stack_.get()) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
}

}  // namespace platform::runtime
