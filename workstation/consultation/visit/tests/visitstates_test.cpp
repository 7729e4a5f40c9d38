// Accepting, ending and admitting a visit, the charge type, the desk registration, the first
// or return visit choice and the follow-up prompt.
#include "visitfixture.h"

#include "platform/data/procedures.h"
#include "platform/desktop/tabstrip.h"
#include "platform/seams/seams.h"
#include "workstation/followup/followupforms.h"
#include "workstation/followup/modgxytnb.h"
#include "workstation/shell/forms.h"
#include "workstation/registration/frmregister.h"

#include <QApplication>
#include <QTest>

#include <map>

using namespace visittest;
namespace seams = platform::seams;

namespace {

// Seeds three visits in three states, on top of the screen the base fixture builds: R1 at
// regist_status 0, R2 at 4, and R3 at 5 with a DoctorManagePat row naming 李医生. The tests below
// then change these rows.
class VisitStates : public VisitTabs {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it prepares the data folder and the screen; the
        // inserts need that folder.
        VisitTabs::SetUp();
        run("outpadm", "insert into clinic_master (Regist_NO, patient_id, name, charge_type, regist_status, HCard_no) "
                       "values ('R1', 'P1', '张三', '自费', 0, 'C1'), ('R2', 'P2', '李四', '自费', 4, 'C2'), "
                       "('R3', 'P3', '王五', '自费', 5, 'C3');"
                       "insert into outp_patient_master (HCard_NO, personno, charge_type) values ('C1', 1, '自费');");
        run("medrec", "insert into patient_master (patient_id, name, charge_type) values ('P1', '张三', '自费');");
        run("outpdoctor", "insert into DoctorManagePat (Regist_NO, Patient_ID, Order_Doctor) values ('R3', 'P3', '李医生');");
    }
    // The column comes back as text, so the tests compare it with "0", "4" or "5".
    QString status(const char* regist)
    {
        return one(QStringLiteral("select regist_status from outpadm..clinic_master where regist_no='%1'").arg(regist));
    }
};

// The patient's name is part of the text, so a call expected to ask must pass 张三 as the name.
const QString kAccept = QStringLiteral("是否接诊当前病人【张三】 点【是】，接诊此病人！\r\n");

}  // namespace

TEST_F(VisitStates, AcceptPromptByVisitStatus)
{
    // visitStatus is the value expected in gVisitStatus after the call, while after is the
    // regist_status then stored in clinic_master. The two use different numbers: reopening R1
    // gives 2 in the first and "4" in the second.
    struct Case {
        const char* regist;
        int answer;
        bool asked;
        int visitStatus;
        const char* after;
    };
    // The rows share one database and depend on their order. No leaves R1 at 0, so the second row
    // is asked again; its Yes stores 4, and that is what keeps the third row silent.
    const Case cases[] = {
        {"R1", seams::vbNo, true, 0, "0"},    // No: unchanged, asked again next time
        {"R1", seams::vbYes, true, 0, "4"},   // Yes: accepted by this doctor
        {"R1", seams::vbYes, false, 2, "4"},  // opened again by the same doctor: no question
        {"R3", seams::vbYes, false, 3, "5"},  // another doctor's: no question
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regist);
        session.clearRecords();
        // The answer has to be set before the call, since the test session answers the box while
        // OfferToAcceptPatient is still running.
        session.answerMessage(c.answer);
        openVisit(c.regist, "P1");
        panel->OfferToAcceptPatient("P1", "张三", "C1", c.regist, "王医生");
        EXPECT_EQ(texts(), c.asked ? QStringList{kAccept} : QStringList{});
        if (c.asked) {
            EXPECT_EQ(session.messages()[0].title, "接诊提示");
            EXPECT_EQ(session.messages()[0].icon, seams::Icon::Question);
        }
        // After a Yes this is still 0 although the table already holds 4; the value 2 appears when
        // the accepted visit is opened again.
        EXPECT_EQ(Consultation::gVisitStatus, c.visitStatus);
        EXPECT_EQ(status(c.regist), c.after);
    }
    // R1 was opened three times, yet one row is expected: the No writes none and the reopening
    // adds no second one.
    EXPECT_EQ(rows("select Regist_NO, Patient_ID, Patient_Name, Order_Doctor, card_no from outpdoctor..DoctorManagePat "
                   "where Regist_NO = 'R1'"),
              (QList<QStringList>{{"R1", "P1", "张三", "王医生", "C1"}}));
    // No patient on the panel: nothing asked.
    session.clearRecords();
    // Status 0 is the state that raised the question above, so the silence that follows comes from
    // the empty patient label and not from an already accepted visit.
    run("outpadm", "update clinic_master set regist_status = 0;");
    cf->lblPatientId->clear();
    panel->OfferToAcceptPatient("P1", "张三", "C1", "R1", "王医生");
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(VisitStates, EndingAVisit)
{
    const QString question = QStringLiteral(
        "结束当前病人就诊吗？点【是】结束就诊，否不结束。\r\n结束就诊以后，此病人以后再次看病必须先挂号！");
    openVisit("R1", "P1");
    // The name serves as a marker: it must survive each refused or failed attempt and be gone once
    // the visit has really ended.
    cf->lblName->setText("张三");
    // no card number: nothing at all
    cf->TxtCardNo->setText("  ");
    cf->CmdNxtPat->click();
    EXPECT_TRUE(session.messages().isEmpty());

    cf->TxtCardNo->setText("C1");
    // The fixture gives this grid two rows. A third counts as a prescription that may be unsaved,
    // and the click then stops at the warning without reaching the question about ending the
    // visit.
    cf->vsFc->setRows(3);
    cf->CmdNxtPat->click();
    EXPECT_EQ(texts(), QStringList{"请确认是否有未保存的处方！"});
    cf->vsFc->setRows(2);

    session.clearRecords();
    session.answerMessage(seams::vbNo);
    cf->CmdNxtPat->click();
    EXPECT_EQ(texts(), QStringList{question});
    EXPECT_EQ(status("R1"), "0");
    EXPECT_EQ(cf->lblName->text(), "张三");

    // a visit that is gone: the update changes nothing and the panel stays
    session.clearRecords();
    run("outpadm", "delete from clinic_master where regist_no = 'R1';");
    cf->CmdNxtPat->click();
    // The question is asked before the update, so it appears even though the visit's row no longer
    // exists.
    EXPECT_EQ(texts(), QStringList{question});
    EXPECT_EQ(cf->lblName->text(), "张三");
    EXPECT_EQ(cf->state().mRegistNo, "R1");

    run("outpadm", "insert into clinic_master (Regist_NO, patient_id, regist_status) values ('R1', 'P1', 4);");
    // Qt reports a focus widget only for an active window, so the screen must be shown and
    // activated before the focus can be checked.
    cf->resize(1000, 700);
    cf->show();
    cf->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cf.get()));
    // Focus is put on another field first, so that finding it on TxtCardNo at the end proves the
    // handler moved it.
    cf->txtMemo->setFocus();
    session.clearRecords();
    cf->CmdNxtPat->click();  // the default answer: Yes
    EXPECT_EQ(status("R1"), "5");
    EXPECT_EQ(cf->lblName->text(), "");
    EXPECT_EQ(cf->state().mRegistNo, "");
    EXPECT_EQ(cf->TxtCardNo->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), cf->TxtCardNo);
}

TEST_F(VisitStates, AdmittingNeedsADiagnosisAndASavedRecord)
{
    // The test starts on the prescription tab so that the jump to the record tab, where the
    // diagnosis is entered, can be seen.
    cf->TabStrWork->setCurrentIndex(frmCF::TabPresc);
    openVisit("R1", "P1");
    cf->CmdBrRy->click();
    EXPECT_EQ(texts(), QStringList{"请务必填写病人诊断！"});
    EXPECT_EQ(cf->TabStrWork->currentIndex(), frmCF::TabRecord);

    cf->lblDiagnosis->setText("感冒");
    session.clearRecords();
    cf->CmdBrRy->click();
    EXPECT_EQ(texts(), QStringList{"请先保存病历！"});

    // Two records belong to visit R1 under different doctors, and the third is the same patient's
    // under visit R0. This tells apart a match by visit from one by doctor or by patient.
    run("outpdoctor", "insert into outp_med_rec (Patient_ID, visit_id, regist_no, Doctor, ZYFlag) values "
                      "('P1', 1, 'R1', '李医生', 0), ('P1', 2, 'R1', '王医生', 0), ('P1', 3, 'R0', '王医生', 0);");
    session.clearRecords();
    session.answerMessage(seams::vbNo);
    cf->CmdBrRy->click();
    EXPECT_EQ(texts(), QStringList{"是否收治病人入院！点【是】收治病人入院！"});
    EXPECT_EQ(session.messages()[0].title, "入院提示");
    EXPECT_EQ(one("select sum(ZYFlag) from outpdoctor..outp_med_rec"), "0");

    session.clearRecords();
    cf->CmdBrRy->click();
    EXPECT_EQ(texts(), (QStringList{"是否收治病人入院！点【是】收治病人入院！", "收治病人入院成功！"}));
    // Both R1 records are flagged, including the one by 李医生, and the R0 record stays 0: the update
    // goes by visit number.
    EXPECT_EQ(rows("select visit_id, ZYFlag from outpdoctor..outp_med_rec order by visit_id"),
              (QList<QStringList>{{"1", "1"}, {"2", "1"}, {"3", "0"}}));
}

TEST_F(VisitStates, ChargeTypeIsStoredOnlyWhenItChangesOnAnOpenVisit)
{
    openVisit("R1", "P1");
    cf->lblChargeType->setText("自费");
    // Setting the index from code does not make QComboBox emit activated, which stands for a
    // user's choice, so the signal is emitted by hand.
    auto choose = [&](const QString& type) {
        cf->CobChargeType->setCurrentIndex(cf->CobChargeType->findText(type));
        emit cf->CobChargeType->activated(cf->CobChargeType->currentIndex());
    };
    choose("自费");
    EXPECT_EQ(one("select charge_type from outpadm..clinic_master where regist_no='R1'"), "自费");
    choose("医保");
    EXPECT_EQ(cf->lblChargeType->text(), "医保");
    // The new type must reach two databases: the visit's row in outpadm and the patient's master
    // row in medrec.
    EXPECT_EQ(one("select charge_type from outpadm..clinic_master where regist_no='R1'"), "医保");
    EXPECT_EQ(one("select charge_type from medrec..patient_master where patient_id='P1'"), "医保");

    // No visit: the label only.
    openVisit("", "");
    choose("公费");
    EXPECT_EQ(cf->lblChargeType->text(), "公费");
    EXPECT_EQ(one("select count(*) from outpadm..clinic_master where charge_type='公费'"), "0");
    EXPECT_EQ(one("select count(*) from medrec..patient_master where charge_type='公费'"), "0");
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(VisitStates, RegistrationDialogAndVisitKind)
{
    Registration::RegisterForms();
    cf->CmdRegister->click();
    cf->CmdRegister->click();
    ASSERT_EQ(session.modals().size(), 2);  // a new dialog each time, shown modally
    EXPECT_EQ(session.modals()[0].className, "FrmRegister");

    // OptFz is set first so that choosing OptCz has something to clear; the last two lines check
    // the same exclusion in the other direction.
    cf->OptFz->setValue(true);
    cf->OptCz->setValue(true);
    EXPECT_FALSE(cf->OptFz->value());
    cf->OptFz->setValue(true);
    EXPECT_FALSE(cf->OptCz->value());
}

namespace {

// The follow-up forms of the chronic-disease subsystem as the screen sees them.
class FollowUpWindow : public QWidget {
public:
    // The values of the latest setPatient call, in the order that method stores them.
    QStringList fields;
    // Counts constructions of both kinds of form together and is not reset, so the expected 1 and
    // 2 are totals for the whole process.
    static inline int made = 0;
};
// Kind is the interface through which the screen hands over the patient, and FollowUpWindow is the
// common base that lets the test read the fields whichever disease the form is for.
template <class Kind>
class FollowUpDouble : public FollowUpWindow, public Kind {
public:
    explicit FollowUpDouble(const char* name)
    {
        setObjectName(name);
        setProperty("Tag", QString::fromLatin1(name));
        ++made;
    }
    void setPatient(const QString& address, const QString& age, const QString& name, const QString& nation,
                    const QString& phone, const QString& sex, const QString& tel, const QString& chargeType,
                    const QString& cardNo) override
    {
        // The order differs from the parameters: cardNo moves from last to second place, which
        // puts the name at index 3, where the test reads it.
        fields = {address, cardNo, age, name, nation, phone, sex, tel, chargeType};
    }
};

}  // namespace

TEST_F(VisitStates, FollowUpPromptInGeneralPractice)
{
    FollowUp::RegisterForms();  // the due checks
    // The hospital's check: due ("0") per card and disease, with the responsible doctor.
    std::map<QString, std::pair<QString, QString>> due = {{"C1|高血压", {"0", " 张医生 "}}, {"C1|糖尿病", {"0", ""}},
                                                          {"C2|高血压", {"1", "张医生"}}};
    int calls = 0;
    platform::data::registerProcedure("outpdoctor.Up_GetIsNotMb", [&](platform::data::Connection&,
                                                                      const platform::data::ProcedureArguments& a) {
        ++calls;
        // The key joins card and disease, as in "C1|高血压", matching the keys of the map above.
        const QString key = platform::data::argumentText(a, 0) + '|' + platform::data::argumentText(a, 1);
        std::vector<platform::data::FieldInfo> fields(2);
        fields[0].name = "result";
        fields[1].name = "ZrDoctor";
        auto rs = platform::data::Recordset::make(fields);
        // An unknown key such as "C2|糖尿病" yields a recordset without rows, which the caller must
        // treat as not due.
        if (due.count(key))
            rs->appendRow({due[key].first, due[key].second});
        rs->moveFirst();
        return rs;
    });
    Forms::registerForm("FrmGxySf", [] { return new FollowUpDouble<Consultation::FrmGxySf>("FrmGxySf"); });
    Forms::registerForm("FrmTnbSf", [] { return new FollowUpDouble<Consultation::FrmTnbSf>("FrmTnbSf"); });
    cf->lblAddress->setText("城关");
    cf->TxtCardNo->setText("C1");
    cf->lblAge->setText("30岁");
    cf->lblName->setText("张三");
    cf->lblNation->setText("汉");
    cf->lblPhone->setText("111");
    cf->lblSex->setText("男");
    cf->LblTelphone->setText("222");
    cf->lblChargeType->setText("医保");

    panel->OfferFollowUpRecords("C1");  // not general practice: no check at all
    EXPECT_EQ(calls, 0);

    glbPublic::gGeneralPracticeMode = true;
    // The procedure returns the doctor as " 张医生 " with spaces, and the prompt shows the name
    // trimmed.
    const QString hypertension = QStringLiteral(
        "此人需要做高血压随访，是否做高血压随访记录，点【是】做随访记录录入。\r\n   责任医生【张医生】");
    const QString diabetes = QStringLiteral(
        "此人需要做糖尿病随访，是否做糖尿病随访记录，点【是】做随访记录录入。\r\n   责任医生【】");
    // The answers are used in the order the questions come: No for hypertension, then Yes for
    // diabetes. That is why a single form has been made afterwards, the diabetes one.
    session.answerMessage(seams::vbNo);
    session.answerMessage(seams::vbYes);
    panel->OfferFollowUpRecords("C1");
    EXPECT_EQ(texts(), (QStringList{hypertension, diabetes}));
    EXPECT_EQ(session.messages()[0].title, "提示");
    EXPECT_EQ(FollowUpWindow::made, 1);
    auto* tnb = dynamic_cast<FollowUpWindow*>(Forms::sharedInstance("FrmTnbSf"));
    ASSERT_TRUE(tnb);
    EXPECT_TRUE(tnb->isVisible());
    EXPECT_EQ(tnb->fields, (QStringList{"城关", "C1", "30岁", "张三", "汉", "111", "男", "222", "医保"}));
    // The accepted diabetes check came with a blank doctor; 张医生 from the refused hypertension
    // question must not be left here.
    EXPECT_EQ(FollowUp::ModGxyTnb::gFollowUpDoctor, "");

    // Yes to both: the open diabetes form is used again with the new patient's fields.
    cf->lblName->setText("张三丰");
    session.clearRecords();
    panel->OfferFollowUpRecords("C1");
    // The total rises from 1 to 2 for the hypertension form; a second diabetes form would have
    // made it 3.
    EXPECT_EQ(FollowUpWindow::made, 2);
    EXPECT_EQ(tnb->fields[3], "张三丰");
    EXPECT_EQ(dynamic_cast<FollowUpWindow*>(Forms::sharedInstance("FrmGxySf"))->fields[3], "张三丰");

    // Not due, or no row: no question.
    session.clearRecords();
    panel->OfferFollowUpRecords("C2");
    EXPECT_TRUE(session.messages().isEmpty());
    // Three calls in general practice with two diseases each make 6; the first call, made outside
    // that mode, added nothing.
    EXPECT_EQ(calls, 6);
    // The shared forms outlive the screen's prompt, so the test deletes them itself and then
    // replaces the factories with empty ones, keeping these doubles out of later tests.
    delete Forms::sharedInstance("FrmGxySf");
    delete Forms::sharedInstance("FrmTnbSf");
    Forms::registerForm("FrmGxySf", {});
    Forms::registerForm("FrmTnbSf", {});
}

TEST_F(VisitStates, FollowUpCheckErrorsAreReportedAsNotDue)
{
    FollowUp::RegisterForms();  // the due checks
    // An empty handler takes the place of the procedure, so both due checks fail when they call
    // it.
    platform::data::registerProcedure("outpdoctor.Up_GetIsNotMb", {});
    glbPublic::gGeneralPracticeMode = true;
    panel->OfferFollowUpRecords("C1");
    EXPECT_EQ(session.messages().size(), 2);  // each check reports its failure and asks nothing
    // Both follow-up questions contain 随访记录, so its absence shows that these two messages are
    // error reports and not prompts.
    for (const auto& m : session.messages())
        EXPECT_FALSE(m.text.contains(QStringLiteral("随访记录")));
}
