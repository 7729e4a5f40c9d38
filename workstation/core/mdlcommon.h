#pragma once
#include <QString>

namespace platform::data {
class Recordset;
}

// Moves a BLOB field of a recordset's current row to and from a file, in pieces of at most
// 15000 bytes: first the remainder (size mod 15000), then whole pieces, in content order.
namespace Mdl_common {

inline constexpr qint64 BlobPieceSize = 15000;

// The fixed files a field is copied to, in the workstation folder.
QString RtfFilePath();  // "tmp1.rtf"
QString BmpFilePath();  // "tmp1.bmp"

// Copies the field's raw bytes to tmp1.rtf / tmp1.bmp (a Null field gives an empty file).
// The file is written under a temporary name that takes its place only when complete, so
// a failure (no such field, a short read, a failing write) answers False and leaves no
// tmp1 file behind (an older one is removed first). Nothing is reported.
bool SaveBlobToRtfFile(platform::data::Recordset& rs, const QString& fieldName);
bool SaveBlobToBmpFile(platform::data::Recordset& rs, const QString& fieldName);

// Replaces the field with the bytes of the file, updates the recordset (edit or add mode)
// and deletes the file: True. An empty file answers False silently and leaves the field
// and the file alone. Any other failure is reported through glbPublic::ReportError and
// answers False; the file stays.
bool LoadFileIntoBlob(platform::data::Recordset& rs, const QString& fileName, const QString& fieldName);

}  // namespace Mdl_common
