/*
 * Builds a date-range query window whose grid is filled on demand: the constructor wires the
 * signals and ends in Form_Load, and CmdQuery_Click then reads the visit rows and the counts with
 * two separate statements over the same department and dates. The state shared between the query
 * and the popup is mTotalsRow; the query sets it and CurrentRegistNo reads it to keep the totals
 * line from being taken for a visit. The popup's tools, handled in actbar_ToolClick, work on the
 * grid's current row.
 */
#include "workstation/queue/frmvisiting.h"

#include "platform/desktop/actionbar.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/consultation/ports/screen.h"
#include "workstation/core/caches.h"
#include "workstation/shell/forms.h"
#include "workstation/shell/frmmain.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/queue/frmcfshow.h"
#include "workstation/queue/queuecommon.h"
#include "workstation/queue/queuesql.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
namespace seams = platform::seams;
using glbPublic::EscapeQuotes;
using platform::data::RecordsetPtr;

frmVisiting::frmVisiting(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmVisiting"));
    setWindowTitle(QStringLiteral("本科室就诊病人"));
    picBtn = new QWidget(this);
    picBtn->setObjectName(QStringLiteral("picBtn"));
    dtStart = new desk::DatePicker(picBtn);
    dtEnd = new desk::DatePicker(picBtn);
    CmdQuery = new QPushButton(QStringLiteral("检索(&Q)"), picBtn);
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), picBtn);
    dtStart->setObjectName(QStringLiteral("dtStart"));
    dtEnd->setObjectName(QStringLiteral("dtEnd"));
    CmdQuery->setObjectName(QStringLiteral("CmdQuery"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* row = new QHBoxLayout(picBtn);
    row->addWidget(new QLabel(QStringLiteral("就诊日期:"), picBtn));
    row->addWidget(dtStart);
    row->addWidget(new QLabel(QStringLiteral("至"), picBtn));
    row->addWidget(dtEnd);
    row->addWidget(CmdQuery);
    row->addWidget(cmdClose);
    picBtn->adjustSize();
    vsFa = new desk::Grid(this);
    vsFa->setObjectName(QStringLiteral("vsFa"));
    actbar = new desk::ActionBar(this);
    // The bar stays hidden because its tools are reached through the popup band opened from the
    // grid.
    actbar->hide();
    actbar->addTool(QStringLiteral("tbMedRec"), QStringLiteral("接诊病人"));
    actbar->addTool(QStringLiteral("tbPresc"), QStringLiteral("处方"));
    actbar->addBand(QStringLiteral("tbPopMenu"), QStringLiteral("菜单"), desk::ActionBar::BandKind::Popup);
    actbar->addToBand(QStringLiteral("tbPopMenu"), QStringLiteral("tbMedRec"));
    actbar->addToBand(QStringLiteral("tbPopMenu"), QStringLiteral("tbPresc"));
    resize(desk::twipsToPixelsX(13000, this), desk::twipsToPixelsY(7000, this));

    connect(CmdQuery, &QPushButton::clicked, this, &frmVisiting::CmdQuery_Click);
    // Inside an MDI area the widget sits in a subwindow, whose frame would stay behind if just the
    // widget closed, so both are closed. The delete attribute must be set before close(), which
    // looks at it; Qt defers the deletion, so parentWidget() can still be asked afterwards.
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        setAttribute(Qt::WA_DeleteOnClose);
        close();
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
    });
    connect(actbar, &desk::ActionBar::toolClick, this, &frmVisiting::actbar_ToolClick);
    connect(vsFa, &desk::Grid::mouseDown, this, &frmVisiting::vsFa_MouseDown);
    // Runs last because it writes to both date pickers and to the grid.
    Form_Load();
}

void frmVisiting::Form_Load()
{
    // The range starts as the current month up to today, so on the 17th it covers the 1st to the
    // 17th. No query runs until the button is pressed.
    const QDate today = QDate::currentDate();
    dtStart->setValue(QDate(today.year(), today.month(), 1));
    dtEnd->setValue(today);
    SetupVisitGrid();
}

void frmVisiting::SetupVisitGrid()
{
    auto& g = *vsFa;
    // Row 0 is the header, so an empty list has exactly one row and visit lines start at row 1.
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setEditable(false);
    // The order of the captions fixes the column numbers used by CmdQuery_Click and
    // CurrentRegistNo; column 8 must remain the registration number.
    g.setFormatString(QStringLiteral("<序号|<病人ID|<姓名|<年龄|<性别|<单位|<挂号日期|<号别|>就诊号|>挂号科室"));
    g.setCellAlignment(0, 0, 0, 7, Qt::AlignCenter);
    g.setColFormat(6, QStringLiteral("YYYY-MM-DD"));
    const int widths[] = {600, 1000, 1200, 600, 600, 1800, 1500, 1500, 2200, 1500};
    for (int c = 0; c < 10; ++c)
        g.setColWidth(c, widths[c]);
    mTotalsRow = -1;
}

void frmVisiting::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Centres the button strip, and holds it at the left edge when the window is narrower: 900
    // wide with a strip of 500 gives 200, while 400 wide would give -50 and becomes 0.
    picBtn->move(std::max(0, (width() - picBtn->width()) / 2), 0);
    const int h = height() - picBtn->height() - desk::twipsToPixelsY(20, this);
    // A window too low for any grid height leaves the grid's previous geometry in place.
    if (h > 0)
        vsFa->setGeometry(0, picBtn->height(), width(), h);
}

QString frmVisiting::VisitCondition() const
{
    // A fragment without WHERE. The times widen the range to whole days, so a range of the 1st to
    // the 3rd includes a visit late on the 3rd; a start after the end matches nothing. The
    // department code is escaped because it stands inside a quoted literal.
    return QStringLiteral("  visit_dept='") + EscapeQuotes(glbPublic::gUserDeptCode) +
           QStringLiteral("' and  visit_date between '") +
           dtStart->value().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") +
           QStringLiteral("' and '") + dtEnd->value().date().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 23:59:59") + QStringLiteral("'");
}

QString frmVisiting::CountsQuery() const
{
    return QueueSql::visitCountsText(glbPublic::gUserDeptCode, dtStart->value().date(), dtEnd->value().date());
}

void frmVisiting::CmdQuery_Click()
{
    seams::OverrideCursor hourglass;
    auto& g = *vsFa;
    // Cutting back to the header before the query means that a failure leaves no lines of the
    // previous search behind.
    g.setRows(1);
    mTotalsRow = -1;
    int lines = 0;
    try {
        const RecordsetPtr rs = Queue::SelectAllClinicMasters(VisitCondition());
        for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
            // The row count before growing is the index of the new line: with just the header it
            // is 1.
            const int r = g.rows();
            g.setRows(r + 1);
            ++lines;
            g.setTextMatrix(r, 0, QString::number(lines));
            g.setTextMatrix(r, 1, rs->text(QStringLiteral("patient_id")));
            g.setTextMatrix(r, 2, rs->text(QStringLiteral("Name")));
            g.setTextMatrix(r, 3, rs->text(QStringLiteral("Age")));
            g.setTextMatrix(r, 4, rs->text(QStringLiteral("Sex")));
            g.setTextMatrix(r, 5, rs->text(QStringLiteral("charge_type")));
            g.setTextMatrix(r, 6, Queue::DateText(rs->text(QStringLiteral("visit_date")), QStringLiteral("yyyy-MM-dd")));
            g.setTextMatrix(r, 7, rs->text(QStringLiteral("Clinic_Type")));
            g.setTextMatrix(r, 8, rs->text(QStringLiteral("Regist_NO")));
            g.setTextMatrix(r, 9, glbPublic::GetDeptName(rs->text(QStringLiteral("visit_dept"))));
        }
        const RecordsetPtr counts = fennrow_core::ExecuteOnNewGateway(CountsQuery());
        if (counts && counts->isOpen() && !counts->eof()) {
            const QString free = QString::number(qint64(rt::Val(counts->text(QStringLiteral("MFH")))));
            const QString ordinary = QString::number(qint64(rt::Val(counts->text(QStringLiteral("PTH")))));
            const int r = g.rows();
            g.setRows(r + 1);
            // With 12 visits the lines are 1 to 12 and the totals go to row 13. Without a counts
            // row there is no totals line and mTotalsRow stays -1.
            mTotalsRow = r;
            g.setTextMatrix(r, 1, QStringLiteral("合计："));
            // This total counts the lines read above; the other two come from the counts
            // statement.
            g.setTextMatrix(r, 2, QString::number(lines) + QStringLiteral("人次"));
            g.setTextMatrix(r, 5, QStringLiteral("普通号："));
            g.setTextMatrix(r, 6, ordinary + QStringLiteral("人次"));
            g.setTextMatrix(r, 7, QStringLiteral("免费号："));
            g.setTextMatrix(r, 8, free + QStringLiteral("人次"));
        }
        if (lines == 0)  // the pointer comes back after the box
            seams::messageBox(this, seams::Icon::Information, QStringLiteral("提示"), QStringLiteral("没有待诊病人数据！"));
    } catch (...) {
        // Restored before the report so that the normal pointer is back while the error is shown.
        hourglass.restore();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmVisiting::vsFa_MouseDown(int button, int, int x, int y)
{
    if (button == 2)
        Queue::PopupOnLine(*vsFa, *actbar, QStringLiteral("tbPopMenu"), x, y);
}

QString frmVisiting::CurrentRegistNo() const
{
    const int r = vsFa->row();
    // Column 8 of the totals line holds a text such as 3人次, which would otherwise pass for a
    // registration number. A mTotalsRow of -1 cannot match here, since rows below 1 are already
    // refused.
    if (r < 1 || r >= vsFa->rows() || r == mTotalsRow)
        return {};
    return vsFa->textMatrix(r, 8);
}

void frmVisiting::actbar_ToolClick(const QString& name)
{
    QString no = CurrentRegistNo();
    if (name.compare(u"tbMedRec", Qt::CaseInsensitive) == 0) {
        if (no.isEmpty())
            return;
        Queue::HideShortcuts();
        QMdiArea* area = frmMain::instance() ? frmMain::instance()->mdiArea : nullptr;
        // Asks for a new instance, so the patient is taken in on a separate screen. A window that
        // offers no screen port is left without a patient.
        Forms::open(QStringLiteral("frmCF"), {Forms::Instance::New}, area, [&](QWidget* w) {
            if (auto* cf = Consultation::screenPort(w))
                cf->GetVisitPatient(no, false);
        });
    } else if (name.compare(u"tbPresc", Qt::CaseInsensitive) == 0) {
        if (rt::Trim(no).isEmpty())
            return;
        // The dialog lives on the stack, and the modal call keeps this scope alive until it is
        // closed; the prescriptions are loaded before it is shown.
        frmCFShow show(this);
        show.ShowMulitPresc(no);
        seams::showModal(&show);
    }
}
