// Saving and cancelling: the checks, the owner rule, the ids and the one transaction.
#include "workstation/templates/tests/templatefixture.h"

namespace templatetest {
namespace {

using Templates::frmPhamsheet;
using Templates::frmsetsheet;
using Templates::TemplateWindow;

// Drives the two template windows through their own handlers: a test begins an add or a change,
// fills the boxes and grid cells, saves or cancels, and compares the recorded messages, the
// database rows and the window's state. A successful save leaves no message, while a refused or
// failed one leaves a single message and the stored rows as they were. A changed drug template is
// stored under a new id, but a changed order sheet keeps its own. The fixture gives each test its
// own data folder, and loops that save repeatedly renew it, because ids and owners would otherwise
// carry over. Rights and department are globals, set before the window opens.
class TemplateSave : public TemplateTest {
protected:
    // A new drug template of two lines, ready to save.
    void newDrugTemplate(TemplateWindow& w, const QString& name, const QString& input)
    {
        // The add must begin before the boxes are filled. txtLab[2] is saved as sheet_name,
        // txtLab[1] as Input and txtLab[3] as memo.
        w.mnuAddLab_Click();
        w.txtLab[2]->setText(name);
        w.txtLab[1]->setText(input);
        // The blanks around the memo are deliberate: the memo is stored with them, whereas those
        // around the first item name below are trimmed by the save.
        w.txtLab[3]->setText(QStringLiteral(" 饭后服 "));
        Grid& g = *w.vfgLabItems;
        // Row 0 is the heading, so two lines need three rows.
        g.setRows(3);
        // The cells follow the grid's columns, not the table's: 2 is the item name, 3 the
        // specification, 4 the code, 5 the class, 6 to 9 dosage, unit, frequency and usage, 10 and
        // 11 amount and package unit, 12 PackSpec. The second line stops after the class to show
        // that a line without dosage can be saved.
        const QStringList lines[] = {
            {"1", "西药", " 阿莫西林胶囊 ", "0.25g*24粒", "Y0001", "A", "0.5", "g", "一日三次", "口服", "2", "盒", "24粒"},
            {"2", "西药", "布洛芬缓释胶囊", "0.3g*20粒", "Y0002", "A", "", "", "", "", "", "", ""}};
        for (int r = 1; r <= 2; ++r)
            for (int c = 0; c < 13; ++c)
                g.setTextMatrix(r, c, lines[r - 1][c]);
    }
};

// Cases leave several things wrong at once, so the message tells which check runs first. The first
// case lacks lines, name and input code, yet only the missing lines are reported; the second has
// lines and gets as far as the name.
TEST_F(TemplateSave, ChecksComeInTheirOrder)
{
    struct Case {
        bool drug;
        bool lines;
        const char* name;
        const char* dept;
        bool treatment;
        const char* input;
        const char* message;
    } cases[] = {
        {true, false, "", "", false, "", "项目里没有数据，不能保存!"},
        {true, true, "", "", false, "", "请输入模板名称!"},
        {true, true, "  ", "", false, "", "请输入输入码!"},  // a name of blanks passes
        {false, true, "甲", "", false, "JIA", "请输入科室名称!"},
        {false, true, "甲", "", true, "", "请输入输入码!"},  // a treatment sheet needs no department
        {false, true, "甲", "0105", false, "", "请输入输入码!"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TemplateWindow> w;
        if (c.drug)
            w = std::make_unique<frmPhamsheet>();
        else
            w = std::make_unique<frmsetsheet>();
        // The change starts from the template on show when the window opens, which already has
        // lines; a case therefore only has to take them away.
        w->mnuEditLab_Click();
        // One row leaves just the heading, which counts as no data.
        if (!c.lines)
            w->vfgLabItems->setRows(1);
        w->txtLab[2]->setText(QString::fromUtf8(c.name));
        // The department check goes by the code kept in txtLabTag[0], not by the name in the box.
        w->txtLabTag[0] = QString::fromLatin1(c.dept);
        if (!c.drug)
            w->ChkCli->setValueQuietly(c.treatment ? 1 : 0);
        w->txtLab[1]->setText(QString::fromLatin1(c.input));
        // The session outlives the loop's windows, so without this the messages of earlier cases
        // would be counted too.
        session.clearRecords();
        w->cmdSave_Click();
        // Exactly one message means that the first failed check ends the save. The assertion also
        // stops the test before index 0 is read from an empty list.
        ASSERT_EQ(session.messages().size(), 1) << c.message;
        EXPECT_EQ(session.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(session.messages()[0].title, u"提示");
        EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Information);
        // A refused save stays in the change with its button on show, so the user can correct the
        // entry and save again.
        EXPECT_EQ(w->WindowState, u"Editting");
        EXPECT_TRUE(w->cmdSave->isVisibleTo(w.get()));
    }
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_master").toInt(), 4);
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_sheet_master").toInt(), 4);
}

// Covers the whole path of an add: master row, item rows and the window afterwards. The first save
// in a fresh folder gets id 8011, and the lines are stored under that same id.
TEST_F(TemplateSave, NewDrugTemplateGetsAnIdFromTheSequence)
{
    frmPhamsheet w;
    newDrugTemplate(w, QStringLiteral("O'Neil方"), QStringLiteral("ONF"));
    // The chosen scope becomes the share flag: OptDept is stored as isshare 1. The prescription
    // type set next is stored as presc_type 2.
    w.showScope(w.OptDept);
    w.CobPrescType->setCurrentText(QStringLiteral("急诊处方"));
    w.cmdSave_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    // The pattern 'O%' finds the row without having to quote the apostrophe in its name. The empty
    // second field is performed_by, which a drug template leaves blank; orderby and operator come
    // from the logged-in user.
    EXPECT_EQ(rows("select lab_sheet_id, performed_by, sheet_name, Input, orderby, operator, isshare, isuse, presc_type, memo "
                   "from outpdoctor.dbo.outp_pham_master where sheet_name like 'O%'"),
              QStringList{"8011||O'Neil方|ONF|0101|zhangs|1|1|2| 饭后服 "});
    EXPECT_EQ(rows("select lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, item_class, item_spec, dosage, dos_units, "
                   "frequency, usage, item_amount, package_units, PackSpec from outpdoctor.dbo.outp_pham_items "
                   "where lab_sheet_id=8011 order by lab_item_no"),
              (QStringList{"8011|1|Y0001|阿莫西林胶囊|A|0.25g*24粒|0.5|g|一日三次|口服|2|盒|24粒",
                           "8011|2|Y0002|布洛芬缓释胶囊|A|0.3g*20粒|||||||"}));
    // Back to viewing, the tree showing all of the user's templates.
    EXPECT_TRUE(w.WindowState.isEmpty());
    EXPECT_FALSE(w.cmdSave->isVisibleTo(&w));
    EXPECT_EQ(w.vfgLabItems->editable(), Grid::Editable::None);
    EXPECT_EQ(nodes(w), (QStringList{"感冒方", "退热方", "旧感冒方", "O'Neil方"}));
}

// The save replaces the template: 8002 disappears from both tables and its content returns as
// 8011. A second change in the same window must start from the new id, and gives 8012.
TEST_F(TemplateSave, ChangedDrugTemplateGetsANewIdAndKeepsItsShare)
{
    frmPhamsheet w;
    select(w, QStringLiteral("退热方"));  // shared with the department
    w.mnuEditLab_Click();
    // OptAll is a view over several scopes, not a share of its own. Saving under it must leave the
    // stored isshare 1 alone.
    w.OptAll->setValueQuietly(true);
    w.OptDept->setValueQuietly(false);
    w.txtLab[2]->setText(QStringLiteral("退热新方"));
    w.cmdSave_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_master where lab_sheet_id=8002").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_items where lab_sheet_id=8002").toInt(), 0);
    EXPECT_EQ(rows("select lab_sheet_id, sheet_name, isshare, isuse from outpdoctor.dbo.outp_pham_master where sheet_name like '退热%'"),
              QStringList{"8011|退热新方|1|1"});
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_items where lab_sheet_id=8011").toInt(), 1);
    // "禁用" sets the use flag.
    select(w, QStringLiteral("退热新方"));
    w.mnuEditLab_Click();
    w.showScope(w.OptDisable);
    w.cmdSave_Click();
    // Disabling touches isuse only; isshare remains 1, so the template still knows its scope.
    EXPECT_EQ(rows("select lab_sheet_id, isshare, isuse from outpdoctor.dbo.outp_pham_master where sheet_name like '退热%'"),
              QStringList{"8012|1|0"});
}

// Unlike a drug template, the order sheet is rewritten under 8102. Its line, cost and flags must
// all show the change, while the id stays the same.
TEST_F(TemplateSave, ChangedOrderSheetKeepsItsIdAndShowsItAlone)
{
    frmsetsheet w;
    select(w, QStringLiteral("胸片检查"));
    w.mnuEditLab_Click();
    w.txtLab[2]->setText(QStringLiteral("胸片复查"));
    Grid& g = *w.vfgLabItems;
    // The blanks around the amount test trimming: " 2 " counts as a number and is stored as 2.
    g.setTextMatrix(1, 6, QStringLiteral(" 2 "));
    // The total is worked out from the new amount before the save; the label and the costs column
    // must then both hold 120.
    w.UpdateTotalCost();
    // ChkCli is what the save writes to SplitFlag: 1 here, and 0 in the next test, where it is
    // left alone.
    w.ChkCli->setValueQuietly(1);
    w.cmdSave_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(rows("select lab_sheet_id, performed_by, sheet_name, orderby, operator, isshare, isuse, SplitFlag, costs, "
                   "sqd_type, Exam_class from outpdoctor.dbo.outp_sheet_master where lab_sheet_id=8102"),
              QStringList{"8102|0302|胸片复查|0101|zhangs|1|1|1|120|D|放射"});
    EXPECT_EQ(rows("select lab_sheet_id, lab_item_no, lab_item_code, item_amount from outpdoctor.dbo.outp_sheet_items "
                   "where lab_sheet_id=8102"),
              QStringList{"8102|1|J0001|2"});
    // After a save this window lists just the saved sheet, where the drug window lists the user's
    // templates.
    EXPECT_EQ(nodes(w), QStringList{"胸片复查"});
    EXPECT_EQ(w.LblCost->text(), u"120");
    EXPECT_TRUE(w.WindowState.isEmpty());
}

TEST_F(TemplateSave, NewOrderSheetTakesTheKindAndAnUnpricedLabel)
{
    frmsetsheet w;
    w.mnuAddLab_Click();
    w.txtLab[2]->setText(QStringLiteral("尿检"));
    w.txtLab[1]->setText(QStringLiteral("NJ"));
    w.txtLab[0]->setText(QStringLiteral("检验科"));
    // performed_by is filled from this code; the department name typed into txtLab[0] is not what
    // gets stored there.
    w.txtLabTag[0] = QStringLiteral("0301");
    w.ChkJY->click();
    w.CobType->setCurrentText(QStringLiteral("尿液"));
    Grid& g = *w.vfgLabItems;
    g.setRows(2);
    // In this grid column 4 is the code, 6 the amount and 7 the figure that goes into the total:
    // amount 1 with 10 gives the costs of 10 expected below.
    const QStringList line{"1", "化验", "尿常规", "次", "H0002", "C", "1", "10"};
    for (int c = 0; c < 8; ++c)
        g.setTextMatrix(1, c, line[c]);
    w.LblCost->clear();  // a stored cost that was null: the recomputed total is saved
    w.cmdSave_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    // Order sheets are numbered apart from drug templates: the first new one is 8111, not 8011.
    EXPECT_EQ(rows("select lab_sheet_id, performed_by, SplitFlag, costs, sqd_type, Exam_class from "
                   "outpdoctor.dbo.outp_sheet_master where sheet_name='尿检'"),
              QStringList{"8111|0301|0|10|C|尿液"});
    EXPECT_EQ(nodes(w), QStringList{"尿检"});
}

TEST_F(TemplateSave, OrderSheetAmountsMustBeNumbers)
{
    // An empty amount, letters, and a text that would end a statement if it were pasted into SQL
    // must all be stopped by the number check before anything is written.
    for (const char* amount : {"", "abc", "1);delete from outp_sheet_master;--"}) {
        frmsetsheet w;
        w.mnuEditLab_Click();
        // The second line is spoiled, not the first, so the message has to name the right row and
        // item.
        w.vfgLabItems->setTextMatrix(2, 6, QString::fromLatin1(amount));
        session.clearRecords();
        w.cmdSave_Click();
        ASSERT_EQ(session.messages().size(), 1) << amount;
        EXPECT_EQ(session.messages()[0].text, u"第2行项目<葡萄糖注射液>的数量不是数字，不能保存!");
        EXPECT_EQ(w.WindowState, u"Editting");
    }
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_sheet_master").toInt(), 4);
    EXPECT_EQ(rows("select lab_item_code, item_amount from outpdoctor.dbo.outp_sheet_items where lab_sheet_id=8101"),
              (QStringList{"L0001|1", "Y0003|1"}));
}

// The template belongs to zhaol while zhangs is logged in. The rule is applied when saving, so the
// change itself can be opened in all three cases.
TEST_F(TemplateSave, OnlyTheCreatorOrRightZChangesATemplate)
{
    struct Case {
        const char* rights;
        const char* dept;
        bool saved;
        const char* owner;  // operator|orderby afterwards
    } cases[] = {
        {"", "0101", false, "zhaol|0104"},
        {"z", "0101", false, "zhaol|0104"},  // the save compares the capital letter only
        {"Z", "0101", true, "zhaol|0104"},   // a "Z" change keeps the creator
    };
    for (const Case& c : cases) {
        // Each case needs the template under its stored id 8003 with its stored owner, so the
        // folder is made anew.
        folder = platform::testing::makeDataFolder(true);
        glbPublic::gRights = QString::fromLatin1(c.rights);
        glbPublic::gUserDeptCode = QString::fromLatin1(c.dept);
        frmPhamsheet w;
        w.txtLabTag[2] = QStringLiteral("8003");  // zhaol's hospital-wide template on show
        // The template is loaded directly instead of through a tree node. The tag holds id,
        // department, input code and memo, the department and memo being empty here.
        w.LoadTemplate(QStringLiteral("补气养血方"), QStringLiteral("8003||BQYXF|"));
        w.mnuEditLab_Click();
        session.clearRecords();
        w.cmdSave_Click();
        if (c.saved) {
            EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
            // Looked up by name, because a successful change of a drug template has moved it to
            // another id.
            EXPECT_EQ(rows("select operator, orderby from outpdoctor.dbo.outp_pham_master where sheet_name='补气养血方'"),
                      QStringList{QString::fromLatin1(c.owner)});
        } else {
            ASSERT_EQ(session.messages().size(), 1) << c.rights;
            EXPECT_EQ(session.messages()[0].text, u"不是您做的模板不能修改其他人员做的模板.");
            EXPECT_EQ(session.messages()[0].title, u"门诊医生站");
            // The id is compared as well: had the template been replaced, it would no longer be
            // 8003.
            EXPECT_EQ(rows("select lab_sheet_id, operator, orderby from outpdoctor.dbo.outp_pham_master where sheet_name='补气养血方'"),
                      QStringList{QStringLiteral("8003|") + QString::fromLatin1(c.owner)});
            EXPECT_EQ(w.WindowState, u"Editting");
        }
    }
}

// When the creator saves, orderby follows the department they are logged in to, here from 0101 to
// 0105. This differs from a "Z" user's change of someone else's template, which keeps the
// department.
TEST_F(TemplateSave, CreatorMovesADepartmentTemplateToTheCurrentDepartment)
{
    glbPublic::gUserDeptCode = QStringLiteral("0105");
    frmPhamsheet w;
    select(w, QStringLiteral("退热方"));
    w.mnuEditLab_Click();
    w.cmdSave_Click();
    EXPECT_EQ(rows("select operator, orderby, isshare from outpdoctor.dbo.outp_pham_master where sheet_name='退热方'"),
              QStringList{"zhangs|0105|1"});
}

TEST_F(TemplateSave, TemplateGoneMeanwhile)
{
    // Without right "Z" the change is refused; a "Z" user saves it as their own.
    for (const char* rights : {"", "Z"}) {
        folder = platform::testing::makeDataFolder(true);
        glbPublic::gRights = QString::fromLatin1(rights);
        frmPhamsheet w;
        select(w, QStringLiteral("退热方"));
        w.mnuEditLab_Click();
        // Only the master goes; its item line stays, and no creator is left for the owner rule to
        // compare with.
        run(QStringLiteral("outpdoctor"), QStringLiteral("delete from outp_pham_master where lab_sheet_id=8002;"));
        session.clearRecords();
        w.cmdSave_Click();
        if (*rights) {
            EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
            EXPECT_EQ(rows("select operator, orderby from outpdoctor.dbo.outp_pham_master where sheet_name='退热方'"),
                      QStringList{"zhangs|0101"});
        } else {
            EXPECT_EQ(messages(), QStringList{"不是您做的模板不能修改其他人员做的模板."});
            // The refusal comes before any item is deleted, so the line without a master is still
            // there.
            EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_items where lab_sheet_id=8002").toInt(), 1);
        }
    }
}

// In SQLite raise(ignore) skips the row without an error, so the delete succeeds with no row
// affected. The save has to notice that count; otherwise it would insert a second copy beside the
// master still there.
TEST_F(TemplateSave, ConcurrentChangeOfOneDrugTemplateLeavesOne)
{
    frmPhamsheet w;
    select(w, QStringLiteral("退热方"));
    w.mnuEditLab_Click();
    // Another save removed the master between the owner check and the delete: here the delete
    // removes no row although the check found it.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("create trigger gone before delete on outp_pham_master begin select raise(ignore); end;"));
    w.cmdSave_Click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    EXPECT_EQ(session.messages()[0].text, u"模板已被其他人员修改或删除，本次修改没有保存。");
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_master where sheet_name='退热方'").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_items where lab_sheet_id=8002").toInt(), 1);
    EXPECT_EQ(w.WindowState, u"Editting");
}

TEST_F(TemplateSave, FailureRollsTheWholeSaveBack)
{
    frmsetsheet w;
    select(w, QStringLiteral("输液治疗"));
    w.mnuEditLab_Click();
    w.txtLab[2]->setText(QStringLiteral("输液治疗二"));
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("create trigger refuse before insert on outp_sheet_items when new.lab_item_no=2 "
                       "begin select raise(abort, 'line refused'); end;"));
    w.cmdSave_Click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.contains(u"line refused"));
    EXPECT_EQ(rows("select lab_sheet_id, sheet_name from outpdoctor.dbo.outp_sheet_master where lab_sheet_id=8101"),
              QStringList{"8101|输液治疗"});
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_sheet_items where lab_sheet_id=8101").toInt(), 2);
    // The rollback concerns the database alone; the typed name stays in the box for another try.
    EXPECT_EQ(w.txtLab[2]->text(), u"输液治疗二");
    EXPECT_EQ(w.WindowState, u"Editting");
}

TEST_F(TemplateSave, EmptiedNameForgetsTheTemplateBeingChanged)
{
    frmPhamsheet w;
    w.mnuEditLab_Click();
    w.txtLab[2]->clear();
    bool cancel = false;
    // The handler is called directly, as leaving the emptied box would do. It drops the id of the
    // template being changed, so typing a new name does not bring it back.
    w.txtLab_Validate(2, cancel);
    w.txtLab[2]->setText(QStringLiteral("新名"));
    w.cmdSave_Click();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_master").toInt(), 4);
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_items where lab_sheet_id=8001").toInt(), 2);
}

TEST_F(TemplateSave, EveryBoxKeepsQuotesWildcardsAndChineseText)
{
    // The texts cover apostrophes, a text that reads like an SQL condition, the LIKE wildcards %
    // and _, and Chinese characters. All are shorter than 20 characters, so left(20) leaves them
    // whole.
    const QString texts[] = {QStringLiteral("O'Neil's"), QStringLiteral("x' or '1'='1"), QStringLiteral("50%_折"),
                             QStringLiteral("中文名称")};
    for (const QString& t : texts) {
        // A new folder makes 8011 the id in every pass.
        folder = platform::testing::makeDataFolder(true);
        frmPhamsheet w;
        newDrugTemplate(w, t, t.left(20));
        w.txtLab[3]->setText(t);
        w.vfgLabItems->setTextMatrix(1, 2, t);
        w.vfgLabItems->setTextMatrix(1, 8, t);
        w.cmdSave_Click();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
        EXPECT_EQ(rows("select sheet_name, Input, memo from outpdoctor.dbo.outp_pham_master where lab_sheet_id=8011"),
                  QStringList{t + u'|' + t.left(20) + u'|' + t});
        EXPECT_EQ(rows("select lab_item_name, frequency from outpdoctor.dbo.outp_pham_items where lab_sheet_id=8011 and "
                       "lab_item_no=1"),
                  QStringList{t + u'|' + t});
        // Found again by the query.
        w.TxtQuery->setText(t.left(20));
        w.OptPerson->setValueQuietly(false);
        w.CmdQuery->click();
        // The name must turn up exactly once, so the search text is quoted properly and its
        // wildcards do not prevent the match.
        EXPECT_EQ(nodes(w).count(t), 1) << t.toStdString();

        // The sheet on show at opening is 8101 and keeps its id when changed, so the results can
        // be read by that id.
        frmsetsheet s;
        s.mnuEditLab_Click();
        s.txtLab[2]->setText(t);
        s.txtLab[1]->setText(t.left(20));
        s.CobType->setCurrentText(t);
        s.vfgLabItems->setTextMatrix(1, 2, t);
        s.cmdSave_Click();
        EXPECT_EQ(rows("select sheet_name, Input, Exam_class from outpdoctor.dbo.outp_sheet_master where lab_sheet_id=8101"),
                  QStringList{t + u'|' + t.left(20) + u'|' + t});
        EXPECT_EQ(rows("select lab_item_name from outpdoctor.dbo.outp_sheet_items where lab_sheet_id=8101 and lab_item_no=1"),
                  QStringList{t});
    }
}

// Cancelling reloads the stored template: the typed name goes, and the grid shrinks from five rows
// to the heading and one line.
TEST_F(TemplateSave, CancelShowsTheStoredTemplateAgain)
{
    frmPhamsheet w;
    select(w, QStringLiteral("退热方"));
    w.mnuEditLab_Click();
    w.txtLab[2]->setText(QStringLiteral("改了"));
    w.vfgLabItems->setRows(5);
    w.CmdCancel_Click();
    EXPECT_EQ(w.txtLab[2]->text(), u"退热方");
    EXPECT_EQ(w.vfgLabItems->rows(), 2);
    EXPECT_TRUE(w.WindowState.isEmpty());
    EXPECT_FALSE(w.cmdCancel->isVisibleTo(&w));
    EXPECT_EQ(w.vfgLabItems->editable(), Grid::Editable::None);
    // Without a selected node only the grid and the name box are emptied.
    w.tvTreeView->clearSelection();
    w.mnuAddLab_Click();
    w.CmdCancel_Click();
    EXPECT_EQ(w.vfgLabItems->rows(), 1);
    EXPECT_TRUE(w.txtLab[2]->text().isEmpty());
    EXPECT_EQ(w.WindowState, u"Adding");
    EXPECT_TRUE(w.cmdCancel->isVisibleTo(&w));
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_pham_master").toInt(), 4);
    EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
}  // namespace templatetest
