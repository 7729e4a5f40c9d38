/*
 * Turns the filter boxes of the query window into one SQL condition and lists the matching
 * prescriptions in a grid. The constructor builds the widgets, and the first show event runs
 * Form_Load once to place the window and preset the dates. A size handed to WindowStartSize
 * therefore has to arrive before the window is first shown. A query runs from QueryCondition
 * through SelectPrescMasters to a row-by-row age check, because ages are compared here and not in
 * the SQL. Hidden column 0 carries the prescription number from that fill to vsFa_DblClick, which
 * opens the display dialog with it.
 */
#include "workstation/queue/frmcflist.h"

#include "platform/data/literals.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/queue/frmcfshow.h"
#include "workstation/queue/queuecommon.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
namespace seams = platform::seams;
using glbPublic::EscapeQuotes;
using platform::data::dateLiteral;
using platform::data::textLiteral;
using platform::data::RecordsetPtr;

namespace {
const QString kSource = Queue::ErrorSource(QStringLiteral("frmCFList"));
}  // namespace

frmCFList::frmCFList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCFList"));
    setWindowTitle(QStringLiteral("处方查询"));
    txtName = new QLineEdit(this);
    txtRegistNo = new QLineEdit(this);
    cboSex = new QComboBox(this);
    cboSex->setEditable(true);
    cboSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Adding items to an empty combo box selects the first one, so the selection is taken back;
    // otherwise an untouched box would filter by the first sex.
    cboSex->setCurrentIndex(-1);
    cboSex->setEditText(QString());
    txtAge1 = new QLineEdit(this);
    txtAge2 = new QLineEdit(this);
    dtStart = new desk::DatePicker(this);
    dtEnd = new desk::DatePicker(this);
    CmdQuery = new QPushButton(QStringLiteral("查询(&Q)"), this);
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    vsFa = new desk::Grid(this);
    vsFa->setObjectName(QStringLiteral("vsFa"));

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("姓　名:"), this), 0, 0);
    boxes->addWidget(txtName, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("就诊号:"), this), 0, 2);
    boxes->addWidget(txtRegistNo, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("性别:"), this), 0, 4);
    boxes->addWidget(cboSex, 0, 5);
    boxes->addWidget(new QLabel(QStringLiteral("年龄:"), this), 1, 0);
    auto* ages = new QHBoxLayout;
    ages->addWidget(txtAge1);
    ages->addWidget(new QLabel(QStringLiteral("至"), this));
    ages->addWidget(txtAge2);
    boxes->addLayout(ages, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("就诊日:"), this), 1, 2);
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtStart);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dtEnd);
    boxes->addLayout(dates, 1, 3, 1, 3);
    boxes->addWidget(CmdQuery, 0, 6);
    boxes->addWidget(cmdClose, 1, 6);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(vsFa, 1);

    connect(CmdQuery, &QPushButton::clicked, this, &frmCFList::CmdQuery_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        // Deletion on close is switched on only for this button. Qt defers it to the event loop,
        // so parentWidget() can still be read after close().
        setAttribute(Qt::WA_DeleteOnClose);
        close();
        // The MDI frame is a widget of its own and is closed as well; with another parent, or
        // none, this step is skipped.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
    });
    connect(vsFa, &desk::Grid::dblClick, this, &frmCFList::vsFa_DblClick);
    SetupPrescGrid();
}

// Keeps the size in twips, height first. Form_Load reads it once, so a call after the first show
// changes nothing.
void frmCFList::WindowStartSize(int& aHeight, int& aWidth)
{
    mStartHeight = aHeight;
    mStartWidth = aWidth;
}

void frmCFList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!loaded_)
        Form_Load();
}

void frmCFList::Form_Load()
{
    // Set before the work starts, so later show events neither reset the dates nor empty the grid.
    loaded_ = true;
    // Inside an MDI area the surrounding frame has to be moved and sized, since this widget's own
    // position is relative to that frame.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    frame->move(0, 0);
    // Both values start at 0, meaning no size was given; the window then keeps the size it has.
    if (mStartWidth > 0 && mStartHeight > 0)
        frame->resize(desk::twipsToPixelsX(mStartWidth, this), desk::twipsToPixelsY(mStartHeight, this));
    const QDate today = QDate::currentDate();
    // The preset range runs from the first of the month to today: opened on 17 May, it covers 1 to
    // 17 May.
    dtStart->setValue(QDate(today.year(), today.month(), 1));
    dtEnd->setValue(today);
    SetupPrescGrid();
}

// Cuts the grid back to its heading row and so drops any results. The column order set here must
// match the numbers 0 to 9 written out in CmdQuery_Click.
void frmCFList::SetupPrescGrid()
{
    auto& g = *vsFa;
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setEditable(false);
    g.setFormatString(QStringLiteral("<处方号|<病人ID|<就诊号|<姓名|<性别|>年龄|<就诊日期|<就诊科室|<医生|>金额"));
    g.setCellAlignment(0, 0, 0, 9, Qt::AlignCenter);
    g.setColHidden(0, true);
    g.setColHidden(1, true);
    // The -1 entries belong to the two hidden columns, which get no width.
    const int widths[] = {-1, -1, 1500, 1400, 700, 700, 1500, 1200, 1200, 1300};
    for (int c = 0; c < 10; ++c)
        if (widths[c] > 0)
            g.setColWidth(c, widths[c]);
    g.setColFormat(9, QStringLiteral("#,##0.00"));
}

void frmCFList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

// The whole text has to be a number, so "35" sets a bound while "35岁" or an empty box sets none.
// In that case bound is 0 and must not be used; the return value tells the two apart.
bool frmCFList::AgeBound(const QString& text, double& bound)
{
    QString t = rt::Trim(text);
    t.remove(u',');
    bool ok = false;
    bound = t.toDouble(&ok);
    return ok && !t.isEmpty();
}

double frmCFList::AgeYears(const QString& storedAge) { return rt::Val(rt::Trim(storedAge)); }

QString frmCFList::QueryCondition() const
{
    QStringList parts;
    // This term is always present, so the joined condition is never empty. It keeps out rows with
    // visit number 0.
    parts << QStringLiteral("visit_no>0");
    const QString scope = glbPublic::gQueryLevel;
    // Level "1" limits the query to the user's department and "2" adds no limit. Every other
    // value, an empty one included, falls back to the user's own prescriptions.
    if (scope == u"1")
        parts << QStringLiteral("order_dept=") + textLiteral(glbPublic::gUserDeptCode);
    else if (scope != u"2")
        parts << QStringLiteral("operator=") + textLiteral(glbPublic::gUserName);
    // The times stretch the range over whole days: the same date in both boxes covers 00:00:00 to
    // 23:59:59 of that day.
    parts << QStringLiteral("Visit_date between ") +
                 dateLiteral(QDateTime(dtStart->value().date(), QTime(0, 0))) + QStringLiteral(" and ") +
                 dateLiteral(QDateTime(dtEnd->value().date(), QTime(23, 59, 59)));
    // A box holding only blanks counts as empty and adds no term. A filled one is compared for
    // equality, so part of a name finds nothing.
    if (!rt::Trim(txtName->text()).isEmpty())
        parts << QStringLiteral("Name=") + textLiteral(txtName->text());
    if (!rt::Trim(cboSex->currentText()).isEmpty())
        parts << QStringLiteral("Sex=") + textLiteral(cboSex->currentText());
    if (!rt::Trim(txtRegistNo->text()).isEmpty())
        parts << QStringLiteral("Regist_NO=") + textLiteral(rt::Trim(txtRegistNo->text()));
    return parts.join(QStringLiteral(" and "));
}

void frmCFList::CmdQuery_Click()
{
    auto& g = *vsFa;
    // Old results go before the query runs, so a failed query does not leave them looking like the
    // answer.
    g.setRows(1);
    try {
        Common::LoadGlobalParameters();
        const RecordsetPtr rs = glbPublic::SelectPrescMasters(QueryCondition());
        // A null recordset is turned into an exception so that it reaches the user through the
        // same catch as other errors.
        if (!rs)
            throw platform::automation::Error(0, kSource, QStringLiteral("处方读取失败"));
        double low = 0, high = 0;
        const bool hasLow = AgeBound(txtAge1->text(), low);
        const bool hasHigh = AgeBound(txtAge2->text(), high);
        const QColor blue(0, 0, 255);
        for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
            const double age = AgeYears(rs->text(QStringLiteral("Age")));
            // Both bounds are inclusive and each works alone: with 30 and 40, "40岁" stays and
            // "41岁" is skipped. The continue still runs moveNext in the loop header.
            if ((hasLow && age < low) || (hasHigh && age > high))
                continue;
            // The old row count is the index of the appended row; the first hit goes to row 1,
            // below the headings.
            const int r = g.rows();
            g.setRows(r + 1);
            g.setRow(r);
            g.setTextMatrix(r, 0, rs->text(QStringLiteral("Presc_no")));
            g.setTextMatrix(r, 1, rs->text(QStringLiteral("patient_id")));
            g.setTextMatrix(r, 2, rs->text(QStringLiteral("Regist_NO")));
            g.setTextMatrix(r, 3, rs->text(QStringLiteral("Name")));
            g.setTextMatrix(r, 4, rs->text(QStringLiteral("Sex")));
            g.setTextMatrix(r, 5, rs->text(QStringLiteral("Age")));
            g.setTextMatrix(r, 6, Queue::DateText(rs->text(QStringLiteral("visit_date")),
                                                  QStringLiteral("yyyy年MM月dd日 HH:mm")));
            g.setTextMatrix(r, 7, glbPublic::GetDeptName(rs->text(QStringLiteral("order_dept"))));
            g.setTextMatrix(r, 8, rs->text(QStringLiteral("Operator")));
            g.setTextMatrix(r, 9, rs->text(QStringLiteral("Total_Costs")));
            if (rs->text(QStringLiteral("prescFlag")) == u"T")
                g.setCellForeColor(r, 0, r, 9, blue);
        }
        // Only the heading row is left. The test comes after the age check, so the message also
        // appears when the database found rows but the ages ruled them all out.
        if (g.rows() == 1)
            seams::messageBox(this, seams::Icon::Information, QStringLiteral("提示"), QStringLiteral("没有处方数据！"));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmCFList::vsFa_DblClick()
{
    const int r = vsFa->row();
    // Row 0 is the heading and opens nothing.
    if (r < 1 || r >= vsFa->rows())
        return;
    QString no = vsFa->textMatrix(r, 0);
    if (rt::Trim(no).isEmpty())
        return;
    // The dialog lives on the stack and is filled before it is shown; showModal must not return
    // until it is closed.
    frmCFShow show(this);
    show.ShowSinglePresc(no);
    seams::showModal(&show);
}
