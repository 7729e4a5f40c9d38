// The examination and laboratory request form, and its reprint from the history lists.
#include "workstation/consultation/printing/cfprinting.h"
#include "workstation/consultation/printing/printingsql.h"
#include "workstation/consultation/printing/sheetwriting.h"

#include "platform/desktop/grid.h"
#include "platform/printing/document.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"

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

}  // namespace

void CFPrinting::PrintRequestForm(const QString& requestNo, const QString& date, rt::Currency amount,
                                  const QString& className, const QString& partOrSpecimen, const QString& urgentFlag,
                                  const QString& notes, const QVector<QStringList>& items)
{
    // The zero date of a failed server query is not a request date: the workstation's instead.
    const bool noDate = rt::Trim(date).isEmpty() || date == rt::Format(rt::zeroDate(), QStringLiteral("YYYY-MM-DD"));
    // The diagnosis typed on the request's own tab, the one saved with it: a laboratory
    // request's number begins with H, an examination request's with J.
    const PrintView::Text& typed = requestNo.startsWith(u'H') ? view_.TxtClindiag : view_.txtClin_diag;
    // The prefix HY alone selects the laboratory wording; any other number prints as an
    // examination. The diagnosis is empty when the screen supplies no such field, and requestForm
    // then falls back to the prescription's.
    requestForm(requestNo.left(2) == u"HY", requestNo, typed ? typed() : QString(),
                noDate ? rt::Format(QDateTime::currentDateTime(), QStringLiteral("YYYY-MM-DD")) : date, amount,
                className, partOrSpecimen, urgentFlag, notes, items);
}

// Draws the form for a new request and for a reprint alike. Only the request's own data comes in
// as arguments; name, sex, age, charge type and complaint are read from the screen, so the right
// patient must be loaded when this is called.
void CFPrinting::requestForm(bool laboratory, const QString& /*requestNo*/, const QString& diagnosis,
                             const QString& date, rt::Currency amount,
                             const QString& className, const QString& partOrSpecimen, const QString& urgentFlag,
                             const QString& notes, const QVector<QStringList>& items)
{
    using namespace glbPublic;
    const QString kind = laboratory ? QStringLiteral("检验") : QStringLiteral("检查");
    setPrescPaper();
    auto preview = newPreview(QStringLiteral("HisCYCF"), 149, 210, false);
    Document& vs = preview->vsPrint();
    const qint32 T = PrintMarginTop, L = PrintMarginLeft, H = PrintPaperHeight, B = T + 200;

    std::vector<QStringList> body;
    // Only element 1 of an item, its name, is printed; reprintRequest puts the performing
    // department in element 0. A shorter list gives an empty name instead of failing, because
    // value() is used. The first item is numbered 1、.
    for (qsizetype k = 0; k < items.size(); ++k)
        body.push_back({QString::number(k + 1) + QStringLiteral("、"), items[k].value(1)});

    // A flag that is no number is not urgent.
    const double urgent = rt::IsNumeric(urgentFlag) ? rt::CDbl(urgentFlag) : 0;
    vs.setFontSize(15);
    vs.setFontBold(true);
    // Only the exact value 1 prints the urgent mark; 0, 2 or text leave the place empty.
    at(vs, L + 6000, T - 700, urgent == 1 ? QStringLiteral("急") : QString());
    vs.setFontSize(13);
    vs.setTextAlign(7);
    vs.text(gHospitalName + className + kind + QStringLiteral("申请单"));
    vs.setTextAlign(6);
    vs.setFontSize(11);
    vs.setFontBold(false);

    at(vs, L, B, QStringLiteral("申请单编号:") + view_.lblVisitNo());
    at(vs, L + 3500, B, QStringLiteral("申请时间:") + rt::Trim(date));
    at(vs, L, B + 350, QStringLiteral("姓名:") + rt::Trim(view_.lblName()));
    at(vs, L + 3500, B + 350, QStringLiteral("性别:") + rt::Trim(view_.lblSex()));
    at(vs, L + 4700, B + 350, QStringLiteral("年龄:") + rt::Trim(view_.lblAge()));
    at(vs, L, B + 700, QStringLiteral("族别:") + rt::Trim(view_.lblNation()));
    at(vs, L + 3500, B + 700, QStringLiteral("费别:") + rt::Trim(view_.CobChargeType()));
    at(vs, L, B + 1050, QStringLiteral("门诊号:") + rt::Trim(view_.lblPatientId()));
    at(vs, L + 3500, B + 1050, QStringLiteral("开单科室:") + rt::Trim(gUserDeptName));
    fullRule(vs, B + 1400);
    // The request's own diagnosis; the prescription's diagnosis for a request saved without one.
    const QString clinical = rt::Trim(diagnosis).isEmpty() ? view_.CobDiagCF() : diagnosis;
    at(vs, L, B + 1500, QStringLiteral("临床诊断:") + rt::Trim(clinical));
    fullRule(vs, B + 1850);

    vs.setTextAlign(6);
    at(vs, L, B + 1930, QStringLiteral("【主诉】\r\n"));
    vs.setCurrentX(L + 800);
    vs.text(view_.txtPatientTalk());

    vs.setFontSize(11);
    vs.setFontBold(false);
    // The notes start at a fixed height, which leaves the complaint the space from B + 1930 to B +
    // 3500.
    at(vs, L, B + 3500, QStringLiteral("【注意事项】") + notes);
    // From here each heading is placed 450 below the point where the text before it ended, so long
    // notes push the specimen or body part and the item table down.
    at(vs, L, vs.currentY() + 450,
       (laboratory ? QStringLiteral("【检验标本】") : QStringLiteral("【检查部位】")) + partOrSpecimen);
    at(vs, L, vs.currentY() + 450, u'【' + kind + QStringLiteral("项目】"));
    vs.setCurrentY(vs.currentY() + 450);

    vs.setTableBorder(0);
    vs.startTable();
    vs.addTable(QStringLiteral("+0.5>in|+3.0<in;"), QString(), body);
    vs.setTableCell(platform::printing::TableSetting::RowHeight, 1, 0, int(body.size()), 1, 350);
    vs.endTable();
    vs.setFontSize(11);
    vs.setFontBold(false);
    vs.setFontItalic(false);

    // The foot is measured up from the paper's height and not from the table's end, so it stays in
    // the same place for one item or ten.
    at(vs, L, H - 2200, QStringLiteral("金额:") + rt::CStr(amount) + QStringLiteral("元"));
    at(vs, L + 3000, H - 2200, QStringLiteral("医生签名:") + rt::Trim(gUserName));
    fullRule(vs, H - 1900);
    vs.setCurrentY(H - 1800);
    vs.setCurrentX(L);
    vs.drawPicture(view_.Image1);
    vs.endDoc();
    seams::showModal(preview.get());
}

void CFPrinting::cmdPrintJC_Click() { reprintRequest(view_.vsLSJC, false); }
void CFPrinting::cmdPrintJY_Click() { reprintRequest(view_.vsLSJY, true); }

// Prints the selected row of a history list again. The items are read anew from the database,
// while the remaining request data comes from the list's columns. A missing list or a row of 0 or
// below, where no request is selected, returns without a message.
void CFPrinting::reprintRequest(Grid* list, bool laboratory)
{
    using namespace glbPublic;
    if (!list || list->row() <= 0)
        return;
    // Declared outside the try block so that the handler can still close it when reading a row or
    // drawing the form throws.
    platform::data::RecordsetPtr rs;
    try {
        const int r = list->row();
        rs = PrintingSql::requestItemTotals(rt::Trim(list->textMatrix(r, 0)));
        QVector<QStringList> items;
        // Builds the pairs requestForm expects, department first and item name second. Swapping
        // them would print departments in the item table.
        for (; rs->isOpen() && !rs->eof(); rs->moveNext())
            items.push_back({GetDeptName(fennrow_core::TrimmedText(*rs, QStringLiteral("performed_by"))),
                             Common::TrimValue(rs->value(u"tym"))});
        // Closed before the form opens, since the preview is modal and would otherwise keep the
        // recordset open as long as the user looks at it.
        if (rs->isOpen())
            rs->close();
        if (items.isEmpty()) {
            seams::msgBox(view_.window, QStringLiteral("该申请单没有申请项目，不能打印！"), seams::vbExclamation);
            return;
        }
        auto c = [&](int col) { return list->textMatrix(r, col); };
        // The columns used are 0 number, 3 amount, 5 diagnosis, 6 class, 7 body part or specimen,
        // 8 urgent flag and 9 notes. A change to the list's column order has to be repeated here.
        // The date is that of the printing, from IssueDate.
        requestForm(laboratory, c(0), c(5), IssueDate(QStringLiteral("YYYY-MM-DD")), rt::CCur(c(3)), c(6), c(7), c(8),
                    c(9), items);
    } catch (...) {
        if (rs && rs->isOpen())
            rs->close();
        ReportError(CaughtError());
    }
}

}  // namespace Consultation
