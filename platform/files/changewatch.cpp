#include "platform/files/changewatch.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <atomic>
#include <mutex>
#include <string_view>

#ifdef Q_OS_LINUX
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace platform::files {

#ifdef Q_OS_LINUX
namespace {

constexpr uint32_t kEntries = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kEvents = kEntries | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE;

// The looks (ChangeLook) open on this thread, and which watches (their bits) one of them took
// the reports of in.
thread_local int t_looks = 0;
thread_local unsigned t_lookTaken = 0;
constexpr unsigned kAllKinds = 1 | 2;

// Every generation of either kind is a tick of one clock, so that one number tells whether
// anything watched changed (changesSeen).
std::atomic<quint64> g_clock{0};
quint64 tick() { return g_clock.fetch_add(1, std::memory_order_acq_rel) + 1; }

// Whether a name is one of the files the embedded engine makes and removes beside a database
// during its transactions (its journal, write-ahead log and its index, a super-journal
// "<main>-mj" and hex digits): they come and go with every save of every process, and tell
// nothing of the folder's databases.
bool enginesOwnFile(const char* name)
{
    const std::string_view n(name);
    for (const std::string_view end : {std::string_view("-journal"), std::string_view("-wal"), std::string_view("-shm")})
        if (n.size() > end.size() && n.ends_with(end))
            return true;
    const std::size_t mj = n.rfind("-mj");
    return mj != std::string_view::npos && mj > 0 && mj + 3 < n.size() &&
           n.find_first_not_of("0123456789ABCDEFabcdef", mj + 3) == std::string_view::npos;
}

// The watches of one kind of change, on an inotify instance of their own: the kernel queues a
// report to every instance watching a folder, so a folder written often (a data folder) is
// watched by its entries only and its writes cost the writers of every process nothing.
class Watches {
public:
    Watches(uint32_t events, unsigned bit) : events_(events), bit_(bit)
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }

    std::optional<quint64> generation(const QString& asked)
    {
        if (fd_ < 0)
            return std::nullopt;
        if (!(t_lookTaken & bit_))
            takeReports();
        std::lock_guard lock(mutex_);
        // a folder asked for in the clean form it is kept under needs no cleaning
        QString folder = asked;
        auto it = byFolder_.find(folder);
        if (it == byFolder_.end()) {
            folder = QDir::cleanPath(asked);
            if (folder != asked)
                it = byFolder_.find(folder);
        }
        if (it == byFolder_.end() || it->wd < 0) {
            const int wd = inotify_add_watch(fd_, QFile::encodeName(folder).constData(), events_ | IN_ONLYDIR);
            if (wd < 0)
                return std::nullopt;
            // a folder made afresh under the same name starts a generation of its own
            it = byFolder_.insert(folder, Watch{wd, tick()});
            folderOf_.insert(wd, folder);
        }
        return it->generation;
    }

    int fd() const { return fd_; }
    // Counts the reports queued so far.
    void takeIn()
    {
        std::lock_guard lock(mutex_);
        drain();
    }

    // Waits for a take-in under way on another thread.
    void settle() { std::lock_guard lock(mutex_); }

    // Takes in the reports of every kind that has some queued, by one system call when it can.
    static void takeReports();

private:
    struct Watch {
        int wd = -1;
        quint64 generation = 0;
    };

    // Counts the reports queued so far against their folders.
    void drain()
    {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->mask & IN_Q_OVERFLOW) {
                    for (Watch& w : byFolder_)
                        w.generation = tick();
                    continue;
                }
                const auto f = folderOf_.constFind(e->wd);
                if (f == folderOf_.cend())
                    continue;
                if (!(events_ & IN_MODIFY) && e->len > 0 && enginesOwnFile(e->name))
                    continue;
                const auto w = byFolder_.find(f.value());
                if (w == byFolder_.end() || w->wd != e->wd)
                    continue;
                w->generation = tick();
                if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                    // gone or moved away: watched again on the next call
                    if (!(e->mask & IN_IGNORED))
                        inotify_rm_watch(fd_, e->wd);
                    folderOf_.remove(e->wd);
                    w->wd = -1;
                }
            }
        }
    }

    const uint32_t events_;
    const unsigned bit_;
    std::mutex mutex_;
    int fd_ = -1;
    QHash<QString, Watch> byFolder_;
    QHash<int, QString> folderOf_;
};

Watches& watches()
{
    static Watches* w = new Watches(kEvents, 1);  // lives to the end of the process
    return *w;
}

Watches& entryWatches()
{
    static Watches* w = new Watches(kEntries, 2);  // lives to the end of the process
    return *w;
}

// One poll over both kinds' instances: a report is queued (and the poll told) before the call
// that changed the file returns, so a kind the poll finds quiet has nothing to take in.
// -1: no poll (each kind then reads its own reports).
int pollOfBoth()
{
    static const int fd = [] {
        const int ep = epoll_create1(EPOLL_CLOEXEC);
        if (ep < 0)
            return -1;
        for (Watches* w : {&watches(), &entryWatches()}) {
            if (w->fd() < 0)
                continue;
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.ptr = w;
            if (epoll_ctl(ep, EPOLL_CTL_ADD, w->fd(), &e) != 0) {
                ::close(ep);
                return -1;
            }
        }
        return ep;
    }();
    return fd;
}

void Watches::takeReports()
{
    const int ep = pollOfBoth();
    epoll_event ready[2];
    const int n = ep < 0 ? -1 : epoll_wait(ep, ready, 2, 0);
    if (n < 0) {
        watches().takeIn();
        entryWatches().takeIn();
    }
    for (int i = 0; i < n; ++i)
        static_cast<Watches*>(ready[i].data.ptr)->takeIn();
    if (t_looks > 0)
        t_lookTaken |= kAllKinds;
}

}  // namespace

std::optional<quint64> folderGeneration(const QString& folder) { return watches().generation(folder); }

std::optional<quint64> folderEntriesGeneration(const QString& folder) { return entryWatches().generation(folder); }

std::optional<quint64> changesSeen()
{
    Watches& all = watches();
    Watches& entries = entryWatches();
    if (all.fd() < 0 || entries.fd() < 0)
        return std::nullopt;
    if ((t_lookTaken & kAllKinds) != kAllKinds)
        Watches::takeReports();
    // reports another thread read and is still counting show once it is done
    all.settle();
    entries.settle();
    return g_clock.load(std::memory_order_acquire);
}

ChangeLook::ChangeLook() { ++t_looks; }
ChangeLook::~ChangeLook()
{
    if (--t_looks == 0)
        t_lookTaken = 0;
}
#else
std::optional<quint64> changesSeen() { return std::nullopt; }
std::optional<quint64> folderGeneration(const QString&) { return std::nullopt; }
std::optional<quint64> folderEntriesGeneration(const QString&) { return std::nullopt; }
ChangeLook::ChangeLook() = default;
ChangeLook::~ChangeLook() = default;
#endif

}  // namespace platform::files
