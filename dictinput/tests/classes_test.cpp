// The library's classes as automation objects: creation, members, properties.
#include "dictinput/classids.h"
#include "platform/automation/classstore.h"
#include "platform/testing/errors.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace platform::automation;

namespace {

// Classes of one shape expose the same member names in the same order, so the tests take their
// expectations from the shape instead of listing them per class.
enum class Shape { Phonetic, Transfers, Empty, Standard, Diagnosis, Equipment, PhamName, PriceName, ClinicName };

struct ClassCase {
    const char* name;
    const char* clsid;
    const char* iid;
    Shape shape;
};

// The class name is turned into text and also used as an identifier in both id namespaces, so the
// three must be spelled alike. PC(GetPhonetic, Phonetic) yields "GetPhonetic", its class id, its
// interface id and Shape::Phonetic.
#define PC(n, s) ClassCase{#n, pellary::classid::n, pellary::interfaceid::n, Shape::s}
const ClassCase kClasses[] = {
    PC(GetPhonetic, Phonetic),
    PC(TransfersFile, Transfers),
    PC(DownLoadFileFromSps, Empty),
    PC(LocalAreaInput, Standard),
    PC(LocalClinicNameInput, ClinicName),
    PC(LocalCountryInput, Standard),
    PC(LocalDeptInput, Standard),
    PC(LocalDiagnosisICD10, Diagnosis),
    PC(LocalDisgnosisInput, Standard),
    PC(LocalLogistNameInput, Standard),
    PC(LocalLogistSupplierInput, Standard),
    PC(LocalMaterialNameInput, Standard),
    PC(LocalMaterialSupplierInput, Standard),
    PC(LocalNationInput, Standard),
    PC(LocalOperationInput, Standard),
    PC(LocalPhamNameInput, PhamName),
    PC(LocalPriceNameInput, PriceName),
    PC(LocalSupplyInput, Standard),
    PC(LocalUnitcontractInput, Standard),
    PC(LocalEquipSupplierInput, Standard),
    PC(LocalEquipNameInput, Equipment),
    PC(LocalCostItemInput, Standard),
    PC(LocalCostSubjectInput, Standard),
    PC(LocalCostCalcSchmInput, Standard),
};
#undef PC

const QStringList kGeometry{"mLeft", "mTop", "mWidth", "mHeight"};

// The members of each shape in the order of their dispatch ids.
QStringList membersOf(Shape shape)
{
    // These eight names take dispatch ids 1 to 8 in the shapes built on them, so the first method
    // that follows has id 9.
    const QStringList standard = QStringList{"ItemCode", "ItemName", "Alias", "InputCode"} + kGeometry;
    switch (shape) {
    case Shape::Phonetic:
        return {"pym", "ZiChuan", "GetHead", "GetPYM"};
    case Shape::Transfers:
        return {"LocalCopyEquipName",      "LocalCopyEquipSupplier", "LocalCopyClinicName",
                "LocalCopyPriceName",      "LocalCopyDiagnosisICD10", "LocalCopyDiagnosisName",
                "LocalCopyArea",           "LocalCopyCountry",       "LocalCopyDept",
                "LocalCopyNation",         "LocalCopyPhamName",      "LocalCopySupply",
                "LocalCopyUnitContract",   "LocalCopyOperation",     "LocalCopyMaterialName",
                "LocalCopyMaterialSupplier", "LocalCopyLogistName",  "LocalCopyLogistSupplier",
                "LocalCopyCostItem",       "LocalCopyCostSubject",   "LocalCopyCostCalcSchm"};
    case Shape::Empty:
        return {};
    case Shape::Diagnosis:
        return QStringList{"DiagCode1", "DiagCode2", "ItemName", "InputCode"} + kGeometry +
               QStringList{"FindByPym", "ExportPym"};
    case Shape::Equipment:
        return QStringList{"ItemCode", "ItemName", "Unit", "InputCode"} + kGeometry +
               QStringList{"FindByPym", "ExportPym"};
    case Shape::ClinicName:
        // FindByPymComm comes first here, which makes FindByPym 10 and ExportPym 11, against 9 and
        // 10 in the standard shape.
        return standard + QStringList{"FindByPymComm", "FindByPym", "ExportPym"};
    case Shape::Standard:
    case Shape::PhamName:
    case Shape::PriceName:
        return standard + QStringList{"FindByPym", "ExportPym"};
    }
    // Satisfies the compiler for a value outside the enumeration; the cases above cover each
    // enumerator.
    return {};
}

QString progId(const ClassCase& c) { return QStringLiteral("Pellary.") + QLatin1StringView(c.name); }

}  // namespace

TEST(PellaryClasses, EveryClassIsCreatedByProgIdInAnyCaseAndByClassId)
{
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        const QString id = progId(c);
        // The name as registered, in both cases, and with the version suffix must lead to the same
        // class.
        for (const QString& spelling : {id, id.toLower(), id.toUpper(), id + QStringLiteral(".1")}) {
            ObjectPtr o = createObject(spelling);
            // Asserted, not just expected, since the next line dereferences the pointer.
            ASSERT_TRUE(o);
            // Whatever spelling was asked for, the object reports the registered one without the
            // suffix.
            EXPECT_EQ(o->classInfo().progId, id);
        }
        ObjectPtr byClsid = createObject(QUuid::fromString(QLatin1StringView(c.clsid)));
        ASSERT_TRUE(byClsid);
        EXPECT_EQ(byClsid->classInfo().progId, id);
        EXPECT_EQ(byClsid->classInfo().iid, QUuid::fromString(QLatin1StringView(c.iid)));
        // The interface is named after the class with a leading underscore, as in _GetPhonetic.
        EXPECT_EQ(byClsid->classInfo().interfaceName, u'_' + QLatin1StringView(c.name));
        const auto entry = classstore::findProgId(id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->versionedProgId, id + QStringLiteral(".1"));
    }
}

// Callers bound by number rely on these ids, so inserting or reordering a member shifts the later
// ones and must fail here.
TEST(PellaryClasses, MembersHaveTheirDispatchIdsInInterfaceOrder)
{
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        ObjectPtr o = createObject(progId(c));
        const QStringList members = membersOf(c.shape);
        // Compares only whether there are members at all, as the interface's own list may hold
        // entries of several kinds for one name.
        EXPECT_EQ(int(o->classInfo().iface.members().size()) > 0, !members.isEmpty());
        for (qsizetype i = 0; i < members.size(); ++i) {
            // Ids count from 1 while i counts from 0: for GetPhonetic, pym is 1, ZiChuan 2,
            // GetHead 3 and GetPYM 4.
            EXPECT_EQ(o->dispId(members[i]), i + 1) << members[i].toStdString();
            EXPECT_EQ(o->dispId(members[i].toLower()), i + 1) << members[i].toStdString();
        }
        EXPECT_EQ(o->dispId(u"NoSuchMember"), -1);
    }
}

TEST(PellaryClasses, NamesAClassLacksAreMemberNotFoundAndChangeNothing)
{
    // This class has an empty member list, so names that other classes do have must fail on it,
    // both as a call and as a property read.
    ObjectPtr none = createObject(u"Pellary.DownLoadFileFromSps");
    for (const char* name : {"FindByPym", "ExportPym", "GetHead", "LocalCopyArea", "ItemCode"}) {
        EXPECT_EQ(platform::testing::automationErrorOf([&] { none->call(QString::fromLatin1(name)); }).number(), hr::MemberNotFound) << name;
        EXPECT_EQ(platform::testing::automationErrorOf([&] { none->get(QString::fromLatin1(name)); }).number(), hr::MemberNotFound) << name;
    }

    ObjectPtr icd = createObject(u"Pellary.LocalDiagnosisICD10");
    // A known value is stored first so that the check after the loop can show the refused writes
    // left it alone.
    icd->put(u"ItemName", QStringLiteral("kept"));
    for (const char* name : {"ItemCode", "Alias", "Unit"}) {
        EXPECT_EQ(platform::testing::automationErrorOf([&] { icd->get(QString::fromLatin1(name)); }).number(), hr::MemberNotFound) << name;
        EXPECT_EQ(platform::testing::automationErrorOf([&] { icd->put(QString::fromLatin1(name), QStringLiteral("x")); }).number(),
                  hr::MemberNotFound)
            << name;
    }
    EXPECT_EQ(icd->get(u"ItemName").toString(), QStringLiteral("kept"));

    // Equipment has Unit where the standard shape has Alias, so each name is tried on the class
    // that lacks it.
    EXPECT_EQ(platform::testing::automationErrorOf([] { createObject(u"Pellary.LocalEquipNameInput")->get(u"Alias"); }).number(),
              hr::MemberNotFound);
    EXPECT_EQ(platform::testing::automationErrorOf([] { createObject(u"Pellary.LocalDeptInput")->get(u"Unit"); }).number(), hr::MemberNotFound);
    // FindByPymComm belongs to the clinic name class alone, although other look-ups share the
    // beginning of the name.
    EXPECT_EQ(platform::testing::automationErrorOf([] { createObject(u"Pellary.LocalDeptInput")->call(u"FindByPymComm", QStringLiteral("a")); })
                  .number(),
              hr::MemberNotFound);
    EXPECT_EQ(platform::testing::automationErrorOf([] { createObject(u"Pellary.GetPhonetic")->call(u"GetInitials", QStringLiteral("a")); })
                  .number(),
              hr::MemberNotFound);
}

TEST(PellaryClasses, PropertiesStartEmptyAndRoundTripPerObject)
{
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        ObjectPtr a = createObject(progId(c));
        // The second object is not written to; it shows whether state leaks between two objects of
        // one class.
        ObjectPtr b = createObject(progId(c));
        QStringList properties;
        // Only the read accessor is collected, so a property that also has a write accessor is
        // counted once.
        for (const Member& m : a->classInfo().iface.members())
            if (m.kind == MemberKind::PropertyGet)
                properties.append(m.name);
        QStringList expected = membersOf(c.shape);
        // Leaves the properties by removing methods by prefix; "FindByPym" also catches
        // FindByPymComm. A new property whose name began with one of these prefixes would be
        // dropped from the expected list by mistake.
        expected.removeIf([](const QString& n) { return n.startsWith(u"FindByPym") || n.startsWith(u"ExportPym") ||
                                                        n.startsWith(u"LocalCopy") || n.startsWith(u"Get"); });
        EXPECT_EQ(properties, expected);
        for (const QString& m : properties) {
            // Alias and the four geometry members hold numbers and start at 0; the others hold
            // text and start empty.
            const bool numeric = m == QLatin1StringView("Alias") || kGeometry.contains(m);
            const QVariant start = a->get(m);
            if (numeric) {
                EXPECT_EQ(start.toInt(), 0) << m.toStdString();
                // Written in one case and read back in another, so both paths must ignore case.
                // 1440 also fits the 16-bit Alias.
                a->put(m.toUpper(), 1440);
                EXPECT_EQ(a->get(m.toLower()).toInt(), 1440) << m.toStdString();
            } else {
                EXPECT_EQ(start.toString(), QString()) << m.toStdString();
                // The member's own name is part of the value, so two properties sharing storage
                // would be noticed, and the Chinese character checks that text beyond ASCII
                // survives.
                a->put(m.toLower(), QStringLiteral("值 ") + m);
                EXPECT_EQ(a->get(m.toUpper()).toString(), QStringLiteral("值 ") + m) << m.toStdString();
            }
            // The other object keeps its own state.
            EXPECT_EQ(b->get(m).toString(), numeric ? QStringLiteral("0") : QString()) << m.toStdString();
        }
    }
}

TEST(PellaryClasses, PropertyTypesFollowTheInterface)
{
    ObjectPtr dept = createObject(u"Pellary.LocalDeptInput");
    // 40000 is above 32767, the largest 16-bit signed value, so the write must be refused and not
    // wrapped.
    EXPECT_EQ(platform::testing::automationErrorOf([&] { dept->put(u"Alias", 40000); }).number(), hr::Overflow);  // Integer is 16-bit
    dept->put(u"mWidth", 70000);                                                       // Long is 32-bit
    EXPECT_EQ(dept->get(u"mWidth").toInt(), 70000);
    // A number put into a text property is converted on the way in. Comparing variants instead of
    // their text also checks that the stored type is a string.
    dept->put(u"ItemCode", 1001);
    EXPECT_EQ(dept->get(u"ItemCode"), QVariant(QStringLiteral("1001")));
}

TEST(PellaryClasses, MethodsTakeTheirSignatures)
{
    // The look-ups and copies are reachable under their names in any case and check their
    // arguments before they run (here they then find no file in the library's folder).
    ObjectPtr price = createObject(u"Pellary.LocalPriceNameInput");
    // One argument is too few, so the second is required and its absence is reported before any
    // file is looked for.
    EXPECT_EQ(platform::testing::automationErrorOf([&] { price->call(u"findbypym", QStringLiteral("A")); }).number(), hr::ParamNotFound);
    // Two arguments are enough to pass the check, so the call goes on to the file that is not
    // there.
    EXPECT_EQ(platform::testing::automationErrorOf([&] { price->call(u"FINDBYPYM", QStringLiteral("A"), QStringLiteral("ZG")); }).number(), 53);
    // Five arguments exceed the signature and are refused by their count.
    EXPECT_EQ(platform::testing::automationErrorOf([&] {
                  price->call(u"FindByPym", QStringLiteral("A"), QStringLiteral("ZG"), QString(), QString(),
                              QString());
              }).number(),
              hr::BadParamCount);

    ObjectPtr clinic = createObject(u"Pellary.LocalClinicNameInput");
    // Unlike FindByPym, this look-up gets past the argument check with a single argument.
    EXPECT_EQ(platform::testing::automationErrorOf([&] { clinic->call(u"findbypymcomm", QStringLiteral("ZG")); }).number(), 53);

    ObjectPtr copier = createObject(u"Pellary.TransfersFile");
    // Called without arguments, the copy still runs and fails by itself: the error carries the
    // library's name as its source instead of being an argument error.
    const Error e = platform::testing::automationErrorOf([&] { copier->call(u"localcopyarea"); });
    EXPECT_EQ(e.number(), -1);
    EXPECT_EQ(e.source(), QStringLiteral("Pellary"));
    // Three arguments are too many for a copy, so this fails on the count.
    EXPECT_EQ(platform::testing::automationErrorOf([&] { copier->call(u"LocalCopyDept", QStringLiteral("a"), QStringLiteral("b"),
                                         QStringLiteral("c")); })
                  .number(),
              hr::BadParamCount);
}

TEST(PellaryClasses, ReleasedObjectsAreGone)
{
    // Measured as a difference, because objects from elsewhere in the process may already be
    // counted.
    const long before = Object::liveObjects();
    {
        // The inner scope holds the sole references, so leaving it must destroy both objects and
        // bring the count back.
        ObjectPtr dept = createObject(u"Pellary.LocalDeptInput");
        ObjectPtr phonetic = createObject(u"Pellary.GetPhonetic");
        EXPECT_EQ(Object::liveObjects(), before + 2);
    }
    EXPECT_EQ(Object::liveObjects(), before);
}
