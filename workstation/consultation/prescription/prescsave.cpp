// Saving a prescription of the drug grid: the button's pre-checks, the save road with its
// row, order, rights and stock checks, the writer call, the reviews under second audit,
// voiding a saved prescription, deleting a grid row and cancelling.
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/consultation/prescription/prescriptionsql.h"

#include "workstation/consultation/prescription/frmmzjs.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/data/recordset.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/shell/frmchklogin.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/data/clspresc.h"
#include "workstation/data/drugsafety.h"
#include "workstation/data/visitstate.h"
#include "workstation/data/writer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <memory>

namespace Consultation {

namespace rt = platform::runtime;
namespace seams = platform::seams;
using rt::Trim;

namespace {

QString cell(const frmCF::Grid* g, int row, int col) { return g->textMatrix(row, col); }

// "提示" boxes of the order check have no icon; the others no title of their own.
void hint(QWidget* parent, const QString& text) { seams::msgBox(parent, text, seams::vbOKOnly, QStringLiteral("提示")); }
void plain(QWidget* parent, const QString& text) { seams::msgBox(parent, text, seams::vbOKOnly); }

// Without loaded frequencies the reset row gets a blank frequency instead of a read from an empty
// table.
QString firstFrequency()
{
    return glbPublic::gFrequencies.isEmpty() ? QString() : glbPublic::gFrequencies.at(1, 0).toString();
}

// A price, quantity or amount that is zero or negative: nothing to charge (a negative
// quantity would raise stock and pay cash out).
bool notPositive(double v) { return !(v > 0); }

}  // namespace

// The screen is the context of each connection, so Qt drops them when it is destroyed. The lambdas
// hold this tab, which must therefore live as long as the screen can still send clicks.
void PrescriptionTabImpl::connectSave()
{
    QObject::connect(cf_.cmdTrans, &QPushButton::clicked, &cf_, [this] { cmdTrans_Click(); });
    QObject::connect(cf_.cmdChkPresc, &QPushButton::clicked, &cf_, [this] { cmdChkPresc_Click(); });
    QObject::connect(cf_.cmdSecChk, &QPushButton::clicked, &cf_, [this] { cmdSecChk_Click(); });
    QObject::connect(cf_.CmdPreDel, &QPushButton::clicked, &cf_, [this] { CmdPreDel_Click(); });
    QObject::connect(cf_.cmdDelete, &QPushButton::clicked, &cf_, [this] { cmdDelete_Click(); });
}

// ---- the save button and the save road ----

void PrescriptionTabImpl::cmdTrans_Click()
{
    using namespace DrugCol;
    if (saving_)
        return;  // pressed again while the save runs
    // SavePrescription passes this flag unchanged to the writer; it stays empty when second audit
    // is off.
    const QString flag = glbPublic::gPrescSecondAudit ? QStringLiteral("I") : QString();
    if (glbPublic::gDtJk == u"1")
        cf_.CmdDtpw->setEnabled(true);
    if (Trim(cf_.CobDiagCF->Text()).isEmpty()) {
        plain(&cf_, QStringLiteral("诊断需要选择或填写！"));
        return;
    }
    frmCF::Grid* g = cf_.vsFc;
    // A line left blank (no drug, no name: Enter past the last line opens one) is left out
    // while the prescription holds a drug.
    bool anyDrug = false;
    for (int r = 1; r < g->rows() && !anyDrug; ++r)
        anyDrug = !Trim(cell(g, r, Code)).isEmpty();
    // Runs from the bottom because removeItem moves the later rows up: going down, removing row 3
    // would bring row 4 into its place and skip it. It also keeps the row number in a message
    // equal to what the grid shows, since no row above has been removed yet.
    for (int r = g->rows() - 1; r >= 1; --r) {
        if (anyDrug && Trim(cell(g, r, Code)).isEmpty() && Trim(cell(g, r, Name)).isEmpty()) {
            g->removeItem(r);
            continue;
        }
        // With no drug in the whole grid, blank rows are not dropped above, so an empty
        // prescription is refused here for its missing dose.
        if (!rt::IsNumeric(cell(g, r, Dose))) {
            plain(&cf_, QStringLiteral("第") + QString::number(r) + QStringLiteral("行上单次剂量未填！"));
            return;
        }
        // A row with a code must be corrected by the user. A row without one, such as a typed name
        // that never became a drug, is dropped silently.
        if (!rt::IsNumeric(cell(g, r, Quantity)) || !rt::IsNumeric(cell(g, r, Retail))) {
            if (!cell(g, r, Code).isEmpty()) {
                plain(&cf_, QStringLiteral("第") + QString::number(r) + QStringLiteral("行上数量未填，或者项目没有单价！"));
                return;
            }
            g->removeItem(r);
        }
    }
    // SavePrescription does not tell whether it stored anything, so the list is reloaded either
    // way. The safety text is cleared here too, because a save refused after the order lines were
    // built would leave it behind for the next one.
    SavePrescription(flag);
    LoadVisitPrescriptionList();
    cf_.state().mSafetyXml.clear();
}

QString PrescriptionTabImpl::NextPrescOrdinal() const
{
    // Read at save time: a save that skipped the list reload cannot store an ordinal twice.
    auto rs = PrescriptionSql::visitOrdinals(Trim(cf_.state().mRegistNo), glbPublic::gUserName);
    // Starting at 0 makes the first prescription number 1. Gaps are not filled: stored ordinals 1,
    // 2 and 5 give 6. Text that is no whole number is passed over.
    qint64 highest = 0;
    if (rs && rs->isOpen())
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            bool number = false;
            const qint64 n = Trim(rs->text(0)).toLongLong(&number);
            if (number && n > highest)
                highest = n;
        }
    return QString::number(highest + 1);
}

// Runs the checks in a fixed order and leaves at the first refusal, before anything is stored. The
// row amounts must be computed before CheckOrder tests them, and CheckDrugRows must number the
// groups before CheckOrder looks for duplicates. The order lines are built last, from rows that
// passed, and read from the shared state for the writer.
void PrescriptionTabImpl::SavePrescription(const QString& auditFlag)
{
    using namespace DrugCol;
    using namespace glbPublic;
    CFState& s = cf_.state();
    if (saving_)
        return;
    saving_ = true;
    // Frees the flag on every way out, by return or by exception. It is set up only after the test
    // above, so a nested call that is turned away cannot clear the flag of the save still running.
    const auto done = qScopeGuard([this] { saving_ = false; });
    if (s.mPrescSent) {
        seams::msgBox(&cf_, QStringLiteral("注意,此处方已经传送过!"), seams::vbCritical, QStringLiteral("警告"));
        return;
    }
    seams::OverrideCursor hourglass;
    try {
        UpdatePrescriptionTotal();
        bool ok = false;
        CheckDrugRows(ok);
        if (!ok)
            return;
        CheckOrder(true, ok);
        if (!ok)
            return;
        bool stop = true;
        CheckRightsAndStock(stop);
        if (stop)
            return;
        if (!BuildOrderDetail(true))
            return;
        if (!PrescriptionSafetyAllowsSave())  // asks the kit about a western prescription when it is on
            return;

        // Read just before the write and after the dialogs, which may have waited long on the
        // user, so that the ordinal is as fresh as possible.
        const QString ordinal = NextPrescOrdinal();
        // The prescription kind picks the pharmacy, but in emergency mode the one chosen in CobYJ
        // replaces it. Only the health-room call below passes it on.
        QString pharmacy = cf_.opt1->value() ? gWestPharmacyCode : gChinesePharmacyCode;
        if (gEmergencyMode == u"1")
            pharmacy = GetDeptCode(cf_.CobYJ->currentText());
        // The label was written by UpdatePrescriptionTotal, so this total already includes the
        // herbal dose count.
        const QString total = rt::CStr(rt::CCur(cf_.lblTotal->text()));
        const OrderDetailArray lines = s.mOrderDetail;

        const QString regist = Trim(s.mRegistNo), patient = Trim(s.mPatientId), name = Trim(cf_.lblName->text()),
                      phonetic = Trim(cf_.LblNamePy->text()), card = Trim(cf_.TxtCardNo->text()),
                      decoct = QString::number(cf_.ChkDj->value()), memo = Trim(cf_.TxtCMemo->text()),
                      diag = Trim(cf_.CobDiagCF->Text());
        QString prescNo;
        bool saved = false;
        {
            // The writer lives only in this block, so it is gone before a message box or a
            // printout can keep the user waiting.
            ClsPresc writer;
            if (gHealthRoomEdition) {
                QString examClass, examSubClass, performBy = pharmacy;
                saved = writer.AddPrescNew(regist, patient, name, phonetic, cf_.lblSex->text(), cf_.lblAge->text(),
                                           QString(), cf_.lblChargeType->text(), cf_.lblUnit->text(), total, total,
                                           gUserName, QString(), gUserDeptCode, auditFlag, ordinal, card, decoct, memo,
                                           examClass, examSubClass, performBy, QString(), QString(), QString(),
                                           QString(), QString(), cf_.lblDiagnosis->text(), QString(), QString(),
                                           cf_.lblBirth->text(), lines, diag, cf_.txtJS->text(),
                                           QStringLiteral("药品"), prescNo);
            } else {
                saved = writer.AddPresc(regist, patient, name, phonetic, cf_.lblSex->text(), cf_.lblAge->text(),
                                        QString(), cf_.lblChargeType->text(), cf_.lblUnit->text(), total, total,
                                        gUserName, QString(), gUserDeptCode, auditFlag, ordinal, card, decoct, memo,
                                        lines, diag, prescNo);
            }
        }
        // A failed save empties the number, so nothing later can take the previous prescription
        // for this one. The grid keeps its rows for another try.
        gLastPrescNo = saved ? prescNo : QString();
        if (!saved) {
            s.mSafetyXml.clear();
            return;
        }

        hourglass.restore();
        if (gHealthRoomEdition && cf_.printPart())
            cf_.printPart()->PrintPrescriptionReport(gLastPrescNo);
        seams::msgBox(&cf_, QStringLiteral("处方保存成功"), seams::vbInformation, QStringLiteral("传处方"));
        // Printing reads the drug grid itself, so it has to come before the reset below. The
        // infusion card is for western prescriptions only.
        if (gAutoPrintPresc && cf_.printPart()) {
            cf_.printPart()->PrintPrescription(cf_.vsFc, 1);
            if (cf_.opt1->value())
                cf_.printPart()->PrintInfusionCard(cf_.vsFc, 1);
        }
        s.mSafetyXml.clear();
        cf_.TxtCMemo->clear();
        frmCF::Grid* g = cf_.vsFc;
        if (!gPrescSecondAudit) {
            // Shrinking to the header row first discards the old contents of row 1; going straight
            // to two rows would keep them. Row 1 then gets the defaults of a new first group.
            g->setRows(1);
            g->setRows(2);
            g->setTextMatrix(1, No, QStringLiteral("1"));
            g->setTextMatrix(1, GroupNo, QStringLiteral("1"));
            g->setTextMatrix(1, SubNo, QStringLiteral("1"));
            g->setTextMatrix(1, Group, QStringLiteral("●"));
            g->setTextMatrix(1, Frequency, firstFrequency());
            g->setTextMatrix(1, Usage, QStringLiteral("口服"));
            g->setTextMatrix(1, OwnDrug, QStringLiteral("非自备"));
        } else {
            // The button must be disabled before the audit runs, since a successful
            // cmdChkPresc_Click enables it again. In the other order a passed audit would end with
            // the button locked. Without a passed audit the saved rows stay on view and cannot be
            // sent twice from the button.
            cf_.cmdTrans->setEnabled(false);
            if (gAuditAutoPrompt)
                cmdChkPresc_Click();
            if (g->rows() > 1) {
                if (cf_.opt1->value())
                    g->setTextMatrix(1, Category, QStringLiteral("西药"));
                else if (cf_.opt2->value() || cf_.opt3->value())
                    g->setTextMatrix(1, Category, QStringLiteral("中药"));
            }
        }
    } catch (...) {
        // The cursor goes back to normal before the error is shown. An error after the write, for
        // example while printing, also ends here; gLastPrescNo then still holds the stored number.
        hourglass.restore();
        s.mSafetyXml.clear();
        ReportError(CaughtError());
    }
}

// ---- totals and row checks ----

namespace {
// The herbal dose count of the box: its integer part, "1" written back below 1.
qint64 doseCount(QLineEdit* box)
{
    // The text "3.7" gives 3, while an empty box, "0" or "-2" gives 1.
    const double n = rt::Int(rt::Val(box->text()));
    if (n < 1) {
        box->setText(QStringLiteral("1"));
        return 1;
    }
    // Keeps the count within a signed 32-bit integer. UpdatePrescriptionTotal reports this error
    // itself; from CheckRightsAndStock it travels up to the catch in SavePrescription.
    if (n > 2147483647.0)
        throw rt::ConversionError(rt::ConversionError::Overflow);
    return qint64(n);
}

}  // namespace

// Recomputes each row's amount for one dose, then multiplies the sum by the dose count. Amounts of
// 2.50 and 1.20 with 7 doses give 3.70 * 7 = 25.90. Each row is rounded to two decimals before
// summing, so the total agrees with the amounts on display. Errors are reported here and do not
// reach the caller.
void PrescriptionTabImpl::UpdatePrescriptionTotal()
{
    using namespace DrugCol;
    try {
        const qint64 n = doseCount(cf_.txtJS);
        frmCF::Grid* g = cf_.vsFc;
        rt::Currency total;
        for (int i = 1; i < g->rows(); ++i) {
            g->setTextMatrix(i, DoseCount, QString::number(n));
            const rt::Currency amount =
                rt::CCur(rt::Round(rt::Val(cell(g, i, PackPrice)) * rt::Val(cell(g, i, Quantity)), 2));
            g->setTextMatrix(i, Amount, rt::CStr(amount));
            total = total + amount;
        }
        total = total * rt::CCur(double(n));
        cf_.lblTotal->setText(rt::Format(total, QStringLiteral("###0.00")));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void PrescriptionTabImpl::CheckDrugRows(bool& ok)
{
    using namespace DrugCol;
    frmCF::Grid* g = cf_.vsFc;
    ok = false;
    // k numbers the groups and l the position inside one. Three rows marked "●", blank, "●" get
    // 1/1, 1/2 and 2/1. The first row belongs to group 1 whatever its mark.
    int k = 1, l = 1;
    auto refuse = [&](int i, const char* text) { plain(&cf_, QStringLiteral("第") + QString::number(i) + QString::fromUtf8(text)); };
    for (int i = 1; i < g->rows(); ++i) {
        if (Trim(cell(g, i, Code)).isEmpty())
            continue;
        if (!rt::IsNumeric(cell(g, i, Days)) || !rt::IsNumeric(cell(g, i, MinDose)) ||
            !rt::IsNumeric(cell(g, i, Retail)) || !rt::IsNumeric(cell(g, i, Quantity))) {
            refuse(i, "行上数量未填，或者最小剂量没有填写，或者天数没有填写 ，或者项目没有单价！");
            return;
        }
        // Zero is numeric and passes the test above, so it needs its own refusal; the pack amount
        // later serves as a divisor in the stock check.
        if (rt::IsNumeric(cell(g, i, PackAmount)) && rt::IsNumeric(cell(g, i, MinDose))) {
            if (rt::CDbl(cell(g, i, PackAmount)) == 0) {
                refuse(i, "行药品包装数量为0,药品信息有误，请纠正后再开药！");
                return;
            }
            if (rt::CDbl(cell(g, i, MinDose)) == 0) {
                refuse(i, "行药品最小包装为0,药品信息有误，请纠正后再开药！");
                return;
            }
        }
        // A blank mark joins the row to the one above. Comparing neighbours is enough to make the
        // whole group agree on usage, frequency and days. The comparison is on text, so days of
        // "3" and "3.0" count as different.
        if (cell(g, i, Group).isEmpty() && i > 1) {
            ++l;
            if (cell(g, i, Usage) != cell(g, i - 1, Usage)) {
                refuse(i, "行用法不一致！更正后输入！");
                return;
            }
            if (cell(g, i, Frequency) != cell(g, i - 1, Frequency)) {
                refuse(i, "行频次不一致！更正后输入！");
                return;
            }
            if (cell(g, i, Days) != cell(g, i - 1, Days)) {
                refuse(i, "行天数不一致！更正后输入！");
                return;
            }
        } else if (i > 1) {
            ++k;
            l = 1;
        }
        // Both pairs of group columns take the same values and must be kept in step. CheckOrder
        // relies on GroupNo to tell whether two equal western drugs share a group.
        g->setTextMatrix(i, GroupNo, QString::number(k));
        g->setTextMatrix(i, GroupNo2, QString::number(k));
        g->setTextMatrix(i, SubNo, QString::number(l));
        g->setTextMatrix(i, GroupPos, QString::number(l));
    }
    ok = true;
}

// ---- whole-order check ----

void PrescriptionTabImpl::CheckOrder(bool isDrug, bool& ok)
{
    // Stays false until the very end, so each early return counts as a refusal. Drugs are checked
    // in vsFc; treatment orders are checked in vsFcClinicS and vsFcClinic.
    ok = false;
    if (!cf_.VisitOpen()) {
        seams::msgBox(&cf_, QStringLiteral("请选择病人!"), seams::vbCritical, QStringLiteral("错误"));
        return;
    }
    // Text that does not begin with a number reads as 0 and is then refused as not positive.
    auto single = [](const QString& text) { return double(rt::toSingle(rt::Val(text))); };
    auto amountOf = [](const QString& text) { return rt::CCur(rt::Val(text)).toDouble(); };
    try {
        if (isDrug) {
            using namespace DrugCol;
            // Other tabs can call this check through PrescriptionLines, so it refreshes the
            // amounts itself instead of counting on an earlier call.
            UpdatePrescriptionTotal();
            frmCF::Grid* g = cf_.vsFc;
            for (int i = 1; i < g->rows(); ++i) {
                if (Trim(cell(g, i, Code)).isEmpty())
                    continue;
                const QString name = cell(g, i, Name), category = Trim(cell(g, i, Category));
                if (category != u"西药" && category != u"中药") {
                    hint(&cf_, QStringLiteral("项目【") + name + QStringLiteral("】分类错误！请修改或重新输入"));
                    return;
                }
                if (notPositive(single(cell(g, i, Retail))) || notPositive(single(cell(g, i, Quantity))) ||
                    name.isEmpty() || cell(g, i, Category).isEmpty() || cell(g, i, Code).isEmpty()) {
                    hint(&cf_, QStringLiteral("项目【") + name + QStringLiteral("】有输入错项！请修改或重新输入"));
                    return;
                }
                // Price and quantity can both be positive while the amount is not: 0.004 times 1
                // rounds to 0.00 and is refused here.
                if (notPositive(amountOf(cell(g, i, Amount)))) {
                    hint(&cf_, QStringLiteral("项目【") + name + QStringLiteral("】合计为零）!!"));
                    return;
                }
                const bool western = category == u"西药";
                // Looking only at later rows compares each pair once.
                for (int j = i + 1; j < g->rows(); ++j) {
                    if (Trim(cell(g, j, Category)) != category) {
                        hint(&cf_, QStringLiteral("中西药不能在同一张处方!!"));
                        return;
                    }
                    const bool same = cell(g, j, Code) == cell(g, i, Code) &&
                                      cell(g, j, DrugSpec) == cell(g, i, DrugSpec) &&
                                      cell(g, j, Batch) == cell(g, i, Batch) && cell(g, j, Unit) == cell(g, i, Unit);
                    // A western drug may occur again in another group, so the same item in groups
                    // 1 and 2 passes but twice in group 1 does not. A herbal item may not be
                    // repeated at all.
                    if (same && (!western || cell(g, j, GroupNo) == cell(g, i, GroupNo))) {
                        hint(&cf_, QStringLiteral("计价项目中有重项!!"));
                        return;
                    }
                }
            }
        } else {
            frmCF::Grid* entries = cf_.vsFcClinicS;
            for (int i = 1; i < entries->rows(); ++i)
                if (Trim(cell(entries, i, 9)).isEmpty()) {
                    plain(&cf_, QStringLiteral("第【") + QString::number(i) + QStringLiteral("】行执行科室没有录入!"));
                    return;
                }
            frmCF::Grid* g = cf_.vsFcClinic;
            // Unlike the drug grid, blank rows are not skipped here: a row without a name is
            // refused as an input error.
            for (int j = 1; j < g->rows(); ++j) {
                const QString name = cell(g, j, 3);
                if (notPositive(single(cell(g, j, 6))) || notPositive(single(cell(g, j, 4))) || name.isEmpty() ||
                    cell(g, j, 12).isEmpty() || cell(g, j, 18).isEmpty()) {
                    hint(&cf_, QStringLiteral("项目【") + name + QStringLiteral("】有输入错项！请修改或重新输入"));
                    return;
                }
                if (notPositive(amountOf(cell(g, j, 10)))) {
                    hint(&cf_, QStringLiteral("项目【") + name + QStringLiteral("】合计为零）!!"));
                    return;
                }
                for (int k = j + 1; k < g->rows(); ++k) {
                    bool same = true;
                    // Two rows are duplicates only when all six columns match; a difference in one
                    // of them lets both stand.
                    for (int c : {12, 18, 5, 7, 9, 20})
                        same = same && cell(g, k, c) == cell(g, j, c);
                    if (same) {
                        hint(&cf_, QStringLiteral("计价项目中有重项!!") + name);
                        return;
                    }
                }
            }
        }
        ok = true;
    } catch (...) {
        // the window's own box (no icon, the program's title), unlogged: kept, not ReportError's
        plain(&cf_, glbPublic::CaughtError().Description);
        ok = false;
    }
}

// ---- rights, stock and agent data ----

void PrescriptionTabImpl::CheckRightsAndStock(bool& stop)
{
    using namespace DrugCol;
    // Checks row by row and sets stop on the first refusal of right, pack size or stock. It has no
    // catch of its own, so errors reach SavePrescription.
    stop = false;
    const qint64 n = doseCount(cf_.txtJS);
    frmCF::Grid* g = cf_.vsFc;
    // One per run: what was typed stays from row to row, and so does its OK, which only a
    // stored answer sets and only Exit clears.
    std::unique_ptr<FrmMzJs> dialog;
    for (int i = 1; i < g->rows(); ++i) {
        const QString code = cell(g, i, Code), name = cell(g, i, Name), drugSpec = cell(g, i, DrugSpec);
        QString drugClass;  // read once for the right and the agent's data below
        // The call also fills drugClass, which decides further down whether the agent's data is
        // needed.
        if (!Common::CheckDrugRight(code, name, drugSpec, glbPublic::gRights, drugClass)) {
            stop = true;
            break;
        }
        if (!Trim(code).isEmpty()) {
            const QString pack = cell(g, i, PackAmount);
            // Must come before the division below. It also refuses a negative pack amount, which
            // CheckDrugRows lets through.
            if (!rt::IsNumeric(pack) || !(rt::CDbl(pack) > 0)) {
                plain(&cf_, QStringLiteral("第") + QString::number(i) +
                                QStringLiteral("行药品包装数量为0,药品信息有误，请纠正后再开药！"));
                stop = true;
                break;
            }
            // The usable stock is divided by the pack amount to compare packages with packages.
            // With 100 units in packs of 24 there are about 4.17 packages; a quantity of 1 for 3
            // doses needs 3 and passes, while 2 for 3 doses needs 6 and is refused.
            const double packages = rt::Val(cell(g, i, Usable)) / rt::CDbl(pack);
            if (packages < rt::Val(cell(g, i, Quantity)) * double(n)) {
                plain(&cf_, QStringLiteral("【") + name + QStringLiteral("】库存药品数量不足!可用库存【") +
                                rt::CStr(packages) + QStringLiteral("】"));
                stop = true;
                break;
            }
        }
        // A row without a code has no drug class, but the chosen prescription type alone can still
        // call for the dialog.
        const QString toxi = Trim(code).isEmpty() ? QString() : drugClass;
        const QString type = cf_.CobPrescType->currentText();
        if (toxi != u"精神药" && toxi != u"麻醉药" && type != u"麻醉处方" && type != u"精一处方")
            continue;
        // Created at the first row that needs it, so an ordinary prescription never builds the
        // dialog.
        if (!dialog)
            dialog = std::make_unique<FrmMzJs>(&cf_);
        FrmMzJs& d = *dialog;
        d.PatID = Trim(cf_.lblPatientId->text());
        d.RegistNo = Trim(cf_.lblVisitNo->text());
        // LblTelphone wins over lblPhone when both are filled. When both are blank, the phone
        // already held by the dialog stays.
        if (!Trim(cf_.lblPhone->text()).isEmpty())
            d.Phone = Trim(cf_.lblPhone->text());
        if (!Trim(cf_.LblTelphone->text()).isEmpty())
            d.Phone = Trim(cf_.LblTelphone->text());
        d.txtPhone->setText(d.Phone);
        d.lblRegistNo->setText(d.RegistNo);
        d.lblName->setText(Trim(cf_.lblName->text()));
        d.lblSex->setText(Trim(cf_.lblSex->text()));
        d.TxtHzIdno->setText(Trim(cf_.LblIdno->text()));
        d.txtBrzz->setText(Trim(cf_.lblAddress->text()));
        seams::showModal(&d);
        // The answers go back to the screen's labels, so the next row that needs the dialog starts
        // from them. Two further values have no label and are kept in the tags of txtName and
        // LblIdno.
        if (d.OK) {
            setTag(cf_.txtName, d.txtDbrxm->text());
            cf_.lblPhone->setText(d.txtPhone->text());
            cf_.LblIdno->setText(d.TxtHzIdno->text());
            cf_.lblAddress->setText(d.txtBrzz->text());
            setTag(cf_.LblIdno, d.TxtDbIdno->text());
        } else {
            // The loop goes on, so later rows are still checked, but nothing sets stop back to
            // false and the save will not happen.
            stop = true;
        }
    }
}

// ---- reviews ----

void PrescriptionTabImpl::cmdChkPresc_Click()
{
    using namespace DrugCol;
    // A cancelled or failed login changes nothing: the grid keeps the saved prescription, and the
    // save button stays as SavePrescription left it.
    FrmChkLogin login(&cf_);
    seams::showModal(&login);
    if (!login.LoginSucceeded)
        return;
    // The grid may be emptied only once the flag is cleared; on failure the prescription stays
    // visible for another attempt.
    if (!Common::ClearLastPrescAuditFlag(cf_.lblVisitNo->text())) {
        plain(&cf_, QStringLiteral("审核不成功！"));
        return;
    }
    frmCF::Grid* g = cf_.vsFc;
    g->setRows(1);
    g->setRows(2);
    ClearDrugRow(1);
    g->setTextMatrix(1, No, QStringLiteral("1"));
    g->setTextMatrix(1, GroupNo, QStringLiteral("1"));
    g->setTextMatrix(1, SubNo, QStringLiteral("1"));
    g->setTextMatrix(1, Usage, QStringLiteral("口服"));
    g->setTextMatrix(1, Frequency, firstFrequency());
    g->setTextMatrix(1, OwnDrug, QStringLiteral("非自备"));
    g->setTextMatrix(1, Group, QStringLiteral("●"));
    g->setTextMatrix(1, GroupNo2, QStringLiteral("1"));
    g->setTextMatrix(1, GroupPos, QStringLiteral("1"));
    // Herbal rows also start with one day and a dose of 1, while western rows leave both for the
    // doctor to enter.
    if (cf_.opt1->value()) {
        g->setTextMatrix(1, Category, QStringLiteral("西药"));
    } else {
        g->setTextMatrix(1, Category, QStringLiteral("中药"));
        g->setTextMatrix(1, Days, QStringLiteral("1"));
        g->setTextMatrix(1, Dose, QStringLiteral("1"));
    }
    plain(&cf_, QStringLiteral("审核成功！"));
    cf_.cmdTrans->setEnabled(true);
}

void PrescriptionTabImpl::cmdSecChk_Click()
{
    frmCF::Grid* list = cf_.vsFgPrMaster;
    const int r = list->row();
    // The row and column bounds are tested before the read. With no usable selection the status is
    // empty and is refused like any other that is not waiting for review.
    const QString status = r >= 0 && r < list->rows() && list->cols() > 2 ? cell(list, r, 2) : QString();
    if (status != u"待审核") {
        plain(&cf_, QStringLiteral("不是待审核处方不能审核。"));
        return;
    }
    // The number comes from the label, not from the selected list row, so a prescription must have
    // been opened first.
    const QString prescNo = Trim(cf_.lblPreseNo->text());
    if (prescNo.isEmpty()) {
        plain(&cf_, QStringLiteral("双击左方主表查看明细，再审核！"));
        return;
    }
    FrmChkLogin login(&cf_);
    seams::showModal(&login);
    if (login.LoginSucceeded)
        plain(&cf_, Common::ClearPrescAuditFlag(prescNo) ? QStringLiteral("审核成功！") : QStringLiteral("审核不成功！"));
    // Runs after a failed login too, so the list shows the current status in each case.
    LoadHistoryPrescriptions(true);
}

// ---- voiding, row delete, cancelling ----

void PrescriptionTabImpl::VoidPrescription(const QString& prescNo, bool isDrug)
{
    // The trimmed copy serves only the empty test; the calls below get the number as it was
    // passed.
    const QString number = Trim(prescNo);
    if (number.isEmpty()) {
        plain(&cf_, QStringLiteral("请双击选中要作废的项目。"));
        return;
    }
    if (glbPublic::gHealthRoomEdition) {
        ClsPresc().PrescReturn(prescNo, isDrug);
        return;
    }
    try {
        // One conditional update: a prescription charged since the list showed it stays as it is.
        qint32 changed = 0;
        {
            // The block closes the writer after its commit and before any message box, so no
            // connection waits on the user.
            outpdata::WriterConnection w;
            changed = PrescriptionSql::cancelUncharged(w, prescNo);
            w.commit();
        }
        if (changed > 0) {
            plain(&cf_, QStringLiteral("作废成功！"));
            return;
        }
        // Reached when no row changed. This read only chooses the message; it has no part in the
        // decision to void.
        auto rs = PrescriptionSql::prescriptionState(prescNo);
        if (!rs || !rs->isOpen() || rs->eof()) {
            plain(&cf_, QStringLiteral("此单不存在！"));
            return;
        }
        // Trimmed and upper-cased as in the update's own condition. That condition turns away only
        // T and C, so an existing prescription that is not T is reported as already void.
        const QString flag = fennrow_core::TrimmedText(*rs, QStringLiteral("prescFlag")).toUpper();
        plain(&cf_, flag == u"T" ? QStringLiteral("此单已经收费，不能作废！") : QStringLiteral("此单已经作废，不用重复作废！"));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void PrescriptionTabImpl::CmdPreDel_Click()
{
    frmCF::Grid* g = cf_.vsFc;
    if (g->rows() <= 1)
        return;
    const int r = g->row();
    if (r < 1 || r >= g->rows())
        return;
    // A blank first row stays when it is the selected one, which leaves the user a line to type
    // in. A first row holding a drug can be removed, as can any later row.
    if (!Trim(cell(g, 1, DrugCol::Code)).isEmpty() || r != 1) {
        g->removeItem(r);
        for (int i = 1; i < g->rows(); ++i) {
            g->setTextMatrix(i, DrugCol::No, QString::number(i));
            FillNewRowDefaults(i);
        }
    }
}

void PrescriptionTabImpl::cmdDelete_Click() { CancelPrescription(); }

void PrescriptionTabImpl::CancelPrescription()
{
    if (seams::msgBox(&cf_, QStringLiteral("确要取消此处方吗?"), seams::vbYesNo | seams::vbQuestion,
                      QStringLiteral("提示")) != seams::vbYes)
        return;
    const CFState& s = cf_.state();
    // With no prescription loaded there is nothing stored to delete, so even a Yes leaves the grid
    // as it is.
    if (s.mLoadedPrescNo.isEmpty())
        return;
    try {
        // The outside business service that deletes a stored prescription is not shipped:
        // creating it fails with the class store's error, reported, and nothing changes.
        auto service = platform::automation::createObject(u"Sorrelby.PrescDealWith");
        QVariantList args{s.mLoadedPrescNo};
        service->call(u"DeletePresc", args);
        ClearDrugGrid();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

}  // namespace Consultation
