#pragma once
// Ending the program, starting and running outside programs and opening documents: each goes
// through one function here, which a TestSession (testsession.h) records and answers instead.

#include <QString>
#include <QStringList>

namespace platform::seams {

// Ends the program with the exit code at once: no further events, no close or
// unload handlers. Under a TestSession the request is recorded and the call
// returns (or throws ProgramEnded when the session asks for it).
void endProgram(int code = 0);

// True once endProgram was called and has returned, which only happens under a TestSession:
// code that goes on after a call that may end the program stops when this is set.
bool programEnding();

// Thrown by endProgram under a TestSession that asked for it.
struct ProgramEnded {
    int code;
};

// Starts an outside program detached, with its arguments as a list (never through a
// shell). Returns whether it started.
bool startProgram(const QString& program, const QStringList& args = {},
                  const QString& workingFolder = {});

// Runs an outside program to its end, with its arguments as a list (never through a shell),
// in its own process group, and waits at most `timeoutMs`: past that it and every process it
// started are killed. A helper that does its work without a person (a converter): tests run
// the real program, no session answers for it.
struct RunResult {
    bool started = false;
    bool timedOut = false;
    bool crashed = false;  // ended by a signal (killed) rather than by exiting
    int exitCode = -1;
    QString output;  // standard output and standard error, as they came
};
// `environment`: "NAME=value" entries set for the program on top of this process's own.
RunResult runProgram(const QString& program, const QStringList& args, int timeoutMs,
                     const QString& workingFolder = {}, const QStringList& environment = {});

// Opens a URL (a file URL for a document) with the desktop's program for it. Returns
// whether a program took it.
bool openUrl(const QString& url);

}  // namespace platform::seams
