#pragma once
#include <QDateTime>
#include <QString>

// Start-up duties that keep the workstation in step with the hospital's build and database:
// the self-update check, the version record and the schema upgrade.

namespace Maint {

// The folder of the program files (executables); the application's own folder unless set.
QString ProgramFilesFolder();
void SetProgramFilesFolder(const QString& folder);  // empty: back to the application's

// The file name of a program of this system ("download" -> "download.exe" on Windows).
QString ProgramFileName(const QString& baseName);

// The running program's version text, read from its own file's version stamp as the
// updater reads a published file's (platform/files/programfile.h): version 6.0.0.460 gives
// "0006.0000.0000.0460", a program without a stamp "-1".
QString ProgramVersionText();

// Self-update by copying from the shared update folder: returns, or starts the outside
// copy program and ends this program. When the copier cannot be started, a message says so
// and the start-up goes on.
void RunFastCopyUpdate();

// Says that an updater could not be started and that the program goes on.
void ShowUpdaterNotStarted(const QString& program);

}  // namespace Maint

namespace Common {
// Compares the program's version with the one published last (highest iNo) in
// hiscomm.dbo.sys_update and, when they differ, starts the updater ("download ravod") and ends
// this program; not when the updater recorded that version as one it failed to install
// (application "UpDate", section "FailedVersion", key the program's file name). Any failure
// means no update.
void CheckDownloadUpdate();
}  // namespace Common

namespace up_version {

struct VersionFileInfo {
    QString FileName;
    QDateTime DateCreated;
    QDateTime DateLastModified;
    qint32 Size = 0;
    bool Found = false;
};

// The build's version constant, recorded at start-up.
inline constexpr char16_t BuildVersion[] = u"20170402";

// Records the version in hiscomm.dbo.xt_version (creating the table when missing); the row of
// the program title is written only when it is new or its version differs.
void RecordVersion(const QString& version, const QString& operatorName);

// "V" + version + 20 blanks + operator, "未知版本 " without a row, "" after an error.
QString GetVersionText();

// What the file system knows of a file; the empty record when there is no such file.
VersionFileInfo GetFileInfo(const QString& path);

}  // namespace up_version

namespace ModUpDate {

// Adds the column to database.dbo.table when it has no column of that name (compared
// exactly, without regard to case); a varchar column is set to '' in the existing rows.
// Errors are reported and the caller goes on; true when the column is there at the end.
bool AddColumnIfMissing(const QString& column, const QString& typeText, const QString& table,
                        const QString& database);

// The columns every database of the workstation must have, added when missing.
void UpgradeSchema();

// True when the last UpgradeSchema of this process found or added every one of its columns
// without an error; it is not looked at again.
bool SchemaUpToDate();

}  // namespace ModUpDate
