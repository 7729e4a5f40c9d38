// The earlier treatments window: the orders of the patient, their status, the grouped and
// priced items.
#include "workstation/queue/frmhisclinic.h"
#include "workstation/queue/tests/queuefixture.h"

#include <QPushButton>

using namespace queuetest;

namespace {

// Patient P1 has two treatment orders and one drug prescription, D1, which the order list must
// leave out. Only T1 has lines; T2 exists to show what a double-click does when there is nothing
// to list.
class HisClinic : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        // The status " t " is padded and in lower case, yet it must read as charged, so the
        // comparison has to trim and ignore case. "x" falls to uncharged.
        presc(QStringLiteral("T1"), QStringLiteral("R1"), QStringLiteral("P1"), 0, QStringLiteral("王医生"),
              QStringLiteral(" t "), today() + QStringLiteral(" 10:00:00"));
        presc(QStringLiteral("T2"), QStringLiteral("R2"), QStringLiteral("P1"), 0, QStringLiteral("王医生"),
              QStringLiteral("x"), daysAgo(1) + QStringLiteral(" 10:00:00"));
        presc(QStringLiteral("D1"), QStringLiteral("R1"), QStringLiteral("P1"), 1);
        sql(QStringLiteral(
            "insert into hiscomm.dbo.price_list (item_class, item_code, item_name, item_spec, units, price, stop_date) "
            "values ('C','ZL001','换药','','次',20,null);"
            "insert into outpdoctor.dbo.outp_sheet_master (lab_sheet_id, sheet_name) values (12, '理疗套餐');"
            "insert into outpdoctor.dbo.outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, item_class, item_spec, "
            "item_amount) values (12, 1, 'ZL001', 'C', '', 2);"
            "insert into outpdoctor.dbo.presc_detail (presc_no, presc_sno, item_class, item_name, costs, performed_by, "
            "FREQ_DETAIL, tym, tymdm) values "
            "('T1',1,'C','换药',20,'0101','','换药','ZL001'),"
            "('T1',2,'C','换药',20,'0101','','换药','ZL001'),"
            "('T1',3,'C','换药',20,'0102','','换药','ZL001'),"
            "('T1',4,'C','换药',40,'0101','','理疗套餐','12'),"
            "('T1',5,'C','未定价',5,'0101','说明','未定价','NOPRICE')"));
    }
};

TEST_F(HisClinic, OrdersNewestFirstWithTheirStatus)
{
    frmHisClinic w;
    // The blanks around the id must be trimmed for the orders to be found.
    w.PatID = QStringLiteral(" P1 ");
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), u"历史处置");
    EXPECT_FALSE(w.CmdImp->isEnabled());
    EXPECT_EQ(gridRows(*w.vsFgPrMaster, 0, 2),
              (QStringList{QStringLiteral("T1|%1 10:00:00|已收费").arg(today()),
                           QStringLiteral("T2|%1 10:00:00|未收费").arg(daysAgo(1))}));
    EXPECT_EQ(w.vsFgPrMaster->textMatrix(1, 5), u"感冒");
    EXPECT_EQ(w.vsFcHisClinic->rows(), 1);
}

TEST_F(HisClinic, AnEmptyPatientKeepsTheLayoutRows)
{
    // No patient is set, so both grids keep the row they were laid out with. With a patient, the
    // item grid starts with its heading alone.
    frmHisClinic w;
    w.Form_Load();
    EXPECT_EQ(w.vsFgPrMaster->rows(), 2);
    EXPECT_EQ(gridRows(*w.vsFcHisClinic, 0, 2), QStringList{QStringLiteral("1|1|1")});
}

TEST_F(HisClinic, ItemsGroupedAndPriced)
{
    // The last column separates sheets from single items: "12" is numeric and shorter than six
    // characters, giving '0', while "ZL001" is not numeric and gives '1'. The text is compared
    // exactly, spaces included.
    EXPECT_EQ(frmHisClinic::ItemsQuery(QStringLiteral("T'1")),
              QStringLiteral("select tym,tymdm,'/'  Item_spec,'项' units,sum(costs) price  ,  performed_by,FREQ_DETAIL,"
                             "(case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '0' else '1' end ) ISZHXM from "
                             "outpdoctor.dbo.presc_detail where  presc_no='T''1'  group by tym,tymdm,performed_by,FREQ_DETAIL"));
    frmHisClinic w;
    w.PatID = QStringLiteral("P1");
    w.Form_Load();
    w.vsFgPrMaster->setRow(1);
    w.vsFgPrMaster_DblClick();
    QStringList items = gridRows(*w.vsFcHisClinic, 3, 11);
    // The grouped query has no order by, so the rows are sorted before comparing. The running
    // numbers are checked separately below.
    items.sort();
    // The count is the summed cost divided by the unit price: 40 / 20 = 2 for the merged lines, 20
    // / 20 = 1 for the other department. The sheet is priced at 2 × 20 = 40, so its count is 1.
    // Without a price, count and price stay blank and the sum of 5 is kept.
    EXPECT_EQ(items, (QStringList{QStringLiteral("换药|1|/|20|项|外科|0102|20|"),
                                  QStringLiteral("换药|2|/|20|项|内科|0101|40|"),
                                  QStringLiteral("未定价||/||项|内科|0101|5|说明"),
                                  QStringLiteral("理疗套餐|1|/|40|项|内科|0101|40|")}));
    EXPECT_EQ(gridRows(*w.vsFcHisClinic, 0, 0),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(w.vsFcHisClinic->toolTip(), u"饭后");

    // T2 has no lines, so the heading and the four items of T1 remain in the grid.
    w.vsFgPrMaster->setRow(2);
    w.vsFgPrMaster_DblClick();
    EXPECT_EQ(w.vsFcHisClinic->rows(), 5) << "an order without lines leaves the items";
}

}  // namespace
