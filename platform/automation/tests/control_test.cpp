// Hosted controls: explicit dispatch ids in any order (stock negative ones included), the
// widget's life, events at sinks, and the running-object table.
#include "platform/automation/control.h"
#include "platform/testing/errors.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {
using namespace platform::automation;

class Gauge : public Control {
public:
    static const ClassInfo& info()
    {
        // dispId() gives the id of the member that follows it. Next has none and comes after 3,
        // -550 and 1, so it gets 4, one past the highest, which leaves 2 free for Source.
        static const ClassInfo ci =
            ClassBuilder<Gauge>(QStringLiteral("FnTest.Gauge"), "{5A1E0C77-2B3D-4E6F-8A9B-0C1D2E3F4A5B}",
                                "{5A1E0C77-2B3D-4E6F-8A9B-0C1D2E3F4A5C}")
                .dispId(3).method("Third", &Gauge::Third)
                .dispId(-550).method("Refresh", &Gauge::Refresh)
                .dispId(1).property("Level", &Gauge::level)
                .method("Next", &Gauge::Next)  // after the highest id so far
                .dispId(2).writeOnly("Source", &Gauge::SetSource, {"value"})
                .eventInterface(QStringLiteral("_DGaugeEvents"), "{5A1E0C77-2B3D-4E6F-8A9B-0C1D2E3F4A5D}")
                .event("Changed", 1, {Param{QStringLiteral("Level"), Type::Int32}})
                .event("Click", -600)
                .build();
        return ci;
    }
    const ClassInfo& classInfo() const override { return info(); }
    int Third() { return 3; }
    void Refresh() { ++refreshed; }
    int Next() { return 4; }
    void SetSource(const QString& s) { source = s; }
    // The level is stored before the event fires, so a sink that reads it back sees the new value.
    // The 1 is the id of the event Changed, counted apart from the property Level, which is also
    // 1.
    void change(int to)
    {
        level = to;
        events().fire(1, {to});
    }

    int level = 0, refreshed = 0;
    QString source;

protected:
    // The label has no parent widget to delete it, so its life depends on the control.
    QWidget* createWidget() override { return new QLabel(QStringLiteral("gauge")); }
};

struct Sink : EventSink {
    std::vector<std::pair<int, QString>> seen;
    void invoke(int dispId, const QString& name, QVariantList& args) override
    {
        // An event may come without arguments, as Click does, so the first is read only when there
        // is one. change(7) is recorded as 1 and "Changed:7".
        seen.emplace_back(dispId, name + u':' + (args.isEmpty() ? QString() : args[0].toString()));
    }
};

TEST(Controls, ExplicitDispatchIdsInAnyOrderWithStockIds)
{
    auto g = std::make_shared<Gauge>();
    // Some names differ in case from their declaration, which shows that the lookup ignores case.
    const std::pair<const char*, int> ids[] = {{"third", 3}, {"Refresh", -550}, {"level", 1}, {"next", 4}, {"source", 2}};
    for (const auto& [name, id] : ids)
        EXPECT_EQ(g->dispId(QString::fromLatin1(name)), id) << name;
    QVariantList none;
    g->invoke(-550, MemberKind::Method, none);
    EXPECT_EQ(g->refreshed, 1);
    EXPECT_EQ(g->invoke(3, MemberKind::Method, none).toInt(), 3);
    EXPECT_EQ(platform::testing::automationErrorOf([&] { g->invoke(-552, MemberKind::Method, none); }).number(),
              hr::MemberNotFound);
    g->put(u"Source", QStringLiteral("x"));
    EXPECT_EQ(g->source, QStringLiteral("x"));
    EXPECT_EQ(platform::testing::automationErrorOf([&] { g->get(u"Source"); }).number(), hr::GetNotSupported);
}

TEST(Controls, EventsReachEverySinkInOrderUntilDisconnected)
{
    auto g = std::make_shared<Gauge>();
    auto a = std::make_shared<Sink>(), b = std::make_shared<Sink>();
    // Only the cookie of a is kept, since only a is disconnected; b stays and sees both changes.
    const int ca = g->events().connect(a);
    g->events().connect(b);
    EXPECT_EQ(g->events().eventInterface().iid, Gauge::info().source.iid);
    g->change(7);
    EXPECT_TRUE(g->events().disconnect(ca));
    EXPECT_FALSE(g->events().disconnect(ca));
    g->change(8);
    EXPECT_EQ(a->seen, (std::vector<std::pair<int, QString>>{{1, QStringLiteral("Changed:7")}}));
    EXPECT_EQ(b->seen.size(), 2u);
    // An id that info() does not declare as an event is a programming error, hence
    // std::logic_error.
    EXPECT_THROW(g->events().fire(99, {}), std::logic_error);
}

TEST(Controls, TheWidgetLivesWithTheObject)
{
    // QPointer turns null when its widget is deleted, so the test can see the deletion without
    // touching a dead object.
    QPointer<QWidget> w;
    {
        auto g = std::make_shared<Gauge>();
        w = g->widget();
        ASSERT_TRUE(w);
        EXPECT_EQ(g->widget(), w.data());  // made once
        EXPECT_TRUE(asControl(g));
    }
    EXPECT_FALSE(w);
    auto g = std::make_shared<Gauge>();
    delete g->widget();  // the host's form went first
    // No second widget is made once the first was deleted from outside.
    EXPECT_EQ(g->widget(), nullptr);
}

TEST(Controls, RunningObjectsAreFoundByClassIdWhileAlive)
{
    const QUuid clsid = Gauge::info().clsid;
    // Nothing may run under this class id at the start, so an earlier test must not leave a live
    // Gauge registered.
    EXPECT_FALSE(running::find(clsid));
    auto g = std::make_shared<Gauge>();
    const int cookie = running::registerObject(clsid, g);
    EXPECT_EQ(running::find(clsid), g);
    EXPECT_EQ(activeOrNewObject(clsid), g);
    running::revoke(cookie);
    EXPECT_FALSE(running::find(clsid));
    // The cookie is not kept this time: the entry has to lapse through the death of the object,
    // not through revoke.
    running::registerObject(clsid, g);
    g.reset();
    EXPECT_FALSE(running::find(clsid));  // a weak reference
    EXPECT_THROW(activeOrNewObject(clsid), Error);  // not registered in the class store
}

}  // namespace
