#pragma once
#include <QDateTime>
#include <QString>

namespace platform::data {
class Recordset;
}

// The update store's common routines: the version text and properties of a program file, the
// file body moved between a file and a BLOB column in pieces, and the publisher's message box.
namespace Mdl_common {

// Pieces of a BLOB: first L mod 15000 bytes, then L div 15000 pieces of 15000 bytes.
inline constexpr qint64 PieceSize = 15000;

struct FileProperties {
    QString FileName;  // without folder
    QString Version;   // GetFileVersionText
    QDateTime DateCreated;
    qint64 Size = 0;
    bool Found = false;
    QDateTime DateLastModified;
};

// The archive both directions use: "tmp.zip" in the program folder.
QString TmpZipPath();

// The version text of a program file (its build stamp, see platform/files/programfile.h):
// "0006.0000.0000.0460", or "-1" for a file without a stamp.
QString GetFileVersionText(const QString& path);

// What the file system and the stamp tell of a file; the empty record (Found false) when
// there is no such file.
FileProperties GetFileProperties(const QString& path);

// Stores the file's bytes in the named BLOB column of the recordset's current row, in pieces,
// saves the row and deletes the file. False (the file kept) for an empty file or any error.
bool WriteFileToBlob(platform::data::Recordset& rs, const QString& path, const QString& column);

// Writes the named BLOB column of the current row to TmpZipPath() (an existing file there is
// replaced). False when the column is empty, a piece cannot be read or written, or the file
// does not end up with the column's length.
bool SaveBlobToZipFile(platform::data::Recordset& rs, const QString& column);

// A message box titled "系统管理": kind 0 OK, 1 Yes and No, 2 OK and Cancel; icon 1 critical,
// 2 question, 3 exclamation, 4 information (style icon × 16 + buttons). Returns the button
// pressed; any other kind shows nothing and returns 9.
int ShowMessage(const QString& prompt, int kind, int icon);

}  // namespace Mdl_common
