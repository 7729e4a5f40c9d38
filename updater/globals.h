#pragma once
#include <QString>
#include <memory>

namespace platform::data {
class Connection;
}

// The updater's program-wide state, set by the start-up and the connection routine and read
// by its windows, on the one user-interface thread.
namespace download {

inline constexpr char16_t ProgramTitle[] = u"UpDate";  // also the application of its settings

extern QString gProjectName;  // "hiscomm": the project of every row the publisher writes
extern QString gCommandLine;  // the arguments, lower-cased (install window only)

// The folder the updater runs from, which is also the main program's: the application's own
// unless set (tests).
QString ProgramFolder();
void SetProgramFolder(const QString& folder);  // empty: back to the application's

// The main program's file as the workstation itself names it, so the two sides meet.
QString MainProgramFile();

}  // namespace download
