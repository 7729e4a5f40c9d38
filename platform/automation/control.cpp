/*
 * Delivers a control's events to connected sinks, creates its widget on demand, and keeps a
 * process-wide table of running objects. Firing looks the event up in the bound source interface
 * and calls each sink in order of connection. The table holds weak references under its own mutex,
 * and activeOrNewObject falls back to the class store when no live object of the class is
 * registered.
 */
#include "platform/automation/control.h"

#include "platform/automation/classstore.h"

#include <QWidget>
#include <mutex>
#include <stdexcept>

namespace platform::automation {

const EventInterface& EventSource::eventInterface() const
{
    static const EventInterface none;
    return events_ ? *events_ : none;
}

// Returns the cookie that disconnect() needs, or 0 for a null sink, which is not stored.
int EventSource::connect(EventSinkPtr sink)
{
    if (!sink)
        return 0;
    const int cookie = nextCookie_++;
    sinks_.emplace_back(cookie, std::move(sink));
    return cookie;
}

bool EventSource::disconnect(int cookie)
{
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
        if (it->first == cookie) {
            sinks_.erase(it);
            return true;
        }
    return false;
}

void EventSource::fire(int dispId, QVariantList args) const
{
    const EventInfo* e = eventInterface().find(dispId);
    if (!e)
        throw std::logic_error("event not declared by the source interface");
    const auto sinks = sinks_;  // a sink may disconnect while it runs
    for (const auto& [cookie, sink] : sinks) {
        // Each sink gets its own copy, so what one changes is not seen by the next. A sink
        // disconnected during the round is still called, since the loop runs over a copy of the
        // list.
        QVariantList a = args;
        try {
            sink->invoke(dispId, e->name, a);
        } catch (...) {
            // a failing sink does not keep the event from the others
        }
    }
}

void EventSource::fireInOut(int dispId, QVariantList& args) const
{
    const EventInfo* e = eventInterface().find(dispId);
    if (!e)
        throw std::logic_error("event not declared by the source interface");
    const auto sinks = sinks_;
    for (const auto& [cookie, sink] : sinks) {
        QVariantList a = args;
        try {
            sink->invoke(dispId, e->name, a);
        } catch (...) {
            // a failing sink's by-reference values are not taken; the others still run
            continue;
        }
        // By-reference values are copied back after each sink, so they chain: if args holds 5 and
        // the first sink sets 7, the second starts from 7 and the last successful one decides. The
        // bounds allow for a sink that shortened its list.
        for (std::size_t i = 0; i < e->params.size() && qsizetype(i) < a.size() && qsizetype(i) < args.size(); ++i)
            if (e->params[i].byRef)
                args[qsizetype(i)] = a[qsizetype(i)];
    }
}

Control::Control() = default;

Control::~Control()
{
    delete widget_.data();
}

QWidget* Control::widget()
{
    if (!made_) {
        // Set before createWidget(), so a nested widget() call cannot create a second one. The
        // widget is made at most once, even if it is destroyed later.
        made_ = true;
        widget_ = createWidget();
    }
    return widget_.data();
}

EventSource& Control::events()
{
    events_.bind(classInfo().source);
    return events_;
}

std::shared_ptr<Control> asControl(const ObjectPtr& object) { return std::dynamic_pointer_cast<Control>(object); }

namespace running {
namespace {
struct Entry {
    int cookie;
    QUuid clsid;
    std::weak_ptr<Object> object;
};
struct Table {
    std::mutex mutex;
    std::vector<Entry> entries;
    int next = 1;
};
Table& table()
{
    static Table t;
    return t;
}
}  // namespace

int registerObject(const QUuid& clsid, const ObjectPtr& object)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // The table does not keep objects alive, so entries of objects that have died are cleared out
    // at each registration.
    std::erase_if(t.entries, [](const Entry& e) { return e.object.expired(); });
    const int cookie = t.next++;
    t.entries.push_back({cookie, clsid, object});
    return cookie;
}

void revoke(int cookie)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    std::erase_if(t.entries, [cookie](const Entry& e) { return e.cookie == cookie; });
}

ObjectPtr find(const QUuid& clsid)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // Searched from the back, so the most recently registered object that is still alive wins. The
    // returned pointer keeps it alive for the caller.
    for (auto it = t.entries.rbegin(); it != t.entries.rend(); ++it)
        if (it->clsid == clsid)
            if (ObjectPtr o = it->object.lock())
                return o;
    return nullptr;
}
}  // namespace running

ObjectPtr activeOrNewObject(const QUuid& clsid)
{
    if (ObjectPtr o = running::find(clsid))
        return o;
    // The new object is not entered in the running table here, so a second call makes another one
    // unless something registers the first.
    return createObject(clsid);
}

}  // namespace platform::automation
