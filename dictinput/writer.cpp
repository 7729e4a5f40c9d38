// ExportPym: an input-code file rebuilt from the dictionary's data service.
#include "dictinput/inputclasses.h"

#include "platform/automation/classstore.h"
#include "platform/data/recordset.h"
#include "platform/files/fileops.h"
#include "platform/files/paths.h"

#include <QFileInfo>

namespace pellary {
namespace {

using namespace platform::automation;

// Names the object to create, the method that yields its rows, and the source text that ExportPym
// puts into its errors.
struct WriterSpec {
    const char* className;
    const char* progId;
    const char* method;
    const char* source;
};

// Finds the row for a class name regardless of case. The table is static, so the returned
// reference stays valid after the call. A class needs a row here before it can be exported.
const WriterSpec& writerSpec(QStringView className)
{
    static const WriterSpec layouts[] = {
        {"LocalAreaInput", "Quillet.Areas", "Find", "InputDept.ExportPym"},
        {"LocalClinicNameInput", "Quillet.ClinicItemName", "Find", "LocalClinicNameInput.ExportPym"},
        {"LocalCountryInput", "Quillet.Countries", "Find", "InputDept.ExportPym"},
        {"LocalDeptInput", "Quillet.Depts", "findAll", "InputDept.ExportPym"},
        {"LocalDiagnosisICD10", "Quillet.DiagnosisICD10", "Find", "InputDept.ExportPym"},
        {"LocalDisgnosisInput", "Quillet.Diagnosis", "Find", "InputDept.ExportPym"},
        {"LocalLogistNameInput", "Mallowen.Pham_name_dict", "findAll", "InputDept.ExportPym"},
        {"LocalLogistSupplierInput", "Mallowen.Pham_Supplier_Catalog", "findAll", "InputDept.ExportPym"},
        {"LocalMaterialNameInput", "Esquith.Pham_name_dict", "findAll", "InputDept.ExportPym"},
        {"LocalMaterialSupplierInput", "Esquith.Pham_Supplier_Catalog", "findAll", "InputDept.ExportPym"},
        {"LocalNationInput", "Quillet.Nations", "Find", "InputDept.ExportPym"},
        {"LocalOperationInput", "Quillet.Operation", "Find", "InputDept.ExportPym"},
        {"LocalPhamNameInput", "Quorrin.Pham_name_dict", "findAll", "InputDept.ExportPym"},
        {"LocalPriceNameInput", "Quillet.PriceNames", "findAll", "InputDept.ExportPym"},
        {"LocalSupplyInput", "Quorrin.Pham_Supplier_Catalog", "findAll", "InputDept.ExportPym"},
        {"LocalUnitcontractInput", "Quillet.UnitContracts", "Find", "InputDept.ExportPym"},
        {"LocalEquipSupplierInput", "Pendrick.ESupplierCalateS", "findAll", "InputDept.ExportPym"},
        {"LocalEquipNameInput", "Pendrick.EquipDictS", "FindByCode", "InputDept.ExportPym"},
        {"LocalCostItemInput", "Harrowin.CostItemDict", "findAll", "InputCostItem.ExportPym"},
        {"LocalCostSubjectInput", "Harrowin.CostSubjectDict", "findAll", "InputCostSubject.ExportPym"},
        {"LocalCostCalcSchmInput", "Harrowin.CostCalcSchmDict", "findAll", "InputCostCalcSchm.ExportPym"},
    };
    for (const WriterSpec& s : layouts)
        if (className.compare(QLatin1StringView(s.className), Qt::CaseInsensitive) == 0)
            return s;
    Q_ASSERT_X(false, "writerSpec", "unknown class");
    return layouts[0];
}

// Every row of the service's recordset as the layout's values, asked for by field name.
std::vector<QVariantList> readRows(const InputFileLayout& layout, const WriterSpec& entry)
{
    std::vector<QVariantList> rows;
    ObjectPtr service = createObject(QString::fromLatin1(entry.progId));
    // The service method is called with an empty argument list, so it has to accept a call without
    // arguments.
    QVariantList none;
    const QVariant result = service->call(QString::fromLatin1(entry.method), none);
    // The cast gives null for an object of another kind, which is reported as a type mismatch.
    auto rs = std::dynamic_pointer_cast<platform::data::Recordset>(toObject(result));
    if (!rs)
        throw Error(vberr::TypeMismatch, standardErrorText(vberr::TypeMismatch));
    // An empty recordset skips the loop, and ExportPym then hands writeInputFile an empty list
    // instead of failing.
    while (!rs->eof()) {
        QVariantList values;
        values.reserve(qsizetype(layout.fields.size()) + 1);
        for (const InputField& field : layout.fields)
            values.append(rs->value(field.name));
        // The trailing field's value comes last, after the listed fields: a layout with three
        // fields and a trailing one yields four values per row.
        if (!layout.trailingField.isEmpty())
            values.append(rs->value(layout.trailingField));
        rows.push_back(std::move(values));
        rs->moveNext();
    }
    rs->close();
    return rows;
}

}  // namespace

// Reads the rows, checks the folder, writes the file and then settles its time. That time matters
// because CopyInputFile takes equal times to mean that nothing has changed.
void InputObject::ExportPym(const QString& mPath)
{
    // Looked up outside the try block because the handler needs entry.source.
    const WriterSpec& entry = writerSpec(layout_->className);
    try {
        // The rows are all read before the file is touched: a failing service leaves it.
        const std::vector<QVariantList> rows = readRows(*layout_, entry);

        const auto path = inputFilePath(mPath, layout_->fileName, QStringLiteral(".txt"));
        // Only the folder has to exist beforehand; the file itself may be new.
        if (!path || !platform::files::folderExists(QFileInfo(*path).absolutePath()))
            throw Error(vberr::PathNotFound, standardErrorText(vberr::PathNotFound));
        // Taken before writing, since the old time is gone afterwards. It is empty when there is
        // no earlier file, and the adjustment below is then skipped.
        const auto before = platform::files::modificationTime(*path);
        QString why;
        if (!writeInputFile(*path, *layout_, rows, &why))
            throw Error(vberr::FileAccess, standardErrorText(vberr::FileAccess) + QStringLiteral(": ") + why);
        // The copies compare times to the second: a file rewritten within the second of the
        // one it replaces is dated a second later.
        const auto after = platform::files::modificationTime(*path);
        // With 10:00:05 before and after, the file is dated 10:00:06. Another rewrite within that
        // same second finds 10:00:06 before and 10:00:05 after, and so gets 10:00:07; a plain
        // equality test would miss this case.
        if (before && after && *after <= *before)
            platform::files::setModificationTime(*path, before->addSecs(1));
        // Done last, once both the contents and the time of the file are final.
        forgetInputFile(*path);
    } catch (const Error& e) {
        // Number and description are kept, while the source becomes the table's text and the
        // class's iid is added. Exceptions of other types pass through unchanged.
        throw Error(e.number(), e.description(), QString::fromLatin1(entry.source), classInfo().iid);
    }
}

}  // namespace pellary
