/*
 * Turns a card number into an open visit on the consultation screen and carries that visit through
 * acceptance, admission and its end. Enter in the card field, or leaving it, leads to a search
 * whose first row fills the panel's labels and the shared state, after which the doctor may accept
 * the patient. The labels also serve as storage: later handlers read the visit number, patient id
 * and charge type back from them, so they must be filled before those handlers run. Handlers that
 * would drop the current patient first ask PendingWorkStops whether entered work is still open.
 */
#include "workstation/consultation/visit/visitpanel.h"

#include "platform/data/literals.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/tabstrip.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/shell/forms.h"
#include "workstation/shell/frmmain.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/shell/lookups.h"
#include "workstation/core/update.h"
#include "workstation/data/clsmedrec.h"
#include "workstation/data/visitstate.h"
#include "workstation/shell/fillers.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace seams = platform::seams;
namespace rt = platform::runtime;
using platform::data::RecordsetPtr;
using platform::desktop::ValidateOnLeave;

namespace Consultation {

// Assigned on each call of OfferToAcceptPatient, before it decides whether to ask, so it holds the
// status even when no question is shown. Accepting the patient does not read it again.
qint32 gVisitStatus = 0;

namespace {

// Values placed between single quotes in the SQL texts below pass through here first; the
// surrounding quotes are added by the caller.
QString esc(const QString& text) { return glbPublic::EscapeQuotes(text); }

// A date column as "YYYY-MM-DD"; empty for Null or an empty value.
QString dateText(const QVariant& value)
{
    if (value.isNull() || !value.isValid() || rt::Trim(value.toString()).isEmpty())
        return {};
    try {
        // The formatted text is converted back as a check, so a non-empty result is always a text
        // that reads as a valid date.
        const QString text = rt::Trim(rt::Format(value, QStringLiteral("YYYY-MM-DD")));
        return rt::CDate(text).isValid() ? text : QString();
    } catch (...) {
        return {};  // not a date
    }
}

// A position beyond the last row or column reads as empty, so a grid that has only row 0 counts as
// having nothing in row 1. Only the upper bounds are tested: row and col must not be negative.
QString cell(const platform::desktop::Grid* grid, int row, int col)
{
    if (row >= grid->rows() || col >= grid->cols())
        return {};
    return rt::Trim(grid->textMatrix(row, col));
}

}  // namespace

PatientPanel::PatientPanel(frmCF& cf) : cf_(cf), s_(cf.state())
{
    // The handlers depend on validate arriving before lostFocus: validate compares the field with
    // mLastCardNo, and lostFocus clears it.
    cardLeave_ = new ValidateOnLeave(cf_.TxtCardNo);
    connect(cardLeave_, &ValidateOnLeave::gotFocus, this, &PatientPanel::TxtCardNo_GotFocus);
    connect(cardLeave_, &ValidateOnLeave::validate, this, &PatientPanel::TxtCardNo_Validate);
    connect(cardLeave_, &ValidateOnLeave::lostFocus, this, &PatientPanel::TxtCardNo_LostFocus);
    // Enter does not move the focus, so the signals above would not report it; the filter catches
    // the key itself.
    cf_.TxtCardNo->installEventFilter(this);
    connect(cf_.CmdNxtPat, &QPushButton::clicked, this, &PatientPanel::CmdNxtPat_Click);
    connect(cf_.CmdBrRy, &QPushButton::clicked, this, &PatientPanel::CmdBrRy_Click);
    connect(cf_.CmdRegister, &QPushButton::clicked, this, &PatientPanel::CmdRegister_Click);
    // Qt sends activated only for a choice made by the user, so selecting an item from code, as
    // after a search, does not store a charge type.
    connect(cf_.CobChargeType, &QComboBox::activated, this, &PatientPanel::CobChargeType_Click);
    connect(cf_.OptCz, &platform::desktop::OptionButton::optionClick, this, &PatientPanel::OptCz_Click);
    connect(cf_.OptFz, &platform::desktop::OptionButton::optionClick, this, &PatientPanel::OptFz_Click);
}

bool PatientPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cf_.TxtCardNo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return on the main keyboard and Enter on the number pad are separate keys in Qt; both
        // are passed on as key code 13.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            TxtCardNo_KeyDown(13, 0);
    }
    // False lets the field process the key as well, even after a search has run.
    return false;
}

void PatientPanel::TxtCardNo_GotFocus()
{
    // This is the text that later tells an edited number from an untouched one. Selecting the
    // whole text lets the next typed or scanned number replace it.
    s_.mLastCardNo = cf_.TxtCardNo->text();
    cf_.TxtCardNo->setSelection(0, int(cf_.TxtCardNo->text().size()));
}

// The checks run in order and the first that applies shows its message, so the doctor sees at most
// one message per call.
bool PatientPanel::PendingWorkStops()
{
    auto stop = [this](const char* text) {
        seams::msgBox(&cf_, QString::fromUtf8(text), seams::vbOKOnly);
        return true;
    };
    // Row 1 may exist while still blank, so it counts as work only when column 13 has text. Two
    // rows with that cell empty pass; a third row stops the caller whatever it contains.
    if (cf_.vsFc->rows() > 2 || !cell(cf_.vsFc, 1, 13).isEmpty())
        return stop("请确认是否有未保存的处方！");
    // A disabled cmdTrans button is the sign of a prescription that is still awaiting review.
    if (!cf_.cmdTrans->isEnabled())
        return stop("请确认是否有未审核的处方！");
    // The same rule as for the prescription grid, with column 18 as the cell that shows row 1 is
    // in use.
    if (cf_.vsFcClinicS->rows() > 2 || !cell(cf_.vsFcClinicS, 1, 18).isEmpty())
        return stop("请确认是否有未保存的治疗项目！");
    return false;
}

void PatientPanel::TxtCardNo_KeyDown(int keyCode, int /*shift*/)
{
    if (keyCode != 13 || rt::Trim(cf_.TxtCardNo->text()).isEmpty())
        return;
    if (PendingWorkStops())
        return;
    const QString text = cf_.TxtCardNo->text();
    // The question comes up only when a visit is on the panel and the number was really changed.
    // Answering no leaves the visit's status alone, and the search for the new card still goes on.
    if (!rt::Trim(cf_.lblVisitNo->text()).isEmpty() && text != s_.mLastCardNo) {
        if (seams::msgBox(&cf_, QStringLiteral("当前病人就诊中，结束就诊点【是】。"), seams::vbYesNo | seams::vbInformation,
                          QStringLiteral("提示")) == seams::vbYes)
            Common::SetRegistStatus(QStringLiteral("5"), s_.mRegistNo);
    }
    // The typed number was copied before the panel is cleared and is put back afterwards, because
    // TxtCardNo_Validate reads it from the field.
    cf_.ClearPatientPanel();
    cf_.TxtCardNo->setText(text);
    bool cancel = false;
    TxtCardNo_Validate(cancel);
}

void PatientPanel::TxtCardNo_Validate(bool& /*cancel*/)
{
    const QString text = cf_.TxtCardNo->text();
    // After a search started by Enter the number is stored in mLastCardNo, so validating the same
    // text again returns here instead of searching and asking a second time.
    if (text == s_.mLastCardNo)
        return;
    // With gOneCardMode at 0 there is no search; the number is only remembered.
    if (glbPublic::gOneCardMode != 0) {
        FindVisitByCardNo(rt::Trim(text), cf_.lblVisitNo->text());
        if (!s_.mFromTemplate && cf_.recordTab()) {
            // A failure to load the record is reported here and goes no further, so the number is
            // still remembered below and the patient found stays on the panel.
            try {
                cf_.recordTab()->LoadMedicalRecord();
            } catch (...) {
                glbPublic::ReportError(glbPublic::CaughtError());
            }
        }
    }
    s_.mLastCardNo = text;
}

// Must come after validation. The next GotFocus takes a new copy of the field, so an empty value
// here lasts only while the focus is elsewhere.
void PatientPanel::TxtCardNo_LostFocus() { s_.mLastCardNo.clear(); }

// Fills the panel from the patient and visit tables joined on the patient number. Finding nothing
// empties the panel's patient data and the keys in the shared state; an error is reported and not
// passed to the caller.
void PatientPanel::FindVisitByCardNo(const QString& cardNo, const QString& visitNo)
{
    RecordsetPtr rs;
    try {
        auto gateway = fennrow_core::NewGateway();
        QString sql = QStringLiteral("select * from outpadm.dbo.outp_patient_master a,outpadm.dbo.clinic_master b "
                                     "where b.patient_id = a.personno and a.hcard_no='") +
                      esc(cardNo) + QStringLiteral("' and b.visit_date > ") +
                      platform::data::dateLiteral(Common::GetVisitListStartDate());
        // A blank visitNo adds no condition, so visits of the card after the start date compete
        // and the order below decides.
        if (!rt::Trim(visitNo).isEmpty())
            sql += QStringLiteral(" and b.regist_no='") + esc(visitNo) + u'\'';
        // Only the first row is read, so descending order makes the highest registration number
        // the chosen visit.
        sql += QStringLiteral(" order by b.regist_no desc");
        rs = fennrow_core::ExecuteSQLText(*gateway, sql);

        // Cleared before the result is examined, so the former patient's contact data cannot
        // remain beside the new one's.
        for (QLabel* l : {cf_.lblPhone, cf_.LblTelphone, cf_.LblIdno, cf_.lblAddress})
            l->clear();
        if (!rs->isOpen() || rs->eof()) {
            // Both keys are emptied together with the labels; otherwise later actions would still
            // reach the former patient's visit.
            s_.mPatientId.clear();
            s_.mRegistNo.clear();
            for (QLabel* l : {cf_.lblName, cf_.lblSex, cf_.lblNation, cf_.lblUnit, cf_.lblChargeType, cf_.lblAddress,
                              cf_.lblPatientId, cf_.lblVisitNo, cf_.LblNamePy, cf_.lblBirth, cf_.lblAge})
                l->clear();
            cf_.txtName->clear();
            cf_.txtSFZ->clear();
            if (glbPublic::gGeneralPracticeMode) {
                cf_.txtGmS->clear();
                cf_.txtJws->clear();
            }
            rs->close();
            return;
        }
        auto trimmed = [&](const char* field) { return rt::Trim(rs->text(QString::fromLatin1(field))); };
        const QString registNo = trimmed("Regist_NO");
        // The shared state keeps the id as stored, padding included, while the label gets it
        // trimmed.
        s_.mPatientId = rs->text(u"PersonNo");
        cf_.lblName->setText(trimmed("name"));
        cf_.lblSex->setText(trimmed("sex"));
        cf_.lblNation->setText(trimmed("nation"));
        cf_.lblUnit->setText(trimmed("unit"));
        cf_.lblChargeType->setText(rs->text(u"charge_type"));
        cf_.lblAddress->setText(trimmed("address"));
        cf_.lblPatientId->setText(rt::Trim(s_.mPatientId));
        cf_.lblPhone->setText(trimmed("phone"));
        cf_.LblTelphone->setText(trimmed("Telephone"));
        cf_.LblIdno->setText(trimmed("id_no"));
        // An empty or invalid birth date shows no birth date and no age.
        const QString birthText = dateText(rs->value(u"BirthDay"));
        QDateTime birth;
        if (!birthText.isEmpty()) {
            try {
                birth = rt::CDate(birthText);
            } catch (...) {
                // not a date: no birth date and no age
                birth = QDateTime();
            }
        }
        cf_.txtName->setText(trimmed("name"));
        cf_.txtSFZ->setText(trimmed("id_no"));
        if (glbPublic::gGeneralPracticeMode) {
            cf_.txtGmS->setText(trimmed("gms"));
            cf_.txtJws->setText(trimmed("jws"));
        }
        if (birth.isValid()) {
            // This is the difference of calendar years, not completed years: a birth in December
            // 2020 counts as 4 in January 2024. With gAgeDisplayMode at 6 that gives GetAgeText,
            // with 3 it gives GetAgeYears, and with 0 it is GetAgeYears at any age.
            const int years = QDate::currentDate().year() - birth.date().year();
            if (glbPublic::gAgeDisplayMode != 0 && glbPublic::gAgeDisplayMode >= float(years))
                cf_.lblAge->setText(Common::GetAgeText(birth));
            else
                cf_.lblAge->setText(Common::GetAgeYears(birth));
        } else {
            cf_.lblAge->clear();
        }
        cf_.lblVisitNo->setText(registNo);
        s_.mRegistNo = registNo;
        cf_.LblNamePy->setText(Common::GetPinyin(trimmed("name")));
        cf_.lblBirth->setText(birth.isValid() ? birthText : QString());
        rs->close();
        cf_.LayOutTexts();

        Common::SelectComboItem(cf_.CobChargeType, cf_.lblChargeType->text());
        // Has to follow the filling of the labels, because the offer is skipped when lblPatientId
        // is empty.
        OfferToAcceptPatient(s_.mPatientId, rt::Trim(cf_.lblName->text()), rt::Trim(cf_.TxtCardNo->text()),
                             rt::Trim(s_.mRegistNo), rt::Trim(glbPublic::gUserName));
        showCityInsurancePage();
        if (cf_.prescriptionTab())
            cf_.prescriptionTab()->ResetDrugGrid();
    } catch (...) {
        // The error may come before the query has returned, when rs is still null. Labels already
        // set keep their new values.
        if (rs)
            rs->close();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Fills the panel by the patient id in the shared state, not by card, and writes the card number
// into the field itself. The visit number and the age are not touched.
void PatientPanel::LoadPatientDetails()
{
    RecordsetPtr rs;
    try {
        rs = glbPublic::SelectPatientMasters(QStringLiteral("patient_id='") + esc(s_.mPatientId) + u'\'');
        for (QLabel* l : {cf_.lblPhone, cf_.LblTelphone, cf_.LblIdno, cf_.lblAddress})
            l->clear();
        // Without a matching row only the four contact labels have been emptied; the name and the
        // other labels keep what they showed.
        if (!rs || !rs->isOpen() || rs->eof()) {
            if (rs)
                rs->close();
            return;
        }
        // A Null reads as the empty text, taken as stored or trimmed.
        auto stored = [&](const char* field) { return rs->text(QString::fromLatin1(field)); };
        auto trimmed = [&](const char* field) { return rt::Trim(stored(field)); };
        cf_.lblName->setText(stored("name"));
        cf_.lblSex->setText(stored("sex"));
        cf_.lblNation->setText(stored("nation"));
        cf_.lblUnit->setText(stored("unit"));
        cf_.lblChargeType->setText(stored("charge_type"));
        cf_.lblAddress->setText(trimmed("home_address"));
        cf_.TxtCardNo->setText(trimmed("card_no"));
        cf_.lblPatientId->setText(rt::Trim(s_.mPatientId));
        cf_.LblIndenty->setText(trimmed("identity_name"));
        cf_.LblNamePy->setText(trimmed("Name_phonetic"));
        cf_.lblPhone->setText(trimmed("unit_phone"));
        cf_.LblTelphone->setText(trimmed("home_phone"));
        cf_.LblIdno->setText(trimmed("id_no"));
        cf_.lblBirth->setText(dateText(rs->value(u"Birth_date")));
        rs->close();
        cf_.LayOutTexts();
    } catch (...) {
        if (rs)
            rs->close();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void PatientPanel::OfferToAcceptPatient(const QString& patientId, const QString& name, const QString& cardNo,
                                        const QString& registNo, const QString& doctor)
{
    gVisitStatus = Common::GetVisitStatus(registNo, doctor);
    // Only statuses 0 and 1 lead to the question; with another status, or no patient on the panel,
    // nothing is recorded.
    if (cf_.lblPatientId->text().isEmpty() || (gVisitStatus != 0 && gVisitStatus != 1))
        return;
    if (seams::msgBox(&cf_, QStringLiteral("是否接诊当前病人【") + name + QStringLiteral("】 点【是】，接诊此病人！\r\n"),
                      seams::vbYesNo | seams::vbQuestion, QStringLiteral("接诊提示")) != seams::vbYes)
        return;
    clsMedrec().AddManageDoc(patientId, registNo, name, cardNo, doctor);
    showCityInsurancePage();
}

void PatientPanel::showCityInsurancePage()
{
    // The tab may be absent, in which case nothing happens. Its own clear handler is run, just as
    // if its button were pressed.
    if (glbPublic::gCityInsShowHistory)
        if (Consultation::InsuranceTab* tab = cf_.insuranceTab())
            tab->cmdClear_Click();
}

void PatientPanel::CmdNxtPat_Click()
{
    if (rt::Trim(cf_.TxtCardNo->text()).isEmpty())
        return;
    if (PendingWorkStops())
        return;
    if (seams::msgBox(&cf_,
                      QStringLiteral("结束当前病人就诊吗？点【是】结束就诊，否不结束。\r\n结束就诊以后，此病人以后再次看病必须先挂号！"),
                      seams::vbYesNo | seams::vbInformation, QStringLiteral("提示")) != seams::vbYes)
        return;
    // The panel is cleared only when the visit was ended; a failure is reported by the update.
    if (!Common::SetRegistStatus(QStringLiteral("5"), s_.mRegistNo))
        return;
    cf_.ClearPatientPanel();
    // Focus in the card field takes a new copy of its text, ready for the next card.
    cf_.TxtCardNo->setFocus();
}

// The steps go from requirement to effect: a diagnosis, the flag's column, a stored record, the
// doctor's consent, and only then the flag. Stopping at any point leaves the visit unmarked.
void PatientPanel::CmdBrRy_Click()
{
    if (cf_.lblDiagnosis->text().isEmpty()) {
        seams::msgBox(&cf_, QStringLiteral("请务必填写病人诊断！"), seams::vbOKOnly);
        cf_.TabStrWork->setCurrentIndex(frmCF::TabRecord);
        cf_.txtDiagnosis->setFocus();
        return;
    }
    // The column has to exist before the flag is set further down, so it is ensured on each use.
    ModUpDate::AddColumnIfMissing(QStringLiteral("ZYFlag"), QStringLiteral("Int default(0)  "),
                                  QStringLiteral("outp_med_rec"), QStringLiteral("Outpdoctor"));
    // The flag lives on the visit's stored records: without one there is nothing to mark.
    try {
        const auto rs = glbPublic::SelectOutpMedRecs(QStringLiteral("regist_no='") + esc(rt::Trim(cf_.lblVisitNo->text())) +
                                                     QStringLiteral("' and patient_id='") +
                                                     esc(rt::Trim(cf_.lblPatientId->text())) + u'\'');
        // A missing or closed recordset counts as no record, like an empty one. It is closed
        // before the next message, so it is not held open while the doctor decides.
        const bool none = !rs || !rs->isOpen() || rs->eof();
        if (rs)
            rs->close();
        if (none) {
            seams::msgBox(&cf_, QStringLiteral("请先保存病历！"), seams::vbOKOnly);
            return;
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return;
    }
    if (seams::msgBox(&cf_, QStringLiteral("是否收治病人入院！点【是】收治病人入院！"), seams::vbYesNo,
                      QStringLiteral("入院提示")) != seams::vbYes)
        return;
    if (Common::SetRecordAdmitFlag(cf_.lblPatientId->text(), cf_.lblVisitNo->text()))
        seams::msgBox(&cf_, QStringLiteral("收治病人入院成功！"), seams::vbOKOnly);
}

void PatientPanel::CobChargeType_Click()
{
    const QString text = cf_.CobChargeType->currentText();
    // Qt also sends activated when the current item is chosen again; comparing with the label
    // avoids a needless update.
    if (text == cf_.lblChargeType->text())
        return;
    cf_.lblChargeType->setText(text);
    // Without a visit there are no keys to store it under.
    if (cf_.VisitOpen())
        Common::UpdateChargeType(text, cf_.lblPatientId->text(), cf_.lblVisitNo->text());
}

void PatientPanel::CmdRegister_Click()
{
    Forms::open(QStringLiteral("FrmRegister"), {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal},
                nullptr);
}

// The two options exclude each other. The quiet setter matters: a click signal from the other
// option would run its handler and clear the one just chosen.
void PatientPanel::OptCz_Click() { cf_.OptFz->setValueQuietly(false); }

void PatientPanel::OptFz_Click() { cf_.OptCz->setValueQuietly(false); }

void PatientPanel::OfferFollowUpRecords(const QString& cardNo)
{
    if (!glbPublic::gGeneralPracticeMode)
        return;
    struct Check {
        const char* disease;
        const char* form;
    };
    // The form name does double duty: it finds the due check for the disease and opens the form to
    // record it.
    const Check checks[] = {{"高血压", "FrmGxySf"}, {"糖尿病", "FrmTnbSf"}};
    for (const Check& c : checks) {
        const auto check = followUpDueChecks().find(QString::fromLatin1(c.form));
        QString doctor;
        // A form with no registered check, an empty check and one that answers false are all
        // passed over, and the next disease is still tried. The check fills in the doctor named in
        // the message.
        if (check == followUpDueChecks().end() || !check->second || !check->second(cardNo, doctor))
            continue;
        const QString disease = QString::fromUtf8(c.disease);
        const QString text = QStringLiteral("此人需要做") + disease + QStringLiteral("随访，是否做") + disease +
                             QStringLiteral("随访记录，点【是】做随访记录录入。\r\n   责任医生【") + doctor +
                             QStringLiteral("】");
        if (seams::msgBox(&cf_, text, seams::vbYesNo, QStringLiteral("提示")) != seams::vbYes)
            continue;
        // The form becomes a child of the main window's MDI area when there is one, and a separate
        // window otherwise.
        QMdiArea* frame = frmMain::instance() ? frmMain::instance()->mdiArea : nullptr;
        QWidget* form = Forms::open(QString::fromLatin1(c.form),
                                    {Forms::Instance::Shared, frame ? Forms::Placement::Child : Forms::Placement::Separate,
                                     Forms::Showing::Modeless},
                                    frame);
        // The cast gives null when no form was opened or it is of another type; the patient is
        // then not handed over.
        if (auto* followUp = dynamic_cast<FollowUpForm*>(form))
            followUp->setPatient(cf_.lblAddress->text(), cf_.lblAge->text(), cf_.lblName->text(), cf_.lblNation->text(),
                                 cf_.lblPhone->text(), cf_.lblSex->text(), cf_.LblTelphone->text(),
                                 cf_.lblChargeType->text(), cf_.TxtCardNo->text());
    }
}

}  // namespace Consultation
