// The laboratory tab: the templates and departments of a specimen, ticks and the estimate,
// choosing the performing department.
#include "requests_fixture.h"

#include "platform/desktop/tabstrip.h"

#include <QStackedWidget>
#include <QTest>

namespace requeststest {
namespace {

using LabTab = RequestScreen;

// Returns the texts in list order; a caller for whom the order doesn't matter sorts them first.
QStringList comboItems(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// No specimen is chosen yet, so there is nothing to tick or save. The specimen list begins with an
// empty entry.
TEST_F(LabTab, ScreenLoadGivesTheFixedListsAndDisabledButtons)
{
    EXPECT_EQ(comboItems(cf->CobLabClass), (QStringList{"生化", "免疫"}));
    EXPECT_EQ(comboItems(cf->CobSpeciman), (QStringList{"", "血液", "尿液"}));
    for (QPushButton* b : {cf->CmdSelAllCli, cf->CmdDeSelCli, cf->CmdSaveLab})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(LabTab, SpecimenListsItsTemplatesAndDepartments)
{
    cf->CobSpeciman->setCurrentText(QStringLiteral("血液"));
    // Emitting the signal runs the connected slot, so this also checks the wiring that labReady
    // bypasses by calling LoadLabSheets itself.
    emit cf->CobSpeciman->activated(cf->CobSpeciman->currentIndex());
    Grid* g = cf->VsFgLab;
    ASSERT_EQ(g->rows(), 5);
    // Every owner's templates are offered, the private 肝功能 of lisi too.
    const QStringList ids{"301", "302", "303", "304"};
    const QStringList names{"血常规", "肝功能", "血糖", "凝血"};
    // Sheet 303 has a NULL cost, which is shown as an empty cell and not as 0.
    const QStringList costs{"30", "12.5", "", "20"};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(g->textMatrix(r, 0), ids.at(r - 1));
        EXPECT_EQ(g->textMatrix(r, 1), u"");
        EXPECT_EQ(g->textMatrix(r, 2), names.at(r - 1));
        EXPECT_EQ(g->textMatrix(r, 3), costs.at(r - 1));
    }
    // Three of the four sheets name Y02, yet it is listed once. The code stored as " Y04" still
    // finds 生化室.
    QStringList depts = comboItems(cf->CobPerformLab);
    depts.sort();
    EXPECT_EQ(depts, (QStringList{"检验中心", "生化室"}));
    // Listed, none chosen: the box shows no department while none is picked.
    EXPECT_EQ(cf->CobPerformLab->currentText(), u"");
    EXPECT_EQ(Consultation::Tag(cf->TxtLabPerform), u"");
    for (QPushButton* b : {cf->CmdSelAllCli, cf->CmdDeSelCli, cf->CmdSaveLab})
        EXPECT_TRUE(b->isEnabled());
}

TEST_F(LabTab, SpecimenWithoutTemplatesEmptiesTheList)
{
    labReady({1});
    // An unlisted specimen, one containing quotes and a null one. The quoted text must be compared
    // as a plain value; read as part of the SQL, its condition could match other sheets.
    for (const QString& specimen : {QStringLiteral("胸水"), QStringLiteral("x' or '1'='1"), QString()}) {
        req->LoadLabSheets(specimen);
        EXPECT_EQ(cf->VsFgLab->rows(), 1);
        EXPECT_EQ(cf->CobPerformLab->count(), 0);
        for (QPushButton* b : {cf->CmdSelAllCli, cf->CmdDeSelCli, cf->CmdSaveLab})
            EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_TRUE(messages().isEmpty());
    // The department chosen for the earlier specimen stays.
    EXPECT_EQ(cf->TxtLabPerform->text(), u"检验中心");
    EXPECT_EQ(Consultation::Tag(cf->TxtLabPerform), u"Y02");
}

TEST_F(LabTab, TickedRows)
{
    const std::pair<const char*, bool> cases[] = {{"1", true},  {"-1", true}, {"", false},  {"0", false},
                                                  {"2", false}, {"1.0", true}, {"x", false}, {" -1", true}};
    labReady({});
    for (const auto& [text, ticked] : cases) {
        cf->VsFgLab->setTextMatrix(1, 1, QString::fromLatin1(text));
        EXPECT_EQ(req->LabRowTicked(1), ticked) << '"' << text << '"';
    }
}

TEST_F(LabTab, EstimateOfTickedTemplates)
{
    labReady({1, 2});
    req->VsFgLab_Click();
    // Rows 1 and 2 cost 30 and 12.5, together 42.50. Ticking row 3, which has no cost, adds
    // nothing.
    EXPECT_EQ(req->LblLabTotal->text(), u"42.50");
    cf->VsFgLab->setTextMatrix(3, 1, QStringLiteral("-1"));  // empty stored cost
    req->VsFgLab_Click();
    EXPECT_EQ(req->LblLabTotal->text(), u"42.50");
}

TEST_F(LabTab, SelectAllThenNone)
{
    labReady({});
    cf->CmdSelAllCli->click();
    for (int r = 1; r <= 4; ++r)
        EXPECT_TRUE(req->LabRowTicked(r));
    // 30 + 12.5 + nothing for row 3 + 20 = 62.50. Unticking writes "0" into the cells, and a zero
    // total is shown as .00 without a leading zero.
    EXPECT_EQ(req->LblLabTotal->text(), u"62.50");
    cf->CmdDeSelCli->click();
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(cf->VsFgLab->textMatrix(r, 1), u"0");
    EXPECT_EQ(req->LblLabTotal->text(), u".00");
}

TEST_F(LabTab, ClickOnACheckCellRecomputes)
{
    labReady({});
    // A real mouse click needs a visible, laid-out grid, so the screen is shown and both the tab
    // strip and the page stack are set to the laboratory tab.
    cf->show();
    cf->TabStrWork->setCurrentIndex(frmCF::TabLab);
    cf->pages->setCurrentIndex(frmCF::TabLab);
    Grid* g = cf->VsFgLab;
    ASSERT_TRUE(g->isVisible());
    // Grid row 2 is also model row 2, since the header counts as row 0. Its sheet costs 12.5, so
    // the first click gives 12.50 and the second takes it off again.
    const QPoint at = g->visualRect(g->model()->index(2, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(req->LabRowTicked(2));
    EXPECT_EQ(req->LblLabTotal->text(), u"12.50");
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(req->LabRowTicked(2));
    EXPECT_EQ(req->LblLabTotal->text(), u".00");
    // The names and costs are not edited.
    ASSERT_TRUE(g->select(2, 2));
    EXPECT_FALSE(g->editCell());
}

TEST_F(LabTab, PerformingDepartmentChoice)
{
    labReady({});
    cf->CobPerformLab->setCurrentText(QStringLiteral("生化室"));
    emit cf->CobPerformLab->activated(cf->CobPerformLab->currentIndex());
    EXPECT_EQ(cf->TxtLabPerform->text(), u"生化室");
    // The tag holds the code without the blank stored in front of it.
    EXPECT_EQ(Consultation::Tag(cf->TxtLabPerform), u"Y04");
    // A blank choice changes nothing.
    cf->CobPerformLab->addItem(QStringLiteral("  "));
    // The entry of blanks is chosen and the handler run, but the department picked before must
    // remain.
    cf->CobPerformLab->setCurrentIndex(cf->CobPerformLab->count() - 1);
    req->CobPerformLab_Click();
    EXPECT_EQ(Consultation::Tag(cf->TxtLabPerform), u"Y04");
    // Another specimen keeps it while listing its own departments.
    req->LoadLabSheets(QStringLiteral("尿液"));
    // Specimen 尿液 has one sheet, of Y02, so the kept Y04 isn't in its list. The box then stays
    // empty instead of showing 检验中心, which would differ from the department held in TxtLabPerform.
    EXPECT_EQ(comboItems(cf->CobPerformLab), QStringList{"检验中心"});
    EXPECT_EQ(cf->TxtLabPerform->text(), u"生化室");
    EXPECT_EQ(cf->CobPerformLab->currentText(), u"") << "the box shows no department it would not save";
}

}  // namespace
}  // namespace requeststest
