/*
 * Reads RTF bytes in one pass and builds the document through a cursor. The parser keeps a stack
 * of group states, one copied at an opening brace and dropped at its closing one; a state's
 * destination decides where text goes. Bytes collect undecoded in a pending buffer and are flushed
 * before a group or control word changes the state they belong to, so a run gets the right font,
 * charset and target. Paragraph, table and page settings live in the reader, outside the stack,
 * and outlast a group. Tables are made lazily, when their first content arrives.
 */
#include "platform/richtext/fields.h"
#include "platform/richtext/rtf.h"
#include "platform/text/gbk.h"

#include <QHash>
#include <QImage>
#include <QUrl>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <iterator>
#include <limits>
#include <string_view>

namespace platform::richtext {

namespace {

constexpr double TwipsPerPoint = 20.0;

// Where a group's text goes: Text and FieldResult into the document; FontEntry, ColorTable,
// FieldInst, OwnCode and OwnData into their own stores; the others nowhere.
enum class Dest { Text, Skip, FontTable, FontEntry, ColorTable, FieldInst, FieldResult, OwnField, OwnCode, OwnData };

// One \field while it is read. The states of its nested groups share it by pointer, so what the
// instruction group gathers is there when the result group begins.
struct FieldBuild {
    bool ours = false;
    int id = 0, type = 0, edit = 0;
    QString code, data, inst;
    bool started = false;  // the result has begun
    bool isField = false;  // shown as a field (else its result is plain text)
    bool hasText = false;
};

// What a closing brace must restore. A nested group starts with a copy, so bold set inside braces
// ends with them.
struct State {
    Dest dest = Dest::Text;
    // -1 stands for the default font of the file.
    int font = -1;
    // 24 half-points are 12 points.
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0;
    int uc = 1;
    std::shared_ptr<FieldBuild> field;  // the field whose group this is in
    bool fieldGroup = false;            // this group is the \field group itself
};

struct Font {
    QString name;
    // 134 leads to the GBK decoder.
    int charset = 134;
};

// Compares the whole word, so pict does not match a longer word that begins with it.
bool isKeptGroup(QByteArrayView word)
{
    for (const char* kept : {"pict", "object", "shp", "shppict", "do", "shpgrp", "shptxt"})
        if (word == kept)
            return true;
    return false;
}

// The control words the reader acts on.
enum class Word {
    Unknown, Fonttbl, Colortbl, Skipped, Field, Fldinst, Fldrslt, Fnfield, Fncode, Fndata, Fnid, Fntype, Fnedit, F,
    Fcharset, Red, Green, Blue, Ansicpg, Deff, Paperw, Paperh, Margl, Margr, Margt, Margb, Uc, U, Plain, Fs, B, I,
    Ul, Ulnone, Strike, Cf, Tab, Line, Emdash, Endash, Lquote, Rquote, Ldblquote, Rdblquote, Bullet, Pard, Ql, Qc,
    Qr, Qj, Li, Ri, Fi, Sb, Sa, Pagebb, Page, Par, Trowd, Cellx, Intbl, Cell, Row
};

struct NamedWord {
    std::string_view name;
    Word word;
};

// Sorted by name, looked up by halves.
constexpr NamedWord kWords[] = {
    {"annotation", Word::Skipped}, {"ansicpg", Word::Ansicpg}, {"b", Word::B}, {"blue", Word::Blue},
    {"bullet", Word::Bullet}, {"cell", Word::Cell}, {"cellx", Word::Cellx}, {"cf", Word::Cf},
    {"colorschememapping", Word::Skipped}, {"colortbl", Word::Colortbl}, {"datastore", Word::Skipped},
    {"deff", Word::Deff}, {"emdash", Word::Emdash}, {"endash", Word::Endash}, {"f", Word::F},
    {"fcharset", Word::Fcharset}, {"fi", Word::Fi}, {"field", Word::Field}, {"fldinst", Word::Fldinst},
    {"fldrslt", Word::Fldrslt}, {"fncode", Word::Fncode}, {"fndata", Word::Fndata}, {"fnedit", Word::Fnedit},
    {"fnfield", Word::Fnfield}, {"fnid", Word::Fnid}, {"fntype", Word::Fntype}, {"fonttbl", Word::Fonttbl},
    {"footer", Word::Skipped}, {"footerl", Word::Skipped}, {"footerr", Word::Skipped}, {"footnote", Word::Skipped},
    {"fs", Word::Fs}, {"generator", Word::Skipped}, {"green", Word::Green}, {"header", Word::Skipped},
    {"headerl", Word::Skipped}, {"headerr", Word::Skipped}, {"i", Word::I}, {"info", Word::Skipped},
    {"intbl", Word::Intbl}, {"latentstyles", Word::Skipped}, {"ldblquote", Word::Ldblquote}, {"li", Word::Li},
    {"line", Word::Line}, {"listoverridetable", Word::Skipped}, {"listtable", Word::Skipped},
    {"lquote", Word::Lquote}, {"margb", Word::Margb}, {"margl", Word::Margl}, {"margr", Word::Margr},
    {"margt", Word::Margt}, {"mmathPr", Word::Skipped}, {"nonshppict", Word::Skipped}, {"page", Word::Page},
    {"pagebb", Word::Pagebb}, {"paperh", Word::Paperh}, {"paperw", Word::Paperw}, {"par", Word::Par},
    {"pard", Word::Pard}, {"pgdsctbl", Word::Skipped}, {"plain", Word::Plain}, {"pn", Word::Skipped},
    {"qc", Word::Qc}, {"qj", Word::Qj}, {"ql", Word::Ql}, {"qr", Word::Qr}, {"rdblquote", Word::Rdblquote},
    {"red", Word::Red}, {"ri", Word::Ri}, {"row", Word::Row}, {"rquote", Word::Rquote},
    {"rsidtbl", Word::Skipped}, {"sa", Word::Sa}, {"sb", Word::Sb}, {"strike", Word::Strike},
    {"stylesheet", Word::Skipped}, {"tab", Word::Tab}, {"themedata", Word::Skipped}, {"trowd", Word::Trowd},
    {"u", Word::U}, {"uc", Word::Uc}, {"ul", Word::Ul}, {"ulnone", Word::Ulnone}, {"xmlnstbl", Word::Skipped},
};

// Strictly ascending, so a word entered twice fails as well.
constexpr bool sortedByName()
{
    for (std::size_t k = 1; k < std::size(kWords); ++k)
        if (!(kWords[k - 1].name < kWords[k].name))
            return false;
    return true;
}
// A misplaced word stops the build instead of being missed by the binary search.
static_assert(sortedByName());

Word wordOf(QByteArrayView name)
{
    const std::string_view key(name.data(), std::size_t(name.size()));
    const auto at = std::lower_bound(std::begin(kWords), std::end(kWords), key,
                                     [](const NamedWord& w, std::string_view k) { return w.name < k; });
    // lower_bound gives the first name not less than the key, which for an unknown word is a
    // different name or the end.
    return at != std::end(kWords) && at->name == key ? at->word : Word::Unknown;
}

// A control word's number as QByteArray::toInt reads it: 0 when it is no int.
int paramOf(QByteArrayView digits)
{
    const bool negative = digits.startsWith('-');
    const QByteArrayView magnitude = negative ? digits.sliced(1) : digits;
    // A lone minus sign counts as 0.
    if (magnitude.isEmpty())
        return 0;
    qint64 v = 0;
    // Lets the magnitude reach 2147483648, which an int holds only as a negative: with a minus it
    // is the smallest int, without one it becomes 0 below. Stopping there keeps the 64-bit sum
    // from overflowing on a long run of digits.
    for (const char d : magnitude)
        if ((v = v * 10 + (d - '0')) > qint64(std::numeric_limits<int>::max()) + 1)
            return 0;
    if (negative)
        v = -v;
    return v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ? 0 : int(v);
}

// Serves a single reading: the counters, font and colour tables and flags start from their initial
// values, and run does not reset them.
class Reader {
public:
    Reader(QByteArrayView in, QTextDocument& doc, const ReadOptions& options)
        : in_(in), doc_(doc), options_(options), cursor_(&doc)
    {
    }

    ReadResult run()
    {
        ReadResult result;
        // The old content goes even when the header check below fails.
        doc_.clear();
        cursor_ = QTextCursor(&doc_);
        if (!in_.startsWith("{\\rtf")) {
            result.ok = false;
            result.message = QStringLiteral("不是RTF文件");
            return result;
        }
        parse();
        // The last paragraph may have no \par, so its format is applied here without opening
        // another block.
        finishParagraph(false);
        // Waits until after the parse, which collects paper size and margins.
        applyPage(doc_, page_);
        if (depthAtEnd_ > 0) {
            result.ok = false;
            result.message = QStringLiteral("文件不完整，只打开了可读的部分");
        }
        return result;
    }

private:
    State& st() { return stack_.back(); }

    void parse()
    {
        // A base state below the document's own group, so there is a current state even after the
        // last brace.
        stack_.push_back(State{});
        qsizetype i = 0;
        int depth = 0;
        while (i < in_.size()) {
            const char c = in_[i];
            if (c == '{') {
                // A kept group is jumped over whole; its inner braces never reach the stack.
                if (const qsizetype end = keptGroupEnd(i); end > 0) {
                    flushText();
                    insertKept(QByteArray(in_.data() + i, end - i));
                    i = end;
                    continue;
                }
                // The bytes before the brace belong to the outer group.
                flushText();
                stack_.push_back(stack_.back());
                // Inner groups share the field but must not close it.
                stack_.back().fieldGroup = false;
                ++depth;
                ++i;
            } else if (c == '}') {
                flushText();
                closeGroup();
                --depth;
                ++i;
                if (depth <= 0)
                    break;  // the document's own group is closed
            } else if (c == '\\') {
                i = controlWord(i);
            } else if (c == '\r' || c == '\n') {
                // Raw line ends are layout of the source, not text; paragraphs come from \par.
                ++i;
            } else {
                if (skipChars_ > 0) {
                    --skipChars_;
                } else {
                    pending_ += c;
                }
                ++i;
            }
        }
        flushText();
        // Braces still open at the end of input tell run that the file was cut short.
        depthAtEnd_ = std::max(depth, 0);
    }

    // The end of a group that is kept as it stands (a picture, an object, a drawing), or 0.
    qsizetype keptGroupEnd(qsizetype start) const
    {
        qsizetype p = start + 1;
        if (in_.sliced(p).startsWith("\\*"))
            p += 2;
        while (p < in_.size() && (in_[p] == '\r' || in_[p] == '\n' || in_[p] == ' '))
            ++p;
        if (p >= in_.size() || in_[p] != '\\')
            return 0;
        qsizetype q = p + 1;
        while (q < in_.size() && std::isalpha(uchar(in_[q])))
            ++q;
        const QByteArrayView word(in_.data() + p + 1, q - p - 1);
        if (!isKeptGroup(word))
            return 0;
        if (word == "shppict" && stack_.back().dest != Dest::Text)
            return 0;
        int depth = 0;
        for (qsizetype k = start; k < in_.size(); ++k) {
            const char c = in_[k];
            if (c == '\\') {
                // Binary data may hold braces and backslashes, so it is stepped over by its
                // length.
                if (in_.sliced(k).startsWith("\\bin")) {
                    qsizetype d = k + 4;
                    qsizetype n = 0;
                    while (d < in_.size() && std::isdigit(uchar(in_[d])))
                        n = n * 10 + (in_[d++] - '0');
                    if (d < in_.size() && in_[d] == ' ')
                        ++d;
                    // The loop adds the last step: for \bin3 and a blank at 0, d is 6, k becomes 8
                    // and reading goes on at 9.
                    k = d + n - 1;
                    continue;
                }
                ++k;  // the escaped character
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0)
                    return k + 1;
            }
        }
        return 0;  // cut short: not kept
    }

    // A PNG or JPEG picture group as an image of the document; false for other pictures.
    bool insertPicture(const QByteArray& raw)
    {
        // The wrapper holds the real \pict group; the recursion gets that group without the
        // wrapper's last brace.
        if (raw.startsWith("{\\*\\shppict")) {
            const qsizetype inner = raw.indexOf("{\\pict");
            return inner > 0 && insertPicture(raw.mid(inner, raw.size() - inner - 1).trimmed());
        }
        if (!raw.startsWith("{\\pict") || (!raw.contains("\\pngblip") && !raw.contains("\\jpegblip")))
            return false;
        // Image data is the hex digits at depth 1; digits inside nested groups belong to other
        // properties and would corrupt it.
        QByteArray hex;
        int depth = 0;
        double wGoal = 0, hGoal = 0;
        for (qsizetype k = 0; k < raw.size(); ++k) {
            const char c = raw[k];
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                --depth;
            } else if (c == '\\') {
                qsizetype e = k + 1;
                while (e < raw.size() && std::isalpha(uchar(raw[e])))
                    ++e;
                const QByteArray word = raw.mid(k + 1, e - k - 1);
                qsizetype d = e;
                if (d < raw.size() && raw[d] == '-')
                    ++d;
                while (d < raw.size() && std::isdigit(uchar(raw[d])))
                    ++d;
                const int n = raw.mid(e, d - e).toInt();
                if (word == "picwgoal")
                    wGoal = n;
                else if (word == "pichgoal")
                    hGoal = n;
                // Steps over the word and its number, whose letters and digits could otherwise
                // pass for hex.
                k = d - 1;
            } else if (depth == 1 && std::isxdigit(uchar(c))) {
                hex += c;
            }
        }
        const QImage image = QImage::fromData(QByteArray::fromHex(hex));
        // A picture that does not decode is kept as raw RTF by insertKept.
        if (image.isNull())
            return false;
        const QString name = QStringLiteral("rtfpicture%1").arg(++pictures_);
        doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat f;
        f.setName(name);
        // Goals are twips: 2000 gives 100 points. Without one, pixels count as 96 to the inch, so
        // 100 pixels give 75 points.
        f.setWidth(wGoal > 0 ? wGoal / TwipsPerPoint : image.width() * 0.75);
        f.setHeight(hGoal > 0 ? hGoal / TwipsPerPoint : image.height() * 0.75);
        enterTableIfNeeded();
        cursor_.insertImage(f);
        return true;
    }

    void insertKept(const QByteArray& raw)
    {
        // Groups met inside a skipped, font or field-instruction destination are dropped.
        if (st().dest != Dest::Text && st().dest != Dest::FieldResult)
            return;
        if (insertPicture(raw))
            return;
        // May move the cursor into a cell or out of a table, so it comes before the insertion.
        enterTableIfNeeded();
        QTextCharFormat f = charFormat();
        // The bytes travel with this one character, so deleting it deletes the object.
        f.setProperty(RawRtfProperty, raw);
        cursor_.insertText(QString(QChar::ObjectReplacementCharacter), f);
    }

    // Takes the index of a backslash and returns the index of the first byte after the control,
    // its number and one delimiting blank.
    qsizetype controlWord(qsizetype i)
    {
        const qsizetype start = i;
        ++i;
        if (i >= in_.size())
            return i;
        const char c = in_[i];
        if (!std::isalpha(uchar(c))) {
            ++i;
            switch (c) {
            case '\'': {
                // The byte joins the pending ones undecoded: \'c4\'e3 is one GBK character and
                // neither half can be decoded alone.
                if (i + 2 <= in_.size()) {
                    bool ok = false;
                    const int v = QByteArray(in_.data() + i, 2).toInt(&ok, 16);
                    if (ok) {
                        if (skipChars_ > 0)
                            --skipChars_;
                        else
                            pending_ += char(v);
                    }
                    i += 2;
                }
                break;
            }
            case '\\':
            case '{':
            case '}':
                // An escaped character counts as one fallback character too.
                if (skipChars_ > 0)
                    --skipChars_;
                else
                    pending_ += c;
                break;
            case '*':
                flushText();
                starred_ = true;
                // Leaves at once, since the reset below would clear the mark before the next word
                // sees it.
                return i;
            case '~': flushText(); insert(QString(QChar(0xA0))); break;
            // An optional hyphen is dropped; the non-breaking one below becomes a plain hyphen.
            case '-': break;
            case '_': flushText(); insert(QStringLiteral("-")); break;
            default: break;
            }
            starred_ = false;
            return i;
        }
        qsizetype w = i;
        while (w < in_.size() && std::isalpha(uchar(in_[w])))
            ++w;
        const QByteArrayView word(in_.data() + i, w - i);
        bool hasParam = false;
        int param = 0;
        qsizetype p = w;
        if (p < in_.size() && (in_[p] == '-' || std::isdigit(uchar(in_[p])))) {
            const qsizetype ps = p;
            ++p;
            while (p < in_.size() && std::isdigit(uchar(in_[p])))
                ++p;
            param = paramOf(QByteArrayView(in_.data() + ps, p - ps));
            hasParam = true;
        }
        // One blank ends the word and is not text; a second one is.
        if (p < in_.size() && in_[p] == ' ')
            ++p;
        if (word == "bin") {
            flushText();
            // The result may lie beyond the input, which simply ends the parse loop; a negative
            // count does not step back.
            return p + std::max(0, param);  // binary data of a group not shown
        }
        // Comes before the word acts: in a\b b the a must go in before bold is switched on.
        flushText();
        const bool starred = starred_;
        starred_ = false;
        handle(wordOf(word), hasParam, param, starred);
        Q_UNUSED(start);
        return p;
    }

    // Applies one word to the current group. The checks run from destination words, through
    // destinations with words of their own, to general formatting, so \f can open a font table
    // entry in one place and choose a font in another.
    void handle(Word w, bool hasParam, int n, bool starred)
    {
        State& s = st();
        // Destinations.
        switch (w) {
        case Word::Fonttbl: s.dest = Dest::FontTable; return;
        // An entry without colour words stays an invalid QColor, as the automatic first one does.
        case Word::Colortbl: s.dest = Dest::ColorTable; colorEntry_ = {}; return;
        case Word::Skipped: s.dest = Dest::Skip; return;
        case Word::Field:
            // Replaces the pointer inherited from an enclosing field, which is back in force when
            // this group closes.
            s.field = std::make_shared<FieldBuild>();
            s.fieldGroup = true;
            return;
        case Word::Fldinst: s.dest = Dest::FieldInst; return;
        // startResult judges by the instruction or the own id, so those groups must come earlier
        // in the file.
        case Word::Fldrslt: s.dest = Dest::FieldResult; startResult(); return;
        case Word::Fnfield:
            s.dest = Dest::OwnField;
            if (s.field)
                s.field->ours = true;
            return;
        case Word::Fncode: s.dest = Dest::OwnCode; return;
        case Word::Fndata: s.dest = Dest::OwnData; return;
        default: break;
        }
        if (s.dest == Dest::OwnField && s.field) {
            if (w == Word::Fnid) s.field->id = n;
            else if (w == Word::Fntype) s.field->type = n;
            else if (w == Word::Fnedit) s.field->edit = n;
            return;
        }
        if (starred && s.dest != Dest::FontTable) {  // an ignorable destination we do not know
            s.dest = Dest::Skip;
            return;
        }
        if (s.dest == Dest::FontTable || s.dest == Dest::FontEntry) {
            if (w == Word::F) {
                // The entry stays current until its group closes or another \f follows.
                s.dest = Dest::FontEntry;
                fontEntry_ = n;
                fonts_[n] = Font{};
            } else if (w == Word::Fcharset && fontEntry_ >= 0) {
                fonts_[fontEntry_].charset = n;
            }
            return;
        }
        if (s.dest == Dest::ColorTable) {
            if (w == Word::Red) colorEntry_.setRed(n);
            else if (w == Word::Green) colorEntry_.setGreen(n);
            else if (w == Word::Blue) colorEntry_.setBlue(n);
            return;
        }
        switch (w) {
        // Document and section.
        case Word::Ansicpg: codePage_ = n; return;
        case Word::Deff: defaultFont_ = n; return;
        case Word::Paperw: page_.width = n; return;
        // RTF holds whole twips. 16840 here and 284 for the top margin are mapped back to the
        // defaults of PageSetup, 16839.9 and 283.5, so a default page reads back equal.
        case Word::Paperh: page_.height = n == 16840 ? 16839.9 : n; return;
        case Word::Margl: page_.marginLeft = n; return;
        case Word::Margr: page_.marginRight = n; return;
        case Word::Margt: page_.marginTop = n == 284 ? 283.5 : n; return;
        case Word::Margb: page_.marginBottom = n; return;
        case Word::Uc: s.uc = std::max(0, n); return;
        case Word::U:
            // The number is a signed 16-bit value: -244 becomes 0xFF0C, which is 65292.
            insert(QString(QChar(char16_t(qint16(n)))));
            skipChars_ = s.uc;
            return;
        // Characters.
        case Word::Plain:
            s.font = -1; s.halfPoints = 24; s.bold = s.italic = s.underline = s.strike = false; s.color = 0;
            return;
        case Word::F: s.font = n; return;
        case Word::Fs: s.halfPoints = n > 0 ? n : 24; return;
        // Without a number the word switches on; \b0 switches off.
        case Word::B: s.bold = !hasParam || n != 0; return;
        case Word::I: s.italic = !hasParam || n != 0; return;
        case Word::Ul: s.underline = !hasParam || n != 0; return;
        case Word::Ulnone: s.underline = false; return;
        case Word::Strike: s.strike = !hasParam || n != 0; return;
        case Word::Cf: s.color = n; return;
        case Word::Tab: insert(QStringLiteral("\t")); return;
        case Word::Line: insert(QString(QChar::LineSeparator)); return;
        case Word::Emdash: insert(QString(QChar(0x2014))); return;
        case Word::Endash: insert(QString(QChar(0x2013))); return;
        case Word::Lquote: insert(QString(QChar(0x2018))); return;
        case Word::Rquote: insert(QString(QChar(0x2019))); return;
        case Word::Ldblquote: insert(QString(QChar(0x201C))); return;
        case Word::Rdblquote: insert(QString(QChar(0x201D))); return;
        case Word::Bullet: insert(QString(QChar(0x2022))); return;
        // Paragraphs.
        case Word::Pard: block_ = QTextBlockFormat(); inTable_ = false; pageBreakBefore_ = false; return;
        case Word::Ql: block_.setAlignment(Qt::AlignLeft); return;
        case Word::Qc: block_.setAlignment(Qt::AlignHCenter); return;
        case Word::Qr: block_.setAlignment(Qt::AlignRight); return;
        case Word::Qj: block_.setAlignment(Qt::AlignJustify); return;
        // \li720 gives 36 points.
        case Word::Li: block_.setLeftMargin(n / TwipsPerPoint); return;
        case Word::Ri: block_.setRightMargin(n / TwipsPerPoint); return;
        case Word::Fi: block_.setTextIndent(n / TwipsPerPoint); return;
        case Word::Sb: block_.setTopMargin(n / TwipsPerPoint); return;
        case Word::Sa: block_.setBottomMargin(n / TwipsPerPoint); return;
        case Word::Pagebb: pageBreakBefore_ = true; return;
        // Qt breaks before a block, so \page waits for the next paragraph: finishParagraph moves
        // breakNext_ to breakThis_, and applyBlock uses it there.
        case Word::Page: breakNext_ = true; return;
        case Word::Par: finishParagraph(true); return;
        // Tables.
        case Word::Trowd: rowCells_ = 0; return;
        // Counts the cells of the row; the edge positions are not used.
        case Word::Cellx: ++rowCells_; return;
        case Word::Intbl: inTable_ = true; return;
        case Word::Cell: finishCell(); return;
        case Word::Row: finishRow(); return;
        default: return;
        }
    }

    QTextCharFormat charFormat() const
    {
        const State& s = stack_.back();
        QTextCharFormat f;
        const int fontId = s.font >= 0 ? s.font : defaultFont_;
        if (fonts_.contains(fontId) && !fonts_[fontId].name.isEmpty())
            f.setFontFamilies({fonts_[fontId].name});
        f.setFontPointSize(s.halfPoints / 2.0);
        if (s.bold)
            f.setFontWeight(QFont::Bold);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontStrikeOut(s.strike);
        // An index beyond the table leaves the default colour.
        if (s.color > 0 && s.color < colors_.size())  // entry 0 is the automatic colour
            f.setForeground(colors_[s.color]);
        // Text gets the field's properties only in its result; groups nested there inherit the
        // destination and get them too.
        if (s.field && s.field->isField && s.dest == Dest::FieldResult) {
            const FieldBuild& fb = *s.field;
            f.setProperty(FieldIdProperty, fb.id);
            f.setProperty(FieldTypeProperty, fb.type);
            f.setProperty(FieldCodeProperty, fb.code);
            f.setProperty(FieldDataProperty, fb.data);
            f.setProperty(FieldEditProperty, fb.edit);
        }
        return f;
    }

    int charsetOfCurrentFont() const
    {
        const State& s = stack_.back();
        const int fontId = s.font >= 0 ? s.font : defaultFont_;
        if (fonts_.contains(fontId))
            return fonts_[fontId].charset;
        // For a font missing from the table the code page decides: 936 gives GBK, another gives
        // Latin-1.
        return codePage_ == 936 ? 134 : 0;
    }

    QString decode(const QByteArray& bytes, int charset) const
    {
        // Charsets not listed here go to GBK as well.
        if (charset == 0 || charset == 2 || charset == 77)
            return QString::fromLatin1(bytes);
        return text::decodeGbk(bytes);
    }

    // Sends the pending bytes to the current destination. Characters that bypass the buffer, such
    // as a \~, need it first to keep the text in order.
    void flushText()
    {
        if (pending_.isEmpty())
            return;
        const QByteArray bytes = pending_;
        pending_.clear();
        State& s = st();
        switch (s.dest) {
        case Dest::FontEntry: {
            const int cs = fonts_.contains(fontEntry_) ? fonts_[fontEntry_].charset : 134;
            QString name = decode(bytes, cs);
            // The semicolon ends a name; a name split by control words is joined from its pieces.
            const qsizetype semi = name.indexOf(u';');
            if (fontEntry_ >= 0)
                fonts_[fontEntry_].name += semi >= 0 ? name.left(semi) : name;
            if (fontEntry_ >= 0)
                fonts_[fontEntry_].name = fonts_[fontEntry_].name.trimmed();
            break;
        }
        case Dest::ColorTable:
            // A semicolon closes a colour. In ;\red255; the first closes the empty entry 0 before
            // \red starts entry 1, because controlWord flushes first.
            for (char c : bytes)
                if (c == ';') {
                    colors_.append(colorEntry_);
                    colorEntry_ = {};
                }
            break;
        case Dest::FieldInst:
            if (s.field)
                s.field->inst += decode(bytes, charsetOfCurrentFont());
            break;
        case Dest::OwnCode:
            if (s.field)
                s.field->code += decode(bytes, 134);
            // Own fields are read as GBK whatever the current font is.
            break;
        case Dest::OwnData:
            if (s.field)
                s.field->data += decode(bytes, 134);
            break;
        case Dest::Text:
        case Dest::FieldResult:
            insert(decode(bytes, charsetOfCurrentFont()));
            break;
        default:
            break;
        }
    }

    // Takes decoded text and the characters of control words alike, so a \tab inside an own
    // field's code becomes the TAB between its parts.
    void insert(const QString& text)
    {
        State& s = st();
        if (s.dest == Dest::FieldInst) {
            if (s.field)
                s.field->inst += text;
            return;
        }
        if (s.dest == Dest::OwnCode || s.dest == Dest::OwnData) {
            if (s.field)
                (s.dest == Dest::OwnCode ? s.field->code : s.field->data) += text;
            return;
        }
        if (s.dest != Dest::Text && s.dest != Dest::FieldResult)
            return;
        if (text.isEmpty())
            return;
        // Tells closeGroup that no placeholder is needed.
        if (s.field && s.dest == Dest::FieldResult)
            s.field->hasText = true;
        enterTableIfNeeded();
        cursor_.insertText(text, charFormat());
    }

    void startResult()
    {
        State& s = st();
        // A second result group of the same field must not claim another id.
        if (!s.field || s.field->started)
            return;
        FieldBuild& f = *s.field;
        f.started = true;
        if (f.ours) {
            // An id out of range or already taken leaves the result as plain text: of two own
            // fields with id 5, the later one is not a field.
            f.isField = f.id > 0 && f.id <= 32767 && !usedIds_.contains(f.id);
        } else if (options_.importWordFields) {
            const QString code = tabbedFieldParts(f.inst.trimmed());
            const QString first = code.section(u'\t', 0, 0).toUpper();
            if (first == u"MERGEFIELD" || first == u"PRINTDATE") {
                f.isField = true;
                f.type = WordFieldType;
                f.code = code;
                f.id = 0;
            }
        }
        // lastId_ is never below an id in use, so the next number is free.
        if (f.isField && f.id == 0)
            f.id = ++lastId_;
        if (f.isField) {
            usedIds_.insert(f.id);
            lastId_ = std::max(lastId_, f.id);
        }
    }

    void closeGroup()
    {
        if (stack_.size() <= 1) {
            return;
        }
        // Copied, since the pop destroys it.
        const State closing = stack_.back();
        stack_.pop_back();
        if (closing.dest == Dest::FontEntry)
            fontEntry_ = -1;
        // Checked on the \field group itself, after its result has closed and hasText is final.
        if (closing.fieldGroup && closing.field && closing.field->isField && !closing.field->hasText) {
            // An emptied field keeps its place.
            State& s = st();
            const auto keep = s.field;
            const Dest keepDest = s.dest;
            // charFormat reads the top state, so the outer group lends its look and, for one
            // insertion, takes on the closing field. Both members are put back for the text that
            // follows.
            s.field = closing.field;
            s.dest = Dest::FieldResult;
            enterTableIfNeeded();
            cursor_.insertText(QString(FieldPlaceholder), charFormat());
            s.field = keep;
            s.dest = keepDest;
        }
    }

    void applyBlock()
    {
        // A copy, so a break from \page does not stick to block_, which holds for later paragraphs
        // until \pard.
        QTextBlockFormat f = block_;
        if (pageBreakBefore_ || breakThis_)
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor_.setBlockFormat(f);
    }

    void finishParagraph(bool newOne)
    {
        // An empty paragraph after a table inserts no text, so the table has to be left here.
        if (table_ && (!inTable_ || rowDone_))
            leaveTable();
        applyBlock();
        // Follows applyBlock, so the break falls on the paragraph that begins now.
        breakThis_ = breakNext_;
        breakNext_ = false;
        if (newOne)
            cursor_.insertBlock();
        paragraphHasContent_ = false;
    }

    void enterTableIfNeeded()
    {
        // Four cases: the first content of a table creates it, content after a finished row adds
        // one, content outside ends the table, and a surplus cell widens it.
        if (inTable_ && !table_) {
            applyBlock();
            // A row without \cellx still needs one column.
            const int cols = std::max(1, rowCells_);
            QTextTableFormat tf;
            tf.setBorder(1);
            tf.setCellPadding(2);
            tf.setCellSpacing(0);
            tf.setBorderCollapse(true);
            tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            // The paragraph break before a table is the table's own start.
            if (cursor_.block().length() <= 1 && cursor_.block().previous().isValid() &&
                !QTextCursor(cursor_.block().previous()).currentTable())
                cursor_.deletePreviousChar();
            // Starts with one row; a further row comes when its content does, so the last \row
            // leaves no empty one.
            table_ = cursor_.insertTable(1, cols, tf);
            row_ = 0;
            col_ = 0;
            cursor_ = table_->cellAt(0, 0).firstCursorPosition();
        } else if (inTable_ && table_ && rowDone_) {
            table_->appendRows(1);
            ++row_;
            col_ = 0;
            rowDone_ = false;
            cursor_ = table_->cellAt(row_, 0).firstCursorPosition();
        } else if (!inTable_ && table_) {
            leaveTable();
        } else if (inTable_ && table_ && col_ >= table_->columns()) {
            // More cells than the row declared.
            table_->appendColumns(col_ - table_->columns() + 1);
            // With 3 columns and col_ at 3, one column was added and cell 3 now exists.
            cursor_ = table_->cellAt(row_, col_).firstCursorPosition();
        }
    }

    void finishCell()
    {
        // An empty cell has inserted nothing, so the table or the row may not exist yet.
        enterTableIfNeeded();
        if (!table_)
            return;
        // \cell also ends the cell's last paragraph.
        applyBlock();
        ++col_;
        // After the last column the cursor stays; the next content or cell decides between a new
        // row and a wider table.
        if (col_ < table_->columns())
            cursor_ = table_->cellAt(row_, col_).firstCursorPosition();
    }

    void finishRow()
    {
        if (!table_)
            return;
        // Just a mark: whether another row or the end of the table follows shows later.
        rowDone_ = true;
    }

    void leaveTable()
    {
        if (!table_)
            return;
        cursor_ = table_->lastCursorPosition();
        // From the table's last position the next block is the one after the table, which Qt keeps
        // behind a table.
        cursor_.movePosition(QTextCursor::NextBlock);
        table_ = nullptr;
        rowDone_ = false;
    }

    // A view: the caller's bytes must live until run returns.
    QByteArrayView in_;
    QTextDocument& doc_;
    ReadOptions options_;
    QTextCursor cursor_;
    std::vector<State> stack_;
    // Raw bytes, possibly ending in half of a two-byte character.
    QByteArray pending_;
    int skipChars_ = 0;
    bool starred_ = false;
    QHash<int, Font> fonts_;
    int fontEntry_ = -1;
    int defaultFont_ = 0;
    int codePage_ = 936;
    QList<QColor> colors_;
    QColor colorEntry_;
    // Sizes the file does not give keep the defaults.
    PageSetup page_;
    QTextBlockFormat block_;
    bool pageBreakBefore_ = false, breakNext_ = false, breakThis_ = false;
    bool paragraphHasContent_ = false;
    int depthAtEnd_ = 0;
    QSet<int> usedIds_;
    int lastId_ = 0;
    int pictures_ = 0;
    // Tables.
    bool inTable_ = false;
    int rowCells_ = 0;
    // Owned by the document; null when no table is being filled.
    QTextTable* table_ = nullptr;
    // Row and cell being filled; col_ equals the column count after the last cell.
    int row_ = 0, col_ = 0;
    bool rowDone_ = false;
};

}  // namespace

ReadResult readRtf(QByteArrayView rtf, QTextDocument& doc, const ReadOptions& options)
{
    return Reader(rtf, doc, options).run();
}

}  // namespace platform::richtext
