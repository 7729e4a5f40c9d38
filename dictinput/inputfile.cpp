/*
 * Turns rows of values into fixed-column lines and back, driven by one table of layouts. Writing
 * goes from writeInputFile through encodeRecord to fitField; reading goes from readInputFile
 * through forEachLine to decodeRecord, which steps by the same written widths. Columns are counted
 * in characters of decoded text, so a line must be decoded before it is cut. The table is built
 * once and handed out by reference, and its entries keep their addresses for the life of the
 * program.
 */
#include "dictinput/inputfile.h"

#include "platform/automation/variant.h"
#include "platform/files/paths.h"
#include "platform/text/gbk.h"
#include "platform/text/recordfile.h"

#include <QFile>

namespace pellary {
namespace {

// Removes U+0020 alone; tabs and full-width blanks stay, which QString::trimmed would take away.
// For a string of blanks, b reaches e and the result is empty.
QString blanksTrimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b).toString();
}

// The text as it will stand in the file: what GBK cannot hold becomes "?".
QString storable(const QString& s)
{
    // Pure ASCII skips the conversion. One character above 0x7F sends the whole text through GBK
    // and back, so that callers measure the text as it will be stored.
    for (const QChar c : s)
        if (c.unicode() > 0x7F)
            return platform::text::decodeGbk(platform::text::encodeGbk(s));
    return s;
}

InputFileLayout layout(const char* className, const char* fileName, const char* lookupName, const char* copyName,
                       std::vector<InputField> fields, const char* trailing = "", int trailingReadWidth = 0)
{
    InputFileLayout l;
    l.className = QString::fromLatin1(className);
    l.fileName = QString::fromLatin1(fileName);
    l.lookupName = QString::fromLatin1(lookupName);
    l.copyName = QString::fromLatin1(copyName);
    l.fields = std::move(fields);
    l.trailingField = QString::fromLatin1(trailing);
    l.trailingReadWidth = trailingReadWidth;
    return l;
}

// A readWidth of 0 means that decodeRecord reads as many columns as were written.
InputField f(const char* name, int width, int readWidth = 0)
{
    return InputField{QString::fromLatin1(name), width, readWidth};
}

}  // namespace

// For LocalAreaInput this is 8 + 6 + 40 = 54.
int InputFileLayout::recordWidth() const
{
    int w = 0;
    for (const InputField& field : fields)
        w += field.width;
    return w;
}

// An index past the last field stops at the total. In LocalClinicNameInput field 2 starts at 1 + 8
// = 9, and index 4 gives 219, the column of the trailing value.
int InputFileLayout::startOf(std::size_t field) const
{
    int s = 0;
    for (std::size_t i = 0; i < field && i < fields.size(); ++i)
        s += fields[i].width;
    return s;
}

const std::vector<InputFileLayout>& inputFileLayouts()
{
    // Filled on first use and const from then on. Pointers to its elements stay valid, which the
    // look-up's cache needs because it tells layouts apart by address.
    static const std::vector<InputFileLayout> all = [] {
        const char* flag = "std_indicator";
        std::vector<InputFileLayout> v;
        v.push_back(layout("LocalAreaInput", "Areas", "Areas", "AREAS.TXT",
                           {f("INPUT_CODE", 8), f("Area_Code", 6), f("Area_Name", 40)}));
        // The leading item_class moves the input code to column 1. The look-up recognises this
        // shape by the name of the first field, so renaming or moving that field changes how keys
        // are cut.
        v.push_back(layout("LocalClinicNameInput", "ClinicName", "ClinicName", "ClinicNAME.TXT",
                           {f("item_class", 1), f("INPUT_CODE", 8), f("ITEM_CODE", 10), f("ITEM_NAME", 200)}, flag, 1));
        // The name is written in 28 columns but read in up to 40. That works because it is the
        // last field: there is no following column for the wider read to run into.
        v.push_back(layout("LocalCountryInput", "Country", "Country", "Country.TXT",
                           {f("INPUT_CODE", 8), f("Country_Code", 2), f("Country_Name", 28, 40)}));
        v.push_back(layout("LocalDeptInput", "Dept", "Dept", "Dept.TXT",
                           {f("INPUT_CODE", 8), f("Dept_Code", 12), f("Dept_Name", 20)}));
        v.push_back(layout("LocalDiagnosisICD10", "DiagnosisICD10", "DiagnosisIcd10", "DiagnosisICD10.TXT",
                           {f("INPUT_CODE", 8), f("Diag_Code1", 8), f("Diag_Code2", 8), f("Diag_name", 40)}));
        v.push_back(layout("LocalDisgnosisInput", "Diagnosis", "Diagnosis", "Diagnosis.TXT",
                           {f("INPUT_CODE", 8), f("Diagnosis_Code", 16), f("Diagnosis_name", 40)}, flag, 1));
        v.push_back(layout("LocalLogistNameInput", "LogistName", "LogistName", "LogistName.TXT",
                           {f("INPUT_CODE", 8), f("Pham_Code", 10), f("Pham_Name", 40)}, flag, 1));
        v.push_back(layout("LocalLogistSupplierInput", "LogistSupplier", "LogistSupplier", "LogistSupplier.TXT",
                           {f("INPUT_CODE", 8), f("Supplier_id", 10), f("Supplier", 40)}));
        v.push_back(layout("LocalMaterialNameInput", "MaterialName", "MaterialName", "MaterialName.TXT",
                           {f("INPUT_CODE", 8), f("Pham_Code", 14), f("Pham_Name", 40)}, flag, 1));
        v.push_back(layout("LocalMaterialSupplierInput", "MaterialSupplier", "MaterialSupplier",
                           "MaterialSupplier.TXT", {f("INPUT_CODE", 8), f("Supplier_id", 10), f("Supplier", 40)}));
        v.push_back(layout("LocalNationInput", "Nations", "Nations", "Nations.TXT",
                           {f("INPUT_CODE", 8), f("Nation_Code", 2), f("nation_name", 40)}));
        v.push_back(layout("LocalOperationInput", "Operation", "Operation", "Operation.TXT",
                           {f("INPUT_CODE", 8), f("operation_code", 16), f("operation_name", 40)}, flag, 1));
        v.push_back(layout("LocalPhamNameInput", "PhamName", "PhamName", "PhamName.TXT",
                           {f("INPUT_CODE", 8), f("Pham_Code", 10), f("Pham_Name", 40)}, flag, 1));
        v.push_back(layout("LocalPriceNameInput", "PriceName", "PriceName", "PRICENAME.TXT",
                           {f("item_class", 1), f("INPUT_CODE", 8), f("ITEM_CODE", 10), f("ITEM_NAME", 200)}, flag, 1));
        v.push_back(layout("LocalSupplyInput", "DrugSupplier", "DrugSupplier", "DrugSupplier.TXT",
                           {f("INPUT_CODE", 8), f("Supplier_id", 10), f("Supplier", 40)}));
        v.push_back(layout("LocalUnitcontractInput", "UnitContract", "UnitContract", "UnitContract.TXT",
                           {f("INPUT_CODE", 8), f("Unit_Code", 11), f("Unit_Name", 80)}));
        v.push_back(layout("LocalEquipSupplierInput", "EquipSupplier", "EquipSupplier", "EquipSupplier.TXT",
                           {f("INPUT_CODE", 8), f("Serial_No", 10), f("Supplier", 40)}));
        // Unit begins at column 8 + 10 + 40 = 58. It is written at full length, while the look-up
        // takes its first 4 characters.
        v.push_back(layout("LocalEquipNameInput", "EquipName", "EquipName", "EquipNAME.TXT",
                           {f("INPUT_CODE", 8), f("Std_Code", 10), f("Equip_Name", 40)}, "Unit", 4));
        v.push_back(layout("LocalCostItemInput", "CostItem", "CostItem", "CostItem.TXT",
                           {f("INPUT_CODE", 8), f("ITEM_CODE", 10), f("ITEM_NAME", 20)}));
        v.push_back(layout("LocalCostSubjectInput", "CostSubject", "CostSubject", "CostSubject.TXT",
                           {f("INPUT_CODE", 8), f("SUBJECT_CODE", 4), f("SUBJECT_NAME", 20)}));
        v.push_back(layout("LocalCostCalcSchmInput", "CostCalcSchm", "CostCalcSchm", "CostCalcSchm.TXT",
                           {f("INPUT_CODE", 8), f("SCHM_CODE", 2), f("SCHM_NAME", 20)}));
        return v;
    }();
    return all;
}

// The name is compared without regard to case. The result points into the static table, so the
// caller must not delete it; an unknown name gives nullptr.
const InputFileLayout* findInputFileLayout(QStringView className)
{
    for (const InputFileLayout& l : inputFileLayouts())
        if (QStringView(l.className).compare(className, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QString fitField(const QVariant& value, int width)
{
    if (platform::automation::isNull(value) || platform::automation::isEmpty(value) ||
        platform::automation::isMissing(value))
        return QString(width, u' ');
    // The order matters: blanks go first, then GBK replacement, then the cut, so width counts
    // stored characters. With width 4, " AB " becomes "AB" and is filled up with two blanks.
    QString s = storable(blanksTrimmed(value.toString())).left(width);
    if (s.size() < width)
        s.append(QString(width - s.size(), u' '));
    return s;
}

QString encodeRecord(const InputFileLayout& layout, const QVariantList& values)
{
    QString line;
    line.reserve(layout.recordWidth() + 4);
    // A row shorter than the layout is filled up with blank fields, so that later columns keep
    // their places.
    for (std::size_t i = 0; i < layout.fields.size(); ++i)
        line += fitField(qsizetype(i) < values.size() ? values[qsizetype(i)] : QVariant(), layout.fields[i].width);
    if (!layout.trailingField.isEmpty()) {
        const qsizetype t = qsizetype(layout.fields.size());
        if (t < values.size()) {
            const QVariant& v = values[t];
            // The trailing value is neither trimmed, cut nor padded. It can have any length
            // because no column follows it.
            if (!platform::automation::isNull(v) && !platform::automation::isEmpty(v) &&
                !platform::automation::isMissing(v))
                line += storable(v.toString());
        }
    }
    return line;
}

InputRecord decodeRecord(const InputFileLayout& layout, QStringView line)
{
    InputRecord r;
    qsizetype start = 0;
    for (const InputField& field : layout.fields) {
        const int w = field.readWidth > 0 ? field.readWidth : field.width;
        r.fields.append(start < line.size() ? blanksTrimmed(line.mid(start, w)) : QString());
        // The step is the written width even when readWidth is larger, otherwise every later field
        // would be cut from the wrong column.
        start += field.width;
    }
    // Blanks are kept here, unlike in the fixed fields. A line that ends at or before this column
    // leaves trailing empty.
    if (!layout.trailingField.isEmpty() && start < line.size())
        r.trailing = line.mid(start, layout.trailingReadWidth).toString();
    return r;
}

std::optional<QString> inputFilePath(const QString& folder, const QString& name, const QString& extension,
                                     QString* reason)
{
    return platform::files::resolvePath(folder + u'\\' + name + extension, reason);
}

bool writeInputFile(const QString& path, const InputFileLayout& layout, const std::vector<QVariantList>& rows,
                    QString* error)
{
    platform::text::RecordFileWriter out(path);
    if (!out.open()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    for (const QVariantList& row : rows)
        out.writeLine(encodeRecord(layout, row));
    // The result hangs on commit: true comes back only after it has succeeded with all rows handed
    // over.
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

std::optional<std::vector<InputRecord>> readInputFile(const QString& path, const InputFileLayout& layout)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so the error state must be asked for
    // separately. An empty file is no failure and gives an empty vector.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    std::vector<InputRecord> records;
    // Lines are split in the raw bytes before decoding. This cannot cut a character in two,
    // because the second byte of a GBK pair is never CR or LF. The decoded text is a temporary;
    // decodeRecord copies what it keeps.
    forEachLine(bytes, [&](qsizetype begin, qsizetype length) {
        records.push_back(decodeRecord(layout, platform::text::decodeGbk(QByteArrayView(bytes).sliced(begin, length))));
    });
    return records;
}

}  // namespace pellary
