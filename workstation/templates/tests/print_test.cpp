// Printing the template on show: the header line, the item grid over pages, the preview's
// stamps, the grid's colours and the PDF.
#include "workstation/templates/tests/templatefixture.h"

#include "platform/desktop/colors.h"
#include "platform/printing/document.h"
#include "workstation/shell/frmprintpre.h"

#include <QPdfDocument>
#include <QPrinter>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace templatetest {
namespace {

using platform::desktop::oleColor;
using platform::printing::Document;
using Templates::frmPhamsheet;
using Templates::frmsetsheet;
using Templates::TemplateWindow;

// The preview is modal, so CmdPrint_Click does not return until the dialog is answered. A test
// therefore queues its answer first, through answerPreview or session.answerModal, then clicks,
// then looks at what the answer copied out. SetUp stores the templates the tests select by name,
// such as 药3行 or 单200行.
class TemplatePrint : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        // The stamp 打印:张三, looked for on the pages of the long grid, comes from this name.
        glbPublic::gUserName = QStringLiteral("张三");
        // A 1-, a 3- and a 200-line template of each kind.
        QString script;
        // The size goes into the name and the code: k = 2 gives id 3, the templates 药200行 and
        // 单200行, and the codes Y200 and D200.
        const int sizes[] = {1, 3, 200};
        for (int k = 0; k < 3; ++k) {
            const int id = k + 1;
            script += QStringLiteral("insert into outp_pham_master (lab_sheet_id, sheet_name, Input, operator, isshare, isuse) "
                                     "values (%1, '药%2行', 'Y%2', 'zhangs', 0, 1);"
                                     "insert into outp_sheet_master (lab_sheet_id, performed_by, sheet_name, Input, operator, "
                                     "isshare, isuse, costs) values (%1, '0105', '单%2行', 'D%2', 'zhangs', 0, 1, 0);")
                          .arg(id)
                          .arg(sizes[k]);
            // The line number is part of the item name, so 药品200 or 项目200 identifies the last
            // line. Both inserts share the two arguments, because arg() replaces a marker wherever
            // it occurs.
            for (int n = 1; n <= sizes[k]; ++n)
                script += QStringLiteral("insert into outp_pham_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, "
                                         "item_class, item_spec, dosage, item_amount) values (%1, %2, 'Y0001', '药品%2', 'A', "
                                         "'0.25g*24粒', '1', '2');"
                                         "insert into outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, "
                                         "item_class, item_spec, item_amount) values (%1, %2, 'L0001', '项目%2', 'E', '次', 1);")
                              .arg(id)
                              .arg(n);
        }
        // One script carries everything: 6 masters and 2 × (1 + 3 + 200) = 408 lines.
        run(QStringLiteral("outpdoctor"), script);
    }

    // What the preview showed: its document's items per page and the PDF it printed.
    struct Shown {
        // Counted from 0, while Document counts its pages from 1.
        std::vector<std::vector<platform::printing::Item>> pages;
        QStringList pdfText;  // per page, as the PDF reader extracts it
        // Stays -1 if no preview was answered, so it cannot agree by accident with an empty page
        // list.
        int pdfPages = -1;
        QSizeF paperMm;
        int paper = 0;
    };
    // Answers the next preview: copies its display list and prints it to a PDF.
    void answerPreview(Shown& shown)
    {
        // This runs inside the later CmdPrint_Click and writes through the reference, so the
        // caller's Shown must live until that click returns. Any other dialog is rejected and
        // leaves Shown empty, which the caller's check of the page count then catches.
        session.answerModal([this, &shown](QDialog* d) {
            auto* pre = dynamic_cast<frmPrintPre*>(d);
            if (!pre)
                return int(QDialog::Rejected);
            // The document belongs to the preview, and no preview is left after the print. What a
            // test needs is copied here, while the dialog is still open.
            Document& doc = pre->vsPrint();
            for (int p = 1; p <= doc.pageCount(); ++p)
                shown.pages.push_back(doc.pageItems(p));
            shown.paper = doc.paperSize();
            shown.paperMm = doc.paperSizeMillimetres();
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            // A new number for each print keeps a test that prints twice from reading its earlier
            // PDF.
            const QString pdf = dir.filePath(QStringLiteral("print%1.pdf").arg(++prints));
            printer.setOutputFileName(pdf);
            // Printing the same document to a file and reading it back checks the rendered output
            // as well as the display list.
            EXPECT_TRUE(doc.print(printer));
            QPdfDocument reader;
            reader.load(pdf);
            shown.pdfPages = reader.pageCount();
            for (int p = 0; p < reader.pageCount(); ++p)
                shown.pdfText << reader.getAllText(p).text();
            return int(QDialog::Accepted);
        });
    }
    // Keeps the order of the display list and drops empty texts and items of other kinds, so a
    // whole text can be matched as one entry.
    static QStringList texts(const std::vector<platform::printing::Item>& items)
    {
        QStringList out;
        for (const auto& i : items)
            if (i.kind == platform::printing::Item::Kind::Text && !i.text.isEmpty())
                out << i.text;
        return out;
    }
    // The display list's texts of a page and the text of the same PDF page.
    static QString pageText(const Shown& shown, int page)
    {
        // The reader breaks the lines of the rendered cells at its own places: blanks and
        // line breaks are left out.
        QString pdf = shown.pdfText.value(page);
        // Blanks go from the PDF half alone. A search text that contains blanks can therefore
        // match only in the display list half.
        pdf.remove(QRegularExpression(QStringLiteral("\\s")));
        // The page counts from 0 and must exist in the display list; a missing PDF page merely
        // adds an empty text. A search succeeds if either half contains the words.
        return texts(shown.pages[size_t(page)]).join(u'\n') + u'\n' + pdf;
    }

    // Removes its PDFs when the fixture is destroyed.
    QTemporaryDir dir;
    int prints = 0;
};

TEST_F(TemplatePrint, HeaderNamesTheTemplateAndTheDepartment)
{
    // The names and the first department carry outer blanks that the expected header lacks: "  单3行
    // " has to print as 单3行. An empty department still leaves its label in the line.
    struct Case {
        bool drug;
        const char* name;
        const char* dept;
        const char* header;
    } cases[] = {
        {false, "  单3行 ", " 急诊科  ", "单据名称：单3行       执行科室：急诊科"},
        {false, "单3行", "", "单据名称：单3行       执行科室："},
        {true, " 药3行 ", "内科", "单据名称：药3行       执行科室："},  // the drug window's box stays empty
    };
    for (const Case& c : cases) {
        std::unique_ptr<TemplateWindow> w;
        if (c.drug)
            w = std::make_unique<frmPhamsheet>();
        else
            w = std::make_unique<frmsetsheet>();
        select(*w, c.drug ? QStringLiteral("药3行") : QStringLiteral("单3行"));
        // Overwrites the box after the template was selected, so the header has to come from what
        // the window shows, trimmed, and not from the stored row.
        w->txtLab[2]->setText(QString::fromUtf8(c.name));
        if (!c.drug)
            w->txtLab[0]->setText(QString::fromUtf8(c.dept));
        Shown shown;
        answerPreview(shown);
        w->CmdPrint_Click();
        // Stops here if no preview came, since the next check reads page 0.
        ASSERT_EQ(shown.pages.size(), 1u) << c.header;
        // Compares with a whole text of the display list, so the run of blanks between the two
        // parts counts too.
        EXPECT_TRUE(texts(shown.pages[0]).contains(QString::fromUtf8(c.header))) << texts(shown.pages[0]).join(u'|').toStdString();
        EXPECT_EQ(shown.paper, platform::printing::Paper10x11);
        // 10 by 11 inches at 25.4 mm to the inch gives 254.0 by 279.4 mm.
        EXPECT_NEAR(shown.paperMm.width(), 254.0, 0.01);
        EXPECT_NEAR(shown.paperMm.height(), 279.4, 0.01);
        EXPECT_EQ(shown.pdfPages, 1);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// The window closed while its print preview is open takes the preview with it; the print
// touches neither afterwards.
TEST_F(TemplatePrint, TheWindowClosedUnderItsPreviewEndsThePrint)
{
    // The window must be on the heap, because it deletes itself on closing. QPointer turns null at
    // that moment and so shows whether it happened.
    QPointer<TemplateWindow> w = new frmsetsheet;
    w->setAttribute(Qt::WA_DeleteOnClose);
    select(*w, QStringLiteral("单3行"));
    bool shown = false;
    session.answerModal([&](QDialog* d) {
        // Noted before the window closes, since the dialog may go with it and must not be touched
        // after that.
        shown = dynamic_cast<frmPrintPre*>(d) != nullptr;
        w->Command1_Click();
        // Delete-on-close only posts the deletion, which would normally wait for the event loop.
        // Delivering it here makes the window disappear while CmdPrint_Click is still on the
        // stack, the case under test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(QDialog::Rejected);
    });
    w->CmdPrint_Click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(TemplatePrint, HeaderOnlyGridPrintsNothing)
{
    frmsetsheet w;
    // One row is the header alone. No answer is queued, as no dialog may open.
    w.vfgLabItems->setRows(1);
    w.CmdPrint_Click();
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_TRUE(w.findChildren<frmPrintPre*>().isEmpty());
}

TEST_F(TemplatePrint, UnsavedLinesArePrintedAndNothingIsQueried)
{
    frmsetsheet w;
    select(w, QStringLiteral("单3行"));
    w.mnuEditLab_Click();
    w.CmdAdd_Click();
    // Three stored lines fill rows 1 to 3 below the header, so the added line is row 4 and the
    // grid has 5 rows. Its text exists in the grid and nowhere in the database.
    w.vfgLabItems->setTextMatrix(4, 2, QStringLiteral("未保存的项目"));
    Shown shown;
    answerPreview(shown);
    // Begins after selecting and editing, so that the statements recorded are those of the print
    // alone.
    platform::data::StatementRecording rec;
    w.CmdPrint_Click();
    EXPECT_TRUE(rec.statements().isEmpty()) << rec.statements().join(u'|').toStdString();
    ASSERT_EQ(shown.pages.size(), 1u);
    EXPECT_TRUE(pageText(shown, 0).contains(u"未保存的项目")) << pageText(shown, 0).toStdString();
    // State, editing and lines stay.
    EXPECT_EQ(w.WindowState, u"Editting");
    EXPECT_EQ(w.vfgLabItems->rows(), 5);
    EXPECT_EQ(w.vfgLabItems->editable(), Grid::Editable::KeyboardMouse);
    EXPECT_TRUE(w.cmdSave->isVisibleTo(&w));
}

TEST_F(TemplatePrint, LongGridGoesOnOverPagesWithItsHeaderRowAndStamps)
{
    for (bool drug : {true, false}) {
        std::unique_ptr<TemplateWindow> w;
        if (drug)
            w = std::make_unique<frmPhamsheet>();
        else
            w = std::make_unique<frmsetsheet>();
        select(*w, drug ? QStringLiteral("药200行") : QStringLiteral("单200行"));
        // 200 lines and the header row.
        ASSERT_EQ(w->vfgLabItems->rows(), 201);
        Shown shown;
        answerPreview(shown);
        w->CmdPrint_Click();
        const int n = int(shown.pages.size());
        // More than two pages means there is at least one middle page, besides the first and the
        // last, to check for header row and stamps.
        ASSERT_GT(n, 2) << drug;
        EXPECT_EQ(shown.pdfPages, n);
        QString all;  // as the PDF gives it back
        for (int p = 0; p < n; ++p) {
            const QString text = pageText(shown, p);
            // Collected from the PDF alone; pageText also holds the display list and would count
            // the names twice.
            all += shown.pdfText.value(p);
            EXPECT_TRUE(text.contains(u"项目名称")) << "header row on page " << p + 1;
            // The total is stamped on page 1 already: with 5 pages the texts run from 第1/5页 to
            // 第5/5页.
            EXPECT_TRUE(text.contains(QStringLiteral("第%1/%2页").arg(p + 1).arg(n))) << p + 1;
            EXPECT_TRUE(text.contains(u"打印:张三")) << p + 1;
            EXPECT_TRUE(text.contains(u"日期:")) << p + 1;
            EXPECT_TRUE(text.contains(drug ? u"单据名称：药200行" : u"单据名称：单200行")) << p + 1;
        }
        // Every line once: the names, plus the header row's "项目名称" on every page.
        EXPECT_EQ(all.count(drug ? QStringLiteral("药品") : QStringLiteral("项目")), drug ? 200 : 200 + n) << drug;
        EXPECT_TRUE(pageText(shown, n - 1).contains(drug ? u"药品200" : u"项目200"));
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(TemplatePrint, OneLineDrugTemplatePrints)
{
    frmPhamsheet w;
    select(w, QStringLiteral("药1行"));
    // Rows 0 and 1 exist, but the drug window colours row 2 after a print. With one line that row
    // is missing, and the print must still end without a message.
    ASSERT_EQ(w.vfgLabItems->rows(), 2);
    Shown shown;
    answerPreview(shown);
    w.CmdPrint_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    ASSERT_EQ(shown.pages.size(), 1u);
    EXPECT_TRUE(pageText(shown, 0).contains(u"药品1"));
    EXPECT_EQ(shown.pdfPages, 1);
}

TEST_F(TemplatePrint, ColoursAfterThePrintAndAfterAnError)
{
    // The drug window colours row 2, the order-sheet window its last row.
    for (bool drug : {true, false}) {
        std::unique_ptr<TemplateWindow> w;
        if (drug)
            w = std::make_unique<frmPhamsheet>();
        else
            w = std::make_unique<frmsetsheet>();
        select(*w, drug ? QStringLiteral("药3行") : QStringLiteral("单3行"));
        Grid& g = *w->vfgLabItems;
        // With three lines the windows differ: row 2 is the middle line, row 3 the last. The other
        // row serves as the control that must keep its colour.
        const int row = drug ? 2 : 3;
        const int other = drug ? 3 : 2;
        const QColor otherBefore = g.cellBackColor(other, 1);
        session.answerModal(int(QDialog::Accepted));
        w->CmdPrint_Click();
        EXPECT_EQ(g.cellBackColor(row, 1), oleColor(0x8000000E)) << drug;
        // Checking column 1 and the last column shows that the colour runs across the row.
        EXPECT_EQ(g.cellBackColor(row, g.cols() - 1), oleColor(0x8000000E));
        EXPECT_EQ(g.cellBackColor(other, 1), otherBefore);
        EXPECT_EQ(g.palette().color(QPalette::Active, QPalette::Highlight), oleColor(0x8000000A));
        EXPECT_TRUE(w->findChildren<frmPrintPre*>().isEmpty());
        // An error inside the preview: the error path's colours and one report.
        session.clearRecords();
        // The return type is spelled out because a body that only throws would be deduced as void.
        session.answerModal([](QDialog*) -> int {
            throw platform::automation::Error(70, QStringLiteral("打印机不可用"), QStringLiteral("vsPrint"));
        });
        // Set before the click to prove that the error path takes the wait cursor away: no
        // override may remain afterwards.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        w->CmdPrint_Click();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The same row has the first print's colour at this point, so the error path has to
        // replace it.
        EXPECT_EQ(g.cellBackColor(row, 1), oleColor(0x80000018));
        EXPECT_EQ(g.palette().color(QPalette::Active, QPalette::Highlight), oleColor(0x8000000A));
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].text, u"打印机不可用");
        EXPECT_EQ(session.messages()[0].title, u"vsPrint");
        EXPECT_TRUE(w->findChildren<frmPrintPre*>().isEmpty());
        EXPECT_EQ(g.rows(), 4);
        EXPECT_TRUE(w->WindowState.isEmpty());
    }
}

TEST_F(TemplatePrint, ErrorOnAOneLineDrugTemplateColoursNoRow)
{
    frmPhamsheet w;
    select(w, QStringLiteral("药1行"));
    // Row 2 is missing here as well. The list of messages must hold the printer's error and
    // nothing about the row.
    session.answerModal([](QDialog*) -> int { throw platform::automation::Error(482, QStringLiteral("printer error")); });
    w.CmdPrint_Click();
    EXPECT_EQ(messages(), QStringList{"printer error"});
    EXPECT_EQ(w.vfgLabItems->rows(), 2);
}

TEST_F(TemplatePrint, UnwritablePdfIsReportedOnce)
{
    frmsetsheet w;
    select(w, QStringLiteral("单3行"));
    session.answerModal([](QDialog* d) {
        auto* pre = dynamic_cast<frmPrintPre*>(d);
        pre->printer().setOutputFormat(QPrinter::PdfFormat);
        // The folder does not exist, so the failure comes from the print started inside the
        // preview, not from opening it.
        pre->printer().setOutputFileName(QStringLiteral("/nonexistent-folder/x/print.pdf"));
        pre->mnuPrint_Click();
        return int(QDialog::Accepted);
    });
    // Answers are used in the order they were queued: the preview takes the first, a dialog opened
    // from within it the second.
    session.answerModal(int(QDialog::Accepted));  // the page-range dialog, when one is asked
    w.CmdPrint_Click();
    EXPECT_EQ(session.messages().size(), 1) << messages().join(u'|').toStdString();
    EXPECT_EQ(w.vfgLabItems->rows(), 4);
    EXPECT_EQ(nodes(w).size(), 6);
}

TEST_F(TemplatePrint, TwoPrintsMakeTwoPreviews)
{
    frmsetsheet w;
    select(w, QStringLiteral("单1行"));
    std::vector<QDialog*> seen;
    // Both answers are queued in advance, one for each click below.
    for (int i = 0; i < 2; ++i)
        session.answerModal([&seen](QDialog* d) {
            seen.push_back(d);
            EXPECT_EQ(static_cast<frmPrintPre*>(d)->vsPrint().pageCount(), 1);
            return int(QDialog::Accepted);
        });
    w.CmdPrint_Click();
    // The first preview must be gone before the second click, which then has to build its own.
    EXPECT_TRUE(w.findChildren<frmPrintPre*>().isEmpty());
    w.CmdPrint_Click();
    ASSERT_EQ(session.modals().size(), 2);
    EXPECT_EQ(session.modals()[0].className, u"frmPrintPre");
    EXPECT_EQ(session.modals()[1].className, u"frmPrintPre");
    EXPECT_TRUE(w.findChildren<frmPrintPre*>().isEmpty());
}

}  // namespace
}  // namespace templatetest
