// Folder generations: every change made in a watched folder moves its generation at once,
// nothing else does.
#include "platform/files/changewatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using platform::files::folderGeneration;

namespace {
void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}
}  // namespace

TEST(FolderGenerations, EveryChangeInTheFolderMovesItAtOnce)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString file = folder + QStringLiteral("/settings.ini");
    write(file, "a=1\n");
    const auto first = folderGeneration(folder);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(folderGeneration(folder), first);  // nothing changed
    QFile(file).exists();                        // a look is no change
    EXPECT_EQ(folderGeneration(folder), first);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"written to the same length", [&] { write(file, "a=2\n"); }},
        {"made", [&] { write(folder + QStringLiteral("/new.ini"), "x"); }},
        {"renamed over", [&] {
             write(folder + QStringLiteral("/next.ini"), "a=3\n");
             QFile::remove(file);
             QFile::rename(folder + QStringLiteral("/next.ini"), file);
         }},
        {"removed", [&] { QFile::remove(folder + QStringLiteral("/new.ini")); }},
        {"given other rights", [&] { QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); }},
    };
    auto previous = first;
    for (const Case& c : cases) {
        c.change();
        const auto now = folderGeneration(folder);
        ASSERT_TRUE(now.has_value()) << c.what;
        EXPECT_NE(now, previous) << c.what;
        EXPECT_EQ(folderGeneration(folder), now) << c.what;
        previous = now;
    }
}

TEST(FolderGenerations, AFolderMadeAfreshStartsAnotherGeneration)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/sub");
    EXPECT_FALSE(folderGeneration(folder).has_value());  // not there: the caller looks itself
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto made = folderGeneration(folder);
    ASSERT_TRUE(made.has_value());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(folderGeneration(folder).has_value());
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto again = folderGeneration(folder);
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(again, made);
}
