// The RTF road of the document forms against Qt's own HTML road for the same content: a
// 40-page document with a table on every page and 300 fields, saved and loaded again.
// Goal: RTF save plus load takes at most 1.5 times as long as toHtml plus setHtml (medians of
// interleaved rounds).
#include "bench/benchutil.h"
#include "platform/richtext/fields.h"
#include "platform/richtext/page.h"
#include "platform/richtext/rtf.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// Builds one document in memory and times two round trips of it, RTF through the platform's own
// writer and reader and HTML through Qt's. Both only read the shared document and load into a new
// one each round, so no round adds to the next. The ratio of the two times is then reported
// against the goal.
constexpr int kPages = 40;
constexpr int kFields = 300;
constexpr double kGoal = 1.5;

void build(QTextDocument& doc)
{
    namespace rich = platform::richtext;
    rich::applyPage(doc, {});
    QTextCursor c(&doc);
    QTextBlockFormat broken;
    broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    int fields = 0;
    for (int page = 0; page < kPages; ++page) {
        if (page > 0)
            c.insertBlock(broken);
        c.insertText(QStringLiteral("第%1页 急诊留观病历 患者情况记录").arg(page + 1));
        for (int line = 0; line < 12; ++line) {
            // A fresh format is needed: insertBlock() without one would copy the page break of the
            // heading's block and put each line on a page of its own.
            c.insertBlock(QTextBlockFormat());
            c.insertText(QStringLiteral("第%1行：体温、脉搏、呼吸、血压均在正常范围，继续观察。Text %2 ").arg(line).arg(page));
            // Two lines of every three take a field, 8 a page. Pages 0 to 36 hold 296, page 37 the
            // last 4, and pages 38 and 39 none.
            if (fields < kFields && line % 3 != 2) {
                rich::insertField(c, {0, rich::WordFieldType, QStringLiteral("MERGEFIELD\t姓名\t\\* MERGEFORMAT"), {},
                                      16, QStringLiteral("张三")});
                ++fields;
            }
        }
        c.insertBlock();
        QTextTable* t = c.insertTable(5, 4);
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 4; ++col)
                t->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("项目%1-%2").arg(r).arg(col));
        // insertTable leaves the cursor in the first cell; without the move to the end the next
        // page would be built inside the table.
        c.movePosition(QTextCursor::End);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchutil::offscreenUnlessGiven();
    QGuiApplication app(argc, argv);
    QTextDocument doc;
    build(doc);
    std::printf("fields: %d, pages: %d\n", int(platform::richtext::fields(doc).size()), platform::richtext::pageCount(doc));
    // The loaded document is also destroyed within the measured time, on both sides.
    const auto t = benchutil::interleaved({[&] {
                                               const QByteArray bytes = platform::richtext::writeRtf(doc);
                                               QTextDocument back;
                                               platform::richtext::readRtf(bytes, back);
                                               benchmark::DoNotOptimize(back.characterCount());
                                           },
                                           [&] {
                                               const QString text = doc.toHtml();
                                               QTextDocument back;
                                               back.setHtml(text);
                                               benchmark::DoNotOptimize(back.characterCount());
                                           }});
    const double rtf = t[0], html = t[1];
    benchutil::reportRatio("RTF save and load against HTML", rtf, html, kGoal);
    return 0;
}
