#include "platform/data/odbcorigin.h"

#include <algorithm>
#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform::data::detail {
namespace {

ConfigFileLook lookAt(const QByteArray& path)
{
    ConfigFileLook look;
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        look.file[0] = -1;
        look.trusted = true;  // a file made later is seen by its stat
        return look;
    }
    look.file = {qint64(st.st_ino), qint64(st.st_dev), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                 qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 changed =
        std::max(look.file[3] * 1000000000 + look.file[4], look.file[5] * 1000000000 + look.file[6]);
    look.trusted = qint64(now.tv_sec) * 1000000000 + now.tv_nsec - changed > 1000000000;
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
    OdbcOrigin o;
    o.sysIni = qgetenv("ODBCSYSINI");
    o.userIni = qgetenv("ODBCINI");
    const QByteArray systemFolder = o.sysIni.isEmpty() ? QByteArray("/etc") : o.sysIni;
    o.system = lookAt(systemFolder + "/odbc.ini");
    o.user = lookAt(o.userIni.isEmpty() ? userHome() + "/.odbc.ini" : o.userIni);
    return o;
}

}  // namespace platform::data::detail
