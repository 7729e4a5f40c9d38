#pragma once
#include <QChar>
#include <QString>
#include <optional>

namespace platform::files {

// Windows-style paths ("P:\PubTxt\a.txt", folder + "\" + name) to paths of this machine:
// - backslashes become slashes, doubled separators and "." components are dropped;
// - a drive letter maps to a folder through the drive map (unmapped drive: refused);
// - every existing component is found without regard to letter case, an exact spelling
//   first; components that do not exist yet keep the spelling given;
// - ".." climbs one component but never above the start (the drive's folder, "/", or the
//   current folder for a relative path): such a path is refused.
// On refusal the result is empty and reason (when given) says why.
std::optional<QString> resolvePath(const QString& windowsStylePath, QString* reason = nullptr);

// folder and name joined by one separator, whether folder ends in "\" or "/" or not.
QString joinPath(const QString& folder, const QString& name);

// The drive map (settings group "Drives", key = upper-case letter).
void setDriveMapping(QChar drive, const QString& folder);
void removeDriveMapping(QChar drive);
QString driveMapping(QChar drive);  // empty when unmapped

}  // namespace platform::files
