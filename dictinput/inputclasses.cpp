#include "dictinput/inputclasses.h"

#include "dictinput/classids.h"

#include <deque>

namespace pellary {
namespace {

using namespace platform::automation;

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
    static std::deque<ClassInfo> s;
    return s;
}

template <class C>
const ClassInfo* finish(ClassBuilder<C>& b, const char* className)
{
    ClassInfo& ci = store().emplace_back(b.build());
    const ClassInfo* info = &ci;
    const InputFileLayout* layout = findInputFileLayout(QString::fromLatin1(className));
    Q_ASSERT(layout);
    ci.factory = [info, layout] {
        auto o = std::make_shared<C>();
        o->bind(info, layout);
        return std::static_pointer_cast<Object>(o);
    };
    return info;
}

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
    b.method("FindByPymComm", &ClinicNameInput::FindByPymComm,
             {"InputPym", optional("ItemClass"), optional("fPath")});
    b.method("FindByPym", &ClinicNameInput::FindByPym,
             {"ItemClass", "InputPym", optional("fPath"), optional("TSFlag")});
    exportPym(b);
    return finish(b, "LocalClinicNameInput");
}

}  // namespace

void InputObject::bind(const ClassInfo* info, const InputFileLayout* layout)
{
    m_info = info;
    m_layout = layout;
}

void InputObject::notYet(const char* member) const
{
    raise(hr::NotImplemented,
          m_info->className() + u'.' + QLatin1StringView(member) + QStringLiteral(" is not available yet"));
}

// The look-ups and the writers.
void InputObject::ExportPym(const QString&) { notYet("ExportPym"); }
bool StandardInput::FindByPym(const QString&, const QString&) { notYet("FindByPym"); }
bool DiagnosisInput::FindByPym(const QString&, const QString&) { notYet("FindByPym"); }
bool EquipInput::FindByPym(const QString&, const QString&) { notYet("FindByPym"); }
bool PhamNameInput::FindByPym(const QString&, const QString&, const QString&) { notYet("FindByPym"); }
bool PriceNameInput::FindByPym(const QString&, const QString&, const QString&, const QString&)
{
    notYet("FindByPym");
}
bool ClinicNameInput::FindByPymComm(const QString&, const QVariant&, const QVariant&) { notYet("FindByPymComm"); }
bool ClinicNameInput::FindByPym(const QString&, const QString&, const QString&, const QString&)
{
    notYet("FindByPym");
}

const std::vector<const ClassInfo*>& inputClasses()
{
    static const std::vector<const ClassInfo*> all = [] {
        using namespace classid;
        namespace i = interfaceid;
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
    static const ClassInfo ci = [] {
        auto b = builder<TransfersFile>("TransfersFile", classid::TransfersFile, interfaceid::TransfersFile);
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
PELLARY_COPY_METHODS(PELLARY_DEFINE_COPY)
#undef PELLARY_DEFINE_COPY

void TransfersFile::copy(const char* method, const QString&, const QVariant&)
{
    raise(hr::NotImplemented, QStringLiteral("TransfersFile.") + QLatin1StringView(method) +
                                  QStringLiteral(" is not available yet"));
}

const ClassInfo& DownLoadFileFromSps::info()
{
    static const ClassInfo ci =
        builder<DownLoadFileFromSps>("DownLoadFileFromSps", classid::DownLoadFileFromSps,
                                     interfaceid::DownLoadFileFromSps)
            .build();
    return ci;
}

}  // namespace pellary
