// The item grids of both windows: set-up, the loaders, the class rules, the look-ups, lines,
// keys, totals and the header boxes.
#include "workstation/templates/tests/templatefixture.h"

#include <QMenu>

namespace templatetest {
namespace {

using Templates::frmPhamsheet;
using Templates::frmsetsheet;
using Templates::TemplateWindow;

// Most tests drive a window's handlers directly, without showing it. Shared here is a ready drug
// line on which the effects of a class change or a look-up can be seen cell by cell.
class TemplateItems : public TemplateTest {
protected:
    // A drug window adding a template with one line of class `code`, holding a drug.
    void drugLine(TemplateWindow& w, const QString& code)
    {
        // The order matters: line commands do nothing while a template is only viewed, so a new
        // template has to be begun before the line is added.
        w.mnuAddLab_Click();
        w.mnuAddLabItem_Click();
        Grid& g = *w.vfgLabItems;
        // SetRowClass writes the class name into column 1 and the code into column 5. Both are
        // nullptr in the list below, so the fill does not overwrite them.
        w.SetRowClass(code, 1);
        const char* cells[] = {"1", nullptr, "药名", "规格", "D1", nullptr, "2", "g", "一日二次", "口服", "3", "盒", "10g"};
        // The 13 cells match the drug grid. The sheet grid has only 8 columns, so this helper is
        // for drug windows.
        for (int c = 0; c < 13; ++c)
            if (cells[c])
                g.setTextMatrix(1, c, QString::fromUtf8(cells[c]));
    }
};

TEST_F(TemplateItems, DrugGridIsSetUpFromTheClassesAndCaches)
{
    frmPhamsheet w;
    Grid& g = *w.vfgLabItems;
    EXPECT_EQ(g.cols(), 13);
    EXPECT_EQ(g.textMatrix(0, 12), u"包装规格");
    // Each entry carries the class's number, its name and the number again after a tab. These
    // numbers are what a user may type in the class column, so their order decides which class a
    // number means.
    EXPECT_EQ(g.colComboList(1), QStringLiteral("|#1;西药\t1|#2;中药\t2"));
    EXPECT_EQ(g.colComboList(8), u"一日一次|一日二次|一日三次|每晚一次|必要时");
    EXPECT_EQ(g.colComboList(9), u"口服|静脉滴注|肌肉注射|外用");
    // Column 4 holds the drug code and column 5 the class code. Both are hidden from the user, but
    // the look-ups and class rules work on them.
    EXPECT_TRUE(g.colHidden(4));
    EXPECT_TRUE(g.colHidden(5));
    EXPECT_EQ(g.colWidth(2), 3000);
    EXPECT_EQ(w.CobPrescType->currentText(), u"普通处方");

    frmsetsheet s;
    Grid& sg = *s.vfgLabItems;
    EXPECT_EQ(sg.cols(), 8);
    EXPECT_TRUE(sg.colHidden(5));
    EXPECT_EQ(sg.colWidth(2), 4000);
    EXPECT_EQ(sg.colComboList(1),
              QStringLiteral("|#1;西药\t1|#2;中药\t2|#3;化验\t3|#4;检查\t4|#5;治疗\t5|#6;材料\t6"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(TemplateItems, EmptyClassDictionaryStillFormatsTheGridAndShowsEveryLine)
{
    // The rows go before the window is made, because its constructor already reads the classes and
    // loads the first template.
    run(QStringLiteral("hiscomm"), QStringLiteral("delete from bill_item_class_dict;"));
    frmPhamsheet w;
    EXPECT_EQ(w.vfgLabItems->cols(), 13);
    EXPECT_EQ(w.vfgLabItems->rows(), 3);  // both lines of the first template
    // The codes come from the stored lines and the names from the dictionary. With no dictionary
    // the names stay blank, but no line is dropped.
    EXPECT_EQ(column(*w.vfgLabItems, 5), (QStringList{"A", "A"}));
    EXPECT_EQ(column(*w.vfgLabItems, 1), (QStringList{"", ""}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(TemplateItems, DrugLoaderShowsTheStoredLines)
{
    // Two edge cases are stored: a template without any line, and a third line on template 8001
    // whose class is not in the dictionary and whose specifications are null.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into outp_pham_master (lab_sheet_id, sheet_name, Input, operator, isshare, isuse) values "
                       "(1, '空模板', 'KMB', 'zhangs', 2, 1);"
                       "insert into outp_pham_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, item_class, "
                       "item_spec, PackSpec) values (8001, 3, 'X9', '怪药', 'Q', null, null);"));
    frmPhamsheet w;
    Grid& g = *w.vfgLabItems;
    ASSERT_EQ(g.rows(), 4);
    // The null package size of the third line arrives as an empty cell.
    EXPECT_EQ(column(g, 12), (QStringList{"0.25g*24粒", "0.3g*20粒", ""}));
    EXPECT_EQ(column(g, 5), (QStringList{"A", "A", "Q"}));
    EXPECT_EQ(column(g, 1), (QStringList{"西药", "西药", ""}));  // an unknown class shows no name
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2", "3"}));
    // The type is changed by hand before another template is loaded, so a load that reset the box
    // would be noticed.
    w.CobPrescType->setCurrentText(QStringLiteral("急诊处方"));
    select(w, QStringLiteral("空模板"));
    // Only the header is left: the lines of the template shown before are gone, though the new one
    // has none to replace them.
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(w.txtLab[1]->text(), u"KMB");
    // The template was stored with isshare 2, which selects the hospital-wide scope button.
    EXPECT_TRUE(w.OptAll->value());
    EXPECT_EQ(w.CobPrescType->currentText(), u"急诊处方");  // not touched by a load
}

TEST_F(TemplateItems, DrugClassRules)
{
    struct Case {
        // The line starts in class B. 1 and 2 or a known name choose that class, and a number
        // above 2 changes nothing. Zero, blank, a negative number, an unknown name and 1.5 end in
        // the first class, A. The drug is lost exactly where the class changes from B to A.
        const char* typed;
        const char* code;  // the line's class afterwards
        bool cleared;      // the line lost its drug
    } cases[] = {
        {"1", "A", true},     {"2", "B", false},    {"中药", "B", false}, {"西药", "A", true},
        {"3", "B", false},    {"99", "B", false},   {"0", "A", true},     {"", "A", true},
        {"-1", "A", true},    {"某类", "A", true},  {"1.5", "A", true},
    };
    for (const Case& c : cases) {
        // A new window for each case gives every entry the same starting line; a line cleared by
        // one case would spoil the next.
        frmPhamsheet w;
        drugLine(w, QStringLiteral("B"));
        Grid& g = *w.vfgLabItems;
        edit(g, 1, 1, QString::fromUtf8(c.typed));
        EXPECT_EQ(g.textMatrix(1, 5), QString::fromLatin1(c.code)) << c.typed;
        // A number above the classes leaves the class and shows what was entered.
        const bool above = QString::fromLatin1(c.typed) == u"3" || QString::fromLatin1(c.typed) == u"99";
        // displayText is what the user sees and may differ from the class in force: after "99" the
        // cell shows 99 while the hidden code is still B.
        EXPECT_EQ(g.displayText(1, 1), above ? QString::fromLatin1(c.typed)
                                             : QString(c.code[0] == 'A' ? QStringLiteral("西药") : QStringLiteral("中药")))
            << c.typed;
        if (c.cleared) {
            // Name, specification, code, frequency and usage are emptied. The dose in column 6 is
            // not emptied but goes back to 1, where drugLine had put 2.
            for (int col : {2, 3, 4, 8, 9})
                EXPECT_TRUE(g.textMatrix(1, col).isEmpty()) << c.typed << " col " << col;
            EXPECT_EQ(g.textMatrix(1, 6), u"1") << c.typed;
        } else {
            EXPECT_EQ(g.textMatrix(1, 2), u"药名") << c.typed;
            EXPECT_EQ(g.textMatrix(1, 6), u"2") << c.typed;
        }
        // Dose unit, amount, package unit and package size stay.
        EXPECT_EQ(g.textMatrix(1, 7), u"g");
        EXPECT_EQ(g.textMatrix(1, 10), u"3");
        EXPECT_EQ(g.textMatrix(1, 12), u"10g");
    }
}

TEST_F(TemplateItems, DrugLookUpFillsTheLineFromTheChosenBatch)
{
    frmPhamsheet w;
    w.mnuAddLab_Click();
    w.CmdAdd_Click();
    Grid& g = *w.vfgLabItems;
    // The class has to be chosen first, because the drug look-up searches within the line's class
    // and is not made without one.
    ASSERT_TRUE(edit(g, 1, 1, QStringLiteral("1")));
    // The answer must be set before the edit: the picker opens inside edit(), which returns only
    // after the picker has closed.
    pickRow(1);
    ASSERT_TRUE(edit(g, 1, 2, QStringLiteral("amxl")));
    EXPECT_EQ(session.modals().size(), 1);
    EXPECT_EQ(g.textMatrix(1, 4), u"Y0001");
    EXPECT_EQ(g.textMatrix(1, 2), u"阿莫西林胶囊");
    EXPECT_EQ(g.textMatrix(1, 3), u"0.25g*24粒");
    EXPECT_EQ(g.textMatrix(1, 10), u"1");
    EXPECT_EQ(g.textMatrix(1, 11), u"盒");
    EXPECT_FALSE(g.textMatrix(1, 12).isEmpty());
    // the class chosen on the new line kept the frequency and usage "新增" gave it
    EXPECT_EQ(g.textMatrix(1, 8), u"一日一次");
    // In DrugClassRules a change from B to A empties these two columns. Here the line had no class
    // before, so there was nothing to give up.
    EXPECT_EQ(g.textMatrix(1, 9), u"口服");
    // The same name again: no look-up.
    ASSERT_TRUE(edit(g, 1, 2, QStringLiteral("阿莫西林胶囊")));
    EXPECT_EQ(session.modals().size(), 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(TemplateItems, DrugLookUpWithoutAChoiceClearsTheLineAndKeepsTheEditor)
{
    // The first code finds drugs and its picker is closed without a choice; the second finds none.
    // Both must end the same way.
    for (const char* typed : {"amxl", "qqqq"}) {
        frmPhamsheet w;
        drugLine(w, QStringLiteral("A"));
        Grid& g = *w.vfgLabItems;
        pickRow(0);  // the picker (when one opens) is closed without a choice
        // A false result means that the grid refused the entry. The editor stays open with the
        // typed text, yet the line behind it has already lost its drug code and its dose is back
        // at 1.
        EXPECT_FALSE(edit(g, 1, 2, QString::fromLatin1(typed))) << typed;
        EXPECT_TRUE(g.isEditing());
        EXPECT_EQ(g.editText(), QString::fromLatin1(typed));
        EXPECT_TRUE(g.textMatrix(1, 4).isEmpty());
        EXPECT_EQ(g.textMatrix(1, 6), u"1");
        // The refused edit is still open, so it is ended before the window goes out of scope.
        g.cancelEditing();
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(TemplateItems, DrugNameWithoutClassIsCheckedOnly)
{
    platform::data::StatementRecording rec;
    frmPhamsheet w;
    // No class code: no look-up; the check clears the line without a message.
    w.mnuAddLab_Click();
    w.mnuAddLabItem_Click();
    Grid& g = *w.vfgLabItems;
    // The statements sent while the window loaded are dropped, so the search below sees only those
    // caused by the edit.
    rec.clear();
    EXPECT_TRUE(edit(g, 1, 2, QStringLiteral("O'Neil")));
    // The line is cleared around the entry, but the typed name itself is accepted and stays.
    EXPECT_EQ(g.textMatrix(1, 2), u"O'Neil");
    EXPECT_TRUE(messages().isEmpty());
    for (const QString& s : rec.statements())
        EXPECT_FALSE(s.contains(u"GetPhambypym", Qt::CaseInsensitive));
    // A line with a drug code but no class: the message, then the line is cleared.
    g.setTextMatrix(1, 4, QStringLiteral("D1"));
    g.setTextMatrix(1, 5, QString());
    EXPECT_TRUE(edit(g, 1, 2, QStringLiteral("新名")));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"项目<新名>的门诊分类没有设置！\r\n请与价表维护人员联系!");
    EXPECT_EQ(session.messages()[0].title, u"门诊划价");
    EXPECT_TRUE(g.textMatrix(1, 4).isEmpty());
    // An apostrophe reaches the look-up doubled, once.
    g.setTextMatrix(1, 5, QStringLiteral("A"));
    rec.clear();
    pickRow(0);
    // The result is ignored because the picker is closed without a choice and the entry is
    // refused; the open editor is cancelled next.
    edit(g, 1, 2, QStringLiteral("O'N"));
    g.cancelEditing();
    QString call;
    for (const QString& s : rec.statements())
        if (s.contains(u"GetPhambypym", Qt::CaseInsensitive))
            call = s;
    // O'N has to arrive as O''N inside the quoted argument. Doubling it at two places in the code
    // would send four apostrophes and search for another text.
    EXPECT_EQ(call, u" outpdoctor.dbo.GetPhambypym '0201','A', 'O''N','2' ");
}

TEST_F(TemplateItems, LinesAreAddedDeletedAndRenumbered)
{
    frmPhamsheet w;
    Grid& g = *w.vfgLabItems;
    // Viewing: the commands do nothing.
    w.mnuAddLabItem_Click();
    // The header and two stored lines, as before the command.
    EXPECT_EQ(g.rows(), 3);
    w.mnuEditLab_Click();
    // The key code is a variable because the handler takes it by reference and can set it to 0 to
    // swallow the key.
    int key = 45;  // Insert: an empty numbered line
    w.vfgLabItems_KeyDown(key, 0);
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.textMatrix(3, 0), u"3");
    // A line made with Insert gets no default frequency, unlike the one that CmdAdd_Click makes
    // next.
    EXPECT_TRUE(g.textMatrix(3, 8).isEmpty());
    EXPECT_EQ(g.col(), 1);
    w.CmdAdd_Click();  // with the first frequency and route
    EXPECT_EQ(g.textMatrix(4, 8), u"一日一次");
    EXPECT_EQ(g.textMatrix(4, 9), u"口服");
    EXPECT_EQ(g.row(), 4);
    EXPECT_EQ(g.col(), 1);
    // Delete asks; Cancel keeps the line.
    g.select(2, 2);
    session.answerMessage(platform::seams::vbCancel);
    key = 46;
    w.vfgLabItems_KeyDown(key, 0);
    EXPECT_EQ(g.rows(), 5);
    EXPECT_EQ(session.messages().back().text, u"是否要删除！");
    EXPECT_EQ(session.messages().back().title, u"提示");
    session.answerMessage(platform::seams::vbOK);
    g.select(2, 2);
    w.mnuDeleteLabItem_Click();
    // Five rows become four, and the remaining lines are numbered anew without a gap. The current
    // row moves to the one above the deleted line, from 2 to 1.
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(w.CurrentRow, 1);
    // The header row deletes nothing.
    g.select(0, 2);
    // The number of messages is compared before and after, since earlier questions stay in the
    // record. On the header row not even the question may appear.
    const auto asked = session.messages().size();
    w.mnuDeleteLabItem_Click();
    EXPECT_EQ(session.messages().size(), asked);
    EXPECT_EQ(g.rows(), 4);
}

TEST_F(TemplateItems, DeleteKeyOnTheLastLineMovesTheFocusToSave)
{
    frmsetsheet w;
    w.show();
    w.OptDept->click();  // 胸片检查: one line
    w.mnuEditLab_Click();
    Grid& g = *w.vfgLabItems;
    ASSERT_EQ(g.rows(), 2);
    g.select(1, 2);
    session.answerMessage(platform::seams::vbOK);
    int key = 46;
    w.vfgLabItems_KeyDown(key, 0);
    EXPECT_EQ(g.rows(), 1);
    // Deleting row 1 leaves the header as the current row. The total is computed again and falls
    // to 0.00.
    EXPECT_EQ(w.CurrentRow, 0);
    EXPECT_EQ(w.LblCost->text(), u"0.00");
    // QWidget::focusWidget() gives the child of this window that last took the focus, so the check
    // does not need the window to be the active one on the desktop.
    EXPECT_EQ(w.focusWidget(), w.cmdSave);
}

TEST_F(TemplateItems, EnterAndTabMoveToTheNextCell)
{
    struct Case {
        bool drug;
        // In these cases column 6 and the later ones lead to column 0 of the next line, and from
        // the last line a new one is added: row 2, column 12 goes to row 3, and 3 rows become 4.
        // Column 2 keeps the cursor, and columns 1 and 3 step one to the right.
        int row, col;
        int toRow, toCol;
        int rows;  // afterwards
    } cases[] = {
        {true, 1, 6, 2, 0, 3},  {true, 2, 12, 3, 0, 4}, {true, 2, 2, 2, 2, 3}, {true, 1, 3, 1, 4, 3},
        {false, 1, 6, 2, 0, 3}, {false, 2, 7, 3, 0, 4}, {false, 1, 2, 1, 2, 3}, {false, 1, 1, 1, 2, 3},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TemplateWindow> w;
        if (c.drug)
            w = std::make_unique<frmPhamsheet>();
        else
            w = std::make_unique<frmsetsheet>();
        // This sets the sheet grid to a header and two lines, the count that the table's row
        // numbers start from.
        if (!c.drug)
            w->vfgLabItems->setRows(3);
        w->mnuEditLab_Click();
        Grid& g = *w->vfgLabItems;
        g.select(c.row, c.col);
        // Odd columns are left with Tab (9) and even ones with Enter (13), so the table covers
        // both keys.
        int key = c.col % 2 ? 9 : 13;
        w->vfgLabItems_KeyDown(key, 0);
        // The handler sets the key to 0 so that the grid does not move the cursor a second time.
        // This is so even in column 2, where the cursor stays.
        EXPECT_EQ(key, 0);
        EXPECT_EQ(g.row(), c.toRow) << c.drug << ' ' << c.row << ',' << c.col;
        EXPECT_EQ(g.col(), c.toCol) << c.drug << ' ' << c.row << ',' << c.col;
        EXPECT_EQ(g.rows(), c.rows) << c.drug << ' ' << c.row << ',' << c.col;
        EXPECT_EQ(w->CurrentRow, c.toRow);
    }
}

TEST_F(TemplateItems, MovesFillTheDefaultFrequencyAndUsageIntoEmptyCellsOnly)
{
    frmPhamsheet w;
    w.mnuEditLab_Click();
    Grid& g = *w.vfgLabItems;
    g.select(1, 6);  // into line 2, which has its own
    int key = 13;
    w.vfgLabItems_KeyDown(key, 0);
    EXPECT_EQ(g.textMatrix(2, 8), u"一日二次");
    g.select(2, 7);
    key = 13;
    w.vfgLabItems_KeyDown(key, 0);  // a new line gets the defaults
    EXPECT_EQ(g.textMatrix(3, 8), u"一日一次");
    EXPECT_EQ(g.textMatrix(3, 9), u"口服");
    // A line added by moving past the end has no number yet, whereas Insert and the add command
    // number theirs at once.
    EXPECT_TRUE(g.textMatrix(3, 0).isEmpty());
}

TEST_F(TemplateItems, GridMenuOffersTheLineEntriesOnly)
{
    frmsetsheet w;
    // An empty answer closes the popup without choosing anything. The template is still only
    // viewed here, so the menu opens with both entries greyed.
    session.answerPopup(QString());
    w.vfgLabItems_MouseDown(2);
    w.mnuEditLab_Click();
    session.answerPopup(QStringLiteral("新增"));
    const int rows = w.vfgLabItems->rows();
    // Button 2 is the right one. Two popups in the record after three presses show that the left
    // button opened none.
    w.vfgLabItems_MouseDown(2);
    w.vfgLabItems_MouseDown(1);  // another button: nothing
    ASSERT_EQ(session.popups().size(), 2);
    EXPECT_EQ(session.popups()[0].entries, (QStringList{"新增", "删除"}));
    EXPECT_EQ(session.popups()[0].disabledEntries, (QStringList{"新增", "删除"}));
    EXPECT_TRUE(session.popups()[1].disabledEntries.isEmpty());
    EXPECT_EQ(w.vfgLabItems->rows(), rows + 1);
    // The window's own menu must come out with every entry visible and enabled, whatever was done
    // to offer only two of them on the grid.
    for (QAction* a : w.mnuLab->actions())
        EXPECT_TRUE(a->isVisible() && a->isEnabled());
}

TEST_F(TemplateItems, HeaderBoxes)
{
    frmPhamsheet w;
    w.show();
    // Viewing: keys are discarded and the focus goes on to the grid.
    QTest::keyClicks(w.txtLab[2], QStringLiteral("abc"));
    EXPECT_EQ(w.txtLab[2]->text(), u"感冒方");
    // While a template is viewed, a header box passes the focus on as soon as it gets it.
    w.txtLab_GotFocus(2);
    EXPECT_EQ(w.focusWidget(), w.vfgLabItems);
    w.mnuEditLab_Click();
    w.txtLab[2]->setText(QStringLiteral("感冒新方"));
    w.txtLab[1]->setText(QStringLiteral("typed"));
    // Leaving the name box builds the input code from the name's pinyin initials, 感冒新方 to GMXF,
    // and replaces the code typed by hand.
    w.txtLab_LostFocus(2);
    EXPECT_EQ(w.txtLab[1]->text(), u"GMXF");
    w.txtLab[2]->setText(QStringLiteral("  "));
    w.txtLab_LostFocus(2);  // blank: the code stays
    EXPECT_EQ(w.txtLab[1]->text(), u"GMXF");
    // Emptied and left: its tag goes too.
    w.txtLab[2]->clear();
    bool cancel = false;
    // cancel is an output of the handler: true would hold the focus in the box. An emptied name
    // box does not do that.
    w.txtLab_Validate(2, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(w.txtLabTag[2].isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(TemplateItems, SheetLoaderGivesOneRowPerStoredLine)
{
    // The prices are chosen to mislead a plain join by code: a second row for L0001 with another
    // specification, an item whose stop date has passed, and one whose specification differs from
    // the stored line's.
    run(QStringLiteral("hiscomm"),
        QStringLiteral("insert into price_list (item_class, item_code, item_name, item_spec, units, price, stop_date) values "
                       "('E', 'L0001', '静脉输液', '加急', '次', 12, '2999-12-30'),"
                       "('E', 'L0009', '停用项', '次', '次', 5, '2000-01-01'),"
                       "('E', 'L0008', '别规格', '次', '次', 7, '2999-12-30');"));
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, item_class, "
                       "item_spec, item_amount) values (8101, 3, 'L0009', '停用项', 'E', '次', 1),"
                       "(8101, 4, 'L0008', '别规格', 'E', '大', 2);"));
    frmsetsheet w;
    Grid& g = *w.vfgLabItems;
    // Four lines are stored and three are shown. L0001 is not doubled by its second price row, and
    // the stopped L0009 is left out.
    EXPECT_EQ(column(g, 4), (QStringList{"L0001", "Y0003", "L0008"}));
    EXPECT_EQ(column(g, 7), (QStringList{"8", "3.2", "7"}));  // the matching row, else the code's first
    EXPECT_EQ(column(g, 1), (QStringList{"治疗", "西药", "治疗"}));
    // A recomputed total would count 别规格 with 2 x 7 = 14 and show two decimals.
    EXPECT_EQ(w.LblCost->text(), u"11.2");  // the stored cost, not recomputed
}

TEST_F(TemplateItems, SheetKindBoxesFollowTheLoadedTemplate)
{
    // This template has a lower-case kind letter, an examination class and a null SplitFlag. The
    // null must read as an unticked ChkCli.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into outp_sheet_master (lab_sheet_id, performed_by, sheet_name, Input, operator, isshare, "
                       "isuse, SplitFlag, costs, sqd_type, Exam_class) values "
                       "(1, '0301', '血检', 'XJ', 'zhangs', 0, 1, null, 20, 'c', '血液');"
                       "insert into outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, item_class, "
                       "item_spec, item_amount) values (1, 1, 'H0001', '血常规', 'C', '次', 1);"));
    frmsetsheet w;
    select(w, QStringLiteral("血检"));
    EXPECT_EQ(w.ChkJY->value(), 1);
    EXPECT_EQ(w.ChkJc->value(), 0);
    EXPECT_EQ(w.LblName->text(), u"检验标本:");
    EXPECT_EQ(w.CobType->currentText(), u"血液");
    EXPECT_EQ(w.CobType->itemText(1), u"血液");
    EXPECT_EQ(w.ChkCli->value(), 0);
    select(w, QStringLiteral("胸片检查"));
    EXPECT_EQ(w.ChkJc->value(), 1);
    EXPECT_EQ(w.ChkJY->value(), 0);
    EXPECT_EQ(w.LblName->text(), u"检查分类:");
    EXPECT_EQ(w.CobType->currentText(), u"放射");
    // The order of the selections matters: this template leaves the boxes as the examination
    // template just before it had set them.
    select(w, QStringLiteral("输液治疗"));  // no kind: the boxes stay
    EXPECT_EQ(w.ChkJc->value(), 1);
    EXPECT_EQ(w.LblName->text(), u"检查分类:");
    // A click of the user.
    w.ChkJY->click();
    EXPECT_EQ(w.ChkJY->value(), 1);
    EXPECT_EQ(w.ChkJc->value(), 0);
    EXPECT_EQ(w.LblName->text(), u"检验标本:");
}

TEST_F(TemplateItems, SheetClassRules)
{
    struct Case {
        // The line starts in class E. 9 lies above the six classes and leaves it, 2.6 lands on the
        // third class, and blank, zero or an unknown name give the first.
        const char* typed;
        const char* code;
    } cases[] = {
        {"1", "A"}, {"3", "C"}, {"检查", "D"}, {"9", "E"}, {"某类", "A"}, {"2.6", "C"}, {"", "A"}, {"0", "A"},
    };
    for (const Case& c : cases) {
        frmsetsheet w;
        w.mnuEditLab_Click();
        Grid& g = *w.vfgLabItems;
        ASSERT_EQ(g.textMatrix(1, 5), u"E");
        edit(g, 1, 1, QString::fromUtf8(c.typed));
        EXPECT_EQ(g.textMatrix(1, 5), QString::fromLatin1(c.code)) << c.typed;
        const bool changed = c.code[0] != 'E';
        // One comparison covers both directions: the item code must be gone if the class changed,
        // and must still be there if it did not.
        EXPECT_EQ(g.textMatrix(1, 4).isEmpty(), changed) << c.typed;
        EXPECT_EQ(g.textMatrix(1, 7), u"8") << c.typed;  // the price stays
    }
}

TEST_F(TemplateItems, SheetTotals)
{
    struct Case {
        // Each pair is amount and price. 2 x 12.5 + 1 x 3 gives 28.00, a blank price or an amount
        // that is no number counts as nothing, and 3 x 0.3333 = 0.9999 is rounded to 1.00.
        std::vector<std::pair<const char*, const char*>> lines;
        const char* total;
    } cases[] = {
        {{{"2", "12.5"}, {"1", "3"}}, "28.00"},
        {{}, "0.00"},
        {{{"2", ""}, {"1", "3"}}, "3.00"},
        {{{"x", "5"}, {"1", "1234.5"}}, "1234.50"},
        {{{"3", "0.3333"}}, "1.00"},
    };
    frmsetsheet w;
    for (const Case& c : cases) {
        Grid& g = *w.vfgLabItems;
        // The window is shared by all cases, so the row count is set anew each time; lines left
        // from a longer case would be added in. Row 0 is the header.
        g.setRows(int(c.lines.size()) + 1);
        for (int r = 1; r <= int(c.lines.size()); ++r) {
            g.setTextMatrix(r, 6, QString::fromLatin1(c.lines[r - 1].first));
            g.setTextMatrix(r, 7, QString::fromLatin1(c.lines[r - 1].second));
        }
        w.UpdateTotalCost();
        EXPECT_EQ(w.LblCost->text(), QString::fromLatin1(c.total));
    }
}

TEST_F(TemplateItems, SheetLookUpTakesTheChosenPriceItem)
{
    frmsetsheet w;
    w.mnuAddLab_Click();
    w.CmdAdd_Click();
    Grid& g = *w.vfgLabItems;
    ASSERT_TRUE(edit(g, 1, 1, QStringLiteral("5")));
    EXPECT_EQ(g.textMatrix(1, 5), u"E");
    pickRow(1);
    ASSERT_TRUE(edit(g, 1, 2, QStringLiteral("jmsy")));
    EXPECT_EQ(g.textMatrix(1, 4), u"L0001");
    EXPECT_EQ(g.textMatrix(1, 2), u"静脉输液");
    EXPECT_EQ(g.textMatrix(1, 7), u"8");
    // Changing the amount computes the total again at once: 3 x 8 = 24.00.
    ASSERT_TRUE(edit(g, 1, 6, QStringLiteral("3")));
    EXPECT_EQ(w.LblCost->text(), u"24.00");
    // Nothing matching: the line is cleared and the editor stays.
    EXPECT_FALSE(edit(g, 1, 2, QStringLiteral("zzzz")));
    EXPECT_TRUE(g.textMatrix(1, 4).isEmpty());
    EXPECT_EQ(g.textMatrix(1, 6), u"1");
    // The price outlives the clearing, as it does after a change of class; only the code goes and
    // the amount returns to 1.
    EXPECT_EQ(g.textMatrix(1, 7), u"8");
    g.cancelEditing();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(TemplateItems, DepartmentBoxLooksTheDepartmentUp)
{
    run(QStringLiteral("hiscomm"),
        QStringLiteral("insert into dept_dict (serial_no, dept_code, dept_name, input_code) values "
                       "(20, '0401', '康复一科', 'KF1'), (21, '0402', '康复二科', 'KF2');"));
    frmsetsheet w;
    w.mnuEditLab_Click();
    struct Case {
        // A single match is taken without a list. Several matches open one, and closing it empties
        // the box but lets the user go on. No match empties the box and refuses to leave it. The
        // last text, with its apostrophes, must simply match nothing.
        const char* typed;
        int choose;  // the pick list's row, 0 to close it; -1 none opens
        const char* text;
        const char* code;
        bool refused;
    } cases[] = {
        {"jzk", -1, "急诊科", "0105", false},
        {"kf", 2, "康复一科", "0401", false},
        {"kf", 0, "", "", false},
        {"qqq", -1, "", "", true},
        {"x' or '1'='1", -1, "", "", true},
    };
    for (const Case& c : cases) {
        // Each case starts with no remembered text, so what the case before left there can't
        // affect the check.
        w.DeptTextAtFocus.clear();
        w.txtLab[0]->setText(QString::fromLatin1(c.typed));
        // The record of modal windows grows over all cases, so each case looks at the difference
        // only.
        const auto modals = session.modals().size();
        // An answer is prepared only where a list is expected; otherwise it would be left over for
        // a later case.
        if (c.choose >= 0)
            session.answerModal([&c](QDialog* d) {
                // The cast makes sure that the dialog is the pick list. Any other dialog is
                // rejected, so the test can't hang in it.
                auto* pick = dynamic_cast<frmCode*>(d);
                if (!pick || c.choose == 0)
                    return int(QDialog::Rejected);
                pick->selectRow(c.choose);
                QTest::keyClick(pick->lvListView, Qt::Key_Return);
                return pick->result();
            });
        bool cancel = false;
        w.txtLab_Validate(0, cancel);
        EXPECT_EQ(w.txtLab[0]->text(), QString::fromUtf8(c.text)) << c.typed;
        EXPECT_EQ(w.txtLabTag[0], QString::fromLatin1(c.code)) << c.typed;
        EXPECT_EQ(cancel, c.refused) << c.typed;
        EXPECT_EQ(session.modals().size() - modals, c.choose >= 0 ? 1 : 0) << c.typed;
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

}  // namespace
}  // namespace templatetest
