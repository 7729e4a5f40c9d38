/*
 * Tests the receipt query window: its colour rules, the procedure call built from scope and input
 * boxes, the rows that call brings into the grid, and the detail dialog opened from a row. The
 * fixture seeds five receipts and opens windows on 5 March 2026, so the tests differ in scope, box
 * contents and events.
 */
#include "workstation/statistics/frmreceiptquery.h"

#include "platform/desktop/colors.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "statfixture.h"
#include "workstation/statistics/frmchargede.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using platform::desktop::Grid;
namespace desk = platform::desktop;

namespace {

class ReceiptQuery : public stattest::StatTest {
protected:
    void SetUp() override
    {
        StatTest::SetUp();
        // R1 to R3 lie on the queried day in department 0101, with states 0, 1 and 2. R4 falls at
        // midnight, one second past the end, and R5 belongs to another department. The blanks
        // around R1's doctor must not reach the grid.
        run("outpbill",
            "insert into OUTP_RCPT_MASTER (Rcpt_No, Patient_Id, name, name_phonetic, inentity, charge_type, "
            "visit_date, total_costs, total_charges, State_Flag) values"
            " ('R1', 'P1', '张三', 'ZS', '干部', '自费', '2026-03-05 09:00:00', 1234.5, 1200, 0),"
            " ('R2', 'P2', 'O''Neil', 'ON', '', '医保', '2026-03-05 10:00:00', -5, -5, 1),"
            " ('R3', 'P3', '王五', 'WW', '', '自费', '2026-03-05 11:00:00', 8, 8, 2),"
            " ('R4', 'P4', '赵六', 'ZL', '', '自费', '2026-03-06 00:00:00', 8, 8, 0),"
            " ('R5', 'P5', '钱七', 'QQ', '', '自费', '2026-03-05 12:00:00', 3, 3, 0);"
            "insert into outp_charge_detail (visit_date, rcpt_no, rcpt_sno, order_dept, order_doctor, costs) values"
            " ('2026-03-05 09:00:00', 'R1', 1, '0101', ' 王医生 ', 1),"
            " ('2026-03-05 10:00:00', 'R2', 1, '0101', '王医生', 1),"
            " ('2026-03-05 11:00:00', 'R3', 1, '0101', '李医生', 1),"
            " ('2026-03-06 00:00:00', 'R4', 1, '0101', '王医生', 1),"
            " ('2026-03-05 12:00:00', 'R5', 1, '0102', '王医生', 1);");
    }

    // The scope is set before the window is built, because the window shows or hides the doctor's
    // box by it. The dates come after Form_Load, since a freshly loaded window stands on today.
    std::unique_ptr<frmReceiptQuery> open(const QString& scope)
    {
        glbPublic::gQueryLevel = scope;
        auto w = std::make_unique<frmReceiptQuery>();
        w->Form_Load();
        w->mskStartDate->setValue(QDate(2026, 3, 5));
        w->mskEndDate->setValue(QDate(2026, 3, 5));
        return w;
    }
};

}  // namespace

// State 1 is grey whatever the total; in the other states a negative total is red. State 0 is then
// highlighted from zero up, and state 2 is green above zero. Whatever is left keeps the colour
// passed in, such as state 2 with 0.
TEST_F(ReceiptQuery, ColoursFollowTheRulesInOrder)
{
    const QColor previous(1, 2, 3);
    const QColor highlight = desk::oleColor(desk::syscolor::Highlight);
    struct Case {
        const char* state;
        double total;
        QColor colour;
    } cases[] = {
        {"0", 5, highlight},          {"0", 0, highlight},         {"0", -1, QColor(255, 0, 0)},
        {"2", -1, QColor(255, 0, 0)}, {"2", 3, QColor(0, 128, 0)}, {"1", -1, QColor(128, 128, 128)},
        {"1", 4, QColor(128, 128, 128)}, {"2", 0, previous},       {"7", 2, previous},
        {"7", -2, QColor(255, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmReceiptQuery::ReceiptColour(c.state, c.total, previous), c.colour) << c.state << " " << c.total;
}

TEST_F(ReceiptQuery, CallTextPerScope)
{
    glbPublic::gUserName = "王医生";
    // Scope 0 passes the logged-in user as the doctor. This window is checked before the second
    // open changes the global scope.
    auto own = open("0");
    EXPECT_TRUE(own->txtReceiperNumber->isHidden());
    EXPECT_TRUE(own->lblReceiper->isHidden());
    EXPECT_GT(own->cboChargeType->count(), 0);
    EXPECT_EQ(own->cboChargeType->currentIndex(), -1);
    own->txtPatientName->setText(" O'Neil ");
    own->cboChargeType->setCurrentIndex(0);  // read, not passed
    own->txtUnit->setText("某单位");
    EXPECT_EQ(own->QueryCall(), "outpdoctor.dbo.up_QueryCharge('2026-03-05','2026-03-05 23:59:59','0101','王医生',"
                                "'O''Neil','','')");
    auto all = open("2");
    EXPECT_FALSE(all->txtReceiperNumber->isHidden());
    EXPECT_EQ(all->QueryCall(),
              "outpdoctor.dbo.up_QueryCharge('2026-03-05','2026-03-05 23:59:59','0101','','','','')");
    // In scope 2 the doctor comes from the box, trimmed, while the department stays the user's
    // own. The spelling is passed in the case it was typed.
    all->txtReceiperNumber->setText(" 李医生 ");
    all->txtPatientNameSpell->setText("ww");
    all->txtReceiptNumber->setText(" R3 ");
    EXPECT_EQ(all->QueryCall(),
              "outpdoctor.dbo.up_QueryCharge('2026-03-05','2026-03-05 23:59:59','0101','李医生','','ww','R3')");
    // today by default
    frmReceiptQuery fresh;
    fresh.Form_Load();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_TRUE(fresh.QueryCall().startsWith("outpdoctor.dbo.up_QueryCharge('" + today + "','" + today + " 23:59:59'"));
}

TEST_F(ReceiptQuery, FillsRowsWithTheirColoursFromTheProcedure)
{
    auto w = open("1");
    w->cmdQuery_Click();
    EXPECT_TRUE(session.messages().isEmpty()) << stattest::messageTexts(session).join("\n").toStdString();
    const Grid& g = *w->vfgReceipt;
    ASSERT_EQ(g.rows(), 4);  // R4 is the next day, R5 another department
    const QStringList r1 = {"R1", "张三", "干部", "自费", "2026-03-05 09:00:00", "1,234.50", "1,200.00", "王医生"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(g.textMatrix(1, c), r1[c]) << c;
    EXPECT_EQ(g.textMatrix(2, 1), "O'Neil");
    EXPECT_EQ(g.textMatrix(2, 5), "-5.00");
    // R2 has state 1 and total -5, so grey wins over red; R3 has state 2 and total 8, so it is
    // green.
    EXPECT_EQ(g.cellForeColor(1, 0), desk::oleColor(desk::syscolor::Highlight));
    EXPECT_EQ(g.cellForeColor(2, 6), QColor(128, 128, 128));
    EXPECT_EQ(g.cellForeColor(3, 3), QColor(0, 128, 0));
    EXPECT_NE(g.cellForeColor(3, 7), QColor(0, 128, 0));  // column 7 keeps the grid's colour
    EXPECT_EQ(g.row(), 3);
    EXPECT_TRUE(w->cmdQuery->isEnabled());

    w->txtReceiperNumber->setText("李医生");
    w->cmdQuery_Click();
    ASSERT_EQ(g.rows(), 2);
    EXPECT_EQ(g.textMatrix(1, 0), "R3");
    // The boxes narrow the query together, so the doctor has to be cleared before the name is
    // tried alone.
    w->txtReceiperNumber->clear();
    w->txtPatientName->setText("O'Neil");
    w->cmdQuery_Click();
    ASSERT_EQ(g.rows(), 2);
    EXPECT_EQ(g.textMatrix(1, 0), "R2");
    w->txtPatientName->setText("nobody");
    w->cmdQuery_Click();
    EXPECT_EQ(g.rows(), 1);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(ReceiptQuery, EnterAndDoubleClickOpenTheSelectedReceipt)
{
    auto w = open("2");
    w->show();
    w->cmdQuery_Click();
    ASSERT_EQ(w->vfgReceipt->rows(), 4);
    QStringList opened;
    // Both answers are queued first, because the dialog runs inside the key press or double click,
    // which returns only once it is closed.
    for (int i = 0; i < 2; ++i)
        session.answerModal([&](QDialog* d) {
            auto* detail = qobject_cast<frmChargeDe*>(d);
            EXPECT_NE(detail, nullptr);
            if (detail) {
                opened << detail->RcptNo;
                EXPECT_EQ(detail->lblRcptNo->text(), detail->RcptNo);
            }
            return 0;
        });
    w->vfgReceipt->select(2, 0);
    w->vfgReceipt->setFocus();
    QTest::keyClick(w->vfgReceipt, Qt::Key_Return);
    QTest::mouseDClick(w->vfgReceipt->viewport(), Qt::LeftButton, {}, w->vfgReceipt->cellRect(2, 0).center());
    EXPECT_EQ(opened, (QStringList{"R2", "R2"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
