/*
 * Shows the rows of hiscomm.dbo.sys_update that belong to one project and opens the upload wizard
 * over them. The constructor builds the widgets, makes sure the table exists, sets up the grid's
 * title row and only then fills the list, because the fill queries the table. Creating the table
 * and filling the grid each open a connection of their own, and both return quietly when none can
 * be had. The wizard is handed this window, so a successful upload refreshes the list through
 * Sub_FillGrid.
 */
#include "updater/actupdatefrm.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/desktop/grid.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "platform/service/literals.h"
#include "updater/actuploadfrm.h"
#include "updater/globals.h"
#include "updater/mdlcommon.h"
#include "updater/modcnn.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The cast is made on a pointer, so an exception of another type gives null instead of throwing
// and falls through to what(), which is read in the local 8-bit encoding.
QString describe(const std::exception& e)
{
    if (const auto* a = dynamic_cast<const platform::automation::Error*>(&e))
        return a->description();
    return QString::fromLocal8Bit(e.what());
}
}  // namespace

Act_UpdateFrm::Act_UpdateFrm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Act_UpdateFrm"));
    // Closing the window deletes it, so it must be created with new and not touched after it is
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("上传主界面"));
    auto* layout = new QVBoxLayout(this);
    vsFGd_FileLst = new platform::desktop::Grid(this);
    vsFGd_FileLst->setObjectName(QStringLiteral("vsFGd_FileLst"));
    vsFGd_FileLst->setEditable(false);
    layout->addWidget(vsFGd_FileLst);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Cmd_Update = new QPushButton(QStringLiteral("上传(&U)"), this);
    Cmd_Update->setObjectName(QStringLiteral("Cmd_Update"));
    Cmd_Quit = new QPushButton(QStringLiteral("退出(&X)"), this);
    Cmd_Quit->setObjectName(QStringLiteral("Cmd_Quit"));
    buttons->addWidget(Cmd_Update);
    buttons->addWidget(Cmd_Quit);
    layout->addLayout(buttons);
    connect(Cmd_Update, &QPushButton::clicked, this, &Act_UpdateFrm::Cmd_Update_Click);
    connect(Cmd_Quit, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(720, 420);
    // Centring uses rect(), so it has to come after setFixedSize.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    EnsureUpdateTable();
    vsFGd_FileLst->setFormatString(FormatText());
    vsFGd_FileLst->setRowHeight(0, 400);
    // Column 0 holds iNo; zero width keeps the row's number in the grid without showing it.
    vsFGd_FileLst->setColWidth(0, 0);
    Sub_FillGrid();
}

QString Act_UpdateFrm::FormatText()
{
    return QStringLiteral("|^    模块名称     |^版本                           |^创建时间   |^文件大小  |^备注                   ");
}

QString Act_UpdateFrm::CreateTableStatement()
{
    // FileBody allows NULL because the wizard inserts a row first and writes its body afterwards.
    // No constraint makes ProjectName and ModelName unique together; that rule is kept by the
    // transaction in Act_UploadFrm::UploadFile.
    return QStringLiteral(
        "CREATE TABLE [sys_Update] (\r\n"
        "\t[iNo] [int] IDENTITY (1, 1) NOT NULL ,\r\n"
        "\t[ProjectName] [varchar] (50) COLLATE Chinese_PRC_CI_AS NOT NULL ,\r\n"
        "\t[ModelName] [varchar] (50) COLLATE Chinese_PRC_CI_AS NOT NULL ,\r\n"
        "\t[Version] [varchar] (50) COLLATE Chinese_PRC_CI_AS NOT NULL ,\r\n"
        "\t[CreateTime] [datetime] NOT NULL ,\r\n"
        "\t[FileSize] [bigint] NOT NULL ,\r\n"
        "\t[UpdateTimes] [int] NULL ,\r\n"
        "\t[FileBody] [image] NULL ,\r\n"
        "\t[Remark] [varchar] (80) COLLATE Chinese_PRC_CI_AS NULL \r\n"
        ") ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]");
}

// Looks the table up and creates it inside one transaction. A failure is rolled back and shows no
// message here.
void Act_UpdateFrm::EnsureUpdateTable()
{
    auto conn = Mod_cnn::OpenConnection();
    if (!conn)
        return;
    try {
        conn->beginTransaction();
        auto rs = conn->execute(u"select * from hiscomm.dbo.sysobjects where name='sys_update'  and xtype='u'");
        if (!rs->isOpen() || rs->eof()) {
            // The CREATE TABLE statement names no database, so this connection must be switched to
            // hiscomm first or the table would land in whichever database is current.
            conn->execute(u"use hiscomm ");
            conn->execute(CreateTableStatement());
        }
        conn->commitTransaction();
    } catch (const std::exception&) {
        try {
            if (conn->inTransaction())
                conn->rollbackTransaction();
        } catch (const std::exception&) {
            // the table stays as it was; a failed rollback adds nothing
        }
    }
}

void Act_UpdateFrm::Sub_FillGrid()
{
    using platform::runtime::Format;
    auto conn = Mod_cnn::OpenConnection();
    if (!conn)
        return;
    try {
        const QString project = platform::service::SqlText(download::gProjectName);
        auto rs = conn->execute(QStringLiteral("select count(*) as count1 from hiscomm.dbo.sys_update WHERE ProjectName='") +
                                project + u'\'');
        // The count sizes the grid before the rows are read. A result that is closed or empty
        // counts as 0, which leaves just the title row.
        const int count = rs->isOpen() && !rs->eof() ? rs->value(u"Count1").toInt() : 0;
        rs = conn->execute(QStringLiteral("select iNo,ModelName,Version,CreateTime,FileSize,UpdateTimes,Remark from "
                                          "hiscomm.dbo.sys_update where ProjectName='") +
                           project + u'\'');
        auto& g = *vsFGd_FileLst;
        // Shrinking to the title row first drops the old entries, so a refresh can't leave earlier
        // text in the reused rows.
        g.setRows(1);
        g.setRows(count + 1);
        int row = 1;
        // The second query may return more rows than were counted if somebody publishes in
        // between; the row <= count test keeps the writes inside the grid.
        for (; rs->isOpen() && !rs->eof() && row <= count; rs->moveNext(), ++row) {
            g.setTextMatrix(row, 0, rs->text(u"iNo"));
            g.setTextMatrix(row, 1, rs->text(u"ModelName"));
            g.setTextMatrix(row, 2, rs->text(u"Version"));
            g.setTextMatrix(row, 3, Format(rs->value(u"CreateTime"), QStringLiteral("YYYY-MM-DD")));
            g.setTextMatrix(row, 4, Format(rs->value(u"FileSize"), QStringLiteral("###,###,###")));
            g.setTextMatrix(row, 5, rs->text(u"Remark").trimmed());
        }
        // The titles' widths, widened where a value would not fit.
        for (int col = 1; col < g.cols(); ++col) {
            // Fitting to contents can also narrow a column, so the earlier width is kept for
            // comparison: 120 against a fitted 80 stays 120, against 150 it becomes 150. The loop
            // starts at 1 so that the hidden column 0 stays hidden.
            const int width = g.columnWidth(col);
            g.resizeColumnToContents(col);
            g.setColumnWidth(col, std::max(width, g.columnWidth(col)));
        }
    } catch (const std::exception& e) {
        // An error in either query leaves the previous list standing, since the grid is cleared
        // after both; an error while reading rows leaves those filled so far.
        Mdl_common::ShowMessage(describe(e), 0, 1);
    }
}

void Act_UpdateFrm::Cmd_Update_Click()
{
    // The wizard is a child of this window and would otherwise live as long as it does, so it is
    // deleted as soon as the modal run ends.
    auto* wizard = new Act_UploadFrm(this);
    platform::seams::showModal(wizard);
    delete wizard;
}
