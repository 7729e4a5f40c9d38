// The hospital-preparation prescription sheet: the dose-count checks, the header at its twip
// positions, the component table, the body and footer, the paper, and the preview.
#include "platform/printing/document.h"
#include "platform/runtime/format.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/shell/modprintset.h"
#include "workstation/pickers/frmitemlist.h"
#include "workstation/pickers/tests/pickerfixture.h"

#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace pickertest;
using platform::printing::Item;

namespace {

// A copy of what the print preview held, taken while the dialog was open so that tests can examine
// it after the dialog has closed. shown stays false when no preview opened, and the other members
// then keep their defaults.
struct Printed {
    bool shown = false;
    bool noFooter = false, noFooterPrint = false, noLittleTital = false;
    QSizeF paper;
    int pages = 0;
    std::vector<Item> items;
    QString pdfText;

    // Finds the first text item with the given beginning, so "金额:" finds "金额:37.5元" whatever the
    // amount. It returns null when nothing matches. The pointer leads into items and is valid only
    // as long as this Printed lives and items is unchanged.
    const Item* text(const QString& startsWith) const
    {
        for (const auto& i : items) {
            if (i.kind == Item::Kind::Text && i.text.startsWith(startsWith))
                return &i;
        }
        return nullptr;
    }
    // Keeps the order in which the document lists its items, so a test can address a line by its
    // index.
    std::vector<QLineF> lines() const
    {
        std::vector<QLineF> out;
        for (const auto& i : items) {
            if (i.kind == Item::Kind::Line)
                out.push_back(i.line);
        }
        return out;
    }
};

// Drives the real preparation window. SetUp fills in a patient, choose() loads a preparation, and
// print() sets the dose count, presses the button and returns a Printed with the layout. The order
// matters, since nothing prints before a preparation has been chosen.
class PrescriptionSheet : public PreparationTest {
protected:
    void SetUp() override
    {
        PreparationTest::SetUp();
        // The printer name is process-wide, so it is set before the window exists and emptied
        // again in TearDown.
        ModPrintSet::SetCurrentPrinterName(QString::fromLatin1(ModPrintSet::PdfPrinterName));
        window = std::make_unique<frmItemList>();
        // The blanks around the name and the diagnosis are deliberate: the sheet must print
        // "姓名:张三" and "临床诊断:肾阴虚" without them.
        window->lblName = " 张三 ";
        window->lblSex = "男";
        window->lblAge = "30岁";
        window->lblNation = "汉族";
        window->lblPatientId = "P001";
        window->lblChargeType = "自费";
        window->lblDiag = " 肾阴虚 ";
        window->show();
    }
    void TearDown() override
    {
        // Destroys the window before the base TearDown takes the registered pickers away. Left to
        // the destructor, it would outlive that step.
        window.reset();
        ModPrintSet::SetCurrentPrinterName(QString());
        PreparationTest::TearDown();
    }

    void choose(int row)
    {
        window->vsFL->setRow(row);
        // The handler is called directly, so no mouse position is needed. After the first load row
        // 1 is ZJ01 and row 2 is ZJ02.
        window->vsFL_DblClick();
    }

    // Presses "打印(&P)" and answers what the preview held.
    Printed print(const QString& doses = "1", bool withPdf = false)
    {
        Printed p;
        // The answer is installed before the click because the preview is modal: the click returns
        // only after this lambda has run. It writes to the local p, which is complete by the time
        // print() returns it.
        session.answerModal([&](QDialog* d) {
            auto* pre = qobject_cast<frmPrintPre*>(d);
            EXPECT_NE(pre, nullptr);
            if (!pre)
                return 0;
            p.shown = true;
            p.noFooter = pre->NoFooter;
            p.noFooterPrint = pre->NoFooterPrint;
            p.noLittleTital = pre->NoLittleTital;
            p.paper = pre->vsPrint().paperSizeMillimetres();
            p.items = pre->vsPrint().allItems();
            p.pages = pre->vsPrint().pageCount();
            if (withPdf) {
                // The temporary folder and the file in it vanish at the end of this block, so the
                // text is read back here. Only the first page is read.
                QTemporaryDir dir;
                const QString file = dir.filePath("sheet.pdf");
                EXPECT_TRUE(pre->vsPrint().writePdf(file));
                QPdfDocument pdf;
                EXPECT_EQ(pdf.load(file), QPdfDocument::Error::None);
                p.pdfText = pdf.getAllText(0).text();
            }
            return 0;
        });
        window->txtJS->setText(doses);
        // click() does nothing on a disabled button, so with no preparation chosen the result
        // would simply have shown == false.
        window->cmdPrintZJ->click();
        return p;
    }

    std::unique_ptr<frmItemList> window;
};

TEST_F(PrescriptionSheet, TheDoseCountMustBeANumber)
{
    // A preparation must be chosen first; otherwise the handler returns without a message and the
    // dose checks are never reached.
    choose(1);
    // An empty text and a single blank get different messages: the check for emptiness looks at
    // the text untrimmed, so " " passes it and fails as a non-number. "2剂" shows that a leading
    // digit is not enough.
    const std::pair<const char*, const char*> cases[] = {
        {"", "请填写草药剂数。"}, {" ", "请填写草药剂数必须为数字类型。"}, {"三", "请填写草药剂数必须为数字类型。"},
        {"2剂", "请填写草药剂数必须为数字类型。"}};
    for (const auto& [doses, message] : cases) {
        SCOPED_TRACE(doses);
        // Records gather over the session, so they are cleared for each case; otherwise the count
        // of one message would hold only for the first.
        session.clearRecords();
        window->txtJS->setText(QString::fromUtf8(doses));
        window->cmdPrintZJ_Click();
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].text, QString::fromUtf8(message));
        EXPECT_EQ(session.messages()[0].title, "提示");
        EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
        EXPECT_TRUE(session.modals().isEmpty());
    }
    // The same window must still print after four refusals, with no message left over from them.
    session.clearRecords();
    const Printed p = print("1");  // the default count prints
    EXPECT_TRUE(p.shown);
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(PrescriptionSheet, NothingPrintsBeforeAPreparationIsChosen)
{
    EXPECT_FALSE(window->cmdPrintZJ->isEnabled());
    // Calls the handler itself, which the disabled button would not do, so the handler's own check
    // is what keeps the preview closed here.
    window->cmdPrintZJ_Click();
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(PrescriptionSheet, TheHeaderStandsAtItsPositionsWithTheDefaultSettings)
{
    choose(1);
    const QDate today = QDate::currentDate();
    const Printed p = print("3", true);
    ASSERT_TRUE(p.shown);
    EXPECT_TRUE(p.noFooter);
    EXPECT_TRUE(p.noFooterPrint);
    EXPECT_TRUE(p.noLittleTital);
    EXPECT_EQ(p.paper, QSizeF(149, 210));

    // 15 mm = 850 twips, paper width 149 mm = 8447 twips, height setting 184 mm = 10431 twips.
    const double T = 850, W = 8447, H = 10431, top = T + 50;
    // The texts are prefixes for Printed::text(). 2815 and 4223 are a third and a half of W,
    // rounded down. A y of -1 means that the height is not compared, because "×3" stands below a
    // table whose end depends on font metrics. The amount is 12.5 * 3 = 37.5.
    struct Case {
        const char* text;
        double x, y;
    } cases[] = {
        {"(普)", W - 2815, T - 700},       {"处方号:", 0, top},      {"处方开具日期:", 4223, top},
        {"姓名:张三", 0, top + 350},      {"性别:男", 3000, top + 350}, {"年龄:30岁", 4000, top + 350},
        {"族别:汉族", 5000, top + 350},   {"门诊号:P001", 0, top + 700}, {"科别:中医科", 3000, top + 700},
        {"费别:自费", 5000, top + 700},   {"临床诊断:肾阴虚", 0, top + 1150}, {"Rp.", 0, top + 1600},
        {"金额:37.5元", 0, H - 2500},     {"医生签名:王医生", 3000, H - 2500}, {"审核:", 0, H - 2100},
        {"调配:", 1500, H - 2100},        {"核对:", 3000, H - 2100},  {"发药:", 4500, H - 2100},
        {"×3", 500, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Item* i = p.text(QString::fromUtf8(c.text));
        ASSERT_NE(i, nullptr);
        EXPECT_DOUBLE_EQ(i->rect.left(), c.x);
        if (c.y >= 0) {
            EXPECT_DOUBLE_EQ(i->rect.top(), c.y);
        }
        EXPECT_EQ(i->font.name, "宋体");
        EXPECT_EQ(i->font.charset, 134);
    }
    const Item* title = p.text("东湖医院处方笺");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->rect.top(), T - 700);
    EXPECT_EQ(title->font.size, 13);
    EXPECT_TRUE(title->font.bold);
    // Centring depends on the measured width of the text, so one twip of rounding is allowed
    // around 4223.5.
    EXPECT_NEAR(title->rect.center().x(), W / 2, 1);  // centred between the margins
    EXPECT_EQ(p.text("Rp.")->font.size, 15);
    EXPECT_TRUE(p.text("Rp.")->font.bold);
    EXPECT_EQ(p.text("姓名:")->font.size, 11);
    EXPECT_FALSE(p.text("姓名:")->font.bold);

    // Drops the four characters of the label. What remains is the eight-digit date followed by six
    // more characters.
    const QString number = p.text("处方号:")->text.mid(4);
    EXPECT_EQ(number.size(), 14);
    EXPECT_TRUE(number.startsWith(today.toString("yyyyMMdd"))) << number.toStdString();
    EXPECT_EQ(p.text("处方开具日期:")->text, "处方开具日期:" + today.toString("yyyy年MM月dd日"));

    const Item* name = p.text("六味丸");
    ASSERT_NE(name, nullptr);
    EXPECT_DOUBLE_EQ(name->rect.top(), top + 2100);  // the body starts at T' + 2100
    EXPECT_EQ(name->font.size, 12);
    EXPECT_TRUE(name->font.bold);
    EXPECT_NEAR(name->rect.center().x(), W / 2, 1);

    const Item* dose = p.text("×3");
    EXPECT_EQ(dose->font.size, 40);
    EXPECT_TRUE(dose->font.italic);
    // The stored memo has a blank at both ends; the sheet prints it trimmed behind the label.
    EXPECT_EQ(p.text("配置和用法:")->text, "配置和用法:每日两次，温水送服");
    EXPECT_EQ(p.text("金额:")->font.size, 11);
    EXPECT_FALSE(p.text("金额:")->font.italic);

    const auto lines = p.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], QLineF(0, top + 1050, W, top + 1050));
    EXPECT_EQ(lines[1], QLineF(0, top + 1500, W, top + 1500));
    // The stroke runs from upper right to lower left over the unused space. Its start follows the
    // printed dose count, so it is computed from that item, while its end is fixed from H.
    EXPECT_EQ(lines[2], QLineF(5000, dose->rect.top() + 400, 2000, H - 2700));  // the stroke
    EXPECT_EQ(lines[3], QLineF(0, H - 2200, W, H - 2200));

    // Reads the words back from the written PDF, which shows that the text survives in the file
    // and not only in the item list.
    for (const char* t : {"东湖医院处方笺", "六味丸", "熟地黄", "金额:37.5元", "配置和用法"})
        EXPECT_TRUE(p.pdfText.contains(QString::fromUtf8(t))) << t;
}

TEST_F(PrescriptionSheet, ComponentsGoTwoToARowWithOneRowLeftEmpty)
{
    choose(1);  // five components
    const Printed five = print("1");
    ASSERT_TRUE(five.shown);
    EXPECT_EQ(five.pages, 1);  // the table runs on below the bottom margin, on the one page
    const Item* first = five.text("熟地黄");
    ASSERT_NE(first, nullptr);
    const double y0 = first->rect.top();
    // name column, amount column: x of the column, row
    struct Cell {
        const char* text;
        double x;
        int row;
    } cells[] = {
        {"熟地黄....................", 0, 0},    {"10.克", 2880, 0},   {"山茱萸....................", 3744, 0},
        {".5克", 6624, 0},                       {"山药....................", 0, 1}, {"12.35克", 2880, 1},
        {"泽泻....................", 3744, 1},   {"3.克", 6624, 1},    {"茯苓....................", 0, 2},
        {"6.克", 2880, 2},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.text);
        const Item* i = five.text(QString::fromUtf8(c.text));
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->text, QString::fromUtf8(c.text));
        EXPECT_NEAR(i->rect.left(), c.x, 120);  // within its cell
        // The first name's top stands for row 0, and each further row is 350 lower. Row 2 must
        // therefore start between y0 + 699 and y0 + 1049; the one twip allows for rounding.
        EXPECT_GE(i->rect.top(), y0 + 350 * c.row - 1);
        EXPECT_LT(i->rect.top(), y0 + 350 * (c.row + 1) - 1);
        EXPECT_EQ(i->font.size, 11);
    }
    const double lh = platform::printing::lineHeight({"宋体", 11});
    // Four rows of 350 (the last one empty), a line break, then the usage.
    const double tableTop = five.text("配置和用法:")->rect.top() - lh - 4 * 350;
    EXPECT_LE(tableTop, y0);
    EXPECT_GT(tableTop, y0 - 350);

    choose(2);  // one component: two rows
    const Printed one = print("1");
    const Item* only = one.text("枇杷叶");
    ASSERT_NE(only, nullptr);
    EXPECT_NEAR(only->rect.left(), 0, 120);
    EXPECT_NEAR(one.text("15.克")->rect.left(), 2880, 120);
    // One component takes one row, and with the empty one that makes two, checked in the same way
    // as above.
    const double top1 = one.text("配置和用法:")->rect.top() - lh - 2 * 350;
    EXPECT_LE(top1, only->rect.top());
    EXPECT_GT(top1, only->rect.top() - 350);
    EXPECT_EQ(one.text("金额:")->text, "金额:8元");
}

TEST_F(PrescriptionSheet, TheAmountIsThePriceTimesTheDosesAsAPlainNumber)
{
    // 0.1 * 3 is 0.30000000000000004 in binary floating point, so this price shows whether the
    // amount is printed as a plain 0.3.
    run("phamstorenew", "update Pham_ZJ_Master set Class_Price = 0.1 where Class_Code = 'ZJ02'");
    const std::tuple<int, const char*, const char*> cases[] = {
        {1, "3", "金额:37.5元"}, {1, "2.5", "金额:31.25元"}, {2, "3", "金额:0.3元"}, {1, " 2 ", "金额:25元"}};
    for (const auto& [row, doses, amount] : cases) {
        SCOPED_TRACE(doses);
        // Loads the lists again, so that the changed price is read and each case starts from the
        // full list.
        window->Form_Load();
        choose(row);
        const Printed p = print(QString::fromUtf8(doses));
        ASSERT_TRUE(p.shown);
        ASSERT_NE(p.text("金额:"), nullptr);
        EXPECT_EQ(p.text("金额:")->text, QString::fromUtf8(amount));
        // The dose count is printed as typed apart from its outer blanks: "2.5" stays "2.5" and "
        // 2 " becomes "2".
        EXPECT_EQ(p.text("×")->text, "×" + QString::fromUtf8(doses).trimmed());
    }
}

TEST_F(PrescriptionSheet, PrintingTwiceGivesTheSameLayout)
{
    choose(1);
    const Printed a = print("2");
    // The second print uses the same window and the same choice, so anything the first one left
    // behind would show as an extra or shifted item.
    const Printed b = print("2");
    ASSERT_EQ(a.items.size(), b.items.size());
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        SCOPED_TRACE(a.items[i].text.toStdString());
        EXPECT_EQ(a.items[i].rect.topLeft(), b.items[i].rect.topLeft());
        if (!a.items[i].text.startsWith("处方号:")) {  // the number is the time of printing
            EXPECT_EQ(a.items[i].text, b.items[i].text);
        }
    }
}

TEST_F(PrescriptionSheet, TheSheetPrintsThePreparationAsChosenNotWhatTheListHoldsLater)
{
    choose(1);
    // Row 2 is 膏剂, although that class was inserted first.
    window->vsZJ->setRow(2);
    window->vsZJ_Click();  // the list now holds 膏剂 only
    // Makes sure that row 1 of the list really holds another preparation now; without this the
    // checks below would prove nothing.
    ASSERT_EQ(window->vsFL->textMatrix(1, 2), "ZJ02");
    const Printed p = print("1");
    ASSERT_TRUE(p.shown);
    EXPECT_NE(p.text("六味丸"), nullptr);
    EXPECT_EQ(p.text("枇杷膏"), nullptr);
    EXPECT_EQ(p.text("金额:")->text, "金额:12.5元");
    EXPECT_NE(p.text("熟地黄"), nullptr);
}

TEST_F(PrescriptionSheet, WithoutAPaperFormTheSheetKeepsItsOwnSize)
{
    // Replaces the PDF printer chosen in SetUp by a name no printer is expected to have. The sheet
    // must keep its own size and say nothing about it.
    ModPrintSet::SetCurrentPrinterName("NoSuchPrinter");
    choose(2);
    const Printed p = print("1");
    ASSERT_TRUE(p.shown);
    EXPECT_EQ(p.paper, QSizeF(149, 210));
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(PrescriptionSheet, OtherSettingsMoveTheSheet)
{
    // The settings change after SetUp has built the window, so values remembered from its
    // construction would fail here. The twips are rounded to the nearest whole number: 1133.86
    // gives 1134, 283.46 gives 283.
    glbPublic::gPrescPaperTop = "20";    // 1134 twips (1133.86)
    glbPublic::gPrescPaperLeft = "5";    // 283 twips (283.46)
    glbPublic::gPrescPaperRight = "10";  // 567 twips (566.93)
    glbPublic::gPrescPaperHeight = "200";  // 11339 twips (11338.58)
    choose(2);
    const Printed p = print("1");
    ASSERT_TRUE(p.shown);
    EXPECT_DOUBLE_EQ(p.text("(普)")->rect.top(), 1134 - 700);
    EXPECT_DOUBLE_EQ(p.text("姓名:")->rect.left(), 283);
    EXPECT_DOUBLE_EQ(p.text("姓名:")->rect.top(), 1134 + 50 + 350);
    EXPECT_DOUBLE_EQ(p.text("金额:")->rect.top(), 11339 - 2500);
    EXPECT_DOUBLE_EQ(p.text("发药:")->rect.left(), 283 + 4500);
    // The last line ends at the right margin, 8447 - 567 = 7880. Its height follows the height
    // setting and not the top margin.
    EXPECT_EQ(p.lines().back(), QLineF(283, 11339 - 2200, 8447 - 567, 11339 - 2200));
}

}  // namespace
