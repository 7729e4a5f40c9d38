// The drug stock-batch pickers: layout, the fill from the stock procedures' rows, the class
// and colour table, the batch picker's differences, the choice and its member conversions,
// and the look-ups of the data layer opening the real windows.
#include "platform/automation/error.h"
#include "platform/desktop/colors.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/frames.h"
#include "workstation/data/druglookup.h"
#include "workstation/pickers/frmphamstock.h"
#include "workstation/pickers/tests/pickerfixture.h"

#include <QApplication>
#include <QTest>

#include <cmath>
#include <functional>

using namespace pickertest;
using pickers::frmPhamStock;
using pickers::frmPhamStockZSD;
namespace desk = platform::desktop;

namespace {

// Drives both batch pickers on an isolated session: a test hands a recordset to AdoRs, calls
// FillGrid, chooses a grid row and then reads the members the choice filled in. The later tests go
// in through the data layer's look-ups instead. There the modal handler has to be registered
// before the call, because the handler acts while the window is open and the look-up returns only
// afterwards. The two windows share one grid layout but use columns 29 and 32 differently, so an
// expectation for one does not carry over to the other. The session also records the messages
// shown, which is how silent refusals are told from reported errors.
class DrugPickers : public PickerTest {};

// The caller's twips count from the corner of the window the picker opens over, wherever
// that window stands on the screen.
TEST_F(DrugPickers, PlacedFromTheCornerOfItsWindow)
{
    // The wait makes main the active window before either Move. The picker called alone is given
    // no owner, so nothing else in the test ties it to main, yet the same corner is expected for
    // both.
    QWidget main;
    main.setGeometry(60, 40, 700, 500);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    frmPhamStock child(&main);
    frmPhamStock alone;
    for (frmPhamStock* p : {&child, &alone}) {
        p->Move(1440, 720);
        // 1440 twips are one inch and 720 half an inch, so at 96 dots per inch the expected offset
        // is 96 by 48 pixels from main's top left corner.
        EXPECT_EQ(p->pos(), main.geometry().topLeft() +
                                QPoint(desk::twipsToPixelsX(1440, p), desk::twipsToPixelsY(720, p)));
    }
}

// One column of the shared layout. The widths are compared with colWidth as they stand, not
// through the twips conversion that the window's own size goes through.
struct HeaderCase {
    int col;
    const char* header;
    int width;      // frmPhamStock
    int widthZsd;   // frmPhamStockZSD
    Qt::Alignment align;
};

TEST_F(DrugPickers, BothWindowsHaveTheListsLayout)
{
    // Column 9, the insurance class, is checked by its heading alone, in the joined list below.
    // The other shown columns are also checked for width and alignment.
    const HeaderCase visible[] = {
        {2, "药品名称", 3000, 1900, Qt::AlignLeft}, {5, "规格", 1500, 1500, Qt::AlignLeft},
        {6, "单位", 500, 500, Qt::AlignHCenter},    {8, "库存数", 800, 800, Qt::AlignRight},
        {10, "剂型", 800, 1000, Qt::AlignLeft},    {12, "零售价", 1150, 1150, Qt::AlignRight},
        {24, "生产厂家", 2500, 2500, Qt::AlignLeft}, {32, "药品类型", 800, 1000, Qt::AlignLeft}};
    frmPhamStock a;
    frmPhamStockZSD b;
    // The list type is spelled out because the two pointers have different types. Both are used
    // through the common base, so the same checks run on each window.
    for (pickers::PickerWindow* p : std::initializer_list<pickers::PickerWindow*>{&a, &b}) {
        const bool zsd = p == &b;
        SCOPED_TRACE(p->objectName().toStdString());
        EXPECT_EQ(p->windowTitle(), "请选择药品");
        EXPECT_EQ(p->width(), desk::twipsToPixelsX(11685, p));
        EXPECT_EQ(p->height(), desk::twipsToPixelsY(4125, p));
        EXPECT_EQ(p->vsPham->geometry(), QRect(desk::twipsToPixelsX(15, p), desk::twipsToPixelsY(15, p),
                                               desk::twipsToPixelsX(11595, p), desk::twipsToPixelsY(4035, p)));
        auto& g = *p->vsPham;
        EXPECT_EQ(g.cols(), 34);
        EXPECT_EQ(g.rows(), 1);
        EXPECT_EQ(g.fixedRows(), 1);
        EXPECT_EQ(g.fixedCols(), 0);
        // Collecting the headings of the columns that are not hidden checks two things at once:
        // which of the 34 columns show, and in what order.
        QStringList shown;
        for (int c = 0; c < 34; ++c) {
            if (!g.colHidden(c))
                shown << g.textMatrix(0, c);
        }
        EXPECT_EQ(shown.join('|'), "药品名称|规格|单位|库存数|医保|剂型|零售价|生产厂家|药品类型");
        for (const auto& v : visible) {
            EXPECT_EQ(g.textMatrix(0, v.col), QString::fromUtf8(v.header));
            EXPECT_EQ(g.colWidth(v.col), zsd ? v.widthZsd : v.width) << v.col;
            EXPECT_EQ(g.colAlignment(v.col) & Qt::AlignHorizontal_Mask, v.align) << v.col;
            EXPECT_EQ(g.colAlignment(v.col) & Qt::AlignVertical_Mask, Qt::AlignVCenter) << v.col;
        }
        EXPECT_EQ(g.colFormat(12), "###,##0.00");
        // The header's alignment is read from the model, apart from colAlignment, which covers the
        // column's cells. Column 8 is right-aligned in its cells, for example, while its heading
        // is centred.
        for (int c = 0; c < 34; ++c)
            EXPECT_EQ(Qt::Alignment(g.model()->index(0, c).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << c;
        EXPECT_FALSE(p->isOk);
    }
}

TEST_F(DrugPickers, TheSearchPickerListsEveryBatchWithItsMakerAndClass)
{
    auto rows = procedure("outpdoctor.dbo.getphambypym ('XF','A','TB')");
    ASSERT_TRUE(rows);
    frmPhamStock p;
    p.AdoRs = rows;
    p.FillGrid();
    auto& g = *p.vsPham;
    // One more than the records, for the fixed header row. Record n therefore stands in grid row
    // n, counting from 1.
    ASSERT_EQ(g.rows(), int(rows->recordCount()) + 1);
    ASSERT_EQ(g.rows(), 8);  // the zero-stock batch is not in the search's rows

    // row: code, name, package size, stock in packages, insurance, form, retail, maker, class
    const char* expected[][9] = {
        {"D1", "头孢克洛", "0.25g*24", "2", " 甲 ", "胶囊", "10.944", "一厂", "0"},
        {"D1", "头孢克洛", "0.5g*12", "10", "乙", "胶囊", "24", "二厂", "0"},
        {"D2", "吗啡", "10mg*1", "5", "乙", "针剂", "3.5", "", "2"},
        {"D3", "地西泮", "5mg*20", "2", "", "片剂", "4", "二厂", "3"},
        {"D4", "雄黄", "", "10", "", "粉剂", "0.1", "", "1"},
        {"D5", "头孢曲松", "1g*1", "9", "丙", "注射针剂", "12.35", "", "4"},
        {"D6", "无档药", "1g", "10", "", "", "1", "", "0"},
    };
    // Grid columns in the order of the expected fields. The blanks around the insurance mark in
    // row 1 have to survive this fill, while the batch picker is expected to trim the same mark.
    const int cols[] = {0, 2, 5, 8, 9, 10, 12, 24, 32};
    for (int r = 1; r < g.rows(); ++r) {
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(g.textMatrix(r, cols[i]), QString::fromUtf8(expected[r - 1][i])) << r << "," << cols[i];
    }
    EXPECT_EQ(g.textMatrix(1, 22), "2026-01-01");  // expiry as a date
    EXPECT_EQ(g.textMatrix(2, 22), "");            // none stays empty
    EXPECT_EQ(g.textMatrix(1, 23), "F1");
    EXPECT_EQ(g.textMatrix(1, 29), "0");  // iNoPresc_Drug
    EXPECT_EQ(g.textMatrix(3, 29), "1");
    EXPECT_EQ(g.textMatrix(1, 33), "M1");
    EXPECT_EQ(g.textMatrix(2, 33), "");  // Null reads as empty
    EXPECT_EQ(g.textMatrix(7, 31), "0");  // no basic info: dose 0
    // The cell keeps the full 10.944, as the table above requires, and only the displayed text is
    // rounded to two decimals by the column's format. The choice later copies the unrounded price.
    EXPECT_EQ(g.displayText(1, 12), "10.94");
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
}

// The order of the rows matters. A row expected to give 0 follows one that gave 4 in the search
// picker and one that gave 2 in both, so a class or colour left over from the row before would
// show up here.
TEST_F(DrugPickers, EachRowsClassAndColourDependOnThatRowAlone)
{
    auto t = plainBatch();
    // Copies the plain batch and changes only these two fields, so a difference in class can come
    // from nothing else. A null pointer becomes a database Null, which is a different case from
    // the empty text.
    auto row = [&](const char* toxi, const char* form) {
        auto r = t;
        r["toxi_property"] = toxi ? QVariant(QString::fromUtf8(toxi)) : platform::automation::null();
        r["pham_form"] = QString::fromUtf8(form);
        return r;
    };
    // toxi_property, form, class in frmPhamStock, class in frmPhamStockZSD
    struct Case {
        const char* toxi;
        const char* form;
        // Here 抗菌药品 gives class 4 with the form 针剂 but 0 with 胶囊. The same text with a trailing
        // blank gives 0, so the property has to match exactly.
        int cls;
        // The batch picker does not look at the form for 抗菌药品: injection and capsule both give 4.
        // The other rows have the same class in both windows.
        int clsZsd;
    } cases[] = {
        {"抗菌药品", "针剂", 4, 4}, {"抗菌药品", "胶囊", 0, 4}, {"精神药", "片剂", 3, 3}, {"毒性药", "粉剂", 1, 1},
        {"麻醉药", "针剂", 2, 2},  {"抗菌药品 ", "针剂", 0, 0}, {"", "针剂", 0, 0},      {nullptr, "片剂", 0, 0},
        {"普通", "针剂", 0, 0},
    };
    std::vector<std::map<QString, QVariant>> rows;
    for (const auto& c : cases)
        rows.push_back(row(c.toxi, c.form));
    frmPhamStock a;
    a.AdoRs = stockRows(rows);
    a.FillGrid();
    frmPhamStockZSD b;
    // The batch picker shows the code and name it is given, so both have to be set before
    // FillGrid.
    b.PhamCode = "D1";
    b.PhamName = "头孢克洛";
    // Each window gets a recordset of its own, so neither fill starts at the position where the
    // other stopped.
    b.AdoRs = stockRows(rows);
    b.FillGrid();
    const QColor background = a.vsPham->palette().color(QPalette::Base);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int r = int(i) + 1;
        SCOPED_TRACE(r);
        EXPECT_EQ(a.vsPham->textMatrix(r, 32), QString::number(cases[i].cls));
        // The class stands in column 29 here and in column 32 in the search picker. In this window
        // column 32 holds the toxicology text itself, empty when the field is Null.
        EXPECT_EQ(b.vsPham->textMatrix(r, 29), QString::number(cases[i].clsZsd));
        EXPECT_EQ(b.vsPham->textMatrix(r, 32), cases[i].toxi ? QString::fromUtf8(cases[i].toxi) : QString());
        // A sample of the coloured columns. The expected colour is worked out against the grid's
        // real background, because SpecialDrugColor may return something other than the stored
        // colour to stay readable.
        for (int c : {0, 2, 12, 29}) {
            EXPECT_EQ(a.vsPham->cellForeColor(r, c), pickers::SpecialDrugColor(qint16(cases[i].cls), background));
            EXPECT_EQ(b.vsPham->cellForeColor(r, c), pickers::SpecialDrugColor(qint16(cases[i].clsZsd), background));
        }
        for (int c : {30, 33})  // the grid's default
            EXPECT_EQ(a.vsPham->cellForeColor(r, c), a.vsPham->palette().color(QPalette::Text)) << c;
    }
    EXPECT_EQ(pickers::SpecialDrugColor(0, background), QColor(Qt::black));
    EXPECT_EQ(pickers::SpecialDrugColor(2, background), QColor(192, 0, 0));
}

// The contrast ratio of two colours (1 to 21) as the accessibility guidelines measure it.
double contrast(const QColor& a, const QColor& b)
{
    // Relative luminance: each channel is made linear first, then weighted by how bright the eye
    // sees it. The weights add up to 1, so white gives 1 and black 0.
    const auto lum = [](const QColor& c) {
        const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    // Taking the larger luminance on top makes the order of the arguments irrelevant. Black and
    // white give (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST_F(DrugPickers, ClassColoursAreDistinctAndReadable)
{
    // The stored colour values by class, before any adaptation to a background. Class 2's 192 is
    // the QColor(192, 0, 0) expected in the test above, since the lowest byte of such a value is
    // red.
    const quint32 values[] = {0, 0x8000000Au, 192, 0xFFFFC0C0u, 0x80000002u};
    for (qint16 k = 0; k < 5; ++k)
        EXPECT_EQ(pickers::SpecialDrugColorValue(k), values[k]) << k;
    // A value with the high bit set names a system colour, so the expectation is read from the
    // running palette and not written down as fixed numbers.
    EXPECT_EQ(desk::oleColor(0x80000002u), QGuiApplication::palette().color(QPalette::Highlight));
    // The dark background is the hard case. Class 0's black would reach a ratio of only about 1.3
    // on QColor(30, 30, 30), below the 3.0 required, so the colour has to be changed there.
    for (const QColor& background : {QColor(Qt::white), QGuiApplication::palette().color(QPalette::Base),
                                     QColor(30, 30, 30)}) {
        // Starts empty for each background: the five classes have to differ from one another on
        // the same background, not across backgrounds.
        QList<QColor> seen;
        for (qint16 k = 0; k < 5; ++k) {
            const QColor c = pickers::SpecialDrugColor(k, background);
            EXPECT_FALSE(seen.contains(c)) << k;
            EXPECT_GE(contrast(c, background), 3.0) << k << " on " << background.name().toStdString();
            seen << c;
        }
    }
}

TEST_F(DrugPickers, TheBatchPickerShowsTheGivenDrugItsInsuranceClassAndToxicologyText)
{
    // Adds a fourth batch of D1 whose specification has no basic drug information and which has no
    // stock. It has the latest batch time and so comes last, giving the row with empty insurance
    // and toxicology text and class 0.
    run("phamstorenew", "insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, "
                        "package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price, "
                        "firm_id) values ('XF', 'D1', '0.3g', '2024-05-01', '粒', '0.3g*10', '盒', 10, 0, 0, 1, 'F1')");
    auto rows = procedure("outpdoctor.dbo.Up_QueryStockBycode ('XF','D1')");
    frmPhamStockZSD p;
    p.PhamCode = "D1";
    // Deliberately not the name the stock rows carry for D1, so the check of column 2 proves that
    // the name comes from this member.
    p.PhamName = "希刻劳";
    p.AdoRs = rows;
    p.FillGrid();
    auto& g = *p.vsPham;
    ASSERT_EQ(g.rows(), 5);
    const char* itemSpecs[] = {"0.25g", "0.5g", "0.25g", "0.3g"};
    const char* insurance[] = {"甲", "乙", "甲", ""};  // trimmed; no basic info: not written
    for (int r = 1; r < 5; ++r) {
        EXPECT_EQ(g.textMatrix(r, 0), "D1");
        EXPECT_EQ(g.textMatrix(r, 2), "希刻劳");
        EXPECT_EQ(g.textMatrix(r, 1), QString::fromUtf8(itemSpecs[r - 1])) << r;
        EXPECT_EQ(g.textMatrix(r, 9), QString::fromUtf8(insurance[r - 1])) << r;
    }
    EXPECT_EQ(g.textMatrix(1, 32), "抗菌药品");
    EXPECT_EQ(g.textMatrix(1, 29), "4");  // every antibacterial
    EXPECT_EQ(g.textMatrix(4, 32), "");
    EXPECT_EQ(g.textMatrix(4, 29), "0");

    // The zero-stock batch is accepted here, with its figures.
    session.answerModal([](QDialog* d) {
        auto* picker = static_cast<frmPhamStockZSD*>(d);
        chooseRow(*picker, 1);
        return picker->result();
    });
    EXPECT_TRUE(outpdata::ShowPicker(p, rows, 0, 0));
    // Row 1 is the batch with nothing usable, which the search procedure leaves out of its rows.
    EXPECT_EQ(p.batchTime, "2024-01-01");
    EXPECT_EQ(p.usable, 0.0f);
    // DrugPhamIS is filled from column 29 and strDMBZ from column 32. In this window that makes
    // them the class and the toxicology text; in the search picker they are the no-prescription
    // flag and the class.
    EXPECT_EQ(p.DrugPhamIS, "4");
    EXPECT_EQ(p.strDMBZ, "抗菌药品");
    EXPECT_EQ(p.PhamName, "希刻劳");
}

// Chooses row 1 of a one-row picker of the batch and answers what the members hold.
template <class Picker>
Picker* choose(Picker& p, const std::map<QString, QVariant>& batch, bool byEnter = true)
{
    p.AdoRs = stockRows({batch});
    // Shown before the choice, because callers tell an accepted choice from a refused one by
    // whether the window is still visible. On a window that was never open that check would say
    // nothing.
    p.show();
    p.FillGrid();
    chooseRow(p, 1, byEnter);
    return &p;
}

TEST_F(DrugPickers, TheChoiceCopiesEveryMemberWithItsConversion)
{
    frmPhamStock p;
    choose(p, plainBatch());
    ASSERT_TRUE(p.isOk);
    EXPECT_FALSE(p.isVisible());  // hidden, not closed
    EXPECT_EQ(p.result(), QDialog::Accepted);
    EXPECT_EQ(p.PhamCode, "D1");
    EXPECT_EQ(p.PhamSpec, "0.25g");
    EXPECT_EQ(p.PhamUnit, "粒");
    EXPECT_EQ(p.PhamName, "头孢克洛");
    EXPECT_EQ(p.batchTime, "2024-02-01");
    EXPECT_EQ(p.batchNo, "P2");
    EXPECT_EQ(p.packSpec, "0.25g*24");
    EXPECT_EQ(p.PackUnit, "盒");
    EXPECT_EQ(p.packAmount, 24);
    EXPECT_EQ(p.packQuantity, 2.0f);
    // The plain batch is consistent: 2 packages of 24 make 48 units, 7.2 / 24 = 0.3 and 10.944 /
    // 24 = 0.456. Package and unit figures still come from separate fields, so each is checked on
    // its own.
    EXPECT_EQ(p.Quantity, 48.0f);
    EXPECT_EQ(p.packUsable, 2.0f);
    EXPECT_EQ(p.usable, 48.0f);
    EXPECT_DOUBLE_EQ(p.packPurchase, 7.2);
    EXPECT_DOUBLE_EQ(p.purchase, 0.3);
    EXPECT_DOUBLE_EQ(p.packRetail, 10.944);
    EXPECT_DOUBLE_EQ(p.retail, 0.456);
    EXPECT_EQ(p.packSpec1, 10);
    EXPECT_EQ(p.packUnit1, "板");
    EXPECT_EQ(p.packSpec2, 2);
    EXPECT_EQ(p.packUnit2, "盒");
    EXPECT_EQ(p.packLevel, 2);
    EXPECT_EQ(p.expireDate, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_EQ(p.factoryId, "F1");
    EXPECT_EQ(p.factory, "一厂");
    EXPECT_EQ(p.location, "L1");
    EXPECT_EQ(p.prRate, 1.0f);
    EXPECT_EQ(p.Yb, "甲");
    EXPECT_EQ(p.DrugPhamIS, "0");  // the no-prescription flag
    EXPECT_EQ(p.strDMBZ, "0");     // the class: an antibacterial capsule
    EXPECT_EQ(p.PhamForm, "胶囊");
    EXPECT_EQ(p.Material, "M1");
    EXPECT_EQ(p.dosUnit, "g");
    EXPECT_DOUBLE_EQ(p.dosAmount, 0.25);
}

// Two kinds of reading occur here. packRetail needs the whole text to be a number and falls back
// to 1, so "12x" gives 1 but "1,000" gives 1000. Retail_Price takes the leading number and falls
// back to 0, so " 3.5元" gives 3.5 and "abc" gives 0.
TEST_F(DrugPickers, ConversionsOfSingleCells)
{
    struct Case {
        const char* field;
        const char* value;
        // A predicate and not an expected value, because each case checks a different member with
        // a type of its own.
        std::function<bool(const frmPhamStock&)> holds;
    } cases[] = {
        {"packPurchase", "abc", [](const frmPhamStock& p) { return p.packPurchase == 1; }},
        {"Purchase_price", "", [](const frmPhamStock& p) { return p.purchase == 1; }},
        {"packRetail", "12x", [](const frmPhamStock& p) { return p.packRetail == 1; }},
        {"packRetail", "1,000", [](const frmPhamStock& p) { return p.packRetail == 1000; }},
        {"Retail_Price", "abc", [](const frmPhamStock& p) { return p.retail == 0; }},
        {"Retail_Price", " 3.5元", [](const frmPhamStock& p) { return p.retail == 3.5; }},
        {"Package_Amount", "2.5", [](const frmPhamStock& p) { return p.packAmount == 2; }},  // halves to even
        {"Package_Amount", "3.5", [](const frmPhamStock& p) { return p.packAmount == 4; }},
        {"Package_Amount", "12盒", [](const frmPhamStock& p) { return p.packAmount == 12; }},
        {"pack_spec1", "x", [](const frmPhamStock& p) { return p.packSpec1 == 1; }},
        {"pack_spec2", "", [](const frmPhamStock& p) { return p.packSpec2 == 1; }},
        {"pack_level", "2.5", [](const frmPhamStock& p) { return p.packLevel == 2; }},
        {"packQuantity", "1.5盒", [](const frmPhamStock& p) { return p.packQuantity == 1.5f; }},
        {"pr_rate", "", [](const frmPhamStock& p) { return p.prRate == 0; }},
        {"usable", "-1", [](const frmPhamStock& p) { return p.usable == -1; }},
        {"expire_date", "", [](const frmPhamStock& p) { return p.expireDate.date() == QDate::currentDate(); }},
        {"dose_per_unit", " 2.5 ", [](const frmPhamStock& p) { return p.dosAmount == 2.5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        auto batch = plainBatch();
        batch[QString::fromUtf8(c.field)] = QString::fromUtf8(c.value);
        frmPhamStock p;
        choose(p, batch);
        // These fallbacks are silent: the choice succeeds and no message appears. That includes a
        // usable stock of -1, so the refusal of batches without stock covers zero but not negative
        // figures.
        EXPECT_TRUE(p.isOk);
        EXPECT_TRUE(c.holds(p));
        EXPECT_TRUE(session.messages().isEmpty());
    }
}

// A date field's text is its date as conversion writes it (the day alone at midnight); any
// other value of the field, and a date-like text of a text field, as it stands. The stock
// fill's expiry shows the day; a value that is no date keeps its own text.
TEST_F(DrugPickers, DateFieldsReadAsTheirDatesAndOtherValuesAsTheyStand)
{
    struct Case {
        QVariant value;
        // Fractions of a second are cut off, not rounded: 23:59:59.999 reads as 23:59:59 and stays
        // on the same day. Text that is no valid date or time is passed through unchanged.
        const char* text;    // FieldText of a date field
        // A null pointer means the value is no real date. The expected cell is then whatever
        // Format makes of the value, worked out in the loop.
        const char* expiry;  // the search picker's expiry cell
    } cases[] = {
        {QStringLiteral("2024-02-01"), "2024-02-01", "2024-02-01"},
        {QStringLiteral("2024/2/1 8:05"), "2024-02-01 08:05:00", "2024-02-01"},
        {QStringLiteral("2024-02-01 00:00:00.250"), "2024-02-01 00:00:00", "2024-02-01"},
        {QStringLiteral("2024-02-01 23:59:59.999"), "2024-02-01 23:59:59", "2024-02-01"},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), "2024-02-29", "2024-02-29"},
        {QDateTime(QDate(2024, 2, 29), QTime(7, 8, 9, 10)), "2024-02-29 07:08:09", "2024-02-29"},
        {QStringLiteral("2024-02-30 00:00:00"), "2024-02-30 00:00:00", nullptr},  // no such day
        {QStringLiteral("2024-02-01 24:00:00"), "2024-02-01 24:00:00", nullptr},  // no such time
        {QStringLiteral("abc"), "abc", nullptr},
        {platform::automation::null(), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // Two fields hold the same value, and only the first is typed as a date. Any difference
        // between their texts therefore comes from the field's type.
        std::vector<platform::data::FieldInfo> fields = {{QStringLiteral("d")}, {QStringLiteral("t")}};
        fields[0].type = platform::data::FieldType::DateTime;
        auto rs = platform::data::Recordset::make(fields);
        rs->appendRow({c.value, c.value});
        rs->moveFirst();
        EXPECT_EQ(pickers::FieldText(*rs, 0), QString::fromUtf8(c.text));
        // the value as read, written out by conversion: the same text
        const QVariant v = rs->value(0);
        // Checks FieldText against the general conversion, so the two cannot drift apart. Null is
        // handled separately because its text here is empty.
        EXPECT_EQ(pickers::FieldText(*rs, 0), v.isNull() ? QString() : platform::runtime::CStr(v));
        if (c.value.typeId() == QMetaType::QString) {
            EXPECT_EQ(pickers::FieldText(*rs, 1), c.value.toString());  // a text field's text as it stands
        }
        // Filled with a marker beforehand. On a field that is not a date, StoredDateText has to
        // answer false and also leave the output text alone.
        QString canonical = QStringLiteral("kept");
        EXPECT_EQ(pickers::StoredDateText(*rs, 1, canonical), false);
        EXPECT_EQ(canonical, "kept");

        // the search picker's rows with the batch's times and expiry in date fields
        auto batch = plainBatch();
        batch["batch_time"] = batch["expire_date"] = c.value;
        auto rows = stockRows({batch});
        std::vector<platform::data::FieldInfo> typed;
        for (int i = 0; i < rows->fieldCount(); ++i) {
            // The recordset is rebuilt with the same fields in the same order, changing only the
            // type of the two date columns, so the values can be copied across by index.
            typed.push_back(rows->field(i));
            if (typed.back().name == u"batch_time" || typed.back().name == u"expire_date")
                typed.back().type = platform::data::FieldType::DateTime;
        }
        auto dated = platform::data::Recordset::make(typed);
        QVariantList values;
        for (int i = 0; i < rows->fieldCount(); ++i)
            values << rows->value(i);
        dated->appendRow(values);
        dated->moveFirst();
        frmPhamStock p;
        p.AdoRs = dated;
        p.FillGrid();
        // Column 4 keeps the time and column 22 shows the day alone. From "2024/2/1 8:05" they get
        // "2024-02-01 08:05:00" and "2024-02-01".
        EXPECT_EQ(p.vsPham->textMatrix(1, 4), QString::fromUtf8(c.text));
        const QString expiry = c.expiry ? QString::fromUtf8(c.expiry)
                                        : platform::runtime::Format(c.value, QStringLiteral("yyyy-mm-dd"));
        EXPECT_EQ(p.vsPham->textMatrix(1, 22), expiry);
    }
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(DrugPickers, TheSearchPickerRefusesABatchWithoutUsableStockSilently)
{
    // Each of these texts counts as no usable stock, including the empty one and the one that is
    // no number. Null is not a text and is tried separately after the loop.
    for (const char* usable : {"0", "0.0", "", " 0 ", "abc"}) {
        SCOPED_TRACE(usable);
        auto batch = plainBatch();
        batch["usable"] = QString::fromUtf8(usable);
        frmPhamStock p;
        choose(p, batch);
        EXPECT_FALSE(p.isOk);
        EXPECT_TRUE(p.isVisible());
        // The refusal comes before any copying, so a caller that looks at the members finds no
        // half-filled choice.
        EXPECT_TRUE(p.PhamCode.isEmpty());
        frmPhamStockZSD z;
        choose(z, batch);
        EXPECT_TRUE(z.isOk);  // the batch picker accepts it
    }
    auto batch = plainBatch();
    batch["usable"] = platform::automation::null();
    frmPhamStock p;
    choose(p, batch);
    EXPECT_FALSE(p.isOk);
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(DrugPickers, AValueThatDoesNotConvertKeepsTheWindowOpenWithItsError)
{
    // 40000 is above 32767, the top of a signed 16-bit number, and 70000 is further still.
    // Overflow is an error even for pack_spec1, where a text such as "x" falls back to 1. An empty
    // dose_per_unit is an error too, although an empty pr_rate reads as 0.
    const std::pair<const char*, const char*> cases[] = {{"Package_Amount", "40000"}, {"dose_per_unit", "abc"},
                                                         {"dose_per_unit", ""},       {"pack_spec1", "70000"},
                                                         {"expire_date", "不是日期"}};
    for (const auto& [field, value] : cases) {
        SCOPED_TRACE(std::string(field) + "=" + value);
        // The session outlives one pass of the loop. Without clearing it, the count of exactly one
        // message would fail from the second case on.
        session.clearRecords();
        auto batch = plainBatch();
        batch[QString::fromUtf8(field)] = QString::fromUtf8(value);
        frmPhamStock p;
        choose(p, batch);
        EXPECT_FALSE(p.isOk);
        EXPECT_TRUE(p.isVisible());
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages()[0].title, Fennrow::programTitle());
        EXPECT_EQ(session.messages()[0].buttons, platform::seams::Buttons::OK);
        EXPECT_FALSE(session.messages()[0].text.isEmpty());
    }
}

TEST_F(DrugPickers, DoubleClickAndEnterChooseTheSameRowTheHeaderNothing)
{
    auto rows = procedure("outpdoctor.dbo.getphambypym ('XF','A','TB')");
    for (bool byEnter : {true, false}) {
        frmPhamStock p;
        p.AdoRs = rows;
        // Both passes and the picker below share one recordset, and a fill moves its position, so
        // it is set back to the first record before each fill.
        rows->moveFirst();
        p.show();
        p.FillGrid();
        chooseRow(p, 3, byEnter);
        EXPECT_TRUE(p.isOk);
        EXPECT_EQ(p.PhamCode, "D2");
        EXPECT_EQ(p.batchTime, "2024-01-01");
    }
    frmPhamStock p;
    p.AdoRs = rows;
    rows->moveFirst();
    p.show();
    p.FillGrid();
    p.vsPham->setRow(0);
    QTest::keyClick(p.vsPham, Qt::Key_Return);
    EXPECT_FALSE(p.isOk);
    EXPECT_TRUE(p.isVisible());
    // Moves to a real batch first. The space and letter keys are then ignored because of the key,
    // not because the header row is current.
    p.vsPham->setRow(2);
    QTest::keyClick(p.vsPham, Qt::Key_Space);
    QTest::keyClick(p.vsPham, Qt::Key_A);
    EXPECT_FALSE(p.isOk);
    EXPECT_TRUE(p.isVisible());
}

TEST_F(DrugPickers, AMissingColumnStopsTheFillForTheCallersErrorPath)
{
    // Only three of the columns the fill reads. The error has to leave FillGrid as an exception,
    // so that the look-up that opened the picker can deal with it.
    std::vector<platform::data::FieldInfo> fields;
    for (const char* n : {"pham_code", "item_name", "Pham_Spec"})
        fields.push_back({QLatin1String(n)});
    auto rs = platform::data::Recordset::make(fields);
    rs->appendRow({"D1", "头孢克洛", "0.25g"});
    rs->moveFirst();
    frmPhamStock p;
    p.AdoRs = rs;
    EXPECT_THROW(p.FillGrid(), platform::automation::Error);
}

TEST_F(DrugPickers, ABatchEmptiedAfterTheListIsReturnedAsListed)
{
    auto rows = procedure("outpdoctor.dbo.getphambypym ('XF','A','TBMF')");
    frmPhamStock p;
    p.AdoRs = rows;
    p.show();
    p.FillGrid();
    // Runs between the fill and the choice. The choice copies what the grid holds and does not
    // read the stock again, so the usable 5 from the time of the fill comes back.
    run("phamstorenew", "update pham_stock_table set usable_quantity = 0 where pham_code = 'D2'");  // elsewhere
    chooseRow(p, 1);
    ASSERT_TRUE(p.isOk);
    EXPECT_EQ(p.usable, 5.0f);  // the writer's own stock check refuses the save
}

// The data layer's look-ups open the real windows by form name.
TEST_F(DrugPickers, TheDrugSearchTakesTheBatchChosenInTheRealPicker)
{
    QString title;
    int rowsShown = 0;
    // Registered before the look-up, which does not return until the modal window has been
    // answered. What the window showed is copied out here and checked afterwards.
    session.answerModal([&](QDialog* d) {
        auto* p = qobject_cast<frmPhamStock*>(d);
        // An EXPECT, because ASSERT returns without a value and cannot be used in a lambda that
        // returns int. The explicit return then ends the modal call before the null pointer is
        // used.
        EXPECT_NE(p, nullptr);
        if (!p)
            return 0;
        title = p->windowTitle();
        rowsShown = p->vsPham->rows();
        chooseRow(*p, 2);
        return p->result();
    });
    OrderItemLine line;
    ASSERT_EQ(glbPublic::FillDrugLineByPinyin("XF", "A", "TBKL", QPoint(1500, 900), line), 0)
        << messages().join('\n').toStdString();
    EXPECT_EQ(title, "请选择药品");
    // Two batches match the pinyin code, plus the header. Row 2 is the 0.5g one.
    EXPECT_EQ(rowsShown, 3);
    EXPECT_EQ(line.PhamCode, "D1");
    EXPECT_EQ(line.PhamSpec, "0.5g");
    EXPECT_EQ(line.PackSpec, "0.5g*12");
    EXPECT_EQ(line.PackAmount, 12);
    // Per unit: the package price 24 over 12 units gives 2, and 10 packages of 12 give the usable
    // 120.
    EXPECT_DOUBLE_EQ(line.Retail, 2);
    EXPECT_EQ(line.Usable, 120);
    EXPECT_EQ(line.Yb, "乙");
    EXPECT_EQ(line.OutpClass, "O1");
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(DrugPickers, ACopyThatFailsGivesTheCallerNothing)
{
    // Stored in the table itself, so the overflow happens on the look-up's whole path and not only
    // in a picker filled by hand.
    run("phamstorenew", "update pham_stock_table set package_Amount = 40000 where pham_code = 'D2'");
    session.answerModal([&](QDialog* d) {
        auto* p = static_cast<frmPhamStock*>(d);
        chooseRow(*p, 1);
        EXPECT_FALSE(p->isOk);
        EXPECT_TRUE(p->isVisible());
        return int(QDialog::Rejected);  // the doctor closes the window
    });
    OrderItemLine line;
    // A marker: if the failed look-up wrote to the line at all, this code would be overwritten.
    line.PhamCode = "before";
    EXPECT_EQ(glbPublic::FillDrugLineByPinyin("XF", "A", "TBMF", QPoint(0, 0), line), -1);
    EXPECT_EQ(line.PhamCode, "before");
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, Fennrow::programTitle());
}

TEST_F(DrugPickers, TheStockResolutionOpensTheBatchPickerWithTheDrugsName)
{
    QString code, name;
    session.answerModal([&](QDialog* d) {
        auto* p = qobject_cast<frmPhamStockZSD*>(d);
        EXPECT_NE(p, nullptr);
        if (!p)
            return 0;
        code = p->vsPham->textMatrix(1, 0);
        name = p->vsPham->textMatrix(1, 2);
        chooseRow(*p, 2);
        return p->result();
    });
    OrderItemLine line;
    // The call asks for the 0.25g specification, but the line takes the specification of the batch
    // chosen in the window, so 0.5g is expected below.
    ASSERT_EQ(Common::FillDrugLineFromStock("XF", "A", "头孢克洛", "D1", "0.25g", "100", QPoint(0, 0), line), 0)
        << messages().join('\n').toStdString();
    EXPECT_EQ(code, "D1");
    EXPECT_EQ(name, "头孢克洛");
    EXPECT_EQ(line.BatchTime, "2024-01-15");  // batches oldest first: the 0.5g one
    EXPECT_EQ(line.PhamSpec, "0.5g");
    EXPECT_EQ(line.YbFound, 4);
    EXPECT_EQ(line.ToxiProperty, "抗菌药品");
}

// Escape, as the keyboard sends it to the window's focus, and again with the list itself in
// the focus: both drug pickers close with nothing chosen, and their look-ups give nothing.
TEST_F(DrugPickers, EscapeClosesEitherPickerWithNothingChosen)
{
    struct Case {
        const char* picker;
        // The two look-ups take different arguments. Wrapping each one lets the same Escape checks
        // run on both windows.
        std::function<int(OrderItemLine&)> lookUp;
    };
    const Case cases[] = {
        {"frmPhamStock", [](OrderItemLine& l) { return glbPublic::FillDrugLineByPinyin("XF", "A", "TB", QPoint(0, 0), l); }},
        {"frmPhamStockZSD",
         [](OrderItemLine& l) {
             return Common::FillDrugLineFromStock("XF", "A", "头孢克洛", "D1", "0.25g", "100", QPoint(0, 0), l);
         }},
    };
    for (const Case& c : cases) {
        for (bool onTheList : {false, true}) {
            SCOPED_TRACE(std::string(c.picker) + (onTheList ? " list focused" : ""));
            session.clearRecords();
            // Filled by the handler while the window is open and read after the look-up returns,
            // so it has to outlive the handler. It is new for each pass so that no earlier result
            // counts.
            EscapeSeen seen;
            session.answerModal(pressEscape(seen, onTheList));
            OrderItemLine line;
            line.PhamCode = QStringLiteral("before");
            EXPECT_EQ(c.lookUp(line), -1);
            EXPECT_EQ(seen.shown, QLatin1String(c.picker));
            EXPECT_FALSE(seen.stillOpen);
            EXPECT_FALSE(seen.chosen);
            EXPECT_EQ(line.PhamCode, "before");
            EXPECT_TRUE(session.messages().isEmpty()) << messages().join('\n').toStdString();
        }
    }
}

// The pickers are made with the flags the modal seam gives a dialog: shown, each has a plain
// dialog's title, menu and close button, with or without an owner, where Move put it.
TEST_F(DrugPickers, ShownWithADialogsFlagsWhereMovePutIt)
{
    QWidget main;
    main.setGeometry(60, 40, 700, 500);
    for (QWidget* owner : {static_cast<QWidget*>(nullptr), &main}) {
        SCOPED_TRACE(owner ? "owned" : "alone");
        // The reference for the flags: an ordinary dialog with the same owner, treated by the same
        // seam function. Comparing with it avoids writing down flags that may differ between
        // platforms.
        QDialog plain(owner);
        platform::seams::applyDialogFlags(&plain);
        for (bool batches : {false, true}) {
            std::unique_ptr<pickers::PickerDialog> p;
            if (batches)
                p = std::make_unique<frmPhamStockZSD>(owner);
            else
                p = std::make_unique<frmPhamStock>(owner);
            p->Move(1440, 720);
            // Read back after Move and not calculated, since the point here is only that showing
            // the window does not shift it.
            const QPoint placed = p->pos();
            Qt::WindowFlags shown;
            QPoint at;
            // Flags and position are taken while the window is shown, because that is the state
            // the user sees. Returning 0 then ends the modal call as a rejection.
            session.answerModal([&](QDialog* d) {
                shown = d->windowFlags();
                at = d->pos();
                return 0;
            });
            p->ShowModal();
            EXPECT_EQ(shown, plain.windowFlags());
            EXPECT_EQ(at, placed);
            // Setting window flags must not detach the dialog from its owner, so the parent is
            // checked again after the window has been shown.
            EXPECT_EQ(p->parentWidget(), owner);
        }
    }
}

}  // namespace
