// The last line of a program that dies of a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL): written to a log file before the program ends with the signal's own default action
// (a core dump where the system keeps one, the exit status of the signal).
//
// Everything the handler needs is made when it is installed: the file is opened for appending
// and each signal's line laid out, so that the handler itself only fills in the time of the
// crash, calls write(2) and raises the signal again, all async-signal-safe. Fatal signals of
// several threads at once give the first one's line only. It runs on a stack of its own (the
// installing thread's, and one per thread that holds a ThreadSignalStack), so that a stack
// overflow still gets its line.
#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace platform::runtime {

// The bytes of one line for a signal (its number and name, "SIGSEGV"), as the file holds them;
// the text kTimeMark in it is replaced by the time of the crash, "yyyy-MM-dd hh:mm:ss", local
// by the offset from UTC at installation.
using FatalSignalLine = std::function<QByteArray(int signal, const char* name)>;
inline constexpr char kTimeMark[] = "\x01T\x01";

// Installs the handlers on the file (made when missing); false when the file cannot be opened,
// in which case the signals keep their handlers. A second call replaces the file and the lines.
bool installFatalSignalLog(const QString& path, const FatalSignalLine& line);

// The calling thread's own signal stack while the object lives: every thread the program
// starts holds one first, so that its stack overflow gets its line too.
class ThreadSignalStack {
public:
    ThreadSignalStack();
    ~ThreadSignalStack();
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

private:
    std::unique_ptr<char[]> stack_;
};

}  // namespace platform::runtime
