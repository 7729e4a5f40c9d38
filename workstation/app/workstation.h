#pragma once
// The workstation's start-up as one function, shared by the program and the day runner: the
// data folder checked (with the first libraries and fonts preloaded meanwhile), every
// subsystem's forms and tabs registered, then the core's start-up (login dialog, caches,
// dictionary files, schema upgrade, main window). After it returns the main window's events
// drive the program. Needs the QApplication and its names set.

#include "platform/desktop/appearance.h"

#include <QString>

namespace Fennrow {

// What every start sets on the QApplication: organisation, application name and version, and
// the program's appearance (icon, fonts, translations; platform/desktop/appearance.h).
void setUpApplication(double pointSize = platform::desktop::DefaultPointSize);

// Why the embedded data folder cannot serve the workstation; empty when it can, or when the
// workstation's data source is not the embedded one.
QString dataFolderProblem();

// Registers every subsystem's forms, tabs and parts; a second call changes nothing.
void registerSubsystems();

// Checks the data folder and, when it serves, registers the subsystems and runs the start-up.
// Returns the problem of the data folder (the start-up did not run), else empty.
QString startWorkstation();

}  // namespace Fennrow
