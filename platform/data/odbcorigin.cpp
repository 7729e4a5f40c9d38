#include "platform/data/odbcorigin.h"

#include "platform/files/changewatch.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform::data::detail {
namespace {

qint64 nowNs()
{
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A stat tells a later change apart once the file's times lie a clock step behind.
constexpr qint64 kClockStep = 1000000000;
// The installer library keeps each value it read from a file for about 20 s whatever the file
// does since, so a read within that time of a change may give the old value: such a read is
// not kept. A change made before this process first looked cannot be behind a kept value.
constexpr qint64 kLibraryKeeps = 30 * qint64(1000000000);

// What a look at one file remembers for the next: where it was, whether it was there, and
// when it was first seen gone after it had been there (0: not gone since).
struct FileState {
    QByteArray path;
    bool there = false;
    qint64 goneAt = 0;
};

ConfigFileLook lookAt(const QByteArray& path, qint64 now, qint64 firstLook, FileState& state)
{
    if (state.path != path)
        state = FileState{path, false, 0};
    ConfigFileLook look;
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        look.file[0] = -1;
        if (state.there)
            state.goneAt = now;
        state.there = false;
        // a file made later is seen by its stat; one removed may still be read as it was
        look.trusted = state.goneAt == 0 || now - state.goneAt > kLibraryKeeps;
        return look;
    }
    state.there = true;
    state.goneAt = 0;
    look.file = {qint64(st.st_ino), qint64(st.st_dev), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                 qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
    const qint64 changed =
        std::max(look.file[3] * 1000000000 + look.file[4], look.file[5] * 1000000000 + look.file[6]);
    look.trusted = now - changed > kClockStep && (changed < firstLook || now - changed > kLibraryKeeps);
    return look;
}

// The home folder of the process's user, as the driver manager takes it for ~/.odbc.ini.
const QByteArray& userHome()
{
    static const QByteArray home = [] {
        const passwd* pw = ::getpwuid(::getuid());
        return pw && pw->pw_dir ? QByteArray(pw->pw_dir) : QByteArrayLiteral("/home");
    }();
    return home;
}

QByteArray folderOf(const QByteArray& file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : file.left(slash);
}

// A file (or its absence) whose changes all show in its folder's generation: no link of
// either kind, in a folder that is no link; a change through another name would not show.
bool changesShowInFolder(const QByteArray& file)
{
    struct stat st {};
    if (::lstat(folderOf(file).constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return false;
    if (::lstat(file.constData(), &st) != 0)
        return true;
    return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// The last trusted look with the generations of the files' folders asked before it: while
// neither folder changed since, neither file did, and the look stands without a stat.
struct KeptLook {
    OdbcOrigin origin;
    quint64 systemFolder = 0, userFolder = 0;
    bool valid = false;
};

}  // namespace

OdbcOrigin odbcOrigin(bool* standing)
{
    static const qint64 firstLook = nowNs();
    static std::mutex mutex;
    static FileState systemState, userState;
    static KeptLook kept;
    // the files and their folders, made again when the environment names others
    static QByteArray sysIni, userIni, systemFile, userFile;
    static QString systemFolderName, userFolderName;
    static bool named = false;
    OdbcOrigin o;
    // read without a copy: the kept texts stand while the environment names the same files
    const char* const sysIniNow = std::getenv("ODBCSYSINI");
    const char* const userIniNow = std::getenv("ODBCINI");
    const auto same = [](const char* now, const QByteArray& text) { return qstrcmp(now ? now : "", text.constData()) == 0; };
    std::lock_guard lock(mutex);
    if (named && same(sysIniNow, sysIni) && same(userIniNow, userIni)) {
        o.sysIni = sysIni;
        o.userIni = userIni;
    } else {
        o.sysIni = sysIniNow;
        o.userIni = userIniNow;
        sysIni = o.sysIni;
        userIni = o.userIni;
        systemFile = (sysIni.isEmpty() ? QByteArray("/etc") : sysIni) + "/odbc.ini";
        userFile = userIni.isEmpty() ? userHome() + "/.odbc.ini" : userIni;
        systemFolderName = QFile::decodeName(folderOf(systemFile));
        userFolderName = QFile::decodeName(folderOf(userFile));
        named = true;
        kept.valid = false;
    }
    // before the files are looked at, so that a change made meanwhile shows next time
    const auto systemFolder = files::folderGeneration(systemFolderName);
    const auto userFolder = files::folderGeneration(userFolderName);
    if (kept.valid && systemFolder && userFolder && *systemFolder == kept.systemFolder &&
        *userFolder == kept.userFolder) {
        if (standing)
            *standing = true;
        return kept.origin;
    }
    const qint64 now = nowNs();
    o.system = lookAt(systemFile, now, firstLook, systemState);
    o.user = lookAt(userFile, now, firstLook, userState);
    kept.valid = systemFolder && userFolder && o.trusted() && changesShowInFolder(systemFile) &&
                 changesShowInFolder(userFile);
    if (kept.valid) {
        kept.origin = o;
        kept.systemFolder = *systemFolder;
        kept.userFolder = *userFolder;
    }
    if (standing)
        *standing = kept.valid;
    return o;
}

}  // namespace platform::data::detail
