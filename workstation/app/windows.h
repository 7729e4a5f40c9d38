#pragma once
// Registers every window of the workstation with the forms registry and installs the tabs
// and prints of the consultation screen: the program and the window gallery call it once.

namespace App {
void InstallWindows();
}
