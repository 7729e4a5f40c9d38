/*
 * Keeps the updater's shared state and works out the program folder anew at each call, so a
 * changed override counts from the next call on.
 */
#include "updater/globals.h"

#include "platform/files/programfile.h"

#include <QCoreApplication>

namespace download {

QString gProjectName;
QString gCommandLine;

namespace {
QString& folderOverride()
{
    // Built at the first call, whatever the order in which other files' globals are initialised.
    static QString folder;
    return folder;
}
}  // namespace

QString ProgramFolder()
{
    return folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
}

void SetProgramFolder(const QString& folder) { folderOverride() = folder; }

QString MainProgramFile() { return platform::files::programFileName(QStringLiteral("Fennrow")); }

}  // namespace download
