#include "platform/files/changewatch.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <mutex>

#ifdef Q_OS_LINUX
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
        std::lock_guard lock(mutex_);
        if (fd_ < 0)
            return std::nullopt;
        if (!(t_lookTaken & bit_)) {
            drain();
            if (t_looks > 0)
                t_lookTaken |= bit_;
        }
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
            it = byFolder_.insert(folder, Watch{wd, ++clock_});
            folderOf_.insert(wd, folder);
        }
        return it->generation;
    }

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
                        w.generation = ++clock_;
                    continue;
                }
                const auto f = folderOf_.constFind(e->wd);
                if (f == folderOf_.cend())
                    continue;
                const auto w = byFolder_.find(f.value());
                if (w == byFolder_.end() || w->wd != e->wd)
                    continue;
                w->generation = ++clock_;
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
    quint64 clock_ = 0;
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

}  // namespace

std::optional<quint64> folderGeneration(const QString& folder) { return watches().generation(folder); }

std::optional<quint64> folderEntriesGeneration(const QString& folder) { return entryWatches().generation(folder); }

ChangeLook::ChangeLook() { ++t_looks; }
ChangeLook::~ChangeLook()
{
    if (--t_looks == 0)
        t_lookTaken = 0;
}
#else
std::optional<quint64> folderGeneration(const QString&) { return std::nullopt; }
std::optional<quint64> folderEntriesGeneration(const QString&) { return std::nullopt; }
ChangeLook::ChangeLook() = default;
ChangeLook::~ChangeLook() = default;
#endif

}  // namespace platform::files
