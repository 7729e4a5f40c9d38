/*
 * Lets the user pick a herbal preparation and prints its prescription sheet. The first show fills
 * the class and preparation lists; a class click or a search then refills the preparation list
 * through ListPreparations. A double-click loads the composition into vsDetail, copies it with
 * name, price and usage into chosen_, and only then queries the stock into vsFc. Printing takes
 * the preparation from chosen_ and not from the grids, so refilling a list does not change the
 * sheet. sheet_ carries the page geometry from cmdPrintZJ_Click to PrintSheetHeader and brings
 * back the height where the body starts.
 */
#include "workstation/pickers/frmitemlist.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/automation/variant.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/printing/document.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/shell/modprintset.h"
#include "workstation/data/druglookup.h"
#include "workstation/data/stockprocedures.h"
#include "workstation/pickers/pickerssql.h"
#include "workstation/pickers/pickerwindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::data::Recordset;
using platform::data::RecordsetPtr;

namespace {

using Fields = std::vector<std::pair<int, const char16_t*>>;

// Each pair names a grid column and the field shown in it. Column 0 is absent from these tables
// because fillList writes the row number there.
const Fields kClassFields = {{1, u"Class_Type"}};
// The columns must match the headings set in SetupListGrids. vsFL_DblClick reads 2, 3, 4 and 7 by
// number, so moving a field here means changing it there too.
const Fields kPreparationFields = {{1, u"Class_Type"}, {2, u"Class_Code"}, {3, u"class_name"},
                                   {4, u"Class_Price"}, {5, u"Class_Num"},  {6, u"Class_Unit"},
                                   {7, u"Class_Memo"},  {8, u"YBFlag"}};
// vsFL_DblClick takes columns 3, 5 and 6 as a component's name, quantity and unit.
const Fields kComponentFields = {{1, u"Class_Code"}, {2, u"pham_code"}, {3, u"pham_name"},
                                 {4, u"Price"},      {5, u"Quantity"},  {6, u"Pham_Unit"}};

// Reduces the list to its header row, then adds one row per record: its number, then the fields.
void fillList(desk::Grid& g, Recordset& rs, const Fields& fields)
{
    // The field positions are looked up once, so the record loop reads by index instead of
    // searching by name for every cell.
    std::vector<int> index;
    for (const auto& f : fields)
        index.push_back(pickers::FieldIndex(rs, f.second));
    // Dropping the old rows before the open test means that a closed or empty recordset leaves a
    // bare header, not the previous result.
    g.setRows(g.fixedRows());
    if (!rs.isOpen())
        return;
    for (; !rs.eof(); rs.moveNext()) {
        // The old row count is both the index of the new row and its number: with one header row,
        // the first record goes to row 1 and is numbered 1.
        const int r = g.rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, 0, QString::number(r));
        for (std::size_t i = 0; i < fields.size(); ++i)
            g.setTextMatrix(r, fields[i].first, pickers::FieldText(rs, index[i]));
    }
}

// Accepts a null or already closed recordset, so a catch block can call it no matter which step
// failed.
void closeQuietly(const RecordsetPtr& rs)
{
    if (rs && rs->isOpen())
        rs->close();
}

QString text(const Recordset& rs, QStringView field)
{
    return pickers::FieldText(rs, pickers::FieldIndex(rs, field));
}

// A paper setting in millimetres as whole twips (halves to even).
qint32 settingTwips(const QString& millimetres) { return rt::CLng(rt::Val(millimetres) * 1440 / 25.4); }

desk::Grid* newGrid(const char* name, QWidget* parent)
{
    auto* g = new desk::Grid(parent);
    g->setObjectName(QLatin1String(name));
    g->setEditable(false);
    return g;
}

}  // namespace

// Builds the widgets and connections but runs no query; the lists wait for the first show. The
// grid setup comes last because it needs the grids created here.
frmItemList::frmItemList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmItemList"));
    setWindowTitle(QStringLiteral("草药处方"));
    resize(desk::twipsToPixelsX(13500, this), desk::twipsToPixelsY(8600, this));
    QFont songti(QStringLiteral("宋体"));
    songti.setPointSize(10);

    Frame1 = new QGroupBox(QStringLiteral("制剂"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(songti);
    Label2 = new QLabel(QStringLiteral("检索成药处方名称："), Frame1);
    txtQueryName = new QLineEdit(Frame1);
    txtQueryName->setObjectName(QStringLiteral("txtQueryName"));
    Label8 = new QLabel(QStringLiteral("处方名称："), Frame1);
    txtName = new QLineEdit(Frame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    Label1 = new QLabel(QStringLiteral("剂数:"), Frame1);
    // Starting at one dose lets a sheet be printed without touching this box.
    txtJS = new QLineEdit(QStringLiteral("1"), Frame1);
    txtJS->setObjectName(QStringLiteral("txtJS"));
    txtJS->setMaximumWidth(desk::twipsToPixelsX(900, this));
    cmdPrintZJ = new QPushButton(QStringLiteral("打印(&P)"), Frame1);
    cmdPrintZJ->setObjectName(QStringLiteral("cmdPrintZJ"));
    cmdPrintZJ->setEnabled(false);  // until a preparation is chosen
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), Frame1);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setEnabled(false);
    cmdExit = new QPushButton(QStringLiteral("退出(&X)"), Frame1);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Push buttons in a QDialog are auto-default, so without this the Enter key in a text box
    // could press one of them.
    for (QPushButton* b : {cmdPrintZJ, cmdSave, cmdExit})
        b->setAutoDefault(false);
    vsZJ = newGrid("vsZJ", Frame1);
    vsFL = newGrid("vsFL", Frame1);
    vsDetail = newGrid("vsDetail", Frame1);
    vsFc = newGrid("vsFc", Frame1);
    vsFL->setSelectionBehavior(QAbstractItemView::SelectRows);
    vsZJ->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Classes down the left; search along the top; preparations with their composition to the
    // right; the stock across the lower part; name, doses and buttons along the bottom.
    auto* grid = new QGridLayout(Frame1);
    auto* search = new QHBoxLayout;
    search->addWidget(Label2);
    search->addWidget(txtQueryName, 1);
    grid->addLayout(search, 0, 1, 1, 2);
    grid->addWidget(vsZJ, 0, 0, 3, 1);
    grid->addWidget(vsFL, 1, 1);
    grid->addWidget(vsDetail, 1, 2);
    grid->addWidget(vsFc, 2, 1, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label8);
    bottom->addWidget(txtName, 2);
    bottom->addWidget(Label1);
    bottom->addWidget(txtJS);
    bottom->addStretch(1);
    bottom->addWidget(cmdPrintZJ);
    bottom->addWidget(cmdSave);
    bottom->addWidget(cmdExit);
    grid->addLayout(bottom, 3, 0, 1, 3);
    // The class list keeps its fixed width. Spare width is shared 3 to 2 between preparations and
    // composition, spare height 3 to 2 between that row and the stock.
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(2, 2);
    vsZJ->setFixedWidth(desk::twipsToPixelsX(2000, this));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);

    // Each call places the second widget right after the first, so the chain has to be built from
    // front to back.
    setTabOrder(txtQueryName, vsZJ);
    setTabOrder(vsZJ, vsFL);
    setTabOrder(vsFL, vsDetail);
    setTabOrder(vsDetail, vsFc);
    setTabOrder(vsFc, txtName);
    setTabOrder(txtName, txtJS);
    setTabOrder(txtJS, cmdPrintZJ);
    setTabOrder(cmdPrintZJ, cmdExit);

    auto* leave = new desk::ValidateOnLeave(txtQueryName);
    connect(leave, &desk::ValidateOnLeave::gotFocus, this, [this] { mQueryTextAtFocus = txtQueryName->text(); });
    connect(leave, &desk::ValidateOnLeave::validate, this, [this](bool&) {
        const QString typed = txtQueryName->text();
        // Only a box that was empty and stays empty skips the search. Clearing "abc" searches with
        // empty text, and leaving "abc" untouched searches again, which brings its hits back after
        // a class click replaced them.
        if (typed != mQueryTextAtFocus || !typed.isEmpty())
            SearchByInputCode(typed);
    });
    connect(leave, &desk::ValidateOnLeave::lostFocus, this, [this] { mQueryTextAtFocus.clear(); });
    connect(vsZJ, &desk::Grid::gridClick, this, &frmItemList::vsZJ_Click);
    connect(vsFL, &desk::Grid::dblClick, this, &frmItemList::vsFL_DblClick);
    connect(cmdPrintZJ, &QPushButton::clicked, this, &frmItemList::cmdPrintZJ_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmItemList::cmdExit_Click);

    SetupListGrids();
    SetupStockGrid();
}

frmItemList::~frmItemList() = default;

// The lists are filled before the base class handles the event, and on the first show only;
// showing the window again keeps the rows and the chosen preparation.
void frmItemList::showEvent(QShowEvent* event)
{
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
    txtQueryName->setFocus(Qt::OtherFocusReason);
}

void frmItemList::SetupListGrids()
{
    vsZJ->setFixedRows(1);
    vsZJ->setFixedCols(1);
    // The bars separate the columns, and a leading ^, < or > aligns a column to the centre, left
    // or right.
    vsZJ->setFormatString(QStringLiteral("^序号|<制剂分类"));
    vsZJ->setRows(1);
    vsZJ->setColWidth(0, 500);
    vsZJ->setColWidth(1, 1300);

    vsFL->setFixedCols(0);
    vsFL->setFormatString(
        QStringLiteral("<序号|<制剂分类|<制剂代码|<制剂名称|<制剂价格|<制剂计量|<制剂单位|<配置用法|<医保上传"));
    vsFL->setRows(1);
    vsFL->setFixedRows(1);
    // The code column has zero width: the user does not see it, but vsFL_DblClick still reads the
    // code from it.
    const int flWidths[] = {600, 800, 0, 2000, 1000, 1000, 1000, 2000, 1000};
    for (int c = 0; c < 9; ++c)
        vsFL->setColWidth(c, flWidths[c]);

    vsDetail->setFixedCols(0);
    vsDetail->setFormatString(QStringLiteral("<序号|<制剂代码|<药品代码|<药品名称|<药品价格|<药品数量|<药品单位"));
    vsDetail->setRows(1);
    vsDetail->setFixedRows(1);
    // The two code columns are kept at zero width here as well.
    const int detailWidths[] = {600, 0, 0, 2000, 1000, 1000, 1000};
    for (int c = 0; c < 7; ++c)
        vsDetail->setColWidth(c, detailWidths[c]);
}

void frmItemList::SetupStockGrid()
{
    desk::Grid& g = *vsFc;
    // These headings make 46 columns, 0 to 45. The code below and FillStockGrid address them by
    // number, so a heading inserted in the middle would shift all that follow.
    g.setFormatString(QStringLiteral("^№|组|子处方|<名称|<规格|>单价|>用量|<单位|<间隔") +
                      QStringLiteral("|<用法|天数|>总量|>金额|代码|批次|规格|单位|科室|剂数|单价|包装数|最小剂量|包装单位|") +
                      QStringLiteral("医生说明|1|2|3|4|5|自备药|毒麻|^类别|是否自备|执行护士|皮试标志|执行结果|药品数量|") +
                      QStringLiteral("通用名|通用名代码|生产厂家|剂型|毒理分类|处方类型|处方号|子处方号|材质分类"));
    g.setRows(2);
    g.setFixedRows(1);
    g.setFixedCols(1);
    for (int c : {0, 1, 2})
        g.setColWidth(c, 280);
    g.setColWidth(3, 3000);
    for (int c : {4, 8})
        g.setColWidth(c, 1300);
    for (int c : {5, 9, 12})
        g.setColWidth(c, 1000);
    for (int c : {6, 10})
        g.setColWidth(c, 700);
    g.setColWidth(7, 800);
    g.setColWidth(31, 550);
    g.setColFormat(12, QStringLiteral("#,##0.00"));
    g.setColFormat(21, QStringLiteral("#,##0.00"));
    g.setCellAlignment(0, 0, 0, 12, Qt::AlignCenter);
    g.setColComboList(9, QStringLiteral("1"));
    g.setColComboList(29, QStringLiteral("非自备|自备药"));
    g.setColComboList(34, QStringLiteral("-|+"));
    // Hidden columns still carry data: FillStockGrid writes the drug code to 13 and the price-list
    // classes to 24 to 28.
    for (int c = 0; c < 46; ++c) {
        const bool hidden = c == 2 || c == 5 || (c >= 13 && c <= 21) || (c >= 24 && c <= 28) ||
                            (c >= 30 && c <= 33) || c >= 35;
        g.setColHidden(c, hidden);
    }
    // This starter row lasts until the first double-click on a preparation, when QueryStock cuts
    // the grid back to its header.
    for (int c : {0, 2, 42, 43, 44})
        g.setTextMatrix(1, c, QStringLiteral("1"));
    g.setTextMatrix(1, 1, QStringLiteral("●"));
    g.setTextMatrix(1, 31, QStringLiteral("西药"));
}

void frmItemList::Form_Load()
{
    // Set before the queries, so a failed load is reported once and not tried again at the next
    // show.
    loaded_ = true;
    platform::automation::ObjectPtr gateway;
    RecordsetPtr rs;
    try {
        gateway = fennrow_core::NewGateway();
        rs = PickersSql::preparationClasses(*gateway);
        fillList(*vsZJ, *rs, kClassFields);
        // Closed before rs takes the second recordset, because the catch block can close only the
        // one rs holds at that moment. If the second query fails, the class list stays filled.
        closeQuietly(rs);
        rs = PickersSql::preparations(*gateway);
        fillList(*vsFL, *rs, kPreparationFields);
        closeQuietly(rs);
        gateway.reset();
    } catch (...) {
        // The error is captured before the clean-up makes further calls, and reported once the
        // recordset and the gateway have been let go.
        const glbPublic::ErrorRecord err = glbPublic::CaughtError();
        closeQuietly(rs);
        gateway.reset();
        glbPublic::ReportError(err);
    }
}

// Serves both the class click and the search. It leaves mChosenRow and chosen_ alone, so the print
// button still prints the preparation chosen earlier, even if that is no longer listed.
void frmItemList::ListPreparations(const QString& sql)
{
    RecordsetPtr rs;
    try {
        rs = fennrow_core::ExecuteOnNewGateway(sql);
        fillList(*vsFL, *rs, kPreparationFields);
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmItemList::vsZJ_Click()
{
    const int r = vsZJ->row();
    if (r < vsZJ->fixedRows())  // only the header row: no class to take
        return;
    // The class is passed on by its displayed text, as kClassFields loads no code for it.
    const QString classText = vsZJ->textMatrix(r, 1);
    ListPreparations(PickersSql::preparationsOfClassText(classText));
}

void frmItemList::SearchByInputCode(const QString& text)
{
    ListPreparations(PickersSql::preparationsByInputCodeText(text));
}

// The order matters: the composition must be in vsDetail before its rows are copied into chosen_,
// and the stock query comes last, so printing is already enabled whatever its outcome.
void frmItemList::vsFL_DblClick()
{
    const int r = vsFL->row();
    // Row 0 is the header, which holds no preparation.
    if (r < 1)
        return;
    mChosenRow = r;
    const QString code = vsFL->textMatrix(r, 2);
    txtName->setProperty("Tag", code);
    txtName->setText(vsFL->textMatrix(r, 3));
    LoadComposition(code);
    // The whole struct is replaced with an empty component list, so nothing from an earlier choice
    // is left when the loop appends. Column 7 is the Class_Memo text that the sheet prints as
    // usage.
    chosen_ = {vsFL->textMatrix(r, 3), vsFL->textMatrix(r, 4), vsFL->textMatrix(r, 7), {}};
    for (int k = 1; k < vsDetail->rows(); ++k)
        chosen_.components.push_back(
            {vsDetail->textMatrix(k, 3), vsDetail->textMatrix(k, 5), vsDetail->textMatrix(k, 6)});
    cmdPrintZJ->setEnabled(true);
    QueryStock(code);
}

void frmItemList::LoadComposition(const QString& code)
{
    seams::OverrideCursor hourglass;
    RecordsetPtr rs;
    try {
        rs = PickersSql::preparationComponents(code);
        fillList(*vsDetail, *rs, kComponentFields);
        closeQuietly(rs);
    } catch (...) {
        // Ended by hand because the object would otherwise live on through the error report and
        // keep the busy cursor over it.
        hourglass.restore();
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmItemList::QueryStock(const QString& code)
{
    seams::OverrideCursor hourglass;
    RecordsetPtr rs;
    try {
        // Cleared first, so an empty result or a failure does not leave the previous preparation's
        // batches on view.
        vsFc->setRows(1);
        outpdata::RegisterStockProcedures();
        rs = PickersSql::stockOfCode(glbPublic::gChinesePharmacyCode, code);
        // FillStockGrid sizes the grid by the record count and moves to the first record, so it
        // must not be given an empty recordset.
        if (rs->isOpen() && rs->recordCount() > 0)
            FillStockGrid(*rs);
        closeQuietly(rs);
    } catch (...) {
        hourglass.restore();
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Writes one row per stock record from three sources: the record itself, fixed starting values,
// and lookups of price list and supplier made for each row. The caller must pass an open recordset
// with at least one record.
void frmItemList::FillStockGrid(Recordset& rows)
{
    desk::Grid& g = *vsFc;
    // A field may feed two columns: pham_name goes to the visible 3 and the hidden 37, just as the
    // code below goes to 13 and 38.
    const std::pair<int, const char16_t*> copied[] = {
        {3, u"pham_name"},      {4, u"Package_Spec"},  {7, u"dose_unit"},      {14, u"batch_time"},
        {15, u"Pham_Spec"},     {16, u"Pham_Unit"},    {19, u"Retail_Price"},  {20, u"Package_Amount"},
        {21, u"dose_per_unit"}, {22, u"Package_Unit"}, {30, u"iNoPresc_Drug"}, {36, u"packQuantity"},
        {37, u"pham_name"},     {39, u"pham_form"},    {41, u"toxi_property"}, {45, u"MATERIAL_PROPERTY"}};
    const std::pair<int, const char16_t*> priced[] = {{24, u"Class_On_Outp_Rcpt"},
                                                      {25, u"Class_On_Inp_Rcpt"},
                                                      {26, u"subj_code"},
                                                      {27, u"Class_On_Reckoning"},
                                                      {28, u"Class_On_Mr"}};
    g.setRows(int(rows.recordCount()) + 1);
    g.setCols(50);
    rows.moveFirst();
    for (int i = 1; !rows.eof(); ++i, rows.moveNext()) {
        for (const auto& [col, field] : copied)
            g.setTextMatrix(i, col, text(rows, field));
        // Column 5 is the price of a whole package: a retail price of 0.05 and a package amount of
        // 500 give 25. If either value is null the cell stays blank and shows no false zero.
        const QVariant price = rows.value(u"Retail_Price"), amount = rows.value(u"Package_Amount");
        g.setTextMatrix(i, 5,
                        price.isNull() || amount.isNull() ? QString() : rt::CStr(rt::CDbl(rt::CStr(price)) *
                                                                                  rt::CDbl(rt::CStr(amount))));
        // Amount per use and number of days both start at 1.
        g.setTextMatrix(i, 6, QStringLiteral("1"));
        g.setTextMatrix(i, 10, QStringLiteral("1"));
        // Trimmed once here because the same text is also the key for the price-list lookup.
        const QString code = rt::Trim(text(rows, u"pham_code"));
        g.setTextMatrix(i, 13, code);
        g.setTextMatrix(i, 38, code);
        g.setTextMatrix(i, 17, glbPublic::gChinesePharmacyCode);
        g.setTextMatrix(i, 31, QStringLiteral("中药"));

        auto prices = platform::automation::createObject(u"Quillet.PriceLists");
        // The cast gives null when the result is not a recordset. That case and an empty list are
        // both treated as no match, and columns 24 to 28 are then not written.
        auto list = std::dynamic_pointer_cast<Recordset>(platform::automation::toObject(prices->call(
            u"FindByCode", QStringLiteral("B"), code, rt::Trim(text(rows, u"Pham_Spec")))));
        if (list && list->isOpen() && !list->eof()) {
            list->moveFirst();
            for (const auto& [col, field] : priced)
                g.setTextMatrix(i, col, text(*list, field));
            list->close();
        }
        g.setTextMatrix(i, 40, glbPublic::GetSupplierName(rt::Trim(text(rows, u"firm_id"))));
    }
}

void frmItemList::cmdExit_Click() { close(); }

// Checks the dose text, sets up the paper and margins, draws the header, composition and footer,
// then shows the preview. Paper and margins are set before startDoc, and everything drawn lies
// between startDoc and endDoc.
void frmItemList::cmdPrintZJ_Click()
{
    const QString doses = txtJS->text();
    // Tested apart from the numeric check, so an empty box gets its own message.
    if (doses.isEmpty()) {
        seams::messageBox(this, seams::Icon::Critical, QStringLiteral("提示"), QStringLiteral("请填写草药剂数。"));
        return;
    }
    if (!rt::IsNumeric(doses)) {
        seams::messageBox(this, seams::Icon::Critical, QStringLiteral("提示"),
                          QStringLiteral("请填写草药剂数必须为数字类型。"));
        return;
    }
    // Backs up the disabled button: before the first choice chosen_ holds nothing to print.
    if (mChosenRow < 1)
        return;
    try {
        using namespace glbPublic;
        sheet_ = {};
        // A setting of 25.4 mm gives 1440 twips; 10 mm gives 566.9, rounded to 567.
        sheet_.H = settingTwips(gPrescPaperHeight);
        sheet_.T = settingTwips(gPrescPaperTop);
        sheet_.bottom = settingTwips(gPrescPaperBottom);
        sheet_.L = settingTwips(gPrescPaperLeft);
        sheet_.right = settingTwips(gPrescPaperRight);
        // Owned by this method, so the preview is freed after the modal window closes and also
        // when an exception cuts the layout short.
        auto preview = std::make_unique<frmPrintPre>();
        preview->NoFooter = true;
        preview->NoFooterPrint = true;
        preview->NoLittleTital = true;
        platform::printing::Document& vs = preview->vsPrint();
        vs.setPreview(true);
        QString form = QStringLiteral("HisCYCF");
        // The size is in thousandths of a millimetre: the same 149 by 210 mm that the fallback
        // below sets directly.
        const qint16 paper = ModPrintSet::SelectPaperForm(form, 0, {149000, 210000});
        // The test also applies the form: setPaperSize runs only when a form number was found, and
        // its failure leads to the fallback too.
        if (paper == 0 || !vs.setPaperSize(paper)) {  // no printer form: the size itself
            vs.setPaperWidth(desk::millimetresToTwips(149));
            vs.setPaperHeight(desk::millimetresToTwips(210));
        }
        vs.setMarginTop(sheet_.T);
        vs.setMarginBottom(sheet_.bottom);
        vs.setMarginLeft(sheet_.L);
        vs.setMarginRight(sheet_.right);
        // The width comes from the document, so it must be read after the paper is chosen. The
        // height used for the footer comes from the paper setting instead.
        sheet_.W = rt::CLng(vs.pageWidth());
        vs.startDoc();

        const std::size_t n = chosen_.components.size();
        // Two components share a row of four cells. The count leaves at least one blank row at the
        // end: 5 components give 4 rows with 3 in use, and none at all still gives 2, so the table
        // is never empty.
        std::vector<QStringList> body(n / 2 + 2, QStringList(4));
        for (std::size_t k = 0; k < n; ++k) {
            const Component& c = chosen_.components[k];
            // Component 3, the fourth, goes to row 1 with its name in cell 2 and its quantity in
            // cell 3.
            QStringList& row = body[k / 2];
            const int col = k % 2 ? 2 : 0;
            row[col] = c.name + QStringLiteral("....................");
            row[col + 1] = rt::Format(rt::Val(c.quantity), QStringLiteral("#.##")) + c.unit;
        }

        // Must run before the body, since it sets sheet_.B, the height at which the title is
        // placed.
        PrintSheetHeader(*preview);

        const qint32 L = sheet_.L, H = sheet_.H;
        vs.setCurrentY(sheet_.B);
        vs.setFontSize(12);
        vs.setFontBold(true);
        vs.setTextAlign(1);
        vs.text(rt::Trim(chosen_.name) + QStringLiteral("\r\n\r\n"));
        vs.setFontSize(11);
        vs.setFontBold(false);
        vs.setTextAlign(0);
        vs.setTableBorder(0);
        vs.startTable();
        // The widths add up to 5.2 inches, or 7488 twips, of the roughly 8447 that a 149 mm page
        // offers; widening a column takes room from the side margins.
        vs.addTable(QStringLiteral("+2.0<in|+0.6<in|+2.0<in|+0.6<in;"), QString(), body);
        vs.setTableCell(platform::printing::TableSetting::RowHeight, 1, 0, int(body.size()), 3, 350);
        // The sheet is one page: its table may run on below the bottom margin, as the footer does.
        vs.setMarginBottom(0);
        vs.endTable();
        // Restored as soon as the table is laid out, so the margin counts again for the usage
        // text.
        vs.setMarginBottom(sheet_.bottom);
        vs.text(QStringLiteral("\r\n"));
        vs.setTextAlign(0);
        vs.setCurrentX(L);
        vs.text(QStringLiteral("配置和用法:") + rt::Trim(chosen_.usage));
        vs.text(QStringLiteral("\r\n"));

        vs.setFontSize(40);
        vs.setFontItalic(true);
        vs.setCurrentX(L + 500);
        // Taken before the dose is written, so the stroke below is placed from the top of that
        // text.
        const double doseY = vs.currentY();
        vs.text(QStringLiteral("×") + rt::Trim(doses));
        vs.setFontSize(11);
        vs.setFontBold(false);
        vs.setFontItalic(false);
        // A slanting stroke from beside the dose down to the left, ending 200 twips above the
        // amount line at H - 2500.
        vs.drawLine(L + 5000, doseY + 400, L + 2000, H - 2700);

        // The footer is measured from the page height, so it keeps its place however many
        // components the table holds.
        vs.setCurrentY(H - 2500);
        vs.setCurrentX(L);
        // A price of 12.5 and 3 doses print as 37.5.
        vs.text(QStringLiteral("金额:") + rt::CStr(rt::Val(chosen_.price) * rt::Val(doses)) + QStringLiteral("元"));
        vs.setCurrentX(L + 3000);
        vs.text(QStringLiteral("医生签名:") + rt::Trim(gUserName));
        vs.setCurrentY(H - 2200);
        vs.drawLine(L, H - 2200, sheet_.W - sheet_.right, H - 2200);
        vs.setCurrentY(H - 2100);
        const std::pair<int, const char16_t*> signatures[] = {
            {0, u"审核:"}, {1500, u"调配:"}, {3000, u"核对:"}, {4500, u"发药:"}};
        for (const auto& [dx, label] : signatures) {
            vs.setCurrentX(L + dx);
            vs.text(QString::fromUtf16(label));
        }
        vs.endDoc();
        seams::showModal(preview.get());
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Expects a started document and the margins and page width already in sheet_. It catches its own
// errors, so after a failure the caller still goes on to print the body.
void frmItemList::PrintSheetHeader(frmPrintPre& preview)
{
    using namespace glbPublic;
    platform::printing::Document& vs = preview.vsPrint();
    const qint32 L = sheet_.L, W = sheet_.W;
    // A fallback start for the body, in case an error stops the header before the last line sets
    // it. With T at 567 this is 2717, equal to top + 1600 + 500.
    sheet_.B = sheet_.T + 50 + 2100;
    try {
        vs.setFontName(QStringLiteral("宋体"));
        vs.setFontSize(11);
        vs.setFontStrikethrough(false);
        vs.setFontCharset(134);
        vs.setCurrentY(sheet_.T - 700);
        // Two thirds across the page: a width of 8447 gives 5632.
        vs.setCurrentX(W - W / 3);
        vs.text(QStringLiteral("(普)"));
        vs.setFontSize(13);
        vs.setFontBold(true);
        // Set again because writing the mark can move the position; both texts belong on one line
        // above the top margin.
        vs.setCurrentY(sheet_.T - 700);
        vs.setTextAlign(1);
        vs.text(gHospitalName + QStringLiteral("处方笺"));
        vs.setTextAlign(0);
        vs.setFontSize(11);
        vs.setFontBold(false);

        const qint32 top = sheet_.T + 50;
        // Sets both coordinates for every text, so no label depends on where the one before it
        // ended.
        const auto at = [&vs](double x, double y, const QString& s) {
            vs.setCurrentY(y);
            vs.setCurrentX(x);
            vs.text(s);
        };
        // Read once, so the number and the date on the sheet agree even when midnight passes in
        // between.
        const QDateTime now = QDateTime::currentDateTime();
        at(L, top, QStringLiteral("处方号:") + rt::Format(now, QStringLiteral("YYYYMMDDHHMMSS")));
        at(W / 2, top, QStringLiteral("处方开具日期:") + rt::Format(now, QStringLiteral("YYYY年MM月DD日")));
        at(L, top + 350, QStringLiteral("姓名:") + rt::Trim(lblName));
        at(L + 3000, top + 350, QStringLiteral("性别:") + rt::Trim(lblSex));
        at(L + 4000, top + 350, QStringLiteral("年龄:") + rt::Trim(lblAge));
        at(L + 5000, top + 350, QStringLiteral("族别:") + rt::Trim(lblNation));
        at(L, top + 700, QStringLiteral("门诊号:") + rt::Trim(lblPatientId));
        at(L + 3000, top + 700, QStringLiteral("科别:") + gUserDeptName);
        at(L + 5000, top + 700, QStringLiteral("费别:") + rt::Trim(lblChargeType));
        vs.setCurrentY(top + 1050);
        vs.drawLine(L, top + 1050, W - sheet_.right, top + 1050);
        at(L, top + 1150, QStringLiteral("临床诊断:") + rt::Trim(lblDiag));
        vs.setCurrentY(top + 1500);
        vs.drawLine(L, top + 1500, W - sheet_.right, top + 1500);
        vs.setCurrentY(top + 1600);
        vs.setFontSize(15);
        vs.setFontBold(true);
        vs.setCurrentX(L);
        vs.text(QStringLiteral("Rp."));
        vs.setFontSize(11);
        vs.setFontBold(false);
        // The title starts 500 twips below the position reached after the "Rp." mark.
        sheet_.B = vs.currentY() + 500;
    } catch (...) {
        ReportError(CaughtError());
    }
}
