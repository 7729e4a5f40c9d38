/*
 * Tests the file operations on real files in a folder of each test's own under the test home. The
 * helpers write and read contents with plain QFile, so a result is not judged by the code being
 * tested. Besides the successes, the cases check that a missing file is refused and that a failed
 * copy leaves its target alone.
 */
#include "platform/files/fileops.h"
#include "platform/testing/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace platform::files;

namespace {

// The folder is named after the test without its suite, so tests of the same name in two suites
// would share it.
QString caseDir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString dir = platform::testing::homeDir() + u"/ops/"_qs + QString::fromUtf8(info->name());
    QDir().mkpath(dir);
    return dir;
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as empty, so comparing with non-empty content also shows that
// the file is there.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QDateTime kTime(QDate(2020, 1, 2), QTime(3, 4, 5));

}  // namespace

TEST(FileTimes, WholeSecondsAndComparisonAtOneSecond)
{
    const QString a = caseDir() + u"/a.txt"_qs;
    const QString b = caseDir() + u"/b.txt"_qs;
    writeFile(a, "a");
    writeFile(b, "b");
    ASSERT_TRUE(setModificationTime(a, kTime.addMSecs(300)));
    // Rounding would make .800 the next second and .300 this one; the two agree only if fractions
    // are cut.
    ASSERT_TRUE(setModificationTime(b, kTime.addMSecs(800)));
    EXPECT_EQ(modificationTime(a).value(), kTime);
    EXPECT_TRUE(sameModificationTime(a, b));
    ASSERT_TRUE(setModificationTime(b, kTime.addSecs(1)));
    EXPECT_FALSE(sameModificationTime(a, b));
    EXPECT_FALSE(sameModificationTime(a, caseDir() + u"/missing"_qs));
    EXPECT_FALSE(modificationTime(caseDir() + u"/missing"_qs).has_value());
    EXPECT_FALSE(setModificationTime(caseDir() + u"/missing"_qs, kTime));

    const auto created = creationTime(a);
    ASSERT_TRUE(created.has_value());
    // Only the dropped fraction is checked, since the time itself is the moment the test ran or,
    // without a birth time, kTime.
    EXPECT_EQ(created->time().msec(), 0);
}

TEST(FileOps, ExistsSizeRenameAndDelete)
{
    const QString f = caseDir() + u"/f.txt"_qs;
    writeFile(f, "12345");
    EXPECT_TRUE(fileExists(f));
    EXPECT_FALSE(folderExists(f));
    EXPECT_TRUE(folderExists(caseDir()));
    EXPECT_FALSE(fileExists(caseDir()));
    EXPECT_EQ(fileSize(f).value(), 5);
    EXPECT_FALSE(fileSize(caseDir()).has_value());

    const QString g = caseDir() + u"/g.txt"_qs;
    writeFile(g, "old");
    EXPECT_TRUE(renameFile(f, g));  // replaces g
    EXPECT_FALSE(fileExists(f));
    EXPECT_EQ(readFile(g), "12345");
    // f went away with the first rename, so this one fails at the existence check and g stays to
    // be removed once.
    EXPECT_FALSE(renameFile(f, g));
    EXPECT_TRUE(removeFile(g));
    EXPECT_FALSE(removeFile(g));
}

TEST(CopyKeepingTime, OverwritesAndCarriesTheModificationTime)
{
    const QString src = caseDir() + u"/src.txt"_qs;
    const QString dst = caseDir() + u"/out/dst.txt"_qs;
    QDir().mkpath(caseDir() + u"/out"_qs);
    // Three full chunks of 1 MiB and 17 bytes more, so the copy loop runs four times and ends on a
    // partial chunk.
    QByteArray big(3 * 1024 * 1024 + 17, 'x');
    big[0] = 'A';
    writeFile(src, big);
    ASSERT_TRUE(setModificationTime(src, kTime));
    writeFile(dst, "an older, longer text that must go away entirely");

    QString error;
    ASSERT_TRUE(copyKeepingTime(src, dst, &error)) << error.toStdString();
    EXPECT_EQ(readFile(dst), big);
    EXPECT_EQ(modificationTime(dst).value(), kTime);
    EXPECT_TRUE(sameModificationTime(src, dst));
    // dst.txt alone in the folder shows that no temporary file was left behind.
    EXPECT_EQ(QDir(caseDir() + u"/out"_qs).entryList(QDir::Files), QStringList{"dst.txt"});

    // A missing source is refused before dst is opened for writing, so the earlier copy must still
    // be whole.
    EXPECT_FALSE(copyKeepingTime(caseDir() + u"/none.txt"_qs, dst, &error));
    EXPECT_EQ(readFile(dst), big);
    EXPECT_FALSE(copyKeepingTime(src, caseDir() + u"/no/such/folder.txt"_qs, &error));
    EXPECT_FALSE(error.isEmpty());
}
