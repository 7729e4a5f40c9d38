/*
 * Lists examinations by the date they were performed and shows the report picture of the chosen
 * one. The first show sets the range from the first of the month to today, shapes the grid, fixes
 * the two status colours and runs the first query. QueryExams rebuilds the grid from the date
 * boxes. ShowPicture takes the exam number from column 0 of the current row, has LoadReportPicture
 * save the picture to a file and passes that file to StartViewer. Errors in loading, querying and
 * showing end in showErrorText, while LoadReportPicture answers false instead.
 */
#include "workstation/statistics/frmrptforms.h"

#include "platform/data/recordset.h"
#include "platform/desktop/colors.h"
#include "platform/desktop/fittext.h"
#include "platform/desktop/grid.h"
#include "platform/files/paths.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "platform/settings/appsettings.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/mdlcommon.h"
#include "workstation/statistics/statisticssql.h"
#include "workstation/statistics/statrecords.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
namespace seams = platform::seams;
using statistics::closeQuietly;

namespace {

// text() leaves out the mask's blanks, so a date that is not fully typed, like an impossible one
// such as month 13, comes back as an invalid QDate; callers have to test isValid.
QDate maskedDate(const QLineEdit* box)
{
    return QDate::fromString(box->text(), QStringLiteral("yyyy-MM-dd"));
}

// Null gives an empty cell, a value that converts to a date loses its time of day, and anything
// else is shown as its own trimmed text.
QString dateText(const platform::data::Recordset& rs, const char16_t* field)
{
    const QVariant v = rs.value(field);
    if (v.isNull())
        return {};
    const QDateTime t = v.toDateTime();
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd")) : rt::Trim(v.toString());
}

QString ageYears(const platform::data::Recordset& rs)
{
    const QVariant v = rs.value(u"Birth_date");
    if (v.isNull() || rt::Trim(v.toString()).isEmpty())
        return {};
    const QDate born = v.toDateTime().date();
    // The compared date is day zero of OLE Automation dates, so a stored zero counts as no birth
    // date.
    if (!born.isValid() || born == QDate(1899, 12, 30))
        return {};
    // Subtracts calendar years alone: a birth year forty years back gives 40 whatever the month.
    return QString::number(QDate::currentDate().year() - born.year());
}

// Takes no argument because CaughtError works on the exception being handled, so calls belong
// inside a catch block.
void showErrorText()
{
    const glbPublic::ErrorRecord e = glbPublic::CaughtError();
    seams::messageBox(nullptr, seams::Icon::None, QString(), glbPublic::ShownDescription(e.Description));
}

}  // namespace

frmRptForms::frmRptForms(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRptForms"));
    setWindowTitle(QStringLiteral("医技结果查询"));
    mskDate = new QLineEdit(this);
    mskEndDate = new QLineEdit(this);
    for (QLineEdit* box : {mskDate, mskEndDate}) {
        box->setInputMask(QStringLiteral("0000-00-00;_"));
        // Never narrower than its date, however narrow the window.
        box->setMinimumWidth(desk::widthForValue(box, QStringLiteral("0000-00-00")));
    }
    cmdLocate = new QPushButton(QStringLiteral("(&S)查询"), this);
    cmddisplay = new QPushButton(QStringLiteral("(&D)显示"), this);
    cmdClose = new QPushButton(QStringLiteral("(&C)关闭"), this);
    Picture1 = new QLabel(this);
    Picture2 = new QLabel(this);
    // The swatches get their colours in Form_Load, together with the colours of the rows.
    for (QLabel* swatch : {Picture1, Picture2}) {
        swatch->setFixedSize(16, 16);
        swatch->setAutoFillBackground(true);
    }
    vfgExam = new desk::Grid(this);
    vfgExam->setObjectName(QStringLiteral("vfgExam"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("执行日期:"), this));
    bar->addWidget(mskDate);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(mskEndDate);
    bar->addWidget(cmdLocate);
    bar->addWidget(cmddisplay);
    bar->addWidget(cmdClose);
    bar->addWidget(Picture1);
    bar->addWidget(new QLabel(QStringLiteral("初步报告"), this));
    bar->addWidget(Picture2);
    bar->addWidget(new QLabel(QStringLiteral("已审核报告"), this));
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(vfgExam, 1);
    connect(cmdLocate, &QPushButton::clicked, this, &frmRptForms::QueryExams);
    connect(cmddisplay, &QPushButton::clicked, this, &frmRptForms::ShowPicture);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(vfgExam, &desk::Grid::dblClick, this, &frmRptForms::ShowPicture);
    // Key code 13 is Enter, which does the same as a double-click or the display button.
    connect(vfgExam, &desk::Grid::keyDown, this, [this](int& keyCode, int) {
        if (keyCode == 13)
            ShowPicture();
    });
}

void frmRptForms::showEvent(QShowEvent* event)
{
    if (!loaded_)
        Form_Load();
    QWidget::showEvent(event);
}

void frmRptForms::Form_Load()
{
    loaded_ = true;
    const QDate today = QDate::currentDate();
    // The 01 in the format is literal text, so the box shows the first day of the current month.
    mskDate->setText(today.toString(QStringLiteral("yyyy-MM-01")));
    mskEndDate->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
    try {
        InitExamGrid();
        // Both colours have to be set before QueryExams runs, since it paints the rows with the
        // same two values the swatches show.
        PreliminaryColor = desk::oleColor(desk::syscolor::Highlight);
        AuditedColor = desk::oleColor(0x80000001);  // the desktop's colour
        for (auto [swatch, color] : {std::pair{Picture1, PreliminaryColor}, std::pair{Picture2, AuditedColor}}) {
            QPalette p = swatch->palette();
            p.setColor(QPalette::Window, color);
            swatch->setPalette(p);
        }
        QueryExams();
        // Puts the current row on the header, where ShowPicture returns at once, so Enter shows
        // nothing until the user chooses a row.
        vfgExam->setRow(0);
    } catch (...) {
        // the window's own box (no icon, the program's title), unlogged: kept, not ReportError's
        showErrorText();
    }
}

void frmRptForms::InitExamGrid()
{
    vfgExam->setFixedRows(1);
    // QueryExams fills the eleven columns in this order, and the exam number must stay first
    // because ShowPicture reads it from column 0.
    vfgExam->setFormatString(QStringLiteral(
        "<申请号|<姓名|<性别|<年龄|<项目名称|<执行医师|<执行日期|<报告人|<报告日期|<申请科室|<申请医师"));
    // Columns 5, 7, 9 and 10 are not listed and keep the grid's own width.
    const std::pair<int, int> widths[] = {{0, 1400}, {1, 1000}, {2, 500}, {3, 500}, {4, 2000}, {6, 1400}, {8, 1400}};
    for (auto [col, twips] : widths)
        vfgExam->setColWidth(col, twips);
    vfgExam->setCellAlignment(0, 0, 0, vfgExam->cols() - 1, Qt::AlignCenter);
}

void frmRptForms::QueryExams()
{
    platform::data::RecordsetPtr rs;
    try {
        // Clears the old result first, so a query that fails does not leave rows of another period
        // under the new dates.
        vfgExam->setRows(1);
        // Stays unset without a valid start date, even when the end date is valid. A valid start
        // without a valid end means that single day: a start on the 5th gives the 5th to the 5th.
        std::optional<std::pair<QDate, QDate>> performed;
        const QDate start = maskedDate(mskDate);
        if (start.isValid()) {
            const QDate endBox = maskedDate(mskEndDate);
            performed.emplace(start, endBox.isValid() ? endBox : start);
        }
        rs = StatisticsSql::examAppointments(performed);
        if (!rs || !rs->isOpen())
            return;
        for (int i = 1; !rs->eof(); ++i, rs->moveNext()) {
            // The grid grows with each record read, so an error midway keeps the rows already
            // filled.
            vfgExam->setRows(i + 1);
            const QString cells[] = {rs->text(u"Exam_no"),       rs->text(u"Name"),
                                     rs->text(u"Sex"),           ageYears(*rs),
                                     rs->text(u"exam_sub_class"), rs->text(u"Technician"),
                                     dateText(*rs, u"Perform_Date"), rs->text(u"Reporter"),
                                     dateText(*rs, u"Report_Date"),  glbPublic::GetDeptName(rs->text(u"req_Dept")),
                                     rs->text(u"Req_Doctor")};
            for (int c = 0; c < 11; ++c)
                vfgExam->setTextMatrix(i, c, cells[c]);
            const QString status = rs->text(u"Result_Status");
            // D takes the colour of the preliminary swatch and E that of the audited one, across
            // all eleven columns; any other status keeps the normal text colour.
            if (status == u"D")
                vfgExam->setCellForeColor(i, 0, i, 10, PreliminaryColor);
            else if (status == u"E")
                vfgExam->setCellForeColor(i, 0, i, 10, AuditedColor);
        }
        closeQuietly(rs);
    } catch (...) {
        // the window's own box (no icon, the program's title), unlogged: kept, not ReportError's
        closeQuietly(rs);
        showErrorText();
    }
}

// The return value says whether a picture row was found, written whether its file was saved, so a
// caller has to check both. No row, or an error, gives false and false; a row that could not be
// saved gives a message, then true and false; a saved picture gives true and true. A caller that
// does not need the second answer may pass null.
bool frmRptForms::LoadReportPicture(const QString& examNo, bool* written)
{
    // Cleared before anything can fail, so the early return and the catch block leave it false.
    if (written)
        *written = false;
    platform::data::RecordsetPtr rs;
    try {
        rs = StatisticsSql::examReportPicture(examNo);
        if (!rs || !rs->isOpen() || rs->eof()) {
            closeQuietly(rs);
            return false;
        }
        const bool ok = Mdl_common::SaveBlobToBmpFile(*rs, QStringLiteral("pic"));
        closeQuietly(rs);
        if (!ok)
            seams::messageBox(this, seams::Icon::None, QString(), QStringLiteral("获得图片出错！"));
        if (written)
            *written = ok;
        return true;
    } catch (...) {
        // a failed statement answers false, as no picture row does
        closeQuietly(rs);
        return false;
    }
}

// Prefers the viewer named in the settings, looked up under the program folder, and gives it the
// picture's path as its only argument. When the setting is blank, does not resolve or is not a
// file, the picture is opened through a file URL instead.
void frmRptForms::StartViewer(const QString& picture)
{
    const QString viewer = rt::Trim(platform::settings::getSetting(QString::fromUtf16(glbPublic::SettingsApp),
                                                                   QStringLiteral("Setting"),
                                                                   QStringLiteral("PictureViewer"), QString()));
    if (!viewer.isEmpty()) {
        const auto program = platform::files::resolvePath(platform::files::joinPath(Fennrow::programFolder(), viewer));
        if (program && QFileInfo(*program).isFile()) {
            seams::startProgram(*program, {picture});
            return;
        }
    }
    seams::openUrl(QUrl::fromLocalFile(picture).toString());
}

void frmRptForms::ShowPicture()
{
    // Holds the busy pointer until the method ends; it is restored early ahead of this method's
    // own message boxes, so the user does not answer them under an hourglass.
    seams::OverrideCursor hourglass;
    try {
        const int row = vfgExam->row();
        // The header can be the current row, as it is after Form_Load; the method then ends
        // without a message.
        if (row < vfgExam->fixedRows())
            return;
        const QString examNo = vfgExam->textMatrix(row, 0);
        if (examNo.isEmpty()) {
            hourglass.restore();
            seams::messageBox(this, seams::Icon::None, QStringLiteral("医技结果查询"),
                              QStringLiteral("没有选定合适的记录 !"));
            return;
        }
        // When there is no picture row or the statement fails, LoadReportPicture answers false and
        // nothing is shown, not even a message.
        bool written = false;
        // A picture that could not be written is not shown: the file may be another patient's.
        if (LoadReportPicture(examNo, &written) && written) {
            StartViewer(Mdl_common::BmpFilePath());
            QCoreApplication::processEvents();
        }
    } catch (...) {
        // the window's own box (no icon, the program's title), unlogged: kept, not ReportError's
        hourglass.restore();
        showErrorText();
    }
}
