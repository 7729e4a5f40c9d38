// Printing the template on show through the print preview.
#include "workstation/templates/templatewindow.h"

#include "platform/desktop/colors.h"
#include "platform/printing/document.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/globals.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <memory>

namespace seams = platform::seams;
namespace rt = platform::runtime;
using platform::desktop::oleColor;

namespace Templates {

namespace {

constexpr quint32 SysColor10 = 0x8000000A;  // active border
constexpr quint32 SysColor14 = 0x8000000E;  // highlighted text
constexpr quint32 SysColor24 = 0x80000018;  // tooltip background

// The grid's colour setting the print changes: the back colour of selected cells.
void setSelectionBack(platform::desktop::Grid& g, const QColor& color)
{
    QPalette p = g.palette();
    p.setColor(QPalette::Active, QPalette::Highlight, color);
    p.setColor(QPalette::Inactive, QPalette::Highlight, color);
    g.setPalette(p);
}

}  // namespace

int TemplateWindow::printRow() const
{
    return isDrug() ? 2 : vfgLabItems->rows() - 1;
}

void TemplateWindow::printPrepareRow(const QColor& color)
{
    platform::desktop::Grid& g = *vfgLabItems;
    const int r = printRow();
    // A one-line drug template has no row 2: nothing to colour.
    if (r >= 1 && r < g.rows() && g.cols() > 1)
        g.setCellBackColor(r, 1, r, g.cols() - 1, color);
}

void TemplateWindow::BuildPrintDocument(frmPrintPre& preview)
{
    platform::desktop::Grid& g = *vfgLabItems;
    auto& doc = preview.vsPrint();
    doc.setPaperSize(platform::printing::Paper10x11);
    setSelectionBack(g, oleColor(SysColor14));
    printPrepareRow(oleColor(SysColor14));
    // The document writes its header as each page opens: it is set before the first one.
    doc.setPageHeader(QStringLiteral("单据名称：") + rt::Trim(txtLab[2]->text()) + QStringLiteral("       执行科室：") +
                      rt::Trim(txtLab[0]->text()) + QStringLiteral("|\r\n"));
    doc.startDoc();
    platform::printing::FontStyle font;
    font.name = QStringLiteral("宋体");
    font.size = 11;
    doc.setFont(font);
    doc.text(QString());
    doc.drawGrid(g);
    doc.text(QString());
    doc.text(QString());
    doc.endDoc();
}

void TemplateWindow::CmdPrint_Click()
{
    platform::desktop::Grid& g = *vfgLabItems;
    if (g.rows() <= 1)
        return;
    // The window can be closed while its preview is open (a key's delayed press of 退出): the
    // preview, its child, goes with it, and nothing of either is touched after that.
    const QPointer<TemplateWindow> self(this);
    std::unique_ptr<frmPrintPre> preview;
    try {
        preview = std::make_unique<frmPrintPre>(this);
        BuildPrintDocument(*preview);
        seams::showModal(preview.get());
        if (!self) {
            (void)preview.release();
            return;
        }
        setSelectionBack(g, oleColor(SysColor10));
        preview.reset();
    } catch (...) {
        const auto err = glbPublic::CaughtError();
        if (!self) {
            (void)preview.release();
            glbPublic::ReportError(err);
            return;
        }
        preview.reset();
        setSelectionBack(g, oleColor(SysColor10));
        printPrepareRow(oleColor(SysColor24));
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        glbPublic::ReportError(err);
    }
}

}  // namespace Templates
