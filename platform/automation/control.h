#pragma once
// Hosted controls: automation objects that a host program places on its own form.
//
// A control is an ordinary automation object (late-bound members by name or dispatch id,
// created by ProgID or class id through the class store) that also hands its host a widget
// and fires events. The host:
//   1. creates the object (createObject) and asks it for its control side (asControl);
//   2. puts control->widget() into a layout or reparents it onto its form;
//   3. connects a sink to control->events() to receive the events of the class's source
//      interface (ClassInfo::source: its interface id and the events with their dispatch ids);
//   4. calls members late-bound, stock members by their negative ids (-550 Refresh,
//      -552 AboutBox) as well as by name.
// The control owns its widget; the widget goes when the object goes, and a host that deletes
// the widget first (with its form) leaves the object working without one.
//
// The running-object table lets a process find an object of a class that is already alive
// (in place of the system's running-object look-up); activeOrNewObject takes that one first
// and creates a new one when there is none.
#include "platform/automation/object.h"

#include <QPointer>
#include <QWidget>
#include <QUuid>
#include <memory>
#include <vector>


namespace platform::automation {

// A host's receiver of a control's events.
class EventSink {
public:
    virtual ~EventSink() = default;
    // One event: its dispatch id and name as the source interface declares them, and its
    // arguments (by-reference arguments written back reach the control).
    virtual void invoke(int dispId, const QString& name, QVariantList& args) = 0;
};
using EventSinkPtr = std::shared_ptr<EventSink>;

// The connection point of one control: sinks in connection order.
class EventSource {
public:
    EventSource() = default;
    explicit EventSource(const EventInterface& events) : events_(&events) {}
    void bind(const EventInterface& events) { events_ = &events; }
    // The source interface (an empty one before bind).
    const EventInterface& eventInterface() const;

    // Connects a sink; returns its cookie (> 0).
    int connect(EventSinkPtr sink);
    // False for an unknown cookie.
    bool disconnect(int cookie);
    int sinkCount() const { return int(sinks_.size()); }

    // Fires an event of the source interface to every sink; an id the interface does not
    // declare is a mistake of the control (logic_error). A sink's exception is its own
    // affair and does not reach the control.
    void fire(int dispId, QVariantList args) const;
    // As fire, for an event with by-reference arguments: each sink gets the values the one
    // before it left, and args ends as the last sink left it.
    void fireInOut(int dispId, QVariantList& args) const;

private:
    const EventInterface* events_ = nullptr;
    std::vector<std::pair<int, EventSinkPtr>> sinks_;
    int nextCookie_ = 1;
};

class Control : public Object {
public:
    Control();
    ~Control() override;

    // The control's window, made on the first call. Null after the host deleted it.
    QWidget* widget();
    // The connection point of the class's source interface (ClassInfo::source).
    EventSource& events();

protected:
    // Makes the window (once); the control keeps it and deletes it when the object goes.
    virtual QWidget* createWidget() = 0;
    // Null before the window was made or after the host deleted it.
    QWidget* existingWidget() const { return widget_.data(); }

private:
    QPointer<QWidget> widget_;
    bool made_ = false;
    EventSource events_;  // bound on first use: classInfo() is not ready in the constructor
};

// The control side of an object, or null for an object that is not a control.
std::shared_ptr<Control> asControl(const ObjectPtr& object);

namespace running {
// Registers a live object under a class id (a weak reference: the table never keeps an object
// alive). Returns a cookie for revoke.
int registerObject(const QUuid& clsid, const ObjectPtr& object);
void revoke(int cookie);
// The most recently registered object of the class that is still alive, or null.
ObjectPtr find(const QUuid& clsid);
}  // namespace running

// The running object of the class when there is one, else a new one from the class store.
ObjectPtr activeOrNewObject(const QUuid& clsid);

}  // namespace platform::automation
