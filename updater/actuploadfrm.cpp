/*
 * Leads a publisher through two steps: choosing a file, then comparing it with the stored row and
 * uploading it. Both steps are group boxes in the same grid cell, and which one is shown is the
 * wizard's only record of the current step. Cmd_Next_Click drives the flow: from the first step it
 * goes to ShowComparison, from the second to UploadFile, which packs the file into an archive and
 * writes row and body in one transaction. IsNewFile is set by the comparison but decided afresh
 * during the upload, so the upload doesn't depend on what was shown earlier.
 */
#include "updater/actuploadfrm.h"

#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/files/fileops.h"
#include "platform/files/ziparchive.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "platform/service/literals.h"
#include "updater/actupdatefrm.h"
#include "updater/globals.h"
#include "updater/modcnn.h"
#include "updater/signing.h"

#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Gives a complete SQL literal, quotes included, so callers must not add quotes of their own. Text
// put into the statements below goes through here.
QString q(const QString& text) { return u'\'' + platform::service::SqlText(text) + u'\''; }
QString sqlTime(const QDateTime& t) { return q(platform::service::SqlDate(t)); }
}  // namespace

Act_UploadFrm::Act_UploadFrm(Act_UpdateFrm* list) : QDialog(list), list_(list)
{
    setObjectName(QStringLiteral("Act_UploadFrm"));
    setWindowTitle(QStringLiteral("上传"));
    auto* layout = new QVBoxLayout(this);
    auto* frames = new QGridLayout;
    layout->addLayout(frames);

    Fra_SelectFile = new QGroupBox(QStringLiteral("指定文件"), this);
    Fra_SelectFile->setObjectName(QStringLiteral("Fra_SelectFile"));
    auto* s = new QVBoxLayout(Fra_SelectFile);
    auto* intro = new QLabel(QStringLiteral("在下面的文本框里输入或是通过浏览按钮指定要更新的文件，从而决定是否上传"), Fra_SelectFile);
    intro->setFrameShape(QFrame::Box);
    intro->setWordWrap(true);
    QFont big = intro->font();
    big.setPointSize(12);
    intro->setFont(big);
    s->addWidget(intro);
    s->addWidget(new QLabel(QStringLiteral("指定要更新的文件："), Fra_SelectFile));
    auto* pathRow = new QHBoxLayout;
    Txt_FileName = new QLineEdit(Fra_SelectFile);
    Txt_FileName->setObjectName(QStringLiteral("Txt_FileName"));
    Cmd_Locate = new QPushButton(QStringLiteral("浏览(&B)"), Fra_SelectFile);
    Cmd_Locate->setObjectName(QStringLiteral("Cmd_Locate"));
    pathRow->addWidget(Txt_FileName);
    pathRow->addWidget(Cmd_Locate);
    s->addLayout(pathRow);
    s->addStretch();
    frames->addWidget(Fra_SelectFile, 0, 0);

    Fra_FileCompare = new QGroupBox(QStringLiteral("比较文件"), this);
    Fra_FileCompare->setObjectName(QStringLiteral("Fra_FileCompare"));
    auto* c = new QGridLayout(Fra_FileCompare);
    // Builds one column of the comparison. The label and editor are taken as references to
    // pointers, so the call itself sets the member fields; they are not valid before the two calls
    // to side.
    const auto side = [&](int col, QLabel*& summary, QTextEdit*& remark, const char* labelName, const char* remarkName) {
        c->addWidget(new QLabel(QStringLiteral("摘要:"), Fra_FileCompare), 0, col);
        summary = new QLabel(Fra_FileCompare);
        summary->setObjectName(QString::fromLatin1(labelName));
        summary->setFrameShape(QFrame::Box);
        summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        summary->setMinimumSize(230, 140);
        c->addWidget(summary, 1, col);
        c->addWidget(new QLabel(QStringLiteral("备注:"), Fra_FileCompare), 2, col);
        remark = new QTextEdit(Fra_FileCompare);
        remark->setObjectName(QString::fromLatin1(remarkName));
        remark->setAcceptRichText(false);
        remark->setMaximumHeight(70);
        c->addWidget(remark, 3, col);
    };
    side(0, Lbl_FilePropOld, Txt_FilePropOld, "Lbl_FilePropOld", "Txt_FilePropOld");
    side(1, Lbl_FileProp, Txt_FileProp, "Lbl_FileProp", "Txt_FileProp");
    // The stored remark is there for comparison only; the remark that gets uploaded is the one in
    // Txt_FileProp.
    Txt_FilePropOld->setReadOnly(true);
    Txt_FilePropOld->setEnabled(false);
    // The same cell as Fra_SelectFile, so the two groups take each other's place. One of them must
    // be hidden at any time or they would be drawn over each other.
    frames->addWidget(Fra_FileCompare, 0, 0);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Cmd_prev = new QPushButton(QStringLiteral("上一步(&<)"), this);
    Cmd_prev->setObjectName(QStringLiteral("Cmd_prev"));
    Cmd_Next = new QPushButton(QStringLiteral("下一步(&>)"), this);
    Cmd_Next->setObjectName(QStringLiteral("Cmd_Next"));
    QFont bold = Cmd_Next->font();
    bold.setBold(true);
    Cmd_prev->setFont(bold);
    Cmd_Next->setFont(bold);
    Cmd_Next->setDefault(true);
    Cmd_Cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    buttons->addWidget(Cmd_prev);
    buttons->addWidget(Cmd_Next);
    buttons->addWidget(Cmd_Cancel);
    layout->addLayout(buttons);

    connect(Cmd_Locate, &QPushButton::clicked, this, &Act_UploadFrm::Cmd_Locate_Click);
    connect(Cmd_prev, &QPushButton::clicked, this, &Act_UploadFrm::Cmd_prev_Click);
    connect(Cmd_Next, &QPushButton::clicked, this, &Act_UploadFrm::Cmd_Next_Click);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The wizard opens on the file step; Cmd_Next_Click relies on Fra_SelectFile being the visible
    // group at the start.
    Fra_FileCompare->hide();
    Cmd_prev->setEnabled(false);
    resize(540, 330);
}

// Builds the text with CR between lines and three CRs in front, which push the first line down in
// the box. The caller formats the time because the two sides differ: the chosen file shows date
// and time, the stored one just the date.
QString Act_UploadFrm::Summary(const Mdl_common::FileProperties& p, const QString& time)
{
    const QChar cr = u'\r';
    return QString(3, cr) + QStringLiteral("文件名:    ") + p.FileName + cr + QStringLiteral("版本号:    ") + p.Version + cr +
           QStringLiteral("编译时间:  ") + time + cr + QStringLiteral("文件大小:  ") +
           platform::runtime::Format(QVariant(p.Size), QStringLiteral("###,###,###")) + QStringLiteral("字节");
}

// Keeps the text with its CR separators in store, for summaryOld() and summaryNew(), while the
// label gets a copy with LF as its line breaks. Labels should be set through here so that both
// stay in step.
void Act_UploadFrm::setSummary(QLabel* label, QString& store, const QString& text)
{
    store = text;
    label->setText(QString(text).replace(u'\r', u'\n'));
}

void Act_UploadFrm::Cmd_Locate_Click()
{
    const QString path = platform::seams::openFileName(this, QString(), QString(),
                                                       QStringLiteral("可执行文件(*.exe) (*.exe);;所有文件(*.*) (*)"));
    // An empty path means nothing was chosen, and the path already typed is kept.
    if (!path.isEmpty())
        Txt_FileName->setText(path);
}

void Act_UploadFrm::Cmd_prev_Click()
{
    // The path and the remark typed so far are left alone; going forward again runs the comparison
    // anew.
    Cmd_prev->setEnabled(false);
    Fra_FileCompare->hide();
    Fra_SelectFile->show();
}

// Serves both steps. The path is checked each time, so a file removed while the comparison was on
// screen is caught before the upload starts.
void Act_UploadFrm::Cmd_Next_Click()
{
    const QString path = Txt_FileName->text().trimmed();
    if (path.isEmpty()) {
        Mdl_common::ShowMessage(QStringLiteral("请指定上传文件!"), 0, 3);
        return;
    }
    if (!platform::files::fileExists(path)) {
        Mdl_common::ShowMessage(QStringLiteral("上传文件路径无效!"), 0, 3);
        return;
    }
    // isVisibleTo tells whether the group would show once the dialog does, so the step is
    // recognised even while the dialog itself is not on screen; isVisible would be false then.
    if (Fra_SelectFile->isVisibleTo(this)) {
        Fra_SelectFile->hide();
        Fra_FileCompare->show();
        Cmd_prev->setEnabled(true);
        ShowComparison();
        return;
    }
    // The properties are read again at this point rather than kept from the comparison, so the row
    // describes the file as it is at upload time.
    const Mdl_common::FileProperties props = Mdl_common::GetFileProperties(path);
    if (UploadFile(path, props, Txt_FileProp->toPlainText().trimmed())) {
        Mdl_common::ShowMessage(QStringLiteral("上传文件成功！"), 0, 4);
        // The list is optional, as the constructor's default is null. It is refreshed before the
        // wizard closes.
        if (list_)
            list_->Sub_FillGrid();
        accept();
    } else {
        // The wizard stays open on the comparison step, so the upload can be tried again. When
        // UploadFile caught an exception, its own message has been shown before this one.
        Mdl_common::ShowMessage(QStringLiteral("上传文件失败！"), 0, 1);
    }
}

// Fills both sides. A side without data is cleared, so going back and choosing another file leaves
// no summary of the earlier one.
void Act_UploadFrm::ShowComparison()
{
    IsNewFile = false;
    const QString path = Txt_FileName->text().trimmed();
    const Mdl_common::FileProperties p = Mdl_common::GetFileProperties(path);
    if (p.Found) {
        setSummary(Lbl_FileProp, summaryNew_,
                   Summary(p, platform::runtime::Format(QVariant(p.DateLastModified), QStringLiteral("YYYY-MM-DD HH:MM:SS"))));
    } else {
        setSummary(Lbl_FileProp, summaryNew_, QString());
        Txt_FileProp->clear();
    }
    QString remark;
    const Mdl_common::FileProperties stored = ReadStoredFile(path, remark);
    if (stored.Found) {
        setSummary(Lbl_FilePropOld, summaryOld_,
                   Summary(stored, platform::runtime::Format(QVariant(stored.DateCreated), QStringLiteral("YYYY-MM-DD"))));
        Txt_FilePropOld->setPlainText(remark);
    } else {
        setSummary(Lbl_FilePropOld, summaryOld_, QString());
        Txt_FilePropOld->clear();
    }
}

// Looks up the row for the file's bare name within the project. Found is set last, after the
// fields have been read, so a failure on the way is not reported as a stored file. IsNewFile
// becomes true just when the query ran and gave no row; a missing file, no connection or an error
// leaves it as it was.
Mdl_common::FileProperties Act_UploadFrm::ReadStoredFile(const QString& path, QString& remark)
{
    Mdl_common::FileProperties p;
    if (!platform::files::fileExists(path))
        return p;
    const QString name = QFileInfo(path).fileName();
    auto conn = Mod_cnn::OpenConnection();
    if (!conn)
        return p;
    try {
        auto rs = conn->execute(QStringLiteral("select iNo,ModelName,Version,CreateTime,FileSize,UpdateTimes,Remark from "
                                               "hiscomm.dbo.sys_update where ModelName=") +
                                q(name.trimmed()) + QStringLiteral(" and ProjectName=") + q(download::gProjectName));
        if (!rs->isOpen() || rs->eof()) {
            IsNewFile = true;
            return p;
        }
        p.FileName = rs->text(u"ModelName");
        p.Version = rs->text(u"Version");
        const QVariant v = rs->value(u"CreateTime");
        // The column may arrive as a date value or as text, so anything that is not a QDateTime is
        // converted from its string form.
        const QDateTime created =
            v.typeId() == QMetaType::QDateTime ? v.toDateTime() : platform::runtime::CDate(v.toString());
        // Only the day is kept: a stored time of 14:20 becomes 00:00 of the same day, in both date
        // fields.
        p.DateCreated = p.DateLastModified = QDateTime(created.date(), QTime(0, 0));
        p.Size = rs->value(u"FileSize").toLongLong();
        p.Found = true;
        remark = rs->text(u"Remark").trimmed();
        IsNewFile = false;
    } catch (const std::exception& e) {
        const auto* a = dynamic_cast<const platform::automation::Error*>(&e);
        Mdl_common::ShowMessage(a ? a->description() : QString::fromLocal8Bit(e.what()), 0, 1);
    }
    return p;
}

bool Act_UploadFrm::UploadFile(const QString& path, const Mdl_common::FileProperties& props, const QString& remark)
{
    auto conn = Mod_cnn::OpenConnection();
    if (!conn)
        return false;
    // A named local, so it lasts until the function returns by whichever path; an unnamed
    // temporary would be gone at the end of this line.
    platform::seams::OverrideCursor wait;
    const QString archive = Mdl_common::TmpZipPath();
    // The archive is finished before the transaction begins, so no database lock is held while the
    // file is packed, and a packing failure has nothing to roll back. The signature text for the
    // file is passed along with it.
    if (platform::files::zipFile(path, archive, Signing::SignatureComment(path)) != platform::files::zip_error::Success)
        return false;
    const QString name = q(props.FileName);
    const QString project = q(download::gProjectName);
    // Shared by the lookup, the updates and the select for the body, so they all address the same
    // rows. For a.exe in project P it reads: where ModelName='a.exe' and ProjectName='P'. The
    // leading space is needed, since it is appended directly to a table name or value.
    const QString rows = QStringLiteral(" where ModelName=") + name + QStringLiteral(" and ProjectName=") + project;
    try {
        // The write turn is taken first, so the row is looked for, written and given its body
        // with no other publisher in between: two publishers never make two rows.
        conn->beginTransaction();
        // On SQL Server updlock stops a second publisher from taking the same lock, and holdlock
        // keeps it to the end of the transaction and covers the searched range even when no row
        // exists yet. Without them two publishers could both find nothing and both insert.
        const QString hint =
            conn->road() == platform::data::Road::Odbc ? QStringLiteral(" with (updlock, holdlock)") : QString();
        auto rs = conn->execute(QStringLiteral("select iNo from hiscomm.dbo.sys_update") + hint + rows);
        // Decided again under the lock, because a row may have been added or removed since the
        // comparison was shown.
        IsNewFile = !rs->isOpen() || rs->eof();
        if (IsNewFile) {
            // FileSize is the size of the chosen file, not of the archive that goes into FileBody.
            // The body is left out here and written below.
            conn->execute(QStringLiteral("insert into hiscomm.dbo.sys_update (ProjectName,ModelName,Version,CreateTime,FileSize,"
                                         "UpdateTimes,Remark) values (") +
                          project + u',' + name + u',' + q(props.Version) + u',' + sqlTime(props.DateCreated) + u',' +
                          q(QString::number(props.Size)) + QStringLiteral(",'1',") + q(remark) + u')');
        } else {
            rs = conn->execute(QStringLiteral("select UpdateTimes+1 from hiscomm.dbo.sys_update where ModelName=") + name +
                               QStringLiteral(" order by iNo"));
            // A stored count of 3 comes back as 4. NULL plus 1 stays NULL in SQL, so a row without
            // a count starts at 1.
            const qint64 times = rs->isOpen() && !rs->eof() && !platform::automation::isNull(rs->value(0)) ? rs->value(0).toLongLong() : 1;
            conn->execute(QStringLiteral("update hiscomm.dbo.sys_update set Version=") + q(props.Version) +
                          QStringLiteral(",CreateTime=") + sqlTime(props.DateLastModified) + QStringLiteral(",FileSize=") +
                          q(QString::number(props.Size)) + QStringLiteral(",UpdateTimes=") + q(QString::number(times)) +
                          QStringLiteral(",Remark=") + q(remark) + rows);
        }
        // Inserted and updated rows both pass through here, so the select that follows hands
        // WriteFileToBlob a row whose FileBody is NULL, whatever it held before.
        conn->execute(QStringLiteral("update hiscomm.dbo.sys_update set FileBody=NULL") + rows);
        rs = conn->execute(QStringLiteral("select * from hiscomm.dbo.sys_update") + rows);
        if (!rs->isOpen() || rs->eof() || !Mdl_common::WriteFileToBlob(*rs, archive, QStringLiteral("FileBody"))) {
            // Undoes the row's new version, size and remark too; committing here would leave a row
            // that has no body.
            conn->rollbackTransaction();
            return false;
        }
        conn->commitTransaction();
        return true;
    } catch (const std::exception& e) {
        try {
            // The exception may come from beginTransaction or from the commit or rollback itself,
            // so a rollback is tried only while a transaction is still open.
            if (conn->inTransaction())
                conn->rollbackTransaction();
        } catch (const std::exception&) {
            // the error being shown is the one above; a failed rollback adds nothing
        }
        const auto* a = dynamic_cast<const platform::automation::Error*>(&e);
        Mdl_common::ShowMessage(a ? a->description() : QString::fromLocal8Bit(e.what()), 0, 1);
        return false;
    }
}
