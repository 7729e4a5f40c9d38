/*
 * Reads and writes single INI values as one-line texts and looks names up on disk. Each operation
 * first resolves the Windows-style name to a local path; a name that does not resolve ends it
 * quietly, with nothing written, the default returned or false. Writing and reading share one
 * line-break mark, so CR LF pairs come back as they went in.
 */
#include "workstation/core/clinifilework.h"

#include "platform/files/paths.h"
#include "platform/settings/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint16 AttrHidden = 2;
constexpr qint16 AttrDirectory = 16;

const QString LineBreakMark = QStringLiteral("<S:BR>");

QString localPath(const QString& name)
{
    const auto resolved = platform::files::resolvePath(name);
    return resolved ? *resolved : QString();
}

}  // namespace

void clIniFileWork::WriteINI(const QString& strHeadName, const QString& strListName, const QString& strFileName,
                             const QString& value, const QString& strExplain)
{
    const QString path = localPath(strFileName);
    if (path.isEmpty())
        return;
    // A missing file is created empty first; the handle closes with this block, before the profile
    // write opens the path itself.
    if (!FileOrFolderExists(strFileName, 0)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return;
    }
    QString stored = value;
    // With value "a", CR LF, "b" and explanation "x", the stored text becomes "a<S:BR>b;x".
    stored.replace(QStringLiteral("\r\n"), LineBreakMark);
    platform::settings::writeProfileString(strHeadName, strListName, stored + u';' + strExplain, path);
}

QString clIniFileWork::GetINI(const QString& strHeadName, const QString& strListName, const QString& strFileName,
                              const QString& strDefault, qint16 intValueLen)
{
    const QString path = localPath(strFileName);
    QString value;
    if (!path.isEmpty())
        value = platform::settings::getProfileString(strHeadName, strListName, QString(), path, intValueLen);
    if (value.isEmpty())
        return strDefault;
    value.replace(LineBreakMark, QStringLiteral("\r\n"));
    return value;
}

bool clIniFileWork::FileOrFolderExists(const QString& strname, qint16 intFileAttribute)
{
    if (strname.isEmpty())
        return false;
    const QString path = localPath(strname);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString pattern = info.fileName();
    if (pattern.isEmpty())
        return false;
    // Files match whatever the attribute; its bits only widen the search, so 18 (16 + 2) also
    // admits folders and hidden entries.
    QDir::Filters filters = QDir::Files | QDir::System;
    if (intFileAttribute & AttrDirectory)
        filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    if (intFileAttribute & AttrHidden)
        filters |= QDir::Hidden;
    const QDir folder = info.dir();
    if (!folder.exists())
        return false;
    return !folder.entryList({pattern}, filters).isEmpty();
}
