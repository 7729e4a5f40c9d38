// The pick lists frmCode, frmCode1 and frmCodeComm driven offscreen through the modal seam.
#include "dictinput/picklist.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/seams/seams.h"
#include "platform/seams/testsession.h"

#include <QApplication>
#include <QTest>
#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace pellary;
using platform::desktop::Grid;
using platform::seams::TestSession;

namespace {

// Expected design of one list kind. The width is in twips, and columns also tells the tests
// whether a fourth value may come out of a choice.
struct KindCase {
    ListKind kind;
    const char* objectName;
    int width;
    int columns;
    const char* fourthField;  // where the fourth column lands
};

// The kinds differ by small amounts that are easy to level by mistake: frmCode is 5925 wide
// against 5910, and has three columns. Its fourthField still names ItemCode1, so the tests can
// check that this field stays empty there.
const KindCase kKinds[] = {
    {ListKind::Code, "frmCode", 5925, 3, "ItemCode1"},
    {ListKind::Code1, "frmCode1", 5910, 4, "OutpClass"},
    {ListKind::CodeComm, "frmCodeComm", 5910, 4, "ItemCode1"},
};

// The last value of a row is its tag, and the three rows cover no tag, "0" and "1". Several tests
// count on this order, since the row tagged "0" is the one that turns red and yields Alias "0".
void fill(PickList& list)
{
    list.addRow({"NK", "内科", "0101", "x1", {}});
    list.addRow({"WK", "外科", "0201", "x2", "0"});
    list.addRow({"EK", "儿科", "0301", "x3", "1"});
}

// For frmCode this reads ItemCode1, which must come back empty although fill hands over a fourth
// value.
QString fourthOf(const PickList& list, const KindCase& k)
{
    return QLatin1StringView(k.fourthField) == u"OutpClass" ? list.OutpClass : list.ItemCode1;
}

// The row counts the heading as row 0, so data row n is grid row n + 1. The point is in viewport
// coordinates, so the mouse event must go to the viewport and not to the grid itself.
QPoint cellCentre(Grid* grid, int row, int col)
{
    return grid->visualRect(grid->model()->index(row, col)).center();
}

enum class Action { Enter, Click, Escape, Close, ClickNowhere };

// Shows the list modally and plays one user action on it, giving back the dialog result. The row
// counts data rows from 0. For Enter the caller must have selected row 0 beforehand, because the
// row is reached by pressing Down that many times: row 2 is two Downs, then Return.
int run(PickList& list, Action action, int row)
{
    TestSession session;
    // The answer has to be in place before showModal runs, since it plays the user while the
    // window is up.
    session.answerModal([&](QDialog* d) {
        Grid* grid = list.lvListView();
        EXPECT_EQ(d, &list);
        switch (action) {
        case Action::Enter:
            for (int i = 0; i < row; ++i)
                QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
            break;
        // The + 1 steps over the heading row; column 1 is the name.
        case Action::Click: QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row + 1, 1)); break;
        case Action::Escape: QTest::keyClick(grid, Qt::Key_Escape); break;
        case Action::Close: d->close(); break;
        case Action::ClickNowhere:
            // Three pixels above the bottom edge lies below the last row as long as the rows don't
            // fill the viewport. A much longer fill would put a row under this point and turn the
            // click into a choice.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, grid->viewport()->height() - 3));
            break;
        }
        EXPECT_FALSE(d->isVisible());  // the choice or the cancel hid the window
        return d->result();
    });
    return platform::seams::showModal(&list);
}

}  // namespace

TEST(PellaryPickList, EachKindHasItsDesignAndColumns)
{
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.objectName);
        PickList list(k.kind);
        EXPECT_EQ(list.objectName(), QLatin1StringView(k.objectName));
        EXPECT_EQ(list.windowTitle(), QStringLiteral("请选择"));
        EXPECT_EQ(list.widthTwips(), k.width);
        EXPECT_EQ(list.heightTwips(), 3315);
        Grid* grid = list.lvListView();
        EXPECT_EQ(grid->objectName(), QStringLiteral("lvListView"));
        EXPECT_EQ(grid->font().family(), QStringLiteral("宋体"));
        EXPECT_DOUBLE_EQ(grid->font().pointSizeF(), 10.5);
        EXPECT_EQ(grid->cols(), k.columns);
        EXPECT_EQ(grid->textMatrix(0, 0), QStringLiteral("助记符"));
        EXPECT_EQ(grid->textMatrix(0, 1), QStringLiteral("       名     称"));
        EXPECT_EQ(grid->textMatrix(0, 2), QStringLiteral(" 代 码"));
        // The fourth column has no heading and no width, so the user never sees it, yet its value
        // is still delivered with a choice.
        if (k.columns == 4) {
            EXPECT_EQ(grid->textMatrix(0, 3), QString());
            EXPECT_EQ(grid->colWidth(3), 0);
        }
        EXPECT_FALSE(list.OK);
        EXPECT_EQ(list.rowCount(), 0);
    }
}

// Each round builds a new list, so fields set by an earlier choice cannot make a later one pass.
TEST(PellaryPickList, EnterAndAClickChooseAlikeInEveryKind)
{
    for (const KindCase& k : kKinds) {
        for (Action action : {Action::Enter, Action::Click}) {
            for (int row = 0; row < 3; ++row) {
                SCOPED_TRACE(std::string(k.objectName) + (action == Action::Enter ? " enter " : " click ") +
                             std::to_string(row));
                PickList list(k.kind);
                fill(list);
                // Gives the Down keys of Enter their starting point; a click finds its row by
                // position.
                list.selectRow(0);
                EXPECT_EQ(run(list, action, row), QDialog::Accepted);
                EXPECT_TRUE(list.OK);
                // These three arrays mirror the rows of fill and must change together with them.
                const char* codes[] = {"NK", "WK", "EK"};
                const char* names[] = {"内科", "外科", "儿科"};
                const char* items[] = {"0101", "0201", "0301"};
                EXPECT_EQ(list.InputCode, QString::fromUtf8(codes[row]));
                EXPECT_EQ(list.ItemName, QString::fromUtf8(names[row]));
                EXPECT_EQ(list.ItemCode, QString::fromUtf8(items[row]));
                // Rows without a tag and tagged "1" give "1"; tagged "0" gives "0".
                EXPECT_EQ(list.Alias, row == 1 ? QStringLiteral("0") : QStringLiteral("1"));
                // Row 1 gives "x2" in the four-column kinds, in OutpClass or ItemCode1 as the
                // table says, and an empty string in frmCode.
                EXPECT_EQ(fourthOf(list, k), k.columns == 4 ? QStringLiteral("x%1").arg(row + 1) : QString());
            }
        }
    }
}

TEST(PellaryPickList, EscapeCloseAndAClickWithoutSelectionCancel)
{
    for (const KindCase& k : kKinds) {
        for (Action action : {Action::Escape, Action::Close, Action::ClickNowhere}) {
            SCOPED_TRACE(std::string(k.objectName) + " " + std::to_string(int(action)));
            PickList list(k.kind);
            fill(list);
            // Escape and Close start with a row selected, to show that a selection alone is no
            // choice. ClickNowhere starts with none, so the click has nothing it could take.
            list.selectRow(action == Action::ClickNowhere ? -1 : 1);
            EXPECT_EQ(run(list, action, 0), QDialog::Rejected);
            EXPECT_FALSE(list.OK);
            EXPECT_EQ(list.InputCode, QString());
            EXPECT_EQ(list.ItemName, QString());
            EXPECT_EQ(list.ItemCode, QString());
            EXPECT_EQ(list.Alias, QString());
        }
    }
    // Enter with no row selected closes the window as well, without a choice.
    PickList list(ListKind::Code);
    fill(list);
    list.selectRow(-1);
    // Row 0 means that no Down is pressed before Return; a Down could select a row and spoil the
    // case.
    EXPECT_EQ(run(list, Action::Enter, 0), QDialog::Rejected);
    EXPECT_FALSE(list.OK);
}

TEST(PellaryPickList, FlaggedRowsAreRed)
{
    PickList list(ListKind::Code1);
    fill(list);
    Grid* grid = list.lvListView();
    EXPECT_FALSE(list.isRed(0));
    EXPECT_TRUE(list.isRed(1));
    EXPECT_FALSE(list.isRed(2));
    // The colour must span the three visible columns. isRed counts data rows while cellForeColor
    // counts the heading too, so the red data row 1 is grid row 2 here.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(grid->cellForeColor(2, c), QColor(255, 0, 0));
        EXPECT_NE(grid->cellForeColor(1, c), QColor(255, 0, 0));
    }
}

TEST(PellaryPickList, ALongInputCodeTakesTheRoomTheListAndItsNamesHaveToSpare)
{
    // Codes of every length: a short one keeps the column's share; a long one widens the
    // column to show it whole from the list's spare room and the name column's beyond its
    // names, which stay whole; one longer than all of that is shown whole too, the list
    // scrolling sideways to it, the names still whole.
    struct Case {
        const char* code;
        bool withinTheList;
    };
    const Case cases[] = {{"GXY", true}, {"JXSHXDGR", true}, {"JXSHXDGRJXSHXDGRJXSHXDGRJXSHXDGR", false}};
    const QString name = QStringLiteral("急性上呼吸道感染");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        PickList list(ListKind::Code);
        list.placeTwips(1500, 900, 4800, 3000);
        list.show();
        Grid* grid = list.lvListView();
        // The share and the total are measured while the list is shown but still empty, because
        // adding the row may widen the first column. Taken later they would no longer be a
        // baseline.
        const int share = grid->columnWidth(0);
        const int total = grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2);
        list.addRows({{QString::fromLatin1(c.code), name, QStringLiteral("J06.9"), {}, {}}});
        const QFontMetricsF fm(grid->font(), grid);
        // Pixels left for text in a column: 12 go to the margins and one more to the grid line
        // when lines are shown, so a column of 100 holds 87 with lines and 88 without.
        const auto room = [&](int col) { return grid->columnWidth(col) - 12 - (grid->showGrid() ? 1 : 0); };
        EXPECT_LE(fm.horizontalAdvance(QString::fromLatin1(c.code)), room(0));
        EXPECT_LE(fm.horizontalAdvance(name), room(1));
        EXPECT_GE(grid->columnWidth(0), share);
        const int widths = grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2);
        // The columns count as within the list when they are no wider than they were at first or
        // than the visible area, whichever is larger. The code of 32 letters must exceed both.
        EXPECT_EQ(widths <= std::max(total, grid->contentsRect().width()), c.withinTheList) << widths;
        list.hide();
    }
}

TEST(PellaryPickList, ThePlacedListFillsTheWindowWithItsColumnShares)
{
    using namespace platform::desktop;
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.objectName);
        PickList list(k.kind);
        // These codes are short, so no column is widened and the plain shares can be checked.
        fill(list);
        list.placeTwips(1500, 900, 9000, 4500);
        list.show();
        EXPECT_EQ(list.pos(), QPoint(twipsToPixelsX(1500), twipsToPixelsY(900)));
        EXPECT_EQ(list.size(), QSize(twipsToPixelsX(9000), twipsToPixelsY(4500)));
        Grid* grid = list.lvListView();
        EXPECT_EQ(grid->geometry(), list.rect());
        // The shares apply to the grid's width in twips, with one twip of tolerance for the trip
        // through whole pixels. For 9000 twips they come to 1620, 4500 and 1620, which leaves 14
        // percent unused.
        const double w = pixelsToTwipsX(grid->width());
        EXPECT_NEAR(grid->colWidth(0), w * 0.18, 1);
        EXPECT_NEAR(grid->colWidth(1), w * 0.5, 1);
        EXPECT_NEAR(grid->colWidth(2), w * 0.18, 1);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid->colAlignment(c) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        if (k.columns == 4) {
            EXPECT_EQ(grid->colWidth(3), 0);
        }
        list.hide();
    }
}
