#include "platform/data/odbcorigin.h"

#include "platform/files/changewatch.h"

#include <QFile>

#include <algorithm>
#include <mutex>
#include <optional>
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

// `watched`: told whether the file's own folder reports each change of it, as a plain file
// with no other name (a link or a second name may change elsewhere).
ConfigFileLook lookAt(const QByteArray& path, qint64 now, qint64 firstLook, FileState& state, bool* watched)
{
    if (state.path != path)
        state = FileState{path, false, 0};
    ConfigFileLook look;
    struct stat st {};
    struct stat link {};
    *watched = ::lstat(path.constData(), &link) != 0 || (S_ISREG(link.st_mode) && link.st_nlink == 1);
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

}  // namespace

OdbcOrigin odbcOrigin()
{
    static const qint64 firstLook = nowNs();
    static std::mutex mutex;
    static FileState systemState, userState;
    // The last trusted look, given again while the folders of both files report no change
    // since it (their generations read before the files were looked at).
    static std::optional<OdbcOrigin> kept;
    static std::optional<quint64> keptSystemFolder, keptUserFolder;
    OdbcOrigin o;
    o.sysIni = qgetenv("ODBCSYSINI");
    o.userIni = qgetenv("ODBCINI");
    const QByteArray systemFile = (o.sysIni.isEmpty() ? QByteArray("/etc") : o.sysIni) + "/odbc.ini";
    const QByteArray userFile = o.userIni.isEmpty() ? userHome() + "/.odbc.ini" : o.userIni;
    // the folder of a file, its name made once per thread for the file last asked for
    const auto generationOf = [](const QByteArray& file, int which) {
        thread_local QByteArray lastFile[2];
        thread_local QString lastFolder[2];
        if (lastFile[which] != file) {
            const qsizetype slash = file.lastIndexOf('/');
            lastFolder[which] = slash > 0 ? QFile::decodeName(file.left(slash)) : QStringLiteral("/");
            lastFile[which] = file;
        }
        return files::folderGeneration(lastFolder[which]);
    };
    const std::optional<quint64> systemFolder = generationOf(systemFile, 0);
    const std::optional<quint64> userFolder = generationOf(userFile, 1);
    const qint64 now = nowNs();
    std::lock_guard lock(mutex);
    if (kept && systemFolder && userFolder && kept->sysIni == o.sysIni && kept->userIni == o.userIni &&
        systemFolder == keptSystemFolder && userFolder == keptUserFolder)
        return *kept;
    bool systemWatched = false, userWatched = false;
    o.system = lookAt(systemFile, now, firstLook, systemState, &systemWatched);
    o.user = lookAt(userFile, now, firstLook, userState, &userWatched);
    if (o.trusted() && systemWatched && userWatched) {
        kept = o;
        keptSystemFolder = systemFolder;
        keptUserFolder = userFolder;
    } else {
        kept.reset();
    }
    return o;
}

}  // namespace platform::data::detail
