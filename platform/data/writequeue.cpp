#include "platform/data/writequeue.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <linux/futex.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::data::detail {

namespace {

// The folder's turn among the processes of this machine: a word in a small file of the folder,
// mapped shared, holding the holder's process id. A waiter sleeps on the word (a futex) and
// release hands the turn to the longest waiting one, so it passes as soon as it is given back
// instead of at the next retry of the engine's busy timer, in the order the writers came. The holder also holds a lock
// of the file's first byte (taken before the word, given back after it), which the system
// drops when its process ends: a word whose holder
// holds no such lock (it died in a save, or the file was copied with a word in it) is taken
// over. The turn only spares the engine's retries; its locks still keep the files whole.
// Folders on other file systems than local ones (a share reached from several machines) get
// none.
class MachineTurn {
public:
    using Deadline = WriteTurn::Deadline;

    static std::unique_ptr<MachineTurn> open(const QString& folder)
    {
        struct statfs fs {};
        if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0 || !isLocal(fs.f_type))
            return nullptr;
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/write.turn"));
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return nullptr;
        // zeros are a free turn; a file another process made already has its length
        struct stat st {};
        void* map = MAP_FAILED;
        if (::fstat(fd, &st) == 0 && (st.st_size >= off_t(sizeof(Word)) || ::ftruncate(fd, sizeof(Word)) == 0))
            map = ::mmap(nullptr, sizeof(Word), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<MachineTurn>(new MachineTurn(fd, static_cast<Word*>(map)));
    }

    ~MachineTurn()
    {
        ::munmap(word_, sizeof(Word));
        ::close(fd_);
    }
    MachineTurn(const MachineTurn&) = delete;
    MachineTurn& operator=(const MachineTurn&) = delete;

    bool take(Deadline deadline)
    {
        const pid_t me = ::getpid();
        bool waited = false;  // a waiter may claim a turn handed on; one just come may not
        for (;;) {
            pid_t holder = word_->holder.load(std::memory_order_acquire);
            if (holder == kFree || (holder == kHandedOn && waited)) {
                // the byte first, so that a word naming a process is always held by it: another
                // taking the turn, or the holder giving it back, holds it for a moment
                if (!lockByte(F_WRLCK)) {
                    std::this_thread::yield();
                    continue;
                }
                if (word_->holder.compare_exchange_strong(holder, me, std::memory_order_acquire))
                    return true;
                lockByte(F_UNLCK);
                continue;
            }
            if (holder != kHandedOn && !heldByALiveProcess()) {
                // seen twice, a moment apart (a word copied in with the file has no holder)
                if (std::exchange(suspect_, holder) == holder)
                    word_->holder.compare_exchange_strong(holder, kFree, std::memory_order_relaxed);
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            suspect_ = 0;
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                if (holder == kHandedOn)
                    wakeOne();  // it may have been handed to this one
                return false;
            }
            // A holder that dies, or a waiter handed the turn that gave up, wakes no one: look
            // again after a while (long: a waiter that wakes queues again at the end).
            const auto slice = std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::seconds(1));
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(slice).count();
            const timespec wait{time_t(ns / 1000000000), long(ns % 1000000000)};
            word_->waiters.fetch_add(1, std::memory_order_seq_cst);
            ::syscall(SYS_futex, &word_->holder, FUTEX_WAIT, holder, &wait, nullptr, 0);
            word_->waiters.fetch_sub(1, std::memory_order_relaxed);
            waited = true;
        }
    }

    // With waiters the turn is handed on: the longest waiting one (the futex wakes in arrival
    // order) takes it before any writer that comes meanwhile, so no writer waits for ever.
    // The word is given back before the byte: a word naming this process stays held by it.
    // Then the readers waiting for the end of its commit go on, all of them.
    void release()
    {
        const bool waiters = word_->waiters.load(std::memory_order_seq_cst) > 0;
        word_->holder.store(waiters ? kHandedOn : kFree, std::memory_order_seq_cst);
        lockByte(F_UNLCK);
        if (waiters)
            wakeOne();
        word_->releases.fetch_add(1, std::memory_order_seq_cst);
        if (word_->readers.load(std::memory_order_seq_cst) > 0)
            ::syscall(SYS_futex, &word_->releases, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
    }

    std::optional<quint32> releases() const
    {
        const quint32 seen = word_->releases.load(std::memory_order_seq_cst);
        if (word_->holder.load(std::memory_order_seq_cst) == kFree)
            return std::nullopt;
        return seen;
    }

    bool awaitRelease(quint32 seen, std::chrono::microseconds pause)
    {
        word_->readers.fetch_add(1, std::memory_order_seq_cst);
        // a release after `seen` has moved the count, and the futex then does not wait
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(pause).count();
        const timespec wait{time_t(ns / 1000000000), long(ns % 1000000000)};
        ::syscall(SYS_futex, &word_->releases, FUTEX_WAIT, seen, &wait, nullptr, 0);
        word_->readers.fetch_sub(1, std::memory_order_relaxed);
        return word_->releases.load(std::memory_order_seq_cst) != seen;
    }

private:
    struct Word {
        std::atomic<pid_t> holder;
        std::atomic<int> waiters;
        std::atomic<quint32> releases;  // the times the turn was given back (wrapping)
        std::atomic<int> readers;       // waiting for the next of them
    };
    static_assert(std::atomic<pid_t>::is_always_lock_free && sizeof(std::atomic<pid_t>) == sizeof(pid_t));
    static_assert(std::atomic<quint32>::is_always_lock_free && sizeof(std::atomic<quint32>) == sizeof(quint32));
    static constexpr pid_t kFree = 0, kHandedOn = -1;

    void wakeOne() { ::syscall(SYS_futex, &word_->holder, FUTEX_WAKE, 1, nullptr, nullptr, 0); }

    static bool isLocal(decltype(statfs::f_type) type)
    {
        switch (type) {
        case EXT4_SUPER_MAGIC:  // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
            return true;
        default:
            return false;
        }
    }

    MachineTurn(int fd, Word* word) : fd_(fd), word_(word) {}

    // false: another open file holds the byte
    bool lockByte(short type) const
    {
        struct flock byte {};
        byte.l_type = type;
        byte.l_whence = SEEK_SET;
        byte.l_start = 0;
        byte.l_len = 1;
        return ::fcntl(fd_, F_OFD_SETLK, &byte) == 0;
    }

    bool heldByALiveProcess() const
    {
        struct flock byte {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = 0;
        byte.l_len = 1;
        return ::fcntl(fd_, F_OFD_GETLK, &byte) != 0 || byte.l_type != F_UNLCK;
    }

    int fd_;
    Word* word_;
    pid_t suspect_ = 0;  // a holder seen without its byte's lock
};

}  // namespace

struct WriteQueue {
    std::unique_ptr<MachineTurn> machine;  // none: the folder is not on a local file system
    std::mutex mutex;
    std::condition_variable changed;
    const WriteTurn* holder = nullptr;
    std::thread::id holderThread;
    std::deque<const WriteTurn*> waiting;  // in arrival order
};

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<QString, std::weak_ptr<WriteQueue>> queues;
};

Registry& registry()
{
    static Registry* r = new Registry;  // lives to the end of the process
    return *r;
}

std::shared_ptr<WriteQueue> queueOf(const QString& folder, bool create)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.queues.find(folder);
    if (it != r.queues.end())
        if (auto q = it->second.lock())
            return q;
    if (!create)
        return nullptr;
    std::erase_if(r.queues, [](const auto& entry) { return entry.second.expired(); });
    auto q = std::make_shared<WriteQueue>();
    q->machine = MachineTurn::open(folder);
    r.queues[folder] = q;
    return q;
}

}  // namespace

WriteTurn::Wait WriteTurn::take(const QString& folder, Deadline deadline)
{
    if (held_)
        return Wait::Taken;
    if (!queue_)
        queue_ = queueOf(folder, true);  // a connection keeps its folder
    WriteQueue& q = *queue_;
    std::unique_lock lock(q.mutex);
    if (q.holder && q.holderThread == std::this_thread::get_id())
        return Wait::OwnThread;
    q.waiting.push_back(this);
    const bool mine =
        q.changed.wait_until(lock, deadline, [&] { return !q.holder && q.waiting.front() == this; });
    if (!mine) {
        q.waiting.erase(std::find(q.waiting.begin(), q.waiting.end(), this));
        q.changed.notify_all();  // the next one may now be first
        return Wait::TimedOut;
    }
    q.waiting.pop_front();
    q.holder = this;
    q.holderThread = std::this_thread::get_id();
    held_ = true;
    if (q.machine) {
        // the other processes' writers, waited for outside this process's queue
        lock.unlock();
        if (!q.machine->take(deadline)) {
            lock.lock();
            q.holder = nullptr;
            held_ = false;
            q.changed.notify_all();
            return Wait::TimedOut;
        }
    }
    return Wait::Taken;
}

void WriteTurn::release()
{
    if (!held_)
        return;
    {
        std::lock_guard lock(queue_->mutex);
        if (queue_->machine)
            queue_->machine->release();
        queue_->holder = nullptr;
        held_ = false;
    }
    queue_->changed.notify_all();
}

bool WriteTurn::machineWide() const { return held_ && queue_->machine; }

std::optional<quint32> WriteTurn::givenBack(const QString& folder)
{
    if (!queue_)
        queue_ = queueOf(folder, true);
    return queue_->machine ? queue_->machine->releases() : std::nullopt;
}

bool WriteTurn::awaitGivenBack(quint32 seen, std::chrono::microseconds pause)
{
    return queue_ && queue_->machine && queue_->machine->awaitRelease(seen, pause);
}

bool WriteTurn::heldByThisThread(const QString& folder, const WriteTurn* except)
{
    const auto q = queueOf(folder, false);
    if (!q)
        return false;
    std::lock_guard lock(q->mutex);
    return q->holder && q->holder != except && q->holderThread == std::this_thread::get_id();
}

namespace {

struct BusyCounts {
    std::atomic<quint64> readerPauses{0}, onTheTurn{0}, givenBack{0};
};
BusyCounts busyCounts;

}  // namespace

int busyHandler(void* context, int attempts)
{
    auto* wait = static_cast<BusyWait*>(context);
    if (WriteTurn::heldByThisThread(wait->folder, wait->turn))
        return 0;
    // taken first: the commit that refused the lock holds the turn until it has ended
    const bool writer = wait->turn && wait->turn->held();
    const std::optional<quint32> seen = writer || !wait->turn ? std::nullopt : wait->turn->givenBack(wait->folder);
    const auto now = std::chrono::steady_clock::now();
    if (now >= wait->deadline)
        return 0;
    // A writer holding the turn waits only for readers, whose reads are short: it looks again
    // soon, since every other writer waits behind it.
    const auto pause = std::min(writer ? std::chrono::microseconds(std::min(1000, 50 << std::min(attempts, 4)))
                                       : std::chrono::microseconds(1000 * std::min(20, 1 << std::min(attempts, 5))),
                                std::chrono::duration_cast<std::chrono::microseconds>(wait->deadline - now));
    if (!writer)
        ++busyCounts.readerPauses;
    if (seen) {
        ++busyCounts.onTheTurn;
        if (wait->turn->awaitGivenBack(*seen, pause))
            ++busyCounts.givenBack;
    } else {
        std::this_thread::sleep_for(pause);
    }
    return 1;
}

BusyStatistics busyStatistics()
{
    return {busyCounts.readerPauses.load(), busyCounts.onTheTurn.load(), busyCounts.givenBack.load()};
}

}  // namespace platform::data::detail
