// The preparation slip: a hospital preparation of an earlier prescription with its composition.
#include "workstation/consultation/printing/cfprinting.h"
#include "workstation/consultation/printing/printingsql.h"
#include "workstation/consultation/printing/sheetwriting.h"

#include "platform/desktop/grid.h"
#include "platform/printing/document.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

#include <QApplication>

#include <vector>

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::printing::Document;

namespace Consultation {

namespace {
using sheet::kSource;
using sheet::at;

// A value as it stands; Null as "".
QString plain(const platform::data::Recordset& rs, const QString& field)
{
    const QVariant v = rs.value(field);
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

}  // namespace

// Refills the hidden grid from the query: column 0 gets a running number, and columns 1 to 9 the
// fields in the order of the array below.
void CFPrinting::LoadPreparationComposition(const QString& code, const QString& itemSpec)
{
    using namespace glbPublic;
    Grid& g = *vsZJDetail_;
    // Clears the rows of the last preparation first, so an empty result or a failed query leaves
    // only the header and the slip is not printed.
    g.setRows(1);
    g.setCols(12);
    try {
        auto rs = PrintingSql::preparationComposition(code, itemSpec);
        // Position c lands in column c + 1. The slip reads the name from 3, the quantity from 5,
        // the unit from 6, the class name from 7 and the memo from 8, so a new order here must be
        // matched there.
        static const char* const fields[] = {"Class_Code", "pham_code", "pham_name", "Price",      "Quantity",
                                             "Pham_Unit",  "Class_Name", "Class_Memo", "Class_Memo"};
        for (int r = 1; rs->isOpen() && !rs->eof(); rs->moveNext(), ++r) {
            g.setRows(r + 1);
            g.setTextMatrix(r, 0, QString::number(r));
            for (int c = 0; c < 9; ++c)
                g.setTextMatrix(r, c + 1, plain(*rs, QString::fromLatin1(fields[c])));
        }
        if (rs->isOpen())
            rs->close();
    } catch (...) {
        // Override cursors are stacked, so a single restore might leave one in force; the loop
        // removes them all.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        ReportError(CaughtError());
    }
}

// Loads the composition for the given grid row, lays it out two ingredients to a line and puts the
// foot at fixed distances from the paper's bottom edge. The dose count and the amount come from
// the same grid row.
void CFPrinting::PrintPreparationPrescription(Grid* grid, int /*kind*/, int row)
{
    using namespace glbPublic;
    try {
        if (!grid || grid->rows() < 2)
            return;
        // A first data row with both of these columns blank is taken as an empty list.
        if (rt::Trim(grid->textMatrix(1, 3)).isEmpty() && rt::Trim(grid->textMatrix(1, 6)).isEmpty())
            return;
        LoadPreparationComposition(grid->textMatrix(row, 13), grid->textMatrix(row, 15));
        const Grid& z = *vsZJDetail_;
        if (z.rows() <= 1)
            return;
        setPrescPaper();
        auto preview = newPreview(QStringLiteral("HisCYCF"), 149, 210, false);
        Document& vs = preview->vsPrint();
        const qint32 L = PrintMarginLeft, H = PrintPaperHeight;

        const int n = z.rows() - 1;
        std::vector<QStringList> body(std::size_t((n + 1) / 2 + 1), QStringList(4));
        for (int k = 0; k < n; ++k) {
            QStringList& line = body[std::size_t(k / 2)];
            const int col = k % 2 ? 2 : 0;
            line[col] = z.textMatrix(k + 1, 3) + QStringLiteral("....................");
            // Val reads a blank or non-numeric quantity as 0, which prints as "0" with the unit.
            line[col + 1] = QuantityText(rt::Val(z.textMatrix(k + 1, 5))) + z.textMatrix(k + 1, 6);
        }

        PrintPrescriptionHeader(*preview, QString(), QString());
        // Read only after the header call, because setPrescPaper leaves PrintRowTop untouched.
        vs.setCurrentY(PrintRowTop);
        vs.setFontSize(12);
        vs.setFontBold(true);
        vs.setTextAlign(7);
        // The class name and the memo further down are taken from the first ingredient row and
        // stand for the whole preparation.
        vs.text(rt::Trim(z.textMatrix(1, 7)));
        vs.text(QStringLiteral("\r\n\r\n"));
        vs.setFontSize(11);
        vs.setFontBold(false);
        vs.setTableBorder(0);
        vs.startTable();
        vs.addTable(QStringLiteral("+2.0<in|+0.6<in|+2.0<in|+0.6<in;"), QString(), body);
        vs.setTableCell(platform::printing::TableSetting::RowHeight, 1, 0, int(body.size()), 3, 350);
        vs.endTable();
        vs.text(QStringLiteral("\r\n"));
        vs.setTextAlign(6);
        vs.setCurrentX(L);
        vs.text(QStringLiteral("配置和用法:") + rt::Trim(z.textMatrix(1, 8)));
        vs.text(QStringLiteral("\r\n"));

        // The doses of the reprinted prescription, not of the one being written.
        vs.setFontSize(40);
        vs.setFontItalic(true);
        vs.setCurrentX(L + 500);
        vs.text(QStringLiteral("×") + rt::Trim(grid->textMatrix(row, 27)));
        vs.setFontSize(11);
        vs.setFontBold(false);
        vs.setFontItalic(false);
        // Slants down to the left through the space between the dose count and the foot, ending
        // 200 twips above the foot's first line.
        vs.drawLine(L + 5000, vs.currentY() + 400, L + 2000, H - 2700);

        at(vs, L, H - 2500, QStringLiteral("金额:") + grid->textMatrix(row, 19) + QStringLiteral("元"));
        at(vs, L + 3000, H - 2500, QStringLiteral("医生签名:") + rt::Trim(gUserName));
        vs.drawLine(vs.marginLeft(), H - 2200, vs.pageWidth() - vs.marginRight(), H - 2200);
        at(vs, L, H - 2100, QStringLiteral("审核:"));
        at(vs, L + 1500, H - 2100, QStringLiteral("调配:"));
        at(vs, L + 3000, H - 2100, QStringLiteral("核对:"));
        at(vs, L + 4500, H - 2100, QStringLiteral("发药:"));
        vs.endDoc();
        seams::showModal(preview.get());
    } catch (...) {
        ReportError(CaughtError());
    }
}

}  // namespace Consultation
