/*
 * Lists one patient's earlier treatment orders in an upper grid and the items of the
 * double-clicked order in a lower one. The owner sets PatID before the first show, because the
 * show event loads the orders only once. Hidden columns of the upper grid carry the order number
 * and its memo over to vsFgPrMaster_DblClick, which queries the items and prices them. Both
 * loading methods size their grid from the record count, fill it by row number and close the
 * recordset on success and on error alike.
 */
#include "workstation/queue/frmhisclinic.h"

#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/data/priceitems.h"
#include "workstation/queue/queuecommon.h"
#include "workstation/queue/queuesql.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
using platform::data::RecordsetPtr;

namespace {
// Takes a null or already closed recordset without complaint. The catch blocks need that, as the
// query may have thrown before assigning anything.
void closeQuietly(const RecordsetPtr& rs)
{
    if (rs && rs->isOpen())
        rs->close();
}
}  // namespace

frmHisClinic::frmHisClinic(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHisClinic"));
    setWindowTitle(QStringLiteral("历史处置"));
    Label1 = new QLabel(QStringLiteral("历史处置列表"), this);
    Label2 = new QLabel(QStringLiteral("提示：选择上方处方主记录，下方会显示处方明细记录。选中需要使用药品。选导入按钮。"), this);
    vsFgPrMaster = new desk::Grid(this);
    vsFgPrMaster->setObjectName(QStringLiteral("vsFgPrMaster"));
    vsFcHisClinic = new desk::Grid(this);
    vsFcHisClinic->setObjectName(QStringLiteral("vsFcHisClinic"));
    ChkAll = new QCheckBox(QStringLiteral("全选"), this);
    CmdImp = new QPushButton(QStringLiteral("&I导入"), this);
    cmdExit = new QPushButton(QStringLiteral("&E退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label2, 1);
    buttons->addWidget(ChkAll);
    buttons->addWidget(CmdImp);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(vsFgPrMaster, 2);
    layout->addWidget(vsFcHisClinic, 3);
    layout->addLayout(buttons);
    resize(desk::twipsToPixelsX(11000, this), desk::twipsToPixelsY(7500, this));
    connect(vsFgPrMaster, &desk::Grid::dblClick, this, &frmHisClinic::vsFgPrMaster_DblClick);
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        hide();
        done(QDialog::Rejected);
    });
    CmdImp->setEnabled(false);
    FormatGrids();
}

// Only the first show loads data. If PatID changes later, LoadTreatmentOrders has to be called
// again to follow it.
void frmHisClinic::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loaded_)
        Form_Load();
}

void frmHisClinic::Form_Load()
{
    loaded_ = true;
    CmdImp->setEnabled(false);
    FormatGrids();
    LoadTreatmentOrders();
}

// Leaves each grid with a heading and one body row. The column positions fixed here are used as
// plain numbers by the two loading methods, so a column moved here must be moved there too.
void frmHisClinic::FormatGrids()
{
    auto& m = *vsFgPrMaster;
    m.setRows(2);
    m.setCols(6);
    m.setFixedRows(1);
    m.setFixedCols(0);
    m.setEditable(false);
    m.setFormatString(QStringLiteral("处方号|<日期|<状态|金额|中医说明|诊断"));
    // Holds the order number that the double-click reads back.
    m.setColHidden(0, true);
    m.setColWidth(1, 1300);
    m.setColFormat(1, QStringLiteral("YYYY-MM-DD HH:MM:SS"));
    m.setColWidth(2, 1000);
    m.setColWidth(3, 2000);
    m.setColFormat(3, QStringLiteral("#,###.00"));
    // Holds the memo, which appears only as the tooltip of the lower grid.
    m.setColHidden(4, true);
    m.setColWidth(5, 3000);

    auto& d = *vsFcHisClinic;
    d.setRows(2);
    d.setCols(21);
    d.setFixedRows(1);
    d.setFixedCols(1);
    d.setEditable(false);
    d.setFormatString(QStringLiteral("^编号|序号|子序号|<项目名称|>数量|<规格|>单价|<单位|<执行科室|执行科室代码|金额") +
                      QStringLiteral("|医生说明|价表类别|门诊类别|住院类别|会计类别|核算科目|病案分类|代码|tym|tymdm"));
    // Hides all 21 columns first, so a column is visible only if it is listed in the table below.
    for (int c = 0; c < 21; ++c)
        d.setColHidden(c, true);
    // Pairs of column and width; -1 makes column 0 visible without setting a width for it.
    const struct {
        int col, width;
    } shown[] = {{0, -1}, {3, 4000}, {4, 1000}, {5, 1000}, {6, 1500}, {7, 1000}, {8, 1500}, {10, 1500}, {11, 1500}};
    for (const auto& s : shown) {
        d.setColHidden(s.col, false);
        if (s.width > 0)
            d.setColWidth(s.col, s.width);
    }
    d.setColFormat(6, QStringLiteral("#,##0.00"));
    d.setColFormat(10, QStringLiteral("#,##0.00"));
    d.setCellAlignment(0, 0, 0, 17, Qt::AlignCenter);
    // Relies on the two rows set above, as row 1 must exist. These entries disappear when
    // LoadTreatmentOrders cuts the grid to its heading.
    for (int c = 0; c < 3; ++c)
        d.setTextMatrix(1, c, QStringLiteral("1"));
}

void frmHisClinic::LoadTreatmentOrders()
{
    // A blank patient id runs no query, and both grids keep the state FormatGrids gave them.
    if (rt::Trim(PatID).isEmpty())
        return;
    // Declared outside the try block so that the catch can close it too.
    RecordsetPtr rs;
    try {
        rs = QueueSql::treatmentPrescriptions(rt::Trim(PatID));
        // Items listed below belong to an order picked from the previous list, so they are cleared
        // once the new query has succeeded.
        vsFcHisClinic->setRows(1);
        const qint64 n = rs->isOpen() ? rs->recordCount() : 0;
        if (n > 0) {
            auto& m = *vsFgPrMaster;
            // One row more than the records, for the heading: 3 orders make 4 rows, filled from 1
            // to 3. The loop itself stops at the end of the recordset and adds no rows, so the
            // count has to match what it walks through.
            m.setRows(int(n) + 1);
            for (int r = 1; !rs->eof(); rs->moveNext(), ++r) {
                m.setTextMatrix(r, 0, rs->text(QStringLiteral("Presc_no")));
                m.setTextMatrix(r, 1, rs->text(QStringLiteral("visit_date")));
                // The stored flag is turned into readable status text; the flag itself is not kept
                // in the grid.
                m.setTextMatrix(r, 2, Queue::PrescStatusText(rs->text(QStringLiteral("prescFlag"))));
                m.setTextMatrix(r, 3, rs->text(QStringLiteral("total_charges")));
                m.setTextMatrix(r, 4, rt::Trim(rs->text(QStringLiteral("cdrug_memo"))));
                m.setTextMatrix(r, 5, rt::Trim(rs->text(QStringLiteral("diag"))));
            }
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

QString frmHisClinic::ItemsQuery(const QString& prescNo)
{
    return QueueSql::treatmentItemsText(prescNo);
}

void frmHisClinic::vsFgPrMaster_DblClick()
{
    const int row = vsFgPrMaster->row();
    // Row 0 is the heading and has no order behind it.
    if (row <= 0 || row >= vsFgPrMaster->rows())
        return;
    RecordsetPtr rs;
    try {
        rs = fennrow_core::ExecuteOnNewGateway(ItemsQuery(rt::Trim(vsFgPrMaster->textMatrix(row, 0))));
        const qint64 n = rs->isOpen() ? rs->recordCount() : 0;
        if (n > 0) {
            auto& d = *vsFcHisClinic;
            // The memo belongs to the whole order, so it is attached to the grid and not repeated
            // on each item.
            d.setToolTip(vsFgPrMaster->textMatrix(row, 4));
            d.setRows(int(n) + 1);
            for (int i = 1; !rs->eof(); rs->moveNext(), ++i) {
                const QString code = rs->text(QStringLiteral("tymdm"));
                // Despite its field name, this is treated as the amount of the whole line: it
                // fills column 10 and is divided by the unit price to get the quantity.
                const QString cost = rs->text(QStringLiteral("price"));
                // The unit price comes from a lookup by item code, not from the order's own row.
                // It arrives as text, so it is shown as it is and converted separately for the
                // division.
                const QString unitPrice = Common::GetItemPrice(code, rs->text(QStringLiteral("ISZHXM")), QString());
                const double price = rt::Val(unitPrice);
                const QString dept = rs->text(QStringLiteral("performed_by"));
                d.setTextMatrix(i, 0, QString::number(i));
                d.setTextMatrix(i, 3, rs->text(QStringLiteral("tym")));
                // Specification and unit are fixed texts here, the same for each item.
                d.setTextMatrix(i, 5, QStringLiteral("/"));
                d.setTextMatrix(i, 7, QStringLiteral("项"));
                d.setTextMatrix(i, 6, unitPrice);
                // The quantity is worked out, not read: an amount of 30 at a unit price of 7.5
                // gives 4. A price of zero leaves the cell blank, which avoids dividing by zero.
                d.setTextMatrix(i, 4, price != 0 ? rt::CStr(rt::Val(cost) / price) : QString());
                d.setTextMatrix(i, 10, cost);
                d.setTextMatrix(i, 11, rs->text(QStringLiteral("FREQ_DETAIL")));
                // The department's name goes into the visible column and its code into hidden
                // column 9 beside it.
                d.setTextMatrix(i, 8, glbPublic::GetDeptName(dept));
                d.setTextMatrix(i, 9, dept);
                d.setTextMatrix(i, 18, code);
            }
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}
