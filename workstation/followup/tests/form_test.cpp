// The follow-up forms: save checks, computed boxes, the key filter, warnings, the record flows
// and the print hand-off.
#include "followupfixture.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "workstation/shell/forms.h"
#include "workstation/followup/followupforms.h"
#include "workstation/followup/frmsf.h"
#include "workstation/followup/modgxytnb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace followuptest;
using namespace FollowUp;

namespace {

// Drives the hypertension and diabetes visit forms through their own widgets and checks the result
// in three places: the boxes, the messages the session recorded and the rows in JB_GXY_SFJL and
// JB_TNB_SFJL. Patient C1 is put into the database before each test; open() loads that card into a
// form, and fillRequired() starts a new visit that passes the save checks. A test then changes one
// or two fields and clicks a button. Messages pile up in the session, so a test that compares the
// whole list clears them between its cases.
class Forms_ : public FollowUpTest {
protected:
    void SetUp() override
    {
        FollowUpTest::SetUp();
        // The name is stored with a blank on either side on purpose: the header test expects it
        // back as 张三, so it only passes when the form trims it.
        run("outpadm", "insert into outp_patient_master (HCard_NO, patient_id, name, sex, birthday, nation, charge_type, "
                       "phone, telephone, address) values ('C1', 'P1', ' 张三 ', '男', '1960-05-01', '汉族', '医保', "
                       "'111', '222', '城关')");
    }

    // Builds a form and loads the card into it. An empty card skips GetOutPatInfo, which leaves a
    // form without a patient.
    template <class F>
    std::unique_ptr<F> open(const QString& card = "C1")
    {
        auto f = std::make_unique<F>();
        if (!card.isEmpty())
            f->GetOutPatInfo(card);
        return f;
    }

    // 新增 and the fields every save needs.
    static void fillRequired(FrmSf& f)
    {
        // 新增 has to come first: the fields are disabled until then, and it puts EditMode to "Add".
        // The pressures 150 and 90 lie below the warning limits, so a save after this helper
        // leaves the message list empty. The values are set by code and not typed, so they do not
        // pass through the key filter.
        f.CmdAdd->click();
        f.combo("CobZg")->setEditText("继续访问");
        f.myGroupBox1->setBm("2/");
        f.myGroupBox1->setText("头痛头晕;");
        f.edit("TxtGxy")->setText("150");
        f.edit("TxtDxy")->setText("90");
        if (f.disease() == Disease::Diabetes)
            f.edit("TxtKfxt")->setText("7.2");
    }

    // Collects one column of the visit list from row 1 on, because row 0 is the header.
    static QStringList listColumn(const FrmSf& f, int col)
    {
        QStringList out;
        for (int r = 1; r < f.vsFgDetail->rows(); ++r)
            out << f.vsFgDetail->textMatrix(r, col);
        return out;
    }
};

TEST_F(Forms_, HeaderAndEmptyListFromTheCardNumber)
{
    auto f = open<FrmGxySf>();
    EXPECT_EQ(f->windowTitle(), "高血压随访");
    EXPECT_EQ(f->TxtCardNo->text(), "C1");
    EXPECT_EQ(f->lblName->text(), "张三");
    EXPECT_EQ(f->lblAddress->text(), "城关");
    EXPECT_EQ(f->lblChargeType->text(), "医保");
    EXPECT_TRUE(f->lblAge->text().endsWith("岁"));
    EXPECT_EQ(f->vsFgDetail->rows(), 1);
    EXPECT_EQ(f->vsFgDetail->cols(), 7);
    EXPECT_EQ(open<FrmTnbSf>()->vsFgDetail->cols(), 6);
    // view state: 编辑, 保存, 打印 and the fields disabled
    EXPECT_FALSE(f->CmdEdit->isEnabled());
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_FALSE(f->CmdPrint->isEnabled());
    EXPECT_FALSE(f->edit("TxtGxy")->isEnabled());
    EXPECT_TRUE(f->CmdAdd->isEnabled());
    EXPECT_TRUE(session.messages().empty());
}

TEST_F(Forms_, SaveChecksStopInTheirOrder)
{
    struct Case {
        Disease disease;
        std::function<void(FrmSf&)> change;
        const char* message;
    };
    // Each case starts from a complete visit and spoils a single field, so the one message that
    // appears can come only from the check on that field.
    const Case cases[] = {
        {Disease::Hypertension, [](FrmSf& f) { f.combo("CobZg")->setEditText(" "); }, "请选择转归方式!"},
        {Disease::Hypertension, [](FrmSf& f) { f.edit("TxtHeight")->setText("1.7"); },
         "身高填写错误！请注意填写单位是【厘米】!"},
        {Disease::Hypertension, [](FrmSf& f) { f.myGroupBox1->setText(""); }, "请填写症状！"},
        {Disease::Hypertension, [](FrmSf& f) { f.edit("TxtDxy")->setText(""); }, "舒张压、收缩压必须填写。"},
        {Disease::Diabetes, [](FrmSf& f) { f.edit("TxtKfxt")->setText(" "); }, "请填写空腹血糖!"},
        {Disease::Diabetes, [](FrmSf& f) { f.edit("TxtHeight")->setText("19"); },
         "身高填写错误！请注意填写单位是【厘米】!"},
    };
    for (const Case& c : cases) {
        // The comparison below takes the whole message list, so what the previous case left there
        // has to go first.
        session.clearRecords();
        std::unique_ptr<FrmSf> f;
        if (c.disease == Disease::Hypertension)
            f = open<FrmGxySf>();
        else
            f = open<FrmTnbSf>();
        fillRequired(*f);
        c.change(*f);
        f->cmdSave->click();
        EXPECT_EQ(messageTexts(session), QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_EQ(f->EditMode, "Add");  // nothing typed is lost
        EXPECT_TRUE(f->edit("TxtGxy")->isEnabled());
    }
    // None of the refused saves above may have left a row in either table.
    EXPECT_EQ(one("select count(*) from outpdoctor.dbo.JB_GXY_SFJL"), "0");
    EXPECT_EQ(one("select count(*) from outpdoctor.dbo.JB_TNB_SFJL"), "0");

    // Heights that pass: empty, 0, not a number; the diabetes form needs no blood pressure.
    for (const char* height : {"", "0", "abc"}) {
        // A fresh form for each height, so every pass stores a visit of its own; the three rows
        // are counted further down.
        auto f = open<FrmGxySf>();
        fillRequired(*f);
        f->edit("TxtHeight")->setText(QString::fromLatin1(height));
        session.clearRecords();
        f->cmdSave->click();
        EXPECT_TRUE(session.messages().empty()) << height;
    }
    auto t = open<FrmTnbSf>();
    fillRequired(*t);
    t->edit("TxtGxy")->clear();
    t->cmdSave->click();
    EXPECT_TRUE(session.messages().empty());
    // The empty text, 0 and abc all end up as '0' in SG, which makes three rows. The six refused
    // visits before them added none.
    EXPECT_EQ(one("select count(*) from outpdoctor.dbo.JB_GXY_SFJL where SG = '0'"), "3");
    // The systolic box was cleared before this save, and an empty number box is stored as 0.
    EXPECT_EQ(one("select SSY from outpdoctor.dbo.JB_TNB_SFJL"), "0");
}

TEST_F(Forms_, AFormWithoutAPatientSavesNothing)
{
    auto f = open<FrmGxySf>("");
    // All required fields are filled, so the missing card is the only thing left that can stop the
    // save.
    fillRequired(*f);
    f->cmdSave->click();
    EXPECT_EQ(messageTexts(session), QStringList{"没有病人卡号，不能保存随访记录！"});
    EXPECT_EQ(f->EditMode, "Add");
    EXPECT_EQ(one("select count(*) from outpdoctor.dbo.JB_GXY_SFJL"), "0");
}

TEST_F(Forms_, ANewVisitIsStoredWithItsValueForms)
{
    auto f = open<FrmGxySf>();
    fillRequired(*f);
    // Three months after 31 January would be 31 April, which does not exist, so the next visit
    // falls on the last day of that month, 30 April.
    f->picker("DtSfrq")->setValue(QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
    EXPECT_EQ(f->picker("DtYyrq")->value().date(), QDate(2024, 4, 30));
    f->edit("TxtHeight")->setText("170");
    f->edit("TxtGTz")->setText("65");
    // The height is typed in centimetres: 65 / (1.70 * 1.70) = 22.491, shown with one decimal on
    // this form.
    EXPECT_EQ(f->edit("TxtTzzs")->text(), "22.5");
    // Text set by code can hold letters that typing would drop. The leading number is what gets
    // stored, so XL becomes 72.
    f->edit("TxtGxl")->setText("72abc");
    // An emptied box is stored as BLFYDM 1 with an empty BLFYMC, and the emptied CobSffl on the
    // next line as -1 in CCSFFL.
    f->edit("TxtYwblfy")->clear();
    f->combo("CobSffl")->setEditText("");
    // Quotes in this text and the next must reach the table as plain characters. Were they not
    // escaped or bound, the insert would fail or store something else.
    f->edit("TxtYwmc0")->setText("阿司'匹林");
    f->edit("TxtQttz")->setText("x' or '1'='1");
    f->cmdSave->click();
    ASSERT_TRUE(session.messages().empty()) << messageTexts(session).join("|").toStdString();
    EXPECT_EQ(f->EditMode, "");
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_TRUE(f->CmdPrint->isEnabled());
    // The dates are cut to their day and the length of SFRQ is read apart: 19 characters are a
    // full yyyy-MM-dd HH:mm:ss. LSH comes last because its full value is not known beforehand;
    // only its start, the login id doc1, is compared.
    const auto stored = rows("select HCard_no, ZG, MQZZDM, MQZZMC, SSY, SZY, SG, TZ, BMI, XL, BLFYDM, BLFYMC, CCSFFL, "
                             "YWMC1, TZQT, JLDW1, YSQMDM, YSQMMC, DJRY, JLZT, substr(SFRQ, 1, 10), substr(YYRQ, 1, 10), "
                             "length(SFRQ), LSH from outpdoctor.dbo.JB_GXY_SFJL");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].mid(0, 23),
              (QStringList{"C1", "继续访问", "2/", "头痛头晕;", "150", "90", "170", "65", "22.5", "72", "1", "", "-1",
                           "阿司'匹林", "x' or '1'='1", "mg", "doc1", "王医生", "王医生", "0", "2024-01-31", "2024-04-30",
                           "19"}));
    EXPECT_TRUE(stored[0][23].startsWith("doc1"));
    // The list is loaded again after a save, and its first column holds the LSH of the stored
    // visit.
    EXPECT_EQ(listColumn(*f, 0), QStringList{stored[0][23]});

    // The diabetes form: two decimals for the BMI, the check date as yyyy-MM-dd, empty pulse.
    auto t = open<FrmTnbSf>();
    fillRequired(*t);
    t->edit("TxtHeight")->setText("170");
    t->edit("TxtGTz")->setText("65");
    EXPECT_EQ(t->edit("TxtTzzs")->text(), "22.49");
    t->picker("DtJcrq")->setValue(QDate(2024, 2, 3));
    t->combo("cobZbdmbd")->setEditText("");
    t->combo("CobDxtFy")->setEditText("偶尔");
    t->cmdSave->click();
    ASSERT_TRUE(session.messages().empty());
    // DJRQ is only asked to be filled: the comparison gives 1 for a text that is not empty, so the
    // moment of saving need not be known. The emptied cobZbdmbd leaves both its code and its name
    // column empty.
    EXPECT_EQ(rows("select substr(JCRQ, 1, 10), ZBDMBDDM, ZBDMBDMC, DXTFY, KFXT, SFYS, DJRQ <> '' from outpdoctor.dbo.JB_TNB_SFJL"),
              (QList<QStringList>{{"2024-02-03", "", "", "偶尔", "7.2", "王医生", "1"}}));
}

TEST_F(Forms_, ComputedBoxesAndTheKeyFilter)
{
    // A height of 0 must give 0 and not a division by zero. GetBMI takes metres, unlike the height
    // box, which takes centimetres.
    EXPECT_DOUBLE_EQ(FrmSf::GetBMI(0, 65), 0);
    EXPECT_NEAR(FrmSf::GetBMI(1.7, 65), 22.491, 0.001);
    auto f = open<FrmGxySf>();
    f->CmdAdd->click();
    // 1 / (3.00 * 3.00) = 0.111, which rounds to .1 and is shown without the zero before the
    // point.
    f->edit("TxtHeight")->setText("300");
    f->edit("TxtGTz")->setText("1");
    EXPECT_EQ(f->edit("TxtTzzs")->text(), ".1");  // no leading zero
    f->edit("TxtGTz")->setText("x");
    EXPECT_EQ(f->edit("TxtTzzs")->text(), ".1");  // kept while a box is no number
    // Month ends are the hard cases. 31 October finds a 31 January three months on, while 30
    // November has to fall back to 29 February in the leap year 2024.
    const std::pair<QDate, QDate> months[] = {{{2024, 1, 31}, {2024, 4, 30}}, {{2023, 10, 31}, {2024, 1, 31}},
                                              {{2023, 11, 30}, {2024, 2, 29}}};
    for (const auto& [from, to] : months) {
        f->picker("DtSfrq")->setValue(from);
        EXPECT_EQ(f->picker("DtYyrq")->value().date(), to) << from.toString().toStdString();
    }
    QLineEdit box;
    struct Key {
        qint16 code;
        const char* text;
        qint16 kept;
    };
    // KeyPress returns the code to let a key through and 0 to drop it, judged by the text already
    // in the box. A point passes after "1" but not after "1.5", since a number has one point. Code
    // 8 is backspace and must pass, or nothing could be corrected; 13 is Enter and is dropped.
    const Key keys[] = {{'5', "", '5'}, {8, "1", 8}, {'.', "1", '.'}, {'.', "1.5", 0}, {'a', "", 0}, {13, "", 0},
                        {'-', "", 0}};
    for (const Key& k : keys) {
        box.setText(QString::fromLatin1(k.text));
        EXPECT_EQ(FrmSf::KeyPress(k.code, &box), k.kept) << k.code << " " << k.text;
    }
    // Typed into a number box: letters are dropped.
    f->edit("TxtGxy")->clear();
    // The a goes, the first point stays and the second is dropped, which leaves 12.34.
    QTest::keyClicks(f->edit("TxtGxy"), "1a2.3.4");
    EXPECT_EQ(f->edit("TxtGxy")->text(), "12.34");
    // NumberText keeps the leading number, drops zeros at the end of the decimals and turns empty
    // text into 0.
    EXPECT_EQ(FrmSf::NumberText("12abc"), "12");
    EXPECT_EQ(FrmSf::NumberText("1.50"), "1.5");
    EXPECT_EQ(FrmSf::NumberText(""), "0");
}

TEST_F(Forms_, PressureWarningsOnLeavingTheBox)
{
    auto f = open<FrmGxySf>();
    f->show();
    f->activateWindow();
    // Focus moves between boxes only in an active window; without this wait the boxes would not be
    // left and no warning would come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->CmdAdd->click();
    struct Case {
        const char* box;
        const char* value;
        const char* warning;
    };
    // Each limit is tested on both sides: 160 and 95 are still quiet, 161 and 96 warn.
    const Case cases[] = {{"TxtGxy", "160", ""}, {"TxtGxy", "161", "收缩压过高！"}, {"TxtDxy", "95", ""},
                          {"TxtDxy", "96", "舒张压过高！"}};
    for (const Case& c : cases) {
        session.clearRecords();
        QLineEdit* box = f->edit(c.box);
        box->setFocus();
        box->setText(QString::fromLatin1(c.value));
        // Moving the focus to the height box is what leaves the pressure box. The events are
        // processed afterwards, so a warning that was put off has been shown before the messages
        // are read.
        f->edit("TxtHeight")->setFocus();
        QCoreApplication::processEvents();
        if (*c.warning)
            EXPECT_EQ(messageTexts(session), QStringList{QString::fromUtf8(c.warning)});
        else
            EXPECT_TRUE(session.messages().empty()) << c.box << c.value;
        // The warning only tells: the value stays and the focus goes where it was sent.
        EXPECT_EQ(box->text(), QString::fromLatin1(c.value));
        EXPECT_EQ(QApplication::focusWidget(), f->edit("TxtHeight")) << c.box << c.value;
    }
}

// By keys and a click, on both forms: 170/100 warns once for each box on leaving it, and 保存
// stores the visit with these values.
TEST_F(Forms_, AHighPressureWarnsOnceAndIsSaved)
{
    for (const Disease disease : {Disease::Hypertension, Disease::Diabetes}) {
        session.clearRecords();
        std::unique_ptr<FrmSf> f;
        if (disease == Disease::Hypertension)
            f = open<FrmGxySf>();
        else
            f = open<FrmTnbSf>();
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        fillRequired(*f);
        QLineEdit* systolic = f->edit("TxtGxy");
        QLineEdit* diastolic = f->edit("TxtDxy");
        // The helper has put 150 and 90 into these boxes. They are emptied because typed keys are
        // added to what is there.
        systolic->clear();
        diastolic->clear();
        systolic->setFocus();
        QTest::keyClicks(systolic, "170");
        QTest::keyClick(systolic, Qt::Key_Tab);
        EXPECT_EQ(messageTexts(session), QStringList{"收缩压过高！"});
        EXPECT_EQ(QApplication::focusWidget(), diastolic);
        // Back into the box and out again unchanged: no second warning.
        QTest::keyClick(diastolic, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), systolic);
        // The box is left a second time still holding 170. The full list compared at the end shows
        // that this added no message.
        QTest::keyClick(systolic, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), diastolic);
        QTest::keyClicks(diastolic, "100");
        // Straight to 保存: the click goes through, the warning follows it.
        QTest::mouseClick(f->cmdSave, Qt::LeftButton);
        // Right after the click only the systolic warning is there. A message box during the focus
        // change could swallow the click on 保存, so the second one has to wait for the event loop.
        EXPECT_EQ(session.messages().size(), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(messageTexts(session), (QStringList{"收缩压过高！", "舒张压过高！"}));
        EXPECT_EQ(f->EditMode, "");
        const char* table = disease == Disease::Hypertension ? "JB_GXY_SFJL" : "JB_TNB_SFJL";
        // Both tables name the pressures SSY and SZY, so one statement with the table name put in
        // serves both forms.
        EXPECT_EQ(rows(QStringLiteral("select SSY, SZY from outpdoctor.dbo.%1").arg(QString::fromLatin1(table))),
                  (QList<QStringList>{{"170", "100"}}))
            << table;
    }
}

// Enter moves on from the drug-name and insulin-kind boxes; a number box drops it and keeps
// the focus.
TEST_F(Forms_, EnterMovesOnFromTheDrugNamesOnly)
{
    struct Case {
        Disease disease;
        const char* box;
        bool movesOn;
    };
    const Case cases[] = {
        {Disease::Hypertension, "TxtYwmc0", true}, {Disease::Hypertension, "TxtYwmc3", true},
        {Disease::Hypertension, "TxtGxy", false},  {Disease::Hypertension, "TxtMr0", false},
        {Disease::Diabetes, "TxtYdsZl1", true},    {Disease::Diabetes, "TxtKfxt", false},
        {Disease::Diabetes, "TxtZS", false},
    };
    auto gxy = open<FrmGxySf>();
    auto tnb = open<FrmTnbSf>();
    // Both forms stay open through all cases, and the loop below activates the one whose box is
    // tested.
    for (FrmSf* f : {static_cast<FrmSf*>(gxy.get()), static_cast<FrmSf*>(tnb.get())}) {
        f->show();
        f->CmdAdd->click();
    }
    for (const Case& c : cases) {
        FrmSf* f = c.disease == Disease::Hypertension ? static_cast<FrmSf*>(gxy.get()) : tnb.get();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        QLineEdit* box = f->edit(c.box);
        box->setFocus();
        box->setText("12");
        QTest::keyClick(box, Qt::Key_Return);
        // The test is whether the focus left the box, not which widget got it. The text 12 must
        // survive in either case.
        EXPECT_EQ(QApplication::focusWidget() != box, c.movesOn) << c.box;
        EXPECT_EQ(box->text(), "12") << c.box;
    }
}

// The patient's personal record number goes with each visit saved: a new one takes it from the
// patient's visits, an edited one keeps its own.
TEST_F(Forms_, VisitsKeepThePatientsRecordNumber)
{
    // The visit with the number is in the table before the form opens, so it is already in the
    // list: the header and one row make the two rows expected next.
    run("outpdoctor", "insert into JB_TNB_SFJL (LSH, GRBJH, HCard_no, SFRQ, ZG, MQZZMC, KFXT, JLZT) values "
                      "('due1', 'JK900004', 'C1', '2024-05-02 09:00:00', '继续访问', '多饮;', '6', 0)");
    auto f = open<FrmTnbSf>();
    ASSERT_EQ(f->vsFgDetail->rows(), 2);
    fillRequired(*f);
    f->cmdSave->click();
    ASSERT_TRUE(session.messages().empty()) << messageTexts(session).join("|").toStdString();
    // The visit put in by hand is left out, so only the newly saved one is read, and it must have
    // taken over JK900004.
    EXPECT_EQ(rows("select GRBJH from outpdoctor.dbo.JB_TNB_SFJL where LSH <> 'due1'"), QList<QStringList>{{"JK900004"}});

    // The stored visit edited and saved again.
    for (int r = 1; r < f->vsFgDetail->rows(); ++r)
        if (f->vsFgDetail->textMatrix(r, 0) == u"due1")
            f->vsFgDetail->setRow(r);
    // The row was looked up by its LSH, since two visits are listed now and the test should not
    // depend on their order. A double-click loads the current row, and only then can it be edited.
    emit f->vsFgDetail->dblClick();
    f->CmdEdit->click();
    f->edit("TxtSfyj")->setText("复查");
    f->cmdSave->click();
    ASSERT_TRUE(session.messages().empty()) << messageTexts(session).join("|").toStdString();
    EXPECT_EQ(rows("select SFYJ, GRBJH from outpdoctor.dbo.JB_TNB_SFJL where LSH = 'due1'"),
              (QList<QStringList>{{"复查", "JK900004"}}));

    // A patient without one saves none.
    auto g = open<FrmGxySf>();
    // C1 has a number in the diabetes table only. The hypertension visit still gets an empty one,
    // so a number is not carried from one table to the other.
    fillRequired(*g);
    g->cmdSave->click();
    EXPECT_EQ(rows("select GRBJH from outpdoctor.dbo.JB_GXY_SFJL"), QList<QStringList>{{""}});
}

// The red captions as drawn: 血压 on the hypertension form only.
TEST_F(Forms_, TheBloodPressureCaptionIsRedOnTheHypertensionFormOnly)
{
    // Counts the red pixels of the 血压 caption as it is really drawn, whatever sets its colour. It
    // returns -1 when there is no such label, so the 0 expected for the diabetes form also proves
    // that the caption is there.
    const auto redPixels = [](FrmSf& f) {
        f.show();
        for (QLabel* l : f.findChildren<QLabel*>())
            if (l->text() == u"血压") {
                const QImage image = l->grab().toImage();
                int red = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        // The comparison adds 1 for a pixel with strong red and little green and
                        // blue. Black text and a light background both fail it.
                        red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
                    }
                return red;
            }
        return -1;
    };
    auto gxy = open<FrmGxySf>();
    auto tnb = open<FrmTnbSf>();
    EXPECT_GT(redPixels(*gxy), 0);
    EXPECT_EQ(redPixels(*tnb), 0);
}

// The open symptom list lies over the fields below it and stays open while the form is resized.
TEST_F(Forms_, TheSymptomListStaysOpenWhenTheFormIsResized)
{
    auto f = open<FrmGxySf>();
    f->resize(1000, 700);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    f->CmdAdd->click();
    f->myGroupBox1->cmdSelect->click();
    ASSERT_TRUE(f->myGroupBox1->isListOpen());
    // One size is larger and one smaller than the 1000 by 700 at the start, so the layout runs in
    // both directions while the list is open.
    for (const QSize size : {QSize(1100, 760), QSize(980, 690)}) {
        f->resize(size);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f->myGroupBox1->isListOpen()) << size.width();
        // over the blood pressure row, and as wide as its line
        EXPECT_GT(f->myGroupBox1->geometry().bottom(), f->edit("TxtGxy")->geometry().bottom()) << size.width();
        EXPECT_GT(f->myGroupBox1->width(), f->width() / 2) << size.width();
    }
    // The button that opened the list closes it again.
    f->myGroupBox1->cmdSelect->click();
    EXPECT_FALSE(f->myGroupBox1->isListOpen());
}

TEST_F(Forms_, ListedVisitsLoadEditAndDelete)
{
    auto f = open<FrmTnbSf>();
    fillRequired(*f);
    f->edit("TxtQttz")->setText("足部溃疡");
    f->combo("CobDxtFy")->setEditText("频繁");
    f->combo("CobSffl")->setCurrentIndex(1);
    f->combo("cobZbdmbd")->setCurrentIndex(1);
    f->cmdSave->click();
    ASSERT_TRUE(session.messages().empty());
    // Changes the row behind the form: two columns become null, which must load as empty text, and
    // XGRY gets a value the form did not write.
    run("outpdoctor", "update JB_TNB_SFJL set ywmc4 = null, ydszl1 = null, XGRY = 'x'");
    ASSERT_EQ(f->vsFgDetail->rows(), 2);

    f->CmdAdd->click();  // the fields empty, then a double-click shows the stored visit
    f->vsFgDetail->setRow(1);
    emit f->vsFgDetail->dblClick();
    // The boxes were emptied by 新增, so these values can come only from the stored row. TxtYwmc3
    // belongs to ywmc4, as the boxes count from 0 and the columns from 1.
    EXPECT_EQ(f->edit("TxtQttz")->text(), "足部溃疡");
    EXPECT_EQ(f->combo("CobDxtFy")->currentText(), "频繁");
    EXPECT_EQ(f->combo("CobSffl")->currentText(), "控制不满意");
    EXPECT_EQ(f->combo("cobZbdmbd")->currentText(), "触及");
    EXPECT_EQ(f->edit("TxtYwmc3")->text(), "");
    EXPECT_EQ(f->edit("TxtYwblfy")->text(), "无");
    EXPECT_EQ(f->myGroupBox1->Text(), "头痛头晕;");
    // The table holds x, yet the loaded record shows XGRY empty. After the save below x is still
    // there, so an edit does not write this column back.
    EXPECT_EQ(f->currentRecord()[u"XGRY"], "");
    EXPECT_TRUE(f->CmdEdit->isEnabled());

    // EditMode is emptied by hand, so the "Edit" expected next can come only from the click.
    f->EditMode.clear();
    f->CmdEdit->click();
    EXPECT_EQ(f->EditMode, "Edit");
    f->edit("TxtSfyj")->setText("低盐饮食");
    f->combo("cobZbdmbd")->setEditText("");
    f->cmdSave->click();
    ASSERT_TRUE(session.messages().empty()) << messageTexts(session).join("|").toStdString();
    EXPECT_EQ(rows("select SFYJ, QTTZ, DXTFY, ZBDMBDDM, ZBDMBDMC, XGRY from outpdoctor.dbo.JB_TNB_SFJL"),
              (QList<QStringList>{{"低盐饮食", "足部溃疡", "频繁", "", "", "x"}}));
    EXPECT_EQ(listColumn(*f, 4), QStringList{"低盐饮食"});

    // Delete: the header row is refused; No keeps, Yes deletes the current row.
    f->vsFgDetail->setRow(0);
    // Row 0 is the header. With it current there is nothing to delete, and the form says so
    // instead of asking.
    f->cmdDelete->click();
    EXPECT_EQ(messageTexts(session), QStringList{"请选中要删除的行！"});
    f->vsFgDetail->setRow(1);
    // The answer has to be set before the click, because the question is asked and answered inside
    // it.
    session.answerMessage(platform::seams::vbNo);
    f->cmdDelete->click();
    EXPECT_EQ(one("select count(*) from outpdoctor.dbo.JB_TNB_SFJL"), "1");
    session.answerMessage(platform::seams::vbYes);
    f->cmdDelete->click();
    EXPECT_EQ(session.messages().last().text, "确定要删除随访记录么?");
    EXPECT_EQ(session.messages().last().title, "提示");
    EXPECT_EQ(one("select count(*) from outpdoctor.dbo.JB_TNB_SFJL"), "0");
    EXPECT_EQ(f->vsFgDetail->rows(), 1);
}

TEST_F(Forms_, AVisitDeletedMeanwhileKeepsTheInput)
{
    auto f = open<FrmGxySf>();
    fillRequired(*f);
    f->cmdSave->click();
    f->vsFgDetail->setRow(1);
    emit f->vsFgDetail->dblClick();
    f->CmdEdit->click();
    // Plays another workstation deleting the visit while it is being edited here. The save then
    // finds no row to update and has to leave the form in edit mode with its input.
    run("outpdoctor", "delete from JB_GXY_SFJL");
    f->edit("TxtSfyj")->setText("复查");
    f->cmdSave->click();
    EXPECT_EQ(messageTexts(session), QStringList{"该随访记录已被删除，未能保存。"});
    EXPECT_EQ(f->EditMode, "Edit");
    EXPECT_EQ(f->edit("TxtSfyj")->text(), "复查");
    EXPECT_TRUE(f->cmdSave->isEnabled());
}

// A stand-in sheet that records what the form hands it.
class RecordingSheet : public QWidget, public FollowUpSheet {
public:
    // Static because the form creates the sheet through the registered factory and the test never
    // holds it. Both sheets write to one list, which also records the order of the calls.
    static inline QStringList calls;
    void GetPrnDetail(const QString& condition) override { calls << condition; }
    void setPatientName(const QString& name, const QString& caption, bool autoSize) override
    {
        calls << name + u'|' + caption + u'|' + (autoSize ? "auto" : "fixed");
    }
};

TEST_F(Forms_, PrintHandsTheYearOfTheVisitDateToTheSheet)
{
    RecordingSheet::calls.clear();
    Forms::registerForm("FrmPrtGxySf", [] { return new RecordingSheet; });
    Forms::registerForm("FrmPrtTnbSf", [] { return new RecordingSheet; });
    auto f = open<FrmGxySf>();
    // The blank before the card is trimmed and the quote doubled, which gives 'C''1' in the
    // condition.
    f->TxtCardNo->setText(" C'1");
    // 打印 is disabled in the view state, and click() on a disabled button does nothing, so a new
    // visit is started first.
    f->CmdAdd->click();
    f->picker("DtSfrq")->setValue(QDate(2017, 6, 5));
    f->CmdPrint->click();
    auto t = open<FrmTnbSf>();
    t->CmdAdd->click();
    t->picker("DtSfrq")->setValue(QDate(2018, 1, 2));
    t->CmdPrint->click();
    // The whole year of the visit date is asked for: 2017-06-05 gives 2017-01-01 to 2017-12-31
    // 23:59:59, and the time at the end keeps visits on the last day in. The captions differ too:
    // one form uses a plain colon and auto size, the other a full-width colon and a fixed size.
    EXPECT_EQ(RecordingSheet::calls,
              (QStringList{" and hcard_no='C''1' and sfrq between '2017-01-01' and '2017-12-31 23:59:59'", "张三|姓名: 张三|auto",
                           " and hcard_no='C1' and sfrq between '2018-01-01' and '2018-12-31 23:59:59'",
                           "张三|姓名：张三|fixed"}));
    // The shared sheets outlive the forms. They are deleted and their factories emptied, or a
    // later test could be handed a recording sheet.
    for (const char* name : {"FrmPrtGxySf", "FrmPrtTnbSf"})
        if (QWidget* w = Forms::sharedInstance(name))
            delete w;
    Forms::registerForm("FrmPrtGxySf", {});
    Forms::registerForm("FrmPrtTnbSf", {});
}

TEST_F(Forms_, RegisteredUnderTheirNames)
{
    FollowUp::RegisterForms();
    for (const char* name : {"FrmGxySf", "FrmTnbSf"}) {
        QWidget* w = Forms::open(name, {}, nullptr);
        ASSERT_TRUE(w) << name;
        // The consultation side knows the form only through this interface, so the cast checks
        // that the registered widget offers it.
        auto* form = dynamic_cast<Consultation::FollowUpForm*>(w);
        ASSERT_TRUE(form);
        // Nine texts in a fixed order: a swapped pair would still compile, and only a check like
        // the two below would show it.
        form->setPatient("城关", "64岁", "张三", "汉族", "111", "男", "222", "医保", "C1");
        EXPECT_EQ(static_cast<FrmSf*>(w)->lblName->text(), "张三");
        EXPECT_EQ(static_cast<FrmSf*>(w)->TxtCardNo->text(), "C1");
        delete w;
    }
}

// Opened, the diabetes form has its designed client width: the five listed columns show whole.
TEST_F(Forms_, TheDiabetesListShowsItsColumnsWhole)
{
    FollowUp::RegisterForms();
    QWidget* w = Forms::open("FrmTnbSf", {}, nullptr);
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* f = static_cast<FrmSf*>(w);
    // A maximum of 0 means there is nothing to scroll sideways. The next check says the same in
    // pixels: the right edge of the last column lies inside the viewport.
    EXPECT_EQ(f->vsFgDetail->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(f->vsFgDetail->viewport()->width(), f->vsFgDetail->columnViewportPosition(5) + f->vsFgDetail->columnWidth(5));
    delete w;
}

// Handed a patient by another screen of the main window, the form comes in front of it with the
// keyboard, also when that screen takes the focus back while it finishes its own input.
TEST_F(Forms_, HandedAPatientTheFormComesInFront)
{
    QMdiArea area;
    area.resize(1200, 900);
    auto* screen = new QWidget;
    auto* screenBox = new QLineEdit(screen);
    QMdiSubWindow* screenSub = area.addSubWindow(screen);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    area.setActiveSubWindow(screenSub);
    screenBox->setFocus();
    // As the consultation screen does: the form opened and shown, the patient handed over, and
    // then the screen's own handling goes on.
    auto* form = new FrmGxySf;
    QMdiSubWindow* formSub = area.addSubWindow(form);
    formSub->show();
    area.setActiveSubWindow(formSub);
    static_cast<Consultation::FollowUpForm*>(form)->setPatient("城关", "64岁", "张三", "汉族", "111", "男", "222", "医保",
                                                               "C1");
    // The screen takes the focus back after the handover, so a form that took it only once inside
    // setPatient would lose it here.
    screenBox->setFocus();
    // The form may win the focus back later from the event loop, hence a wait of up to two seconds
    // and not a direct check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isAncestorOf(QApplication::focusWidget()); }, 2000));
    EXPECT_EQ(area.activeSubWindow(), formSub);
    // In stacking order the last window of the list is the topmost one.
    EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).last(), formSub);
    EXPECT_EQ(form->TxtCardNo->text(), "C1");
}

}  // namespace
