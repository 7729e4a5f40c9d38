/*
 * Seeds receipts, payments, charge lines and a drug record, loads the receipt form on one receipt
 * number and checks what its boxes and fee grid show. The fixture's load sets RcptNo and calls
 * Form_Load directly, so most tests read the filled controls without showing a window. The key
 * tests show the form, because they check that a key hides it. Errors raised while loading are
 * read from the session's recorded messages.
 */
#include "workstation/statistics/frmchargede.h"

#include "platform/desktop/grid.h"
#include "statfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class ChargeDe : public stattest::StatTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since run needs the databases it prepares. R1 carries the
        // full case with payments and three lines, R2 has a blank patient number and neither
        // payments nor lines, and the second of R3's three lines has a package size of 0.
        StatTest::SetUp();
        run("outpbill",
            "insert into OUTP_RCPT_MASTER (Rcpt_No, Patient_Id, name, charge_type, visit_date, total_costs, "
            "total_charges, State_Flag) values ('R1', 'P001', '张三', '自费', '2026-03-05 09:30:00', 140.5, -20, 0),"
            " ('R2', '  ', '李四', '医保', '2026-03-06 10:00:00', 1, 1, 0),"
            " ('R3', 'P003', '王五', '自费', '2026-03-06 10:00:00', 1, 1, 0);"
            "insert into outp_payments_money values ('R1', '现金', 1, 10, 0), ('R1', '医保', 2, 80, 10),"
            " ('R1', '医保', 3, 50, 20), ('R1', '支票', 4, -12.5, 1.5);"
            "insert into outp_charge_detail (visit_date, rcpt_no, rcpt_sno, item_class, item_code, item_name, "
            "item_spec, batch_no, package_spec, package_unit, repetition, performed_by, amount, price, order_dept, "
            "order_doctor, costs, charges, package) values"
            " ('2026-03-05 09:30:00', 'R1', 1, 'A', 'Y001', '阿莫西林', '0.25g*24', 'B1', '20', '盒', 1, '0201', 60, "
            "0.5, '0101', '王医生', 30, 30, '0.25g*24'),"
            " ('2026-03-05 09:30:00', 'R1', 2, 'E', 'T01', '换药', '', '', '1', '次', 3, '0999', 2, 5, '0199', "
            "'李医生', -10, -2, '次'),"
            " ('2026-03-05 09:30:00', 'R1', 3, 'Z', 'T02', '注射', '', '', '1', '次', 1, '0102', 1, 120.5, '0102', "
            "'李医生', 120.5, 120.5, '次'),"
            " ('2026-03-06 10:00:00', 'R3', 1, 'A', 'Y001', '阿莫西林', '0.25g*24', 'B1', '20', '盒', 1, '0201', 60, "
            "0.5, '0101', '王医生', 30, 30, '盒'),"
            " ('2026-03-06 10:00:00', 'R3', 2, 'A', 'Y001', '阿莫西林', '0.25g*24', 'B1', '0', '盒', 1, '0201', 60, "
            "0.5, '0101', '王医生', 30, 30, '盒'),"
            " ('2026-03-06 10:00:00', 'R3', 3, 'A', 'Y001', '阿莫西林', '0.25g*24', 'B1', '20', '盒', 1, '0201', 60, "
            "0.5, '0101', '王医生', 30, 30, '盒');");
        run("phamstorenew",
            "insert into Pham_Basic_info (Pham_Code, Pham_Spec, pham_name, iNoPresc_Drug, MediCare_Class) values "
            "('Y001', '0.25g*24', '阿莫西林', '0', '甲类');");
    }

    std::unique_ptr<frmChargeDe> load(const QString& rcptNo)
    {
        // RcptNo has to be set before Form_Load, which loads the receipt it names.
        auto form = std::make_unique<frmChargeDe>();
        form->RcptNo = rcptNo;
        form->Form_Load();
        return form;
    }

    static bool red(const QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(Qt::red); }
};

}  // namespace

TEST_F(ChargeDe, ShowsTheReceiptItsPaymentsAndItsLines)
{
    auto f = load("R1");
    EXPECT_TRUE(session.messages().isEmpty()) << stattest::messageTexts(session).join("\n").toStdString();
    EXPECT_EQ(f->windowTitle(), "门诊收据查询");
    EXPECT_EQ(f->txtPatientID->text(), "P001");
    EXPECT_EQ(f->txtName->text(), "张三");
    EXPECT_EQ(f->cboCharge->text(), "自费");
    EXPECT_EQ(f->lblRcptNo->text(), "R1");
    EXPECT_EQ(f->lblToDay->text(), "就诊:2026年03月05日");
    EXPECT_EQ(f->txtCosts->text(), "￥140.50");
    EXPECT_FALSE(red(f->txtCosts));
    // A negative amount is shown in parentheses without a minus sign: -20 becomes (￥20.00), and
    // the box's text turns red.
    EXPECT_EQ(f->txtCharges->text(), "(￥20.00)");
    EXPECT_TRUE(red(f->txtCharges));
    // the last row of each kind: insurance 50 - 20, other payment the cheque
    EXPECT_EQ(f->maskMedical->text(), "￥30.00");
    EXPECT_EQ(f->cboPayWay->text(), "支票");
    EXPECT_EQ(f->txtPay->text(), "(￥12.50)");
    EXPECT_TRUE(red(f->txtPay));
    // The change is the last value of the cheque's row, 1.5. It is shown beside the -12.50 and not
    // taken off it, unlike the insurance amount, where the last value is subtracted.
    EXPECT_EQ(f->lblChange->text(), "1.5");
    EXPECT_TRUE(f->cboPayWay->isReadOnly());
    EXPECT_TRUE(f->txtPay->isReadOnly());
    // only the first line sets doctor and department
    EXPECT_EQ(f->txtDoctor->text(), "王医生");
    EXPECT_EQ(f->txtDept->text(), "内科");

    const auto& g = *f->vfgInvoice;
    ASSERT_EQ(g.rows(), 4);
    ASSERT_EQ(g.cols(), 30);
    EXPECT_EQ(g.textMatrix(0, 0), "类别");
    EXPECT_EQ(g.textMatrix(0, 29), "医保");
    struct Cell {
        int row, col;
        const char* shown;
    } cells[] = {
        {1, 0, "西药"}, {1, 1, "阿莫西林"}, {1, 2, "B1"},     {1, 3, "0.25g*24"}, {1, 4, "盒"},   {1, 5, "10.00"},
        {1, 6, "3.00"}, {1, 7, "西药房"},   {1, 8, "30.00"},  {1, 9, "A"},        {1, 10, "0101"}, {1, 11, "王医生"},
        {1, 14, "1"},   {1, 28, "30"},      {1, 29, "甲类"},  {2, 0, "治疗"},     {2, 7, ""},     {2, 8, "-10.00"},
        {2, 14, "3"},   {2, 28, "-6"},      {2, 29, ""},      {3, 0, ""},         {3, 5, "120.50"}, {3, 8, "120.50"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(g.displayText(c.row, c.col), QString::fromUtf8(c.shown)) << c.row << "," << c.col;
    for (int c = 0; c < 30; ++c) {
        EXPECT_EQ(g.cellForeColor(2, c), QColor(Qt::red)) << c;
        EXPECT_NE(g.cellForeColor(1, c), QColor(Qt::red)) << c;
    }
    // Columns 9 to 27 hold working values and are hidden, except column 14, the repetition.
    for (int c = 9; c <= 27; ++c)
        EXPECT_EQ(g.colHidden(c), c != 14) << c;
    EXPECT_EQ(g.colWidth(1), 2500);
}

TEST_F(ChargeDe, AnUnknownReceiptLeavesTheFormEmpty)
{
    auto f = load("NONE");
    EXPECT_TRUE(session.messages().isEmpty());
    for (QLineEdit* box : {f->txtPatientID, f->txtName, f->txtCosts, f->maskMedical, f->cboPayWay, f->txtPay})
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(f->lblToDay->text(), "年月日");
    // The grid keeps its two initial rows when no receipt is found. A receipt that exists but has
    // no lines, such as R2, leaves one row, the header.
    EXPECT_EQ(f->vfgInvoice->rows(), 2);
    EXPECT_EQ(f->lblPayWay->text(), "其它支付方式");
}

TEST_F(ChargeDe, BlankPatientAndNoPaymentsLeaveTheirFieldsEmpty)
{
    auto f = load("R2");
    EXPECT_TRUE(f->txtPatientID->text().isEmpty());
    EXPECT_EQ(f->txtName->text(), "李四");
    EXPECT_TRUE(f->maskMedical->text().isEmpty());
    EXPECT_TRUE(f->cboPayWay->text().isEmpty());
    EXPECT_TRUE(f->lblChange->text().isEmpty());
    EXPECT_EQ(f->vfgInvoice->rows(), 1);
}

TEST_F(ChargeDe, APackageSizeOfZeroEndsTheLoadingWithTheError)
{
    auto f = load("R3");
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    EXPECT_EQ(session.messages()[0].text, "除数为零");
    const auto& g = *f->vfgInvoice;
    // Three rows are the header, the good first line and the failing second; the third line is
    // never added. On the failing line column 5 is still filled, 0.5 × 0 = 0.00, and the division
    // 60 / 0 for column 6 raises the error, so that cell stays empty.
    ASSERT_EQ(g.rows(), 3);  // the failing line stays with the cells filled before the error
    EXPECT_EQ(g.textMatrix(2, 1), "阿莫西林");
    EXPECT_EQ(g.textMatrix(2, 5), "0.00");
    EXPECT_TRUE(g.textMatrix(2, 6).isEmpty());
}

TEST_F(ChargeDe, F12AndEnterClose)
{
    // A closed form cannot serve the next key, so each round loads and shows a new one.
    for (int key : {Qt::Key_F12, Qt::Key_Return}) {
        auto f = load("R2");
        f->show();
        ASSERT_TRUE(f->isVisible());
        QTest::keyClick(f.get(), Qt::Key(key));
        EXPECT_FALSE(f->isVisible()) << key;
    }
}

// F12 and Enter close the form wherever the focus is, the fee list included; Esc does not.
TEST_F(ChargeDe, KeysCloseFromEveryControlButEscape)
{
    struct Case {
        const char* focus;
        Qt::Key key;
        bool closes;
    } cases[] = {{"vfgInvoice", Qt::Key_F12, true},  {"vfgInvoice", Qt::Key_Return, true},
                 {"txtName", Qt::Key_F12, true},     {"txtName", Qt::Key_Return, true},
                 {"vfgInvoice", Qt::Key_Escape, false}, {"txtName", Qt::Key_Escape, false}};
    for (const Case& c : cases) {
        auto f = load("R1");
        // findChild looks controls up by object name, so the box is given the name that the cases
        // use.
        f->txtName->setObjectName("txtName");
        f->show();
        f->activateWindow();
        // Focus is only given within an active window; without this wait focusWidget could be null
        // or belong to another window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        auto* target = f->findChild<QWidget*>(QString::fromLatin1(c.focus));
        ASSERT_NE(target, nullptr);
        target->setFocus();
        // The key goes to the control that has the focus and not to the form, so the test covers
        // keys that a control might otherwise keep for itself.
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(f->isVisible(), !c.closes) << c.focus << " " << c.key;
    }
}

// Only the totals and the other payment show red below zero; the insurance amount does not.
TEST_F(ChargeDe, NetInsuranceBelowZeroIsNotRed)
{
    // The net insurance is 10 - 20 = -10, which takes the parentheses of a negative amount but not
    // the red text.
    run("outpbill",
        "insert into OUTP_RCPT_MASTER (Rcpt_No, Patient_Id, name, charge_type, visit_date, total_costs, "
        "total_charges, State_Flag) values ('R4', 'P004', '赵六', '医保', '2026-03-07 10:00:00', 1, 1, 0);"
        "insert into outp_payments_money values ('R4', '医保', 1, 10, 20);");
    auto f = load("R4");
    EXPECT_EQ(f->maskMedical->text(), "(￥10.00)");
    EXPECT_FALSE(red(f->maskMedical));
}

