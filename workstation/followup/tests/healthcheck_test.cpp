// The health-check record query: the three statements, the option rules and the lists.
#include "followupfixture.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/spreadsheet/tests/xlsxread.h"
#include "workstation/followup/frmqrytj.h"

#include <QUrl>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace followuptest;
using namespace FollowUp;

namespace {

// Fills a small set of patients and health-check sheets and checks what the query form makes of
// them: the statement text, the listed rows, the export and the report of a failure. The options
// and boxes decide which of three statements QueryText builds; CmdQry runs it and fills vsDetail,
// and CmdExport writes out what is shown there. Each test sets the boxes, clicks and reads the
// grid back as text through grid().
class HealthChecks : public FollowUpTest {
protected:
    void SetUp() override
    {
        FollowUpTest::SetUp();
        // The demo patients go first, so that the exact lists and totals below depend only on the
        // rows put in here.
        run("outpadm", "delete from outp_patient_master");
        // Two patients have an empty and a null card number. No list may show them, and each form
        // of missing card needs its own row to prove it.
        run("outpadm", "insert into outp_patient_master (HCard_NO, patient_id, name, sex, birthday, nation, address) "
                       "values ('C1', 'P1', '张三', '男', '1960-05-01 00:00:00', '汉族', '城关'), "
                       "('C2', 'P2', '李四', '女', null, '汉族', '城关镇'), ('C3', 'P3', '王五', '男', null, '回族', ''), "
                       "('', 'P4', '无卡', '男', null, '', ''), (null, 'P5', '空卡', '男', null, '', '')");
        run("member", "insert into member_master (cardNo, ZrDoctor) values ('C2', '赵医生')");
        // C1 has two sheets and C2 one. The documents differ on purpose: three bytes of text, none
        // at all, and two blanks. The sheet created on 2024-03-31 at 10:00 tests the last day of a
        // date range.
        run("outpdoctor", "insert into outp_wd_rec (card_no, tjnf, type, tjrq, createTime, operator, word) values "
                          "('C1', '2024', 'tjb', '2024-03-02', '2024-03-31 10:00:00', ' 王医生 ', X'414243'), "
                          "('C1', '2023', 'tjb', '2023-03-02', '2023-03-05 10:00:00', '刘医生', X''), "
                          "('C2', '2024', 'tjb', '2024-04-02', '2024-04-02 10:00:00', '王医生', X'2020')");
        f = std::make_unique<FrmQryTj>();
    }
    // Reads the chosen columns of each row below the header; the totals row, if there is one,
    // comes last.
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
    std::unique_ptr<FrmQryTj> f;
};

TEST_F(HealthChecks, TheThreeStatements)
{
    // Two date ranges are set: the msk pair limits createtime and the DT pair limits tjrq.
    // Different dates show in the statement which pair went where.
    f->mskStartDate->setValue(QDate(2024, 3, 1));
    f->mskEndDate->setValue(QDate(2024, 3, 31));
    f->DTStartYysj->setValue(QDate(2024, 1, 1));
    f->DTEndYysj->setValue(QDate(2024, 2, 1));
    // The name is trimmed and its quote doubled, so " 张' " becomes '%张''%'.
    f->txtName->setText(" 张' ");
    f->cboSex->setCurrentIndex(0);
    f->txtMz->setText("汉族");
    f->TxtAddress->setText("城关");
    f->txtCardNo->setText("C");
    f->ChkSfsj->setChecked(true);
    f->ChkYySj->setChecked(true);
    EXPECT_EQ(f->QueryText(),
              "select a.* ,b.createTime ct,b.operator op,b.tjrq  from  outpadm..outp_patient_master a "
              ",outpdoctor..outp_wd_rec b where a.hcard_no=b.card_no  and  b.tjrq between '2024-01-01' and  "
              "'2024-02-01'  and b.createtime between '2024-03-01' and  '2024-03-31 23:59:59'  and  a.name like "
              "'%张''%'  and  a.sex = '男'  and  a.nation = '汉族'  and  a.address like '城关'and a.hcard_no like   "
              "'%C%'  order by  hcard_no ");
    // Switching to the patients without a sheet clears both date boxes, as the dates belong to
    // sheets.
    f->OptIsTj[1]->setChecked(true);
    EXPECT_FALSE(f->ChkSfsj->isChecked());
    EXPECT_FALSE(f->ChkYySj->isChecked());
    f->ChkSfsj->setChecked(true);  // no part of this list
    // The inner select has to leave out null cards: with a null in its list, "not in" is true for
    // no row and the whole list would be empty.
    EXPECT_EQ(f->QueryText(),
              "select * from  outpadm..outp_patient_master where isnull(hcard_no,'')<>'' and hcard_no not in (select "
              "card_no from outpdoctor..outp_wd_rec where card_no is not null )  and  name like '%张''%'  and  sex = "
              "'男'  and  nation = '汉族'  and  address like '城关'and hcard_no like   '%C%'  order by  hcard_no ");
    f->ChkAll->setChecked(true);
    EXPECT_FALSE(f->OptIsTj[0]->isEnabled());
    EXPECT_FALSE(f->ChkSfsj->isChecked());
    EXPECT_EQ(f->QueryText(),
              "select * from outpadm..outp_patient_master where isnull(hcard_no,'') <>''   and  name like '%张''%'  "
              "and  sex = '男'  and  nation = '汉族'  and  Address like  '%城关%' and hcard_no like   '%C%'  order by "
              "hcard_no ");
    f->ChkAll->setChecked(false);
    EXPECT_TRUE(f->OptIsTj[1]->isEnabled());
}

TEST_F(HealthChecks, ListsWithAndWithoutSheets)
{
    // One row per sheet, so C1 appears twice, and the total 3人 counts the three rows, not the two
    // patients. The operator's name comes back without its blanks.
    f->CmdQry->click();
    EXPECT_EQ(grid({0, 1, 3, 7, 8, 9, 11, 12, 13}),
              (QList<QStringList>{{"1", "张三", "1960-05-01", "2024-03-02", "2024-03-31", "已体检", "王医生", "C1", ""},
                                  {"2", "张三", "1960-05-01", "2023-03-02", "2023-03-05", "已体检", "刘医生", "C1", ""},
                                  {"3", "李四", "", "2024-04-02", "2024-04-02", "已体检", "王医生", "C2", "赵医生"},
                                  {"", "合计：", "3人", "", "", "", "", "", ""}}));
    // Range A through the last day of the month, whatever the hour.
    f->ChkSfsj->setChecked(true);
    f->mskStartDate->setValue(QDate(2024, 3, 1));
    f->mskEndDate->setValue(QDate(2024, 3, 31));
    f->CmdQry->click();
    // The sheet of 31 March at 10:00 is found only because the range ends at 23:59:59. The empty
    // text after it is the totals row.
    EXPECT_EQ(grid({12}), (QList<QStringList>{{"C1"}, {""}}));
    f->ChkSfsj->setChecked(false);
    f->ChkYySj->setChecked(true);
    f->DTStartYysj->setValue(QDate(2024, 4, 1));
    f->DTEndYysj->setValue(QDate(2024, 4, 30));
    f->CmdQry->click();
    EXPECT_EQ(grid({12}), (QList<QStringList>{{"C2"}, {""}}));

    f->OptIsTj[1]->setChecked(true);
    f->CmdQry->click();
    // C3 is the only card holder without a sheet; the two patients without a card stay out.
    EXPECT_EQ(grid({1, 9, 12}), (QList<QStringList>{{"王五", "未体检", "C3"}, {"合计：", "", ""}}));
    // The quotes are searched for as text. If they ended the string in the statement, the
    // condition would hold for everybody and rows would appear.
    f->txtName->setText("x' or '1'='1");
    f->CmdQry->click();
    EXPECT_EQ(f->vsDetail->rows(), 1);  // no rows: no totals row
    EXPECT_TRUE(session.messages().empty());
}

TEST_F(HealthChecks, AllCardHoldersWithTheStateOfTheirFirstSheet)
{
    f->ChkAll->setChecked(true);
    f->CmdQry->click();
    // C1's first sheet carries a document; C2's holds blanks only.
    EXPECT_EQ(grid({1, 7, 9, 12, 13}), (QList<QStringList>{{"张三", "", "已体检", "C1", ""},
                                                           {"李四", "", "未体检", "C2", "赵医生"},
                                                           {"王五", "", "未体检", "C3", ""},
                                                           {"合计：", "", "", "", ""}}));
    // The batched states equal the card-by-card rule.
    const std::pair<const char*, const char*> states[] = {
        {"C1", "已体检"}, {"c1 ", "已体检"}, {"C2", "未体检"}, {"C3", "未体检"}, {"x' or '1'='1", "未体检"}};
    // "c1 " finds the sheet of C1 in spite of its case and the blank at its end. A card without a
    // sheet counts as 未体检, and so does the one with quotes, with no message.
    for (const auto& [card, state] : states)
        EXPECT_EQ(FrmQryTj::GetCheckState(card), state) << card;
    EXPECT_TRUE(session.messages().empty());
}

// The birth date column shows the day of a stored date-time, and a text that reads as no
// date-time as it stands (its day when its first ten characters read as one).
TEST_F(HealthChecks, BirthDatesShowTheirDay)
{
    // Pairs of stored text and shown text. 2023-02-29 is no real day, so that text stays whole,
    // while 24:00:00 counts as midnight of the next day and gives 2024-02-11.
    const std::pair<const char*, const char*> dates[] = {
        {"1960-05-01 00:00:00", "1960-05-01"},
        {"2024-02-29 23:59:59.123", "2024-02-29"},
        {"1899-12-31 08:00:00", "1899-12-31"},
        {"2024-03-02", "2024-03-02"},
        {"2024-3-2 10:00", "2024-03-02"},
        {"2023-02-29 10:00:00", "2023-02-29 10:00:00"},
        {"2024-02-10 24:00:00", "2024-02-11"},
        {"2024-02-10T10:00:00", "2024-02-10"},
        {" 2024-02-10 10:00:00 ", "2024-02-10"},
        {"not a date", "not a date"},
        {"", ""},
    };
    run("outpadm", "delete from outp_patient_master");
    // The counter gives the cards K00 to K10, padded to two digits so that sorting them as text
    // keeps the order of the table above. K99, with a null birthday, sorts after them.
    int i = 0;
    for (const auto& d : dates)
        run("outpadm", QStringLiteral("insert into outp_patient_master (HCard_NO, patient_id, name, birthday) values "
                                      "('K%1', 'P%1', 'n', '%2')")
                           .arg(i++, 2, 10, QChar(u'0'))
                           .arg(QString::fromUtf8(d.first)));
    run("outpadm", "insert into outp_patient_master (HCard_NO, patient_id, name, birthday) values ('K99', 'P99', 'n', null)");
    f->ChkAll->setChecked(true);
    f->CmdQry->click();
    // The header, the eleven dates, the null birthday and the totals row make 14 rows.
    ASSERT_EQ(f->vsDetail->rows(), 1 + int(std::size(dates)) + 2);
    for (int r = 0; r < int(std::size(dates)); ++r)
        EXPECT_EQ(f->vsDetail->textMatrix(r + 1, 3).toStdString(), dates[r].second) << dates[r].first;
    EXPECT_EQ(f->vsDetail->textMatrix(int(std::size(dates)) + 1, 3), QString());
    EXPECT_TRUE(session.messages().empty());
}

TEST_F(HealthChecks, ExportWritesTheList)
{
    f->CmdExport->click();  // header only: nothing
    EXPECT_TRUE(session.openedUrls().empty());
    f->CmdQry->click();
    f->CmdExport->click();
    ASSERT_EQ(session.openedUrls().size(), 1);
    const auto sheet = platform::spreadsheet::testing::readFirstSheet(QUrl(session.openedUrls()[0]).toLocalFile());
    ASSERT_EQ(sheet.error, QString());
    EXPECT_EQ(sheet.cells.value("A1").value, "编号");
    EXPECT_EQ(sheet.cells.value("K1").value, "空腹血糖");  // the hidden column too
    EXPECT_EQ(sheet.cells.value("M2").value, "C1");
    EXPECT_EQ(sheet.cells.value("D5").value, "3人");
}

TEST_F(HealthChecks, AFailingListIsReported)
{
    f->CmdQry->click();
    // Without its table the next query has to fail, while the list of the first one is still
    // shown.
    run("outpdoctor", "drop table outp_wd_rec");
    f->CmdQry->click();
    EXPECT_EQ(session.messages().size(), 1u);
    // Header, three sheets and totals row, as after the first query: the grid may be emptied only
    // once a new result is there.
    EXPECT_EQ(f->vsDetail->rows(), 5);  // what was shown stays
}

}  // namespace
