#pragma once
#include "dictinput/inputfile.h"
#include "dictinput/lookup.h"
#include "platform/automation/object.h"

#include <QString>
#include <QVariant>
#include <memory>

// The automation classes of the library besides GetPhonetic: the 21 input classes,
// TransfersFile and DownLoadFileFromSps. Every input class is one of the shapes below,
// bound at creation to its ProgID and its file layout.
namespace pellary {

class InputObject : public platform::automation::Object {
public:
    const platform::automation::ClassInfo& classInfo() const override { return *info_; }
    const InputFileLayout& layout() const { return *layout_; }
    void bind(const platform::automation::ClassInfo* info, const InputFileLayout* layout);

    // Rebuilds the dictionary's file in mPath from its data service. The old file stays
    // until the new one is complete; its time then differs from the old one's by a second
    // at least, so that the copies on the workstations see the change.
    void ExportPym(const QString& mPath);

    QString ItemName;
    QString InputCode;
    int mLeft = 0;
    int mTop = 0;
    int mWidth = 0;
    int mHeight = 0;

protected:
    // One look-up of this class's file in folder (the library's folder when empty).
    LookupResult lookUp(QStringView method, const QString& typed, const QString& folder, const MatchRule& filters,
                        const std::function<void(const Candidate&)>& onMatch);
    // The candidate row of a matching line.
    Candidate rowOf(const InputRecord& record, bool itemClassInFourth = false) const;
    bool hasFlag() const;

private:
    const platform::automation::ClassInfo* info_ = nullptr;
    const InputFileLayout* layout_ = nullptr;
};

// ItemCode, ItemName, Alias, InputCode and the pick list's geometry.
// The look-ups: fPath is the folder of the file (left out or empty: the library's folder);
// True when an entry was settled by a single match or by the user's choice in the list.
class StandardInput : public InputObject {
public:
    bool FindByPym(const QString& InputPym, const QString& fPath);

    QString ItemCode;
    short Alias = 0;

protected:
    // The look-up with the standard results; InputCode takes the item class when asked.
    bool findStandard(QStringView method, const QString& typed, const QString& folder, const MatchRule& filters,
                      bool itemClassAsInputCode = false);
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

// LocalPhamNameInput: a look-up that leaves out names beginning with TSFlag (left out or
// empty: "*****").
class PhamNameInput : public StandardInput {
public:
    bool FindByPym(const QString& InputPym, const QString& fPath, const QString& TSFlag);
};

// LocalPriceNameInput: a look-up within one item class.
class PriceNameInput : public StandardInput {
public:
    bool FindByPym(const QString& ItemClass, const QString& InputPym, const QString& fPath, const QString& TSFlag);
};

// LocalClinicNameInput: the item-class look-up and one across classes (ItemClass left out:
// every class; fPath left out: the library's folder).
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
// SrcPath left out: "P:\PubTxt"; TagPath left out: the library's folder. A copy is made when
// the local file is missing or its time differs from the server file's; it takes the local
// file's place only when complete and then has the server file's time.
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
