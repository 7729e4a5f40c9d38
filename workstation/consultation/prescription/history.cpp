// The history tabs: the patient's earlier prescriptions and treatment orders, their
// details, and the result viewers of a treatment order.
#include "workstation/consultation/prescription/historyviewers.h"
#include "workstation/consultation/prescription/prescriptiontab.h"

#include "platform/data/recordset.h"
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

const QString kSource = QStringLiteral("frmCF");

bool hasRows(const RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }

QString trimmed(const Recordset& rs, QStringView name) { return rt::Trim(rs.text(name)); }

// A grid the layout has not given its columns yet gets as many as are written.
void ensureCols(Grid& g, int cols)
{
    if (g.cols() < cols)
        g.setCols(cols);
}

// Only the caption row stays.
void keepCaptionRow(Grid& g)
{
    g.setRows(1);
}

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

constexpr int kMasterCols = 6;
constexpr int kPhamhisCols = 38;
constexpr int kHisClinicCols = 21;

}  // namespace

void PrescriptionTabImpl::LoadHistoryPrescriptions(bool isDrug)
{
    frmCF& cf = cf_;
    const QString patientId = rt::Trim(cf.lblPatientId->text());
    if (patientId.isEmpty())
        return;
    Grid& list = isDrug ? *cf.vsFgPrMaster : *cf.vsFcPrMaster;
    try {
        keepCaptionRow(list);
        if (isDrug)
            keepCaptionRow(*cf.vsFgPhamhis);
        const QString sql = QStringLiteral("select * from outpdoctor.dbo.presc_master where visit_no ") +
                            (isDrug ? QStringLiteral("<>'0'") : QStringLiteral("='0'")) +
                            QStringLiteral(" and patient_id='") + glbPublic::EscapeQuotes(patientId) +
                            QStringLiteral("' order by visit_date desc");
        auto gateway = fennrow_core::NewGateway();
        const RecordsetPtr rs = fennrow_core::ExecuteSQLText(*gateway, sql);
        if (!hasRows(rs))
            return;
        ensureCols(list, kMasterCols);
        list.setRows(int(rs->recordCount()) + 1);
        int r = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            ++r;
            const QVariant date = rs->value(u"visit_date");
            const QString status = statusText(rs->text(u"prescFlag"), isDrug);
            list.setTextMatrix(r, 0, rs->text(u"Presc_no"));
            list.setTextMatrix(r, 1, date.isNull() ? QString() : rt::Format(date, QStringLiteral("YYYY-MM-DD HH:MM:SS")));
            list.setTextMatrix(r, 2, status);
            list.setTextMatrix(r, 3, rs->text(u"total_charges"));
            list.setTextMatrix(r, 4, trimmed(*rs, u"cdrug_memo"));
            list.setTextMatrix(r, 5, trimmed(*rs, u"diag"));
            if (isDrug && status == u"已收费")
                list.setCellBackColor(r, 0, r, 5, QColor(255, 0, 0));
        }
        rs->close();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError(kSource));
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
    if (r <= 0 || r >= master.rows() || master.cols() < kMasterCols)
        return;
    try {
        // Every line shows, also a drug without a master record (its material stays empty).
        const QString sql =
            QStringLiteral("select a.*,b.MATERIAL_PROPERTY from outpdoctor.dbo.presc_detail a left join "
                           "phamstorenew.dbo.Pham_Basic_info b on a.item_code = b.Pham_Code and a.item_spec =b.Pham_Spec "
                           "where a.presc_no='") +
            glbPublic::EscapeQuotes(rt::Trim(master.textMatrix(r, 0))) + QStringLiteral("' order by order_no,order_sub_no");
        auto gateway = fennrow_core::NewGateway();
        const RecordsetPtr rs = fennrow_core::ExecuteSQLText(*gateway, sql);
        if (!hasRows(rs))
            return;
        cf.lblPreseNo->setText(rt::Trim(master.textMatrix(r, 0)));
        detail.setToolTip(QStringLiteral("医生说明：") + rt::Trim(master.textMatrix(r, 4)) + QStringLiteral("诊断:") +
                          rt::Trim(master.textMatrix(r, 5)));
        ensureCols(detail, kPhamhisCols);
        detail.setRows(int(rs->recordCount()) + 1);
        int i = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            ++i;
            const Recordset& d = *rs;
            auto set = [&](int col, const QString& text) { detail.setTextMatrix(i, col, text); };
            const double perPackage = rt::Val(d.text(u"Package_Spec"));
            set(0, d.text(u"Presc_sno"));
            set(1, d.text(u"order_no"));
            set(2, d.text(u"order_sub_no"));
            set(3, d.text(u"item_name"));
            set(4, d.text(u"item_Spec"));
            set(5, rt::CStr(rt::Val(d.text(u"Price")) * perPackage));
            set(6, d.text(u"Dosage"));
            set(7, d.text(u"Units"));
            set(8, d.text(u"Frequency"));
            set(9, d.text(u"Usage"));
            set(10, d.text(u"dayNum"));
            set(11, quotientText(rt::Val(d.text(u"Amount")), perPackage));
            set(12, d.text(u"Charges"));
            set(13, d.text(u"item_code"));
            set(14, d.text(u"Batch_No"));
            set(15, d.text(u"item_Spec"));
            set(17, d.text(u"performed_by"));
            set(19, d.text(u"Price"));
            set(20, d.text(u"Package_Spec"));
            set(22, d.text(u"Package_Unit"));
            set(23, d.text(u"FREQ_DETAIL"));
            set(24, d.text(u"rcpt_class"));
            set(25, d.text(u"rcpt_on_inp_class"));
            set(26, d.text(u"prescType"));
            set(27, d.text(u"Repetition"));
            set(29, rt::Trim(d.text(u"PROVIDED_INDICATOR")) == u"0" ? QStringLiteral("自备药") : QStringLiteral("非自备"));
            set(34, d.text(u"Skin_Result"));
            set(37, d.text(u"MATERIAL_PROPERTY"));
            const bool herbal = d.text(u"item_class") == u"B";
            detail.setColHidden(8, herbal);
            detail.setColHidden(9, herbal);
        }
        rs->close();
        cf.lblHisTotal->setText(rt::Format(rt::Val(master.textMatrix(r, 3)), QStringLiteral("##,###.00")));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError(kSource));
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
        const QString sql =
            QStringLiteral("select tym,tymdm,(case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '/' else Item_spec "
                           "end )  Item_spec,'项' units,sum(costs) price  ,isnull(repetition,'1') repetition ,") +
            QStringLiteral(" performed_by,FREQ_DETAIL,(case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '0' else '1' "
                           "end ) ") +
            QStringLiteral(" ISZHXM from outpdoctor.dbo.presc_detail where  presc_no='") +
            glbPublic::EscapeQuotes(rt::Trim(master.textMatrix(r, 0))) +
            QStringLiteral("'  group by tym,tymdm,(case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '/' else "
                           "Item_spec end ) ,repetition,performed_by,FREQ_DETAIL");
        auto gateway = fennrow_core::NewGateway();
        const RecordsetPtr rs = fennrow_core::ExecuteSQLText(*gateway, sql);
        if (!hasRows(rs))
            return;
        cf.lblPreseNo->setText(rt::Trim(master.textMatrix(r, 0)));
        cf.LblHisCliTotal->setText(rt::Format(rt::Val(master.textMatrix(r, 3)), QStringLiteral("##,###.00")));
        rs->moveFirst();
        setTag(&detail, rs->text(u"repetition"));
        detail.setToolTip(rt::Trim(master.textMatrix(r, 4)));
        cf.state().mHistPrescCharged = rt::Trim(master.textMatrix(r, 2)) == u"已收费";
        ensureCols(detail, kHisClinicCols);
        detail.setRows(int(rs->recordCount()) + 1);
        int i = 0;
        for (; !rs->eof(); rs->moveNext()) {
            ++i;
            const Recordset& d = *rs;
            auto set = [&](int col, const QString& text) { detail.setTextMatrix(i, col, text); };
            const QString code = d.text(u"tymdm");
            const QString itemSpec = d.text(u"Item_spec");
            const QString unitPrice = Common::GetItemPrice(code, d.text(u"ISZHXM"), itemSpec);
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
        glbPublic::ReportError(glbPublic::CaughtError(kSource));
    }
}

void PrescriptionTabImpl::vsFgPhamhis_DblClick() {}

void PrescriptionTabImpl::RefreshHistoryTabs() { ClearHISData(); }

void PrescriptionTabImpl::vsFcHisClinic_MouseDown(int button, int, int x, int y)
{
    frmCF& cf = cf_;
    const Grid& detail = *cf.vsFcHisClinic;
    const int rows = detail.rows();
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
    const QString department = r >= 0 && r < detail.rows() && detail.cols() > 9 ? detail.textMatrix(r, 9) : QString();
    const QString order = cf.lblPreseNo->text();
    auto reportEmpty = [&](const QString& number, const QString& text) {
        if (number.isEmpty())
            platform::seams::msgBox(&cf, text, platform::seams::vbOKOnly);
    };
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
    const QString address = glbPublic::gRisReportUrl + ExamNo;
    if (!platform::seams::openUrl(address))
        platform::seams::msgBox(&cf_, QStringLiteral("无法打开：") + address, platform::seams::vbOKOnly);
}

}  // namespace Consultation
