/*
 * Gives the print tests a screen filled with known patient data and a record of each preview they
 * asked to capture. SetUp sets the globals, installs the print part, builds the form and empties
 * its grids; a test then fills rows, calls capture() and starts a print. When the modal window
 * opens, the queued answer copies the document's pages, paper size and items into a Shown and
 * appends it to shown. The tests query that copy, so they do not depend on the window staying
 * alive.
 */
#pragma once
// A consultation screen with the print part installed over a demo data folder; every
// preview it shows is captured (display list, pages, paper) and answered.
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/printing/cfprinting.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/printing/document.h"
#include "platform/printing/report.h"
#include "platform/printing/tests/pdfread.h"
#include "platform/seams/testsession.h"
#include "workstation/core/caches.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace printtest {

using platform::printing::Item;

// One preview as it was shown.
struct Shown {
    QString className;
    QString caption;
    // Stays 0, like the paper size, when the captured window is of neither preview class.
    int pages = 0;
    double pageWidth = 0, pageHeight = 0;
    std::vector<Item> items;
    QString pdf;  // written when asked for

    // Matches the whole text on all pages, in the order of the display list. The pointers lead
    // into items and hold only as long as that vector is unchanged.
    std::vector<const Item*> texts(const QString& text) const
    {
        std::vector<const Item*> out;
        for (const Item& i : items)
            if (i.kind == Item::Kind::Text && i.text == text)
                out.push_back(&i);
        return out;
    }
    const Item* text(const QString& text) const
    {
        auto all = texts(text);
        return all.empty() ? nullptr : all.front();
    }
    // The first text that begins with the prefix.
    const Item* startingWith(const QString& prefix, int page = 0) const
    {
        // Page 0 stands for any page; another value limits the search to that page.
        for (const Item& i : items)
            if (i.kind == Item::Kind::Text && i.text.startsWith(prefix) && (page == 0 || i.page == page))
                return &i;
        return nullptr;
    }
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const Item& i : items)
            if (i.kind == Item::Kind::Text && i.text.startsWith(prefix))
                ++n;
        return n;
    }
    std::vector<const Item*> lines(int page) const
    {
        std::vector<const Item*> out;
        for (const Item& i : items)
            if (i.kind == Item::Kind::Line && i.page == page)
                out.push_back(&i);
        return out;
    }
    // A line from (x1, y1) to (x2, y2) on the page.
    bool hasLine(int page, double x1, double y1, double x2, double y2) const
    {
        // The ends are compared in order, so a line drawn from the other end does not match. Each
        // coordinate may be off by less than 0.5: 7731.4 passes for 7731, 7731.5 does not.
        for (const Item* l : lines(page))
            if (std::abs(l->line.x1() - x1) < 0.5 && std::abs(l->line.y1() - y1) < 0.5 &&
                std::abs(l->line.x2() - x2) < 0.5 && std::abs(l->line.y2() - y2) < 0.5)
                return true;
        return false;
    }
};

// An item that was not found gives (-1, -1), so a position check fails with a readable value
// instead of reading through a null pointer.
inline QPointF pos(const Item* i) { return i ? i->rect.topLeft() : QPointF(-1, -1); }

// A table cell's text: inside the cell whose left edge and top are given (cells pad their text).
inline bool inCell(const Item* i, double left, double top, double height = 350)
{
    // The left edge may be up to 100 inside the cell to allow for padding, and the bottom may pass
    // the cell's edge by 0.5 for rounding. A missing item counts as not in the cell.
    return i && i->rect.left() >= left && i->rect.left() < left + 100 && i->rect.top() >= top &&
           i->rect.bottom() <= top + height + 0.5;
}

class PrintTest : public coretest::CoreTest {
public:
    // Drug row r of a grid: the columns given.
    static void setRow(frmCF::Grid* g, int r, std::initializer_list<std::pair<int, QString>> cells)
    {
        // The grid grows when needed but is never cut here: row 5 on a grid of 2 rows makes it 6.
        // Columns that are not listed keep their earlier text, which matters when a test writes
        // the same row twice.
        if (g->rows() <= r)
            g->setRows(r + 1);
        for (const auto& [c, t] : cells)
            g->setTextMatrix(r, c, t);
    }

protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        using namespace glbPublic;
        gHospitalName = QStringLiteral("示范医院");
        gUserName = QStringLiteral(" 张医生 ");
        gUserDeptName = QStringLiteral("内科");
        gPrescPaperWidth = QStringLiteral("130");
        gPrescPaperHeight = QStringLiteral("184");
        gPrescPaperTop = QStringLiteral("15");
        gPrescPaperLeft = QStringLiteral("0");
        gPrescPaperRight = QStringLiteral("0");
        gPrescPaperBottom = QStringLiteral("126");
        gVisitCardType = 0;
        gLastPrescNo.clear();
        gAutoPrintPhysio = false;
        gPhysioRcptClass.clear();
        // The part is installed before the form is built, and the pointer is then taken from that
        // form.
        Consultation::InstallPrintPart();
        cf = std::make_unique<frmCF>();
        // The unique_ptr owns the form. If closing it also deleted it, the reset in TearDown would
        // delete it a second time.
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        // Without tab factories the screen has no prescription tab, which tests of its row check
        // rely on.
        Consultation::tabFactories() = {};
        part = dynamic_cast<Consultation::CFPrinting*>(cf->printPart());
        // A fatal failure here makes the framework skip the test body, so tests may use part
        // without checking it.
        ASSERT_NE(part, nullptr);
        // Several texts carry outer spaces on purpose, so the printed result shows which fields
        // are trimmed and which are taken as they stand.
        cf->lblVisitNo->setText(QStringLiteral(" R0001 "));
        cf->lblPatientId->setText(QStringLiteral(" P100 "));
        cf->lblName->setText(QStringLiteral(" 王小明 "));
        cf->txtName->setText(QStringLiteral("王小明"));
        cf->lblSex->setText(QStringLiteral("男"));
        cf->lblAge->setText(QStringLiteral("35岁"));
        cf->lblNation->setText(QStringLiteral("汉族"));
        cf->lblAddress->setText(QStringLiteral("滨江路1号"));
        cf->lblPhone->setText(QStringLiteral("12345678"));
        cf->LblIdno->setText(QStringLiteral("110101199001011234"));
        cf->CobChargeType->setEditable(true);
        cf->CobChargeType->setEditText(QStringLiteral("自费"));
        cf->CobPrescType->setEditable(true);
        cf->CobPrescType->setEditText(QStringLiteral("普通处方"));
        cf->CobDiagCF->setText(QStringLiteral(" 上呼吸道感染 "));
        cf->opt1->setValueQuietly(true);
        // Fifty columns cover the highest one the tests write, 45. One row, which is fixed, means
        // a header and no data, so the first drug goes into row 1.
        for (frmCF::Grid* g : {cf->vsFc, cf->vsFgPhamhis, cf->vsFgPrMaster, cf->vsLSJC, cf->vsLSJY}) {
            g->setCols(50);
            g->setFixedRows(1);
            g->setRows(1);
        }
        // Removes whatever the set-up itself recorded, so that a test can expect no messages and
        // no windows.
        session.clearRecords();
    }
    void TearDown() override
    {
        // The form goes before the base fixture is torn down; part must not be used after this.
        cf.reset();
        glbPublic::gVisitCardType = 0;
        CoreTest::TearDown();
    }

    // The next n modal windows are captured and closed; with a folder each is written as PDF.
    void capture(int n = 1, const QString& pdfFolder = {})
    {
        // This only queues the answers; each runs when a modal window opens, so the call must come
        // before the print. The folder is captured by value because the answer outlives this call.
        for (int k = 0; k < n; ++k)
            session.answerModal([this, pdfFolder](QDialog* d) {
                Shown s;
                s.className = QString::fromLatin1(d->metaObject()->className());
                s.caption = d->windowTitle();
                platform::printing::Document* doc = nullptr;
                if (auto* p = qobject_cast<frmPrintPre*>(d))
                    doc = &p->vsPrint();
                else if (auto* r = qobject_cast<platform::printing::ReportWindow*>(d))
                    doc = &r->document();
                if (doc) {
                    s.pages = doc->pageCount();
                    s.pageWidth = doc->pageWidth();
                    s.pageHeight = doc->pageHeight();
                    s.items = doc->allItems();
                    if (!pdfFolder.isEmpty()) {
                        // The number is the count of previews captured so far, so the first file
                        // of a test is print0.pdf.
                        s.pdf = QDir(pdfFolder).filePath(QStringLiteral("print%1.pdf").arg(shown.size()));
                        doc->writePdf(s.pdf);
                    }
                }
                shown.push_back(s);
                return 0;
            });
    }

    // A western drug on vsFc.
    void westernDrug(int r, const QString& name, const QString& amount = QStringLiteral("10"),
                     const QString& itemSpec = QStringLiteral("0.25g*24"), const QString& material = {})
    {
        // The row number serves as the group, so each drug stands in a group of its own. The usage
        // 口服 also keeps these rows off the infusion card.
        setRow(cf->vsFc, r,
               {{2, QStringLiteral("1")}, {3, name}, {4, itemSpec}, {6, QStringLiteral("0.5")}, {7, QStringLiteral("g")},
                {8, QStringLiteral("tid")}, {9, QStringLiteral("口服")}, {11, QStringLiteral("2")},
                {12, amount}, {22, QStringLiteral("盒")}, {29, QStringLiteral("非自备")}, {42, QString::number(r)},
                {45, material}});
    }
    QStringList messages() const { return coretest::messageTexts(session); }

    std::unique_ptr<frmCF> cf;
    // Not owned here; it is obtained from cf.
    Consultation::CFPrinting* part = nullptr;
    // In the order the windows were shown. Adding one may move the others, so take references
    // after the last print.
    std::vector<Shown> shown;
};

// Adds nothing to PrintTest; it gives tests that need no extra helpers a suite of their own.
class ConsultPrint : public PrintTest {};

}  // namespace printtest
