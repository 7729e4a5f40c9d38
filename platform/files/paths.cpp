/*
 * Turns Windows-style paths into paths for a file system that tells letter case apart, and keeps
 * the drive letters this needs in QSettings. resolvePath picks a base, reduces the rest to plain
 * components as text, then walks them down from the base while findEntry corrects their spelling.
 * The drive map is looked up on each call, so a changed mapping applies to the next path.
 */
#include "platform/files/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace platform::files {
namespace {

QString child(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool isDriveLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

QString driveKey(QChar drive) { return QStringLiteral("Drives/") + drive.toUpper(); }

// The entry of folder spelled as name, or differing only in letter case.
std::optional<QString> findEntry(const QString& folder, const QString& name)
{
    const QString exact = child(folder, name);
    // The exact name goes first: it saves listing the folder and decides when both a.txt and A.txt
    // exist.
    if (QFileInfo::exists(exact))
        return name;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return std::nullopt;
}

std::optional<QString> refuse(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return std::nullopt;
}

}  // namespace

std::optional<QString> resolvePath(const QString& windowsStylePath, QString* reason)
{
    QString path = windowsStylePath;
    path.replace(u'\\', u'/');
    if (path.isEmpty())
        return refuse(reason, QStringLiteral("empty path"));

    QString base;
    if (path.size() >= 2 && path[1] == u':' && isDriveLetter(path[0])) {
        const QString mapped = driveMapping(path[0]);
        if (mapped.isEmpty())
            return refuse(reason, QStringLiteral("drive %1: is not mapped").arg(path[0].toUpper()));
        base = QDir::cleanPath(QDir::current().absoluteFilePath(mapped));
        // With the drive cut off, "P:\a" and "P:a" split alike, so both start at the mapped
        // folder.
        path = path.mid(2);
    } else if (path.startsWith(u'/')) {
        // "\\server\share" comes here too and becomes /server/share, because empty parts are
        // skipped below.
        base = QStringLiteral("/");
    } else {
        base = QDir::currentPath();
    }

    QStringList parts;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            // ".." is worked out on the text alone, so in "a\..\b" the folder a need not exist. In
            // "P:\a\..\..\b" the first ".." removes a, the second finds nothing left and the path
            // is refused.
            if (parts.isEmpty())
                return refuse(reason, QStringLiteral("path climbs above its start: %1").arg(windowsStylePath));
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }

    QString result = base;
    bool existing = QFileInfo(base).isDir();
    for (const QString& part : parts) {
        std::optional<QString> found;
        if (existing)
            found = findEntry(result, part);
        // After the first component not found, the rest is appended as given without further
        // lookups: with only PubTxt there, "pubtxt\New\a.txt" gives PubTxt/New/a.txt.
        existing = found.has_value();
        result = child(result, found.value_or(part));
    }
    return result;
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QString n = name;
    while (n.startsWith(u'\\') || n.startsWith(u'/'))
        n.remove(0, 1);
    if (folder.endsWith(u'\\') || folder.endsWith(u'/'))
        return folder + n;
    return folder + u'/' + n;
}

void setDriveMapping(QChar drive, const QString& folder)
{
    QSettings settings(QStringLiteral("Fennrow"), QStringLiteral("Fennrow"));
    settings.setValue(driveKey(drive), folder);
}

void removeDriveMapping(QChar drive)
{
    QSettings settings(QStringLiteral("Fennrow"), QStringLiteral("Fennrow"));
    settings.remove(driveKey(drive));
}

QString driveMapping(QChar drive)
{
    if (!isDriveLetter(drive))
        return {};
    QSettings settings(QStringLiteral("Fennrow"), QStringLiteral("Fennrow"));
    return settings.value(driveKey(drive)).toString();
}

}  // namespace platform::files
