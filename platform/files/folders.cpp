/*
 * Finds a workstation's folders from the settings, with a default for each, and makes them before
 * handing them out. The getters share one path: current setting, earlier setting, then the
 * fallback. The data and shared defaults are built on workstationFolder(), so they follow that
 * folder as long as they have no setting of their own, and asking for such a default makes the
 * workstation folder too.
 */
#include "platform/files/folders.h"

#include "platform/files/paths.h"
#include "platform/settings/appsettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace platform::files {
namespace {

const QString kApp = QStringLiteral("Fennrow");
const QString kSection = QStringLiteral("Folders");

// Where desks set up before the folders joined the other settings kept them (Fennrow.conf).
QString earlierSetting(const QString& key)
{
    return QSettings(kApp, kApp).value(kSection + u'/' + key).toString();
}

void setSetting(const QString& key, const QString& value)
{
    if (value.isEmpty()) {
        settings::deleteSetting(kApp, kSection, key);
        // The earlier entry has to go as well: setting() turns to it when the current one is empty
        // and would bring the old folder back.
        QSettings(kApp, kApp).remove(kSection + u'/' + key);
    } else {
        settings::saveSetting(kApp, kSection, key, value);
    }
}

QString setting(const QString& key)
{
    const QString value = settings::getSetting(kApp, kSection, key);
    return value.isEmpty() ? earlierSetting(key) : value;
}

// The setting (resolved like any other path) or the default, created when missing.
template <typename Fallback>
QString folder(const QString& key, Fallback fallback)
{
    const QString value = setting(key);
    std::optional<QString> path;
    // A value that resolvePath refuses, such as one on an unmapped drive, ends in the default just
    // like an unset one.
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

QString dataFolderSetting() { return setting(QStringLiteral("Data")); }

QString sharedFolder() { return folder(QStringLiteral("PubTxt"), [] { return workstationFolder() + QStringLiteral("/PubTxt"); }); }

void setSharedFolder(const QString& path) { setSetting(QStringLiteral("PubTxt"), path); }

}  // namespace platform::files
