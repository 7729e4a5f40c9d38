/*
 * Lists priced items in the picker grid and copies the chosen row back out. FillGrid follows the
 * kFields table from recordset fields to grid columns, then adds constants for the amounts and
 * stock. CopyRow runs once the base window has accepted a row and reads the same column numbers
 * back, hidden ones included. So columns(), kFields, FillGrid and CopyRow share one layout, and a
 * column moved in one must move in the others.
 */
#include "workstation/pickers/frmzlxm.h"

#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"

namespace desk = platform::desktop;
namespace rt = platform::runtime;

namespace pickers {

namespace {

std::vector<Column> columns()
{
    // Indexes run from 0 to 31; an entry left unassigned keeps its null header, which makes the
    // base window hide that column.
    std::vector<Column> c(32);
    c[0] = {u"项目代码", 1600, Qt::AlignLeft};
    c[2] = {u"项目名称", 3900, Qt::AlignLeft};
    c[5] = {u"规格", 1500, Qt::AlignLeft};
    c[6] = {u"单位", 1000, Qt::AlignHCenter};
    c[8] = {u"库存数", 800, Qt::AlignRight};
    c[9] = {u"医保", 1000};
    c[12] = {u"零售价", 1150, Qt::AlignRight, u"###,##0.00"};
    return c;
}

struct Copied {
    int col;
    const char16_t* field;
    bool trimmed;
};

// One field may feed several columns: item_Spec goes to 1 and 5, Price to 11, 12 and 13. The
// untrimmed entries are those CopyRow passes through Val.
const Copied kFields[] = {
    {0, u"item_code", true},           {1, u"item_Spec", true},           {2, u"item_name", true},
    {3, u"Units", true},               {5, u"item_Spec", true},           {6, u"Package_Unit", true},
    {9, u"MediCare_Class", true},      {11, u"Price", false},             {12, u"Price", false},
    {13, u"Price", false},             {14, u"fee_type_mask", false},     {15, u"Class_On_Inp_Rcpt", true},
    {16, u"Class_On_Outp_Rcpt", true}, {17, u"Class_On_Mr", true},        {18, u"subj_code", true},
    {21, u"Batch_No", true},           {23, u"performed_by", true},       {26, u"item_class", true},
    {29, u"Class_On_Reckoning", true},
};

}  // namespace

FrmZlxm::FrmZlxm(QWidget* parent) : PickerWindow(QStringLiteral("FrmZlxm"), QStringLiteral("请选择项目"), columns(), parent)
{
}

void FrmZlxm::FillGrid()
{
    auto& rs = *AdoRs;
    int fields[std::size(kFields)];
    // Positions are resolved before the grid is touched, so an absent field raises with the old
    // rows still in place.
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        fields[i] = FieldIndex(rs, kFields[i].field);
    desk::Grid& g = *vsPham;
    g.setRows(int(rs.recordCount()) + 1);
    for (int r = 1; !rs.eof(); ++r, rs.moveNext()) {
        for (std::size_t i = 0; i < std::size(kFields); ++i) {
            const QString text = FieldText(rs, fields[i]);
            g.setTextMatrix(r, kFields[i].col, kFields[i].trimmed ? rt::Trim(text) : text);
        }
        // CopyRow converts these to numbers; column 31 goes through WholeNumber, which takes
        // numeric text only.
        for (int col : {7, 19, 20, 27, 31})
            g.setTextMatrix(r, col, QStringLiteral("1"));
        g.setTextMatrix(r, 8, QStringLiteral("9999"));
        g.setTextMatrix(r, 28, QString());
    }
}

// FillGrid writes nothing to columns 4, 24, 25 and 30, so the members read from them come out
// empty.
void FrmZlxm::CopyRow(int r)
{
    PhamCode = cell(r, 0);
    PhamSpec = cell(r, 1);
    PhamUnit = cell(r, 3);
    PhamName = cell(r, 2);
    batchTime = cell(r, 4);
    packSpec = cell(r, 5);
    PackUnit = cell(r, 6);
    packAmount = RoundedLeading(cell(r, 7));
    packQuantity = LeadingSingle(cell(r, 19));
    Quantity = LeadingSingle(cell(r, 27));
    packUsable = LeadingSingle(cell(r, 8));
    usable = LeadingSingle(cell(r, 20));
    purchase = rt::Val(cell(r, 11));
    packRetail = rt::Val(cell(r, 12));
    retail = rt::Val(cell(r, 13));
    // The round trip through Val normalises the text: an empty cell gives "0".
    FeeType = rt::CStr(rt::Val(cell(r, 14)));
    OutpClass = cell(r, 16);
    InpClass = cell(r, 15);
    mrClass = cell(r, 17);
    SubjClass = cell(r, 18);
    batchNo = cell(r, 21);
    PerformedBy = cell(r, 23);
    factory = cell(r, 24);
    location = cell(r, 25);
    Yb = rt::Trim(cell(r, 9));
    ReckClass = rt::Trim(cell(r, 29));
    ItemClass = rt::Trim(cell(r, 26));
    dosUnit = rt::Trim(cell(r, 30));
    dosAmount = WholeNumber(cell(r, 31));
}

}  // namespace pickers
