// The follow-up record and workload query: both modes, their conditions, totals, export and
// the follow-up form a double-click opens.
#include "followupfixture.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/spreadsheet/tests/xlsxread.h"
#include "workstation/followup/frmqrysfjl.h"
#include "workstation/followup/frmsf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

using namespace followuptest;
using namespace FollowUp;
using platform::spreadsheet::testing::readFirstSheet;

namespace {

// Each test works on three seeded patients, C1 to C3, one doctor assignment, three hypertension
// visits and one diabetes visit. SetUp stores these rows before it builds the window; a test then
// sets the window's controls, clicks CmdQry and reads the answer back out of the grid. Row 0 of
// the grid is the header and a query ends it with a totals row, so the index arithmetic in the
// tests depends on both.
class Query : public FollowUpTest {
protected:
    void SetUp() override
    {
        FollowUpTest::SetUp();
        run("outpadm", "delete from outp_patient_master");
        // The address of C2 is the beginning of the address of C1, which tells a match on the
        // whole address from a match anywhere in it. The doubled quote stores a single apostrophe
        // in the name of C2.
        run("outpadm", "insert into outp_patient_master (HCard_NO, patient_id, name, sex, birthday, nation, phone, "
                       "telephone, address) values "
                       "('C1', 'P1', '张三', '男', '1960-05-01 00:00:00', '汉族', '111', '222', '城关镇'), "
                       "('C2', 'P2', '李四''s', '女', '1970-01-02 00:00:00', '回族', '333', '444', '城关'), "
                       "('C3', 'P3', '王五', '男', null, '汉族', '', '', '西街')");
        // The card is in lower case with a trailing blank and the doctor's name is padded, yet the
        // list must show the bare name beside C1.
        run("member", "insert into member_master (cardNo, ZrDoctor) values ('c1 ', ' 赵医生 ')");
        // k1 is inserted first but has the latest visit date, so rows in insertion order cannot
        // pass for rows sorted by date.
        run("outpdoctor", "insert into JB_GXY_SFJL (LSH, HCard_no, JLZT, SFRQ, YYRQ, SSY, SZY, ZGSM, YSQMMC) values "
                          "('k1', 'C1', 0, '2024-03-10 15:30:00', '2024-06-10 15:30:00', '150', '90', '好转', '王医生'), "
                          "('k2', 'C1', 1, '2024-02-01 08:00:00', '2024-05-01 08:00:00', '140', '85', '', '刘医生'), "
                          "('k3', 'C2', 0, '2024-03-01 09:00:00', '2024-06-01 09:00:00', '130', '80', '', '王医生')");
        run("outpdoctor", "insert into JB_TNB_SFJL (LSH, HCard_no, JLZT, SFRQ, YYRQ, KFXT, SFYS) values "
                          "('t1', 'C3', 0, '2024-03-05 10:00:00', '2024-06-05 10:00:00', '7.1', '孙医生')");
        f = std::make_unique<FrmQrySfjl>();
    }

    // Reads the chosen columns from row 1 down, so the header is left out and the totals row is
    // included. A grid with only its header gives an empty list.
    QList<QStringList> grid(const QList<int>& cols) const
    {
        QList<QStringList> out;
        for (int r = 1; r < f->vsDetail->rows(); ++r) {
            QStringList row;
            for (int c : cols)
                row << f->vsDetail->textMatrix(r, c);
            out << row;
        }
        return out;
    }

    std::unique_ptr<FrmQrySfjl> f;
};

TEST_F(Query, RecordListWithPatientsDoctorsAndTotals)
{
    EXPECT_EQ(f->vsDetail->cols(), 17);
    EXPECT_TRUE(f->OptMb[0]->isChecked());
    // The start is checked as the end minus one month because the reverse differs at month ends:
    // 31 March less a month is the last day of February, and a month added to that does not return
    // to 31 March.
    EXPECT_EQ(f->mskStartDate->value().date(), f->mskEndDate->value().date().addMonths(-1));
    // ChkSfsj is unticked here, so the default dates do not narrow the list.
    f->CmdQry->click();
    // Records, not patients, ordered by visit date; the deleted-state row counts too.
    EXPECT_EQ(grid({0, 1, 3, 7, 9, 10, 12, 13, 14, 15, 16}),
              (QList<QStringList>{
                  {"1", "张三", "1960-05-01", "2024-05-01", "2024-02-01", "85/140", "", "刘医生", "赵医生", "k2", "C1"},
                  {"2", "李四's", "1970-01-02", "2024-06-01", "2024-03-01", "80/130", "", "王医生", "", "k3", "C2"},
                  {"3", "张三", "1960-05-01", "2024-06-10", "2024-03-10", "90/150", "好转", "王医生", "赵医生", "k1", "C1"},
                  {"", "合计：", "", "", "", "", "", "", "", "", ""}}));
    // The total counts rows although its unit means persons: C1 has two visits and C2 one, which
    // gives 3.
    EXPECT_EQ(f->vsDetail->textMatrix(4, 4), "3人");
    // Column 15 carries the record key (k1, k2, ...). It is hidden on screen but is still written
    // by the export.
    EXPECT_TRUE(f->vsDetail->colHidden(15));

    // The option only takes effect with the next click on CmdQry. The diabetes visit has no blood
    // pressure, so column 10 keeps just its slash, while column 11 now holds the KFXT value.
    f->OptMb[1]->setChecked(true);
    f->CmdQry->click();
    EXPECT_EQ(grid({1, 10, 11, 13}), (QList<QStringList>{{"王五", "/", "7.1", "孙医生"}, {"合计：", "", "", ""}}));
    EXPECT_TRUE(session.messages().empty());
}

TEST_F(Query, ConditionsOfTheRecordList)
{
    // The function sets conditions on a new window; cards are the expected card numbers in
    // displayed order, with a card repeated once per visit.
    struct Case {
        std::function<void(FrmQrySfjl&)> set;
        QStringList cards;
    };
    // The name is trimmed and matched anywhere, so " 四' " finds 李四's with its apostrophe taken as
    // text. The second case must find nothing: its quotes stay inside the sought name and do not
    // turn into a condition that is true for all rows.
    const Case cases[] = {
        {[](FrmQrySfjl& q) { q.txtName->setText(" 四' "); }, {"C2"}},
        {[](FrmQrySfjl& q) { q.txtName->setText("x' or '1'='1"); }, {}},
        {[](FrmQrySfjl& q) { q.TxtAddress->setText("城关"); }, {"C2"}},  // the whole address
        {[](FrmQrySfjl& q) { q.cboSex->setEditText("男"); }, {"C1", "C1"}},
        {[](FrmQrySfjl& q) { q.txtMz->setText("回族"); }, {"C2"}},
        {[](FrmQrySfjl& q) { q.TxtSfys->setText("王"); }, {"C2", "C1"}},
        {[](FrmQrySfjl& q) { q.TxtCardNo->setText("2"); }, {"C2"}},
        {[](FrmQrySfjl& q) {
             // k3 of 1 March lies on the first day and k1 of 10 March 15:30 on the last, so both
             // bounds are inclusive; k2 of 1 February falls outside.
             q.ChkSfsj->setChecked(true);
             q.mskStartDate->setValue(QDate(2024, 3, 1));
             q.mskEndDate->setValue(QDate(2024, 3, 10));  // the end day whatever the hour
         },
         {"C2", "C1"}},
        {[](FrmQrySfjl& q) {
             // The next-visit dates sit around the bounds: k2 on 1 May is one day too early, k3 on
             // 1 June at 09:00 is on the end day, and k1 on 10 June is too late.
             q.ChkYySj->setChecked(true);
             q.DTStartYysj->setValue(QDate(2024, 5, 2));
             q.DTEndYysj->setValue(QDate(2024, 6, 1));
         },
         {"C2"}},
    };
    for (const Case& c : cases) {
        // A new window per case keeps the conditions of one case from adding to those of the next.
        f = std::make_unique<FrmQrySfjl>();
        c.set(*f);
        f->CmdQry->click();
        QStringList cards;
        // Stops before the last row, which holds the totals and has no card. With no match the
        // loop body does not run and the total below must read 0.
        for (int r = 1; r < f->vsDetail->rows() - 1; ++r)
            cards << f->vsDetail->textMatrix(r, 16);
        EXPECT_EQ(cards, c.cards) << f->QueryText().toStdString();
        EXPECT_EQ(f->vsDetail->textMatrix(f->vsDetail->rows() - 1, 4), QString::number(cards.size()) + "人");
    }
    EXPECT_TRUE(session.messages().empty());
}

TEST_F(Query, PatientsWithoutARecord)
{
    // Ticking ChkSfjl turns the query round to patients without a visit for the chosen disease. C1
    // and C2 have hypertension visits, so C3 is left, with its visit columns empty.
    f->ChkSfjl->setChecked(true);
    f->CmdQry->click();
    EXPECT_EQ(grid({1, 3, 7, 14, 16}), (QList<QStringList>{{"王五", "", "", "", "C3"}, {"合计：", "", "", "", ""}}));
    // For diabetes C3 is the one with a visit, which leaves C1 and C2; both addresses contain the
    // text, whereas the record list found only C2 with it.
    f->OptMb[1]->setChecked(true);
    f->TxtAddress->setText("城关");  // anywhere in the address here
    f->CmdQry->click();
    EXPECT_EQ(grid({16}), (QList<QStringList>{{"C1"}, {"C2"}, {""}}));
    EXPECT_EQ(f->vsDetail->textMatrix(3, 4), "2人");
}

TEST_F(Query, FailuresAreReportedAndTheGridEndsWithItsTotals)
{
    // This first query fills the grid, so the check after the failing one also proves that the old
    // rows are gone.
    f->CmdQry->click();
    run("outpdoctor", "drop table JB_GXY_SFJL");
    f->CmdQry->click();
    EXPECT_EQ(session.messages().size(), 1u);
    EXPECT_EQ(grid({1, 4}), (QList<QStringList>{{"合计：", "0人"}}));
}

TEST_F(Query, ExportWritesEveryRowAndColumn)
{
    f->CmdExport->click();  // header only: nothing
    EXPECT_TRUE(session.openedUrls().empty());
    f->CmdQry->click();
    f->CmdExport->click();
    // The file is found through the URL that the export opens, and the assertion guards the index
    // used below.
    ASSERT_EQ(session.openedUrls().size(), 1);
    const auto sheet = readFirstSheet(QUrl(session.openedUrls()[0]).toLocalFile());
    ASSERT_EQ(sheet.error, QString());
    // The header takes sheet row 1, so grid row r lands in sheet row r + 1 and grid column 15 in
    // P: the totals of grid row 4 are read from B5 and E5.
    EXPECT_EQ(sheet.cells.value("A1").value, "序号");
    EXPECT_EQ(sheet.cells.value("P1").value, "编号");
    EXPECT_EQ(sheet.cells.value("P2").value, "k2");
    EXPECT_EQ(sheet.cells.value("Q4").value, "C1");
    EXPECT_EQ(sheet.cells.value("B5").value, "合计：");
    EXPECT_EQ(sheet.cells.value("E5").value, "3人");
}

TEST_F(Query, DoubleClickOpensTheFollowUpFormOfTheRow)
{
    f->CmdQry->click();
    // Row 2 is k3, the visit of C2. openRow hands over a form that the caller must delete, hence
    // the unique_ptr around each result.
    f->vsDetail->setRow(2);
    std::unique_ptr<FrmSf> form(f->openRow());
    ASSERT_TRUE(form);
    EXPECT_TRUE(dynamic_cast<FrmGxySf*>(form.get()));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->lblName->text(), "李四's");
    EXPECT_EQ(form->vsFgDetail->rows(), 2);
    f->vsDetail->setRow(f->vsDetail->rows() - 1);  // the totals row: a form without a patient
    std::unique_ptr<FrmSf> empty(f->openRow());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->TxtCardNo->text(), "");
    // The header row belongs to no record and yields a null pointer instead of an empty form.
    f->vsDetail->setRow(0);
    EXPECT_EQ(f->openRow(), nullptr);
    // The class of the opened form follows the disease: FrmGxySf above, FrmTnbSf after this
    // switch.
    f->OptMb[1]->setChecked(true);
    f->CmdQry->click();
    f->vsDetail->setRow(1);
    std::unique_ptr<FrmSf> tnb(f->openRow());
    EXPECT_TRUE(dynamic_cast<FrmTnbSf*>(tnb.get()));
}

}  // namespace
