// The prescription slip: its header, the western and the herbal layouts, the reprint button.
#include "workstation/consultation/printing/cfprinting.h"
#include "workstation/consultation/printing/printingsql.h"
#include "workstation/consultation/printing/sheetwriting.h"

#include "platform/automation/error.h"
#include "platform/desktop/grid.h"
#include "platform/printing/document.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

#include <algorithm>
#include <vector>

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::printing::Document;

namespace Consultation {

namespace {
using sheet::kSource;
using sheet::at;
using sheet::fullRule;

QString cell(const platform::desktop::Grid* g, int row, int col)
{
    return g->textMatrix(row, col);
}

}  // namespace

// The date of issue: the server's, the workstation's when the server gives none.
QString IssueDate(const QString& mask)
{
    // A server date at or before the runtime's zero date counts as no answer, just like an invalid
    // one, so a failed query does not put a meaningless date on the sheet.
    QDateTime d = Common::GetServerDate(true);
    if (!d.isValid() || d.date() <= rt::zeroDate().date())
        d = QDateTime::currentDateTime();
    return rt::Format(d, mask);
}

// Draws the top of a page and leaves PrintRowTop as the height where the drugs begin; the callers
// place their rows from it, so it must run again after each new page. An error is reported here
// and not passed on, so the caller goes on drawing.
void CFPrinting::PrintPrescriptionHeader(frmPrintPre& preview, const QString& prescType, const QString& diagnosis)
{
    using namespace glbPublic;
    Document& vs = preview.vsPrint();
    try {
        const qint32 T = PrintMarginTop, L = PrintMarginLeft, B = T + 200;
        vs.setFontName(QStringLiteral("宋体"));
        vs.setFontStrikethrough(false);
        vs.setFontCharset(134);

        // Accepts either a name or a one-character code. Empty becomes 普通, a single character is
        // looked up, and anything longer is taken as the name.
        QString type = prescType;
        if (type.isEmpty())
            type = QStringLiteral("普通");
        else if (type.size() == 1)
            type = Common::GetPrescTypeName(type);
        // The mark stands right of the centred title, clear of a title that reaches L + 5000.
        const QString title = gHospitalName + QStringLiteral("处方笺");
        // Measures the title in the size and weight it is drawn with further down. If those
        // change, this copy has to change with them, or the mark may run into the title.
        platform::printing::FontStyle titleFont = vs.font();
        titleFont.size = 13;
        titleFont.bold = true;
        // A centred title ends at the left margin plus half of the usable width and the title
        // width together. With margins of 500, a page of 8500 and a title of 4000, that is 500 +
        // (7500 + 4000) / 2 = 6250, so the mark goes to 6350.
        const double titleEnd =
            vs.marginLeft() +
            (vs.pageWidth() - vs.marginLeft() - vs.marginRight() + platform::printing::textWidth(title, titleFont)) / 2;
        at(vs, std::max<double>(L + 5000, titleEnd + 100), T - 700, u'(' + type.left(2) + u')');

        vs.setFontSize(13);
        vs.setFontBold(true);
        vs.setCurrentY(T - 700);
        // Alignment 7 is for the title alone; it is set back to 6 at once because the fields below
        // are placed by their left edge.
        vs.setTextAlign(7);
        vs.text(title);
        vs.setTextAlign(6);
        vs.setFontSize(11);
        vs.setFontBold(false);

        // slipIssue_ holds a value only during a reprint. Then the number and date are those the
        // prescription was written with; otherwise the loaded visit's number and the current issue
        // date are printed.
        at(vs, L, B, QStringLiteral("处方号:") + (slipIssue_ ? slipIssue_->visitNo : view_.lblVisitNo()));
        // This card type moves the middle and right columns, for example the date from L + 3000 to
        // L + 3200, which leaves more room for the visit number.
        const bool one = gVisitCardType == 1;
        const QString date = slipIssue_ ? slipIssue_->date : IssueDate(QStringLiteral("YYYY年MM月DD日"));
        at(vs, L + (one ? 3200 : 3000), B, QStringLiteral("处方开具日期:") + date);
        at(vs, L, B + 350, QStringLiteral("姓名:") + rt::Trim(view_.lblName()));
        at(vs, L + (one ? 3200 : 3000), B + 350, QStringLiteral("性别:") + rt::Trim(view_.lblSex()));
        at(vs, L + (one ? 4200 : 4000), B + 350, QStringLiteral("年龄:") + rt::Trim(view_.lblAge()));
        at(vs, L + (one ? 5500 : 5000), B + 350, QStringLiteral("族别:") + rt::Trim(view_.lblNation()));
        at(vs, L, B + 700, QStringLiteral("门诊号:") + rt::Trim(view_.lblPatientId()));
        at(vs, L + (one ? 1800 : 2000), B + 700, QStringLiteral("科别:") + rt::Trim(gUserDeptName));
        at(vs, L + (one ? 4100 : 4000), B + 700, QStringLiteral("费别:") + rt::Trim(view_.CobChargeType()));
        fullRule(vs, B + 1050);
        at(vs, L, B + 1150, QStringLiteral("临床诊断:") + rt::Trim(diagnosis));
        if (view_.opt2())
            at(vs, L + 4500, B + 1150, QStringLiteral("剂数:") + rt::Trim(view_.txtJS()));

        // A type name containing 精 or 麻 adds the address, telephone and identity number. The block
        // pushes the start of the drugs from B + 1600 to B + 2200, which the callers notice only
        // through PrintRowTop.
        if (type.contains(u'精') || type.contains(u'麻')) {
            fullRule(vs, B + 1400);
            at(vs, L, B + 1500, QStringLiteral("住址: ") + rt::Trim(view_.lblAddress()));
            at(vs, L + 3500, B + 1500, QStringLiteral("电话: ") + rt::Trim(view_.lblPhone()));
            vs.drawLine(vs.marginLeft(), B + 1750, L + 3400, B + 1750);
            vs.drawLine(4700, B + 1750, vs.pageWidth() - vs.marginRight(), B + 1750);
            at(vs, L, B + 1850, QStringLiteral("患者身份证编号: ") + rt::Trim(view_.LblIdno()));
            fullRule(vs, B + 2120);
            vs.setCurrentY(B + 2200);
        } else {
            fullRule(vs, B + 1500);
            vs.setCurrentY(B + 1600);
        }
        vs.setFontSize(15);
        vs.setFontBold(true);
        vs.setCurrentX(L);
        vs.text(QStringLiteral("Rp."));
        vs.setFontSize(11);
        vs.setFontBold(false);
        // Taken from the position after Rp. was written, so it already includes the extra patient
        // block when there is one.
        PrintRowTop = rt::CLng(vs.currentY() + 400);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Closes the last page. It must directly follow the drugs, because the current height tells where
// the empty space begins; the signature rows themselves are measured up from the paper's height.
void CFPrinting::drawSlipFooter(frmPrintPre& preview, const QString& amount)
{
    Document& vs = preview.vsPrint();
    const qint32 L = PrintMarginLeft, H = PrintPaperHeight;
    vs.setFontSize(11);
    const double y0 = vs.currentY() + 400;
    // Strikes out the empty space with a slanting line when more than 500 remains. With H = 11900
    // the limit is 9200: a y0 of 8600 leaves 600 and gets the line, 8800 leaves 400 and does not.
    if ((H - 2700) - y0 > 500)
        vs.drawLine(L + 5000, y0, L + 2000, H - 2700);
    at(vs, L, H - 2500, QStringLiteral("金额:") + amount + QStringLiteral("元"));
    at(vs, L + 3000, H - 2500, QStringLiteral("医生签名:") + rt::Trim(glbPublic::gUserName));
    fullRule(vs, H - 2200);
    at(vs, L, H - 2100, QStringLiteral("审核:"));
    at(vs, L + 1500, H - 2100, QStringLiteral("调配:"));
    at(vs, L + 3000, H - 2100, QStringLiteral("核对:"));
    at(vs, L + 4500, H - 2100, QStringLiteral("发药:"));
}

namespace {

// The herb text: route and frequency in parentheses unless given by mouth, then the quantity.
QString herbText(const platform::desktop::Grid* g, int r)
{
    QString s;
    bool open = false;
    const QString route = rt::Trim(cell(g, r, 9));
    if (route != u"口服") {
        s += u'(' + route;
        open = true;
    }
    // The frequency is added only when column 23 holds more than one character. The flag decides
    // whether it follows the route after a comma or opens the parentheses itself: (外用,每日一次) with a
    // route, (每日一次) when taken by mouth.
    if (rt::Trim(cell(g, r, 23)).size() > 1) {
        s += (open ? u',' : u'(') + rt::Trim(cell(g, r, 8));
        open = true;
    }
    if (open)
        s += u')';
    return s + QuantityText(rt::Val(cell(g, r, 11))) + cell(g, r, 22);
}

// One drug of the western layout, its texts already trimmed. Collecting the drugs first drops the
// material rows before the counting of entries per page begins.
struct WesternEntry {
    QString name, itemSpec, unit, dose, doseUnit, route, frequency, amount;
    double quantity = 0;
};

}  // namespace

// Prints the herbal layout when opt2 is set and the western one otherwise. Kind 1 prints the
// prescription on the screen; any other kind is a reprint, which takes type, diagnosis, doses,
// memo and the herbal total from the history grids instead of the input fields. Both layouts draw
// the header before their rows, since the rows depend on PrintRowTop.
void CFPrinting::PrintPrescription(Grid* grid, int kind)
{
    using namespace glbPublic;
    try {
        // A missing grid or one with only its heading row is raised as an error inside the try
        // block, so the user sees it through ReportError. A first row without name and dose,
        // checked next, ends silently instead.
        if (!grid || grid->rows() < 2)
            throw platform::automation::Error(9, QStringLiteral("下标越界"));
        if (rt::Trim(cell(grid, 1, 3)).isEmpty() && rt::Trim(cell(grid, 1, 6)).isEmpty())
            return;
        setPrescPaper();
        const bool reprint = kind != 1;
        const int master = view_.vsFgPrMaster ? view_.vsFgPrMaster->row() : -1;
        // Without a master grid or a current row the value is empty, so a reprint then shows a
        // blank diagnosis, memo and herbal amount rather than reading an invalid row.
        auto masterCell = [&](int col) {
            return master >= 0 ? cell(view_.vsFgPrMaster, master, col) : QString();
        };
        const QString type = reprint ? cell(grid, 1, 26) : view_.CobPrescType();
        const QString diagnosis = reprint ? masterCell(5) : rt::Trim(view_.CobDiagCF());
        // The history grid and the input grid keep the material mark in different columns, while
        // the other drug columns are read at the same index from both.
        const int materialCol = reprint ? 37 : 45;

        auto preview = newPreview(QStringLiteral("HisCYCF"), 149, 210, false);
        Document& vs = preview->vsPrint();
        const qint32 L = PrintMarginLeft;

        if (view_.opt2()) {
            const bool two = gVisitCardType == 1;
            const int lines = int(rt::Fix((grid->rows() - 2) / 2.0)) + 1;
            std::vector<QStringList> body(std::size_t(lines + 1), QStringList(two ? 4 : 3));
            int line = 1, place = 0;
            for (int r = 1; r < grid->rows(); ++r) {
                if (std::size_t(line) >= body.size())
                    body.emplace_back(two ? 4 : 3);
                QStringList& row = body[std::size_t(line)];
                if (two) {
                    row[place * 2] = cell(grid, r, 3);
                    row[place * 2 + 1] = herbText(grid, r);
                } else {
                    row[place] = cell(grid, r, 3) + u' ' + herbText(grid, r);
                }
                if (++place == (two ? 2 : 3)) {
                    place = 0;
                    ++line;
                }
            }
            PrintPrescriptionHeader(*preview, type, diagnosis);
            // Row 0 of the body is blank, so the table starts 300 higher to keep the first herbs
            // near PrintRowTop.
            vs.setCurrentY(PrintRowTop - 300);
            vs.setTableBorder(0);
            vs.startTable();
            vs.addTable(two ? QStringLiteral("+2.0<in|+0.6<in|+2.0<in|+0.6<in;")
                            : QStringLiteral("+1.4<in|+1.4<in|+1.4<in;"),
                        QString(), body);
            vs.setTableCell(platform::printing::TableSetting::RowHeight, 0, 0, int(body.size()),
                            two ? 3 : 2, 350);
            vs.endTable();
            const QString doses = reprint ? cell(grid, 1, 27) : rt::Trim(view_.txtJS());
            const QString memo = reprint ? masterCell(4) : rt::Trim(view_.TxtCMemo());
            const QString amount = rt::Trim(reprint ? masterCell(3) : view_.lblTotal());
            vs.text(QStringLiteral("\r\n"));
            vs.setCurrentX(L);
            vs.text(QStringLiteral("副数:") + doses + QStringLiteral(" 副 "));
            vs.text(QStringLiteral("\r\n"));
            vs.setCurrentX(L);
            vs.text(QStringLiteral("用法:") + memo);
            drawSlipFooter(*preview, amount);
        } else {
            std::vector<WesternEntry> entries;
            for (int r = 1; r < grid->rows(); ++r) {
                // Materials are left out of the slip and therefore also out of the printed amount.
                if (rt::Trim(cell(grid, r, materialCol)).contains(QStringLiteral("材料")))
                    continue;
                WesternEntry e;
                e.name = rt::Trim(cell(grid, r, 3));
                // The added mark counts towards the 18 characters after which a name is split over
                // two lines.
                if (rt::Trim(cell(grid, r, 29)).contains(QStringLiteral("自备药")))
                    e.name += QStringLiteral("(自备药)");
                e.itemSpec = rt::Trim(cell(grid, r, 4));
                e.quantity = rt::Val(cell(grid, r, 11));
                e.unit = rt::Trim(cell(grid, r, 22));
                e.dose = rt::Trim(cell(grid, r, 6));
                e.doseUnit = rt::Trim(cell(grid, r, 7));
                e.route = rt::Trim(cell(grid, r, 9));
                e.frequency = rt::Trim(cell(grid, r, 8));
                e.amount = rt::Trim(cell(grid, r, 12));
                entries.push_back(e);
            }
            PrintPrescriptionHeader(*preview, type, diagnosis);
            int n = 1;
            rt::Currency pageAmount = rt::CCur(0.0);
            for (const WesternEntry& e : entries) {
                // A page holds five drugs. The check comes before the sixth is drawn, so exactly
                // five drugs do not produce an empty second page; twelve give pages of 5, 5 and 2.
                if (n == 6) {
                    // The previous drug left the size at 9, so it is raised again for the foot.
                    // The rows repeat those of drawSlipFooter, but without the slanting line for
                    // empty space.
                    vs.setFontSize(11);
                    const qint32 H = PrintPaperHeight;
                    at(vs, L, H - 2500, QStringLiteral("金额:") + rt::CStr(pageAmount) + QStringLiteral("元"));
                    at(vs, L + 3000, H - 2500, QStringLiteral("医生签名:") + rt::Trim(gUserName));
                    fullRule(vs, H - 2200);
                    at(vs, L, H - 2100, QStringLiteral("审核:"));
                    at(vs, L + 1500, H - 2100, QStringLiteral("调配:"));
                    at(vs, L + 3000, H - 2100, QStringLiteral("核对:"));
                    at(vs, L + 4500, H - 2100, QStringLiteral("发药:"));
                    vs.newPage();
                    PrintPrescriptionHeader(*preview, type, diagnosis);
                    n = 1;
                    // Each page shows the sum of its own drugs, so the last foot carries the last
                    // page's amount and not that of the whole prescription.
                    pageAmount = rt::CCur(0.0);
                }
                pageAmount = pageAmount + rt::CCur(e.amount);
                // Every drug has a slot of 1000: the third on a page starts at PrintRowTop + 2000.
                const qint32 y0 = PrintRowTop + (n - 1) * 1000;
                vs.setFontSize(11);
                // A long name takes two lines, at y0 - 100 and y0 + 150, so that both stay above
                // the usage line at y0 + 380.
                if (e.name.size() > 18) {
                    at(vs, L + 200, y0 - 100, e.name.left(18));
                    at(vs, L + 200, y0 + 150, e.name.mid(18));
                } else {
                    at(vs, L + 200, y0, e.name);
                }
                const QString qty = rt::CStr(e.quantity) + e.unit;
                // A specification that already contains an x is left out and only the quantity is
                // printed; otherwise 0.25g with 2盒 becomes 0.25g×2盒.
                at(vs, L + 4300, y0, e.itemSpec.contains(u'x') ? qty : e.itemSpec + QStringLiteral("×") + qty);
                vs.setFontSize(9);
                at(vs, L + 400, y0 + 380, QStringLiteral("用法:") + e.route);
                at(vs, L + 2000, y0 + 380, QStringLiteral("每次剂量:") + e.dose + e.doseUnit);
                at(vs, L + 4300, y0 + 380, e.frequency);
                ++n;
            }
            drawSlipFooter(*preview, rt::CStr(pageAmount));
        }
        vs.endDoc();
        seams::showModal(preview.get());
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// An empty result is not a failure of the reprint: PrintPrescriptionHeader then uses the loaded
// visit's number and the current issue date. That happens for an unknown prescription, an
// unreadable date or a failed query.
std::optional<CFPrinting::SlipIssue> CFPrinting::reprintedIssue(const QString& prescNo) const
{
    try {
        const auto rs = PrintingSql::prescriptionIssue(prescNo);
        if (!rs->isOpen() || rs->eof())
            return std::nullopt;
        const QVariant value = rs->value(u"visit_date");
        // The connection may deliver the date as a date-time or as text, so text goes through the
        // SQL text conversion before it is checked.
        const QDateTime written = value.metaType().id() == QMetaType::QDateTime
                                      ? value.toDateTime()
                                      : rt::fromSqlText(fennrow_core::TrimmedText(*rs, QStringLiteral("visit_date")));
        if (!written.isValid())
            return std::nullopt;
        return SlipIssue{fennrow_core::TrimmedText(*rs, QStringLiteral("regist_no")),
                         rt::Format(written, QStringLiteral("YYYY年MM月DD日"))};
    } catch (...) {
        // the slip is still printed, with the loaded visit's number and today's date
        glbPublic::ReportError(glbPublic::CaughtError());
        return std::nullopt;
    }
}

void CFPrinting::CmdRePnt_Click()
{
    const QString prescNo = rt::Trim(view_.lblPreseNo());
    if (prescNo.isEmpty()) {
        seams::msgBox(view_.window, QStringLiteral("双击选中要打印的处方！"), seams::vbOKOnly);
        return;
    }
    // A reprint carries the visit number and date the prescription was written with.
    struct Reprint {
        // Clears the shared slipIssue_ however this function is left, including the early return
        // for preparations. Otherwise the next new prescription would be printed with the old
        // number and date.
        std::optional<SlipIssue>& issue;
        ~Reprint() { issue.reset(); }
    } reprint{slipIssue_};
    slipIssue_ = reprintedIssue(prescNo);
    Grid* g = view_.vsFgPhamhis;
    // For preparations each grid row is printed by its own call, starting at 1 to pass over the
    // heading row.
    if (view_.opt3()) {
        for (int i = 1; i < g->rows(); ++i)
            PrintPreparationPrescription(g, 2, i);
        return;
    }
    // Kind 2 is read as a reprint, which makes PrintPrescription take its values from the history
    // grids.
    PrintPrescription(g, 2);
}

}  // namespace Consultation
