// Saving the treatment tab as a treatment order, in both editions, with the physiotherapy
// sheet, and what a refused or failed save leaves.
#include "workstation/consultation/treatment/tests/treatment_fixture.h"

#include "platform/files/folders.h"
#include "platform/printing/report.h"
#include "workstation/shell/reportmachine.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using namespace treatmenttest;

// Items are entered through the picker, the save button is clicked, and the result is read from
// three places: the messages, the database and the two grids. A save that succeeds leaves the
// grids blank for the next order, while a refused or failed one must leave the entries for another
// try. Amounts follow from the demo prices: 中频理疗 12.5, 静脉输液 8, 针灸 30.
class TreatmentSave : public TreatmentScreen {
protected:
    // Row 1 中频理疗 12.5, row 2 静脉输液 8 × 2, picked as the doctor picks them.
    void twoItems()
    {
        // An ASSERT that fails in here leaves just this helper and not the test that called it.
        ASSERT_TRUE(pick(1, QStringLiteral("ZPLL"), QStringLiteral("L0003")));
        tab->CmdAddClinic_Click();
        ASSERT_TRUE(pick(2, QStringLiteral("JMSY"), QStringLiteral("L0001")));
        ASSERT_TRUE(commit(s, 2, Col::Quantity, QStringLiteral("2")));
        // Forgets the picker's records, so that the tests see just the messages and windows of the
        // save.
        session.clearRecords();
    }
    QString lastOrder() const
    {
        // Takes one number without any ordering, so it is meaningful while the table holds a
        // single such order.
        return one(QStringLiteral("select presc_no from outpdoctor.dbo.presc_master where visit_no='0'"));
    }
    // The texts of the physiotherapy sheet shown next.
    void captureSheet()
    {
        // Has to be called before the save button is clicked: the sheet is shown modally inside
        // that click, and its texts are read while the window exists. Returning 0 closes it.
        session.answerModal([this](QDialog* d) {
            if (auto* w = qobject_cast<platform::printing::ReportWindow*>(d))
                for (const auto& item : w->document().allItems())
                    if (item.kind == platform::printing::Item::Kind::Text)
                        sheetTexts << item.text;
            return 0;
        });
    }
    QStringList sheetTexts;
};

TEST_F(TreatmentSave, NothingEnteredDoesNothing)
{
    // The blank first row counts as nothing entered: neither a message nor an order.
    cf->cmdSaveCli->click();
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(orders(), 0);
}

TEST_F(TreatmentSave, TheOrderIsWrittenFromThePriceRows)
{
    twoItems();
    // The blanks around the memo must be gone in the stored order, and the apostrophes of the
    // diagnosis must be stored as typed.
    cf->TxtCMemo->setText(QStringLiteral(" 注意 "));
    cf->CobDiagZL->setText(QStringLiteral("O'Brien's 腰痛"));
    cf->cmdSaveCli->click();
    EXPECT_EQ(messages(), QStringList({"处置保存成功"}));
    EXPECT_EQ(session.messages().at(0).title, "保存");
    EXPECT_EQ(session.messages().at(0).icon, platform::seams::Icon::Information);
    const QString no = lastOrder();
    EXPECT_EQ(glbPublic::gLastPrescNo, no);
    // coalesce turns a null prescflag into an empty text, so an order that is not marked as
    // charged compares equal either way.
    const auto master = rows(QStringLiteral("select regist_no, patient_id, visit_no, coalesce(prescflag,''), "
                                            "total_costs, total_charges, operator, order_dept, diag, cdrug_memo, "
                                            "hcard_no from outpdoctor.dbo.presc_master"));
    ASSERT_EQ(master.size(), 1u);
    // 12.5 × 1 + 8 × 2 = 28.5, for costs and charges alike.
    EXPECT_EQ(master[0], QStringList({"R1", "P1", "0", "", "28.5", "28.5", "张三", "0101", "O'Brien's 腰痛", "注意",
                                      "C1"}));
    // Ordered by line number, so the order of the price rows is checked along with their values.
    const auto lines = rows(QStringLiteral("select item_code, amount, price, costs, charges, repetition, tym, tymdm, "
                                           "performed_by from outpdoctor.dbo.presc_detail order by presc_sno"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], QStringList({"L0003", "1", "12.5", "12.5", "12.5", "1", "中频理疗", "L0003", "0104"}));
    EXPECT_EQ(lines[1], QStringList({"L0001", "2", "8", "16", "16", "1", "静脉输液", "L0001", "0105"}));
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor.dbo.DoctorManagePat where regist_no='R1'")), "1");

    // Both grids back to one blank row.
    EXPECT_EQ(s->rows(), 2);
    EXPECT_TRUE(column(s, Col::Code).join(QString()).isEmpty());
    EXPECT_EQ(p->rows(), 2);
    // The blank row is not quite empty: its first three cells hold 1, as in a newly loaded grid.
    EXPECT_EQ(QStringList({at(p, 1, 0), at(p, 1, 1), at(p, 1, 2), at(p, 1, Col::Code)}),
              QStringList({"1", "1", "1", ""}));
    EXPECT_EQ(cf->txtLLCs->text(), "1");

    // A second order of the visit: its own number, still one doctor row.
    session.clearRecords();
    twoItems();
    cf->cmdSaveCli->click();
    EXPECT_EQ(orders(), 2);
    EXPECT_NE(glbPublic::gLastPrescNo, no);
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor.dbo.DoctorManagePat where regist_no='R1'")), "1");
}

TEST_F(TreatmentSave, PhysiotherapyLinesCarryTheCountOnce)
{
    ASSERT_TRUE(pick(1, QStringLiteral("ZPLL"), QStringLiteral("L0003")));
    cf->ChkLLxm->setValue(1);
    cf->txtLLCs->setText(QStringLiteral("3"));
    cf->cmdSaveCli->click();
    EXPECT_EQ(one(QStringLiteral("select total_costs from outpdoctor.dbo.presc_master")), "37.5");
    // 12.5 × 1 × 3 = 37.5. The count goes into costs and repetition while amount stays 1;
    // multiplying it into amount as well would charge it twice.
    EXPECT_EQ(rows(QStringLiteral("select amount, costs, charges, repetition from outpdoctor.dbo.presc_detail")),
              std::vector<QStringList>({{"1", "37.5", "37.5", "3"}}));
    EXPECT_EQ(cf->txtLLCs->text(), "1");
    EXPECT_EQ(cf->ChkLLxm->value(), 1);  // cleared only in the health-room edition
}

TEST_F(TreatmentSave, LargeAmountsKeepTheirCents)
{
    ASSERT_TRUE(pick(1, QStringLiteral("GYYC"), QStringLiteral("L0004")));
    cf->cmdSaveCli->click();
    // Eight significant digits: number formatting with the usual six would turn this into 123457.
    EXPECT_EQ(one(QStringLiteral("select total_costs from outpdoctor.dbo.presc_master")), "123456.78");
    EXPECT_EQ(one(QStringLiteral("select costs from outpdoctor.dbo.presc_detail")), "123456.78");
}

TEST_F(TreatmentSave, TheHealthRoomEditionSavesItCharged)
{
    // The entries are the same as in the ordinary edition; what differs in the stored order is
    // prescflag, "T" here and empty there.
    glbPublic::gHealthRoomEdition = true;
    twoItems();
    cf->ChkLLxm->setValue(1);
    cf->cmdSaveCli->click();
    EXPECT_EQ(messages(), QStringList({"处置保存成功"})) << messages().join('\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select visit_no, prescflag, total_costs from outpdoctor.dbo.presc_master")),
              std::vector<QStringList>({{"0", "T", "28.5"}}));
    EXPECT_EQ(cf->ChkLLxm->value(), 0);
    // With the physiotherapy box cleared, the field for the count is locked again.
    EXPECT_FALSE(cf->txtLLCs->isEnabled());
    EXPECT_EQ(s->rows(), 2);
}

TEST_F(TreatmentSave, BlankRowsGoAndUnpricedItemsStopTheSave)
{
    twoItems();
    // The price grid is now L0003, blank, L0001, blank. Two stored lines show that blank rows are
    // dropped both between items and at the end.
    p->addItem(QString(), 2);  // a blank row between the two items
    p->setRows(p->rows() + 1);  // and one at the end
    cf->cmdSaveCli->click();
    EXPECT_EQ(messages(), QStringList({"处置保存成功"}));
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor.dbo.presc_detail")), "2");

    session.clearRecords();
    twoItems();
    // Pushes L0003 to row 2 and L0001 to row 3. The new row has no code and still counts as blank,
    // although the next line gives it a Tymdm.
    p->addItem(QString(), 1);
    p->setTextMatrix(1, Col::Tymdm, QStringLiteral("L0003"));  // the button looks at row 1
    for (const char* quantity : {"3x", ""}) {
        p->setTextMatrix(p->rows() - 1, Col::Quantity, QString::fromUtf8(quantity));
        cf->cmdSaveCli->click();
        // The message says row 2 although L0001 stood in row 3: the blank row is removed before
        // the quantities are checked, so the number fits what the grid shows afterwards.
        EXPECT_EQ(messages(), QStringList({"第2行上数量未填，或者项目没有单价！"})) << quantity;
        session.clearRecords();
    }
    // The one order is from the first save; neither refused attempt added another.
    EXPECT_EQ(orders(), 1);
    // The heading and the two items.
    EXPECT_EQ(p->rows(), 3);  // the blank row went
}

TEST_F(TreatmentSave, PickingARowAnewKeepsTheOtherRowsOfTheSameItem)
{
    // Two entry rows with the same item have price rows with equal codes, so the code alone cannot
    // tell which price row belongs to which. Picking one of them anew must replace exactly one
    // price row, or an item would be lost or charged twice.
    struct Case {
        std::vector<std::pair<const char*, const char*>> rows;  // input code, item code
        // The entry row picked again, counted from 1 as in the grid.
        int repicked;
        std::vector<QStringList> lines;  // item code, costs, charges
        const char* total;
    };
    const std::pair<const char*, const char*> X{"ZPLL", "L0003"}, Y{"JMSY", "L0001"}, Z{"ZJ", "L0002"};
    // The expected lines also fix the order: row 1 is replaced in place, so L0001 comes first,
    // while the new price row of a later entry row goes to the end, as in the last case, where
    // L0001 follows L0002. Totals are 12.5 + 8 = 20.5 and 12.5 + 30 + 8 = 50.5.
    const Case cases[] = {
        {{X, X}, 1, {{"L0001", "8", "8"}, {"L0003", "12.5", "12.5"}}, "20.5"},
        {{X, X}, 2, {{"L0003", "12.5", "12.5"}, {"L0001", "8", "8"}}, "20.5"},
        {{X, Z, X}, 3, {{"L0003", "12.5", "12.5"}, {"L0002", "30", "30"}, {"L0001", "8", "8"}}, "50.5"},
        {{X, X, Z}, 2, {{"L0003", "12.5", "12.5"}, {"L0002", "30", "30"}, {"L0001", "8", "8"}}, "50.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repicked);
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            if (r > 0)
                tab->CmdAddClinic_Click();
            ASSERT_TRUE(pick(int(r) + 1, QString::fromUtf8(c.rows[r].first), QString::fromUtf8(c.rows[r].second)));
        }
        // Replaces one of the repeated items by 静脉输液, after which no item is left twice and the
        // save can go through.
        ASSERT_TRUE(pick(c.repicked, QString::fromUtf8(Y.first), QString::fromUtf8(Y.second)));
        session.clearRecords();
        cf->cmdSaveCli->click();
        EXPECT_EQ(messages(), QStringList({"处置保存成功"})) << messages().join('\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("select item_code, costs, charges from outpdoctor.dbo.presc_detail "
                                      "order by presc_sno")),
                  c.lines);
        EXPECT_EQ(one(QStringLiteral("select total_charges from outpdoctor.dbo.presc_master")), c.total);
        // The queries above have no condition on the order, so each case must start with empty
        // tables. The successful save has already blanked the grids.
        run(QStringLiteral("outpdoctor"), QStringLiteral("delete from presc_detail; delete from presc_master;"));
    }
}

TEST_F(TreatmentSave, DeletingARowKeepsTheOtherRowsOfTheSameItem)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> rows;  // input code, item code
        int deleted;
        std::vector<QStringList> lines;  // item code, costs, charges
        const char* total;
    };
    const std::pair<const char*, const char*> X{"ZPLL", "L0003"}, Z{"ZJ", "L0002"};
    // In the third case row 1 goes and the later L0003 stays behind L0002, giving 30 + 12.5 =
    // 42.5; the last case keeps the first L0003 instead and has the same total.
    const Case cases[] = {
        {{X, X}, 1, {{"L0003", "12.5", "12.5"}}, "12.5"},
        {{X, X}, 2, {{"L0003", "12.5", "12.5"}}, "12.5"},
        {{X, Z, X}, 1, {{"L0002", "30", "30"}, {"L0003", "12.5", "12.5"}}, "42.5"},
        {{X, Z, X}, 3, {{"L0003", "12.5", "12.5"}, {"L0002", "30", "30"}}, "42.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            if (r > 0)
                tab->CmdAddClinic_Click();
            ASSERT_TRUE(pick(int(r) + 1, QString::fromUtf8(c.rows[r].first), QString::fromUtf8(c.rows[r].second)));
        }
        // The delete button works on the current row of the entry grid, so the row is selected
        // first.
        s->select(c.deleted, Col::Name);
        ASSERT_TRUE(cf->CmdCliDel->isEnabled());
        cf->CmdCliDel->click();
        // Checked before the save, which empties the grid; the one added is the heading row.
        EXPECT_EQ(p->rows(), int(c.lines.size()) + 1) << "one price row per kept entry row";
        session.clearRecords();
        cf->cmdSaveCli->click();
        EXPECT_EQ(messages(), QStringList({"处置保存成功"})) << messages().join('\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("select item_code, costs, charges from outpdoctor.dbo.presc_detail "
                                      "order by presc_sno")),
                  c.lines);
        EXPECT_EQ(one(QStringLiteral("select total_charges from outpdoctor.dbo.presc_master")), c.total);
        run(QStringLiteral("outpdoctor"), QStringLiteral("delete from presc_detail; delete from presc_master;"));
    }
    // X, Z, X less Z: both X rows keep their price rows, and the save refuses the repeated item.
    for (int r = 0; r < 3; ++r) {
        if (r > 0)
            tab->CmdAddClinic_Click();
        ASSERT_TRUE(pick(r + 1, QString::fromUtf8(r == 1 ? Z.first : X.first),
                         QString::fromUtf8(r == 1 ? Z.second : X.second)));
    }
    s->select(2, Col::Name);
    cf->CmdCliDel->click();
    EXPECT_EQ(column(p, Col::Code), QStringList({"L0003", "L0003"}));
    session.clearRecords();
    cf->cmdSaveCli->click();
    EXPECT_EQ(messages(), QStringList({"计价项目中有重项!!中频理疗"}));
    EXPECT_EQ(orders(), 0);
}

TEST_F(TreatmentSave, TheOrderChecksRefuseBeforeWriting)
{
    twoItems();
    // The patient is held both in the state and in the label, and both are cleared to leave the
    // screen without one.
    cf->state().mPatientId.clear();
    cf->lblPatientId->clear();
    cf->cmdSaveCli->click();
    EXPECT_EQ(messages(), QStringList({"请选择病人!"}));
    // Puts the patient back, so the next refusal can come from the department alone.
    openVisit();
    session.clearRecords();
    // Cleared in the entry grid while the price row keeps its department, so this check goes by
    // the entry rows although the lines are written from the price rows.
    s->setTextMatrix(2, Col::DeptCode, QString());
    cf->cmdSaveCli->click();
    EXPECT_EQ(messages(), QStringList({"第【2】行执行科室没有录入!"}));
    EXPECT_EQ(orders(), 0);
    // Neither refusal took anything out of the price grid.
    EXPECT_EQ(column(p, Col::Code), QStringList({"L0003", "L0001"}));
}

TEST_F(TreatmentSave, AFailedWriteLosesNothingAndPrintsNothing)
{
    // Printing is fully set up, receipt class included, so nothing but the failed write can hold
    // the sheet back.
    glbPublic::gAutoPrintPhysio = true;
    glbPublic::gPhysioRcptClass = QStringLiteral("理疗费");
    twoItems();
    cf->ChkLLxm->setValue(1);
    cf->txtLLCs->setText(QStringLiteral("2"));
    const QString total = tab->lblTotals->text();
    // In SQLite, raise(abort) undoes the failing statement but leaves the transaction open with
    // its earlier changes. Finding no order below therefore shows that the save rolled back
    // whatever it had written before the first line.
    run(QStringLiteral("outpdoctor"),
        QStringLiteral("create trigger no_lines before insert on presc_detail begin "
                       "select raise(abort, 'disk I/O error'); end;"));
    cf->cmdSaveCli->click();
    ASSERT_EQ(session.messages().size(), 1);  // the writer's report, no success box
    EXPECT_NE(messages().at(0), "处置保存成功");
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_EQ(orders(), 0);
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor.dbo.presc_detail")), "0");
    // The number of an order that was not stored must not stay behind as the last one.
    EXPECT_TRUE(glbPublic::gLastPrescNo.isEmpty());
    EXPECT_EQ(column(s, Col::Code), QStringList({"L0003", "L0001"}));
    EXPECT_EQ(column(p, Col::Code), QStringList({"L0003", "L0001"}));
    EXPECT_EQ(cf->txtLLCs->text(), "2");
    EXPECT_EQ(tab->lblTotals->text(), total);
}

TEST_F(TreatmentSave, ALockedDatabaseLosesNothing)
{
    twoItems();
    const QString total = tab->lblTotals->text();
    // A second connection to the same folder. The save runs entirely between begin and rollback on
    // this one thread, so it has to give up waiting by itself; the lock is not released until the
    // click has returned.
    platform::data::Connection holder;
    holder.openFolder(platform::data::defaultDataFolder());
    holder.beginTransaction();  // the folder's writer, until it rolls back
    cf->cmdSaveCli->click();
    holder.rollbackTransaction();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(messages().at(0).contains(u"locked")) << messages().at(0).toStdString();
    EXPECT_EQ(session.messages().at(0).icon, platform::seams::Icon::Critical);
    EXPECT_EQ(orders(), 0);
    EXPECT_TRUE(glbPublic::gLastPrescNo.isEmpty());
    EXPECT_EQ(column(s, Col::Code), QStringList({"L0003", "L0001"}));
    EXPECT_EQ(column(p, Col::Quantity), QStringList({"1", "2"}));
    EXPECT_EQ(tab->lblTotals->text(), total);

    session.clearRecords();
    cf->cmdSaveCli->click();  // the same entries, once the folder is free
    EXPECT_EQ(messages(), QStringList({"处置保存成功"}));
    EXPECT_EQ(orders(), 1);
}

TEST_F(TreatmentSave, ThePhysiotherapySheetAfterTheSave)
{
    glbPublic::gAutoPrintPhysio = true;
    twoItems();
    cf->ChkLLxm->setValue(1);
    cf->txtLLCs->setText(QStringLiteral("3"));
    // No receipt class: saved and emptied, then the message; the count stays.
    cf->cmdSaveCli->click();
    EXPECT_EQ(messages(), QStringList({"处置保存成功", "门诊理疗单的门诊收据类别在全院统一参数里没有设置请重新设置！"}));
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(s->rows(), 2);
    EXPECT_EQ(cf->txtLLCs->text(), "3");
    EXPECT_TRUE(session.modals().isEmpty());

    // The count is still 3 from the save before, since that one ended with the message and no
    // sheet.
    glbPublic::gPhysioRcptClass = QStringLiteral("理疗费");
    session.clearRecords();
    twoItems();
    // Queued before the click, because the sheet opens within it.
    captureSheet();
    cf->cmdSaveCli->click();
    ASSERT_EQ(session.modals().size(), 1) << messages().join('\n').toStdString();
    EXPECT_EQ(session.modals().at(0).objectName, "mzlld");
    const reportMachine::PhysioSheet& v = reportMachine::PhysioSheetValues;
    // The amount is the whole order times the count: 28.5 × 3 = 85.5. The number on the sheet must
    // be that of the order just saved.
    EXPECT_EQ(QStringList({v.Title, v.Name, v.Cfh, v.Mzh, v.Xb, v.Nl, v.Zb, v.kb, v.fb, v.zs, v.je, v.ysqm, v.理疗次数}),
              QStringList({"示范医院", "张三丰", glbPublic::gLastPrescNo, "P1", "男", "30岁", "汉族", "内科", "自费",
                           "腰肌劳损", "85.5元", "张三", "3"}));
    // The date of the day is printed, so only its form can be checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}年\\d{2}月\\d{2}日$")).match(v.Kdrq).hasMatch()) << v.Kdrq.toStdString();
    EXPECT_TRUE(sheetTexts.contains(QStringLiteral("中频理疗"))) << sheetTexts.join('|').toStdString();
    EXPECT_TRUE(sheetTexts.contains(QStringLiteral("处方号:") + glbPublic::gLastPrescNo));
    EXPECT_EQ(cf->txtLLCs->text(), "1");

    // Laboratory and examination items only: no sheet.
    session.clearRecords();
    // Entry and price row are written by hand with the same code and Tymdm, so that the one owns
    // the other as after a pick. The physiotherapy box is still ticked and printing still on; the
    // item class "C" is what keeps the sheet away.
    put(s, 1, {{Col::Name, "血常规"}, {Col::Code, "H0001"}, {Col::Tymdm, "H0001"}, {Col::DeptCode, "0301"}});
    put(p, 1, {{Col::Name, "血常规"}, {Col::Code, "H0001"}, {Col::Tymdm, "H0001"}, {Col::DeptCode, "0301"},
               {Col::ItemClass, "C"}, {Col::Quantity, "1"}, {Col::Price, "20"}, {Col::Unit, "次"}});
    cf->cmdSaveCli->click();
    EXPECT_EQ(messages(), QStringList({"处置保存成功"}));
    EXPECT_TRUE(session.modals().isEmpty());
    // One order each from the save without a receipt class, the one with the sheet and this one.
    EXPECT_EQ(orders(), 3);
}

TEST_F(TreatmentSave, ThePriceGridIsShownOnlyInDiagnosticModeAndSavedAlways)
{
    for (bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        // The presence of this file turns the diagnostic display on. It is written before the new
        // screen is made, so that the screen finds it while loading.
        const QString file = platform::files::workstationFolder() + QStringLiteral("/调试.txt");
        if (marker) {
            QDir().mkpath(platform::files::workstationFolder());
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        cf.reset();
        Consultation::InstallPrescriptionTab();
        Consultation::InstallOrdersTab();
        cf = std::make_unique<frmCF>();
        // The unique_ptr owns the screen; if closing deleted it too, it would be freed twice.
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        // The list is emptied once the screen exists, so the installs of the next round do not add
        // to those of this one.
        Consultation::tabFactories() = {};
        cf->Form_Load();
        // The fixture's pointers still refer to the screen destroyed above and must be taken from
        // the new one before any helper uses them.
        tab = static_cast<Consultation::OrdersTabImpl*>(cf->ordersTab());
        s = cf->vsFcClinicS;
        p = cf->vsFcClinic;
        EXPECT_EQ(p->isHidden(), !marker);
        EXPECT_EQ(QStringList({at(p, 1, 0), at(p, 1, 1), at(p, 1, 2)}), QStringList({"1", "1", "1"}));
        // Set after Form_Load, so both rounds save in the ordinary edition without printing,
        // whatever loading left in these globals.
        glbPublic::gHealthRoomEdition = false;
        glbPublic::gAutoPrintPhysio = false;
        openVisit();
        session.clearRecords();
        ASSERT_TRUE(pick(1, QStringLiteral("ZPLL"), QStringLiteral("L0003")));
        cf->cmdSaveCli->click();
        EXPECT_EQ(messages(), QStringList({"处置保存成功"}));
        QFile::remove(file);
    }
    // One order from each round: hiding the price grid makes no difference to what is saved.
    EXPECT_EQ(orders(), 2);
}

}  // namespace
