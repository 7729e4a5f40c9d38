#pragma once
#include "dictinput/inputfile.h"
#include "platform/automation/object.h"
#include "platform/text/recordfile.h"

#include <QString>
#include <QVariant>
#include <memory>

// The automation classes of the library besides GetPhonetic: the 21 input classes,
// TransfersFile and DownLoadFileFromSps. Every input class is one of the shapes below,
// bound at creation to its ProgID and its file layout.
namespace pellary {

class InputObject : public platform::automation::Object {
public:
    const platform::automation::ClassInfo& classInfo() const override { return *m_info; }
    const InputFileLayout& layout() const { return *m_layout; }
    void bind(const platform::automation::ClassInfo* info, const InputFileLayout* layout);

    // Rebuilds the dictionary's file in mPath from its data service.
    void ExportPym(const QString& mPath);

    QString ItemName;
    QString InputCode;
    int mLeft = 0;
    int mTop = 0;
    int mWidth = 0;
    int mHeight = 0;

protected:
    [[noreturn]] void notYet(const char* member) const;

    // The file a look-up has open; released with the object.
    std::unique_ptr<platform::text::RecordFileReader> m_file;

private:
    const platform::automation::ClassInfo* m_info = nullptr;
    const InputFileLayout* m_layout = nullptr;
};

// ItemCode, ItemName, Alias, InputCode and the pick list's geometry.
class StandardInput : public InputObject {
public:
    bool FindByPym(const QString& InputPym, const QString& fPath);

    QString ItemCode;
    short Alias = 0;
};

// LocalDiagnosisICD10: the two ICD-10 codes in place of ItemCode and Alias.
class DiagnosisInput : public InputObject {
public:
    bool FindByPym(const QString& InputPym, const QString& fPath);

    QString DiagCode1;
    QString DiagCode2;
};

// LocalEquipNameInput: Unit in place of Alias.
class EquipInput : public InputObject {
public:
    bool FindByPym(const QString& InputPym, const QString& fPath);

    QString ItemCode;
    QString Unit;
};

// LocalPhamNameInput: a look-up that leaves out names beginning with TSFlag.
class PhamNameInput : public StandardInput {
public:
    bool FindByPym(const QString& InputPym, const QString& fPath, const QString& TSFlag);
};

// LocalPriceNameInput: a look-up within one item class.
class PriceNameInput : public StandardInput {
public:
    bool FindByPym(const QString& ItemClass, const QString& InputPym, const QString& fPath, const QString& TSFlag);
};

// LocalClinicNameInput: the item-class look-up and one across classes.
class ClinicNameInput : public StandardInput {
public:
    bool FindByPymComm(const QString& InputPym, const QVariant& ItemClass, const QVariant& fPath);
    bool FindByPym(const QString& ItemClass, const QString& InputPym, const QString& fPath, const QString& TSFlag);
};

#define PELLARY_COPY_METHODS(X)                                                                                   \
    X(EquipName) X(EquipSupplier) X(ClinicName) X(PriceName) X(DiagnosisICD10) X(DiagnosisName) X(Area) X(Country) \
    X(Dept) X(Nation) X(PhamName) X(Supply) X(UnitContract) X(Operation) X(MaterialName) X(MaterialSupplier)        \
    X(LogistName) X(LogistSupplier) X(CostItem) X(CostSubject) X(CostCalcSchm)

// Pellary.TransfersFile: brings the local copies of the input-code files up to date.
// SrcPath left out: "P:\PubTxt"; TagPath left out: the library's folder.
class TransfersFile : public platform::automation::Object {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

#define PELLARY_DECLARE_COPY(name) void LocalCopy##name(const QString& SrcPath, const QVariant& TagPath);
    PELLARY_COPY_METHODS(PELLARY_DECLARE_COPY)
#undef PELLARY_DECLARE_COPY

private:
    void copy(const char* method, const QString& srcPath, const QVariant& tagPath);
};

// Pellary.DownLoadFileFromSps: creatable, without members.
class DownLoadFileFromSps : public platform::automation::Object {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }
};

// The ClassInfo of each input class, in the order of the library's classes.
const std::vector<const platform::automation::ClassInfo*>& inputClasses();

}  // namespace pellary
