/*
 * Tests the cost statistic by department and doctor, from the call text through the grid to the
 * drill-down, the printed PDF and the exported sheets. The fixture seeds receipts with charge
 * lines and opens the window on March 2026. A search with results fills the grid with two header
 * rows, a total row and one row per department and doctor, which drill-down, print and export then
 * read. Messages and dialogs are answered through the session, so an answer has to be queued
 * before the click that needs it.
 */
#include "workstation/statistics/frmtotaldeptdoctor.h"
#include "workstation/statistics/frmtotaldeptdoctordetail.h"

#include "platform/desktop/colors.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/files/folders.h"
#include "platform/printing/tests/pdfread.h"
#include "platform/spreadsheet/tests/xlsxread.h"
#include "statfixture.h"
#include "workstation/shell/frmprintpre.h"

#include <QComboBox>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QUrl>

using platform::desktop::Grid;
using platform::spreadsheet::testing::readFirstSheet;
namespace seams = platform::seams;

namespace {

class DeptDoctorTotals : public stattest::StatTest {
protected:
    void SetUp() override
    {
        StatTest::SetUp();
        // R2 is refunded and R5 lies in April, so neither counts for March; R3 with state 2 does.
        // Amounts are multiplied by the repetition: R1's class A line gives 10 * 2 = 20 in costs
        // and 9 * 2 = 18 in charges. R6's class Z has no column in the grid.
        run("outpbill",
            "insert into OUTP_RCPT_MASTER (Rcpt_No, Patient_Id, name, visit_date, total_costs, total_charges, "
            "State_Flag) values ('R1', 'P1', '张三', '2026-03-05 09:00:00', 25, 23, 0),"
            " ('R2', 'P2', '李四', '2026-03-05 10:00:00', 100, 100, 1),"
            " ('R3', 'P3', '王五', '2026-03-06 11:00:00', 7.5, 7, 2),"
            " ('R4', 'P1', '张三', '2026-03-07 12:00:00', 3, 3, 0),"
            " ('R5', 'P1', '张三', '2026-04-01 08:00:00', 9, 9, 0),"
            " ('R6', 'P4', '赵六', '2026-03-07 23:30:00', 1.1, 1.1, 0);"
            "insert into outp_charge_detail (visit_date, rcpt_no, rcpt_sno, class_on_reckoning, repetition, "
            "order_dept, order_doctor, costs, charges) values"
            " ('2026-03-05 09:00:00', 'R1', 1, 'A', 2, '0101', '王医生', 10, 9),"
            " ('2026-03-05 09:00:00', 'R1', 2, 'C', 1, '0101', '王医生', 5, 5),"
            " ('2026-03-05 10:00:00', 'R2', 1, 'A', 1, '0101', '王医生', 100, 100),"
            " ('2026-03-06 11:00:00', 'R3', 1, 'B', 1, '0101', '李医生', 7.5, 7),"
            " ('2026-03-07 12:00:00', 'R4', 1, 'A', 1, '0102', '王医生', 3, 3),"
            " ('2026-04-01 08:00:00', 'R5', 1, 'A', 1, '0101', '王医生', 9, 9),"
            " ('2026-03-07 23:30:00', 'R6', 1, 'A', 1, '0101', '王医生', 0.7, 0.7),"
            " ('2026-03-07 23:30:00', 'R6', 2, 'Z', 1, '0101', '王医生', 0.4, 0.4);");
    }

    // The dates are set after Form_Load, so that the pickers stand on March whatever the loading
    // puts there.
    std::unique_ptr<frmTotalDeptDoctor> open(const QString& scope)
    {
        glbPublic::gQueryLevel = scope;
        auto f = std::make_unique<frmTotalDeptDoctor>();
        f->Form_Load();
        f->mskStartDate->setValue(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        f->mskEndDate->setValue(QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
        return f;
    }

    // Reads the stored values, not the formatted ones: 25.7 here is shown by the grid as 25.70.
    static QStringList rowTexts(const Grid& g, int row)
    {
        QStringList out;
        for (int c = 0; c < g.cols(); ++c)
            out << g.textMatrix(row, c);
        return out;
    }
};

}  // namespace

TEST_F(DeptDoctorTotals, ClassTableAndHeader)
{
    auto f = open("2");
    // The entries stand in pairs like the grid's columns from 4 on: entry 0 is 西药, as in column 4,
    // and entry 9 is 治疗, as in column 13.
    ASSERT_EQ(f->mClassEntries.size(), 11);  // five classes, twice, and the empty end
    EXPECT_EQ(f->mClassEntries[0].ClassName, "西药");
    EXPECT_EQ(f->mClassEntries[1].ClassCode, "A");
    EXPECT_EQ(f->mClassEntries[9].ClassName, "治疗");
    EXPECT_TRUE(f->mClassEntries[10].ClassCode.isEmpty());
    const Grid& g = *f->vsFa;
    EXPECT_EQ(f->windowTitle(), "科室医生医疗费用统计表");
    EXPECT_EQ(g.formatString(),
              "<科室名称|<医生|>合计费用|>合计费用|>西药|>西药|>中药|>中药|>化验|>化验|>检查|>检查|>治疗|>治疗");
    // Two rows are the headers alone, which is also what an empty or failed search leaves.
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.textMatrix(1, 2), "应收");
    EXPECT_EQ(g.textMatrix(1, 13), "实收");
    EXPECT_EQ(g.colFormat(1), "#,##0.00");
    EXPECT_EQ(g.colWidth(4), 1400);
}

// An empty scope acts like 0 and adds the user as a fourth argument with the quote doubled. Scopes
// 1 and 2 leave that argument out altogether. The blank at the end is part of the expected text.
TEST_F(DeptDoctorTotals, CallTextsPerScope)
{
    struct Case {
        const char* scope;
        const char* call;
    } cases[] = {
        {"0", "outpdoctor.dbo.up_OutpDeDoOrderTotalnew '2026-03-01 00:00:00','2026-03-31 23:59:59','0101','O''Neil' "},
        {"", "outpdoctor.dbo.up_OutpDeDoOrderTotalnew '2026-03-01 00:00:00','2026-03-31 23:59:59','0101','O''Neil' "},
        {"1", "outpdoctor.dbo.up_OutpDeDoOrderTotalnew '2026-03-01 00:00:00','2026-03-31 23:59:59','0101' "},
        {"2", "outpdoctor.dbo.up_OutpDeDoOrderTotalnew '2026-03-01 00:00:00','2026-03-31 23:59:59','0101' "},
    };
    // StatisticCall is static and takes user and scope from the globals, so no window is needed
    // here.
    glbPublic::gUserName = "O'Neil";
    for (const Case& c : cases) {
        glbPublic::gQueryLevel = c.scope;
        EXPECT_EQ(frmTotalDeptDoctor::StatisticCall("2026-03-01 00:00:00", "2026-03-31 23:59:59", "0101"),
                  QString::fromUtf8(c.call))
            << c.scope;
    }
}

TEST_F(DeptDoctorTotals, RowsTotalsAndMergesOfAllDepartments)
{
    auto f = open("2");
    EXPECT_GT(f->comDeptName->count(), 2);
    f->cmdSearch_Click();
    EXPECT_TRUE(session.messages().isEmpty()) << stattest::messageTexts(session).join("\n").toStdString();
    const Grid& g = *f->vsFa;
    // Two headers, the total and three doctors' rows. The total costs are 25.7 + 7.5 + 3 = 36.2,
    // where 25.7 is R1's 20 + 5 and R6's 0.7. The 0.4 of class Z is missing from the sum as well
    // as from the columns.
    ASSERT_EQ(g.rows(), 6);
    // the procedure's order: department code, doctor
    EXPECT_EQ(rowTexts(g, 2),
              (QStringList{"合计", "", "36.2", "33.7", "23.7", "21.7", "7.5", "7", "5", "5", "0", "0", "0", "0"}));
    // A class without amounts is empty in a doctor's row but 0 in the total row.
    EXPECT_EQ(rowTexts(g, 3), (QStringList{"内科", "李医生", "7.5", "7", "", "", "7.5", "7", "", "", "", "", "", ""}));
    EXPECT_EQ(rowTexts(g, 4),
              (QStringList{"内科", "王医生", "25.7", "23.7", "20.7", "18.7", "", "", "5", "5", "", "", "", ""}));
    EXPECT_EQ(rowTexts(g, 5).mid(0, 6), (QStringList{"外科", "王医生", "3", "3", "3", "3"}));
    // The total row is fixed along with the two header rows, so it stays in view while the doctors
    // scroll.
    EXPECT_EQ(g.fixedRows(), 3);
    EXPECT_EQ(g.mergeCells(), Grid::MergeMode::RestrictColumns);
    EXPECT_EQ(g.cellBackColor(2, 5), platform::desktop::oleColor(platform::desktop::syscolor::InfoBackground));
    EXPECT_EQ(g.displayText(4, 2), "25.70");
}

// Without a connection the statistic ends with the box of the error's description; when the
// data source cannot be opened its own message comes first. Each case in a process of its own:
// the ODBC configuration is read once per process here.
// The data source without its user; a data source whose driver cannot be loaded.
const char kWithoutUser[] = "[ODBC Data Sources]\nmssql=Fennrow Embedded\n[mssql]\nDriver=Fennrow Embedded\n";
// This source does name a user, so the attempt gets as far as the driver and fails there, which
// adds the second box.
const char kUnreachable[] = "[ODBC Data Sources]\nmssql=Nowhere\n[mssql]\nDriver=/nonexistent/driver.so\nlastuser=u\n";
// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The field boxes is the number of message boxes expected.
struct NoConnection {
    const char* name;
    const char* odbc;
    int boxes;
};
// GoogleTest finds this function by argument-dependent lookup. Without it a case would be printed
// as raw bytes, pointers included, which can differ from run to run.
void PrintTo(const NoConnection& c, std::ostream* os) { *os << c.name; }
class DeptDoctorTotalsWithout : public DeptDoctorTotals, public ::testing::WithParamInterface<NoConnection> {};

TEST_P(DeptDoctorTotalsWithout, AConnectionTheStatisticEndsWithTheErrorsBox)
{
    auto f = open("2");
    // The configuration is written after the window has loaded, so that the failure falls in the
    // search. The file is closed first, which puts its buffered text on disk.
    QFile ini(platform::testing::homeDir() + QStringLiteral("/odbc/odbc.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(GetParam().odbc);
    ini.close();
    f->cmdSearch_Click();
    const QStringList texts = stattest::messageTexts(session);
    ASSERT_EQ(texts.size(), GetParam().boxes);
    if (GetParam().boxes == 2) {
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("数据源连接失败"))) << texts[0].toStdString();
    }
    EXPECT_EQ(texts.back(), QStringLiteral("Object variable or With block variable not set"));
    EXPECT_EQ(f->vsFa->rows(), 2);
}

// The lambda names the cases NoUser and OpenFails instead of 0 and 1, so a filter can pick one by
// name for its own process.
INSTANTIATE_TEST_SUITE_P(
    Roads, DeptDoctorTotalsWithout,
    ::testing::Values(NoConnection{"NoUser", kWithoutUser, 1}, NoConnection{"OpenFails", kUnreachable, 2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DeptDoctorTotals, OwnRecordsWithScopeZeroAndAnEmptyPeriod)
{
    // The user is changed before the window opens, because scope 0 limits the departments and the
    // rows to whoever is logged in.
    glbPublic::gUserName = "李医生";
    auto f = open("0");
    // The user's department is the second entry, at the same index in the lists of names and
    // codes.
    ASSERT_EQ(f->comDeptName->count(), 2);
    EXPECT_EQ(f->comDeptName->itemText(1), "内科");
    EXPECT_EQ(f->comDeptCode->itemText(1), "0101");
    f->cmdSearch_Click();
    // Two headers, the total and the one row that R3 gives this doctor.
    ASSERT_EQ(f->vsFa->rows(), 4);
    EXPECT_EQ(f->vsFa->textMatrix(3, 1), "李医生");

    f->mskStartDate->setValue(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    f->mskEndDate->setValue(QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
    f->cmdSearch_Click();
    EXPECT_EQ(f->vsFa->rows(), 2);
    f->CmdPrint_Click();  // refused silently
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_TRUE(session.modals().isEmpty());
}

TEST_F(DeptDoctorTotals, DrillDownCoversWholeDaysAndEqualsItsRow)
{
    auto f = open("2");
    // the pickers' times count for the statistic: R1 (9:00 on the 5th) and R6 (23:30 on the 7th) are out
    f->mskStartDate->setValue(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    f->mskEndDate->setValue(QDateTime(QDate(2026, 3, 7), QTime(13, 0)));
    f->cmdSearch_Click();
    // R3 on the 6th at 11:00 and R4 on the 7th at 12:00 lie within the times, which makes two
    // headers, the total and two doctors' rows.
    ASSERT_EQ(f->vsFa->rows(), 5);
    EXPECT_EQ(f->vsFa->textMatrix(3, 1), "李医生");
    EXPECT_EQ(f->vsFa->textMatrix(4, 0), "外科");

    // the drill-down of 内科 王医生 over whole days equals that doctor's row over whole days
    f->mskStartDate->setValue(QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    f->mskEndDate->setValue(QDateTime(QDate(2026, 3, 7), QTime(23, 59, 59)));
    f->cmdSearch_Click();
    ASSERT_EQ(f->vsFa->textMatrix(4, 1), "王医生");
    QStringList row = rowTexts(*f->vsFa, 4);
    // The pickers are narrowed without a new search, so the grid keeps its whole-day rows. R1 at
    // 9:00 and R6 at 23:30 are now outside the chosen times and reach the dialog only because the
    // drill-down widens both ends to whole days.
    f->mskStartDate->setValue(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    f->mskEndDate->setValue(QDateTime(QDate(2026, 3, 7), QTime(8, 0)));
    QStringList detailTotal;
    session.answerModal([&](QDialog* d) {
        auto* detail = qobject_cast<frmTotalDeptDoctorDetail*>(d);
        EXPECT_NE(detail, nullptr);
        if (!detail)
            return 0;
        EXPECT_EQ(detail->windowTitle(), "明细记录");
        EXPECT_EQ(detail->BeginDate_, "2026-03-05 00:00:00");
        EXPECT_EQ(detail->EndDate_, "2026-03-07 23:59:59");
        EXPECT_EQ(detail->DeptCode_, "0101");
        EXPECT_EQ(detail->Doctor_, "王医生");
        // The row is dark blue while its dialog is open and black once it has closed.
        EXPECT_EQ(f->vsFa->cellForeColor(4, 1), QColor(0, 0, 128));
        const Grid& g = *detail->vsFa;
        EXPECT_EQ(g.textMatrix(2, 0), "R1");
        EXPECT_EQ(g.textMatrix(3, 0), "R6");
        detailTotal = rowTexts(g, g.rows() - 1);
        return 0;
    });
    f->vsFa->select(4, 1);
    f->vsFa_DblClick();
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_EQ(f->vsFa->cellForeColor(4, 1), QColor(Qt::black));
    // The dialog's total row writes 0 where the doctor's row is empty, so blanks become 0 before
    // the comparison. The first two columns hold names, not amounts, and are skipped.
    for (QStringList* l : {&row, &detailTotal})
        for (int c = 2; c < l->size(); ++c)
            if ((*l)[c].isEmpty())
                (*l)[c] = "0";
    EXPECT_EQ(detailTotal.mid(2), row.mid(2));

    // the total row opens nothing and turns black
    f->vsFa->setCellForeColor(2, 1, 2, 1, Qt::red);
    // The cell was made red so that the black found afterwards must come from the double click.
    f->vsFa->select(2, 1);
    f->vsFa_DblClick();
    EXPECT_EQ(session.modals().size(), 1);
    EXPECT_EQ(f->vsFa->cellForeColor(2, 1), QColor(Qt::black));
}

TEST_F(DeptDoctorTotals, PrintAsksTwiceAndRendersTheTable)
{
    auto f = open("2");
    f->cmdSearch_Click();
    // Cancel and No print both kinds of amount for every class; Yes and Yes print the charges
    // alone, for classes that have some.
    struct Case {
        int kind;
        int onlyFilled;
    } cases[] = {{seams::vbCancel, seams::vbNo}, {seams::vbYes, seams::vbYes}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // Each round starts with empty records, so the message count is 2 again. The answers are
        // queued in the order of the questions.
        session.clearRecords();
        session.answerMessage(c.kind);
        session.answerMessage(c.onlyFilled);
        QStringList texts;
        QList<bool> hidden;
        session.answerModal([&](QDialog* d) {
            auto* pre = qobject_cast<frmPrintPre*>(d);
            EXPECT_NE(pre, nullptr);
            if (!pre)
                return 0;
            auto& doc = pre->vsPrint();
            EXPECT_EQ(doc.paperSize(), 16);
            for (const auto& item : doc.allItems())
                texts << item.text;
            // Visibility is noted while the preview is open, because the columns are shown again
            // by the time CmdPrint_Click returns.
            for (int col = 0; col < f->vsFa->cols(); ++col)
                hidden << f->vsFa->colHidden(col);
            EXPECT_TRUE(doc.writePdf(dir.filePath("totals.pdf")));
            EXPECT_EQ(platform::printing::pdftest::notExtractedAsPrinted(doc, dir.filePath("totals.pdf")), "");
            return 0;
        });
        f->CmdPrint_Click();
        ASSERT_EQ(session.messages().size(), 2);
        EXPECT_EQ(session.messages()[0].text,
                  "请选择打印类别（若选择“是”—则只打印实收，“否”—则只打印应收，“取消”—则两种都打印）");
        EXPECT_EQ(session.messages()[0].buttons, seams::Buttons::YesNoCancel);
        EXPECT_EQ(session.messages()[0].defaultButton, seams::DefaultButton::Third);
        EXPECT_EQ(session.messages()[0].title, "提示");
        EXPECT_EQ(session.messages()[1].text, "是否只打印费用大于零的类别？");
        const QString all = texts.join("\n");
        EXPECT_TRUE(all.contains("科室医生医疗费用统计")) << all.toStdString();
        EXPECT_TRUE(all.contains("日期:2026-03-01 00:00:00～2026-03-31 23:59:59")) << all.toStdString();
        for (int col = 2; col < f->vsFa->cols(); ++col)
            EXPECT_FALSE(f->vsFa->colHidden(col)) << col;
        EXPECT_EQ(f->vsFa->backColorFixed(), platform::desktop::oleColor(platform::desktop::syscolor::ActiveBorder));
        EXPECT_EQ(f->vsFa->cellBackColor(2, 3),
                  platform::desktop::oleColor(platform::desktop::syscolor::InfoBackground));

        // the grid as printed, hidden columns left out
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(dir.filePath("totals.pdf")), QPdfDocument::Error::None);
        ASSERT_GE(pdf.pageCount(), 1);
        QString printed;
        // The text of all pages is joined, since the table may run over more than one.
        for (int p = 0; p < pdf.pageCount(); ++p)
            printed += pdf.getAllText(p).text();
        for (const char* name : {"王医生", "李医生", "内科", "外科", "合计", "科室名称", "中药", "化验"})
            EXPECT_TRUE(printed.contains(QString::fromUtf8(name))) << name;
        // Columns 2 and 4 are 应收 and hidden by the first answer, while 5 is the 实收 of 西药 and
        // stays. Columns 11 and 13 are 实收 too, but 检查 and 治疗 total 0, so the second answer hides
        // them.
        if (c.kind == seams::vbYes) {
            EXPECT_FALSE(printed.contains("应收")) << printed.toStdString();
            EXPECT_FALSE(printed.contains("治疗"));  // no amounts in that class
            EXPECT_TRUE(hidden[2] && hidden[4] && !hidden[5]);
            EXPECT_TRUE(hidden[11] && hidden[13]);
        } else {
            EXPECT_TRUE(printed.contains("应收"));
            EXPECT_TRUE(printed.contains("治疗"));
            EXPECT_FALSE(hidden.contains(true));
        }
    }
}

TEST_F(DeptDoctorTotals, ExportsTheGridAndTheDetailBesideTheDoctor)
{
    QTemporaryDir dir;
    platform::files::setWorkstationFolder(dir.path());
    auto f = open("2");
    f->cmdSearch_Click();
    f->CmdOutFile_Click();
    ASSERT_EQ(session.openedUrls().size(), 1);
    auto sheet = readFirstSheet(QUrl(session.openedUrls()[0]).toLocalFile());
    ASSERT_EQ(sheet.error, QString());
    // Sheet rows count from 1 and grid rows from 0: C5 is row 4, column 2 of the grid, the costs
    // of 王医生 in 内科. It has to arrive as a number with its format, not as the text 25.70.
    EXPECT_EQ(sheet.cells.value("A1").value, "科室名称");
    EXPECT_EQ(sheet.cells.value("E1").value, "西药");
    EXPECT_EQ(sheet.cells.value("C2").value, "应收");
    EXPECT_EQ(sheet.cells.value("A3").value, "合计");
    EXPECT_TRUE(sheet.cells.value("C5").number);
    EXPECT_DOUBLE_EQ(sheet.cells.value("C5").value.toDouble(), 25.7);
    EXPECT_EQ(sheet.cells.value("C5").numberFormat, "#,##0.00");

    frmTotalDeptDoctorDetail detail;
    // These four fields must be set before Form_Load, which runs the query: the two headers, R1,
    // R6 and the total are there right after it.
    detail.BeginDate_ = "2026-03-01 00:00:00";
    detail.EndDate_ = "2026-03-31 23:59:59";
    detail.DeptCode_ = "0101";
    detail.Doctor_ = "王医生";
    detail.Form_Load();
    ASSERT_EQ(detail.vsFa->rows(), 5);
    detail.cmdDC_Click();
    ASSERT_EQ(session.openedUrls().size(), 2);
    sheet = readFirstSheet(QUrl(session.openedUrls()[1]).toLocalFile());
    // The export puts a doctor's column in front, so the grid's column 0 lands in B, and B3 is its
    // row 2.
    EXPECT_EQ(sheet.cells.value("A1").value, "医生姓名");
    EXPECT_EQ(sheet.cells.value("A2").value, "王医生");
    EXPECT_EQ(sheet.cells.value("B1").value, "收据号");
    EXPECT_EQ(sheet.cells.value("B3").value, "R1");
    EXPECT_EQ(sheet.cells.value("B5").value, "合计");
    EXPECT_TRUE(session.messages().isEmpty());
}

// A receipt gives one row per class, as R1 does with 20 for A and 5 for C. A null state_flag does
// not satisfy <>1, so receipts without a state drop out with the refunded ones. The quote in 01'
// is doubled and then meets the closing one, which makes three.
TEST_F(DeptDoctorTotals, DetailQueryIsByteExactWithQuotesDoubled)
{
    EXPECT_EQ(frmTotalDeptDoctorDetail::ReceiptQuery("2026-03-01 00:00:00", "2026-03-31 23:59:59", "O'Neil", "01'"),
              "select  b.rcpt_no,b.name,Class = a.class_on_reckoning, Costs = sum(a.costs *a.repetition),"
              "charges=sum( a.charges*a.repetition ) from outpbill.dbo.outp_charge_detail a,"
              "outpbill.dbo.outp_rcpt_master b where  a.rcpt_no = b.rcpt_no and b.state_flag<>1 and  a.visit_date "
              "between '2026-03-01 00:00:00' and '2026-03-31 23:59:59' and a.order_doctor='O''Neil' and "
              "a.Order_dept='01''' group by b.rcpt_no,b.name, class_on_reckoning order by b.rcpt_no,b.name");
}
