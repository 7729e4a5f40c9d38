// Past records and the record view: the list, viewing, the take-over by record id and the
// view's sections.
#include "workstation/records/tests/recordsfixture.h"

#include "platform/desktop/datepicker.h"
#include "workstation/shell/forms.h"
#include "workstation/records/frmhismrlist.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace recordstest {
namespace {

using Records::FrmHisMrListDialog;
using Records::frmMRShow;

// Adds three past records to the base set-up: two for patient P'1 and one for P2, so a query that
// ignored the patient would bring up record 13 as well. The tests drive the list and the record
// view over these rows and compare what the widgets show with what was stored.
class PastRecords : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // The doubled quote in the SQL stores the patient id P'1, so a look-up that pasted the id
        // into its statement unescaped would fail. Record 11 has most sections filled, while
        // record 12 mixes NULL, empty and blank-padded values to show how the view treats them.
        run(QStringLiteral(
            "insert into outp_med_rec (mr_id, patient_id, regist_no, visit_id, doctor, enter_time, patient_talk, "
            "exam_see, diagnosis, diagnosis_code, diagnosis_code2, diagnos1, dispose, fbrq, jws, hunys, cn_diag, "
            "cn_diagcode) values "
            "(11, 'P''1', 'R1', 1, '张三', '2026-03-01 09:10:00', '头痛', '血压高', ' 高血压 ', 'I10', 'I10.X00', "
            "null, null, '2026-02-27', '无', '已婚', '头风', 'BN01'),"
            "(12, 'P''1', 'R2', 2, '李四', '2026-04-02 10:00:00', '复诊', null, '胃炎', 'K29', null, ' 二 ', ' 观察 ', "
            "'', null, '自填', null, null),"
            "(13, 'P2', 'R3', 1, '张三', '2026-04-03 10:00:00', '别人', null, null, null, null, null, null, null, "
            "null, null, null, null);"));
    }
    // Fills the list before showing it and leaves ownership with the caller. The tests can
    // therefore still read the dialog after one of its buttons has closed it.
    std::unique_ptr<FrmHisMrListDialog> list(const QString& patient)
    {
        auto l = std::make_unique<FrmHisMrListDialog>();
        l->GetPatMrList(patient);
        l->show();
        return l;
    }
};

TEST_F(PastRecords, ListsThePatientsRecords)
{
    auto l = list(QStringLiteral("P'1"));
    EXPECT_EQ(l->windowTitle(), u"历史病历");
    EXPECT_EQ(column(*l->vsFm, 0), (QStringList{"11", "12"}));
    EXPECT_EQ(column(*l->vsFm, 1), (QStringList{"2026-03-01", "2026-04-02"}));
    // The list trims the diagnosis: record 11 is stored with a blank on either side and shows
    // without them. The record view keeps those blanks.
    EXPECT_EQ(column(*l->vsFm, 2), (QStringList{"高血压", "胃炎"}));
    EXPECT_EQ(column(*l->vsFm, 3), (QStringList{"张三", "李四"}));
    EXPECT_EQ(column(*l->vsFm, 6), (QStringList{"R1", "R2"}));
    EXPECT_EQ(l->vsFm->fixedCols(), 1);
    // Column 6 carries the registration number as data for the row, so it can be read here
    // although the user does not see it.
    EXPECT_TRUE(l->vsFm->colHidden(4) && l->vsFm->colHidden(5) && l->vsFm->colHidden(6));
}

TEST_F(PastRecords, TakeOverHandsTheChosenRecordIdToTheScreen)
{
    QList<qint32> taken;
    Records::setTakeOverRecord([&](qint32 id) { taken << id; });
    // With no record to hand over, the button neither calls the callback nor closes the window.
    auto empty = list(QStringLiteral("nobody"));
    empty->CmdUse->click();
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_TRUE(empty->isVisible());

    auto l = list(QStringLiteral("P'1"));
    // Row 0 is the heading, so row 2 is the second record, id 12.
    l->vsFm->setRow(2);
    l->CmdUse->click();
    EXPECT_EQ(taken, QList<qint32>{12});
    EXPECT_FALSE(l->isVisible());
}

TEST_F(PastRecords, ViewingARecordClosesTheListAfterTheView)
{
    auto l = list(QStringLiteral("P'1"));
    QStringList shown;
    // The handler stands in for the user at the modal view and reads the text there, while the
    // dialog passed to it exists.
    session.answerModal([&](QDialog* d) {
        auto* v = qobject_cast<frmMRShow*>(d);
        EXPECT_NE(v, nullptr);
        if (v)
            shown << v->txtPatientTalk->toPlainText();
        return 0;
    });
    l->vsFm->setRow(1);
    l->CmdView->click();
    EXPECT_EQ(shown, QStringList{"头痛"});
    EXPECT_FALSE(l->isVisible());
}

TEST_F(PastRecords, ViewShowsTheSectionsOfTheRecord)
{
    frmMRShow v;
    QString patient = QStringLiteral("P'1"), regist = QStringLiteral("R1"), id = QStringLiteral("11");
    // The id goes in as a variable because the call can write to it: 11 stays 11 here, but 0 may
    // become the id that was found, and a bad id becomes 0.
    v.GetVisitPatient(patient, regist, id);
    EXPECT_EQ(id, u"11");
    EXPECT_EQ(v.windowTitle(), u"门诊病历");
    EXPECT_EQ(v.txtPatientTalk->toPlainText(), u"头痛");
    EXPECT_EQ(v.txtExamSee->toPlainText(), u"血压高");
    EXPECT_EQ(v.txtDiagnosis->text(), u" 高血压 ");  // as stored
    // The two stored codes end up in different places: diagnosis_code is read back through
    // code1Of, and diagnosis_code2 is the tool tip.
    EXPECT_EQ(Records::code1Of(v.txtDiagnosis), u"I10");
    EXPECT_EQ(v.txtDiagnosis->toolTip(), u"I10.X00");
    EXPECT_EQ(v.TxtDiag2->text(), QString());
    EXPECT_EQ(v.txtDispose->toPlainText(), QString());
    EXPECT_EQ(v.DtFbrq->value().date(), QDate(2026, 2, 27));
    EXPECT_EQ(v.txtJws->toPlainText(), u"无");
    EXPECT_EQ(v.CobHy->currentText(), u"已婚");
    EXPECT_EQ(v.txtCnDiag->text(), u"头风");
    EXPECT_EQ(Records::code1Of(v.txtCnDiag), u"BN01");

    // The same view is loaded a second time, so sections that are NULL in record 12 must also wipe
    // what record 11 left, such as its exam text.
    regist = QStringLiteral("R2");
    id = QStringLiteral("12");
    v.GetVisitPatient(patient, regist, id);
    EXPECT_EQ(v.TxtDiag2->text(), u"二");  // trimmed
    EXPECT_EQ(v.txtDispose->toPlainText(), u"观察");
    EXPECT_EQ(v.txtExamSee->toPlainText(), QString());  // NULL as empty
    // The empty fbrq of record 12 shows as today's date.
    EXPECT_EQ(v.DtFbrq->value().date(), QDate::currentDate());
    EXPECT_EQ(v.CobHy->currentText(), u"自填");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PastRecords, RecordZeroIsTheOneTheUserWroteForTheVisit)
{
    frmMRShow v;
    // Id 0 asks for a record by visit instead of by id. R1 leads to record 11 and the id is
    // updated to match, while the R2 record has another doctor and is not taken.
    QString patient = QStringLiteral("P'1"), regist = QStringLiteral("R1"), id = QStringLiteral("0");
    v.GetVisitPatient(patient, regist, id);
    EXPECT_EQ(id, u"11");
    regist = QStringLiteral("R2");  // written by another doctor
    id = QStringLiteral("0");
    v.GetVisitPatient(patient, regist, id);
    EXPECT_EQ(id, u"0");
    // The fields loaded from record 11 a moment ago must be emptied when nothing is found.
    EXPECT_TRUE(v.txtPatientTalk->toPlainText().isEmpty());
    EXPECT_EQ(v.DtFbrq->value().date(), QDate::currentDate());
}

TEST_F(PastRecords, ARecordIdThatIsNoNumberIsReportedAndShowsNothing)
{
    frmMRShow v;
    // Id 0 with R1 would find record 11, as the test above shows. The empty text here proves that
    // a malformed id does not slip through to that look-up after being set to 0.
    QString patient = QStringLiteral("P'1"), regist = QStringLiteral("R1"), id = QStringLiteral("11 or 1=1");
    v.GetVisitPatient(patient, regist, id);
    EXPECT_EQ(id, u"0");
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(v.txtPatientTalk->toPlainText().isEmpty());
}

TEST_F(PastRecords, TheWindowsOpenThroughTheRegistry)
{
    for (const char* name : {"frmMrModel", "frmMrInput", "frmSaveAsModel", "FrmHisMrList", "frmMRShow"})
        EXPECT_TRUE(Forms::isInstalled(QLatin1String(name))) << name;
    QStringList asked;
    session.answerModal([&](QDialog* d) {
        asked << d->objectName();
        return 0;
    });
    Forms::open(QStringLiteral("FrmHisMrList"), {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal},
                nullptr, [](QWidget* w) {
                    // The set-up callback receives a plain QWidget, so the cast finds the list's
                    // interface before the patient's records are loaded.
                    if (auto* l = dynamic_cast<Consultation::FrmHisMrList*>(w))
                        l->GetPatMrList(QStringLiteral("P'1"));
                });
    EXPECT_EQ(asked, QStringList{"FrmHisMrList"});
}

}  // namespace
}  // namespace recordstest
