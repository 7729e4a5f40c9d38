#pragma once
// Parts of the program that the first window does not use (the network stack behind the SOAP
// client, the spreadsheet writer) live in libraries of their own, loaded the first time they
// are needed, so that the start-up neither maps nor relocates them.
//
// A module is `lib<name>.so` in the folder of the program's own libraries (the one this
// library was loaded from); it stays loaded until the process ends.
#include <QString>
#include <QtGlobal>

namespace platform::runtime {

// The entry point `entry` of the module `name`, loading the module on the first call; null,
// with the loader's message in *error, when the module or its entry cannot be found.
// Safe to call from several threads.
QFunctionPointer moduleEntry(const char* name, const char* entry, QString* error = nullptr);

// The folder the module `name` is loaded from.
QString modulePath(const char* name);

}  // namespace platform::runtime
