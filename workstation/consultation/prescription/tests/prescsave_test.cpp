// Saving a prescription from the drug grid: the button's pre-checks, the toolbar road, the
// rows the writer stores, second audit, and a failing writer.
#include "prescsave_fixture.h"

#include "platform/desktop/actionbar.h"
#include "platform/desktop/tabstrip.h"
#include "workstation/core/glbpublic.h"
#include "workstation/data/drugsafety.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace presctest;
using platform::seams::Icon;

namespace {

using PrescSave = PrescScreen;

}  // namespace

// A diagnosis of blanks counts as none. The refusal comes before any write, and the row stays in
// the grid for another try.
TEST_F(PrescSave, SaveRefusesWithoutDiagnosis)
{
    add(amoxicillin());
    cf->CobDiagCF->setText(QStringLiteral("  "));
    cf->cmdTrans->click();
    EXPECT_EQ(messages(), QStringList{"诊断需要选择或填写！"});
    EXPECT_EQ(session.messages()[0].title, platform::seams::applicationTitle());
    EXPECT_EQ(prescriptions(), 0);
    EXPECT_EQ(grid->rows(), 2);
}

// Settles which rows without a code may be dropped silently. Rows with no name go, whether or not
// a dose was filled in, as long as a drug is left. A row that names a drug but has no dose stays
// and stops the save, so a drug out of stock is not lost without notice.
TEST_F(PrescSave, SaveDropsCodelessRows)
{
    struct Case {
        const char* what;
        std::function<void(PrescSave*)> arrange;
        QStringList messages;
        int saved;
    };
    auto codeless = [](PrescSave* t, const char* dose, const char* name = "") {
        const int r = t->grid->rows();
        t->grid->setRows(r + 1);
        t->grid->setTextMatrix(r, C::Dose, QString::fromUtf8(dose));
        t->grid->setTextMatrix(r, C::Quantity, QString());
        t->grid->setTextMatrix(r, C::Name, QString::fromUtf8(name));
    };
    const Case cases[] = {
        {"a trailing row without code but with a dose is removed",
         [&](PrescSave* t) {
             t->add(amoxicillin());
             codeless(t, "1");
         },
         {"处方保存成功"}, 1},
        {"a blank trailing row without dose (Enter past the last line) is removed",
         [&](PrescSave* t) {
             t->add(amoxicillin());
             codeless(t, "");
         },
         {"处方保存成功"}, 1},
        {"a blank row between drugs is removed",
         [&](PrescSave* t) {
             codeless(t, "");
             t->add(amoxicillin());
         },
         {"处方保存成功"}, 1},
        {"a named row without code and without dose (no stock) stops the save",
         [&](PrescSave* t) {
             // Row 2 carries a name but no code, so it is kept, and the message says row 2,
             // counted below the heading.
             t->add(amoxicillin());
             codeless(t, "", "布洛芬缓释胶囊(无库存)");
         },
         {"第2行上单次剂量未填！"}, 0},
        {"a grid of blank rows only stops the save",
         [&](PrescSave* t) {
             t->grid->setRows(1);
             codeless(t, "");
         },
         {"第1行上单次剂量未填！"}, 0},
        {"a drug without unit price stops the save, rows counted from 1",
         [](PrescSave* t) {
             Drug d = ibuprofen();
             d.retail.clear();
             t->add(d);
             t->add(amoxicillin());
         },
         {"第1行上数量未填，或者项目没有单价！"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty prescription table and a new screen, or the counts of earlier
        // cases would add up. The framework's own SetUp before the body and TearDown after it keep
        // the calls in pairs.
        TearDown();
        SetUp();
        c.arrange(this);
        const int before = grid->rows();
        cf->cmdTrans->click();
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(prescriptions(), c.saved);
        if (c.saved) {
            EXPECT_EQ(rows(QStringLiteral("select count(*) from outpdoctor.dbo.presc_detail")).front().front(), u"1");
        } else {
            EXPECT_EQ(grid->rows(), before);
        }
    }
}

// Follows two drugs of one group into the tables. Each quantity is 1 pack, so the amounts are 1 x
// 24 and 1 x 20 units, the charges 12.5 and 18, and the total 30.5.
TEST_F(PrescSave, SaveStoresRows)
{
    add(amoxicillin());
    Drug second = ibuprofen();
    second.group.clear();  // continues the group of row 1
    add(second);
    cf->TxtCMemo->setText(QStringLiteral(" 饭后'服 "));
    cf->ChkDj->setValueQuietly(1);
    cf->cmdTrans->click();
    ASSERT_EQ(messages(), QStringList{"处方保存成功"});
    EXPECT_EQ(session.messages()[0].title, u"传处方");
    EXPECT_EQ(session.messages()[0].icon, Icon::Information);

    const auto master = rows(QStringLiteral(
        "select presc_no, regist_no, patient_id, name, name_phonetic, visit_no, operator, order_dept, "
        "isnull(prescflag,''), total_costs, total_charges, cdrug_dj, cdrug_memo, hcard_no, diag from "
        "outpdoctor.dbo.presc_master"));
    ASSERT_EQ(master.size(), 1u);
    // visit_no holds the ordinal of the prescription within the visit, not the visit's own number;
    // hcard_no is the C1 from DoctorManagePat, diag the text of the picker, and the memo has lost
    // its outer blanks but kept its quote.
    EXPECT_EQ(master[0], (QStringList{glbPublic::gLastPrescNo, "R1", "P1", "张三丰", "ZHANGSANFENG", "1", "张三",
                                      "0101", "", "30.5", "30.5", "1", "饭后'服", "C1", "上呼吸道感染"}));
    // add() gave both rows sub number 1, yet the second is stored as 2, because the numbers are
    // worked out from the group marks on the way to the table.
    EXPECT_EQ(rows(QStringLiteral("select item_code, order_no, order_sub_no, amount, charges, performed_by from "
                                  "outpdoctor.dbo.presc_detail order by presc_sno")),
              (std::vector<QStringList>{{"Y0001", "1", "1", "24", "12.5", "0201"},
                                        {"Y0002", "1", "2", "20", "18", "0201"}}));

    // The grid holds one fresh row, the memo is empty.
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(at(1, C::Code), u"");
    EXPECT_EQ(at(1, C::No), u"1");
    EXPECT_EQ(at(1, C::Group), u"●");
    EXPECT_EQ(at(1, C::GroupNo), u"1");
    EXPECT_EQ(at(1, C::SubNo), u"1");
    EXPECT_EQ(at(1, C::Usage), u"口服");
    EXPECT_EQ(at(1, C::OwnDrug), u"非自备");
    EXPECT_EQ(at(1, C::Frequency), glbPublic::gFrequencies.at(1, 0).toString());
    EXPECT_EQ(cf->TxtCMemo->text(), u"");
    EXPECT_TRUE(cf->cmdTrans->isEnabled());

    // The next prescription of the visit gets the next ordinal.
    grid->setRows(1);
    add(ibuprofen());
    session.clearRecords();
    cf->cmdTrans->click();
    ASSERT_EQ(messages(), QStringList{"处方保存成功"});
    EXPECT_EQ(rows(QStringLiteral("select visit_no from outpdoctor.dbo.presc_master order by visit_no")),
              (std::vector<QStringList>{{"1"}, {"2"}}));
}

// tbTran reaches the save without the button's diagnosis check, and the empty text goes into diag
// as it is.
TEST_F(PrescSave, ToolbarSaveSkipsChecks)
{
    // No diagnosis in the picker: the toolbar saves all the same, and two saves without a
    // list reload between them still store two ordinals.
    cf->CobDiagCF->setText(QString());
    add(amoxicillin());
    cf->actbar_ToolClick(QStringLiteral("tbTran"));
    ASSERT_EQ(messages(), QStringList{"处方保存成功"});
    grid->setRows(1);
    add(ibuprofen());
    cf->actbar_ToolClick(QStringLiteral("tbTran"));
    EXPECT_EQ(rows(QStringLiteral("select visit_no, diag from outpdoctor.dbo.presc_master order by visit_no")),
              (std::vector<QStringList>{{"1", ""}, {"2", ""}}));

    // Another doctor's prescriptions of the visit and treatment orders do not count.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("insert into presc_master (presc_no, regist_no, patient_id, visit_no, operator) values "
                       "('X1', 'R1', 'P1', '7', '李四'), ('X2', 'R1', 'P1', '0', '张三'), "
                       "('X3', 'R1', 'P1', '10', '张三');"));
    // The next ordinal is one above the highest of this doctor in this visit: 1, 2 and 10 count
    // and give 11, while the other doctor's 7 does not. The comparison is by number; as text, 2
    // would rank above 10 and the answer would be 3.
    EXPECT_EQ(tab->NextPrescOrdinal(), u"11");
}

// Under second audit a saved prescription gets flag I, and the filled grid and the disabled save
// button hold the screen until the review. The review then clears the flag, the remembered number
// and the grid.
TEST_F(PrescSave, SecondAuditHoldsGrid)
{
    glbPublic::gPrescSecondAudit = true;
    add(amoxicillin());
    cf->cmdTrans->click();
    ASSERT_EQ(messages(), QStringList{"处方保存成功"});
    const QString no = glbPublic::gLastPrescNo;
    EXPECT_EQ(one(QStringLiteral("select prescflag from outpdoctor.dbo.presc_master")), u"I");
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(at(1, C::Code), u"Y0001");
    EXPECT_EQ(at(1, C::Category), u"西药");
    EXPECT_FALSE(cf->cmdTrans->isEnabled());

    // The review with the password clears the flag and resets the grid.
    session.clearRecords();
    answerLogin();
    cf->cmdChkPresc->click();
    EXPECT_EQ(messages(), QStringList{"审核成功！"});
    EXPECT_EQ(one(QStringLiteral("select prescflag from outpdoctor.dbo.presc_master")), u"");
    EXPECT_TRUE(glbPublic::gLastPrescNo.isEmpty());
    EXPECT_TRUE(cf->cmdTrans->isEnabled());
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(at(1, C::Code), u"");
    EXPECT_EQ(at(1, C::Category), u"西药");
    EXPECT_EQ(at(1, C::GroupNo2), u"1");
    EXPECT_EQ(at(1, C::GroupPos), u"1");
    (void)no;

    // With the automatic prompt the review runs right after the save.
    glbPublic::gAuditAutoPrompt = true;
    // The drug lands in row 2 below the fresh row; removing row 1 moves it up, so no empty line is
    // left ahead of it.
    add(ibuprofen());
    grid->removeItem(1);
    session.clearRecords();
    // Queued before the save, because the review dialog opens inside the click on cmdTrans.
    answerLogin();
    cf->cmdTrans->click();
    EXPECT_EQ(messages(), (QStringList{"处方保存成功", "审核成功！"}));
    EXPECT_EQ(rows(QStringLiteral("select visit_no, prescflag from outpdoctor.dbo.presc_master order by visit_no")),
              (std::vector<QStringList>{{"1", ""}, {"2", ""}}));
    EXPECT_TRUE(cf->cmdTrans->isEnabled());
}

// A failing writer must leave both the tables and the screen as they were: no master or detail
// row, no remembered number, the drug and memo still there, and the button usable for another try.
TEST_F(PrescSave, WriterFailureKeepsScreen)
{
    struct Case {
        const char* what;
        Drug drug;
        const char* error;
    };
    Drug shortStock = amoxicillin();
    shortStock.usable = QStringLiteral("99999");  // the grid's figure is stale
    // 101 packs of 24 are 2424 capsules, more than the 2400 in stock; the inflated figure above
    // leaves it to the writer to refuse them.
    shortStock.quantity = QStringLiteral("101");
    Drug noStockRow = amoxicillin();
    // No stock row has this batch, so the writer finds nothing to take the drug from, although the
    // code itself is in stock.
    noStockRow.batch = QStringLiteral("19990101");
    const Case cases[] = {
        {"short stock", shortStock, "药品【阿莫西林胶囊】规格【0.25g*24粒】批次【20240101】库存不足!"},
        {"no stock row", noStockRow, "药品【阿莫西林胶囊】无库存总帐记录!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setRows(1);
        add(c.drug);
        cf->TxtCMemo->setText(QStringLiteral("饭后"));
        session.clearRecords();
        cf->cmdTrans->click();
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].text, QString::fromUtf8(c.error));
        EXPECT_EQ(prescriptions(), 0);
        EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor.dbo.presc_detail")), u"0");
        EXPECT_TRUE(glbPublic::gLastPrescNo.isEmpty());
        EXPECT_EQ(grid->rows(), 2);
        EXPECT_EQ(at(1, C::Code), u"Y0001");
        EXPECT_EQ(cf->TxtCMemo->text(), u"饭后");
        EXPECT_TRUE(cf->cmdTrans->isEnabled());
        EXPECT_TRUE(cf->state().mSafetyXml.isEmpty());
    }
}

TEST_F(PrescSave, SentPrescriptionIsNotSavedAgain)
{
    add(amoxicillin());
    cf->state().mPrescSent = true;
    // Called directly, so the refusal seen here is the save's own and not one of the button's
    // checks.
    tab->SavePrescription(QString());
    ASSERT_EQ(messages(), QStringList{"注意,此处方已经传送过!"});
    EXPECT_EQ(session.messages()[0].title, u"警告");
    EXPECT_EQ(session.messages()[0].icon, Icon::Critical);
    EXPECT_EQ(prescriptions(), 0);
}

namespace {

// Records what the screen asks of its print part.
struct RecordingPrint : Consultation::PrintPart {
    // Keeps a pointer to the test's list without owning it, so the list has to live as long as the
    // screen may still print.
    explicit RecordingPrint(QStringList& c) : calls(&c) {}
    void PrintPrescription(frmCF::Grid* grid, int kind) override
    {
        *calls << QStringLiteral("PrintPrescription %1 %2").arg(grid ? grid->objectName() : QString()).arg(kind);
    }
    void PrintInfusionCard(frmCF::Grid* grid, int kind) override
    {
        *calls << QStringLiteral("PrintInfusionCard %1 %2").arg(grid ? grid->objectName() : QString()).arg(kind);
    }
    void PrintPrescriptionReport(const QString& prescNo) override { *calls << "PrintPrescriptionReport " + prescNo; }
    void printExam(const QString&, const QString&, const QString&, const QString&) override {}
    void PrintLab(const QString&, const QString&, const QString&) override {}
    QStringList* calls;
};

}  // namespace

// Shows that gAutoPrintPresc is read at each save: the first prints nothing, and the second, with
// the switch on, prints the prescription and then the infusion card from the same grid.
TEST_F(PrescSave, PrintsWhenConfigured)
{
    QStringList calls;
    Consultation::InstallPrescriptionTab();
    // Replaces one of the parts just installed; this has to happen before the screen is built,
    // since the factories are read then.
    Consultation::tabFactories().print = [&](frmCF&) { return std::make_unique<RecordingPrint>(calls); };
    auto printing = std::make_unique<frmCF>();
    // The unique_ptr owns the screen, so Qt must not delete it on close as well.
    printing->setAttribute(Qt::WA_DeleteOnClose, false);
    Consultation::tabFactories() = {};
    // The fixture's helpers work on its members, so the new screen takes the place of cf, and tab
    // and grid must be pointed at it too. printing then holds the old screen until the end.
    std::swap(cf, printing);
    tab = static_cast<Consultation::PrescriptionTabImpl*>(cf->prescriptionTab());
    grid = cf->vsFc;
    Common::FillPrescTypeCombo(cf->CobPrescType);
    cf->CobPrescType->setCurrentIndex(0);
    grid->setCols(C::Count);
    grid->setFixedRows(1);
    grid->setRows(1);
    openVisit();
    cf->opt1->setValueQuietly(true);
    cf->CobDiagCF->setText(QStringLiteral("感冒"));
    session.clearRecords();

    add(amoxicillin());
    cf->cmdTrans->click();
    EXPECT_TRUE(calls.isEmpty());  // off: nothing printed
    glbPublic::gAutoPrintPresc = true;
    add(ibuprofen());
    grid->removeItem(1);
    cf->cmdTrans->click();
    EXPECT_EQ(messages(), (QStringList{"处方保存成功", "处方保存成功"}));
    EXPECT_EQ(calls, (QStringList{"PrintPrescription vsFc 1", "PrintInfusionCard vsFc 1"}));
    printing.reset();
}

// Puts a test kit where the program looks for its library, makes it answer 2 to command 4, which
// brings up the question about a serious conflict, and reads its log to see what the save sent. No
// stops before the write; Yes sends command 13 and then stores.
TEST_F(PrescSave, SeriousKitAnswerNo)
{
#ifndef PRESCSAVE_KIT
    GTEST_SKIP() << "no kit stand-in built";
#else
    const QString dir = Fennrow::programFolder();
    QDir().mkpath(dir);
    const QString target = QDir(dir).filePath(QStringLiteral("dtywzxUI.dll"));
    // QFile::copy does not overwrite, so a library from an earlier run has to go first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PRESCSAVE_KIT), target));
    const QString log = QDir(dir).filePath(QStringLiteral("kit.log"));
    qputenv("PRESC_KIT_LOG", QFile::encodeName(log));
    qputenv("PRESC_KIT_ANSWER_4", "2");
    glbPublic::gDtJk = QStringLiteral("1");
    // Keeps the first word of each logged line, which is the command; the lists below expect just
    // those sent since the previous call.
    auto commands = [&] {
        QFile f(log);
        QStringList out;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    out << QString::fromLatin1(line.left(line.indexOf(' ')));
        QFile::remove(log);
        return out;
    };

    // No: nothing written, the pointer back, the rows kept.
    add(amoxicillin());
    session.answerMessage(platform::seams::vbNo);
    cf->cmdTrans->click();
    EXPECT_EQ(messages(), QStringList{"处方存在严重配伍问题！确认保存吗！点【是】继续保存！"});
    EXPECT_EQ(session.messages()[0].title, u"门诊医生工作站");
    EXPECT_EQ(prescriptions(), 0);
    // An override cursor left on the application would keep the waiting pointer up after the
    // refusal.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(at(1, C::Code), u"Y0001");
    EXPECT_TRUE(cf->CmdDtpw->isEnabled());
    EXPECT_EQ(commands().mid(1), QStringList{"4"});  // after the kit's initialisation

    // Yes: confirmed (13) before the write.
    session.clearRecords();
    session.answerMessage(platform::seams::vbYes);
    cf->cmdTrans->click();
    EXPECT_EQ(messages(), (QStringList{"处方存在严重配伍问题！确认保存吗！点【是】继续保存！", "处方保存成功"}));
    EXPECT_EQ(prescriptions(), 1);
    EXPECT_EQ(commands(), (QStringList{"4", "13"}));

    // A herbal prescription is never sent.
    session.clearRecords();
    cf->opt2->setValueQuietly(true);
    cf->txtJS->setText(QStringLiteral("1"));
    grid->setRows(1);
    add(astragalus());
    cf->cmdTrans->click();
    EXPECT_EQ(messages(), QStringList{"处方保存成功"});
    EXPECT_TRUE(commands().isEmpty());
    // The kit and the environment variables belong to the whole process and not to this screen, so
    // they are closed and cleared here for the tests that follow.
    glbPublic::CloseDrugSafetyKit();
    qunsetenv("PRESC_KIT_ANSWER_4");
    qunsetenv("PRESC_KIT_LOG");
    glbPublic::gDtJk.clear();
#endif
}

// In this edition the save charges at once: flag T, one receipt, and 24 capsules off the stock,
// from 2400 to 2376. The charged prescription can then be voided, which VoidRules shows being
// refused without the switch.
TEST_F(PrescSave, HealthRoomEditionChargesAndVoids)
{
    glbPublic::gHealthRoomEdition = true;
    glbPublic::gStaffNo = QStringLiteral("101");
    add(amoxicillin());
    cf->cmdTrans->click();
    ASSERT_EQ(messages(), QStringList{"处方保存成功"});
    const QString no = glbPublic::gLastPrescNo;
    EXPECT_EQ(one(QStringLiteral("select prescflag from outpdoctor.dbo.presc_master")), u"T");
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpbill.dbo.OUTP_RCPT_MASTER")), u"1");
    EXPECT_EQ(one(QStringLiteral("select usable_quantity from phamstorenew.dbo.pham_stock_table where pham_code='Y0001'")),
              u"2376");

    // The void goes to the writer's return, which gives the stock back.
    session.clearRecords();
    tab->VoidPrescription(no, true);
    EXPECT_EQ(one(QStringLiteral("select prescflag from outpdoctor.dbo.presc_master")), u"C");
    EXPECT_EQ(one(QStringLiteral("select usable_quantity from phamstorenew.dbo.pham_stock_table where pham_code='Y0001'")),
              u"2400");
}

// Text that is not a usable number must end in a message and not in a stored row. 1e999 is beyond
// what a double holds, about 1.8e308; 1e300 fits a double but no whole number type, and both
// report Overflow.
TEST_F(PrescSave, OddNumbersGiveAClearMessage)
{
    struct Case {
        const char* what;
        const char* quantity;
        const char* doses;
        const char* message;
    };
    const Case cases[] = {
        {"a quantity with a separator", "1,5", "1", "名细项中有错！"},
        {"a dose count out of range", "1", "1e999", "Overflow"},
        {"a dose count beyond whole numbers", "1", "1e300", "Overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setRows(1);
        Drug d = amoxicillin();
        d.quantity = QString::fromUtf8(c.quantity);
        add(d);
        cf->txtJS->setText(QString::fromUtf8(c.doses));
        session.clearRecords();
        cf->cmdTrans->click();
        ASSERT_FALSE(session.messages().isEmpty());
        EXPECT_EQ(session.messages().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(prescriptions(), 0);
        EXPECT_EQ(at(1, C::Code), u"Y0001");
    }
}

// Sends mouse and key events through the window, to show what it lets through while a save is
// running. They need a visible, active window with the prescription page in front.
TEST_F(PrescSave, ADoubleClickOrAKeyWhileTheSaveRunsSavesOnce)
{
    cf->show();
    cf->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cf.get()));
    cf->TabStrWork->setCurrentIndex(frmCF::TabPresc);
    ASSERT_TRUE(cf->cmdTrans->isVisible());
    // a double click (two clicks as fast as a hand makes them): the second meets the fresh
    // empty row and saves nothing
    grid->setRows(1);
    add(amoxicillin());
    QTest::mouseClick(cf->cmdTrans, Qt::LeftButton);
    // By now the first save is complete and the grid holds one fresh row, so this click fails on
    // the missing dose in row 1.
    QTest::mouseClick(cf->cmdTrans, Qt::LeftButton);
    EXPECT_EQ(messages(), (QStringList{"处方保存成功", "第1行上单次剂量未填！"}));
    EXPECT_EQ(prescriptions(), 1);

    // while the save's message is up the doctor clicks 保存 again and presses Space on it
    grid->setRows(1);
    add(ibuprofen());
    session.clearRecords();
    int answered = 0;
    // Runs while the save's message is up, so both inputs fall inside the running save. If one of
    // them started another save, a further message or a third prescription would show it below.
    session.answerMessage([&](const platform::seams::MessageRecord&) {
        ++answered;
        QTest::mouseClick(cf->cmdTrans, Qt::LeftButton);
        cf->cmdTrans->setFocus();
        // The key goes to whichever widget has the focus, as from a keyboard, since setFocus does
        // not move it to a button that is disabled.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        return int(platform::seams::vbOK);
    });
    QTest::mouseClick(cf->cmdTrans, Qt::LeftButton);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(messages(), QStringList{"处方保存成功"});
    EXPECT_EQ(prescriptions(), 2);
    // One detail row for each of the two prescriptions, so the drug was not written twice either.
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor.dbo.presc_detail")).toInt(), 2);
}
