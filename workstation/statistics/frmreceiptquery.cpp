/*
 * Searches receipts by the fields at the top and lists them, coloured by class, in a grid that
 * leads to one receipt's detail. The first show runs Form_Load, which fills the charge types, sets
 * both dates to today and shapes the grid. On a query, QueryCall turns the fields into a procedure
 * call, the gateway runs it, and FillReceiptGrid writes one row per record, asking ReceiptColour
 * for its colour. Column 0 carries the receipt number, which OpenSelectedReceipt hands to a
 * frmChargeDe. Events are processed while the grid fills, so cmdQuery_Click disables the button
 * and the grid meanwhile.
 */
#include "workstation/statistics/frmreceiptquery.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/desktop/colors.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/shell/frmwait.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/statistics/frmchargede.h"
#include "workstation/statistics/scope.h"
#include "workstation/statistics/statisticssql.h"
#include "workstation/statistics/statprocedures.h"
#include "workstation/statistics/statrecords.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace statistics;
namespace desk = platform::desktop;
namespace rt = platform::runtime;
namespace seams = platform::seams;

frmReceiptQuery::frmReceiptQuery(QWidget* parent) : QWidget(parent)
{
    RegisterStatisticsProcedures();
    setObjectName(QStringLiteral("frmReceiptQuery"));
    setWindowTitle(QStringLiteral("收据查询"));
    resize(desk::twipsToPixelsX(12500, this), desk::twipsToPixelsY(7500, this));

    // The widgets start as children of the window and move to a group box when they are added to
    // that box's layout; Qt's parent tree owns them, so nothing is deleted by hand.
    txtPatientName = new QLineEdit(this);
    txtPatientNameSpell = new QLineEdit(this);
    cboChargeType = new QComboBox(this);
    txtUnit = new QLineEdit(this);
    txtReceiptNumber = new QLineEdit(this);
    lblReceiper = new QLabel(QStringLiteral("医生姓名"), this);
    txtReceiperNumber = new QLineEdit(this);
    mskStartDate = new desk::DatePicker(this);
    mskEndDate = new desk::DatePicker(this);
    cmdQuery = new QPushButton(QStringLiteral("(&Q)查询"), this);
    cmdQuit = new QPushButton(QStringLiteral("(&X)退出"), this);
    vfgReceipt = new desk::Grid(this);
    vfgReceipt->setObjectName(QStringLiteral("vfgReceipt"));

    auto* patient = new QGroupBox(QStringLiteral("就诊病人"), this);
    auto* pl = new QGridLayout(patient);
    pl->addWidget(new QLabel(QStringLiteral("姓名"), patient), 0, 0);
    pl->addWidget(txtPatientName, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("姓名拼音"), patient), 0, 2);
    pl->addWidget(txtPatientNameSpell, 0, 3);
    pl->addWidget(new QLabel(QStringLiteral("费别"), patient), 1, 0);
    pl->addWidget(cboChargeType, 1, 1);
    pl->addWidget(new QLabel(QStringLiteral("合同单位"), patient), 1, 2);
    pl->addWidget(txtUnit, 1, 3);
    auto* receipt = new QGroupBox(QStringLiteral("收据内容"), this);
    auto* rl = new QGridLayout(receipt);
    rl->addWidget(new QLabel(QStringLiteral("收据号"), receipt), 0, 0);
    rl->addWidget(txtReceiptNumber, 0, 1);
    rl->addWidget(lblReceiper, 1, 0);
    rl->addWidget(txtReceiperNumber, 1, 1);
    auto* dates = new QGroupBox(QStringLiteral("收据日期"), this);
    auto* dl = new QGridLayout(dates);
    dl->addWidget(new QLabel(QStringLiteral("起使日期"), dates), 0, 0);
    dl->addWidget(mskStartDate, 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("截止日期"), dates), 1, 0);
    dl->addWidget(mskEndDate, 1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdQuery);
    buttons->addWidget(cmdQuit);
    auto* panel = new QHBoxLayout;
    panel->addWidget(patient);
    panel->addWidget(receipt);
    panel->addWidget(dates);
    panel->addLayout(buttons);

    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("注: 收据分类"), this));
    // These are the colours ReceiptColour returns; a change in one place has to be made in the
    // other or the legend no longer matches the rows.
    const struct {
        QColor colour;
        const char* caption;
    } swatches[] = {
        {desk::oleColor(desk::syscolor::Highlight), "交费"},
        {QColor(255, 0, 0), "红票"},
        {QColor(0, 128, 0), "退费收据"},
        {QColor(128, 128, 128), "作废收据"},
    };
    for (const auto& s : swatches) {
        auto* pic = new QLabel(this);
        pic->setFixedSize(16, 16);
        pic->setAutoFillBackground(true);
        QPalette p = pic->palette();
        p.setColor(QPalette::Window, s.colour);
        pic->setPalette(p);
        legend->addWidget(pic);
        legend->addWidget(new QLabel(QString::fromUtf8(s.caption), this));
    }
    legend->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addLayout(legend);
    layout->addWidget(vfgReceipt, 1);

    connect(cmdQuery, &QPushButton::clicked, this, &frmReceiptQuery::cmdQuery_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmReceiptQuery::cmdQuit_Click);
    connect(vfgReceipt, &desk::Grid::dblClick, this, &frmReceiptQuery::OpenSelectedReceipt);
    // Key presses go to the grid while it has the focus, not to this window, so Enter is caught
    // with a filter.
    vfgReceipt->installEventFilter(this);
}

void frmReceiptQuery::showEvent(QShowEvent* event)
{
    // Form_Load resets the dates and empties the grid, so it must not run again when the window is
    // hidden and shown once more.
    if (!loaded_)
        Form_Load();
    QWidget::showEvent(event);
}

bool frmReceiptQuery::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == vfgReceipt && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OpenSelectedReceipt();
            // Answering true stops the key here, so the grid does not handle the same Enter as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmReceiptQuery::Form_Load()
{
    loaded_ = true;
    platform::data::RecordsetPtr rs;
    try {
        auto types = platform::automation::createObject(u"Quillet.ChargeTypes");
        rs = recordsetOf(types->call(u"FindAll"));
        // Scope "0" limits the user to receipts under their own name, so the doctor's name box and
        // its label are hidden; QueryCall makes the same test when it picks the name.
        const bool others = QueryScope() != u"0";
        txtReceiperNumber->setVisible(others);
        lblReceiper->setVisible(others);
        cboChargeType->clear();
        if (rs->isOpen() && !rs->eof()) {
            const int field = requireField(*rs, QStringLiteral("charge_type_name"));
            for (; !rs->eof(); rs->moveNext())
                cboChargeType->addItem(textOf(rs->value(field)));
        }
        // An empty combo box selects the first item added to it, so the selection is cleared to
        // start with none.
        cboChargeType->setCurrentIndex(-1);
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    // Placed after the catch block, so the dates and the grid are set up even when the charge
    // types could not be read.
    mskStartDate->setValue(QDate::currentDate());
    mskEndDate->setValue(QDate::currentDate());
    InitReceiptGrid();
}

void frmReceiptQuery::InitReceiptGrid()
{
    auto& g = *vfgReceipt;
    // FillReceiptGrid writes its cells in this column order, and the receipt number must stay in
    // column 0 for OpenSelectedReceipt.
    g.setFormatString(QStringLiteral("<收据号|<姓名|<身份|<费别|<就诊日期|>总费用|>应收费用|<开单医生"));
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setEditable(false);
    g.setCellAlignment(0, 0, 0, 7, Qt::AlignCenter);
    const int widths[] = {2000, 1600, 1600, 900, 2100, 2400, 1400, 1200};
    for (int c = 0; c < 8; ++c)
        g.setColWidth(c, widths[c]);
}

QString frmReceiptQuery::QueryCall() const
{
    const QDateTime start = mskStartDate->value();
    const QDateTime end = mskEndDate->value();
    // With scope "0" the user's own name is used whatever the hidden box contains; otherwise the
    // typed name, which may be empty.
    const QString doctor = QueryScope() == u"0" ? glbPublic::gUserName : txtReceiperNumber->text().trimmed();
    // The arguments are positional, so their order must not change. The end date gets the time
    // 23:59:59 so that the whole last day counts: with both dates on the same day the range still
    // covers that day. An invalid date and an empty field both go in as empty strings.
    const QStringList args = {
        start.isValid() ? start.date().toString(QStringLiteral("yyyy-MM-dd")) : QString(),
        end.isValid() ? end.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59") : QString(),
        glbPublic::gUserDeptCode,
        doctor,
        txtPatientName->text().trimmed(),
        txtPatientNameSpell->text().trimmed(),
        txtReceiptNumber->text().trimmed(),
    };
    return StatisticsSql::receiptQueryCall(args);
}

// The tests run in turn and a later match overrides an earlier one, so their order is the
// priority. State "0" gives the highlight colour for a total of 50 and red for -50; state "2"
// gives green for 50, red for -50 and previous for 0; state "1" ends grey whatever the total.
QColor frmReceiptQuery::ReceiptColour(const QString& state, double totalCosts, const QColor& previous)
{
    QColor colour = previous;
    if (state == u"0")
        colour = desk::oleColor(desk::syscolor::Highlight);
    if (state == u"2" && totalCosts < 0)
        colour = QColor(255, 0, 0);
    if (totalCosts < 0)
        colour = QColor(255, 0, 0);
    if (state == u"2" && totalCosts > 0)
        colour = QColor(0, 128, 0);
    if (state == u"1")
        colour = QColor(128, 128, 128);
    return colour;
}

void frmReceiptQuery::cmdQuery_Click()
{
    platform::data::RecordsetPtr rs;
    // FillReceiptGrid processes events, so without these two lines a click could start a second
    // query or open a receipt from a half-filled grid. Both are enabled again after the catch
    // block, so an error does not leave them locked.
    cmdQuery->setEnabled(false);
    vfgReceipt->setEnabled(false);
    try {
        auto gateway = platform::automation::createObject(u"Quillet.SQLExcute");
        QString call = QueryCall();
        rs = recordsetOf(gateway->call(u"ExecuteProcedure", call));
        const qint64 count = rs->isOpen() ? rs->recordCount() : 0;
        // Going down to the header first discards the old rows, so no text or colour of the last
        // result carries over. Then room is made for the whole result: three records give four
        // rows.
        vfgReceipt->setRows(1);
        vfgReceipt->setRows(int(count) + 1);
        FillReceiptGrid(*rs);
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    cmdQuery->setEnabled(true);
    vfgReceipt->setEnabled(true);
}

// Fills the rows from 1 up and leaves the grid with just the rows written. Errors are passed on to
// cmdQuery_Click, which closes the recordset and reports them.
void frmReceiptQuery::FillReceiptGrid(platform::data::Recordset& rs)
{
    auto progress = std::make_unique<frmProgWait>();
    const qint64 count = rs.isOpen() ? rs.recordCount() : 0;
    // The count is capped before the cast, so a larger one cannot overflow 32 bits.
    progress->SetMaxMin(1, qint32(std::min<qint64>(count, INT32_MAX - 1)));
    progress->show();
    progress->repaint();
    auto& g = *vfgReceipt;
    int i = 1;
    try {
        for (; rs.isOpen() && !rs.eof(); rs.moveNext(), ++i) {
            const Row r(rs);
            g.setRow(i);
            const double total = r.number(u"Total_Costs");
            // Passed as the fallback, so a receipt that matches no colour rule keeps the grid's
            // ordinary text colour.
            const QColor normal = g.palette().color(QPalette::Text);
            g.setCellForeColor(i, 0, i, 6, ReceiptColour(textOf(r.value(u"State_flag")), total, normal));
            g.setTextMatrix(i, 0, r.text(u"Rcpt_No"));
            g.setTextMatrix(i, 1, r.text(u"Name"));
            g.setTextMatrix(i, 2, textOf(r.value(u"Inentity")));
            g.setTextMatrix(i, 3, textOf(r.value(u"charge_type")));
            g.setTextMatrix(i, 4, rt::Format(r.date(u"visit_date"), QStringLiteral("yyyy-mm-dd hh:mm:ss")));
            g.setTextMatrix(i, 5, rt::Format(total, QStringLiteral("#,##0.00")));
            g.setTextMatrix(i, 6, rt::Format(r.number(u"total_charges"), QStringLiteral("#,##0.00")));
            g.setTextMatrix(i, 7, textOf(r.value(u"order_doctor")).trimmed());
            progress->frmRefresh(i);
            // Lets the windows repaint between rows; otherwise the progress would not be seen to
            // move during a long fill.
            QApplication::processEvents();
        }
    } catch (...) {
        // i is the row being written when the error came, so keeping i rows drops it and leaves
        // the header with the finished ones: an error while writing row 4 leaves rows 0 to 3.
        g.setRows(i);
        throw;
    }
    // i is now one past the last row written, which equals the row count with the header: three
    // records end with i at 4.
    g.setRows(i);
}

void frmReceiptQuery::OpenSelectedReceipt()
{
    const int row = vfgReceipt->row();
    // Row 0 is the header, so a double-click there, or Enter in an empty grid, opens nothing.
    if (row < 1 || row >= vfgReceipt->rows())
        return;
    // A new dialog is made each time, because an instance loads only at its first show. RcptNo is
    // set before showModal, since showing the dialog is what reads the receipt.
    frmChargeDe detail;
    detail.RcptNo = vfgReceipt->textMatrix(row, 0);
    seams::OverrideCursor hourglass;
    seams::showModal(&detail);
}

void frmReceiptQuery::cmdQuit_Click()
{
    close();
}
