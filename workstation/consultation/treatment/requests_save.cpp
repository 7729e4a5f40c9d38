// Saving a request: the tab's checks, the priced lines of its templates, the writer, the
// printed form and the refreshed lists.
#include "workstation/consultation/treatment/requests.h"
#include "workstation/consultation/treatment/treatmentsql.h"

#include "platform/data/connection.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/clspresc.h"
#include "workstation/data/writer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace Consultation {

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::data::RecordsetPtr;
using platform::desktop::Grid;
using F = OrderDetailArray::Field;

namespace {

// Turns the templates chosen on either tab into priced order lines, writes them as one request,
// then prints the form and clears the choice. SaveExamRequest and SaveLabRequest each run their
// checks, build, total, write, print and reload the history, in that order. The build step refills
// two shared stores: OrderLines, read by the price check, the total and the writer, and the
// screen's mRequestItems, read by the printed form. Nothing may read either store for a request
// before its build has run.
void ok(QWidget* parent, const QString& text) { seams::msgBox(parent, text, seams::vbOKOnly); }

// One current price row of a template item, with the item's own class, 规格 and
// amount.
struct PricedItem {
    // itemNo groups the rows of one template item. sheetClass and sheetSpec are what the template
    // asks for, while itemClass and itemSpec are what the price row offers; chosenRow compares the
    // two pairs.
    QString itemNo, sheetClass, sheetSpec;
    double amount = 0;
    QString itemClass, outpClass, inpClass, reckClass, code, name, itemSpec, units, price, subjCode;
};

// Every field is read as trimmed text. Only the amount becomes a number here; the price stays text
// so that the order line receives it as it was read, and it is converted just for the cost.
PricedItem readPriced(const platform::data::Recordset& rs)
{
    auto t = [&](const char16_t* field) { return Common::TrimValue(rs.value(QString::fromUtf16(field))); };
    PricedItem p;
    p.itemNo = t(u"lab_item_no");
    p.sheetClass = t(u"sheet_item_class");
    p.sheetSpec = t(u"sheet_item_spec");
    p.amount = rt::Val(t(u"Amount"));
    p.itemClass = t(u"item_class");
    p.outpClass = t(u"Class_On_Outp_Rcpt");
    p.inpClass = t(u"Class_On_Inp_Rcpt");
    p.reckClass = t(u"Class_On_Reckoning");
    p.code = t(u"item_code");
    p.name = t(u"item_name");
    p.itemSpec = t(u"item_Spec");
    p.units = t(u"units");
    p.price = t(u"price");
    p.subjCode = t(u"subj_code");
    return p;
}

// Of an item's current price rows, the one of its own class and 规格, else the first.
const PricedItem& chosenRow(const std::vector<PricedItem>& rows)
{
    // Both class and specification must match, ignoring case. The rows must not be empty, since
    // the fallback takes the front one; appendTemplateLines opens a group only when it has a row
    // to put in it.
    for (const PricedItem& p : rows)
        if (p.itemClass.compare(p.sheetClass, Qt::CaseInsensitive) == 0 &&
            p.itemSpec.compare(p.sheetSpec, Qt::CaseInsensitive) == 0)
            return p;
    return rows.front();
}

}  // namespace

// Works in two passes: the price rows are first gathered into one group per item, then each group
// yields one order line from its chosen row. An item with several current prices is therefore
// charged once.
bool OrdersTabImpl::RequestsPart::appendTemplateLines(const QString& sheetId, const QString& sheetName, int orderNo,
                                                      double quantity, bool scaleByQuantity,
                                                      const QString& performBy)
{
    const qint32 id = outpdata::IntegerValue(sheetId, QStringLiteral("lab_sheet_id"));
    auto conn = fennrow_core::RequireConnection();
    const RecordsetPtr rs = TreatmentSql::pricedSheetItems(*conn, id);
    std::vector<std::vector<PricedItem>> items;
    for (; rs->isOpen() && !rs->eof(); rs->moveNext()) {
        PricedItem p = readPriced(*rs);
        // A row is compared with the last group only, so the rows of an item must arrive next to
        // each other. Item numbers 1, 1, 2 give two groups; 1, 2, 1 would give three and charge
        // item 1 twice.
        if (items.empty() || items.back().front().itemNo != p.itemNo)
            items.emplace_back();
        items.back().push_back(std::move(p));
    }
    if (rs->isOpen())
        rs->close();

    for (const auto& rows : items) {
        const PricedItem& p = chosenRow(rows);
        // With quantity 3, a template amount of 2 and a price of 10, scaling gives amount 6 and
        // costs 60. Without scaling the quantity is ignored, giving amount 2 and costs 20.
        const double amount = scaleByQuantity ? quantity * p.amount : p.amount;
        const double costs = amount * rt::Val(p.price);
        // The first line of a request takes the empty line the array starts with.
        const bool firstLine = OrderLines.lineCount() == 1 && OrderLines.at(F::Presc_sno, 0).isEmpty();
        const int line = firstLine ? 0 : OrderLines.appendLine();
        const QString sno = QString::number(line + 1);
        // order_no is the same for all lines of a template, while order_sub_no repeats the
        // request-wide line number. Costs and charges start out equal. The template's name and id
        // go on every line, so a line can be traced back to its template.
        const std::pair<F, QString> values[] = {
            {F::Presc_sno, sno},
            {F::item_class, p.itemClass},
            {F::rcpt_class, p.outpClass},
            {F::rcpt_on_inp_class, p.inpClass},
            {F::class_on_reckoning, p.reckClass},
            {F::item_code, p.code},
            {F::item_name, p.name},
            {F::item_spec, p.itemSpec},
            {F::package_spec, QStringLiteral("1")},
            {F::package_unit, p.units},
            {F::repetition, QStringLiteral("1")},
            {F::performed_by, performBy},
            {F::amount, rt::CStr(amount)},
            {F::price, p.price},
            {F::units, p.units},
            {F::order_dept, glbPublic::gUserDeptCode},
            {F::order_doctor, glbPublic::gLoginId},
            {F::costs, rt::CStr(costs)},
            {F::charges, rt::CStr(costs)},
            {F::perform_stat, QStringLiteral("0")},
            {F::presctype, QStringLiteral("0")},
            {F::subj_code, p.subjCode},
            {F::order_no, QString::number(orderNo)},
            {F::order_sub_no, sno},
            {F::daynum, QStringLiteral("1")},
            {F::PROVIDED_INDICATOR, QStringLiteral("1")},
            {F::tym, sheetName},
            {F::tymdm, sheetId},
        };
        for (const auto& [field, text] : values)
            OrderLines.set(field, line, text);
    }
    // Judged by the groups read, so it is true as soon as the template has one price row.
    return !items.empty();
}

// The row number of the chosen template becomes its order_no, and column 3 supplies the quantity.
// A template without a current price adds no line but stays in mRequestItems; the save is refused
// only when no template yields a line.
void OrdersTabImpl::RequestsPart::BuildExamRequestLines()
{
    const Grid& detail = *cf_.vsFGJcDetail;
    const QString performBy = rt::Trim(Tag(cf_.TxtPerform));
    // The array starts with one empty line, which the first appended item fills. Starting afresh
    // also drops the lines of an earlier attempt.
    OrderLines = OrderDetailArray(1);
    auto& sheets = cf_.state().mRequestItems;
    sheets.clear();
    for (int r = 1; r < detail.rows(); ++r) {
        const QString id = rt::Trim(detail.textMatrix(r, 0));
        const QString name = rt::Trim(detail.textMatrix(r, 1));
        sheets.append({id, name});
        appendTemplateLines(id, name, r, rt::Val(detail.textMatrix(r, 3)), true, performBy);
    }
}

// Returns false when no row is ticked. By then OrderLines and mRequestItems have already been
// reset, so nothing of an earlier request is left in them.
bool OrdersTabImpl::RequestsPart::BuildLabRequestLines()
{
    const Grid& lab = *cf_.VsFgLab;
    OrderLines = OrderDetailArray(1);
    auto& sheets = cf_.state().mRequestItems;
    sheets.clear();
    std::vector<int> rows;
    for (int r = 1; r < lab.rows(); ++r) {
        if (!LabRowTicked(r))
            continue;
        // Both lists grow together, so sheets[k] always comes from grid row rows[k]. The template
        // name is in column 2 here, not in column 1 as on the examination grid.
        sheets.append({rt::Trim(lab.textMatrix(r, 0)), rt::Trim(lab.textMatrix(r, 2))});
        rows.push_back(r);
    }
    if (rows.empty())
        return false;
    TotalJy();
    const QString performBy = rt::Trim(Tag(cf_.TxtLabPerform));
    // order_no takes the grid row, not the position among the ticked ones: ticks on rows 2 and 5
    // give order numbers 2 and 5. The laboratory tab has no quantity, so the template amounts are
    // used unscaled.
    for (std::size_t k = 0; k < rows.size(); ++k)
        appendTemplateLines(sheets.at(qsizetype(k)).at(0), sheets.at(qsizetype(k)).at(1), rows[k], 1, false,
                            performBy);
    return true;
}

bool OrdersTabImpl::RequestsPart::checkVisit()
{
    if (!rt::Trim(cf_.lblPatientId->text()).isEmpty())
        return true;
    seams::msgBox(&cf_, QStringLiteral("请选择病人!"), seams::vbCritical, QStringLiteral("错误"));
    return false;
}

// The line count cannot answer this, because a fresh array already has one empty line. An item
// code shows that a line was really filled.
bool OrdersTabImpl::RequestsPart::hasPricedLine() const
{
    for (int l = 0; l < OrderLines.lineCount(); ++l)
        if (!OrderLines.at(F::item_code, l).isEmpty())
            return true;
    return false;
}

namespace {
// The request's total: the sum of its lines' costs.
QString lineTotal(const OrderDetailArray& lines)
{
    // The sum uses the cost text stored on the lines, so "60" and "12.5" give "72.5"; an empty
    // cost adds nothing.
    double total = 0;
    for (int l = 0; l < lines.lineCount(); ++l)
        total += rt::Val(lines.at(F::costs, l));
    return rt::CStr(total);
}

}  // namespace

void OrdersTabImpl::RequestsPart::printAfterSave(const QString& estimate, const QString& className,
                                                 const QString& part, const QString& urgent, const QString& notes)
{
    // The cast gives null both when there is no print part and when the part lacks the form, and
    // either way printing is skipped.
    auto* printer = dynamic_cast<RequestFormPrinter*>(cf_.printPart());
    if (!printer)
        return;
    // The request is already saved at this point. A printing error is reported and swallowed so
    // that the caller still clears the choice; otherwise the user could save the same request
    // twice.
    try {
        const QString date = rt::Format(Common::GetServerDate(true), QStringLiteral("YYYY-MM-DD"));
        // The amount printed is the estimate shown on the tab, not the line total that was passed
        // to the writer.
        printer->PrintRequestForm(glbPublic::gLastRequestNo, date, rt::CCur(rt::Val(estimate)), className, part,
                                  urgent, notes, cf_.state().mRequestItems);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Nothing is written until every check has passed. A refusal leaves the chosen templates in the
// grid, so the user can correct the input and save again.
void OrdersTabImpl::RequestsPart::SaveExamRequest()
{
    frmCF& cf = cf_;
    if (!checkVisit())
        return;
    if (rt::Trim(cf.CobPart->Text()).isEmpty()) {
        ok(&cf, QStringLiteral("请选择部位，或者输入部位！"));
        cf.CobPart->setFocus();
        return;
    }
    if (cf.vsFGJcDetail->rows() <= 1) {
        ok(&cf, QStringLiteral("请选择需要做的项目！"));
        return;
    }
    if (rt::Trim(Tag(cf.TxtPerform)).isEmpty()) {
        ok(&cf, QStringLiteral("请输入执行科室！"));
        cf.TxtPerform->setFocus();
        return;
    }
    const QString urgent = chkJJ[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    try {
        BuildExamRequestLines();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return;
    }
    // This can only be judged after the build, because the prices are read there. One priced line
    // is enough to go on.
    if (!hasPricedLine()) {
        ok(&cf, QStringLiteral("所选项目都没有当前价格，不能保存！"));
        return;
    }
    const QString total = lineTotal(OrderLines);
    const QString part = rt::Trim(cf.CobPart->Text());
    QString prescNo;
    // The arguments go by position and most of them are strings, so two swapped neighbours would
    // still compile. Keep each empty string in its place when changing this call.
    const bool saved = ClsPresc().AddPrescSQD(
        rt::Trim(cf.lblVisitNo->text()), rt::Trim(cf.lblPatientId->text()), rt::Trim(cf.lblName->text()),
        rt::Trim(cf.LblNamePy->text()), rt::Trim(cf.lblSex->text()), rt::Trim(cf.lblAge->text()), QString(),
        rt::Trim(cf.lblChargeType->text()), rt::Trim(cf.lblUnit->text()), total, total,
        rt::Trim(glbPublic::gUserName), QString(), rt::Trim(glbPublic::gUserDeptCode), QString(), QString(),
        rt::Trim(cf.TxtCardNo->text()), QString(), QString(), QStringLiteral("检查"), QString(),
        rt::Trim(Tag(cf.TxtPerform)), QString(), QString(), QString(), QString(), QString(),
        rt::Trim(cf.txtClin_diag->text()), QString(), QString(), QString(), OrderLines, prescNo,
        cf.CobExamType->currentText(), part, urgent, cf.txtTEST_CAUSE->text() + TxtZySx->text());
    // An unsuccessful save keeps the templates on screen for another try.
    if (!saved)
        return;
    printAfterSave(rt::Trim(lblJcTotal->text()), cf.CobExamType->currentText(), part, urgent,
                   rt::Trim(TxtZySx->text()));
    // Leaves only the heading, so a second click on save is stopped by the row check above.
    cf.vsFGJcDetail->setRows(1);
    LoadHistoryRequests(QStringLiteral("JY"), cf.vsLSJC);
}

void OrdersTabImpl::RequestsPart::SaveLabRequest()
{
    frmCF& cf = cf_;
    if (!checkVisit())
        return;
    const QString urgent = chkJJ[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // This catches an empty template list; a filled list with nothing ticked is found only after
    // the build.
    if (cf.VsFgLab->rows() <= 1) {
        ok(&cf, QStringLiteral("请选择需要做的项目！"));
        return;
    }
    bool ticked = false;
    try {
        ticked = BuildLabRequestLines();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return;
    }
    if (!ticked) {
        seams::msgBox(&cf, QStringLiteral("请选择需要做的项目!"), seams::vbInformation, QStringLiteral("生成明细出错"));
        return;
    }
    // Checked after the build, unlike on the examination tab. Lines already built with a blank
    // department do not matter, since the next save rebuilds them all.
    if (rt::Trim(Tag(cf.TxtLabPerform)).isEmpty()) {
        ok(&cf, QStringLiteral("请输入执行科室！"));
        cf.CobPerformLab->setFocus();
        return;
    }
    if (!hasPricedLine()) {
        ok(&cf, QStringLiteral("所选项目都没有当前价格，不能保存！"));
        LoadHistoryRequests(QStringLiteral("HY"), cf.vsLSJY);
        return;
    }
    const QString total = lineTotal(OrderLines);
    const QString className = rt::Trim(cf.CobLabClass->currentText());
    const QString specimen = rt::Trim(cf.CobSpeciman->currentText());
    QString prescNo;
    const bool saved = ClsPresc().AddPrescSQD(
        rt::Trim(cf.lblVisitNo->text()), rt::Trim(cf.lblPatientId->text()), rt::Trim(cf.lblName->text()),
        rt::Trim(cf.LblNamePy->text()), rt::Trim(cf.lblSex->text()), rt::Trim(cf.lblAge->text()), QString(),
        rt::Trim(cf.lblChargeType->text()), rt::Trim(cf.lblUnit->text()), total, total,
        rt::Trim(glbPublic::gUserName), QString(), rt::Trim(glbPublic::gUserDeptCode), QString(), QString(),
        rt::Trim(cf.TxtCardNo->text()), QString(), QString(), QStringLiteral("化验"), QString(),
        rt::Trim(Tag(cf.TxtLabPerform)), QString(), QString(), QString(), QString(), QString(),
        rt::Trim(cf.TxtClindiag->text()), QString(), QString(), QString(), OrderLines, prescNo, className, specimen,
        urgent, rt::Trim(cf.txtLabMemo->text()));
    // The form is printed before the list is cleared, so the estimate label is read while the
    // ticked templates are still there. An unsuccessful save keeps both the ticks and the
    // department list.
    if (saved) {
        printAfterSave(rt::Trim(LblLabTotal->text()), className, specimen, urgent, rt::Trim(cf.txtLabMemo->text()));
        cf.VsFgLab->setRows(1);
        cf.CobPerformLab->clear();
    }
    // Runs whether or not the save succeeded, while the examination tab reloads its history only
    // after a successful one.
    LoadHistoryRequests(QStringLiteral("HY"), cf.vsLSJY);
}

}  // namespace Consultation
