/*
 * Checks record files through real files on disk: which line endings are read, which bytes are
 * written, and what a failed or abandoned write leaves behind. The helpers at the top write and
 * read raw bytes, so that the reader and the writer are each tested without the other.
 */
#include "platform/testing/testenv.h"
#include "platform/text/gbk.h"
#include "platform/text/recordfile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace platform::text;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Each case works in a folder of its own (the cases may share one process and home).
QString caseDir()
{
    // The name comes from the running test, so the path helpers work only inside a TEST body.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString dir = platform::testing::homeDir() + u'/' + QString::fromUtf8(info->name());
    QDir().mkpath(dir);
    return dir;
}

QString tempPath(const QString& name) { return caseDir() + u'/' + name; }

void writeBytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // ASSERT_TRUE returns from the enclosing function, so this helper must be void; a failure
    // leaves the helper, not the test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(RecordFile, ReadsCrLfAndLfEndingsAndAnUnterminatedLastLine)
{
    struct Case {
        QByteArray data;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\r\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"x\ry\n", {"x\ry"}},
    };
    const QString path = tempPath("lines.txt");
    for (const Case& c : cases) {
        // The cases share one path; opening with WriteOnly empties the file first.
        writeBytes(path, c.data);
        const auto lines = readRecordFile(path);
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.lines) << c.data.toStdString();
    }
    EXPECT_FALSE(readRecordFile(tempPath("missing.txt")).has_value());
}

TEST(RecordFile, WritesGbkWithCrLfAndReadsItBack)
{
    const QString path = tempPath("dict.txt");
    const QStringList lines{u"0001 阿莫西林"_qs, QString(), u"ABC"_qs};
    ASSERT_TRUE(writeRecordFile(path, lines));
    EXPECT_EQ(readBytes(path), encodeGbk(u"0001 阿莫西林\r\n\r\nABC\r\n"));
    EXPECT_EQ(readRecordFile(path).value(), lines);

    RecordFileReader reader(path);
    QByteArray raw;
    ASSERT_TRUE(reader.readRawLine(raw));
    // "0001 " is five bytes and 阿莫 the next four, so a field can be cut by byte position before
    // decoding.
    EXPECT_EQ(decodeGbk(raw.mid(5, 4)), u"阿莫"_qs);
}

TEST(RecordFile, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    const QString path = tempPath("keep.txt");
    ASSERT_TRUE(writeRecordFile(path, {"old"}));
    {
        RecordFileWriter w(path);
        ASSERT_TRUE(w.open());
        w.writeLine(u"half");
        // destroyed without commit: the write is abandoned
    }
    EXPECT_EQ(readRecordFile(path).value(), QStringList{"old"});
    // The temporary would lie in this same folder, so the listing would show one left over.
    EXPECT_EQ(QDir(caseDir()).entryList(QDir::Files), QStringList{"keep.txt"});

    QString error;
    // The folder is missing, so here open() fails rather than commit().
    EXPECT_FALSE(writeRecordFile(tempPath("no-such-folder/x.txt"), {"x"}, &error));
    EXPECT_FALSE(error.isEmpty());
}
