// The history tabs on real masters and details, the grouped treatment query on the embedded
// road, and the result viewers recorded by the seams.
#include "workstation/consultation/prescription/tests/rows_fixture.h"

#include "platform/data/connection.h"
#include "platform/desktop/actionbar.h"
#include "platform/runtime/format.h"
#include "workstation/core/gateway.h"

#include <QSettings>

using namespace rowstest;

namespace {

// Checks the history side of the prescription tab against stored prescriptions: the two master
// lists, the details a double-click opens, the composite treatment lines and the external result
// viewers. The fixture stores masters, details, a price template and one exam for patient P1, and
// gives the history grids their columns. Most tests open a visit, load a list, select a row and
// call the tab's handler directly, then read grids, labels and the session's recorded messages,
// programs, pages and popups. The rows chosen depend on the lists being sorted newest first.
class History : public RowsTest {
protected:
    void SetUp() override
    {
        // Runs first because the inserts need the base fixture's data and the grid setup needs the
        // screen.
        RowsTest::SetUp();
        // A visit_no of 0 puts a prescription on the treatment list, any other number on the drug
        // list. The flags vary on purpose in case, blanks and null ('t', ' i', null), and C1's
        // memo and diagnosis carry outer blanks that must not reach the screen. C2 and O2 have no
        // detail lines, and Z1 belongs to another patient, so it must stay out of P1's lists.
        run("outpdoctor",
            "insert into presc_master (presc_no, regist_no, patient_id, visit_no, operator, visit_date, prescflag, "
            "total_charges, cdrug_memo, diag, rcpt_no) values "
            "('C1', 'R1', 'P1', '1', '王医生', '2024-01-01 08:00:00', 't', 1234.5, ' 先煎 ', ' 感冒 ', 'RC1'), "
            "('C2', 'R1', 'P1', '2', '王医生', '2024-01-02 08:00:00', 'C', 0, null, null, null), "
            "('C3', 'R1', 'P1', '3', '王医生', '2024-01-03 08:00:00', ' i', 0, null, null, null), "
            "('C4', 'R1', 'P1', '4', '李医生', '2024-01-04 08:00:00', null, 0.5, null, null, null), "
            "('O1', 'R1', 'P1', '0', '王医生', '2024-01-05 08:00:00', 'T', 40, '理疗', null, 'RC2'), "
            "('O2', 'R1', 'P1', '0', '王医生', '2024-01-06 08:00:00', 'I', 0, null, null, 'RC3'), "
            "('Z1', 'R9', 'P9', '1', '王医生', '2024-01-01 08:00:00', '', 0, null, null, null);"
            "insert into presc_detail (presc_no, presc_sno, item_class, item_code, item_name, item_spec, units, amount, "
            "price, package_spec, package_unit, dosage, usage, frequency, order_no, order_sub_no, daynum, charges, "
            "provided_indicator, costs, repetition, performed_by, tym, tymdm, freq_detail) values "
            "('C1', 1, 'A', 'RD1', '阿莫灵', '0.25g', '粒', 30, 0.5, '10', '盒', '0.5', '口服', 'tid', 1, 1, 3, 15, 0, "
            "15, null, 'RX', null, null, '饭后'), "
            "('C1', 2, 'A', 'NOMASTER', '自制药', '1g', '支', 6, 2, '0', '支', '1', '口服', 'qd', 2, 1, 1, 12, 1, 12, "
            "null, 'RX', null, null, null), "
            "('C1', 3, 'B', 'RH1', '甘草', '10g', 'g', 20, 0.05, '1', 'g', '10', '煎服', 'qd', 3, 1, 1, 1, 1, 1, null, "
            "'RZ', null, null, null), "
            "('O1', 1, 'C', 'RT1', '换药', '次', '次', 1, 15, '1', '次', null, null, null, 1, 1, null, 15, null, 15, 2, "
            "'D1', '综合理疗', '12', '每日'), "
            "('O1', 2, 'C', 'RT2', '热敷', '次', '次', 1, 25, '1', '次', null, null, null, 1, 2, null, 25, null, 25, 2, "
            "'D1', '综合理疗', '12', '每日'), "
            "('O1', 3, 'C', 'RT1', '换药', '次', '次', 2, 20, '1', '次', null, null, null, 2, 1, null, 40, null, 40, "
            "null, 'EX_0103', '换药', 'RT1', null);");
        // Template 12 is priced 20 (one RT1 at 20).
        run("outpdoctor",
            "insert into outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, item_class, item_spec, "
            "item_amount) values (12, 1, 'RT1', 'C', '次', 1);");
        // Joined to a prescription through the receipt number: O1 carries RC2, which leads to EX9.
        // RC3 of O2 has no exam.
        run("exam",
            "insert into exam_appoints (exam_no, patient_id, rcpt_no, performed_by) values ('EX9', 'P1', 'RC2', "
            "'EX_0103');");
        // Columns 0 to 5 are the ones the master lists are checked on, and the single row is the
        // caption.
        for (Grid* g : {cf->vsFgPrMaster, cf->vsFcPrMaster})
            g->setCols(6), g->setRows(1);
        // The tests read this grid up to column 37, the material, so it needs 38 columns.
        cf->vsFgPhamhis->setCols(38);
        cf->vsFcHisClinic->setCols(21);
    }
    QStringList column(Grid& g, int col)
    {
        // Collects the data rows from top to bottom, leaving out caption row 0.
        QStringList out;
        for (int r = 1; r < g.rows(); ++r)
            out << g.textMatrix(r, col);
        return out;
    }
};

TEST_F(History, HistoryStatusAndColour)
{
    // Without a patient nothing is read.
    tab->LoadHistoryPrescriptions(true);
    EXPECT_EQ(cf->vsFgPrMaster->rows(), 1);

    openVisit();
    tab->LoadHistoryPrescriptions(true);
    Grid& drugs = *cf->vsFgPrMaster;
    // Every doctor's prescriptions of the patient, newest first.
    EXPECT_EQ(column(drugs, 0), QStringList({"C4", "C3", "C2", "C1"}));
    // From the top: null reads as uncharged, ' i' as waiting for review, 'C' as cancelled and 't'
    // as charged, so blanks and case are ignored.
    EXPECT_EQ(column(drugs, 2), QStringList({"未收费", "待审核", "已作废", "已收费"}));
    EXPECT_EQ(column(drugs, 1).last(), "2024-01-01 08:00:00");
    EXPECT_EQ(drugs.textMatrix(4, 4), "先煎");
    EXPECT_EQ(drugs.textMatrix(4, 5), "感冒");
    // Row 4 is C1, the charged one, and its red covers all six columns; row 3, the cancelled C2,
    // must not have it.
    for (int c = 0; c <= 5; ++c)
        EXPECT_EQ(drugs.cellBackColor(4, c), QColor(255, 0, 0)) << c;
    EXPECT_NE(drugs.cellBackColor(3, 0), QColor(255, 0, 0));

    tab->LoadHistoryPrescriptions(false);
    Grid& orders = *cf->vsFcPrMaster;
    EXPECT_EQ(column(orders, 0), QStringList({"O2", "O1"}));
    // The same flag reads differently here: 'I' on O2 shows as uncharged, whereas C3 on the drug
    // list waits for review.
    EXPECT_EQ(column(orders, 2), QStringList({"未收费", "已收费"}));
    // Row 2 is O1, which is charged and would be red on the drug list.
    EXPECT_NE(orders.cellBackColor(2, 0), QColor(255, 0, 0)) << "no colour on the treatment list";

    // Another patient without prescriptions: only the caption row stays.
    openVisit(QStringLiteral("R8"), QStringLiteral("P'8"));
    // The quote in P'8 must stay part of the value, or the query would fail and leave a message.
    // The four rows of P1 must be gone as well.
    tab->LoadHistoryPrescriptions(true);
    EXPECT_EQ(drugs.rows(), 1);
    EXPECT_TRUE(session.messages().isEmpty());
}

// The visit dates and amounts of the list as the recordset's values format them, for stored
// texts of every shape: dates with and without a time, milliseconds, slashes, out of the usual
// years, impossible or no dates, a second past 59, trailing blanks, wide digits; amounts (two places stored) with long fractions, the largest,
// rounded to nothing, negative, text.
TEST_F(History, HistoryListDatesAndAmounts)
{
    run("outpdoctor",
        "insert into presc_master (presc_no, patient_id, visit_no, visit_date, prescflag, total_charges) values "
        "('D01', 'P5', '1', '2024-03-01 08:00:00', 'T', 12.5), "
        "('D02', 'P5', '1', '2024-03-02', '', 0), "
        "('D03', 'P5', '1', '2024-03-03 09:15:00.250', '', -3.25), "
        "('D04', 'P5', '1', '2024/3/4 7:05', '', 0.30000000000000004), "
        "('D05', 'P5', '1', '1899-12-30 10:00:00', '', 9999999999.99), "
        "('D06', 'P5', '1', '2100-01-01 00:00:00', '', 0.004), "
        "('D07', 'P5', '1', '2024-02-30 00:00:00', '', 123456789.01), "
        "('D08', 'P5', '1', 'garbage', '', 7), "
        "('D09', 'P5', '1', null, '', null), "
        "('D10', 'P5', '1', '2024-03-05T10:20:30', '', 'abc'), "
        "('D11', 'P5', '1', '2024-03-06 25:00:00', '', -0.01), "
        "('D12', 'P5', '1', '2024-03-07 08:00:00.000', '', 0.125), "
        "('D13', 'P5', '1', '2024-03-08 08:00:60', '', 1), "
        "('D14', 'P5', '1', '2024-03-09 08:00:00 ', '', 1), "
        "('D15', 'P5', '1', '２０２４-03-10 08:00:00', '', 1), "
        "('D16', 'P5', '1', '2099-12-31 23:59:59', '', 1);");
    openVisit(QStringLiteral("R5"), QStringLiteral("P5"));
    tab->LoadHistoryPrescriptions(true);
    Grid& list = *cf->vsFgPrMaster;

    // Reads the same prescriptions a second time through the gateway, so the expected texts come
    // from the recordset's own values and not from the tab.
    auto gateway = fennrow_core::NewGateway();
    const auto rs = fennrow_core::ExecuteSQLText(
        *gateway, QStringLiteral("select * from outpdoctor.dbo.presc_master where visit_no <>'0' and "
                                 "patient_id='P5' order by visit_date desc"));
    ASSERT_EQ(list.rows() - 1, int(rs->recordCount()));
    // Sixteen prescriptions and the caption row. The fixed number also catches the case where both
    // reads lose the same rows.
    ASSERT_EQ(list.rows(), 17);
    int r = 0;
    // Walks the grid and the recordset in step, so the tab has to keep the query's order even for
    // dates that are no real dates.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        ++r;
        const QVariant date = rs->value(u"visit_date");
        EXPECT_EQ(list.textMatrix(r, 0), rs->text(u"presc_no")) << r;
        // A null date must show as empty text; other values go through Format, whatever shape was
        // stored.
        EXPECT_EQ(list.textMatrix(r, 1),
                  date.isNull() ? QString() : platform::runtime::Format(date, QStringLiteral("YYYY-MM-DD HH:MM:SS")))
            << list.textMatrix(r, 0).toStdString();
        EXPECT_EQ(list.textMatrix(r, 3), rs->text(u"total_charges")) << list.textMatrix(r, 0).toStdString();
    }
    // Finds a row by prescription number, since the odd date texts make its position hard to
    // foresee. Returns date and amount, or an empty list when the number is missing.
    auto row = [&](const char* no) {
        for (int i = 1; i < list.rows(); ++i)
            if (list.textMatrix(i, 0) == QLatin1String(no))
                return QStringList({list.textMatrix(i, 1), list.textMatrix(i, 3)});
        return QStringList();
    };
    // Literal results back up the comparison above, which would still pass if both sides formatted
    // wrongly in the same way.
    EXPECT_EQ(row("D01"), QStringList({"2024-03-01 08:00:00", "12.5"}));
    EXPECT_EQ(row("D03"), QStringList({"2024-03-03 09:15:00", "-3.25"}));
    // 2024/3/4 7:05 gains leading zeros and seconds, and 0.30000000000000004 is cut to 0.3 by the
    // two stored places.
    EXPECT_EQ(row("D04"), QStringList({"2024-03-04 07:05:00", "0.3"}));
    EXPECT_EQ(row("D05").last(), "9999999999.99");
    // 0.004 rounds to 0.00 and shows as a bare 0, while -0.01 below is just large enough to
    // survive.
    EXPECT_EQ(row("D06").last(), "0");
    EXPECT_EQ(row("D11").last(), "-0.01");
    EXPECT_EQ(row("D09"), QStringList({"", ""}));
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(History, HistoryDetailShowsEveryLine)
{
    Grid& master = *cf->vsFgPrMaster;
    Grid& detail = *cf->vsFgPhamhis;
    // Without a patient the double-click asks for one.
    tab->vsFgPrMaster_DblClick();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, "请选择有病人id的病人！");

    openVisit();
    tab->LoadHistoryPrescriptions(true);
    // C1 is the oldest of the four and so stands last, in row 4.
    master.setRow(4);  // C1
    tab->vsFgPrMaster_DblClick();
    EXPECT_EQ(cf->lblPreseNo->text(), "C1");
    // Comes from the master's stored 1234.5, with a thousands separator and two places; the three
    // lines charge only 15 + 12 + 1 = 28.
    EXPECT_EQ(cf->lblHisTotal->text(), "1,234.50");
    // The memo and the diagnosis are trimmed and joined with nothing between them.
    EXPECT_EQ(detail.toolTip(), "医生说明：先煎诊断:感冒");
    ASSERT_EQ(detail.rows(), 4) << "the drug without a master record shows too";
    EXPECT_EQ(column(detail, 3), QStringList({"阿莫灵", "自制药", "甘草"}));
    // The material comes from the drug's basic record, so NOMASTER, which has none, leaves the
    // cell empty.
    EXPECT_EQ(column(detail, 37), QStringList({"胶囊壳", "", "草本"}));
    // A provided_indicator of 0 gives 自备药 and 1 gives 非自备.
    EXPECT_EQ(column(detail, 29), QStringList({"自备药", "非自备", "非自备"}));
    // 30 of 10 per package; a zero divisor leaves the quantity empty and the filling goes on.
    EXPECT_EQ(column(detail, 11), QStringList({"3", "", "20"}));
    // Price per package: 0.5 × 10 = 5, 2 × 0 = 0 and 0.05 × 1 = 0.05. Unlike the quantity, a
    // package size of 0 gives a plain 0 here.
    EXPECT_EQ(column(detail, 5), QStringList({"5", "0", "0.05"}));
    EXPECT_EQ(column(detail, 23), QStringList({"饭后", "", ""}));
    // The last row is herbal: frequency and usage hidden; a western one shows them again.
    EXPECT_TRUE(detail.colHidden(8) && detail.colHidden(9));
    // Removes the herbal line, so the western 自制药 becomes the last row and decides whether the two
    // columns show.
    run("outpdoctor", "delete from presc_detail where presc_no = 'C1' and presc_sno = 3");
    tab->vsFgPrMaster_DblClick();
    EXPECT_FALSE(detail.colHidden(8) || detail.colHidden(9));

    // A prescription without lines changes nothing.
    master.setRow(3);  // C2
    tab->vsFgPrMaster_DblClick();
    // C2 has no lines, so number and grid still belong to C1: the caption and its two remaining
    // lines.
    EXPECT_EQ(cf->lblPreseNo->text(), "C1");
    EXPECT_EQ(detail.rows(), 3);
    // Double-clicking the detail does nothing.
    tab->vsFgPhamhis_DblClick();
    // Still the one message from the start, so neither the empty prescription nor the detail's
    // double-click reports anything.
    EXPECT_EQ(session.messages().size(), 1);
}

TEST_F(History, CompositeItem)
{
    openVisit();
    tab->LoadHistoryPrescriptions(false);
    Grid& detail = *cf->vsFcHisClinic;
    // O2 is newer and takes row 1, which leaves O1 in row 2.
    cf->vsFcPrMaster->setRow(2);  // O1, charged
    // Has to exist before the double-click, or the grouped query would not be among the recorded
    // statements.
    platform::data::StatementRecording recording;
    tab->vsFcPrMaster_DblClick();
    // A tymdm that is numeric and shorter than six characters counts as a template number. Its
    // spec is replaced by '/', so lines with different specs still fall into one group. For O1 the
    // two lines under 12 merge with costs 15 + 25 = 40, and the line under RT1 stays alone, which
    // makes two groups from three lines.
    const QString grouped = QStringLiteral(
        "select tym,tymdm,(case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '/' else Item_spec end )  "
        "Item_spec,'项' units,sum(costs) price  ,isnull(repetition,'1') repetition , performed_by,FREQ_DETAIL,(case "
        "when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '0' else '1' end )  ISZHXM from outpdoctor.dbo.presc_detail "
        "where  presc_no='O1'  group by tym,tymdm,(case when  (len(tymdm)<6 and isnumeric(tymdm)=1) then '/' else "
        "Item_spec end ) ,repetition,performed_by,FREQ_DETAIL");
    ASSERT_FALSE(recording.statements().isEmpty());
    // Compared character by character, double blanks included, so a mere change of layout in the
    // query fails here.
    EXPECT_EQ(recording.statements().first(), grouped);
    ASSERT_EQ(detail.rows(), 3);
    // The query has no order by, so either group may come first; column 18 holds the tymdm and
    // tells them apart.
    int composite = detail.textMatrix(1, 18) == u"12" ? 1 : 2;
    int plain = 3 - composite;
    // Repetition 2, costs 15 + 25 = 40, template price 20: quantity 1.
    EXPECT_EQ(QStringList({detail.textMatrix(composite, 3), detail.textMatrix(composite, 4),
                           detail.textMatrix(composite, 5), detail.textMatrix(composite, 6),
                           detail.textMatrix(composite, 7), detail.textMatrix(composite, 10),
                           detail.textMatrix(composite, 9), detail.textMatrix(composite, 11)}),
              QStringList({"综合理疗", "1", "/", "20", "项", "40", "D1", "每日"}));
    // A plain item: its own price; repetition 1 when none is stored.
    EXPECT_EQ(QStringList({detail.textMatrix(plain, 5), detail.textMatrix(plain, 6), detail.textMatrix(plain, 4)}),
              QStringList({"次", "20", "2"}));
    EXPECT_EQ(QStringList({detail.textMatrix(1, 0), detail.textMatrix(2, 0)}), QStringList({"1", "2"}));
    EXPECT_EQ(cf->lblPreseNo->text(), "O1");
    // The master's total_charges of 40, not the sum of the lines' costs, which is 80.
    EXPECT_EQ(cf->LblHisCliTotal->text(), "40.00");
    EXPECT_EQ(detail.toolTip(), "理疗");
    // Set by the double-click from O1's flag 'T'; the menu below depends on it.
    EXPECT_TRUE(cf->state().mHistPrescCharged);

    // Right-click on a charged order's detail offers the result viewers; left-click does not.
    tab->vsFcHisClinic_MouseDown(1, 0, 5, 5);
    EXPECT_TRUE(session.popups().isEmpty());
    tab->vsFcHisClinic_MouseDown(2, 0, 5, 5);
    ASSERT_EQ(session.popups().size(), 1);
    // An uncharged order shows no menu.
    cf->vsFcPrMaster->setRow(1);  // O2: no lines, nothing changes
    tab->vsFcPrMaster_DblClick();
    // O2 is uncharged, yet the flag keeps O1's value because an order without lines leaves the
    // detail as it was. That is why the next line clears it by hand.
    EXPECT_TRUE(cf->state().mHistPrescCharged);
    cf->state().mHistPrescCharged = false;
    tab->vsFcHisClinic_MouseDown(2, 0, 5, 5);
    // The count stays at the one popup from before.
    EXPECT_EQ(session.popups().size(), 1);
}

TEST_F(History, ResultViewers)
{
    openVisit();
    Grid& detail = *cf->vsFcHisClinic;
    // Nothing without detail rows.
    detail.setRows(1);
    // With the caption row alone there is no line to take a department from, so none of the three
    // kinds may start anything.
    for (int kind : {1, 2, 3})
        tab->OpenHistoryResults(kind);
    EXPECT_TRUE(session.programs().isEmpty() && session.openedUrls().isEmpty());

    const QString lab = Fennrow::programFolder() + QStringLiteral("/sf_soft_90/lab5.exe");
    const QString pacs = Fennrow::programFolder() + QStringLiteral("/pacs_bc/HISShowReport.exe");
    struct Case {
        const char* what;
        bool healthRoom;
        const char* department;
        const char* order;
        // 1 opens the LIS, 2 the RIS page and 3 the PACS; 4 stands for a kind the tab does not
        // know.
        int kind;
        const char* program;  // "lab", "pacs" or ""
        QStringList args;
        const char* url;      // "" for none
        int messages;         // the empty-number notes
    };
    // For O1 the LIS gets the receipt number RC2, while RIS and PACS get the exam number EX9 found
    // through it. The PACS row expects EX9 with department EX_0102 although the exam is stored
    // under EX_0103, so the lookup must not be narrowed to the row's department. An empty exam
    // number is left out of the PACS arguments and not passed as an empty one. C2, whose receipt
    // number is null, leaves two messages; O2 has RC3 but no exam and leaves one.
    const Case cases[] = {
        {"LIS: the receipt number, any department", false, "D1", "O1", 1, "lab", {QStringLiteral("5|1|RC2") + QString(11, u'|')}, "", 0},
        {"RIS off its department", false, "D1", "O1", 2, "", {}, "", 0},
        {"RIS on EX_0103", false, "EX_0103", "O1", 2, "", {}, "http://ris/report?no=EX9", 0},
        {"PACS on EX_0102", false, "EX_0102", "O1", 3, "pacs", {"MZH", "EX9", "EX_0102"}, "", 0},
        {"PACS off its department", false, "EX_0103", "O1", 3, "", {}, "", 0},
        {"company clinic: RIS anywhere", true, "D1", "O1", 2, "", {}, "http://ris/report?no=EX9", 0},
        {"company clinic: PACS opens the RIS page", true, "D1", "O1", 3, "", {}, "http://ris/report?no=EX9", 0},
        {"empty number: reported, the page still opens", false, "EX_0103", "", 2, "", {}, "http://ris/report?no=", 1},
        {"empty number: PACS still starts", false, "EX_0102", "O2", 3, "pacs", {"MZH", "EX_0102"}, "", 1},
        {"no receipt: LIS still starts", false, "D1", "C2", 1, "lab", {QStringLiteral("5|1|") + QString(11, u'|')}, "", 2},
        {"another kind", false, "EX_0103", "O1", 4, "", {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts below are exact, so records of the previous case must not add to them.
        session.clearRecords();
        glbPublic::gHealthRoomEdition = c.healthRoom;
        // One data row with the department in column 9 and the number in the label are enough: the
        // viewers read the screen, so no list has to be loaded.
        detail.setRows(2);
        detail.setTextMatrix(1, 9, QString::fromLatin1(c.department));
        detail.setRow(1);
        cf->lblPreseNo->setText(QString::fromLatin1(c.order));
        tab->OpenHistoryResults(c.kind);
        const QString program = QString::fromLatin1(c.program);
        if (program.isEmpty()) {
            EXPECT_TRUE(session.programs().isEmpty());
        } else {
            // Asserted, because the next lines index the first program.
            ASSERT_EQ(session.programs().size(), 1);
            EXPECT_EQ(session.programs()[0].program, program == u"lab" ? lab : pacs);
            EXPECT_EQ(session.programs()[0].args, c.args);
        }
        // Tests the first character, so "" means that no page may open.
        if (*c.url)
            EXPECT_EQ(session.openedUrls(), QStringList({QString::fromLatin1(c.url)}));
        else
            EXPECT_TRUE(session.openedUrls().isEmpty());
        EXPECT_EQ(session.messages().size(), c.messages);
    }
    // A viewer that does not start, and a page that does not open, say so.
    glbPublic::gHealthRoomEdition = false;
    session.clearRecords();
    // From here on the session refuses to start programs and open pages, which brings out the
    // tab's failure messages.
    session.setProgramsStart(false);
    session.setUrlsOpen(false);
    cf->lblPreseNo->setText(QStringLiteral("O1"));
    // The RIS needs this department once the health room edition is off; the LIS starts from any.
    detail.setTextMatrix(1, 9, QStringLiteral("EX_0103"));
    tab->OpenHistoryResults(1);
    tab->OpenHistoryResults(2);
    ASSERT_EQ(session.messages().size(), 2);
    // Only the beginning is compared, since the rest may contain the program folder, which differs
    // between machines.
    EXPECT_TRUE(session.messages()[0].text.startsWith(QStringLiteral("无法启动程序：")));
    EXPECT_EQ(session.messages()[1].text, "无法打开：http://ris/report?no=EX9");
}

TEST_F(History, PrescriptionNumbers)
{
    EXPECT_EQ(Common::GetPrescRcptNo(QStringLiteral("C1")), "RC1");
    // The quotes must stay part of the number. Read as SQL, the condition would hold for each row
    // and return some receipt number instead of an empty text.
    EXPECT_EQ(Common::GetPrescRcptNo(QStringLiteral("none' or '1'='1")), "");
    EXPECT_TRUE(session.messages().isEmpty());
    // A Null receipt number is reported and reads as empty.
    EXPECT_EQ(Common::GetPrescRcptNo(QStringLiteral("C2")), "");
    EXPECT_EQ(session.messages().size(), 1);
    // The blanks around O1 are trimmed, and an empty department means no narrowing: O1 leads to
    // RC2 and that to EX9.
    EXPECT_EQ(Common::GetPrescExamNo(QStringLiteral(" O1 "), QString()), "EX9");
    EXPECT_EQ(Common::GetPrescExamNo(QStringLiteral("O1"), QStringLiteral("EX_0103")), "EX9");
    // EX9 is stored under EX_0103, so asking for EX_0102 finds nothing.
    EXPECT_EQ(Common::GetPrescExamNo(QStringLiteral("O1"), QStringLiteral("EX_0102")), "");
    EXPECT_EQ(Common::GetPrescExamNo(QStringLiteral("O'1"), QString()), "");
    // Still the one message for C2's null: a number that matches nothing comes back empty without
    // a report.
    EXPECT_EQ(session.messages().size(), 1);
}

}  // namespace
