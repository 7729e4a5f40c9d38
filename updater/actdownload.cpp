/*
 * Installs program files kept as zip archives in the sys_update table into the program folder,
 * behind a small progress window, and then starts the program. A timer starts the work once the
 * event loop runs: its handler calls InstallFiles(), which locks the folder and goes through the
 * rows. For each row RunFileStep() backs up the old file (1), unpacks, checks and renames the new
 * one into place (2), and clears up (3), with the archive handed over at Mdl_common::TmpZipPath().
 * Installed and failed versions are noted in the settings.
 */
#include "updater/actdownload.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/files/fileops.h"
#include "platform/files/ziparchive.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "platform/service/literals.h"
#include "platform/settings/appsettings.h"
#include "updater/globals.h"
#include "updater/mdlcommon.h"
#include "updater/modcnn.h"
#include "updater/signing.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace seams = platform::seams;
namespace files = platform::files;

namespace {

QString title() { return QString::fromUtf16(download::ProgramTitle); }

void showError(const QString& text)
{
    seams::messageBox(nullptr, seams::Icon::None, title(), text);
}

// An automation Error brings its own description; what() of any other exception is read as local
// 8-bit text.
QString errorText(const std::exception& e)
{
    if (const auto* a = dynamic_cast<const platform::automation::Error*>(&e))
        return a->description();
    return QString::fromLocal8Bit(e.what());
}

// A second name for the file's bytes: a hard link where the file system has them, else a copy.
bool linkOrCopy(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    // A link is enough for a backup because the new file arrives by rename: the old bytes are not
    // overwritten and stay reachable under the second name. Neither link() nor QFile::copy()
    // replaces an existing target, so the caller has to remove an old backup first.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
#endif
    return QFile::copy(from, to);
}

// Makes a rename in the folder last across a power cut.
void syncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    // On POSIX systems a rename changes the folder, so it is the folder that needs the fsync. One
    // that cannot be opened is passed over.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

QString timeText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString().trimmed();
}

}  // namespace

// Builds the window and starts the timer that sets off the install. WA_DeleteOnClose means the
// object must be created with new and not be used after close().
Act_Download::Act_Download(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Act_Download"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    const auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: blue"));
        layout->addWidget(l);
        return l;
    };
    const auto bar = [&](const char* name) {
        auto* b = new QProgressBar(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setTextVisible(false);
        b->setValue(0);
        layout->addWidget(b);
        return b;
    };
    Lbl_Main = label("Lbl_Main", QStringLiteral("文件下载进度:"));
    PrgBarMain = bar("PrgBarMain");
    Lbl_Sub = label("Lbl_Sub", QStringLiteral("正在下载:"));
    PrgBarSub = bar("PrgBarSub");
    lblMsg = label("lblMsg", QStringLiteral("正在下载:"));
    setFixedSize(420, 150);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The short delay lets the window appear before InstallFiles() keeps the event loop busy.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Act_Download::Timer1_Timer);
    Timer1->start();
}

// Brings byte counts down to progress bar units. A total of 160,000,000 bytes gives 160,000,000 /
// 5 / 32000 = 1000, and a file of 16,000,000 bytes then gets a bar of 16,000,000 / 5 / 1000 =
// 3200. A total of 0 would give 0, so the result is raised to 1, because InstallFiles() divides by
// it.
qint32 Act_Download::ScaleFor(qint64 totalSize)
{
    return std::max<qint32>(1, platform::runtime::CLng(double(totalSize) / 5 / 32000));
}

// Replaces the last extension: app.exe gives app.bak and data.tar.gz gives data.tar.bak. A name
// whose only dot comes first keeps it whole, so .conf gives .conf.bak. Names that differ only in
// the extension share one backup name.
QString Act_Download::BackupName(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    return QDir(info.path()).filePath(base + QStringLiteral(".bak"));
}

void Act_Download::Timer1_Timer()
{
    // Stopped before anything else: processEvents() and the message boxes run the event loop,
    // where a repeating timer would start a second install inside the first.
    Timer1->stop();
    QCoreApplication::processEvents();
    const bool ok = InstallFiles();
    QCoreApplication::processEvents();
    // With no rows to install the result is true as well, so the count keeps the success message
    // away when nothing was changed.
    if (ok && installed_ > 0)
        seams::messageBox(nullptr, seams::Icon::None, title(), QStringLiteral("更新成功!"));
    const QString folder = download::ProgramFolder();
    const QString program = QDir(folder).filePath(ExeFileName);
    // Does not depend on ok: after a failed update the program still starts, if its file is there.
    if (!ExeFileName.isEmpty() && files::fileExists(program))
        seams::startProgram(program, {}, folder);
    close();
}

// Returns true when no row failed, which includes finding no rows. A row that fails is recorded
// and the next one is tried; an exception ends the whole run.
bool Act_Download::InstallFiles()
{
    installed_ = 0;
    auto conn = Mod_cnn::OpenConnection();
    if (!conn)
        return false;
    // Only this command line selects the main program here; otherwise ExeFileName keeps the value
    // it had.
    if (download::gCommandLine == QStringLiteral("ravod"))
        ExeFileName = download::MainProgramFile();
    const QString folder = download::ProgramFolder();
    const QString lockPath = QDir(folder).filePath(QStringLiteral("download.lock"));
    QLockFile lock(lockPath);
    lock.setStaleLockTime(0);  // a live updater keeps its turn however long it installs
    // A lock whose holder died is taken over. One killed while it was writing the file names
    // no holder at all: after a few seconds it counts as left behind, not as being written.
    auto leftHalfWritten = [&] {
        qint64 pid = 0;
        QString host, app;
        const QFileInfo info(lockPath);
        return info.exists() && !lock.getLockInfo(&pid, &host, &app) &&
               info.lastModified().msecsTo(QDateTime::currentDateTime()) > 5000;
    };
    // Waits in rounds of 500 ms for as long as another updater holds the lock. Only a different
    // error, such as a folder without write permission, gives up.
    while (!lock.tryLock(500)) {
        if (lock.error() != QLockFile::LockFailedError) {
            showError(QStringLiteral("程序目录不能写入: ") + QDir::toNativeSeparators(folder));
            return false;
        }
        if (leftHalfWritten())
            lock.removeStaleLockFile();
    }
    bool allInstalled = true;
    QString row;
    try {
        const QString condition =
            QStringLiteral(" and ModelName='") + platform::service::SqlText(ExeFileName) + u'\'';
        // Size and count are fetched ahead of the rows, because the scale and the "n/count" label
        // need the totals before the first file.
        auto rs = conn->execute(
            QStringLiteral("SELECT isnull(SUM(FileSize),0),COUNT(1) FROM hiscomm.dbo.sys_update WHERE 1=1 ") + condition);
        qint64 count = 0;
        glScale = 1;
        if (rs->isOpen() && !rs->eof()) {
            glScale = ScaleFor(rs->value(0).toLongLong());
            count = rs->value(1).toLongLong();
        }
        lblMsg->setText(QStringLiteral("正在下载..."));
        PrgBarMain->setMaximum(32000);
        rs = conn->execute(QStringLiteral("SELECT * FROM hiscomm.dbo.sys_update WHERE 1=1 ") + condition);
        if (rs->isOpen()) {
            // Rows of one name are installed in the order they were published, so the last one
            // is what stays: the one the main program compares itself with.
            rs->setSort(QStringLiteral("iNo"));
            qint64 n = 0;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                ++n;
                const QString fileName = rs->text(u"ModelName").trimmed();
                row = fileName;
                version_ = rs->text(u"Version").trimmed();
                QString err;
                // The result is not used: a failed backup has already been shown to the user, and
                // step 2 does not read the backup.
                RunFileStep(fileName, 1, err);
                PrgBarSub->setMaximum(int(float(rs->value(u"FileSize").toLongLong()) / 5 / float(glScale)));
                Lbl_Main->setText(QStringLiteral("文件下载进度:") + QString(36, u' ') + QString::number(n) + u'/' +
                                  QString::number(count));
                Lbl_Sub->setText(QStringLiteral("正在下载:") + QString(32, u' ') + fileName);
                lblMsg->setText(QStringLiteral("正在下载...") + fileName);
                // repaint() draws at once; update() would wait for the event loop, which does not
                // run between these steps.
                Lbl_Main->repaint();
                Lbl_Sub->repaint();
                lblMsg->repaint();
                // Marks this version of the file as failed. The mark stays in the settings until a
                // later install of the same file succeeds and deletes it.
                const auto failed = [&] {
                    allInstalled = false;
                    platform::settings::saveSetting(title(), QStringLiteral("FailedVersion"), fileName, version_);
                };
                // Writes the archive that step 2 unpacks, so it has to come first. This call only
                // returns false, so the message is shown here, while RunFileStep() shows its own.
                if (!Mdl_common::SaveBlobToZipFile(*rs, QStringLiteral("FileBody"))) {
                    err = files::zipErrorText(files::zip_error::Damaged);
                    showError(err);
                    failed();
                    continue;
                }
                if (!RunFileStep(fileName, 2, err)) {
                    failed();
                    continue;
                }
                PrgBarSub->setValue(PrgBarSub->maximum());
                RunFileStep(fileName, 3, err);
                // The version is recorded only after step 2 has put the file in place, so a failed
                // row leaves the recorded version as it was.
                platform::settings::saveSetting(fileName, QStringLiteral("UpDate_VERSION"), fileName, version_);
                platform::settings::saveSetting(fileName, QStringLiteral("Modify_Time"), fileName,
                                                timeText(rs->value(u"CreateTime")));
                platform::settings::deleteSetting(title(), QStringLiteral("FailedVersion"), fileName);
                ++installed_;
                PrgBarSub->setValue(0);
            }
        }
    } catch (const std::exception& e) {
        showError(errorText(e));
        // row is still empty if a query failed before the first record; then there is no file to
        // mark.
        if (!row.isEmpty())
            platform::settings::saveSetting(title(), QStringLiteral("FailedVersion"), row, version_);
        allInstalled = false;
    }
    PrgBarMain->setValue(32000);
    return allInstalled;
}

// Carries out one of the three steps for a file. On failure it has already shown the message,
// fills errorText and returns false, so callers need not report it again. The paths are worked out
// anew from fileName on each call, which is how step 3 finds the backup made in step 1.
bool Act_Download::RunFileStep(const QString& fileName, int step, QString& errorText)
{
    const QString folder = download::ProgramFolder();
    const QString path = QDir(folder).filePath(fileName);
    const QString backup = BackupName(path);
    const auto fail = [&](const QString& why) {
        errorText = why;
        showError(why);
        return false;
    };
    switch (step) {
    case 1:
        // On a first install there is no old file to back up.
        if (!files::fileExists(path))
            return true;
        if (QFileInfo::exists(backup) && !QFile::remove(backup))
            return fail(QStringLiteral("不能删除备份文件: ") + QDir::toNativeSeparators(backup));
        if (!linkOrCopy(path, backup))
            return fail(QStringLiteral("不能备份文件: ") + QDir::toNativeSeparators(path));
        return true;
    case 2: {
        const QString archive = Mdl_common::TmpZipPath();
        // The new file is unpacked beside its target, app.exe as .app.exe.new, so the rename stays
        // within one folder and the target keeps its old content until then.
        const QString temp = QDir(folder).filePath(u'.' + fileName + QStringLiteral(".new"));
        QString why;
        if (files::extractSingleEntry(archive, fileName, temp, &why) != files::zip_error::Success)
            return fail(why);
        // With a key configured, the signature in the archive's comment is checked against the
        // unpacked file. This has to come before the rename, so that a rejected file is deleted
        // without ever taking the program's name.
        if (const std::optional<QByteArray> key = Signing::ConfiguredPublicKey()) {
            if (!Signing::Verify(temp, files::archiveComment(archive), *key)) {
                QFile::remove(temp);
                return fail(QStringLiteral("文件签名无效，未安装: ") + fileName);
            }
        }
        const QFileDevice::Permissions executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther;
        // A replaced file hands its permissions on to the new one; a new name gets 0755. They are
        // set before the rename, so the file has them from the moment it appears under its final
        // name.
        const QFileDevice::Permissions mode = files::fileExists(path) ? QFile::permissions(path) : executable;
        if (!QFile::setPermissions(temp, mode) || !files::renameFile(temp, path)) {
            QFile::remove(temp);
            return fail(files::zipErrorText(files::zip_error::CannotWrite) + u' ' + QDir::toNativeSeparators(path));
        }
        syncFolder(folder);
        return true;
    }
    case 3: {
        const QString archive = Mdl_common::TmpZipPath();
        // Runs only after the new file is in place; until then the backup still holds the old
        // version.
        if (QFileInfo::exists(backup) && !QFile::remove(backup))
            return fail(QStringLiteral("不能删除备份文件: ") + QDir::toNativeSeparators(backup));
        if (QFileInfo::exists(archive) && !QFile::remove(archive))
            return fail(QStringLiteral("不能删除文件: ") + QDir::toNativeSeparators(archive));
        return true;
    }
    default:
        return true;
    }
}
