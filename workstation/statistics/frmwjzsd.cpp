/*
 * Queries laboratory or examination results for a span of days and lists them in one grid that has
 * two layouts. The first show runs Form_Load, which sets the dates and fills the department list;
 * from then on each query rebuilds the header through InitGrid, turns the inputs into a time span
 * and a department code, and runs QueryExam or QueryLab. OptJY selects both the layout and the
 * query, so the two have to be switched together. Both queries append through AddRow, which counts
 * on InitGrid having cut the grid back to its header row. The laboratory rows come over a
 * connection of their own, opened for each query.
 */
#include "workstation/statistics/frmwjzsd.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/statistics/criticalvalues.h"
#include "workstation/statistics/lisconnection.h"
#include "workstation/statistics/statisticssql.h"
#include "workstation/statistics/statrecords.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
using statistics::closeQuietly;
using statistics::recordsetOf;

namespace {

constexpr int kRowHeight = 330;

const char16_t* const kExamHeaders[] = {u"序号",   u"报告日期",       u"病人ID",     u"床号",
                                        u"姓名",   u"性别",           u"年龄",       u"项目名称",
                                        u"检查结果", u"医技科室报告人", u"接收人姓名", u"通知医师时间",
                                        u"被通知医师签名", u"处理时间", u"处理结果",   u"备注"};
const char16_t* const kLabHeaders[] = {u"序号",   u"处理日期", u"病人种类", u"病人ID",   u"姓名",   u"年龄",
                                       u"性别",   u"科室",     u"床号",     u"申请医生", u"审核时间", u"项目",
                                       u"项目名称", u"检查结果", u"复查结果", u"参考值",   u"单位",   u"上限",
                                       u"下限",   u"审核人",   u"查看人",   u"阅读时间"};

// A null field becomes an empty cell; any other value loses the blanks at its ends, as fixed-width
// columns would otherwise carry their padding into the grid.
QString trimmed(const platform::data::Recordset& rs, const char16_t* field)
{
    return rs.isNull(field) ? QString() : rt::Trim(rs.text(field));
}

// Years between the birth year and this year; empty without a birth date.
QString ageYears(const platform::data::Recordset& rs)
{
    const QVariant v = rs.value(u"Birth_date");
    if (v.isNull())
        return {};
    const QDate born = v.toDateTime().date();
    // 1899-12-30 is day zero of the OLE Automation date, so a birth date stored as zero counts as
    // missing instead of giving an age of more than a hundred years.
    if (!born.isValid() || born == QDate(1899, 12, 30))
        return {};
    // Only the years are subtracted, without looking at month and day: someone born in December
    // 2000 is shown as 24 from 1 January 2024.
    return QString::number(QDate::currentDate().year() - born.year());
}

// Accepts the sex as a code or as text. A number gives 男 for 1 and 女 for every other value, so "1"
// and "1.0" are 男 while "0" and "2" are 女; null also gives 女.
QString sexText(const platform::data::Recordset& rs)
{
    const QVariant v = rs.value(u"sex");
    if (v.isNull())
        return QStringLiteral("女");
    bool number = false;
    const double n = rt::Trim(v.toString()).toDouble(&number);
    // Text that is not a number is taken to be the wording itself and is shown trimmed; an empty
    // string ends up here too and stays empty.
    if (!number)
        return rt::Trim(v.toString());
    return n == 1 ? QStringLiteral("男") : QStringLiteral("女");
}

// Limits are shown with two decimals, so 5 reads 5.00 and 0.5 reads 0.50; a null limit leaves the
// cell empty, which keeps it distinct from a limit of 0.00.
QString boundText(const platform::data::Recordset& rs, const char16_t* field)
{
    return rs.isNull(field) ? QString() : rt::Format(rs.value(field), QStringLiteral("#0.00"));
}

}  // namespace

frmWJZSD::frmWJZSD(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWJZSD"));
    setWindowTitle(QStringLiteral("检验危机值查询"));
    // Closing the window destroys it, so a caller must not keep using its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    Frame1 = new QFrame(this);
    dtStartDate = new desk::DatePicker(Frame1);
    dtEndDate = new desk::DatePicker(Frame1);
    Comdept = new QComboBox(Frame1);
    Comdept->setEditable(true);
    Comdept->setMinimumContentsLength(16);
    OptJY = new QRadioButton(QStringLiteral("检验"), Frame1);
    OptJC = new QRadioButton(QStringLiteral("检查"), Frame1);
    // The two radio buttons exclude each other because they share the parent Frame1. With this one
    // preset, the InitGrid call in Form_Load builds the 16-column examination layout.
    OptJC->setChecked(true);
    cmdQuery = new QPushButton(QStringLiteral("查询(&Q)"), Frame1);
    cmdExport = new QPushButton(QStringLiteral("导出(&E)"), Frame1);
    cmdClear = new QPushButton(QStringLiteral("清屏(&C)"), Frame1);
    cmdExit = new QPushButton(QStringLiteral("退出(&X)"), Frame1);
    VsfCharge = new desk::Grid(this);
    VsfCharge->setObjectName(QStringLiteral("VsfCharge"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    Comdept->setObjectName(QStringLiteral("Comdept"));
    OptJY->setObjectName(QStringLiteral("OptJY"));
    OptJC->setObjectName(QStringLiteral("OptJC"));
    cmdQuery->setObjectName(QStringLiteral("cmdQuery"));
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // The query on the first line, the commands on the second: one line would not fit a
    // 1024-pixel screen at our font.
    auto* bar = new QVBoxLayout(Frame1);
    auto* query = new QHBoxLayout;
    query->addWidget(new QLabel(QStringLiteral("查询时间:"), Frame1));
    query->addWidget(dtStartDate);
    query->addWidget(new QLabel(QStringLiteral("至"), Frame1));
    query->addWidget(dtEndDate);
    query->addWidget(new QLabel(QStringLiteral("科室:"), Frame1));
    query->addWidget(Comdept);
    query->addWidget(OptJY);
    query->addWidget(OptJC);
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    for (QPushButton* b : {cmdQuery, cmdExport, cmdClear, cmdExit})
        commands->addWidget(b);
    bar->addLayout(query);
    bar->addLayout(commands);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 0, Qt::AlignHCenter);
    layout->addWidget(VsfCharge, 1);
    connect(cmdQuery, &QPushButton::clicked, this, &frmWJZSD::cmdQuery_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmWJZSD::cmdExport_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmWJZSD::cmdExit_Click);
}

void frmWJZSD::showEvent(QShowEvent* event)
{
    // Qt sends a show event each time the window reappears; the flag keeps later ones from
    // resetting the dates and the department the user has chosen.
    if (!loaded_)
        Form_Load();
    QWidget::showEvent(event);
}

void frmWJZSD::Form_Load()
{
    // Set before the work starts, so a failed department read is not repeated at the next show.
    loaded_ = true;
    resize(desk::twipsToPixelsX(13000, this), desk::twipsToPixelsY(9500, this));
    dtStartDate->setValue(QDate::currentDate());
    dtEndDate->setValue(QDate::currentDate());
    platform::data::RecordsetPtr rs;
    try {
        auto depts = platform::automation::createObject(u"quillet.Depts");
        rs = recordsetOf(depts->call(u"FindByClinicattr", QStringLiteral("0")));
        Comdept->clear();
        // The blank first entry stands for no department filter; cmdQuery_Click turns it into an
        // empty code.
        Comdept->addItem(QString());
        // Entries have the form code|name, and cmdQuery_Click relies on the code standing before
        // the bar.
        for (; rs->isOpen() && !rs->eof(); rs->moveNext())
            Comdept->addItem(rs->text(u"dept_Code") + u'|' + rs->text(u"dept_name"));
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    // Outside the try block, so the grid gets its header even when the departments could not be
    // read.
    InitGrid();
}

void frmWJZSD::InitGrid()
{
    const bool lab = OptJY->isChecked();
    // These counts must equal the lengths of kLabHeaders and kExamHeaders, as the loop below
    // indexes the arrays up to cols.
    const int cols = lab ? 22 : 16;
    // Cutting the grid to the header row drops the previous result before the column count
    // changes.
    VsfCharge->setRows(1);
    VsfCharge->setCols(cols);
    VsfCharge->setFixedRows(1);
    VsfCharge->setFixedCols(1);
    for (int c = 0; c < cols; ++c) {
        VsfCharge->setTextMatrix(0, c, QString::fromUtf16(lab ? kLabHeaders[c] : kExamHeaders[c]));
        VsfCharge->setCellAlignment(0, c, 0, c, Qt::AlignCenter);
    }
    VsfCharge->setColWidth(0, 600);
    VsfCharge->setColWidth(1, 1100);
    VsfCharge->setColWidth(5, 600);
    VsfCharge->setColWidth(6, 600);
    VsfCharge->setColWidth(10, 1100);
}

// Appends one row and returns its index. Row 0 is the header, so the old row count is both the new
// index and the running number: with only the header present the first record gets row 1 and
// number 1.
int frmWJZSD::AddRow()
{
    const int row = VsfCharge->rows();
    VsfCharge->setRows(row + 1);
    VsfCharge->setRowHeight(row, kRowHeight);
    VsfCharge->setTextMatrix(row, 0, QString::number(row));
    return row;
}

void frmWJZSD::cmdQuery_Click()
{
    InitGrid();
    // Whole days are covered by fixed times at both ends: choosing 2024-03-01 twice gives
    // 2024-03-01 00:00:00 to 2024-03-01 23:59:59.
    const QString start = dtStartDate->value().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    const QString end = dtEndDate->value().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    QString dept;
    // The box is editable, so the text may be a list entry or typed by hand. "0301|X" gives 0301,
    // and a typed "0301" without a bar is taken whole as the code.
    const QString text = rt::Trim(Comdept->currentText());
    if (!text.isEmpty())
        dept = text.section(u'|', 0, 0);
    platform::seams::OverrideCursor hourglass;
    if (OptJY->isChecked())
        QueryLab(start, end, dept);
    else
        QueryExam(start, end, dept);
}

void frmWJZSD::QueryExam(const QString& start, const QString& end, const QString& dept)
{
    // Declared outside the try block so that the catch can close it. Rows are written while
    // reading, so those added before an error stay in the grid.
    platform::data::RecordsetPtr rs;
    try {
        rs = StatisticsSql::examReportsBetween(start, end, dept);
        for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
            const int row = AddRow();
            VsfCharge->setTextMatrix(row, 1, rs->text(u"Report_Date"));
            VsfCharge->setTextMatrix(row, 2, rs->text(u"patient_id"));
            VsfCharge->setTextMatrix(row, 3, rs->text(u"bed_no"));
            VsfCharge->setTextMatrix(row, 4, rs->text(u"Name"));
            VsfCharge->setTextMatrix(row, 5, rs->text(u"Sex"));
            VsfCharge->setTextMatrix(row, 6, ageYears(*rs));
            VsfCharge->setTextMatrix(row, 7, rs->text(u"exam_sub_class"));
            VsfCharge->setTextMatrix(row, 8, rs->text(u"exam_para"));
            VsfCharge->setTextMatrix(row, 9, rs->text(u"Reporter"));
            VsfCharge->setTextMatrix(row, 10, rs->text(u"JSRName"));
            VsfCharge->setTextMatrix(row, 11, rs->text(u"Memo"));
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmWJZSD::QueryLab(const QString& start, const QString& end, const QString& dept)
{
    platform::data::RecordsetPtr rs;
    try {
        const QString sql =
            ModWjz::LabCriticalStatement(start, end, dept.isEmpty() ? std::nullopt : std::optional(dept));
        // A failed connection does not throw here: it has already shown its message and comes back
        // unopened, and the execute below then leads into the catch.
        auto conn = Common::OpenLisConnection();
        rs = conn->execute(sql);
        FillLab(*rs);
        // Closed here while conn is still in scope, so the recordset does not outlive the
        // connection it was read from.
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Needs the 22-column laboratory layout in place, as it writes up to column 21. It reads from the
// current record to the end and leaves closing the recordset to the caller.
void frmWJZSD::FillLab(platform::data::Recordset& rs)
{
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        const platform::data::Recordset& r = rs;
        const int row = AddRow();
        // The order follows kLabHeaders from its second entry on, so cells[6], the department
        // name, lands under 科室 in column 7. The patient kind is the constant 门诊 for every row.
        const QString cells[] = {
            trimmed(r, u"Test_Date"),      QStringLiteral("门诊"),          trimmed(r, u"Patient_Code"),
            trimmed(r, u"Name"),           trimmed(r, u"age"),              sexText(r),
            glbPublic::GetDeptName(trimmed(r, u"require_bm")), trimmed(r, u"bed_no"),
            trimmed(r, u"require_doctor"), trimmed(r, u"date_report"),      trimmed(r, u"item_code"),
            trimmed(r, u"item_name"),      trimmed(r, u"testvalue"),        trimmed(r, u"fcjg"),
            trimmed(r, u"text_range"),     trimmed(r, u"text_danwei"),      boundText(r, u"number_1"),
            boundText(r, u"number_2"),     trimmed(r, u"Reporter"),         trimmed(r, u"reader"),
            trimmed(r, u"read_time")};
        // 21 is the number of cells, one less than the columns, because AddRow has already put the
        // running number in column 0. A new column needs the header, the column count, the cells
        // and this bound changed together.
        for (int c = 0; c < 21; ++c)
            VsfCharge->setTextMatrix(row, c + 1, cells[c]);
    }
}

// Exports the grid as it stands without querying again, so inputs changed since the last query
// have no effect on the sheet.
void frmWJZSD::cmdExport_Click()
{
    platform::seams::OverrideCursor hourglass;
    platform::spreadsheet::GridPlacement placement;
    for (int col = 1; col <= 6; ++col)  // B:G
        placement.widths[col] = 18;
    platform::spreadsheet::exportGrid(*VsfCharge, QStringLiteral("危急值"), placement);
}

void frmWJZSD::cmdExit_Click()
{
    close();
}
