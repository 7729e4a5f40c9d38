/*
 * Publishes the dictionary look-up classes to automation and carries out their searches.
 * inputClasses builds the class descriptions once; each holds a factory that creates an object and
 * binds it to its description and file layout, which a look-up needs first. A FindByPym call turns
 * its arguments into a folder and a match rule, lookUp runs the search with rowOf translating
 * records into candidates, and settle leaves the result in the object's properties and returns
 * whether an item was found. TransfersFile and DownLoadFileFromSps at the end stand apart and use
 * no layout.
 */
#include "dictinput/inputclasses.h"

#include "dictinput/classids.h"

#include <deque>

namespace pellary {
namespace {

using namespace platform::automation;

// Derives both public names from one class name: LocalAreaInput becomes the class
// Pellary.LocalAreaInput with the interface _LocalAreaInput.
template <class C>
ClassBuilder<C> builder(const char* className, const char* clsid, const char* iid)
{
    const QString name = QString::fromLatin1(className);
    ClassBuilder<C> b(QStringLiteral("Pellary.") + name, clsid, iid);
    b.interfaceName(u'_' + name);
    return b;
}

// ItemCode, ItemName, Alias, InputCode (or the shape's own fields), then the geometry.
template <class C>
void geometry(ClassBuilder<C>& b)
{
    // For an inherited field, &C::mLeft has the type of a pointer into the base class; the cast
    // turns it into a member pointer of C, the class this builder describes.
    b.property("mLeft", static_cast<int C::*>(&C::mLeft))
        .property("mTop", static_cast<int C::*>(&C::mTop))
        .property("mWidth", static_cast<int C::*>(&C::mWidth))
        .property("mHeight", static_cast<int C::*>(&C::mHeight));
}

template <class C>
void standardFields(ClassBuilder<C>& b)
{
    b.property("ItemCode", static_cast<QString C::*>(&C::ItemCode))
        .property("ItemName", static_cast<QString C::*>(&C::ItemName))
        .property("Alias", static_cast<short C::*>(&C::Alias))
        .property("InputCode", static_cast<QString C::*>(&C::InputCode));
    geometry(b);
}

template <class C>
void exportPym(ClassBuilder<C>& b)
{
    b.method("ExportPym", static_cast<void (C::*)(const QString&)>(&C::ExportPym), {"mPath"});
}

// Stable homes for the built classes (the factories point back at them).
std::deque<ClassInfo>& store()
{
    // A deque keeps its elements in place when it grows at the end. A vector could move them and
    // leave the addresses held by the factories and by inputClasses dangling.
    static std::deque<ClassInfo> s;
    return s;
}

// Stores the description first and sets its factory afterwards, because the factory captures the
// address of the stored copy. className must have a file layout; the assert checks this in debug
// builds only.
template <class C>
const ClassInfo* finish(ClassBuilder<C>& b, const char* className)
{
    ClassInfo& ci = store().emplace_back(b.build());
    const ClassInfo* info = &ci;
    const InputFileLayout* layout = findInputFileLayout(QString::fromLatin1(className));
    Q_ASSERT(layout);
    ci.factory = [info, layout] {
        auto o = std::make_shared<C>();
        // hasFlag, rowOf and lookUp dereference the layout, so the object is bound before it is
        // handed out.
        o->bind(info, layout);
        return std::static_pointer_cast<Object>(o);
    };
    return info;
}

// One C++ class serves many dictionaries; className picks the layout, and through it the columns
// of the file and whether Alias follows a flag.
const ClassInfo* standard(const char* className, const char* clsid, const char* iid)
{
    auto b = builder<StandardInput>(className, clsid, iid);
    standardFields(b);
    b.method("FindByPym", &StandardInput::FindByPym, {"InputPym", optional("fPath")});
    exportPym(b);
    return finish(b, className);
}

const ClassInfo* diagnosis()
{
    auto b = builder<DiagnosisInput>("LocalDiagnosisICD10", classid::LocalDiagnosisICD10,
                                     interfaceid::LocalDiagnosisICD10);
    b.property("DiagCode1", &DiagnosisInput::DiagCode1)
        .property("DiagCode2", &DiagnosisInput::DiagCode2)
        .property("ItemName", static_cast<QString DiagnosisInput::*>(&DiagnosisInput::ItemName))
        .property("InputCode", static_cast<QString DiagnosisInput::*>(&DiagnosisInput::InputCode));
    geometry(b);
    b.method("FindByPym", &DiagnosisInput::FindByPym, {"InputPym", optional("fPath")});
    exportPym(b);
    return finish(b, "LocalDiagnosisICD10");
}

const ClassInfo* equipment()
{
    auto b = builder<EquipInput>("LocalEquipNameInput", classid::LocalEquipNameInput,
                                 interfaceid::LocalEquipNameInput);
    b.property("ItemCode", &EquipInput::ItemCode)
        .property("ItemName", static_cast<QString EquipInput::*>(&EquipInput::ItemName))
        .property("Unit", &EquipInput::Unit)
        .property("InputCode", static_cast<QString EquipInput::*>(&EquipInput::InputCode));
    geometry(b);
    b.method("FindByPym", &EquipInput::FindByPym, {"InputPym", optional("fPath")});
    exportPym(b);
    return finish(b, "LocalEquipNameInput");
}

const ClassInfo* phamName()
{
    auto b = builder<PhamNameInput>("LocalPhamNameInput", classid::LocalPhamNameInput,
                                    interfaceid::LocalPhamNameInput);
    standardFields(b);
    b.method("FindByPym", &PhamNameInput::FindByPym, {"InputPym", optional("fPath"), optional("TSFlag")});
    exportPym(b);
    return finish(b, "LocalPhamNameInput");
}

const ClassInfo* priceName()
{
    auto b = builder<PriceNameInput>("LocalPriceNameInput", classid::LocalPriceNameInput,
                                     interfaceid::LocalPriceNameInput);
    standardFields(b);
    b.method("FindByPym", &PriceNameInput::FindByPym,
             {"ItemClass", "InputPym", optional("fPath"), optional("TSFlag")});
    exportPym(b);
    return finish(b, "LocalPriceNameInput");
}

const ClassInfo* clinicName()
{
    auto b = builder<ClinicNameInput>("LocalClinicNameInput", classid::LocalClinicNameInput,
                                      interfaceid::LocalClinicNameInput);
    standardFields(b);
    // ItemClass is optional and second here, but required and first in FindByPym. The names must
    // follow the order of the C++ parameters.
    b.method("FindByPymComm", &ClinicNameInput::FindByPymComm,
             {"InputPym", optional("ItemClass"), optional("fPath")});
    b.method("FindByPym", &ClinicNameInput::FindByPym,
             {"ItemClass", "InputPym", optional("fPath"), optional("TSFlag")});
    exportPym(b);
    return finish(b, "LocalClinicNameInput");
}

}  // namespace

// Keeps bare pointers and owns neither, so both must outlive the object; the description lives in
// the static store().
void InputObject::bind(const ClassInfo* info, const InputFileLayout* layout)
{
    info_ = info;
    layout_ = layout;
}

// ---------------------------------------------------------------------------------------------
// Look-ups

namespace {

QString folderOr(const QString& folder) { return folder.isEmpty() ? libraryFolder() : folder; }

// TSFlag left out or empty excludes the names beginning with "*****".
QString excluded(const QString& tsFlag) { return tsFlag.isEmpty() ? QStringLiteral("*****") : tsFlag; }

// The standard flag of a matching line as Alias: "0" gives 0, "1" or none 1, anything else
// leaves it.
void applyFlag(short& alias, const QString& flag)
{
    if (flag == u"0")
        alias = 0;
    else if (flag.isEmpty() || flag == u"1")
        alias = 1;
}

// What a look-up leaves in the result properties: cleared when nothing matched, the chosen
// row when one was picked from the list (a single match was applied while scanning).
bool settle(const LookupResult& r, const std::function<void()>& clear,
            const std::function<void(const Candidate&)>& applyChosen)
{
    switch (r.outcome) {
    case LookupResult::Outcome::NoMatch: clear(); return false;
    case LookupResult::Outcome::Single: return true;
    // Returns false like NoMatch but clears nothing, so false alone does not tell the caller that
    // the properties are empty.
    case LookupResult::Outcome::Cancelled: return false;
    case LookupResult::Outcome::Chosen: applyChosen(r.chosen); return true;
    }
    return false;
}

}  // namespace

bool InputObject::hasFlag() const { return layout_->trailingField == u"std_indicator"; }

// Brings three column orders to one Candidate. With item_class in front the order is class, input
// code, code, name; for LocalDiagnosisICD10 it is input code, code, second code, name; otherwise
// input code, code, name. A record needs four fields in the first two cases and three in the last,
// since at() demands a valid index.
Candidate InputObject::rowOf(const InputRecord& record, bool itemClassInFourth) const
{
    const QStringList& f = record.fields;
    Candidate c;
    if (layout_->fields.front().name == u"item_class") {
        c.inputCode = f.at(1);
        c.code = f.at(2);
        c.name = f.at(3);
        if (itemClassInFourth)
            c.fourth = f.at(0);
    } else if (layout_->className == u"LocalDiagnosisICD10") {
        c.inputCode = f.at(0);
        c.name = f.at(3);
        c.code = f.at(1);
        c.fourth = f.at(2);
    } else {
        c.inputCode = f.at(0);
        c.code = f.at(1);
        c.name = f.at(2);
        if (layout_->trailingField == u"Unit")
            c.fourth = record.trailing;
    }
    if (hasFlag())
        c.flag = record.trailing;
    return c;
}

// method is half of the key to the look-up's settings, so it must match the entry there. The
// geometry goes in by address, so the search works with this object's own fields, not with copies.
LookupResult InputObject::lookUp(QStringView method, const QString& typed, const QString& folder,
                                 const MatchRule& filters, const std::function<void(const Candidate&)>& onMatch)
{
    const LookupSpec& entry = lookupSpec(layout_->className, method);
    const bool classInFourth = entry.list == ListKind::CodeComm;
    return runLookup(entry, *layout_, folder, typed, filters, Geometry{&mLeft, &mTop, &mWidth, &mHeight},
                     [&](const InputRecord& r) { return rowOf(r, classInFourth); }, onMatch);
}

// Serves the classes with the standard fields. With itemClassAsInputCode, InputCode is taken from
// fourth, which rowOf fills with the item class only where the look-up's list is CodeComm, so pass
// true only for such a look-up.
bool StandardInput::findStandard(QStringView method, const QString& typed, const QString& folder,
                                 const MatchRule& filters, bool itemClassAsInputCode)
{
    const bool flagged = hasFlag();
    const auto apply = [&](const Candidate& c) {
        ItemCode = c.code;
        ItemName = c.name;
        InputCode = itemClassAsInputCode ? c.fourth : c.inputCode;
    };
    const LookupResult r = lookUp(method, typed, folder, filters, [&](const Candidate& c) {
        apply(c);
        if (flagged)
            applyFlag(Alias, c.flag);
    });
    return settle(
        r,
        [&] {
            // Alias is not reset here: after a look-up without a match it still has its earlier
            // value.
            ItemCode.clear();
            ItemName.clear();
            InputCode.clear();
        },
        [&](const Candidate& c) {
            apply(c);
            // For a row picked from the list its red mark decides, not the flag text used while
            // scanning: red gives 0, otherwise 1.
            if (flagged)
                Alias = r.chosenRed ? 0 : 1;
        });
}

bool StandardInput::FindByPym(const QString& InputPym, const QString& fPath)
{
    return findStandard(u"FindByPym", InputPym, folderOr(fPath), {});
}

bool DiagnosisInput::FindByPym(const QString& InputPym, const QString& fPath)
{
    // Serves both a match found while scanning and a row chosen later, so the choice overwrites
    // whatever the scan wrote.
    const auto apply = [&](const Candidate& c) {
        DiagCode1 = c.code;
        DiagCode2 = c.fourth;
        ItemName = c.name;
        InputCode = c.inputCode;
    };
    return settle(
        lookUp(u"FindByPym", InputPym, folderOr(fPath), {}, apply),
        [&] {
            DiagCode1.clear();
            DiagCode2.clear();
            ItemName.clear();
            InputCode.clear();
        },
        apply);
}

bool EquipInput::FindByPym(const QString& InputPym, const QString& fPath)
{
    const auto apply = [&](const Candidate& c) {
        ItemCode = c.code;
        ItemName = c.name;
        InputCode = c.inputCode;
        // rowOf fills fourth from the trailing field when the layout names that field Unit.
        Unit = c.fourth;
    };
    return settle(
        lookUp(u"FindByPym", InputPym, folderOr(fPath), {}, apply),
        [&] {
            ItemCode.clear();
            ItemName.clear();
            InputCode.clear();
            Unit.clear();
        },
        apply);
}

// TSFlag is itself the prefix to exclude. Given as "#", it excludes names beginning with "#" in
// place of the starred ones.
bool PhamNameInput::FindByPym(const QString& InputPym, const QString& fPath, const QString& TSFlag)
{
    MatchRule rule;
    rule.excludedPrefix = excluded(TSFlag);
    return findStandard(u"FindByPym", InputPym, folderOr(fPath), rule);
}

bool PriceNameInput::FindByPym(const QString& ItemClass, const QString& InputPym, const QString& fPath,
                               const QString& TSFlag)
{
    MatchRule rule;
    rule.itemClass = ItemClass;
    rule.excludedPrefix = excluded(TSFlag);
    return findStandard(u"FindByPym", InputPym, folderOr(fPath), rule);
}

// Takes variants so that an argument left out differs from an empty one: a missing fPath means the
// library folder, while an empty one is passed on as it is, where folderOr would replace it. No
// excluded prefix is set, and InputCode receives the record's item class.
bool ClinicNameInput::FindByPymComm(const QString& InputPym, const QVariant& ItemClass, const QVariant& fPath)
{
    MatchRule rule;
    if (!isMissing(ItemClass))
        rule.itemClass = ItemClass.toString();
    const QString folder = isMissing(fPath) ? libraryFolder() : fPath.toString();
    return findStandard(u"FindByPymComm", InputPym, folder, rule, true);
}

// Unlike in FindByPymComm, InputCode gets the record's own input code and an empty fPath means the
// library folder.
bool ClinicNameInput::FindByPym(const QString& ItemClass, const QString& InputPym, const QString& fPath,
                                const QString& TSFlag)
{
    MatchRule rule;
    rule.itemClass = ItemClass;
    rule.excludedPrefix = excluded(TSFlag);
    return findStandard(u"FindByPym", InputPym, folderOr(fPath), rule);
}

// finish adds to store() on every run, so the list must be made once only. The function's static
// ensures that, also with several threads.
const std::vector<const ClassInfo*>& inputClasses()
{
    static const std::vector<const ClassInfo*> all = [] {
        using namespace classid;
        namespace i = interfaceid;
        // In a call of standard the text and both constants have to name the same class: the text
        // picks the public name and the layout, the constants the identity. A mismatch still
        // compiles.
        return std::vector<const ClassInfo*>{
            standard("LocalAreaInput", LocalAreaInput, i::LocalAreaInput),
            clinicName(),
            standard("LocalCountryInput", LocalCountryInput, i::LocalCountryInput),
            standard("LocalDeptInput", LocalDeptInput, i::LocalDeptInput),
            diagnosis(),
            standard("LocalDisgnosisInput", LocalDisgnosisInput, i::LocalDisgnosisInput),
            standard("LocalLogistNameInput", LocalLogistNameInput, i::LocalLogistNameInput),
            standard("LocalLogistSupplierInput", LocalLogistSupplierInput, i::LocalLogistSupplierInput),
            standard("LocalMaterialNameInput", LocalMaterialNameInput, i::LocalMaterialNameInput),
            standard("LocalMaterialSupplierInput", LocalMaterialSupplierInput, i::LocalMaterialSupplierInput),
            standard("LocalNationInput", LocalNationInput, i::LocalNationInput),
            standard("LocalOperationInput", LocalOperationInput, i::LocalOperationInput),
            phamName(),
            priceName(),
            standard("LocalSupplyInput", LocalSupplyInput, i::LocalSupplyInput),
            standard("LocalUnitcontractInput", LocalUnitcontractInput, i::LocalUnitcontractInput),
            standard("LocalEquipSupplierInput", LocalEquipSupplierInput, i::LocalEquipSupplierInput),
            equipment(),
            standard("LocalCostItemInput", LocalCostItemInput, i::LocalCostItemInput),
            standard("LocalCostSubjectInput", LocalCostSubjectInput, i::LocalCostSubjectInput),
            standard("LocalCostCalcSchmInput", LocalCostCalcSchmInput, i::LocalCostCalcSchmInput),
        };
    }();
    return all;
}

// ---------------------------------------------------------------------------------------------

const ClassInfo& TransfersFile::info()
{
    // Built without finish, so no layout is looked up and nothing goes into store(); the static is
    // the description's lasting home.
    static const ClassInfo ci = [] {
        auto b = builder<TransfersFile>("TransfersFile", classid::TransfersFile, interfaceid::TransfersFile);
// Registers one LocalCopy method per name in the list. SrcPath has a default for calls that omit
// it; TagPath has none and is a variant in the method's signature.
#define PELLARY_ADD_COPY(name)                                                                        \
    b.method("LocalCopy" #name, &TransfersFile::LocalCopy##name,                                      \
             {optional("SrcPath", QStringLiteral("P:\\PubTxt")), optional("TagPath")});
        PELLARY_COPY_METHODS(PELLARY_ADD_COPY)
#undef PELLARY_ADD_COPY
        return b.build();
    }();
    return ci;
}

#define PELLARY_DEFINE_COPY(name)                                                         \
    void TransfersFile::LocalCopy##name(const QString& SrcPath, const QVariant& TagPath) \
    {                                                                                     \
        copy("LocalCopy" #name, SrcPath, TagPath);                                        \
    }
// Expands the same list again, now into the method bodies, so registered and defined methods stay
// equal when a name is added. The text passed to copy tells it which method was called.
PELLARY_COPY_METHODS(PELLARY_DEFINE_COPY)
#undef PELLARY_DEFINE_COPY

const ClassInfo& DownLoadFileFromSps::info()
{
    // Publishes the class by its name and identifiers; no property or method is added here.
    static const ClassInfo ci =
        builder<DownLoadFileFromSps>("DownLoadFileFromSps", classid::DownLoadFileFromSps,
                                     interfaceid::DownLoadFileFromSps)
            .build();
    return ci;
}

}  // namespace pellary
