// The drug-safety texts and the kit calls of the prescription tab: the prescription text
// around the medicine elements of the western rows, the drug-information text of one
// drug, the commands sent during entry, in the save and behind the check button.
#include "platform/automation/error.h"
#include "platform/automation/hresult.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/core/caches.h"
#include "workstation/core/database.h"
#include "workstation/core/globals.h"
#include "workstation/data/drugsafety.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Consultation {

namespace {

namespace rt = platform::runtime;
namespace seams = platform::seams;
namespace C = DrugCol;

// KitCheck, KitConfirm, KitDrugInfo and KitCommand4109 are commands given to callKit.
constexpr qint32 KitCheck = 4;
constexpr qint32 KitConfirm = 13;
constexpr qint32 KitDrugInfo = 12;
constexpr qint32 KitCommand4109 = 4109;
// An answer, not a command: the check result is compared with it. It leads to the question before
// saving and to the warning behind the check button; other answers let the prescription pass
// without a message.
constexpr qint32 KitSerious = 2;

// callKit does not look at this switch, so a caller has to test it first; otherwise a workstation
// with the kit switched off would get the error for a missing kit.
bool kitSwitchedOn() { return glbPublic::gDtJk == u"1"; }

// The kit's answer to a command (flag 0). A kit that is not there, cannot be loaded or
// lacks its entry raises an error naming that.
qint32 callKit(qint32 command, const QString& text)
{
    // The flag is read only after this call, so that it tells the kit's state now and not at an
    // earlier time.
    glbPublic::IsDrugSafetyKitPresent();
    if (glbPublic::DrugSafetyKitFlag() != 1)
        throw platform::automation::Error(
            platform::automation::hr::Fail,
            QStringLiteral("合理用药组件dtywzxUI不能调用：库文件不存在、不能加载或没有dtywzxUI入口！"),
            QStringLiteral("dtywzxUI"));
    glbPublic::InitDrugSafetyKit();  // once per loading, before the first command
    return glbPublic::CallDrugSafetyKit(command, 0, text);
}

}  // namespace

// Makes a text fit between the tags without escaping. "A<5 mg>&B@" loses the @, turns to "A(5
// mg)&B", then loses & and the space and arrives as "A(5mg)B". Spaces inside a name go too, so the
// kit's text can differ from what the grid shows.
QString PrescriptionTabImpl::CleanSafetyText(const QString& text) const
{
    QString t = text;
    t.remove(u'@');
    t.replace(u'<', u'(');
    t.replace(u'>', u')');
    t.remove(u'&');
    t.remove(u' ');
    return t;
}

// Wraps the medicine elements in body with the doctor, department, patient and diagnoses read from
// the screen at the time of the call. A failure is reported and gives an empty string instead of
// an exception.
QString PrescriptionTabImpl::BuildSafetyXml(const QString& body)
{
    frmCF& cf = cf_;
    try {
        // The server's clock is used, not the workstation's. The zero date stands for a failed
        // read, and no text is built with it.
        const QDateTime now = Common::GetServerDate(false);
        if (now == rt::zeroDate())
            return QString();  // the failed read is reported
        auto clean = [this](const QString& t) { return CleanSafetyText(t); };
        QString x;
        x += QStringLiteral("<safe>");
        x += QStringLiteral("<doctor_information job_number='") + clean(glbPublic::gLoginId) +
             QStringLiteral("' date ='") + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("'/>");
        x += QStringLiteral("<doctor_name>") + clean(glbPublic::gUserName) + QStringLiteral("</doctor_name>");
        x += QStringLiteral("<doctor_type></doctor_type>");
        x += QStringLiteral("<department_code>") + clean(glbPublic::gUserDeptCode) + QStringLiteral("</department_code>");
        x += QStringLiteral("<department_name>") + clean(glbPublic::GetDeptName(glbPublic::gUserDeptCode)) +
             QStringLiteral("</department_name>");
        x += QStringLiteral("<case_id>") + QString::number(cf.state().mMrId) + QStringLiteral("</case_id>");
        x += QStringLiteral("<inhos_code>") + cf.lblVisitNo->text() + QStringLiteral("</inhos_code>");
        x += QStringLiteral("<bed_no></bed_no><patient_information weight='' height='' birth='") + cf.lblBirth->text() +
             QStringLiteral("'>");
        x += QStringLiteral("<patient_name>") + clean(cf.lblName->text()) + QStringLiteral("</patient_name>");
        x += QStringLiteral("<patient_sex>") + clean(cf.lblSex->text()) + QStringLiteral("</patient_sex>");
        // These elements go out empty, and so do the blank allergy cases below; they hold the
        // structure of the text without any value from the screen.
        x += QStringLiteral(" <physiological_statms></physiological_statms><boacterioscopy_effect>"
                            "</boacterioscopy_effect><bloodpressure></bloodpressure>");
        x += QStringLiteral("<liver_clean></liver_clean><allergic_history><case><case_code></case_code><case_name>"
                            "</case_name></case>");
        x += QStringLiteral("<case><case_code></case_code><case_name></case_name></case><case><case_code></case_code>"
                            "<case_name></case_name></case></allergic_history>");
        // Six diagnoses follow in a fixed order: the tags of the three boxes, then their visible
        // texts. A blank box still yields an empty element, so the positions do not shift.
        x += QStringLiteral("<diagnoses><diagnose>") + clean(Tag(cf.txtDiagnosis)) + QStringLiteral("</diagnose>");
        x += QStringLiteral("<diagnose>") + clean(Tag(cf.TxtDiag2)) + QStringLiteral("</diagnose>");
        x += QStringLiteral("<diagnose>") + clean(Tag(cf.txtDiag3)) + QStringLiteral("</diagnose>");
        x += QStringLiteral("<diagnose>") + clean(cf.txtDiagnosis->text()) + QStringLiteral("</diagnose>");
        x += QStringLiteral("<diagnose>") + clean(cf.TxtDiag2->text()) + QStringLiteral("</diagnose>");
        x += QStringLiteral("<diagnose>") + clean(cf.txtDiag3->text()) +
             QStringLiteral("</diagnose></diagnoses></patient_information><prescriptions>");
        // The body goes in as it stands, since its tags must survive; cleaning it here would turn
        // them into brackets. Its cell texts have to be cleaned before, as AppendSafetyMedicine
        // does.
        x += body + QStringLiteral("</prescriptions></safe>");
        return x;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return QString();
    }
}

// Adds one complete prescription element for one grid row to mSafetyXml. It only appends, so the
// text must be empty before the first row of a new check, or earlier drugs would be sent again.
void PrescriptionTabImpl::AppendSafetyMedicine(int row)
{
    platform::desktop::Grid* g = cf_.vsFc;
    auto cell = [&](int col) { return g->textMatrix(row, col); };
    QString m;
    m += QStringLiteral("<prescription  id='12345678' type='mz' current='1'>");
    m += QStringLiteral("<medicine suspension='false' judge='true'>");
    // Rows with the same group number are given to the kit as one group, which is how drugs
    // combined by CmdChiPresc_Click stay together.
    m += QStringLiteral("<group_number>") + rt::Trim(cell(C::GroupNo)) + QStringLiteral("</group_number>");
    m += QStringLiteral("<general_name>") + CleanSafetyText(rt::Trim(cell(C::Name))) + QStringLiteral("</general_name>");
    // Code and specification are joined without a separator, and cleaning drops the spaces: code
    // "0102" with "10 mg*12" gives "010210mg*12".
    m += QStringLiteral("<license_number>") + CleanSafetyText(cell(C::Code) + cell(C::DrugSpec)) +
         QStringLiteral("</license_number>");
    // The grid has one name per drug, so the same cell serves as general name and medicine name.
    m += QStringLiteral("<medicine_name>") + CleanSafetyText(rt::Trim(cell(C::Name))) + QStringLiteral("</medicine_name>");
    m += QStringLiteral("<single_dose coef='1'>") + CleanSafetyText(rt::Trim(cell(C::Dose))) +
         QStringLiteral("</single_dose>");
    m += QStringLiteral("<times>") + CleanSafetyText(rt::Trim(cell(C::Frequency))) + QStringLiteral("</times>");
    m += QStringLiteral("<days>") + CleanSafetyText(cell(C::Days)) + QStringLiteral("</days>");
    m += QStringLiteral("<unit>") + CleanSafetyText(cell(C::DoseUnit)) + QStringLiteral("</unit>");
    m += QStringLiteral("<administer_drugs>") + CleanSafetyText(cell(C::Usage)) +
         QStringLiteral("</administer_drugs></medicine></prescription>");
    cf_.state().mSafetyXml += m;
}

void PrescriptionTabImpl::SendDrugInfoToSafetyKit(const QString& name, const QString& licence)
{
    if (!kitSwitchedOn())
        return;
    // The text names a single drug by itself and does not touch mSafetyXml, so asking about a drug
    // during entry leaves a collected prescription as it was.
    const QString text = QStringLiteral("<safe><general_name>") + CleanSafetyText(name) +
                         QStringLiteral("</general_name>") + QStringLiteral("<license_number>") +
                         CleanSafetyText(licence) + QStringLiteral("</license_number>") +
                         QStringLiteral("<type>0</type>") + QStringLiteral("\r\n") + QStringLiteral("</safe>");
    try {
        // The answer is not used. A failure is reported and goes no further, so it does not
        // interrupt the entry of the drug.
        callKit(KitDrugInfo, text);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Errors of callKit pass through this and the two calls below, so a caller needs its own catch and
// has to test the switch beforehand.
qint32 PrescriptionTabImpl::CheckPrescriptionSafety(const QString& xml) { return callKit(KitCheck, xml); }

// Sent in the save only after the user has chosen to keep a prescription that the kit rated
// serious.
qint32 PrescriptionTabImpl::ConfirmPrescriptionSafety(const QString& xml) { return callKit(KitConfirm, xml); }

void PrescriptionTabImpl::SendSafetyCommand4109(const QString& xml) { callKit(KitCommand4109, xml); }

// Decides whether the save may go on. It sends what mSafetyXml holds at that moment, so the
// medicine elements must have been collected before the call.
bool PrescriptionTabImpl::PrescriptionSafetyAllowsSave()
{
    // The kit checks western prescriptions only; with opt1 off or the kit switched off the save
    // goes on without a call.
    if (!cf_.opt1->value() || !kitSwitchedOn())
        return true;
    try {
        CFState& st = cf_.state();
        if (CheckPrescriptionSafety(BuildSafetyXml(st.mSafetyXml)) == KitSerious) {
            const int answer = seams::msgBox(&cf_, QStringLiteral("处方存在严重配伍问题！确认保存吗！点【是】继续保存！"),
                                             seams::vbYesNo + seams::vbQuestion, QStringLiteral("门诊医生工作站"));
            // Anything but Yes stops the save, closing the box included.
            if (answer != seams::vbYes)
                return false;
            // The text is built a second time, so the confirmation carries a fresh server time but
            // the same medicine elements.
            ConfirmPrescriptionSafety(BuildSafetyXml(st.mSafetyXml));
        }
        return true;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        // A kit that fails blocks the save: a prescription that could not be checked is not
        // treated as passed. This also holds when the confirmation fails after the user said Yes.
        return false;
    }
}

void PrescriptionTabImpl::CmdDtpw_Click()
{
    frmCF& cf = cf_;
    // With only the caption row there is nothing to check.
    if (cf.vsFc->rows() <= 1)
        return;
    CFState& st = cf.state();
    const QString title = QString::fromUtf16(Fennrow::ProgramTitle);
    // BuildOrderDetail stands first in the condition, so it runs for 中药 and with the kit switched
    // off as well. The kit is called only when it succeeds and both other tests hold.
    if (BuildOrderDetail(true) && cf.opt1->value() && kitSwitchedOn()) {
        try {
            // The answer is kept while command 4109 is sent, so the warning comes after both
            // calls.
            const qint32 result = CheckPrescriptionSafety(BuildSafetyXml(st.mSafetyXml));
            SendSafetyCommand4109(BuildSafetyXml(st.mSafetyXml));
            if (result == KitSerious)
                seams::msgBox(&cf, QStringLiteral("处方存在严重配伍问题！请检查！"), seams::vbOKOnly, title);
        } catch (...) {
            // the window's own box (no icon, the program's title), unlogged: kept, not ReportError's
            seams::msgBox(&cf, glbPublic::CaughtError().Description, seams::vbOKOnly, title);
        }
    }
    // Reached whether the check ran, was skipped or failed. Without it the next collection would
    // be appended to these medicine elements.
    st.mSafetyXml.clear();
}

}  // namespace Consultation
