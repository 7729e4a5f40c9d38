/*
 * Lets the user pick lines of a patient's earlier prescription and hands them to a consultation
 * screen. PatID and ItemClass must be set before the first show, because that show finds the
 * target screen and loads the prescription list. Double-clicking a prescription fills the detail
 * grid and remembers its number and memo; ticks in the first detail column then mark what to
 * import. The import copies the ticked lines, closes the dialog and only then calls the screen,
 * line by line. Hidden grid columns carry values between these steps, so the column numbers used
 * for filling and for importing must agree.
 */
#include "workstation/queue/frmhispham.h"

#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/consultation/ports/screen.h"
#include "workstation/shell/forms.h"
#include "workstation/shell/frmmain.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/queue/queuecommon.h"
#include "workstation/queue/queuesql.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::data::RecordsetPtr;

namespace {
// Accepts a null pointer and an already closed recordset, so a catch block can call it without
// knowing how far the work got.
void closeQuietly(const RecordsetPtr& rs)
{
    if (rs && rs->isOpen())
        rs->close();
}

using Consultation::screenPort;

// The consultation screen holding a widget, or null.
QWidget* screenOf(QWidget* w)
{
    // The search begins with w itself, so a widget that is a screen is its own answer.
    for (; w; w = w->parentWidget())
        if (screenPort(w))
            return w;
    return nullptr;
}
}  // namespace

frmHisPham::frmHisPham(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHisPham"));
    setWindowTitle(QStringLiteral("复用历史处方"));
    Label1 = new QLabel(QStringLiteral("历史处方列表"), this);
    Label2 = new QLabel(QStringLiteral("提示：选择上方处方主记录，下方会显示处方明细记录。选中需要使用药品。选导入按钮。"), this);
    vsFgPrMaster = new desk::Grid(this);
    vsFgPrMaster->setObjectName(QStringLiteral("vsFgPrMaster"));
    vsFgPhamhis = new desk::Grid(this);
    vsFgPhamhis->setObjectName(QStringLiteral("vsFgPhamhis"));
    ChkAll = new QCheckBox(QStringLiteral("全选"), this);
    ChkAll->setObjectName(QStringLiteral("ChkAll"));
    CmdImp = new QPushButton(QStringLiteral("&I导入"), this);
    CmdImp->setObjectName(QStringLiteral("CmdImp"));
    cmdExit = new QPushButton(QStringLiteral("&E退出"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label2, 1);
    buttons->addWidget(ChkAll);
    buttons->addWidget(CmdImp);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(vsFgPrMaster, 2);
    layout->addWidget(vsFgPhamhis, 3);
    layout->addLayout(buttons);
    resize(desk::twipsToPixelsX(11000, this), desk::twipsToPixelsY(7500, this));

    connect(vsFgPrMaster, &desk::Grid::dblClick, this, &frmHisPham::vsFgPrMaster_DblClick);
    connect(vsFgPhamhis, &desk::Grid::dblClick, this, &frmHisPham::vsFgPhamhis_DblClick);
    // Only the tick (0), 自备药 (29) and 皮试标志 (34) columns can be edited; an edit begun in another
    // column is cancelled.
    connect(vsFgPhamhis, &desk::Grid::beforeEdit, this, [](int, int col, bool& cancel) {
        if (col != 0 && col != 29 && col != 34)
            cancel = true;
    });
    // clicked is not sent by setChecked(), so setting the box from code leaves the ticks as they
    // are.
    connect(ChkAll, &QCheckBox::clicked, this, &frmHisPham::ChkAll_Click);
    connect(CmdImp, &QPushButton::clicked, this, &frmHisPham::CmdImp_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmHisPham::cmdExit_Click);
    // Import stays off until vsFgPrMaster_DblClick has found lines to offer.
    CmdImp->setEnabled(false);
    SetupGrids();
}

// Loads on the first show only; a later show keeps the list and the ticks as they were.
void frmHisPham::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loaded_)
        Form_Load();
}

// Candidates are tried in a fixed order: a target set beforehand, the screen holding the keyboard
// focus, the active MDI window, the other open screens, and last the shared frmCF. The MDI window
// and the open screens count only when their patient is PatID. Target may still be null at the
// end, so ImportTickedRows checks it again.
void frmHisPham::FindTarget()
{
    if (Target)
        return;
    Target = screenOf(QApplication::focusWidget());
    if (Target)
        return;
    QMdiArea* area = frmMain::instance() ? frmMain::instance()->mdiArea : nullptr;
    QList<QWidget*> screens;
    for (QWidget* w : Forms::loadedForms(area))
        if (screenPort(w))
            screens << w;
    // A screen can be both a loaded form and a top-level window; contains() keeps it from being
    // listed twice.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (screenPort(w) && !screens.contains(w))
            screens << w;
    // With two screens open for the same patient the active one wins; the loop below would take
    // whichever comes first in the list.
    if (area && area->activeSubWindow())
        if (QWidget* w = area->activeSubWindow()->widget(); screenPort(w) && screenPort(w)->PatientId() == PatID) {
            Target = w;
            return;
        }
    for (QWidget* w : screens)
        if (screenPort(w)->PatientId() == PatID) {
            Target = w;
            return;
        }
    QWidget* shared = Forms::sharedInstance(QStringLiteral("frmCF"));
    Target = screenPort(shared) ? shared : nullptr;
}

void frmHisPham::Form_Load()
{
    // Set before anything else: frmSet may open modally below, and a show event arriving meanwhile
    // must not start a second load.
    loaded_ = true;
    CmdImp->setEnabled(false);
    FindTarget();
    // One blank pharmacy code is enough to open frmSet. Loading goes on afterwards, whatever was
    // done there.
    if (rt::Trim(glbPublic::gWestPharmacyCode).isEmpty() || rt::Trim(glbPublic::gChinesePharmacyCode).isEmpty())
        Forms::open(QStringLiteral("frmSet"),
                    {Forms::Instance::Shared, Forms::Placement::Separate, Forms::Showing::Modal}, nullptr);
    SetupGrids();
    LoadPrescMasters();
}

// Other methods address the columns by number, so a caption inserted in the middle of a format
// string shifts every later column and breaks the filling and the import.
void frmHisPham::SetupGrids()
{
    auto& m = *vsFgPrMaster;
    m.setRows(2);
    m.setCols(6);
    m.setFixedRows(1);
    m.setFixedCols(0);
    m.setEditable(false);
    m.setFormatString(QStringLiteral("处方号|<日期|<状态|金额|中医说明|诊断"));
    // The prescription number here and the memo in column 4 are hidden but needed:
    // vsFgPrMaster_DblClick reads both back from the clicked row.
    m.setColHidden(0, true);
    m.setColWidth(1, 1300);
    m.setColFormat(1, QStringLiteral("YYYY-MM-DD HH:MM:SS"));
    m.setColWidth(2, 1000);
    m.setColWidth(3, 2000);
    m.setColFormat(3, QStringLiteral("#,###.00"));
    m.setColHidden(4, true);
    m.setColWidth(5, 3000);

    auto& d = *vsFgPhamhis;
    d.setRows(2);
    // Matches the 38 captions joined below, numbered 0 to 37.
    d.setCols(38);
    d.setFixedRows(1);
    d.setFixedCols(0);
    d.setFormatString(QStringLiteral("选中|处方|子处方|<名称|<规格|>单价|>剂量|<剂量单位|<间隔") +
                      QStringLiteral("|<用法|天数|>总量|>金额|代码|批次|规格|单位|科室|剂数|单价|包装数|最小剂量|包装单位|") +
                      QStringLiteral("医生说明|1|2|3|4|5|自备药|毒麻|^类别|是否自备|执行护士|皮试标志|执行结果|药品数量|№"));
    d.setEditable(desk::Grid::Editable::KeyboardMouse);
    d.setColBoolean(0, true);
    d.setCellAlignment(0, 0, 0, 12, Qt::AlignCenter);
    const struct {
        int col, width;
    } widths[] = {{0, 800}, {3, 3000}, {4, 1300}, {5, 1000}, {6, 700}, {7, 1200},
                  {8, 1000}, {9, 1000}, {10, 700}, {12, 1000}, {31, 550}};
    for (const auto& w : widths)
        d.setColWidth(w.col, w.width);
    // Hidden columns still carry data; column 17, for one, is read back as the department of an
    // imported line.
    for (int c : {2, 5, 13, 14, 15, 16, 17, 18, 19, 20, 21, 24, 25, 26, 27, 28, 30, 31, 32, 33, 35, 36})
        d.setColHidden(c, true);
    d.setColFormat(12, QStringLiteral("#,##0.00"));
    d.setColFormat(21, QStringLiteral("#,##0.00"));
    d.setColComboList(29, QStringLiteral("|非自备|自备药"));
    d.setColComboList(34, QStringLiteral("|-|+"));
    // This starting row makes rows() 2 before any prescription is open, which is why the import
    // checks look at mPrescNo as well as at the row count.
    d.setTextMatrix(1, 1, QStringLiteral("1"));
    d.setTextMatrix(1, 2, QStringLiteral("1"));
    d.setTextMatrix(1, 31, QStringLiteral("西药"));
}

void frmHisPham::LoadPrescMasters()
{
    // Without a patient id nothing is queried and the grids stay as SetupGrids left them.
    if (rt::Trim(PatID).isEmpty())
        return;
    RecordsetPtr rs;
    try {
        rs = QueueSql::prescriptionsWithClass(rt::Trim(PatID), ItemClass);
        const qint64 n = rs->isOpen() ? rs->recordCount() : 0;
        if (n > 0) {
            auto& m = *vsFgPrMaster;
            // One row more than there are records, for the header in row 0: 5 prescriptions give 6
            // rows, filled from 1 to 5.
            m.setRows(int(n) + 1);
            for (int r = 1; !rs->eof(); rs->moveNext(), ++r) {
                m.setTextMatrix(r, 0, rs->text(QStringLiteral("Presc_no")));
                m.setTextMatrix(r, 1, rs->text(QStringLiteral("visit_date")));
                m.setTextMatrix(r, 2, Queue::PrescStatusText(rs->text(QStringLiteral("prescFlag"))));
                m.setTextMatrix(r, 3, rs->text(QStringLiteral("total_charges")));
                m.setTextMatrix(r, 4, rt::Trim(rs->text(QStringLiteral("cdrug_memo"))));
                m.setTextMatrix(r, 5, rt::Trim(rs->text(QStringLiteral("Diag"))));
            }
            // Removes the starting row of the detail grid, leaving its header until a prescription
            // is opened.
            vsFgPhamhis->setRows(1);
        }
        closeQuietly(rs);
    } catch (...) {
        // rs is still null here when the query itself failed.
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Finds the lines through the hidden number of the clicked row. mPrescNo and mCnMemo change only
// when lines were found, so they go with the lines put in the detail grid.
void frmHisPham::vsFgPrMaster_DblClick()
{
    const int row = vsFgPrMaster->row();
    if (row <= 0 || row >= vsFgPrMaster->rows())
        return;
    RecordsetPtr rs;
    try {
        const QString prescNo = rt::Trim(vsFgPrMaster->textMatrix(row, 0));
        // Switched off before the query, so a failed or empty lookup leaves it disabled.
        CmdImp->setEnabled(false);
        rs = QueueSql::prescriptionLinesOfClass(prescNo, ItemClass);
        const qint64 n = rs->isOpen() ? rs->recordCount() : 0;
        if (n > 0) {
            CmdImp->setEnabled(true);
            mPrescNo = prescNo;
            mCnMemo = rt::Trim(vsFgPrMaster->textMatrix(row, 4));
            auto& d = *vsFgPhamhis;
            d.setToolTip(QStringLiteral("医生说明：") + mCnMemo + QStringLiteral("诊断:") +
                         rt::Trim(vsFgPrMaster->textMatrix(row, 5)));
            d.setRows(1);  // no tick of another prescription stays
            d.setRows(int(n) + 1);
            for (int r = 1; !rs->eof(); rs->moveNext(), ++r) {
                const auto text = [&](const char* f) { return rs->text(QString::fromLatin1(f)); };
                const bool herbal = rt::Trim(text("item_class")) == u"B";
                // Hiding applies to the whole column: for class B 间隔 and 用法 disappear, and for
                // another class they come back after an earlier class B prescription.
                d.setColHidden(8, herbal);
                d.setColHidden(9, herbal);
                d.setTextMatrix(r, 1, text("order_no"));
                d.setTextMatrix(r, 2, text("order_sub_no"));
                d.setTextMatrix(r, 3, text("item_name"));
                d.setTextMatrix(r, 4, text("item_Spec"));
                // The price shown is worked out from Price and Package_Spec; the stored values
                // themselves go to hidden columns 19 and 20.
                d.setTextMatrix(r, 5, Queue::PackagePrice(text("Price"), text("Package_Spec")));
                d.setTextMatrix(r, 6, text("Dosage"));
                d.setTextMatrix(r, 7, text("Units"));
                d.setTextMatrix(r, 8, text("Frequency"));
                d.setTextMatrix(r, 9, text("Usage"));
                d.setTextMatrix(r, 10, text("dayNum"));
                d.setTextMatrix(r, 11, Queue::PackageCount(text("Amount"), text("Package_Spec"), text("Amount")));
                d.setTextMatrix(r, 12, text("Charges"));
                d.setTextMatrix(r, 13, text("item_code"));
                d.setTextMatrix(r, 14, text("Batch_No"));
                d.setTextMatrix(r, 15, text("item_Spec"));
                d.setTextMatrix(r, 17, text("performed_by"));
                d.setTextMatrix(r, 19, text("Price"));
                d.setTextMatrix(r, 20, text("Package_Spec"));
                d.setTextMatrix(r, 22, text("Package_Unit"));
                d.setTextMatrix(r, 23, text("FREQ_DETAIL"));
                d.setTextMatrix(r, 24, text("rcpt_class"));
                d.setTextMatrix(r, 25, text("rcpt_on_inp_class"));
                d.setTextMatrix(r, 26, text("subj_code"));
                d.setTextMatrix(r, 27, text("Class_On_Reckoning"));
                // Only an exact "1" gives 非自备; "0" or a blank gives 自备药.
                d.setTextMatrix(r, 29, text("PROVIDED_INDICATOR") == u"1" ? QStringLiteral("非自备")
                                                                          : QStringLiteral("自备药"));
                d.setTextMatrix(r, 34, text("Skin_Result"));
                // ImportTickedRows reads this back as sno, together with the department from
                // column 17 and the name from column 3.
                d.setTextMatrix(r, 37, text("Presc_sno"));
            }
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// The cell text is compared as a number, so the "0" written by ChkAll_Click does not count as a
// tick.
bool frmHisPham::IsTicked(int row) const
{
    const double v = rt::Val(vsFgPhamhis->textMatrix(row, 0));
    return v == -1 || v == 1;
}

void frmHisPham::ChkAll_Click()
{
    const QString mark = ChkAll->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // Starts at 1 to spare the header caption; a grid with only its header is left alone.
    for (int r = 1; r < vsFgPhamhis->rows(); ++r)
        vsFgPhamhis->setTextMatrix(r, 0, mark);
}

void frmHisPham::CmdImp_Click()
{
    // Lines without a single tick pass this test; ImportTickedRows then returns and the window
    // stays open.
    if (vsFgPhamhis->rows() <= 1 || mPrescNo.isEmpty()) {
        seams::msgBox(this, QStringLiteral("请选择处方！"));
        return;
    }
    ImportTickedRows();
}

void frmHisPham::vsFgPhamhis_DblClick()
{
    if (vsFgPhamhis->rows() <= 1 || mPrescNo.isEmpty()) {
        seams::msgBox(this, QStringLiteral("请选择处方！"));
        return;
    }
    const int r = vsFgPhamhis->row();
    // A double-click adds a tick and does not remove one: with rows 2 and 4 ticked,
    // double-clicking row 5 imports 2, 4 and 5.
    if (r >= 1 && r < vsFgPhamhis->rows() && rt::Val(vsFgPhamhis->textMatrix(r, 0)) == 0)
        vsFgPhamhis->setTextMatrix(r, 0, QStringLiteral("1"));
    ImportTickedRows();
}

void frmHisPham::ImportTickedRows()
{
    struct Line {
        QString prescNo, dept, name, memo, sno;
    };
    // What the import needs is copied out of the grid first, so that nothing of the dialog is read
    // after done().
    QList<Line> lines;
    for (int r = 1; r < vsFgPhamhis->rows(); ++r)
        if (IsTicked(r))
            lines.push_back({mPrescNo, vsFgPhamhis->textMatrix(r, 17), vsFgPhamhis->textMatrix(r, 3), mCnMemo,
                             vsFgPhamhis->textMatrix(r, 37)});
    if (lines.isEmpty())
        return;
    // A QPointer turns null when its widget is destroyed, so a screen that goes away while the
    // dialog closes or during an import call is noticed.
    QPointer<QWidget> cf = Target;
    hide();
    done(QDialog::Accepted);
    // Without a target screen the dialog has still closed as accepted, but no line is imported.
    if (!screenPort(cf))
        return;
    try {
        for (Line& l : lines) {
            screenPort(cf)->ImportHisLine(l.memo, l.sno, l.prescNo, l.dept, l.name);
            // If the screen was destroyed during the call, the remaining lines and the refresh are
            // dropped.
            if (!cf)
                return;
        }
        // One refresh after the last line instead of one per line; an error in the loop skips it.
        screenPort(cf)->RefreshWin();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Ends with Rejected where an import ends with Accepted, so a caller can tell the two apart by the
// result code.
void frmHisPham::cmdExit_Click()
{
    hide();
    done(QDialog::Rejected);
}
