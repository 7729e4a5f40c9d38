// The template tree: the owner's rows, the scope options and the query, node clicks, the
// context menu and deleting a template.
#include "workstation/templates/tests/templatefixture.h"

#include "platform/desktop/focus.h"

#include <QMenu>

namespace templatetest {
namespace {

using Templates::frmPhamsheet;
using Templates::frmsetsheet;
using Templates::TemplateWindow;

// Tests of the two template windows, frmPhamsheet for drug templates and frmsetsheet for sheet
// templates, both driven through their TemplateWindow base. A test opens a window, which fills the
// tree and shows the first template. It then clicks options, nodes or buttons and checks the tree,
// the display fields, the recorded SQL and the database rows. Login id and rights are globals read
// by the windows, so a test sets them before the step that depends on them. Answers to message
// boxes and popup menus are queued in the session before the click that opens them.
class TemplateTree : public TemplateTest {
protected:
    // The last master query the window ran.
    static QString lastSelect(const platform::data::StatementRecording& rec, const QString& table)
    {
        // Searches from the newest statement back, so a later fill hides an earlier one. The "1=1"
        // part tells the tree's query from other selects on the same table. The table name is
        // compared with its case.
        const QStringList all = rec.statements();
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            if (all[i].startsWith(QStringLiteral("select * from outpdoctor.dbo.") + table) && all[i].contains(u"1=1"))
                return all[i];
        // With no such query the result is an empty text, which fails the comparison with the
        // expected statement.
        return {};
    }
};

TEST_F(TemplateTree, OpeningListsTheOwnTemplatesAndShowsTheFirst)
{
    frmPhamsheet w;
    // The opening fill takes no scope into account: 退热方 is a department template and 旧感冒方 a
    // disabled one, yet both are listed while OptPerson is on.
    EXPECT_EQ(nodes(w), (QStringList{"感冒方", "退热方", "旧感冒方"}));
    EXPECT_EQ(w.txtLab[2]->text(), u"感冒方");
    EXPECT_EQ(w.txtLabTag[2], u"8001");
    EXPECT_EQ(w.txtLab[1]->text(), u"GMF");
    EXPECT_EQ(w.LastLoadedId, u"8001");
    EXPECT_EQ(column(*w.vfgLabItems, 2), (QStringList{"阿莫西林胶囊", "布洛芬缓释胶囊"}));
    EXPECT_TRUE(w.OptPerson->value());
    EXPECT_EQ(w.tvTreeView->selectedItems().size(), 0);  // the fill selects no node
    EXPECT_TRUE(w.WindowState.isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

    frmsetsheet s;
    EXPECT_EQ(nodes(s), (QStringList{"输液治疗", "胸片检查", "旧输液"}));
    EXPECT_EQ(s.LblCost->text(), u"11.2");
    EXPECT_EQ(s.txtLab[0]->text(), u"急诊科");
    EXPECT_EQ(s.txtLabTag[0], u"0105");
}

// Checks each option by its exact SQL text as well as by the nodes, since the two windows word
// their conditions differently: the sheet window has a trailing blank after isshare='0' and
// compares isuse with an unquoted 0.
TEST_F(TemplateTree, ScopeOptionsFillTheTreeWithTheirFragments)
{
    struct Case {
        bool drug;
        const char* option;
        const char* fragment;
        QStringList nodes;
    } cases[] = {
        {true, "OptPerson", " and isshare='0'", {"感冒方", "旧感冒方"}},
        {true, "OptDept", " and isshare='1'", {"退热方"}},
        {true, "OptAll", " and isshare='2'", {}},
        {true, "OptDisable", " and isuse='0'", {"旧感冒方"}},
        {false, "OptPerson", " and isshare='0' ", {"输液治疗", "旧输液"}},
        {false, "OptDept", " and isshare='1'", {"胸片检查"}},
        {false, "OptAll", " and isshare='2'", {}},
        {false, "OptDisable", " and isuse=0", {"旧输液"}},
    };
    frmPhamsheet drug;
    frmsetsheet sheet;
    for (const Case& c : cases) {
        // The cast on one branch gives both branches the common type TemplateWindow; without it
        // the two window classes have no common type for the conditional.
        TemplateWindow& w = c.drug ? static_cast<TemplateWindow&>(drug) : sheet;
        // Plants a marker in the first item row. It survives only if the click loads no template,
        // which is checked below for the empty scopes.
        w.vfgLabItems->setTextMatrix(1, 2, QStringLiteral("shown"));
        // Looks the button up by its object name, so the option texts in the table must equal
        // those names; a wrong one gives a null pointer.
        auto* option = w.findChild<platform::desktop::OptionButton*>(QLatin1String(c.option));
        platform::data::StatementRecording rec;
        option->click();
        const QString table = c.drug ? QStringLiteral("outp_pham_master") : QStringLiteral("outp_sheet_master");
        // Blanks count here: two before "where" and four before "and". For the drug window's
        // OptDept the text ends in "where 1=1", four blanks, "and operator='zhangs' and
        // isshare='1'".
        EXPECT_EQ(lastSelect(rec, table),
                  QStringLiteral("select * from outpdoctor.dbo.%1  where 1=1    and operator='zhangs'").arg(table) +
                      QString::fromLatin1(c.fragment))
            << c.option;
        EXPECT_EQ(nodes(w), c.nodes) << c.option;
        EXPECT_TRUE(option->value());
        for (auto* o : {w.OptPerson, w.OptDept, w.OptAll, w.OptDisable})
            EXPECT_EQ(o->value(), o == option) << c.option;
        if (c.nodes.isEmpty()) {  // an empty fill leaves the display as it was
            EXPECT_EQ(w.vfgLabItems->textMatrix(1, 2), u"shown") << c.option;
        }
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// The right is found anywhere in the rights text and in either case. It drops the operator
// condition from the query, so 补气养血方 of another owner appears too.
TEST_F(TemplateTree, RightZInAnyCaseListsEveryOwner)
{
    for (const char* rights : {"ABZ", "z"}) {
        glbPublic::gRights = QString::fromLatin1(rights);
        platform::data::StatementRecording rec;
        frmPhamsheet w;
        EXPECT_EQ(nodes(w), (QStringList{"感冒方", "退热方", "补气养血方", "旧感冒方"})) << rights;
        EXPECT_EQ(lastSelect(rec, QStringLiteral("outp_pham_master")),
                  QStringLiteral("select * from outpdoctor.dbo.outp_pham_master where 1=1 "));
        // The scope still narrows the list of all owners: 补气养血方 is the only template with isshare
        // 2, and the same click gives zhangs an empty tree without this right.
        w.OptAll->click();
        EXPECT_EQ(nodes(w), QStringList{"补气养血方"});
    }
}

// The typed text is trimmed, matched without regard to case and quoted, so "O'N" finds O'Neil方
// while "x' or '1'='1" is only a code that nobody has. 空码方 never appears, not even for an empty
// text, because a null Input satisfies no LIKE. 退热方 is missing as well: unlike the opening fill,
// the query applies the OptPerson scope.
TEST_F(TemplateTree, QueryMatchesTheInputCodeWithinTheScope)
{
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into outp_pham_master (lab_sheet_id, sheet_name, Input, orderby, operator, isshare, isuse) values "
                       "(1, 'O''Neil方', 'O''N', '0101', 'zhangs', 0, 1), (2, '百分%方', 'B%F', '0101', 'zhangs', 0, 1),"
                       "(3, '空码方', null, '0101', 'zhangs', 0, 1);"
                       "insert into outp_sheet_master (lab_sheet_id, sheet_name, Input, orderby, operator, isshare, isuse) values "
                       "(1, '换药', 'HY', '0101', 'zhangs', 0, 1);"));
    struct Case {
        bool drug;
        const char* text;
        QStringList nodes;
    } cases[] = {
        {true, "gm", {"感冒方", "旧感冒方"}},
        {true, "  GM ", {"感冒方", "旧感冒方"}},
        {true, "O'N", {"O'Neil方"}},
        {true, "x' or '1'='1", {}},
        {true, "B%", {"百分%方"}},
        {true, "%", {"感冒方", "旧感冒方", "O'Neil方", "百分%方"}},  // a wildcard, as typed
        {true, "", {"感冒方", "旧感冒方", "O'Neil方", "百分%方"}},   // every non-null input code
        {false, "输液", {"输液治疗", "旧输液"}},                      // by name as well
        {false, "hy", {"换药"}},
    };
    frmPhamsheet drug;
    frmsetsheet sheet;
    for (const Case& c : cases) {
        TemplateWindow& w = c.drug ? static_cast<TemplateWindow&>(drug) : sheet;
        w.TxtQuery->setText(QString::fromUtf8(c.text));
        w.CmdQuery->click();
        EXPECT_EQ(nodes(w), c.nodes) << c.text;
    }
    // The query keeps the scope chosen before it.
    drug.OptDisable->click();
    // Both 感冒方 and 旧感冒方 match "gm"; the disabled scope leaves just the second.
    drug.TxtQuery->setText(QStringLiteral("gm"));
    drug.CmdQuery->click();
    EXPECT_EQ(nodes(drug), QStringList{"旧感冒方"});
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(TemplateTree, NodeClickLoadsAnotherTemplateOnly)
{
    frmPhamsheet w;
    // The typed text serves as a marker: loading the template again would overwrite it with 感冒方.
    w.txtLab[2]->setText(QStringLiteral("typed"));
    select(w, QStringLiteral("感冒方"));  // loaded last: nothing happens
    EXPECT_EQ(w.txtLab[2]->text(), u"typed");
    select(w, QStringLiteral("退热方"));
    EXPECT_EQ(w.txtLab[2]->text(), u"退热方");
    EXPECT_EQ(w.LastLoadedId, u"8002");
    // No option was clicked in this test, so loading the template is what moves the option to the
    // template's own scope.
    EXPECT_TRUE(w.OptDept->value());
    EXPECT_EQ(column(*w.vfgLabItems, 9), QStringList{"口服"});
    // Clearing must also forget LastLoadedId. Otherwise the next click on 退热方 would count as
    // already loaded and leave the display empty.
    w.ClearTemplateView();
    // One row means that only the heading is left; items start at row 1.
    EXPECT_EQ(w.vfgLabItems->rows(), 1);
    EXPECT_TRUE(w.txtLab[2]->text().isEmpty());
    select(w, QStringLiteral("退热方"));  // after the display was cleared it shows again
    EXPECT_EQ(w.txtLab[2]->text(), u"退热方");
    // A click keeps the window state.
    w.mnuEditLab_Click();
    select(w, QStringLiteral("旧感冒方"));
    EXPECT_EQ(w.WindowState, u"Editting");
    // 旧感冒方 is both personal and disabled; being disabled decides which option is set.
    EXPECT_TRUE(w.OptDisable->value());
}

TEST_F(TemplateTree, ContextMenuOffersTheTemplateEntries)
{
    frmPhamsheet w;
    session.answerPopup(QString());
    w.tvTreeView_MouseDown(2);
    select(w, QStringLiteral("退热方"));
    session.answerPopup(QString());
    w.tvTreeView_MouseDown(2);
    ASSERT_EQ(session.popups().size(), 2);
    EXPECT_EQ(session.popups()[0].entries, (QStringList{"新增", "修改", "删除"}));
    // Opening selects no node, so there is nothing to modify or delete yet; only adding is
    // offered.
    EXPECT_EQ(session.popups()[0].disabledEntries, (QStringList{"修改", "删除"}));
    EXPECT_EQ(session.popups()[1].entries, (QStringList{"新增", "修改", "删除"}));
    EXPECT_TRUE(session.popups()[1].disabledEntries.isEmpty());
    // Afterwards every entry is back.
    for (QAction* a : w.mnuLab->actions())
        EXPECT_TRUE(a->isVisible() && a->isEnabled());
    // A chosen entry runs before the menu returns.
    session.answerPopup(QStringLiteral("修改"));
    w.tvTreeView_MouseDown(2);
    EXPECT_EQ(w.WindowState, u"Editting");
    // isVisibleTo tells whether the button would show along with its window, so the check doesn't
    // depend on the window being on screen.
    EXPECT_TRUE(w.cmdSave->isVisibleTo(&w));
    EXPECT_EQ(w.vfgLabItems->editable(), platform::desktop::Grid::Editable::KeyboardMouse);
}

TEST_F(TemplateTree, NewTemplateEmptiesTheGridOnly)
{
    frmsetsheet w;
    w.CmdAddMaster->click();
    EXPECT_EQ(w.WindowState, u"Adding");
    EXPECT_EQ(w.vfgLabItems->rows(), 1);
    // Adding keeps the name of the template shown before, whereas ClearTemplateView empties the
    // name too.
    EXPECT_EQ(w.txtLab[2]->text(), u"输液治疗");
    for (QPushButton* b : {w.cmdSave, w.cmdCancel, w.CmdAdd})
        EXPECT_TRUE(b->isVisibleTo(&w));
    // Modify acts only with a selected node.
    w.WindowState.clear();
    // No node has been selected since opening, so this click must leave the state empty.
    w.CmdModifyMaster->click();
    EXPECT_TRUE(w.WindowState.isEmpty());
    select(w, QStringLiteral("胸片检查"));
    w.CmdModifyMaster->click();
    EXPECT_EQ(w.WindowState, u"Editting");
}

TEST_F(TemplateTree, DeletingRemovesItemsThenMasterAndShowsTheNextNode)
{
    frmPhamsheet w;
    select(w, QStringLiteral("退热方"));
    session.answerMessage(platform::seams::vbNo);
    w.CmdDeleteMaster->click();
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_items where lab_sheet_id=8002").toInt(), 1);
    // A fatal check, because the next lines index into the list.
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"确要删除本模板的定义吗?");
    EXPECT_EQ(session.messages()[0].title, u"提问");

    // Recording starts after the refused attempt, so the list below holds the statements of the
    // confirmed one alone.
    platform::data::StatementRecording rec;
    session.answerMessage(platform::seams::vbYes);
    w.CmdDeleteMaster->click();
    QStringList deletes;
    for (const QString& s : rec.statements())
        if (s.startsWith(u"delete"))
            deletes << s;
    // The items go first, then the master they belong to. The order is part of the expectation.
    EXPECT_EQ(deletes, (QStringList{"delete outpdoctor.dbo.outp_Pham_items where lab_sheet_id=8002",
                                    "delete outpdoctor.dbo.outp_Pham_master where lab_sheet_id=8002"}));
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_items where lab_sheet_id=8002").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_master where lab_sheet_id=8002").toInt(), 0);
    EXPECT_EQ(nodes(w), (QStringList{"感冒方", "旧感冒方"}));
    // The neighbour the tree selects is shown.
    ASSERT_FALSE(w.tvTreeView->selectedItems().isEmpty());
    // Compares with whichever node is selected now, so the test doesn't fix which neighbour the
    // tree picks.
    EXPECT_EQ(w.txtLab[2]->text(), w.tvTreeView->selectedItems().front()->text(0));
    EXPECT_EQ(w.LastLoadedId, w.txtLabTag[2]);
}

TEST_F(TemplateTree, DeletingTheOnlyNodeClearsTheDisplayAndKeepsTheState)
{
    frmsetsheet w;
    // Narrows the tree to a single node, so that no neighbour is left to be shown after the
    // deletion.
    w.OptDept->click();
    ASSERT_EQ(nodes(w), QStringList{"胸片检查"});
    select(w, QStringLiteral("胸片检查"));
    w.mnuAddLab_Click();
    session.answerMessage(platform::seams::vbYes);
    w.mnuDeleteLab_Click();
    EXPECT_TRUE(nodes(w).isEmpty());
    EXPECT_EQ(w.vfgLabItems->rows(), 1);
    // Adding has already emptied the grid, so the empty name and LastLoadedId are the real
    // evidence that the display was cleared.
    EXPECT_TRUE(w.txtLab[2]->text().isEmpty());
    EXPECT_TRUE(w.LastLoadedId.isEmpty());
    EXPECT_EQ(w.WindowState, u"Adding");
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_sheet_items where lab_sheet_id=8102").toInt(), 0);
}

TEST_F(TemplateTree, DeletionRefusedByTheDatabaseKeepsBothTables)
{
    // The trigger makes SQLite refuse any delete on the master table. RAISE(ABORT) undoes only the
    // failing statement, so items deleted earlier come back only if the window rolls its
    // transaction back.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("create trigger keep_master before delete on outp_sheet_master "
                       "begin select raise(abort, 'master is kept'); end;"));
    frmsetsheet w;
    select(w, QStringLiteral("输液治疗"));
    session.answerMessage(platform::seams::vbYes);
    w.CmdDeleteMaster->click();
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_sheet_items where lab_sheet_id=8101").toInt(), 2);
    EXPECT_EQ(nodes(w), (QStringList{"输液治疗", "胸片检查", "旧输液"}));
    // The question comes first, then the error with the database's own text.
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_TRUE(session.messages()[1].text.contains(u"master is kept")) << session.messages()[1].text.toStdString();
    EXPECT_EQ(session.messages()[1].icon, platform::seams::Icon::Critical);
}

TEST_F(TemplateTree, DeletionFollowsTheOwnerRule)
{
    // A lower-case "z" lists other users' templates but does not let them go.
    glbPublic::gRights = QStringLiteral("z");
    frmPhamsheet w;
    select(w, QStringLiteral("补气养血方"));
    session.answerMessage(platform::seams::vbYes);
    w.CmdDeleteMaster->click();
    // Listing accepts "z", but deleting another user's template needs the capital letter.
    EXPECT_EQ(messages().last(), u"不是您做的模板不能修改其他人员做的模板.");
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_master where lab_sheet_id=8003").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_items where lab_sheet_id=8003").toInt(), 2);
    EXPECT_NE(node(w, QStringLiteral("补气养血方")), nullptr);
    // A capital "Z" may.
    glbPublic::gRights = QStringLiteral("Z");
    // The same window and the same selected node are used again, so the right must be read at each
    // deletion and not just when the window opens.
    session.answerMessage(platform::seams::vbYes);
    w.CmdDeleteMaster->click();
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_master where lab_sheet_id=8003").toInt(), 0);
}

TEST_F(TemplateTree, LoginIdIsQuotedInTheOwnerCondition)
{
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into outp_pham_master (lab_sheet_id, sheet_name, Input, orderby, operator, isshare, isuse) values "
                       "(1, '奥方', 'AF', '0101', 'o''brien', 0, 1);"));
    glbPublic::gLoginId = QStringLiteral("o'brien");
    frmPhamsheet w;
    EXPECT_EQ(nodes(w), QStringList{"奥方"});
    // With its quotes doubled this is one odd login id that owns no rows. Put in unquoted, the
    // condition would be true for every row and list all templates.
    glbPublic::gLoginId = QStringLiteral("x' or '1'='1");
    frmPhamsheet other;
    EXPECT_TRUE(nodes(other).isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

}  // namespace
}  // namespace templatetest
