// The printable follow-up sheets: the statement, the cell rules, pages of four visits, the
// reset between patients and the printed PDF.
#include "followupfixture.h"
#include "platform/desktop/twips.h"
#include "platform/printing/printer.h"
#include "workstation/followup/frmprtsf.h"

#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>

using namespace followuptest;
using namespace FollowUp;

namespace {

// Stores visits of one card, fills the hypertension or diabetes sheet from them with GetPrnDetail,
// and compares cell texts, page counts or the printed PDF. visit() writes the rows and condition()
// supplies the filter for a year. The sheets are kept across several fills within a test, so text
// left over from an earlier fill would show up as a failure.
class Sheets : public FollowUpTest {
protected:
    // One live visit of card C1 on that date with the given columns.
    void visit(const char* table, const QString& lsh, const QString& sfrq, const QString& columns = {},
               const QString& values = {})
    {
        // The columns and values are pasted in as SQL text, so the caller quotes each value and
        // passes both lists with matching entries or neither. Replacing the five markers in one
        // arg() call keeps a percent sign inside a value from being taken for another marker.
        run("outpdoctor", QStringLiteral("insert into %1 (LSH, HCard_no, JLZT, SFRQ%2) values ('%3', 'C1', 0, '%4'%5)")
                              .arg(QString::fromLatin1(table), columns.isEmpty() ? QString() : ", " + columns, lsh,
                                   sfrq, values.isEmpty() ? QString() : ", " + values));
    }
    // The fragment begins with "and" because statement() appends it to an existing where clause.
    // The end bound carries a time so that visits during 31 December are still included.
    static QString condition(const QString& year = "2024")
    {
        return " and hcard_no='C1' and sfrq between '" + year + "-01-01' and '" + year + "-12-31 23:59:59'";
    }
};

TEST_F(Sheets, StatementsAndSplitting)
{
    FrmPrtGxySf g;
    FrmPrtTnbSf t;
    EXPECT_EQ(g.windowTitle(), "高血压随访打印");
    // The text is compared with its exact spacing. The order by sfrq is what puts the visits into
    // the columns from oldest to newest.
    EXPECT_EQ(g.statement(" and x=1"), "select * from outpdoctor.dbo.JB_GXY_SFJL  where jlzt=0      and x=1 order by sfrq");
    EXPECT_EQ(t.statement(" and x=1"), "select * from outpdoctor.dbo.JB_Tnb_SFJL  where jlzt=0      and x=1 order by sfrq");
    // SplitStrBm drops the code 99 and keeps the other codes with their slashes: " 2/4/10/99 "
    // becomes "2/4/10/", and "99" alone becomes empty.
    const std::pair<const char*, const char*> bm[] = {{" 2/4/10/99 ", "2/4/10/"}, {"1/", "1/"}, {"", ""}, {"99", ""}};
    for (const auto& [in, out] : bm) {
        QString codes = QString::fromUtf8(in);
        EXPECT_EQ(FrmPrtSf::SplitStrBm(codes), out);
        // The function also trims the string passed to it, so the argument has to be a variable.
        EXPECT_EQ(codes, codes.trimmed());
    }
    // SplitStrQT returns what stands between the first opening parenthesis and the next closing
    // one. A missing closing parenthesis means up to the end, and without an opening one the
    // result is empty.
    const std::pair<const char*, const char*> qt[] = {
        {"头痛头晕;其他;(乏力);", "乏力"}, {"其他;(乏力", "乏力"}, {"无症状;", ""}, {" (a)(b) ", "a"}};
    for (const auto& [in, out] : qt) {
        QString names = QString::fromUtf8(in);
        EXPECT_EQ(FrmPrtSf::SplitStrQT(names), QString::fromUtf8(out)) << in;
    }
    // Opened from the menu: the templates alone.
    EXPECT_EQ(g.cellText("LblXltz", 0), "1良好  2一般  3差□");
    EXPECT_EQ(t.cellText("LblJcrq", 3), "检查日期：    月    日");
}

// Where the sheets place the name line and the diabetes sheet's 辅助检查 group.
TEST_F(Sheets, NameLineAndGroupsWhereThePageHasThem)
{
    FrmPrtGxySf g;
    FrmPrtTnbSf t;
    using platform::desktop::twipsToPixelsY;
    // The positions are given in twips and converted with the sheet itself, so the expected pixels
    // follow the resolution the test runs at.
    const std::pair<FrmPrtSf*, int> nameLines[] = {{&g, 1380}, {&t, 720}};
    for (const auto& [sheet, twips] : nameLines) {
        EXPECT_EQ(sheet->LblName->y(), twipsToPixelsY(twips, sheet)) << twips;
        EXPECT_EQ(sheet->TxtName->y(), twipsToPixelsY(twips, sheet)) << twips;
    }
    // The group stands beside its three rows: 糖化血红蛋白, 检查日期 and 其他检查.
    QLabel* group = nullptr;
    // The group caption is broken over several lines, so the line breaks are taken out before
    // comparing.
    for (QLabel* l : t.findChildren<QLabel*>())
        if (QString(l->text()).remove(u'\n') == u"辅助检查")
            group = l;
    ASSERT_NE(group, nullptr);
    QWidget* otherChecks = nullptr;
    for (QLabel* l : t.findChildren<QLabel*>())
        if (l->text() == u"其他检查*")
            otherChecks = l;
    ASSERT_NE(otherChecks, nullptr);
    EXPECT_EQ(group->y(), twipsToPixelsY(8730, &t));
    // One pixel of difference is allowed because positions and heights are each rounded when twips
    // become pixels.
    EXPECT_NEAR(group->geometry().bottom(), otherChecks->geometry().bottom(), 1);
}

// A row of dose cells split in halves: the right half starts where the left ends, on both
// sheets and in every visit's column.
TEST_F(Sheets, TheHalvesOfADoseRowTouchWithoutOverlapping)
{
    FrmPrtGxySf g;
    FrmPrtTnbSf t;
    for (FrmPrtSf* sheet : std::initializer_list<FrmPrtSf*>{&g, &t})
        for (const char* row : {"1", "2", "3"})
            for (int col = 0; col < 4; ++col) {
                SCOPED_TRACE(std::string(row) + " " + std::to_string(col));
                // The labels are looked up by object name, made of the drug row 1 to 3 and the
                // visit column 0 to 3, such as LblMr2_0 and Lblyl2_0.
                auto* left = sheet->findChild<QLabel*>(QStringLiteral("LblMr%1_%2").arg(QLatin1String(row)).arg(col));
                auto* right = sheet->findChild<QLabel*>(QStringLiteral("Lblyl%1_%2").arg(QLatin1String(row)).arg(col));
                ASSERT_TRUE(left && right);
                // QRect::right() is x + width - 1, so a neighbour that touches starts one pixel
                // further: a label at 100 with width 50 has right() 149 and the next starts at
                // 150.
                EXPECT_EQ(right->x(), left->geometry().right() + 1);
            }
}

TEST_F(Sheets, HypertensionCellRules)
{
    // The first two members go into visit() as SQL text; the other two name a cell and the text it
    // must show in the first visit column.
    struct Case {
        const char* columns;
        const char* values;
        const char* cell;
        const char* shown;
    };
    // Zero and empty differ by position: a second pressure of 0 drops the slash ("140"), while an
    // empty first one leaves the template "/". A choice shows its number in brackets: 间断 gives
    // [2], an unknown word gives [] and an empty one keeps the box □. A null side-effect code
    // counts as 1 and hides the stored text, and a drug row with an empty name keeps its template
    // whatever dose is stored.
    const Case cases[] = {
        {"SSY, SZY", "'140', '90'", "lblXy", "140/90"},
        {"SSY, SZY", "'140', '0'", "lblXy", "140"},
        {"SSY, SZY", "'', '90'", "lblXy", "/"},
        {"TZ, XCTZ", "'65', '60'", "lblTZ", "65Kg/60Kg"},
        {"TZ, XCTZ", "'65', '0'", "lblTZ", "65Kg"},
        {"TZ, XCTZ", "'0', ''", "lblTZ", "/"},
        {"BMI", "'22.5'", "lblTZzs", "22.5"},
        {"BMI", "'0'", "lblTZzs", ""},
        {"FYYCX", "'间断'", "LblFyycx", "1规律 2间断 3不服药 [2]"},
        {"FYYCX", "'别的'", "LblFyycx", "1规律 2间断 3不服药 []"},
        {"FYYCX", "''", "LblFyycx", "1规律 2间断 3不服药 □"},
        {"CCSFFL", "'-1'", "LblCCsffl", "1控制满意    2控制不满意 3不良反应    4并发症 □  "},
        {"CCSFFL", "'3'", "LblCCsffl", "1控制满意    2控制不满意 3不良反应    4并发症 [3]  "},
        {"BLFYDM, BLFYMC", "'2', '皮疹'", "LblYwblfy", "1无  2有皮疹 [2]"},
        {"BLFYDM, BLFYMC", "null, '皮疹'", "LblYwblfy", "1无  2有             [1]"},
        {"MQZZDM, MQZZMC", "'1/', '无症状;'", "lblZzdm", "1/"},
        {"MQZZDM, MQZZMC", "'1/', '无症状;'", "lblQttZMc", "其他："},
        {"MQZZDM, MQZZMC", "'2/10/99', '头痛头晕;其他;(乏力);'", "lblZzdm", "2/10/"},
        {"MQZZDM, MQZZMC", "'2/10/99', '头痛头晕;其他;(乏力);'", "lblQttZMc", "其他：乏力"},
        {"YWMC1, YYCS1, YYJL1, JLDW1", "'', '3', '10', 'mg'", "LblMr1", "每日   次"},
        {"YWMC1, YYCS1, YYJL1, JLDW1", "'硝苯地平', '3', '10', 'mg'", "Lblyl1", "每次10mg"},
        {"SFFS", "'家庭'", "lblSffs", "2"},
        {"XLTZ", "'差'", "LblXltz", "1良好  2一般  3差[3]"},
        {"SYQK, XCSYQK", "'重', ''", "LblSyqk", "重/轻/中/重 "},
        {"YDZ, YDC, XCYDZ, XCYDC", "'3', '30', '5', '40'", "LblYd", "3次/周 30分钟/次"},
        {"YDZ, YDC, XCYDZ, XCYDC", "'3', '30', '5', '40'", "LblXcYd", "5次/周40分钟/次"},
        {"RXYL, XCRXYL", "'10', '5'", "lblRxyl", "10/5"},
        {"XL, XCXL", "'72', '0'", "lblXl", "72"},
        {"YSQMMC", "' 王医生'", "lblSfys", "王医生"},
    };
    // One sheet serves all cases, so each fill must also wipe what the previous case left in its
    // cells.
    FrmPrtGxySf sheet;
    for (const Case& c : cases) {
        // With the table emptied, the key k1 can be used again and the new visit is the one in
        // column 0.
        run("outpdoctor", "delete from JB_GXY_SFJL");
        visit("JB_GXY_SFJL", "k1", "2024-03-10 15:30:00", c.columns, QString::fromUtf8(c.values));
        sheet.GetPrnDetail(condition());
        EXPECT_EQ(sheet.cellText(c.cell, 0), QString::fromUtf8(c.shown)) << c.columns << " " << c.values;
    }
    EXPECT_EQ(sheet.cellText("LblSfrq", 0), "2024年03月10日");
    EXPECT_TRUE(session.messages().empty());
}

TEST_F(Sheets, DiabetesCellRules)
{
    struct Case {
        const char* columns;
        const char* values;
        const char* cell;
        const char* shown;
    };
    // The rules differ from the hypertension sheet: a second pressure of 0 is printed ("130/0"),
    // and a drug row without a name is still filled, giving "每日次" instead of the spaced template.
    // A KFXT of 0 leaves only the unit. A check date that is null, unreadable or 1900-01-01 leaves
    // the blank date template.
    const Case cases[] = {
        {"SSY, SZY", "'0', '0'", "lblXy", ""},
        {"SSY, SZY", "'130', '0'", "lblXy", "130/0"},
        {"ZS, XCZS", "'250', '200'", "LblSyqk", "250/200"},
        {"ZS, XCZS", "'250', '0'", "LblSyqk", "250"},
        {"ZS, XCZS", "'250', ''", "LblSyqk", "250"},  // an empty target adds no "/"
        {"ZS, XCZS", "'0', '200'", "LblSyqk", "/"},
        {"ZS, XCZS", "null, null", "LblSyqk", "/"},  // no staple food: the template, the fill goes on
        {"ZS, KFXT", "null, '6.8'", "lblKfxt", "6.8mmol/L"},
        {"KFXT", "'0'", "lblKfxt", "mmol/L"},
        {"THXHDB, JCRQ", "'7.1', '2024-03-05'", "LblThxhdb", "糖化血红蛋白7.1%"},
        {"THXHDB, JCRQ", "'7.1', '2024-03-05'", "LblJcrq", "检查日期：03月05日"},
        {"THXHDB, JCRQ", "'7.1', '1900-01-01'", "LblJcrq", "检查日期：    月    日"},
        {"THXHDB, JCRQ, DXTFY", "'7.1', null, '偶尔'", "LblDxtFy", "1无 2 偶尔 3频繁   [2]"},
        {"THXHDB, JCRQ", "'7.1', '不是日期'", "LblJcrq", "检查日期：    月    日"},
        {"ZBDMBDDM", "'0'", "lblZbmbYd", "1 未触及2 触及     □"},
        {"ZBDMBDDM", "'2'", "lblZbmbYd", "1 未触及2 触及     [2]"},
        {"YWMC1, YYCS1, YYJL1, JLDW1", "'二甲双胍', '3', '10', 'mg'", "LblMr1", "每日3次"},
        {"YWMC1, YYCS1, YYJL1, JLDW1", "'二甲双胍', '0', '0', 'mg'", "Lblyl1", "每次0mg"},
        {"YWMC2, YYCS2, YYJL2, JLDW2", "'', '', '', ''", "LblMr2", "每日次"},
        {"YWMC2, YYCS2, YYJL2, JLDW2", "'', '', '', ''", "Lblyl2", "每次"},
        {"YWBLFYDM", "'1'", "LblYwblfy", "1无  2有            [1]"},
        {"ydszl, YDS", "'诺和灵', '每日2次'", "LblYdsZl", "种类：诺和灵"},
        {"ydszl, YDS", "'诺和灵', '每日2次'", "LblYdsYf", "用法和用量：每日2次"},
        {"YDZ, YDC", "'3', '30'", "LblYd", "3次/周  30分钟/次"},
    };
    FrmPrtTnbSf sheet;
    for (const Case& c : cases) {
        run("outpdoctor", "delete from JB_TNB_SFJL");
        visit("JB_TNB_SFJL", "t1", "2024-03-10 15:30:00", c.columns, QString::fromUtf8(c.values));
        sheet.GetPrnDetail(condition());
        EXPECT_EQ(sheet.cellText(c.cell, 0), QString::fromUtf8(c.shown)) << c.columns << " " << c.values;
        // Checked for each case, so a null or unreadable value in another column may not cost the
        // sheet its visit date.
        EXPECT_EQ(sheet.cellText("LblSfrq", 0), "2024年03月10日") << c.columns;
    }
    EXPECT_TRUE(session.messages().empty());
}

TEST_F(Sheets, PagesOfFourVisitsAndAResetBetweenPatients)
{
    FrmPrtGxySf sheet;
    // Five monthly visits are one more than a page holds. The CCSFFL codes run 1, 2, 3, 4, 1, so
    // the fifth visit shows [1] in the first column of the second page.
    for (int m = 1; m <= 5; ++m)
        visit("JB_GXY_SFJL", QString("k%1").arg(m), QString("2024-%1-03 09:00:00").arg(m, 2, 10, QChar('0')),
              "CCSFFL, FYYCX", QString("'%1', '规律'").arg((m - 1) % 4 + 1));
    // This visit lies outside the 2024 range, so it must not be counted below; the fill for 2023
    // later in the test picks it up.
    visit("JB_GXY_SFJL", "old", "2023-12-31 20:00:00", "CCSFFL", "'4'");
    sheet.GetPrnDetail(condition());
    ASSERT_EQ(sheet.pageCount(), 2);
    QStringList dates;
    // Reads page by page and column by column, so the list also proves that dates run on across
    // the page break and that the three unused columns stay blank.
    for (int p = 0; p < 2; ++p)
        for (int col = 0; col < 4; ++col)
            dates << sheet.cellText("LblSfrq", col, p);
    EXPECT_EQ(dates, (QStringList{"2024年01月03日", "2024年02月03日", "2024年03月03日", "2024年04月03日",
                                  "2024年05月03日", "", "", ""}));
    EXPECT_EQ(sheet.cellText("LblCCsffl", 0, 1), "1控制满意    2控制不满意 3不良反应    4并发症 [1]  ");
    // Column 1 of the first page was filled, but on the second page it has no visit and must show
    // its template.
    EXPECT_EQ(sheet.cellText("LblFyycx", 1, 1), "1规律 2间断 3不服药 □");
    // The name is set here so that the next fill has something to clear.
    sheet.setPatientName("张三", "姓名: 张三", true);
    EXPECT_EQ(sheet.LblName->text(), "姓名: 张三");

    // Another patient's single visit: everything else back to its template.
    sheet.GetPrnDetail(" and hcard_no='C1' and sfrq between '2023-01-01' and '2023-12-31 23:59:59'");
    EXPECT_EQ(sheet.pageCount(), 1);
    EXPECT_EQ(sheet.cellText("LblSfrq", 0), "2023年12月31日");
    EXPECT_EQ(sheet.cellText("LblSfrq", 1), "");
    // The visit of 2023 has no FYYCX value; a remnant of the earlier fill would read [1] here.
    EXPECT_EQ(sheet.cellText("LblFyycx", 0), "1规律 2间断 3不服药 □");
    EXPECT_EQ(sheet.LblName->text(), "姓名:");
    EXPECT_EQ(sheet.TxtName->text(), "");
    // cellText answers for any page, so the label is read as well to prove that the visible sheet
    // was refreshed.
    EXPECT_EQ(sheet.findChild<QLabel*>("LblSfrq_0")->text(), "2023年12月31日");
}

TEST_F(Sheets, PrintsEveryPageAsA4Portrait)
{
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath("sheet.pdf");
    // Printing now goes to this path. Both passes below write the same file, so each loads it
    // again after its own click.
    platform::printing::setPdfPrinter(pdfPath);
    FrmPrtTnbSf sheet;
    for (int m = 1; m <= 5; ++m)
        visit("JB_TNB_SFJL", QString("t%1").arg(m), QString("2024-%1-03 09:00:00").arg(m, 2, 10, QChar('0')),
              "YWMC1", QString("'Drug%1'").arg(m));
    // The first pass limits the fill to January and gets one page, the second takes all five
    // visits and gets two. Running both on one sheet shows that the page count follows the latest
    // fill.
    for (const int visits : {1, 5}) {
        if (visits == 1)
            sheet.GetPrnDetail(condition() + " and sfrq < '2024-02-01'");
        else
            sheet.GetPrnDetail(condition());
        // The name comes after GetPrnDetail because a fill puts the name line back to its
        // template.
        sheet.setPatientName("张三", "姓名：张三", false);
        sheet.CmdPrint->click();
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(pdfPath), QPdfDocument::Error::None);
        ASSERT_EQ(pdf.pageCount(), visits == 1 ? 1 : 2);
        const QSizeF size = pdf.pagePointSize(0);
        // A4 is 210 by 297 mm, which at 72 points to the inch is about 595 by 842 points; width
        // below height means portrait.
        EXPECT_NEAR(size.width(), 595, 2);
        EXPECT_NEAR(size.height(), 842, 2);
        const QString first = pdf.getAllText(0).text();
        // (Text read back from a PDF may give some characters as their radicals: the checks
        // keep to texts without them.)
        for (const char* text : {"患者随访服务记录表", "姓名：张三", "Drug1", "编号□□□-□□□□□"})
            EXPECT_TRUE(first.contains(QString::fromUtf8(text))) << text;
        // The fourth visit fills the last column of the first page, so its drug appears only in
        // the pass with five visits.
        EXPECT_EQ(first.contains("Drug4"), visits == 5);
        // Setting this environment variable saves the first page as a picture for viewing, at two
        // pixels per point. No check depends on it.
        if (qEnvironmentVariableIsSet("FOLLOWUP_SHEET_PNG"))
            pdf.render(0, QSize(1190, 1684)).save(qEnvironmentVariable("FOLLOWUP_SHEET_PNG"));
        if (visits == 5) {
            EXPECT_FALSE(first.contains("Drug5"));
            EXPECT_TRUE(pdf.getAllText(1).text().contains("Drug5"));
        }
    }
    // Ends the redirection to the PDF, so that the click below looks for a real printer.
    platform::printing::setPdfPrinter({});
    EXPECT_TRUE(session.messages().empty());
    // Runs only on a machine without a default printer; elsewhere the click would send the sheet
    // to paper.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        sheet.CmdPrint->click();  // no printer: a message, nothing else
        EXPECT_EQ(session.messages().size(), 1u);
    }
}

}  // namespace
