#include "platform/data/odbcorigin.h"

#include "platform/files/changewatch.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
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
    struct Kept {
        OdbcOrigin origin;
        QString systemFolder, userFolder;
        quint64 systemGeneration = 0, userGeneration = 0;
    };
    static std::optional<Kept> kept;
    const char* const sysEnv = std::getenv("ODBCSYSINI");
    const char* const userEnv = std::getenv("ODBCINI");
    const QByteArrayView sysIni(sysEnv ? sysEnv : ""), userIni(userEnv ? userEnv : "");
    {
        std::lock_guard lock(mutex);
        if (kept && kept->origin.sysIni == sysIni && kept->origin.userIni == userIni &&
            files::folderGeneration(kept->systemFolder) == kept->systemGeneration &&
            files::folderGeneration(kept->userFolder) == kept->userGeneration)
            return kept->origin;
    }
    OdbcOrigin o;
    o.sysIni = sysIni.toByteArray();
    o.userIni = userIni.toByteArray();
    const QByteArray systemFile = (o.sysIni.isEmpty() ? QByteArray("/etc") : o.sysIni) + "/odbc.ini";
    const QByteArray userFile = o.userIni.isEmpty() ? userHome() + "/.odbc.ini" : o.userIni;
    const auto folderOf = [](const QByteArray& file) {
        const qsizetype slash = file.lastIndexOf('/');
        return slash > 0 ? QFile::decodeName(file.left(slash)) : QStringLiteral("/");
    };
    const QString systemFolder = folderOf(systemFile), userFolder = folderOf(userFile);
    const std::optional<quint64> systemGeneration = files::folderGeneration(systemFolder);
    const std::optional<quint64> userGeneration = files::folderGeneration(userFolder);
    const qint64 now = nowNs();
    std::lock_guard lock(mutex);
    bool systemWatched = false, userWatched = false;
    o.system = lookAt(systemFile, now, firstLook, systemState, &systemWatched);
    o.user = lookAt(userFile, now, firstLook, userState, &userWatched);
    if (o.trusted() && systemWatched && userWatched && systemGeneration && userGeneration)
        kept = Kept{o, systemFolder, userFolder, *systemGeneration, *userGeneration};
    else
        kept.reset();
    return o;
}

}  // namespace platform::data::detail
