// Crash atomicity across attached databases, sequence numbers under two processes, and writers
// of one folder taking turns.
#include "datafixture.h"

#include "platform/automation/context.h"
#include "platform/data/errors.h"
#include "platform/data/writequeue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include <sqlite3.h>

using namespace platform::data;
using datatest::DataFolder;
using datatest::errorOf;
using datatest::Rows;
using datatest::rows;

namespace {

const QString kChild = QStringLiteral(DATA_TESTCHILD);

// Another program's connection to one file of the folder, holding a read open: its shared lock
// stays until commitAndClose.
sqlite3* heldRead(const DataFolder& folder, const char* file)
{
    sqlite3* reader = nullptr;
    const QByteArray path = QFile::encodeName(folder.path() + u'/' + QLatin1String(file) + QStringLiteral(".db"));
    EXPECT_EQ(sqlite3_open_v2(path.constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(reader, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    return reader;
}

void commitAndClose(sqlite3* reader)
{
    sqlite3_exec(reader, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
}

// The table of the saves below in two files of the folder.
void makeSaves(const DataFolder& folder)
{
    Connection cn = folder.open();
    cn.execute(u"create table hiscomm.dbo.saves (n int)");
    cn.execute(u"create table outpdoctor.dbo.saves (n int)");
}

}  // namespace

TEST(DataReliability, KilledTransactionLeavesAllRowsOrNone)
{
    DataFolder folder;
    {
        Connection cn = folder.open();
        for (const char* t : {"hiscomm.crash_a", "outpdoctor.crash_b", "phamstorenew.crash_c"})
            cn.execute(QStringLiteral("create table %1 (run varchar(10), n int, pad varchar(200))").arg(QLatin1StringView(t)));
    }
    // kill points from the first statements through the commit and past it
    const int delays[] = {0, 300, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000, 12000, 15000,
                          20000, 25000, 30000, 40000, 60000, 90000, 150000, 300000};
    const int rows[] = {1, 40, 150};
    int committed = 0, none = 0, run = 0;
    for (int r : rows) {
        for (int delay : delays) {
            const QString tag = QString::number(++run);
            QProcess child;
            child.start(kChild, {QStringLiteral("crash"), folder.path(), tag, QString::number(r), QString::number(delay)});
            ASSERT_TRUE(child.waitForFinished(60000));
            releaseIdleConnections(folder.path());
            Connection cn = folder.open();  // opening recovers what the child left
            const RecordsetPtr rs = cn.execute(
                QStringLiteral("select (select count(*) from hiscomm..crash_a where run = '%1'), (select count(*) from "
                               "outpdoctor..crash_b where run = '%1'), (select count(*) from phamstorenew..crash_c "
                               "where run = '%1')")
                    .arg(tag));
            const int a = rs->value(0).toInt(), b = rs->value(1).toInt(), c = rs->value(2).toInt();
            EXPECT_TRUE((a == 0 && b == 0 && c == 0) || (a == r && b == r && c == r))
                << "run " << run << " rows " << r << " delay " << delay << ": " << a << "/" << b << "/" << c;
            (a == r ? committed : none)++;
        }
    }
    // the kill points reach both sides of the commit
    EXPECT_GT(committed, 0);
    EXPECT_GT(none, 0);
    Connection cn = folder.open();
    EXPECT_EQ(cn.execute(u"pragma hiscomm.integrity_check")->value(0).toString(), u"ok");
}

TEST(DataReliability, TwoProcessesNeverShareASequenceNumber)
{
    DataFolder folder(true);
    constexpr int kCount = 150;
    QProcess a, b;
    a.start(kChild, {QStringLiteral("sequence"), folder.path(), QString::number(kCount)});
    b.start(kChild, {QStringLiteral("sequence"), folder.path(), QString::number(kCount)});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    std::set<QString> seen;
    for (QProcess* p : {&a, &b}) {
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), kCount);
        for (const QString& l : lines)
            EXPECT_TRUE(seen.insert(l).second) << "number handed out twice: " << l.toStdString();
    }
    EXPECT_EQ(seen.size(), std::size_t(2 * kCount));
    EXPECT_TRUE(seen.count(QStringLiteral("1")) && seen.count(QString::number(2 * kCount)));
}

// Eight threads writing one folder in autocommit statements: every statement gets its turn.
// The worst wait is reported, not judged; writers_bench runs the full 8 x 2,000 load and
// holds the goal (each statement is a synchronous commit, so the full load takes a minute).
TEST(DataReliability, EightWritersOfOneFolderAllSucceed)
{
    constexpr int kThreads = 8, kStatements = 250;
    DataFolder folder;
    folder.open().execute(u"create table outpdoctor.dbo.writers (t int, n int, memo varchar(10))");
    std::vector<int> failures(kThreads, 0), updated(kThreads, 0);
    std::vector<QString> firstFailure(kThreads);
    std::vector<double> worst(kThreads, 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const auto k = std::size_t(t);
            Connection cn = folder.open();
            for (++ready; ready.load() < kThreads;) {
            }
            for (int i = 0; i < kStatements; ++i) {
                const auto start = std::chrono::steady_clock::now();
                QString error;
                qint64 changed = 0;
                if (errorOf(
                        [&] {
                            cn.execute(i % 2 == 0 ? QStringLiteral("insert into outpdoctor.dbo.writers values (%1, %2, 'w')")
                                                        .arg(t)
                                                        .arg(i)
                                                  : QStringLiteral("update outpdoctor..writers set memo = 'u' where t = "
                                                                   "%1 and n = %2")
                                                        .arg(t)
                                                        .arg(i - 1),
                                       &changed);
                        },
                        &error) != 0 &&
                    failures[k]++ == 0)
                    firstFailure[k] = error;
                if (i % 2 == 1)
                    updated[k] += int(changed);
                worst[k] = std::max(
                    worst[k], std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[std::size_t(t)], 0) << "thread " << t << ": " << firstFailure[std::size_t(t)].toStdString();
        EXPECT_EQ(updated[std::size_t(t)], kStatements / 2) << "thread " << t;
    }
    const Rows counts = rows(folder.open().execute(
        u"select count(*), (select count(*) from outpdoctor..writers where memo = 'u') from outpdoctor..writers"));
    EXPECT_EQ(counts, (Rows{{QString::number(kThreads * kStatements / 2), QString::number(kThreads * kStatements / 2)}}));
    std::printf("%d writers x %d statements: worst wait %.1f ms\n", kThreads, kStatements,
                *std::max_element(worst.begin(), worst.end()));
}

// Two processes of four writers each, autocommit inserts in turn with transactions that take
// the next number: no write fails, no number is taken twice, every insert is there.
TEST(DataReliability, WritersOfTwoProcessesTakeTurns)
{
    constexpr int kThreads = 4, kCount = 300;
    DataFolder folder;
    {
        Connection cn = folder.open();
        cn.execute(u"create table outpdoctor.dbo.writer_log (pid int, t int, n int)");
        cn.execute(u"create table hiscomm.dbo.writer_numbers (n int not null primary key)");
    }
    QProcess a, b;
    for (QProcess* p : {&a, &b})
        p->start(kChild, {QStringLiteral("writers"), folder.path(), QString::number(kThreads), QString::number(kCount)});
    std::set<qint64> numbers;
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(300000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QString& line : QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(u"worst "))
                std::printf("a process of %d writers: worst wait %s ms\n", kThreads, qPrintable(line.mid(6)));
            else
                EXPECT_TRUE(numbers.insert(line.toLongLong()).second) << "number taken twice: " << line.toStdString();
        }
    }
    constexpr int kTaken = 2 * kThreads * kCount / 2;
    EXPECT_EQ(numbers.size(), std::size_t(kTaken));
    if (!numbers.empty()) {
        EXPECT_EQ(*numbers.begin(), 1);
        EXPECT_EQ(*numbers.rbegin(), kTaken);
    }
    EXPECT_EQ(rows(folder.open().execute(u"select count(*), count(distinct pid) from outpdoctor..writer_log")),
              (Rows{{QString::number(kTaken), QStringLiteral("2")}}));
}

// The writers of the processes of one machine take the folder in turns: one of another process
// waits while a save holds it and gets it when the save ends, or fails with "database is
// locked" at its time-out, writing nothing; a turn whose holder died in its save, or a turn
// file copied with a holder in it, is taken over at once.
TEST(DataReliability, WritersOfOtherProcessesWaitForTheTurnAndTakeOverAnAbandonedOne)
{
    DataFolder folder;
    folder.open().execute(u"create table outpdoctor.dbo.turns (who varchar(10))");
    const auto holder = [&](QProcess& child, const char* who) {
        child.start(kChild, {QStringLiteral("hold"), folder.path(),
                             QStringLiteral("insert into outpdoctor..turns values ('%1')").arg(QLatin1String(who))});
        return child.waitForReadyRead(60000) && child.readLine().trimmed() == "held";
    };
    const auto count = [&](const char* who) {
        return folder.open()
            .execute(QStringLiteral("select count(*) from outpdoctor..turns where who = '%1'").arg(QLatin1String(who)))
            ->value(0)
            .toInt();
    };
    const auto write = [&](const char* who, int timeoutSeconds) {
        Connection cn = folder.open();
        cn.setCommandTimeout(timeoutSeconds);
        QString message;
        const int error = errorOf(
            [&] { cn.execute(QStringLiteral("insert into outpdoctor..turns values ('%1')").arg(QLatin1String(who))); },
            &message);
        return error == 0 ? std::string("saved") : message.toStdString();
    };

    QProcess saving;
    ASSERT_TRUE(holder(saving, "child"));
    EXPECT_EQ(write("early", 1), "database is locked");
    saving.write("commit\n");
    ASSERT_TRUE(saving.waitForFinished(60000));
    EXPECT_EQ(saving.exitCode(), 0);
    EXPECT_EQ(write("after", 10), "saved");
    EXPECT_EQ(count("child"), 1);
    EXPECT_EQ(count("early"), 0);
    EXPECT_EQ(count("after"), 1);

    QProcess killed;
    ASSERT_TRUE(holder(killed, "killed"));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(60000));
    EXPECT_EQ(write("next", 10), "saved");
    EXPECT_EQ(count("killed"), 0);

    // a copied turn file: its holder (a live process) holds no lock of it
    releaseIdleConnections(folder.path());
    QFile turn(folder.path() + QStringLiteral("/write.turn"));
    ASSERT_TRUE(turn.open(QIODevice::ReadWrite));
    const pid_t alive = 1;
    turn.write(reinterpret_cast<const char*>(&alive), sizeof alive);
    turn.close();
    EXPECT_EQ(write("copied", 2), "saved");
}

// A save whose commit meets another program's open read of one of its files past the time-out
// fails with "database is locked" and stays open; its rollback leaves nothing in either file,
// whichever file was held, and once the reader has gone the same save goes through.
TEST(DataReliability, ACommitThatTimesOutLeavesNothingInAnyFile)
{
    for (const char* held : {"hiscomm", "outpdoctor"}) {
        SCOPED_TRACE(held);
        DataFolder folder;
        makeSaves(folder);
        sqlite3* reader = heldRead(folder, held);

        const auto save = [](Connection& cn) {
            cn.beginTransaction();
            cn.execute(u"insert into hiscomm..saves values (1)");
            cn.execute(u"insert into outpdoctor..saves values (1)");
            cn.commitTransaction();
        };
        Connection writer = folder.open();
        writer.setCommandTimeout(1);
        QString message;
        EXPECT_EQ(errorOf([&] { save(writer); }, &message), code::Timeout);
        EXPECT_EQ(message, u"database is locked");
        ASSERT_TRUE(writer.inTransaction());
        writer.rollbackTransaction();
        const auto saved = [&] {
            return rows(folder.open().execute(
                u"select (select count(*) from hiscomm..saves), (select count(*) from outpdoctor..saves)"));
        };
        EXPECT_EQ(saved(), (Rows{{QStringLiteral("0"), QStringLiteral("0")}}));

        commitAndClose(reader);
        save(writer);
        EXPECT_EQ(saved(), (Rows{{QStringLiteral("1"), QStringLiteral("1")}}));
    }
}

// A save locks at its commit only the files it wrote: another program's open read of a file the
// save only read, or did not touch, neither holds the commit up nor sees it half done.
TEST(DataReliability, ACommitWaitsOnlyForReadersOfTheFilesItWrote)
{
    for (const char* held : {"hiscomm", "exam"}) {
        SCOPED_TRACE(held);
        DataFolder folder;
        makeSaves(folder);
        folder.open().execute(u"insert into hiscomm..saves values (7)");
        sqlite3* reader = heldRead(folder, held);

        Connection writer = folder.open();
        writer.setCommandTimeout(1);
        writer.beginTransaction();
        const QString read = writer.execute(u"select n from hiscomm..saves")->text(0);
        writer.execute(QStringLiteral("insert into outpdoctor..saves values (%1)").arg(read));
        EXPECT_EQ(errorOf([&] { writer.commitTransaction(); }), 0);
        EXPECT_FALSE(writer.inTransaction());
        EXPECT_EQ(rows(folder.open().execute(u"select n from outpdoctor..saves")), (Rows{{QStringLiteral("7")}}));

        commitAndClose(reader);
    }
}

// A reader that meets a writer's lock waits for the writer's turn among the processes to be
// given back (its commit ends before), and goes on as it is, not at its pause's end (ten
// minutes here); a turn that no writer holds is not waited for.
TEST(DataReliability, AReaderWaitingForACommitGoesOnWhenTheTurnIsGivenBack)
{
    using platform::data::detail::WriteTurn;
    DataFolder folder;
    const QString path = QDir(folder.path()).absolutePath();
    WriteTurn writer, reader;
    EXPECT_FALSE(reader.givenBack(path));
    ASSERT_EQ(writer.take(path, std::chrono::steady_clock::now() + std::chrono::minutes(1)), WriteTurn::Wait::Taken);
    const std::optional<quint32> seen = reader.givenBack(path);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(reader.awaitGivenBack(*seen, std::chrono::microseconds(1)));
    bool givenBack = false;
    std::thread waiting([&] { givenBack = reader.awaitGivenBack(*seen, std::chrono::minutes(10)); });
    writer.release();
    waiting.join();
    EXPECT_TRUE(givenBack);
    EXPECT_FALSE(reader.givenBack(path));
}

// The same through the engine: a read that meets a commit held up by another program's reader
// waits on the committing writer's turn, and then reads the committed row.
TEST(DataReliability, AReadThatMeetsACommitWaitsForTheWritersTurn)
{
    DataFolder folder;
    folder.open().execute(u"create table outpdoctor.dbo.saves (n int)");
    const QByteArray file = QFile::encodeName(folder.path() + QStringLiteral("/outpdoctor.db"));
    sqlite3 *other = nullptr, *probe = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.constData(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_open_v2(file.constData(), &probe, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto until = [](const auto& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // not a measure: a hang's end
        while (!done() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        return done();
    };

    int saved = -1;
    std::thread writing([&] {
        saved = errorOf([&] {
            Connection cn = folder.open();
            cn.beginTransaction();
            cn.execute(u"insert into outpdoctor..saves values (1)");
            cn.commitTransaction();
        });
    });
    // the commit holds the file against new readers while it waits for the other program's
    ASSERT_TRUE(until([&] { return sqlite3_exec(probe, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_BUSY; }));
    const auto before = platform::data::detail::busyStatistics();
    qint64 read = -1;
    std::thread reading([&] { read = folder.open().execute(u"select count(*) from outpdoctor..saves")->value(0).toLongLong(); });
    const bool waitedOnTheTurn = until([&] { return platform::data::detail::busyStatistics().onTheTurn > before.onTheTurn; });
    sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
    writing.join();
    reading.join();
    sqlite3_close(other);
    sqlite3_close(probe);
    EXPECT_TRUE(waitedOnTheTurn);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(read, 1);
}

// A save in the folder's writers' turn reads files before it writes them; the writers outside
// a connection's transaction (a script of the schema tool, a file of an earlier version
// brought up to date at an open) wait for the same turn, so that the save's writes and commit
// go through and theirs follow, instead of the save failing at once on the lock they took.
TEST(DataReliability, WritersOutsideTheRoadWaitForTheTurnOfASaveThatHasRead)
{
    struct Case {
        const char* name;
        QStringList child;  // after the folder
        const char* earlierFile;  // made a file of an earlier version before the save
    };
    const Case cases[] = {
        {"schema script", {QStringLiteral("script"), QStringLiteral("outpdoctor"), QStringLiteral("insert into saves values (2)")}, nullptr},
        {"upgrade at open", {QStringLiteral("exec"), QStringLiteral("select 1")}, "hiscomm"},
    };
    const auto until = [](const auto& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // not a measure: a hang's end
        while (!done() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        return done();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        Connection writer = folder.open();
        writer.execute(u"create table outpdoctor.dbo.saves (n int)");
        writer.execute(u"create table hiscomm.dbo.notes (n int)");
        const QString path = folder.path();
        const auto raw = [&](const char* file, const char* sql) {
            sqlite3* db = nullptr;
            const QByteArray name = QFile::encodeName(path + u'/' + QLatin1String(file) + QStringLiteral(".db"));
            sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            sqlite3_close(db);
            return rc;
        };
        if (c.earlierFile) {
            ASSERT_EQ(raw(c.earlierFile, "PRAGMA user_version = 0"), SQLITE_OK);
        }

        writer.beginTransaction();
        writer.execute(u"select count(*) from outpdoctor..saves");
        writer.execute(u"select count(*) from hiscomm..notes");
        QProcess other;
        other.start(kChild, QStringList{c.child.front(), path} + c.child.mid(1));
        // the other writer either waits for the turn or has taken the files' write lock
        QFile turn(path + QStringLiteral("/write.turn"));
        ASSERT_TRUE(turn.open(QIODevice::ReadOnly));
        const auto waitsForTheTurn = [&] {
            int word[2] = {0, 0};  // the holder, the waiters
            return turn.seek(0) && turn.read(reinterpret_cast<char*>(word), sizeof word) == sizeof word && word[1] > 0;
        };
        const auto locked = [&] {
            const int rc = raw("outpdoctor", "BEGIN IMMEDIATE; ROLLBACK");
            return rc == SQLITE_BUSY;
        };
        ASSERT_TRUE(until([&] { return waitsForTheTurn() || locked(); }));
        EXPECT_EQ(errorOf([&] { writer.execute(u"insert into outpdoctor..saves values (1)"); }), 0);
        if (writer.inTransaction()) {
            EXPECT_EQ(errorOf([&] { writer.commitTransaction(); }), 0);
        }
        if (writer.inTransaction())
            writer.rollbackTransaction();
        ASSERT_TRUE(other.waitForFinished(60000));
        EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
        const bool script = c.child.front() == u"script";
        EXPECT_EQ(rows(folder.open().execute(u"select n from outpdoctor..saves order by n")),
                  script ? (Rows{{QStringLiteral("1")}, {QStringLiteral("2")}}) : (Rows{{QStringLiteral("1")}}));
        if (c.earlierFile) {  // brought up to date by the other
            sqlite3* db = nullptr;
            sqlite3_stmt* st = nullptr;
            const QByteArray name = QFile::encodeName(path + u'/' + QLatin1String(c.earlierFile) + QStringLiteral(".db"));
            sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
            EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
            EXPECT_GT(sqlite3_column_int64(st, 0), 0);
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
    }
}

// A thread that holds a write transaction never waits for itself: its other connections read
// beside it, a second writer beside it fails at once (with a wait limit that would otherwise
// stall the test for ten minutes), joined connections share the transaction's turn, and a
// transaction ended on another thread hands the turn on.
TEST(DataReliability, AThreadHoldingATransactionNeverWaitsForItself)
{
    DataFolder folder(true);
    {
        Connection cn = folder.open();
        cn.execute(u"create table hiscomm.dbo.turns (n int)");
        cn.execute(u"insert into hiscomm..turns values (0)");
    }
    const auto count = [&] {
        qint64 n = -1;
        std::thread([&] { n = folder.open().execute(u"select count(*) from hiscomm..turns")->value(0).toLongLong(); })
            .join();
        return n;
    };

    Connection writer = folder.open();
    writer.beginTransaction();
    Connection beside = folder.open();
    beside.setCommandTimeout(600);
    // the transaction is the folder's writer before its first write too
    EXPECT_EQ(errorOf([&] { beside.execute(u"insert into hiscomm..turns values (2)"); }), code::Timeout);
    writer.execute(u"insert into hiscomm..turns values (1)");
    EXPECT_EQ(beside.execute(u"select count(*) from hiscomm..turns")->value(0).toLongLong(), 1);
    EXPECT_EQ(errorOf([&] { beside.execute(u"insert into hiscomm..turns values (2)"); }), code::Timeout);
    EXPECT_EQ(errorOf([&] { beside.beginTransaction(); }), code::Timeout);
    EXPECT_FALSE(beside.inTransaction());
    writer.commitTransaction();
    beside.execute(u"insert into hiscomm..turns values (2)");
    EXPECT_EQ(count(), 3);

    {
        platform::automation::TransactionScope scope;
        Connection a = folder.open(), b = folder.open();
        ASSERT_TRUE(a.isJoined() && b.isJoined());
        a.execute(u"insert into hiscomm..turns values (3)");
        b.beginTransaction();
        b.execute(u"insert into hiscomm..turns values (4)");
        b.commitTransaction();
        const QString first = a.execute(u"exec PhamstoreNew.dbo.Get_Sequence 'MZPresc'")->text(u"SequenceNo");
        const QString second = b.execute(u"exec PhamstoreNew.dbo.Get_Sequence 'MZPresc'")->text(u"SequenceNo");
        EXPECT_EQ(second.toLongLong(), first.toLongLong() + 1);
        EXPECT_EQ(count(), 3);  // not yet committed
        scope.complete();
    }
    EXPECT_EQ(count(), 5);

    Connection moved = folder.open();
    moved.beginTransaction();
    moved.execute(u"insert into hiscomm..turns values (5)");
    std::thread([&] { moved.commitTransaction(); }).join();
    std::thread([&] { folder.open().execute(u"insert into hiscomm..turns values (6)"); }).join();
    EXPECT_EQ(count(), 7);
}

// A disk that fills during a save (the files may not grow past a limit): the save fails with
// the engine's error, nothing of it stays, the files stay sound and take the next save.
TEST(DataReliability, AFullDiskFailsTheSaveAndLeavesTheFilesSound)
{
    DataFolder folder;
    {
        Connection cn = folder.open();
        cn.execute(u"create table hiscomm.dbo.full_a (n int, pad varchar(4000))");
        cn.execute(u"create table outpdoctor.dbo.full_b (n int, pad varchar(4000))");
    }
    releaseIdleConnections(folder.path());
    QProcess child;
    child.start(kChild, {QStringLiteral("full"), folder.path(), QString::number(256 * 1024)});
    ASSERT_TRUE(child.waitForFinished(120000));
    if (child.exitCode() == 3)
        GTEST_SKIP() << "the file-size limit cannot be set on this machine";
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(out.startsWith(u"full ")) << out.toStdString();  // 16 MB of rows do not fit 256 KB
    std::printf("%s\n", qPrintable(out.left(200)));
    EXPECT_TRUE(out.contains(u"disk", Qt::CaseInsensitive) || out.contains(u"full", Qt::CaseInsensitive))
        << out.toStdString();
    Connection cn = folder.open();  // a hot journal left behind is rolled back here
    EXPECT_EQ(rows(cn.execute(u"select (select count(*) from hiscomm..full_a), (select count(*) from outpdoctor..full_b)")),
              (Rows{{"0", "0"}}));
    for (const QString& db : dialect::knownDatabases())
        EXPECT_EQ(cn.executeBound(QStringLiteral("pragma %1.integrity_check").arg(db))->value(0).toString(), u"ok")
            << db.toStdString();
    cn.execute(u"insert into hiscomm..full_a values (1, 'after')");
    EXPECT_EQ(rows(cn.execute(u"select pad from hiscomm..full_a")), (Rows{{"after"}}));
}
