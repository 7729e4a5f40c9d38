// frmCode and frmSelDoctor driven offscreen through the modal seam.
#include "workstation/shell/frmcode.h"

#include "platform/automation/variant.h"
#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/tests/dicttest.h"

#include <QTest>

using coretest::rows;
using platform::desktop::Grid;
using platform::seams::TestSession;

namespace {

// For fields that must hold a database Null, which the lists treat differently from empty text.
QVariant null() { return platform::automation::null(); }

// The point is in viewport coordinates, so clicks have to be sent to the grid's viewport. Row 0
// holds the captions, which makes row n the nth data row.
QPoint cellCentre(Grid* grid, int row, int col) { return grid->visualRect(grid->model()->index(row, col)).center(); }

QStringList rowTexts(Grid* grid, int row)
{
    QStringList out;
    for (int c = 0; c < grid->cols(); ++c)
        out << grid->textMatrix(row, c);
    return out;
}

// Shows the dialog modally; the handler acts on its list, then the dialog must be hidden
// unless stillOpen.
template <class F>
void showAndAct(TestSession& session, QDialog& dialog, Grid* grid, F act, bool stillOpen = false)
{
    // The handler has to be registered before showModal runs it. Visibility is checked right after
    // the action, so the dialog must have closed itself by then or, with stillOpen, must still be
    // waiting.
    session.answerModal([&](QDialog* d) {
        act(grid);
        EXPECT_EQ(d->isVisible(), stillOpen);
        return d->result();
    });
    platform::seams::showModal(&dialog);
}

}  // namespace

TEST(FrmCode, DesignCaptionsAndColumnShares)
{
    frmCode f;
    EXPECT_EQ(f.windowTitle(), u"查询编码");
    EXPECT_EQ(rowTexts(f.lvListView, 0),
              QStringList({QStringLiteral("助记符"), QStringLiteral("       名     称"), QStringLiteral(" 代 码"),
                           QStringLiteral("别名")}));
    // Column 0 takes 16 % of the width, so dividing by 0.16 gives the total. With 64 pixels the
    // total is 400, and columns 1 and 2 should be near 200 and 80; the tolerance covers rounding.
    const double w = f.lvListView->colWidth(0) / 0.16;
    EXPECT_NEAR(f.lvListView->colWidth(1), w * 0.5, 2);
    EXPECT_NEAR(f.lvListView->colWidth(2), w * 0.2, 2);
    frmSelDoctor d;
    EXPECT_EQ(d.windowTitle(), u"请选择医生");
    EXPECT_EQ(rowTexts(d.lvListView, 0),
              QStringList({QStringLiteral("  姓  名"), QStringLiteral("  科    室"), QStringLiteral("  职  业"),
                           QStringLiteral("  代码")}));
}

TEST(FrmCode, EachKindFillsItsColumnsFromItsFields)
{
    // The fields are listed in the order of the columns they fill, and a kind without a fourth
    // field leaves the last column empty. Kinds in mixed case, such as "deptname", are recognised
    // too.
    const struct {
        const char* kind;
        QStringList fields;
        QStringList shown;  // the four columns of the one row
    } cases[] = {
        {"PAYWAY", {"input_code", "pay_way_name", "pay_way_code"}, {"a", "b", "c", ""}},
        {"PHAMNAME", {"input_code", "pham_name", "pham_code", "std_indicator"}, {"a", "b", "c", "d"}},
        {"MISE", {"Input", "MiseOrdTemName", "MiseOrdTempNo"}, {"a", "b", "c", ""}},
        {"SUPPLYNAME", {"input_code", "Supplier_Name", "Supplier_Code"}, {"a", "b", "c", ""}},
        {"AREANAME", {"input_code", "area_Name", "area_Code"}, {"a", "b", "c", ""}},
        {"COUNTRYNAME", {"input_code", "country_Name", "country_Code"}, {"a", "b", "c", ""}},
        {"UNITNAME", {"input_code", "unit_Name", "unit_Code"}, {"a", "b", "c", ""}},
        {"PRICENAME", {"input_code", "item_name", "item_code", "std_indicator"}, {"a", "b", "c", "d"}},
        {"deptname", {"input_code", "dept_name", "dept_Code"}, {"a", "b", "c", ""}},
        {"NationsName", {"input_code", "Nation_Name", "nation_Code"}, {"a", "b", "c", ""}},
        {"CLINICITEMNAME", {"input_code", "item_name", "item_code"}, {"a", "b", "c", ""}},
        {"OPERATION", {"input_code", "operation_name", "operation_code", "operation_scale"}, {"a", "b", "c", "d"}},
        {"STAFF", {"input_code", "Name", "Job", "Title"}, {"a", "b", "c", "d"}},
        {"ANES", {"input_code", "anaesthesia_Name", "anaesthesia_Code"}, {"a", "b", "c", ""}},
        {"DIAGAFTEROPER", {"input_code", "Diagnosis_name", "diagnosis_code"}, {"a", "b", "c", ""}},
        {"YBZJJNOSUCCESS", {"item_code", "item_name", "item_Spec"}, {"a", "b", "c", ""}},
        {"JMYBDIAG", {"pym", "Name", "Code"}, {"a", "b", "c", ""}},
        // any other kind: the second, third and fourth fields by position
        {"SOMETHING", {"x", "p", "q", "r", "s"}, {"b", "c", "d", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Fields in reverse order, so that only the names can put them in place.
        QStringList fields = c.fields;
        QVariantList values;
        const char* letters[] = {"a", "b", "c", "d", "e"};
        // Letters are assigned before the reversal, so each field keeps its own letter wherever it
        // ends up.
        for (int i = 0; i < fields.size(); ++i)
            values << QString::fromLatin1(letters[i]);
        // The fallback kind goes by position, so its fields must not be reversed.
        if (QLatin1StringView(c.kind) != u"SOMETHING") {
            std::reverse(fields.begin(), fields.end());
            std::reverse(values.begin(), values.end());
        } else {
            // The first field holds "z", which must not appear: the columns start from the second
            // field.
            values = {QStringLiteral("z"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
        }
        frmCode f;
        // Two equal records show that the fill goes on after the first one. Both the records and
        // the kind have to be set before GetItems2 reads them.
        f.Nts = rows(fields, {values, values});
        f.NtName = QString::fromLatin1(c.kind);
        f.GetItems2();
        ASSERT_EQ(f.rowCount(), 2);
        EXPECT_EQ(rowTexts(f.lvListView, 1), c.shown);
        // Filling selects the first data row, so Enter works without a prior move.
        EXPECT_EQ(f.selectedRow(), 1);
        // The fill leaves the record set at its end; a caller who wants to read it again has to
        // move it back.
        EXPECT_TRUE(f.Nts->eof());
    }
}

TEST(FrmCode, DoctorsOnlyAndZeroFlagsInRed)
{
    TestSession session;
    frmCode doctors;
    doctors.NtName = QStringLiteral("DOCTORS");
    // The second record is a nurse and is skipped, so the third record becomes row 2 of the list.
    doctors.Nts = rows({"input_code", "Name", "dept_Code", "Job"},
                       {{"ZS", "张三", "0101", "医生"}, {"LS", "李四", "0101", "护士"}, {"WW", "王五", "0102", "医生"}});
    doctors.GetItems2();
    ASSERT_EQ(doctors.rowCount(), 2);
    EXPECT_EQ(doctors.lvListView->textMatrix(2, 1), u"王五");

    for (const char* kind : {"PHAMNAME", "PRICENAME"}) {
        SCOPED_TRACE(kind);
        frmCode f;
        f.NtName = QString::fromLatin1(kind);
        // The records carry the name and code fields of both kinds, so the same data serves each
        // pass. The flag is the number 0 in the first row and the text "0" in the third, and both
        // must turn the row red.
        f.Nts = rows({"input_code", "pham_name", "pham_code", "item_name", "item_code", "std_indicator"},
                     {{"A", "a", "1", "a", "1", 0}, {"B", "b", "2", "b", "2", 1}, {"C", "c", "3", "c", "3", "0"}});
        f.GetItems2();
        ASSERT_EQ(f.rowCount(), 3);
        EXPECT_TRUE(f.isRowRed(1));
        EXPECT_FALSE(f.isRowRed(2));
        EXPECT_TRUE(f.isRowRed(3));
        EXPECT_EQ(f.lvListView->cellForeColor(1, 2), QColor(255, 0, 0));
    }
    // An error during the fill could show up only as a message, so any message recorded here fails
    // the test with its text.
    for (const auto& m : session.messages())
        ADD_FAILURE() << m.text.toStdString();
}

TEST(FrmCode, ANullInTheFifthRowIsShownAfterFourRowsThatCanStillBeChosen)
{
    TestSession session;
    frmCode f;
    f.NtName = QStringLiteral("DEPTNAME");
    QList<QVariantList> depts;
    // Record i holds Ki, 科i and 0i, for example K4, 科4 and 04; in the fifth the name is Null.
    for (int i = 1; i <= 6; ++i)
        depts << QVariantList{QStringLiteral("K%1").arg(i), i == 5 ? null() : QVariant(QStringLiteral("科%1").arg(i)),
                              QStringLiteral("0%1").arg(i)};
    f.Nts = rows({"input_code", "dept_name", "dept_Code"}, depts);
    f.GetItems2();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].buttons, platform::seams::Buttons::OK);
    EXPECT_EQ(session.messages()[0].title, Fennrow::programTitle());
    EXPECT_FALSE(session.messages()[0].text.isEmpty());
    // The row being built when the Null turned up is not left behind half filled.
    EXPECT_EQ(f.rowCount(), 4);
    EXPECT_EQ(f.Nts->absolutePosition(), 5);  // where it stopped

    showAndAct(session, f, f.lvListView, [](Grid* g) {
        // The click only selects row 4; Return then confirms it and closes the dialog.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 4, 1));
        QTest::keyClick(g, Qt::Key_Return);
    });
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(f.ItemName, u"科4");
    EXPECT_EQ(f.ItemCode, u"04");
    EXPECT_EQ(f.inputCode, u"K4");
}

TEST(FrmCode, KeysAndMouse)
{
    enum Act { Enter, Space, DoubleClick, Escape, ClickOnly, DownEnter };
    // Row 1 is selected at the start, so Enter and Space return "01", while Down moves to row 2
    // and gives "02". A single click selects but neither confirms nor closes, so OK stays false
    // and the code stays empty.
    const struct {
        Act act;
        bool ok;
        const char* code;
        bool open;
    } cases[] = {{Enter, true, "01", false},       {Space, true, "01", false},  {DoubleClick, true, "02", false},
                 {Escape, false, "", false},        {ClickOnly, false, "", true}, {DownEnter, true, "02", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.act));
        TestSession session;
        frmCode f;
        f.NtName = QStringLiteral("DEPTNAME");
        f.Nts = rows({"input_code", "dept_name", "dept_Code"}, {{"NK", "内科", "01"}, {"WK", "外科", "02"}});
        f.GetItems2();
        showAndAct(
            session, f, f.lvListView,
            [&](Grid* g) {
                switch (c.act) {
                case Enter: QTest::keyClick(g, Qt::Key_Return); break;
                case Space: QTest::keyClick(g, Qt::Key_Space); break;
                case DoubleClick:
                    // The first click selects row 2, and the double click on the same cell
                    // confirms it.
                    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 2, 1));
                    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 2, 1));
                    break;
                case Escape: QTest::keyClick(g, Qt::Key_Escape); break;
                case ClickOnly:
                    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 2, 1));
                    // Shows that the click did reach the row, so the open dialog is not just the
                    // result of a missed click.
                    EXPECT_EQ(f.selectedRow(), 2);
                    break;
                case DownEnter:
                    QTest::keyClick(g, Qt::Key_Down);
                    QTest::keyClick(g, Qt::Key_Return);
                    break;
                }
            },
            c.open);
        EXPECT_EQ(f.OK, c.ok);
        EXPECT_EQ(f.ItemCode, QString::fromLatin1(c.code));
    }

    // An empty list: Enter closes with OK False.
    TestSession session;
    frmCode f;
    f.NtName = QStringLiteral("DEPTNAME");
    f.Nts = rows({"input_code", "dept_name", "dept_Code"}, {});
    f.GetItems2();
    EXPECT_EQ(f.rowCount(), 0);
    // With no row to take, Enter still closes the dialog, so a caller has to look at OK and not at
    // the mere fact that it closed.
    showAndAct(session, f, f.lvListView, [](Grid* g) { QTest::keyClick(g, Qt::Key_Return); });
    EXPECT_FALSE(f.OK);
}

TEST(FrmCode, AliasIdForExactlyPhamnameOrOperationAndItemCode1InTwoCodeMode)
{
    // AliasId is a 16-bit number read from the fourth column. Text without a leading number gives
    // 0, and so does 99999, which is above the limit of 32767.
    const struct {
        const char* kind;
        bool twoCode;
        const char* fourth;
        qint16 alias;
        const char* code1;
    } cases[] = {
        {"PHAMNAME", false, "12", 12, ""},  {"OPERATION", false, "3", 3, ""},
        {"PHAMNAME", false, "2.5", 2, ""},  // leading number, halves to even
        {"PHAMNAME", false, "3.5x", 4, ""}, {"PHAMNAME", false, "x", 0, ""},   {"PHAMNAME", false, "99999", 0, ""},
        {"phamname", false, "12", 0, ""},   // the kind fills the list, but AliasId wants upper case
        {"PHAMNAME", true, "12", 0, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.fourth);
        TestSession session;
        frmCode f;
        f.NtName = QString::fromLatin1(c.kind);
        // In two-code mode the fourth column goes to ItemCode1 as text, and AliasId stays 0.
        f.IsTwoCode = c.twoCode;
        // One record carries the fields of both kinds, with the tested value in each one's fourth
        // field.
        f.Nts = rows({"input_code", "pham_name", "pham_code", "std_indicator", "operation_name", "operation_code",
                      "operation_scale"},
                     {{"A", "甲", "1", c.fourth, "甲", "1", c.fourth}});
        f.GetItems2();
        showAndAct(session, f, f.lvListView, [](Grid* g) { QTest::keyClick(g, Qt::Key_Return); });
        EXPECT_TRUE(f.OK);
        EXPECT_EQ(f.AliasId, c.alias);
        EXPECT_EQ(f.ItemCode1, QString::fromLatin1(c.code1));
    }
}

TEST(FrmSelDoctor, AddItemsKeepsRowsAndOnlyClickOrEnterConfirm)
{
    // Builds a fresh record set for each call, so the second AddItems starts again from the first
    // record.
    auto staff = [] {
        return rows({"Name", "dept_name", "Job", "dept_Code"},
                    {{"张三", "内科", "医生", "0101"}, {"李四", "外科", "护士", "0102"}});
    };
    enum Act { EnterNothingSelected, DownEnter, Space, Click, Escape };
    const struct {
        Act act;
        bool ok;
        const char* name;
        bool open;
    } cases[] = {{EnterNothingSelected, false, "", false},
                 {DownEnter, true, "张三", false},
                 {Space, false, "", true},
                 {Click, true, "李四", false},
                 {Escape, false, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.act));
        TestSession session;
        frmSelDoctor d;
        auto rs = staff();
        d.AddItems(*rs);
        rs = staff();
        d.AddItems(*rs);  // not cleared
        // Two records added twice make four rows: AddItems appends, so a caller who wants a new
        // list needs a new dialog or has to clear the old one.
        ASSERT_EQ(d.rowCount(), 4);
        EXPECT_EQ(d.selectedRow(), 0);
        showAndAct(
            session, d, d.lvListView,
            [&](Grid* g) {
                switch (c.act) {
                case EnterNothingSelected: QTest::keyClick(g, Qt::Key_Return); break;
                case DownEnter:
                    // Showing the dialog may already have selected a row, so Down is sent only
                    // while there is none. Either way the test goes on from row 1.
                    if (d.selectedRow() == 0)
                        QTest::keyClick(g, Qt::Key_Down);
                    EXPECT_EQ(d.selectedRow(), 1);
                    QTest::keyClick(g, Qt::Key_Return);
                    break;
                case Space: QTest::keyClick(g, Qt::Key_Space); break;
                // Row 4 is the second record of the second AddItems, so the values returned must
                // be those of 李四.
                case Click: QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, 4, 0)); break;
                case Escape: QTest::keyClick(g, Qt::Key_Escape); break;
                }
            },
            c.open);
        EXPECT_EQ(d.OK, c.ok);
        EXPECT_EQ(d.staffName, QString::fromUtf8(c.name));
        // The other fields are compared for the clicked row only; the name is checked in every
        // case.
        if (c.act == Click) {
            EXPECT_EQ(d.DeptName, u"外科");
            EXPECT_EQ(d.Job, u"护士");
            EXPECT_EQ(d.DeptCode, u"0102");
        }
    }

    // A Null goes to the caller.
    frmSelDoctor d;
    auto bad = rows({"Name", "dept_name", "Job", "dept_Code"}, {{"张三", null(), "医生", "0101"}});
    // AddItems lets the conversion error through, whereas frmCode reports a Null in a message
    // itself. A caller of AddItems has to be ready to catch it.
    EXPECT_THROW(d.AddItems(*bad), platform::runtime::ConversionError);
}
