/*
 * Gives a test process surroundings of its own: a temporary home, the XDG folders in it and the
 * variables that point there. isolateHome must come first, since it fills g_home, which homeDir
 * and noOdbcConfiguration build on and removeHome deletes at exit. makeHomeFolders lays out a
 * further home but leaves setting the variables to its caller.
 */
#include "platform/testing/testenv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace platform::testing {
namespace {
// Empty until isolateHome has run; removeHome then has nothing to delete.
std::string g_home;

void removeHome()
{
    if (!g_home.empty()) {
        // With an error code, a file that cannot be deleted does not throw during exit.
        std::error_code ec;
        std::filesystem::remove_all(g_home, ec);
    }
}
}  // namespace

void isolateHome()
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the six X in place, so the template must be a writable string; an unset or
    // empty TMPDIR falls back to /tmp.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/fennrow-test-XXXXXX";
    if (char* made = ::mkdtemp(tmpl.data()))
        g_home = made;
    else
        std::abort();
    // Registered after g_home was constructed, so it runs before that string is destroyed. An
    // abort skips it and leaves the folder behind.
    std::atexit(removeHome);
    const auto sub = [](const char* name) {
        std::string p = g_home + "/" + name;
        std::filesystem::create_directories(p);
        return p;
    };
    ::setenv("HOME", g_home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", sub(".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", sub(".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", sub(".cache").c_str(), 1);
    const std::string runtime = sub(".runtime");
    // The folder was made with the umask's mode; a runtime folder has to be its owner's alone.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("FENNROW_MACHINE_SETTINGS", (g_home + "/machine.ini").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("FENNROW_SOURCE_DIR", FENNROW_TEST_SOURCE_DIR, 1);
    ::setenv("FENNROW_BINARY_DIR", FENNROW_TEST_BINARY_DIR, 1);
    ::setenv("FENNROW_CLASS_STORE", FENNROW_TEST_CLASS_STORE, 1);
}

QString sourceDir() { return QString::fromLocal8Bit(qgetenv("FENNROW_SOURCE_DIR")); }
QString binaryDir() { return QString::fromLocal8Bit(qgetenv("FENNROW_BINARY_DIR")); }
QString homeDir() { return QString::fromStdString(g_home); }

QList<std::pair<QByteArray, QString>> makeHomeFolders(const QString& home)
{
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", "/.config"},
        {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_CACHE_HOME", "/.cache"},
        {"XDG_STATE_HOME", "/.local/state"},
        {"XDG_RUNTIME_DIR", "/.runtime"},
    };
    QList<std::pair<QByteArray, QString>> variables;
    // With home "/t/a", XDG_CACHE_HOME becomes "/t/a/.cache"; the empty suffix of HOME gives the
    // home itself.
    for (const auto& [variable, sub] : folders) {
        const QString path = home + QLatin1String(sub);
        QDir().mkpath(path);
        variables.append({QByteArray(variable), path});
    }
    QFile(home + QStringLiteral("/.runtime"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return variables;
}

void noOdbcConfiguration()
{
    const QString dir = homeDir() + QStringLiteral("/odbc");
    QDir().mkpath(dir);
    for (const char* name : {"odbc.ini", "odbcinst.ini", "user.ini"}) {
        // Opening for writing creates the file, or empties one left by an earlier call.
        QFile f(dir + u'/' + QLatin1String(name));
        (void)f.open(QIODevice::WriteOnly);
    }
    // ODBCSYSINI names the folder of the system files, ODBCINI the user's file itself.
    qputenv("ODBCSYSINI", dir.toLocal8Bit());
    qputenv("ODBCINI", (dir + QStringLiteral("/user.ini")).toLocal8Bit());
}

}  // namespace platform::testing
