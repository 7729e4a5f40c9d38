// The physiotherapy sheet button of the treatment-order history.
#include "workstation/consultation/printing/cfprinting.h"

#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/globals.h"
#include "workstation/shell/reportmachine.h"

#include <QDateTime>

namespace rt = platform::runtime;
namespace seams = platform::seams;

namespace Consultation {

namespace {

// "YYYY年MM月DD日" of a date text; a text that is no date stays as it is.
QString orderDate(const QString& text)
{
    // Tries a full ISO text, then one with a space before the time, then a bare date, which counts
    // as midnight. The first that parses wins, and the time is dropped from the result.
    QDateTime d = QDateTime::fromString(rt::Trim(text), Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(rt::Trim(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!d.isValid())
        d = QDateTime(QDate::fromString(rt::Trim(text), QStringLiteral("yyyy-MM-dd")), QTime());
    return d.isValid() ? rt::Format(d, QStringLiteral("YYYY年MM月DD日")) : text;
}

}  // namespace

void CFPrinting::CmdPrnMzlld_Click()
{
    using namespace glbPublic;
    const QString no = view_.lblPreseNo();
    if (no.isEmpty()) {
        seams::msgBox(view_.window, QStringLiteral("请双击选择要打印的理疗单！"), seams::vbOKOnly);
        return;
    }
    // With the switch off the button ends without a message, but the check for a chosen order
    // above still speaks up.
    if (!gAutoPrintPhysio)
        return;
    // Only the presence of the setting is tested here; its value is not put on the sheet.
    if (gPhysioRcptClass.isEmpty()) {
        seams::msgBox(view_.window, QStringLiteral("门诊理疗单的门诊收据类别在全院统一参数里没有设置请重新设置！"),
                      seams::vbOKOnly);
        return;
    }
    const Grid* orders = view_.vsFcPrMaster;
    // Without a list or a selected row the date is empty, and orderDate hands an empty text back
    // unchanged.
    const QString date = orders && orders->row() >= 0 ? orders->textMatrix(orders->row(), 1) : QString();
    // A reference to the shared values, not a copy. They must be filled before PrintPhysioSheet,
    // which is handed only the number.
    reportMachine::PhysioSheet& v = reportMachine::PhysioSheetValues;
    v.Title = gHospitalName;
    v.Name = view_.txtName();
    v.Cfh = no;
    v.Kdrq = orderDate(date);
    v.Mzh = view_.lblPatientId();
    v.Xb = view_.lblSex();
    v.Nl = view_.lblAge();
    v.Zb = view_.lblNation();
    v.kb = gUserDeptName;
    v.fb = view_.lblChargeType();
    v.zs = view_.lblDiagnosis();
    // The unit is added even when the total is empty.
    v.je = view_.LblHisCliTotal() + QStringLiteral("元");
    v.ysqm = gUserName;
    v.理疗次数 = view_.vsFcHisClinicTag();
    reportMachine::PrintPhysioSheet(0, no);
}

}  // namespace Consultation
