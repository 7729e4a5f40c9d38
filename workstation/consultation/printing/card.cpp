// The infusion card under the treatment execution sheet header, and its two buttons.
#include "workstation/consultation/printing/cfprinting.h"
#include "workstation/consultation/printing/sheetwriting.h"

#include "platform/desktop/grid.h"
#include "platform/printing/document.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

#include <QDateTime>

#include <vector>

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::printing::Document;

namespace Consultation {

namespace {
using sheet::kSource;
using sheet::at;
using sheet::fullRule;

// Draws the infusion card as one previewed document: a header, the drug rows eight to a page, and
// a foot with signature lines and a time grid. Both buttons and PrintInfusionCard end in
// infusionCard and differ in the grid, the kind and the number they pass. infusionCard must store
// cardPrescNo_ before it calls PrintTreatmentSheetHeader, which prints it and hands back
// PrintRowTop as the start of the rows. Rows run down from that point, while the foot is placed
// upwards from the paper height.
void verticals(Document& vs, std::initializer_list<int> offsets, double y1, double y2)
{
    for (int d : offsets)
        vs.drawLine(vs.marginLeft() + d, y1, vs.marginLeft() + d, y2);
}

// The gap between the brackets stays blank on the paper. Both foot blocks use this text, each at
// its own height.
const QString kAllergy = QStringLiteral("过敏药物(                   )");
const QString kSkinTest = QStringLiteral("皮试结果(                   )");

// The nurses' signature table at y; the last page's rows are 300 high.
void timeGrid(Document& vs, double y, bool lastPage)
{
    using platform::printing::TableSetting;
    vs.setCurrentY(y);
    vs.setCurrentX(200);
    vs.startTable();
    if (lastPage)
        vs.setTableCell(TableSetting::Accepted24, 0, 1, 1, 12, 8);
    QStringList row(12);
    row[0] = QStringLiteral("护士签名");
    // Eleven columns: the label and five morning/afternoon pairs. The widths add up to 4.26 in,
    // about 6134 twips, so changing one also shifts the borders that the vertical lines above the
    // last grid are placed for.
    vs.addTable(QStringLiteral("+0.6<in|+0.37<in|+0.37<in|+0.37<in|+0.37<in|+0.37<in|+0.37<in|+0.36<in|+0.36<in|"
                               "+0.36<in|+0.36<in;"),
                QStringLiteral("时间|上午|下午|上午|下午|上午|下午|上午|下午|上午|下午"), {row}, false);
    vs.setTableCell(TableSetting::BackColor, 0, 0, 0, 13, qint64(0x80000005));
    vs.setTableCell(TableSetting::Alignment, 0, 0, 0, 12, 7);
    if (lastPage)
        vs.setTableCell(TableSetting::RowHeight, 0, 0, 1, 12, 300);
    vs.endTable();
}

// infusionCard fills this by position and every field is a QString, so a changed field order would
// compile and print the wrong columns.
struct CardLine {
    QString name, itemSpec, quantity, frequency, dose, unit, usage, group, doseUnit, sub;
};

}  // namespace

void CFPrinting::PrintTreatmentSheetHeader(frmPrintPre& preview, const QString& diagnosis)
{
    using namespace glbPublic;
    Document& vs = preview.vsPrint();
    try {
        const qint32 T = PrintMarginTop, L = PrintMarginLeft;
        vs.setFontName(QStringLiteral("宋体"));
        vs.setFontStrikethrough(false);
        vs.setFontCharset(134);
        vs.setFontSize(13);
        // The hospital name and the title stand above the top margin, so PrintMarginTop has to be
        // at least 700 twips, about 12.3 mm, for this position to stay on the page.
        vs.setCurrentY(T - 700);
        vs.setTextAlign(7);
        vs.text(gHospitalName);
        vs.setCurrentY(T - 450);
        vs.setFontBold(true);
        vs.text(QStringLiteral("门诊治疗执行单"));
        vs.setTextAlign(6);
        vs.setFontSize(10);
        vs.setFontBold(false);

        // For a prescription not yet saved cardPrescNo_ is empty and the label stands alone.
        at(vs, L, T, QStringLiteral("处方号:") + cardPrescNo_);
        at(vs, L + 3300, T,
           QStringLiteral("处方日期:") + rt::Format(QDateTime::currentDateTime(), QStringLiteral("YYYY年MM月DD日")));
        at(vs, L, T + 350, QStringLiteral("姓名:") + view_.lblName());
        at(vs, L + 3300, T + 350, QStringLiteral("性别:") + view_.lblSex());
        at(vs, L + 4800, T + 350, QStringLiteral("年龄:") + view_.lblAge());
        at(vs, L, T + 700, QStringLiteral("门诊号:") + rt::Trim(view_.lblPatientId()));
        at(vs, L + 1500, T + 700, QStringLiteral("科别:") + rt::Trim(gUserDeptName));
        at(vs, L + 3300, T + 700, QStringLiteral("费别:") + view_.CobChargeType());
        at(vs, L + 4800, T + 700, QStringLiteral("族别:") + view_.lblNation());
        fullRule(vs, T + 1050);
        at(vs, L, T + 1100, QStringLiteral("诊断:") + diagnosis);
        fullRule(vs, T + 1400);
        vs.text(QStringLiteral("\r\n"));
        vs.setFontBold(true);
        // Taken once, after the line break below the diagnosis, so that the three headings share
        // one line wherever the cursor goes in between.
        const double y = vs.currentY();
        at(vs, L + 500, y, QStringLiteral("药品名称"));
        at(vs, L + 3500, y, QStringLiteral("规格"));
        at(vs, L + 5500, y, QStringLiteral("数量"));
        vs.setFontBold(false);
        // infusionCard takes the 500 off again: with the cursor at 2900 this stores 3400, the rows
        // restart from 2900, and the first name is written at 3150.
        PrintRowTop = rt::CLng(vs.currentY() + 500);
    } catch (...) {
        ReportError(CaughtError());
    }
}

// Goes straight to infusionCard; the CheckDrugRows test belongs to the button handler below and is
// not made here.
void CFPrinting::PrintInfusionCard(Grid* grid, int kind)
{
    // After a save the card carries the number just given; a history card its own.
    infusionCard(grid, kind, kind == 1 ? glbPublic::gLastPrescNo : view_.lblPreseNo());
}

void CFPrinting::CmdPrnPresc_Click()
{
    // An unset check counts as a refusal. It is tested first because calling an empty
    // std::function throws.
    if (!view_.CheckDrugRows || !view_.CheckDrugRows())
        return;
    infusionCard(view_.vsFc, 1, QString());  // not saved: no number yet
}

void CFPrinting::cmdPrintSYD_Click()
{
    const QString no = view_.lblPreseNo();
    if (rt::Trim(no).isEmpty()) {
        seams::msgBox(view_.window, QStringLiteral("双击选中要打印的处方！"), seams::vbOKOnly);
        return;
    }
    infusionCard(view_.vsFgPhamhis, 2, no);
}

void CFPrinting::infusionCard(Grid* grid, int kind, const QString& prescNo)
{
    using namespace glbPublic;
    // A grid holding only its header row passes this test, but then collects no lines and ends at
    // the empty check below.
    if (!grid || grid->rows() < 1)
        return;
    try {
        // Has to come before newPreview, which copies these margins into the document, and before
        // PrintPaperHeight is read for the foot.
        setPrescPaper();
        auto preview = newPreview(QStringLiteral("HisCF"), 128, 190, true);
        Document& vs = preview->vsPrint();
        vs.setFontSize(10);

        // Kind 1 is the prescription grid, otherwise the history grid. Only the group and material
        // columns differ between them here; the other column numbers are used for both.
        const int groupCol = kind == 1 ? 42 : 1, materialCol = kind == 1 ? 45 : 37;
        std::vector<CardLine> lines;
        for (int r = 1; r < grid->rows(); ++r) {
            const QString usage = rt::Trim(grid->textMatrix(r, 9));
            // Drops lines whose usage holds one of these characters anywhere, and material lines:
            // "口服" is left out, "静脉滴注" stays. Paging and brackets work on the lines that remain.
            if (usage.contains(u'口') || usage.contains(u'含') || usage.contains(u'外') ||
                rt::Trim(grid->textMatrix(r, materialCol)).contains(QStringLiteral("材料")))
                continue;
            auto t = [&](int c) { return rt::Trim(grid->textMatrix(r, c)); };
            CardLine l{t(3), t(4), t(11), t(8), t(6), t(22), usage, t(groupCol), t(7), t(2)};
            // The suffix becomes part of the name and counts towards the 15 characters at which
            // the name is broken.
            if (grid->textMatrix(r, 29) == u"自备药")
                l.name += QStringLiteral("(自备)");
            lines.push_back(l);
        }
        // The document is already started here, but the preview is dropped without being shown.
        if (lines.empty())
            return;

        QString diagnosis;
        // A history card takes the diagnosis from the selected row of the master list; with no
        // list or no selection it stays empty.
        if (kind == 1)
            diagnosis = rt::Trim(view_.CobDiagCF());
        else if (view_.vsFgPrMaster && view_.vsFgPrMaster->row() >= 0)
            diagnosis = view_.vsFgPrMaster->textMatrix(view_.vsFgPrMaster->row(), 5);
        cardPrescNo_ = prescNo;

        const qint32 L = PrintMarginLeft, H = PrintPaperHeight;
        PrintTreatmentSheetHeader(*preview, diagnosis);
        vs.setCurrentY(PrintRowTop - 500);
        QString key;
        const std::size_t n = lines.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = k + 1;
            if (i > 8 && (i - 1) % 8 == 0) {
                at(vs, L + 3500, H - 4000, QStringLiteral("医生签名:") + gUserName);
                fullRule(vs, H - 3700);
                at(vs, L, H - 3600, kAllergy);
                at(vs, L + 3500, H - 3600, QStringLiteral("执行时间:"));
                at(vs, L, H - 3300, kSkinTest);
                at(vs, L + 3500, H - 3300, QStringLiteral("执行护士签名:"));
                fullRule(vs, H - 3000);
                at(vs, L, H - 2900, QStringLiteral("扣费次数:0"));
                at(vs, L + 3500, H - 2900, QStringLiteral("扣费护士签名:"));
                fullRule(vs, H - 2600);
                at(vs, L, H - 2500, QStringLiteral("治疗日期"));
                verticals(vs, {865, 2015, 3170, 4320, 5473}, H - 2600, H - 2200);
                timeGrid(vs, H - 2200, false);
                vs.newPage();
                // The new page needs its own header, which sets PrintRowTop afresh before the
                // cursor is placed by it.
                PrintTreatmentSheetHeader(*preview, diagnosis);
                vs.setCurrentY(PrintRowTop - 500);
            }
            const CardLine& l = lines[k];
            int gap = 0;
            // An empty key takes the group of the current line, so the first line never counts as
            // a group change and gets no extra gap.
            if (key.isEmpty())
                key = l.group;
            const bool ownOne = rt::Val(l.sub) == 1;
            const bool hasNext = k + 1 < n;
            // hasNext is tested first so that lines[k + 1] is not read past the end.
            const bool nextOne = hasNext && rt::Val(lines[k + 1].sub) == 1;
            QString bracket;
            // A sub number of 1 starts a group. Subs 1, 2, 3 followed by another 1 give ┏, ┣, ┗; a
            // 1 followed directly by a 1 is a group of one and gets no bracket.
            if (l.group == key) {
                if (hasNext) {
                    if (ownOne && !nextOne)
                        bracket = QStringLiteral("┏");
                    else if (!ownOne && !nextOne)
                        bracket = QStringLiteral("┣");
                    else if (!ownOne && nextOne)
                        bracket = QStringLiteral("┗");
                } else if (!ownOne) {
                    // The last line has no successor to compare with, so it closes the bracket
                    // unless it is itself a first line.
                    bracket = QStringLiteral("┗");
                }
            } else {
                // The first line of a new group can only open a bracket, and it is set off by 150
                // twips more.
                key = l.group;
                if (hasNext && ownOne && !nextOne)
                    bracket = QStringLiteral("┏");
                gap = 150;
            }
            const QString name = bracket + l.name;
            vs.setFontSize(11);
            vs.setCurrentY(vs.currentY() + gap + 250);
            // The bracket counts as a character. A bracket with a 20-character name gives 15 on
            // the first line and 6 on the second; the specification and quantity then stand beside
            // the second.
            if (name.size() > 15) {
                at(vs, L + 10, vs.currentY(), name.left(15));
                vs.setCurrentY(vs.currentY() + 250);
                at(vs, L + 10, vs.currentY(), name.mid(15));
            } else {
                at(vs, L + 10, vs.currentY(), name);
            }
            at(vs, L + 3500, vs.currentY(), l.itemSpec);
            at(vs, L + 5500, vs.currentY(), l.quantity + l.unit);
            vs.setFontSize(9);
            vs.setCurrentY(vs.currentY() + 300);
            at(vs, L + 400, vs.currentY(), QStringLiteral("用法:") + l.usage + QStringLiteral("  ") + l.frequency);
            at(vs, L + 3500, vs.currentY(), QStringLiteral("一次剂量:") + l.dose + l.doseUnit);
        }
        vs.setFontSize(9);
        at(vs, L, H - 3600, QStringLiteral("治疗次数："));
        at(vs, L + 3500, H - 3600, QStringLiteral("医生签名:") + gUserName);
        fullRule(vs, H - 3350);
        at(vs, L, H - 3250, kAllergy);
        at(vs, L + 3500, H - 3250, QStringLiteral("执行时间:"));
        at(vs, L, H - 2950, kSkinTest);
        at(vs, L + 3500, H - 2950, QStringLiteral("执行护士签名:"));
        fullRule(vs, H - 2700);
        at(vs, L, H - 2600, QStringLiteral("治疗日期"));
        // These offsets follow the column widths of the last grid: 0.6 in is 864 twips, and a pair
        // of 0.37 in columns adds about 1066, giving 1930. The lines end at H - 2350, where the
        // grid begins.
        verticals(vs, {0, 860, 1930, 2995, 4065, 5098, 6130}, H - 2700, H - 2350);
        timeGrid(vs, H - 2350, true);
        // The document is closed before the preview opens. The preview stays owned here, so it
        // lives until the modal window returns.
        vs.endDoc();
        seams::showModal(preview.get());
    } catch (...) {
        ReportError(CaughtError());
    }
}

}  // namespace Consultation
