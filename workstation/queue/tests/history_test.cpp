// The patient history window: the visit, the doctor's own prescriptions, their lines, the
// record button and the layout.
#include "workstation/queue/frmhistory.h"
#include "workstation/records/frmhismrlist.h"
#include "workstation/records/recordforms.h"
#include "workstation/queue/tests/queuefixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace queuetest;

namespace {

// Visit R1 of patient P1 has prescriptions by the logged-in doctor and by another, plus a
// treatment order. SetUp seeds the data, then opens the history window without a visit; each test
// loads the visits it needs. Record windows opened by the button are answered at once and leave
// their diagnosis in shownRecords.
class History : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        Records::RegisterForms();
        // A dialog of another type is noted as "?", so opening the wrong window fails the
        // comparison instead of dereferencing a null cast.
        session.answerModal([this](QDialog* d) {
            auto* view = qobject_cast<Records::frmMRShow*>(d);
            shownRecords << (view ? view->txtDiagnosis->text() : QStringLiteral("?"));
            return 0;
        });
        // The other doctor's record of the same visit is inserted last, so neither the visit alone
        // nor the latest row would pick the right one.
        sql(QStringLiteral("insert into outpdoctor.dbo.outp_med_rec (Patient_ID, regist_no, dept_code, Doctor, diagnosis) "
                           "values ('P1','R1','0101','王医生','诊断甲');"
                           "insert into outpdoctor.dbo.outp_med_rec (Patient_ID, regist_no, dept_code, Doctor, diagnosis) "
                           "values ('P1','R1','0101','李医生','别人的诊断')"));
        sql(QStringLiteral("insert into medrec.dbo.patient_master (patient_id, name, sex, nation, Age) values "
                           "('P1','张一','女','汉族','35岁')"));
        visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), daysAgo(5));
        // The logged-in doctor has ordinals 1 and 3, while 2 belongs to 李医生. The gap makes the
        // position in the chooser differ from the ordinal.
        presc(QStringLiteral("X1"), QStringLiteral("R1"), QStringLiteral("P1"), 1);
        presc(QStringLiteral("X3"), QStringLiteral("R1"), QStringLiteral("P1"), 3);
        presc(QStringLiteral("Y2"), QStringLiteral("R1"), QStringLiteral("P1"), 2, QStringLiteral("李医生"));
        presc(QStringLiteral("T0"), QStringLiteral("R1"), QStringLiteral("P1"), 0);
        line(QStringLiteral("X1"), 1, QStringLiteral("A"), QStringLiteral("阿莫灵"), 20, QStringLiteral("10"), 0.5);
        line(QStringLiteral("X1"), 2, QStringLiteral("A"), QStringLiteral("无包装"), 7, QStringLiteral("0"), 1);
        line(QStringLiteral("X3"), 1, QStringLiteral("B"), QStringLiteral("甘草"), 30, QStringLiteral("1"), 0.05);
        history = qobject_cast<frmHistory*>(Forms::open(QStringLiteral("frmHistory"), {}, main->mdiArea));
    }
    void load(const QString& no)
    {
        QString n = no;
        history->GetPatHistory(n);
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < history->cboCf->count(); ++i)
            out << history->cboCf->itemText(i);
        return out;
    }
    frmHistory* history = nullptr;
    QStringList shownRecords;
};

TEST_F(History, FreshWindowPlaceholderTagAndPlace)
{
    ASSERT_TRUE(history);
    EXPECT_EQ(history->property("Tag").toString(), u"历史");
    EXPECT_EQ(history->lblTitle->text(), u" 历史资料");
    const Grid& g = *history->vsFc;
    // Before a visit is loaded, the grid holds its heading and one layout row.
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.cols(), 19);
    EXPECT_EQ(g.textMatrix(1, 0), u"1");
    EXPECT_EQ(g.textMatrix(1, 1), u"西药");
    // Column 4 is hidden but still filled: the row comparison in the next test reads the package
    // price from it.
    EXPECT_TRUE(g.colHidden(4));
    for (int c = 11; c <= 18; ++c)
        EXPECT_TRUE(g.colHidden(c));
    EXPECT_EQ(g.colFormat(10), u"#,##0.00");
}

TEST_F(History, OwnPrescriptionsByOrdinalAndTheirLines)
{
    load(QStringLiteral("R1"));
    EXPECT_EQ(history->lblName->text(), u"张一");
    EXPECT_EQ(history->lblSex->text(), u"女");
    EXPECT_EQ(history->lblAge->text(), u"35岁");
    EXPECT_EQ(history->lblNation->text(), u"汉族");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("第1单"), QStringLiteral("第3单")}))
        << "another doctor's and the treatment order left out";
    const Grid& g = *history->vsFc;
    EXPECT_EQ(gridRows(g, 0, 10), (QStringList{QStringLiteral("1|西药|阿莫灵|包装1|5|盒|1|tid|口服|2|10"),
                                              QStringLiteral("2|西药|无包装|包装2|0|盒|1|tid|口服||7")}))
        << "an empty 总量 when Package_Spec is 0";
    EXPECT_FALSE(g.colHidden(7));

    // Index 1 stands for ordinal 3. Taking the index plus one would ask for ordinal 2, the other
    // doctor's prescription, so the number has to come from the entry.
    history->cboCf->setCurrentIndex(1);
    history->cboCf_Click();
    EXPECT_EQ(gridRows(g, 1, 2), QStringList{QStringLiteral("中药|甘草")}) << "ordinal 3, the second entry";
    EXPECT_TRUE(g.colHidden(7));
    EXPECT_TRUE(g.colHidden(8));
}

TEST_F(History, UnknownNumberClearsTheWindowAndTheRecordButtonShowsNoOtherPatientsRecord)
{
    load(QStringLiteral("R1"));
    history->BtnBl_Click();
    EXPECT_EQ(shownRecords, QStringList{QStringLiteral("诊断甲")}) << "the logged-in doctor's record of the visit";

    // An unknown number has to clear the patient id along with the labels. If P1 were kept, the
    // record button would go on showing that patient's record under an empty heading.
    load(QStringLiteral("NONE"));
    EXPECT_TRUE(history->lblName->text().isEmpty());
    EXPECT_TRUE(history->lblAge->text().isEmpty());
    EXPECT_EQ(history->cboCf->count(), 0);
    EXPECT_EQ(history->vsFc->rows(), 1);
    EXPECT_TRUE(history->patientId().isEmpty());
    session.answerModal([this](QDialog* d) {
        auto* view = qobject_cast<Records::frmMRShow*>(d);
        shownRecords << (view ? view->txtDiagnosis->text() : QStringLiteral("?"));
        return 0;
    });
    history->BtnBl_Click();
    // The record window still opens, with an empty diagnosis. Qt treats a null and an empty string
    // as equal, so QString() matches the empty box.
    EXPECT_EQ(shownRecords, (QStringList{QStringLiteral("诊断甲"), QString()})) << "an empty view";
}

TEST_F(History, VisitsWithoutPatientOrOwnPrescriptions)
{
    // The visit has a name and an age but no patient id. The age is shown from the visit, while
    // the name stays empty, so the name is not taken from the visit.
    visit(QStringLiteral("R2"), QString(), QStringLiteral("无号"), QStringLiteral("男"), today(), QStringLiteral("0101"), 0,
          QStringLiteral("普通号"), QString(), QStringLiteral("8岁"));
    load(QStringLiteral("R2"));
    EXPECT_EQ(history->lblAge->text(), u"8岁");
    EXPECT_TRUE(history->lblName->text().isEmpty());

    visit(QStringLiteral("R3"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
    presc(QStringLiteral("Z1"), QStringLiteral("R3"), QStringLiteral("P1"), 1, QStringLiteral("李医生"));
    // R1 is loaded first so that there are two lines to clear. R3 has only another doctor's
    // prescription: the patient is shown, but the chooser and the grid must end up empty.
    load(QStringLiteral("R1"));
    ASSERT_EQ(history->vsFc->rows(), 3);
    load(QStringLiteral("R3"));
    EXPECT_EQ(history->cboCf->count(), 0);
    EXPECT_EQ(history->vsFc->rows(), 1) << "the lines of the visit shown before are gone";
    EXPECT_EQ(history->lblName->text(), u"张一");
}

TEST_F(History, NullValuesReadAsEmptyText)
{
    // A null dosage leaves column 6 empty, and both lines still load without a message.
    sql(QStringLiteral("update outpdoctor.dbo.presc_detail set dosage=null, package=null where presc_no='X1'"));
    load(QStringLiteral("R1"));
    EXPECT_EQ(history->vsFc->rows(), 3);
    EXPECT_TRUE(history->vsFc->textMatrix(1, 6).isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(History, LaysItselfOutBesideTheTree)
{
    // The sizes are in twips. The height is converted directly, but the width counts from the left
    // edge of the main area, so the frame's own offset is taken off. At 15 twips a pixel, 12000
    // gives 800, and a frame starting at 200 is 600 wide.
    history->ContralSize(12000, 6000);
    QWidget* frame = history->parentWidget();
    EXPECT_EQ(frame->height(), platform::desktop::twipsToPixelsY(6000, history));
    EXPECT_EQ(frame->width(), platform::desktop::twipsToPixelsX(12000, history) - frame->x());
}

}  // namespace

