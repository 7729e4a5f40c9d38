// The prescription display: all prescriptions of a visit with the chooser, one by its
// number, the class columns and the package arithmetic.
#include "workstation/queue/frmcfshow.h"
#include "workstation/queue/tests/queuefixture.h"

#include <QComboBox>
#include <QLabel>

using namespace queuetest;

namespace {

// Visit R1 has three prescriptions and one treatment order, T0. X1 holds a herbal line (class B),
// X2 holds class A lines with three kinds of Package_Spec, and X3 has no lines. Each test creates
// its own window on this data.
class CFShow : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        // The blanks around the unit are deliberate test data: the display by number is expected
        // to show it trimmed.
        sql(QStringLiteral("insert into medrec.dbo.patient_master (patient_id, name, Unit_in_contract) values "
                           "('P1','张一',' 合同单位 ')"));
        // X2 goes in before X1, so starting on the first prescription has to follow the ordinal
        // and not the order of insertion.
        presc(QStringLiteral("X2"), QStringLiteral("R1"), QStringLiteral("P1"), 2);
        presc(QStringLiteral("X1"), QStringLiteral("R1"), QStringLiteral("P1"), 1);
        presc(QStringLiteral("X3"), QStringLiteral("R1"), QStringLiteral("P1"), 3);
        presc(QStringLiteral("T0"), QStringLiteral("R1"), QStringLiteral("P1"), 0);
        line(QStringLiteral("X1"), 1, QStringLiteral("B"), QStringLiteral("甘草"), 30, QStringLiteral("1"), 0.05);
        // The three lines cover a Package_Spec of 10, of 0 and an absent one, the cases that the
        // package arithmetic tells apart.
        line(QStringLiteral("X2"), 1, QStringLiteral("A"), QStringLiteral("阿莫灵"), 20, QStringLiteral("10"), 0.5);
        line(QStringLiteral("X2"), 2, QStringLiteral("A"), QStringLiteral("散装"), 7, QStringLiteral("0"), 1);
        line(QStringLiteral("X2"), 3, QStringLiteral("A"), QStringLiteral("无规格"), 4, QString(), 1);
        line(QStringLiteral("T0"), 1, QStringLiteral("C"), QStringLiteral("换药"), 1, QStringLiteral("1"), 20);
    }
    QStringList choices(const frmCFShow& w) const
    {
        QStringList out;
        for (int i = 0; i < w.cboCf->count(); ++i)
            out << w.cboCf->itemText(i);
        return out;
    }
};

TEST_F(CFShow, AVisitWithThreePrescriptionsStartsOnTheFirstAndSwitchesClasses)
{
    frmCFShow w;
    EXPECT_EQ(w.windowTitle(), u"处方内容");
    QString no = QStringLiteral("R1");
    w.ShowMulitPresc(no);
    // The chooser lists the ordinals. T0, with ordinal 0, belongs to the same visit but gets no
    // entry.
    EXPECT_EQ(choices(w), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_FALSE(w.cboCf->isHidden());
    EXPECT_EQ(w.lblName->text(), u"张一");
    EXPECT_EQ(w.lblAge->text(), u"35岁");
    EXPECT_EQ(w.lblUnit->text(), u"单位甲");
    EXPECT_EQ(gridRows(*w.vsFc, 0, 2), QStringList{QStringLiteral("1|中药|甘草")});
    // Columns 7 and 8, frequency and usage, are hidden for herbal lines. The checks after the
    // switch to X2 make sure they come back.
    EXPECT_TRUE(w.vsFc->colHidden(7));
    EXPECT_TRUE(w.vsFc->colHidden(8));

    // Index 1 is ordinal 2, which is X2. The test calls the click handler itself once the index is
    // set.
    w.cboCf->setCurrentIndex(1);
    w.cboCf_Click();
    EXPECT_EQ(gridRows(*w.vsFc, 0, 10), (QStringList{QStringLiteral("1|西药|阿莫灵|包装1|5|盒|1|tid|口服|2|10"),
                                                    QStringLiteral("2|西药|散装|包装2|0|盒|1|tid|口服|7|7"),
                                                    QStringLiteral("3|西药|无规格|包装3|0|盒|1|tid|口服|4|4")}))
        << "总量 is Amount when Package_Spec is 0 or absent";
    EXPECT_FALSE(w.vsFc->colHidden(7));
    EXPECT_FALSE(w.vsFc->colHidden(8));
}

// Each block uses a window of its own, so no label or row left by an earlier visit can satisfy a
// check.
TEST_F(CFShow, ChooserHiddenForOnePrescriptionAndLayoutRowForNone)
{
    presc(QStringLiteral("S1"), QStringLiteral("R2"), QStringLiteral("P1"), 1);
    line(QStringLiteral("S1"), 1, QStringLiteral("A"), QStringLiteral("阿莫灵"), 20, QStringLiteral("10"), 0.5);
    {
        frmCFShow w;
        QString no = QStringLiteral("R2");
        w.ShowMulitPresc(no);
        EXPECT_TRUE(w.cboCf->isHidden());
        EXPECT_TRUE(w.lblPresc->isHidden());
        EXPECT_EQ(gridRows(*w.vsFc, 2, 2), QStringList{QStringLiteral("阿莫灵")});
    }
    {
        frmCFShow w;
        QString no = QStringLiteral("NONE");
        w.ShowMulitPresc(no);
        EXPECT_TRUE(w.lblName->text().isEmpty());
        EXPECT_TRUE(w.lblAge->text().isEmpty());
        EXPECT_EQ(gridRows(*w.vsFc, 0, 1), QStringList{QStringLiteral("1|西药")});
    }
    {
        // A prescription without a patient id still gives the age but no name. The chooser stays
        // unhidden with no entries, and the grid keeps its layout row.
        presc(QStringLiteral("B1"), QStringLiteral("R3"), QString(), 1);
        frmCFShow w;
        QString no = QStringLiteral("R3");
        w.ShowMulitPresc(no);
        EXPECT_EQ(w.lblAge->text(), u"35岁");
        EXPECT_TRUE(w.lblName->text().isEmpty());
        EXPECT_FALSE(w.cboCf->isHidden());
        EXPECT_EQ(w.cboCf->count(), 0);
        EXPECT_EQ(gridRows(*w.vsFc, 0, 1), QStringList{QStringLiteral("1|西药")});
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CFShow, OnePrescriptionByNumber)
{
    frmCFShow w;
    // The blanks around the number must be trimmed for X2 to be found. The four rows below are the
    // heading and its three lines.
    QString no = QStringLiteral(" X2 ");
    w.ShowSinglePresc(no);
    EXPECT_TRUE(w.cboCf->isHidden());
    EXPECT_EQ(w.lblName->text(), u"张一");
    EXPECT_EQ(w.lblSex->text(), u"女");
    EXPECT_EQ(w.lblUnit->text(), u"合同单位") << "from the patient master";
    EXPECT_EQ(w.vsFc->rows(), 4);

    // T0 does have a detail line, so the lone heading row shows that the lookup rejects the order
    // itself. Unlike an unknown visit, this path leaves no layout row.
    frmCFShow order;
    QString t = QStringLiteral("T0");
    order.ShowSinglePresc(t);
    EXPECT_EQ(order.vsFc->rows(), 1) << "a treatment order is not a drug prescription";
    EXPECT_TRUE(order.lblName->text().isEmpty());
}

TEST_F(CFShow, NullValuesReadAsEmptyText)
{
    // Two detail columns and the name in the master are null. All three lines must still load,
    // with the usage cell empty and no message.
    sql(QStringLiteral("update outpdoctor.dbo.presc_detail set usage=null, charges=null where presc_no='X2';"
                       "update outpdoctor.dbo.presc_master set name=null where presc_no='X2'"));
    frmCFShow w;
    QString no = QStringLiteral("X2");
    w.ShowSinglePresc(no);
    EXPECT_EQ(w.vsFc->rows(), 4);
    EXPECT_TRUE(w.vsFc->textMatrix(1, 8).isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CFShow, AnApostropheInTheNumberIsQuoted)
{
    frmCFShow w;
    // If the apostrophe were not doubled, the literal would end after X and the rest would be a
    // condition true for every row. Quoted as a whole, it is a number that matches nothing.
    QString no = QStringLiteral("X' or '1'='1");
    w.ShowSinglePresc(no);
    EXPECT_EQ(w.vsFc->rows(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
