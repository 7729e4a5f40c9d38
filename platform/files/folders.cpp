#include "platform/files/folders.h"

#include "platform/files/paths.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace platform::files {
namespace {

QString setting(const QString& key)
{
    QSettings settings(QStringLiteral("Fennrow"), QStringLiteral("Fennrow"));
    return settings.value(QStringLiteral("Folders/") + key).toString();
}

void setSetting(const QString& key, const QString& value)
{
    QSettings settings(QStringLiteral("Fennrow"), QStringLiteral("Fennrow"));
    if (value.isEmpty())
        settings.remove(QStringLiteral("Folders/") + key);
    else
        settings.setValue(QStringLiteral("Folders/") + key, value);
}

// The setting (resolved like any other path) or the default, created when missing.
template <typename Fallback>
QString folder(const QString& key, Fallback fallback)
{
    const QString value = setting(key);
    std::optional<QString> path;
    if (!value.isEmpty())
        path = resolvePath(value);
    if (!path)
        path = fallback();
    QDir().mkpath(*path);
    return *path;
}

}  // namespace

QString workstationFolder()
{
    return folder(QStringLiteral("Workstation"), [] {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Fennrow");
    });
}

void setWorkstationFolder(const QString& path) { setSetting(QStringLiteral("Workstation"), path); }

QString dataFolder() { return folder(QStringLiteral("Data"), [] { return workstationFolder() + QStringLiteral("/data"); }); }

void setDataFolder(const QString& path) { setSetting(QStringLiteral("Data"), path); }

QString sharedFolder() { return folder(QStringLiteral("PubTxt"), [] { return workstationFolder() + QStringLiteral("/PubTxt"); }); }

void setSharedFolder(const QString& path) { setSetting(QStringLiteral("PubTxt"), path); }

}  // namespace platform::files
