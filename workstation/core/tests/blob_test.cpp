/*
 * Drives the BLOB copies in both directions against a real table row and real files. The fixture
 * opens the data folder and inserts one report row, E1; the tests fill its picture or description,
 * run a copy, and compare the bytes in the table and on disk. They also count the session's
 * messages, because saving has to fail silently while storing has to report.
 */
#include "workstation/core/mdlcommon.h"

#include "corefixture.h"
#include "platform/data/recordset.h"
#include "platform/files/folders.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

using platform::data::Connection;
using platform::data::RecordsetPtr;

// The bytes follow from the position, so a lost, doubled or swapped piece changes the comparison:
// byte 0 is 0, while byte 15000 is 105000 + 1 cut to eight bits, which is 41.
QByteArray content(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 15000) & 0xFF);  // every piece differs, so an order slip shows
    return b;
}

// A file that cannot be opened gives a marker text, so a missing file does not pass for an empty
// one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class BlobTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.openFolder(folder);
        db.execute(u"insert into exam.dbo.exam_report (exam_no, item_no) values ('E1', '9999')");
    }
    // Runs the query anew on each call, so what it shows comes from the table and not from an
    // earlier recordset's buffer.
    RecordsetPtr row() { return db.execute(u"select * from exam.dbo.exam_report where exam_no = 'E1'"); }
    void setPicture(const QVariant& v)
    {
        // Binds the value as a parameter, so binary content and Null need no literal in the
        // statement.
        db.executeBound(u"update exam.exam_report set pic = ? where exam_no = 'E1'", {v});
    }
    QString scratch(const QByteArray& bytes)
    {
        const QString path = platform::testing::homeDir() + QStringLiteral("/in.bmp");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    Connection db;
};

TEST_F(BlobTest, RoundTripsKeepEveryByteAtThePieceBoundaries)
{
    // 1 and 14999 are a remainder alone, 15000 is one whole piece without a remainder, 15001 is a
    // remainder of 1 and one piece, and 40000 is 10000 and two pieces.
    for (qsizetype size : {1, 14999, 15000, 15001, 40000}) {
        const QByteArray bytes = content(size);
        const QString in = scratch(bytes);
        {
            auto rs = row();
            // The upper-case name must find the column that the saves below call pic.
            ASSERT_TRUE(Mdl_common::LoadFileIntoBlob(*rs, in, QStringLiteral("PIC"))) << size;
            EXPECT_EQ(rs->editMode(), platform::data::Recordset::EditMode::None);  // updated
        }
        EXPECT_FALSE(QFile::exists(in)) << size;  // stored, then deleted
        auto rs = row();
        ASSERT_EQ(rs->value(u"pic").toByteArray(), bytes) << size;  // written to the table
        ASSERT_TRUE(Mdl_common::SaveBlobToBmpFile(*rs, QStringLiteral("pic"))) << size;
        EXPECT_EQ(fileBytes(Mdl_common::BmpFilePath()), bytes) << size;
        rs->moveFirst();
        ASSERT_TRUE(Mdl_common::SaveBlobToRtfFile(*rs, QStringLiteral("pic"))) << size;
        EXPECT_EQ(fileBytes(Mdl_common::RtfFilePath()), bytes) << size;
    }
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(Mdl_common::RtfFilePath(), platform::files::workstationFolder() + QStringLiteral("/tmp1.rtf"));
}

TEST_F(BlobTest, NullAndEmptyFieldsGiveAnEmptyFileWithoutAStaleTail)
{
    for (const QVariant& v : {QVariant(), QVariant(QByteArray(""))}) {
        // The older file is longer than the new content, so a save that overwrote it in place
        // without cutting it would leave its tail.
        QFile stale(Mdl_common::RtfFilePath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("an older, longer document");
        stale.close();
        setPicture(v);
        auto rs = row();
        EXPECT_TRUE(Mdl_common::SaveBlobToRtfFile(*rs, QStringLiteral("pic")));
        EXPECT_EQ(fileBytes(Mdl_common::RtfFilePath()), QByteArray());
    }
}

TEST_F(BlobTest, TextFieldsAreCopiedAsTheirBytes)
{
    db.execute(u"update exam.dbo.exam_report set description = '{\\rtf1 abc}' where exam_no = 'E1'");
    auto rs = row();
    EXPECT_TRUE(Mdl_common::SaveBlobToRtfFile(*rs, QStringLiteral("description")));
    EXPECT_EQ(fileBytes(Mdl_common::RtfFilePath()), QByteArray("{\\rtf1 abc}"));
}

TEST_F(BlobTest, AFailingSaveAnswersFalseAndLeavesNoFile)
{
    // 20000 bytes make a remainder of 5000 and one whole piece.
    setPicture(content(20000));
    {
        QFile stale(Mdl_common::BmpFilePath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("old");
    }
    auto rs = row();
    // The field does not exist, yet the old file must be gone: it is removed before the lookup.
    EXPECT_FALSE(Mdl_common::SaveBlobToBmpFile(*rs, QStringLiteral("no_such_field")));
    EXPECT_FALSE(QFile::exists(Mdl_common::BmpFilePath()));

    // a workstation folder that cannot hold files: the write fails
    const QString blocker = platform::testing::homeDir() + QStringLiteral("/blocker");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The folder would lie beneath a regular file, so it cannot be created and no temporary file
    // can be opened in it.
    platform::files::setWorkstationFolder(blocker + QStringLiteral("/ws"));
    EXPECT_FALSE(Mdl_common::SaveBlobToBmpFile(*rs, QStringLiteral("pic")));
    EXPECT_FALSE(QFile::exists(Mdl_common::BmpFilePath()));
    EXPECT_TRUE(session.messages().isEmpty());  // saving never reports
}

TEST_F(BlobTest, StoringAnEmptyFileAnswersFalseSilentlyAndKeepsFieldAndFile)
{
    setPicture(QByteArray("kept"));
    const QString in = scratch(QByteArray());
    auto rs = row();
    EXPECT_FALSE(Mdl_common::LoadFileIntoBlob(*rs, in, QStringLiteral("pic")));
    EXPECT_TRUE(QFile::exists(in));
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(row()->value(u"pic").toByteArray(), QByteArray("kept"));
}

TEST_F(BlobTest, StoringFailuresAreReportedOnceAndKeepTheFile)
{
    const QString in = scratch(content(100));
    auto rs = row();
    // The file opens and has content, so the failure comes from the field lookup, ahead of the
    // update and the deletion.
    EXPECT_FALSE(Mdl_common::LoadFileIntoBlob(*rs, in, QStringLiteral("no_such_field")));
    EXPECT_TRUE(QFile::exists(in));
    EXPECT_FALSE(
        Mdl_common::LoadFileIntoBlob(*rs, platform::testing::homeDir() + QStringLiteral("/none.bmp"), QStringLiteral("pic")));
    // One message for each of the two failed calls; the second must name the file that was not
    // found.
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_EQ(session.messages()[1].icon, platform::seams::Icon::Critical);
    EXPECT_TRUE(session.messages()[1].text.contains(QStringLiteral("none.bmp")));
    EXPECT_TRUE(row()->isNull(u"pic"));
}

}  // namespace
