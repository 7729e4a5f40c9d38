// The reuse of earlier prescriptions: the master list by class, the detail grid, the ticks
// and the import of the ticked lines into the consultation screen that opened the window.
#include "workstation/queue/frmhispham.h"
#include "workstation/queue/tests/queuefixture.h"

#include "platform/desktop/focus.h"
#include "workstation/pickers/pickerdialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace queuetest;

namespace {

// A picker whose FillGrid does nothing, so that opening it runs no stock query. The fixture
// registers it under the name frmPhamStockZSD.
class BatchPickerDouble : public pickers::PickerDialog {
public:
    void FillGrid() override {}
};

// Patient P1 has two class A prescriptions, one herbal prescription and one treatment order, and
// two drugs with stock and price. The tests open a prescription through the master list and then
// tick its lines. Some work on a window of their own; the import test goes through the
// consultation screens, because the destination is what it checks.
class HisPham : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        // The factory is registered before any test opens a window, and TearDown replaces it with
        // an empty one.
        outpdata::RegisterPicker(QStringLiteral("frmPhamStockZSD"), [] { return std::make_unique<BatchPickerDouble>(); });
        // Both drugs get a name, basic data, stock and a price. Their codes and specs are the same
        // ones that the update at the end of SetUp writes into the detail lines, so the two sides
        // can be joined.
        sql(QStringLiteral(
            "insert into phamstorenew.dbo.pham_name_dict (pham_code, pham_name, std_indicator, input_code) values "
            "('C1', '阿莫灵', 1, 'AML');"
            "insert into phamstorenew.dbo.pham_name_dict (pham_code, pham_name, std_indicator, input_code) values "
            "('C2', '维生素', 1, 'WSS');"
            "insert into phamstorenew.dbo.Pham_Basic_info (Pham_Code, Pham_Spec, pham_name, pham_form, dose_per_unit, "
            "dose_unit) values ('C1', '规格1', '阿莫灵', '胶囊', 0.25, 'g');"
            "insert into phamstorenew.dbo.Pham_Basic_info (Pham_Code, Pham_Spec, pham_name, pham_form, dose_per_unit, "
            "dose_unit) values ('C2', '规格2', '维生素', '片剂', 10, 'mg');"
            "insert into phamstorenew.dbo.pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, "
            "package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price, purchase_price, pr_rate) "
            "values ('RX', 'C1', '规格1', '2024-01-01', '粒', '规格1*10', '盒', 10, 500, 500, 0.5, 0.3, 1);"
            "insert into phamstorenew.dbo.pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, "
            "package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price, purchase_price, pr_rate) "
            "values ('RX', 'C2', '规格2', '2024-01-01', '片', '规格2*10', '盒', 10, 500, 500, 0.2, 0.1, 1);"
            "insert into hiscomm.dbo.price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
            "fee_type_mask, stop_date) values ('A', 'C1', '阿莫灵', '规格1', '粒', 0.5, 'RX', 1, null);"
            "insert into hiscomm.dbo.price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
            "fee_type_mask, stop_date) values ('A', 'C2', '维生素', '规格2', '片', 0.2, 'RX', 1, null)"));
        // The prescriptions go in oldest first, so a newest-first list cannot come from insertion
        // order. The statuses " t ", "c" and "I" mix case and padding; they are expected to read
        // as 已收费, 已作废 and 待审核.
        presc(QStringLiteral("OLD"), QStringLiteral("R0"), QStringLiteral("P1"), 1, QStringLiteral("王医生"),
              QStringLiteral(" t "), daysAgo(20) + QStringLiteral(" 09:00:00"));
        presc(QStringLiteral("NEW"), QStringLiteral("R9"), QStringLiteral("P1"), 1, QStringLiteral("王医生"),
              QStringLiteral("c"), daysAgo(2) + QStringLiteral(" 09:00:00"));
        presc(QStringLiteral("HERB"), QStringLiteral("R8"), QStringLiteral("P1"), 1, QStringLiteral("王医生"),
              QStringLiteral("I"), daysAgo(1) + QStringLiteral(" 09:00:00"));
        // This order gets a class A line further down, so the class alone would let it into the
        // list. Its ordinal 0 is what keeps it out.
        presc(QStringLiteral("ORDER"), QStringLiteral("R8"), QStringLiteral("P1"), 0);
        line(QStringLiteral("OLD"), 1, QStringLiteral("A"), QStringLiteral("阿莫灵"), 20, QStringLiteral("10"), 0.5);
        line(QStringLiteral("OLD"), 2, QStringLiteral("A"), QStringLiteral("维生素"), 20, QStringLiteral("10"), 0.2);
        line(QStringLiteral("OLD"), 3, QStringLiteral("A"), QStringLiteral("散装"), 6, QStringLiteral("0"), 1);
        line(QStringLiteral("NEW"), 1, QStringLiteral("A"), QStringLiteral("维生素"), 10, QStringLiteral("10"), 0.2);
        line(QStringLiteral("HERB"), 1, QStringLiteral("B"), QStringLiteral("甘草"), 30, QStringLiteral("1"), 0.05, QStringLiteral("RZ"));
        line(QStringLiteral("ORDER"), 1, QStringLiteral("A"), QStringLiteral("阿莫灵"), 1, QStringLiteral("1"), 1);
        // This has to follow the line calls, because it finds the rows by item name. 散装 and 甘草 are
        // not touched.
        sql(QStringLiteral("update outpdoctor.dbo.presc_detail set item_code='C1', item_spec='规格1' where item_name='阿莫灵';"
                           "update outpdoctor.dbo.presc_detail set item_code='C2', item_spec='规格2' where item_name='维生素'"));
    }
    // The registration is not tied to the fixture object, so it is cleared here, before the base
    // class takes down the rest.
    void TearDown() override
    {
        outpdata::RegisterPicker(QStringLiteral("frmPhamStockZSD"), {});
        QueueTest::TearDown();
    }
    static QStringList masters(const frmHisPham& w) { return gridRows(*w.vsFgPrMaster, 0, 2); }
    // The drug names on a screen's prescription.
    static QStringList names(QWidget* cf)
    {
        QStringList out;
        const Grid* vsFc = child<Grid>(cf, "vsFc");
        // The column is found by its heading, so the helper does not depend on its position in the
        // consultation grid.
        const int name = columnOf(*vsFc, QStringLiteral("名称"));
        for (int r = 1; r < vsFc->rows(); ++r)
            out << vsFc->textMatrix(r, name).section(u'(', 0, 0);  // stock marks aside
        return out;
    }
    static QLineEdit* memo(QWidget* cf) { return child<QLineEdit>(cf, "TxtCMemo"); }
    // Opens the master row of a prescription number.
    static void openPresc(frmHisPham& w, const QString& no)
    {
        // The number has to be in the list. If it is not, the current row stays as it was and the
        // double-click acts on that one.
        for (int r = 1; r < w.vsFgPrMaster->rows(); ++r)
            if (w.vsFgPrMaster->textMatrix(r, 0) == no)
                w.vsFgPrMaster->setRow(r);
        w.vsFgPrMaster_DblClick();
    }
};

TEST_F(HisPham, MasterListByClassNewestFirstWithStatus)
{
    frmHisPham w;
    w.setProperty("PatID", QStringLiteral("P1"));  // by name, as well as through the opener's interface
    w.setProperty("ItemClass", QStringLiteral("A"));
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), u"复用历史处方");
    // HERB is missing because its line is of class B, and ORDER because it is a treatment order.
    EXPECT_EQ(masters(w), (QStringList{QStringLiteral("NEW|%1 09:00:00|已作废").arg(daysAgo(2)),
                                      QStringLiteral("OLD|%1 09:00:00|已收费").arg(daysAgo(20))}));
    // Loading fills only the master list. The detail grid has just its heading, and the import
    // button stays disabled until a prescription is opened.
    EXPECT_EQ(w.vsFgPhamhis->rows(), 1);
    EXPECT_FALSE(w.CmdImp->isEnabled());

    frmHisPham herbs;
    herbs.PatID = QStringLiteral("P1");
    herbs.ItemClass = QStringLiteral("B");
    herbs.Form_Load();
    EXPECT_EQ(masters(herbs), QStringList{QStringLiteral("HERB|%1 09:00:00|待审核").arg(daysAgo(1))});
    openPresc(herbs, QStringLiteral("HERB"));
    // Columns 8 and 9 hold frequency and usage, which are hidden for herbal prescriptions as in
    // the prescription display.
    EXPECT_TRUE(herbs.vsFgPhamhis->colHidden(8));
    EXPECT_TRUE(herbs.vsFgPhamhis->colHidden(9));
    EXPECT_EQ(herbs.cnMemo(), u"饭后");
}

TEST_F(HisPham, EmptyPatientOrNoPrescriptionKeepsTheLayoutRowsAndRefusesTheImport)
{
    frmHisPham w;
    // the buttons are found by their names, as the driver of the day finds them
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("CmdImp")), w.CmdImp);
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdExit")), w.cmdExit);
    EXPECT_EQ(w.findChild<QCheckBox*>(QStringLiteral("ChkAll")), w.ChkAll);
    w.ItemClass = QStringLiteral("A");
    w.Form_Load();
    EXPECT_EQ(w.vsFgPrMaster->rows(), 2);
    EXPECT_EQ(gridRows(*w.vsFgPhamhis, 1, 2), QStringList{QStringLiteral("1|1")});
    EXPECT_EQ(w.vsFgPhamhis->textMatrix(1, 31), u"西药");
    // The layout row is not a prescription line. The double-click and the import button each
    // refuse it with a message, hence two messages, and the tick cell stays empty.
    w.vsFgPhamhis->setRow(1);
    w.vsFgPhamhis_DblClick();
    w.CmdImp_Click();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("请选择处方！"), QStringLiteral("请选择处方！")}));
    EXPECT_TRUE(w.vsFgPhamhis->textMatrix(1, 0).isEmpty()) << "nothing ticked, nothing imported";
}

TEST_F(HisPham, DetailGridOfThe38ColumnsAndTicksClearedOnAnotherPrescription)
{
    frmHisPham w;
    w.PatID = QStringLiteral("P1");
    w.ItemClass = QStringLiteral("A");
    w.Form_Load();
    openPresc(w, QStringLiteral("OLD"));
    const Grid& d = *w.vsFgPhamhis;
    EXPECT_EQ(d.cols(), 38);
    EXPECT_TRUE(w.CmdImp->isEnabled());
    EXPECT_EQ(w.prescNo(), u"OLD");
    EXPECT_EQ(d.toolTip(), u"医生说明：饭后诊断:感冒");
    // Column 5 is the package price, 0.5 × 10 = 5. The last two values are the quantity, 20 / 10 =
    // 2, and the cost, 20 × 0.5 = 10.
    EXPECT_EQ(gridRows(d, 3, 12).first(), QStringLiteral("阿莫灵|规格1|5|1|粒|tid|口服|3|2|10"));
    EXPECT_EQ(d.textMatrix(3, 11), u"6") << "Package_Spec 0 shows Amount";
    EXPECT_EQ(d.textMatrix(1, 17), u"RX");
    EXPECT_EQ(d.textMatrix(1, 29), u"非自备");
    EXPECT_EQ(d.textMatrix(2, 37), u"2");
    EXPECT_FALSE(d.colHidden(8));

    // Setting the box is followed by an explicit call of its handler, which ticks all three lines.
    w.ChkAll->setChecked(true);
    w.ChkAll_Click();
    EXPECT_TRUE(w.IsTicked(1) && w.IsTicked(2) && w.IsTicked(3));
    openPresc(w, QStringLiteral("NEW"));
    EXPECT_EQ(d.rows(), 2);
    EXPECT_FALSE(w.IsTicked(1)) << "ticks do not carry over";
    w.ChkAll->setChecked(false);
    w.ChkAll_Click();
    EXPECT_FALSE(w.IsTicked(1));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(HisPham, TicksReadMinusOneAndOne)
{
    frmHisPham w;
    w.PatID = QStringLiteral("P1");
    w.ItemClass = QStringLiteral("A");
    w.Form_Load();
    openPresc(w, QStringLiteral("OLD"));
    // A tick is the text "-1" or "1". It is not a test for non-zero: "2" reads as unticked, and so
    // does an empty cell.
    const struct {
        const char* cell;
        bool ticked;
    } cases[] = {{"-1", true}, {"1", true}, {"0", false}, {"", false}, {"2", false}};
    for (const auto& c : cases) {
        w.vsFgPhamhis->setTextMatrix(1, 0, QLatin1String(c.cell));
        EXPECT_EQ(w.IsTicked(1), c.ticked) << c.cell;
    }
}

TEST_F(HisPham, ImportGoesToTheScreenThatOpenedTheWindow)
{
    // The two visits belong to different patients, so a window opened with the wrong screen's data
    // would show up in PatID as well as in the imported lines.
    visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
    visit(QStringLiteral("R2"), QStringLiteral("P2"), QStringLiteral("李二"), QStringLiteral("男"), today());
    QWidget* first = Forms::open(QStringLiteral("frmCF"), {}, main->mdiArea);
    // Instance::New asks for a further window of the same form. The assertion below makes sure the
    // two really differ, since the rest of the test would prove nothing on a single screen.
    QWidget* second = Forms::open(QStringLiteral("frmCF"), {Forms::Instance::New}, main->mdiArea);
    ASSERT_TRUE(Consultation::screenPort(first) && Consultation::screenPort(second) && first != second);
    // The first screen gets P2 and the second P1, the patient who owns OLD and NEW.
    Consultation::screenPort(first)->GetVisitPatient(QStringLiteral("R2"), false);
    Consultation::screenPort(second)->GetVisitPatient(QStringLiteral("R1"), false);
    ASSERT_EQ(Consultation::screenPort(second)->PatientId(), u"P1");
    // Both screens start alike, with no lines and a note that differs from the one on the
    // prescription. An import into the wrong screen then changes either its grid or its note.
    for (QWidget* cf : {first, second}) {
        child<Grid>(cf, "vsFc")->setRows(1);
        child<platform::desktop::OptionButton>(cf, "opt1")->setValueQuietly(true);
        child<QLineEdit>(cf, "txtJS")->setText(QStringLiteral("1"));
        memo(cf)->setText(QStringLiteral("原说明"));
    }
    int shown = 0;
    // The checks on the window run inside this answer, while the modal dialog is open. They would
    // be skipped silently if it never opened, so the counter is checked after the click.
    session.answerModal([&](QDialog* d) {
        auto* w = qobject_cast<frmHisPham*>(d);
        EXPECT_EQ(w->PatID, u"P1");
        EXPECT_EQ(w->ItemClass, u"A");
        openPresc(*w, QStringLiteral("OLD"));
        w->vsFgPhamhis->setTextMatrix(1, 0, QStringLiteral("-1"));  // by hand
        w->vsFgPhamhis->setRow(2);
        w->vsFgPhamhis_DblClick();  // ticks line 2 and imports both
        EXPECT_FALSE(w->isVisible());
        ++shown;
        return 1;
    });
    child<QPushButton>(second, "CmdUseHIs")->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(names(second), (QStringList{QStringLiteral("阿莫灵"), QStringLiteral("维生素")}));
    // The note of the imported prescription replaces the one typed on the screen.
    EXPECT_EQ(memo(second)->text(), u"饭后");
    EXPECT_TRUE(names(first).isEmpty()) << "the other screen gets nothing";
    EXPECT_EQ(memo(first)->text(), u"原说明");

    // a prescription without a note keeps the screen's note
    sql(QStringLiteral("update outpdoctor.dbo.presc_master set Cdrug_Memo=null where presc_no='NEW'"));
    // This time all lines are ticked through the check box and imported with the button, so both
    // ways into the import are covered.
    session.answerModal([&](QDialog* d) {
        auto* w = qobject_cast<frmHisPham*>(d);
        openPresc(*w, QStringLiteral("NEW"));
        w->ChkAll->setChecked(true);
        w->ChkAll_Click();
        w->CmdImp_Click();
        return 1;
    });
    memo(second)->setText(QStringLiteral("保留"));
    child<QPushButton>(second, "CmdUseHIs")->click();
    EXPECT_EQ(memo(second)->text(), u"保留");
    // Two lines came from OLD and one from NEW. The import appends to what is there, and 维生素 is
    // added again although it is already on the prescription.
    EXPECT_EQ(names(second).size(), 3);
}

TEST_F(HisPham, AFilledGridWithoutTicksImportsNothingAndStaysOpen)
{
    frmHisPham w;
    w.PatID = QStringLiteral("P1");
    w.ItemClass = QStringLiteral("A");
    // The window is shown here because the test is about it staying open. Unlike the layout row,
    // real lines without a tick lead to no message.
    w.show();
    openPresc(w, QStringLiteral("OLD"));
    w.CmdImp_Click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(messages().isEmpty());
}

}  // namespace

namespace {

TEST_F(HisPham, SettingsFirstWhenAPharmacyIsBlank)
{
    QStringList opened;
    // A bare dialog that carries only the object name is enough, since the test records which form
    // was opened and nothing else.
    Forms::registerForm(QStringLiteral("frmSet"), [] {
        auto* d = new QDialog;
        d->setObjectName(QStringLiteral("frmSet"));
        return d;
    });
    session.answerModal([&](QDialog* d) {
        opened << d->objectName();
        return 0;
    });
    // Two blanks must count as no pharmacy, so the check has to trim the code.
    glbPublic::gChinesePharmacyCode = QStringLiteral("  ");
    frmHisPham w;
    w.PatID = QStringLiteral("P1");
    w.ItemClass = QStringLiteral("A");
    w.Form_Load();
    EXPECT_EQ(opened, QStringList{QStringLiteral("frmSet")});
    // The three rows are the heading, NEW and OLD. The list loads even though the dialog returned
    // 0 and the code is still blank.
    EXPECT_EQ(w.vsFgPrMaster->rows(), 3) << "the list loads after the settings";
    // Removes the bare dialog so that it does not stay registered after this test. The checks
    // above are EXPECTs, which do not return early, so this line is reached even when one fails.
    Forms::registerForm(QStringLiteral("frmSet"), {});
}

}  // namespace
