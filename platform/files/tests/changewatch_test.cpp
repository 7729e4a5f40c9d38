// Folder generations: every change made in a watched folder moves its generation at once,
// nothing else does.
#include "platform/files/changewatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>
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

// One look takes the reports in once: what changed before it is told by its first ask, for
// every folder; what changes inside it counts from the next look on. The same folder asked
// by another spelling is the same folder.
TEST(FolderGenerations, ALookTakesTheReportsInOnce)
{
    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/a"), b = dir.path() + QStringLiteral("/b");
    ASSERT_TRUE(QDir().mkpath(a));
    ASSERT_TRUE(QDir().mkpath(b));
    const auto a0 = folderGeneration(a), b0 = folderGeneration(b);
    ASSERT_TRUE(a0 && b0);
    EXPECT_EQ(folderGeneration(a + QStringLiteral("/./")), a0);
    EXPECT_EQ(folderGeneration(dir.path() + QStringLiteral("//b/../b")), b0);

    write(b + QStringLiteral("/before.ini"), "x");  // before the look: seen inside it
    std::optional<quint64> a1, b1;
    {
        const platform::files::ChangeLook look;
        EXPECT_EQ(folderGeneration(a), a0);
        b1 = folderGeneration(b);
        EXPECT_NE(b1, b0);
        write(a + QStringLiteral("/inside.ini"), "y");  // inside: counted from the next look on
        {
            const platform::files::ChangeLook nested;  // an inner look ends nothing
            EXPECT_EQ(folderGeneration(a), a0);
        }
        EXPECT_EQ(folderGeneration(a), a0);
    }
    a1 = folderGeneration(a);
    EXPECT_NE(a1, a0);
    EXPECT_EQ(folderGeneration(b), b1);
    {
        const platform::files::ChangeLook look;
        EXPECT_EQ(folderGeneration(a), a1);
    }
}

// A folder watched by its entries: files made, removed or moved move its generation; what is
// written into them or their rights do not, nor the engine's journals and logs that come and
// go with each save (the saves of every process would).
TEST(FolderGenerations, EntriesMoveOnlyWhenAFileIsMadeRemovedOrMoved)
{
    using platform::files::folderEntriesGeneration;
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString file = folder + QStringLiteral("/outpadm.db");
    write(file, "pages");
    const auto first = folderEntriesGeneration(folder);
    ASSERT_TRUE(first.has_value());

    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    const Case cases[] = {
        {"written", [&] { write(file, "other pages"); }, false},
        {"appended to", [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("more");
         }, false},
        {"given other rights", [&] { QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); }, false},
        {"made", [&] { write(folder + QStringLiteral("/exam.db"), "pages"); }, true},
        {"removed", [&] { QFile::remove(folder + QStringLiteral("/exam.db")); }, true},
        // the engine's files of a transaction come and go with every save
        {"a journal made", [&] { write(folder + QStringLiteral("/outpadm.db-journal"), "j"); }, false},
        {"a journal removed", [&] { QFile::remove(folder + QStringLiteral("/outpadm.db-journal")); }, false},
        {"a log and its index made", [&] {
             write(folder + QStringLiteral("/outpadm.db-wal"), "w");
             write(folder + QStringLiteral("/outpadm.db-shm"), "s");
         }, false},
        {"a super-journal made and removed", [&] {
             write(folder + QStringLiteral("/.main.db-mj1A2B3C94F"), "m");
             QFile::remove(folder + QStringLiteral("/.main.db-mj1A2B3C94F"));
         }, false},
        {"a file named like none of them", [&] { write(folder + QStringLiteral("/notes-journal.txt"), "n"); }, true},
        {"a name of its own ending so", [&] { write(folder + QStringLiteral("/-journal"), "n"); }, true},
        {"a super-journal's name without its digits", [&] { write(folder + QStringLiteral("/a.db-mjXY"), "n"); }, true},
        {"renamed over", [&] {
             write(folder + QStringLiteral("/copy.db"), "restored");
             QFile::rename(folder + QStringLiteral("/copy.db"), file);
         }, true},
    };
    auto previous = first;
    for (const Case& c : cases) {
        c.change();
        const auto now = folderEntriesGeneration(folder);
        ASSERT_TRUE(now.has_value()) << c.what;
        EXPECT_EQ(now != previous, c.moves) << c.what;
        previous = now;
    }
    // the other kind of watch of the same folder still sees every write
    const auto all = folderGeneration(folder);
    write(file, "pages again");
    EXPECT_NE(folderGeneration(folder), all);
    EXPECT_EQ(folderEntriesGeneration(folder), previous);
}

// Inside one look each kind of watch takes its own reports in on its first ask: one kind asked
// first does not leave the other telling what stood before.
TEST(FolderGenerations, ALookTakesTheReportsOfEachKindIn)
{
    using platform::files::folderEntriesGeneration;
    QTemporaryDir dir;
    const QString folder = dir.path();
    const auto all0 = folderGeneration(folder), entries0 = folderEntriesGeneration(folder);
    ASSERT_TRUE(all0 && entries0);
    write(folder + QStringLiteral("/made.db"), "x");
    const platform::files::ChangeLook look;
    EXPECT_NE(folderGeneration(folder), all0);
    EXPECT_NE(folderEntriesGeneration(folder), entries0);
}

// The count of changes seen moves with a change in a folder watched either way, inside a look
// too, and stands while nothing changes; a write into a folder watched by its entries only is
// not one.
TEST(FolderGenerations, TheCountOfChangesMovesWithEveryWatchedFolder)
{
    using platform::files::changesSeen;
    using platform::files::folderEntriesGeneration;
    QTemporaryDir all, entries;
    ASSERT_TRUE(folderGeneration(all.path()) && folderEntriesGeneration(entries.path()));
    write(entries.path() + QStringLiteral("/kept.db"), "x");
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a file written in the folder watched whole", [&] { write(all.path() + QStringLiteral("/a.ini"), "a"); }, true},
        {"a file made in the folder watched by entries", [&] { write(entries.path() + QStringLiteral("/b.db"), "b"); }, true},
        {"a file written in the folder watched by entries", [&] { write(entries.path() + QStringLiteral("/kept.db"), "y"); },
         false},
        {"a file removed in the folder watched by entries",
         [&] { QFile::remove(entries.path() + QStringLiteral("/b.db")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = changesSeen();
        ASSERT_TRUE(before.has_value());
        c.change();
        const platform::files::ChangeLook look;
        EXPECT_EQ(changesSeen() != before, c.moves);
        EXPECT_EQ(changesSeen(), changesSeen());
    }
}
