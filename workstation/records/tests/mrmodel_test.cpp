// Record-template maintenance: the list and its colours, the three states, the owner checks,
// saving through the writer (failures included), deleting, the input code and the diagnosis
// look-ups.
#include "workstation/records/tests/recordsfixture.h"

#include "platform/automation/classstore.h"
#include "platform/desktop/fittext.h"
#include "platform/desktop/focus.h"
#include "workstation/core/glbpublic.h"
#include "workstation/records/frmmrmodel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace recordstest {
namespace {

using Records::frmMrModel;

// Opens the real template window over the test database. The window is either browsing or in the
// state EditState names, ADD or EDIT; the tests click its buttons, move the grid's row and then
// compare the widgets, the grid and the table. Seeding is left to the individual tests because
// some need an empty table or rows of their own. The logged-in user is zhangs in department 0101.
class MrModel : public RecordsTest {
protected:
    std::unique_ptr<frmMrModel> window()
    {
        auto w = std::make_unique<frmMrModel>();
        // The unique_ptr owns the window. If closing deleted it as well, it would be destroyed
        // twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->activateWindow();
        // Focus changes reach a window's widgets properly once it is active, and the look-up and
        // input-code tests depend on them. EXPECT is used because ASSERT needs a function that
        // returns void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static QStringList ids(const frmMrModel& w) { return column(*w.vsFm, 0); }
    // Turns a template id into its grid row. Row 0 is the heading, so index 2 among the ids is row
    // 3. An id that is not listed gives -1 + 1 = 0, the heading row.
    static int rowOf(const frmMrModel& w, int id) { return int(ids(w).indexOf(QString::number(id))) + 1; }
    // Browsing means that add, edit and delete are enabled while save and the input panels are
    // not. Checking both sides catches a window left halfway between states.
    static bool browsing(const frmMrModel& w)
    {
        return w.CmdAdd->isEnabled() && w.CmdEdit->isEnabled() && w.cmdDel->isEnabled() && !w.cmdSave->isEnabled() &&
               !w.FrameLR->isEnabled() && !w.picBox->isEnabled() && !w.frameProperty->isEnabled();
    }
};

TEST_F(MrModel, ListsHospitalDepartmentAndOwnTemplatesInTheirColours)
{
    seedTemplates();
    auto w = window();
    EXPECT_EQ(w->windowTitle(), u"门诊病历模板");
    QStringList got = ids(*w);
    // The order of the rows is not under test, so the ids are sorted before comparing.
    got.sort();
    EXPECT_EQ(got, (QStringList{"1", "2", "3", "4", "8"}));
    const Grid& g = *w->vsFm;
    EXPECT_TRUE(g.colHidden(0) && g.colHidden(4) && g.colHidden(5));
    const struct {
        int id;
        QString letter;
        QColor color;
    } cases[] = {{1, "私", QColor(0, 192, 192)}, {2, "禁", QColor(255, 0, 0)}, {3, "院", QColor(0, 255, 0)},
                 {4, "科", QColor(0, 0, 255)}, {8, "科", QColor(0, 0, 255)}};
    // The scope letter sits in hidden column 5, and the colour the user sees is on the cell in
    // column 2. Template 2 is disabled, which shows as its own letter and colour.
    for (const auto& c : cases) {
        const int r = rowOf(*w, c.id);
        EXPECT_EQ(g.textMatrix(r, 5), c.letter) << c.id;
        EXPECT_EQ(g.cellForeColor(r, 2), c.color) << c.id;
    }
    // The grid shows the department's name, not the stored code 0102.
    EXPECT_EQ(g.textMatrix(rowOf(*w, 3), 3), glbPublic::GetDeptName(QStringLiteral("0102")));
    // The first row is shown and is the current template.
    EXPECT_EQ(w->ShownRow, 1);
    // Compared with the grid itself, so the check holds whichever template happens to come first.
    EXPECT_EQ(w->ModelId, g.textMatrix(1, 0).toInt());
    EXPECT_EQ(w->txtMdName->text(), g.textMatrix(1, 1));
    EXPECT_TRUE(browsing(*w));
}

TEST_F(MrModel, RowChangesShowTemplatesOnlyWhileBrowsing)
{
    seedTemplates();
    auto w = window();
    // Moving the current row is what loads a template into the fields while browsing.
    w->vsFm->setRow(rowOf(*w, 1));
    EXPECT_EQ(w->txtMdName->text(), u"感冒");
    EXPECT_EQ(w->txtPatientTalk->toPlainText(), u"咳嗽");
    // The text appears with its stored blanks, with no trimming on display.
    EXPECT_EQ(w->txtJws->toPlainText(), u" 无 ");
    // The option buttons mirror the property column: opt3 stands for a private template, opt1 for
    // one shared by the hospital.
    EXPECT_TRUE(w->opt3->isChecked());
    EXPECT_EQ(w->ModelLoginId, u"zhangs");
    w->vsFm->setRow(rowOf(*w, 3));
    EXPECT_EQ(w->txtMdName->text(), u"全院胃炎");
    EXPECT_EQ(w->txtExamSee->toPlainText(), QString());  // NULL as empty text
    EXPECT_TRUE(w->opt1->isChecked());
    EXPECT_EQ(w->ModelLoginId, u"lis");

    // Another user's template: no edit, no delete.
    w->CmdEdit->click();
    w->cmdDel->click();
    EXPECT_EQ(messages(), (QStringList{"只能修改自已创建的模板!", "只能删除自已创建的模板!"}));
    EXPECT_EQ(session.messages()[0].title, u"警告");
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    EXPECT_TRUE(browsing(*w));
    // The refusal has to come before the delete statement, so the message alone is not proof; the
    // row must still be there.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.outp_mr_model where model_id=3")).toInt(), 1);
}

TEST_F(MrModel, AddSavesTheTemplateAppendsItsRowAndReturnsToBrowsing)
{
    seedTemplates();
    auto w = window();
    w->CmdAdd->click();
    EXPECT_TRUE(w->cmdSave->isEnabled() && w->FrameLR->isEnabled() && !w->CmdAdd->isEnabled());
    EXPECT_TRUE(w->txtMdName->text().isEmpty() && w->txtPatientTalk->toPlainText().isEmpty());
    EXPECT_TRUE(w->opt3->isChecked());
    // Starting an add drops the owner of the template shown before, so no old login lingers on the
    // new one.
    EXPECT_TRUE(w->ModelLoginId.isEmpty());

    // A missing name stops the save with a plain message, and the window stays in ADD so the user
    // can go on typing.
    w->cmdSave->click();  // no name
    EXPECT_EQ(messages(), QStringList{"请输入模板名称!"});
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::None);
    EXPECT_EQ(w->EditState, u"ADD");

    w->txtMdName->setText(QStringLiteral(" 新模板 "));
    w->txtMdNo->setText(QStringLiteral(" N1 "));
    w->txtPatientTalk->setPlainText(QStringLiteral(" 发热 "));
    w->txtJws->setPlainText(QStringLiteral(" 高血压病史 "));
    w->CobHy->setEditText(QStringLiteral("已婚"));
    w->txtMemo->setPlainText(QStringLiteral("它's "));
    // rows() counts the heading, so the old count is also the index of the appended row: five
    // listed templates give 6, and the new one lands in row 6.
    const int before = w->vsFm->rows();
    w->cmdSave->click();
    ASSERT_EQ(w->vsFm->rows(), before + 1);
    const int r = before;
    const int id = w->vsFm->textMatrix(r, 0).toInt();
    // The seeded ids run up to 9, so a larger one shows that a fresh id was given out.
    EXPECT_GT(id, 9);
    // The grid keeps the name as typed, blanks included, although the table receives it trimmed.
    EXPECT_EQ(w->vsFm->textMatrix(r, 1), u" 新模板 ");
    EXPECT_EQ(w->vsFm->textMatrix(r, 2), u"张三");
    EXPECT_EQ(w->vsFm->textMatrix(r, 5), u"私");
    EXPECT_EQ(w->ModelId, id);
    EXPECT_EQ(w->ShownRow, r);
    EXPECT_TRUE(browsing(*w));
    // Trimming differs by column: code, name and complaint lose their blanks, while jws and memo
    // keep them. The apostrophe in the memo must arrive as text. Creator, login and department
    // come from the session, since no field was filled in for them.
    EXPECT_EQ(rows(QStringLiteral("select model_code, model_name, dept_code, creater, login_id, property, "
                                  "patiend_talk, jws, hunys, memo, other from outpdoctor.outp_mr_model where model_id=") +
                   QString::number(id)),
              QStringList{"N1|新模板|0101|张三|zhangs|3|发热| 高血压病史 |已婚|它's |"});
    // The new row is the user's own: edit works at once.
    w->CmdEdit->click();
    EXPECT_EQ(w->EditState, u"EDIT");
}

TEST_F(MrModel, EditUpdatesTheEditedTemplateWhateverRowIsCurrent)
{
    seedTemplates();
    auto w = window();
    w->vsFm->setRow(rowOf(*w, 1));
    w->CmdEdit->click();
    ASSERT_EQ(w->EditState, u"EDIT");
    w->txtMdName->setText(QStringLiteral("感冒二"));
    w->opt1->setChecked(true);
    // The save goes by the template under edit, not by the current row. If it followed the row,
    // template 3 would be overwritten here.
    w->vsFm->setRow(rowOf(*w, 3));  // shows nothing while editing
    EXPECT_EQ(w->txtMdName->text(), u"感冒二");
    w->cmdSave->click();
    EXPECT_TRUE(browsing(*w));
    EXPECT_EQ(rows(QStringLiteral("select model_name, property from outpdoctor.outp_mr_model where model_id=1")),
              QStringList{"感冒二|1"});
    // Saving also rewrites the grid row of template 1, including its scope letter, which goes from
    // private to hospital.
    EXPECT_EQ(w->vsFm->textMatrix(rowOf(*w, 1), 1), u"感冒二");
    EXPECT_EQ(w->vsFm->textMatrix(rowOf(*w, 1), 5), u"院");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MrModel, DoubleClickRetargetsTheEditAndTheOwnerCheckFollowsIt)
{
    seedTemplates();
    auto w = window();
    w->vsFm->setRow(rowOf(*w, 1));
    w->CmdEdit->click();
    // Moving the row does not change the target of an edit; the double click that follows does.
    // The signal is emitted directly and works on the current row, so the row has to be set first.
    w->vsFm->setRow(rowOf(*w, 4));
    emit w->vsFm->dblClick();
    EXPECT_EQ(w->ModelId, 4);
    // Template 4 belongs to another user. The owner is checked again at save time against the new
    // target, otherwise a double click would get around the check made when the edit began.
    w->cmdSave->click();
    EXPECT_EQ(messages(), QStringList{"只能修改自已创建的模板,双击选中自己的模板!"});
    EXPECT_EQ(w->EditState, u"EDIT");
    // The refused save left the window in EDIT, so another double click can still point it at a
    // template the user owns.
    w->vsFm->setRow(rowOf(*w, 2));
    emit w->vsFm->dblClick();
    w->cmdSave->click();
    EXPECT_TRUE(browsing(*w));
    // The fields of template 1 went into template 2.
    EXPECT_EQ(scalar(QStringLiteral("select model_name from outpdoctor.outp_mr_model where model_id=2")).toString(),
              u"感冒");
}

TEST_F(MrModel, AFailedSaveKeepsTheStateTheFieldsAndTheList)
{
    seedTemplates();
    auto w = window();
    // The triggers let reading work as before and make inserts and updates fail, which exercises
    // the error path of the writer alone.
    run(QStringLiteral("create trigger no_insert before insert on outp_mr_model begin select raise(abort, 'full'); end;"
                       "create trigger no_update before update on outp_mr_model begin select raise(abort, 'locked'); end;"));
    const int before = w->vsFm->rows();
    w->CmdAdd->click();
    w->txtMdName->setText(QStringLiteral("新"));
    w->cmdSave->click();
    EXPECT_EQ(session.messages().size(), 1);  // the writer's report
    EXPECT_EQ(w->vsFm->rows(), before);
    EXPECT_EQ(w->EditState, u"ADD");
    EXPECT_EQ(w->txtMdName->text(), u"新");
    EXPECT_TRUE(w->cmdSave->isEnabled());

    w->vsFm->setRow(rowOf(*w, 1));
    emit w->vsFm->dblClick();
    // The state is set by hand to turn the unfinished add into an edit of template 1, so the same
    // window now runs into the update trigger.
    w->EditState = QStringLiteral("EDIT");
    w->cmdSave->click();
    EXPECT_EQ(session.messages().size(), 2);
    EXPECT_EQ(w->EditState, u"EDIT");
    // The name field still holds the text typed for the add. Had the grid been updated before the
    // write succeeded, that text would stand in this row.
    EXPECT_EQ(w->vsFm->textMatrix(rowOf(*w, 1), 1), u"感冒");  // row not rewritten
}

TEST_F(MrModel, DeleteRemovesTheOwnTemplateAndShowsTheNextOne)
{
    // Both rows belong to the user, and the second has property 0, so the test also shows that an
    // owner can delete a template with that property.
    run(QStringLiteral("insert into outp_mr_model (model_id, model_name, login_id, property, dept_code) values "
                       "(1, 'A', 'zhangs', 3, '0101'), (2, 'B', 'zhangs', 0, '0101');"));
    auto w = window();
    ASSERT_EQ(ids(*w), (QStringList{"1", "2"}));
    w->cmdDel->click();
    EXPECT_EQ(ids(*w), QStringList{"2"});
    // After the delete the next template must be loaded too, or the fields and ModelId would still
    // refer to the deleted row and the second delete would go wrong.
    EXPECT_EQ(w->txtMdName->text(), u"B");
    EXPECT_EQ(w->ModelId, 2);
    w->cmdDel->click();
    EXPECT_TRUE(ids(*w).isEmpty());
    EXPECT_TRUE(w->txtMdName->text().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.outp_mr_model")).toInt(), 0);
    // With an empty list there is no owner to match, so edit and delete give the same refusals as
    // for another user's template.
    w->CmdEdit->click();
    w->cmdDel->click();
    EXPECT_EQ(messages(), (QStringList{"只能修改自已创建的模板!", "只能删除自已创建的模板!"}));
}

TEST_F(MrModel, DeleteWithoutAConnectionSaysSoAndKeepsTheTemplate)
{
    run(QStringLiteral("insert into outp_mr_model (model_id, model_name, login_id, property, dept_code) values "
                       "(1, 'A', 'zhangs', 3, '0101');"));
    auto w = window();
    ASSERT_EQ(ids(*w), QStringList{"1"});
    // The connection is dropped after the list has loaded, so the delete is the first step to miss
    // it.
    workstationtest::withoutConnection();
    w->cmdDel->click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, Fennrow::programTitle());
    // This is Visual Basic's wording for using an object that was not set. Users see it under the
    // program's title.
    EXPECT_EQ(session.messages()[0].text, u"Object variable or With block variable not set");
    EXPECT_EQ(ids(*w), QStringList{"1"});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.outp_mr_model")).toInt(), 1);
}

TEST_F(MrModel, EmptyListForAUserWithoutTemplates)
{
    auto w = window();
    // The heading row alone counts as 1, so an empty list is one row and not zero.
    EXPECT_EQ(w->vsFm->rows(), 1);
    EXPECT_TRUE(w->txtMdName->text().isEmpty());
    // The double click lands on the heading row and must not take its text for a template id.
    emit w->vsFm->dblClick();
    EXPECT_EQ(w->ModelId, 0);
}

TEST_F(MrModel, AtALargeFontTheButtonsAndTheListCaptionKeepTheHeightTheirTextsGrewThem)
{
    // Fitted as the window opens and laid out again as it takes the client area's size: the
    // buttons grown in height stay inside their panel, the panels above them move up, the
    // list moves below its grown caption.
    frmMrModel w;
    QFont font = w.font();
    // A pixel size does not depend on the screen's resolution, so the texts grow by a similar
    // amount on different machines.
    font.setPixelSize(19);
    w.setFont(font);
    // Must follow setFont, because the fitting measures the texts in the font the widgets have at
    // that moment.
    platform::desktop::fitTextsOf(&w);
    w.show();
    w.resize(1000, 700);
    // Lets pending resize and layout events run, since the geometry read below would otherwise be
    // out of date.
    QCoreApplication::processEvents();
    for (QPushButton* b : {w.CmdAdd, w.CmdEdit, w.cmdDel, w.cmdSave}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_GE(b->height(), platform::desktop::heightForText(b));
        EXPECT_TRUE(w.picBtn->rect().contains(b->geometry()));
    }
    // bottom() is y + height - 1, so this comparison accepts neighbours that touch and rejects an
    // overlap: a box at 0 with height 30 ends at 29, and the next may start at 30.
    EXPECT_LT(w.CmdAdd->geometry().bottom(), w.cmdDel->y());
    EXPECT_LT(w.frameProperty->geometry().bottom(), w.picBtn->y());
    EXPECT_LT(w.FrameList->geometry().bottom(), w.frameProperty->y());
    // The button panel sits flush with the lower edge: in a window 700 high its last line is 699.
    EXPECT_EQ(w.picBtn->geometry().bottom(), w.height() - 1);
    EXPECT_GE(w.lblClass->height(), platform::desktop::heightForText(w.lblClass));
    EXPECT_LT(w.lblClass->geometry().bottom(), w.vsFm->y());
}

TEST_F(MrModel, InputCodeFollowsAChangedNameAndTypingIsLimitedToEight)
{
    auto w = window();
    w->CmdAdd->click();
    // The code is derived when the name box is left, so the box needs the focus before its text
    // changes.
    w->txtMdName->setFocus();
    w->txtMdName->setText(QStringLiteral("上呼吸道感染急性发作期"));
    w->txtMdNo->setFocus();
    // One letter for each of the eleven characters. The limit of eight applies to typing;
    // QLineEdit's own maxLength would not do here, as it also cuts text set by the program.
    EXPECT_EQ(w->txtInputCode->text(), u"SHXDGRJXFZQ");  // longer than 8: kept whole
    w->txtInputCode->setText(QStringLiteral("ABC"));
    // Passing through the name box without changing it must not overwrite a code the user typed.
    w->txtMdName->setFocus();
    w->txtMdNo->setFocus();
    EXPECT_EQ(w->txtInputCode->text(), u"ABC");  // name unchanged: typed code stays
    w->txtInputCode->clear();
    w->txtInputCode->setFocus();
    QTest::keyClicks(w->txtInputCode, QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(w->txtInputCode->text(), u"ABCDEFGH");
}

TEST_F(MrModel, DiagnosisLookUpSetsCodesOrKeepsTheFocus)
{
    platform::automation::createObject(u"Pellary.LocalDiagnosisICD10")->call(u"ExportPym", Fennrow::programFolder());
    auto w = window();
    w->CmdAdd->click();
    QLineEdit* d = w->txtDiagnosis;
    d->setFocus();
    // The short code is replaced by the diagnosis it stands for; the first code is attached to the
    // box and the second becomes its tool tip.
    d->setText(QStringLiteral("gxy"));
    QTest::keyClick(d, Qt::Key_Return);  // Enter moves on like Tab
    EXPECT_NE(QApplication::focusWidget(), d);
    EXPECT_EQ(d->text(), u"高血压");
    EXPECT_EQ(Records::code1Of(d), u"I10");
    EXPECT_EQ(d->toolTip(), u"I10.X00");

    d->setFocus();
    w->txtDispose->setFocus();  // unchanged: no look-up, codes stay
    EXPECT_EQ(Records::code1Of(d), u"I10");

    d->setFocus();
    d->setText(QStringLiteral("QQQQ"));
    w->txtDispose->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), d);  // refused: focus and text kept, all selected
    // The selection is checked after the event queue has run, because it may be made once the
    // focus change is over.
    QCoreApplication::processEvents();
    EXPECT_EQ(d->selectedText(), u"QQQQ");
    // A refused text leaves the codes of the last accepted diagnosis in place, so text and codes
    // can disagree until the box is left successfully.
    EXPECT_EQ(Records::code1Of(d), u"I10");

    // Blank text counts as no diagnosis: the focus may move on and both codes are cleared, with no
    // look-up failure.
    d->setText(QStringLiteral("  "));
    w->txtDispose->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w->txtDispose);
    EXPECT_TRUE(Records::code1Of(d).isEmpty() && d->toolTip().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

// A window closed while a diagnosis box holds a text its look-up refused: the box is not looked
// up again nor given the focus back on its way out, and the frame that held the window keeps
// no focus on what was deleted.
TEST_F(MrModel, ClosingWithARefusedDiagnosisLeavesNoFocusOnTheDeletedBox)
{
    platform::automation::createObject(u"Pellary.LocalDiagnosisICD10")->call(u"ExportPym", Fennrow::programFolder());
    // Three ways out that start at different levels: a key press in the box itself, the
    // sub-window, and the form inside it.
    const struct {
        const char* how;
        std::function<void(QMdiSubWindow*, QLineEdit*)> close;
    } cases[] = {
        {"Ctrl+W", [](QMdiSubWindow*, QLineEdit* box) { QTest::keyClick(box, Qt::Key_W, Qt::ControlModifier); }},
        {"the sub-window closed", [](QMdiSubWindow* sub, QLineEdit*) { sub->close(); }},
        {"the form closed", [](QMdiSubWindow* sub, QLineEdit*) { sub->widget()->close(); }},
    };
    for (const auto& c : cases) {
        QMdiArea frame;
        frame.resize(1200, 800);
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame)) << c.how;
        auto* w = new frmMrModel;
        QMdiSubWindow* sub = frame.addSubWindow(w);
        // The sub-window takes ownership of the form and deletes it on closing, which is why the
        // form is a plain pointer here, unlike in window().
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        frame.setActiveSubWindow(sub);
        w->CmdAdd->click();
        QLineEdit* box = w->txtDiagnosis;
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("QQQQ"));
        QTest::keyClick(box, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box) << c.how;  // refused: the focus stays
        // Kept as an address to compare with and not dereferenced after the close. The QPointer
        // beside it turns null when the form is destroyed.
        const QWidget* deleted = box;
        QPointer<frmMrModel> alive(w);
        // Counting starts after the first refusal, so a look-up counted here can only come from
        // closing the window.
        int lookUps = 0;
        for (auto* leave : box->findChildren<platform::desktop::ValidateOnLeave*>())
            QObject::connect(leave, &platform::desktop::ValidateOnLeave::validate, [&lookUps](bool&) { ++lookUps; });
        c.close(sub, box);
        // Deletion on close is deferred to the event loop, which does not run between these lines,
        // so the pending deletes are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(alive.isNull()) << c.how;
        EXPECT_EQ(lookUps, 0) << c.how;
        // The frame remembers its focus child separately from the application's focus widget, so
        // both are checked for a leftover pointer.
        EXPECT_NE(frame.focusWidget(), deleted) << c.how;
        EXPECT_NE(QApplication::focusWidget(), deleted) << c.how;
    }
    EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
}  // namespace recordstest
