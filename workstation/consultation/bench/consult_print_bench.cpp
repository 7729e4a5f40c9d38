// The consultation screen's western prescription slip: 30 drugs (6 pages) laid out on the
// print document and rendered to a PDF, against the same texts and lines drawn straight with
// QPainter on a QPdfWriter, in the same run. Goal: the slip takes at most 1.5 times as long.
// The preview widget's own page rendering is kept out of the goal figure (its pages are not
// built while it is hidden); the whole path with the preview is printed beside it.
#include "bench/benchutil.h"

#include "platform/desktop/grid.h"
#include "platform/printing/document.h"
#include "platform/testing/datafolder.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/printing/cfprinting.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/globals.h"

#include <QEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace platform::printing;

namespace {

constexpr double kGoalRatio = 1.5;

// The display list painted straight: texts at their boxes, lines as lines.
void paintStraight(const std::vector<Item>& items, int pages, QSizeF paperMm, const QString& file)
{
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(paperMm, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    const double scale = writer.resolution() / 1440.0;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        p.save();
        p.scale(scale, scale);
        p.setPen(QPen(Qt::black, 15));
        for (const Item& i : items) {
            if (i.page != page)
                continue;
            if (i.kind == Item::Kind::Line) {
                p.drawLine(i.line);
            } else if (i.kind == Item::Kind::Text) {
                QFont f = resolveFont(i.font);
                f.setPointSizeF(i.font.size * 1440.0 / writer.resolution());
                p.setFont(f);
                p.drawText(i.rect, int(Qt::AlignLeft | Qt::AlignTop), i.text);
            }
        }
        p.restore();
    }
}

// Keeps the preview widgets of the preview windows hidden, so that they render no pages.
class NoPreviewPages : public QObject {
public:
    bool on = true;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (on && e->type() == QEvent::Polish && o->inherits("QPrintPreviewWidget"))
            static_cast<QWidget*>(o)->hide();
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation ws(argc, argv);
    platform::testing::makeDataFolder(true);
    using namespace glbPublic;
    gHospitalName = QStringLiteral("示范医院");
    gUserName = QStringLiteral("张医生");
    gUserDeptName = QStringLiteral("内科");
    gPrescPaperWidth = QStringLiteral("130");
    gPrescPaperHeight = QStringLiteral("184");
    gPrescPaperTop = QStringLiteral("15");
    gPrescPaperLeft = QStringLiteral("0");
    gPrescPaperRight = QStringLiteral("0");
    gPrescPaperBottom = QStringLiteral("126");

    Consultation::InstallPrintPart();
    auto cf = std::make_unique<frmCF>();
    cf->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* part = dynamic_cast<Consultation::CFPrinting*>(cf->printPart());
    frmCF::Grid* g = cf->vsFc;
    g->setCols(50);
    g->setFixedRows(1);
    g->setRows(31);
    for (int r = 1; r <= 30; ++r) {
        const std::pair<int, QString> cells[] = {
            {3, QStringLiteral("阿莫西林胶囊%1").arg(r)}, {4, QStringLiteral("0.25g*24粒")}, {6, QStringLiteral("0.5")},
            {7, QStringLiteral("g")}, {8, QStringLiteral("每日三次")}, {9, QStringLiteral("口服")}, {11, QStringLiteral("2")},
            {12, QStringLiteral("12.5")}, {22, QStringLiteral("盒")}, {29, QStringLiteral("非自备")}};
        for (const auto& [c, t] : cells)
            g->setTextMatrix(r, c, t);
    }

    QTemporaryDir dir;
    const QString slipPdf = dir.filePath(QStringLiteral("slip.pdf"));
    std::vector<Item> items;
    int pages = 0;
    QSizeF paper;
    auto printOnce = [&] {
        ws.session.answerModal([&](QDialog* d) {
            Document& doc = static_cast<frmPrintPre*>(d)->vsPrint();
            doc.writePdf(slipPdf);
            if (items.empty()) {
                items = doc.allItems();
                pages = doc.pageCount();
                paper = doc.paperSizeMillimetres();
            }
            return 0;
        });
        part->PrintPrescription(g, 1);
    };
    printOnce();
    benchutil::printFirstMessage(ws.session);
    if (pages != 6) {
        std::printf("the slip has %d pages, not 6\n", pages);
        return 1;
    }
    const QString straightPdf = dir.filePath(QStringLiteral("straight.pdf"));
    NoPreviewPages noPages;
    ws.app.installEventFilter(&noPages);
    std::vector<double> slip, straight, withPreview;
    for (int k = 0; k < 5; ++k) {
        noPages.on = true;
        slip.push_back(benchutil::timed(printOnce, std::chrono::milliseconds(1000)));
        noPages.on = false;
        withPreview.push_back(benchutil::timed(printOnce, std::chrono::milliseconds(1000)));
        straight.push_back(
            benchutil::timed([&] { paintStraight(items, pages, paper, straightPdf); }, std::chrono::milliseconds(1000)));
    }
    benchutil::reportRatio("western slip of 30 drugs (6 pages) to PDF vs straight QPainter", benchutil::median(slip),
                           benchutil::median(straight), kGoalRatio);
    std::printf("the same with the preview window's pages: %.2f ms\n", 1e3 * benchutil::median(withPreview));
    return 0;
}
