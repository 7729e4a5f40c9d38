#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace platform::files {

// File-system facts and operations on local paths (already resolved).
// Times are whole seconds: sub-second parts are dropped everywhere.

std::optional<QDateTime> modificationTime(const QString& path);
bool setModificationTime(const QString& path, const QDateTime& time);
// Creation (birth) time where the file system records it, else the modification time.
std::optional<QDateTime> creationTime(const QString& path);
// True when both files exist and their modification times agree to the second.
bool sameModificationTime(const QString& a, const QString& b);

std::optional<qint64> fileSize(const QString& path);
bool fileExists(const QString& path);    // an ordinary file (or a link to one)
bool folderExists(const QString& path);  // a folder (or a link to one)
bool removeFile(const QString& path);
// Renames from to to, replacing an existing file at to.
bool renameFile(const QString& from, const QString& to);

// Copies src over dst through a temporary file in dst's folder that takes dst's place only
// when complete; dst then gets src's modification time.
bool copyKeepingTime(const QString& src, const QString& dst, QString* error = nullptr);

}  // namespace platform::files
