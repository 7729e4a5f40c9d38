// The examination tab: class choice, template search, choosing and removing templates,
// quantities, the estimate, the performing department by input code and the body-part picker.
#include "requests_fixture.h"

#include "platform/desktop/tabstrip.h"

#include <QApplication>
#include <QTest>

namespace requeststest {
namespace {

using ExamTab = RequestScreen;

// Drives the examination tab through its controls and handlers on a fixture screen, then compares
// grids, department, estimate and messages. Most tests choose a class, add templates through
// examReady or addTemplate, act, and read the result back. Row 0 of a grid is its heading, so an
// empty grid has one row and this helper starts at row 1. The PerformingDept tests also need a
// shown window with real keyboard focus, because they leave the field by key press.
QStringList column(const Grid* g, int col)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << g->textMatrix(r, col);
    return out;
}

TEST_F(ExamTab, ClassClickSetsDepartmentTemplatesAndParts)
{
    chooseClass(QStringLiteral("超声"));
    EXPECT_EQ(Consultation::Tag(cf->TxtPerform), u"Y03");
    EXPECT_EQ(cf->TxtPerform->text(), u"超声科");
    // Shared templates and the user's own; another doctor's private one is not offered.
    EXPECT_EQ(column(cf->vsFGJcModel, 0), (QStringList{"101", "102", "103", "105"}));
    // Row 2 is template 102; column 2 holds its cost as unformatted text.
    EXPECT_EQ(cf->vsFGJcModel->textMatrix(2, 2), u"1234.5");
    EXPECT_EQ(cf->CobPart->itemCount(), 2);

    // This class has neither a department nor templates, so it shows that the values of the
    // previous class are cleared rather than left standing.
    chooseClass(QStringLiteral("心电"));
    EXPECT_EQ(Consultation::Tag(cf->TxtPerform), u"");
    EXPECT_EQ(cf->TxtPerform->text(), u"");
    EXPECT_EQ(cf->vsFGJcModel->rows(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

// Another class replaces the templates on offer, but neither the chosen ones nor the body part
// already entered.
TEST_F(ExamTab, ChosenTemplatesSurviveAnotherClass)
{
    examReady({"101"});
    chooseClass(QStringLiteral("CT"));
    addTemplate(QStringLiteral("202"));
    EXPECT_EQ(column(cf->vsFGJcDetail, 0), (QStringList{"101", "202"}));
    EXPECT_EQ(cf->CobPart->Text(), u"肝胆;");
}

TEST_F(ExamTab, SearchNarrowsByInputCodeOrName)
{
    chooseClass(QStringLiteral("超声"));
    // Typing alone does not search.
    req->TxtJcInput->setText(QStringLiteral(" SS "));
    // The heading and the four templates of the class: the list is still unfiltered.
    EXPECT_EQ(cf->vsFGJcModel->rows(), 5);
    req->CmdQrySheet->click();
    // The blanks around the code are ignored, otherwise nothing would match.
    EXPECT_EQ(column(cf->vsFGJcModel, 0), QStringList{"102"});
    req->TxtJcInput->setText(QStringLiteral("模板"));
    req->CmdQrySheet->click();
    EXPECT_EQ(column(cf->vsFGJcModel, 0), (QStringList{"103", "105"}));
    // The quotes must be taken as plain search text. They match no template, so only the heading
    // remains and no error is shown.
    req->TxtJcInput->setText(QStringLiteral("x' or '1'='1"));
    req->CmdQrySheet->click();
    EXPECT_EQ(cf->vsFGJcModel->rows(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ExamTab, AddingCopiesTheTemplateWithQuantityOne)
{
    examReady({"101"});
    Grid* d = cf->vsFGJcDetail;
    ASSERT_EQ(d->rows(), 2);
    EXPECT_EQ(d->textMatrix(1, 0), u"101");
    EXPECT_EQ(d->textMatrix(1, 1), u"肝胆B超");
    EXPECT_EQ(d->textMatrix(1, 2), u"80");
    EXPECT_EQ(d->textMatrix(1, 3), u"1");
    // One unit at 80, shown with two decimals.
    EXPECT_EQ(req->lblJcTotal->text(), u"80.00");
}

TEST_F(ExamTab, TemplateChosenOnceByIdOrName)
{
    const QString refused = QStringLiteral("当前已经选择过，请修改右方数量即可!");
    examReady({"101"});
    addTemplate(QStringLiteral("101"));
    EXPECT_EQ(messages(), QStringList{refused});
    // The same name under another class.
    chooseClass(QStringLiteral("CT"));
    addTemplate(QStringLiteral("201"));
    EXPECT_EQ(messages(), (QStringList{refused, refused}));
    // Still the heading and one template: neither refused choice added a row.
    EXPECT_EQ(cf->vsFGJcDetail->rows(), 2);
}

TEST_F(ExamTab, RemovedTemplateCanBeChosenAgain)
{
    examReady({"102"});
    cf->vsFGJcDetail->select(1, 1);
    req->vsFGJcDetail_DblClick();
    EXPECT_EQ(cf->vsFGJcDetail->rows(), 1);
    // A zero estimate is shown without a leading zero.
    EXPECT_EQ(req->lblJcTotal->text(), u".00");
    addTemplate(QStringLiteral("102"));
    EXPECT_EQ(column(cf->vsFGJcDetail, 0), QStringList{"102"});
    // A refilled list puts another template on the same row: it is not refused either.
    cf->vsFGJcDetail->select(1, 1);
    req->vsFGJcDetail_DblClick();
    chooseClass(QStringLiteral("CT"));
    addTemplate(QStringLiteral("202"));
    addTemplate(QStringLiteral("201"));
    // Templates are listed in the order they were chosen, not by id.
    EXPECT_EQ(column(cf->vsFGJcDetail, 0), (QStringList{"202", "201"}));
    EXPECT_TRUE(messages().isEmpty());
}

// With only the heading present there is no template to add or remove, and both handlers must cope
// with that silently.
TEST_F(ExamTab, DoubleClicksOnEmptyGridsDoNothing)
{
    req->vsFGJcModel_DblClick();
    req->vsFGJcDetail_DblClick();
    EXPECT_EQ(cf->vsFGJcDetail->rows(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ExamTab, QuantityEdits)
{
    struct Case {
        const char* typed;
        bool accepted;
        const char* message;
        const char* estimate;
    };
    // Zero and negative numbers are refused with a message, text that is no number without one. A
    // refusal leaves the estimate at 80.00, from quantity 1. Accepted values multiply the cost of
    // 80: 2.5 gives 200.00, and 3 typed with blanks around it gives 240.00.
    const Case cases[] = {
        {"0", false, "请填写正确数量，或双击取消！", "80.00"},
        {"-1", false, "请填写正确数量，或双击取消！", "80.00"},
        {"abc", false, nullptr, "80.00"},
        {"", false, nullptr, "80.00"},
        {"2.5", true, nullptr, "200.00"},
        {" 3 ", true, nullptr, "240.00"},
    };
    examReady({"101"});
    cf->show();
    Grid* d = cf->vsFGJcDetail;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts again from quantity 1 and an empty message record, so no case depends
        // on the one before.
        session.clearRecords();
        d->setTextMatrix(1, 3, QStringLiteral("1"));
        req->TotalJc();
        ASSERT_TRUE(d->select(1, 3));
        ASSERT_TRUE(d->editCell());
        d->setEditText(QString::fromUtf8(c.typed));
        EXPECT_EQ(d->finishEditing(), c.accepted);
        // A refused edit leaves the cell in editing, which has to be ended before the next case
        // can start its own.
        if (!c.accepted)
            d->cancelEditing();
        EXPECT_EQ(messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(req->lblJcTotal->text(), QString::fromLatin1(c.estimate));
    }
}

TEST_F(ExamTab, OnlyTheQuantityIsEditable)
{
    examReady({"101"});
    cf->show();
    Grid* d = cf->vsFGJcDetail;
    // Columns 1 and 2 are the name and cost copied from the template.
    for (int col : {1, 2}) {
        ASSERT_TRUE(d->select(1, col));
        EXPECT_FALSE(d->editCell()) << col;
    }
    ASSERT_TRUE(d->select(1, 3));
    EXPECT_TRUE(d->editCell());
    d->cancelEditing();
}

TEST_F(ExamTab, EstimateFormats)
{
    struct Case {
        const char* cost;
        const char* quantity;
        const char* shown;
    };
    // Missing or non-numeric costs count as zero. 12.345 times 2 is 24.69, so the cost is not
    // rounded before multiplying; 100000.1 times 10 gives 1000001.00, without thousands
    // separators.
    const Case cases[] = {{"1234.5", "1", "1234.50"}, {"0", "1", ".00"},   {"", "2", ".00"},
                          {"12.345", "2", "24.69"},   {"abc", "3", ".00"}, {"100000.1", "10", "1000001.00"}};
    Grid* d = cf->vsFGJcDetail;
    // The row is written directly, without a template, so that any cost text can be tried.
    d->setRows(2);
    for (const Case& c : cases) {
        d->setTextMatrix(1, 2, QString::fromLatin1(c.cost));
        d->setTextMatrix(1, 3, QString::fromLatin1(c.quantity));
        req->TotalJc();
        EXPECT_EQ(req->lblJcTotal->text(), QString::fromLatin1(c.shown)) << c.cost << " x " << c.quantity;
    }
}

// Every test starts with department Y03 set by the class choice and the cursor in its field.
class PerformingDept : public ExamTab {
protected:
    void SetUp() override
    {
        ExamTab::SetUp();
        chooseClass(QStringLiteral("超声"));
        cf->show();
        cf->activateWindow();
        QApplication::setActiveWindow(cf.get());
        // The examination tab has to be in front before the focus is set, since a field on a
        // hidden page cannot take it.
        cf->TabStrWork->setCurrentIndex(frmCF::TabExam);
        cf->TxtPerform->setFocus();
        // Stops the test here if the window system gave no focus; the later checks would mean
        // nothing without it.
        ASSERT_TRUE(cf->TxtPerform->hasFocus());
    }
};

// One press of Enter must do both: replace Y03 with the department found for the input code, and
// move the focus on.
TEST_F(PerformingDept, EnterLooksTheNewCodeUpAndMovesOn)
{
    cf->TxtPerform->setText(QStringLiteral("yfs"));
    QTest::keyClick(cf->TxtPerform, Qt::Key_Return);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_FALSE(cf->TxtPerform->hasFocus());
    EXPECT_EQ(Consultation::Tag(cf->TxtPerform), u"Y01");
    EXPECT_EQ(cf->TxtPerform->text(), u"放射科");
}

TEST_F(PerformingDept, UnchangedTextKeepsTheDepartmentWithoutLookUp)
{
    QTest::keyClick(cf->TxtPerform, Qt::Key_Tab);
    EXPECT_FALSE(cf->TxtPerform->hasFocus());
    EXPECT_EQ(Consultation::Tag(cf->TxtPerform), u"Y03");
    EXPECT_EQ(cf->TxtPerform->text(), u"超声科");
    // No pick list opened, so leaving the field unchanged does not interrupt the user.
    EXPECT_EQ(session.modals().size(), 0);
}

TEST_F(PerformingDept, NoMatchKeepsTheFocusAndTheOldCode)
{
    cf->TxtPerform->setText(QStringLiteral("x' or '1'='1"));
    QTest::keyClick(cf->TxtPerform, Qt::Key_Tab);
    EXPECT_TRUE(cf->TxtPerform->hasFocus());
    // The rejected text stays selected, so that typing replaces it at once.
    EXPECT_EQ(cf->TxtPerform->selectedText(), u"x' or '1'='1");
    EXPECT_EQ(Consultation::Tag(cf->TxtPerform), u"Y03");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PerformingDept, EmptyTextOffersEveryDepartment)
{
    cf->TxtPerform->clear();
    // The answer has to be queued before the key press, because the pick list opens and closes
    // within it.
    session.answerModal(0);  // the pick list closed without a choice
    QTest::keyClick(cf->TxtPerform, Qt::Key_Tab);
    ASSERT_EQ(session.modals().size(), 1);
    // Closing the list without a choice counts as not validated: the focus stays and the old code
    // is kept.
    EXPECT_TRUE(cf->TxtPerform->hasFocus());
    EXPECT_EQ(Consultation::Tag(cf->TxtPerform), u"Y03");
}

TEST_F(ExamTab, BodyPartPickerWidensWhenItOpens)
{
    cf->CobPart->setWidth(4000);
    // The signal is emitted directly, so the test needs no real drop-down list.
    emit cf->CobPart->listOpenChanged(true);
    EXPECT_EQ(cf->CobPart->Width(), 9075);
}

}  // namespace
}  // namespace requeststest
