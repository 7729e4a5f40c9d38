/*
 * Brings dictionary files from the server folder to a local one by two routes: a copier object
 * whose methods are called by name, and CopyFileIfChanged, which compares the times itself.
 * RefreshLocalDictionaries treats its copies as one run and reports a failure; CopyDictionaryFiles
 * guards each step on its own and stays silent. The overload taking refreshedFrom links the two,
 * so that a finished refresh is not repeated.
 */
#include "workstation/core/dictfiles.h"

#include "platform/automation/classstore.h"
#include "platform/files/fileops.h"
#include "platform/files/paths.h"
#include "workstation/core/globals.h"

#include <QFileInfo>

namespace {

using platform::automation::Error;

const QString kSource = Fennrow::programTitle();

// The detail follows the text after a colon, as in "Path not found: /x"; an empty detail leaves
// the text alone.
[[noreturn]] void fileError(qint32 number, const QString& text, const QString& detail)
{
    throw Error(number, detail.isEmpty() ? text : text + QStringLiteral(": ") + detail, kSource);
}

void copyWith(platform::automation::Object& copier, const char* method, const QString& server, const QString& local)
{
    QVariantList args{server, local};
    copier.call(QString::fromLatin1(method), args);
}

}  // namespace

namespace glbPublic {

bool RefreshLocalDictionaries(const QString& serverFolder, const QString& localFolder)
{
    static const char* const kCopies[] = {"LocalCopyPhamName",     "LocalCopyDept",         "LocalCopyArea",
                                          "LocalCopyPriceName",    "LocalCopyCountry",      "LocalCopyNation",
                                          "LocalCopyUnitContract", "LocalCopyDiagnosisName", "LocalCopyDiagnosisICD10"};
    try {
        // Created before the folder is tested, so a failure to create the copier is reported even
        // when there is nothing to copy.
        auto copier = platform::automation::createObject(u"Pellary.TransfersFile");
        if (serverFolder.isEmpty())
            return false;
        // One try spans the loop: if the third method throws, two files are already copied, six
        // are not attempted and the result is false.
        for (const char* method : kCopies)
            copyWith(*copier, method, serverFolder, localFolder);
        return true;
    } catch (...) {
        ReportError(CaughtError());
    }
    return false;
}

}  // namespace glbPublic

namespace Maint {

namespace {

void copyDictionaryFiles(bool copierFilesCurrent)
{
    platform::automation::ObjectPtr copier;
    try {
        // A null copier is what turns the steps off, whether the files are current or the creation
        // failed; the ICD10 comparison runs either way.
        if (!copierFilesCurrent)
            copier = platform::automation::createObject(u"Pellary.TransfersFile");
    } catch (...) {
        // ignored like every step: the copies below are skipped without an object
    }
    const QString server = glbPublic::gPubTxtPath;
    if (server.isEmpty())
        return;
    const QString local = Fennrow::programFolder();
    const auto step = [&](const char* method) {
        try {
            if (copier)
                copyWith(*copier, method, server, local);
        } catch (...) {
            // the local file stays as it was; the copies after it still run
        }
    };
    step("LocalCopyPhamName");
    step("LocalCopyPriceName");
    step("LocalCopyDept");
    try {
        CopyFileIfChanged(server + QStringLiteral("\\DiagnosisICD10.TXT"), local + QStringLiteral("\\DiagnosisICD10.TXT"),
                          QStringLiteral("ICD10诊断代码"));
    } catch (...) {
        // a copy that fails leaves the local file as it was; the next copy still runs
    }
    step("LocalCopyArea");
    step("LocalCopyUnitContract");
}

}  // namespace

void CopyDictionaryFiles() { copyDictionaryFiles(false); }

void CopyDictionaryFiles(const QString& refreshedFrom)
{
    // The emptiness test keeps two empty paths from passing as a finished refresh. The match is on
    // exact text, so the same folder spelled differently is copied again.
    copyDictionaryFiles(!refreshedFrom.isEmpty() && refreshedFrom == glbPublic::gPubTxtPath);
}

void CopyFileIfChanged(const QString& serverFile, const QString& localFile, const QString& title)
{
    namespace files = platform::files;
    const auto src = files::resolvePath(serverFile);
    // A folder of that name passes too; -1 is kept for a name that does not resolve or has nothing
    // behind it.
    if (!src || (!files::fileExists(*src) && !files::folderExists(*src)))
        throw Error(-1, QStringLiteral("服务器上未找到[") + title + QStringLiteral("]输入法文件!"), kSource);
    const auto srcTime = files::modificationTime(*src);
    // Stops here so that an unreadable server time can never match an equally unreadable local one
    // below.
    if (!srcTime)
        fileError(75, QStringLiteral("Path/File access error"), *src);

    QString why;
    const auto dst = files::resolvePath(localFile, &why);
    if (!dst)
        fileError(76, QStringLiteral("Path not found"), why);
    // Tests for equality, not for newer: a server file put back to an earlier version is fetched
    // as well.
    if (files::fileExists(*dst) && files::modificationTime(*dst) == srcTime)
        return;

    // A copy beside the local file, with the server file's time, then renamed over it.
    const QFileInfo target(*dst);
    if (!QFileInfo(target.absolutePath()).isDir())
        fileError(76, QStringLiteral("Path not found"), target.absolutePath());
    // Kept in the target's own folder so that the rename stays within one file system; "Dept.TXT"
    // gives ".Dept.TXT.part".
    const QString part = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    if (!files::copyKeepingTime(*src, part, &why)) {
        files::removeFile(part);
        fileError(75, QStringLiteral("Path/File access error"), why);
    }
    // The rename comes last, when content and time are both in place, so the next run finds equal
    // times and skips the file.
    if (!files::renameFile(part, *dst)) {
        files::removeFile(part);
        fileError(75, QStringLiteral("Path/File access error"), *dst);
    }
}

}  // namespace Maint
