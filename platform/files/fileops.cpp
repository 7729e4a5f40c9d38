/*
 * Answers questions about local files and changes them through Qt and std::filesystem, telling
 * failure by an empty optional or by false. The times read for callers pass through one
 * truncation, so two of them can be compared with ==. The copy streams the source into a temporary
 * file, commits that over the target and only then sets the time, since the commit puts a new file
 * in place.
 */
#include "platform/files/fileops.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>

namespace platform::files {
namespace {

// Cuts rather than rounds: 03:04:05.300 and 03:04:05.800 both become 03:04:05.
QDateTime wholeSeconds(const QDateTime& t) { return QDateTime::fromSecsSinceEpoch(t.toSecsSinceEpoch()); }

}  // namespace

std::optional<QDateTime> modificationTime(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return wholeSeconds(info.lastModified());
}

bool setModificationTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // setFileTime needs an open file; opening it read-only neither creates a missing file nor
    // empties an existing one.
    if (!time.isValid() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.setFileTime(time, QFileDevice::FileModificationTime);
}

std::optional<QDateTime> creationTime(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime born = info.birthTime();
    return wholeSeconds(born.isValid() ? born : info.lastModified());
}

bool sameModificationTime(const QString& a, const QString& b)
{
    const auto ta = modificationTime(a);
    const auto tb = modificationTime(b);
    return ta && tb && *ta == *tb;
}

std::optional<qint64> fileSize(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return info.size();
}

bool fileExists(const QString& path) { return QFileInfo(path).isFile(); }

bool folderExists(const QString& path) { return QFileInfo(path).isDir(); }

bool removeFile(const QString& path) { return QFile::remove(path); }

bool renameFile(const QString& from, const QString& to)
{
    if (!QFileInfo(from).exists())
        return false;
    std::error_code ec;
    // Unlike QFile::rename, this replaces an existing target; with ec given, a failure is reported
    // there instead of thrown.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    return !ec;
}

bool copyKeepingTime(const QString& src, const QString& dst, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile in(src);
    if (!QFileInfo(src).isFile() || !in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(src, in.errorString()));
    // Taken before the first read: if the source is written again in a later second of the copy,
    // dst keeps the earlier time and the two still compare as different.
    const QDateTime mtime = QFileInfo(src).lastModified();
    QSaveFile out(dst);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(dst, out.errorString()));
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            // After cancelWriting, commit() throws the temporary file away and dst keeps its old
            // content.
            out.cancelWriting();
            out.commit();
            return fail(QStringLiteral("cannot read %1: %2").arg(src, in.errorString()));
        }
        if (out.write(chunk) != chunk.size())
            break;  // commit() below reports the failure
    }
    if (!out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(dst, out.errorString()));
    if (!setModificationTime(dst, mtime))
        return fail(QStringLiteral("cannot set the time of %1").arg(dst));
    return true;
}

}  // namespace platform::files
