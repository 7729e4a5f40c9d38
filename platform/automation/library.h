#pragma once
#include "platform/automation/object.h"

#include <QString>
#include <QUuid>
#include <vector>

namespace platform::automation {

// What a component library tells the class store about itself.
struct LibraryInfo {
    QString name;        // type library name, e.g. "Quillet"
    QString helpString;  // "Quillet 1.0 Type Library"
    QUuid libid;
    QString version;     // "1.0"
    std::vector<const ClassInfo*> classes;  // in type-library order

    const ClassInfo* findClass(const QUuid& clsid) const;
};

using LibraryEntry = const LibraryInfo* (*)();

}  // namespace platform::automation

// Every component library exports one entry that hands out its LibraryInfo; the class store
// uses it to register the library and to create its objects (in place of the class factory).
#define FENNROW_AUTOMATION_LIBRARY(infoFunction)                                                  \
    extern "C" Q_DECL_EXPORT const ::platform::automation::LibraryInfo* fennrowAutomationLibrary() \
    {                                                                                              \
        return &(infoFunction)();                                                                  \
    }
