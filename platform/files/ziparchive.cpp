/*
 * Packs one file into a zip archive and unpacks it again through libzip, reporting results as
 * zip_error codes. Each operation opens the archive through a guard object that discards it on
 * early returns. When packing, nothing reaches the disk until the guard's close succeeds. When
 * unpacking, the entry count and name are checked first, then the bytes are copied in blocks,
 * counted against the stated size and flushed; unzipFile takes the name from the archive and
 * leaves that work to extractSingleEntry.
 */
#include "platform/files/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace platform::files {

namespace {

// An open archive, closed (or discarded) on every way out.
struct Archive {
    // Null when the open failed or after a successful close, so callers test it before use and the
    // destructor has nothing to do.
    zip_t* z = nullptr;
    explicit Archive(const QString& path, int flags)
    {
        int err = 0;
        z = zip_open(QFile::encodeName(path).constData(), flags, &err);
    }
    ~Archive()
    {
        if (z)
            zip_discard(z);
    }
    // A failed zip_close leaves the handle open, so z is kept and the destructor discards it. Call
    // it only with an open archive.
    bool close()
    {
        const bool ok = zip_close(z) == 0;
        if (ok)
            z = nullptr;
        return ok;
    }
};

// unzipFile joins this name to the target folder, so a separator or ".." could lead outside it.
bool plainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QStringLiteral(".") &&
           name != QStringLiteral("..") && !name.contains(QChar(u'\0'));
}

// The order matters: flush hands QFile's own buffer to the system, and fsync then waits for the
// disk. Without the first step, fsync would miss the bytes still in the buffer.
bool flushToDisk(QFile& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

// Returns the code it was given, so a caller can set the message and leave in one statement.
int fail(int code, QString* error)
{
    if (error)
        *error = zipErrorText(code);
    return code;
}

}  // namespace

QString zipErrorText(int code)
{
    switch (code) {
    case zip_error::Success: return QString();
    case zip_error::CannotOpen: return QStringLiteral("The archive cannot be opened.");
    case zip_error::NotOneEntry: return QStringLiteral("The archive does not hold exactly one file.");
    case zip_error::BadName: return QStringLiteral("The archive holds a file of another name.");
    case zip_error::Damaged: return QStringLiteral("The archive is damaged or incomplete.");
    case zip_error::CannotWrite: return QStringLiteral("The file cannot be written.");
    }
    return QStringLiteral("The archive cannot be used.");
}

int zipFile(const QString& sourcePath, const QString& archivePath, const QByteArray& comment)
{
    const QFileInfo source(sourcePath);
    if (!source.isFile() || !source.isReadable())
        return zip_error::CannotOpen;
    // Comes after the source check, so an unreadable source leaves an existing archive in place.
    QFile::remove(archivePath);
    Archive a(archivePath, ZIP_CREATE | ZIP_TRUNCATE);
    if (!a.z)
        return zip_error::CannotWrite;
    // Offset 0 and length -1 take the whole file. libzip reads it during the close, so the source
    // must stay in place until then.
    zip_source_t* src = zip_source_file(a.z, QFile::encodeName(sourcePath).constData(), 0, -1);
    if (!src)
        return zip_error::CannotOpen;
    const QByteArray name = source.fileName().toUtf8();
    const zip_int64_t index = zip_file_add(a.z, name.constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive owns the source once it has been added; only after a failed add does it have
        // to be freed here.
        zip_source_free(src);
        return zip_error::CannotWrite;
    }
    if (!comment.isEmpty() && zip_set_archive_comment(a.z, comment.constData(), zip_uint16_t(comment.size())) != 0)
        return zip_error::CannotWrite;
    // Compression and writing happen here, so a full disk shows up at this point rather than in
    // the calls above.
    if (!a.close()) {
        QFile::remove(archivePath);
        return zip_error::CannotWrite;
    }
    return zip_error::Success;
}

QByteArray archiveComment(const QString& archivePath)
{
    Archive a(archivePath, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!a.z)
        return {};
    int length = 0;
    const char* text = zip_get_archive_comment(a.z, &length, ZIP_FL_ENC_RAW);
    // The text belongs to the archive, so it is copied before the guard discards the archive on
    // return.
    return text ? QByteArray(text, length) : QByteArray();
}

// The archive, entry count and name are checked before the destination is opened, so an archive
// refused by those checks leaves an existing file there untouched. From the truncating open
// onwards the old content is gone, and a failure removes the file.
int extractSingleEntry(const QString& archivePath, const QString& expectedName, const QString& destinationPath,
                       QString* error)
{
    Archive a(archivePath, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!a.z)
        return fail(zip_error::CannotOpen, error);
    if (zip_get_num_entries(a.z, 0) != 1)
        return fail(zip_error::NotOneEntry, error);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(a.z, 0, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
        return fail(zip_error::Damaged, error);
    const QString name = QString::fromUtf8(st.name);
    if (!plainName(name) || name.compare(expectedName, Qt::CaseInsensitive) != 0)
        return fail(zip_error::BadName, error);

    zip_file_t* entry = zip_fopen_index(a.z, 0, 0);
    if (!entry)
        return fail(zip_error::Damaged, error);
    QFile out(destinationPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The guard covers the archive only; an open entry has to be closed by hand.
        zip_fclose(entry);
        return fail(zip_error::CannotWrite, error);
    }
    int result = zip_error::Success;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    zip_uint64_t total = 0;
    for (;;) {
        // libzip checks the entry's CRC when the last byte has been read.
        const zip_int64_t n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            result = zip_error::Damaged;
            break;
        }
        if (n == 0)
            break;
        total += zip_uint64_t(n);
        // Checked before the write, so an entry that inflates beyond its stated size is stopped
        // without writing the excess. For a size of 100000, blocks of 65536 and 34464 bytes reach
        // exactly the total and the next read returns 0.
        if (total > st.size) {
            result = zip_error::Damaged;
            break;
        }
        if (out.write(buffer.constData(), n) != n) {
            result = zip_error::CannotWrite;
            break;
        }
    }
    zip_fclose(entry);
    // The loop catches too many bytes; this catches too few.
    if (result == zip_error::Success && total != st.size)
        result = zip_error::Damaged;
    if (result == zip_error::Success && !flushToDisk(out))
        result = zip_error::CannotWrite;
    // Closed before the removal below, since some systems refuse to delete an open file.
    out.close();
    if (result != zip_error::Success) {
        QFile::remove(destinationPath);
        return fail(result, error);
    }
    return zip_error::Success;
}

int unzipFile(const QString& archivePath, const QString& folder)
{
    Archive a(archivePath, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!a.z)
        return zip_error::CannotOpen;
    if (zip_get_num_entries(a.z, 0) != 1)
        return zip_error::NotOneEntry;
    const char* raw = zip_get_name(a.z, 0, 0);
    const QString name = raw ? QString::fromUtf8(raw) : QString();
    if (!plainName(name))
        return zip_error::BadName;
    // The name has already been copied into a QString, so the archive can be closed before it is
    // opened a second time. The folder is not created here: if it is missing, the extraction
    // returns CannotWrite.
    a.close();
    return extractSingleEntry(archivePath, name, QDir(folder).filePath(name));
}

}  // namespace platform::files
