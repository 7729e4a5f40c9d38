/*
 * Decides at start-up whether a newer build must replace the running one, notes the running
 * version in the database and adds columns the program needs. Both update checks hand the work to
 * an outside program and end this one only after that program has started; otherwise they return
 * and the start-up goes on. The database parts look before they write and look again, or let the
 * statement itself check, because several workstations may start at the same moment. Their errors
 * are caught here and either reported or taken as "no update", so none of them stops the caller.
 */
#include "workstation/core/update.h"

#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "platform/files/fileops.h"
#include "platform/files/paths.h"
#include "platform/files/programfile.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/messages.h"
#include "platform/seams/programs.h"
#include "platform/settings/appsettings.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace seams = platform::seams;
namespace files = platform::files;

namespace Maint {

namespace {
// A function-local static is built on first use, so the folder can be set or read from other
// static initialisation too. The reference lets SetProgramFilesFolder write to the same string
// that ProgramFilesFolder reads.
QString& programFilesOverride()
{
    static QString folder;
    return folder;
}

// A path that could not be resolved and a file without a readable time both end as nullopt, so the
// caller needs one test for the two.
std::optional<QDateTime> timeOf(const std::optional<QString>& path)
{
    return path ? files::modificationTime(*path) : std::nullopt;
}

}  // namespace

void ShowUpdaterNotStarted(const QString& program)
{
    seams::messageBox(nullptr, seams::Icon::Critical, QStringLiteral("提示"),
                      QStringLiteral("无法启动升级程序:") + program + QStringLiteral("\r\n\r\n") +
                          QStringLiteral("按确定按钮后,将继续运行本地EXE文件."));
}

QString ProgramFilesFolder()
{
    const QString& o = programFilesOverride();
    return o.isEmpty() ? QCoreApplication::applicationDirPath() : o;
}

void SetProgramFilesFolder(const QString& folder) { programFilesOverride() = folder; }

QString ProgramFileName(const QString& baseName) { return files::programFileName(baseName); }

QString ProgramVersionText() { return files::runningProgramVersionText(); }

// Compares modification times, not version numbers: the server's exe must be strictly newer than
// the local one. On that path the local copier is refreshed first, then started, and this program
// ends.
void RunFastCopyUpdate()
{
    using glbPublic::gExeName;
    const QString updateFolder = glbPublic::gPubTxtPath + QStringLiteral("\\hisUpdate\\");
    const QString exe = ProgramFileName(gExeName);
    const QString localFolder = ProgramFilesFolder();
    const QString localProgram = files::joinPath(localFolder, exe);
    const QString localCopier = files::joinPath(localFolder, ProgramFileName(QStringLiteral("FastCopy")));

    const std::optional<QDateTime> serverTime = timeOf(files::resolvePath(updateFolder + exe));
    const std::optional<QDateTime> localTime = files::modificationTime(localProgram);
    // Tested before the local time, so an unreachable update folder is reported even when the
    // local exe has no readable time either.
    if (!serverTime) {
        const QString br = QStringLiteral("\r\n");
        seams::messageBox(nullptr, seams::Icon::Critical, QStringLiteral("提示"),
                          QStringLiteral("没有找到最新的可执行文件:") + updateFolder + exe + br + br +
                              QStringLiteral("原因1:存放最新EXE的服务器或者工作站没有打开;") + br +
                              QStringLiteral("原因2:存放最新EXE的路径错误或者EXE文件不存在;") + br +
                              QStringLiteral("请将此情况通知程序员.") + br + br + br +
                              QStringLiteral("按确定按钮后,将继续运行本地EXE文件."));
        return;
    }
    // Equal times count as up to date: local 10:00 against server 10:00 returns, against server
    // 10:01 goes on. A missing local time also returns, since there is nothing to compare.
    if (!localTime || !(*localTime < *serverTime))
        return;

    // A copier missing from the update folder leaves the local one in place.
    if (auto source = files::resolvePath(updateFolder + ProgramFileName(QStringLiteral("FastCopy"))))
        files::copyKeepingTime(*source, localCopier);
    const QString folder = files::joinPath(*files::resolvePath(updateFolder), QString());
    // The copier gets a single argument of three parts joined by commas: the folder, the exe name
    // and 0. It must not be split into separate arguments.
    if (!seams::startProgram(localCopier, {folder + u',' + exe + QStringLiteral(",0")})) {
        ShowUpdaterNotStarted(localCopier);
        return;
    }
    // Reached only once the copier runs. Windows does not let the file of a running program be
    // overwritten, so this process has to make way.
    seams::endProgram(0);
}

}  // namespace Maint

namespace Common {

void CheckDownloadUpdate()
{
    using glbPublic::gExeName;
    const QString exe = Maint::ProgramFileName(gExeName);
    // The exe is looked for in the current directory, not in ProgramFilesFolder; started from
    // elsewhere, the program skips the check without touching the database.
    if (!files::fileExists(QDir::current().absoluteFilePath(exe)))
        return;
    const QString version = Maint::ProgramVersionText();
    try {
        auto gateway = fennrow_core::NewGateway();
        // The table is looked up in sysobjects first, so a database without sys_update ends
        // quietly here and not through an exception from the next query.
        auto rs = fennrow_core::ExecuteSQLText(
            *gateway, QStringLiteral("select * from hiscomm.dbo.sysobjects where name  ='sys_update' and xtype ='u' "));
        if (!rs->isOpen() || rs->eof())
            return;
        // The updater installs the rows in the order of iNo, so the last one is what it leaves.
        rs = fennrow_core::ExecuteSQLText(*gateway, QStringLiteral("select * from hiscomm.dbo.sys_update where modelname = '") +
                                                        glbPublic::EscapeQuotes(exe) + QStringLiteral("' order by iNo desc"));
        if (!rs->isOpen() || rs->eof())
            return;
        const QString stored = fennrow_core::TrimmedText(*rs, QStringLiteral("Version"));
        // Only equality is tested, not which version is higher. Publishing an older version as the
        // last row therefore sends the workstations back to it.
        if (stored == version)
            return;
        // A version the updater failed to install is not tried again at every start: a newer
        // one, or the update menu, tries again.
        if (platform::settings::getSetting(QStringLiteral("UpDate"), QStringLiteral("FailedVersion"), exe) == stored)
            return;
    } catch (const std::exception&) {
        return;
    }
    // An updater that cannot be started means no update: the start-up goes on silently.
    const QString updater = QDir::current().absoluteFilePath(Maint::ProgramFileName(QStringLiteral("download")));
    if (seams::startProgram(updater, {QStringLiteral("ravod")}, QDir::currentPath()))
        seams::endProgram(0);
}

}  // namespace Common

namespace up_version {

using platform::data::dateLiteral;
using platform::data::textLiteral;

namespace {
QString title() { return QString::fromUtf16(Fennrow::ProgramTitle); }

// The executable's last-modified time as a SQL literal; SQL Server's zero date-time when the
// program was not started from its own folder.
QString executableTime()
{
    // GetFileInfo yields an empty record when the file is not there, and Found then selects the
    // 1900 date, because lastmodify_time is declared not null.
    const VersionFileInfo info =
        GetFileInfo(QDir::current().absoluteFilePath(Maint::ProgramFileName(glbPublic::gExeName)));
    return dateLiteral(info.Found ? info.DateLastModified : QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}
}  // namespace

// Goes one of three ways: an existing row with this version is left alone, one with another
// version is updated, and a missing row or table leads to the insert at the end. Since a repeated
// start writes nothing, firstrun_time stays the first start of the recorded version.
void RecordVersion(const QString& version, const QString& operatorName)
{
    try {
        auto gateway = fennrow_core::NewGateway();
        auto& g = *gateway;
        const QString app = textLiteral(title());
        auto rs = fennrow_core::ExecuteSQLText(g, QStringLiteral("select * from hiscomm.dbo.sysobjects where name ='xt_version' "));
        if (!rs->isOpen() || rs->eof()) {
            // A failed create is forgiven only if the table exists on a second look; otherwise the
            // bare throw passes the create's own error to the outer handler. Either way of success
            // continues with the insert.
            try {
                fennrow_core::ExecuteSQLText(
                    g, QStringLiteral(" create table hiscomm.dbo.xt_version ( \r\n"
                                      " appname varchar (20)  not null,lastmodify_time datetime not null  ,firstrun_time datetime not null,\r\n"
                                      " version  varchar (20 ) not null, operator varchar(20) null )  ON [PRIMARY] "));
            } catch (const std::exception&) {
                // Another workstation starting at the same time may have made it meanwhile.
                rs = fennrow_core::ExecuteSQLText(g, QStringLiteral("select * from hiscomm.dbo.sysobjects where name ='xt_version' "));
                if (!rs->isOpen() || rs->eof())
                    throw;
            }
        } else {
            rs = fennrow_core::ExecuteSQLText(g, QStringLiteral("select * from hiscomm.dbo.xt_version where appname = ") + app);
            if (rs->isOpen() && !rs->eof()) {
                rs = fennrow_core::ExecuteSQLText(g, QStringLiteral("select * from hiscomm.dbo.xt_version where appname = ") +
                                                         app + QStringLiteral(" and version = ") +
                                                         textLiteral(version));
                if (rs->isOpen() && !rs->eof())
                    return;
                // The operator column is not part of this update, so it keeps the name stored when
                // the row was inserted.
                fennrow_core::ExecuteSQLText(g, QStringLiteral("update hiscomm.dbo.xt_version set version = ") +
                                                    textLiteral(version) + QStringLiteral(", lastmodify_time = ") +
                                                    executableTime() +
                                                    QStringLiteral(", firstrun_time = getdate() where appname = ") + app);
                return;
            }
        }
        // Another workstation may have written the title's row meanwhile: one row per title.
        fennrow_core::ExecuteSQLText(
                g, QStringLiteral("insert into hiscomm.dbo.xt_version (appname, lastmodify_time, firstrun_time, version, operator) "
                                  "select ") +
                       app + QStringLiteral(", ") + executableTime() + QStringLiteral(", getdate(), ") +
                       textLiteral(version) + QStringLiteral(", ") + textLiteral(operatorName) +
                       QStringLiteral(" where not exists (select * from hiscomm.dbo.xt_version where appname = ") + app +
                       u')');
    } catch (const std::exception&) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

QString GetVersionText()
{
    try {
        auto gateway = fennrow_core::NewGateway();
        auto rs = fennrow_core::ExecuteSQLText(*gateway, QStringLiteral("select * from hiscomm..xt_version where appname = ") +
                                                             textLiteral(title()));
        // No row is an ordinary answer with its own text; an exception instead falls through to
        // the empty string below the handler, after being reported.
        if (!rs->isOpen() || rs->eof())
            return QStringLiteral("未知版本 ");
        return u'V' + fennrow_core::TrimmedText(*rs, QStringLiteral("version")) + QString(20, u' ') +
               fennrow_core::TrimmedText(*rs, QStringLiteral("operator"));
    } catch (const std::exception&) {
        glbPublic::ReportError(glbPublic::CaughtError(), QStringLiteral("获得版本"));
    }
    return QString();
}

VersionFileInfo GetFileInfo(const QString& path)
{
    VersionFileInfo info;
    if (!files::fileExists(path))
        return info;
    info.FileName = QFileInfo(path).fileName();
    // Found says only that the file exists. A time that cannot be read becomes a null QDateTime
    // and an unreadable size 0, with Found still true.
    info.DateCreated = files::creationTime(path).value_or(QDateTime());
    info.DateLastModified = files::modificationTime(path).value_or(QDateTime());
    info.Size = qint32(files::fileSize(path).value_or(0));
    info.Found = true;
    return info;
}

}  // namespace up_version

namespace ModUpDate {

bool AddColumnIfMissing(const QString& column, const QString& typeText, const QString& table, const QString& database)
{
    // Declared outside the try block so that the handler can still reach the connection and roll
    // back.
    std::shared_ptr<platform::data::Connection> conn;
    try {
        conn = fennrow_core::RequireConnection();
        // An exact name (the column's own collation decides letter case), no LIKE wildcards.
        const QString present = QStringLiteral("select * from ") + database + QStringLiteral(".dbo.syscolumns where name = '") +
                                glbPublic::EscapeQuotes(column) + QStringLiteral("' and id = object_id('") + database +
                                QStringLiteral(".dbo.") + glbPublic::EscapeQuotes(table) + QStringLiteral("')");
        auto exists = [&] {
            auto rs = conn->execute(present);
            return rs->isOpen() && !rs->eof();
        };
        // A column already there needs no write turn; a missing one is looked for again inside
        // the write transaction, so two workstations upgrading at once add it once.
        if (exists())
            return true;
        // The second look has to come after this line: a column added by another workstation since
        // the first look is then seen, and the commit closes a transaction that changed nothing.
        conn->beginTransaction();
        if (!exists()) {
            // The alter and update statements name the table without its database, so the
            // connection must be switched first. They are separate calls because SQL Server checks
            // the column names of a whole batch before running it and would not know the new
            // column yet.
            conn->execute(QStringLiteral(" use ") + database);
            conn->execute(QStringLiteral(" alter table ") + table + QStringLiteral(" add   ") + column + QStringLiteral("  ") +
                          typeText);
            // In SQL Server the default of a newly added nullable column applies to later rows,
            // and existing ones hold NULL. For Fzbz, varchar(1) default('0'), old rows therefore
            // get '' and new ones '0'; ZYFlag is an Int and is not filled.
            if (typeText.toLower().contains(u"varchar"))
                conn->execute(QStringLiteral(" update   ") + table + QStringLiteral(" set ") + column + QStringLiteral("= ''"));
        }
        conn->commitTransaction();
        return true;
    } catch (const std::exception&) {
        // The error is taken before the rollback, which may throw itself. No connection, or a
        // failure before the transaction began, leaves nothing to roll back.
        const glbPublic::ErrorRecord err = glbPublic::CaughtError();
        try {
            if (conn && conn->inTransaction())
                conn->rollbackTransaction();
        } catch (const std::exception&) {
            // the error being reported is the one above; a failed rollback adds nothing
        }
        glbPublic::ReportError(err);
    }
    return false;
}

namespace {
// False until UpgradeSchema has run; each run sets it anew.
bool g_schemaUpToDate = false;

struct Column {
    const char16_t* database;
    const char16_t* table;
    const char16_t* column;
    const char16_t* type;
};

// Whether every column is in place already: one statement that names them all and reads no
// row; false when it fails (a column or a table missing, no connection), and each column is
// then looked at (and reported) alone.
bool allColumnsPresent(const Column* begin, const Column* end)
{
    QStringList tables, names;
    for (const Column* c = begin; c != end; ++c) {
        const QString table = QString::fromUtf16(c->database) + QStringLiteral(".dbo.") + QString::fromUtf16(c->table);
        // Table names are compared without letter case, so outpdoctor and Outpdoctor would share
        // one entry. The index becomes the alias: staff_dict is first in the list, and its passwd,
        // Mzcfq and Jscfq become t0.passwd, t0.Mzcfq and t0.Jscfq.
        qsizetype at = -1;
        for (qsizetype i = 0; i < tables.size() && at < 0; ++i)
            if (tables[i].compare(table, Qt::CaseInsensitive) == 0)
                at = i;
        if (at < 0) {
            at = tables.size();
            tables << table;
        }
        names << QStringLiteral("t%1.%2").arg(at).arg(QString::fromUtf16(c->column));
    }
    // The aliases are appended only now, because the loop above compares bare table names.
    for (qsizetype i = 0; i < tables.size(); ++i)
        tables[i] += QStringLiteral(" t%1").arg(i);
    try {
        auto conn = fennrow_core::RequireConnection();
        // SQL Server resolves the names before it runs the statement, so a missing column fails
        // even though no row qualifies. Without the false condition the comma list would multiply
        // the rows of the tables with each other.
        conn->execute(QStringLiteral("select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                      tables.join(QStringLiteral(", ")) + QStringLiteral(" where 1 = 0"));
        return true;
    } catch (const std::exception&) {
        // each column's own look reports what failed
        return false;
    }
}
}  // namespace

bool SchemaUpToDate() { return g_schemaUpToDate; }

void UpgradeSchema()
{
    // The type text goes into the alter statement as it stands, default included, and the word
    // varchar in it decides whether existing rows are filled.
    static const Column columns[] = {
        {u"hiscomm", u"staff_dict", u"passwd", u"varchar(20) default('')"},
        {u"outpadm", u"clinic_master", u"card_no", u"varchar(30) default('')"},
        {u"outpdoctor", u"outp_sheet_master", u"SplitFlag", u"varchar(4) default('') "},
        {u"hiscomm", u"staff_dict", u"Mzcfq", u"varchar(20) default('')"},
        {u"hiscomm", u"staff_dict", u"Jscfq", u"varchar(20) default('')"},
        {u"Outpdoctor", u"outp_med_rec", u"ZYFlag", u"Int default '0'  "},
        {u"Outpdoctor", u"outp_med_rec", u"Xy", u"varchar(20) default('')"},
        {u"outpadm", u"outp_patient_master", u"Occupation", u"varchar(20) default('')"},
        {u"Outpdoctor", u"outp_med_rec", u"Fzbz", u"varchar(1) default('0')"},
    };
    if (allColumnsPresent(std::begin(columns), std::end(columns))) {
        g_schemaUpToDate = true;
        return;
    }
    bool all = true;
    // The call stands left of && on purpose: with all on the left, the first failure would
    // short-circuit and the remaining columns would not be tried.
    for (const Column& c : columns)
        all = AddColumnIfMissing(QString::fromUtf16(c.column), QString::fromUtf16(c.type), QString::fromUtf16(c.table),
                                 QString::fromUtf16(c.database)) && all;
    g_schemaUpToDate = all;
}

}  // namespace ModUpDate
