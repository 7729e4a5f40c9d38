/*
 * Fills the two drug stock pickers and takes the chosen batch out of the grid. Both windows share
 * DrugStockPicker, where oneDrug_ decides the column widths, the fields read and how a drug is
 * classed. FillGrid writes each record into numbered columns as text, and CopyRow reads the same
 * columns back into typed members, so the grid is the only store between them. The column numbers
 * in the field tables, FillGrid and CopyRow must therefore change together.
 */
#include "workstation/pickers/frmphamstock.h"

#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "workstation/data/druglookup.h"
#include "workstation/data/orderitem.h"

#include <QHash>

namespace desk = platform::desktop;
namespace rt = platform::runtime;

namespace pickers {

namespace {

constexpr int kColumns = 34;

// Entries not set here have no heading, but their columns still carry values that CopyRow needs,
// such as the batch number in 21.
std::vector<Column> columnsOf(bool oneDrug)
{
    std::vector<Column> c(kColumns);
    c[2] = {u"药品名称", oneDrug ? 1900 : 3000, Qt::AlignLeft};
    c[5] = {u"规格", 1500, Qt::AlignLeft};
    c[6] = {u"单位", 500, Qt::AlignHCenter};
    c[8] = {u"库存数", 800, Qt::AlignRight};
    c[9] = {u"医保"};
    c[10] = {u"剂型", oneDrug ? 1000 : 800, Qt::AlignLeft};
    c[12] = {u"零售价", 1150, Qt::AlignRight, u"###,##0.00"};
    c[24] = {u"生产厂家", 2500, Qt::AlignLeft};
    c[32] = {u"药品类型", oneDrug ? 1000 : 800, Qt::AlignLeft};
    return c;
}

struct Copied {
    int col;
    const char16_t* field;
    bool trimmed = false;
};

// Columns written straight from a field, in both pickers.
const Copied kCommon[] = {
    {1, u"Pham_Spec"},      {3, u"Pham_Unit"},     {4, u"batch_time"},    {5, u"Package_Spec"},
    {6, u"Package_Unit"},   {7, u"Package_Amount"}, {8, u"packUsable"},    {10, u"pham_form"},
    {11, u"Purchase_price"}, {12, u"packRetail"},   {13, u"Retail_Price"}, {14, u"pack_spec1"},
    {15, u"pack_unit1"},    {16, u"pack_spec2"},    {17, u"pack_unit2"},   {18, u"pack_level"},
    {19, u"packQuantity"},  {20, u"usable"},        {21, u"Batch_No"},     {23, u"firm_id"},
    {25, u"location"},      {26, u"pr_rate"},       {27, u"Quantity"},     {28, u"packPurchase"},
    {30, u"dose_unit"},     {31, u"dose_per_unit"}, {33, u"MATERIAL_PROPERTY"},
};
// And those only the search picker reads (the batch picker has the drug from its caller).
const Copied kSearchOnly[] = {
    {0, u"pham_code", true}, {2, u"item_name"}, {9, u"MediCare_Class"}, {29, u"iNoPresc_Drug"}};

}  // namespace

// An antibacterial whose form does not contain "针" counts as class 0 unless everyAntibacterial is
// set. FillGrid passes oneDrug_ for that flag, so the same tablet is class 0 in the search picker
// but keeps its special class in the batch picker.
qint16 BatchDrugClass(const QString& toxiProperty, const QString& phamForm, bool everyAntibacterial)
{
    if (toxiProperty == u"抗菌药品" && !everyAntibacterial && !phamForm.contains(u"针"))
        return 0;
    return outpdata::SpecialDrugClass(toxiProperty);
}

DrugStockPicker::DrugStockPicker(const QString& formName, bool oneDrug, QWidget* parent)
    : PickerWindow(formName, QStringLiteral("请选择药品"), columnsOf(oneDrug), parent), oneDrug_(oneDrug)
{
}

frmPhamStock::frmPhamStock(QWidget* parent) : DrugStockPicker(QStringLiteral("frmPhamStock"), false, parent) {}

frmPhamStockZSD::frmPhamStockZSD(QWidget* parent) : DrugStockPicker(QStringLiteral("frmPhamStockZSD"), true, parent)
{
}

// Reads from the recordset's current position to its end without rewinding, so the caller must
// hand it over at the first record.
void DrugStockPicker::FillGrid()
{
    auto& rs = *AdoRs;
    struct Source {
        int col;
        int field;
        bool trimmed;
    };
    // Field names are resolved to positions once, before the row loop.
    std::vector<Source> sources;
    for (const Copied& c : kCommon)
        sources.push_back({c.col, FieldIndex(rs, c.field), c.trimmed});
    if (!oneDrug_) {
        for (const Copied& c : kSearchOnly)
            sources.push_back({c.col, FieldIndex(rs, c.field), c.trimmed});
    }
    const int fExpire = FieldIndex(rs, u"expire_date");
    const int fFirm = FieldIndex(rs, u"firm_id");
    const int fToxi = FieldIndex(rs, u"toxi_property");
    const int fForm = FieldIndex(rs, u"pham_form");
    const int fSpec = FieldIndex(rs, u"Pham_Spec");
    // In the batch picker the class number goes to 29, because 32 holds the toxi_property text
    // there. In the search picker 29 holds iNoPresc_Drug and 32 the class number.
    const int classCol = oneDrug_ ? 29 : 32;

    // Worked out once for classes 0 to 4. The class of a row is used directly as the index, so a
    // new class needs a larger array.
    QColor colours[5];
    const QColor background = vsPham->palette().color(QPalette::Base);
    for (qint16 k = 0; k < 5; ++k)
        colours[k] = SpecialDrugColor(k, background);

    desk::Grid& g = *vsPham;
    const QColor plain = g.palette().color(QPalette::Text);
    g.setRows(int(rs.recordCount()) + 1);
    QHash<QString, QString> makers;  // supplier id -> name, within this fill
    glbPublic::SupplierNames suppliers;
    for (int r = 1; !rs.eof(); ++r, rs.moveNext()) {
        for (const Source& s : sources) {
            const QString text = FieldText(rs, s.field);
            // An empty field is still written when the cell holds text, which clears what an
            // earlier fill left behind.
            if (!text.isEmpty() || !g.textMatrix(r, s.col).isEmpty())  // an empty cell needs no empty text
                g.setTextMatrix(r, s.col, s.trimmed ? rt::Trim(text) : text);
        }
        if (oneDrug_) {
            g.setTextMatrix(r, 0, PhamCode);
            g.setTextMatrix(r, 2, PhamName);
        }
        // Stored text is cut to its first ten characters, which drops a time after yyyy-mm-dd.
        // Other values are formatted below, and a null writes nothing.
        if (QString expire; StoredDateText(rs, fExpire, expire)) {
            expire.truncate(10);
            g.setTextMatrix(r, 22, expire);
        } else if (const QVariant v = rs.value(fExpire); v.typeId() == QMetaType::QDateTime) {
            // Qt wants a capital MM for the month, as its mm means minutes; rt::Format in the next
            // branch takes the month in lower case.
            g.setTextMatrix(r, 22, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd")));
        } else if (!v.isNull()) {
            g.setTextMatrix(r, 22, rt::Format(v, QStringLiteral("yyyy-mm-dd")));
        }

        const QString firm = rt::Trim(FieldText(rs, fFirm));
        // Each distinct supplier id, the empty one included, is looked up once per fill; later
        // rows reuse the name.
        auto maker = makers.constFind(firm);
        if (maker == makers.constEnd())
            maker = makers.insert(firm, suppliers.name(firm));
        g.setTextMatrix(r, 24, *maker);

        const QString toxi = FieldText(rs, fToxi);
        const qint16 drugClass = BatchDrugClass(toxi, FieldText(rs, fForm), oneDrug_);
        // A row keeps one colour across its cells; the grid's own text colour needs no setting.
        if (colours[drugClass] != g.cellForeColor(r, 0) || colours[drugClass] != plain)
            g.setCellForeColor(r, 0, r, 29, colours[drugClass]);
        g.setTextMatrix(r, classCol, QString::number(drugClass));
        if (oneDrug_) {
            g.setTextMatrix(r, 32, toxi);
            // The batch picker does not read MediCare_Class from the recordset, so column 9 is
            // looked up by drug code and this row's specification; without a result it is not
            // written.
            DrugMedicareInfo info;
            if (glbPublic::GetDrugMedicareClass(PhamCode, FieldText(rs, fSpec), info))
                g.setTextMatrix(r, 9, info.MedicareClass);
        }
    }
}

// Refuses a row whose usable amount is zero or blank, as Val reads blank text as 0.
bool frmPhamStock::Accepts(int row) const { return rt::Val(cell(row, 20)) != 0; }

// Turns the text of one grid row into the picker's result members, using the columns FillGrid
// wrote.
void DrugStockPicker::CopyRow(int r)
{
    PhamCode = cell(r, 0);
    PhamSpec = cell(r, 1);
    PhamUnit = cell(r, 3);
    PhamName = cell(r, 2);
    batchTime = cell(r, 4);
    batchNo = cell(r, 21);
    packSpec = cell(r, 5);
    PackUnit = cell(r, 6);
    packAmount = RoundedLeading(cell(r, 7));
    packQuantity = LeadingSingle(cell(r, 19));
    Quantity = LeadingSingle(cell(r, 27));
    packUsable = LeadingSingle(cell(r, 8));
    usable = LeadingSingle(cell(r, 20));
    packPurchase = NumberOrOne(cell(r, 28));
    purchase = NumberOrOne(cell(r, 11));
    packRetail = NumberOrOne(cell(r, 12));
    retail = rt::Val(cell(r, 13));
    packSpec1 = RoundedOrOne(cell(r, 14));
    packUnit1 = cell(r, 15);
    packSpec2 = RoundedOrOne(cell(r, 16));
    packUnit2 = cell(r, 17);
    packLevel = RoundedOrOne(cell(r, 18));
    expireDate = DateOrToday(cell(r, 22));
    factoryId = cell(r, 23);
    factory = cell(r, 24);
    location = cell(r, 25);
    prRate = LeadingSingle(cell(r, 26));
    // Trimmed here because FillGrid copies these fields as they come.
    Yb = rt::Trim(cell(r, 9));
    // This and the next member differ by picker: from the search picker they are iNoPresc_Drug and
    // the class number, from the batch picker the class number and the toxi_property text.
    DrugPhamIS = rt::Trim(cell(r, 29));
    strDMBZ = rt::Trim(cell(r, 32));
    PhamForm = rt::Trim(cell(r, 10));
    Material = rt::Trim(cell(r, 33));
    dosUnit = rt::Trim(cell(r, 30));
    dosAmount = WholeNumber(cell(r, 31));
}

}  // namespace pickers
