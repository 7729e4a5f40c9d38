// Zip archives of one file, as the updater moves program files through the database.
//
// zipFile packs one file into a new archive under the file's own name (no folder);
// unzipFile unpacks such an archive into a folder under that name. Both return 0 for
// success and a non-zero code otherwise. extractSingleEntry is the careful form an install
// uses: the archive must hold exactly one entry with the expected plain name (no folder, no
// ".."), its bytes are checked against the entry's size and CRC while they are written to the
// destination, and the destination is flushed to the disk before it is closed. It never
// touches any other path.
#pragma once
#include <QByteArray>
#include <QString>

namespace platform::files {

namespace zip_error {
constexpr int Success = 0;
constexpr int CannotOpen = 1;    // the archive (or the source) cannot be opened or read
constexpr int NotOneEntry = 2;   // empty, or more than one entry
constexpr int BadName = 3;       // an entry name with a folder, "..", or another name
constexpr int Damaged = 4;       // size or CRC differ, or the data cannot be inflated
constexpr int CannotWrite = 5;   // the destination cannot be written
}  // namespace zip_error

// Packs sourcePath into a new archive at archivePath (an existing one is replaced), the entry
// named by the source's file name; comment becomes the archive's comment when not empty.
int zipFile(const QString& sourcePath, const QString& archivePath, const QByteArray& comment = {});

// Unpacks the archive's one entry into folder under its own name.
int unzipFile(const QString& archivePath, const QString& folder);

// The archive's comment (empty when none or unreadable).
QByteArray archiveComment(const QString& archivePath);

// Writes the archive's single entry, which must be named expectedName (compared without regard
// to letter case), to destinationPath and flushes it to the disk. On failure the destination
// is removed; error (when given) tells why.
int extractSingleEntry(const QString& archivePath, const QString& expectedName, const QString& destinationPath,
                       QString* error = nullptr);

// The text of a zip_error code.
QString zipErrorText(int code);

}  // namespace platform::files
