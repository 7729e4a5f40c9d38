// TransfersFile: the local copies of the input-code files brought up to date from the server.
#include "dictinput/inputclasses.h"

#include "platform/files/fileops.h"
#include "platform/files/paths.h"

#include <QFileInfo>

namespace pellary {
namespace {

using platform::automation::Error;

// One row per copy method: it ties the method's name to the class whose layout supplies the file
// name, and to the title shown when the server has no such file.
struct CopySpec {
    const char* method;
    const char* className;  // whose file it copies (the copier's spelling is in its layout)
    const char* title;      // the dictionary in words, for the missing-file message
};

// Each className is a lookup key for findInputFileLayout, so its spelling, LocalDisgnosisInput
// included, has to stay in step with the layouts. The titles are read back as UTF-8 in copy().
const CopySpec kCopies[] = {
    {"LocalCopyEquipName", "LocalEquipNameInput", "设备名称"},
    {"LocalCopyEquipSupplier", "LocalEquipSupplierInput", "设备供应商"},
    {"LocalCopyClinicName", "LocalClinicNameInput", "诊疗项目名称"},
    {"LocalCopyPriceName", "LocalPriceNameInput", "价表名称"},
    {"LocalCopyDiagnosisICD10", "LocalDiagnosisICD10", "诊断名称(ICD10)"},
    {"LocalCopyDiagnosisName", "LocalDisgnosisInput", "诊断名称"},
    {"LocalCopyArea", "LocalAreaInput", "地区"},
    {"LocalCopyCountry", "LocalCountryInput", "国家"},
    {"LocalCopyDept", "LocalDeptInput", "科室"},
    {"LocalCopyNation", "LocalNationInput", "民族"},
    {"LocalCopyPhamName", "LocalPhamNameInput", "药品名称"},
    {"LocalCopySupply", "LocalSupplyInput", "药品供应商"},
    {"LocalCopyUnitContract", "LocalUnitcontractInput", "合同单位"},
    {"LocalCopyOperation", "LocalOperationInput", "手术名称"},
    {"LocalCopyMaterialName", "LocalMaterialNameInput", "材料名称"},
    {"LocalCopyMaterialSupplier", "LocalMaterialSupplierInput", "材料供应商"},
    {"LocalCopyLogistName", "LocalLogistNameInput", "物资名称"},
    {"LocalCopyLogistSupplier", "LocalLogistSupplierInput", "物资供应商"},
    {"LocalCopyCostItem", "LocalCostItemInput", "成本项目"},
    {"LocalCopyCostSubject", "LocalCostSubjectInput", "成本核算类别（科目）"},
    {"LocalCopyCostCalcSchm", "LocalCostCalcSchmInput", "成本分解计算方案"},
};

const QString kSource = QStringLiteral("Pellary");

// Throws the standard text for the number, followed by a colon and the detail when there is one.
// Callers rely on it not returning, as they use the checked value straight afterwards.
[[noreturn]] void fileSystemError(qint32 number, const QString& detail = {})
{
    QString description = standardErrorText(number);
    if (!detail.isEmpty())
        description += QStringLiteral(": ") + detail;
    throw Error(number, description, kSource);
}

// Copies source over target when target is missing or its time differs from source's.
void CopyInputFile(const QString& source, const QString& target, const QString& title)
{
    // An unresolvable source and an absent one give the same message, with number -1 instead of a
    // file-system number.
    const auto src = platform::files::resolvePath(source);
    if (!src || !platform::files::fileExists(*src))
        throw Error(-1, QStringLiteral("服务器上未找到[") + title + QStringLiteral("]输入法文件!"), kSource);
    const auto srcTime = platform::files::modificationTime(*src);
    if (!srcTime)
        fileSystemError(vberr::FileAccess);

    QString why;
    const auto dst = platform::files::resolvePath(target, &why);
    if (!dst)
        fileSystemError(vberr::PathNotFound, why);
    // The test is for equality, not for age: a target dated 10:05 is replaced by a source dated
    // 10:00. An equal time ends the method before any folder check or copy.
    if (platform::files::fileExists(*dst) && platform::files::modificationTime(*dst) == srcTime)
        return;
    // Checking the folder first lets a missing or read-only folder report its own error number
    // instead of the general FileAccess of a failed copy.
    const QFileInfo folder(QFileInfo(*dst).absolutePath());
    if (!folder.isDir())
        fileSystemError(vberr::PathNotFound, folder.filePath());
    if (!folder.isWritable())
        fileSystemError(vberr::PermissionDenied, *dst);
    if (!platform::files::copyKeepingTime(*src, *dst, &why))
        fileSystemError(vberr::FileAccess, why);
    // Reached only after a successful copy.
    forgetInputFile(*dst);
}

}  // namespace

// The method name, matched with its exact case, selects the row, and the row's class selects the
// layout. Both must exist. Source and target share the layout's copyName and differ only in
// folder.
void TransfersFile::copy(const char* method, const QString& srcPath, const QVariant& tagPath)
{
    const QLatin1StringView name(method);
    const CopySpec* entry = nullptr;
    for (const CopySpec& c : kCopies)
        if (name == QLatin1StringView(c.method))
            entry = &c;
    const InputFileLayout* layout = entry ? findInputFileLayout(QString::fromLatin1(entry->className)) : nullptr;
    Q_ASSERT(entry && layout);
    // An omitted tagPath means the library folder.
    const QString folder = platform::automation::isMissing(tagPath) ? libraryFolder() : tagPath.toString();
    CopyInputFile(srcPath + u'\\' + layout->copyName, folder + u'\\' + layout->copyName,
                  QString::fromUtf8(entry->title));
}

}  // namespace pellary
