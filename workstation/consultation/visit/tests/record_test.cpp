// Loading and saving the visit's record, and copying a past record or a template in.
#include "platform/testing/readback.h"
#include "visitfixture.h"

#include "platform/desktop/tabstrip.h"
#include "platform/seams/seams.h"
#include "workstation/shell/forms.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTest>

using namespace visittest;

namespace {

// Inserts a record row with the given columns (text values) for visit and doctor.
QString recordInsert(const QString& regist, const QString& doctor, int visitId,
                     const QList<std::pair<QString, QString>>& columns)
{
    // Column names and values grow in step, so the nth name belongs to the nth value. The patient
    // is fixed to P1, which is why the tests open their visits for P1.
    QStringList names{"Patient_ID", "visit_id", "regist_no", "Doctor"};
    QStringList values{"'P1'", QString::number(visitId), '\'' + regist + '\'', '\'' + doctor + '\''};
    for (const auto& [c, v] : columns) {
        names << c;
        // The text NULL goes in unquoted as an SQL null. Other values are quoted with inner quotes
        // doubled, so it's becomes 'it''s'.
        values << (v == "NULL" ? v : '\'' + QString(v).replace('\'', "''") + '\'');
    }
    // The closing semicolon lets callers join several inserts with + and pass them to one run
    // call.
    return "insert into outp_med_rec (" + names.join(',') + ") values (" + values.join(',') + ");";
}

}  // namespace

// Three records compete for visit R1: visit_id 1 and 3 of the same doctor and visit_id 5 of
// another. The load has to take 3, the highest of its own doctor, and close the gaps between the
// filled slots in the grid.
TEST_F(VisitTabs, LoadsTheNewestRecordOfVisitAndDoctorWithSlotsCompacted)
{
    run("outpdoctor",
        recordInsert("R1", "王医生", 1, {{"diagnosis", "旧"}}) +
            recordInsert("R1", "王医生", 3,
                         {{"diagnosis", "高血压"}, {"diagnosis_code", "I10"}, {"diagnosis_code2", "I10.X00"},
                          {"diagnos1", "  "}, {"diag_code1", "x"}, {"diagnos2", " 胃炎 "}, {"diag_codet1", " K29 "},
                          {"diag_codet2", "K29.500"}, {"diagnos3", "咳嗽"}, {"diag_code3", "R05"}, {"diagnos9", "头痛"},
                          {"diag_code9", "R51"}, {"patient_talk", " 头晕 "}, {"dispose", " 休息 "}, {"memo", " 备 "},
                          {"fbrq", "2026-01-05 00:00:00"}, {"hunys", "已婚"}, {"xy", "120/80"}, {"fzbz", "0"},
                          {"cn_diag", "头痛"}, {"cn_diagcode", "BNX010"}, {"jws", "NULL"}}) +
            recordInsert("R1", "李医生", 5, {{"diagnosis", "别人的"}}));
    openVisit("R1", "P1");
    cf->TxtGxy->setText("150");
    record->LoadMedicalRecord();

    // The database assigns mr_id, so the expected value is read back rather than written into the
    // test.
    const QString id = one("select mr_id from outpdoctor..outp_med_rec where visit_id = 3");
    EXPECT_EQ(cf->state().mMrId, id.toInt());
    EXPECT_EQ(cf->lblMrNo->text(), id);
    EXPECT_EQ(cf->lblDiagnosis->text(), "高血压");
    EXPECT_EQ(Consultation::Tag(cf->lblDiagnosis), "I10");
    EXPECT_EQ(cf->lblDiagnosis->toolTip(), "I10.X00");
    // The diagnosis column gives row 1. Slot 1 holds only spaces and is skipped together with its
    // code x, so slots 2, 3 and 9 move up to rows 2, 3 and 4. Slot 2 keeps its codes in
    // diag_codet1 and diag_codet2, not in a diag_code2 column.
    EXPECT_EQ(gridRows(cf->vsXYZD), (QStringList{"1|高血压|I10", "2|胃炎|K29", "3|咳嗽|R05", "4|头痛|R51"}));
    EXPECT_EQ(pickerItems(*cf), (QStringList{"高血压", "胃炎", "咳嗽", "头痛"}));
    EXPECT_EQ(cf->txtPatientTalk->text(), " 头晕 ");  // as stored
    EXPECT_EQ(cf->txtDispose->text(), "休息");        // trimmed
    EXPECT_EQ(cf->txtMemo->text(), " 备 ");
    // The boxes count one higher than the columns: diagnos2 is shown in txtDiag3 and diagnos1 in
    // TxtDiag2. Unlike the grid, the boxes are not compacted, so the blank diagnos1 leaves
    // TxtDiag2 empty.
    EXPECT_EQ(cf->txtDiag3->text(), "胃炎");
    EXPECT_EQ(Consultation::Tag(cf->txtDiag3), "K29");
    EXPECT_EQ(cf->txtDiag3->toolTip(), "K29.500");
    EXPECT_EQ(cf->TxtDiag2->text(), "");
    EXPECT_EQ(cf->txtJws->text(), "");  // Null
    EXPECT_EQ(cf->CobHy->currentText(), "已婚");
    EXPECT_EQ(cf->txtCnDiag->text(), "头痛");
    EXPECT_EQ(Consultation::Tag(cf->txtCnDiag), "BNX010");
    EXPECT_EQ(cf->DtFbrq->value().date(), QDate(2026, 1, 5));
    // the record's blood pressure and first visit, not what the boxes held
    EXPECT_EQ(cf->TxtGxy->text(), "120");
    // The xy column holds both pressures as one text, split at the slash: 120/80 gives 120 and 80.
    EXPECT_EQ(cf->TxtDxy->text(), "80");
    // A stored fzbz of 0 selects OptCz; the save tests below show 0 written for OptCz and 1 for
    // OptFz.
    EXPECT_TRUE(cf->OptCz->value());
    EXPECT_FALSE(cf->OptFz->value());
}

// Two ways of having no record are tried: R1, recorded only by another doctor, and an empty
// registration number. A stored record with an empty number exists for this doctor, so a plain
// match on the number would wrongly load it.
TEST_F(VisitTabs, AVisitWithoutARecordOfThisDoctorEmptiesTheTab)
{
    run("outpdoctor", recordInsert("R1", "李医生", 1, {{"diagnosis", "别人的"}}) +
                          recordInsert("", "王医生", 2, {{"diagnosis", "无挂号的"}}));
    // Empty slot 1 still gives row 1.
    run("outpdoctor", recordInsert("R2", "王医生", 3, {{"diagnosis", "NULL"}, {"diagnos1", "二"}}));
    // R2 is loaded first so that the grid has two rows which the next load must remove.
    openVisit("R2", "P1");
    record->LoadMedicalRecord();
    EXPECT_EQ(gridRows(cf->vsXYZD), (QStringList{"1||", "2|二|"}));
    EXPECT_EQ(cf->TxtGxy->text(), "");

    // The fields are filled again in each round, so the second number is not tested on a tab that
    // the first one already emptied.
    for (const QString& regist : {QStringLiteral("R1"), QString()}) {
        SCOPED_TRACE(regist.toStdString());
        cf->txtPatientTalk->setText("上一位");
        cf->TxtGxy->setText("130");
        cf->TxtDxy->setText("90");
        cf->OptCz->setValue(true);
        Consultation::setTag(cf->txtDiagnosis, "X");
        cf->txtDiagnosis->setText("上一位的诊断");
        cf->CobDiagCF->setText("上一位的诊断");
        cf->DtFbrq->setValue(QDate(2020, 1, 1));
        openVisit(regist, "P1");
        record->LoadMedicalRecord();
        EXPECT_EQ(cf->state().mMrId, 0);
        // One row is the header alone.
        EXPECT_EQ(cf->vsXYZD->rows(), 1);
        for (QLineEdit* e : {cf->txtPatientTalk, cf->txtDiagnosis, cf->TxtGxy, cf->TxtDxy})
            EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
        EXPECT_EQ(Consultation::Tag(cf->txtDiagnosis), "");
        EXPECT_EQ(cf->lblDiagnosis->text(), "");
        EXPECT_EQ(cf->lblMrNo->text(), "");
        EXPECT_EQ(cf->CobDiagCF->Text(), "");
        EXPECT_TRUE(pickerItems(*cf).isEmpty());
        // Without diagnoses the list still holds one empty string, whereas the picker shows no
        // item at all.
        EXPECT_EQ(cf->state().mDiagnosisList, QStringList{""});
        EXPECT_EQ(cf->DtFbrq->value().date(), QDate::currentDate());
        EXPECT_TRUE(cf->OptFz->value());
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

namespace {

// One case of the save checks. With open set, visit R1 of patient P1 is opened; otherwise the
// start of the name decides whether a patient is opened without a registration number. An empty
// focus means that the focus is not checked.
struct SaveCheck {
    const char* name;
    bool open;
    const char* gxy;
    const char* dxy;
    // Rows in the form name|code, as setGrid takes them; an empty list leaves no diagnosis row.
    QStringList grid;
    const char* message;  // "" when the save goes through
    const char* focus;
};

}  // namespace

TEST_F(VisitTabs, SaveChecksStopWithTheirMessageAndWriteNothing)
{
    // Blank text counts as missing: a single space as systolic value stops the save, and so does a
    // first row with a code but a blank name, even when the second row is filled. Pressure may be
    // left out only as a pair.
    const SaveCheck cases[] = {
        {"no visit", false, "", "", {"感冒|"}, "请选择病人，或者刷卡！", ""},
        {"a patient without registration number", false, "", "", {"感冒|"}, "请选择病人，或者刷卡！", ""},
        {"half pressure, diastolic only", true, " ", "80", {"感冒|"}, "请填写收缩压值！", "TxtGxy"},
        {"half pressure, systolic only", true, "120", "", {"感冒|"}, "请填写舒张压值！", "TxtDxy"},
        {"no grid row", true, "", "", {}, "请至少填写一个西医诊断！", ""},
        {"empty first row", true, "", "", {" |x", "咳嗽|"}, "请填写初步诊断！", ""},
        {"both pressures empty", true, "", "", {"感冒|"}, "", ""},
    };
    for (const SaveCheck& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new screen so that no text or record id carries over. The tab belongs
        // to the screen, so its pointer has to be fetched again right after.
        cf = makeScreen();
        record = static_cast<Consultation::MedicalRecordTab*>(cf->recordTab());
        run("outpdoctor", "delete from outp_med_rec;");
        session.clearRecords();
        // The name prefix tells the two closed cases apart: nothing opened at all, or patient P1
        // with an empty registration number. Both must give the same message.
        if (c.open)
            openVisit("R1", "P1");
        else if (QByteArray(c.name).startsWith("a patient"))
            openVisit("", "P1");
        cf->txtPatientTalk->setText("头晕");
        cf->TxtGxy->setText(c.gxy);
        cf->TxtDxy->setText(c.dxy);
        setGrid(c.grid);
        // QApplication::focusWidget gives a widget only while a window of the program is active,
        // so the screen is shown and activated before the save moves the focus.
        cf->show();
        cf->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(cf.get()));
        record->cmdAddMR_Click();
        if (*c.message) {
            EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(one("select count(*) from outpdoctor..outp_med_rec"), "0");
            EXPECT_EQ(cf->TxtGxy->text(), QString::fromUtf8(c.gxy));  // nothing typed is lost
            EXPECT_EQ(cf->txtPatientTalk->text(), "头晕");
            if (*c.focus) {
                EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                          QString::fromLatin1(c.focus));
            }
        } else {
            EXPECT_EQ(texts(), QStringList{"添加病例门诊成功！"});
            // With both pressures empty the column stays empty instead of holding a lone slash.
            EXPECT_EQ(one("select xy from outpdoctor..outp_med_rec"), "");
        }
        cf->hide();
    }
}

// The first save runs with no record id and inserts; it leaves the new id in mMrId, and the second
// save uses that to update the same row. The texts carry spaces and a quote to show which fields
// are trimmed and that quotes survive.
TEST_F(VisitTabs, FirstSaveAddsLaterSavesUpdateTheSameRecord)
{
    openVisit(" R1 ", "P1");
    cf->txtPatientTalk->setText(" 头晕 it's ");
    cf->txtMemo->setText("  备注");
    cf->txtJws->setText(" 既往 ");
    cf->TxtGxy->setText("120");
    cf->TxtDxy->setText("80");
    cf->OptCz->setValue(true);
    cf->txtDiagnosis->setText("高血压");
    Consultation::setTag(cf->txtDiagnosis, "I10");
    cf->txtDiagnosis->setToolTip("I10.X00");
    cf->txtDiag3->setText("胃炎");
    Consultation::setTag(cf->txtDiag3, "K29.5");
    // The blank middle row is dropped by the save, so 咳嗽 moves up into diagnos1. The grid then has
    // no third diagnosis, and diagnos2 is filled from txtDiag3 instead.
    setGrid({"高血压 |I10", " |", "咳嗽|R05"});
    cf->state().mFromTemplate = true;
    record->cmdAddMR_Click();

    EXPECT_EQ(texts(), QStringList{"添加病例门诊成功！"});
    const QString id = one("select mr_id from outpdoctor..outp_med_rec");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(cf->state().mMrId, id.toInt());
    EXPECT_TRUE(cf->state().mRecordDate.isValid());
    // A successful save ends the template mark; a save that changes no row keeps it, as a later
    // test shows.
    EXPECT_FALSE(cf->state().mFromTemplate);
    EXPECT_EQ(cf->lblDiagnosis->text(), "高血压 ");  // untrimmed from row 1
    // Removing the blank row does not renumber the rest, so the second remaining row still shows
    // 3.
    EXPECT_EQ(gridRows(cf->vsXYZD), (QStringList{"1|高血压 |I10", "3|咳嗽|R05"}));  // the empty row removed
    EXPECT_EQ(pickerItems(*cf), (QStringList{"高血压 ", "咳嗽"}));
    // On insert the registration number, complaint, memo and diagnosis are trimmed, while jws
    // keeps its spaces. The second code of the main diagnosis comes from the tooltip of
    // txtDiagnosis, since the grid rows here give only a name and one code.
    EXPECT_EQ(rows("select Patient_ID, regist_no, visit_id, Doctor, dept_code, patient_talk, memo, jws, xy, fzbz, "
                   "diagnosis, diagnosis_code, diagnosis_code2, diagnos1, diag_code1, diagnos2, diag_codet1, diagnos3, "
                   "diag_code3, other from outpdoctor..outp_med_rec"),
              (QList<QStringList>{{"P1", "R1", "1", "王医生", "0101", "头晕 it's", "备注", " 既往 ", "120/80", "0",
                                   "高血压", "I10", "I10.X00", "咳嗽", "R05", "胃炎", "K29.5", "", "", ""}}));

    // The second save updates: the memo as typed, the slots from the grid.
    cf->txtMemo->setText("  备注");
    cf->OptFz->setValue(true);
    setGrid({"感冒|J06.9"});
    session.clearRecords();
    record->cmdAddMR_Click();
    EXPECT_EQ(texts(), QStringList{"添加病例门诊成功！"});
    EXPECT_EQ(cf->state().mMrId, id.toInt());
    // The expected list has a single row with the first id, which shows that the second save
    // inserted nothing. Here the memo keeps its leading spaces, unlike on the insert.
    EXPECT_EQ(rows("select mr_id, memo, fzbz, diagnosis, diagnosis_code, diagnos1, diagnos2, diag_codet1 from "
                   "outpdoctor..outp_med_rec"),
              (QList<QStringList>{{id, "  备注", "1", "感冒", "J06.9", "", "胃炎", "K29.5"}}));
}

// A shorter grid must clear the columns that a longer one filled before, or dropped diagnoses
// would come back with the next load.
TEST_F(VisitTabs, FewerDiagnosesEmptyTheLaterSlotsAndReloadAsSaved)
{
    openVisit("R1", "P1");
    cf->txtDiag3->setText("胃炎");
    Consultation::setTag(cf->txtDiag3, "K29.5");
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("诊断%1|C%1").arg(i);
    setGrid(ten);
    record->cmdAddMR_Click();
    // Grid row 1 goes to the diagnosis column and rows 2 to 10 to diagnos1 to diagnos9, so row 10
    // ends in slot 9.
    EXPECT_EQ(one("select diagnos9 || diag_code9 from outpdoctor..outp_med_rec"), "诊断10C10");
    setGrid({"诊断1|C1", "诊断2|C2"});
    record->cmdAddMR_Click();
    // Two grid rows fill diagnosis and diagnos1. Slot 2 takes the text of txtDiag3, and the later
    // slots become empty.
    EXPECT_EQ(rows("select diagnos1, diagnos2, diag_codet1, diagnos3, diag_code3, diagnos9 from outpdoctor..outp_med_rec"),
              (QList<QStringList>{{"诊断2", "胃炎", "K29.5", "", "", ""}}));
    record->LoadMedicalRecord();
    // The reload gives three rows although the grid had two, because the box's diagnosis was
    // stored in slot 2.
    EXPECT_EQ(gridRows(cf->vsXYZD), (QStringList{"1|诊断1|C1", "2|诊断2|C2", "3|胃炎|K29.5"}));
}

TEST_F(VisitTabs, RecordAndSlotsAreOneTransaction)
{
    // The slots' update fails after the row was inserted: nothing stays.
    run("outpdoctor", "CREATE TRIGGER refuse_slot BEFORE UPDATE OF diagnos9 ON outp_med_rec WHEN NEW.diagnos9 = 'X' "
                      "BEGIN SELECT RAISE(ABORT, 'slot refused'); END;");
    openVisit("R1", "P1");
    QStringList ten;
    for (int i = 1; i <= 9; ++i)
        ten << QStringLiteral("诊断%1|C%1").arg(i);
    // X is the tenth row and so lands in diagnos9, the one value the trigger refuses. The failure
    // therefore comes in the slots' update, after the insert.
    setGrid(ten << "X|");
    record->cmdAddMR_Click();
    EXPECT_EQ(one("select count(*) from outpdoctor..outp_med_rec"), "0");
    // The id must stay 0 after the rollback; otherwise the next save would try to update a row
    // that does not exist.
    EXPECT_EQ(cf->state().mMrId, 0);
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_FALSE(texts().contains("添加病例门诊成功！"));
    EXPECT_EQ(cf->vsXYZD->rows(), 11);  // nothing typed is lost
}

// A record id is set for which the table has no row. The update then runs without an SQL error but
// touches nothing, and the save has to report that instead of success.
TEST_F(VisitTabs, AnUpdateThatChangesNoRowSaysSo)
{
    openVisit("R1", "P1");
    setGrid({"感冒|"});
    cf->state().mMrId = 4711;  // deleted meanwhile
    cf->state().mFromTemplate = true;
    record->cmdAddMR_Click();
    EXPECT_EQ(texts(), QStringList{"病历没有保存！"});
    EXPECT_TRUE(cf->state().mFromTemplate);
}

// The copy looks at the patient alone, so a record of another doctor and another visit counts. It
// fills the boxes but leaves the grid, the date, the blood pressure and the record id as they
// were.
TEST_F(VisitTabs, LastRecordOfThePatientIsCopiedWithoutTheGrid)
{
    record->GetHisMrModel("P1");
    EXPECT_FALSE(cf->state().mFromTemplate);
    // The record to be taken has the higher visit_id but is inserted first and has the lower
    // registration number, so neither insertion order nor that number can pick it by accident.
    run("outpdoctor", recordInsert("R0", "李医生", 2, {{"patient_talk", "新"}, {"diagnosis", "胃炎"},
                                                        {"diagnosis_code", "K29"}, {"diagnos1", "二"},
                                                        {"diag_code1", "c2"}, {"hunys", "丧偶"}, {"xy", "1/2"}}) +
                          recordInsert("R9", "王医生", 1, {{"patient_talk", "旧"}}));
    setGrid({"保留|K"});
    cf->DtFbrq->setValue(QDate(2020, 2, 2));
    cf->txtPatientTalk->setText("已写的");
    record->GetHisMrModel(" P1 ");
    EXPECT_TRUE(cf->state().mFromTemplate);
    EXPECT_EQ(cf->txtPatientTalk->text(), "新");
    EXPECT_EQ(cf->txtDiagnosis->text(), "胃炎");
    EXPECT_EQ(Consultation::Tag(cf->txtDiagnosis), "K29");
    EXPECT_EQ(cf->TxtDiag2->text(), "二");
    EXPECT_EQ(Consultation::Tag(cf->TxtDiag2), "c2");
    EXPECT_EQ(cf->CobHy->currentText(), "丧偶");
    EXPECT_EQ(gridRows(cf->vsXYZD), QStringList{"1|保留|K"});
    EXPECT_EQ(cf->DtFbrq->value().date(), QDate(2020, 2, 2));
    EXPECT_EQ(cf->TxtGxy->text(), "");
    // With the id still 0, the next save adds a record for the open visit rather than changing the
    // past one.
    EXPECT_EQ(cf->state().mMrId, 0);

    record->GetHisMrModel("P9");  // none: nothing changes but the mark
    EXPECT_FALSE(cf->state().mFromTemplate);
    EXPECT_EQ(cf->txtPatientTalk->text(), "新");
}

TEST_F(VisitTabs, APastRecordChosenInTheListIsCopiedByItsId)
{
    run("outpdoctor", recordInsert("R0", "李医生", 2, {{"patient_talk", "新"}, {"diagnosis", "胃炎"}}) +
                          recordInsert("R9", "王医生", 1, {{"patient_talk", "旧"}, {"diagnosis", "感冒"}}));
    // The older record is chosen on purpose: copying the patient's newest, as GetHisMrModel does,
    // would give 新 and fail the test.
    const qint32 older = platform::testing::one("select mr_id from outpdoctor..outp_med_rec where patient_talk = '旧'").toInt();
    // An empty query result converts to 0, so this stops the test before it copies by a
    // meaningless id.
    ASSERT_GT(older, 0);
    record->TakeOverRecord(older);
    EXPECT_TRUE(cf->state().mFromTemplate);
    EXPECT_EQ(cf->txtPatientTalk->text(), "旧");
    EXPECT_EQ(cf->txtDiagnosis->text(), "感冒");
    // The offset lies well beyond the ids of the two inserted rows, so the selection comes back
    // empty.
    record->TakeOverRecord(older + 1000);  // gone: nothing changes but the mark
    EXPECT_FALSE(cf->state().mFromTemplate);
    EXPECT_EQ(cf->txtPatientTalk->text(), "旧");
}

namespace {

// The record-template picker as its window offers it: the templates listed, Enter takes the
// current one, Esc takes none.
class TemplatePicker : public QDialog, public Consultation::frmMrInput {
public:
    TemplatePicker()
    {
        setObjectName("frmMrInput");
        list = new QListWidget(this);
        ++made;
    }
    ~TemplatePicker() override { ++unloaded; }
    void GetAllMrModel() override
    {
        // Each entry is the id, a space and the name, such as "8 胃"; the Enter key reads the id
        // back from the part before the first space.
        for (const QStringList& r : rows("select model_id, model_name from outpdoctor..outp_mr_model order by model_id"))
            list->addItem(r[0] + ' ' + r[1]);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // OK and MRid are set before accept ends the dialog, so the result is complete when the
        // caller reads it. Without a current entry Enter falls through to the usual dialog
        // handling.
        if (e->key() == Qt::Key_Return && list->currentItem()) {
            OK = true;
            MRid = list->currentItem()->text().section(' ', 0, 0).toInt();
            accept();
            return;
        }
        // Only the result is cleared here; the base class call below closes the dialog as
        // rejected.
        if (e->key() == Qt::Key_Escape) {
            OK = false;
            MRid = 0;
        }
        QDialog::keyPressEvent(e);
    }
    QListWidget* list;
    // Static counters outlive the single pickers, so the test can compare how many were built and
    // destroyed.
    static inline int made = 0, unloaded = 0;
};

}  // namespace

TEST_F(VisitTabs, TemplatesAreCopiedFromThePicker)
{
    Forms::registerForm("frmMrInput", [] { return new TemplatePicker; });
    run("outpdoctor", "insert into outp_mr_model (model_id, model_name, patiend_talk, diagnosis, diagnosis_code, memo) "
                      "values (7, '感冒', '咽痛', '急性上呼吸道感染', 'J06.9', '多饮水'), (8, '胃', '胃痛', '胃炎', 'K29', '');");
    // Prepares the answer for the next dialog. The number is a list index, not a count of key
    // presses, and is captured by value because the answer runs after this lambda has returned.
    auto choose = [&](int downs) {
        session.answerModal([downs](QDialog* d) {
            auto* picker = static_cast<TemplatePicker*>(d);
            picker->list->setCurrentRow(downs);
            QTest::keyClick(d, Qt::Key_Return);
            return d->result();
        });
    };
    // The picker lists by model_id, 7 and then 8, so index 1 is the template 胃.
    choose(1);
    record->ApplyRecordTemplate();
    EXPECT_TRUE(cf->state().mFromTemplate);
    EXPECT_EQ(cf->txtPatientTalk->text(), "胃痛");
    EXPECT_EQ(cf->txtDiagnosis->text(), "胃炎");

    // Esc: nothing changes, the mark keeps its value.
    session.answerModal([](QDialog* d) {
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    record->ApplyRecordTemplate();
    EXPECT_TRUE(cf->state().mFromTemplate);
    EXPECT_EQ(cf->txtPatientTalk->text(), "胃痛");

    choose(0);
    record->ApplyRecordTemplate();
    EXPECT_EQ(cf->txtPatientTalk->text(), "咽痛");
    EXPECT_EQ(cf->txtMemo->text(), "多饮水");
    EXPECT_EQ(Consultation::Tag(cf->txtDiagnosis), "J06.9");

    // Deleted between listing and choosing.
    session.answerModal([this](QDialog* d) {
        // The picker has already listed its entries, so index 1 still offers template 8 although
        // its row is now gone. The copy finds nothing: the texts stay and the mark is cleared,
        // whereas Esc leaves the mark alone.
        run("outpdoctor", "delete from outp_mr_model where model_id = 8;");
        static_cast<TemplatePicker*>(d)->list->setCurrentRow(1);
        QTest::keyClick(d, Qt::Key_Return);
        return d->result();
    });
    record->ApplyRecordTemplate();
    EXPECT_FALSE(cf->state().mFromTemplate);
    EXPECT_EQ(cf->txtPatientTalk->text(), "咽痛");
    // One picker for each of the four ApplyRecordTemplate calls, including the cancelled one and
    // the one whose template was deleted.
    EXPECT_EQ(TemplatePicker::made, 4);
    EXPECT_EQ(TemplatePicker::unloaded, 4);  // every picker unloaded
    EXPECT_TRUE(session.messages().isEmpty());
    // The registration is made outside the fixture's screen, so the factory is replaced by an
    // empty one at the end.
    Forms::registerForm("frmMrInput", {});
}

TEST_F(VisitTabs, ChargeTypeListComesFromTheDictionary)
{
    // An entry present beforehand shows that the list is replaced and not appended to.
    cf->CobChargeType->addItem("旧");
    record->GetAllListBox();
    QStringList items;
    for (int i = 0; i < cf->CobChargeType->count(); ++i)
        items << cf->CobChargeType->itemText(i);
    EXPECT_EQ(items, (QStringList{"自费", "医保", "公费"}));
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(VisitTabs, BloodPressureBoxesTakeDigitsAndOnePoint)
{
    // The letter is dropped, the first point accepted and the second refused, while the digits
    // after it still go in: 12, then 12.3, then 12.34.
    QTest::keyClicks(cf->TxtGxy, "12a.3.4");
    EXPECT_EQ(cf->TxtGxy->text(), "12.34");
    // The key filter must let editing keys through as well as digits.
    QTest::keyClick(cf->TxtGxy, Qt::Key_Backspace);
    EXPECT_EQ(cf->TxtGxy->text(), "12.3");
    // Minus sign and space are refused, so only 8 and 0 arrive.
    QTest::keyClicks(cf->TxtDxy, "-8 0");
    EXPECT_EQ(cf->TxtDxy->text(), "80");
}

// After the copy mMrId still names the record of R1 while the open visit is R2. The save must
// notice that the id belongs to another visit and insert, or the text for R2 would overwrite the
// record of R1.
TEST_F(VisitTabs, ACopyKeptAcrossACardLookUpIsSavedForTheNewVisit)
{
    run("outpdoctor", recordInsert("R1", "王医生", 1, {{"diagnosis", "甲的"}, {"patient_talk", "甲的"}}));
    openVisit("R1", "P1");
    record->LoadMedicalRecord();
    ASSERT_GT(cf->state().mMrId, 0);
    const int first = cf->state().mMrId;
    record->GetHisMrModel("P1");  // the tab now holds a copy, which the look-up leaves alone
    openVisit("R2", "P1");        // the card look-up opened the next visit without a reload
    cf->txtPatientTalk->setText("乙的");
    record->cmdAddMR_Click();
    EXPECT_EQ(texts(), QStringList{"添加病例门诊成功！"});
    EXPECT_NE(cf->state().mMrId, first);
    EXPECT_EQ(rows("select regist_no, patient_talk from outpdoctor..outp_med_rec order by mr_id"),
              (QList<QStringList>{{"R1", "甲的"}, {"R2", "乙的"}}));
}

TEST_F(VisitTabs, ADoubleClickOrAKeyWhileTheSaveRunsSavesOnce)
{
    cf->show();
    cf->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cf.get()));
    // The save button can be clicked only while its tab page is in front.
    cf->TabStrWork->setCurrentIndex(frmCF::TabRecord);
    ASSERT_TRUE(cf->cmdAddMR->isVisible());
    openVisit("R1", "P1");
    cf->txtPatientTalk->setText("头晕");
    setGrid({"高血压|I10"});
    // a double click (two clicks as fast as a hand makes them): the second saves the same
    // record again, never a second one
    QTest::mouseClick(cf->cmdAddMR, Qt::LeftButton);
    // The first click has run its whole save by the time this one is sent, so this save finds the
    // new record id and updates.
    QTest::mouseClick(cf->cmdAddMR, Qt::LeftButton);
    EXPECT_EQ(texts(), (QStringList{"添加病例门诊成功！", "添加病例门诊成功！"}));
    EXPECT_EQ(one("select count(*) from outpdoctor..outp_med_rec"), "1");

    // while the save's message is up the doctor clicks 保存病历 again and presses its keys
    session.clearRecords();
    int answered = 0;
    // This answer runs while the message is up, inside the click handler that is still saving. The
    // click, the space key on the focused button and Alt+S would each start a nested save if the
    // saving_ flag did not turn them away.
    session.answerMessage([&](const platform::seams::MessageRecord&) {
        ++answered;
        QTest::mouseClick(cf->cmdAddMR, Qt::LeftButton);
        cf->cmdAddMR->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(cf.get(), Qt::Key_S, Qt::AltModifier);
        return int(platform::seams::vbOK);
    });
    QTest::mouseClick(cf->cmdAddMR, Qt::LeftButton);
    // A nested save that went through would have shown a further message, so one answer and one
    // text show that the three attempts did nothing.
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(texts(), QStringList{"添加病例门诊成功！"});
    EXPECT_EQ(one("select count(*) from outpdoctor..outp_med_rec"), "1");
}
