/*
 * Shows fee totals per department and doctor in one grid. The first show loads the reckoning
 * classes, which shape the columns, and the department list. A search cuts the grid back to its
 * headers, runs the procedure and folds its records into one row per pair, then inserts a total
 * row above them. Printing, colouring and the drill-down rely on the resulting layout: headers in
 * rows 0 and 1, totals in row 2, doctors from row 3, and amounts from column 2 with due and
 * charged alternating.
 */
#include "workstation/statistics/frmtotaldeptdoctor.h"

#include "platform/data/connection.h"
#include "platform/desktop/colors.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/printing/document.h"
#include "platform/seams/seams.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/shell/frmwait.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/statistics/frmtotaldeptdoctordetail.h"
#include "workstation/statistics/scope.h"
#include "workstation/statistics/statisticssql.h"
#include "workstation/statistics/statprocedures.h"
#include "workstation/statistics/statrecords.h"
#include "workstation/shell/fillers.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace statistics;
namespace desk = platform::desktop;
namespace seams = platform::seams;

namespace {
// Form_Load parses its default times with this format and the procedure receives the period in it,
// so the time literals there must keep matching.
const QString kPickerFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

frmTotalDeptDoctor::frmTotalDeptDoctor(QWidget* parent) : QWidget(parent)
{
    RegisterStatisticsProcedures();
    setObjectName(QStringLiteral("frmTotalDeptDoctor"));
    setWindowTitle(QStringLiteral("科室医生医疗费用统计表"));
    resize(desk::twipsToPixelsX(12000, this), desk::twipsToPixelsY(7500, this));

    picBtn = new QWidget(this);
    mskStartDate = new desk::DatePicker(picBtn);
    mskEndDate = new desk::DatePicker(picBtn);
    for (auto* p : {mskStartDate, mskEndDate})
        p->setDisplayFormat(kPickerFormat);
    comDeptName = new QComboBox(picBtn);
    comDeptCode = new QComboBox(picBtn);
    comDeptCode->setVisible(false);
    cmdSearch = new QPushButton(QStringLiteral("(&S)统计"), picBtn);
    cmdPrint = new QPushButton(QStringLiteral("(&P)打印"), picBtn);
    CmdOutFile = new QPushButton(QStringLiteral("(&O)导出"), picBtn);
    cmdExit = new QPushButton(QStringLiteral("(&C)关闭"), picBtn);
    Label4 = new QLabel(QStringLiteral("双击可查看病人明细费用"), picBtn);
    vsFa = new desk::Grid(this);
    vsFa->setObjectName(QStringLiteral("vsFa"));
    picBtn->setObjectName(QStringLiteral("picBtn"));
    mskStartDate->setObjectName(QStringLiteral("mskStartDate"));
    mskEndDate->setObjectName(QStringLiteral("mskEndDate"));
    comDeptName->setObjectName(QStringLiteral("comDeptName"));
    comDeptCode->setObjectName(QStringLiteral("comDeptCode"));
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    CmdOutFile->setObjectName(QStringLiteral("CmdOutFile"));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    Label4->setObjectName(QStringLiteral("Label4"));

    // The query on the first line, the commands and the hint on the second: one line would
    // not fit a 1024-pixel screen at our font.
    auto* bar = new QVBoxLayout(picBtn);
    auto* query = new QHBoxLayout;
    query->addWidget(new QLabel(QStringLiteral("统计区间:"), picBtn));
    query->addWidget(mskStartDate);
    query->addWidget(new QLabel(QStringLiteral("至"), picBtn));
    query->addWidget(mskEndDate);
    query->addWidget(new QLabel(QStringLiteral("开单科室:"), picBtn));
    query->addWidget(comDeptName);
    query->addStretch();
    auto* commands = new QHBoxLayout;
    for (auto* b : {cmdSearch, cmdPrint, CmdOutFile, cmdExit})
        commands->addWidget(b);
    commands->addWidget(Label4);
    commands->addStretch();
    bar->addLayout(query);
    bar->addLayout(commands);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picBtn);
    layout->addWidget(vsFa, 1);

    connect(cmdSearch, &QPushButton::clicked, this, &frmTotalDeptDoctor::cmdSearch_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmTotalDeptDoctor::CmdPrint_Click);
    connect(CmdOutFile, &QPushButton::clicked, this, &frmTotalDeptDoctor::CmdOutFile_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmTotalDeptDoctor::cmdExit_Click);
    connect(vsFa, &desk::Grid::dblClick, this, &frmTotalDeptDoctor::vsFa_DblClick);
    // Moves the hidden code list along with the chosen name. RunStatistic reads the code by that
    // index, so both lists must hold the same departments in the same order.
    connect(comDeptName, &QComboBox::currentIndexChanged, comDeptCode, &QComboBox::setCurrentIndex);
}

void frmTotalDeptDoctor::showEvent(QShowEvent* event)
{
    if (!loaded_)
        Form_Load();
    QWidget::showEvent(event);
}

void frmTotalDeptDoctor::Form_Load()
{
    // Set before the work starts, so a load that failed is not tried again at the next show.
    loaded_ = true;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    mskStartDate->setValue(QDateTime::fromString(today + QStringLiteral(" 00:00:00"), kPickerFormat));
    mskEndDate->setValue(QDateTime::fromString(today + QStringLiteral(" 23:59:59"), kPickerFormat));
    try {
        mClassEntries = LoadReckonClasses();
    } catch (...) {
        // After a failure the list still holds one default entry, and the grid and department
        // lists are set up regardless.
        mClassEntries = {ClassEntry{}};
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    FormatFeeGrid(*vsFa, mClassEntries, QStringLiteral("科室名称"), QStringLiteral("医生"));
    Common::FillClinicDeptCombos(comDeptName, comDeptCode);
    LimitDeptCombosToScope(comDeptName, comDeptCode);
}

// Scope "0" passes the user's own name to the procedure; under any other scope that argument stays
// unset.
QString frmTotalDeptDoctor::StatisticCall(const QString& start, const QString& end, const QString& deptCode)
{
    return StatisticsSql::deptDoctorTotalsCall(
        start, end, deptCode, QueryScope() == u"0" ? std::optional(glbPublic::gUserName) : std::nullopt);
}

void frmTotalDeptDoctor::cmdSearch_Click()
{
    // Drops the rows of the last search. The fixed rows go back to two as well, because a search
    // that found data leaves three.
    vsFa->setRows(2);
    vsFa->setFixedRows(2);
    auto wait = std::make_unique<frmWait>();
    wait->show();
    // The query blocks the event loop, so the wait window is painted now rather than when the
    // search is over.
    wait->repaint();
    seams::OverrideCursor hourglass;
    QApplication::processEvents();
    RunStatistic(mskStartDate->value().toString(kPickerFormat), mskEndDate->value().toString(kPickerFormat));
    wait.reset();
}

// Searches from the first row below the headers, while no total row exists yet; -1 means the pair
// is new.
int frmTotalDeptDoctor::FindDoctorRow(const QString& dept, const QString& doctor) const
{
    for (int r = 2; r < vsFa->rows(); ++r)
        if (vsFa->textMatrix(r, 0) == dept && vsFa->textMatrix(r, 1) == doctor)
            return r;
    return -1;
}

void frmTotalDeptDoctor::RunStatistic(const QString& start, const QString& end)
{
    platform::data::RecordsetPtr rs;
    try {
        auto connection = fennrow_core::RequireConnection();
        const int at = comDeptCode->currentIndex();
        rs = connection->execute(StatisticCall(start, end, at >= 0 ? comDeptCode->itemText(at) : QString()));
        // Index of the last filled row, starting at the second header. The first new pair raises
        // it to 2, the grid grows to 3 rows and the pair goes into row 2; the next new pair gets
        // row 3.
        int used = 1;
        for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
            const Row row(*rs);
            const QString dept = textOf(row.value(u"deptname"));
            const QString doctor = textOf(row.value(u"doctor"));
            int r = FindDoctorRow(dept, doctor);
            if (r < 0) {
                ++used;
                vsFa->setRows(used + 1);
                r = used;
                vsFa->setTextMatrix(r, 0, dept);
                vsFa->setTextMatrix(r, 1, doctor);
            }
            // A pair can come back in several records, one per class; each puts its two amounts
            // into the same row.
            PutClassAmounts(*vsFa, mClassEntries, textOf(row.value(u"Class")), row.money(u"Costs"),
                            row.money(u"Charges"), r);
        }
        closeQuietly(rs);
        if (vsFa->rows() < 3)
            return;
        AddTotals();
        vsFa->setMergeCells(desk::Grid::MergeMode::RestrictColumns);
        vsFa->setMergeCol(0, true);
        vsFa->setMergeCol(1, true);
        vsFa->setMergeRow(0, true);
        // Must follow AddTotals: the inserted total row then counts as fixed together with the two
        // headers.
        vsFa->setFixedRows(3);
        SetTotalRowColour(desk::oleColor(desk::syscolor::InfoBackground));
    } catch (...) {
        // the window's own box (no icon, the program's title), unlogged: kept, not ReportError's
        closeQuietly(rs);
        const glbPublic::ErrorRecord e = glbPublic::CaughtError();
        seams::msgBox(this, glbPublic::ShownDescription(e.Description));
    }
}

// Row totals come first, while the doctors still occupy rows 2 to last. The row inserted at 2
// pushes them down by one, so the column totals cover 3 to last + 1. With two doctors, last is 3:
// they move to rows 3 and 4, and row 2 takes the sums.
void frmTotalDeptDoctor::AddTotals()
{
    try {
        const int last = vsFa->rows() - 1;
        PutRowTotals(*vsFa, 2, last);
        vsFa->addItem(QString(), 2);
        PutColumnTotals(*vsFa, 2, 3, last + 1);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Checks the caption first, so a grid without a total row keeps its colours; the department and
// doctor cells are left out.
void frmTotalDeptDoctor::SetTotalRowColour(const QColor& colour)
{
    if (vsFa->rows() > 2 && vsFa->textMatrix(2, 0) == u"合计")
        vsFa->setCellBackColor(2, 2, 2, vsFa->cols() - 1, colour);
}

// Due amounts stand in the even columns and charged amounts in the odd ones. Yes hides the even
// columns and keeps the charged amounts, No does the opposite, and Cancel hides nothing.
void frmTotalDeptDoctor::HideAmountKind(int answer)
{
    if (answer == seams::vbYes)
        for (int c = 2; c < vsFa->cols(); c += 2)
            vsFa->setColHidden(c, true);
    else if (answer == seams::vbNo)
        for (int c = 3; c < vsFa->cols(); c += 2)
            vsFa->setColHidden(c, true);
}

// Hides a column when its cells below the total row are all blank; columns 0 to 3 are left alone.
void frmTotalDeptDoctor::HideEmptyClassColumns()
{
    for (int c = 4; c < vsFa->cols(); ++c) {
        // Columns hidden by HideAmountKind must be skipped: the call at the end of the loop would
        // show them again if they held amounts.
        if (vsFa->colHidden(c))
            continue;
        bool empty = true;
        for (int r = 3; r < vsFa->rows() && empty; ++r)
            empty = vsFa->textMatrix(r, c).isEmpty();
        vsFa->setColHidden(c, empty);
    }
}

void frmTotalDeptDoctor::ShowAmountColumns()
{
    for (int c = 2; c < vsFa->cols(); ++c)
        vsFa->setColHidden(c, false);
}

void frmTotalDeptDoctor::CmdPrint_Click()
{
    if (vsFa->rows() <= 2)
        return;
    // Cancel is the default and does not stop the print; it prints both kinds of amount.
    const int kind = seams::messageBox(
        this, seams::Icon::Information, QStringLiteral("提示"),
        QStringLiteral("请选择打印类别（若选择“是”—则只打印实收，“否”—则只打印应收，“取消”—则两种都打印）"),
        seams::Buttons::YesNoCancel, seams::DefaultButton::Third);
    HideAmountKind(kind);
    if (seams::messageBox(this, seams::Icon::Information, QStringLiteral("提示"),
                          QStringLiteral("是否只打印费用大于零的类别？"), seams::Buttons::YesNo) == seams::vbYes)
        HideEmptyClassColumns();

    // The print changes the visible grid itself, so its columns and colours are put back after
    // success and failure alike.
    auto restore = [this] {
        ShowAmountColumns();
        vsFa->setBackColorFixed(desk::oleColor(desk::syscolor::ActiveBorder));
        SetTotalRowColour(desk::oleColor(desk::syscolor::InfoBackground));
    };
    std::unique_ptr<frmPrintPre> preview;
    seams::OverrideCursor hourglass;
    try {
        preview = std::make_unique<frmPrintPre>();
        auto& doc = preview->vsPrint();
        doc.setPaperSize(platform::printing::Paper10x14);
        const QColor white = desk::oleColor(desk::syscolor::HighlightText);
        vsFa->setBackColorFixed(white);
        SetTotalRowColour(white);
        doc.setPageHeader(QStringLiteral("科室医生医疗费用统计") + QStringLiteral("\r\n") + QStringLiteral("日期:") +
                          mskStartDate->value().toString(kPickerFormat) + QStringLiteral("～") +
                          mskEndDate->value().toString(kPickerFormat));
        doc.setHeaderFont({QStringLiteral("宋体"), 11});
        doc.startDoc();
        doc.setFont({QStringLiteral("宋体"), 11});
        doc.drawGrid(*vsFa);
        doc.endDoc();
        // The normal cursor returns first, since showModal holds this method until the preview is
        // closed.
        hourglass.restore();
        seams::showModal(preview.get());
        restore();
        preview.reset();
    } catch (...) {
        preview.reset();
        restore();
        hourglass.restore();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmTotalDeptDoctor::CmdOutFile_Click()
{
    seams::OverrideCursor hourglass;
    const auto done = platform::spreadsheet::exportGrid(*vsFa, QStringLiteral("科室医生医疗费用统计"));
    hourglass.restore();
    if (!done.error.isEmpty())
        glbPublic::ReportError(glbPublic::ErrorRecord(0, Fennrow::programTitle(), done.error));
}

void frmTotalDeptDoctor::cmdExit_Click()
{
    close();
}

void frmTotalDeptDoctor::vsFa_DblClick()
{
    const int row = vsFa->row();
    if (row > 2) {
        frmTotalDeptDoctorDetail detail;
        // The detail covers whole days, so a start at 08:30:00 becomes 00:00:00 of the same day.
        // All four members must be set before showModal, because the window runs its query with
        // them when it first shows.
        detail.BeginDate_ = mskStartDate->value().date().toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral(" 00:00:00");
        detail.EndDate_ = mskEndDate->value().date().toString(QStringLiteral("yyyy-MM-dd")) +
                           QStringLiteral(" 23:59:59");
        detail.DeptCode_ = glbPublic::GetDeptCode(vsFa->textMatrix(row, 0));
        detail.Doctor_ = vsFa->textMatrix(row, 1);
        // Marks the doctor in dark blue while the detail is open; the cell turns black again
        // afterwards.
        vsFa->setCellForeColor(row, 1, row, 1, QColor(0, 0, 128));
        seams::showModal(&detail);
    }
    if (row >= 0 && row < vsFa->rows())
        vsFa->setCellForeColor(row, 1, row, 1, Qt::black);
}
