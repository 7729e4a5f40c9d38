// The control as a host sees it: identity, dispatch ids, the form's properties, events.
#include "feeposttest.h"

#include "platform/automation/control.h"
#include "platform/automation/library.h"

#include <QApplication>
#include <QTest>

using namespace feeposttest;
using namespace platform::automation;

namespace {
class Identity : public FeePost {};

// Notes the id and name of each event in order of arrival, and can answer a key press with another
// key.
struct RecordingSink : EventSink {
    std::vector<std::pair<int, QString>> seen;
    // 0 leaves the key as it was typed.
    short replaceKey = 0;
    void invoke(int dispId, const QString& name, QVariantList& args) override
    {
        seen.emplace_back(dispId, name);
        // args is passed by reference, so writing its first element hands the new key back to the
        // control. It is stored as a short, the type of the key argument.
        if (name == u"OnKeyPress" && replaceKey)
            args[0] = QVariant::fromValue(replaceKey);
    }
    // Looks at names only; how often or in what order the events came is not checked.
    bool has(const char* name) const
    {
        return std::any_of(seen.begin(), seen.end(), [&](const auto& e) { return e.second == QLatin1String(name); });
    }
};
}  // namespace

// Hosts find the class and its interfaces by these ids, and registered or compiled hosts hold
// copies of them. A changed id would cut those hosts off, so the expected values are written out
// here and not taken from the code under test.
TEST_F(Identity, ClassAndInterfaceIds)
{
    const ClassInfo& ci = object->classInfo();
    EXPECT_EQ(ci.progId, QStringLiteral("DunmereProj.Dunmere"));
    EXPECT_EQ(ci.clsid, QUuid::fromString(QLatin1StringView("{FDE6C9F2-F6E9-496E-8DD1-39FE01CF33A0}")));
    EXPECT_EQ(ci.iid, QUuid::fromString(QLatin1StringView("{63092380-4816-415A-9313-1746C77BB2BB}")));
    EXPECT_EQ(ci.interfaceName, QStringLiteral("IDunmere"));
    EXPECT_EQ(ci.source.name, QStringLiteral("IDunmereEvents"));
    EXPECT_EQ(ci.source.iid, QUuid::fromString(QLatin1StringView("{9F6744E3-F6C5-4A10-915E-B87D88D93ADA}")));
    // Created by class id as well.
    EXPECT_TRUE(createObject(ci.clsid));
    // The enumeration values travel to the host as plain numbers, so they are fixed as well.
    EXPECT_EQ(feepost::TxActiveFormBorderStyle::afbRaised, 3);
    EXPECT_EQ(feepost::TxPrintScale::poPrintToFit, 2);
    EXPECT_EQ(feepost::TxMouseButton::mbMiddle, 2);
}

TEST_F(Identity, DispatchIds)
{
    // A host bound at compile time calls by number, so renumbering a member would make it reach
    // another one. The negative numbers are the standard OLE ids for caption, background colour,
    // font and enabled state; the positive ones are the control's own.
    const struct {
        const char* name;
        int id;
    } ids[] = {{"Visible", 1},      {"AutoScroll", 2},    {"AutoSize", 3},       {"AxBorderStyle", 4},
               {"Caption", -518},   {"Color", -501},      {"Font", -512},        {"KeyPreview", 5},
               {"PixelsPerInch", 6}, {"PrintScale", 7},   {"Scaled", 8},         {"Active", 9},
               {"DropTarget", 10},  {"HelpFile", 11},     {"DoubleBuffered", 12}, {"VisibleDockClientCount", 13},
               {"Enabled", -514},   {"Cursor", 14},       {"Connect_DB", 15},    {"Disconnect_DB", 16},
               {"Create_Bill", 17}, {"Add_Item", 18},     {"Cancel_Bill", 19},   {"Chk_Data", 20},
               {"Chk_Zyh", 27},     {"Pass_Entry", 28},   {"Trans", 29}};
    for (const auto& e : ids)
        EXPECT_EQ(object->dispId(QString::fromLatin1(e.name)), e.id) << e.name;
    // Read-only properties refuse a put.
    for (const char* name : {"Active", "VisibleDockClientCount"})
        EXPECT_THROW(object->put(QString::fromLatin1(name), QVariant(1)), Error) << name;
    const struct {
        const char* name;
        int id;
    } events[] = {{"OnActivate", 1}, {"OnClick", 2},      {"OnCreate", 3},    {"OnDblClick", 5},
                  {"OnDestroy", 6},  {"OnDeactivate", 7}, {"OnKeyPress", 11}, {"OnPaint", 16}};
    const EventInterface& src = object->classInfo().source;
    // Must stop the test on a mismatch, because the loop below indexes src.events by the length of
    // the expected list.
    ASSERT_EQ(src.events.size(), std::size(events));
    for (std::size_t i = 0; i < std::size(events); ++i) {
        EXPECT_EQ(src.events[i].name, QLatin1String(events[i].name));
        EXPECT_EQ(src.events[i].dispId, events[i].id);
    }
    // 11 is OnKeyPress. Its one parameter has to be by reference, or a sink could not replace the
    // key.
    ASSERT_EQ(src.find(11)->params.size(), 1u);
    EXPECT_TRUE(src.find(11)->params[0].byRef);
}

TEST_F(Identity, FormPropertiesActOnTheWidget)
{
    QWidget* w = asControl(object)->widget();
    ASSERT_TRUE(w);
    object->put(u"Caption", QStringLiteral("费用"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("费用"));
    // The OLE value has red in its low byte while Qt's usual RGB number has it in the high one, so
    // 0x0000FF must show as red and not blue.
    object->put(u"Color", 0x0000FF);  // OLE colour: red in the low byte
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(object->get(u"Color").toInt(), 0x0000FF);
    object->put(u"Enabled", false);
    EXPECT_FALSE(w->isEnabled());
    object->put(u"Visible", false);
    EXPECT_TRUE(w->isHidden());
    EXPECT_FALSE(object->get(u"Visible").toBool());
    // The cursor is given as a 16-bit number, and -11 has to arrive as Qt's wait cursor.
    object->put(u"Cursor", QVariant::fromValue(short(-11)));
    EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
    QFont f = w->font();
    f.setPointSize(21);
    // The font is passed in the text form of QFont::toString, so the point size must survive being
    // written and parsed again.
    object->put(u"Font", f.toString());
    EXPECT_EQ(w->font().pointSize(), 21);
    // The stored ones keep what was given.
    object->put(u"HelpFile", QStringLiteral("fee.hlp"));
    EXPECT_EQ(object->get(u"HelpFile").toString(), QStringLiteral("fee.hlp"));
    object->put(u"AxBorderStyle", feepost::TxActiveFormBorderStyle::afbSunken);
    EXPECT_EQ(object->get(u"AxBorderStyle").toInt(), 2);
    EXPECT_EQ(object->get(u"VisibleDockClientCount").toInt(), 0);
}

TEST_F(Identity, EventsReachAConnectedSink)
{
    auto sink = std::make_shared<RecordingSink>();
    Control& c = *asControl(object);
    // Connected before the first call of widget() in this test, so that the sink is in place to
    // hear OnCreate.
    c.events().connect(sink);
    QWidget* w = c.widget();
    EXPECT_TRUE(sink->has("OnCreate"));
    // QTest clicks at the middle of the widget by default, so the widget is given a size and shown
    // first.
    w->resize(50, 40);
    w->show();
    QTest::mouseClick(w, Qt::LeftButton);
    EXPECT_TRUE(sink->has("OnClick"));
    QTest::mouseDClick(w, Qt::LeftButton);
    EXPECT_TRUE(sink->has("OnDblClick"));
    sink->replaceKey = 'B';
    QTest::keyClick(w, Qt::Key_A);
    EXPECT_TRUE(sink->has("OnKeyPress"));
    // Key_A was typed and the sink answered 'B'; the property shows that the control went on with
    // the replaced key.
    EXPECT_EQ(w->property("Key").toInt(), 'B');
    (void)w->grab();
    // grab() renders the widget at once, so the paint event does not depend on the window system.
    EXPECT_TRUE(sink->has("OnPaint"));
    // Taken while the control still exists. The fixture holds it through two pointers and both
    // have to go; the count then drops by exactly one, which shows that no other owner, the
    // connected sink included, keeps it alive. `c` and `w` must not be used after that.
    const long live = Object::liveObjects();
    object.reset();
    control.reset();
    EXPECT_EQ(Object::liveObjects(), live - 1);
    // The test's own pointer keeps the sink alive past the control, so the event sent during
    // destruction can still be read.
    EXPECT_TRUE(sink->has("OnDestroy"));
}
