/*
 * Turns a QTextDocument into a 7-bit RTF file and converts field codes between tab-separated parts
 * and Word's quoted syntax. Writer walks the frames, tables, blocks and fragments and appends to a
 * body buffer, while the fonts and colours met on the way collect in two lists shared by the whole
 * run. The header with its font and colour tables is put together only after the body, since the
 * numbers used in the body are positions in those lists. Fields are written twice, once in the
 * program's own groups and once as a Word field instruction.
 */
#include "platform/richtext/fields.h"
#include "platform/richtext/rtf.h"
#include "platform/text/gbk.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QUrl>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

namespace platform::richtext {

namespace {

constexpr double TwipsPerPoint = 20.0;

// Rounds to the nearest whole twip, because RTF control words take integers: 28.35 points become
// 567, 14 points become 280.
int twips(double points) { return int(std::lround(points * TwipsPerPoint)); }

// Text as RTF: ASCII as it is (with \, { and } escaped), GBK characters as \'hh bytes, the
// rest as \uN with a "?" for readers without Unicode.
QByteArray escapeText(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t u = ch.unicode();
        // These two characters only hold a place in the document: the first keeps an emptied field
        // alive, the second stands for a picture or a kept group that writeRun writes itself.
        // Neither may reach the file as text.
        if (u == FieldPlaceholder.unicode() || u == QChar::ObjectReplacementCharacter)
            continue;
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            // The blank after the control word is its delimiter and is swallowed by the reader;
            // without it the next letter would become part of the word.
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            const QByteArray gbk = ch.isSurrogate() ? QByteArray() : text::encodeGbk(text.mid(i, 1));
            if (!gbk.isEmpty() && gbk != "?") {
                for (char b : gbk) {
                    // The cast to uchar keeps bytes above 0x7f from turning into negative numbers,
                    // and \' must be followed by exactly two hex digits.
                    out += "\\'";
                    out += QByteArray::number(uchar(b), 16).rightJustified(2, '0');
                }
            } else {
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
    }
    return out;
}

// Serves one document for one run: the font and colour lists start empty and only grow, so a
// number already written into the body stays valid.
class Writer {
public:
    explicit Writer(const QTextDocument& doc) : doc_(doc) {}

    QByteArray run()
    {
        // The body has to come first, since writing it fills fonts_ and colors_, which the header
        // below lists in full.
        QByteArray body;
        writeFrame(doc_.rootFrame(), body);
        QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 " + escapeText(fonts_[i]) + ";}";
        // The lone semicolon is entry 0, the automatic colour, so the colours of the document
        // start at 1.
        out += "}{\\colortbl;";
        for (const QColor& c : colors_)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ';';
        out += "}\n";
        const PageSetup page = pageOf(doc_);
        // Page measures are already in twips and are only rounded, not passed through twips(): a
        // height of 16839.9 gives \paperh16840.
        out += "\\paperw" + QByteArray::number(std::lround(page.width)) + "\\paperh" +
               QByteArray::number(std::lround(page.height)) + "\\margl" +
               QByteArray::number(std::lround(page.marginLeft)) + "\\margr" +
               QByteArray::number(std::lround(page.marginRight)) + "\\margt" +
               QByteArray::number(std::lround(page.marginTop)) + "\\margb" +
               QByteArray::number(std::lround(page.marginBottom)) + '\n';
        out += body;
        out += "}";
        return out;
    }

private:
    int fontIndex(const QString& family)
    {
        // A run without a family still needs a font number, so it shares the entry of this default
        // font.
        const QString name = family.isEmpty() ? QStringLiteral("宋体") : family;
        int i = int(fonts_.indexOf(name));
        if (i < 0) {
            fonts_.append(name);
            i = int(fonts_.size()) - 1;
        }
        return i;
    }
    int colorIndex(const QColor& color)
    {
        int i = int(colors_.indexOf(color));
        if (i < 0) {
            colors_.append(color);
            i = int(colors_.size()) - 1;
        }
        // One is added for the automatic entry at the head of the colour table: the first colour
        // stored is written as \cf1.
        return i + 1;
    }

    void writeFrame(QTextFrame* frame, QByteArray& out)
    {
        // \par is written as a separator, just before whatever follows a paragraph, so the last
        // paragraph gets none and reading the file back adds no empty one. For text, table, text
        // the order is paragraph, \par, rows, paragraph.
        bool needPar = false, afterTable = false;
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (needPar)
                    out += "\\par\n";
                if (auto* table = qobject_cast<QTextTable*>(child))
                    writeTable(table, out);
                else
                    writeFrame(child, out);
                // Table rows end with \row, so the next paragraph must not be preceded by a \par.
                needPar = false;
                afterTable = true;
            } else if (const QTextBlock block = it.currentBlock(); block.isValid()) {
                // The empty block Qt keeps after a closing table is not a paragraph of the file.
                if (afterTable && block.length() <= 1 && !block.next().isValid())
                    continue;
                if (needPar)
                    out += "\\par\n";
                writeParagraph(block, out, false);
                needPar = true;
                afterTable = false;
            }
        }
    }

    void writeParagraphProperties(const QTextBlock& block, QByteArray& out, bool inTable)
    {
        const QTextBlockFormat f = block.blockFormat();
        // \pard and \plain reset the paragraph and character looks, which is why the lines below
        // write only what differs from the default; left alignment needs no word at all.
        out += "\\pard\\plain";
        if (inTable)
            out += "\\intbl";
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            out += "\\pagebb";
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            out += "\\qc";
        else if (a & Qt::AlignRight)
            out += "\\qr";
        else if (a & Qt::AlignJustify)
            out += "\\qj";
        if (f.leftMargin() != 0)
            out += "\\li" + QByteArray::number(twips(f.leftMargin()));
        if (f.rightMargin() != 0)
            out += "\\ri" + QByteArray::number(twips(f.rightMargin()));
        if (f.textIndent() != 0)
            out += "\\fi" + QByteArray::number(twips(f.textIndent()));
        if (f.topMargin() != 0)
            out += "\\sb" + QByteArray::number(twips(f.topMargin()));
        if (f.bottomMargin() != 0)
            out += "\\sa" + QByteArray::number(twips(f.bottomMargin()));
        // Ends the last control word, so that nothing written next can be read as part of it or of
        // its number.
        out += ' ';
    }

    QByteArray charProperties(const QTextCharFormat& f)
    {
        // Only the first family is written. An empty list yields an empty name, which fontIndex
        // replaces by its default.
        QByteArray out = "\\f" + QByteArray::number(fontIndex(f.fontFamilies().toStringList().value(0)));
        const double size = f.fontPointSize() > 0 ? f.fontPointSize() : 12;
        // \fs counts half points: 10.5 points become \fs21, and a run without a size gets \fs24.
        out += "\\fs" + QByteArray::number(std::lround(size * 2));
        if (f.fontWeight() >= QFont::Bold)
            out += "\\b";
        if (f.fontItalic())
            out += "\\i";
        if (f.fontUnderline())
            out += "\\ul";
        if (f.fontStrikeOut())
            out += "\\strike";
        // Without a brush no colour was set, so \cf is left out and the text keeps the automatic
        // colour.
        if (f.foreground().style() != Qt::NoBrush)
            out += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
        return out + ' ';
    }

    void writeRun(const QTextFragment& fr, QByteArray& out)
    {
        const QTextCharFormat f = fr.charFormat();
        const QString text = fr.text();
        if (f.isImageFormat()) {
            writePicture(f.toImageFormat(), out);
            return;
        }
        if (f.hasProperty(RawRtfProperty)) {
            // One kept group per replacement character.
            const QByteArray raw = f.property(RawRtfProperty).toByteArray();
            // Neighbouring characters of equal format share one fragment, so two identical groups
            // side by side arrive here as one run of two characters. The bytes go out unescaped,
            // as they already are RTF.
            for (QChar ch : text)
                if (ch == QChar::ObjectReplacementCharacter)
                    out += raw;
            return;
        }
        // The braces limit the looks to this run, so no switch has to be turned off again
        // afterwards.
        out += '{' + charProperties(f) + escapeText(text) + '}';
    }

    // A picture of the document as PNG, at the size it is shown.
    void writePicture(const QTextImageFormat& f, QByteArray& out)
    {
        const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        // The resource may hold a decoded image or the bytes of an image file, so both are tried;
        // if neither gives an image, nothing is written.
        QImage image = res.value<QImage>();
        if (image.isNull())
            image = QImage::fromData(res.toByteArray());
        if (image.isNull())
            return;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Without a set size the pixels are scaled to points: 40 pixels give 30 points, which
        // twips() turns into \picwgoal600. \picw and \pich stay in pixels.
        const double w = f.width() > 0 ? f.width() : image.width() * 0.75;
        const double h = f.height() > 0 ? f.height() : image.height() * 0.75;
        out += "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
               QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(twips(w)) + "\\pichgoal" +
               QByteArray::number(twips(h)) + '\n' + png.toHex() + '}';
    }

    void writeParagraph(const QTextBlock& block, QByteArray& out, bool inTable)
    {
        writeParagraphProperties(block, out, inTable);
        // Id of the field whose groups are open, 0 for none. One field may span several fragments
        // with different looks, so its groups open at the first and close only when the id changes
        // or the paragraph ends.
        int openField = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (!fr.isValid())
                continue;
            const QTextCharFormat f = fr.charFormat();
            const int id = f.intProperty(FieldIdProperty);
            // Closes \fldrslt and then \field. This must come before a new field is opened, or two
            // adjoining fields would nest.
            if (id != openField && openField)
                out += "}}";
            if (id > 0 && id != openField) {
                const int type = f.intProperty(FieldTypeProperty);
                const QString code = f.stringProperty(FieldCodeProperty);
                // The \* mark lets readers that don't know these groups skip them. The code is
                // stored here with its tabs, so its parts need not be worked out again from the
                // Word form.
                out += "{\\field{\\*\\fnfield\\fnid" + QByteArray::number(id) + "\\fntype" +
                       QByteArray::number(type) + "\\fnedit" + QByteArray::number(f.intProperty(FieldEditProperty)) +
                       "{\\*\\fncode " + escapeText(code) + "}{\\*\\fndata " +
                       escapeText(f.stringProperty(FieldDataProperty)) + "}}";
                const QString inst = type == WordFieldType ? wordFieldCode(code) : QString(code).replace(u'\t', u' ');
                // \fldrslt stays open on purpose: the runs that follow are the field's shown text.
                // An emptied field gets a run without characters.
                out += "{\\*\\fldinst " + escapeText(inst) + "}{\\fldrslt ";
            }
            openField = id > 0 ? id : 0;
            writeRun(fr, out);
        }
        if (openField)
            out += "}}";
    }

    void writeTable(QTextTable* table, QByteArray& out)
    {
        const PageSetup page = pageOf(doc_);
        const double width = page.width - page.marginLeft - page.marginRight;
        const int columns = table->columns();
        for (int r = 0; r < table->rows(); ++r) {
            out += "\\trowd\\trgaph108";
            // \cellx is the right edge of a cell, not its width. Each edge is worked out from the
            // full width, so rounding errors don't add up: 8306 twips in three columns give 2769,
            // 5537 and 8306.
            for (int c = 1; c <= columns; ++c)
                out += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" +
                       QByteArray::number(std::lround(width * c / columns));
            out += '\n';
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                bool firstBlock = true;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (!it.currentBlock().isValid())
                        continue;
                    // Blocks inside a cell are separated by \par; the last one is ended by \cell
                    // instead.
                    if (!firstBlock)
                        out += "\\par ";
                    writeParagraph(it.currentBlock(), out, true);
                    firstBlock = false;
                }
                out += "\\cell ";
            }
            out += "\\row\n";
        }
    }

    const QTextDocument& doc_;
    // The position of a name in this list is its \f number.
    QStringList fonts_;
    // The position of a colour plus one is its \cf number.
    QList<QColor> colors_;
};

QString quoted(const QString& arg)
{
    // Quotes are needed for an empty argument, which would otherwise vanish between two blanks,
    // and for one with a blank or a quote in it. 说"好" becomes "说\"好\"".
    if (!arg.isEmpty() && !arg.contains(u' ') && !arg.contains(u'"'))
        return arg;
    return u'"' + QString(arg).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

}  // namespace

QByteArray writeRtf(const QTextDocument& doc) { return Writer(doc).run(); }

QString wordFieldCode(const QString& tabbedParts)
{
    QStringList out;
    for (const QString& part : tabbedParts.split(u'\t')) {
        // Only the first blank divides a switch from its argument, so "\b 患者 甲" becomes \b "患者 甲"
        // with the second blank kept inside the quotes.
        const qsizetype blank = part.indexOf(u' ');
        if (part.startsWith(u'\\') && blank > 0)
            out << part.left(blank) + u' ' + quoted(part.mid(blank + 1));
        else if (part.startsWith(u'\\'))
            out << part;
        else
            out << quoted(part);
    }
    return out.join(u' ');
}

// Reverse of wordFieldCode, in two passes: the code is first cut into tokens, then a switch that
// takes an argument is joined with the token after it.
QString tabbedFieldParts(const QString& wordCode)
{
    struct Token {
        QString text;
        // Remembered because a quoted text that begins with a backslash is an argument, not a
        // switch.
        bool quoted;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < wordCode.size();) {
        if (wordCode[i].isSpace()) {
            ++i;
            continue;
        }
        Token t{{}, wordCode[i] == u'"'};
        if (t.quoted) {
            // Within quotes \" stands for a plain quote, while other backslashes are kept. A
            // missing closing quote lets the token run to the end of the code.
            for (++i; i < wordCode.size() && wordCode[i] != u'"'; ++i) {
                if (wordCode[i] == u'\\' && i + 1 < wordCode.size() && wordCode[i + 1] == u'"')
                    ++i;
                t.text += wordCode[i];
            }
            ++i;
        } else {
            for (; i < wordCode.size() && !wordCode[i].isSpace(); ++i)
                t.text += wordCode[i];
        }
        tokens.append(t);
    }
    QStringList parts;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // Only these two-character switches take an argument. \m is not among them, so a word
        // after it stays a part of its own.
        const bool takesArgument = !t.quoted && t.text.size() == 2 && t.text.startsWith(u'\\') &&
                                   QStringLiteral("*bfBF@#").contains(t.text[1]);
        // A following unquoted switch is not an argument: \b \f x gives the parts "\b" and "\f x".
        if (takesArgument && i + 1 < tokens.size() && (tokens[i + 1].quoted || !tokens[i + 1].text.startsWith(u'\\'))) {
            parts << t.text + u' ' + tokens[i + 1].text;
            ++i;
        } else {
            parts << t.text;
        }
    }
    return parts.join(u'\t');
}

}  // namespace platform::richtext
