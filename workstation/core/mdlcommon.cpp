/*
 * Copies a field out to one of two fixed files and stores a file back into a field. Both
 * directions cut the content alike, so the pieces join in their original order. Saving answers a
 * failure with a silent False, while storing raises automation errors inside its own body and
 * reports them there before it answers False.
 */
#include "workstation/core/mdlcommon.h"

#include "platform/automation/error.h"
#include "platform/data/recordset.h"
#include "platform/files/fileops.h"
#include "platform/files/paths.h"
#include "workstation/core/globals.h"

#include <QFile>
#include <QSaveFile>

namespace Mdl_common {
namespace {

const QString Source = Fennrow::programTitle();

// Runtime error numbers of the file statements.
constexpr qint32 FileNotFound = 53;
constexpr qint32 DeviceIoError = 57;

bool saveBlob(platform::data::Recordset& rs, const QString& fieldName, const QString& path)
{
    // The old file goes before the field is even looked up, so a later failure cannot leave stale
    // content that passes for the new one.
    if (QFile::exists(path) && !platform::files::removeFile(path))
        return false;
    try {
        const int index = rs.fieldIndex(fieldName);
        if (index < 0)
            return false;
        const qint64 size = rs.actualSize(index);
        const bool binary = rs.value(index).typeId() == QMetaType::QByteArray;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // A binary piece must come back whole; a text field counts characters and gives
        // their bytes.
        auto copy = [&](qint64 length) {
            // An exact multiple of the piece size has no remainder; without this exit the empty
            // piece of a text field would count as a short read.
            if (length == 0)
                return true;
            const QByteArray piece = rs.getChunk(index, length);
            if (binary ? piece.size() != length : piece.isEmpty())
                return false;
            return file.write(piece) == piece.size();
        };
        // A field of 40000 bytes goes as 10000, then twice 15000.
        if (!copy(size % BlobPieceSize))
            return false;
        for (qint64 n = size / BlobPieceSize; n > 0; --n)
            if (!copy(BlobPieceSize))
                return false;
        // Until this commit the content lies in the temporary file, which QSaveFile discards on
        // the early returns above.
        return file.commit();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

QString RtfFilePath() { return platform::files::joinPath(Fennrow::programFolder(), QStringLiteral("tmp1.rtf")); }
QString BmpFilePath() { return platform::files::joinPath(Fennrow::programFolder(), QStringLiteral("tmp1.bmp")); }

bool SaveBlobToRtfFile(platform::data::Recordset& rs, const QString& fieldName)
{
    return saveBlob(rs, fieldName, RtfFilePath());
}

bool SaveBlobToBmpFile(platform::data::Recordset& rs, const QString& fieldName)
{
    return saveBlob(rs, fieldName, BmpFilePath());
}

bool LoadFileIntoBlob(platform::data::Recordset& rs, const QString& fileName, const QString& fieldName)
{
    try {
        const auto resolved = platform::files::resolvePath(fileName);
        QFile file(resolved ? *resolved : QString());
        if (!resolved || !file.open(QIODevice::ReadOnly))
            throw platform::automation::Error(FileNotFound, QStringLiteral("File not found: ") + fileName, Source);
        // Leaves before anything is appended or deleted.
        const qint64 size = file.size();
        if (size == 0)
            return false;
        // A missing field raises here, before a byte is read, and ends in the report below.
        const int index = rs.indexOf(fieldName);
        auto append = [&](qint64 length) {
            if (length == 0)
                return;
            const QByteArray piece = file.read(length);
            if (piece.size() != length)
                throw platform::automation::Error(DeviceIoError, QStringLiteral("Device I/O error: ") + fileName,
                                                  Source);
            rs.appendChunk(index, piece);
        };
        append(size % BlobPieceSize);
        for (qint64 n = size / BlobPieceSize; n > 0; --n)
            append(BlobPieceSize);
        // The update comes before the deletion: the other way round, a failing update would lose
        // the content.
        rs.update();
        file.close();
        platform::files::removeFile(file.fileName());
        return true;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return false;
    }
}

}  // namespace Mdl_common
