#include "platform/data/writequeue.h"

#include <QHash>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace platform::data::detail {

struct WriteQueue {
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
    return Wait::Taken;
}

void WriteTurn::release()
{
    if (!held_)
        return;
    {
        std::lock_guard lock(queue_->mutex);
        queue_->holder = nullptr;
        held_ = false;
    }
    queue_->changed.notify_all();
}

bool WriteTurn::heldByThisThread(const QString& folder, const WriteTurn* except)
{
    const auto q = queueOf(folder, false);
    if (!q)
        return false;
    std::lock_guard lock(q->mutex);
    return q->holder && q->holder != except && q->holderThread == std::this_thread::get_id();
}

int busyHandler(void* context, int attempts)
{
    const auto* wait = static_cast<const BusyWait*>(context);
    if (WriteTurn::heldByThisThread(wait->folder, wait->turn))
        return 0;
    const auto now = std::chrono::steady_clock::now();
    if (now >= wait->deadline)
        return 0;
    const auto pause = std::chrono::milliseconds(std::min(20, 1 << std::min(attempts, 5)));
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, wait->deadline - now));
    return 1;
}

}  // namespace platform::data::detail
