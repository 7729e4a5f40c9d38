// Turns of the writers of one data folder within this process (internal to the data layer).
//
// The engine lets one connection write a folder at a time and has the others retry on a timer,
// so a writer that keeps losing the race can wait past any limit while the others pass. The
// embedded road therefore queues its own writers per folder, first come first served: a
// connection takes the folder's turn before a write transaction or an autocommit write and
// gives it back when that ends. The processes of one machine then take a turn of the folder
// among themselves, in the same order, through a small file of the folder (write.turn) that
// they map and wait on; a process that dies holding it loses it. Writers of other machines (a
// folder on a share) still meet the engine's busy answer; that is retried with a backoff up to
// the statement's deadline.
//
// A turn is not tied to a thread (a transaction may end on another one), but the queue knows
// the thread that took it: a thread never waits for a turn it holds itself on another
// connection, since that connection cannot move while the thread waits.
#pragma once
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace platform::data::detail {

struct WriteQueue;

class WriteTurn {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    enum class Wait {
        Taken,       // the turn is this one's until release()
        OwnThread,   // the calling thread holds the folder's turn on another connection: not waited
        TimedOut,    // the deadline passed first
    };

    WriteTurn() = default;
    ~WriteTurn() { release(); }
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;

    // Waits for the folder's turn (the cleaned absolute path) in arrival order.
    Wait take(const QString& folder, Deadline deadline);
    void release();
    bool held() const { return held_; }
    // Held, and the folder's turn among the processes of this machine too: no other writer of
    // the road can write the folder until release().
    bool machineWide() const;

    // Whether the calling thread holds the folder's turn on a connection other than `except`.
    static bool heldByThisThread(const QString& folder, const WriteTurn* except);

    // For a reader that meets a writer's lock. How often the turn among the processes of this
    // machine was given back so far; none when the folder has no such turn or no writer of the
    // road holds it (the lock is another program's).
    std::optional<quint32> givenBack(const QString& folder);
    // Waits until the turn has been given back since `seen` (a commit holds the turn to its
    // end), at most for `pause`; true when it was.
    bool awaitGivenBack(quint32 seen, std::chrono::microseconds pause);

private:
    std::shared_ptr<WriteQueue> queue_;
    bool held_ = false;
};

// The engine's busy handler: waits with a growing pause (up to 20 ms; 1 ms for a writer that
// holds its turn, which waits only for readers) until the deadline; a reader held up by the
// commit of a writer of the road that holds the machine's turn resumes as soon as the turn is
// given back. Gives up at once when the lock is the calling thread's own turn on another
// connection. `context` is a BusyWait.
struct BusyWait {
    QString folder;
    WriteTurn* turn = nullptr;
    WriteTurn::Deadline deadline;
};
int busyHandler(void* context, int attempts);

// Counts since the process started (for tests and benchmarks).
struct BusyStatistics {
    quint64 readerPauses = 0;  // a reader's pauses of the busy handler
    quint64 onTheTurn = 0;     // of them, waits for a writer's turn to be given back
    quint64 givenBack = 0;     // of those, ended by the turn given back
};
BusyStatistics busyStatistics();

}  // namespace platform::data::detail
