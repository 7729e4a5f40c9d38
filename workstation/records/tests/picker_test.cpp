// The record-template picker: visibility, search on every change, keys and its answer.
#include "workstation/records/tests/recordsfixture.h"

#include "platform/data/connection.h"
#include "workstation/records/frmmrinput.h"

#include <QLineEdit>

namespace recordstest {
namespace {

using Records::frmMrInputDialog;

// Opens the picker over the templates a test has seeded and reads its answer from two members: OK
// says whether something was picked, MRid which template. The list is filled before the window is
// shown, and the window is made active so that key presses and focus changes work.
class MrPicker : public RecordsTest {
protected:
    std::unique_ptr<frmMrInputDialog> picker()
    {
        auto p = std::make_unique<frmMrInputDialog>();
        p->GetAllMrModel();
        p->show();
        p->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(p.get()));
        return p;
    }
    // Sorted because the tests compare which templates are offered, not their order.
    static QStringList ids(const frmMrInputDialog& p)
    {
        QStringList out = column(*p.vsFm, 0);
        out.sort();
        return out;
    }
};

TEST_F(MrPicker, OffersUsableTemplatesOnly)
{
    seedTemplates();
    auto p = picker();
    EXPECT_EQ(p->windowTitle(), u"查询病历模板");
    // Own private (1) and own department template of another login (8); hospital (3); the
    // login department's (4). Not: own disabled (2), other department (5), others' private (6),
    // disabled (7), odd property (9).
    EXPECT_EQ(ids(*p), (QStringList{"1", "3", "4", "8"}));
    const Grid& g = *p->vsFm;
    EXPECT_TRUE(g.colHidden(0) && g.colHidden(4) && g.colHidden(5) && !g.colHidden(2));
    const int r = int(column(g, 0).indexOf("4")) + 1;
    EXPECT_EQ(g.textMatrix(r, 2), u"高血压");
    EXPECT_EQ(g.textMatrix(r, 3), u"李四");
    EXPECT_EQ(g.textMatrix(r, 5), u"NKGXY");
    // The answer before any pick, and also what Escape leaves behind.
    EXPECT_FALSE(p->OK);
    EXPECT_EQ(p->MRid, 0);
}

TEST_F(MrPicker, SearchesOnEveryChangeUpperCasedWithinTheRule)
{
    seedTemplates();
    auto p = picker();
    // Recording starts after the picker has loaded, so the opening query is not counted and the
    // five searches give five statements.
    platform::data::StatementRecording rec;
    const struct {
        QString typed;
        QStringList ids;
    } cases[] = {
        {"g", {"1", "4"}},       // GM, NKGXY (WKGZ is another department's)
        {"b", {"3", "4"}},       // codes B1, B2
        {"ty", {}},              // own disabled template not offered
        {"o'k", {}},             // an apostrophe is text, and 9 is not visible
        {"wkzj", {"8"}},
    };
    for (const auto& c : cases) {
        // setText changes the box once, however long the text, so a case costs one query.
        // Lower-case input matches because the text is upper-cased first: "g" finds GM and NKGXY.
        p->txtInput->setText(c.typed);
        EXPECT_EQ(ids(*p), c.ids) << c.typed.toStdString();
    }
    EXPECT_EQ(rec.statements().size(), 5);
    p->txtInput->clear();  // empty: the list stays as it is
    EXPECT_EQ(ids(*p), QStringList{"8"});
    EXPECT_EQ(rec.statements().size(), 5);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MrPicker, EnterAndDoubleClickPickEscapeAnswersNothing)
{
    seedTemplates();
    {
        auto p = picker();
        p->txtInput->setFocus();
        // Enter in the search box just moves the focus to the list; a second Enter, pressed there,
        // makes the pick.
        QTest::keyClick(p->txtInput, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), p->vsFm);
        p->vsFm->setRow(2);
        // Read before the pick, from the hidden id column of the row that Enter will take.
        const int id = p->vsFm->textMatrix(2, 0).toInt();
        QTest::keyClick(p->vsFm, Qt::Key_Return);
        EXPECT_TRUE(p->OK);
        EXPECT_EQ(p->MRid, id);
        EXPECT_FALSE(p->isVisible());
    }
    {
        auto p = picker();
        // No row is set here: the first template is already current when the picker opens.
        emit p->vsFm->dblClick();
        EXPECT_TRUE(p->OK);
        EXPECT_EQ(p->MRid, p->vsFm->textMatrix(1, 0).toInt());
    }
    {
        auto p = picker();
        p->txtInput->setFocus();
        // Sent to the search box, which shows that Escape closes the picker from there as well.
        QTest::keyClick(p->txtInput, Qt::Key_Escape);
        EXPECT_FALSE(p->OK);
        EXPECT_EQ(p->MRid, 0);
        EXPECT_FALSE(p->isVisible());
    }
}

TEST_F(MrPicker, EmptyListEnterDoesNothingDoubleClickCloses)
{
    auto p = picker();
    ASSERT_EQ(p->vsFm->rows(), 1);
    p->vsFm->setFocus();
    QTest::keyClick(p->vsFm, Qt::Key_Return);
    EXPECT_TRUE(p->isVisible());
    // Unlike Enter, a double click closes the picker even with nothing to pick. OK stays false, so
    // a closed window alone does not mean a choice was made.
    emit p->vsFm->dblClick();
    EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(p->OK);
}

TEST_F(MrPicker, AFailedQueryIsReportedOnce)
{
    // The table goes before the picker opens, so its first query fails. The window must still come
    // up, with just the heading row and a single message.
    run(QStringLiteral("drop table outp_mr_model;"));
    auto p = picker();
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_EQ(p->vsFm->rows(), 1);
}

}  // namespace
}  // namespace recordstest
