// Opening a visit on the screen, on a data folder with visits in both card modes.
#include "workstation/consultation/frmcf.h"

#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/tabstrip.h"
#include "platform/desktop/actionbar.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/data/connection.h"
#include "platform/testing/datafolder.h"

#include <QAction>
#include <QPushButton>
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

using Consultation::tabFactories;

namespace {

// Answers for three tabs at once and notes the calls that opening a visit is expected to make.
// SetUp hands the same list to each factory, so calls to different tabs land in one sequence and
// their order can be compared. Methods with an empty body leave no trace, so an expected list says
// nothing about them.
struct Recorder : Consultation::VisitPanel, Consultation::RecordTab, Consultation::PrescriptionTab {
    QStringList* calls;
    explicit Recorder(QStringList& c) : calls(&c) {}
    void LoadPatientDetails() override { *calls << "LoadPatientDetails"; }
    void OfferFollowUpRecords(const QString& card) override { *calls << "OfferFollowUpRecords(" + card + ")"; }
    // One joined string shows argument order and trimming together: visit R1 gives
    // OfferToAcceptPatient|P1|张三|C1|R1|王医生, although its card is stored with trailing blanks and
    // the user name has blanks on both sides.
    void OfferToAcceptPatient(const QString& id, const QString& name, const QString& card, const QString& visit,
                              const QString& user) override
    {
        *calls << QStringList{"OfferToAcceptPatient", id, name, card, visit, user}.join('|');
    }
    void LoadMedicalRecord() override { *calls << "LoadMedicalRecord"; }
    void BuildDiagnosisList() override {}
    void ApplyRecordTemplate() override {}
    void GetHisMrModel(const QString&) override {}
    void GetAllListBox() override {}
    void FormatDrugGrid() override {}
    void FillPharmacyList() override {}
    void ClearDrugGrid() override { *calls << "ClearDrugGrid"; }
    void ResetDrugGrid() override { *calls << "ResetDrugGrid"; }
    void AddDrugRow() override {}
    void DeleteDrugRow() override {}
    void InsertDrugRow() override {}
    void CancelPrescription() override {}
    void SavePrescription(const QString&) override {}
    void LoadHistoryPrescriptions(bool) override {}
    void RefreshHistoryTabs() override {}
    void OpenHistoryResults(int) override {}
    void SelectPhamList(const QString&, const QString&, const QString&, const QString&) override {}
    bool FindSetSamePhamZsd(const QString&) const override { return false; }
    void SelectPhamListFromHis(const QString&, const QString&, const QString&, const QString&) override {}
    void BJxw_RIS(const QString&) override {}
};

// Gives each test a new screen with recording tabs and four visits to open. The settings are
// globals that outlive a test, so SetUp assigns those it needs instead of relying on what an
// earlier test left.
class VisitTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // R1 has padded texts and a patient master row; its card 'C1  ' has to match the master's
        // 'C1', and the two addresses differ so that a test can tell which one is shown. R2 has
        // nulls and no master row, R3 has no patient id, and R4 has a card of blanks.
        run("outpadm",
            "insert into clinic_master (Regist_NO, patient_id, name, sex, age, charge_type, HCard_no, ID_NO, Nation, "
            "Unit, home_address, BirthDay) values "
            "('R1', 'P1', '张三', '男', '30岁', '自费', 'C1  ', ' 110 ', ' 汉 ', ' 一厂 ', '城关', '1996-01-02 00:00:00'),"
            "('R2', 'P2', '李四', '女', '20岁', '医保', 'C2', null, null, null, null, null),"
            "('R3', null, '王五', '男', '5岁', '自费', '', '', '', '', '', null),"
            "('R4', 'P4', '赵六', '女', '40岁', '自费', '  ', '', '', '', '', null);"
            "insert into outp_patient_master (HCard_NO, patient_id, id_no, nation, unit, address, birthday) values "
            "('C1', 'P1', '110', '汉', '一厂', '城关东', '1996-01-02 00:00:00');");
        glbPublic::gOneCardMode = 0;
        glbPublic::gGeneralPracticeMode = false;
        glbPublic::gUserName = " 王医生 ";
        tabFactories().visit = [this](frmCF&) { return std::make_unique<Recorder>(calls); };
        tabFactories().record = [this](frmCF&) { return std::make_unique<Recorder>(calls); };
        tabFactories().prescription = [this](frmCF&) { return std::make_unique<Recorder>(calls); };
        // The screen takes its tab objects from the factories while it is constructed. They must
        // therefore be set before this line, and emptying them afterwards keeps later screens from
        // getting Recorders that write to this fixture's list.
        cf = std::make_unique<frmCF>();
        // The unique_ptr owns the screen. If closing it also deleted it, the pointer would delete
        // it a second time.
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        tabFactories() = {};
        cf->CobChargeType->addItems({"自费", "医保"});
    }
    void TearDown() override
    {
        glbPublic::gOneCardMode = 0;
        CoreTest::TearDown();
    }

    // Declared before the screen, and so destroyed after it: the Recorders point into this list
    // for as long as the screen lives.
    QStringList calls;
    std::unique_ptr<frmCF> cf;
};

}  // namespace

TEST_F(VisitTest, OpensAVisitInOrder)
{
    // These three lines leave traces of earlier work: another tab, two prescription sheets and a
    // record date. Opening a visit has to undo them all, which the checks below see as the clinic
    // tab, a single sheet and an invalid date.
    cf->TabStrWork->setCurrentIndex(frmCF::TabRecord);
    cf->cboCf->addItems({"第1单", "第2单"});
    cf->state().mRecordDate = QDateTime::currentDateTime();
    cf->GetVisitPatient("R1");
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(calls, (QStringList{"LoadPatientDetails", "LoadMedicalRecord",
                                  "OfferToAcceptPatient|P1|张三|C1|R1|王医生", "ResetDrugGrid"}));
    EXPECT_EQ(cf->state().mPatientId, "P1");
    EXPECT_EQ(cf->state().mRegistNo, "R1");
    EXPECT_FALSE(cf->state().mRecordDate.isValid());
    EXPECT_TRUE(cf->VisitOpen());
    struct Shown { QString shown, expected; };
    // The expected texts are trimmed, so ' 汉 ' shows as 汉, and the birthday loses its time of day.
    // The name is checked twice, as the text of its box and as the box's tag.
    const Shown fields[] = {
        {cf->lblVisitNo->text(), "R1"}, {cf->lblPatientId->text(), "P1"}, {cf->lblName->text(), "张三"},
        {cf->lblSex->text(), "男"}, {cf->lblAge->text(), "30岁"}, {cf->lblNation->text(), "汉"},
        {cf->lblUnit->text(), "一厂"}, {cf->lblChargeType->text(), "自费"}, {cf->lblAddress->text(), "城关"},
        {cf->TxtCardNo->text(), "C1"}, {cf->LblIdno->text(), "110"}, {cf->lblBirth->text(), "1996-01-02"},
        {cf->txtName->text(), "张三"}, {Consultation::Tag(cf->txtName), "张三"}, {cf->txtSFZ->text(), "110"},
        {cf->CobChargeType->currentText(), "自费"},
    };
    for (const Shown& f : fields)
        EXPECT_EQ(f.shown, f.expected);
    EXPECT_FALSE(cf->LblNamePy->text().isEmpty());
    EXPECT_EQ(cf->TabStrWork->currentIndex(), frmCF::TabClinic);
    EXPECT_EQ(cf->cboCf->count(), 1);
    EXPECT_EQ(cf->cboCf->currentText(), "第1单");

    // Reopening another visit replaces the panel; nulls show as empty labels.
    calls.clear();
    cf->GetVisitPatient("R2");
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(cf->lblName->text(), "李四");
    EXPECT_EQ(cf->lblNation->text(), "");
    EXPECT_EQ(cf->lblAddress->text(), "");
    EXPECT_EQ(cf->lblBirth->text(), "");
    EXPECT_EQ(cf->CobChargeType->currentText(), "医保");
    EXPECT_EQ(cf->cboCf->count(), 1);
}

// A number that matches no visit clears the drug grid and nothing else: the patient already open
// stays on the screen and in the state, and no message appears.
TEST_F(VisitTest, UnknownNumberKeepsThePatient)
{
    cf->GetVisitPatient("R1");
    calls.clear();
    // The quote marks belong to the number being sought. Pasted into a quoted SQL literal they
    // would end it and make the condition true for any row, so some visit would open; the single
    // ClearDrugGrid call shows that none did.
    cf->GetVisitPatient("R9' or '1'='1");
    EXPECT_EQ(calls, QStringList{"ClearDrugGrid"});
    EXPECT_EQ(cf->lblName->text(), "张三");
    EXPECT_EQ(cf->state().mRegistNo, "R1");
    EXPECT_TRUE(session.messages().isEmpty());
}

// With a null patient id the header is still filled, but the user is told to register the patient
// again, no tab is called and the visit does not count as open.
TEST_F(VisitTest, NoPatientIdShowsThePanelWithoutRecord)
{
    cf->GetVisitPatient("R3");
    ASSERT_EQ(coretest::messageTexts(session), QStringList{"此病人挂号时没有输入病人id，请重新挂号后使用！"});
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(cf->lblName->text(), "王五");
    EXPECT_EQ(cf->lblPatientId->text(), "");
    EXPECT_FALSE(cf->VisitOpen());
}

// With card mode on, the patient comes from the visit joined to the patient master, and
// LoadPatientDetails is no longer among the calls.
TEST_F(VisitTest, CardModeJoinsThePatientMasterAndNeedsACard)
{
    glbPublic::gOneCardMode = 1;
    cf->GetVisitPatient("R1");
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(cf->lblAddress->text(), "城关");  // of duplicate names the visit's own column counts
    EXPECT_EQ(calls, (QStringList{"LoadMedicalRecord", "OfferToAcceptPatient|P1|张三|C1|R1|王医生", "ResetDrugGrid"}));

    // A visit whose card is blanks only: not in the join, so not found.
    calls.clear();
    // The master row has the same blank card as visit R4, so a plain comparison of the two columns
    // would find a match. The visit must be refused all the same.
    run("outpadm", "insert into outp_patient_master (HCard_NO, patient_id) values ('  ', 'P4');");
    cf->GetVisitPatient("R4");
    EXPECT_EQ(coretest::messageTexts(session), QStringList{"病人没有卡号，请重新到挂号室办理就诊卡。"});
    EXPECT_EQ(cf->lblName->text(), "");
    EXPECT_EQ(cf->lblPatientId->text(), "");
    EXPECT_TRUE(cf->state().mRegistNo.isEmpty());
    // After the refusal the state holds the new patient's id but no registration number, while the
    // labels are empty. Code that reads the state cannot take a filled patient id as proof of an
    // open visit.
    EXPECT_EQ(cf->state().mPatientId, "P4");
    EXPECT_TRUE(calls.isEmpty());
}

// The first visit opens normally, so there is a patient on the screen to keep when the second
// look-up fails. The failure gives one message, calls no tab and leaves the first patient's name
// in place.
TEST_F(VisitTest, DatabaseGoneIsReportedOnce)
{
    cf->GetVisitPatient("R1");
    run("outpadm", "drop table clinic_master;");
    calls.clear();
    cf->GetVisitPatient("R2");
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(cf->lblName->text(), "张三");
}

namespace {

// The four codes test both halves of the filter on the start-up list. 11 and 13 have the category
// 医疗类别 and 门诊 in their name; 21 has the category but not the word, and 99 has the word but not the
// category. The list is expected to hold 11 and 13.
struct Insurance : Consultation::InsuranceTab {
    QList<Consultation::InsuranceCode> LoadInsuranceCodeTable() override
    {
        return {{"医疗类别", "11", "普通门诊"}, {"医疗类别", "21", "住院"}, {"医疗类别", "13", "特殊病门诊"},
                {"其他", "99", "门诊"}};
    }
    void FormatInsuranceGrids() override {}
    void cmdClear_Click() override {}
};

}  // namespace

TEST_F(VisitTest, StartUpFollowsTheSwitches)
{
    struct Case {
        const char* dtJk;
        bool ris, pacs, lis, gpReg, healthRoom, secondAudit, autoPrint;
    };
    const QString defaultType = glbPublic::gDefaultPrescType.Name;
    // The first two cases have opposite values for every switch, so a control with a fixed state
    // fails in one of them. The third has all switches off and an empty text for the first
    // setting, which must act like "0".
    const Case cases[] = {
        {"1", true, false, true, false, false, true, false},
        {"0", false, true, false, true, true, false, true},
        {"", false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dtJk);
        using namespace glbPublic;
        gDtJk = QString::fromLatin1(c.dtJk);
        gExamCriticalOn = c.ris;
        gPacsOn = c.pacs;
        gLabCriticalOn = c.lis;
        gGpRegistration = c.gpReg;
        gHealthRoomEdition = c.healthRoom;
        gAutoPrintPresc = c.autoPrint;
        // The audit switch is re-read from the global parameters during the load.
        run("hiscomm", QStringLiteral("update global_parame_setup set parame_value = '%1' where parame_name = '门诊医生站下处方二次审核';")
                           .arg(c.secondAudit ? 1 : 0));
        // The blanks around the name are there to be trimmed: the prescription type box is
        // expected to show 急诊处方 without them.
        gDefaultPrescType.Name = QStringLiteral(" 急诊处方 ");
        tabFactories().insurance = [](frmCF&) { return std::make_unique<Insurance>(); };
        frmCF load;
        tabFactories() = {};
        // The factories are empty again by now, yet the insurance codes still reach the list,
        // because the constructor has already taken the tab object.
        load.Form_Load();
        EXPECT_EQ(load.CmdDtpw->isEnabled(), QString::fromLatin1(c.dtJk) == "1");
        EXPECT_EQ(load.actbar->tool("tbRIS")->isVisible(), c.ris);
        EXPECT_EQ(load.actbar->tool("tbPACS")->isVisible(), c.pacs);
        EXPECT_EQ(load.actbar->tool("tbLIS")->isVisible(), c.lis);
        // The screen is never shown here, and isVisible() is false for any child of an unshown
        // window. isHidden() tells whether the control itself was hidden; the toolbar actions
        // above are not widgets and can be asked directly.
        EXPECT_EQ(!load.CmdRegister->isHidden(), c.gpReg);
        EXPECT_EQ(load.TabStrWork->isTabEnabled(frmCF::TabExam), !c.healthRoom);
        // The laboratory tab loses its caption in this edition, while the examination tab keeps
        // its place and is disabled.
        EXPECT_EQ(load.TabStrWork->tabText(frmCF::TabLab).isEmpty(), c.healthRoom);
        EXPECT_EQ(load.CmdLgbl->isHidden(), c.healthRoom);
        EXPECT_EQ(load.CobChargeType->isEnabled(), !c.healthRoom);
        // Compared with the global and not with the case, since the load may replace the value
        // assigned above.
        EXPECT_EQ(!load.CmdPrnPresc->isHidden(), glbPublic::gAutoPrintPresc);  // re-read at load
        EXPECT_EQ(glbPublic::gPrescSecondAudit, c.secondAudit);
        EXPECT_EQ(load.cmdChkPresc->isEnabled(), c.secondAudit);
        EXPECT_EQ(load.cmdSecChk->isEnabled(), glbPublic::gPrescSecondAudit);

        // What does not depend on a switch.
        EXPECT_TRUE(load.OptFz->value());
        EXPECT_TRUE(load.vsFcClinic->isHidden());  // no debug marker file
        for (QWidget* w : std::initializer_list<QWidget*>{load.CmdChiPresc, load.CmdAddPresc, load.CmdAddPreRow,
                                                          load.CmdPreDel, load.CmdAddClinic, load.CmdCliDel,
                                                          load.CmdSelAllCli, load.CmdDeSelCli, load.CmdSaveLab})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        for (auto* picker : {load.CobDiagCF, load.CobDiagZL, load.CobPart})
            EXPECT_TRUE(picker->NoMustWriteOther());
        EXPECT_EQ(load.TabStrWork->currentIndex(), frmCF::TabClinic);
        EXPECT_EQ(load.cboCf->currentText(), "第1单");
        EXPECT_EQ(load.txtLLCs->text(), "1");
        EXPECT_FALSE(load.txtLLCs->isEnabled());
        EXPECT_EQ(load.ChkLLxm->value(), 0);
        EXPECT_EQ(load.TxtLabDate->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        EXPECT_EQ(load.state().mCurrentRow, 0);
        EXPECT_EQ(load.CobPrescType->currentText(), "急诊处方");
        // The grid layouts are set.
        EXPECT_EQ(load.vsFgPhamhis->cols(), 38);
        EXPECT_EQ(load.vsXYZD->cols(), 3);
        EXPECT_EQ(load.vsFcClinicS->cols(), 23);
        EXPECT_EQ(load.vsLSJY->cols(), 11);

        QStringList ylb;
        for (int i = 0; i < load.comYLLB->count(); ++i)
            ylb << load.comYLLB->itemText(i);
        // The list starts with a blank entry, so that no category need be chosen, and then shows
        // code and name joined by a bar.
        EXPECT_EQ(ylb, (QStringList{"", "11|普通门诊", "13|特殊病门诊"}));
        // One blank entry and 21 diseases, at indexes 0 to 21.
        ASSERT_EQ(load.comMBLB->count(), 22);
        EXPECT_EQ(load.comMBLB->itemText(0), "");
        EXPECT_EQ(load.comMBLB->itemText(1), "D01|癫痫");
        EXPECT_EQ(load.comMBLB->itemText(3), "G01|高血压病II期(含II期)");
        EXPECT_EQ(load.comMBLB->itemText(21), "JMDB04|器官移植(居民)");
    }
    // The prescription table has its diagnosis column.
    platform::data::Connection c;
    c.openFolder(platform::data::defaultDataFolder());
    EXPECT_NO_THROW(c.execute(u"select diag from outpdoctor.dbo.presc_master"));
    // Puts back globals that SetUp does not assign, so that later tests do not start in the last
    // case's edition or with its prescription type.
    glbPublic::gHealthRoomEdition = glbPublic::gGpRegistration = false;
    glbPublic::gDefaultPrescType.Name = defaultType;
}

// Dropping one table makes part of the start-up fail. The errors must be reported without ending
// Form_Load, so the disease list and the count box are still filled.
TEST_F(VisitTest, StartUpWithTheDatabaseGoneReportsAndGoesOn)
{
    platform::testing::runOn(folder, "outpdoctor", "drop table presc_master;");
    frmCF load;
    load.Form_Load();
    EXPECT_FALSE(session.messages().isEmpty());
    EXPECT_EQ(load.comMBLB->count(), 22);
    EXPECT_EQ(load.txtLLCs->text(), "1");
}

// In general practice mode the allergies and the history come from the patient master row of the
// visit's card, whether or not the visit itself was read through that join.
TEST_F(VisitTest, GeneralPracticeShowsTheCardPatientsAllergiesInEitherCardMode)
{
    run("outpadm", "update outp_patient_master set Gms = ' 青霉素 ', JWS = '高血压' where HCard_NO = 'C1';");
    glbPublic::gGeneralPracticeMode = true;
    struct Case {
        float cardMode;
        const char* visit;
        const char* allergies;
        const char* history;
        const char* followUp;
    } cases[] = {
        {0, "R1", "青霉素", "高血压", "OfferFollowUpRecords(C1)"},
        {0, "R2", "", "", "OfferFollowUpRecords(C2)"},  // a card without its patient row
        {1, "R1", "青霉素", "高血压", "OfferFollowUpRecords(C1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.visit) + " card mode " + std::to_string(int(c.cardMode)));
        glbPublic::gOneCardMode = c.cardMode;
        // Text from a previous patient must not survive. For R2, whose card C2 has no master row,
        // both boxes have to end up empty, not merely be left alone.
        cf->txtGmS->setText("left over");
        cf->txtJws->setText("left over");
        calls.clear();
        cf->GetVisitPatient(c.visit);
        EXPECT_TRUE(session.messages().isEmpty()) << coretest::messageTexts(session).join(u'|').toStdString();
        EXPECT_EQ(cf->txtGmS->text(), QString::fromUtf8(c.allergies));
        EXPECT_EQ(cf->txtJws->text(), QString::fromUtf8(c.history));
        // Looks for the one call and not for the whole list, because the other calls differ
        // between the card modes.
        EXPECT_TRUE(calls.contains(QString::fromUtf8(c.followUp))) << calls.join(u'|').toStdString();
        EXPECT_EQ(cf->state().mRegistNo, QString::fromUtf8(c.visit));
    }
}
