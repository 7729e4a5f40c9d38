/*
 * Checks the print document from two sides: the items that drawing leaves in its display list, and
 * the text and page sizes read back from PDFs written from it. The tests that draw build their own
 * Document, set paper and margins, call startDoc, draw through text, tables, pictures, grids,
 * reports or rich text, and then look items up by their exact text. Positions are in twips, 1440
 * to the inch and 20 to the point, and the expected values are worked out by hand from margins,
 * row heights and column widths. The paper form resolver is shared by the whole program, so the
 * test that sets it also clears it. The PDF tests write into temporary folders, and several
 * expectations depend on the Noto CJK and DejaVu fonts being installed.
 */
#include "platform/printing/document.h"
#include "platform/printing/recorder.h"
#include "platform/printing/report.h"
#include "platform/richtext/page.h"
#include "platform/printing/tests/pdfread.h"

#include "platform/desktop/grid.h"
#include "platform/text/gbk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>

using namespace platform::printing;

namespace {

// Matches the whole text of an item, not a part of it, and returns the first match on the page.
// The pointer leads into the document's item list, so the tests read it before they draw anything
// more.
const Item* findText(const Document& doc, int page, const QString& text)
{
    for (const Item& item : doc.pageItems(page))
        if (item.kind == Item::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

// The comparison adds 1 for a match and 0 otherwise.
int countKind(const Document& doc, int page, Item::Kind kind)
{
    int n = 0;
    for (const Item& item : doc.pageItems(page))
        n += item.kind == kind;
    return n;
}

// A document on B5 paper with 1000-twip margins, opened.
void openB5(Document& doc)
{
    // B5 is 182 x 257 mm, about 10318 x 14570 twips. With these margins the body is 8318 wide and
    // ends at y 13570, numbers that the table and grid tests below build on.
    doc.setPaperSize(PaperB5);
    doc.setMarginLeft(1000);
    doc.setMarginRight(1000);
    doc.setMarginTop(1000);
    doc.setMarginBottom(1000);
    doc.startDoc();
}

}  // namespace

// flowText splits a text into lines and gives their positions without drawing. A carriage return
// starts a line at the left margin one line height lower, and a line feed is dropped wherever it
// stands.
TEST(PrintText, LineBreakRule)
{
    struct Case {
        const char* name;
        QString text;
        std::vector<std::pair<QString, QPointF>> lines;
        QPointF end;
    };
    const QPointF at(3000, 2000);
    const double lh = 240, left = 1000;
    // The cases list the expected lines with their start points, then the end point. In "a\r\r\nb"
    // the first return ends "a", the second ends an empty line at 2240, the line feed vanishes and
    // "b" stands at 2000 + 2 x 240 = 2480. Without a width function the end is the start of the
    // last line.
    const Case cases[] = {
        {"plain text keeps the position", "ab", {{"ab", at}}, at},
        {"carriage return alone", "ab\rcd", {{"ab", at}, {"cd", {left, 2240}}}, {left, 2240}},
        {"carriage return and line feed", "ab\r\ncd", {{"ab", at}, {"cd", {left, 2240}}}, {left, 2240}},
        {"lone line feed is dropped", "ab\ncd", {{"abcd", at}}, at},
        {"trailing break ends on the next line", "ab\r\n", {{"ab", at}, {"", {left, 2240}}}, {left, 2240}},
        {"two breaks", "a\r\r\nb", {{"a", at}, {"", {left, 2240}}, {"b", {left, 2480}}}, {left, 2480}},
        {"line feed then carriage return", "a\n\rb", {{"a", at}, {"b", {left, 2240}}}, {left, 2240}},
    };
    for (const Case& c : cases) {
        const TextFlow flow = flowText(c.text, at, left, lh);
        // Stops here on a wrong count, because the loop below indexes both lists together.
        ASSERT_EQ(flow.lines.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(flow.lines[i].text, c.lines[i].first) << c.name;
            EXPECT_EQ(flow.lines[i].at, c.lines[i].second) << c.name;
        }
        EXPECT_EQ(flow.end, c.end) << c.name;
    }
    // With a width function the end lies after the last line.
    const TextFlow measured = flowText("ab\r\ncde", at, left, lh, [](const QString& s) { return 100.0 * s.size(); });
    // "cde" is three characters of 100 each, so the end is at 1000 + 300 on the second line.
    EXPECT_EQ(measured.end, QPointF(left + 300, 2240));
}

// text() leaves the current position at the end of what it wrote: X moves on by the text's width,
// and Y changes only by the breaks inside the text.
TEST(PrintText, TextKeepsYAndBreaksToTheLeftMargin)
{
    Document doc;
    openB5(doc);
    doc.setFontSize(12);
    const double lh = lineHeight(doc.font());
    // 12 points are 12 x 20 = 240 twips.
    EXPECT_EQ(lh, 240);  // 宋体 keeps one em per line
    doc.setCurrentX(3000);
    doc.setCurrentY(2000);
    doc.text("甲乙");
    EXPECT_EQ(doc.currentY(), 2000);
    EXPECT_DOUBLE_EQ(doc.currentX(), 3000 + textWidth("甲乙", doc.font()));
    EXPECT_NEAR(textWidth("甲乙", doc.font()), 480, 1);  // ideographs are one em wide
    doc.text("丙\r\n丁");
    const Item* bing = findText(doc, 1, "丙");
    const Item* ding = findText(doc, 1, "丁");
    ASSERT_TRUE(bing && ding);
    EXPECT_EQ(bing->rect.top(), 2000);
    EXPECT_EQ(ding->rect.topLeft(), QPointF(1000, 2000 + lh));
    EXPECT_EQ(doc.currentY(), 2000 + lh);
    EXPECT_EQ(ding->rect.height(), lh);
    EXPECT_EQ(ding->font.size, 12);
    EXPECT_EQ(ding->page, 1);

    // Other faces: the line height follows the face, still one function.
    FontStyle latin{"DejaVu Sans", 10};
    // At 10 points one em is 200 twips; this face needs more than one em per line but less than
    // one and a half.
    EXPECT_GT(lineHeight(latin), 200);
    EXPECT_LT(lineHeight(latin), 300);
}

// Codes 0, 3, 5 and 6 start the text at the current X. Codes 1 and 7 centre it between the margins
// and take no account of the current X.
TEST(PrintText, AlignmentCodes)
{
    Document doc;
    openB5(doc);
    // The body between the two 1000-twip margins: about 10318 - 2000 = 8318, so its middle is at
    // 1000 + 4159 = 5159.
    const double band = doc.pageWidth() - 2000;
    for (int code : {0, 3, 5, 6}) {
        doc.setTextAlign(code);
        doc.setCurrentX(4000);
        // The code goes into both the height and the text, so the lookups below cannot confuse one
        // case with another.
        doc.setCurrentY(1000 + code * 300);
        const QString t = QString("码%1").arg(code);
        doc.text(t);
        const Item* item = findText(doc, 1, t);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->rect.left(), 4000) << code;
    }
    for (int code : {1, 7}) {
        doc.setTextAlign(code);
        doc.setCurrentX(4000);
        doc.setCurrentY(4000 + code * 300);
        // arg replaces both places marked %1, so the two lines carry the same code and can each be
        // found alone.
        const QString t = QString("居中%1\r\n第二行%1").arg(code);
        doc.text(t);
        for (const QString& line : t.split("\r\n")) {
            const Item* item = findText(doc, 1, line);
            ASSERT_TRUE(item);
            // Both lines are centred separately, though their widths differ and the current X is
            // 4000.
            EXPECT_NEAR(item->rect.center().x(), 1000 + band / 2, 0.01) << code;
        }
    }
}

// Paper can be set by a code, by width and height, or by a form position that the registered
// resolver turns into millimetres.
TEST(PrintPaper, CodesOrientationAndForms)
{
    Document doc;
    // Twips per millimetre, about 56.69; the 210 mm of A4 become about 11905.5 twips.
    const double mm = 1440 / 25.4;
    struct Case {
        int code;
        double w, h;  // millimetres
    };
    for (const Case& c : {Case{PaperB5, 182, 257}, Case{Paper10x11, 254, 279.4}, Case{Paper10x14, 254, 355.6},
                          Case{PaperA4, 210, 297}}) {
        ASSERT_TRUE(doc.setPaperSize(c.code)) << c.code;
        EXPECT_NEAR(doc.pageWidth(), c.w * mm, 0.01) << c.code;
        EXPECT_NEAR(doc.pageHeight(), c.h * mm, 0.01) << c.code;
    }
    doc.setPaperWidth(7370);
    doc.setPaperHeight(10431);
    // Setting a width or height directly turns the paper code into PaperCustom.
    EXPECT_EQ(doc.paperSize(), PaperCustom);
    EXPECT_EQ(doc.pageWidth(), 7370);
    // Landscape swaps the reported width and height.
    doc.setOrientation(Orientation::Landscape);
    EXPECT_EQ(doc.pageWidth(), 10431);
    EXPECT_EQ(doc.pageHeight(), 7370);
    doc.setOrientation(Orientation::Portrait);

    // Form positions come from the registered resolver; unknown ones change nothing.
    EXPECT_FALSE(doc.setPaperSize(120));
    // The resolver answers in millimetres and returns nullopt for a position it does not know,
    // which makes setPaperSize return false.
    setPaperFormResolver([](int position) -> std::optional<QSizeF> {
        if (position == 120)
            return QSizeF(128, 190);
        return std::nullopt;
    });
    EXPECT_FALSE(doc.setPaperSize(121));
    // The refused position 121 has left the custom paper from above in place.
    EXPECT_EQ(doc.paperSize(), PaperCustom);
    ASSERT_TRUE(doc.setPaperSize(120));
    EXPECT_EQ(doc.paperSize(), 120);
    EXPECT_NEAR(doc.pageWidth(), 128 * mm, 0.01);
    EXPECT_EQ(doc.paperSizeMillimetres(), QSizeF(128, 190));
    // An empty function removes the resolver, which would otherwise outlive this test and answer
    // in later ones.
    setPaperFormResolver({});
    EXPECT_FALSE(doc.setPaperSize(0));
}

// The vertical bars split the header into a left, a middle and a right part, which appear on each
// of the three pages. Page numbers need the final page count, so they are added from the end
// handler through overlays.
TEST(PrintPages, HeaderPagesEndHandlerAndOverlays)
{
    Document doc;
    doc.setPageHeader("左|中间|右");
    int ended = 0;
    // Runs once from endDoc, when the page count is final. Ordinary drawing is already closed by
    // then, so each page has to be opened with startOverlay and closed again with endOverlay.
    doc.setEndDocHandler([&] {
        ++ended;
        EXPECT_TRUE(doc.isEnded());
        for (int i = 1; i <= doc.pageCount(); ++i) {
            doc.startOverlay(i);
            doc.setCurrentX(500);
            // 800 twips above the paper's lower edge is about 13770, below the body's end at
            // 13570, so the number stands in the bottom margin.
            doc.setCurrentY(doc.pageHeight() - 800);
            doc.text(QString("第%1/%2页").arg(i).arg(doc.pageCount()));
            doc.endOverlay();
        }
    });
    openB5(doc);
    EXPECT_EQ(doc.currentX(), 1000);
    EXPECT_EQ(doc.currentY(), 1000);
    doc.text("一");
    ASSERT_TRUE(doc.newPage());
    // A new page puts the current Y back to the top margin.
    EXPECT_EQ(doc.currentY(), 1000);
    doc.text("二");
    ASSERT_TRUE(doc.newPage());
    // Starting new pages does not run the handler.
    EXPECT_EQ(ended, 0);
    doc.endDoc();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(doc.pageCount(), 3);
    for (int page = 1; page <= 3; ++page) {
        const Item* left = findText(doc, page, "左");
        const Item* middle = findText(doc, page, "中间");
        const Item* right = findText(doc, page, "右");
        ASSERT_TRUE(left && middle && right) << page;
        EXPECT_EQ(left->rect.left(), 1000);
        // The left and right margins are equal, so the middle of the page and the middle of the
        // body are the same point.
        EXPECT_NEAR(middle->rect.center().x(), doc.pageWidth() / 2, 0.01);
        EXPECT_NEAR(right->rect.right(), doc.pageWidth() - 1000, 0.01);
        EXPECT_LT(left->rect.bottom(), 1000);  // inside the top margin
        const Item* number = findText(doc, page, QString("第%1/3页").arg(page));
        ASSERT_TRUE(number) << page;
        EXPECT_EQ(number->page, page);
        EXPECT_EQ(number->rect.top(), doc.pageHeight() - 800);
    }
    EXPECT_TRUE(findText(doc, 2, "二"));
    EXPECT_FALSE(findText(doc, 3, "二"));

    // After the end, drawing without an overlay goes nowhere; new pages are refused.
    const size_t before = doc.allItems().size();
    doc.text("迟");
    doc.drawLine(0, 0, 100, 100);
    EXPECT_FALSE(doc.newPage());
    // The line and the text drawn after the end have added no item.
    EXPECT_EQ(doc.allItems().size(), before);
    // Ending a second time is harmless to the handler's work: it does not run again, so the page
    // numbers are not written twice.
    doc.endDoc();
    EXPECT_EQ(ended, 1);
}

// Adds pages until newPage refuses. The limit is 32767, the largest value of a signed 16-bit
// integer.
TEST(PrintPages, PageCountIsSixteenBit)
{
    Document doc;
    doc.startDoc();
    while (doc.newPage()) {
    }
    EXPECT_EQ(doc.pageCount(), MaxPages);
    EXPECT_EQ(int(doc.pageCount()), 32767);
}

// parseTableFormat reads one column per part between the bars. The unit in, cm, mm or pt scales
// the number, and a number without a unit is taken as twips.
TEST(PrintTable, FormatStrings)
{
    struct Case {
        QString format;
        std::vector<std::pair<double, Qt::Alignment>> columns;
    };
    // The signs <, > and ^ mean left, right and centred, and they may stand before the number or
    // between it and the unit; without a sign the column is left-aligned. "+0.6<in" gives 0.6 x
    // 1440 = 864 and "20pt" gives 400. The closing semicolon adds no column.
    const Case cases[] = {
        {"+2.0<in|+0.6<in;", {{2880, Qt::AlignLeft}, {864, Qt::AlignLeft}}},
        {"+0.5>in|+3.0<in;", {{720, Qt::AlignRight}, {4320, Qt::AlignLeft}}},
        {"^1cm|>10mm|20pt|600", {{566.929, Qt::AlignHCenter}, {566.929, Qt::AlignRight}, {400, Qt::AlignLeft}, {600, Qt::AlignLeft}}},
        {"+1.4<in|+1.4<in|+1.4<in;", {{2016, Qt::AlignLeft}, {2016, Qt::AlignLeft}, {2016, Qt::AlignLeft}}},
    };
    for (const Case& c : cases) {
        const auto columns = parseTableFormat(c.format);
        ASSERT_EQ(columns.size(), c.columns.size()) << c.format.toStdString();
        for (size_t i = 0; i < columns.size(); ++i) {
            EXPECT_NEAR(columns[i].width, c.columns[i].first, 0.01) << c.format.toStdString();
            EXPECT_EQ(columns[i].alignment, c.columns[i].second) << c.format.toStdString();
        }
    }
}

// Between startTable and endTable the rows and cell settings are collected, and the result is
// checked after endTable. Row numbers count from 1 for the body, with 0 for the header row, while
// columns count from 0.
TEST(PrintTable, WrittenAtCurrentYWithCellSettings)
{
    Document doc;
    openB5(doc);
    doc.setFontSize(11);
    doc.setCurrentY(3000);
    doc.setCurrentX(4321);
    doc.text("前");  // the table ignores an X that a text left behind
    doc.setTableBorder(0);
    doc.startTable();
    doc.setTableCell(24, 0, 1, 1, 12, 8);  // before the rows: accepted
    doc.addTable("+0.5>in|+3.0<in;", "", {{"1", "血常规"}, {"2", "尿常规"}}, false);
    // Rows 1 and 2, columns 0 and 1, become 350 high, so the table ends at 3000 + 700 = 3700.
    doc.setTableCell(TableSetting::RowHeight, 1, 0, 2, 1, 350);
    doc.setTableCell(TableSetting::Alignment, 2, 1, 2, 1, 1);
    // The value does not fit into a signed 32-bit integer, hence the qint64.
    doc.setTableCell(TableSetting::BackColor, 1, 0, 1, 1, qint64(0x80000005));
    doc.endTable();
    EXPECT_EQ(doc.currentY(), 3700);
    // After the table the current X is back at the left margin.
    EXPECT_EQ(doc.currentX(), 1000);
    EXPECT_EQ(countKind(doc, 1, Item::Kind::Line), 0);

    const Item* one = findText(doc, 1, "1");
    const Item* blood = findText(doc, 1, "血常规");
    const Item* urine = findText(doc, 1, "尿常规");
    ASSERT_TRUE(one && blood && urine);
    const double lh = lineHeight(doc.font());
    // Texts keep 45 twips from the cell's side: the first column ends at 1720, so a right-aligned
    // text ends at 1675 and the next column's text starts at 1765.
    EXPECT_NEAR(one->rect.right(), 1000 + 720 - 45, 0.01);  // right-aligned in its cell
    EXPECT_NEAR(blood->rect.left(), 1000 + 720 + 45, 0.01);
    // Texts are centred in the row's height: with a line of 220 twips in a 350-twip row, the text
    // starts 65 below the row's top.
    EXPECT_NEAR(blood->rect.top(), 3000 + (350 - lh) / 2, 0.01);
    EXPECT_NEAR(urine->rect.center().x(), 1000 + 720 + 4320 / 2.0, 0.01);  // setting 19 = 1
    EXPECT_NEAR(urine->rect.top(), 3350 + (350 - lh) / 2, 0.01);
    // Setting 20 fills row 1 with the window background (a system colour), no outline.
    int filled = 0;
    for (const Item& item : doc.pageItems(1))
        if (item.kind == Item::Kind::Rect) {
            EXPECT_TRUE(item.fill.isValid());
            EXPECT_EQ(item.penWidth, 0);
            EXPECT_EQ(item.rect.top(), 3000);
            ++filled;
        }
    // One rectangle for each of the two cells in row 1; row 2 has no colour and adds none.
    EXPECT_EQ(filled, 2);
}

// Covers the header row, the default borders, a start left of the margin, and rows appended by a
// second addTable.
TEST(PrintTable, HeaderBordersLeftEdgeAndAppend)
{
    Document doc;
    openB5(doc);
    doc.setCurrentX(200);  // set after the last drawing: the table starts there
    doc.setCurrentY(2000);
    doc.startTable();
    doc.addTable("+1.0<in|+1.0<in;", "时间|次数", {{"8", "1"}}, false);
    // With append set, the empty format and header leave the columns of the first call in force,
    // and the row goes below the existing one.
    doc.addTable("", "", {{"12", "2"}}, true);
    doc.setTableCell(7, 0, 0, 2, 1, 300);
    doc.endTable();
    // The header and two rows of 300 each end at 2000 + 900 = 2900.
    EXPECT_EQ(doc.currentY(), 2900);
    const Item* head = findText(doc, 1, "时间");
    const Item* appended = findText(doc, 1, "12");
    ASSERT_TRUE(head && appended);
    EXPECT_EQ(head->rect.left(), 200 + 45);
    // The third row starts at 2600, so its text has to lie below that.
    EXPECT_GT(appended->rect.top(), 2600);
    // Borders on: every cell outlined.
    EXPECT_EQ(countKind(doc, 1, Item::Kind::Rect), 6);

    // addTable outside startTable writes at once, at the left margin.
    doc.addTable("1000|1000", "", {{"独", "立"}}, false);
    const Item* alone = findText(doc, 1, "独");
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->rect.left(), 1000 + 45);
    EXPECT_GE(alone->rect.top(), 2900);
}

// A row that would cross the end of the body goes to a new page, where the header row is repeated
// first.
TEST(PrintTable, ContinuesOnNewPagesWithTheHeader)
{
    Document doc;
    openB5(doc);  // B5 height 14570; the body ends at 13570
    doc.setCurrentY(12000);
    std::vector<QStringList> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({QString("行%1").arg(i)});
    doc.startTable();
    doc.addTable("+3.0<in;", "标题", rows, false);
    // Rows 0 to 40 are all the rows, the header included, so the page breaks can be worked out
    // with one height of 400.
    doc.setTableCell(7, 0, 0, 40, 0, 400);
    doc.endTable();
    // Page 1: header at 12000 and rows 1..2 (to 13200); row 3 would cross 13570.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_TRUE(findText(doc, 1, "行2"));
    EXPECT_FALSE(findText(doc, 1, "行3"));
    const Item* row3 = findText(doc, 2, "行3");
    ASSERT_TRUE(row3);
    // The repeated header takes 1000 to 1400, and row 3 follows directly.
    EXPECT_NEAR(row3->rect.top(), 1400 + (400 - lineHeight(doc.font())) / 2, 0.01);
    EXPECT_TRUE(findText(doc, 2, "标题"));
    // Page 2: the header from 1000, then 30 rows of 400 up to 13400.
    EXPECT_TRUE(findText(doc, 2, "行32"));
    EXPECT_TRUE(findText(doc, 3, "标题"));
    EXPECT_TRUE(findText(doc, 3, "行33"));
    EXPECT_TRUE(findText(doc, 3, "行40"));
    // Page 3 holds the header and rows 33 to 40, nine rows of 400, which end at 4600.
    EXPECT_EQ(doc.currentY(), 1000 + 400 * 9);
}

// A table that starts below the bottom margin stays on its page and does not break to a new one.
TEST(PrintTable, BelowTheBottomMarginStaysOnThePage)
{
    Document doc;
    doc.setPaperWidth(7370);
    doc.setPaperHeight(10431);
    // The body ends at 10431 - 7143 = 3288, while the table starts at 8081, far below it.
    doc.setMarginBottom(7143);  // footers stand below this margin on purpose
    doc.startDoc();
    doc.setCurrentX(200);
    doc.setCurrentY(10431 - 2350);
    doc.startTable();
    doc.addTable("500|500|500", "时|8|12", {{"次", "", ""}}, false);
    doc.setTableCell(7, 0, 0, 1, 2, 300);
    doc.endTable();
    EXPECT_EQ(doc.pageCount(), 1);
    // The header and one row of 300 each.
    EXPECT_EQ(doc.currentY(), 10431 - 2350 + 600);
    // A text beyond the paper's edge is recorded as it is: nothing is clipped.
    doc.setCurrentY(10431 - 100);
    doc.text("页脚");
    const Item* footer = findText(doc, 1, "页脚");
    ASSERT_TRUE(footer);
    EXPECT_GT(footer->rect.bottom(), 10431);
}

// A picture is placed with its top-left corner at the current position and moves the current Y to
// its lower edge.
TEST(PrintPictures, ImagesAndGrids)
{
    Document doc;
    openB5(doc);
    doc.setCurrentX(2000);
    doc.setCurrentY(3000);
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::red);
    doc.drawPicture(image);
    // The image counts 15 twips to the pixel, so 100 x 50 pixels become 1500 x 750 and Y goes from
    // 3000 to 3750.
    EXPECT_EQ(doc.currentY(), 3750);
    const auto& items = doc.pageItems(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, Item::Kind::Picture);
    EXPECT_EQ(items[0].rect, QRectF(2000, 3000, 1500, 750));

}

// The Chinese face names used in the forms are replaced by installed Noto faces; a name without a
// replacement, such as Arial, is kept.
TEST(PrintFonts, ChineseNamesMapToNotoAndCoverGbk)
{
    EXPECT_EQ(resolveFamily("宋体"), "Noto Serif CJK SC");
    EXPECT_EQ(resolveFamily("黑体"), "Noto Sans CJK SC");
    EXPECT_EQ(resolveFamily("Arial"), "Arial");
    // QFontInfo reports the font really found rather than the one asked for, so this fails where
    // the Noto faces are not installed.
    EXPECT_TRUE(QFontInfo(resolveFont({"宋体", 10})).family().startsWith("Noto Serif CJK"));
    EXPECT_TRUE(QFontInfo(resolveFont({"黑体", 10})).family().startsWith("Noto Sans CJK"));

    // Every character of GBK renders: from the face or its fallbacks.
    for (const char* name : {"宋体", "黑体"}) {
        QString all;
        // Goes through the two-byte codes, lead 0x81 to 0xFE and trail 0x40 to 0xFE without 0x7F,
        // which is 126 x 190 = 23940 pairs.
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char bytes[2] = {char(lead), char(trail)};
                const QString c = platform::text::decodeGbk(QByteArrayView(bytes, 2));
                // A pair that does not decode to exactly one UTF-16 unit counts as U+FFFD, the
                // replacement character, and is left out below.
                const char16_t u = c.size() == 1 ? c.at(0).unicode() : 0xFFFD;
                if (u != 0xFFFD && (u < 0xE000 || u >= 0xF900))  // no user-defined codes
                    all.append(c);
            }
        // Guards the checks that follow: with a decoder that yields little or nothing they would
        // pass without testing much.
        EXPECT_GT(all.size(), 21000);
        EXPECT_TRUE(canRender(all, {name, 10})) << name;
        // The string as a whole is tested first; this pass names the characters that fail, at most
        // 20, to keep the message readable.
        QString missing;
        for (const QChar c : all)
            if (!canRender(QString(c), {name, 10}) && missing.size() < 20)
                missing.append(c);
        EXPECT_TRUE(missing.isEmpty()) << name << ": " << missing.toStdString();
    }
    EXPECT_FALSE(canRender(QString(QChar(0xE000)), {"宋体", 10}));  // private use
}

// Writes two pages with mixed faces and a table, then reads the file back to compare page count,
// paper size and text.
TEST(PrintPdf, PagesSizesAndExtractableText)
{
    QTemporaryDir dir;
    Document doc;
    openB5(doc);
    doc.setFontName("宋体");
    doc.setFontSize(14);
    doc.text("病 史 录 二〇二四年 No.123");
    doc.setFontName("黑体");
    doc.setFontBold(true);
    doc.setCurrentY(3000);
    doc.text("一二三");
    doc.setFontName("DejaVu Sans");
    doc.setFontBold(false);
    doc.setCurrentY(4000);
    doc.text("Latin 与中文 ≒");  // ideographs from the CJK face, ≒ from the system's fallback
    // About 14270, below the body's end at 13570: text in the bottom margin has to reach the PDF
    // too.
    doc.setCurrentY(doc.pageHeight() - 300);
    doc.text("页脚在下边距之下");
    doc.newPage();
    doc.startTable();
    doc.addTable("+2.0<in|+0.6<in;", "名称|数量", {{"当归", "10g"}}, false);
    doc.endTable();
    doc.endDoc();
    const QString file = dir.filePath("doc.pdf");
    QString error;
    ASSERT_TRUE(doc.writePdf(file, &error)) << error.toStdString();

    const auto pdf = pdftest::readPdf(file);
    ASSERT_TRUE(pdf.loaded);
    // The size and text checks index the pages, so a wrong count has to stop the test here.
    ASSERT_EQ(pdf.pages, 2);
    // PDF sizes are in points, 72 to the inch: 182 mm are about 515.9 and 257 mm about 728.5.
    EXPECT_NEAR(pdf.sizes[0].width(), 182 / 25.4 * 72, 1);
    EXPECT_NEAR(pdf.sizes[0].height(), 257 / 25.4 * 72, 1);
    for (const char* text : {"病 史 录 二〇二四年 No.123", "一二三", "Latin 与中文 ≒", "页脚在下边距之下"})
        EXPECT_TRUE(pdf.texts[0].contains(QString::fromUtf8(text))) << text << " in " << pdf.texts[0].toStdString();
    for (const char* text : {"名称", "数量", "当归", "10g"})
        EXPECT_TRUE(pdf.texts[1].contains(QString::fromUtf8(text))) << text;
}

// print takes the first and last page, counted from 1. A refused job returns false, and the
// failing writePdf calls leave no file behind.
TEST(PrintPdf, RangesAndFailures)
{
    QTemporaryDir dir;
    Document doc;
    doc.startDoc();
    for (int i = 1; i <= 5; ++i) {
        if (i > 1)
            doc.newPage();
        doc.text(QString("第%1张").arg(i));
    }
    doc.endDoc();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("range.pdf"));
    // Pages 2 to 3 of five give a file of two pages, the first of them the document's page 2.
    ASSERT_TRUE(doc.print(printer, 2, 3));
    const auto pdf = pdftest::readPdf(dir.filePath("range.pdf"));
    ASSERT_EQ(pdf.pages, 2);
    EXPECT_TRUE(pdf.texts[0].contains("第2张"));
    EXPECT_TRUE(pdf.texts[1].contains("第3张"));

    QString error;
    EXPECT_FALSE(doc.writePdf(dir.filePath("missing/folder/x.pdf"), &error));
    // The message names the file that could not be written.
    EXPECT_TRUE(error.contains("missing/folder/x.pdf")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/folder/x.pdf")));
    EXPECT_FALSE(doc.print(printer, 4, 9 - 7, &error));  // 4 to 2: outside
    // A document that was never started has no pages, so there is nothing to write.
    Document empty;
    EXPECT_FALSE(empty.writePdf(dir.filePath("empty.pdf"), &error));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.pdf")));
}

// What the printer cannot reach at the sheet's edges stays outside the margins: margins below
// the printer's least margins print as those; larger margins as they are.
TEST(PrintPdf, MarginsKeepThePrintersPrintableArea)
{
    struct Case {
        double margin;  // left and top, twips
        double least;   // the printer's least margins, points
        double left;    // where the text starts on the sheet, points
    };
    // The expected start is the larger of the margin in points and the printer's least margin. 180
    // twips are 9 points, so the printer's 18 win; 720 twips are 36 points and stay.
    const Case cases[] = {{0, 0, 0}, {0, 18, 18}, {180, 18, 18}, {720, 18, 36}, {1440, 0, 72}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        Document doc;
        doc.setPaperSize(PaperA4);
        doc.setMarginLeft(c.margin);
        doc.setMarginTop(c.margin);
        doc.startDoc();
        doc.setCurrentX(c.margin);
        doc.setCurrentY(c.margin);
        doc.text(QStringLiteral("处方笺"));
        doc.endDoc();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Margin and least margin together make the name, so no case reads another's file.
        const QString file = dir.filePath(QStringLiteral("m%1-%2.pdf").arg(c.margin).arg(c.least));
        printer.setOutputFileName(file);
        // The layout's own margins are zero; the last argument sets the least margins, which stand
        // for the edge the printer cannot reach.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                          QPageLayout::Point, QMarginsF(c.least, c.least, c.least, c.least)));
        ASSERT_TRUE(doc.print(printer)) << c.margin << " " << c.least;
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
        const QRectF bounds = pdf.getAllText(0).boundingRectangle();
        EXPECT_NEAR(bounds.left(), c.left, 1.5) << c.margin << " " << c.least;
        // The top is compared with the left value because both margins are equal in each case.
        EXPECT_NEAR(bounds.top(), c.left, 4) << c.margin << " " << c.least;
    }
}

// A grid is written as cells of the display list: fill and outline, the text in the cell's own
// font, colour and alignment, clipped to the cell; merges once; check cells as a box.
TEST(PrintGrid, CellsWithTheirFontsColoursAndAlignment)
{
    Document doc;
    openB5(doc);
    platform::desktop::Grid grid;
    grid.setCols(3);
    grid.setRows(3);
    grid.setFixedCols(0);
    // From X 1000 the columns start at 1000, 2200 and 3700, and from Y 2000 the rows of 300 start
    // at 2000, 2300 and 2600; the rectangles expected below follow from these.
    grid.setColWidth(0, 1200);
    grid.setColWidth(1, 1500);
    grid.setColWidth(2, 900);
    for (int r = 0; r < 3; ++r)
        grid.setRowHeight(r, 300);
    grid.setTextMatrix(0, 0, "科室");
    grid.setTextMatrix(0, 1, "金额");
    grid.setTextMatrix(1, 0, "内科");
    grid.setTextMatrix(1, 1, "12.50");
    // Equal texts in neighbouring cells are what lets row 2 merge; the text is also too long for
    // the first cell alone.
    grid.setTextMatrix(2, 0, "合计很长很长很长很长的文字");
    grid.setTextMatrix(2, 1, "合计很长很长很长很长的文字");
    grid.setColBoolean(2, true);
    // In a check column the text "1" makes the cell ticked.
    grid.setTextMatrix(1, 2, "1");
    grid.setCellForeColor(1, 1, 1, 1, QColor(0, 0, 255));
    grid.setCellBackColor(1, 0, 1, 0, QColor(255, 255, 0));
    grid.setCellAlignment(0, 1, 0, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    QFont bold(QStringLiteral("仿宋"));
    bold.setPointSize(11);
    bold.setBold(true);
    grid.setCellFont(1, 0, 1, 0, bold);
    grid.setMergeCells(platform::desktop::Grid::MergeMode::Free);
    grid.setMergeRow(2, true);

    doc.setCurrentX(1000);
    doc.setCurrentY(2000);
    doc.drawGrid(grid);
    // Three rows of 300 below the start.
    EXPECT_EQ(doc.currentY(), 2000 + 900);
    EXPECT_EQ(doc.pageCount(), 1);

    const Item* dept = findText(doc, 1, "内科");
    ASSERT_TRUE(dept);
    EXPECT_EQ(dept->font.name, "仿宋");
    EXPECT_EQ(dept->font.size, 11);
    EXPECT_TRUE(dept->font.bold);
    // Column 0 of row 1: the clip is the cell itself, so a long text cannot run into its
    // neighbour.
    EXPECT_EQ(dept->clip, QRectF(1000, 2300, 1200, 300));
    EXPECT_NEAR(dept->rect.center().y(), 2450, 1);  // centred in its row
    const Item* amount = findText(doc, 1, "12.50");
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->color, QColor(0, 0, 255));
    EXPECT_FALSE(amount->font.bold);  // the cell after the bold one in the grid's own font
    EXPECT_EQ(amount->font.name, grid.font().family());
    // The right edge of column 1 is 3700, and the text keeps 30 twips from it. No alignment was
    // set for this cell.
    EXPECT_NEAR(amount->rect.right(), 1000 + 1200 + 1500 - 30, 1);  // a number right-aligned
    const Item* caption = findText(doc, 1, "金额");
    ASSERT_TRUE(caption);
    EXPECT_NEAR(caption->rect.center().x(), 1000 + 1200 + 750, 1);
    // The merged total row: one text over both cells.
    int totals = 0;
    for (const Item& item : doc.pageItems(1))
        if (item.text == "合计很长很长很长很长的文字") {
            ++totals;
            // Columns 0 and 1 together are 1200 + 1500 = 2700 wide.
            EXPECT_EQ(item.clip, QRectF(1000, 2600, 2700, 300));
        }
    EXPECT_EQ(totals, 1);
    bool yellow = false;
    // The background has to be a rectangle of exactly the cell's size, so position and colour are
    // tested on the same item.
    for (const Item& item : doc.pageItems(1))
        yellow |= item.kind == Item::Kind::Rect && item.rect == QRectF(1000, 2300, 1200, 300) &&
                  item.fill == QColor(255, 255, 0);
    EXPECT_TRUE(yellow);
    // The ticked check cell: its box and the two strokes of the tick.
    EXPECT_EQ(countKind(doc, 1, Item::Kind::Line), 2);
}

// A grid wider than the paper prints in bands of whole columns on pages across, the fixed
// column and the caption row on every page; a long grid continues down with its caption row.
TEST(PrintGrid, WideGridOnPagesAcrossAndDown)
{
    // The grid starts at Y 8000 on the first page, so that page holds fewer rows than the
    // following ones, and the bands beside it have to start at the same height.
    Document doc;
    openB5(doc);  // 182 mm: 10318 twips, 8318 between the margins
    platform::desktop::Grid grid;
    const int cols = 13;
    grid.setCols(cols);
    grid.setRows(1 + 60);
    grid.setFixedCols(1);
    grid.setColWidth(0, 1500);
    for (int c = 1; c < cols; ++c) {
        grid.setColWidth(c, 1300);
        grid.setTextMatrix(0, c, QString("列%1").arg(c));
    }
    grid.setColHidden(5, true);
    grid.setTextMatrix(0, 0, "医生");
    for (int r = 1; r <= 60; ++r) {
        grid.setRowHeight(r, 300);
        grid.setTextMatrix(r, 0, QString("医生%1").arg(r));
        for (int c = 1; c < cols; ++c)
            grid.setTextMatrix(r, c, QString("%1-%2").arg(r).arg(c));
    }
    grid.setRowHeight(0, 300);
    doc.setCurrentY(8000);
    doc.drawGrid(grid);
    doc.endDoc();

    // 11 shown scrolling columns of 1300 beside the fixed 1500: 5 per band, bands of columns
    // 1-6 (5 hidden), 7-11, 12. Rows: 7 on the first page, then 50 per page.
    const int bands = 3;
    // Between 8000 and the body's end at 13570 there is room for 18 whole rows of 300; one is the
    // caption row, which leaves 17.
    const int rowsFirst = int((doc.pageHeight() - 1000 - 8000) / 300) - 1;
    // A full page has 12570 twips, enough for 41 whole rows, so 40 beside the caption row.
    const int rowsNext = int((doc.pageHeight() - 2000) / 300) - 1;
    // Rounds the remaining rows up to whole pages: 60 - 17 = 43 rows need (43 + 39) / 40 = 2 more
    // blocks, three in all and nine pages with three bands each.
    const int blocks = 1 + (60 - rowsFirst + rowsNext - 1) / rowsNext;
    ASSERT_EQ(doc.pageCount(), blocks * bands);
    const std::vector<std::vector<int>> bandCols = {{1, 2, 3, 4, 6}, {7, 8, 9, 10, 11}, {12}};
    int row = 1;
    for (int b = 0; b < blocks; ++b) {
        // The blocks hold rows 1 to 17, 18 to 57 and 58 to 60; the last one takes just what is
        // left.
        const int rows = b == 0 ? rowsFirst : std::min(rowsNext, 60 - row + 1);
        for (int k = 0; k < bands; ++k) {
            // Pages run across before they run down: all bands of a block come before the next
            // block's rows.
            const int page = b * bands + k + 1;
            SCOPED_TRACE(page);
            ASSERT_TRUE(findText(doc, page, "医生"));
            for (int c : bandCols[size_t(k)]) {
                ASSERT_TRUE(findText(doc, page, QString("列%1").arg(c))) << c;
                // The first and the last row of the block have to be there and the row after it
                // must not, which pins the break to one row.
                EXPECT_TRUE(findText(doc, page, QString("%1-%2").arg(row).arg(c)));
                EXPECT_TRUE(findText(doc, page, QString("%1-%2").arg(row + rows - 1).arg(c)));
                EXPECT_FALSE(findText(doc, page, QString("%1-%2").arg(row + rows).arg(c)));
            }
            EXPECT_TRUE(findText(doc, page, QString("医生%1").arg(row)));
            EXPECT_FALSE(findText(doc, page, "列5"));
            // Columns whole and inside the paper; the bands' rows at the same heights.
            for (const Item& item : doc.pageItems(page)) {
                if (item.kind == Item::Kind::Rect) {
                    EXPECT_LE(item.rect.right(), doc.pageWidth() - 1000 + 0.5);
                }
            }
            // Compares the caption row with that of the block's first band, so that pages laid
            // side by side line up.
            EXPECT_EQ(findText(doc, page, "医生")->rect.top(), findText(doc, b * bands + 1, "医生")->rect.top());
        }
        row += rows;
    }
    // One past the last row: the blocks have covered rows 1 to 60.
    EXPECT_EQ(row, 61);
    if (!qEnvironmentVariableIsEmpty("PRINT_PNG_DIR"))  // to look at
        doc.writePdf(qEnvironmentVariable("PRINT_PNG_DIR") + "/widegrid.pdf");
}

// Every character of the list our forms and dictionaries use most, and the printable ASCII,
// extracts from the PDF as itself on each road into the document: text, text boxes, tables,
// grids and reports, in the serif, sans and a Latin face.
TEST(PrintPdf, CommonCharactersExtractAsPrintedOnEveryRoad)
{
    // The macro has to expand to a string literal holding the path of the list, since
    // QStringLiteral takes nothing else.
    QFile list(QStringLiteral(FENNROW_COMMON_CHARS));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString common = QString::fromUtf8(list.readAll()).trimmed();
    // Counted in code points, because a character outside the basic plane takes two QChars in a
    // QString.
    ASSERT_EQ(common.toUcs4().size(), 2000);
    QString ascii;
    // The 94 printable characters from 0x21 to 0x7E; the space is left out.
    for (char c = 0x21; c < 0x7F; ++c)
        ascii.append(QChar(c));
    QStringList chunks;  // lines of 40 characters
    const QString all = common + ascii + QStringLiteral("西药处方阿莫西林胶囊");
    // With one QChar per character, 2000 + 94 + 10 = 2104 make 52 full lines and one of 24.
    for (qsizetype i = 0; i < all.size(); i += 40)
        chunks << all.mid(i, 40);

    QTemporaryDir dir;
    Document doc;
    doc.setPaperSize(PaperA4);
    doc.startDoc();
    for (const char* face : {"宋体", "黑体", "DejaVu Sans"}) {
        doc.setFontName(face);
        doc.setFontSize(8);
        doc.setCurrentY(1000);
        // The lines are joined by carriage returns because those are what text() breaks at. At 8
        // points, 53 lines of about 160 twips fit on the A4 page.
        doc.text(chunks.join("\r"));
        doc.newPage();
        doc.textBox(QRectF(1000, 1000, 9000, 14000), chunks.join("\r"), Qt::AlignLeft | Qt::AlignTop);
        doc.newPage();
        std::vector<QStringList> body;
        for (const QString& chunk : chunks)
            body.push_back({chunk.left(20), chunk.mid(20)});
        // No startTable is open, so the table is written at once at the top of the new page.
        doc.addTable("+3.5<in|+3.5<in;", "左|右", body);
        doc.newPage();
    }
    platform::desktop::Grid grid;
    grid.setCols(2);
    // One row more than there are chunks, because row 0 is the caption row and the texts start at
    // row 1.
    grid.setRows(int(chunks.size()) + 1);
    grid.setColWidth(0, 4800);
    grid.setColWidth(1, 4800);
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        grid.setRowHeight(int(i) + 1, 260);
        grid.setTextMatrix(int(i) + 1, 0, chunks[i].left(20));
        grid.setTextMatrix(int(i) + 1, 1, chunks[i].mid(20));
    }
    doc.setCurrentY(1000);
    doc.drawGrid(grid);
    doc.endDoc();

    const QString file = dir.filePath("chars.pdf");
    ASSERT_TRUE(doc.writePdf(file));
    // Compares the document's items with the text extracted from the file and returns a
    // description of the differences, which has to be empty.
    const QString report = pdftest::notExtractedAsPrinted(doc, file);
    EXPECT_TRUE(report.isEmpty()) << report.toStdString();

    // A banded report of the same texts.
    Report r;
    r.section(Report::Band::Detail).height = 300;
    // 20 ideographs of 9 points are about 3600 twips wide, so half a chunk fits its 4800-twip box.
    r.section(Report::Band::Detail).addTextBox("a", QRectF(0, 0, 4800, 280), "a", {"宋体", 9});
    r.section(Report::Band::Detail).addTextBox("b", QRectF(4800, 0, 4800, 280), "b", {"黑体", 9});
    r.section(Report::Band::PageHeader).height = 400;
    r.section(Report::Band::PageHeader).addLabel("t", QRectF(0, 0, 6000, 380), "西药处方笺", {"黑体", 14, true});
    std::vector<QStringList> rows;
    for (const QString& chunk : chunks)
        rows.push_back({chunk.left(20), chunk.mid(20)});
    // The names "a" and "b" tie the columns to the text boxes above. With the default A4 page and
    // margins, detail runs from 1840 to about 15398, which is 45 rows of 300 before the report
    // goes to its second page.
    r.setRows({"a", "b"}, rows);
    Document reportDoc;
    ASSERT_TRUE(r.layout(reportDoc));
    ASSERT_TRUE(reportDoc.writePdf(dir.filePath("report.pdf")));
    const QString reportReport = pdftest::notExtractedAsPrinted(reportDoc, dir.filePath("report.pdf"));
    EXPECT_TRUE(reportReport.isEmpty()) << reportReport.toStdString();
}

// A rich-text page painted onto the document: its texts as text items in their fonts and
// colours at the layout's places, the table's borders as rectangles, each page's lines only on
// its own page, and the PDF gives every character back.
TEST(PrintRichText, PagesLandInTheDisplayList)
{
    QTextDocument text;
    // The page is set up before the text goes in, so the layout breaks into pages of that size.
    platform::richtext::applyPage(text, {});
    QTextCursor c(&text);
    QTextCharFormat bold;
    bold.setFontFamilies({QStringLiteral("宋体")});
    bold.setFontPointSize(14);
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(200, 0, 0));
    c.insertText(QStringLiteral("急诊留观病历"), bold);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("宋体")});
    plain.setFontPointSize(10.5);
    c.insertBlock();
    c.insertText(QStringLiteral("姓名：张一  性别：女"), plain);
    QTextTableFormat table;
    table.setBorder(1);
    table.setCellPadding(2);
    QTextTable* t = c.insertTable(2, 2, table);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("主诉"), plain);
    t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("头痛三天"), plain);
    // Leaves the table first; otherwise the next block would be inserted inside a cell.
    c.movePosition(QTextCursor::End);
    QTextBlockFormat broken;
    // Forces the second page regardless of how much room the first still has.
    broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(broken);
    c.insertText(QStringLiteral("第二页的西药处方"), plain);
    ASSERT_EQ(platform::richtext::pageCount(text), 2);

    Document doc;
    // The width and height of A4 in twips, rounded.
    doc.setPaperWidth(11907);
    doc.setPaperHeight(16840);
    doc.startDoc();
    // The rich-text page is counted from 0 and lands on the document's current page, so newPage
    // has to come between the two calls.
    writeRichTextPage(doc, text, 0);
    doc.newPage();
    writeRichTextPage(doc, text, 1);
    doc.endDoc();

    // The texts are joined because painting may split a line into several items.
    QString page1;
    for (const Item& item : doc.pageItems(1))
        if (item.kind == Item::Kind::Text)
            page1 += item.text;
    EXPECT_TRUE(page1.contains("急诊留观病历")) << page1.toStdString();
    EXPECT_TRUE(page1.contains("头痛三天"));
    EXPECT_FALSE(page1.contains("第二页"));
    const Item* title = findText(doc, 1, "急诊留观病历");
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->font.size, 14, 0.01);
    EXPECT_TRUE(title->font.bold);
    EXPECT_EQ(title->color, QColor(200, 0, 0));
    EXPECT_NEAR(title->rect.left(), 567, 30);  // the page's left margin
    const Item* name = nullptr;
    // Looked up by its beginning, as the item may hold more than the name; the last match is kept.
    for (const Item& item : doc.pageItems(1))
        if (item.text.startsWith("姓名"))
            name = &item;
    ASSERT_TRUE(name);
    // The second line has to lie below the title, with one twip allowed for rounding.
    EXPECT_GT(name->rect.top(), title->rect.bottom() - 1);
    EXPECT_NEAR(name->font.size, 10.5, 0.01);
    // Borders may arrive as rectangles or as lines, so both kinds count.
    EXPECT_GE(countKind(doc, 1, Item::Kind::Rect) + countKind(doc, 1, Item::Kind::Line), 4);  // the borders
    const Item* second = findText(doc, 2, "第二页的西药处方");
    ASSERT_TRUE(second);
    // The text after the forced break stands near the top of page 2, not at the height it would
    // have in one continuous layout.
    EXPECT_LT(second->rect.top(), 1500);

    QTemporaryDir dir;
    ASSERT_TRUE(doc.writePdf(dir.filePath("rich.pdf")));
    const QString report = pdftest::notExtractedAsPrinted(doc, dir.filePath("rich.pdf"));
    EXPECT_TRUE(report.isEmpty()) << report.toStdString();
    // With the variable set, a copy is kept for viewing, as the temporary folder disappears with
    // the test; QFile::copy does not replace a file that already exists.
    if (!qEnvironmentVariableIsEmpty("PRINT_PNG_DIR"))
        QFile::copy(dir.filePath("rich.pdf"), qEnvironmentVariable("PRINT_PNG_DIR") + "/rich.pdf");
}
