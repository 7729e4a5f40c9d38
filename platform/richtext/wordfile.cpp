#include "platform/richtext/wordfile.h"

#include "platform/seams/seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace platform::richtext {

namespace {

constexpr int DefaultLimit = 60000;

QString& programSlot()
{
    static QString program;
    return program;
}

int& limitSlot()
{
    static int limit = DefaultLimit;
    return limit;
}

// The shared profile of this user's conversions.
QString sharedProfile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("Fennrow/office-profile"));
}

// The converter's output without its start-up noise.
QString converterMessage(const QString& output)
{
    QStringList lines;
    for (const QString& line : output.split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.contains(QStringLiteral("javaldx")))
            lines << t;
    }
    return lines.join(u' ');
}

// Converts `input` (a file in `work`) to `format` ("doc:MS Word 97", "rtf:Rich Text Format");
// the converted file's content, or a message.
WordResult convert(QTemporaryDir& work, const QString& input, const QString& inFilter, const QString& format,
                   const QString& extension, QByteArray* out)
{
    WordResult result;
    const QString program = wordConverter();
    if (program.isEmpty()) {
        result.message = QStringLiteral("没有安装Word文档转换程序。");
        return result;
    }
    const QDir dir(work.path());
    dir.mkpath(QStringLiteral("out"));
    dir.mkpath(QStringLiteral("tmp"));
    // The converter's home, settings, cache and runtime folders: all inside the work folder, so
    // that what it keeps beside its profile (settings databases, sockets) goes with the folder.
    for (const char* folder : {"home", "home/.config", "home/.cache", "run"})
        dir.mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QString profile = sharedProfile();
    QDir().mkpath(QFileInfo(profile).path());
    QLockFile lock(profile + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    const bool shared = lock.tryLock(0);
    if (!shared)
        profile = dir.filePath(QStringLiteral("profile"));
    QStringList args = {QStringLiteral("--headless"),
                              QStringLiteral("--invisible"),
                              QStringLiteral("--norestore"),
                              QStringLiteral("--nologo"),
                              QStringLiteral("--nodefault"),
                              QStringLiteral("--nolockcheck"),
                              QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                              QStringLiteral("--convert-to"),
                              format,
                              QStringLiteral("--outdir"),
                              dir.filePath(QStringLiteral("out")),
                              input};
    if (!inFilter.isEmpty())
        args.insert(args.size() - 1, QStringLiteral("--infilter=") + inFilter);
    const int limit = limitSlot();
    const seams::RunResult run =
        seams::runProgram(program, args, limit, work.path(),
                          {QStringLiteral("TMPDIR=") + dir.filePath(QStringLiteral("tmp")),
                           QStringLiteral("HOME=") + dir.filePath(QStringLiteral("home")),
                           QStringLiteral("XDG_CONFIG_HOME=") + dir.filePath(QStringLiteral("home/.config")),
                           QStringLiteral("XDG_CACHE_HOME=") + dir.filePath(QStringLiteral("home/.cache")),
                           QStringLiteral("XDG_RUNTIME_DIR=") + dir.filePath(QStringLiteral("run"))});
    const QString said = converterMessage(run.output);
    QFile converted(dir.filePath(QStringLiteral("out/") + QFileInfo(input).completeBaseName() + u'.' + extension));
    if (!run.started) {
        result.message = QStringLiteral("Word文档转换程序无法启动：") + program;
    } else if (run.timedOut) {
        result.message = QStringLiteral("Word文档转换超过%1秒没有完成，已停止转换程序。").arg(limit / 1000.0);
    } else if (run.crashed) {
        result.message = QStringLiteral("Word文档转换程序意外结束。") + said;
    } else if (run.exitCode != 0 || !converted.exists() || converted.size() == 0) {
        result.message = QStringLiteral("Word文档转换失败：") +
                         (said.isEmpty() ? QStringLiteral("转换程序没有生成文件。") : said);
    } else if (!converted.open(QIODevice::ReadOnly)) {
        result.message = QStringLiteral("Word文档转换的结果读不出: ") + converted.fileName();
    } else {
        *out = converted.readAll();
        result.ok = true;
    }
    if (!result.ok && shared)
        QDir(sharedProfile()).removeRecursively();  // the next conversion starts clean
    return result;
}

// The temporary folder as set: QDir::tempPath() is empty for a TMPDIR that does not exist, and
// a work folder would then be made in the current folder.
QString temporaryFolder()
{
    const QString path = QDir::tempPath();
    return path.isEmpty() ? QDir::cleanPath(qEnvironmentVariable("TMPDIR")) : path;
}

QTemporaryDir workFolder() { return QTemporaryDir(temporaryFolder() + QStringLiteral("/fennrow-word-XXXXXX")); }

// The message of a work folder that cannot be made: the folder it was to go in.
QString workFolderMessage() { return QStringLiteral("临时文件夹建不成: ") + QDir::toNativeSeparators(temporaryFolder()); }

// Why the source cannot be read as a document: missing, not a regular file (a folder, a device,
// a pipe: reading one may never end) or empty; empty when it can.
QString sourceProblem(const QString& source)
{
    const QFileInfo info(source);  // a link is judged by what it points to
    if (!info.exists())
        return QStringLiteral("文件打不开: ") + source;
    if (!info.isFile())
        return QStringLiteral("不是文件: ") + source;
    if (info.size() == 0)
        return QStringLiteral("文件是空的: ") + source;
    return {};
}

}  // namespace

QString wordConverter()
{
    if (!programSlot().isEmpty())
        return QFileInfo(programSlot()).isExecutable() ? programSlot() : QString();
    for (const char* name : {"soffice", "libreoffice"})
        if (const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name)); !found.isEmpty())
            return found;
    return {};
}

void setWordConverter(const QString& program) { programSlot() = program; }

void setWordTimeLimit(int milliseconds) { limitSlot() = milliseconds > 0 ? milliseconds : DefaultLimit; }

WordResult writeWordFile(const QByteArray& rtf, const QString& target)
{
    WordResult result;
    QTemporaryDir work = workFolder();
    if (!work.isValid()) {
        result.message = workFolderMessage();
        return result;
    }
    QFile input(QDir(work.path()).filePath(QStringLiteral("document.rtf")));
    if (!input.open(QIODevice::WriteOnly) || input.write(rtf) != rtf.size()) {
        result.message = QStringLiteral("临时文件写不进: ") + input.fileName();
        return result;
    }
    input.close();
    QByteArray doc;
    result = convert(work, input.fileName(), QStringLiteral("Rich Text Format"), QStringLiteral("doc:MS Word 97"),
                     QStringLiteral("doc"), &doc);
    if (!result.ok)
        return result;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(doc) != doc.size() || !out.commit()) {
        result.ok = false;
        result.message = QStringLiteral("文件写不进: ") + target;
    }
    return result;
}

WordResult readWordFile(const QString& source, QByteArray* rtf)
{
    WordResult result;
    result.message = sourceProblem(source);
    if (!result.message.isEmpty())
        return result;
    QTemporaryDir work = workFolder();
    if (!work.isValid()) {
        result.message = workFolderMessage();
        return result;
    }
    const QString input = QDir(work.path()).filePath(QStringLiteral("document.") + QFileInfo(source).suffix());
    if (!QFile::copy(source, input)) {
        result.message = QStringLiteral("文件打不开: ") + source;
        return result;
    }
    // Read as a Word 97-2003 file only: a damaged one fails instead of coming in as text.
    return convert(work, input, QStringLiteral("MS Word 97"), QStringLiteral("rtf:Rich Text Format"),
                   QStringLiteral("rtf"), rtf);
}

}  // namespace platform::richtext
