// The prescription query: the start size, the conditions by scope and box, the ages read
// in the program, the charged colour, the empty message and the double-click.
#include "workstation/queue/frmcflist.h"
#include "workstation/queue/frmcfshow.h"
#include "workstation/queue/tests/queuefixture.h"

#include "platform/desktop/datepicker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace queuetest;

namespace {

// Each test starts with the query window already open but not yet queried. X1 and X3 are by the
// same doctor, X2 is by another, and X3 sits in a second department, so each scope yields a
// different set. T0 carries ordinal 0, and no result in these tests contains it.
class CFList : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        glbPublic::gRights = QStringLiteral("A");
        presc(QStringLiteral("X1"), QStringLiteral("R1"), QStringLiteral("P1"), 1, QStringLiteral("王医生"),
              QStringLiteral("T"));
        presc(QStringLiteral("X2"), QStringLiteral("R2"), QStringLiteral("P2"), 1, QStringLiteral("李四"), QStringLiteral("C"),
              QString(), QStringLiteral("0101"));
        presc(QStringLiteral("X3"), QStringLiteral("R3"), QStringLiteral("P3"), 2, QStringLiteral("王医生"), QString(),
              QString(), QStringLiteral("0102"));
        presc(QStringLiteral("T0"), QStringLiteral("R1"), QStringLiteral("P1"), 0);
        // The doubled apostrophe is SQL quoting, so the stored name is 奥'尼尔. The ages "8岁" and
        // "abc" are text that a plain numeric comparison in SQL could not take.
        sql(QStringLiteral("update outpdoctor.dbo.presc_master set age='8岁', name='奥''尼尔', sex='男' where presc_no='X2';"
                           "update outpdoctor.dbo.presc_master set age='abc' where presc_no='X3'"));
        // The toolbar handler opens the window first; the shared instance fetched next is then the
        // one the main window shows.
        main->actBar_ToolClick(QStringLiteral("tbPrescQuery"));
        list = qobject_cast<frmCFList*>(Forms::sharedInstance(QStringLiteral("frmCFList")));
        ASSERT_TRUE(list);
    }
    // Row 0 is the heading. The numbers are sorted because the tests compare which prescriptions
    // were found, not their order.
    QStringList numbers() const
    {
        QStringList out;
        for (int r = 1; r < list->vsFa->rows(); ++r)
            out << list->vsFa->textMatrix(r, 0);
        out.sort();
        return out;
    }
    frmCFList* list = nullptr;
};

TEST_F(CFList, StartsWithTheWorkAreaSize)
{
    // ScaleWidth is in twips, so it is rounded and converted to pixels before it is compared with
    // the frame around the form. The single grid row is the heading: opening the window runs no
    // query.
    EXPECT_EQ(list->parentWidget()->width(), platform::desktop::twipsToPixelsX(int(std::lround(main->ScaleWidth())), list));
    EXPECT_EQ(list->parentWidget()->pos(), QPoint(0, 0));
    EXPECT_EQ(list->vsFa->rows(), 1);
    EXPECT_TRUE(list->vsFa->colHidden(0) && list->vsFa->colHidden(1));
}

TEST_F(CFList, ScopeFromTheRightsAtEachQueryAndTheLines)
{
    list->CmdQuery_Click();
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("X1"), QStringLiteral("X3")})) << "own prescriptions";
    // The window stays open while the rights change. The new set must come from reading them again
    // at the query, not from a value kept since opening.
    glbPublic::gRights = QStringLiteral("B");
    list->CmdQuery_Click();
    EXPECT_EQ(glbPublic::gQueryLevel, u"1");
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("X1"), QStringLiteral("X2")})) << "the department's";
    glbPublic::gRights = QStringLiteral("C");
    list->CmdQuery_Click();
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3")}));
    const Grid& g = *list->vsFa;
    for (int r = 1; r < g.rows(); ++r) {
        // Only X1 has the status "T". Comparing the two booleans also fails when an uncharged row
        // is blue, not just when the charged one is not.
        const bool charged = g.textMatrix(r, 0) == u"X1";
        EXPECT_EQ(g.cellForeColor(r, 5) == QColor(0, 0, 255), charged) << r;
        EXPECT_EQ(g.cellForeColor(r, 9) == QColor(0, 0, 255), charged) << r;
        if (charged) {
            EXPECT_EQ(g.textMatrix(r, 6), QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")) +
                                              QStringLiteral(" 09:30"));
            EXPECT_EQ(g.textMatrix(r, 7), u"内科");
            EXPECT_EQ(g.textMatrix(r, 8), u"王医生");
        }
    }
}

TEST_F(CFList, BoxesFilterTheLinesAndBadInputIsNoSqlError)
{
    glbPublic::gRights = QStringLiteral("C");
    // X2 reads as 8 and X3 as 0, so a lower bound of 10 leaves X1 and an upper bound of 10 leaves
    // the other two. In the fifth case "abc" excludes nobody, and "1,000" must not stop at the
    // comma: an upper bound of 1 would drop X2.
    const struct {
        const char* name;
        const char* sex;
        const char* age1;
        const char* age2;
        const char* regist;
        QStringList expected;
    } cases[] = {
        {"奥'尼尔", "", "", "", "", {QStringLiteral("X2")}},
        {"", "男", "", "", "", {QStringLiteral("X2")}},
        {"", "", "10", "", "", {QStringLiteral("X1")}},  // "abc" reads as 0
        {"", "", "", "10", "", {QStringLiteral("X2"), QStringLiteral("X3")}},
        {"", "", "abc", "1,000", "", {QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3")}},
        {"", "", "-5", "", "", {QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3")}},
        {"", "", "", "", "R3", {QStringLiteral("X3")}},
    };
    // All five boxes are written on every pass, empty ones included, because the same window
    // serves all cases and an old filter would otherwise stay in force.
    for (const auto& c : cases) {
        list->txtName->setText(QString::fromUtf8(c.name));
        list->cboSex->setEditText(QString::fromUtf8(c.sex));
        list->txtAge1->setText(QString::fromUtf8(c.age1));
        list->txtAge2->setText(QString::fromUtf8(c.age2));
        list->txtRegistNo->setText(QString::fromUtf8(c.regist));
        list->CmdQuery_Click();
        EXPECT_EQ(numbers(), c.expected) << c.name << c.sex << c.age1 << c.age2;
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    // The boxes still hold the last case here. An even number of apostrophes means that every text
    // literal in the condition is closed.
    EXPECT_EQ(list->QueryCondition().count(QStringLiteral("'")) % 2, 0);
}

TEST_F(CFList, NoPrescriptionShowsTheMessage)
{
    // The range ends eight days ago, before the seeded prescriptions, so the query succeeds with
    // no rows.
    list->dtStart->setValue(QDate::currentDate().addDays(-9));
    list->dtEnd->setValue(QDate::currentDate().addDays(-8));
    list->CmdQuery_Click();
    EXPECT_EQ(list->vsFa->rows(), 1);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"没有处方数据！");
    EXPECT_EQ(session.messages()[0].title, u"提示");
}

TEST_F(CFList, DoubleClickShowsOnePrescription)
{
    list->CmdQuery_Click();
    QStringList shown;
    // The answer has to be in place before the double-click, which opens the dialog. isHidden
    // reports an explicit hide even if the dialog itself is not on screen.
    session.answerModal([&](QDialog* d) {
        auto* s = qobject_cast<frmCFShow*>(d);
        shown << s->lblName->text() + u'|' + (s->cboCf->isHidden() ? QStringLiteral("hidden") : QString());
        return 0;
    });
    list->vsFa->setRow(1);
    list->vsFa_DblClick();
    EXPECT_EQ(shown, QStringList{QStringLiteral("张一|hidden")});
    // Blanks count as an empty number. The modal count stays at 1, from the first double-click.
    list->vsFa->setTextMatrix(1, 0, QStringLiteral("  "));
    list->vsFa_DblClick();
    EXPECT_EQ(session.modals().size(), 1) << "an empty number opens nothing";
}

}  // namespace
