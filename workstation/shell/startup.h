#pragma once
// The program's entry: brings the workstation to a logged-in state, prepares the dictionaries,
// brings program and database up to date and opens the main window, in a fixed order. Only
// the update check and the login end the program; every other step reports its own failures
// and the start-up goes on. After it returns the main window's events drive the program.

namespace Maint {
void Main();
}  // namespace Maint
