/*
 * Finds component classes by ProgID or class id and creates their objects. One JSON record per
 * library is read into two hashes, built-in classes are added on top, and a lookup that misses
 * reads the folder once more before giving up. A found entry is resolved to the ClassInfo inside
 * its library, loaded on demand, whose factory then makes the object. The process-wide State is
 * guarded by its mutex, and functions ending in Locked expect the caller to hold it. A generation
 * counter read without the lock tells each thread when its small cache of resolved ProgIDs is out
 * of date.
 */
#include "platform/automation/classstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QSaveFile>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#ifndef FENNROW_DEFAULT_CLASS_STORE
#define FENNROW_DEFAULT_CLASS_STORE ""
#endif

namespace platform::automation {

const ClassInfo* LibraryInfo::findClass(const QUuid& clsid) const
{
    for (const ClassInfo* c : classes)
        if (c->clsid == clsid)
            return c;
    return nullptr;
}

namespace classstore {
namespace {

struct State {
    std::mutex mutex;
    QString folder;
    // False makes the next lookup rebuild both hashes; changes to the folder, the records or the
    // built-ins just clear this flag instead of reloading at once.
    bool loaded = false;
    QHash<QString, ClassEntry> byProgId;  // case-folded, both ProgID forms
    QHash<QUuid, ClassEntry> byClsid;
    struct Loaded {
        std::unique_ptr<QLibrary> library;
        const LibraryInfo* info = nullptr;  // its entry's answer (a library is never unloaded)
    };
    std::map<QString, Loaded> libraries;  // path -> loaded library
    std::vector<const LibraryInfo*> builtIns;
    // Moves on whenever the records may have changed (a reload, a registration, another
    // folder), so that classes resolved before are resolved again.
    std::atomic<quint64> generation{0};
};

State& state()
{
    static State s;
    return s;
}

QString defaultFolder()
{
    const QByteArray env = qgetenv("FENNROW_CLASS_STORE");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    // applicationDirPath() needs a QCoreApplication, so without one this step is skipped.
    if (QCoreApplication::instance()) {
        const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/fennrow/classes");
        if (QFileInfo(installed).isDir())
            return QDir(installed).absolutePath();
    }
    return QStringLiteral(FENNROW_DEFAULT_CLASS_STORE);
}

QString folderLocked(State& s)
{
    // The default is worked out on first need and then kept, so a later change of the environment
    // variable has no effect. Setting an empty folder brings the default back.
    if (s.folder.isEmpty())
        s.folder = defaultFolder();
    return s.folder;
}

// Insert replaces an equal key, so the entry indexed last wins. Both ProgID forms lead to the same
// class, and keys must be case-folded here because findProgId folds what it looks up.
void index(State& s, const ClassEntry& e)
{
    s.byProgId.insert(e.progId.toCaseFolded(), e);
    s.byProgId.insert(e.versionedProgId.toCaseFolded(), e);
    s.byClsid.insert(e.clsid, e);
}

ClassEntry entryOf(const ClassInfo& c, const QString& path)
{
    return ClassEntry{c.progId, c.versionedProgId(), c.clsid, c.iid, c.description(), path};
}

// The release pairs with the acquire load in createObject, which reads the counter without the
// mutex.
void forgetResolved(State& s) { s.generation.fetch_add(1, std::memory_order_release); }

void reloadLocked(State& s)
{
    forgetResolved(s);
    s.byProgId.clear();
    s.byClsid.clear();
    const QDir dir(folderLocked(s));
    // Name order makes the winner among records with the same key predictable. A file that cannot
    // be opened is skipped, and one that is not valid JSON yields an empty object and so no
    // classes.
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(fi.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject lib = QJsonDocument::fromJson(f.readAll()).object();
        const QString path = lib.value(QStringLiteral("path")).toString();
        for (const QJsonValue& v : lib.value(QStringLiteral("classes")).toArray()) {
            const QJsonObject c = v.toObject();
            index(s, ClassEntry{c.value(QStringLiteral("progId")).toString(),
                                c.value(QStringLiteral("versionedProgId")).toString(),
                                QUuid::fromString(c.value(QStringLiteral("clsid")).toString()),
                                QUuid::fromString(c.value(QStringLiteral("iid")).toString()),
                                c.value(QStringLiteral("description")).toString(), path});
        }
    }
    // Indexed after the files, so a built-in class takes precedence over a recorded one with the
    // same key. The empty path marks it as built in for resolve().
    for (const LibraryInfo* info : s.builtIns)
        for (const ClassInfo* c : info->classes)
            index(s, entryOf(*c, QString()));
    s.loaded = true;
}

// Returns the library's own description, loading the library on first use and caching the answer
// by path. A failed load is not remembered, so the next call tries again. Returns null on failure,
// with the reason in message if one was passed.
const LibraryInfo* loadLibraryLocked(State& s, const QString& path, QString* message)
{
    auto it = s.libraries.find(path);
    if (it == s.libraries.end()) {
        auto lib = std::make_unique<QLibrary>(path);
        if (!lib->load()) {
            if (message)
                *message = lib->errorString();
            return nullptr;
        }
        // Stored before the entry point is resolved, so a file that loads but lacks the entry
        // point stays loaded and fails at the resolve step on later calls.
        it = s.libraries.emplace(path, State::Loaded{std::move(lib)}).first;
    }
    if (it->second.info)
        return it->second.info;
    auto entry = reinterpret_cast<LibraryEntry>(it->second.library->resolve("fennrowAutomationLibrary"));
    if (!entry) {
        if (message)
            *message = QStringLiteral("%1 is not a component library").arg(path);
        return nullptr;
    }
    it->second.info = entry();
    return it->second.info;
}

QString recordFile(State& s, const QString& libraryName)
{
    return folderLocked(s) + u'/' + libraryName + QStringLiteral(".json");
}

}  // namespace

QString folder()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return folderLocked(s);
}

void setFolder(const QString& f)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.folder = f;
    s.loaded = false;
    forgetResolved(s);
}

qint32 registerLibrary(const QString& libraryPath, QString* message)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The absolute path is both the key of the loaded libraries and the path written to the
    // record, so the record does not depend on the current directory of the process that reads it.
    const QString path = QFileInfo(libraryPath).absoluteFilePath();
    const LibraryInfo* info = loadLibraryLocked(s, path, message);
    if (!info)
        return hr::ModuleNotFound;
    QJsonArray classes;
    for (const ClassInfo* c : info->classes) {
        classes.append(QJsonObject{
            {QStringLiteral("class"), c->className()},
            {QStringLiteral("progId"), c->progId},
            {QStringLiteral("versionedProgId"), c->versionedProgId()},
            {QStringLiteral("clsid"), c->clsid.toString(QUuid::WithBraces).toUpper()},
            {QStringLiteral("iid"), c->iid.toString(QUuid::WithBraces).toUpper()},
            {QStringLiteral("interface"), c->interfaceName},
            {QStringLiteral("description"), c->description()},
            {QStringLiteral("threadingModel"), QStringLiteral("Apartment")},
        });
    }
    const QJsonObject record{
        {QStringLiteral("library"), info->name},
        {QStringLiteral("helpString"), info->helpString},
        {QStringLiteral("libid"), info->libid.toString(QUuid::WithBraces).toUpper()},
        {QStringLiteral("version"), info->version},
        {QStringLiteral("path"), path},
        {QStringLiteral("classes"), classes},
    };
    QDir().mkpath(folderLocked(s));
    // QSaveFile writes to a temporary file and replaces the record on commit, so a reader sees the
    // old record or the new one, not half of one. The file is named after the library's own name,
    // not after its path.
    QSaveFile out(recordFile(s, info->name));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QJsonDocument(record).toJson()) < 0 || !out.commit()) {
        if (message)
            *message = out.errorString();
        return hr::Fail;
    }
    s.loaded = false;
    forgetResolved(s);
    return hr::Ok;
}

// The library has to load here too, because the name of its record file comes from its
// LibraryInfo. The call returns Ok even if there was no record to remove.
qint32 unregisterLibrary(const QString& libraryPath, QString* message)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    const QString path = QFileInfo(libraryPath).absoluteFilePath();
    const LibraryInfo* info = loadLibraryLocked(s, path, message);
    if (!info)
        return hr::ModuleNotFound;
    QFile::remove(recordFile(s, info->name));
    s.loaded = false;
    forgetResolved(s);
    return hr::Ok;
}

void addBuiltIn(const LibraryInfo& info)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The store keeps the address, not a copy, so info must live as long as the store is used.
    // Adding the same address again changes nothing.
    for (const LibraryInfo* b : s.builtIns)
        if (b == &info)
            return;
    s.builtIns.push_back(&info);
    s.loaded = false;
    forgetResolved(s);
}

namespace {
// Runs find under the mutex, so find must not lock the store itself. It returns a copy, since a
// later reload clears the hashes. An unknown key costs a folder scan on each call, and two if the
// store was not loaded yet.
template <class Key, class Find>
std::optional<ClassEntry> lookup(const Key& key, Find find)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.loaded)
        reloadLocked(s);
    if (auto e = find(s, key))
        return e;
    reloadLocked(s);  // registered since we last looked
    return find(s, key);
}
}  // namespace

std::optional<ClassEntry> findProgId(QStringView progId)
{
    // the folded form of the ProgID last asked for on this thread, which callers ask for again
    thread_local QString lastAsked, lastFolded;
    // The comparison is case-sensitive, so another spelling of the same ProgID is folded afresh.
    // The null test covers the first call on a thread, where an empty progId would equal the unset
    // lastAsked.
    if (progId != lastAsked || lastAsked.isNull()) {
        lastAsked = progId.toString();
        lastFolded = lastAsked.toCaseFolded();
    }
    return lookup(lastFolded, [](State& s, const QString& k) -> std::optional<ClassEntry> {
        auto it = s.byProgId.constFind(k);
        if (it == s.byProgId.constEnd())
            return std::nullopt;
        return *it;
    });
}

std::optional<ClassEntry> findClsid(const QUuid& clsid)
{
    return lookup(clsid, [](State& s, const QUuid& k) -> std::optional<ClassEntry> {
        auto it = s.byClsid.constFind(k);
        if (it == s.byClsid.constEnd())
            return std::nullopt;
        return *it;
    });
}

namespace {
// Turns an entry into the live ClassInfo or throws Error. The reference stays valid after the lock
// is released because libraries are not unloaded and built-ins are kept by address.
const ClassInfo& resolve(const ClassEntry& e)
{
    const ClassInfo* info = nullptr;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (e.libraryPath.isEmpty()) {
            for (const LibraryInfo* b : s.builtIns)
                if ((info = b->findClass(e.clsid)))
                    break;
        } else {
            QString message;
            const LibraryInfo* lib = loadLibraryLocked(s, e.libraryPath, &message);
            if (!lib)
                throw Error(hr::ModuleNotFound, message, e.versionedProgId);
            info = lib->findClass(e.clsid);
        }
    }
    if (!info || !info->factory)
        throw Error(hr::ClassNotAvailable, QStringLiteral("Class not available: %1").arg(e.progId), e.versionedProgId);
    return *info;
}

ObjectPtr create(const ClassInfo& info, const QString& progId, const QString& versionedProgId)
{
    // The factory runs without the store's mutex, so a constructor may itself call createObject;
    // under the non-recursive mutex that would deadlock.
    ObjectPtr o = info.factory();
    if (!o)
        throw Error(hr::Fail, QStringLiteral("Cannot create %1").arg(progId), versionedProgId);
    return o;
}

ObjectPtr make(const ClassEntry& e) { return create(resolve(e), e.progId, e.versionedProgId); }

// The classes this thread created by ProgID last, under the ProgIDs as it wrote them: a
// creation again finds its class without the store's lock and look-ups, until the records
// may have changed.
struct Resolved {
    QString asked;
    quint64 generation = 0;
    const ClassInfo* info = nullptr;
    QString progId, versionedProgId;  // the record's, for the errors
};
struct ResolvedClasses {
    // Used as a ring: the ninth distinct ProgID overwrites the slot of the first. An entry with a
    // null info is unused.
    std::array<Resolved, 8> entries;
    std::size_t next = 0;
};
thread_local ResolvedClasses t_resolved;
}  // namespace

}  // namespace classstore

ObjectPtr createObject(const QUuid& clsid)
{
    const auto e = classstore::findClsid(clsid);
    if (!e)
        throw Error(hr::ClassNotRegistered, QStringLiteral("Class not registered: %1").arg(clsid.toString()));
    return classstore::make(*e);
}

ObjectPtr createObject(QStringView progIdOrClsid)
{
    const QStringView t = progIdOrClsid.trimmed();
    // Text in braces that does not parse as a class id falls through and is tried as a ProgID.
    if (t.startsWith(u'{')) {
        const QUuid id = QUuid::fromString(t);
        if (!id.isNull())
            return createObject(id);
    }
    // Read before the lookup, so a change made during it leaves the cached entry stale rather than
    // wrongly fresh. If the counter is 4 and the lookup reloads, it becomes 5 but the entry is
    // stored with 4; the next call misses, finds the class without a reload and stores 5, and the
    // one after that hits.
    const quint64 generation = classstore::state().generation.load(std::memory_order_acquire);
    classstore::ResolvedClasses& resolved = classstore::t_resolved;
    for (const classstore::Resolved& r : resolved.entries)
        if (r.info && r.generation == generation && r.asked == t)
            return classstore::create(*r.info, r.progId, r.versionedProgId);
    const auto e = classstore::findProgId(t);
    if (!e)
        throw Error(hr::InvalidClassString, QStringLiteral("Invalid class string: %1").arg(t));
    const ClassInfo& info = classstore::resolve(*e);
    resolved.entries[resolved.next] = classstore::Resolved{t.toString(), generation, &info, e->progId, e->versionedProgId};
    resolved.next = (resolved.next + 1) % resolved.entries.size();
    return classstore::create(info, e->progId, e->versionedProgId);
}

}  // namespace platform::automation
