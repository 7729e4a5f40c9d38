// Saving requests: the order lines of the chosen templates, the checks in order, the stored
// request with its number, the printed form, and the failure paths.
#include "requests_fixture.h"

#include "platform/runtime/currency_ops.h"
#include "workstation/data/orderdetail.h"

#include "platform/desktop/tabstrip.h"

#include <QApplication>
#include <QStackedWidget>

#include <functional>
#include <string_view>

namespace requeststest {
namespace {

using F = OrderDetailArray::Field;
using RequestSave = RequestScreen;

// Drives the examination and laboratory tabs of a consultation screen from chosen templates to a
// stored, printed request. examReady or labReady fills the tab, the Build methods turn the chosen
// templates into OrderLines, and the Save methods check the input, build the lines, store the
// request and print it. What happened is read back from the database tables, the recorded message
// boxes and the captured printed forms. Boxes pile up over a test, so clearRecords has to run
// before a step whose messages are checked on their own.
TEST_F(RequestSave, ExamLinesRunAcrossTemplates)
{
    examReady({"101", "102"});
    // Column 3 is the number of times the template is ordered. It scales the template's item
    // amounts, so the first line's amount becomes 2 × 3 = 6 and its cost 6 × 4.5 = 27.
    cf->vsFGJcDetail->setTextMatrix(1, 3, QStringLiteral("2"));
    req->BuildExamRequestLines();
    ASSERT_EQ(req->OrderLines.lineCount(), 5);
    const QStringList codes{"X001", "X002", "X005", "X006", "X007"};
    // order_no is shared by the lines of one template, while Presc_sno and order_sub_no count on
    // from 1 to 5 without restarting at the second template.
    const QStringList orderNo{"1", "1", "2", "2", "2"};
    for (int l = 0; l < 5; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(line(F::Presc_sno, l), QString::number(l + 1));
        EXPECT_EQ(line(F::order_sub_no, l), QString::number(l + 1));
        EXPECT_EQ(line(F::item_code, l), codes.at(l));
        EXPECT_EQ(line(F::order_no, l), orderNo.at(l));
        EXPECT_EQ(line(F::performed_by, l), u"Y03");
        EXPECT_EQ(line(F::order_dept, l), u"0101");
        EXPECT_EQ(line(F::order_doctor, l), u"zhangs");
        for (int f : {F::package_spec, F::repetition, F::daynum, F::PROVIDED_INDICATOR})
            EXPECT_EQ(line(f, l), u"1") << f;
        for (int f : {F::perform_stat, F::presctype})
            EXPECT_EQ(line(f, l), u"0") << f;
        for (int f : {F::batch_no, F::package, F::Frequency, F::Dosage, F::Usage, F::FREQ_DETAIL, F::perform_nurse,
                      F::Skin_result, F::perform_result})
            EXPECT_EQ(line(f, l), u"") << f;
    }
    // 2 chosen × item amount 3 × price 4.5.
    EXPECT_EQ(line(F::amount, 0), u"6");
    EXPECT_EQ(line(F::price, 0), u"4.5");
    EXPECT_EQ(line(F::costs, 0), u"27");
    EXPECT_EQ(line(F::charges, 0), u"27");
    EXPECT_EQ(line(F::item_name, 0), u"肝胆彩超");
    EXPECT_EQ(line(F::rcpt_class, 0), u"检查费");
    EXPECT_EQ(line(F::package_unit, 0), u"次");
    EXPECT_EQ(line(F::units, 0), u"次");
    EXPECT_EQ(line(F::subj_code, 0), u"检查");
    EXPECT_EQ(line(F::tym, 0), u"肝胆B超");
    EXPECT_EQ(line(F::tymdm, 0), u"101");
    EXPECT_EQ(line(F::tym, 4), u"双肾B超");
    EXPECT_EQ(line(F::tymdm, 4), u"102");
    // Items of the second template by their item number: 膀胱彩超 is item 2 with amount 2.
    EXPECT_EQ(line(F::amount, 3), u"2");
    EXPECT_EQ(line(F::costs, 3), u"10");
    // mRequestItems keeps one code and name pair per chosen template, not per line. The printed
    // form lists the same pairs.
    const QVector<QStringList> sheets{{"101", "肝胆B超"}, {"102", "双肾B超"}};
    EXPECT_EQ(cf->state().mRequestItems, sheets);
}

TEST_F(RequestSave, OneLinePerItemWithTheMatchingPriceRow)
{
    // X002 has two current price rows; the template item is of class E, 规格 加强.
    examReady({"101"});
    // A code with several current price rows must still give a single line. The row whose class
    // and specification match the template item wins, here the one priced 20.
    req->BuildExamRequestLines();
    ASSERT_EQ(req->OrderLines.lineCount(), 2);
    EXPECT_EQ(line(F::item_class, 1), u"E");
    EXPECT_EQ(line(F::item_spec, 1), u"加强");
    EXPECT_EQ(line(F::price, 1), u"20");
    // Without a matching row the code's first current row is taken.
    run(QStringLiteral("outpdoctor"), QStringLiteral("update outp_sheet_items set item_spec='普通' where lab_item_code='X002';"));
    // Building again replaces the earlier lines. If it appended to them, the count below would be
    // 4 instead of 2.
    req->BuildExamRequestLines();
    ASSERT_EQ(req->OrderLines.lineCount(), 2);
    EXPECT_EQ(line(F::item_code, 1), u"X002");
}

TEST_F(RequestSave, ExpiredAndUndatedPricesGiveNoLine)
{
    // Template 105 yields no line, so the single line comes from 103. It still has order_no 2,
    // because a template keeps its place in the numbering even when an earlier one adds nothing,
    // and both templates stay in mRequestItems.
    examReady({"105", "103"});
    req->BuildExamRequestLines();
    ASSERT_EQ(req->OrderLines.lineCount(), 1);
    EXPECT_EQ(line(F::item_code, 0), u"X001");
    EXPECT_EQ(line(F::order_no, 0), u"2");
    EXPECT_EQ(cf->state().mRequestItems.size(), 2);
}

TEST_F(RequestSave, LabLinesCarryTheirGridRows)
{
    // Only the ticked grid rows 2 and 4 give lines. order_no keeps the grid row number, gaps
    // included, while Presc_sno still runs 1, 2.
    labReady({2, 4});
    ASSERT_TRUE(req->BuildLabRequestLines());
    ASSERT_EQ(req->OrderLines.lineCount(), 2);
    EXPECT_EQ(line(F::order_no, 0), u"2");
    EXPECT_EQ(line(F::order_no, 1), u"4");
    EXPECT_EQ(line(F::Presc_sno, 1), u"2");
    // The item amount unscaled: 2 × 6.
    EXPECT_EQ(line(F::amount, 0), u"2");
    EXPECT_EQ(line(F::costs, 0), u"12");
    EXPECT_EQ(line(F::performed_by, 0), u"Y02");
    const QVector<QStringList> sheets{{"302", "肝功能"}, {"304", "凝血"}};
    EXPECT_EQ(cf->state().mRequestItems, sheets);
    EXPECT_EQ(req->LblLabTotal->text(), u"32.50");

    // With nothing ticked the build returns false, and it also empties mRequestItems, so the two
    // sheets of the build before do not linger.
    labReady({});
    EXPECT_FALSE(req->BuildLabRequestLines());
    EXPECT_TRUE(cf->state().mRequestItems.isEmpty());
}

TEST_F(RequestSave, ExamChecksInOrder)
{
    // The first three cases break a later condition along with the one they are named after. As a
    // single message is expected, the one shown proves which check comes first: the visit before
    // the body part, and both the body part and the templates before the department. Text of
    // blanks alone counts as missing.
    struct Case {
        const char* name;
        std::function<void(RequestScreen&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no visit", [](RequestScreen& t) { t.cf->lblPatientId->clear(); t.cf->CobPart->setText({}); }, "请选择病人!"},
        {"no body part", [](RequestScreen& t) { t.cf->CobPart->setText(QStringLiteral("  ")); Consultation::setTag(t.cf->TxtPerform, {}); },
         "请选择部位，或者输入部位！"},
        {"no template", [](RequestScreen& t) { t.cf->vsFGJcDetail->setRows(1); Consultation::setTag(t.cf->TxtPerform, {}); },
         "请选择需要做的项目！"},
        {"no department", [](RequestScreen& t) { Consultation::setTag(t.cf->TxtPerform, QStringLiteral(" ")); },
         "请输入执行科室！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have cleared the patient, the body part or the department, so the
        // visit is opened afresh and the grid cut back to its header before the template is chosen
        // again.
        openVisit();
        cf->vsFGJcDetail->setRows(1);
        examReady({"101"});
        session.clearRecords();
        c.spoil(*this);
        req->SaveExamRequest();
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        // Comparing through string_view compares the text; two char pointers would be compared by
        // address. The test for an empty list keeps front() from being called when no box was
        // shown.
        if (!session.messages().isEmpty() && c.message == std::string_view("请选择病人!")) {
            EXPECT_EQ(session.messages().front().title, u"错误");
        }
        EXPECT_EQ(requests(), 0);
        EXPECT_TRUE(printed.empty());
    }
    // A refused request must not use up a number: after all four refusals the counter table still
    // has no row.
    EXPECT_EQ(one(QStringLiteral("select count(*) from hiscomm.dbo.App_Master")), u"0");
}

TEST_F(RequestSave, ExamSaveStoresPrintsAndRefreshes)
{
    examReady({"101", "102"});
    cf->vsFGJcDetail->setTextMatrix(1, 3, QStringLiteral("2"));
    // The quantity was written straight into the grid, so the estimate is recomputed here. It is
    // this figure that the printed form carries.
    req->TotalJc();
    req->chkJJ[0]->setChecked(true);
    // The blanks around these texts are deliberate. The diagnosis is stored trimmed, whereas the
    // cause and the notes are joined as typed, which leaves two blanks between them in exam_demo.
    // The printed notes are trimmed.
    cf->txtClin_diag->setText(QStringLiteral(" 胆囊炎 "));
    cf->txtTEST_CAUSE->setText(QStringLiteral("排除结石 "));
    req->TxtZySx->setText(QStringLiteral(" 空腹"));
    cf->CmdSaveJCSQD->click();
    ASSERT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

    ASSERT_EQ(requests(), 1);
    const auto master = rows(QStringLiteral(
        "select exam_no, visit_no, regist_no, patient_id, name, diag, exam_class, exam_bb, exam_jjflag, exam_demo, "
        "total_costs, total_charges, operator, order_dept, hcard_no from outpdoctor.dbo.presc_master"));
    // Both totals are the sum of the order lines, 129, and not the estimate of 1394.5 that goes on
    // the printed form.
    const QStringList expected{"JY03000001", "0", "R1", "P1", "张三丰", "胆囊炎", "超声", "肝胆;", "1",
                               "排除结石  空腹", "129", "129", "张三", "0101", "C1"};
    EXPECT_EQ(master.at(0), expected);
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor.dbo.presc_detail")), u"5");
    EXPECT_EQ(one(QStringLiteral("select sum(costs) from outpdoctor.dbo.presc_detail")), u"129");
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor.dbo.DoctorManagePat where regist_no='R1'")), u"1");
    // The counter holds the next free number, one above the number just given out.
    EXPECT_EQ(one(QStringLiteral("select app_no from hiscomm.dbo.App_Master")), u"JY03000002");

    ASSERT_EQ(printed.size(), 1u);
    const PrintedForm& f = printed.front();
    EXPECT_EQ(f.requestNo, u"JY03000001");
    EXPECT_EQ(f.date.size(), 10);
    EXPECT_EQ(f.amount, platform::runtime::CCur(1394.5));  // the estimate shown: 2 × 80 + 1234.5
    EXPECT_EQ(f.className, u"超声");
    EXPECT_EQ(f.part, u"肝胆;");
    EXPECT_EQ(f.urgent, u"1");
    EXPECT_EQ(f.notes, u"空腹");
    EXPECT_EQ(f.items, (QVector<QStringList>{{"101", "肝胆B超"}, {"102", "双肾B超"}}));

    EXPECT_EQ(cf->vsFGJcDetail->rows(), 1);
    // The save removes the template rows but leaves the estimate label as it was.
    EXPECT_EQ(req->lblJcTotal->text(), u"1394.50");
    ASSERT_EQ(cf->vsLSJC->rows(), 2);
    EXPECT_EQ(cf->vsLSJC->textMatrix(1, 2), u"未收费");

    // The next request of the department takes the next number.
    addTemplate(QStringLiteral("103"));
    req->chkJJ[0]->setChecked(false);
    // Only the cause is cleared. The notes survived the first save, so exam_demo of the second
    // request is the notes alone, with their leading blank.
    cf->txtTEST_CAUSE->clear();
    cf->CmdSaveJCSQD->click();
    EXPECT_EQ(glbPublic::gLastRequestNo, u"JY03000002");
    EXPECT_EQ(one(QStringLiteral("select exam_demo from outpdoctor.dbo.presc_master where exam_no='JY03000002'")),
              u" 空腹");
    EXPECT_EQ(cf->vsLSJC->rows(), 3);
    EXPECT_EQ(printed.back().urgent, u"0");
}

TEST_F(RequestSave, NoPricedLineIsRefusedBeforeTheWriter)
{
    // The template passes the input checks but has no priced line. The save stops before a number
    // is drawn, and the template stays in the grid, giving two rows with the header.
    examReady({"105"});
    req->SaveExamRequest();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(one(QStringLiteral("select count(*) from hiscomm.dbo.App_Master")), u"0");
    EXPECT_TRUE(glbPublic::gLastRequestNo.isEmpty());
    EXPECT_EQ(cf->vsFGJcDetail->rows(), 2);
}

TEST_F(RequestSave, WriterFailureKeepsTheTab)
{
    // Without the detail table the lines cannot be stored. No request may remain either, since a
    // stored request without its lines would be incomplete.
    run(QStringLiteral("outpdoctor"), QStringLiteral("drop table presc_detail;"));
    examReady({"101"});
    req->SaveExamRequest();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages().front().icon, platform::seams::Icon::Critical);
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(cf->vsFGJcDetail->rows(), 2);

    // The laboratory list is reloaded after a failed save as well.
    storeRequest(QStringLiteral("P0001"), QStringLiteral("HY02000009"), QStringLiteral(""), QStringLiteral("2026-12-01 09:00:00"));
    // The request stored directly in the database shows up in the history list although the save
    // fails. The four listed templates stay in place, five rows with the header.
    labReady({1});
    session.clearRecords();
    req->SaveLabRequest();
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_EQ(cf->VsFgLab->rows(), 5);
    ASSERT_EQ(cf->vsLSJY->rows(), 2);
    EXPECT_EQ(cf->vsLSJY->textMatrix(1, 0), u"P0001");
}

TEST_F(RequestSave, PrintFailureAfterTheSaveIsReportedAndTheTabCleared)
{
    // Printing comes after storing, so its failure does not undo the request. The tab is cleared
    // all the same; with the template rows gone, a second click cannot store the same request
    // again.
    printFails = true;
    examReady({"101"});
    req->SaveExamRequest();
    EXPECT_EQ(requests(), 1);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages().front().icon, platform::seams::Icon::Critical);
    EXPECT_EQ(cf->vsFGJcDetail->rows(), 1);
    EXPECT_EQ(cf->vsLSJC->rows(), 2);
}

TEST_F(RequestSave, QuotesAreStoredVerbatim)
{
    // The apostrophes would end a SQL string literal if the text were pasted into a statement
    // unescaped. Each field has to come back character for character.
    const QString odd = QStringLiteral("x' or '1'='1");
    examReady({"101"});
    cf->CobPart->setText(odd);
    cf->txtClin_diag->setText(QStringLiteral("O'Brien"));
    cf->txtTEST_CAUSE->setText(odd);
    cf->lblName->setText(QStringLiteral("D'Arcy"));
    req->SaveExamRequest();
    ASSERT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    const auto r = rows(QStringLiteral("select exam_bb, diag, exam_demo, name from outpdoctor.dbo.presc_master"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.front(), (QStringList{odd, "O'Brien", odd, "D'Arcy"}));

    // A specimen with apostrophes lists its templates and is stored as it stands.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into outp_sheet_master (lab_sheet_id, performed_by, sheet_name, operator, isshare, costs, "
                       "sqd_type, Exam_class) values (321, 'Y02', '血常规''', 'lisi', 2, 30, 'C', 'x'' or ''1''=''1');"
                       "insert into outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, item_class, item_spec, "
                       "item_amount) values (321, 1, 'L001', 'C', '', 1);"));
    // A combo box that is not editable selects by text only among its own items, so the specimen
    // is added before it is made current.
    cf->CobSpeciman->addItem(odd);
    cf->CobSpeciman->setCurrentText(odd);
    req->LoadLabSheets(odd);
    ASSERT_EQ(cf->VsFgLab->rows(), 2);
    cf->VsFgLab->setTextMatrix(1, 1, QStringLiteral("1"));
    cf->CobPerformLab->setCurrentIndex(0);
    // Called directly because a combo box sends no change signal when index 0 is already current,
    // and the save needs the department.
    req->CobPerformLab_Click();
    req->SaveLabRequest();
    ASSERT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    // The examination saved above is in the same table; the HY prefix picks out the laboratory
    // request.
    EXPECT_EQ(one(QStringLiteral("select exam_bb from outpdoctor.dbo.presc_master where exam_no like 'HY%'")), odd);
    EXPECT_EQ(one(QStringLiteral("select tym from outpdoctor.dbo.presc_detail where tymdm='321'")), u"血常规'");
}

TEST_F(RequestSave, LabChecksInOrder)
{
    // No templates listed.
    req->SaveLabRequest();
    EXPECT_EQ(messages(), QStringList{"请选择需要做的项目！"});
    // Listed but none ticked.
    labReady({});
    session.clearRecords();
    req->SaveLabRequest();
    ASSERT_EQ(session.messages().size(), 1);
    // The half-width exclamation mark and the title tell this box from the one shown when no
    // templates are listed, which ends in a full-width mark.
    EXPECT_EQ(session.messages().front().text, u"请选择需要做的项目!");
    EXPECT_EQ(session.messages().front().title, u"生成明细出错");
    EXPECT_EQ(session.messages().front().icon, platform::seams::Icon::Information);
    // Ticked without a department.
    cf->VsFgLab->setTextMatrix(1, 1, QStringLiteral("1"));
    Consultation::setTag(cf->TxtLabPerform, QString());
    session.clearRecords();
    req->SaveLabRequest();
    EXPECT_EQ(messages(), QStringList{"请输入执行科室！"});
    EXPECT_EQ(requests(), 0);
}

TEST_F(RequestSave, LabSaveStoresPrintsAndClears)
{
    // Rows 1 and 3 are ticked. The stored total of 38 is the sum of the lines, while the form
    // prints 30, so the two amounts must not be taken for one another.
    labReady({1, 3});
    cf->CobLabClass->setCurrentText(QStringLiteral("生化"));
    // Unlike the examination notes, the laboratory memo is trimmed in the stored request as well
    // as on the form.
    cf->txtLabMemo->setText(QStringLiteral(" 晨起空腹 "));
    cf->TxtClindiag->setText(QStringLiteral("贫血"));
    req->chkJJ[1]->setChecked(true);
    cf->CmdSaveLab->click();
    ASSERT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    const auto r = rows(QStringLiteral(
        "select exam_no, exam_class, exam_bb, exam_jjflag, exam_demo, diag, total_costs from outpdoctor.dbo.presc_master"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.front(), (QStringList{"HY02000001", "生化", "血液", "1", "晨起空腹", "贫血", "38"}));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed.front().requestNo, u"HY02000001");
    EXPECT_EQ(printed.front().part, u"血液");
    EXPECT_EQ(printed.front().notes, u"晨起空腹");
    EXPECT_EQ(printed.front().amount, platform::runtime::CCur(30.0));
    EXPECT_EQ(cf->VsFgLab->rows(), 1);
    // After the save the list of departments is empty, but the department's name stays visible in
    // its text field.
    EXPECT_EQ(cf->CobPerformLab->count(), 0);
    EXPECT_EQ(cf->TxtLabPerform->text(), u"检验中心");
    EXPECT_EQ(cf->vsLSJY->rows(), 2);
}

TEST_F(RequestSave, RefusalsMoveTheFocus)
{
    // focusWidget() returns null unless a window of the application is active, so the screen has
    // to be shown and activated first.
    cf->show();
    cf->activateWindow();
    QApplication::setActiveWindow(cf.get());
    // A composite control may pass the focus to an inner widget, so a focused descendant counts
    // too.
    auto focusedIn = [](QWidget* w) { return w == QApplication::focusWidget() || w->isAncestorOf(QApplication::focusWidget()); };

    // Both the tab strip and the page stack are switched, because a widget on a hidden page does
    // not get the focus until it is shown.
    cf->TabStrWork->setCurrentIndex(frmCF::TabExam);
    cf->pages->setCurrentIndex(frmCF::TabExam);
    examReady({"101"});
    cf->CobPart->setText(QString());
    req->SaveExamRequest();
    EXPECT_TRUE(focusedIn(cf->CobPart));
    // The body part is put back so that the next save gets past that check and stops at the
    // department.
    cf->CobPart->setText(QStringLiteral("肝胆;"));
    Consultation::setTag(cf->TxtPerform, QString());
    req->SaveExamRequest();
    EXPECT_TRUE(focusedIn(cf->TxtPerform));

    cf->TabStrWork->setCurrentIndex(frmCF::TabLab);
    cf->pages->setCurrentIndex(frmCF::TabLab);
    labReady({1});
    Consultation::setTag(cf->TxtLabPerform, QString());
    req->SaveLabRequest();
    // The missing department is tagged on TxtLabPerform, yet the focus goes to the combo box where
    // it is chosen.
    EXPECT_TRUE(focusedIn(cf->CobPerformLab));
    EXPECT_EQ(messages(), (QStringList{"请选择部位，或者输入部位！", "请输入执行科室！", "请输入执行科室！"}));
}

}  // namespace
}  // namespace requeststest
