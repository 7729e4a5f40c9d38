#pragma once
#include "platform/automation/library.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace platform::automation {

// One registered class as the store keeps it.
struct ClassEntry {
    QString progId;           // version-independent
    QString versionedProgId;  // its current version
    QUuid clsid;
    QUuid iid;
    QString description;
    QString libraryPath;      // empty for classes built into the running program
};

// The class store: registrations of component libraries (ProgIDs, class ids, library path),
// kept as one file per library in a folder. ProgIDs are matched without regard to case.
//
// The folder is FENNROW_CLASS_STORE when set, else "classes" beside the program's library
// folder (<prefix>/lib/fennrow/classes), else the build tree's store.
namespace classstore {

QString folder();
void setFolder(const QString& folder);  // for tools and tests

// Loads a library, asks it for its classes and records them (again, replacing any earlier
// record of the same library). Returns S_OK or a failure code; message explains a failure.
qint32 registerLibrary(const QString& libraryPath, QString* message = nullptr);
qint32 unregisterLibrary(const QString& libraryPath, QString* message = nullptr);

// Classes that the running program provides itself (no library to load).
void addBuiltIn(const LibraryInfo& info);

std::optional<ClassEntry> findProgId(QStringView progId);
std::optional<ClassEntry> findClsid(const QUuid& clsid);

}  // namespace classstore

// Creates an object by ProgID (versioned or not, any letter case) or by class id text
// ("{FE23AD91-…}"). Loads the library on first use. Throws Error when the class is unknown or
// cannot be made.
ObjectPtr createObject(QStringView progIdOrClsid);
ObjectPtr createObject(const QUuid& clsid);

}  // namespace platform::automation
