/*
 * Builds and fills the dialog that shows one receipt. The constructor lays out empty boxes and the
 * grid; the first show, or a direct Form_Load, then shapes the grid, reads the class list into
 * ItemClasses and reads the receipt, whose lines look up their class name in that list. RcptNo has
 * to be set before that, since it is the key for both the master row and the detail lines. The two
 * reading steps each catch and report their own errors, so a failed class list leaves class names
 * blank but the receipt still appears.
 */
#include "workstation/statistics/frmchargede.h"

#include "platform/automation/error.h"
#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/data/recordset.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/keys.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/format.h"
#include "workstation/core/caches.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/data/druglookup.h"
#include "workstation/statistics/statrecords.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rt = platform::runtime;
using namespace statistics;

// The section after the semicolon applies to negative amounts: 1234.5 shows as ￥1,234.50 and
// -1234.5 as (￥1,234.50).
const QString frmChargeDe::AmountFormat = QStringLiteral("￥###,##0.00;(￥###,##0.00)");

namespace {

// Columns 0 to 29, one for each caption in kInvoiceFormat; LoadReceipt also takes the last column
// from it when it colours a row.
constexpr int kCols = 30;

// A caption's position is its column number, and LoadReceipt addresses columns by number, so
// inserting one here shifts those after it, and the widths, formats and hidden range in
// InitInvoiceGrid no longer fit. The leading <, ^ or > sets left, centre or right alignment.
const char kInvoiceFormat[] =
    "^类别|<项目名称|<批次|<规格|<单位|>单价|>数量|<执行科室|>小计费用|价表分类|开单科室|开单医生|代码|收据费用分类|"
    "剂数|15|16|17|18|费率|20|21|22|23|24|25|26|27|>实收费用|^医保";

QLineEdit* readOnlyBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    return box;
}

// The amount in the boxes' format, its text red when below zero.
void showAmount(QLineEdit* box, rt::Currency value)
{
    box->setText(rt::Format(value, frmChargeDe::AmountFormat));
    QPalette p = box->palette();
    // The second branch sets the style's normal text colour instead of leaving the palette alone,
    // so a box that was red goes back to normal when it gets an amount of zero or more.
    p.setColor(QPalette::Text, value.raw < 0 ? QColor(Qt::red) : box->style()->standardPalette().color(QPalette::Text));
    box->setPalette(p);
}

}  // namespace

frmChargeDe::frmChargeDe(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChargeDe"));
    setWindowTitle(QStringLiteral("门诊收据查询"));
    using platform::desktop::twipsToPixelsX;
    using platform::desktop::twipsToPixelsY;
    resize(twipsToPixelsX(11910, this), twipsToPixelsY(7005, this));

    txtPatientID = readOnlyBox(this);
    lblToDay = new QLabel(QStringLiteral("年月日"), this);
    lblRcptNo = new QLabel(this);
    txtName = readOnlyBox(this);
    cboCharge = readOnlyBox(this);
    txtDoctor = readOnlyBox(this);
    txtDept = readOnlyBox(this);
    vfgInvoice = new platform::desktop::Grid(this);
    vfgInvoice->setObjectName(QStringLiteral("vfgInvoice"));
    txtCosts = readOnlyBox(this);
    txtCharges = readOnlyBox(this);
    lblMedical = new QLabel(QStringLiteral("医保自付"), this);
    maskMedical = readOnlyBox(this);
    lblPayWay = new QLabel(this);
    cboPayWay = new QLineEdit(this);
    txtPay = new QLineEdit(this);
    lblChange = new QLabel(this);
    cmdExit = new QPushButton(QStringLiteral("退出(F12)"), this);
    // As the dialog's default button it also answers Enter, so Enter closes the window.
    cmdExit->setDefault(true);
    connect(cmdExit, &QPushButton::clicked, this, &frmChargeDe::cmdExit_Click);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("病人ID:"), this));
    top->addWidget(txtPatientID);
    top->addStretch();
    top->addWidget(lblToDay);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("收据号:"), this));
    top->addWidget(lblRcptNo);

    auto* patient = new QGroupBox(QStringLiteral("就诊病人"), this);
    auto* pl = new QGridLayout(patient);
    pl->addWidget(new QLabel(QStringLiteral("姓名"), patient), 0, 0);
    pl->addWidget(txtName, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("费别"), patient), 0, 2);
    pl->addWidget(cboCharge, 0, 3);
    auto* doctor = new QGroupBox(QStringLiteral("开单医生"), this);
    auto* dl = new QGridLayout(doctor);
    dl->addWidget(new QLabel(QStringLiteral("开单医生"), doctor), 0, 0);
    dl->addWidget(txtDoctor, 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("开单科室"), doctor), 0, 2);
    dl->addWidget(txtDept, 0, 3);
    auto* groups = new QHBoxLayout;
    groups->addWidget(patient);
    groups->addWidget(doctor);

    vfgInvoice->setMinimumHeight(twipsToPixelsY(3945, this));

    auto* strip = new QGridLayout;
    // Each pair is a caption and its box; the loop puts pair i in column i, the caption in row 0
    // and the box in row 1.
    const QList<QPair<QWidget*, QWidget*>> fields = {
        {new QLabel(QStringLiteral("总计"), this), txtCosts},   {new QLabel(QStringLiteral("实收"), this), txtCharges},
        {lblMedical, maskMedical},                              {lblPayWay, cboPayWay},
        {new QLabel(QStringLiteral("支付金额"), this), txtPay}, {new QLabel(QStringLiteral("找零"), this), lblChange},
    };
    for (int i = 0; i < fields.size(); ++i) {
        strip->addWidget(fields[i].first, 0, i);
        strip->addWidget(fields[i].second, 1, i);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(groups);
    layout->addWidget(vfgInvoice, 1);
    layout->addLayout(strip);
    layout->addLayout(bottom);
}

void frmChargeDe::showEvent(QShowEvent* event)
{
    // Form_Load sets loaded_ itself, so a direct call before the first show counts too and showing
    // the dialog does not read the receipt a second time.
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmChargeDe::keyPressEvent(QKeyEvent* event)
{
    if (platform::desktop::keyCode(event) == platform::desktop::key::F12) {
        cmdExit_Click();
        return;
    }
    if (platform::desktop::keyCode(event) == platform::desktop::key::Escape)
        return;  // the form has no cancel button: Esc does not close it
    QDialog::keyPressEvent(event);
}

void frmChargeDe::cmdExit_Click()
{
    try {
        close();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmChargeDe::Form_Load()
{
    // Set before the work starts, so a load that fails is not repeated at a later show.
    loaded_ = true;
    lblMedical->setVisible(true);
    maskMedical->setVisible(true);
    maskMedical->setEnabled(true);
    lblPayWay->setText(QStringLiteral("其它支付方式"));
    // The order matters: LoadReceipt writes into the columns shaped here and resolves class codes
    // through ItemClasses, which LoadItemClasses fills.
    InitInvoiceGrid();
    LoadItemClasses();
    LoadReceipt();
}

void frmChargeDe::InitInvoiceGrid()
{
    auto& g = *vfgInvoice;
    g.setFormatString(QString::fromUtf8(kInvoiceFormat));
    g.setCols(kCols);
    g.setRows(2);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setEditable(false);
    // Pairs of column and width in twips, for the twelve columns that stay visible.
    const int widths[][2] = {{0, 600},  {1, 2500}, {2, 800},  {3, 1300}, {4, 600},   {5, 1000},  {6, 600},
                             {7, 1200}, {8, 1000}, {14, 400}, {28, 1000}, {29, 1050}};
    for (const auto& w : widths)
        g.setColWidth(w[0], w[1]);
    g.setCellAlignment(0, 0, 0, 8, Qt::AlignCenter);
    g.setColFormat(5, QStringLiteral("#,##0.00##"));
    g.setColFormat(6, QStringLiteral("#,##0.00"));
    g.setColFormat(8, QStringLiteral("#,###0.00"));
    // Leaves 0 to 8, 14, 28 and 29 in view. LoadReceipt still fills 9, 10 and 11, so their values
    // can be read from the grid although the user does not see them.
    for (int c = 9; c <= 27; ++c)
        g.setColHidden(c, c != 14);
}

void frmChargeDe::LoadItemClasses()
{
    // Emptied first so that a repeated Form_Load does not append the classes twice.
    ItemClasses.clear();
    platform::data::RecordsetPtr rs;
    try {
        auto items = platform::automation::createObject(u"QUILLET.PriceItems");
        rs = recordsetOf(items->call(u"FindAll"));
        if (rs->isOpen() && !rs->eof()) {
            // The field positions are looked up once, ahead of the loop, and reused for each row.
            const int name = requireField(*rs, QStringLiteral("class_name"));
            const int code = requireField(*rs, QStringLiteral("Class_Code"));
            ItemClasses.reserve(rs->recordCount());
            for (; !rs->eof(); rs->moveNext())
                ItemClasses.append({textOf(rs->value(name)), textOf(rs->value(code))});
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

QString frmChargeDe::GetItemClassName(const QString& code) const
{
    for (const ItemClass& c : ItemClasses)
        if (c.Code == code)
            return c.Name;
    return {};
}

// Reads the master row first and goes on to payments and lines only when it exists; without it the
// boxes stay as they were and the grid keeps the empty row from InitInvoiceGrid. The recordsets
// are declared outside the try so that the catch block can close them.
void frmChargeDe::LoadReceipt()
{
    platform::data::RecordsetPtr master, detail, payments;
    try {
        auto masterService = platform::automation::createObject(u"Wendrake.OutpRcptMaster");
        auto detailService = platform::automation::createObject(u"Wendrake.OutpChargeDetail");
        auto paymentService = platform::automation::createObject(u"Wendrake.OutpPaymentsMoney");

        master = recordsetOf(masterService->call(u"Find", RcptNo));
        if (master->isOpen() && !master->eof()) {
            const Row m(*master);
            if (!rt::Trim(m.text(u"patient_id")).isEmpty())
                txtPatientID->setText(m.text(u"patient_id"));
            txtName->setText(m.text(u"Name"));
            cboCharge->setText(m.text(u"charge_type"));
            showAmount(txtCosts, m.money(u"Total_Costs"));
            showAmount(txtCharges, m.money(u"total_charges"));

            const QString rcptNo = m.text(u"Rcpt_No");
            payments = recordsetOf(paymentService->call(u"Find", rt::Trim(rcptNo)));
            // Insurance money (医保) goes to its own box as payment less refund, so 100 paid and 20
            // refunded shows ￥80.00. Any other type fills the payment boxes, with the refund as
            // the change; a further such row overwrites them, so the last one read stays.
            for (; payments->isOpen() && !payments->eof(); payments->moveNext()) {
                const Row p(*payments);
                const QString kind = p.text(u"money_type");
                if (kind == QStringLiteral("医保")) {
                    maskMedical->setText(rt::Format(p.money(u"payment_amount") - p.money(u"refunded_amount"),
                                                    AmountFormat));
                } else {
                    cboPayWay->setText(kind);
                    showAmount(txtPay, p.money(u"payment_amount"));
                    lblChange->setText(p.text(u"refunded_amount"));
                }
            }
            // These two are built as ordinary line edits, not through readOnlyBox, and are locked
            // here.
            cboPayWay->setReadOnly(true);
            txtPay->setReadOnly(true);
            lblRcptNo->setText(rcptNo);
            lblToDay->setText(QStringLiteral("就诊:") + rt::Format(m.date(u"visit_date"), QStringLiteral("yyyy年mm月dd日")));
            // Everything wanted from m has been read by now: it was built on this recordset and is
            // not used after the close.
            master->close();

            detail = recordsetOf(detailService->call(u"Find", RcptNo));
            auto& g = *vfgInvoice;
            // Drops the blank row and leaves the header as row 0, so line is both the number of
            // lines read and the grid row. A receipt without lines ends with the header alone.
            g.setRows(1);
            int line = 0;
            for (; detail->isOpen() && !detail->eof(); detail->moveNext()) {
                const Row d(*detail);
                ++line;
                g.setRows(line + 1);
                // The boxes above the grid take doctor and department from the first line; the
                // hidden columns 10 and 11 hold them for each line.
                if (line == 1) {
                    txtDoctor->setText(d.text(u"order_doctor"));
                    txtDept->setText(glbPublic::GetDeptName(d.text(u"order_dept")));
                }
                const QString itemClass = d.text(u"item_class");
                g.setTextMatrix(line, 0, GetItemClassName(itemClass));
                g.setTextMatrix(line, 1, d.text(u"item_name"));
                g.setTextMatrix(line, 2, d.text(u"Batch_No"));
                g.setTextMatrix(line, 3, d.text(u"package"));
                g.setTextMatrix(line, 4, d.text(u"Package_Unit"));
                const double packageSpec = d.number(u"Package_Spec");
                // Converts from single units to packages: with Price 0.5, Package_Spec 24 and
                // Amount 48 the line shows a price of 12.00 and a quantity of 2, and price times
                // quantity is unchanged.
                g.setTextMatrix(line, 5, rt::Format(d.number(u"Price") * packageSpec, QStringLiteral("###0.00##")));
                // Dividing a double by zero gives infinity or NaN, not an exception, so the error
                // is raised by hand. The catch block below then reports it: earlier lines stay in
                // the grid, this one stays partly filled and later ones are not read.
                if (packageSpec == 0)
                    throw platform::automation::Error(11, QStringLiteral("除数为零"), QStringLiteral("frmChargeDe"));
                g.setTextMatrix(line, 6, rt::CStr(d.number(u"Amount") / packageSpec));
                g.setTextMatrix(line, 7, glbPublic::GetDeptName(d.text(u"performed_by")));
                const double costs = d.number(u"costs");
                g.setTextMatrix(line, 8, rt::CStr(costs));
                g.setTextMatrix(line, 9, itemClass);
                g.setTextMatrix(line, 10, d.text(u"order_dept"));
                g.setTextMatrix(line, 11, d.text(u"order_doctor"));
                g.setTextMatrix(line, 14, d.text(u"Repetition"));
                // Multiplied as Currency, not as double, so binary fractions do not enter the
                // result: Charges 12.50 with Repetition 3 gives 37.5.
                g.setTextMatrix(line, 28, rt::CStr(d.money(u"Charges") * rt::CCur(d.number(u"Repetition"))));
                DrugMedicareInfo info;
                // The insurance cell stays empty when the lookup answers false.
                if (glbPublic::GetDrugMedicareClass(d.text(u"item_code"), d.text(u"item_Spec"), info))
                    g.setTextMatrix(line, 29, info.MedicareClass);
                // A negative line turns red across all thirty columns, the same signal showAmount
                // gives in the boxes.
                if (costs < 0)
                    g.setCellForeColor(line, 0, line, kCols - 1, Qt::red);
            }
        }
        // Reached without a master row as well, so closeQuietly is also handed pointers that were
        // never set.
        closeQuietly(detail);
        closeQuietly(payments);
        closeQuietly(master);
    } catch (...) {
        closeQuietly(detail);
        closeQuietly(payments);
        closeQuietly(master);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}
