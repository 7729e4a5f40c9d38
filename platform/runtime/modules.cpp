/*
 * Loads libraries on demand and finds entry points in them. moduleEntry builds the path from the
 * folder this code was itself loaded from, and holds one mutex over the lookup, the load and the
 * resolve.
 */
#include "platform/runtime/modules.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform::runtime {

namespace {

QString librariesFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&librariesFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

}  // namespace

QString modulePath(const char* name)
{
    static const QString folder = librariesFolder();
    return folder + QStringLiteral("/lib") + QString::fromLatin1(name) + QStringLiteral(".so");
}

QFunctionPointer moduleEntry(const char* name, const char* entry, QString* error)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<QLibrary>> loaded;
    std::lock_guard lock(mutex);
    std::unique_ptr<QLibrary>& library = loaded[name];
    if (!library) {
        library = std::make_unique<QLibrary>(modulePath(name));
        // Keeps the code mapped when the map is destroyed at exit, so pointers already handed out
        // stay valid.
        library->setLoadHints(QLibrary::PreventUnloadHint);
    }
    // After a failed load the entry stays in the map, and the next call tries again.
    if (!library->isLoaded() && !library->load()) {
        if (error)
            *error = library->errorString();
        return nullptr;
    }
    const QFunctionPointer f = library->resolve(entry);
    if (!f && error)
        *error = library->errorString();
    return f;
}

}  // namespace platform::runtime
