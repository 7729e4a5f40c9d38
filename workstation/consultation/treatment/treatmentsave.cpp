// Saving the treatment tab as one treatment order: the price grid's rows as order lines of
// a prescription with visit number "0", then the physiotherapy sheet when the hospital
// prints it automatically.
#include "workstation/consultation/treatment/orderstab.h"
#include "workstation/consultation/treatment/treatmentrows.h"

#include "workstation/consultation/ports/prescriptionlines.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/database.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/shell/reportmachine.h"
#include "workstation/data/clspresc.h"

#include <QLabel>
#include <QLineEdit>

namespace Consultation {

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::desktop::Grid;
using rt::Trim;
using namespace treatment;

namespace {

// Header and one blank data row.
void cutToOneRow(Grid* g)
{
    // Going down to the header alone discards the old data row, texts included; setRows(2) on its
    // own would keep row 1 as it was.
    g->setRows(1);
    g->setRows(2);
}

}  // namespace

void OrdersTabImpl::cmdSaveCli_Click()
{
    const Grid* g = cf_.vsFcClinic;
    // Row 1 stands for the whole grid: with a blank composite code there, the click does nothing
    // and shows no message.
    if (g->rows() > 1 && !Trim(g->textMatrix(1, Col::Tymdm)).isEmpty())
        SaveTreatmentOrder();
}

void OrdersTabImpl::SaveTreatmentOrder()
{
    using namespace glbPublic;
    frmCF& cf = cf_;
    CFState& st = cf.state();
    try {
        Grid* p = cf.vsFcClinic;
        // Rows without a number in quantity or price: blank ones go, an item stops the save.
        for (int i = 1; i < p->rows();) {
            if (rt::IsNumeric(p->textMatrix(i, Col::Quantity)) && rt::IsNumeric(p->textMatrix(i, Col::Price))) {
                ++i;
                continue;
            }
            // The row number in the message counts the rows as they stand now, after blank rows
            // above were removed. Those removals remain even though the save stops here.
            if (!Trim(p->textMatrix(i, Col::Code)).isEmpty()) {
                seams::msgBox(&cf, QStringLiteral("第") + QString::number(i) +
                                       QStringLiteral("行上数量未填，或者项目没有单价！"));
                return;
            }
            // The next row moves up into position i, so i is not advanced; stepping on would leave
            // that row unchecked.
            p->removeItem(i);
        }

        // Set only after the row check, so that its message box does not appear under the wait
        // cursor.
        seams::OverrideCursor hourglass;
        PrescriptionLines* presc = linesOf(cf.prescriptionTab());
        if (!presc)
            return;
        // Comes after the blank rows are gone and before lblTotals is read below as the order's
        // total.
        ShowTreatmentTotal();
        bool ok = false;
        // The verdict comes back through ok, which starts out false: the save goes on only when
        // the check sets it.
        presc->CheckOrder(false, ok);
        if (!ok)
            return;
        // Has to succeed before mOrderDetail is copied below as the lines to be written.
        if (!presc->BuildOrderDetail(false))
            return;

        // The round trip through Currency leaves at most four decimals. This one text goes to the
        // writer twice and later onto the printed sheet, so the figures agree.
        const QString total = rt::CStr(rt::CCur(lblTotals->text()));
        const OrderDetailArray lines = st.mOrderDetail;
        const QString regist = Trim(st.mRegistNo), patient = Trim(st.mPatientId), name = Trim(cf.lblName->text()),
                      phonetic = Trim(cf.LblNamePy->text()), card = Trim(cf.TxtCardNo->text()),
                      memo = Trim(cf.TxtCMemo->text()), diag = cf.CobDiagZL->Text();
        QString prescNo;
        bool saved = false;
        {
            // The block ends the writer's lifetime before the message box and the printing below.
            ClsPresc writer;
            // Both branches pass the same patient, total, lines and diagnosis. This one also
            // passes "T" where AddPresc gets an empty text, and adds the birth date and the txtJS
            // text.
            if (gHealthRoomEdition) {
                QString examClass, examSubClass, performBy;
                saved = writer.AddPrescNew(regist, patient, name, phonetic, cf.lblSex->text(), cf.lblAge->text(),
                                           QString(), cf.lblChargeType->text(), cf.lblUnit->text(), total, total,
                                           gUserName, QString(), gUserDeptCode, QStringLiteral("T"),
                                           QStringLiteral("0"), card, QStringLiteral("0"), memo, examClass,
                                           examSubClass, performBy, QString(), QString(), QString(), QString(),
                                           QString(), diag, QString(), QString(), cf.lblBirth->text(), lines, diag,
                                           cf.txtJS->text(), QString(), prescNo);
            } else {
                saved = writer.AddPresc(regist, patient, name, phonetic, cf.lblSex->text(), cf.lblAge->text(),
                                        QString(), cf.lblChargeType->text(), cf.lblUnit->text(), total, total,
                                        gUserName, QString(), gUserDeptCode, QString(), QStringLiteral("0"), card,
                                        QStringLiteral("0"), memo, lines, diag, prescNo);
            }
        }
        // Emptied when the write fails, so that the number of an earlier order does not stay
        // behind as the last one.
        gLastPrescNo = saved ? prescNo : QString();
        // A failed write has been reported by the writer; the entries stay for another try.
        if (!saved)
            return;

        // Restored by hand because the message box waits for the user, who would otherwise face
        // the hourglass.
        hourglass.restore();
        seams::msgBox(&cf, QStringLiteral("处置保存成功"), seams::vbInformation, QStringLiteral("保存"));
        if (gHealthRoomEdition)
            cf.ChkLLxm->setValue(0);
        cutToOneRow(p);
        // Columns 0 to 2 are No, Sequence and SubSequence, so the fresh price row starts as 1, 1,
        // 1. The entry grid's new row is left blank.
        for (int c : {0, 1, 2})
            p->setTextMatrix(1, c, QStringLiteral("1"));
        cutToOneRow(cf.vsFcClinicS);

        if (gAutoPrintPhysio) {
            // By now the order is saved and the grids are cleared; a missing receipt class stops
            // only the printing and the reset of txtLLCs below.
            if (gPhysioRcptClass.isEmpty()) {
                seams::msgBox(&cf, QStringLiteral("门诊理疗单的门诊收据类别在全院统一参数里没有设置请重新设置！"));
                return;
            }
            // A reference to the shared values, not a copy: they are filled in place and therefore
            // before PrintPhysioSheet is called.
            reportMachine::PhysioSheet& v = reportMachine::PhysioSheetValues;
            v.Title = gHospitalName;
            v.Name = cf.txtName->text();
            v.Cfh = gLastPrescNo;
            v.Kdrq = rt::Format(Common::GetServerDate(true), QStringLiteral("YYYY年MM月DD日"));
            v.Mzh = cf.lblPatientId->text();
            v.Xb = cf.lblSex->text();
            v.Nl = cf.lblAge->text();
            v.Zb = cf.lblNation->text();
            v.kb = gUserDeptName;
            v.fb = cf.lblChargeType->text();
            v.zs = diag;
            v.je = total + QStringLiteral("元");
            v.ysqm = gUserName;
            v.理疗次数 = cf.txtLLCs->text();
            reportMachine::PrintPhysioSheet(0, gLastPrescNo, 1);
        }
        cf.txtLLCs->setText(QStringLiteral("1"));
    } catch (...) {
        // Printing is inside the same try, so an error reported here can also come after the order
        // was saved and the grids were emptied.
        ReportError(CaughtError());
    }
}

}  // namespace Consultation
