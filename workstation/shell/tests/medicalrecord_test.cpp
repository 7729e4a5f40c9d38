/*
 * Prints a fixed patient record and checks the page as the preview shows it. PrintMedicalRecord
 * opens a modal preview; the session's answer copies the laid-out items and page data out of it,
 * and the tests then compare texts and positions. The first test covers the whole page and a PDF
 * written from it, the second only the treatment text, which is the one part of the record that
 * varies. Expected positions are computed from measured line heights and text widths, so they
 * follow the font in use.
 */
#include "workstation/shell/medicalrecordprint.h"

#include "platform/printing/document.h"
#include "platform/seams/testsession.h"
#include "platform/testing/testenv.h"
#include "workstation/shell/frmprintpre.h"

#include <QPdfDocument>
#include <gtest/gtest.h>

namespace {

using platform::printing::Item;
namespace seams = platform::seams;

// A copy of what the tests need from the preview's document, which they can reach only while the
// dialog is open. If no preview appears the defaults stay: no items and 0 pages.
struct Shown {
    std::vector<Item> items;
    int pages = 0;
    double pageWidth = 0;
    QSizeF paper;
    bool pdf = false;
};

// Prints a record and captures the preview as it is shown.
Shown printRecord(seams::TestSession& session, const QString& treatment, const QString& pdfPath = {})
{
    Shown shown;
    // Registered before the print call, which doesn't return until the preview has been answered.
    session.answerModal([&](QDialog* d) {
        auto* pre = qobject_cast<frmPrintPre*>(d);
        EXPECT_TRUE(pre);
        // EXPECT_TRUE only records the failure and carries on, so the null pointer needs its own
        // way out.
        if (!pre)
            return 0;
        EXPECT_TRUE(pre->NoFooter);
        auto& doc = pre->vsPrint();
        shown.items = doc.allItems();
        shown.pages = doc.pageCount();
        shown.pageWidth = doc.pageWidth();
        shown.paper = doc.paperSizeMillimetres();
        // The PDF has to be written here, while the preview and its document exist.
        if (!pdfPath.isEmpty())
            shown.pdf = doc.writePdf(pdfPath);
        return 0;
    });
    // The examination and the Chinese diagnosis carry blanks that must be gone on paper, and the
    // third diagnosis is empty.
    glbPublic::PrintMedicalRecord(QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("45岁"),
                                  QStringLiteral("M0001"), QDateTime(QDate(2026, 3, 5), QTime(9, 30)),
                                  QStringLiteral("腰痛三天"), QStringLiteral("既往体健"), QStringLiteral("  腰部压痛  "),
                                  QStringLiteral("腰肌劳损"), QStringLiteral("高血压"), QString(), treatment,
                                  QStringLiteral(" 腰痛病 "), 0);
    return shown;
}

// Returns the first text item that matches exactly, blanks included, or null. The pointer refers
// into s.items, so it is valid only as long as s.
const Item* find(const Shown& s, const QString& text)
{
    for (const Item& i : s.items)
        if (i.kind == Item::Kind::Text && i.text == text)
            return &i;
    return nullptr;
}

TEST(PrintMedicalRecord, LaysTheRecordOutOnB5AtItsPositions)
{
    seams::TestSession session;
    const QString pdfPath = platform::testing::homeDir() + QStringLiteral("/record.pdf");
    const Shown s = printRecord(session, QStringLiteral("理疗"), pdfPath);
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(s.pages, 1);
    EXPECT_EQ(s.paper, QSizeF(182, 257));

    const double lh = platform::printing::lineHeight({QStringLiteral("宋体"), 10});
    // Below the heading line come a gap of 20, the two rules 30 apart and a gap of 80. With a line
    // height of 200 that gives 1000 + 200 + 130 = 1330.
    const double line1 = 1000, line2 = line1 + lh + 20 + 30 + 80;
    struct Expect {
        const char16_t* text;
        double x, y;
    };
    // Each section takes a label line, its text one line lower and 500 more to the next label.
    // With line2 = 1330 and a line height of 200, y0 is 1330 + 600 + 1500 = 3430.
    const double y0 = line2 + 3 * lh + 1500;  // below the examination's line, + 500
    // From y0 on the diagnoses advance by a fixed 300, whatever the line height, and the empty
    // third one still prints its number. The first diagnosis starts where its label ends, hence
    // the measured width. The doctor's line has a fixed place at 6500.
    const Expect expected[] = {
        {u"姓名:张三", 600, line1},
        {u"性别:男", 2700, line1},
        {u"年龄:45岁", 3700, line1},
        {u"病历号:M0001", 4700, line1},
        {u"就诊日期:2026-03-05", 6700, line1},
        {u"【主诉】", 500, line2},
        {u"腰痛三天", 1200, line2 + lh},
        {u"【简要病史】", 500, line2 + lh + 500},
        {u"既往体健", 1200, line2 + lh + 500 + lh},
        {u"【体检】", 500, line2 + 2 * lh + 1000},
        {u"腰部压痛", 1200, line2 + 3 * lh + 1000},
        {u"【处理意见】", 5000, y0},
        {u"【诊断】 ： 1、", 500, y0},
        {u"腰肌劳损", 500 + platform::printing::textWidth(QStringLiteral("【诊断】 ： 1、"), {QStringLiteral("宋体"), 10}), y0},
        {u" 理疗", 5000, y0 + lh},
        {u"            2、高血压", 500, y0 + 300},
        {u"            3、", 500, y0 + 600},
        {u"【中医诊断】腰痛病", 500, y0 + 900},
        {u" 医师：", 5000, 6500},
    };
    for (const Expect& e : expected) {
        const Item* item = find(s, QString::fromUtf16(e.text));
        ASSERT_TRUE(item) << QString::fromUtf16(e.text).toStdString();
        EXPECT_EQ(item->page, 1);
        EXPECT_NEAR(item->rect.left(), e.x, 0.5) << QString::fromUtf16(e.text).toStdString();
        EXPECT_NEAR(item->rect.top(), e.y, 0.5) << QString::fromUtf16(e.text).toStdString();
    }
    EXPECT_EQ(find(s, QStringLiteral(" 医师："))->font.size, 11);
    EXPECT_EQ(find(s, QStringLiteral("姓名:张三"))->font.name, QStringLiteral("宋体"));
    EXPECT_FALSE(find(s, QStringLiteral("姓名:张三"))->font.bold);

    // the double rule across the page between the margins
    std::vector<const Item*> rules;
    for (const Item& i : s.items)
        if (i.kind == Item::Kind::Line)
            rules.push_back(&i);
    ASSERT_GE(rules.size(), 2u);
    // A rule counts only if both ends lie at the same height and it runs from 500 to 500 short of
    // the page width.
    const auto isRule = [&](const Item* i, double y) {
        return qAbs(i->line.y1() - y) < 0.5 && qAbs(i->line.y2() - y) < 0.5 && qAbs(i->line.x1() - 500) < 0.5 &&
               qAbs(i->line.x2() - (s.pageWidth - 500)) < 0.5;
    };
    const double r1 = line1 + lh + 20;
    EXPECT_TRUE(std::any_of(rules.begin(), rules.end(), [&](const Item* i) { return isRule(i, r1); }));
    EXPECT_TRUE(std::any_of(rules.begin(), rules.end(), [&](const Item* i) { return isRule(i, r1 + 30); }));

    // the preview's header line and page number, no footer
    bool header = false, pageNo = false, footer = false;
    for (const Item& i : s.items) {
        header |= i.text.contains(QStringLiteral("病 史 录"));
        pageNo |= i.text.contains(QStringLiteral("第1/1页"));
        footer |= i.text.startsWith(QStringLiteral("打印:"));
    }
    EXPECT_TRUE(header);
    EXPECT_TRUE(pageNo);
    EXPECT_FALSE(footer);

    ASSERT_TRUE(s.pdf);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(pdfPath), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 1);
    // Millimetres to points at 72 to the inch: 182 mm is about 515.9 points and 257 mm about
    // 728.5.
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 182 / 25.4 * 72, 1);
    EXPECT_NEAR(pdf.pagePointSize(0).height(), 257 / 25.4 * 72, 1);
    // Reading the text back shows that the PDF holds real characters and not just drawn shapes.
    const QString text = pdf.getAllText(0).text();
    for (const char16_t* t : {u"病 史 录", u"姓名:张三", u"【中医诊断】腰痛病", u"医师："})
        EXPECT_TRUE(text.contains(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();
}

// Line breaks and outer blanks are removed before the text is split. Exactly 24 characters stay on
// one line; with 30 the last 6 go to a second line, indented by two blanks instead of one. An
// empty opinion still prints a line of one blank.
TEST(PrintMedicalRecord, TheTreatmentOpinionSplitsAfter24Characters)
{
    const double lh = platform::printing::lineHeight({QStringLiteral("宋体"), 10});
    const QString t24 = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四");
    struct Case {
        QString input;
        QString first;
        QString second;  // empty: no second line
    };
    const Case cases[] = {
        {QString(), QStringLiteral(" "), QString()},
        {t24, u' ' + t24, QString()},
        {t24 + QStringLiteral("甲乙丙丁戊己"), u' ' + t24, QStringLiteral("  甲乙丙丁戊己")},
        {QStringLiteral("  先理疗\r\n再复查\r\n"), QStringLiteral(" 先理疗再复查"), QString()},
    };
    for (const Case& c : cases) {
        seams::TestSession session;
        const Shown s = printRecord(session, c.input);
        const Item* label = find(s, QStringLiteral("【处理意见】"));
        ASSERT_TRUE(label);
        // Positions are taken relative to the label, so this test doesn't repeat the layout above
        // it.
        const double y0 = label->rect.top();
        const Item* first = find(s, c.first);
        ASSERT_TRUE(first) << c.first.toStdString();
        EXPECT_NEAR(first->rect.left(), 5000, 0.5);
        EXPECT_NEAR(first->rect.top(), y0 + lh, 0.5);
        // Counts the texts in the opinion's column, to prove that no extra line was printed. The
        // doctor's line starts at the same x and is left out.
        int atOpinion = 0;
        for (const Item& i : s.items)
            atOpinion += i.kind == Item::Kind::Text && qAbs(i.rect.left() - 5000) < 0.5 && i.text != QStringLiteral(" 医师：");
        if (c.second.isEmpty()) {
            EXPECT_EQ(atOpinion, 2) << c.input.toStdString();  // the label and the first line
        } else {
            const Item* second = find(s, c.second);
            ASSERT_TRUE(second);
            EXPECT_NEAR(second->rect.left(), 5000, 0.5);
            // The second line lies 300 below the first, the same step as between the diagnoses on
            // the left.
            EXPECT_NEAR(second->rect.top(), y0 + 300 + lh, 0.5);
            EXPECT_EQ(atOpinion, 3);
        }
    }
}

}  // namespace
