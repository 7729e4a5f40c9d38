/*
 * Tests the class store and late-bound calls on automation objects. Most tests create the probe
 * class by name through the store; two classes built here, one with gaps in its ids and one with
 * members of several kinds, are made directly and need no record. Calls that must fail run inside
 * a lambda handed to automationErrorOf, and the number of the error it gives back is compared with
 * the expected code. The store's folder is state shared by the whole process: setFolder decides
 * which records createObject and findProgId see from then on.
 */
#include "platform/automation/classstore.h"
#include "platform/testing/testenv.h"

#include <QDir>
#include <QFile>
#include "platform/testing/errors.h"

#include <gtest/gtest.h>
#include <limits>

using namespace platform::automation;

namespace {
// The id the probe is registered under. Creation by id uses it, and the record found by name must
// carry it.
const char* kProbeClsid = "{6B1C2A9E-2F4D-4C61-9E0B-3A7D5E1F8C21}";
const char* kProbeIid = "{0D4E8F12-7A3B-4B9C-8E6D-1F2A3B4C5D6E}";

// Goes through the store at each call, so it yields an object just as long as the current folder
// has a record of the probe.
ObjectPtr probe() { return createObject(u"FnTest.Probe"); }

}  // namespace

TEST(ClassStore, CreatesByProgIdInAnyLetterCaseAndByClassId)
{
    for (const char* name : {"FnTest.Probe", "fntest.probe", "FNTEST.PROBE", "FnTest.Probe.1", "fnTEST.probe.1"}) {
        ObjectPtr o = createObject(QString::fromLatin1(name));
        ASSERT_TRUE(o) << name;
        // The versioned and the unversioned name lead to the same class, and its own description
        // reports the unversioned one whichever was asked for.
        EXPECT_EQ(o->classInfo().progId, QStringLiteral("FnTest.Probe"));
    }
    EXPECT_TRUE(createObject(QUuid::fromString(QLatin1StringView(kProbeClsid))));
    // Here the id is a string, not a QUuid, so the overload that takes names must also accept a
    // class id in braces, in lower case too.
    EXPECT_TRUE(createObject(QString::fromLatin1(kProbeClsid).toLower()));
    // Each creation is a new, independent object.
    ObjectPtr a = probe(), b = probe();
    // The write goes to one object and the read to the other. If both were the same instance, the
    // read would give "a".
    a->put(u"Name", QStringLiteral("a"));
    EXPECT_EQ(b->get(u"name").toString(), QString());
}

TEST(ClassStore, UnknownClassesFailWithTheirCodes)
{
    // An unknown name leads to no class id, while a random id is well formed but belongs to no
    // class. The two failures keep separate codes so that a caller can tell them apart.
    EXPECT_EQ(platform::testing::automationErrorOf([] { createObject(u"FnTest.Nothing"); }).number(), hr::InvalidClassString);
    EXPECT_EQ(platform::testing::automationErrorOf([] { createObject(QUuid::createUuid()); }).number(), hr::ClassNotRegistered);
}

TEST(ClassStore, RegisterAndUnregisterInAnotherStore)
{
    const QString store = platform::testing::homeDir() + QStringLiteral("/store");
    classstore::setFolder(store);
    // The new folder holds no record of the probe yet, so the later success must come from the
    // registration and not from the store used before.
    EXPECT_FALSE(classstore::findProgId(u"FnTest.Probe"));
    ASSERT_EQ(classstore::registerLibrary(QStringLiteral(TEST_COMPONENT_PATH)), hr::Ok);
    ASSERT_EQ(classstore::registerLibrary(QStringLiteral(TEST_COMPONENT_PATH)), hr::Ok);  // again: one record
    EXPECT_EQ(QDir(store).entryList(QDir::Files).size(), 1);
    const auto e = classstore::findProgId(u"fntest.probe");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->versionedProgId, QStringLiteral("FnTest.Probe.1"));
    EXPECT_EQ(e->clsid, QUuid::fromString(QLatin1StringView(kProbeClsid)));
    EXPECT_EQ(e->description, QStringLiteral("Probe Class"));
    // Finding the record is not enough: the library it names must also load and create an object.
    EXPECT_TRUE(probe());
    ASSERT_EQ(classstore::unregisterLibrary(QStringLiteral(TEST_COMPONENT_PATH)), hr::Ok);
    EXPECT_FALSE(classstore::findProgId(u"FnTest.Probe"));
    // Unregistering takes away the record but leaves the folder in place.
    EXPECT_TRUE(QDir(store).exists());
    // A library that cannot be loaded is reported through the return value, so a caller has to
    // check it; no exception is expected.
    EXPECT_NE(classstore::registerLibrary(QStringLiteral("/nonexistent/libNope.so")), hr::Ok);
}

TEST(LateBinding, CallsByNameWithoutRegardToCase)
{
    ObjectPtr o = probe();
    EXPECT_EQ(o->call(u"echo", QStringLiteral("hi")).toString(), QStringLiteral("hi"));
    EXPECT_EQ(o->call(u"ECHO", QStringLiteral("x")).toString(), QStringLiteral("x"));
    EXPECT_EQ(o->dispId(u"Echo"), 1);
    EXPECT_EQ(o->dispId(u"describe"), 2);
    EXPECT_EQ(o->dispId(u"name"), 7);  // a property's get and put share one id
    // dispId answers an unknown name with -1 and raises nothing, unlike call, get and put, which
    // raise MemberNotFound.
    EXPECT_EQ(o->dispId(u"nope"), -1);
    // Names past the short ASCII road are folded in full: a long s folds to s, and a long
    // name or one near a member's is none.
    EXPECT_EQ(o->dispId(u"Add\u017Fhort"), 4);
    EXPECT_EQ(o->dispId(u"ADDSHORT"), 4);
    // One unit less and one unit more than AddShort. A look-up that compared just the common
    // beginning would give 4 for both.
    EXPECT_EQ(o->dispId(u"AddShor"), -1);
    EXPECT_EQ(o->dispId(u"AddShortt"), -1);
    EXPECT_EQ(o->dispId(QString(80, u'e')), -1);
    EXPECT_EQ(o->dispId(QString()), -1);
}

// Every unit of a name counts, in whatever case it is written, and the same spelling found
// again (the look-up tries the name found last first) is still the same member.
TEST(LateBinding, EveryUnitOfANameCounts)
{
    ObjectPtr o = probe();
    // Walks the probe's own member table, so a member added to the probe is covered without a
    // change here.
    for (const Member& m : o->classInfo().iface.members()) {
        SCOPED_TRACE(m.name.toStdString());
        // The upper-case spelling comes twice, so its second round begins after other spellings of
        // the same member have been looked up in between.
        for (const QString& spelled : {m.name, m.name.toUpper(), m.name.toLower(), m.name.toUpper()}) {
            EXPECT_EQ(o->dispId(spelled), m.dispId);
            for (qsizetype i = 0; i < spelled.size(); ++i) {
                QString changed = spelled;
                // Changes a single unit and leaves the length alone: for a member spelled Echo the
                // first round asks for "qcho". That must find no member, whichever position was
                // changed.
                changed[i] = changed[i] == u'q' ? u'z' : u'q';
                EXPECT_EQ(o->dispId(changed), -1) << changed.toStdString();
                // In ASCII the two cases of a letter differ by the bit 0x20: E (0x45) becomes e
                // (0x65) and must still match. A digit such as 1 (0x31) becomes the control
                // character 0x11 and must not, so folding may not simply ignore that bit.
                changed[i] = QChar(spelled[i].unicode() ^ 0x20);  // the other case of a letter, else another sign
                EXPECT_EQ(o->dispId(changed), spelled[i].isLetter() ? m.dispId : -1) << changed.toStdString();
            }
        }
    }
}

TEST(LateBinding, MissingIsDistinctFromEmptyNullAndEmptyText)
{
    ObjectPtr o = probe();
    EXPECT_EQ(o->call(u"Describe", QStringLiteral("c")).toString(), QStringLiteral("c:missing"));
    // An explicit Missing in the last place has the same effect as leaving the argument out, as in
    // the call above.
    QVariantList args{QStringLiteral("c"), missing()};
    EXPECT_EQ(o->call(u"Describe", args).toString(), QStringLiteral("c:missing"));
    args = {QStringLiteral("c"), QVariant()};
    EXPECT_EQ(o->call(u"Describe", args).toString(), QStringLiteral("c:empty"));
    args = {QStringLiteral("c"), null()};
    EXPECT_EQ(o->call(u"Describe", args).toString(), QStringLiteral("c:null"));
    // A null QString is still a text that was given, so the method sees a value of length 0 and
    // neither Empty nor Null.
    args = {QStringLiteral("c"), QString()};
    EXPECT_EQ(o->call(u"Describe", args).toString(), QStringLiteral("c:given[]"));
    // A required argument cannot be left out.
    args = {missing()};
    EXPECT_EQ(platform::testing::automationErrorOf([&] { o->call(u"Describe", args); }).number(), hr::ParamNotFound);
    EXPECT_EQ(platform::testing::automationErrorOf([&] { o->call(u"Echo"); }).number(), hr::ParamNotFound);
    // Describe takes two parameters, the second optional. A third argument is refused by count,
    // with another code than a required one left out.
    args = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(platform::testing::automationErrorOf([&] { o->call(u"Describe", args); }).number(), hr::BadParamCount);
}

TEST(LateBinding, ByReferenceArgumentsComeBack)
{
    ObjectPtr o = probe();
    QVariantList args{QStringLiteral("21")};  // text coerced to the declared Long
    // The list has to be a named variable, because the call writes the changed value back into it.
    // The text "21" becomes the int 21, the method doubles it, and 42 replaces the text in the
    // list, now with the type Int.
    o->call(u"Twice", args);
    EXPECT_EQ(args[0].toInt(), 42);
    EXPECT_EQ(args[0].typeId(), QMetaType::Int);
}

TEST(LateBinding, ArgumentsAreCoercedOrRefused)
{
    ObjectPtr o = probe();
    EXPECT_EQ(o->call(u"AddShort", QStringLiteral("2"), 3).toInt(), 5);
    EXPECT_EQ(o->call(u"AddShort", 2.5, 0).toInt(), 2);  // halves go to even
    // 40000 is a proper number but lies above 32767, the top of a 16-bit parameter, hence
    // Overflow. The text in the next call reads as no number at all, hence TypeMismatch.
    EXPECT_EQ(platform::testing::automationErrorOf([&] { o->call(u"AddShort", 40000, 0); }).number(), hr::Overflow);
    EXPECT_EQ(platform::testing::automationErrorOf([&] { o->call(u"AddShort", QStringLiteral("abc"), 0); }).number(), hr::TypeMismatch);
    EXPECT_EQ(o->call(u"Echo", 0).toString(), QStringLiteral("0"));  // 0 passed to a String arrives as "0"
}

// A list written in the call is its arguments, as a named one is; a list as one argument is
// passed as a variant.
TEST(LateBinding, ATemporaryListIsTheArguments)
{
    ObjectPtr o = probe();
    // The two elements fill the two parameters: "2" is coerced to a number and 2 + 3 gives 5.
    EXPECT_EQ(o->call(u"AddShort", QVariantList{QStringLiteral("2"), 3}).toInt(), 5);
    EXPECT_EQ(o->call(u"Echo", QVariantList{QStringLiteral("hi")}).toString(), QStringLiteral("hi"));
    QVariantList named{2, 3};
    // A moved list must be taken as the argument list too, and not be wrapped as one variant
    // argument.
    EXPECT_EQ(o->call(u"AddShort", std::move(named)).toInt(), 5);
    // The one element fills the first parameter and the second stays open, so the error is that of
    // a missing argument and not one of type.
    EXPECT_EQ(platform::testing::automationErrorOf([&] { o->call(u"AddShort", QVariantList{1}); }).number(),
              hr::ParamNotFound);
}

TEST(LateBinding, ErrorsCarryNumberSourceDescriptionAndInterface)
{
    ObjectPtr o = probe();
    Error e = platform::testing::automationErrorOf([&] { o->call(u"Fail", qint32(0x80040E14)); });
    // The code is too large for a positive qint32 and is negative in that type, so it is compared
    // as unsigned to match its hexadecimal form.
    EXPECT_EQ(quint32(e.number()), 0x80040E14u);
    // An error names the versioned ProgID as its source, whereas classInfo().progId holds the
    // unversioned one.
    EXPECT_EQ(e.source(), QStringLiteral("FnTest.Probe.1"));
    EXPECT_EQ(e.description(), QStringLiteral("probe failed"));
    EXPECT_EQ(e.iid(), QUuid::fromString(QLatin1StringView(kProbeIid)));
    // With 0 the method names no error number, yet the call must not pass for a success: the
    // general Exception code stands in.
    EXPECT_EQ(platform::testing::automationErrorOf([&] { o->call(u"Fail", 0); }).number(), hr::Exception);  // none given
    EXPECT_EQ(o->interfaceSupportsErrorInfo(QUuid::fromString(QLatin1StringView(kProbeIid))), hr::Ok);
    // Asked about an interface other than the probe's own, the object answers False and raises
    // nothing.
    EXPECT_EQ(o->interfaceSupportsErrorInfo(QUuid::fromString(QLatin1StringView("{00020400-0000-0000-C000-000000000046}"))),
              hr::False);
}

// An error raised inside a method by code that knows no class (a conversion of the runtime or of
// the automation rules) leaves the call as an automation error of the class.
TEST(LateBinding, ErrorsRaisedInsideAMethodCarryTheClassIdentity)
{
    ObjectPtr o = probe();
    struct Case {
        const char* method;
        QVariant value;
        qint32 number;
    };
    const std::vector<Case> cases = {
        {"RuntimeCInt", 40000, hr::Overflow},
        {"RuntimeCInt", std::numeric_limits<double>::quiet_NaN(), hr::Overflow},
        {"RuntimeCInt", QStringLiteral("abc"), hr::TypeMismatch},
        {"RuntimeCInt", null(), 94},  // Invalid use of Null keeps the runtime's number
        {"CoercedShort", QStringLiteral("abc"), hr::TypeMismatch},
        {"CoercedShort", std::numeric_limits<double>::infinity(), hr::Overflow},
    };
    // The number must come through as it was raised, while source and interface id have to be
    // added on the way out of the call, since the raising code knows neither.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.value.toString().toStdString());
        const Error e = platform::testing::automationErrorOf([&] { o->call(QString::fromLatin1(c.method), c.value); });
        EXPECT_EQ(e.number(), c.number);
        EXPECT_EQ(e.source(), QStringLiteral("FnTest.Probe.1"));
        EXPECT_EQ(e.iid(), QUuid::fromString(QLatin1StringView(kProbeIid)));
        EXPECT_FALSE(e.description().isEmpty());
    }
    // A value that converts gets through the same method, so the failures above stem from their
    // values. 2.5 goes to the even neighbour 2.
    EXPECT_EQ(o->call(u"RuntimeCInt", 2.5).toInt(), 2);
}

TEST(LateBinding, UnknownMemberFailsAndChangesNothing)
{
    ObjectPtr o = probe();
    // Stored before the failing calls and read back after them, in another letter case, to show
    // that none of them touched the object.
    o->put(u"name", QStringLiteral("kept"));
    EXPECT_EQ(platform::testing::automationErrorOf([&] { o->call(u"DownLoad"); }).number(), hr::MemberNotFound);
    // Echo exists as a method but has no put under its name, and that is treated like an unknown
    // name.
    EXPECT_EQ(platform::testing::automationErrorOf([&] { o->put(u"Echo", 1); }).number(), hr::MemberNotFound);  // no put
    EXPECT_EQ(platform::testing::automationErrorOf([&] { o->get(u"Nope"); }).number(), hr::MemberNotFound);
    EXPECT_EQ(o->get(u"NAME").toString(), QStringLiteral("kept"));
    // This call succeeds: the member gives back no value, which arrives as an invalid QVariant, in
    // contrast to the unknown names above that raise an error.
    EXPECT_FALSE(o->call(u"nothing").isValid());
}

namespace {
// A class whose interface skips dispatch ids, as some type libraries number them.
class Numbered : public Object {
public:
    // Built once, at the first call, and shared by all objects of the class. Ids count up from 1
    // in the order of declaration; dispId(6) sets the id of the method declared after it and the
    // count goes on from there, giving Add 1, Find 2, UpdateStatus 6 and FindVisitHistory 7.
    // Moving a line here therefore changes ids.
    static const ClassInfo& info()
    {
        static const ClassInfo ci =
            ClassBuilder<Numbered>(QStringLiteral("FnTest.Numbered"), "{3C0B8A51-6E2F-4D17-9A4C-5B8E7F6A1D22}",
                                   "{9E4D2B63-1A7C-4F58-8B3E-6D5C4A3B2F11}")
                .method("Add", &Numbered::Add)
                .method("Find", &Numbered::Find)
                .dispId(6)
                .method("UpdateStatus", &Numbered::UpdateStatus)
                .method("FindVisitHistory", &Numbered::FindVisitHistory)
                .build();
        return ci;
    }
    const ClassInfo& classInfo() const override { return info(); }
    // Each method returns its own name, so the test can tell which one an id has reached.
    QString Add() { return QStringLiteral("Add"); }
    QString Find() { return QStringLiteral("Find"); }
    QString UpdateStatus() { return QStringLiteral("UpdateStatus"); }
    QString FindVisitHistory() { return QStringLiteral("FindVisitHistory"); }
};
}  // namespace

TEST(LateBinding, DispatchIdsMayLeaveGaps)
{
    auto o = std::make_shared<Numbered>();
    const struct {
        const char* name;
        int id;
    } cases[] = {{"add", 1}, {"FIND", 2}, {"updatestatus", 6}, {"FindVisitHistory", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(o->dispId(QString::fromLatin1(c.name)), c.id);
        QVariantList none;
        // Calling by id skips the look-up by name and shows that the id leads to the right method.
        // Both sides are lowered because the method returns its declared spelling while the table
        // varies the case.
        EXPECT_EQ(o->invoke(c.id, MemberKind::Method, none).toString().toLower(), QString::fromLatin1(c.name).toLower());
    }
    // 3 to 5 lie in the gap and 8 is just past the last id. None may fall through to a
    // neighbouring method.
    for (int unused : {3, 4, 5, 8}) {
        QVariantList none;
        EXPECT_EQ(platform::testing::automationErrorOf([&] { o->invoke(unused, MemberKind::Method, none); }).number(),
                  hr::MemberNotFound)
            << unused;
    }
}

namespace {
// Members of each kind, for the road from a caller's arguments to the method.
class Road : public Object {
public:
    // Label is bound straight to a data member, so both get and put work on the field without a
    // method of the class. Secret has a setter alone, which is why reading it must fail. The names
    // in braces are those of the parameters, in order.
    static const ClassInfo& info()
    {
        static const ClassInfo ci =
            ClassBuilder<Road>(QStringLiteral("FnTest.Road"), "{5A7C9E21-3B4D-4F60-8A1B-2C3D4E5F6A71}",
                               "{7B8C9D0E-1F2A-4B3C-9D4E-5F6A7B8C9D02}")
                .method("Join", &Road::Join, {"Text", "Number"})
                .method("Half", &Road::Half, {"Value"})
                .method("Bump", &Road::Bump, {"Value"})
                .method("Kind", &Road::Kind, {"Value"})
                .method("Self", &Road::Self)
                .property("Label", &Road::label)
                .writeOnly("Secret", &Road::SetSecret, {"Value"})
                .build();
        return ci;
    }
    const ClassInfo& classInfo() const override { return info(); }

    QString Join(const QString& text, int number) { return text + QString::number(number); }
    double Half(double value) { return value / 2; }
    // The non-const reference is what makes the parameter one whose changed value goes back to the
    // caller.
    void Bump(int& value) { ++value; }
    // Tells the test what arrived: a text handed over unconverted in its variant reports
    // "QString".
    QString Kind(const QVariant& v) { return isEmpty(v) ? QStringLiteral("empty") : QString::fromLatin1(v.typeName()); }
    // Works just for an object already owned by a shared_ptr, so the tests create this class with
    // make_shared and not on the stack.
    ObjectPtr Self() { return shared_from_this(); }
    void SetSecret(const QString& v) { secret = v; }

    QString label, secret;
};
}  // namespace

// Arguments of the parameters' own types reach the method as they are; any other is coerced,
// counted and filled in as before, whichever kind of member takes it.
TEST(LateBinding, ArgumentsReachEveryKindOfMember)
{
    // One object serves all rows in their order, and later rows rely on earlier ones: "read back"
    // expects the "5" that the put before it stored. Keep such rows in sequence.
    auto o = std::make_shared<Road>();
    enum Way { Call, Get, Put };
    const struct Case {
        const char* what;
        Way way;
        const char* name;
        QVariantList args;
        QVariant result;     // when no error
        qint32 error = 0;
        QVariantList after;  // the arguments after the call, when they change
    } cases[] = {
        {"own types", Call, "Join", {QStringLiteral("a"), 2}, QStringLiteral("a2")},
        {"text to Long", Call, "join", {QStringLiteral("a"), QStringLiteral("2")}, QStringLiteral("a2")},
        {"number to String", Call, "JOIN", {7, 2}, QStringLiteral("72")},
        {"one left out", Call, "Join", {QStringLiteral("a")}, {}, hr::ParamNotFound},
        {"one Missing", Call, "Join", {missing(), 2}, {}, hr::ParamNotFound},
        {"one too many", Call, "Join", {QStringLiteral("a"), 2, 3}, {}, hr::BadParamCount},
        {"a double given", Call, "Half", {3.0}, 1.5},
        {"a Long to a Double", Call, "Half", {3}, 1.5},
        {"by reference", Call, "Bump", {41}, {}, 0, {42}},
        {"by reference, coerced", Call, "Bump", {QStringLiteral("41")}, {}, 0, {42}},
        {"a variant: empty", Call, "Kind", {QVariant()}, QStringLiteral("empty")},
        {"a variant: a text", Call, "Kind", {QStringLiteral("x")}, QStringLiteral("QString")},
        {"a variant: Missing", Call, "Kind", {missing()}, {}, hr::ParamNotFound},
        {"no arguments, one given", Call, "Self", {1}, {}, hr::BadParamCount},
        {"a stored property", Put, "Label", {5}, {}},
        {"read back", Get, "label", {}, QStringLiteral("5")},
        {"read with an index", Get, "Label", {1}, {}, hr::BadParamCount},
        {"put Missing", Put, "Label", {missing()}, {}, hr::ParamNotFound},
        {"a write-only property", Put, "Secret", {QStringLiteral("s")}, {}},
        {"read", Get, "Secret", {}, {}, hr::GetNotSupported},
        {"read with an index", Get, "Secret", {1}, {}, hr::BadParamCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.what);
        QVariantList args = c.args;
        const QString name = QString::fromLatin1(c.name);
        // Captures the arguments by reference, so that values written back by a call can be
        // checked afterwards. A put passes on just the first argument and yields an invalid
        // variant, so its row needs no result.
        auto run = [&]() -> QVariant {
            switch (c.way) {
            case Call: return o->call(name, args);
            case Get: return o->get(name, args);
            case Put: o->put(name, args.first()); return {};
            }
            return {};
        };
        if (c.error) {
            EXPECT_EQ(platform::testing::automationErrorOf(run).number(), c.error);
            // A refused call must leave the caller's list as it was, for instance all three values
            // of the row with one argument too many.
            EXPECT_EQ(args, c.args);
            continue;
        }
        const QVariant r = run();
        EXPECT_EQ(r, c.result);
        // QVariant compares numbers of different types by value, so an int 2 equals a double 2.0.
        // The type is therefore checked separately.
        EXPECT_EQ(r.metaType(), c.result.metaType());
        // Without an expected list the arguments must come back untouched in value and type. The
        // row "text to Long" shows why: its "2" is coerced for the method, but the caller's list
        // must still hold the text, as the parameter is not by reference.
        const QVariantList& after = c.after.isEmpty() ? c.args : c.after;
        ASSERT_EQ(args.size(), after.size());
        for (qsizetype i = 0; i < args.size(); ++i) {
            EXPECT_EQ(args[i], after[i]) << i;
            EXPECT_EQ(args[i].metaType(), after[i].metaType()) << i;
        }
    }
    // Get refuses this property, so the stored value is read from the field itself.
    EXPECT_EQ(o->secret, QStringLiteral("s"));
}

// A text or an object a method gives back is handed over whole: the same text, the same
// object, neither Null nor Empty, and no reference is left behind.
TEST(LateBinding, ResultsAreHandedOverWhole)
{
    auto o = std::make_shared<Road>();
    const long before = o.use_count();
    {
        // The inner block ends the variant's life before the count is taken again. While it lives
        // the count may rise by exactly one; more would mean that the call had kept a reference of
        // its own.
        const QVariant self = o->call(u"Self", QVariantList{});
        EXPECT_FALSE(isNull(self));
        EXPECT_FALSE(isEmpty(self));
        EXPECT_EQ(toObject(self), o);
        EXPECT_EQ(o.use_count(), before + 1);
    }
    EXPECT_EQ(o.use_count(), before);
    // A null object is still a value of the object type. It must not turn into Empty, or the
    // receiver could not tell "no object" from "nothing given".
    const QVariant none = fromObject(nullptr);
    EXPECT_FALSE(isEmpty(none));
    EXPECT_EQ(toObject(none), nullptr);
    EXPECT_EQ(none.metaType(), QMetaType::fromType<ObjectPtr>());
    // A null QString is among the texts on purpose: joined with 1 it must give the text "1".
    for (const QString& text : {QString(), QStringLiteral(""), QStringLiteral("abc")}) {
        const QVariant r = o->call(u"Join", QVariantList{text, 1});
        EXPECT_FALSE(isNull(r));
        EXPECT_EQ(r.toString(), text + u'1');
    }
}

// A class created by ProgID before is looked up again once the store's records change: after
// an unregistration it is unknown, after a registration known again.
TEST(ClassStore, CreationFollowsTheStoresRecords)
{
    const QString store = platform::testing::homeDir() + QStringLiteral("/store-again");
    classstore::setFolder(store);
    EXPECT_EQ(platform::testing::automationErrorOf([] { createObject(u"FnTest.Probe"); }).number(),
              hr::InvalidClassString);
    ASSERT_EQ(classstore::registerLibrary(QStringLiteral(TEST_COMPONENT_PATH)), hr::Ok);
    // Creating the object several times lets a remembered look-up take effect, so the failure
    // after the unregistration shows that nothing outdated is used.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(createObject(u"FnTest.Probe"));
    ASSERT_EQ(classstore::unregisterLibrary(QStringLiteral(TEST_COMPONENT_PATH)), hr::Ok);
    EXPECT_EQ(platform::testing::automationErrorOf([] { createObject(u"FnTest.Probe"); }).number(),
              hr::InvalidClassString);
    ASSERT_EQ(classstore::registerLibrary(QStringLiteral(TEST_COMPONENT_PATH)), hr::Ok);
    EXPECT_EQ(createObject(u"FnTest.Probe")->classInfo().progId, QStringLiteral("FnTest.Probe"));
    // Changing the folder alone, with the library still registered in the old one, must also make
    // the class unknown.
    classstore::setFolder(platform::testing::homeDir() + QStringLiteral("/store-none"));
    EXPECT_EQ(platform::testing::automationErrorOf([] { createObject(u"FnTest.Probe"); }).number(),
              hr::InvalidClassString);
    classstore::setFolder(QString());  // the test set-up's store again
    EXPECT_TRUE(createObject(u"FnTest.Probe"));
}
