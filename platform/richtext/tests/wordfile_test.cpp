// Word files through the real converter: a round trip keeps the text and the merge fields,
// a damaged file, a hung and a killed converter each give one message and leave nothing
// behind, and two conversions at once both succeed. Skipped where the converter is missing.
#include "platform/richtext/fields.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/wordfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <future>

#include <sys/stat.h>

using namespace platform::richtext;

namespace {

QByteArray letter()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("急诊留观病历 姓名："));
    insertField(c, {0, WordFieldType, QStringLiteral("MERGEFIELD\t姓名"), {}, 16, QStringLiteral("张一")});
    c.insertText(QStringLiteral(" 性别："));
    insertField(c, {0, WordFieldType, QStringLiteral("MERGEFIELD\t性别"), {}, 16, QStringLiteral("女")});
    c.insertText(QStringLiteral(" 阿莫西林胶囊"));
    return writeRtf(doc);
}

QStringList leftovers()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("fennrow-word-*")}, QDir::AllEntries | QDir::NoDotAndDotDot);
}

class WordFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (wordConverter().isEmpty())
            GTEST_SKIP() << "the Word converter (soffice, libreoffice-writer-nogui) is not installed";
        // A temporary folder of this test's own, so other tests' conversions do not show.
        savedTmp_ = qgetenv("TMPDIR");
        QDir().mkpath(tmp_.path());
        qputenv("TMPDIR", tmp_.path().toLocal8Bit());
    }
    void TearDown() override
    {
        setWordConverter({});
        setWordTimeLimit(0);
        if (!IsSkipped()) {
            EXPECT_EQ(leftovers(), QStringList());  // no temporary file left
            qputenv("TMPDIR", savedTmp_);
        }
    }
    QTemporaryDir dir_;
    QTemporaryDir tmp_;
    QByteArray savedTmp_;
};

// Every file and folder under the home of this test process (HOME and the XDG folders are inside
// it), the program's cache folder, where the converter's shared profile lives, aside.
QStringList homeEntries()
{
    QStringList entries;
    const QString home = QDir::homePath();
    const QString cache =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Fennrow");
    QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(cache))
            entries << path.mid(home.size());
    }
    entries.sort();
    return entries;
}

}  // namespace

// Refused unread, the converter never started: what is not a non-empty regular file (reading a
// device or a pipe may never end), and a temporary folder that cannot be made, named.
TEST(WordFileInput, WhatIsNotANonEmptyFileAndAnUnwritableTemporaryFolderAreRefusedByName)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.doc"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString zero = dir.filePath(QStringLiteral("zero.doc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString fifo = dir.filePath(QStringLiteral("fifo.doc"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.doc"));
    QDir().mkpath(folder);
    const QString sound = dir.filePath(QStringLiteral("sound.doc"));
    {
        QFile f(sound);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xD0\xCF\x11\xE0");
    }
    const QByteArray savedTmp = qgetenv("TMPDIR");
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    const struct {
        QString source;
        QString message;
    } cases[] = {
        {empty, QStringLiteral("文件是空的: ") + empty},
        {zero, QStringLiteral("不是文件: ") + zero},
        {fifo, QStringLiteral("不是文件: ") + fifo},
        {folder, QStringLiteral("不是文件: ") + folder},
        {dir.filePath(QStringLiteral("missing.doc")), QStringLiteral("文件打不开: ") + dir.filePath(QStringLiteral("missing.doc"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        QByteArray rtf = "before";
        const WordResult r = readWordFile(c.source, &rtf);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(rtf, "before");
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    const QString nowhere = tmp.filePath(QStringLiteral("no/such/folder"));
    qputenv("TMPDIR", nowhere.toLocal8Bit());
    QByteArray rtf = "before";
    WordResult r = readWordFile(sound, &rtf);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("临时文件夹建不成: ") + nowhere);
    r = writeWordFile("{\\rtf1 x}", dir.filePath(QStringLiteral("out.doc")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("临时文件夹建不成: ") + nowhere);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out.doc"))));
    qputenv("TMPDIR", savedTmp);
}

TEST_F(WordFiles, RoundTripKeepsTextAndMergeFields)
{
    const QString doc = dir_.filePath("letter.doc");
    const WordResult out = writeWordFile(letter(), doc);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    QFile file(doc);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(8).startsWith("\xD0\xCF\x11\xE0"));  // a Word 97-2003 compound file
    QByteArray rtf;
    const WordResult in = readWordFile(doc, &rtf);
    ASSERT_TRUE(in.ok) << in.message.toStdString();
    QTextDocument back;
    ASSERT_TRUE(readRtf(rtf, back).ok);
    const QString text = back.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("急诊留观病历"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("阿莫西林胶囊")));
    QStringList codes, results;
    for (const Field& f : fields(back)) {
        codes << f.code;
        results << f.text;
    }
    EXPECT_EQ(codes, (QStringList{"MERGEFIELD\t姓名", "MERGEFIELD\t性别"}));
    EXPECT_EQ(results, (QStringList{"张一", "女"}));
}

// Each failure: one message, the target as it was.
TEST_F(WordFiles, DamagedHungAndKilledConversionsSaySoAndTouchNothing)
{
    const QString target = dir_.filePath("kept.doc");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    const auto unchanged = [&target] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) && f.readAll() == "old content";
    };

    // A damaged Word file: the converter reads nothing.
    const QString damaged = dir_.filePath("damaged.doc");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(3000, '\x7f'));
    }
    QByteArray rtf = "before";
    WordResult r = readWordFile(damaged, &rtf);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Word文档转换失败："))) << r.message.toStdString();
    EXPECT_EQ(rtf, "before");

    // Hung past its limit: stopped.
    setWordTimeLimit(200);
    r = writeWordFile(letter(), target);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Word文档转换超过0.2秒没有完成，已停止转换程序。"));
    EXPECT_TRUE(unchanged());
    setWordTimeLimit(0);

    // Killed while converting: the converter started under a process that is killed.
    const QString wrapper = dir_.filePath("killed-soffice");
    {
        QFile f(wrapper);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n\"" + wordConverter().toUtf8() + "\" \"$@\" &\nsleep 0.3\nkill -9 $$\n"));
    }
    QFile::setPermissions(wrapper, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setWordConverter(wrapper);
    r = writeWordFile(letter(), target);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Word文档转换程序意外结束。"))) << r.message.toStdString();
    EXPECT_TRUE(unchanged());
    setWordConverter({});

    // And the converter works again afterwards.
    r = writeWordFile(letter(), target);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
}

// The converter's settings database and sockets stay in its own folder: nothing appears in this
// user's home, settings, cache or runtime folders but the shared profile.
TEST_F(WordFiles, TheConverterKeepsItsFilesInItsOwnFolder)
{
    const QStringList before = homeEntries();
    const QString doc = dir_.filePath("letter.doc");
    const WordResult out = writeWordFile(letter(), doc);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    QByteArray rtf;
    const WordResult in = readWordFile(doc, &rtf);
    ASSERT_TRUE(in.ok) << in.message.toStdString();
    EXPECT_EQ(homeEntries(), before);
}

// Two conversions at once: each its own folder and profile, both succeed.
TEST_F(WordFiles, TwoConversionsAtOnceBothSucceed)
{
    const QByteArray rtf = letter();
    auto first = std::async(std::launch::async, [&] { return writeWordFile(rtf, dir_.filePath("a.doc")); });
    auto second = std::async(std::launch::async, [&] { return writeWordFile(rtf, dir_.filePath("b.doc")); });
    const WordResult a = first.get(), b = second.get();
    EXPECT_TRUE(a.ok) << a.message.toStdString();
    EXPECT_TRUE(b.ok) << b.message.toStdString();
    EXPECT_GT(QFileInfo(dir_.filePath("a.doc")).size(), 0);
    EXPECT_GT(QFileInfo(dir_.filePath("b.doc")).size(), 0);
}
