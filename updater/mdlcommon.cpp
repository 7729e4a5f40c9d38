/*
 * Moves a program file between the disk and a BLOB column and reads what the file system knows of
 * it. Both directions cut the data the same way, the odd remainder first and the full pieces after
 * it. A short read or write is thrown inside the piece step and leaves the function as false.
 */
#include "updater/mdlcommon.h"

#include "platform/data/recordset.h"
#include "platform/files/fileops.h"
#include "platform/files/programfile.h"
#include "platform/seams/seams.h"
#include "updater/globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Mdl_common {

QString TmpZipPath() { return QDir(download::ProgramFolder()).filePath(QStringLiteral("tmp.zip")); }

QString GetFileVersionText(const QString& path)
{
    return platform::files::versionText(platform::files::readVersionStamp(path));
}

FileProperties GetFileProperties(const QString& path)
{
    namespace files = platform::files;
    FileProperties p;
    if (!files::fileExists(path))
        return p;
    p.FileName = QFileInfo(path).fileName();
    // A time or size the system cannot give becomes an invalid date or 0, yet the record still
    // counts as found.
    p.DateCreated = files::creationTime(path).value_or(QDateTime());
    p.DateLastModified = files::modificationTime(path).value_or(QDateTime());
    p.Size = files::fileSize(path).value_or(0);
    p.Version = GetFileVersionText(path);
    p.Found = true;
    return p;
}

bool WriteFileToBlob(platform::data::Recordset& rs, const QString& path, const QString& column)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const qint64 length = file.size();
        if (length == 0)
            return false;
        const int field = rs.indexOf(column);
        const auto append = [&](qint64 size) {
            const QByteArray piece = file.read(size);
            if (piece.size() != size)
                throw std::runtime_error("short read");
            rs.appendChunk(field, piece);
        };
        // A file of 32000 bytes goes as 2000, 15000 and 15000; one of exactly 30000 begins with an
        // empty piece, which passes the length check.
        append(length % PieceSize);
        for (qint64 i = length / PieceSize; i > 0; --i)
            append(PieceSize);
        // The row is saved before the file goes: if saving throws, the file is still there.
        rs.update();
        file.close();
        QFile::remove(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SaveBlobToZipFile(platform::data::Recordset& rs, const QString& column)
{
    const QString target = TmpZipPath();
    try {
        if (QFile::exists(target) && !QFile::remove(target))
            return false;
        const int field = rs.indexOf(column);
        const qint64 size = rs.actualSize(field);
        if (size <= 0)
            return false;
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        qint64 written = 0;
        const auto copy = [&](qint64 length) {
            const QByteArray piece = rs.getChunk(field, length);
            if (piece.size() != length || out.write(piece) != length)
                throw std::runtime_error("short piece");
            written += length;
        };
        copy(size % PieceSize);
        for (qint64 i = size / PieceSize; i > 0; --i)
            copy(PieceSize);
        out.close();
        // The size on disk is checked after the close, since buffered bytes may fail only when
        // they are flushed.
        return written == size && out.error() == QFileDevice::NoError && QFileInfo(target).size() == size;
    } catch (const std::exception&) {
        return false;
    }
}

int ShowMessage(const QString& prompt, int kind, int icon)
{
    namespace seams = platform::seams;
    int buttons = 0;
    switch (kind) {
    case 0: buttons = seams::vbOKOnly; break;
    case 1: buttons = seams::vbYesNo; break;
    case 2: buttons = seams::vbOKCancel; break;
    default: return 9;
    }
    // Icon 2 with kind 1 gives 32 plus the Yes and No style.
    return seams::msgBox(nullptr, prompt, icon * 16 + buttons, QStringLiteral("系统管理"));
}

}  // namespace Mdl_common
