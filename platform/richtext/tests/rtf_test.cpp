// RTF: our own files read back as written (text, GBK and beyond, looks, paragraphs, tables,
// page, fields), files of other editors (charsets, \uc, \bin, kept groups, Word fields) and
// broken files.
#include "platform/richtext/fields.h"
#include "platform/richtext/page.h"
#include "platform/richtext/rtf.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

using namespace platform::richtext;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Writes doc and reads the result into back, which the caller owns. A failed read is reported with
// the reader's message but does not stop the test, so the later comparisons still show what was
// lost.
QTextDocument* roundTrip(const QTextDocument& doc, QTextDocument& back)
{
    const ReadResult r = readRtf(writeRtf(doc), back);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return &back;
}

TEST(Rtf, OwnTextLooksAndParagraphsComeBack)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({QStringLiteral("黑体")});
    bold.setFontPointSize(16);
    bold.setForeground(QColor(200, 10, 20));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(QStringLiteral("门诊体检表"), bold);
    QTextBlockFormat indented;
    indented.setLeftMargin(28.35);
    indented.setTextIndent(14);
    c.insertBlock(indented);
    QTextCharFormat plain;
    plain.setFontPointSize(10.5);
    // One line for the different paths of escapeText: plain ASCII, escaped braces and backslash, a
    // tab, GBK characters and characters stored as surrogate pairs.
    c.insertText(QStringLiteral("ASCII {braces} \\ tab\there 𠀀😀 €"), plain);
    QTextBlockFormat broken;
    broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(broken);
    c.insertText(QStringLiteral("第二页"), plain);

    const QByteArray rtf = writeRtf(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    EXPECT_TRUE(rtf.contains("\\fcharset134"));
    EXPECT_TRUE(rtf.contains("\\'c3\\'c5"));  // 门 in GBK
    EXPECT_TRUE(rtf.contains("\\u-10176?"));  // beyond GBK
    for (char ch : rtf)
        EXPECT_LT(uchar(ch), 0x80) << "7-bit file";

    QTextDocument back;
    roundTrip(doc, back);
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    ASSERT_EQ(back.blockCount(), 3);
    const QTextBlock first = back.begin();
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat f = first.begin().fragment().charFormat();
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), u"黑体");
    EXPECT_EQ(f.fontPointSize(), 16);
    EXPECT_EQ(f.foreground().color(), QColor(200, 10, 20));
    const QTextBlock second = first.next();
    // The file holds whole twips, so a length may move by a fraction of 0.05 points on its way
    // through it.
    EXPECT_NEAR(second.blockFormat().leftMargin(), 28.35, 0.05);
    EXPECT_NEAR(second.blockFormat().textIndent(), 14, 0.05);
    // Font sizes are stored in half points, which 10.5 fits exactly as \fs21, so no tolerance is
    // needed.
    EXPECT_EQ(second.begin().fragment().charFormat().fontPointSize(), 10.5);
    EXPECT_TRUE(second.next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    // Written again, the file is the same.
    EXPECT_EQ(writeRtf(back), rtf);
}

TEST(Rtf, FieldsKeepIdTypeCodeDataAndEditAttribute)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("患者："));
    // Tabs divide the parts of the code. The argument of \b contains a blank of its own, which
    // must not be taken for a new part.
    insertField(c, {5, 7, QStringLiteral("MERGEFIELD\t姓名\t\\b 患者 甲\t\\* MERGEFORMAT"), {}, 16,
                    QStringLiteral("张三")});
    c.insertText(QStringLiteral("，编号："));
    // An emptied field has no visible text, yet its id and data must still reach the file.
    insertField(c, {9, 0, {}, QStringLiteral("编号"), 0, QString()});  // emptied
    const QByteArray rtf = writeRtf(doc);
    // Two layers show here: the argument with the blank is quoted for Word, and every backslash of
    // the code is then doubled for RTF. "MERGEFORMAT" has no blank and stays without quotes.
    EXPECT_TRUE(rtf.contains("{\\*\\fldinst MERGEFIELD \\'d0\\'d5\\'c3\\'fb \\\\b \"\\'bb\\'bc\\'d5\\'df \\'bc\\'d7\" "
                             "\\\\* MERGEFORMAT}"))
        << rtf.constData();
    QTextDocument back;
    roundTrip(doc, back);
    const auto fs = fields(back);
    ASSERT_EQ(fs.size(), 2);
    EXPECT_EQ(fs[0].id, 5);
    EXPECT_EQ(fs[0].type, 7);
    EXPECT_EQ(fs[0].code, u"MERGEFIELD\t姓名\t\\b 患者 甲\t\\* MERGEFORMAT");
    EXPECT_EQ(fs[0].edit, 16);
    EXPECT_EQ(fs[0].text, u"张三");
    EXPECT_EQ(fs[1].id, 9);
    EXPECT_EQ(fs[1].data, u"编号");
    EXPECT_EQ(fs[1].text, QString());
    // The emptied field is still held by its placeholder character, which has to be removed before
    // the visible text can be compared.
    EXPECT_EQ(back.toPlainText().remove(FieldPlaceholder), u"患者：张三，编号：");
}

TEST(Rtf, WordFieldCodesAndTheirParts)
{
    // Each pair must convert in both directions. The rows cover a name with a blank, a switch
    // without argument, switches with one, and quotes that belong to the argument itself and so
    // are escaped rather than dropped.
    const struct {
        QString tabbed, word;
    } cases[] = {
        {"MERGEFIELD\t姓名", "MERGEFIELD 姓名"},
        {"MERGEFIELD\t病人 姓名\t\\m", "MERGEFIELD \"病人 姓名\" \\m"},
        {"MERGEFIELD\t年龄\t\\f 岁\t\\b 年龄：\t\\* Upper", "MERGEFIELD 年龄 \\f 岁 \\b 年龄： \\* Upper"},
        {"MERGEFIELD\t名\t\\b 说\"好\"", "MERGEFIELD 名 \\b \"说\\\"好\\\"\""},
        {"PRINTDATE\t\\@ \"yyyy-MM-dd\"", "PRINTDATE \\@ \"\\\"yyyy-MM-dd\\\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wordFieldCode(c.tabbed), c.word);
        EXPECT_EQ(tabbedFieldParts(c.word), c.tabbed);
    }
    // As other editors write it.
    EXPECT_EQ(tabbedFieldParts(QStringLiteral(" MERGEFIELD  姓名 \\b \"患者\"  \\* MERGEFORMAT ")),
              u"MERGEFIELD\t姓名\t\\b 患者\t\\* MERGEFORMAT");
}

TEST(Rtf, ForeignFilesCharsetsUnicodeAndWordFields)
{
    // The two fonts carry different charsets, so the same kind of \' byte is read by the current
    // font: \'e9 is é under \f0, while under \f1 two bytes make one GBK character.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset134 "
                     "\\'cb\\'ce\\'cc\\'e5;}}{\\colortbl ;\\red0\\green0\\blue255;}"
                     "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440"
                     "\\pard\\f0\\fs20 caf\\'e9 \\f1 ";
    rtf += "\\'d6\\'d0\\'ce\\'c4";  // 中文
    rtf += "\\uc2\\u8364\\'80\\'80\\uc1\\u26085?\\par "
           "\\pard\\qr\\cf1\\b {\\field{\\*\\fldinst { MERGEFIELD  \\'d0\\'d5\\'c3\\'fb }}{\\fldrslt {\\'d0\\'d5\\'c3\\'fb}}}"
           " {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}"
           " {\\field{\\*\\fldinst PRINTDATE \\\\@ \"yyyy\"}{\\fldrslt 2026}}"
           "{\\*\\unknownthing dropped}{\\pict\\wmetafile8\\bin4 ab{}}{}\\par}";
    QTextDocument doc;
    const ReadResult r = readRtf(rtf, doc);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    const QStringList lines = doc.toPlainText().split(u'\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], u"café 中文€日");
    const auto fs = fields(doc);
    // Three Word fields stand in the file, but PAGE is not imported as a field.
    ASSERT_EQ(fs.size(), 2);
    EXPECT_EQ(fs[0].type, 7);
    EXPECT_EQ(fs[0].code, u"MERGEFIELD\t姓名");
    // The quotes around yyyy only delimit the argument, so they are gone once it is joined to its
    // switch.
    EXPECT_EQ(fs[1].code, u"PRINTDATE\t\\@ yyyy");
    EXPECT_EQ(fields(doc)[0].text, u"姓名");
    // Word's fields carry no id, so the reader has to give each one its own.
    EXPECT_NE(fs[0].id, fs[1].id);
    const QTextBlock second = doc.begin().next();
    EXPECT_EQ(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Entry 0 of the colour table is the empty one before the first semicolon, so \cf1 is the
    // blue.
    EXPECT_EQ(second.begin().fragment().charFormat().foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(pageOf(doc).marginLeft, 1800);
    EXPECT_EQ(pageOf(doc).height, 16838);

    // With the import switched off, the results of all three fields stay as ordinary text and no
    // field is made.
    ReadOptions noImport;
    noImport.importWordFields = false;
    QTextDocument plain;
    readRtf(rtf, plain, noImport);
    EXPECT_TRUE(fields(plain).isEmpty());
    EXPECT_TRUE(plain.toPlainText().contains(u"姓名 3 2026"));
}

TEST(Rtf, GroupsThatCannotBeShownAreWrittenBackUnchanged)
{
    const QByteArray drawing = "{\\*\\do\\dobxcolumn\\dobypara\\dodhgt8192\\dpline\\dpptx0\\dppty0}";
    // The three bytes after \bin3 are "{}x", braces included. The end of the group is found only
    // if they are counted and not parsed.
    const QByteArray metafile = "{\\pict\\wmetafile8\\picw100\\pich100 0100090000035a00\\bin3 {}x}";
    const QByteArray object = "{\\object\\objemb{\\*\\objclass Paint.Picture}{\\*\\objdata 0105}}";
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\pard before " + drawing +
                           " mid " + metafile + object + " after\\par}";
    QTextDocument doc;
    ASSERT_TRUE(readRtf(rtf, doc).ok);
    // Each kept group is held in the text by one character, also where two groups adjoin.
    EXPECT_EQ(doc.toPlainText().count(QChar::ObjectReplacementCharacter), 3);
    const QByteArray again = writeRtf(doc);
    // The groups must come back byte for byte, as writeRun copies the stored bytes without
    // escaping them.
    EXPECT_TRUE(again.contains(drawing));
    EXPECT_TRUE(again.contains(metafile));
    EXPECT_TRUE(again.contains(object));
    QTextDocument twice;
    ASSERT_TRUE(readRtf(again, twice).ok);
    // Compared with the first output and not with the source, whose header and paragraph words
    // differ from what the writer puts out.
    EXPECT_EQ(writeRtf(twice), again);
}

TEST(Rtf, PngAndJpegPicturesAreShownAndWrittenAsPng)
{
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("red")), red);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("图："));
    QTextImageFormat f;
    f.setName(QStringLiteral("red"));
    // Shown smaller than its 40 by 20 pixels, so that the pixel size and the shown size can be
    // told apart in the file.
    f.setWidth(30);
    f.setHeight(15);
    c.insertImage(f);
    const QByteArray rtf = writeRtf(doc);
    // 30 points times 20 give \picwgoal600 and 15 points give \pichgoal300, while \picw40 and
    // \pich20 are pixels.
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw40\\pich20\\picwgoal600\\pichgoal300"));

    QImage blue(16, 8, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "JPEG");
    // Cutting the last character removes the brace that closes the file, so the new groups land
    // inside it; the final brace of the added text closes it again. The same picture is offered
    // twice, as JPEG and as metafile.
    const QByteArray foreign = rtf.left(rtf.size() - 1) + "{\\*\\shppict{\\pict{\\*\\picprop}\\jpegblip\\picwgoal240 " +
                               jpeg.toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}}";
    QTextDocument back;
    ASSERT_TRUE(readRtf(foreign, back).ok);
    QList<QTextImageFormat> images;
    // Collects the pictures in document order, the PNG written by the writer first and the JPEG
    // after it.
    for (QTextBlock b = back.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images << it.fragment().charFormat().toImageFormat();
    ASSERT_EQ(images.size(), 2);
    EXPECT_DOUBLE_EQ(images[0].width(), 30);
    // 240 twips divided by 20 give 12 points.
    EXPECT_DOUBLE_EQ(images[1].width(), 12);
    const QImage shown = back.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    EXPECT_EQ(shown.size(), QSize(40, 20));
    // PNG keeps colours exactly, so a pixel can be compared; for the JPEG below only the size is
    // checked.
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(255, 0, 0));
    const QImage second = back.resource(QTextDocument::ImageResource, QUrl(images[1].name())).value<QImage>();
    EXPECT_EQ(second.size(), QSize(16, 8));
    EXPECT_EQ(back.toPlainText().count(QChar::ObjectReplacementCharacter), 2);  // the metafile alternative is not shown
}

TEST(Rtf, TablesComeBackCellByCell)
{
    QTextDocument doc;
    // The cell edges in the file are worked out from the page width and margins, so the page is
    // set before anything is written.
    applyPage(doc, {});
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("表前"));
    QTextTable* t = c.insertTable(2, 3);
    const char* cells[2][3] = {{"项目", "结果", "单位"}, {"血压", "120/80", "mmHg"}};
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 3; ++col)
            t->cellAt(r, col).firstCursorPosition().insertText(QString::fromUtf8(cells[r][col]));
    // After insertTable the cursor stands inside the table; moving to the end puts the next text
    // behind it.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("表后"));

    QTextDocument back;
    roundTrip(doc, back);
    QTextTable* bt = nullptr;
    for (QTextFrame* f : back.rootFrame()->childFrames())
        bt = qobject_cast<QTextTable*>(f);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(bt->rows(), 2);
    ASSERT_EQ(bt->columns(), 3);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 3; ++col) {
            // Selecting from the first to the last position of the cell reads its text alone,
            // without its neighbours.
            QTextCursor a = bt->cellAt(r, col).firstCursorPosition();
            a.setPosition(bt->cellAt(r, col).lastCursorPosition().position(), QTextCursor::KeepAnchor);
            EXPECT_EQ(a.selectedText(), QString::fromUtf8(cells[r][col])) << r << col;
        }
    EXPECT_TRUE(back.toPlainText().startsWith(u"表前"));
    EXPECT_TRUE(back.toPlainText().endsWith(u"表后"));
    // Compared as std::string so that a difference is printed as readable text.
    EXPECT_EQ(writeRtf(back).toStdString(), writeRtf(doc).toStdString());
}

TEST(Rtf, BrokenFilesOpenWhatTheyCan)
{
    QTextDocument doc;
    // Without an RTF header there is nothing to open, and the result must say so with a message.
    const ReadResult notRtf = readRtf("plain text", doc);
    EXPECT_FALSE(notRtf.ok);
    EXPECT_FALSE(notRtf.message.isEmpty());

    QTextDocument full;
    QTextCursor c(&full);
    // Fifty paragraphs make the body far longer than the header, so the cuts at a third and at
    // half fall among text and fields.
    for (int i = 0; i < 50; ++i) {
        c.insertText(QStringLiteral("第%1段 text").arg(i));
        insertField(c, {0, 7, QStringLiteral("MERGEFIELD\t姓名"), {}, 0, QStringLiteral("张三")});
        c.insertBlock();
    }
    const QByteArray rtf = writeRtf(full);
    // The first cut ends inside the header, the last one drops nothing but the closing brace. Even
    // that must be reported as an incomplete file.
    for (qsizetype cut : {qsizetype(10), rtf.size() / 3, rtf.size() / 2, rtf.size() - 1}) {
        QTextDocument part;
        const ReadResult r = readRtf(rtf.left(cut), part);
        EXPECT_FALSE(r.ok) << cut;
        EXPECT_FALSE(r.message.isEmpty());
        // A cut file may lose text but must not gain any, for instance from half a control word
        // read as text.
        EXPECT_LE(part.toPlainText().size(), full.toPlainText().size());
    }
    QTextDocument half;
    readRtf(rtf.left(rtf.size() / 2), half);
    // Although the read reports a failure, the text before the cut must be in the document,
    // including the result of the first field.
    EXPECT_TRUE(half.toPlainText().startsWith(u"第0段 text张三"));
}

TEST(Rtf, PagesOfADocument)
{
    QTextDocument doc;
    applyPage(doc, {});
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("一"));
    EXPECT_EQ(pageCount(doc), 1);
    QTextBlockFormat broken;
    broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(broken);
    c.insertText(QStringLiteral("二"));
    c.insertBlock(broken);
    c.insertText(QStringLiteral("三"));
    // Two paragraphs ask for a page break before them, which makes three pages out of three very
    // short lines.
    EXPECT_EQ(pageCount(doc), 3);
    const PageSetup p = pageOf(doc);
    EXPECT_DOUBLE_EQ(p.height, 16839.9);
    EXPECT_DOUBLE_EQ(p.marginTop, 283.5);
    QTextDocument back;
    roundTrip(doc, back);
    EXPECT_EQ(pageCount(back), 3);
    // The file carries only whole twips, \paperh16840 here, and yet the exact page height is
    // expected back.
    EXPECT_DOUBLE_EQ(pageOf(back).height, 16839.9);
    EXPECT_DOUBLE_EQ(pageOf(back).marginTop, 283.5);

    QImage page(595, 842, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without this fill the search for ink below could
    // succeed by chance.
    page.fill(Qt::white);
    QPainter painter(&page);
    drawPage(doc, 1, painter, QRectF(0, 0, 595, 842));
    // Painting must be finished before the pixels of the image are read.
    painter.end();
    // Fonts differ between machines, so the test asks only for some pixel that is not white in the
    // top left corner, where the text starts.
    bool inked = false;
    for (int y = 0; y < 200 && !inked; ++y)
        for (int x = 0; x < 200 && !inked; ++x)
            inked = page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked);
}

}  // namespace

namespace {

// The looks of the character at a position of a read document.
QTextCharFormat charAt(QTextDocument& doc, int position)
{
    QTextCursor c(&doc);
    // A cursor without a selection reports the format of the character before it, hence the one
    // added to reach the character at the position itself.
    c.setPosition(position + 1);
    return c.charFormat();
}

}  // namespace

// Other editors' control words, each read as it stands: the special characters, the looks
// switched on and off, a paragraph's spacing, the groups that are not shown, the numbers
// (signs, leading zeros, one too large to be a number reads as 0) and words we do not know.
TEST(Rtf, ForeignControlWordsAndTheirNumbers)
{
    struct Case {
        const char* what;
        const char* rtf;
        const char* text;
        // Left null where comparing the text is enough.
        std::function<void(QTextDocument&)> check;
    } cases[] = {
        {"special characters", "{\\rtf1 a\\emdash b\\endash c\\lquote d\\rquote e\\ldblquote f\\rdblquote g\\bullet h\\tab i\\line j}",
         "a—b–c‘d’e“f”g•h\ti\nj", nullptr},  // the line break shows as a new line
        {"looks on and off", "{\\rtf1 \\b B\\b0 \\i I\\i0 \\ul U\\ulnone N\\strike S\\strike0 P}", "BIUNSP",
         [](QTextDocument& d) {
             // The positions follow the text BIUNSP, one letter per state. The blanks after the
             // control words are delimiters and take up no position.
             EXPECT_EQ(charAt(d, 0).fontWeight(), QFont::Bold);
             EXPECT_NE(charAt(d, 1).fontWeight(), QFont::Bold);
             EXPECT_TRUE(charAt(d, 1).fontItalic());
             EXPECT_TRUE(charAt(d, 2).fontUnderline());
             EXPECT_FALSE(charAt(d, 3).fontUnderline());
             EXPECT_TRUE(charAt(d, 4).fontStrikeOut());
             EXPECT_FALSE(charAt(d, 5).fontStrikeOut());
         }},
        {"a paragraph's spacing", "{\\rtf1 \\pard\\qj\\li200\\ri400\\fi-100\\sb60\\sa120 x\\par}", "x\n",
         [](QTextDocument& d) {
             const QTextBlockFormat b = d.begin().blockFormat();
             EXPECT_EQ(b.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
             // The file counts in twips, the document in points: \li200 is 10, \ri400 is 20,
             // \fi-100 is -5, \sb60 is 3 and \sa120 is 6.
             EXPECT_DOUBLE_EQ(b.leftMargin(), 10);
             EXPECT_DOUBLE_EQ(b.rightMargin(), 20);
             EXPECT_DOUBLE_EQ(b.textIndent(), -5);
             EXPECT_DOUBLE_EQ(b.topMargin(), 3);
             EXPECT_DOUBLE_EQ(b.bottomMargin(), 6);
         }},
        {"groups not shown",
         "{\\rtf1 {\\footnote f}{\\annotation a}{\\*\\latentstyles l}{\\mmathPr m}{\\stylesheet s}{\\*\\zzz z}shown}", "shown",
         nullptr},
        {"numbers", "{\\rtf1 \\fs00000000030 a\\fs99999999999 b\\fs-0 c\\li-00200 d}", "abcd",
         [](QTextDocument& d) {
             // Leading zeros don't count, so this is \fs30, thirty half points or 15 points.
             EXPECT_EQ(charAt(d, 0).fontPointSize(), 15);
             EXPECT_EQ(charAt(d, 1).fontPointSize(), 12) << "no number: the default size";
             // A minus before zero still gives 0, which is no usable size, so the default applies
             // here too.
             EXPECT_EQ(charAt(d, 2).fontPointSize(), 12);
             // Sign and leading zeros together: -00200 is read as -200 twips, or -10 points.
             EXPECT_DOUBLE_EQ(d.begin().blockFormat().leftMargin(), -10);
         }},
        {"unknown words and their numbers are passed over", "{\\rtf1 a\\zzz b\\zzz12 c\\pardx d}", "abcd", nullptr},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to a failure message, since all cases share the checks below.
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        // None of these inputs is an error: unknown words and numbers that are too large must
        // still leave a successful read.
        ASSERT_TRUE(readRtf(QByteArray(c.rtf), doc).ok);
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text));
        if (c.check)
            c.check(doc);
    }
}
