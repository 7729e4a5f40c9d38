// Printing an order sheet of 300 lines: a new preview and its document built as the print does
// up to showing it (paper, header, font, the grid over its pages, the page stamps)
// against a plain preview window over its printer and the same grid's cells recorded bare into a
// plain display list over the same pages
// (each shown cell its box, fill, font, colour, text and the text's width measured as the document
// measures it, the fixed rows repeated on each page):
// the preview's document records a display list too, and paints and writes nothing (goal: at
// most 1.5 times). Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/desktop/grid.h"
#include "platform/printing/document.h"
#include "platform/testing/datafolder.h"
#include "workstation/core/caches.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/globals.h"
#include "workstation/templates/templatewindow.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QIcon>
#include <QDialog>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QRectF>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// One item of the bare display list.
struct Cell {
    int page;
    QRectF box;  // twips
    QColor back, fore;
    QFont font;
    QString text;
    Qt::Alignment alignment;  // the text in its box, clipped to it
    double width;             // the text's, twips (the preview's items keep their texts' extents)
};

// The grid's shown cells onto pages of the given height (twips), the fixed rows on top of
// each; returns the pages.
int recordCells(const platform::desktop::Grid& g, double height, std::vector<Cell>& out)
{
    std::vector<int> cols;
    for (int c = 0; c < g.cols(); ++c)
        if (!g.colHidden(c) && g.colWidth(c) > 0)
            cols.push_back(c);
    // the texts measured in their fonts character by character, as the document lays them out
    // without shaping: each character's advance in a font looked up once and kept (the document
    // keeps its fonts' metrics too), the font's table kept at hand while the font repeats
    struct Advances {
        QFont font;
        QFontMetricsF metrics;
        std::unordered_map<char16_t, double> of;
    };
    static std::vector<std::unique_ptr<Advances>> fonts;
    Advances* advances = nullptr;
    const auto row = [&](int page, int r, double y) {
        double x = 0;
        const double h = g.rowHeight(r);
        for (int c : cols) {
            const double w = g.colWidth(c);
            QFont font = g.cellFont(r, c);
            QString text = g.displayText(r, c);
            double width = 0;
            if (!text.isEmpty()) {
                if (!advances || !(font == advances->font)) {
                    const auto known = std::find_if(fonts.begin(), fonts.end(),
                                                    [&](const auto& a) { return a->font == font; });
                    advances = known != fonts.end()
                                   ? known->get()
                                   : fonts.emplace_back(new Advances{font, QFontMetricsF(font), {}}).get();
                }
                for (const QChar ch : text) {
                    auto [at, added] = advances->of.try_emplace(ch.unicode(), 0.0);
                    if (added)
                        at->second = advances->metrics.horizontalAdvance(ch) * 15;  // 96 pixels an inch
                    width += at->second;
                }
            }
            out.push_back({page, QRectF(x, y, w, h), g.cellBackColor(r, c), g.cellForeColor(r, c), std::move(font),
                           std::move(text), g.colAlignment(c), width});
            x += w;
        }
        return h;
    };
    out.reserve(out.size() + std::size_t(g.rows()) * cols.size());  // and the fixed rows again per page
    int page = 0, r = g.fixedRows();
    while (r < g.rows()) {
        double y = 0;
        for (int f = 0; f < g.fixedRows(); ++f)
            y += row(page, f, y);
        const int first = r;
        while (r < g.rows() && (r == first || y + g.rowHeight(r) <= height))
            y += row(page, r++, y);
        ++page;
    }
    return page;
}

void fillData()
{
    const QString folder = platform::testing::makeDataFolder(true);
    QString script = QStringLiteral(
        "delete from outp_sheet_items; delete from outp_sheet_master;"
        "insert into outp_sheet_master (lab_sheet_id, performed_by, sheet_name, Input, orderby, operator, isshare, isuse, "
        "SplitFlag, costs) values (1, '0105', '三百项', 'SBX', '0101', 'zhangs', 0, 1, '0', 2400);");
    for (int i = 1; i <= 300; ++i)
        script += QStringLiteral("insert into outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, "
                                 "item_class, item_spec, item_amount) values (1, %1, 'L0001', '静脉输液%1', 'E', '次', 1);")
                      .arg(i);
    platform::testing::runOn(folder, QStringLiteral("outpdoctor"), script);
}

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation ws(argc, argv);
    fillData();
    glbPublic::gLoginId = QStringLiteral("zhangs");
    glbPublic::gUserDeptCode = QStringLiteral("0101");
    glbPublic::gUserName = QStringLiteral("张三");
    glbPublic::LoadDeptCache();

    Templates::frmsetsheet w;
    platform::desktop::Grid& g = *w.vfgLabItems;
    std::printf("lines on show: %d\n", g.rows() - 1);

    using clock = std::chrono::steady_clock;
    std::vector<double> measured, bare;
    int pages = 0, barePages = 0;
    for (int i = 0; i < 12; ++i) {
        // Steps up to the showing: a new preview and its document.
        const auto start = clock::now();
        {
            frmPrintPre preview(&w);
            w.BuildPrintDocument(preview);
            pages = preview.vsPrint().pageCount();
            measured.push_back(std::chrono::duration<double>(clock::now() - start).count());
        }

        // The same pages recorded bare: 10 x 11 in, the document's margins.
        platform::printing::Document layout;
        layout.setPaperSize(platform::printing::Paper10x11);
        const auto bareStart = clock::now();
        {
            // the same display work: a plain preview window over its printer, with its menus
            // and tool keys
            QPrinter printer;
            QDialog window(&w);
            auto* menus = new QMenuBar(&window);
            for (const char* menu : {"设置(&S)", "预览(&P)"})
                for (int entry = 0; entry < 4; ++entry)
                    menus->addMenu(QString::fromUtf8(menu))->addAction(QString::number(entry));
            auto* keys = new QToolBar(&window);
            static const std::vector<QIcon> icons = [&] {  // loaded once, as ours are
                std::vector<QIcon> loaded;
                for (const QStyle::StandardPixmap icon :
                     {QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView,
                      QStyle::SP_DialogCloseButton, QStyle::SP_DialogSaveButton, QStyle::SP_ArrowBack,
                      QStyle::SP_ArrowForward, QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSkipForward})
                    loaded.push_back(window.style()->standardIcon(icon));
                return loaded;
            }();
            for (const QIcon& icon : icons)
                keys->addAction(icon, QString());
            auto* column = new QVBoxLayout(&window);
            column->setMenuBar(menus);
            column->addWidget(keys);
            column->addWidget(new QPrintPreviewWidget(&printer, &window));
            std::vector<Cell> cells;
            barePages = recordCells(g, layout.pageHeight() - layout.marginTop() - layout.marginBottom(), cells);
            bare.push_back(std::chrono::duration<double>(clock::now() - bareStart).count());
        }
    }
    std::printf("preview pages: %d, bare pages: %d\n", pages, barePages);
    // The part of the measured time that only makes the preview window.
    std::vector<double> making;
    for (int i = 0; i < 12; ++i) {
        const auto start = clock::now();
        { frmPrintPre preview(&w); }
        making.push_back(std::chrono::duration<double>(clock::now() - start).count());
    }
    std::printf("making and unloading the preview window alone: %.2f ms\n", benchutil::median(making) * 1e3);
    benchutil::reportRatio("template print preview document (300 lines) vs its cells recorded bare",
                           benchutil::median(measured), benchutil::median(bare), 1.5);
    benchutil::printFirstMessage(ws.session);
    return 0;
}
