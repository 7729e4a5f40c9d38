// The history tabs: the patient's earlier prescriptions and treatment orders, their
// details, and the result viewers of a treatment order.
#include "workstation/consultation/prescription/historyviewers.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/consultation/prescription/prescriptionsql.h"

#include "platform/data/recordset.h"
#include "platform/data/textcompare.h"
#include "platform/desktop/actionbar.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/keys.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/data/priceitems.h"

#include <QColor>
#include <QLabel>

namespace Consultation {

namespace rt = platform::runtime;
using platform::data::Recordset;
using platform::data::RecordsetPtr;
using platform::desktop::Grid;

namespace {

// Covers a missing recordset, a closed one and one without rows, so callers can treat all three as
// nothing to show.
bool hasRows(const RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }

// A grid the layout has not given its columns yet gets as many as are written.
void ensureCols(Grid& g, int cols)
{
    // Only ever widens the grid; columns a layout has already set up are kept.
    if (g.cols() < cols)
        g.setCols(cols);
}

// Only the caption row stays.
void keepCaptionRow(Grid& g)
{
    g.setRows(1);
}

// The flag is compared without regard to case or surrounding blanks, and anything unknown or empty
// reads as not charged. "I" has its own text only in the drug list. Other methods here compare the
// returned text for the charged state, so its wording cannot change in one place alone.
QString statusText(const QString& prescFlag, bool drugList)
{
    const QString flag = rt::Trim(prescFlag).toUpper();
    if (flag == u"T")
        return QStringLiteral("已收费");
    if (flag == u"C")
        return QStringLiteral("已作废");
    if (flag == u"I" && drugList)
        return QStringLiteral("待审核");
    return QStringLiteral("未收费");
}

// The quotient as decimal text; an empty text when the divisor is 0.
QString quotientText(double dividend, double divisor)
{
    return divisor == 0 ? QString() : rt::CStr(dividend / divisor);
}

// A field of a recordset looked up by name once; a name the recordset lacks raises its error
// where the field is read, as reading it by name does.
class FieldAt {
public:
    // The name is kept as a view, not a copy, so the text passed in must outlive this object; the
    // literals used below do. The index belongs to the recordset given here, so the same one must
    // be passed when reading.
    FieldAt(const Recordset& rs, QStringView name) : name_(name), index_(rs.fieldIndex(name)) {}
    QString text(const Recordset& rs) const { return index_ >= 0 ? rs.text(index_) : rs.text(name_); }
    QVariant value(const Recordset& rs) const { return index_ >= 0 ? rs.value(index_) : rs.value(name_); }
    int index() const { return index_; }

private:
    QStringView name_;
    int index_;
};

// The date and time as Format(value, "YYYY-MM-DD HH:MM:SS") gives them. A date field's text
// that the short date road gives back unchanged and without milliseconds is what Format
// gives; anything else is formatted from the value.
QString dateTimeText(const Recordset& rs, const FieldAt& field)
{
    // The pattern is 19 characters long, so a longer text with milliseconds fails the size test
    // and takes the slower way through Format. A null date gives an empty text there.
    if (field.index() >= 0 && rs.field(field.index()).type == platform::data::FieldType::DateTime) {
        QString text = rs.text(field.index());
        if (text.size() == 19 && platform::data::detail::isCanonicalDateTime(text))
            return text;
    }
    const QVariant date = field.value(rs);
    return date.isNull() ? QString() : rt::Format(date, QStringLiteral("YYYY-MM-DD HH:MM:SS"));
}

// The first two counts are the highest column written plus one: 5 in the prescription list and 37
// in the drug lines.
constexpr int kMasterCols = 6;
constexpr int kPhamhisCols = 38;
constexpr int kHisClinicCols = 21;

}  // namespace

void PrescriptionTabImpl::LoadHistoryPrescriptions(bool isDrug)
{
    frmCF& cf = cf_;
    const QString patientId = rt::Trim(cf.lblPatientId->text());
    // Without a patient id the lists are left as they are, since the return comes before the
    // clearing.
    if (patientId.isEmpty())
        return;
    Grid& list = isDrug ? *cf.vsFgPrMaster : *cf.vsFcPrMaster;
    try {
        // Cleared before the query, so an empty result or an error leaves just the captions
        // instead of another patient's rows. The drug list also clears its detail grid, whose
        // lines belong to a prescription no longer listed.
        keepCaptionRow(list);
        if (isDrug)
            keepCaptionRow(*cf.vsFgPhamhis);
        const RecordsetPtr rs = PrescriptionSql::patientPrescriptions(patientId, isDrug);
        if (!hasRows(rs))
            return;
        ensureCols(list, kMasterCols);
        // The grid is sized once from the record count, plus one for the caption row; the loop
        // below therefore starts writing at row 1.
        list.setRows(int(rs->recordCount()) + 1);
        const Recordset& m = *rs;
        const FieldAt presc(m, u"Presc_no"), date(m, u"visit_date"), flag(m, u"prescFlag"),
            charges(m, u"total_charges"), memo(m, u"cdrug_memo"), diag(m, u"diag");
        int r = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            ++r;
            const QString visitDate = dateTimeText(m, date);
            // The text goes into column 2, where vsFcPrMaster_DblClick later reads it to decide
            // whether the order is charged.
            const QString status = statusText(flag.text(m), isDrug);
            list.setTextMatrix(r, 0, presc.text(m));
            list.setTextMatrix(r, 1, visitDate);
            list.setTextMatrix(r, 2, status);
            list.setTextMatrix(r, 3, charges.text(m));
            list.setTextMatrix(r, 4, rt::Trim(memo.text(m)));
            list.setTextMatrix(r, 5, rt::Trim(diag.text(m)));
            // The whole row turns red for a charged drug prescription; treatment orders are not
            // coloured.
            if (isDrug && status == u"已收费")
                list.setCellBackColor(r, 0, r, 5, QColor(255, 0, 0));
        }
        rs->close();
    } catch (...) {
        // Errors end here and are reported; rows written before the failure stay in the list.
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void PrescriptionTabImpl::vsFgPrMaster_DblClick()
{
    frmCF& cf = cf_;
    if (rt::Trim(cf.lblPatientId->text()).isEmpty()) {
        platform::seams::msgBox(&cf, QStringLiteral("请选择有病人id的病人！"), platform::seams::vbOKOnly);
        return;
    }
    Grid& master = *cf.vsFgPrMaster;
    Grid& detail = *cf.vsFgPhamhis;
    const int r = master.row();
    // Row 0 holds the captions, and a list narrower than its full set of columns has not been
    // filled yet.
    if (r <= 0 || r >= master.rows() || master.cols() < kMasterCols)
        return;
    try {
        // Every line shows, also a drug without a master record (its material stays empty).
        const RecordsetPtr rs = PrescriptionSql::prescriptionLinesWithMaterial(rt::Trim(master.textMatrix(r, 0)));
        if (!hasRows(rs))
            return;
        // Number, tooltip and lines are replaced only once rows were found, so an empty result
        // keeps the prescription shown before.
        cf.lblPreseNo->setText(rt::Trim(master.textMatrix(r, 0)));
        detail.setToolTip(QStringLiteral("医生说明：") + rt::Trim(master.textMatrix(r, 4)) + QStringLiteral("诊断:") +
                          rt::Trim(master.textMatrix(r, 5)));
        ensureCols(detail, kPhamhisCols);
        detail.setRows(int(rs->recordCount()) + 1);
        // The fields are looked up once; each is read where it was read by name.
        const Recordset& d = *rs;
        const FieldAt packageSpec(d, u"Package_Spec"), prescSno(d, u"Presc_sno"), orderNo(d, u"order_no"),
            orderSubNo(d, u"order_sub_no"), itemName(d, u"item_name"), itemSpec(d, u"item_Spec"), price(d, u"Price"),
            dosage(d, u"Dosage"), units(d, u"Units"), frequency(d, u"Frequency"), usage(d, u"Usage"),
            dayNum(d, u"dayNum"), amount(d, u"Amount"), charges(d, u"Charges"), itemCode(d, u"item_code"),
            batchNo(d, u"Batch_No"), performedBy(d, u"performed_by"), packageUnit(d, u"Package_Unit"),
            freqDetail(d, u"FREQ_DETAIL"), rcptClass(d, u"rcpt_class"), rcptOnInpClass(d, u"rcpt_on_inp_class"),
            prescType(d, u"prescType"), repetition(d, u"Repetition"), provided(d, u"PROVIDED_INDICATOR"),
            skinResult(d, u"Skin_Result"), material(d, u"MATERIAL_PROPERTY"), itemClass(d, u"item_class");
        int i = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            ++i;
            auto set = [&](int col, const QString& text) { detail.setTextMatrix(i, col, text); };
            // The leading number of the package text turns single units into packages. With 24 per
            // package, a unit price of 0.5 shows as 12 in column 5 and an amount of 48 as 2 in
            // column 11. Without a leading number it is 0, so the price shows as 0 and the amount
            // stays empty.
            const double perPackage = rt::Val(packageSpec.text(d));
            set(0, prescSno.text(d));
            set(1, orderNo.text(d));
            set(2, orderSubNo.text(d));
            set(3, itemName.text(d));
            set(4, itemSpec.text(d));
            set(5, rt::CStr(rt::Val(price.text(d)) * perPackage));
            set(6, dosage.text(d));
            set(7, units.text(d));
            set(8, frequency.text(d));
            set(9, usage.text(d));
            set(10, dayNum.text(d));
            set(11, quotientText(rt::Val(amount.text(d)), perPackage));
            set(12, charges.text(d));
            set(13, itemCode.text(d));
            set(14, batchNo.text(d));
            set(15, itemSpec.text(d));
            set(17, performedBy.text(d));
            set(19, price.text(d));
            set(20, packageSpec.text(d));
            set(22, packageUnit.text(d));
            set(23, freqDetail.text(d));
            set(24, rcptClass.text(d));
            set(25, rcptOnInpClass.text(d));
            set(26, prescType.text(d));
            set(27, repetition.text(d));
            set(29, rt::Trim(provided.text(d)) == u"0" ? QStringLiteral("自备药") : QStringLiteral("非自备"));
            set(34, skinResult.text(d));
            set(37, material.text(d));
            // Hiding acts on the whole column, so the last line read decides whether frequency and
            // usage show for the prescription.
            const bool herbal = itemClass.text(d) == u"B";
            detail.setColHidden(8, herbal);
            detail.setColHidden(9, herbal);
        }
        rs->close();
        // The total is the charge from the prescription list, not a sum of the lines; 1234.5 shows
        // as 1,234.50.
        cf.lblHisTotal->setText(rt::Format(rt::Val(master.textMatrix(r, 3)), QStringLiteral("##,###.00")));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void PrescriptionTabImpl::vsFcPrMaster_DblClick()
{
    frmCF& cf = cf_;
    if (rt::Trim(cf.lblPatientId->text()).isEmpty()) {
        platform::seams::msgBox(&cf, QStringLiteral("请选择有病人id的病人！"), platform::seams::vbOKOnly);
        return;
    }
    Grid& master = *cf.vsFcPrMaster;
    Grid& detail = *cf.vsFcHisClinic;
    const int r = master.row();
    if (r <= 0 || r >= master.rows() || master.cols() < kMasterCols)
        return;
    try {
        const RecordsetPtr rs = PrescriptionSql::treatmentItemTotals(rt::Trim(master.textMatrix(r, 0)));
        if (!hasRows(rs))
            return;
        cf.lblPreseNo->setText(rt::Trim(master.textMatrix(r, 0)));
        cf.LblHisCliTotal->setText(rt::Format(rt::Val(master.textMatrix(r, 3)), QStringLiteral("##,###.00")));
        // The cursor must stand on the first row here, because the repetition for the tag is read
        // before the loop and the loop has no start step of its own.
        rs->moveFirst();
        setTag(&detail, rs->text(u"repetition"));
        detail.setToolTip(rt::Trim(master.textMatrix(r, 4)));
        // Remembered for vsFcHisClinic_MouseDown, which offers the results menu only for a charged
        // order.
        cf.state().mHistPrescCharged = rt::Trim(master.textMatrix(r, 2)) == u"已收费";
        ensureCols(detail, kHisClinicCols);
        detail.setRows(int(rs->recordCount()) + 1);
        int i = 0;
        for (; !rs->eof(); rs->moveNext()) {
            ++i;
            const Recordset& d = *rs;
            // Columns 9 and 18 are read back elsewhere: OpenHistoryResults takes the department
            // code from 9, and the mouse handler looks at the item code in 18.
            auto set = [&](int col, const QString& text) { detail.setTextMatrix(i, col, text); };
            const QString code = d.text(u"tymdm");
            const QString itemSpec = d.text(u"Item_spec");
            const QString unitPrice = Common::GetItemPrice(code, d.text(u"ISZHXM"), itemSpec);
            // Column 4 gets the number of items per repetition, found by dividing the total price
            // by repetition times unit price: 60 / (3 * 10) = 2. It stays empty when the
            // repetition or the unit price is 0.
            const double price = rt::Val(d.text(u"price"));
            set(0, QString::number(i));
            set(3, d.text(u"tym"));
            set(5, itemSpec);
            set(7, d.text(u"units"));
            set(4, quotientText(price, rt::Val(d.text(u"repetition")) * rt::Val(unitPrice)));
            set(11, d.text(u"FREQ_DETAIL"));
            set(10, d.text(u"price"));
            set(6, unitPrice);
            set(8, glbPublic::GetDeptName(d.text(u"performed_by")));
            set(18, code);
            set(9, d.text(u"performed_by"));
        }
        rs->close();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void PrescriptionTabImpl::vsFgPhamhis_DblClick() {}

void PrescriptionTabImpl::RefreshHistoryTabs() { ClearHISData(); }

void PrescriptionTabImpl::vsFcHisClinic_MouseDown(int button, int, int x, int y)
{
    frmCF& cf = cf_;
    const Grid& detail = *cf.vsFcHisClinic;
    const int rows = detail.rows();
    // A single row with an empty item code counts as an empty grid, so no menu opens on it.
    if (rows <= 1 || (rows == 2 && detail.cols() > 18 && detail.textMatrix(1, 18).isEmpty()))
        return;
    if (!cf.state().mHistPrescCharged || button != platform::desktop::button::Right)
        return;
    cf.actbar->popupBand(QStringLiteral("tbjk"), detail.viewport()->mapToGlobal(QPoint(x, y)));
}

// ---- result viewers ----

void PrescriptionTabImpl::OpenHistoryResults(int kind)
{
    frmCF& cf = cf_;
    const Grid& detail = *cf.vsFcHisClinic;
    if (detail.rows() <= 1)
        return;
    const int r = detail.row();
    // A missing row or column gives an empty department, which matches none of the codes tested
    // below.
    const QString department = r >= 0 && r < detail.rows() && detail.cols() > 9 ? detail.textMatrix(r, 9) : QString();
    // The order number comes from the label that the double click on a list entry filled, not from
    // the selected detail row.
    const QString order = cf.lblPreseNo->text();
    // The message only informs; the viewer is still called afterwards with the empty number.
    auto reportEmpty = [&](const QString& number, const QString& text) {
        if (number.isEmpty())
            platform::seams::msgBox(&cf, text, platform::seams::vbOKOnly);
    };
    // Kept as a function so that the lookup and its message happen only in a branch that really
    // opens a viewer.
    auto examNumber = [&] {
        const QString number = Common::GetPrescExamNo(order, QString());
        reportEmpty(number, QStringLiteral("此医嘱没有检查号！"));
        return number;
    };
    switch (kind) {
    case 1: {
        const QString receipt = Common::GetPrescRcptNo(order);
        reportEmpty(receipt, QStringLiteral("此医嘱没有收据号！"));
        Common::ShowLabReport(receipt);
        break;
    }
    case 2:
        // The health room edition sends kinds 2 and 3 to the same viewer whatever the department.
        // Otherwise kind 2 needs department EX_0103, while kind 3 needs EX_0102 and uses the PACS
        // report instead; with any other department nothing opens.
        if (glbPublic::gHealthRoomEdition || department == u"EX_0103")
            BJxw_RIS(examNumber());
        break;
    case 3:
        if (glbPublic::gHealthRoomEdition)
            BJxw_RIS(examNumber());
        else if (department == u"EX_0102")
            Common::ShowPacsReport(examNumber(), QStringLiteral("EX_0102"));
        break;
    default:
        break;
    }
}

void PrescriptionTabImpl::BJxw_RIS(const QString& ExamNo)
{
    // The number is appended as it is, so the configured address must end exactly where the number
    // belongs.
    const QString address = glbPublic::gRisReportUrl + ExamNo;
    if (!platform::seams::openUrl(address))
        platform::seams::msgBox(&cf_, QStringLiteral("无法打开：") + address, platform::seams::vbOKOnly);
}

}  // namespace Consultation
