// The department patient list: the visits and counts statements, the lines and the totals
// line, the message of an empty range and the two tools.
#include "workstation/queue/frmcfshow.h"
#include "workstation/queue/frmvisiting.h"
#include "workstation/queue/tests/queuefixture.h"

#include "platform/desktop/actionbar.h"
#include "platform/desktop/datepicker.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace queuetest;

namespace {

// Each test starts with the list already opened through the main window's tool, so it works on the
// shared window a user would get. The list opens without querying, which lets a test add visits
// first and then press the query button.
class Visiting : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        main->actBar_ToolClick(QStringLiteral("cbWaitPatient"));
        // The cast gives null for a missing window or one of another type. A fatal failure in
        // SetUp keeps the test body from running, so the tests use list unchecked.
        list = qobject_cast<frmVisiting*>(Forms::sharedInstance(QStringLiteral("frmVisiting")));
        ASSERT_TRUE(list);
    }
    frmVisiting* list = nullptr;
};

TEST_F(Visiting, StatementsAreExact)
{
    // The quote inside the code must be doubled: 01'01 has to arrive as '01''01', or the literal
    // would end early and break the statement.
    glbPublic::gUserDeptCode = QStringLiteral("01'01");
    list->dtStart->setValue(QDate(2026, 3, 1));
    list->dtEnd->setValue(QDate(2026, 3, 9));
    // The picked days carry no time, so the condition widens them: the first day starts at
    // 00:00:00 and the last runs to 23:59:59, which keeps visits made during the last day. The
    // text is compared whole, leading blanks included.
    EXPECT_EQ(list->VisitCondition(),
              QStringLiteral("  visit_dept='01''01' and  visit_date between '2026-03-01 00:00:00' and '2026-03-09 23:59:59'"));
    // The counts use the same condition as the lines, so both cover the same visits. A change to
    // VisitCondition shows up here too.
    EXPECT_EQ(list->CountsQuery(),
              QStringLiteral("select sum(case when  clinic_type ='免费号' then 1 else 0 end) MFH,sum(case when  "
                             "clinic_type ='普通号' then 1 else 0 end) PTH  from outpadm..clinic_master where "
                             "visit_dept='01''01' and  visit_date between '2026-03-01 00:00:00' and '2026-03-09 23:59:59'"));
}

TEST_F(Visiting, LinesAndTheTotalsLine)
{
    EXPECT_EQ(list->windowTitle(), u"本科室就诊病人");
    EXPECT_EQ(list->dtStart->value().date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    // The one row is the header.
    EXPECT_EQ(list->vsFa->rows(), 1) << "no query at load";
    // The time of day is given here on purpose: the expected line shows the date alone.
    visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today() + QStringLiteral(" 08:00:00"));
    // Status 5 is listed beside status 0, so the list does not pick visits by these statuses.
    visit(QStringLiteral("R2"), QStringLiteral("P2"), QStringLiteral("李二"), QStringLiteral("男"), today(), QStringLiteral("0101"),
          5, QStringLiteral("免费号"));
    // An expert visit is neither of the two counted types. It raises the total to 3 while the two
    // type counts stay at 1 each.
    visit(QStringLiteral("R3"), QStringLiteral("P3"), QStringLiteral("王三"), QStringLiteral("男"), today(), QStringLiteral("0101"),
          0, QStringLiteral("专家号"));
    // This visit belongs to department 0102 and must be missing from both the lines and the
    // totals.
    visit(QStringLiteral("R4"), QStringLiteral("P4"), QStringLiteral("外科"), QStringLiteral("男"), today(), QStringLiteral("0102"));
    list->CmdQuery_Click();
    QStringList lines = gridRows(*list->vsFa, 1, 9);
    ASSERT_EQ(lines.size(), 4);
    // The totals line comes last and is taken off before sorting, so only visits are compared and
    // their order on screen is left open.
    lines.removeLast();
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("P1|张一|35岁|女|自费|%1|普通号|R1|内科").arg(today()),
                                  QStringLiteral("P2|李二|35岁|男|自费|%1|免费号|R2|内科").arg(today()),
                                  QStringLiteral("P3|王三|35岁|男|自费|%1|专家号|R3|内科").arg(today())}));
    // Column 0 numbers the visits from 1, and the totals line has no number.
    EXPECT_EQ(gridRows(*list->vsFa, 0, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString()}));
    const QString totals = gridRows(*list->vsFa, 0, 9).last();
    // Split at the bars from column 0, the visit total lands in column 2, the ordinary count in
    // column 6 and the free count in column 8.
    EXPECT_EQ(totals, QStringLiteral("|合计：|3人次|||普通号：|1人次|免费号：|1人次|"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Visiting, AnEmptyOrReversedRangeShowsZeroTotalsAndTheMessage)
{
    // A visit of today exists, so the empty result comes from the range and not from an empty
    // table.
    visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
    list->dtStart->setValue(QDate::currentDate());
    // With the end a day before the start, the condition runs from today 00:00:00 back to
    // yesterday 23:59:59 and matches nothing.
    list->dtEnd->setValue(QDate::currentDate().addDays(-1));
    bool busy = false;
    // The handler runs while the box is up, the one moment at which the wait pointer can be seen.
    // The null test comes first because there may be no override cursor.
    session.answerMessage([&](const platform::seams::MessageRecord&) {
        busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        return 0;
    });
    list->CmdQuery_Click();
    EXPECT_TRUE(busy) << "the pointer comes back after the box";
    EXPECT_FALSE(QApplication::overrideCursor());
    // A sum over no rows is null in SQL, yet the line must show 0 for both types. The totals line
    // appears even with no visits.
    EXPECT_EQ(gridRows(*list->vsFa, 0, 9), QStringList{QStringLiteral("|合计：|0人次|||普通号：|0人次|免费号：|0人次|")});
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"没有待诊病人数据！");
    EXPECT_EQ(session.messages()[0].title, u"提示");
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Information);
}

TEST_F(Visiting, OneCardModeListsEveryVisitTheTotalsCount)
{
    glbPublic::gOneCardMode = 1;
    for (int i = 0; i < 12; ++i) {
        const QString n = QString::number(i);
        visit(QStringLiteral("R") + n, QStringLiteral("P") + n, QStringLiteral("病人") + n, QStringLiteral("男"), today());
        // One arg call fills every %1: for i = 3 visit R3 gets card H3, and the patient row gets
        // H3, 3 and 病人3. Each visit thus has exactly one patient row with its card.
        sql(QStringLiteral("update outpadm.dbo.clinic_master set HCard_no='H%1' where Regist_NO='R%1';"
                           "insert into outpadm.dbo.outp_patient_master (HCard_NO, personno, name) values ('H%1','%1','病人%1')")
                .arg(n));
    }
    list->CmdQuery_Click();
    // Row 0 is the header, rows 1 to 12 are the visits and row 13 holds the totals, so the lines
    // and the count must agree on 12.
    EXPECT_EQ(list->vsFa->rows(), 1 + 12 + 1);
    EXPECT_EQ(list->vsFa->textMatrix(13, 2), u"12人次");
    EXPECT_EQ(list->vsFa->textMatrix(13, 6), u"12人次");
}

TEST_F(Visiting, ToolsOpenANewScreenOrTheDisplayAndIgnoreTheTotalsLine)
{
    visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
    presc(QStringLiteral("X1"), QStringLiteral("R1"), QStringLiteral("P1"), 1);
    line(QStringLiteral("X1"), 1, QStringLiteral("A"), QStringLiteral("阿莫灵"), 20, QStringLiteral("10"), 0.5);
    list->CmdQuery_Click();
    // Header, one visit and the totals line: row 1 is the visit and row 2 the totals.
    ASSERT_EQ(list->vsFa->rows(), 3);

    // The tools act on the current row, so it is set before each group of calls.
    list->vsFa->setRow(1);
    list->actbar_ToolClick(QStringLiteral("tbMedRec"));
    list->actbar_ToolClick(QStringLiteral("tbMedRec"));
    QList<QWidget*> screens;
    // Other windows may be loaded too; only a consultation screen gives a non-null screenPort.
    for (QWidget* w : Forms::loadedForms(main->mdiArea))
        if (Consultation::screenPort(w))
            screens << w;
    ASSERT_EQ(screens.size(), 2) << "a new screen per take-in";
    EXPECT_EQ(child<QLabel>(screens[0], "lblVisitNo")->text(), u"R1");
    EXPECT_EQ(child<QLabel>(screens[1], "lblVisitNo")->text(), u"R1");
    EXPECT_FALSE(main->actBar->bandWidget(QStringLiteral("tbShortcuts"))->isVisible());

    QStringList shown;
    // The handler stands in for the user while the dialog is open, so it must be set before the
    // tool is used. It notes the visit and the first drug shown.
    session.answerModal([&](QDialog* d) {
        auto* show = qobject_cast<frmCFShow*>(d);
        shown << show->registNo() + u'|' + show->vsFc->textMatrix(1, 2);
        return 0;
    });
    list->actbar_ToolClick(QStringLiteral("tbPresc"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("R1|阿莫灵")});

    list->vsFa->setRow(2);  // the totals line
    list->actbar_ToolClick(QStringLiteral("tbMedRec"));
    list->actbar_ToolClick(QStringLiteral("tbPresc"));
    int count = 0;
    for (QWidget* w : Forms::loadedForms(main->mdiArea))
        count += Consultation::screenPort(w) != nullptr;
    // Both totals are unchanged from before: still two screens and one dialog, so neither tool did
    // anything on the totals line.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(session.modals().size(), 1);
}

// A right-click acts on the line under the pointer, not on the line that was current.
TEST_F(Visiting, TheMenuActsOnTheLineRightClicked)
{
    visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("王小明"), QStringLiteral("男"), today());
    visit(QStringLiteral("R2"), QStringLiteral("P2"), QStringLiteral("马超"), QStringLiteral("男"), today());
    presc(QStringLiteral("X1"), QStringLiteral("R1"), QStringLiteral("P1"), 1);
    presc(QStringLiteral("X2"), QStringLiteral("R2"), QStringLiteral("P2"), 1);
    list->show();
    list->CmdQuery_Click();
    ASSERT_EQ(list->vsFa->rows(), 4);
    // Rows are found by the visit number in column 8, so the test does not depend on the order of
    // the lines. Row 0 is the header and is skipped.
    auto lineOf = [&](const QString& no) {
        for (int r = 1; r < list->vsFa->rows(); ++r)
            if (list->vsFa->textMatrix(r, 8) == no)
                return r;
        return -1;
    };
    auto click = [&](Qt::MouseButton button, int r) {
        QTest::mouseClick(list->vsFa->viewport(), button, {}, list->vsFa->cellRect(r, 2).center());
    };
    struct Case {
        const char* current;
        const char* clicked;
    };
    // Both directions are tried, so a menu that took a fixed row or the current one would fail in
    // at least one round.
    for (const Case c : {Case{"R1", "R2"}, Case{"R2", "R1"}}) {
        const QString clicked = QString::fromLatin1(c.clicked);
        SCOPED_TRACE(c.clicked);
        click(Qt::LeftButton, lineOf(QString::fromLatin1(c.current)));
        ASSERT_EQ(list->vsFa->row(), lineOf(QString::fromLatin1(c.current)));

        // The menu entry is chosen in advance because the menu opens and is answered inside the
        // click.
        session.answerPopup(QStringLiteral("接诊病人"));
        click(Qt::RightButton, lineOf(clicked));
        QWidget* opened = nullptr;
        // The last screen listed is kept. In the second round the first round's screen can still
        // be there, so the check relies on the newest coming last.
        for (QWidget* w : Forms::loadedForms(main->mdiArea))
            if (Consultation::screenPort(w))
                opened = w;
        ASSERT_TRUE(opened);
        EXPECT_EQ(child<QLabel>(opened, "lblVisitNo")->text(), clicked);

        // The current line is put back to the other visit, since the right-click before may have
        // moved it.
        click(Qt::LeftButton, lineOf(QString::fromLatin1(c.current)));
        QString shown;
        session.answerModal([&](QDialog* d) {
            shown = qobject_cast<frmCFShow*>(d)->registNo();
            return 0;
        });
        session.answerPopup(QStringLiteral("处方"));
        click(Qt::RightButton, lineOf(clicked));
        EXPECT_EQ(shown, clicked);
    }
}

}  // namespace
