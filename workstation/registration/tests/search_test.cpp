// The patient search offscreen on a real patient index: the grid, the conditions and their
// checks, the query, choosing a row, the name/pinyin prompts and the look-ups.
#include "deskfixture.h"

#include "workstation/registration/frmaddunit.h"
#include "workstation/registration/frmmzpatientquery.h"
#include "workstation/registration/frmregister.h"

namespace {

using namespace desktest;

// Three patients cover the awkward cases: two names sharing the beginning 张三, a sex stored as 其他
// while the list offers 其它, and a name with an apostrophe and no birth date.
class SearchTest : public DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        person("1", "K1", "1", "1990-06-01 00:00:00", QStringLiteral("张三"), QStringLiteral("男"));
        person("2", "K2", "1", "2001-02-03 00:00:00", QStringLiteral("张三丰"), QStringLiteral("其他"));
        person("3", "K3", "1", "", QStringLiteral("O'Brien"), QStringLiteral("女"));
        run("outpadm", "update outp_patient_master set name_phonetic = 'ZHANG SAN FENG', id_no = '110', "
                       "health_record_id = null where personno = 2;");
    }
    // TransferFrom is set before the form is shown. With 1 a chosen row is handed back to the
    // caller; with 0 the form only browses, as ChoosingARow checks. The caller owns the form and
    // must keep the pointer while using its controls.
    std::unique_ptr<frmMzPatientQuery> open(qint16 transferFrom = 1)
    {
        auto f = std::make_unique<frmMzPatientQuery>();
        f->TransferFrom = transferFrom;
        showActive(f.get());
        return f;
    }
    // Row 0 holds the headings, so reading starts at 1 and an empty result gives an empty list.
    static QStringList column(frmMzPatientQuery* f, int col)
    {
        QStringList out;
        for (int r = 1; r < f->vfgQuery->rows(); ++r)
            out << f->vfgQuery->textMatrix(r, col);
        return out;
    }
};

TEST_F(SearchTest, GridAndLists)
{
    auto f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("门诊病人主索引查寻"));
    // Before the first query the grid has its heading row and nothing else.
    EXPECT_EQ(f->vfgQuery->rows(), 1);
    EXPECT_EQ(f->vfgQuery->cols(), 15);
    EXPECT_EQ(f->vfgQuery->textMatrix(0, 0), QStringLiteral("门诊号"));
    EXPECT_EQ(f->vfgQuery->textMatrix(0, 14), QStringLiteral("电话"));
    EXPECT_EQ(f->vfgQuery->colWidth(6), 2000);
    EXPECT_EQ(f->vfgQuery->colWidth(3), 800);
    EXPECT_EQ(f->cboSex->count(), 3);
    EXPECT_EQ(f->cboSex->itemText(2), QStringLiteral("其它"));
    EXPECT_EQ(focusName(), "txtPatientNameSpell");
    QTest::keyClick(f->txtPatientNameSpell, Qt::Key_Return);
    EXPECT_EQ(focusName(), "txtName");
}

// The clauses come out in a fixed order, whatever order the boxes were filled in: the name is set
// before the sex below, yet sex comes first in the text. Each case gives either a where text or a
// refusal message.
TEST_F(SearchTest, ConditionsInOrder)
{
    struct Case {
        std::function<void(frmMzPatientQuery*)> fill;
        QString where;    // empty: refused
        QString message;  // the refusal
    };
    // An age range counts as one condition, so 20 to 30 alone is refused with this text, while the
    // same range plus a patient id passes.
    const QString tooFew = QStringLiteral("至少要选择两个条件...");
    // Ages turn into birth dates with the ends swapped: on 2026-12-27, 20 to 30 means born between
    // 1996-12-27 and 2006-12-27. Other texts go in nearly as typed: " 1" keeps its space, two
    // blanks count as a condition, an apostrophe is doubled and % stays a wildcard. The top pinyin
    // box is trimmed and split into initials, " zs " giving 'z% s%'.
    const Case cases[] = {
        {[](auto* f) { f->txtName->setText(QStringLiteral("张")); }, {}, tooFew},
        {[](auto* f) {
             f->txtName->setText(QStringLiteral("张"));
             f->cboSex->setCurrentIndex(0);
         },
         QStringLiteral(" where 1=1  and sex like '%男%' and name like '%张%'"), {}},
        {[](auto* f) {
             f->txtAgeStart->setText("20");
             f->txtAgeEnd->setText("30");
         },
         {}, tooFew},
        {[](auto* f) {
             f->txtAgeStart->setText(" 20");
             f->txtAgeEnd->setText("30 ");
             f->txtPatienId->setText(" 1");
         },
         QStringLiteral(" where 1=1  and birthday between '1996-12-27' and '2006-12-27' and personno like '% 1%'"), {}},
        {[](auto* f) { f->txtAgeStart->setText("20"); }, {}, QStringLiteral("起始年龄和截止年龄必须同时存在或为空！")},
        {[](auto* f) {
             f->txtPatientNameSpellTop->setText(" zs ");
             f->txtUnitName->setText(QStringLiteral("x' or '1'='1"));
         },
         QStringLiteral(" where 1=1  and Unit like '%x'' or ''1''=''1%' and name_phonetic like 'z% s%'"), {}},
        {[](auto* f) {
             f->txtBornPlace->setText("  ");
             f->txtPatientNameSpell->setText("ZHANG");
         },
         QStringLiteral(" where 1=1  and name_phonetic like '%ZHANG%' and address like '%  %'"), {}},
        {[](auto* f) {
             f->cboSex->setCurrentIndex(2);
             f->txtName->setText("%");
         },
         QStringLiteral(" where 1=1  and (sex like '%其它%' or sex like '%其他%') and name like '%%%'"), {}},
    };
    for (const Case& c : cases) {
        // A new form for each case keeps text from the previous one out of the condition; the
        // recorded messages are cleared for the same reason.
        frmMzPatientQuery f;
        session.clearRecords();
        c.fill(&f);
        const auto where = f.BuildCondition();
        // A refusal returns no value, which becomes an empty string here and matches the empty
        // where of the refused cases.
        EXPECT_EQ(where.value_or(QString()), c.where);
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(titles(), QStringList{QStringLiteral("主索引查询")});
        }
    }
}

// One form runs several searches in a row, so this also checks that a new result replaces the old
// rows and that clearing the boxes removes the earlier conditions.
TEST_F(SearchTest, QueryFillsTheGrid)
{
    auto f = open();
    f->txtName->setText(QStringLiteral("张三"));
    f->txtPatientNameSpell->setText("ZHANG");
    f->cmdQuery->click();
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(column(f.get(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(column(f.get(), 1), QStringList({"K1", "K2"}));
    EXPECT_EQ(column(f.get(), 4), QStringList({"1990-06-01", "2001-02-03"}));
    EXPECT_EQ(column(f.get(), 5), QStringList({"", ""}));
    EXPECT_EQ(column(f.get(), 7), QStringList({QStringLiteral("某厂"), QStringLiteral("某厂")}));
    EXPECT_EQ(column(f.get(), 10), QStringList({"0991-1", "0991-1"}));
    // Setting SEARCH_SHOT to a file path saves a picture of the filled form; without it this step
    // does nothing.
    const QString shot = qEnvironmentVariable("SEARCH_SHOT");
    if (!shot.isEmpty())
        f->grab().save(shot);

    // The other spelling of the sex, an apostrophe searched verbatim, then nothing found.
    f->cmdClear->click();
    // The list offers 其它 while the patient is stored with 其他, so the row is found only because the
    // condition asks for both spellings.
    f->cboSex->setCurrentIndex(2);
    f->txtName->setText(QStringLiteral("张"));
    f->cmdQuery->click();
    EXPECT_EQ(column(f.get(), 2), QStringList{QStringLiteral("张三丰")});
    f->cmdClear->click();
    f->txtName->setText("O'B");
    f->cboSex->setCurrentIndex(1);
    f->cmdQuery->click();
    EXPECT_EQ(column(f.get(), 0), QStringList{"3"});
    EXPECT_EQ(column(f.get(), 4), QStringList{""});
    f->txtName->setText(QStringLiteral("无此人"));
    f->cmdQuery->click();
    EXPECT_EQ(f->vfgQuery->rows(), 1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有满足条件的病人")});
    EXPECT_EQ(focusName(), "txtPatientNameSpell");

    // An age that is no number stops with its description.
    session.clearRecords();
    // The name and sex from the last search are still filled in, so the query has enough
    // conditions and it is the age that stops it.
    f->txtAgeStart->setText("abc");
    f->txtAgeEnd->setText("30");
    f->cmdQuery->click();
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_EQ(f->vfgQuery->rows(), 1);
}

TEST_F(SearchTest, BirthDatesShowTheirDayWhateverShapeTheyAreStoredIn)
{
    // A stored number is no date: the fill stops at it with its error, the rows after it empty.
    const struct {
        const char* stored;  // null: a Null
        const char* shown;
        bool refused;
    } cases[] = {{"1990-06-01 00:00:00", "1990-06-01", false}, {"1990-06-01", "1990-06-01", false},
                 {"1990-06-01 23:59:59.999", "1990-06-01", false}, {"1899-12-30 08:00:00", "1899-12-30", false},
                 {"2150-01-01 00:00:00", "2150-01-01", false}, {"1990/6/1", "1990-06-01", false},
                 {"1990-6-1 8:05", "1990-06-01", false}, {nullptr, "", false}, {"19900601", "", true}};
    auto f = open();
    for (const auto& c : cases) {
        // The quotes are added only around a real value, so the null case writes an SQL null and
        // not the text 'null'.
        run("outpadm", QStringLiteral("update outp_patient_master set birthday = %1 where personno = 1;")
                           .arg(c.stored ? u'\'' + QString::fromLatin1(c.stored) + u'\'' : QStringLiteral("null")));
        session.clearRecords();
        f->txtName->setText(QStringLiteral("张三"));
        f->txtPatientNameSpell->setText("ZHANG");
        f->cmdQuery->click();
        EXPECT_EQ(session.messages().size(), c.refused ? 1 : 0) << c.stored;
        // In the refused case both rows are still there: the first has its name but no date, the
        // second is blank. The grid thus has its full size before the cells are filled, and the
        // name is written before the birth date fails.
        EXPECT_EQ(column(f.get(), 4), QStringList({QString::fromLatin1(c.shown), c.refused ? "" : "2001-02-03"}))
            << c.stored;
        EXPECT_EQ(column(f.get(), 2), QStringList({QStringLiteral("张三"), c.refused ? QString() : QStringLiteral("张三丰")}))
            << c.stored;
    }
}

TEST_F(SearchTest, ChoosingARow)
{
    // Double click and Enter must hand back the same result, so the whole sequence runs once for
    // each.
    for (const bool byEnter : {false, true}) {
        auto f = open();
        f->txtName->setText(QStringLiteral("张"));
        f->cboSex->setCurrentIndex(0);
        f->cmdQuery->click();
        // 张 with 男 leaves only patient 1, since 张三丰 is stored as 其他: the heading plus one row.
        ASSERT_EQ(f->vfgQuery->rows(), 2);
        f->vfgQuery->setRow(0);
        QTest::mouseDClick(f->vfgQuery->viewport(), Qt::LeftButton, {}, f->vfgQuery->cellRect(0, 1).center());
        EXPECT_TRUE(f->isVisible());  // the header row hands nothing back
        f->vfgQuery->setRow(1);
        if (byEnter)
            QTest::keyClick(f->vfgQuery, Qt::Key_Return);
        else
            QTest::mouseDClick(f->vfgQuery->viewport(), Qt::LeftButton, {}, f->vfgQuery->cellRect(1, 1).center());
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->PatientId, "1");
        EXPECT_EQ(f->InpNo, "K1");
        EXPECT_TRUE(f->OK);
    }
    // Opened with 0, the form ignores Enter on a row: it stays open and the patient id stays
    // empty.
    auto browse = open(0);
    browse->txtName->setText(QStringLiteral("张"));
    browse->cboSex->setCurrentIndex(0);
    browse->cmdQuery->click();
    browse->vfgQuery->setRow(1);
    QTest::keyClick(browse->vfgQuery, Qt::Key_Return);
    EXPECT_TRUE(browse->isVisible());
    EXPECT_EQ(browse->PatientId, "");
}

// The box being left decides what the prompt means. Leaving the name box, Yes rewrites the pinyin
// from the name and No empties the name. Answers are queued before the typing that raises the
// prompt, because the prompt takes its answer at once.
TEST_F(SearchTest, NameAndPinyinAgree)
{
    auto f = open();
    f->txtPatientNameSpell->setText("LI SI");
    session.answerMessage(platform::seams::vbYes);
    type(f.get(), "txtName", QStringLiteral("张三"), "cboSex");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("姓名与姓名拼音不符,\n是否以姓名为准?")});
    EXPECT_EQ(f->txtPatientNameSpell->text(), "ZHANG SAN");
    session.clearRecords();
    session.answerMessage(platform::seams::vbNo);
    f->txtPatientNameSpell->setText("LI SI");
    type(f.get(), "txtName", QStringLiteral("张三"), "cboSex");
    EXPECT_EQ(f->txtName->text(), "");
    // From the pinyin box: Yes empties the name, No puts the name's pinyin.
    f->cboSex->setFocus();
    f->txtName->setText(QStringLiteral("张三"));
    session.answerMessage(platform::seams::vbYes);
    type(f.get(), "txtPatientNameSpell", "li si", "cboSex");
    EXPECT_EQ(f->txtName->text(), "");
    f->txtName->setText(QStringLiteral("张三"));
    session.answerMessage(platform::seams::vbNo);
    type(f.get(), "txtPatientNameSpell", "li si", "cboSex");
    EXPECT_EQ(f->txtPatientNameSpell->text(), "ZHANG SAN");
    session.clearRecords();
    type(f.get(), "txtPatientNameSpell", "zhang san ", "cboSex");  // agreeing texts ask nothing
    EXPECT_TRUE(session.messages().isEmpty());
    // All four queued answers were used, so each of the four disagreements really raised a prompt.
    EXPECT_EQ(session.pendingMessageAnswers(), 0);
}

// The unit must be in the table before the exporter runs, and the exporter must have finished
// before the look-up, which works from the exported file. A hit puts the name in the box and the
// code in its Tag; a miss empties the box and keeps the focus there.
TEST_F(SearchTest, UnitLookUpKeepsTheFocusWhenNothingIsFound)
{
    run("hiscomm", "insert into Unit_In_Contract (Unit_code, Unit_Name, input_code) values ('000001', '红星厂', 'HXC');");
    {
        frmAddUnit exporter;  // writes the input-code file and copies it into the workstation folder
    }
    auto f = open();
    type(f.get(), "txtUnitName", "HXC", "txtBornPlace");
    EXPECT_EQ(f->txtUnitName->text(), QStringLiteral("红星厂"));
    EXPECT_EQ(f->txtUnitName->property("Tag").toString(), "000001");
    EXPECT_EQ(focusName(), "txtBornPlace");
    type(f.get(), "txtUnitName", "NONE", "txtBornPlace");
    EXPECT_EQ(f->txtUnitName->text(), "");
    EXPECT_EQ(focusName(), "txtUnitName");
}

TEST_F(SearchTest, DeskSearchesWithF2)
{
    auto desk = std::make_unique<FrmRegister>();
    showActive(desk.get());
    // The handler stands in for the user while the search is open as a modal dialog, so it must be
    // registered before F2 is pressed. It picks row 1, the only match for 张三丰, and passes on the
    // dialog's own result.
    session.answerModal([](QDialog* d) {
        auto* q = static_cast<frmMzPatientQuery*>(d);
        EXPECT_EQ(q->TransferFrom, 1);
        q->txtName->setText(QStringLiteral("张三丰"));
        q->cboSex->setCurrentIndex(2);
        q->cmdQuery->click();
        q->vfgQuery->setRow(1);
        QTest::keyClick(q->vfgQuery, Qt::Key_Return);
        return q->result();
    });
    auto* id = box(desk.get(), "txtPatientID");
    id->setFocus();
    QTest::keyClick(id, Qt::Key_F2);
    EXPECT_EQ(id->text(), "2");
    EXPECT_EQ(box(desk.get(), "txtName")->text(), QStringLiteral("张三丰"));
    EXPECT_EQ(box(desk.get(), "txtHCardNo")->text(), "K2");
    // The desk shows the spelling stored with the patient, not the 其它 chosen in the search.
    EXPECT_EQ(list(desk.get(), "CmbSex")->currentText(), QStringLiteral("其他"));
    // Closed without a choice: the id box is emptied and nothing is looked up.
    session.answerModal(int(QDialog::Rejected));
    id->setFocus();
    QTest::keyClick(id, Qt::Key_F2);
    EXPECT_EQ(id->text(), "");
    // The name of the earlier patient is still there, which shows that the emptied id box set off
    // no new look-up.
    EXPECT_EQ(box(desk.get(), "txtName")->text(), QStringLiteral("张三丰"));
}

}  // namespace
