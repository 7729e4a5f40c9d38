/*
 * Checks the workload and income statistics windows against a small set of prescriptions: the SQL
 * they build, the sums per rights level, the message for an empty period, the printout and the
 * window position. Tests that need figures go through open, which sets the rights, loads the
 * window and picks March 2026; cmdTotal_Click then fills the grid vsFa, and PrintStatistic works
 * from that last result. Rights, user and department are globals, so they must be set before a
 * statistic runs. Message boxes and modal dialogs are recorded by session and checked there.
 */
#include "workstation/statistics/frmtotalwork.h"

#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "statfixture.h"
#include "workstation/shell/frmprintpre.h"

#include "platform/printing/tests/pdfread.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QTemporaryDir>

using platform::desktop::Grid;
namespace seams = platform::seams;

namespace {

class WorkStatistics : public stattest::StatTest {
protected:
    void SetUp() override
    {
        StatTest::SetUp();
        // P1 lies on the first instant of March, P3 on its last second and P7 on the midnight
        // after, so the 99 of P7 must show up in no total. P5 has a quote in the operator's name,
        // P6 a department code without a name, and P4 has detail classes that are empty, unknown
        // and NULL.
        run("outpdoctor",
            "insert into presc_master (Presc_No, Patient_Id, visit_date, total_costs, operator, Order_dept) values"
            " ('P1', 'A', '2026-03-01 00:00:00', 10.1, '王医生', '0101'),"
            " ('P2', 'A', '2026-03-02 08:00:00', 20.2, '王医生', '0101'),"
            " ('P3', 'B', '2026-03-31 23:59:59', 30.3, '王医生', '0101'),"
            " ('P4', 'A', '2026-03-15 10:00:00', 5, '李医生', '0101'),"
            " ('P5', 'C', '2026-03-16 10:00:00', 7, 'O''Neil', '0102'),"
            " ('P6', 'C', '2026-03-16 10:00:00', 1, '张医生', '9999'),"
            " ('P7', 'D', '2026-04-01 00:00:00', 99, '王医生', '0101');"
            "insert into presc_detail (Presc_no, Presc_sno, item_class, costs) values"
            " ('P1', 1, 'A', 6.1), ('P1', 2, 'I', 4), ('P2', 1, 'A', 20.2), ('P3', 1, 'B', 30.3),"
            " ('P4', 1, '', 2), ('P4', 2, NULL, 3), ('P4', 3, 'X', 1.5), ('P5', 1, 'C', 7), ('P6', 1, 'D', 1);");
    }

    template <class W>
    std::unique_ptr<W> open(const QString& rights)
    {
        // The rights go in before the window is built and the dates after Form_Load, so whatever
        // the load puts into the date boxes is replaced by the test period. gRights is global and
        // stays set for later windows.
        glbPublic::gRights = rights;
        auto w = std::make_unique<W>();
        w->Form_Load();
        w->dtStart->setValue(QDate(2026, 3, 1));
        w->dtEnd->setValue(QDate(2026, 3, 31));
        return w;
    }

    static QStringList rowTexts(const Grid& g, int row)
    {
        QStringList out;
        for (int c = 0; c < g.cols(); ++c)
            out << g.textMatrix(row, c);
        return out;
    }
};

}  // namespace

TEST_F(WorkStatistics, StatementsAreByteExactPerScope)
{
    glbPublic::gUserName = "O'Neil";
    glbPublic::gUserDeptCode = "0101";
    // %1 marks the place of the scope condition. Spaces count in the comparison, so a mere change
    // of spacing in the statement fails the test.
    const QString work =
        " Select order_dept,operator,zNum=count(distinct patient_id),pNum = count(*),pCosts = sum(total_costs) from "
        "outpdoctor.dbo.Presc_Master  where visit_date between '2026-03-01 00:00:00.000 ' and '2026-03-31 "
        "23:59:59.999'%1 group by order_dept,operator  order by order_dept,operator  ";
    const QString income =
        " Select a.order_dept,operator,pNum = count(distinct a.presc_no), itmA = sum(case item_class when 'A' then "
        "costs else 0 end),  itmB = sum(case item_class when 'B' then costs else 0 end),  itmC = sum(case item_class "
        "when 'C' then costs else 0 end),  itmD = sum(case item_class when 'D' then costs else 0 end),  itmI = "
        "sum(case item_class when 'I' then costs else 0 end),  itmZ = sum(case when item_class not in "
        "('A','B','C','D','I') then costs else 0 end)  from outpdoctor.dbo.Presc_Master a, outpdoctor.dbo.Presc_detail "
        "b  where b.presc_no = a.presc_no %1 and visit_date between '2026-03-01 00:00:00.000 ' and '2026-03-31 "
        "23:59:59.999' group by a.order_dept,operator  order by a.order_dept,operator  ";
    // Level 0 and an empty level limit the statement to the operator, 1 to the department, and 2
    // adds no condition. The quote in O'Neil must come out doubled, and the income statement,
    // which joins two tables, has to qualify the department with its alias a.
    struct Case {
        const char* level;
        const char* workScope;
        const char* incomeScope;
    } cases[] = {
        {"0", " and    operator='O''Neil'    ", " and    operator='O''Neil'    "},
        {"", " and    operator='O''Neil'    ", " and    operator='O''Neil'    "},
        {"1", " and  order_dept='0101'    ", " and  a.order_dept='0101'    "},
        {"2", "", ""},
    };
    // No Form_Load runs here: Statement has to work from the two dates and the globals alone.
    frmTotalWork w;
    frmTotalCharge c;
    for (const Case& k : cases) {
        glbPublic::gQueryLevel = k.level;
        EXPECT_EQ(w.Statement(QDate(2026, 3, 1), QDate(2026, 3, 31)), work.arg(k.workScope)) << k.level;
        EXPECT_EQ(c.Statement(QDate(2026, 3, 1), QDate(2026, 3, 31)), income.arg(QString::fromUtf8(k.incomeScope)))
            << k.level;
    }
}

TEST_F(WorkStatistics, WorkloadSumsByScope)
{
    // 王医生 has three prescriptions for patients A and B, hence 2, 3 and 10.1 + 20.2 + 30.3 = 60.6.
    // The total line adds up the rows, so its patients come to 1 + 2 + 1 + 1 = 5 although only A,
    // B and C occur.
    struct Case {
        const char* rights;
        QList<QStringList> rows;
    } cases[] = {
        {"C",
         {{"内科", "李医生", "1", "1", "5"},
          {"", "王医生", "2", "3", "60.6"},
          {"外科", "O'Neil", "1", "1", "7"},
          {"", "张医生", "1", "1", "1"},
          {"合计", "", "5", "6", "73.6"}}},
        {"B", {{"内科", "李医生", "1", "1", "5"}, {"内科", "王医生", "2", "3", "60.6"}, {"合计", "", "3", "4", "65.6"}}},
        {"A", {{"内科", "王医生", "2", "3", "60.6"}, {"合计", "", "2", "3", "60.6"}}},
    };
    for (const Case& c : cases) {
        auto w = open<frmTotalWork>(c.rights);
        w->cmdTotal_Click();
        EXPECT_TRUE(session.messages().isEmpty()) << stattest::messageTexts(session).join("\n").toStdString();
        // The extra row is the header. The check is fatal because the loop below reads the rows by
        // index.
        ASSERT_EQ(w->vsFa->rows(), c.rows.size() + 1) << c.rights;
        for (int r = 0; r < c.rows.size(); ++r) {
            QStringList expected = c.rows[r];
            QStringList got = rowTexts(*w->vsFa, r + 1);
            if (expected[0].isEmpty())
                expected[0] = got[0];  // the department of the row above (merged on screen)
            EXPECT_EQ(got, expected) << c.rights << " row " << r + 1;
        }
        const int total = w->vsFa->rows() - 1;
        EXPECT_EQ(w->vsFa->cellForeColor(total, 4), QColor(0, 0, 255));
        EXPECT_EQ(w->vsFa->cellFont(total, 3).family(), "仿宋");
        EXPECT_EQ(w->vsFa->cellFont(total, 3).pointSize(), 11);
        EXPECT_TRUE(w->vsFa->cellFont(total, 0).bold());
        EXPECT_EQ(w->vsFa->row(), 0);
    }
}

TEST_F(WorkStatistics, AnEmptyPeriodSaysSoAndPrintsNothing)
{
    auto w = open<frmTotalWork>("C");
    w->dtStart->setValue(QDate(2025, 1, 1));
    w->dtEnd->setValue(QDate(2025, 1, 31));
    w->cmdTotal_Click();
    EXPECT_EQ(w->vsFa->rows(), 1);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, "没有数据！");
    EXPECT_EQ(session.messages()[0].title, "提示");
    EXPECT_EQ(session.messages()[0].icon, seams::Icon::Information);
    // With no statistic lines the preview must not open, so no modal dialog is recorded.
    w->PrintStatistic();
    EXPECT_TRUE(session.modals().isEmpty());
}

TEST_F(WorkStatistics, IncomeByClassWithEmptyZerosAndHiddenColumns)
{
    auto w = open<frmTotalCharge>("C");
    EXPECT_EQ(w->windowTitle(), "收入统计");
    // Hidden columns are still filled: the rows compared below include the department and the
    // prescription count from them.
    EXPECT_TRUE(w->vsFa->colHidden(0));
    EXPECT_TRUE(w->vsFa->colHidden(2));
    w->cmdTotal_Click();
    EXPECT_TRUE(session.messages().isEmpty()) << stattest::messageTexts(session).join("\n").toStdString();
    const Grid& g = *w->vsFa;
    ASSERT_EQ(g.rows(), 6);
    // 李医生: '' and 'X' count under 其它, the NULL class in no column; the prescription counts
    EXPECT_EQ(rowTexts(g, 1), (QStringList{"内科", "李医生", "1", "", "", "", "", "", "3.5", "3.5"}));
    EXPECT_EQ(rowTexts(g, 2), (QStringList{"内科", "王医生", "3", "26.3", "30.3", "", "", "4", "", "60.6"}));
    EXPECT_EQ(rowTexts(g, 3), (QStringList{"外科", "O'Neil", "1", "", "", "7", "", "", "", "7"}));
    // Rows 1 and 2 repeat 内科, so the empty text here is not a merged cell: department 9999 simply
    // has no name.
    EXPECT_EQ(rowTexts(g, 4), (QStringList{"", "张医生", "1", "", "", "", "1", "", "", "1"}));
    // 72.1 is 1.5 below the 73.6 of the workload window because detail costs are summed here: P4
    // gives 2 + 1.5 = 3.5, while its master row says 5.
    EXPECT_EQ(rowTexts(g, 5), (QStringList{"", "合计", "6", "26.3", "30.3", "7", "1", "4", "3.5", "72.1"}));
    EXPECT_EQ(g.cellForeColor(5, 9), QColor(0, 0, 255));

    // Only P5 belongs to department 0102, which leaves the header, one operator and the total.
    glbPublic::gUserDeptCode = "0102";
    auto d = open<frmTotalCharge>("B");  // the department scope runs (no ambiguous column)
    d->cmdTotal_Click();
    EXPECT_TRUE(session.messages().isEmpty()) << stattest::messageTexts(session).join("\n").toStdString();
    ASSERT_EQ(d->vsFa->rows(), 3);
    EXPECT_EQ(d->vsFa->textMatrix(1, 1), "O'Neil");
}

TEST_F(WorkStatistics, PrintShowsTheLastStatisticsPeriod)
{
    auto w = open<frmTotalWork>("C");
    w->cmdTotal_Click();
    w->dtStart->setValue(QDate(2020, 1, 1));  // the printout keeps the statistic's period
    QTemporaryDir dir;
    QString head;
    QStringList texts;
    // The answer has to be registered before PrintStatistic opens the dialog. Whatever needs the
    // preview is done inside, and head, texts and the PDF are kept for the checks that follow.
    session.answerModal([&](QDialog* dlg) {
        auto* pre = qobject_cast<frmPrintPre*>(dlg);
        // The fatal ASSERT macros need a function returning void and this lambda returns int, so a
        // wrong dialog type is noted with EXPECT and then left by hand.
        EXPECT_NE(pre, nullptr);
        if (!pre)
            return 0;
        head = pre->PageHead;
        EXPECT_EQ(pre->vsPrint().pageHeader(), "|门诊医生工作量\r");
        for (const auto& item : pre->vsPrint().allItems())
            texts << item.text;
        EXPECT_TRUE(pre->vsPrint().writePdf(dir.filePath("work.pdf")));
        EXPECT_EQ(platform::printing::pdftest::notExtractedAsPrinted(pre->vsPrint(), dir.filePath("work.pdf")), "");
        return 0;
    });
    w->PrintStatistic();
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_EQ(head, "日期:2026年03月01日 到 2026年03月31日");
    EXPECT_TRUE(texts.join("\n").contains("门诊医生工作量")) << texts.join("\n").toStdString();
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(dir.filePath("work.pdf")), QPdfDocument::Error::None);
    const QString printed = pdf.getAllText(0).text();
    for (const char* t : {"王医生", "李医生", "O'Neil", "合计", "诊疗人次", "73.6"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(t))) << t;
}

// Both statistics windows open at the top left of the main window, also after another window.
TEST_F(WorkStatistics, TheWindowsOpenAtTheTopLeftOfTheFrame)
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // A window is opened first, so that cascading placement would put the next ones away from the
    // corner.
    area.addSubWindow(new QWidget)->show();
    // addSubWindow hands each window to a frame owned by the area, so nothing is deleted here.
    for (QWidget* w : std::initializer_list<QWidget*>{new frmTotalWork, new frmTotalCharge}) {
        QMdiSubWindow* frame = area.addSubWindow(w);
        frame->show();
        EXPECT_EQ(frame->pos(), QPoint(0, 0)) << w->objectName().toStdString();
    }
}
