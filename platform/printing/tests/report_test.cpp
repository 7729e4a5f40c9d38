/*
 * Lays out a small list report, compares the positions of the drawn items with hand-worked page
 * arithmetic, and drives the report window through zooming and printing to PDF. The tests start
 * from the same report builder and vary its row count, section heights or data source, so a
 * changed measure there shifts the expected numbers here. Layout fills a document, which is then
 * either inspected item by item or handed to a window whose PDF output is read back. The window
 * tests run inside a test session that answers dialogs and collects messages. The PDF printer
 * setting outlives a window, so those tests clear it when they finish.
 */
#include "platform/printing/report.h"
#include "platform/printing/printer.h"
#include "platform/printing/tests/pdfread.h"

#include "platform/data/recordset.h"
#include "platform/seams/testsession.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

using namespace platform::printing;
using Band = Report::Band;

namespace {

// Matches the whole text of an item, so "20" does not find "120". The returned pointers are not
// owned: the document has to outlive them and stay unchanged while they are used.
std::vector<const Item*> textsOf(const Document& doc, int page, const QString& text)
{
    std::vector<const Item*> out;
    for (const Item& item : doc.pageItems(page))
        if (item.kind == Item::Kind::Text && item.text == text)
            out.push_back(&item);
    return out;
}

// A list report on custom 100 x 100 mm paper: a title, a column header and a footer with a
// rule, one detail line per row.
Report listReport(int rows)
{
    Report r;
    r.caption = QStringLiteral("清单");
    r.paperSize = PaperCustom;
    // Lengths are in twentieths of a point: 100 / 25.4 * 1440 = 5669.3.
    r.paperWidth = r.paperHeight = 5669.3;  // 100 mm
    r.leftMargin = 400;
    r.rightMargin = 300;
    r.topMargin = 500;
    r.bottomMargin = 600;
    FontStyle bold{QStringLiteral("黑体"), 14};
    bold.bold = true;
    r.section(Band::ReportHeader).height = 600;
    r.section(Band::ReportHeader).addLabel(QStringLiteral("lblTitle"), QRectF(0, 0, 4000, 500), QStringLiteral("标题"), bold,
                                           Qt::AlignHCenter | Qt::AlignVCenter);
    r.section(Band::PageHeader).height = 300;
    r.section(Band::PageHeader).addLabel(QStringLiteral("lblName"), QRectF(0, 0, 2000, 300), QStringLiteral("名称"));
    auto& detail = r.section(Band::Detail);
    // The controls are 300 high, but a row advances the flow by the section's 1000, which makes a
    // handful of rows enough to force a page break.
    detail.height = 1000;
    // The field names here differ in case from the column names given to setRows (NAME and name,
    // cost and Cost), so the layout tests also depend on lookup ignoring case.
    detail.addTextBox(QStringLiteral("txtName"), QRectF(0, 0, 2000, 300), QStringLiteral("NAME"));
    detail.addTextBox(QStringLiteral("txtCost"), QRectF(2000, 0, 1000, 300), QStringLiteral("cost"),
                      FontStyle{QStringLiteral("宋体"), 9}, Qt::AlignRight | Qt::AlignVCenter);
    auto& footer = r.section(Band::PageFooter);
    footer.height = 400;
    footer.addRule(QStringLiteral("rule"), 0, 0, 4900);
    footer.addLabel(QStringLiteral("lblFoot"), QRectF(0, 50, 2000, 300), QStringLiteral("页脚"));
    r.section(Band::ReportFooter).height = 300;
    r.section(Band::ReportFooter).addLabel(QStringLiteral("lblEnd"), QRectF(0, 0, 2000, 300), QStringLiteral("合计"));
    std::vector<QStringList> data;
    // Row i is named i + 1 but costs i * 10, so the third row reads 项目3 and 20.
    for (int i = 0; i < rows; ++i)
        data.push_back({QStringLiteral("项目%1").arg(i + 1), QString::number(i * 10)});
    r.setRows({QStringLiteral("name"), QStringLiteral("Cost")}, std::move(data));
    return r;
}

TEST(Report, SectionsFlowDownThePagesAndContinueOnNewOnes)
{
    // usable height: 5669.3 - 500 - 600 = 4569.3; page footer 400 leaves 4169.3 for the rest.
    // page 1: report header 600, page header 300, rows at 1400, 2400, 3400 (a fourth would
    // end at 5400 > 4669.3); page 2: page header, rows 4..5 at 800, 1800, then the report footer.
    Report r = listReport(5);
    Document doc;
    ASSERT_TRUE(r.layout(doc));
    EXPECT_TRUE(doc.isEnded());
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.paperSizeMillimetres().toSize(), QSize(100, 100));

    struct Expect {
        const char* text;
        int page;
        double x, y;
    };
    // The footer is anchored to the bottom margin at 4669.3 and does not follow the last row, so
    // it has the same place on the half-empty second page.
    const double footerTop = 5669.3 - 600 - 400;
    // Page 2 has no report header, so its rows start at 500 + 300 = 800, and the closing label
    // follows two rows of 1000 at 2800.
    const Expect expected[] = {
        {"项目1", 1, 400, 1400}, {"项目2", 1, 400, 2400}, {"项目3", 1, 400, 3400},
        {"项目4", 2, 400, 800},  {"项目5", 2, 400, 1800}, {"合计", 2, 400, 2800},
    };
    for (const Expect& e : expected) {
        const auto found = textsOf(doc, e.page, QString::fromUtf8(e.text));
        ASSERT_EQ(found.size(), 1u) << e.text;
        EXPECT_NEAR(found[0]->rect.left(), e.x, 0.5) << e.text;
        // The expected y is the top of the 300 high control; the item's rectangle is shorter, so
        // half the difference is added.
        EXPECT_NEAR(found[0]->rect.top(), e.y + (300 - found[0]->rect.height()) / 2, 0.5) << e.text;  // centred
    }
    EXPECT_EQ(textsOf(doc, 1, QStringLiteral("标题")).size(), 1u);
    EXPECT_TRUE(textsOf(doc, 2, QStringLiteral("标题")).empty());
    for (int page : {1, 2}) {
        EXPECT_EQ(textsOf(doc, page, QStringLiteral("名称")).size(), 1u) << page;
        const auto foot = textsOf(doc, page, QStringLiteral("页脚"));
        ASSERT_EQ(foot.size(), 1u) << page;
        EXPECT_NEAR(foot[0]->rect.top(), footerTop + 50 + (300 - foot[0]->rect.height()) / 2, 0.5);
        // A rule is drawn as a thin filled rectangle, and no other control in this report yields
        // one, so counting rectangles counts rules.
        int rules = 0;
        for (const Item& i : doc.pageItems(page)) {
            if (i.kind != Item::Kind::Rect)
                continue;
            ++rules;
            EXPECT_NEAR(i.rect.top(), footerTop, 0.5);
            EXPECT_NEAR(i.rect.height(), RuleThickness, 0.01);
            EXPECT_NEAR(i.rect.width(), 4900, 0.01);
            EXPECT_TRUE(i.fill.isValid());
        }
        EXPECT_EQ(rules, 1) << page;
    }
    // per-control font and alignment
    const auto cost = textsOf(doc, 1, QStringLiteral("20"));
    ASSERT_EQ(cost.size(), 1u);
    EXPECT_EQ(cost[0]->font.size, 9);
    // The cost box spans 2000 to 3000 from the left margin of 400, so right-aligned text ends at
    // 3400.
    EXPECT_NEAR(cost[0]->rect.right(), 400 + 3000, 0.5);
    const auto title = textsOf(doc, 1, QStringLiteral("标题"));
    EXPECT_TRUE(title[0]->font.bold);
    EXPECT_NEAR(title[0]->rect.center().x(), 400 + 2000, 0.5);
}

TEST(Report, EdgeCasesOfTheFlow)
{
    {  // no rows: headers, the report footer and the page footer on one page
        Report r = listReport(0);
        Document doc;
        ASSERT_TRUE(r.layout(doc));
        EXPECT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(textsOf(doc, 1, QStringLiteral("合计")).size(), 1u);
        EXPECT_EQ(textsOf(doc, 1, QStringLiteral("页脚")).size(), 1u);
    }
    {  // a detail taller than a page still prints, one per page, and the flow ends
        Report r = listReport(3);
        // 9000 exceeds the 4169.3 available even on an otherwise empty page. The first row still
        // goes under the headers on page 1; moving it to a fresh page would give five pages.
        r.section(Band::Detail).height = 9000;
        Document doc;
        ASSERT_TRUE(r.layout(doc));
        EXPECT_EQ(doc.pageCount(), 4);  // three rows, then the report footer
    }
    {  // a hidden section takes no room; an unknown field is empty; an unknown paper refuses
        Report r = listReport(1);
        r.section(Band::PageHeader).visible = false;
        // The control is named txtName; finding it in capitals shows that control names ignore
        // case too.
        r.control(QStringLiteral("TXTNAME"))->dataField = QStringLiteral("nothing");
        Document doc;
        ASSERT_TRUE(r.layout(doc));
        EXPECT_TRUE(textsOf(doc, 1, QStringLiteral("名称")).empty());
        EXPECT_TRUE(textsOf(doc, 1, QStringLiteral("项目1")).empty());
        EXPECT_EQ(textsOf(doc, 1, QStringLiteral("0")).size(), 1u);
        // Top margin 500, report header 600, then half of the 300 high box. The hidden page header
        // would have added another 300.
        EXPECT_NEAR(textsOf(doc, 1, QStringLiteral("0"))[0]->rect.center().y(), 500 + 600 + 150, 0.5);
        r.paperSize = 9999;
        Document other;
        // The refusal comes before any page is started, so the document stays at zero pages.
        EXPECT_FALSE(r.layout(other));
        EXPECT_EQ(other.pageCount(), 0);
    }
}

TEST(Report, RowsComeFromARecordsetByFieldName)
{
    using platform::data::FieldInfo;
    auto rs = platform::data::Recordset::make({FieldInfo{QStringLiteral("Name")}, FieldInfo{QStringLiteral("COST")}});
    rs->appendRow({QStringLiteral("甲"), 1.5});
    rs->appendRow({QStringLiteral("乙"), QVariant()});
    rs->finishRows();
    // Leaves the cursor on the last row, so the count of two below shows that setData reads the
    // whole set wherever the cursor stands.
    rs->moveLast();
    Report r = listReport(0);
    r.setData(*rs);
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("name")), QStringLiteral("甲"));
    EXPECT_EQ(r.value(0, QStringLiteral("cost")), QStringLiteral("1.5"));
    EXPECT_EQ(r.value(1, QStringLiteral("cost")), QString());  // Null
    EXPECT_EQ(r.value(5, QStringLiteral("cost")), QString());
    // Starts with three rows so that the zero below proves a closed recordset clears the earlier
    // data.
    Report empty = listReport(3);
    auto closed = platform::data::Recordset::closed();
    empty.setData(*closed);
    EXPECT_EQ(empty.rowCount(), 0);
}

TEST(ReportWindow, ShowsTheCaptionZoomsAndPrintsToPdf)
{
    platform::seams::TestSession session;
    QTemporaryDir dir;
    auto doc = std::make_shared<Document>();
    Report r = listReport(5);
    ASSERT_TRUE(r.layout(*doc));
    ReportWindow w(doc, r.caption);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("清单"));
    // it opens on the whole screen, not as small as its buttons
    EXPECT_TRUE(w.isMaximized());
    // The window system may apply the maximized size after show() returns, so the test processes
    // events for up to two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.width() >= w.screen()->availableGeometry().width() / 2; }, 2000))
        << w.width() << "x" << w.height();
    EXPECT_EQ(w.zoomPercent(), 100);
    EXPECT_NEAR(w.preview->zoomFactor(), 1.0, 1e-9);
    w.setZoomPercent(150);
    EXPECT_NEAR(w.preview->zoomFactor(), 1.5, 1e-9);
    EXPECT_EQ(w.cboZoom->currentText(), QStringLiteral("150%"));
    // Zero is no percentage here; it selects fitting the whole page in the view.
    w.setZoomPercent(0);
    EXPECT_EQ(w.preview->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_EQ(w.preview->pageCount(), 2);

    const QString pdfPath = dir.filePath(QStringLiteral("report.pdf"));
    w.printer().setOutputFormat(QPrinter::PdfFormat);
    w.printer().setOutputFileName(pdfPath);
    // The answer has to be queued before the click, because the click opens the modal dialog and
    // waits for it.
    session.answerModal(QDialog::Accepted);  // the print dialog
    w.cmdPrint->click();
    ASSERT_EQ(session.modals().size(), 1);
    const auto read = pdftest::readPdf(pdfPath);
    ASSERT_TRUE(read.loaded);
    EXPECT_EQ(read.pages, 2);
    // 100 mm is 283.5 points in the PDF.
    EXPECT_NEAR(read.sizes[0].width(), 100 / 25.4 * 72, 0.5);
    EXPECT_TRUE(read.texts[0].contains(QStringLiteral("项目1")));
    EXPECT_TRUE(read.texts[1].contains(QStringLiteral("合计")));
    EXPECT_TRUE(session.messages().isEmpty());

    // a file that cannot be written: a message, nothing printed
    w.printer().setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/report.pdf")));
    EXPECT_FALSE(w.printDocument());
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("清单"));
    EXPECT_TRUE(session.messages()[0].text.contains(QStringLiteral("无法写入")));
    session.answerModal(QDialog::Rejected);
    w.cmdPrint->click();  // cancelled: nothing printed, nothing said
    // The one message is still that of the failed write above.
    EXPECT_EQ(session.messages().size(), 1);
    platform::printing::setPdfPrinter({});
}

TEST(ReportWindow, PrintsOnTheProgramsPrinterAndKeepsTheOneChosen)
{
    platform::seams::TestSession session;
    QTemporaryDir dir;
    auto doc = std::make_shared<Document>();
    Report r = listReport(5);
    ASSERT_TRUE(r.layout(*doc));
    // the program prints to a file: the report's printer writes it
    const QString program = dir.filePath(QStringLiteral("program.pdf"));
    // Set before the window is built, since its printer already carries this file name right after
    // construction.
    platform::printing::setPdfPrinter(program);
    {
        ReportWindow w(doc, r.caption);
        EXPECT_EQ(w.printer().outputFileName(), program);
        EXPECT_TRUE(w.printDocument());
        EXPECT_EQ(pdftest::readPdf(program).pages, 2);
        // another file chosen in its print dialog serves the prints that follow
        w.printer().setOutputFileName(dir.filePath(QStringLiteral("chosen.pdf")));
        session.answerModal(QDialog::Accepted);
        w.cmdPrint->click();
    }
    // The first window is gone by now, so the choice must be held outside it for the next window
    // to start with it.
    EXPECT_EQ(platform::printing::chosenPdfFile(), dir.filePath(QStringLiteral("chosen.pdf")));
    ReportWindow next(doc, r.caption);
    EXPECT_EQ(next.printer().outputFileName(), dir.filePath(QStringLiteral("chosen.pdf")));
    EXPECT_TRUE(session.messages().isEmpty());
    platform::printing::setPdfPrinter({});
}

}  // namespace
