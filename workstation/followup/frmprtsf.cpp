/*
 * Shows and prints the paper follow-up form for hypertension or diabetes, with four visits side by
 * side on a page. The constructor lays out the form from the tables below, in twips, and remembers
 * for each cell name its template text and its four labels. GetPrnDetail reads the records and
 * turns each into one column of a page held in memory, and show(page) copies such a page onto the
 * labels. Printing sends each page through the same labels and draws what they then hold, so the
 * widget's geometry and fonts also decide the layout on paper.
 */
#include "workstation/followup/frmprtsf.h"

#include "platform/data/connection.h"
#include "platform/desktop/fittext.h"
#include "platform/desktop/twips.h"
#include "platform/printing/document.h"
#include "platform/printing/printer.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/followup/followupsql.h"
#include "workstation/shell/modwjz.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace FollowUp {

namespace {

using platform::desktop::twipsToPixelsX;
using platform::desktop::twipsToPixelsY;

// An A4 sheet in twips, 1440 to the inch: 210 mm / 25.4 * 1440 is about 11906. All positions and
// sizes in the tables below use this unit.
constexpr int kPageWidth = 11906, kPageHeight = 16838;
// The left edges of the four visits. The last column ends at 9250 + 2300 = 11550, which is also
// the right border of the ruling and lies inside the page width of 11906.
constexpr int kColumnLeft[4] = {2100, 4600, 6950, 9250};
constexpr int kColumnWidth = 2300;

// Left and Right share one column between two cells, as for how often and how much of a drug.
// AfterWays is the narrow cell behind the printed list of visit ways: the list takes 1800 twips
// and the mark 500, together the column's 2300.
enum class Part { Whole, Left, Right, AfterWays };

// A cell array of the page: its top, template, height and place in the column.
struct CellRow {
    // In twips, like height. The cell name is the key into a page and the stem of the label names
    // (LblSfrq_0 to LblSfrq_3); templ is what the cell shows as long as no record fills it.
    int top;
    const char* cell;
    const char* templ = "";
    int height = 360;
    Part part = Part::Whole;
};

struct Caption {
    int top;
    const char* text;
    int height = 360;
};

// A Right entry must directly follow its Left entry, because build() joins it to the entry before
// it. The names must match those used in fillGxy letter for letter, case included: a name not
// found here has no column texts in the page to write to.
const CellRow kGxyCells[] = {
    {1920, "LblSfrq"}, {2310, "lblSffs", "", 360, Part::AfterWays}, {2850, "lblZzdm", "", 480},
    {3330, "lblQttZMc", "其他：", 1250}, {4590, "lblXy"}, {4980, "lblTZ", "/"}, {5340, "lblTZzs", "/"},
    {5760, "lblXl"}, {6150, "lblQtTz1"}, {6510, "lblRxyl", "/"}, {6900, "LblRyjl", "/"},
    {7290, "LblYd", "   次/周    分钟/次", 270}, {7560, "LblXcYd", "   次/周    分钟/次", 300},
    {7890, "LblSyqk", " 轻/中/重  /轻/中/重"}, {8310, "LblXltz", "1良好  2一般  3差□"},
    {8670, "LblZyxw", "1良好  2一般  3差□"}, {9060, "LblFzjc", "", 420}, {9510, "LblFyycx", "1规律 2间断 3不服药 □"},
    {9870, "LblYwblfy", "1无  2有             □ "}, {10260, "LblCCsffl", "1控制满意    2控制不满意 3不良反应    4并发症 □  ", 405},
    {10770, "LblYwmc1", "", 420}, {11220, "LblMr1", "每日   次", 330, Part::Left}, {11220, "Lblyl1", "每次   mg", 330, Part::Right},
    {11580, "LblYwmc2", "", 420}, {12030, "LblMr2", "每日   次", 300, Part::Left}, {12030, "Lblyl2", "每次   mg", 300, Part::Right},
    {12360, "LblYwmc3", "", 390}, {12780, "LblMr3", "每日   次", 450, Part::Left}, {12780, "Lblyl3", "每次   mg", 450, Part::Right},
    {13260, "LblYwmc4", "", 360}, {13650, "LblMr4", "每日   次", 420, Part::Left}, {13650, "Lblyl4", "每次   mg", 420, Part::Right},
    {14100, "lblZZyy", "", 390}, {14520, "LblZzjgJkb"}, {14880, "lblYYrq", "", 390}, {15300, "lblSfys"},
};

// Kept in ascending order of top, since build() limits each caption's height by the top of the
// next entry. Moving a cell row means moving its caption too, or the ruling no longer matches the
// cells.
const Caption kGxyCaptions[] = {
    {1920, "随访日期"}, {2310, "随访方式"}, {4590, "血压（mmHg）"}, {4980, "体重（kg)"}, {5340, "体质指数"},
    {5760, "心率"}, {6150, "其他"}, {6510, "日吸烟量（支）"}, {6900, "日饮酒量（两）"}, {7290, "运    动", 570},
    {7890, "摄盐情况（咸淡"}, {8310, "心理调整"}, {8670, "遵医行为"}, {9060, "辅助检查"}, {9510, "服药依从性"},
    {9870, "药物不良反应"}, {10260, "此次随访分类"}, {10770, "药物名称1"}, {11220, "用法用量"}, {11580, "药物名称2"},
    {12030, "用法用量"}, {12360, "药物名称3"}, {12780, "用法用量"}, {13260, "药物名称4"}, {13650, "用法用量"},
    {14100, "原因"}, {14520, "机构及科别"}, {14880, "下次随访日期"}, {15300, "随访医生签名"},
};

// The same rules hold as for kGxyCells, with fillTnb as the user of the names. One caption can
// cover two cell rows: the exercise caption at 6630 is 570 high for LblYd (270) and LblXcYd (300),
// and the insulin caption at 13950 is 675 high for 270 + 405.
const CellRow kTnbCells[] = {
    {1260, "LblSfrq"}, {1650, "lblSffs", "", 360, Part::AfterWays}, {2190, "lblZzdm", "", 480},
    {2670, "lblQttZMc", "其他：", 1250}, {3930, "lblXy"}, {4320, "lblTZ", "/"}, {4680, "lblTZzs", "/"},
    {5100, "lblZbmbYd", "1 未触及2 触及     □"}, {5490, "lblQtTz1"}, {5850, "lblRxyl", "/"}, {6240, "LblRyjl", "/"},
    {6630, "LblYd", "   次/周    分钟/次", 270}, {6900, "LblXcYd", "   次/周    分钟/次", 300}, {7230, "LblSyqk", "/"},
    {7650, "LblXltz", "1良好  2一般  3差□"}, {8010, "LblZyxw", "1良好  2一般  3差□"}, {8400, "lblKfxt", "mmol/L", 330},
    {8730, "LblThxhdb", "糖化血红蛋白      ％", 210}, {8940, "LblJcrq", "检查日期：    月    日", 210},
    {9150, "LblQtFzjc", "", 495}, {9840, "LblFyycx", "1规律 2间断 3不服药 □"}, {10230, "LblYwblfy", "1无  2有             □ "},
    {10590, "LblDxtFy", "1无 2 偶尔 3频繁   □"}, {10980, "LblCCsffl", "1控制满意    2控制不满意 3不良反应    4并发症 □  ", 405},
    {11490, "LblYwmc1", "", 420}, {11940, "LblMr1", "每日   次", 330, Part::Left}, {11940, "Lblyl1", "每次   mg", 330, Part::Right},
    {12300, "LblYwmc2", "", 420}, {12750, "LblMr2", "每日   次", 300, Part::Left}, {12750, "Lblyl2", "每次   mg", 300, Part::Right},
    {13080, "LblYwmc3", "", 390}, {13500, "LblMr3", "每日   次", 420, Part::Left}, {13500, "Lblyl3", "每次   mg", 420, Part::Right},
    {13950, "LblYdsZl", "种类:", 270}, {14220, "LblYdsYf", "用法用量:", 405}, {14820, "lblZZyy", "", 390},
    {15240, "LblZzjgJkb"}, {15600, "lblYYrq", "", 390}, {16020, "lblSfys"},
};

const Caption kTnbCaptions[] = {
    {1260, "随访日期"}, {1650, "随访方式"}, {3930, "血压（mmHg）"}, {4320, "体重（kg)"}, {4680, "体质指数"},
    {5100, "足背动脉搏动"}, {5490, "其他"}, {5850, "日吸烟量（支）"}, {6240, "日饮酒量（两）"}, {6630, "运    动", 570},
    {7230, "主食（克/天）"}, {7650, "心理调整"}, {8010, "遵医行为"}, {8400, "空腹血糖值"}, {9150, "其他检查*", 495},
    {9840, "服药依从性"}, {10230, "药物不良反应"}, {10590, "低血糖反应"}, {10980, "此次随访分类"}, {11490, "药物名称1"},
    {11940, "用法用量"}, {12300, "药物名称2"}, {12750, "用法用量"}, {13080, "药物名称3"}, {13500, "用法用量"},
    {13950, "胰岛素", 675}, {14820, "原因"}, {15240, "机构及科别"}, {15600, "下次随访日期"}, {16020, "随访医生签名"},
};

// The vertical group captions: top, height and text.
struct Group {
    int top;
    int height;
    const char* text;
};
// The blanks inside these texts have no effect on the layout, as build() drops them before it sets
// the characters below one another.
const Group kGxyGroups[] = {{2850, 1730, "       症       状"}, {4590, 1920, "       体       征"},
                            {6510, 2550, "      生活方式指导"}, {10770, 3300, "      用药情况"}, {14100, 780, " 转诊"}};
const Group kTnbGroups[] = {{2190, 1730, "       症       状"}, {3930, 1920, "       体       征"},
                            {5850, 2550, "      生活方式指导"}, {8730, 915, "辅助检查"}, {11490, 3300, "      用药情况"},
                            {14820, 780, " 转诊"}};

const char kGxySymptoms[] = "1无症状      \n2头痛头晕    \n3恶心呕吐    \n4眼花耳鸣    \n5呼吸困难    \n6心悸胸闷    \n"
                            "7鼻衄出血不止\n8四肢发麻    \n9下肢水肿    ";
const char kTnbSymptoms[] = "1无症状      \n2多饮        \n3多食        \n4多尿        \n5视力模糊    \n6感染        \n"
                            "7手脚麻木    \n8下肢浮肿    \n9 体重明显下降";

// A field of the record as trimmed text (Null as empty).
QString trimmed(const platform::data::Recordset& rs, const char* field)
{
    return Common::TrimValue(rs.value(QString::fromLatin1(field)));
}

// A field as text, untrimmed (Null as empty).
QString raw(const platform::data::Recordset& rs, const char* field)
{
    const QVariant v = rs.value(QString::fromLatin1(field));
    return v.isNull() ? QString() : rs.text(QString::fromLatin1(field));
}

// Removes plain spaces only; tabs and full-width spaces stay, as do blanks at the end.
QString leftTrimmed(QString s)
{
    while (s.startsWith(u' '))
        s.remove(0, 1);
    return s;
}

// The leading numeric value of a text (0 when there is none).
double number(const QString& text)
{
    // Reads "12.5kg" as 12.5, ".5" as 0.5 and "120/80" as 120. Exponents are not taken in. Callers
    // treat 0 as no value, so an empty text, a Null and a written 0 all count the same.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

QDate dateOf(const platform::data::Recordset& rs, const char* field)
{
    const QVariant v = rs.value(QString::fromLatin1(field));
    if (v.isNull())
        return {};
    // A value that does not convert directly is tried once more by its first ten characters, so a
    // text with a time or other words after the day is still read. If that fails too the date is
    // invalid, and callers must test isValid().
    QDateTime dt = v.toDateTime();
    if (!dt.isValid())
        dt = QDateTime::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    return dt.date();
}

// The mark for a choice among texts: "1", "2", "3" by position, empty for any other.
QString choiceMark(const QString& value, const QStringList& choices)
{
    // The comparison is exact, so the value should come in trimmed. With the choices 良好, 一般, 差 the
    // value 一般 is at index 1 and gives "2".
    const qsizetype i = choices.indexOf(value);
    return i < 0 ? QString() : QString::number(i + 1);
}

// The page: white, with the ruling of the form drawn below its labels.
class SheetPage : public QWidget {
public:
    // All three arguments are in twips: the tops of the horizontal lines, then the upper and lower
    // ends of the vertical ones.
    SheetPage(std::vector<int> rows, int top, int bottom) : rows_(std::move(rows)), top_(top), bottom_(bottom) {}
    // The ruling in the page's own pixels.
    std::vector<QLineF> rules() const
    {
        // Both paintEvent and writePage take their lines from here, so the ruling on paper follows
        // the one on screen.
        std::vector<QLineF> lines;
        const int left = twipsToPixelsX(500, this), right = twipsToPixelsX(kColumnLeft[3] + kColumnWidth, this);
        for (const int y : rows_)
            lines.emplace_back(left, twipsToPixelsY(y, this), right, twipsToPixelsY(y, this));
        const int y0 = twipsToPixelsY(top_, this), y1 = twipsToPixelsY(bottom_, this);
        lines.emplace_back(left, y0, left, y1);
        lines.emplace_back(right, y0, right, y1);
        // Each vertical line stands 50 twips left of its column's cells, at 2050, 4550, 6900 and
        // 9200, so that the text does not touch it.
        for (const int x : kColumnLeft)
            lines.emplace_back(twipsToPixelsX(x - 50, this), y0, twipsToPixelsX(x - 50, this), y1);
        return lines;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 2));
        for (const QLineF& l : rules())
            p.drawLine(l);
    }

private:
    std::vector<int> rows_;
    int top_, bottom_;
};


// A view of one column of a page. It holds a reference, so it must not outlive the page, and its
// const methods still write to that page. mark() works on the cell's present text, so the template
// with its boxes must still be there when it is called.
struct Cells {
    FrmPrtSf::Page& page;
    int col;
    QString get(const char* cell) const { return page[QString::fromLatin1(cell)][col]; }
    void set(const char* cell, const QString& text) const { page[QString::fromLatin1(cell)][col] = text; }
    void mark(const char* cell, const QString& m) const { set(cell, Common::ReplaceCheckSquares(get(cell), m)); }
};

}  // namespace

FrmPrtSf::FrmPrtSf(Disease disease, QWidget* parent) : QWidget(parent), disease_(disease)
{
    build();
    ModWjz::SetWindowTopMost(this);
}

// Runs once, from the constructor, after disease_ is set, because that picks the tables used
// throughout. The order inside matters: the page comes before its labels, all labels before the
// final fitting, and the templates before the first blank page.
void FrmPrtSf::build()
{
    const bool gxy = disease_ == Disease::Hypertension;
    setObjectName(gxy ? QStringLiteral("FrmPrtGxySf") : QStringLiteral("FrmPrtTnbSf"));
    setWindowTitle(gxy ? QStringLiteral("高血压随访打印") : QStringLiteral("糖尿病随访打印"));
    auto* main = new QVBoxLayout(this);
    CmdPrint = new QPushButton(QStringLiteral("打印"), this);
    CmdPrint->setObjectName(QStringLiteral("CmdPrint"));
    main->addWidget(CmdPrint, 0, Qt::AlignLeft);
    scroll_ = new QScrollArea(this);
    main->addWidget(scroll_, 1);
    std::vector<int> ruled;
    if (gxy) {
        for (const Caption& c : kGxyCaptions)
            ruled.push_back(c.top - 30);
        // The closing line below the last row, at 15300 + 390 = 15690. The vertical lines must
        // meet it, so the same 15690 is passed as the bottom, and the top 1890 is the first
        // caption's 1920 less 30. The diabetes form follows suit with 1230 and 16410. Changing the
        // first or last row means changing these numbers too.
        ruled.push_back(15300 + 390);
        Picture1 = new SheetPage(ruled, 1890, 15690);
    } else {
        for (const Caption& c : kTnbCaptions)
            ruled.push_back(c.top - 30);
        ruled.push_back(16020 + 390);
        Picture1 = new SheetPage(ruled, 1230, 16410);
    }
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The page paints its own white background with black text, so it looks like paper whatever
    // colours the desktop theme uses.
    Picture1->setAutoFillBackground(true);
    QPalette pal = Picture1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    Picture1->setPalette(pal);
    // The pixel size set here is what writePage divides by to get from pixels back to twips.
    Picture1->setFixedSize(twipsToPixelsX(kPageWidth, this), twipsToPixelsY(kPageHeight, this));
    scroll_->setWidget(Picture1);
    resize(Picture1->width() + 40, 800);

    QFont base(QStringLiteral("宋体"));
    base.setPointSizeF(9);
    const auto place = [this](QLabel* l, int left, int top, int width, int height) {
        l->setGeometry(twipsToPixelsX(left, this), twipsToPixelsY(top, this), twipsToPixelsX(width, this),
                       twipsToPixelsY(height, this));
    };
    // Every label is made a direct child of Picture1. The fitting at the end and writePage both
    // look for direct children only, so a label nested in another widget would be neither fitted
    // nor printed.
    const auto label = [&](const QString& text, const QFont& font) {
        auto* l = new QLabel(text, Picture1);
        l->setFont(font);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };

    QFont title = base;
    title.setPointSizeF(15.75);
    title.setBold(true);
    LblTitle = label(QStringLiteral("患者随访服务记录表"), title);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    LblTitle->setAlignment(Qt::AlignCenter);
    const int titleTop = gxy ? 930 : 240;
    place(LblTitle, 0, titleTop, kPageWidth, 450);
    const int nameTop = gxy ? 1380 : 720;
    QFont nameFont = base;
    nameFont.setPointSize(12);
    QFont nameBold = nameFont;
    nameBold.setBold(true);
    LblName = label(QStringLiteral("姓名:"), nameBold);
    LblName->setObjectName(QStringLiteral("LblName"));
    // The name stays on one line: writePage breaks only labels that have word wrap on.
    LblName->setWordWrap(false);
    place(LblName, 600, nameTop, 2925, 360);
    TxtName = new QLineEdit(Picture1);
    TxtName->setObjectName(QStringLiteral("TxtName"));
    TxtName->setFont(nameFont);
    TxtName->setFrame(false);
    TxtName->setGeometry(twipsToPixelsX(3600, this), twipsToPixelsY(nameTop, this), twipsToPixelsX(2400, this),
                         twipsToPixelsY(360, this));
    auto* number = label(QStringLiteral("编号□□□-□□□□□"), nameFont);
    number->setObjectName(QStringLiteral("Label1"));
    place(number, 8400, nameTop, 3000, 360);

    // The arrays differ in length, so they are handled as pairs of begin and end pointers, which
    // gives both diseases the same type and one loop.
    const auto [captions, captionsEnd] = gxy ? std::pair{std::begin(kGxyCaptions), std::end(kGxyCaptions)}
                                             : std::pair{std::begin(kTnbCaptions), std::end(kTnbCaptions)};
    // The captions are rows of one column: a caption ends where the next one starts.
    for (const Caption* c = captions; c != captionsEnd; ++c) {
        // The caption at 12030 in the hypertension form is cut from 360 to 330, because the next
        // one starts at 12360. The last caption, or one whose successor does not lie lower, keeps
        // its own height, so the height cannot become zero or negative.
        const int height = c + 1 != captionsEnd && c[1].top > c->top ? std::min(c->height, c[1].top - c->top) : c->height;
        place(label(QString::fromUtf8(c->text), base), 600, c->top, 1450, height);
    }
    const auto [groups, groupsEnd] = gxy ? std::pair{std::begin(kGxyGroups), std::end(kGxyGroups)}
                                         : std::pair{std::begin(kTnbGroups), std::end(kTnbGroups)};
    for (const Group* g = groups; g != groupsEnd; ++g) {
        // One character to a line, without the blanks of the table text. The newline after the
        // last character is trimmed off before the label is made.
        QString vertical;
        for (const QChar ch : QString::fromUtf8(g->text).trimmed())
            if (ch != u' ')
                vertical += ch + QStringLiteral("\n");
        QLabel* l = label(vertical.trimmed(), base);
        place(l, 200, g->top, 360, g->height);
        // A group of one row is too low for a character a line: two a line.
        if (!platform::desktop::shrinkToFit(l)) {
            QString pairs;
            const QString chars = QString(vertical).remove(u'\n');
            // Takes two characters at a time and breaks only when more follow: 辅助检查 becomes 辅助
            // above 检查, with no empty line at the end.
            for (qsizetype i = 0; i < chars.size(); i += 2)
                pairs += chars.mid(i, 2) + (i + 2 < chars.size() ? QStringLiteral("\n") : QString());
            // The attempt above may have left a smaller font, so the paired text starts again from
            // the base size and is fitted by the loop at the end.
            l->setFont(base);
            l->setText(pairs);
        }
    }
    const int symptomsTop = gxy ? 2850 : 2190;
    QFont small = base;
    small.setPointSizeF(7);
    // Nine symptoms share 1700 twips, about 189 each or 9.4 points a line, hence the 7 point font.
    place(label(QString::fromUtf8(gxy ? kGxySymptoms : kTnbSymptoms), small), 600, symptomsTop, 1450, 1700);

    const auto [cells, cellsEnd] = gxy ? std::pair{std::begin(kGxyCells), std::end(kGxyCells)}
                                       : std::pair{std::begin(kTnbCells), std::end(kTnbCells)};
    for (const CellRow* c = cells; c != cellsEnd; ++c) {
        const QString name = QString::fromLatin1(c->cell);
        // The template is stored apart from the labels, since their text is overwritten with each
        // page shown while blankPage() needs the original again.
        templates_.insert(name, QString::fromUtf8(c->templ));
        auto& labels = cells_[name];
        for (int col = 0; col < 4; ++col) {
            int left = kColumnLeft[col], width = kColumnWidth;
            // Half of 2300 is 1150, so in the first column the left half runs from 2100 to 3250
            // and the right half from there to 4400.
            if (c->part == Part::Left) {
                width /= 2;
            } else if (c->part == Part::Right) {
                left += kColumnWidth / 2;
                width /= 2;
            } else if (c->part == Part::AfterWays) {
                // The list of ways is fixed print, not a cell: it is repeated in each column, also
                // where no visit is entered, and only the number behind it comes from the record.
                place(label(QStringLiteral("1门诊 2家庭 3电话 "), base), left, c->top, 1800, c->height);
                left += 1800;
                width = 500;
            }
            QLabel* l = label(QString::fromUtf8(c->templ), base);
            l->setObjectName(QStringLiteral("%1_%2").arg(name).arg(col));
            place(l, left, c->top, width, c->height);
            // The right half starts where the left half ends, whatever the pixels round to.
            if (c->part == Part::Right && c != cells && (c - 1)->part == Part::Left) {
                // The left half was entered on the previous round, so this lookup finds it and
                // adds nothing to cells_ while the reference labels is in use.
                const QLabel* half = cells_[QString::fromLatin1((c - 1)->cell)].at(std::size_t(col));
                // QRect::right() is the last pixel inside the rectangle, hence the + 1 here and in
                // the width below. Only the left edge moves; the right edge stays where place()
                // put it.
                const int edge = half->geometry().right() + 1;
                l->setGeometry(edge, l->y(), l->geometry().right() + 1 - edge, l->height());
            }
            labels.push_back(l);
        }
    }
    // The page's cells are fixed: a text that does not fit its cell at our font is set smaller.
    for (QLabel* l : Picture1->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        platform::desktop::shrinkToFit(l);
    // From here on pages_ holds at least one page, which the calls of pages_.front() in
    // GetPrnDetail and print() rely on.
    pages_ = {blankPage()};
    connect(CmdPrint, &QPushButton::clicked, this, &FrmPrtSf::print);
}

// Gives all four columns of each cell the template text. The fill functions replace only what a
// record supplies, so columns without a visit print as an empty form to be filled in by hand.
FrmPrtSf::Page FrmPrtSf::blankPage() const
{
    Page p;
    for (auto it = templates_.cbegin(); it != templates_.cend(); ++it)
        p.insert(it.key(), QStringList(4, it.value()));
    return p;
}

// Writes all cell labels, so nothing of the page shown before remains. A cell or column the page
// lacks becomes empty. The pages in memory are not changed.
void FrmPrtSf::show(const Page& page)
{
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it)
        for (int col = 0; col < 4; ++col)
            it.value()[size_t(col)]->setText(page.value(it.key()).value(col));
}

// Reads the page in memory, not the labels, so the answer does not depend on which page is shown.
// A page number out of range gives the template, a column out of range an empty text.
QString FrmPrtSf::cellText(const QString& cell, int column, int page) const
{
    if (page < 0 || page >= int(pages_.size()))
        return templates_.value(cell);
    return pages_[size_t(page)].value(cell).value(column);
}

// Trims the caller's text in place and returns what stands before the first "99", the code for
// other symptoms: "2,5,99" gives "2,5,", with the separator kept. Without a "99" the whole text
// comes back.
QString FrmPrtSf::SplitStrBm(QString& codes)
{
    codes = codes.trimmed();
    const qsizetype at = codes.indexOf(QStringLiteral("99"));
    return at < 0 ? codes : codes.left(at);
}

// Returns what stands between the first brackets: in 其他(耳鸣) they are at 2 and 5, so two characters
// are taken from 3. Without a closing bracket the rest of the text is returned, without an opening
// one nothing. Full-width brackets are not recognised. The caller's text is trimmed in place.
QString FrmPrtSf::SplitStrQT(QString& names)
{
    names = names.trimmed();
    const qsizetype open = names.indexOf(u'(');
    if (open < 0)
        return {};
    const qsizetype close = names.indexOf(u')');
    if (close < 0)
        return names.mid(open + 1);
    return names.mid(open + 1, close - open - 1);
}

QString FrmPrtSf::statement(const QString& condition) const
{
    return FollowUpSql::sheetRecordsText(disease_ == Disease::Hypertension, condition);
}

// Fills the form with the live records the condition selects, by visit date, so the earliest visit
// stands leftmost on the first page. The condition is appended to a where clause and must open
// with "and" unless it is empty.
void FrmPrtSf::GetPrnDetail(const QString& condition)
{
    // The reset comes before the query, so no record found, or no connection, leaves one blank
    // form instead of the last patient's. The name is cleared as well and is not read from the
    // records, so setPatientName has to be called after this.
    pages_ = {blankPage()};
    TxtName->clear();
    const QString colon = disease_ == Disease::Hypertension ? QStringLiteral("姓名:") : QStringLiteral("姓名：");
    LblName->setText(colon);
    try {
        auto conn = fennrow_core::RequireConnection();
        const auto rs = FollowUpSql::sheetRecords(*conn, disease_ == Disease::Hypertension, condition);
        for (int n = 0; rs && rs->isOpen() && !rs->eof(); rs->moveNext(), ++n) {
            // A page is added only once a record needs it: records 0 to 3 fill the first page, and
            // record 4 opens the second in column 0. So exactly four records do not lead to an
            // empty second page.
            if (n > 0 && n % 4 == 0)
                pages_.push_back(blankPage());
            if (disease_ == Disease::Hypertension)
                fillGxy(pages_.back(), n % 4, *rs);
            else
                fillTnb(pages_.back(), n % 4, *rs);
        }
        LblName->setText(colon + TxtName->text());
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    show(pages_.front());
}

// Writes one hypertension record into column col of the page. Cells set under a condition keep
// their template when the field is empty; those set without one become empty. The page must be
// fresh in that column, because the marks and the text for other symptoms build on the template.
void FrmPrtSf::fillGxy(Page& page, int col, const platform::data::Recordset& rs) const
{
    const Cells c{page, col};
    const auto bmi = trimmed(rs, "BMI");
    c.set("lblTZzs", number(bmi) != 0 ? leftTrimmed(raw(rs, "BMI")) : QString());
    const QString blfy = trimmed(rs, "BLFYMC");
    // skip
    c.set("LblYwblfy", trimmed(rs, "BLFYDM") == u"2" ? QStringLiteral("1无  2有") + blfy + QStringLiteral(" [2]")
                                                     : QStringLiteral("1无  2有             [1]"));
    const QString sffl = trimmed(rs, "CCSFFL");
    // Both "-1" and an empty field stand for no classification and leave the boxes open.
    if (sffl != u"-1" && !sffl.isEmpty())
        c.mark("LblCCsffl", sffl);
    const QDate sfrq = dateOf(rs, "SFRQ");
    c.set("LblSfrq", sfrq.isValid() ? sfrq.toString(QStringLiteral("yyyy年MM月dd日")) : QString());
    const QString fyycx = trimmed(rs, "FYYCX");
    if (!fyycx.isEmpty())
        c.mark("LblFyycx", choiceMark(fyycx, {"规律", "间断", "不服药"}));
    c.set("LblFzjc", trimmed(rs, "FZJC"));
    c.set("LblZzjgJkb", trimmed(rs, "JGJKB"));
    // The bound follows the four drug blocks of kGxyCells. A drug without a name is skipped with
    // its dose, so its lines stay as blanks to write on.
    for (int k = 1; k <= 4; ++k) {
        const QByteArray n = QByteArray::number(k);
        const QString name = trimmed(rs, "YWMC" + n);
        if (name.isEmpty())
            continue;
        c.set("LblYwmc" + n, name);
        c.set("LblMr" + n, QStringLiteral("每日") + trimmed(rs, "YYCS" + n) + QStringLiteral("次"));
        c.set("Lblyl" + n, QStringLiteral("每次") + trimmed(rs, "YYJL" + n) + trimmed(rs, "JLDW" + n));
    }
    // SplitStrBm trims its argument, so it is given a local copy of the field. The cell gets the
    // codes before "99"; if "99" is present, the bracketed part of MQZZMC is added behind the 其他：
    // of the template.
    QString codes = raw(rs, "MQZZDM");
    c.set("lblZzdm", SplitStrBm(codes));
    if (trimmed(rs, "MQZZDM").contains(QStringLiteral("99"))) {
        QString names = raw(rs, "MQZZMC");
        c.set("lblQttZMc", c.get("lblQttZMc") + SplitStrQT(names).trimmed());
    }
    // The present amount and the target with a slash between them, such as 20/10. When both are
    // Null the slash alone remains, which equals the template.
    c.set("lblRxyl", raw(rs, "RXYL") + u'/' + raw(rs, "XCRXYL"));
    c.set("LblRyjl", raw(rs, "RYJL") + u'/' + raw(rs, "XCRYJL"));
    const QString sffs = trimmed(rs, "SFFS");
    if (!sffs.isEmpty())
        c.set("lblSffs", choiceMark(sffs, {"门诊", "家庭", "电话"}));
    const double s = number(raw(rs, "SSY")), d = number(raw(rs, "SZY"));
    // 140 and 90 give 140/90, and 140 without a second value gives 140 alone. Without a first
    // value only the slash is printed, whatever the second one is.
    c.set("lblXy", s != 0 ? raw(rs, "SSY") + (d != 0 ? u'/' + raw(rs, "SZY") : QString()) : QStringLiteral("/"));
    const QString tz = trimmed(rs, "TZ"), xctz = trimmed(rs, "XCTZ");
    // 65 with a target of 60 gives 65Kg/60Kg, and 65 without a target gives 65Kg. When neither is
    // a number other than 0 the slash of the template stays.
    if (number(tz) != 0 || number(xctz) != 0)
        c.set("lblTZ", number(xctz) != 0 ? tz + QStringLiteral("Kg/") + xctz + QStringLiteral("Kg") : tz + QStringLiteral("Kg"));
    c.set("lblQtTz1", trimmed(rs, "TZQT"));
    const QString xl = trimmed(rs, "XL"), xcxl = trimmed(rs, "XCXL");
    if (number(xl) != 0 || number(xcxl) != 0)
        c.set("lblXl", number(xcxl) != 0 ? xl + u'/' + xcxl : xl);
    c.set("LblYd", trimmed(rs, "YDZ") + QStringLiteral("次/周 ") + trimmed(rs, "YDC") + QStringLiteral("分钟/次"));
    c.set("LblXcYd", trimmed(rs, "XCYDZ") + QStringLiteral("次/周") + trimmed(rs, "XCYDC") + QStringLiteral("分钟/次"));
    const QString syqk = trimmed(rs, "SYQK"), xcsyqk = trimmed(rs, "XCSYQK");
    // If only one of the two is known, the other half keeps its choices 轻/中/重 in print so that it
    // can still be marked by hand.
    if (!syqk.isEmpty() || !xcsyqk.isEmpty())
        c.set("LblSyqk", (syqk.isEmpty() ? QStringLiteral(" 轻/中/重") : syqk) + u'/' +
                             (xcsyqk.isEmpty() ? QStringLiteral("轻/中/重 ") : xcsyqk));
    const QString xltz = trimmed(rs, "XLTZ");
    if (!xltz.isEmpty())
        c.mark("LblXltz", choiceMark(xltz, {"良好", "一般", "差"}));
    c.set("lblSfys", trimmed(rs, "YSQMMC").isEmpty() ? QString() : leftTrimmed(raw(rs, "YSQMMC")));
    c.set("lblYYrq", trimmed(rs, "YYRQ"));
    const QString zyxw = trimmed(rs, "ZYXW");
    if (!zyxw.isEmpty())
        c.mark("LblZyxw", choiceMark(zyxw, {"良好", "一般", "差"}));
    c.set("lblZZyy", trimmed(rs, "ZZQKYY"));
}

// The counterpart of fillGxy for a diabetes record, with the same demand for a fresh column.
// Several fields with the same meaning have other names in this table, such as SFFL for CCSFFL,
// SFYS for YSQMMC and ZZYY for ZZQKYY, so a change in one function cannot simply be copied to the
// other.
void FrmPrtSf::fillTnb(Page& page, int col, const platform::data::Recordset& rs) const
{
    const Cells c{page, col};
    const auto bmi = trimmed(rs, "BMI");
    c.set("lblTZzs", number(bmi) != 0 ? leftTrimmed(raw(rs, "BMI")) : QString());
    c.set("LblYwblfy", trimmed(rs, "YWBLFYDM") == u"2"
                           ? QStringLiteral("1无  2有") + trimmed(rs, "YWBLFYMC") + QStringLiteral(" [2]")
                           : QStringLiteral("1无  2有            [1]"));
    const QString sffl = trimmed(rs, "SFFL");
    if (sffl != u"-1" && !sffl.isEmpty())
        c.mark("LblCCsffl", sffl);
    const QDate sfrq = dateOf(rs, "SFRQ");
    c.set("LblSfrq", sfrq.isValid() ? sfrq.toString(QStringLiteral("yyyy年MM月dd日")) : QString());
    const QString fyycx = trimmed(rs, "FYYCX");
    if (!fyycx.isEmpty())
        c.mark("LblFyycx", choiceMark(fyycx, {"规律", "间断", "不服药"}));
    c.set("LblQtFzjc", trimmed(rs, "QTFZJC"));
    c.set("LblZzjgJkb", trimmed(rs, "ZZKS"));
    // Three drugs here, as in kTnbCells; the two insulin cells take the place of the fourth.
    for (int k = 1; k <= 3; ++k) {
        const QByteArray n = QByteArray::number(k);
        const QString name = trimmed(rs, "YWMC" + n);
        if (name.isEmpty())
            continue;
        c.set("LblYwmc" + n, name);
        c.set("LblMr" + n, QStringLiteral("每日") + trimmed(rs, "YYCS" + n) + QStringLiteral("次"));
        c.set("Lblyl" + n, QStringLiteral("每次") + trimmed(rs, "YYJL" + n) + trimmed(rs, "JLDW" + n));
    }
    QString codes = raw(rs, "MQZZDM");
    c.set("lblZzdm", SplitStrBm(codes));
    if (trimmed(rs, "MQZZDM").contains(QStringLiteral("99"))) {
        QString names = raw(rs, "MQZZMC");
        c.set("lblQttZMc", c.get("lblQttZMc") + SplitStrQT(names).trimmed());
    }
    c.set("lblRxyl", raw(rs, "RXYL") + u'/' + raw(rs, "XCRXYL"));
    c.set("LblRyjl", raw(rs, "RYJL") + u'/' + raw(rs, "XCRYJL"));
    const QString sffs = trimmed(rs, "SFFS");
    if (!sffs.isEmpty())
        c.set("lblSffs", choiceMark(sffs, {"门诊", "家庭", "电话"}));
    // One positive value is enough, and both are then printed with the slash, unlike in fillGxy.
    // Otherwise the cell stays empty, as its template is.
    if (number(raw(rs, "SSY")) > 0 || number(raw(rs, "SZY")) > 0)
        c.set("lblXy", raw(rs, "SSY") + u'/' + raw(rs, "SZY"));
    const QString tz = trimmed(rs, "TZ"), xctz = trimmed(rs, "XCTZ");
    if (number(tz) != 0 || number(xctz) != 0)
        c.set("lblTZ", number(xctz) != 0 ? tz + QStringLiteral("Kg/") + xctz + QStringLiteral("Kg") : tz + QStringLiteral("Kg"));
    c.set("lblQtTz1", trimmed(rs, "QTTZ"));
    c.set("LblYdsZl", QStringLiteral("种类：") + trimmed(rs, "ydszl"));
    c.set("LblYdsYf", QStringLiteral("用法和用量：") + trimmed(rs, "YDS"));
    c.set("LblYd", trimmed(rs, "YDZ") + QStringLiteral("次/周  ") + trimmed(rs, "YDC") + QStringLiteral("分钟/次"));
    c.set("LblXcYd", trimmed(rs, "XCYDZ") + QStringLiteral("次/周  ") + trimmed(rs, "XCYDC") + QStringLiteral("分钟/次"));
    const QString zbdm = trimmed(rs, "ZBDMBDDM");
    if (zbdm != u"0" && !zbdm.isEmpty())
        c.mark("lblZbmbYd", raw(rs, "ZBDMBDDM"));
    const QString xltz = trimmed(rs, "XLTZ");
    if (!xltz.isEmpty())
        c.mark("LblXltz", choiceMark(xltz, {"良好", "一般", "差"}));
    c.set("lblSfys", trimmed(rs, "SFYS").isEmpty() ? QString() : leftTrimmed(raw(rs, "SFYS")));
    for (int k = 1; k <= 3; ++k) {
        const QByteArray n = QByteArray::number(k);
        const QString name = trimmed(rs, "YWMC" + n);
        c.set("LblYwmc" + n, name.isEmpty() ? QString() : leftTrimmed(raw(rs, "YWMC" + n)));
        if (trimmed(rs, "YYCS" + n) != u"0")
            c.set("LblMr" + n, QStringLiteral("每日") + trimmed(rs, "YYCS" + n) + QStringLiteral("次"));
        if (trimmed(rs, "YYJL" + n) != u"0")
            c.set("Lblyl" + n, QStringLiteral("每次") + trimmed(rs, "YYJL" + n) + trimmed(rs, "JLDW" + n));
    }
    c.set("lblYYrq", trimmed(rs, "YYRQ"));
    const QString zyxw = trimmed(rs, "ZYXW");
    if (!zyxw.isEmpty())
        c.mark("LblZyxw", choiceMark(zyxw, {"良好", "一般", "差"}));
    c.set("lblZZyy", trimmed(rs, "ZZYY"));
    // Staple food; a Null ZS leaves the template.
    const QVariant zs = rs.value(QStringLiteral("ZS"));
    // 300 with a target of 250 gives 300/250; a target that is empty or 0 is left out and gives
    // 300.
    if (!zs.isNull() && trimmed(rs, "ZS") != u"0") {
        const QString xczs = leftTrimmed(raw(rs, "XCZS"));
        c.set("LblSyqk", !xczs.isEmpty() && xczs != u"0" ? raw(rs, "ZS") + u'/' + raw(rs, "XCZS") : raw(rs, "ZS"));
    }
    const QString kfxt = trimmed(rs, "KFXT");
    // Only a positive value replaces the template, so the unit stays printed on its own for an
    // entry by hand.
    if (number(kfxt) > 0)
        c.set("lblKfxt", kfxt + QStringLiteral("mmol/L"));
    const QString thxhdb = trimmed(rs, "THXHDB");
    if (number(thxhdb) > 0)
        c.set("LblThxhdb", QStringLiteral("糖化血红蛋白") + thxhdb + QStringLiteral("%"));
    // An empty, Null or non-date JCRQ leaves the template.
    const QDate jcrq = dateOf(rs, "JCRQ");
    // The date belongs to the test above and is printed only together with its value. Days up to 1
    // January 1900 count as no date, since SQL Server turns an empty text into that day.
    if (number(thxhdb) > 0 && jcrq.isValid() && jcrq > QDate(1900, 1, 1))
        c.set("LblJcrq", QStringLiteral("检查日期：") + jcrq.toString(QStringLiteral("MM月dd日")));
    const QString dxtfy = trimmed(rs, "DXTFY");
    if (!dxtfy.isEmpty())
        c.mark("LblDxtFy", choiceMark(dxtfy, {"无", "偶尔", "频繁"}));
}

// With autoSize the label takes the width of its caption; otherwise it keeps the place build()
// gave it. The name field beside it does not move in either case.
void FrmPrtSf::setPatientName(const QString& name, const QString& caption, bool autoSize)
{
    TxtName->setText(name);
    LblName->setText(caption);
    if (autoSize)
        LblName->adjustSize();
}

// Draws the page the labels hold at this moment onto the current page of doc, so show(page) must
// come first and doc must be started.
void FrmPrtSf::writePage(platform::printing::Document& doc) const
{
    namespace pr = platform::printing;
    // Twips per pixel, taken from the widget's real size: at 96 dpi the page is about 794 pixels
    // wide, which makes 15 twips to a pixel.
    const double sx = double(kPageWidth) / Picture1->width();
    const double sy = double(kPageHeight) / Picture1->height();
    const auto onPaper = [sx, sy](const QRectF& r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };
    doc.setTextColor(Qt::black);
    // The 2 pixel pen of paintEvent, converted to twips.
    doc.setPenWidth(2 * sy);
    for (const QLineF& l : static_cast<const SheetPage*>(Picture1)->rules())
        doc.drawLine(l.x1() * sx, l.y1() * sy, l.x2() * sx, l.y2() * sy);
    // A widget's font at its size on the page: its pixels scaled, 20 twips to the point.
    const auto styleOf = [sy](const QWidget* w) {
        pr::FontStyle style;
        style.name = w->font().family();
        // A font 12 pixels high at 15 twips to the pixel is 180 twips, or 9 points. QFontInfo
        // gives the size really in use, so labels that were shrunk to fit are printed just as
        // small.
        style.size = QFontInfo(w->font()).pixelSize() * sy / 20;
        style.bold = w->font().bold();
        style.italic = w->font().italic();
        style.underline = w->font().underline();
        return style;
    };
    // Word-wrapped labels break between characters where the next one would pass the box.
    const auto wrapped = [](const QString& text, double width, const pr::FontStyle& style) {
        QString out, line;
        for (const QChar c : text) {
            if (c == u'\n' || c == u'\r') {
                out += line + u'\r';
                line.clear();
                continue;
            }
            // The first character of a line is taken whatever its width, so a box narrower than
            // one character still gets its text. A box with room for three turns ABCDE into ABC
            // and DE.
            if (!line.isEmpty() && pr::textWidth(line + c, style) > width) {
                out += line + u'\r';
                line.clear();
            }
            line += c;
        }
        return out + line;
    };
    for (const QLabel* l : Picture1->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (l->text().isEmpty())
            continue;
        doc.setFont(styleOf(l));
        const QRectF box = onPaper(QRectF(l->geometry()));
        // The width is measured with the font the document now has, so setFont must come before
        // this line or the breaks would be those of the label before.
        const QString text = l->wordWrap() ? wrapped(l->text(), box.width(), doc.font()) : l->text();
        doc.textBox(box, text, l->alignment());
    }
    // The name is a line edit and not a label, so the loop above does not reach it.
    doc.setFont(styleOf(TxtName));
    doc.textBox(onPaper(QRectF(TxtName->geometry())), TxtName->text(), Qt::AlignLeft | Qt::AlignVCenter);
}

void FrmPrtSf::print()
{
    QString why;
    // Looked up before anything is drawn: without a default printer the reason is reported and the
    // form stays as it was.
    auto printer = platform::printing::defaultPrinter(&why);
    if (!printer) {
        glbPublic::ReportError(glbPublic::ErrorRecord(0, objectName(), QStringLiteral("没有可用的打印机：") + why));
        return;
    }
    platform::printing::Document doc;
    doc.setPaperSize(platform::printing::PaperA4);
    doc.setOrientation(platform::printing::Orientation::Portrait);
    doc.startDoc();
    for (size_t p = 0; p < pages_.size(); ++p) {
        if (p > 0)
            doc.newPage();
        // writePage reads the labels, so each page has to be put on them first. The page on screen
        // changes along with it.
        show(pages_[p]);
        writePage(doc);
    }
    doc.endDoc();
    // Brings back the first page before the job is handed to the printer, so the window is in
    // order even if printing fails.
    show(pages_.front());
    QString error;
    if (!doc.print(*printer, 0, 0, &error))
        glbPublic::ReportError(glbPublic::ErrorRecord(0, objectName(), QStringLiteral("打印机无法开始打印。")));
}

}  // namespace FollowUp
