// The diagnosis grid and boxes with their look-ups, and the diagnosis lists of the other tabs.
#include "visitfixture.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

using namespace visittest;

namespace {

// A key on the look-up's pick list (after `downs` Down keys); the dialog's result.
int pressOn(QDialog* d, Qt::Key key, int downs = 0)
{
    auto* grid = d->findChild<platform::desktop::Grid*>(QStringLiteral("lvListView"));
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, key);
    return d->result();
}

bool activate(QWidget* w)
{
    w->resize(1000, 700);
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

}  // namespace

TEST_F(VisitTabs, PlusAndMinusKeepOneToTenRows)
{
    struct Case {
        int rows;  // diagnosis rows before
        bool plus;
        int after;
        bool message;
    };
    const Case cases[] = {{10, true, 10, true}, {9, true, 10, false}, {0, true, 1, false},
                          {1, false, 1, false}, {0, false, 0, false}, {2, false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << (c.plus ? " +" : " -"));
        session.clearRecords();
        QStringList g;
        for (int i = 1; i <= c.rows; ++i)
            g << QStringLiteral("诊断%1|C%1").arg(i);
        setGrid(g);
        if (c.rows > 0)
            cf->vsXYZD->select(1, 1);  // the selected row does not matter
        (c.plus ? cf->CmdXYZDAdd : cf->CmdXYZDDel)->click();
        EXPECT_EQ(cf->vsXYZD->rows() - 1, c.after);
        EXPECT_EQ(texts(), c.message ? QStringList{"超过10条西医诊断限制！"} : QStringList{});
        if (c.rows == 2 && !c.plus) {
            EXPECT_EQ(gridRows(cf->vsXYZD), QStringList{"1|诊断1|C1"});
        }
    }
}

TEST_F(VisitTabs, GridNameLooksUpAndReplacesTheEditText)
{
    exportIcd10();
    setGrid({"一|A1", "二|B2", "三|C3"});
    auto* g = cf->vsXYZD;
    ASSERT_TRUE(activate(cf.get()));
    auto edit = [&](int row, const QString& typed) {
        ASSERT_TRUE(g->select(row, 1));
        ASSERT_TRUE(g->editCell());
        g->setEditText(typed);
        EXPECT_TRUE(g->finishEditing());
    };
    edit(2, "gxy");  // one match: taken at once
    EXPECT_EQ(gridRows(g), (QStringList{"1|一|A1", "2|高血压|I10", "3|三|C3"}));

    session.answerModal([](QDialog* d) { return pressOn(d, Qt::Key_Return, 1); });
    edit(3, "jx");  // two: the second chosen in the pick list
    EXPECT_EQ(gridRows(g)[2], "3|急性支气管炎|J20.9");

    session.answerModal([](QDialog* d) { return pressOn(d, Qt::Key_Escape); });
    edit(1, "jx");  // cancelled: the typed text stays, the code as it was
    EXPECT_EQ(gridRows(g)[0], "1|jx|A1");

    edit(1, "感冒自述");  // a name unknown to the dictionary
    EXPECT_EQ(gridRows(g)[0], "1|感冒自述|A1");
    EXPECT_EQ(session.modals().size(), 2);
    EXPECT_TRUE(session.messages().isEmpty());
    // The lists follow a save, not an edit.
    EXPECT_TRUE(pickerItems(*cf).isEmpty());
}

TEST_F(VisitTabs, WesternBoxesLookUpChangedTextAndInputCodes)
{
    exportIcd10();
    auto validate = [&](QLineEdit* box, const QString& atFocus, const QString& typed) {
        record->WesternDiagnosis_GotFocus(box);
        EXPECT_EQ(cf->state().mFocusText, atFocus);
        box->setText(typed);
        bool cancel = false;
        record->WesternDiagnosis_Validate(box, cancel);
        return cancel;
    };
    // an input code: chosen
    EXPECT_FALSE(validate(cf->TxtDiag2, "", "mxwy"));
    EXPECT_EQ(cf->TxtDiag2->text(), "慢性胃炎");
    EXPECT_EQ(Consultation::Tag(cf->TxtDiag2), "K29.5");
    EXPECT_EQ(cf->TxtDiag2->toolTip(), "K29.500");
    EXPECT_EQ(cf->state().mFocusText, "慢性胃炎");
    // unchanged chosen name: no look-up, codes kept
    EXPECT_FALSE(validate(cf->TxtDiag2, "慢性胃炎", "慢性胃炎"));
    EXPECT_EQ(Consultation::Tag(cf->TxtDiag2), "K29.5");
    // a reworded name that the dictionary does not know: the focus stays, codes kept
    EXPECT_TRUE(validate(cf->TxtDiag2, "慢性胃炎", "慢性胃炎急性发作"));
    EXPECT_EQ(Consultation::Tag(cf->TxtDiag2), "K29.5");
    EXPECT_EQ(cf->state().mFocusText, "");
    // emptied: codes gone, the box may be left
    EXPECT_FALSE(validate(cf->txtDiag3, "", "  "));
    EXPECT_EQ(Consultation::Tag(cf->txtDiag3), "");

    // A free initial diagnosis is taken with the codes "0000" and shown on the panel.
    EXPECT_FALSE(validate(cf->txtDiagnosis, "", " 腰痛待查 "));
    EXPECT_EQ(cf->lblDiagnosis->text(), "腰痛待查");
    EXPECT_EQ(Consultation::Tag(cf->lblDiagnosis), "0000");
    EXPECT_EQ(Consultation::Tag(cf->txtDiagnosis), "0000");
    EXPECT_EQ(cf->txtDiagnosis->toolTip(), "0000");
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(VisitTabs, CancelledCodeKeepsTheFocusInTheSecondBox)
{
    exportIcd10();
    ASSERT_TRUE(activate(cf.get()));
    cf->TxtDiag2->setFocus();
    QTest::keyClicks(cf->TxtDiag2, "jx");
    session.answerModal([](QDialog* d) { return pressOn(d, Qt::Key_Escape); });
    QTest::keyClick(cf->TxtDiag2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cf->TxtDiag2);
    EXPECT_EQ(cf->TxtDiag2->selectedText(), "jx");
    EXPECT_EQ(cf->TxtDiag2->text(), "jx");
    // emptied, it lets the focus go
    cf->TxtDiag2->clear();
    QTest::keyClick(cf->TxtDiag2, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), cf->TxtDiag2);
    EXPECT_EQ(session.modals().size(), 1);
}

TEST_F(VisitTabs, ChineseBoxLooksUpNewInputCodesOnly)
{
    Common::LoadCnDiagnoses();
    auto validate = [&](const QString& typed) {
        record->txtCnDiag_GotFocus();
        cf->txtCnDiag->setText(typed);
        bool cancel = false;
        record->txtCnDiag_Validate(cancel);
        record->txtCnDiag_LostFocus();
        EXPECT_FALSE(cancel);
        EXPECT_EQ(cf->state().mFocusText, "");
    };
    validate("ks");
    EXPECT_EQ(cf->txtCnDiag->text(), "咳嗽");
    EXPECT_EQ(Consultation::Tag(cf->txtCnDiag), "BNP110");
    EXPECT_EQ(cf->txtCnDiag->toolTip(), "BNP110");
    validate("咳嗽加重");  // a name: no look-up, the code stays
    EXPECT_EQ(cf->txtCnDiag->text(), "咳嗽加重");
    EXPECT_EQ(Consultation::Tag(cf->txtCnDiag), "BNP110");
    validate("QQQ");  // nothing found: the text stays
    EXPECT_EQ(cf->txtCnDiag->text(), "QQQ");
    EXPECT_EQ(Consultation::Tag(cf->txtCnDiag), "BNP110");
    validate("");
    EXPECT_EQ(Consultation::Tag(cf->txtCnDiag), "");
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(VisitTabs, DiagnosisListsFollowTheGrid)
{
    setGrid({"甲 |", " |", "丙|"});
    cf->CobDiagCF->setText("选过的");
    record->BuildDiagnosisList();
    record->FillDiagnosisLists();
    EXPECT_EQ(cf->state().mDiagnosisList, (QStringList{"甲 ", " ", "丙"}));
    EXPECT_EQ(pickerItems(*cf), (QStringList{"甲 ", "丙"}));
    EXPECT_EQ(cf->CobDiagCF->Text(), "选过的");
    setGrid({});
    record->BuildDiagnosisList();
    EXPECT_EQ(cf->state().mDiagnosisList, QStringList{""});
}
