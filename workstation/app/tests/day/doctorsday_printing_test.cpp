// Printing on a desk without a printer: the offer of a PDF file, and the PDF file chosen in the
// preview's printer set-up as the printer of the prints that follow.
#include "workstation/app/tests/day/dayfixture.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QPrinterInfo>

using namespace day;

namespace {

const QDate kYesterday = QDate::currentDate().addDays(-1);

// The prescription just written, moved to yesterday's visit of the patient, as if it had been
// written then; that visit's registration number.
QString moveToYesterday(Driver& d, const QString& registNo)
{
    const QString earlier = kYesterday.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0001");
    EXPECT_NE(earlier, registNo);
    EXPECT_TRUE(d.execute(QStringLiteral("update outpdoctor.dbo.presc_master set regist_no = '%1', visit_date = '%2 09:30:00' "
                                         "where regist_no = '%3'")
                              .arg(earlier, kYesterday.toString(QStringLiteral("yyyy-MM-dd")), registNo)));
    return earlier;
}

// 历史处方 loaded by a double click, the first prescription double-clicked, 打印处方; the
// preview gets `step`.
void reprintFirst(Driver& d, std::function<void(QWidget*)> step)
{
    ASSERT_TRUE(d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("历史处方"), true));
    d.clickCell(QStringLiteral("vsFgPrMaster"), 1, 1, true);
    d.whenModal(QStringLiteral("frmPrintPre"), std::move(step));
    d.click(QStringLiteral("CmdRePnt"));
    ASSERT_TRUE(d.modalsDone());
}

QString issued(const QDate& date) { return date.toString(QStringLiteral("yyyy年MM月dd日")); }

}  // namespace

TEST_F(DoctorsDay, PrintingWithoutPrinter)
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this desk has a printer";
    d.printTo(QString());  // the system's printer: none
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    ASSERT_TRUE(writePrescription(d, QStringLiteral("西药"), kWesternDrugs));
    const QString earlier = moveToYesterday(d, registNo);

    // 打印 says in Chinese that there is no printer and offers a file; 是 opens the printer set-up
    const QString slipFile = d.home() + QStringLiteral("/offered.pdf");
    ASSERT_NO_FATAL_FAILURE(reprintFirst(d, [&](QWidget* preview) {
        d.answerBox(QStringLiteral("本机没有可用的打印机。是否打印到文件(PDF)?"), QStringLiteral("是"));
        choosePdfInPrintDialog(d, slipFile);
        printAndClosePreview(d, preview);
    }));
    ASSERT_TRUE(QFile::exists(slipFile));
    const QString slip = Driver::pdfText(slipFile);
    // the reprint carries the visit and the date the prescription was written with
    for (const QString& part : {QStringLiteral("处方号:") + earlier, QStringLiteral("处方开具日期:") + issued(kYesterday),
                                QStringLiteral("阿莫西林胶囊")})
        EXPECT_TRUE(slip.contains(part)) << part.toStdString() << " in\n" << slip.toStdString();
    EXPECT_FALSE(slip.contains(registNo)) << slip.toStdString();
    EXPECT_FALSE(slip.contains(issued(QDate::currentDate()))) << slip.toStdString();
}

TEST_F(DoctorsDay, PrintingToChosenPdf)
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this desk has a printer";
    d.printTo(QString());
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    ASSERT_TRUE(writePrescription(d, QStringLiteral("西药"), kWesternDrugs));
    const QString earlier = moveToYesterday(d, registNo);

    // 设置 → 打印设置: 打印到文件(PDF); the preview closed without printing
    const QString chosen = d.home() + QStringLiteral("/chosen.pdf");
    ASSERT_NO_FATAL_FAILURE(reprintFirst(d, [&](QWidget* preview) {
        choosePdfInPreview(d, preview, chosen);
        d.answerBox(QStringLiteral("是否退出打印预览?"), QStringLiteral("是"));
        d.clickTool(QStringLiteral("tbToolsBar"), QStringLiteral("Exit"));
    }));
    EXPECT_FALSE(QFile::exists(chosen));

    // the next prints go to that file without a word
    ASSERT_NO_FATAL_FAILURE(reprintFirst(d, [&](QWidget* preview) { printAndClosePreview(d, preview); }));
    const QString slip = Driver::pdfText(chosen);
    for (const QString& part : {QStringLiteral("处方号:") + earlier, QStringLiteral("处方开具日期:") + issued(kYesterday)})
        EXPECT_TRUE(slip.contains(part)) << part.toStdString() << " in\n" << slip.toStdString();

    ASSERT_TRUE(QFile::remove(chosen));
    ASSERT_TRUE(d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("检验申请单")));
    ASSERT_TRUE(d.pickComboItem(QStringLiteral("CobSpeciman"), QStringLiteral("血液")));
    auto* departments = d.find<QComboBox>(QStringLiteral("CobPerformLab"));
    ASSERT_TRUE(departments && departments->count() > 0);
    ASSERT_TRUE(d.pickComboItem(QStringLiteral("CobPerformLab"), departments->itemText(0)));
    d.click(QStringLiteral("CmdSelAllCli"));
    d.click(QStringLiteral("TxtClindiag"));
    d.key(Qt::Key_A, Qt::ControlModifier);
    d.type(QStringLiteral("贫血待查"));
    d.whenModal(QStringLiteral("frmPrintPre"), [&](QWidget* preview) { printAndClosePreview(d, preview); });
    d.click(QStringLiteral("CmdSaveLab"));
    ASSERT_TRUE(d.modalsDone());

    const QList<QStringList> request = d.rows(QStringLiteral(
        "select exam_no, diag from outpdoctor.dbo.presc_master where regist_no = '%1' and exam_no like 'H%'").arg(registNo));
    ASSERT_EQ(request.size(), 1);
    EXPECT_EQ(request[0][1], QStringLiteral("贫血待查"));
    const QString lab = Driver::pdfText(chosen);
    // the diagnosis saved with the request; the form number is the visit's registration number
    for (const QString& part : {QStringLiteral("临床诊断:贫血待查"), QStringLiteral("申请单编号:") + registNo,
                                QStringLiteral("血常规检查")})
        EXPECT_TRUE(lab.contains(part)) << part.toStdString() << " in\n" << lab.toStdString();
}
