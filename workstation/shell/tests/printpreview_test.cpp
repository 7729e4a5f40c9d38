/*
 * Checks a print preview form and its page range dialog by driving their menus, toolbar buttons
 * and fields directly, then looking at widget state, drawn page items or the PDF that results.
 * Most tests draw a small document through drawPages() into the form's own Document. TestSession
 * stands in for the user: answers are queued before the trigger that needs them, and the message
 * boxes and dialogs that came up are read back afterwards. The PDF printer choice is shared by the
 * whole process, so a test that sets it clears it again before ending. File output goes to a
 * temporary folder belonging to each test.
 */
#include "workstation/shell/frmprintpre.h"

#include "platform/printing/tests/pdfread.h"
#include "platform/seams/testsession.h"
#include "workstation/core/globals.h"

#include "platform/printing/printer.h"
#include "workstation/shell/modprintset.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <functional>

using platform::printing::Document;
using platform::printing::Item;
using platform::seams::TestSession;

namespace {

// A document of n pages on B5 with the margins of the medical record.
void drawPages(frmPrintPre& pre, int n)
{
    // The margins set here are the L, T and R values that OverlayFlagTable computes its expected
    // positions from, so both places must change together.
    Document& vs = pre.vsPrint();
    vs.setPaperSize(platform::printing::PaperB5);
    vs.setMarginLeft(1000);
    vs.setMarginRight(500);
    vs.setMarginTop(1000);
    vs.setMarginBottom(500);
    vs.startDoc();
    for (int i = 1; i <= n; ++i) {
        // The first page comes from startDoc(), so n pages need n - 1 breaks; with n = 3,
        // newPage() runs for i = 2 and i = 3.
        if (i > 1)
            vs.newPage();
        // Set again for each page, so the body line sits at the same height throughout, below the
        // 1000 top margin and clear of the header line at T - 420 = 580.
        vs.setCurrentY(2000);
        vs.text(QStringLiteral("正文%1").arg(i));
    }
    vs.endDoc();
}

// Matches the whole text exactly, so a label with extra spaces or another page total is not found.
// Returns the first match on that page, or nullptr, which the callers use to test for absence.
const Item* findText(const Document& doc, int page, const QString& text)
{
    for (const Item& item : doc.pageItems(page))
        if (item.kind == Item::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

// Checks two things at once: it returns the menu entry's state for the caller to test, and records
// a failure naming the key if the toolbar button differs. It can only be used at points where menu
// and toolbar are meant to agree.
bool enabled(frmPrintPre& pre, QAction* menu, const char* key)
{
    const bool m = menu->isEnabled();
    EXPECT_EQ(m, pre.button(QString::fromLatin1(key))->isEnabled()) << key;
    return m;
}

}  // namespace

TEST(PrintPreview, OverlayFlagTable)
{
    // The spaces around the name are deliberate: the footer is expected to show 打印:张医生 with them
    // trimmed. The value is global and stays set after this test.
    glbPublic::gUserName = QStringLiteral("  张医生 ");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
    struct Case {
        const char* name;
        bool noFooter, noLittle;
        QString footer;
        bool header, standardFooter, ownFooter;
    };
    // The header goes away only when both flags are set. The standard footer needs NoFooter off
    // and no text in PageFooter; a text there takes the place of the user and date line but leaves
    // the header alone.
    const Case cases[] = {
        {"everything", false, false, {}, true, true, false},
        {"no footer", true, false, {}, true, false, false},
        {"NoLittleTital alone counts for nothing", false, true, {}, true, true, false},
        {"both: pages as drawn", true, true, {}, false, false, false},
        {"own footer text", false, false, QStringLiteral("自定页脚"), true, false, true},
    };
    for (const Case& c : cases) {
        // A new form for each case keeps flags and page items of one case out of the next. The
        // properties are set before drawing, so they are in place when the document is finished.
        frmPrintPre pre;
        pre.PageHead = QStringLiteral("门诊病历");
        pre.PageHGroup = QStringLiteral("内科");
        pre.NoFooter = c.noFooter;
        pre.NoLittleTital = c.noLittle;
        pre.PageFooter = c.footer;
        drawPages(pre, 2);
        const Document& vs = pre.vsPrint();
        // Short names for the margins and page size; right and bottom positions are derived from W
        // and H, so they follow the paper size.
        const double L = 1000, T = 1000, R = 500, W = vs.pageWidth(), H = vs.pageHeight();
        for (int page = 1; page <= 2; ++page) {
            // The label carries the page total, so page 1 of this document must read 第1/2页
            // although page 2 is drawn after it.
            const Item* number = findText(vs, page, QStringLiteral("第%1/2页").arg(page));
            const Item* group = findText(vs, page, QStringLiteral("内科"));
            const Item* head = findText(vs, page, QStringLiteral("门诊病历"));
            const Item* user = findText(vs, page, QStringLiteral("打印:张医生"));
            const Item* date = findText(vs, page, QStringLiteral("日期:") + today);
            const Item* own = findText(vs, page, QStringLiteral("自定页脚"));
            EXPECT_EQ(number != nullptr, c.header) << c.name;
            EXPECT_EQ(head != nullptr, c.header) << c.name;
            EXPECT_EQ(user != nullptr, c.standardFooter) << c.name;
            EXPECT_EQ(date != nullptr, c.standardFooter) << c.name;
            EXPECT_EQ(own != nullptr, c.ownFooter) << c.name;
            if (c.header) {
                // Stops the test before the pointers are used if one is null. This is also the
                // only check that the group text is present, since the comparisons above leave it
                // out.
                ASSERT_TRUE(group && number && head);
                EXPECT_EQ(group->rect.topLeft(), QPointF(L + 100, T - 420));
                EXPECT_EQ(number->rect.topLeft(), QPointF(W - R - 1200, T - 420));
                // The title is centred between the margins, not on the sheet: 1000 + (W - 1500) /
                // 2 is 250 right of the middle of the paper. The tolerance allows for rounding in
                // the measured text width.
                EXPECT_NEAR(head->rect.center().x(), L + (W - L - R) / 2, 0.01);
                EXPECT_EQ(number->font.name, QStringLiteral("宋体"));
                EXPECT_EQ(number->font.size, 11);
                EXPECT_FALSE(number->font.bold);
            }
            if (c.standardFooter) {
                // Both footer items share the line H - 800; the user is placed from the left
                // margin (x = 1480) and the date from the right one (x = W - 3540).
                EXPECT_EQ(user->rect.topLeft(), QPointF(L + 480, H - 800));
                EXPECT_EQ(date->rect.topLeft(), QPointF(W - R - 3040, H - 800));
            }
            if (c.ownFooter) {
                EXPECT_EQ(own->rect.topLeft(), QPointF(L + 580, H - 800));
            }
            if (!c.header) {
                // Without header and footer, the single item left is the body text from
                // drawPages(), which shows that nothing else was added to the page.
                EXPECT_EQ(vs.pageItems(page).size(), 1u) << c.name;
            }
        }
    }
}

TEST(PrintPreview, LoadAndNavigation)
{
    frmPrintPre pre;
    EXPECT_EQ(pre.windowTitle(), QStringLiteral("打印预览"));
    EXPECT_EQ(pre.zoomPercent(), 150);
    // Before anything is drawn the form stands at the start: the backward entries are off, while
    // the forward ones are on even though there is no page to go to.
    EXPECT_FALSE(enabled(pre, pre.mnuPrecious, "Preciouse"));
    EXPECT_FALSE(enabled(pre, pre.mnuFirst, "First"));
    EXPECT_TRUE(enabled(pre, pre.mnuNext, "Next"));
    EXPECT_TRUE(enabled(pre, pre.mnuLast, "Last"));
    // The object names are the keys that button() is called with in these tests, so their spelling
    // matters as much as their order.
    QStringList keys;
    for (QAction* a : pre.tbToolsBar->actions())
        keys << a->objectName();
    EXPECT_EQ(keys, QStringList({"Print", "Preciouse", "Next", "First", "Last", "Zoom", "Percent", "Exit"}));

    drawPages(pre, 3);
    // The preview widget counts the pages it generated last, so it has to be regenerated before
    // pageCount() can show the newly drawn three.
    pre.preview->updatePreview();
    EXPECT_EQ(pre.preview->pageCount(), 3);
    // Menu and toolbar are mixed on purpose, as both must move the same position: the menu goes
    // from 1 to 2, the button from 2 to 3. Each move also refreshes both sets of enabled states,
    // so enabled() can be used without opening the menu.
    pre.mnuNext->trigger();
    EXPECT_EQ(pre.shownPage(), 2);
    EXPECT_TRUE(enabled(pre, pre.mnuPrecious, "Preciouse"));
    EXPECT_TRUE(enabled(pre, pre.mnuNext, "Next"));
    pre.button("Next")->trigger();
    EXPECT_EQ(pre.shownPage(), 3);
    EXPECT_FALSE(enabled(pre, pre.mnuNext, "Next"));
    EXPECT_FALSE(enabled(pre, pre.mnuLast, "Last"));
    pre.mnuNext->trigger();  // at the end: nothing
    EXPECT_EQ(pre.shownPage(), 3);
    pre.mnuPrecious->trigger();
    pre.mnuPrecious->trigger();
    EXPECT_EQ(pre.shownPage(), 1);
    EXPECT_FALSE(enabled(pre, pre.mnuPrecious, "Preciouse"));
    EXPECT_FALSE(enabled(pre, pre.mnuFirst, "First"));
    EXPECT_TRUE(enabled(pre, pre.mnuLast, "Last"));
    pre.mnuLast->trigger();
    EXPECT_EQ(pre.shownPage(), 3);
    // The page number kept by the form and the one in the Qt widget must stay in step.
    EXPECT_EQ(pre.preview->currentPage(), 3);
    pre.mnuFirst->trigger();
    EXPECT_EQ(pre.shownPage(), 1);
}

TEST(PrintPreview, OnePageDocument)
{
    TestSession session;
    QTemporaryDir dir;
    frmPrintPre pre;
    drawPages(pre, 1);
    EXPECT_FALSE(pre.button("Next")->isEnabled());
    EXPECT_FALSE(pre.button("Last")->isEnabled());
    EXPECT_TRUE(pre.mnuNext->isEnabled());  // the menu entries wait for the menu to open
    // Emitted by hand in place of opening the menu. Until then the menu entries still differ from
    // the toolbar buttons, so enabled() would report a mismatch.
    emit pre.mnuPreview->aboutToShow();
    EXPECT_FALSE(enabled(pre, pre.mnuPrecious, "Preciouse"));
    EXPECT_FALSE(enabled(pre, pre.mnuNext, "Next"));
    EXPECT_FALSE(enabled(pre, pre.mnuFirst, "First"));
    EXPECT_FALSE(enabled(pre, pre.mnuLast, "Last"));

    // 打印(&P) prints at once, without the range dialog.
    pre.printer().setOutputFormat(QPrinter::PdfFormat);
    pre.printer().setOutputFileName(dir.filePath("one.pdf"));
    // With a single page there is no range to choose, so the session must have recorded no dialog;
    // RangePrintingAndFailures shows the same entry asking when there are five pages.
    pre.mnuPrint->trigger();
    EXPECT_TRUE(session.modals().isEmpty());
    const auto pdf = platform::printing::pdftest::readPdf(dir.filePath("one.pdf"));
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_TRUE(pdf.texts[0].contains(QStringLiteral("正文1")));
    EXPECT_TRUE(pdf.texts[0].contains(QStringLiteral("第1/1页")));
    // B5 is 182 mm wide here and PDF sizes are in points: 182 / 25.4 * 72 is about 515.9, checked
    // to within one point.
    EXPECT_NEAR(pdf.sizes[0].width(), 182 / 25.4 * 72, 1);
}

TEST(PrintPreview, PrintsOnTheProgramsPrinter)
{
    // a preview made while the program prints to a PDF file prints its pages there
    TestSession session;
    QTemporaryDir dir;
    // Has to come before the form is built, because the preview is expected to pick up the
    // program's printer by itself; nothing is set on pre.printer() here.
    platform::printing::setPdfPrinter(dir.filePath("program.pdf"));
    {
        frmPrintPre pre;
        drawPages(pre, 2);
        pre.button("Print")->trigger();
    }
    // An empty name removes the PDF printer again. Without this the form built below, and later
    // tests, would still point at a file in a folder that is deleted when this test ends.
    platform::printing::setPdfPrinter({});
    const auto pdf = platform::printing::pdftest::readPdf(dir.filePath("program.pdf"));
    ASSERT_EQ(pdf.pages, 2);
    EXPECT_TRUE(pdf.texts[1].contains(QStringLiteral("第2/2页")));
    // and, without one, on the system's printer as before, not into that file
    frmPrintPre plain;
    EXPECT_TRUE(plain.printer().outputFileName().isEmpty());
}

TEST(PrintPreview, ZoomModesAndPercentages)
{
    frmPrintPre pre;
    QAction* percent = pre.button("Percent");
    QMenu* modes = pre.button("Zoom")->menu();
    QMenu* percents = percent->menu();
    ASSERT_TRUE(modes && percents);
    QStringList modeTexts, percentTexts;
    for (QAction* a : modes->actions())
        modeTexts << a->text();
    for (QAction* a : percents->actions())
        percentTexts << a->text();
    EXPECT_EQ(modeTexts, QStringList({"显示比例", "多页显示", "双页显示", "单页显示", "连页显示", "全屏显示"}));
    EXPECT_EQ(percentTexts, QStringList({"25%", "50%", "75%", "100%", "150%", "200%", "400%"}));

    // The position in the menu is the mode number, so the order of the texts checked above must
    // not change without the codes.
    modes->actions().at(3)->trigger();  // 单页显示: mode 3
    EXPECT_EQ(pre.displayMode(), 3);
    EXPECT_FALSE(percent->isEnabled());
    EXPECT_EQ(pre.preview->zoomMode(), QPrintPreviewWidget::FitInView);
    // Entry 0 does not change the display by itself: the mode stays 3 until a percentage is
    // picked, and only then becomes 0.
    modes->actions().at(0)->trigger();  // 显示比例: only enables "Percent"
    EXPECT_TRUE(percent->isEnabled());
    EXPECT_EQ(pre.displayMode(), 3);
    // Entry 6 is 400%, which the Qt widget holds as the factor 400 / 100 = 4.0.
    percents->actions().at(6)->trigger();
    EXPECT_EQ(pre.zoomPercent(), 400);
    EXPECT_EQ(pre.displayMode(), 0);
    EXPECT_DOUBLE_EQ(pre.preview->zoomFactor(), 4.0);
    // Takes the label as it stands in the menu, percent sign included, and yields the number 75.
    pre.ApplyZoomPercent("75%");
    EXPECT_EQ(pre.zoomPercent(), 75);
    pre.button("Percent")->trigger();  // the button itself does nothing
    EXPECT_EQ(pre.zoomPercent(), 75);
    struct Mode {
        qint16 code;
        QPrintPreviewWidget::ViewMode view;
        QPrintPreviewWidget::ZoomMode zoom;
    };
    // Pairs each remaining mode with a page layout and a fitting rule. Modes 2 and 5 share the
    // facing layout and differ only in fitting the whole page or its width; mode 3 was covered
    // through the menu above.
    for (const Mode& m : {Mode{1, QPrintPreviewWidget::AllPagesView, QPrintPreviewWidget::FitInView},
                          Mode{2, QPrintPreviewWidget::FacingPagesView, QPrintPreviewWidget::FitInView},
                          Mode{4, QPrintPreviewWidget::SinglePageView, QPrintPreviewWidget::FitToWidth},
                          Mode{5, QPrintPreviewWidget::FacingPagesView, QPrintPreviewWidget::FitToWidth}}) {
        pre.ApplyZoomMode(m.code);
        EXPECT_EQ(pre.displayMode(), m.code);
        EXPECT_EQ(pre.preview->viewMode(), m.view) << m.code;
        EXPECT_EQ(pre.preview->zoomMode(), m.zoom) << m.code;
    }
}

TEST(PrintPreview, QuitAsksAndDialogsGoThroughTheSeam)
{
    TestSession session;
    frmPrintPre pre;
    // Queued before the trigger, since the question is asked and answered while trigger() runs.
    session.answerMessage(platform::seams::vbNo);
    pre.mnuQuit->trigger();
    ASSERT_EQ(session.messages().size(), 1);
    const auto& box = session.messages().front();
    EXPECT_EQ(box.text, QStringLiteral("是否退出打印预览?"));
    EXPECT_EQ(box.title, QStringLiteral("打印预览"));
    EXPECT_EQ(box.icon, platform::seams::Icon::Question);
    EXPECT_EQ(box.buttons, platform::seams::Buttons::YesNo);
    // 0 is the starting value of a dialog's result and also QDialog::Rejected, so this shows that
    // 否 did not accept the form.
    EXPECT_EQ(pre.result(), 0);
    session.answerMessage(platform::seams::vbYes);
    pre.button("Exit")->trigger();
    EXPECT_EQ(pre.result(), QDialog::Accepted);

    // No answers are queued for these three; only the kind and order of the dialogs matter. The
    // Zoom button opens the printer dialog when clicked itself, apart from the menu of modes
    // attached to it.
    pre.mnuPaperSetup->trigger();
    pre.mnuPrintSetup->trigger();
    pre.button("Zoom")->trigger();
    ASSERT_EQ(session.modals().size(), 3);
    EXPECT_EQ(session.modals().at(0).className, QStringLiteral("QPageSetupDialog"));
    EXPECT_EQ(session.modals().at(1).className, QStringLiteral("QPrintDialog"));
    EXPECT_EQ(session.modals().at(2).className, QStringLiteral("QPrintDialog"));
}

TEST(PrintPreview, RangePrintingAndFailures)
{
    TestSession session;
    QTemporaryDir dir;
    frmPrintPre pre;
    drawPages(pre, 5);
    pre.printer().setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath("range.pdf");
    pre.printer().setOutputFileName(file);

    // 2 to 2 of 5 prints page 2 only.
    session.answerModal([](QDialog* d) {
        auto* page = qobject_cast<frmPrintPage*>(d);
        EXPECT_EQ(page->windowTitle(), QStringLiteral("打印范围"));
        EXPECT_EQ(page->lblAllPage->text(), QStringLiteral("共5页"));
        EXPECT_TRUE(page->optAll->isChecked());
        // Filling the boxes with setText() alone leaves 全部 checked, as the second run below relies
        // on, so it has to be switched off for the range to count.
        page->optAll->setChecked(false);
        page->txtStartPage->setText("2");
        page->txtEndPage->setText("2");
        page->cmdOk->click();
        return page->result();
    });
    pre.mnuPrint->trigger();
    auto pdf = platform::printing::pdftest::readPdf(file);
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_TRUE(pdf.texts[0].contains(QStringLiteral("正文2")));
    // The label keeps the page's number and total in the whole document, 2 of 5, although the
    // printed file has one page.
    EXPECT_TRUE(pdf.texts[0].contains(QStringLiteral("第2/5页")));

    // 全部 selected: every page, whatever the boxes hold.
    session.answerModal([](QDialog* d) {
        auto* page = qobject_cast<frmPrintPage*>(d);
        // The 3 is ignored because 全部 is still checked in the new dialog; all five pages come out,
        // so the earlier range of 2 to 2 is not carried over either.
        page->txtStartPage->setText("3");
        page->cmdOk->click();
        return page->result();
    });
    pre.mnuPrint->trigger();
    pdf = platform::printing::pdftest::readPdf(file);
    EXPECT_EQ(pdf.pages, 5);

    // Cancelled: nothing printed.
    QFile::remove(file);
    session.answerModal(QDialog::Rejected);
    pre.mnuPrint->trigger();
    EXPECT_FALSE(QFile::exists(file));

    // A file that cannot be written is reported; nothing counts as printed.
    pre.printer().setOutputFileName(dir.filePath("no/such/folder/x.pdf"));
    pre.button("Print")->trigger();
    // Exactly one message also proves that the three runs before this one reported nothing.
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages().front().text.contains("no/such/folder/x.pdf"));
    EXPECT_EQ(session.messages().front().icon, platform::seams::Icon::Critical);
}

TEST(PrintPreview, RangeDialogFocusRules)
{
    frmPrintPage page;
    page.AllPages = 5;
    page.show();
    // Qt delivers focus changes to the active window only, and the rules under test run when a box
    // loses focus.
    QApplication::setActiveWindow(&page);
    EXPECT_EQ(page.lblAllPage->text(), QStringLiteral("共5页"));

    struct Case {
        const char* name;
        QString start, end;
        QWidget* from;
        bool staysInFrom;
    };
    // Types text into a box and tries to move on. Returns true if the dialog put the focus back,
    // meaning the text was refused. Events are processed after each move, so focus handling that
    // is queued has run before the result is read.
    const auto leave = [&](QLineEdit* box, const QString& text, QWidget* to) {
        box->setFocus();
        QApplication::processEvents();
        box->setText(text);
        to->setFocus();
        QApplication::processEvents();
        return page.focusWidget() == box;
    };
    EXPECT_FALSE(leave(page.txtStartPage, "", page.txtEndPage));  // empty: nothing tested
    EXPECT_TRUE(page.optAll->isChecked());
    EXPECT_TRUE(leave(page.txtStartPage, "abc", page.txtEndPage));
    // Valid start pages run from 1 to AllPages, here 5, so 0 and 6 are both refused. A text that
    // is not a number is held back too.
    EXPECT_TRUE(leave(page.txtStartPage, "0", page.txtEndPage));
    EXPECT_FALSE(page.optAll->isChecked());
    EXPECT_TRUE(leave(page.txtStartPage, "6", page.txtEndPage));
    // The number is larger than a 32-bit integer can hold, so it must be refused as too large and
    // not wrap round to a page that looks valid.
    EXPECT_TRUE(leave(page.txtStartPage, "99999999999", page.txtEndPage));  // no overflow
    // A fraction is accepted and stored as a whole page, 2.4 becoming 2; that start is the lower
    // limit for the end page tests that follow.
    EXPECT_FALSE(leave(page.txtStartPage, "2.4", page.txtEndPage));
    EXPECT_EQ(page.StartPage, 2);
    // With start 2 and five pages, the end may be 2 to 5: 1 and 7 are refused, 4 is taken.
    EXPECT_TRUE(leave(page.txtEndPage, "1", page.txtStartPage));  // below the start
    EXPECT_TRUE(leave(page.txtEndPage, "7", page.txtStartPage));  // above the count
    EXPECT_FALSE(leave(page.txtEndPage, "4", page.txtStartPage));
    EXPECT_EQ(page.EndPage, 4);

    // (&O)确定 with 全部 off and an empty start keeps the dialog open.
    page.txtStartPage->clear();
    // Called directly, so the focus does not leave the box first. The button therefore has to
    // check the boxes on its own and cannot rely on the focus rules having run.
    page.cmdOk_Click();
    EXPECT_FALSE(page.OK);
    EXPECT_EQ(page.result(), 0);
    page.txtStartPage->setText("3");
    page.cmdOk_Click();
    EXPECT_TRUE(page.OK);
    // The start is read anew from the box, while the end is still the 4 accepted earlier.
    EXPECT_EQ(page.StartPage, 3);
    EXPECT_EQ(page.EndPage, 4);

    frmPrintPage cancel;
    cancel.AllPages = 2;
    cancel.cmdCancel->click();
    EXPECT_FALSE(cancel.OK);
    EXPECT_EQ(cancel.result(), QDialog::Rejected);
}

namespace {

// Answers the next printer set-up dialog as a person does: 打印到文件(PDF) and the file name.
void choosePdfFile(TestSession& session, const QString& file)
{
    // The file name is captured by value because the function runs later, when the dialog opens,
    // after this helper has returned.
    session.answerModal([file](QDialog* d) {
        auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("filename"));
        EXPECT_TRUE(printers && name);
        // If the dialog lacks either control, the check above has already failed the test;
        // rejecting here avoids using a null pointer and still closes the dialog.
        if (!printers || !name)
            return int(QDialog::Rejected);
        for (int i = 0; i < printers->count(); ++i)
            if (printers->itemText(i).contains(QStringLiteral("PDF")))
                printers->setCurrentIndex(i);
        name->setText(file);
        d->accept();
        return d->result();
    });
}

}  // namespace

TEST(PrintPreview, WithoutAPrinterAPrintOffersAFile)
{
    // With a real printer present the offer would not appear and the test could send pages to it,
    // so it is skipped there.
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    TestSession session;
    QTemporaryDir dir;
    const QString file = dir.filePath("offered.pdf");
    {
        frmPrintPre pre;
        drawPages(pre, 1);
        // 否: nothing printed, nothing reported
        session.answerMessage(platform::seams::vbNo);
        pre.button("Print")->trigger();
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].text, QStringLiteral("本机没有可用的打印机。是否打印到文件(PDF)?"));
        EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Question);
        EXPECT_EQ(session.messages()[0].buttons, platform::seams::Buttons::YesNo);
        EXPECT_TRUE(session.modals().isEmpty());
        // 是: the printer set-up, and the page goes to the file chosen there
        session.answerMessage(platform::seams::vbYes);
        choosePdfFile(session, file);
        pre.button("Print")->trigger();
        // The session's list keeps growing over the test, so 2 means one new question since the
        // first attempt.
        EXPECT_EQ(session.messages().size(), 2);
        ASSERT_EQ(session.modals().size(), 1);
        EXPECT_EQ(session.modals()[0].className, QStringLiteral("QPrintDialog"));
    }
    auto pdf = platform::printing::pdftest::readPdf(file);
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_TRUE(pdf.texts[0].contains(QStringLiteral("正文1")));

    // the next preview prints there at once
    QFile::remove(file);
    {
        frmPrintPre next;
        drawPages(next, 2);
        next.button("Print")->trigger();
    }
    // Still 2: the choice outlived the form it was made in, and the new preview printed without
    // asking.
    EXPECT_EQ(session.messages().size(), 2);
    EXPECT_EQ(platform::printing::pdftest::readPdf(file).pages, 2);
    platform::printing::setPdfPrinter({});
}

TEST(PrintPreview, ThePrinterChosenInTheSetUpServesTheNextPrints)
{
    TestSession session;
    QTemporaryDir dir;
    const QString file = dir.filePath("chosen.pdf");
    // One way into the printer set-up; the name is only used to tell in a failure message which
    // one was taken.
    struct Road {
        const char* name;
        std::function<void(frmPrintPre&)> open;
    };
    const Road roads[] = {{"打印设置", [](frmPrintPre& pre) { pre.mnuPrintSetup->trigger(); }},
                          {"Zoom", [](frmPrintPre& pre) { pre.button("Zoom")->trigger(); }}};
    for (const Road& road : roads) {
        {
            frmPrintPre pre;
            drawPages(pre, 1);
            // The answer is used up by one dialog, so it is queued again for each road before the
            // set-up opens.
            choosePdfFile(session, file);
            road.open(pre);
        }
        EXPECT_FALSE(QFile::exists(file)) << road.name;  // chosen, not printed
        {
            // Built after the first form is gone, so the file name it reports must come from the
            // program's setting and not from that form's own printer.
            frmPrintPre next;
            EXPECT_EQ(next.printer().outputFileName(), file) << road.name;
            drawPages(next, 3);
            next.button("Print")->trigger();
        }
        EXPECT_TRUE(session.messages().isEmpty()) << road.name;
        EXPECT_EQ(platform::printing::pdftest::readPdf(file).pages, 3) << road.name;
        EXPECT_EQ(ModPrintSet::CurrentPrinterName(), QString::fromLatin1(ModPrintSet::PdfPrinterName)) << road.name;
        // Both resets are needed between rounds: a printer left over would let the second road
        // pass without its own choice having worked, and a file left over would fail the check
        // that choosing prints nothing.
        platform::printing::setPdfPrinter({});
        QFile::remove(file);
    }
}
