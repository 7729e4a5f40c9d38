// The two pickers of the consultation screen: scope, search, ticks, keys and both imports.
#include "workstation/templates/tests/templatefixture.h"

#include "workstation/shell/forms.h"
#include "workstation/templates/templatepicker.h"

#include <functional>

namespace templatetest {
namespace {

using Templates::frmLabSelect;
using Templates::frmPhamSelect;
using Templates::TemplatePicker;

// The templates added here differ in owner, department, scope and active flag, so each filter of
// the pickers has something to keep and something to leave out. The imports are seen as calls
// written down by the recording screen.
class TemplatePickers : public TemplateTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the insert below needs the database it prepares.
        TemplateTest::SetUp();
        // 外科方 has different departments in performed_by and orderby, 百分%方 has a wildcard in its
        // code and blanks around its memo, 科室方 belongs to another doctor, and 停用共享 is inactive and
        // must not appear in any scope.
        run(QStringLiteral("outpdoctor"),
            QStringLiteral(
                "insert into outp_pham_master (lab_sheet_id, performed_by, sheet_name, Input, orderby, operator, isshare, "
                "isuse, memo) values "
                "(1, '0201', '外科方', 'WKF', '0102', 'lis', 1, 1, 'm1'),"
                "(2, '', '百分%方', 'B%F', '0101', 'zhangs', 2, 1, ' 冲服 '),"
                "(3, '', '科室方', 'KSF', '0101', 'lis', 1, 1, null),"
                "(4, '', '停用共享', 'TYGX', '0101', 'lis', 1, 0, null);"));
    }
    // A shown picker aimed at the recording screen.
    template <class P>
    std::unique_ptr<P> picker()
    {
        auto p = std::make_unique<P>();
        // Target comes before show(), so the picker already knows its screen when it becomes
        // active and loads.
        p->Target = &screen;
        p->show();
        return p;
    }
    static QStringList names(const TemplatePicker& p) { return column(*p.vsFgCliModel, 1); }

    // The fixture is built anew for each test, so the list of calls starts empty.
    RecordingScreen screen;
};

TEST_F(TemplatePickers, FirstActivationLoadsEveryActiveTemplateAndShowsTheOwnOnes)
{
    // Recording starts before the picker is made, because the one query to be checked runs on its
    // first activation.
    platform::data::StatementRecording rec;
    auto p = picker<frmPhamSelect>();
    EXPECT_EQ(p->windowTitle(), u"制式单据");
    ASSERT_EQ(p->templates()->recordCount(), 3);  // filtered to the own scope
    QStringList selects;
    for (const QString& s : rec.statements())
        if (s.startsWith(u"select"))
            selects << s;
    // The query names no user and no department. All active templates are fetched once, and the
    // scopes then filter the loaded set.
    EXPECT_EQ(selects, QStringList{"select * from outpdoctor.dbo.outp_pham_master where isuse=1 "});
    EXPECT_TRUE(p->OptPerson->value());
    EXPECT_FALSE(p->OptAll->value() || p->OptDept->value());
    // The own scope goes by the operator and not by isshare: 百分%方 is hospital-wide but was made by
    // this user, so it is listed here too.
    EXPECT_EQ(names(*p), (QStringList{"感冒方(内科)", "退热方(内科)", "百分%方(内科)"}));
    const Grid& g = *p->vsFgCliModel;
    EXPECT_EQ(column(g, 0), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(column(g, 4), (QStringList{"8001", "8002", "2"}));
    // The blanks around the stored memo are cut off, and a null memo reads as empty.
    EXPECT_EQ(column(g, 6), (QStringList{"", "", "冲服"}));
    EXPECT_TRUE(g.colHidden(2) && g.colHidden(4) && g.colHidden(5) && g.colHidden(6));
    EXPECT_EQ(g.toolTip(), u"可双击导入模板");
}

TEST_F(TemplatePickers, ScopesFilterTheLoadedTemplates)
{
    auto p = picker<frmPhamSelect>();
    // Recording starts after the first load, so the empty list at the end proves that changing the
    // scope sends no query.
    platform::data::StatementRecording rec;
    p->OptDept->click();
    EXPECT_EQ(names(*p), (QStringList{"退热方(内科)", "科室方(内科)"}));  // any doctor of the department
    p->OptAll->click();
    EXPECT_EQ(names(*p), (QStringList{"补气养血方(中医科)", "百分%方(内科)"}));
    EXPECT_EQ(column(*p->vsFgCliModel, 3), (QStringList{"", ""}));
    // The department in orderby counts, not the performing one.
    glbPublic::gUserDeptCode = QStringLiteral("0102");
    p->OptDept->click();
    EXPECT_EQ(names(*p), QStringList{"外科方(外科)"});
    EXPECT_EQ(column(*p->vsFgCliModel, 3), QStringList{"西药房"});
    EXPECT_TRUE(rec.statements().isEmpty());  // no query after the first
    EXPECT_FALSE(p->OptPerson->value());
}

TEST_F(TemplatePickers, SearchMatchesTheInputCodeLiterally)
{
    auto p = picker<frmPhamSelect>();
    struct Case {
        // Case and outer blanks do not matter. % finds only the code B%F, which contains that
        // character, and _ finds nothing; as wildcards both would have matched every template.
        const char* text;
        QStringList names;
    } cases[] = {
        {"gm", {"感冒方(内科)"}},
        {" TRF ", {"退热方(内科)"}},
        {"%", {"百分%方(内科)"}},
        {"_", {}},
        {"x' or '1'='1", {}},
        {"", {"感冒方(内科)", "退热方(内科)", "百分%方(内科)"}},
    };
    for (const Case& c : cases) {
        p->Text1->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(names(*p), c.names) << c.text;
        // After a search the first hit is the current row, so a key pressed next acts on it. With
        // no hit there is no row to check.
        if (!c.names.isEmpty()) {
            EXPECT_EQ(p->vsFgCliModel->row(), 1);
        }
    }
    // Another scope shows all of it, the typed text notwithstanding.
    p->Text1->setText(QStringLiteral("gm"));
    p->OptAll->click();
    // Both hospital-wide templates are listed although neither code contains the "gm" that still
    // stands in the box.
    EXPECT_EQ(names(*p).size(), 2);
    EXPECT_EQ(p->Text1->text(), u"gm");
}

TEST_F(TemplatePickers, EachKeystrokeSearchesTheScopeAsItStandsThen)
{
    auto p = picker<frmPhamSelect>();
    // Each step: what changes before the keystroke, the text typed, the rows shown.
    struct Step {
        // An empty function means that only the text changes. The steps build on each other: the
        // department and login set in one stay in force for those after it. "f" finds TRF and KSF,
        // so the text may stand anywhere in the code.
        std::function<void()> before;
        const char* text;
        QStringList names;
    } steps[] = {
        {[&] { p->OptDept->click(); }, "f", {"退热方(内科)", "科室方(内科)"}},
        {nullptr, "KS", {"科室方(内科)"}},
        // the department of the login, changed between two keystrokes
        {[] { glbPublic::gUserDeptCode = QStringLiteral("0102"); }, "W", {"外科方(外科)"}},
        {nullptr, "KS", {}},
        {[&] {
             // A new login alone would show only at the next search; the click also switches the
             // scope from the department to the own templates.
             glbPublic::gLoginId = QStringLiteral("lis");
             p->OptPerson->click();
         },
         "f", {"外科方(外科)", "科室方(内科)"}},
        {nullptr, "", {"外科方(外科)", "科室方(内科)"}},
        {[&] { p->OptAll->click(); }, "%", {"百分%方(内科)"}},
    };
    for (const Step& s : steps) {
        if (s.before)
            s.before();
        p->Text1->setText(QString::fromUtf8(s.text));
        EXPECT_EQ(names(*p), s.names) << s.text;
    }
}

TEST_F(TemplatePickers, LoginIdAndDepartmentAreQuotedInTheQuery)
{
    // Inside the SQL text each apostrophe is doubled, so the stored values are k'1 and o'brien,
    // equal to the globals set below.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into outp_pham_master (lab_sheet_id, sheet_name, Input, orderby, operator, isshare, isuse) "
                       "values (5, '奥方', 'AF', 'k''1', 'o''brien', 1, 1);"));
    glbPublic::gLoginId = QStringLiteral("o'brien");
    glbPublic::gUserDeptCode = QStringLiteral("k'1");
    auto p = picker<frmPhamSelect>();
    // An apostrophe passed on as it is would end the quoted value too early, and the scope would
    // fail or find nothing.
    EXPECT_EQ(names(*p), QStringList{"奥方"});
    p->OptDept->click();
    EXPECT_EQ(names(*p), QStringList{"奥方"});
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(TemplatePickers, TicksReadMinusOneOrOne)
{
    auto p = picker<frmPhamSelect>();
    // Only 1 and -1 count as ticked. Testing for "not zero" would wrongly take the 2 as well.
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"-1", true}, {"0", false}, {"", false}, {"2", false}};
    for (const auto& [text, ticked] : cases) {
        p->vsFgCliModel->setTextMatrix(1, 0, QString::fromLatin1(text));
        EXPECT_EQ(p->rowTicked(1), ticked) << text;
    }
}

TEST_F(TemplatePickers, DrugImportTakesTheTickedTemplatesInGridOrderAfterClosing)
{
    auto p = picker<frmPhamSelect>();
    Grid& g = *p->vsFgCliModel;
    // Nothing ticked: nothing happens and the dialog stays.
    p->CmdImp->click();
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(screen.calls.isEmpty());
    screen.memo.setText(QStringLiteral("旧说明"));
    // The two rows are ticked with different values, -1 and 1, and both must be imported.
    g.setTextMatrix(1, 0, QStringLiteral("-1"));
    g.setTextMatrix(3, 0, QStringLiteral("1"));
    // A leftover id is planted to show that an import by ticks empties Sheetid.
    p->Sheetid = QStringLiteral("x");
    p->CmdImp->click();
    EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(p->Sheetid.isEmpty());
    EXPECT_EQ(p->templates(), nullptr);  // released when it closed
    // Each template is first looked for in the prescription and then added, and the screen is
    // refreshed once at the end. The two blanks enclose the performing department, which is empty
    // for both templates.
    EXPECT_EQ(screen.calls, (QStringList{"FindSetSamePhamZsd 8001", "SelectPhamList 1 8001  感冒方",
                                         "FindSetSamePhamZsd 2", "SelectPhamList 1 2  百分%方", "RefreshWin"}));
    // The memo is appended to the text already there, and 感冒方 with its empty memo adds nothing.
    EXPECT_EQ(screen.memo.text(), u"旧说明冲服");
}

TEST_F(TemplatePickers, TemplatesAlreadyInThePrescriptionAreSkipped)
{
    screen.fc.setRows(2);
    // Column 38 of the prescription grid holds the id of the template a line came from; here it is
    // that of 百分%方.
    screen.fc.setTextMatrix(1, 38, QStringLiteral("2"));
    auto p = picker<frmPhamSelect>();
    Grid& g = *p->vsFgCliModel;
    g.setTextMatrix(3, 0, QStringLiteral("1"));
    p->CmdImp->click();
    // The template is found and neither its lines nor its memo are added, but the screen is still
    // refreshed and the dialog closes.
    EXPECT_EQ(screen.calls, (QStringList{"FindSetSamePhamZsd 2", "RefreshWin"}));
    EXPECT_TRUE(screen.memo.text().isEmpty());
    EXPECT_FALSE(p->isVisible());
}

TEST_F(TemplatePickers, DoubleClickImportsTheRowWithTheTickedOnes)
{
    auto p = picker<frmPhamSelect>();
    Grid& g = *p->vsFgCliModel;
    g.setTextMatrix(1, 0, QStringLiteral("1"));
    // Row 2 is current but not ticked, and row 1 is ticked but not current. Two imports show that
    // the double click adds its row to the ticks.
    g.setRow(2);
    p->vsFgCliModel_DblClick();
    EXPECT_EQ(screen.calls.filter(u"SelectPhamList").size(), 2);
    EXPECT_TRUE(screen.calls.last() == u"RefreshWin");
}

TEST_F(TemplatePickers, KeysCloseTheDialog)
{
    {
        auto p = picker<frmPhamSelect>();
        p->vsFgCliModel->setRow(2);
        int key = 13;
        p->vsFgCliModel_KeyDown(key);
        EXPECT_FALSE(p->isVisible());
        // Enter hands back the id and name of the current row and closes without importing
        // anything; the caller reads them from the picker.
        EXPECT_EQ(p->Sheetid, u"8002");
        EXPECT_EQ(p->sheetName, u"退热方");
        EXPECT_EQ(p->templates(), nullptr);
        EXPECT_TRUE(screen.calls.isEmpty());
    }
    {
        auto p = picker<frmPhamSelect>();
        p->vsFgCliModel->setRow(1);
        // This sends a real key press to the grid, so its connection to the handler is tested as
        // well.
        QTest::keyClick(p->vsFgCliModel, Qt::Key_Space);
        EXPECT_EQ(p->Sheetid, u"8001");
        EXPECT_FALSE(p->isVisible());
    }
    {
        auto p = picker<frmPhamSelect>();
        p->Sheetid = QStringLiteral("x");
        p->PerFormBy = QStringLiteral("y");
        int key = 27;
        p->vsFgCliModel_KeyDown(key);
        EXPECT_FALSE(p->isVisible());
        // Escape must leave no old result behind, or the caller would take it for a choice.
        EXPECT_TRUE(p->Sheetid.isEmpty() && p->PerFormBy.isEmpty());
    }
    {
        // Space and Enter do nothing on an empty grid.
        auto p = picker<frmPhamSelect>();
        // No input code contains this text, so the grid has only its header and there is no
        // template to take.
        p->Text1->setText(QStringLiteral("nothing"));
        int key = 32;
        p->vsFgCliModel_KeyDown(key);
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(p->Sheetid.isEmpty());
    }
}

TEST_F(TemplatePickers, LaterActivationsKeepTheScopeAndTheTicks)
{
    auto p = picker<frmPhamSelect>();
    p->OptDept->click();
    p->vsFgCliModel->setTextMatrix(1, 0, QStringLiteral("1"));
    // The same pointer after the second show() means that the loaded set was kept. A new load
    // would also have dropped the tick and the chosen scope.
    const auto loaded = p->templates();
    p->hide();
    p->show();  // after a message box of an import, say
    EXPECT_EQ(p->templates(), loaded);
    EXPECT_TRUE(p->OptDept->value());
    EXPECT_TRUE(p->rowTicked(1));
}

TEST_F(TemplatePickers, SheetPickerListsTheHospitalSheetsWithTheirPrice)
{
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into outp_sheet_master (lab_sheet_id, performed_by, sheet_name, Input, orderby, operator, "
                       "isshare, isuse, SplitFlag, costs) values "
                       "(1, '0105', '整套', 'ZT', '0101', 'lis', 2, 1, null, 12.5), (2, '0105', '无价', 'WJ', '', 'lis', 2, 1, '2', null);"));
    auto p = picker<frmLabSelect>();
    // This picker starts with the hospital-wide scope, where the drug picker starts with the
    // user's own.
    EXPECT_TRUE(p->OptAll->value());
    EXPECT_EQ(p->OptPerson->text(), u"本人");
    EXPECT_EQ(names(*p), (QStringList{"针灸理疗", "整套", "无价"}));  // hospital-wide: bare names
    // Prices are shown with two decimals, 12.5 as 12.50. A null price stays blank and does not
    // turn into 0.00.
    EXPECT_EQ(column(*p->vsFgCliModel, 7), (QStringList{"60.00", "12.50", ""}));
    EXPECT_EQ(column(*p->vsFgCliModel, 6), (QStringList{"1", "", "2"}));
    p->OptDept->click();
    EXPECT_EQ(names(*p), QStringList{"胸片检查(内科)"});
    p->OptPerson->click();
    EXPECT_EQ(names(*p), (QStringList{"输液治疗(内科)", "胸片检查(内科)"}));
}

TEST_F(TemplatePickers, SheetImportFillsTheTreatmentEntryAndStaysOpen)
{
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into outp_sheet_master (lab_sheet_id, performed_by, sheet_name, Input, orderby, operator, "
                       "isshare, isuse, SplitFlag, costs) values (1, '0105', '整套', 'ZT', '0101', 'lis', 2, 1, '', 12.5);"));
    auto p = picker<frmLabSelect>();
    Grid& g = *p->vsFgCliModel;
    ASSERT_EQ(names(*p), (QStringList{"针灸理疗", "整套"}));
    // Nothing ticked: nothing imported, Sheetid emptied, still open.
    p->Sheetid = QStringLiteral("x");
    // Unlike the drug picker, this one empties Sheetid even when nothing is ticked.
    p->CmdImp->click();
    EXPECT_TRUE(p->Sheetid.isEmpty());
    EXPECT_TRUE(screen.calls.isEmpty());
    g.setTextMatrix(1, 0, QStringLiteral("1"));
    g.setTextMatrix(2, 0, QStringLiteral("-1"));
    p->CmdImp->click();
    // The first sheet has SplitFlag 1 and goes through SelectSheetListMaster; 整套 with its blank
    // flag goes through FillGridCliTZSd. The number after the call's name is the target row, 1 and
    // then 2, so the second sheet does not overwrite the first.
    EXPECT_EQ(screen.calls, (QStringList{"FindSetSameZsd 8103", "SelectSheetList 1 8103 0104 针灸理疗",
                                         "SelectSheetListMaster 1 8103 0104 针灸理疗", "FindSetSameZsd 1",
                                         "SelectSheetList 2 1 0105 整套", "FillGridCliTZSd 2 0105 整套 1 "}));
    EXPECT_EQ(screen.tabs.currentIndex(), 1);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->Sheetid.isEmpty());
    EXPECT_TRUE(p->rowTicked(1) && p->rowTicked(2));
    // The same ticks again: every sheet is found and skipped; a free last row was prepared.
    screen.calls.clear();
    // The tab is set back so that the check below shows the import bringing the treatment page
    // forward even when every sheet is skipped.
    screen.tabs.setCurrentIndex(0);
    p->CmdImp->click();
    EXPECT_EQ(screen.calls, (QStringList{"FindSetSameZsd 8103", "FindSetSameZsd 1"}));
    EXPECT_EQ(screen.tabs.currentIndex(), 1);
    // A header, the two imported sheets and one free row. Repeating the import adds no second free
    // row.
    EXPECT_EQ(screen.clinicS.rows(), 4);
    EXPECT_TRUE(screen.clinicS.textMatrix(3, 18).isEmpty());
}

// With two consultation screens open, the drug templates go to the one that opened the picker.
TEST_F(TemplatePickers, DrugImportGoesToTheScreenThatOpenedThePicker)
{
    RecordingScreen other;
    other.show();
    screen.show();
    // Both directions are tried, since a picker that just took the first consultation screen it
    // found would pass one of them.
    for (RecordingScreen* opener : {&screen, &other}) {
        RecordingScreen* notOpener = opener == &screen ? &other : &screen;
        // The calls of the round before are dropped from both screens, or the check for an idle
        // screen would fail in the second round.
        screen.calls.clear();
        other.calls.clear();
        frmPhamSelect p;
        p.Opener = opener;
        p.show();
        p.vsFgCliModel->setTextMatrix(1, 0, QStringLiteral("1"));
        p.CmdImp->click();
        EXPECT_EQ(opener->calls, (QStringList{"FindSetSamePhamZsd 8001", "SelectPhamList 1 8001  感冒方", "RefreshWin"}));
        EXPECT_TRUE(notOpener->calls.isEmpty()) << notOpener->calls.join(u'|').toStdString();
    }
}

TEST_F(TemplatePickers, PickersOpenThroughTheirFormNamesAndFindTheScreen)
{
    screen.show();  // the consultation screen is a window of the program
    session.answerModal([](QDialog* d) {
        auto* p = dynamic_cast<frmPhamSelect*>(d);
        if (!p)
            return int(QDialog::Rejected);
        // No target is set on this path, so the import has to find the shown consultation screen
        // by itself.
        EXPECT_EQ(p->Target, nullptr);
        p->vsFgCliModel->setTextMatrix(1, 0, QStringLiteral("1"));
        // The import closes the dialog, and its result is handed on as the answer to the modal
        // run.
        p->CmdImp_Click();
        return p->result();
    });
    Forms::open(QStringLiteral("frmPhamSelect"), {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal},
                nullptr);
    EXPECT_EQ(screen.calls, (QStringList{"FindSetSamePhamZsd 8001", "SelectPhamList 1 8001  感冒方", "RefreshWin"}));
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_EQ(session.modals()[0].objectName, u"frmPhamSelect");
    EXPECT_TRUE(Forms::isInstalled(QStringLiteral("frmLabSelect")));
}

}  // namespace
}  // namespace templatetest
