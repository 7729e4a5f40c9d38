/*
 * Holds a shared window for period statistics and the two built on it, workload and income per
 * department and doctor. The base class owns the date pickers, the grid, the query run and the
 * printing; the derived classes supply the statement, the column layout and the handling of
 * records. A run resets the derived totals, cuts the grid to its header, hands each record to
 * AddRecord with a new row and ends with AddTotalRow. The totals live in members because they grow
 * record by record.
 */
#include "workstation/statistics/frmtotalwork.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/desktop/colors.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/printing/document.h"
#include "platform/runtime/currency_ops.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/statistics/scope.h"
#include "workstation/statistics/statisticssql.h"
#include "workstation/statistics/statprocedures.h"
#include "workstation/statistics/statrecords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace statistics;
namespace desk = platform::desktop;
namespace rt = platform::runtime;
namespace seams = platform::seams;
using glbPublic::EscapeQuotes;

// InitGrid is left to Form_Load: during this constructor the derived part does not exist yet, so a
// call here could not reach its version.
frmStatisticWindow::frmStatisticWindow(const QString& name, const QString& caption, const QString& printTitle,
                                       QWidget* parent)
    : QWidget(parent), printTitle_(printTitle)
{
    setObjectName(name);
    setWindowTitle(caption);
    resize(desk::twipsToPixelsX(8415, this), desk::twipsToPixelsY(6360, this));
    dtStart = new desk::DatePicker(this);
    dtEnd = new desk::DatePicker(this);
    cmdTotal = new QPushButton(QStringLiteral("统计(&T)"), this);
    cmdPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    vsFa = new desk::Grid(this);
    vsFa->setObjectName(QStringLiteral("vsFa"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("日期:"), this));
    bar->addWidget(dtStart);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(dtEnd);
    bar->addWidget(cmdTotal);
    bar->addWidget(cmdPrint);
    bar->addWidget(cmdClose);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(vsFa, 1);
    connect(cmdTotal, &QPushButton::clicked, this, &frmStatisticWindow::cmdTotal_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmStatisticWindow::CmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmStatisticWindow::cmdClose_Click);
}

void frmStatisticWindow::showEvent(QShowEvent* event)
{
    if (!loaded_)
        Form_Load();
    QWidget::showEvent(event);
}

void frmStatisticWindow::Form_Load()
{
    loaded_ = true;
    // at the top left of the main window, whatever the windows opened before it
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->move(0, 0);
    const QDate today = QDate::currentDate();
    // The default period runs from the first of the current month to today.
    dtStart->setValue(QDate(today.year(), today.month(), 1));
    dtEnd->setValue(today);
    InitGrid();
}

void frmStatisticWindow::cmdClose_Click()
{
    close();
}

// Builds the part of the where clause that limits what the user sees: "1" gives the user's own
// department, "0" the user's own records, anything else no limit. The text begins with " and", so
// the statement must already have a condition before it. Quotes in the values are escaped to keep
// the literals whole.
QString frmStatisticWindow::ScopeCondition(const QString& deptColumn)
{
    const QString scope = QueryScope();
    if (scope == u"1")
        return QStringLiteral(" and  ") + deptColumn + QStringLiteral("='") + EscapeQuotes(glbPublic::gUserDeptCode) +
               QStringLiteral("'    ");
    if (scope == u"0")
        return QStringLiteral(" and    operator='") + EscapeQuotes(glbPublic::gUserName) + QStringLiteral("'    ");
    return {};
}

// Together with EndText it widens the chosen days to full days, so a period with equal dates still
// spans that day.
QString frmStatisticWindow::StartText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000");
}

QString frmStatisticWindow::EndText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59.999");
}

void frmStatisticWindow::StyleTotalRow(int row)
{
    QFont font(QStringLiteral("仿宋"));
    font.setPointSize(11);
    vsFa->setCellFont(row, 1, row, vsFa->cols() - 1, font);
    // The bold font is applied after the other cells have their font, so it affects column 0
    // alone.
    font.setBold(true);
    vsFa->setCellFont(row, 0, row, 0, font);
    vsFa->setCellForeColor(row, 0, row, vsFa->cols() - 1, QColor(0, 0, 255));
}

void frmStatisticWindow::cmdTotal_Click()
{
    // Kept in members so that the print heading names the period of the rows shown, even if the
    // pickers are changed later.
    mStartDate = dtStart->value().date();
    mEndDate = dtEnd->value().date();
    BeginTotals();
    vsFa->setRows(1);
    Common::LoadGlobalParameters();
    seams::OverrideCursor hourglass;
    platform::data::RecordsetPtr rs;
    try {
        auto gateway = platform::automation::createObject(u"Quillet.SQLExcute");
        QString sql = Statement(mStartDate, mEndDate);
        rs = recordsetOf(gateway->call(u"ExecuteSQLText", sql));
        for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
            const int row = vsFa->rows();
            vsFa->setRows(row + 1);
            vsFa->setRow(row);
            AddRecord(*rs, row);
        }
        closeQuietly(rs);
        AddTotalRow();
        vsFa->select(0, 0);
        // Only the header is left, so neither a record nor a total row was added.
        if (vsFa->rows() == 1) {
            hourglass.restore();
            seams::messageBox(this, seams::Icon::Information, QStringLiteral("提示"), QStringLiteral("没有数据！"));
        }
    } catch (...) {
        // Rows added before the failure stay in the grid, without a total row.
        closeQuietly(rs);
        hourglass.restore();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Prints the grid of the last run; with only the header row there is nothing to print.
void frmStatisticWindow::PrintStatistic()
{
    if (vsFa->rows() < 2)
        return;
    vsFa->setBackColorFixed(desk::oleColor(desk::syscolor::HighlightText));
    seams::OverrideCursor hourglass;
    try {
        auto preview = std::make_unique<frmPrintPre>();
        preview->PageHead = QStringLiteral("日期:") + mStartDate.toString(QStringLiteral("yyyy年MM月dd日")) +
                            QStringLiteral(" 到 ") + mEndDate.toString(QStringLiteral("yyyy年MM月dd日"));
        auto& doc = preview->vsPrint();
        platform::printing::FontStyle head;
        head.name = QStringLiteral("黑体");
        head.size = 14;
        head.bold = true;
        head.charset = 134;
        doc.setHeaderFont(head);
        doc.setPageHeader(QStringLiteral("|") + printTitle_ + QStringLiteral("\r"));
        doc.startDoc();
        doc.setFont({QStringLiteral("宋体"), 11});
        doc.drawGrid(*vsFa);
        doc.endDoc();
        hourglass.restore();
        seams::showModal(preview.get());
    } catch (...) {
        hourglass.restore();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    // Reached after success and failure alike, because the catch above does not rethrow; the
    // header gets its screen colour back.
    vsFa->setBackColorFixed(desk::oleColor(desk::syscolor::ActiveBorder));
}

// Workload.

frmTotalWork::frmTotalWork(QWidget* parent)
    : frmStatisticWindow(QStringLiteral("frmTotalWork"), QStringLiteral("工作量统计"), QStringLiteral("门诊医生工作量"),
                         parent)
{
}

QString frmTotalWork::Statement(const QDate& start, const QDate& end) const
{
    return StatisticsSql::workloadText(StartText(start), EndText(end), ScopeCondition());
}

void frmTotalWork::InitGrid()
{
    auto& g = *vsFa;
    g.setRows(1);
    // The column order here is fixed by AddRecord and AddTotalRow, which write by index; the
    // widths and number formats below follow it too.
    g.setFormatString(QStringLiteral("<科室|<医师|>诊疗人次|>处方数|>金额"));
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setEditable(false);
    const int widths[] = {1500, 1800, 1400, 1400, 2200};
    for (int c = 0; c < 5; ++c)
        g.setColWidth(c, widths[c]);
    g.setColFormat(2, QStringLiteral("#,###"));
    g.setColFormat(3, QStringLiteral("#,###"));
    g.setColFormat(4, QStringLiteral("#,##0.00"));
    g.setCellAlignment(0, 0, 0, 4, Qt::AlignCenter);
    g.setMergeCells(desk::Grid::MergeMode::Free);
    g.setMergeCol(0, true);
}

void frmTotalWork::BeginTotals()
{
    patients_ = prescriptions_ = 0;
    amount_ = {};
}

// Shows the values as text and reads the numbers again for the totals. Counts are cut to whole
// numbers before they are added, while money stays in the currency type.
void frmTotalWork::AddRecord(const platform::data::Recordset& rs, int row)
{
    const Row r(rs);
    vsFa->setTextMatrix(row, 0, glbPublic::GetDeptName(textOf(r.value(u"order_dept"))));
    vsFa->setTextMatrix(row, 1, r.text(u"Operator"));
    vsFa->setTextMatrix(row, 2, r.text(u"ZNum"));
    vsFa->setTextMatrix(row, 3, r.text(u"pNum"));
    vsFa->setTextMatrix(row, 4, r.text(u"pCosts"));
    prescriptions_ += qint64(r.number(u"pNum"));
    amount_ = amount_ + r.money(u"pCosts");
    patients_ += qint64(r.number(u"ZNum"));
}

void frmTotalWork::AddTotalRow()
{
    // Visits alone do not bring a total row: it needs a prescription or a non-zero amount.
    if (amount_.raw == 0 && prescriptions_ == 0)
        return;
    const int row = vsFa->rows();
    vsFa->setRows(row + 1);
    vsFa->setTextMatrix(row, 0, QStringLiteral("合计"));
    vsFa->setTextMatrix(row, 2, QString::number(patients_));
    vsFa->setTextMatrix(row, 3, QString::number(prescriptions_));
    vsFa->setTextMatrix(row, 4, rt::CStr(amount_));
    vsFa->setCellAlignment(row, 0, row, 0, Qt::AlignCenter);
    StyleTotalRow(row);
}

// Income.

frmTotalCharge::frmTotalCharge(QWidget* parent)
    : frmStatisticWindow(QStringLiteral("frmTotalCharge"), QStringLiteral("收入统计"), QStringLiteral("门诊收入统计"),
                         parent)
{
    RegisterStatisticsProcedures();
}

QString frmTotalCharge::Statement(const QDate& start, const QDate& end) const
{
    // The department column is qualified with the alias that the income statement uses.
    return StatisticsSql::incomeText(StartText(start), EndText(end), ScopeCondition(QStringLiteral("a.order_dept")));
}

void frmTotalCharge::InitGrid()
{
    auto& g = *vsFa;
    g.setRows(1);
    g.setFormatString(QStringLiteral("<科室|<医师|>处方数|>西药|>中药|>检查|>检验|>材料|>其它|>小计"));
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setEditable(false);
    const int widths[] = {1200, 1400, 800, 1200, 1200, 1200, 1200, 1200, 1200, 1400};
    for (int c = 0; c < 10; ++c)
        g.setColWidth(c, widths[c]);
    g.setColFormat(2, QStringLiteral("#,###"));
    for (int c = 3; c < 10; ++c)
        g.setColFormat(c, QStringLiteral("#,##0.00"));
    // Department and prescription count are hidden but still filled, so the column indexes stay
    // the same for the code that writes rows.
    g.setColHidden(0, true);
    g.setColHidden(2, true);
    g.setCellAlignment(0, 0, 0, 9, Qt::AlignCenter);
    g.setMergeCells(desk::Grid::MergeMode::Free);
    g.setMergeCol(0, true);
}

void frmTotalCharge::BeginTotals()
{
    // The window can run many times, so sums left from the last run must be cleared.
    prescriptions_ = 0;
    for (auto& c : classes_)
        c = {};
    amount_ = {};
}

void frmTotalCharge::AddRecord(const platform::data::Recordset& rs, int row)
{
    const Row r(rs);
    vsFa->setTextMatrix(row, 0, glbPublic::GetDeptName(textOf(r.value(u"order_dept"))));
    vsFa->setTextMatrix(row, 1, r.text(u"Operator"));
    const qint64 presc = qint64(r.number(u"pNum"));
    if (presc != 0) {
        vsFa->setTextMatrix(row, 2, QString::number(presc));
        prescriptions_ += presc;
    }
    // The order must match the headings: entry i goes to column 3 + i, so ItmA lands in column 3
    // and ItmZ in column 8. The same index selects the running total in classes_.
    static const char16_t* const fields[6] = {u"ItmA", u"ItmB", u"ItmC", u"ItmD", u"ItmI", u"ItmZ"};
    rt::Currency sum{};
    for (int i = 0; i < 6; ++i) {
        const rt::Currency v = r.money(fields[i]);
        // A zero amount leaves its cell blank. With 30 in ItmA, 20 in ItmC and zeros elsewhere,
        // columns 3 and 5 are filled and column 9 shows 50.
        if (v.raw != 0) {
            vsFa->setTextMatrix(row, 3 + i, rt::CStr(v));
            classes_[i] = classes_[i] + v;
        }
        sum = sum + v;
    }
    // Class amounts that cancel out, such as 30 and -30, still show in their columns, but the
    // subtotal stays blank; skipping a zero sum does not change the grand total.
    if (sum.raw != 0) {
        vsFa->setTextMatrix(row, 9, rt::CStr(sum));
        amount_ = amount_ + sum;
    }
}

void frmTotalCharge::AddTotalRow()
{
    if (amount_.raw == 0 && prescriptions_ == 0)
        return;
    const int row = vsFa->rows();
    vsFa->setRows(row + 1);
    // The caption goes to column 1 because column 0 is hidden in this window.
    vsFa->setTextMatrix(row, 1, QStringLiteral("合计"));
    vsFa->setTextMatrix(row, 2, QString::number(prescriptions_));
    for (int i = 0; i < 6; ++i)
        if (classes_[i].raw != 0)
            vsFa->setTextMatrix(row, 3 + i, rt::CStr(classes_[i]));
    // Written even when it is zero, unlike the class sums above: prescriptions without any amount
    // are enough for a total row.
    vsFa->setTextMatrix(row, 9, rt::CStr(amount_));
    StyleTotalRow(row);
}
