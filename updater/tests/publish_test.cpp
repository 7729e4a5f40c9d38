// Publish mode: the list window, the upload wizard and storing a file in one transaction.
#include "installfixture.h"

#include "platform/desktop/grid.h"
#include "platform/files/fileops.h"
#include "platform/files/ziparchive.h"
#include "platform/runtime/format.h"
#include "updater/actupdatefrm.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

using namespace updatertest;
namespace seams = platform::seams;

namespace {
// Checks publishing from both ends: the upload wizard and list window act on the test store, and
// the fixture reads the table back on its own. A test stages a sample program under a chosen name,
// uploads it, and compares the row and the unpacked body with the source file. The wizard test
// also passes the list window in and expects it to be filled again after the store. Message boxes
// and file dialogs go through the session, which supplies the answers and records what was shown.
class PublishTest : public InstallTest {
protected:
    // The time is held as text to the second, so it compares directly with a formatted file time.
    struct Row {
        QString project, model, version, created;
        qint64 size;
        int times;
        QString remark;
    };
    // Queries the store anew on each call, ordered by iNo, so index 0 is the row with the lowest
    // number.
    QList<Row> rows()
    {
        QList<Row> out;
        auto rs = query(QStringLiteral("select * from hiscomm.dbo.sys_update order by iNo"));
        // The open check comes first, so a result that is not open gives an empty list and is
        // never asked for its end.
        for (; rs->isOpen() && !rs->eof(); rs->moveNext())
            out.append({rs->text(u"ProjectName"), rs->text(u"ModelName"), rs->text(u"Version"),
                        rs->value(u"CreateTime").toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        rs->value(u"FileSize").toLongLong(), rs->value(u"UpdateTimes").toInt(), rs->text(u"Remark")});
        return out;
    }
    // The file stored in the first row, unpacked.
    QByteArray storedFile(const QString& name)
    {
        auto rs = query(QStringLiteral("select * from hiscomm.dbo.sys_update order by iNo"));
        // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(Mdl_common::SaveBlobToZipFile(*rs, QStringLiteral("FileBody")));
        const QString out = platform::testing::homeDir() + QStringLiteral("/stored");
        EXPECT_EQ(platform::files::extractSingleEntry(Mdl_common::TmpZipPath(), name, out), 0);
        // Removed so that a later check for a leftover archive tests the upload and not this
        // helper.
        QFile::remove(Mdl_common::TmpZipPath());
        return bytesOf(out);
    }
    // Uses the same pattern as the created field of a row; the two must stay alike for the
    // comparisons to hold.
    static QString text(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
};
}  // namespace

TEST_F(PublishTest, InsertThenReplaceTheRowOfTheProject)
{
    // The quote in the name, and those in the remark below, must reach the table unchanged and not
    // end an SQL string.
    const QString path = stage(oldSample(), QStringLiteral("O'Brien"));
    const Mdl_common::FileProperties first = Mdl_common::GetFileProperties(path);
    Act_UploadFrm wizard;
    ASSERT_TRUE(wizard.UploadFile(path, first, QStringLiteral("first 'one'")));
    EXPECT_TRUE(wizard.IsNewFile);
    // The upload packs into a temporary archive and must remove it when it is done.
    EXPECT_FALSE(QFile::exists(Mdl_common::TmpZipPath()));
    ASSERT_EQ(rows().size(), 1);
    Row r = rows()[0];
    EXPECT_EQ(r.project, QStringLiteral("hiscomm"));
    EXPECT_EQ(r.model, QStringLiteral("O'Brien"));
    EXPECT_EQ(r.version, QStringLiteral("0006.0000.0000.0460"));
    EXPECT_EQ(r.created, text(first.DateCreated));
    // The stored size is that of the program itself, not of the packed archive.
    EXPECT_EQ(r.size, first.Size);
    EXPECT_EQ(r.times, 1);
    EXPECT_EQ(r.remark, QStringLiteral("first 'one'"));
    EXPECT_EQ(storedFile(QStringLiteral("O'Brien")), bytesOf(oldSample()));

    // Again, a newer build, the name in other letters: the same row, counted and re-timed.
    const QString again = stage(newSample(), QStringLiteral("o'brien"));
    // A fixed time far from the moment of staging shows which file time is used: a first upload
    // records the creation time, a replacement the modification time.
    const QDateTime modified(QDate(2025, 3, 4), QTime(5, 6, 7));
    ASSERT_TRUE(platform::files::setModificationTime(again, modified));
    ASSERT_TRUE(wizard.UploadFile(again, Mdl_common::GetFileProperties(again), QString()));
    EXPECT_FALSE(wizard.IsNewFile);
    ASSERT_EQ(rows().size(), 1);
    r = rows()[0];
    EXPECT_EQ(r.version, QStringLiteral("0007.0001.0000.0012"));
    EXPECT_EQ(r.created, text(modified));
    EXPECT_EQ(r.size, QFileInfo(newSample()).size());
    // The counter goes from 1 to 2 on the same row, and the empty remark replaces the earlier one.
    EXPECT_EQ(r.times, 2);
    EXPECT_EQ(r.remark, QString());
    EXPECT_EQ(storedFile(QStringLiteral("o'brien")), bytesOf(newSample()));
    EXPECT_FALSE(QFile::exists(Mdl_common::TmpZipPath()));
}

TEST_F(PublishTest, AFailedStoreChangesNothing)
{
    // Puts a good row in place first, so there is something that the refused upload could spoil.
    ASSERT_TRUE(publish(oldSample(), download::MainProgramFile(), QStringLiteral("kept")));
    const QString path = stage(newSample(), download::MainProgramFile());
    Act_UploadFrm wizard;
    // a remark longer than its column: the statement is refused inside the transaction
    EXPECT_FALSE(wizard.UploadFile(path, Mdl_common::GetFileProperties(path), QString(81, u'r')));
    // Version, remark and body are checked together, since a partly undone store could leave a new
    // value in just one of them.
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].version, QStringLiteral("0006.0000.0000.0460"));
    EXPECT_EQ(rows()[0].remark, QStringLiteral("kept"));
    EXPECT_EQ(storedFile(download::MainProgramFile()), bytesOf(oldSample()));
    ASSERT_EQ(session.messages().size(), 1);  // the error, by the publisher's message box
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("系统管理"));
}

TEST_F(PublishTest, TheListShowsTheProjectsRowsFormatted)
{
    Act_UpdateFrm empty;
    EXPECT_EQ(empty.vsFGd_FileLst->rows(), 1);  // the title row only
    EXPECT_EQ(empty.vsFGd_FileLst->textMatrix(0, 1), QStringLiteral("    模块名称     "));
    // Column 0 holds iNo and is hidden by its zero width, so the visible columns start at 1.
    EXPECT_EQ(empty.vsFGd_FileLst->colWidth(0), 0);

    // The third row belongs to another project and must be left out, which gives three grid rows:
    // the titles and two files.
    run(QStringLiteral(
        "insert into sys_update (ProjectName, ModelName, Version, CreateTime, FileSize, UpdateTimes, Remark) values "
        "('hiscomm', 'Fennrow', '0001.0000.0000.0000', '2024-05-06 07:08:09', 1234567, 3, ' note  '),"
        "('hiscomm', 'empty', '-1', '2023-12-31 00:00:00', 0, 1, NULL),"
        "('other', 'elsewhere', '1', '2023-12-31 00:00:00', 5, 1, NULL);"));
    Act_UpdateFrm list;
    const auto& g = *list.vsFGd_FileLst;
    ASSERT_EQ(g.rows(), 3);
    // The time is cut from the date, 1234567 is grouped as 1,234,567 and the remark loses its
    // outer blanks. A size of 0 and a NULL remark both show as empty cells.
    const QStringList expected[] = {{QStringLiteral("Fennrow"), QStringLiteral("0001.0000.0000.0000"), QStringLiteral("2024-05-06"),
                                     QStringLiteral("1,234,567"), QStringLiteral("note")},
                                    {QStringLiteral("empty"), QStringLiteral("-1"), QStringLiteral("2023-12-31"), QString(), QString()}};
    // Grid row 0 is the titles and column 0 is iNo, so both indexes are one ahead of the expected
    // table.
    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 5; ++col)
            EXPECT_EQ(g.textMatrix(row, col), expected[row - 1][col - 1]) << row << ',' << col;
    EXPECT_FALSE(g.textMatrix(1, 0).isEmpty());  // iNo, in the hidden column
}

TEST_F(PublishTest, TheListCreatesAMissingTable)
{
    run(QStringLiteral("drop table sys_update;"));
    // Recording must start before the window exists, because the table is created while the window
    // is being constructed.
    platform::data::StatementRecording recording;
    Act_UpdateFrm list;
    const QStringList statements = recording.statements();
    EXPECT_TRUE(statements.contains(QStringLiteral("use hiscomm ")));
    EXPECT_TRUE(statements.contains(Act_UpdateFrm::CreateTableStatement()));
    EXPECT_TRUE(session.messages().isEmpty());
    auto rs = query(QStringLiteral("select * from hiscomm.dbo.sys_update"));
    // The nine are iNo, ProjectName, ModelName, Version, CreateTime, FileSize, UpdateTimes, Remark
    // and FileBody.
    EXPECT_EQ(rs->fieldCount(), 9);
    // A real upload shows that the new table can be written to, not just that it is there.
    ASSERT_TRUE(publish(newSample()));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].times, 1);
}

TEST_F(PublishTest, TheWizardChoosesComparesAndStores)
{
    // Declared before the wizard, so it is destroyed after it and the wizard's pointer stays
    // valid.
    Act_UpdateFrm listWindow;
    Act_UpdateFrm* list = &listWindow;
    Act_UploadFrm w(list);
    EXPECT_FALSE(w.Cmd_prev->isEnabled());
    EXPECT_TRUE(w.Cmd_Next->isDefault());

    // The box is still empty here, which gives the first message; the path that does not exist
    // gives the second. Neither click leaves step 1.
    w.Cmd_Next_Click();
    w.Txt_FileName->setText(QStringLiteral("/nonexistent/Fennrow"));
    w.Cmd_Next_Click();
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("请指定上传文件!"));
    EXPECT_EQ(session.messages()[1].text, QStringLiteral("上传文件路径无效!"));
    EXPECT_EQ(session.messages()[1].icon, seams::Icon::Exclamation);

    const QString path = stage(newSample(), download::MainProgramFile());
    session.answerFileDialog(QString());  // cancelled: the box keeps its text
    w.Cmd_Locate_Click();
    EXPECT_EQ(w.Txt_FileName->text(), QStringLiteral("/nonexistent/Fennrow"));
    // The answer has to be set before the click, since the dialog is answered inside it.
    session.answerFileDialog(path);
    w.Cmd_Locate_Click();
    EXPECT_EQ(w.Txt_FileName->text(), path);

    w.Cmd_Next_Click();  // to step 2
    EXPECT_FALSE(w.Fra_SelectFile->isVisibleTo(&w));
    EXPECT_TRUE(w.Fra_FileCompare->isVisibleTo(&w));
    EXPECT_TRUE(w.Cmd_prev->isEnabled());
    // The table holds no row for this file yet, so the compare step has no old side to show.
    EXPECT_TRUE(w.IsNewFile);
    const Mdl_common::FileProperties p = Mdl_common::GetFileProperties(path);
    // The lines of the summary are parted by a lone carriage return, and the new file's time is
    // shown to the second.
    EXPECT_EQ(w.summaryNew(), QStringLiteral("\r\r\r文件名:    Fennrow\r版本号:    0007.0001.0000.0012\r编译时间:  %1\r文件大小:  %2字节")
                                  .arg(p.DateLastModified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                       platform::runtime::Format(QVariant(p.Size), QStringLiteral("###,###,###"))));
    EXPECT_TRUE(w.summaryOld().isEmpty());

    w.Txt_FileProp->setPlainText(QStringLiteral("  a remark  "));
    // Drops the two earlier messages, so the count below covers the store alone.
    session.clearRecords();
    w.Cmd_Next_Click();  // stores
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("上传文件成功！"));
    EXPECT_EQ(session.messages()[0].icon, seams::Icon::Information);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_EQ(list->vsFGd_FileLst->rows(), 2);  // the list was filled again
    EXPECT_EQ(list->vsFGd_FileLst->textMatrix(1, 5), QStringLiteral("a remark"));

    // A second wizard on the same file now finds the stored row, so it fills the old side with its
    // remark and summary.
    Act_UploadFrm second(list);
    second.Txt_FileName->setText(path);
    second.Cmd_Next_Click();
    EXPECT_FALSE(second.IsNewFile);
    EXPECT_EQ(second.Txt_FilePropOld->toPlainText(), QStringLiteral("a remark"));
    // The old side shows the date without a time: the first ten characters, such as 2025-03-04,
    // are followed at once by the line end.
    EXPECT_TRUE(second.summaryOld().contains(QStringLiteral("编译时间:  ") + rows()[0].created.left(10) + u'\r'));
    second.Cmd_prev_Click();
    EXPECT_TRUE(second.Fra_SelectFile->isVisibleTo(&second));
    EXPECT_FALSE(second.Cmd_prev->isEnabled());
}

TEST(Summary, ASizeOfZeroShowsNoDigits)
{
    // Size is left at its default. The digit pattern prints nothing for zero, so only the unit
    // follows the label.
    Mdl_common::FileProperties p;
    p.FileName = QStringLiteral("f");
    p.Version = QStringLiteral("-1");
    EXPECT_EQ(Act_UploadFrm::Summary(p, QStringLiteral("t")),
              QStringLiteral("\r\r\r文件名:    f\r版本号:    -1\r编译时间:  t\r文件大小:  字节"));
}
