#include "platform/desktop/grid.h"
#include "platform/desktop/keys.h"
#include "platform/seams/seams.h"
#include "platform/seams/testsession.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QStyle>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using platform::desktop::Grid;
namespace key = platform::desktop::key;

namespace {

// A shown, active window holding one grid and a text box beside it; every event of
// the grid is written to `log`.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        grid = new Grid;
        other = new QLineEdit;
        layout->addWidget(grid);
        layout->addWidget(other);
        window->resize(800, 500);
        grid->setRows(4);
        grid->setCols(5);
        grid->setEditable(Grid::Editable::KeyboardMouse);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
        record();
    }

    void record()
    {
        QObject::connect(grid, &Grid::beforeEdit, [this](int r, int c, bool& cancel) {
            log << QString("BeforeEdit %1,%2").arg(r).arg(c);
            cancel = cancelBefore;
        });
        QObject::connect(grid, &Grid::validateEdit, [this](int r, int c, bool&) {
            log << QString("ValidateEdit %1,%2 %3").arg(r).arg(c).arg(grid->editText());
        });
        QObject::connect(grid, &Grid::afterEdit, [this](int r, int c) {
            log << QString("AfterEdit %1,%2 %3").arg(r).arg(c).arg(grid->textMatrix(r, c));
        });
        QObject::connect(grid, &Grid::keyDownEdit, [this](int, int, int& k, int) { log << QString("KeyDownEdit %1").arg(k); });
        QObject::connect(grid, &Grid::keyPressEdit, [this](int, int, int& a) { log << QString("KeyPressEdit %1").arg(a); });
        QObject::connect(grid, &Grid::keyDown, [this](int& k, int) { log << QString("KeyDown %1").arg(k); });
        QObject::connect(grid, &Grid::leaveCell, [this] { log << QString("LeaveCell %1,%2").arg(grid->row()).arg(grid->col()); });
        QObject::connect(grid, &Grid::rowColChange, [this] { log << QString("RowColChange %1,%2").arg(grid->row()).arg(grid->col()); });
        QObject::connect(grid, &Grid::enterCell, [this] { log << "EnterCell"; });
        QObject::connect(grid, &Grid::gridClick, [this] { log << "Click"; });
        QObject::connect(grid, &Grid::dblClick, [this] { log << "DblClick"; });
        QObject::connect(grid, &Grid::mouseDown, [this](int b, int, int, int) { log << QString("MouseDown %1").arg(b); });
    }

    QWidget* focus() const { return QApplication::focusWidget(); }
    void type(const QString& text) { QTest::keyClicks(focus(), text); }
    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), k, m); }
    QPoint centre(int r, int c) const { return grid->visualRect(grid->model()->index(r, c)).center(); }
    void click(int r, int c, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(grid->viewport(), b, {}, centre(r, c)); }

    std::unique_ptr<QWidget> window;
    Grid* grid = nullptr;
    QLineEdit* other = nullptr;
    QStringList log;
    bool cancelBefore = false;
};

}  // namespace

TEST_F(GridTest, FormatStringSetsCaptionsColumnsAndAlignment)
{
    grid->setFormatString("^№|组|<名称|>单价|金额|代码");
    EXPECT_EQ(grid->cols(), 6);
    EXPECT_EQ(grid->textMatrix(0, 0), "№");
    EXPECT_EQ(grid->textMatrix(0, 2), "名称");
    EXPECT_EQ(grid->textMatrix(0, 3), "单价");
    EXPECT_EQ(grid->colAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(grid->colAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(grid->colAlignment(3) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // A column without a width of its own is as wide as its caption.
    EXPECT_GT(grid->columnWidth(2), grid->fontMetrics().horizontalAdvance("名称"));
    grid->setFormatString("A|B;|r1|r2|r3|r4|r5");
    EXPECT_EQ(grid->cols(), 2);
    EXPECT_EQ(grid->rows(), 6);
    EXPECT_EQ(grid->textMatrix(5, 0), "r5");
}

TEST_F(GridTest, RowsAndColsKeepSurvivingCells)
{
    grid->setTextMatrix(1, 1, "a");
    grid->setTextMatrix(3, 4, "z");
    grid->setTextMatrix(2, 2, "m");
    grid->setRows(3);
    grid->setCols(3);
    EXPECT_EQ(grid->textMatrix(1, 1), "a");
    EXPECT_EQ(grid->textMatrix(2, 2), "m");
    grid->setRows(6);
    grid->setCols(5);
    EXPECT_EQ(grid->textMatrix(1, 1), "a");
    EXPECT_EQ(grid->textMatrix(3, 4), "");
    EXPECT_EQ(grid->textMatrix(5, 4), "");
    EXPECT_THROW(grid->textMatrix(6, 0), std::out_of_range);
    // A column taken away and added again starts plain: no width, format or list of the old one.
    grid->setColWidth(4, 2000);
    grid->setColFormat(4, "#,##0.00");
    grid->setColComboList(4, "a|b");
    grid->setCols(4);
    grid->setCols(5);
    grid->setTextMatrix(1, 4, "12");
    EXPECT_EQ(grid->displayText(1, 4), "12");
    EXPECT_EQ(grid->colFormat(4), "");
    EXPECT_EQ(grid->colComboList(4), "");
    EXPECT_EQ(grid->colWidth(4), int(std::lround(grid->columnWidth(4) * 1440.0 / grid->logicalDpiX())));
    EXPECT_NE(grid->colWidth(4), 2000);
    EXPECT_THROW(grid->setTextMatrix(0, 5, "x"), std::out_of_range);
    // The cursor follows a shrink; with only the caption row it stands on row 0.
    grid->select(5, 4);
    grid->setRows(1);
    EXPECT_EQ(grid->row(), 0);
    grid->setRows(2);
    EXPECT_EQ(grid->row(), 1);
}

TEST_F(GridTest, AddItemAndRemoveItem)
{
    grid->setRows(2);
    grid->setTextMatrix(1, 0, "1");
    grid->addItem("2\tb\tc");
    grid->addItem("x\ty", 1);
    ASSERT_EQ(grid->rows(), 4);
    EXPECT_EQ(grid->textMatrix(1, 0), "x");
    EXPECT_EQ(grid->textMatrix(2, 0), "1");
    EXPECT_EQ(grid->textMatrix(3, 1), "b");
    grid->removeItem(1);
    EXPECT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->textMatrix(1, 0), "1");
    EXPECT_THROW(grid->removeItem(7), std::out_of_range);
}

TEST(GridFormat, ColumnMasksShowTheRuntimeFormatOfTheRawText)
{
    struct Case {
        const char* raw;
        const char* format;
        const char* shown;
    } cases[] = {
        {"1234.5", "#,##0.00", "1,234.50"},
        {"1234567.005", "#,##0.00", "1,234,567.01"},
        {"0", "#,##0.00", "0.00"},
        {"-2.5", "#,##0.00", "-2.50"},
        {"0.5", "###.00", ".50"},
        {"2.675", "0.00", "2.68"},
        {"0", "#", ""},
        {"12", "000000", "000012"},
        {"1.25", "###0.00", "1.25"},
        {"abc", "#,##0.00", "abc"},
        {"", "#,##0.00", ""},
        {"2024-03-05 07:08:09", "YYYY-MM-DD HH:MM:SS", "2024-03-05 07:08:09"},
        {"2024-03-05", "yyyy-mm-dd hh:mm:ss", "2024-03-05 00:00:00"},
        {"2024-03-05 07:08:09", "yyyy年mm月dd日", "2024年03月05日"},
        {"soon", "YYYY-MM-DD", "soon"},
    };
    Grid grid;
    grid.setRows(2);
    grid.setCols(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.raw) + " / " + c.format);
        grid.setColFormat(1, QString::fromUtf8(c.format));
        grid.setTextMatrix(1, 1, QString::fromUtf8(c.raw));
        EXPECT_EQ(grid.displayText(1, 1), QString::fromUtf8(c.shown));
        EXPECT_EQ(grid.model()->index(1, 1).data().toString(), QString::fromUtf8(c.shown));
        EXPECT_EQ(grid.textMatrix(1, 1), QString::fromUtf8(c.raw));
    }
}

TEST_F(GridTest, TextMatrixIsRawAndTheDisplayFollowsColFormat)
{
    grid->setColFormat(2, "#,##0.00");
    grid->setTextMatrix(1, 2, "1234.5");
    grid->setTextMatrix(0, 2, "1");  // captions are never formatted
    EXPECT_EQ(grid->textMatrix(1, 2), "1234.5");
    EXPECT_EQ(grid->displayText(1, 2), "1,234.50");
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), "1,234.50");
    EXPECT_EQ(grid->displayText(0, 2), "1");
    // The editor offers the raw text.
    grid->select(1, 2);
    ASSERT_TRUE(grid->editCell());
    EXPECT_EQ(grid->editText(), "1234.5");
}

TEST_F(GridTest, WidthsInTwipsHiddenColumnsAndRowHeights)
{
    grid->setColWidth(1, 1500);
    EXPECT_EQ(grid->colWidth(1), 1500);
    EXPECT_EQ(grid->columnWidth(1), 1500 * grid->logicalDpiX() / 1440);
    grid->setRowHeight(2, 600);
    EXPECT_NEAR(grid->rowHeight(2), 600, 15);
    grid->setColHidden(3, true);
    EXPECT_TRUE(grid->colHidden(3));
    // The cursor steps over a hidden column.
    grid->select(1, 2);
    press(Qt::Key_Right);
    EXPECT_EQ(grid->col(), 4);
    press(Qt::Key_Left);
    EXPECT_EQ(grid->col(), 2);
    // Positions for a picker: column 2 lies right of columns 0 and 1.
    EXPECT_NEAR(grid->colPos(2) - grid->colPos(1), 1500, 15);
    const QRect rect = grid->cellRect(2, 1);
    EXPECT_NEAR(rect.width(), grid->columnWidth(1), 1);
    EXPECT_NEAR(rect.height(), grid->QTableView::rowHeight(2), 1);
}

TEST_F(GridTest, EditByTypingRunsTheEventsInOrder)
{
    grid->select(1, 1);
    log.clear();
    type("a");
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(log, QStringList({"KeyDown 65", "BeforeEdit 1,1"}));
    log.clear();
    type("b");
    press(Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(1, 1), "ab");
    EXPECT_EQ(log, QStringList({"KeyDownEdit 66", "KeyPressEdit 98", "KeyDownEdit 13", "KeyPressEdit 13",
                                "ValidateEdit 1,1 ab", "AfterEdit 1,1 ab"}));
    EXPECT_EQ(focus(), grid);
}

TEST_F(GridTest, BeforeEditCancelRefusesAndFixedCellsAreNeverEdited)
{
    grid->select(1, 1);
    cancelBefore = true;
    type("x");
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(1, 1), "");
    cancelBefore = false;
    grid->select(0, 0);
    log.clear();
    EXPECT_FALSE(grid->editCell());
    EXPECT_TRUE(log.isEmpty());
    grid->setEditable(Grid::Editable::None);
    grid->select(2, 2);
    EXPECT_FALSE(grid->editCell());
}

TEST_F(GridTest, EscapeAbandonsTheEditWithoutValidation)
{
    grid->setTextMatrix(1, 1, "old");
    grid->select(1, 1);
    press(Qt::Key_F2);
    ASSERT_TRUE(grid->isEditing());
    type("new");
    log.clear();
    press(Qt::Key_Escape);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(1, 1), "old");
    EXPECT_EQ(log, QStringList({"KeyDownEdit 27", "KeyPressEdit 27"}));
}

// One text box serves the edits one after another: each edit starts from its own cell's text,
// enabled, with nothing of the edit before (its text, selection, undo steps) left in it.
TEST_F(GridTest, EachEditStartsFromItsOwnCellWithNothingOfTheLastOne)
{
    grid->setTextMatrix(1, 1, "first");
    grid->setTextMatrix(2, 3, "second");
    grid->select(1, 1);
    press(Qt::Key_F2);
    ASSERT_TRUE(grid->isEditing());
    type("typed");
    grid->editorWidget()->setEnabled(false);
    press(Qt::Key_Escape);
    grid->cancelEditing();
    ASSERT_FALSE(grid->isEditing());

    grid->setFocus();
    grid->select(2, 3);
    ASSERT_TRUE(grid->editCell());
    auto* line = qobject_cast<QLineEdit*>(grid->editorWidget());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isEnabled());
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), "second");
    EXPECT_EQ(line->selectedText(), "second");
    EXPECT_FALSE(line->isUndoAvailable());
    EXPECT_FALSE(line->isModified());
    EXPECT_EQ(line->geometry(), grid->visualRect(grid->model()->index(2, 3)));
    type("x");
    press(Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(2, 3), "x");
    EXPECT_EQ(grid->textMatrix(1, 1), "first");
    EXPECT_FALSE(line->isVisible());
}

TEST_F(GridTest, ValidateCancelKeepsTheEditorOpenWithItsText)
{
    // As a look-up that finds nothing: the cell behind gets a marker, the edit is refused.
    QObject::connect(grid, &Grid::validateEdit, [this](int r, int c, bool& cancel) {
        if (grid->editText() == "zz") {
            grid->setTextMatrix(r, c, grid->editText() + "(none)");
            cancel = true;
        }
    });
    grid->select(1, 1);
    type("zz");
    press(Qt::Key_Return);
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->editText(), "zz");
    EXPECT_EQ(grid->textMatrix(1, 1), "zz(none)");
    EXPECT_EQ(focus(), grid->editorWidget());
    EXPECT_FALSE(log.contains("AfterEdit 1,1 zz"));
    // Moving away is refused too: the cursor stays.
    EXPECT_FALSE(grid->select(2, 1));
    press(Qt::Key_Down);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_TRUE(grid->isEditing());
    // A text that passes is committed.
    press(Qt::Key_Backspace);
    type("y");
    press(Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(1, 1), "zy");
}

TEST_F(GridTest, EditTextRewrittenInValidationIsWhatIsCommitted)
{
    QObject::connect(grid, &Grid::validateEdit, [this](int r, int, bool&) {
        grid->setTextMatrix(r, 3, "filled by the look-up");
        grid->setEditText("Amoxicillin");
    });
    grid->select(1, 1);
    type("amx");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->textMatrix(1, 1), "Amoxicillin");
    EXPECT_EQ(grid->textMatrix(1, 3), "filled by the look-up");
    EXPECT_EQ(grid->editText(), "Amoxicillin");
}

TEST_F(GridTest, CursorMovedFromKeyDownEditValidatesOnce)
{
    // As the cursor advance: Enter in the editor moves to another column from the handler.
    int validations = 0;
    bool refuse = true;
    QObject::connect(grid, &Grid::keyDownEdit, [this](int, int, int& k, int) {
        if (k == key::Return)
            grid->setCol(3);
    });
    QObject::connect(grid, &Grid::validateEdit, [&](int, int, bool& cancel) {
        ++validations;
        cancel = refuse;
    });
    grid->select(1, 1);
    type("q");
    press(Qt::Key_Return);
    EXPECT_EQ(validations, 1);
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->col(), 1);
    refuse = false;
    press(Qt::Key_Return);
    EXPECT_EQ(validations, 2);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->col(), 3);
    EXPECT_EQ(grid->textMatrix(1, 1), "q");
}

TEST_F(GridTest, KeyHandlersMaySwallowOrChangeKeys)
{
    QObject::connect(grid, &Grid::keyPressEdit, [](int, int, int& a) {
        if (a == 'x')
            a = 0;
        else if (a >= 'a' && a <= 'z')
            a = a - 'a' + 'A';
    });
    QObject::connect(grid, &Grid::keyDown, [](int& k, int) {
        if (k == key::Down)
            k = 0;
    });
    grid->select(1, 1);
    press(Qt::Key_Down);  // swallowed: no move
    EXPECT_EQ(grid->row(), 1);
    press(Qt::Key_F2);
    type("axb");
    EXPECT_EQ(grid->editText(), "AB");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->textMatrix(1, 1), "AB");
}

TEST_F(GridTest, CursorEventsAndKeysOutsideTheEditor)
{
    grid->select(1, 1);
    log.clear();
    press(Qt::Key_Right);
    EXPECT_EQ(log, QStringList({"KeyDown 39", "LeaveCell 1,1", "RowColChange 1,2", "EnterCell"}));
    log.clear();
    grid->setCol(2);  // no change, no events
    EXPECT_TRUE(log.isEmpty());
    press(Qt::Key_Return);
    press(Qt::Key_Delete);
    press(Qt::Key_Insert);
    EXPECT_EQ(log, QStringList({"KeyDown 13", "KeyDown 46", "KeyDown 45"}));
    // Tab reaches KeyDown, then leaves the grid.
    log.clear();
    press(Qt::Key_Tab);
    EXPECT_EQ(log, QStringList({"KeyDown 9"}));
    EXPECT_EQ(focus(), other);
    // The user cannot walk into the fixed row.
    grid->setFocus();
    grid->select(1, 1);
    press(Qt::Key_Up);
    press(Qt::Key_Left);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), 1);
}

// A key that neither the grid nor its handlers use goes on to the window: Enter presses the
// dialog's default button, F12 reaches the form's own key handler. One the handler used
// (the cursor moved) stays with the grid.
TEST(GridKeys, UnusedKeysGoOnToTheDialog)
{
    class Form : public QDialog {
    public:
        QStringList keys;

    protected:
        void keyPressEvent(QKeyEvent* event) override
        {
            keys << QString::number(platform::desktop::keyCode(event));
            QDialog::keyPressEvent(event);
        }
    };
    struct Case {
        Qt::Key key;
        bool handlerMoves;
        int presses;
        QStringList formKeys;
    } cases[] = {
        {Qt::Key_Return, false, 1, {"13"}},
        {Qt::Key_F12, false, 0, {"123"}},
        {Qt::Key_Return, true, 0, {}},
        {Qt::Key_Down, false, 0, {}},
    };
    for (const Case& c : cases) {
        Form form;
        auto* layout = new QVBoxLayout(&form);
        auto* grid = new Grid(&form);
        auto* exit = new QPushButton(QStringLiteral("退出"), &form);
        layout->addWidget(grid);
        layout->addWidget(exit);
        exit->setDefault(true);
        grid->setRows(4);
        grid->setCols(3);
        grid->select(1, 1);
        int presses = 0;
        QObject::connect(exit, &QPushButton::clicked, [&presses] { ++presses; });
        QObject::connect(grid, &Grid::keyDown, [&](int& k, int) {
            if (c.handlerMoves && k == key::Return)
                grid->select(2, 1);
        });
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        grid->setFocus();
        QTest::keyClick(grid, c.key);
        EXPECT_EQ(presses, c.presses) << c.key << " " << c.handlerMoves;
        EXPECT_EQ(form.keys, c.formKeys) << c.key << " " << c.handlerMoves;
    }
}

TEST_F(GridTest, MouseEventsAndEditingByMouse)
{
    grid->select(1, 1);
    log.clear();
    click(2, 3);
    EXPECT_EQ(log, QStringList({"MouseDown 1", "LeaveCell 1,1", "RowColChange 2,3", "EnterCell", "Click"}));
    EXPECT_EQ(grid->mouseRow(), 2);
    EXPECT_EQ(grid->mouseCol(), 3);
    EXPECT_FALSE(grid->isEditing());
    // The right button does not move the cursor; a fixed cell is not entered.
    log.clear();
    click(1, 1, Qt::RightButton);
    click(0, 2);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(log, QStringList({"MouseDown 2", "MouseDown 1", "Click"}));
    // A click on the current cell edits it; a double-click does too.
    click(2, 3);
    EXPECT_TRUE(grid->isEditing());
    grid->cancelEditing();
    log.clear();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 3));
    EXPECT_TRUE(log.contains("DblClick"));
    EXPECT_TRUE(grid->isEditing());
}

TEST_F(GridTest, LeavingTheGridCommitsTheEdit)
{
    grid->select(1, 1);
    type("left");
    ASSERT_TRUE(grid->isEditing());
    other->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(1, 1), "left");
    EXPECT_TRUE(log.contains("ValidateEdit 1,1 left"));
}

TEST_F(GridTest, ComboListsWithValueEntries)
{
    grid->setColComboList(1, "|#1;西药\t1|#2;中药\t2");
    grid->setColComboList(2, "-|+");
    grid->setTextMatrix(1, 1, "2");
    EXPECT_EQ(grid->displayText(1, 1), "中药");
    // The editor shows the name; committing an entry's name stores its value.
    grid->select(1, 1);
    ASSERT_TRUE(grid->editCell());
    auto* box = qobject_cast<QComboBox*>(grid->editorWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(grid->editText(), "中药");
    // The drop-down shows each entry's second column beside its name.
    auto* view = qobject_cast<QTableView*>(box->view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(box->model()->columnCount(), 2);
    EXPECT_EQ(box->model()->index(1, 1).data().toString(), "2");
    box->showPopup();
    ASSERT_TRUE(view->isVisible());
    const QRect name = view->visualRect(box->model()->index(1, 0));
    const QRect number = view->visualRect(box->model()->index(1, 1));
    EXPECT_GT(number.width(), 0);
    EXPECT_GT(number.left(), name.left() + view->fontMetrics().horizontalAdvance("中药"));
    EXPECT_TRUE(view->viewport()->rect().contains(number));
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(grid->editText(), "西药");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->textMatrix(1, 1), "1");
    EXPECT_EQ(grid->displayText(1, 1), "西药");
    EXPECT_TRUE(log.contains("AfterEdit 1,1 1"));
    // Typing is allowed; a text that is no entry is committed as typed.
    ASSERT_TRUE(grid->editCell());
    grid->setEditText("草药");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->textMatrix(1, 1), "草药");
    EXPECT_EQ(grid->displayText(1, 1), "草药");
    // A list without the leading "|" takes only its entries.
    grid->select(1, 2);
    ASSERT_TRUE(grid->editCell());
    box = qobject_cast<QComboBox*>(grid->editorWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEditable());
    box->setCurrentIndex(1);
    press(Qt::Key_Return);
    EXPECT_EQ(grid->textMatrix(1, 2), "+");
    // The key that opens such a list picks the entry it starts.
    grid->select(2, 2);
    type("-");
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->editText(), "-");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->textMatrix(2, 2), "-");
}

TEST_F(GridTest, CheckCells)
{
    grid->setColBoolean(2, true);
    grid->setTextMatrix(1, 2, "0");
    grid->setTextMatrix(2, 2, "1");
    grid->setTextMatrix(3, 2, "-1");
    EXPECT_FALSE(grid->isChecked(1, 2));
    EXPECT_TRUE(grid->isChecked(2, 2));
    EXPECT_TRUE(grid->isChecked(3, 2));
    EXPECT_FALSE(grid->isChecked(1, 3));
    EXPECT_EQ(grid->model()->index(2, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid->displayText(2, 2), "");
    log.clear();
    click(1, 2);
    EXPECT_EQ(grid->textMatrix(1, 2), "-1");
    EXPECT_TRUE(log.contains("ValidateEdit 1,2 -1"));
    EXPECT_TRUE(log.contains("AfterEdit 1,2 -1"));
    press(Qt::Key_Space);
    EXPECT_EQ(grid->textMatrix(1, 2), "0");
    // A refused before-edit keeps the tick; a grid that is not editable does not tick.
    cancelBefore = true;
    click(3, 2);
    EXPECT_EQ(grid->textMatrix(3, 2), "-1");
    cancelBefore = false;
    grid->setEditable(Grid::Editable::None);
    click(1, 2);
    EXPECT_EQ(grid->textMatrix(1, 2), "0");
}

TEST_F(GridTest, ModalPickerOpenedFromValidateEdit)
{
    platform::seams::TestSession session;
    session.answerModal([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>()->setText("Aspirin 100mg");
        dialog->accept();
        return int(QDialog::Accepted);
    });
    QObject::connect(grid, &Grid::validateEdit, [this](int r, int, bool& cancel) {
        QDialog picker(grid);
        picker.setObjectName("frmPhamStock");
        auto* choice = new QLineEdit(&picker);
        if (platform::seams::showModal(&picker) != QDialog::Accepted) {
            cancel = true;
            return;
        }
        grid->setTextMatrix(r, 4, "filled");
        grid->setEditText(choice->text());
    });
    grid->select(1, 1);
    type("asp");
    press(Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(1, 1), "Aspirin 100mg");
    EXPECT_EQ(grid->textMatrix(1, 4), "filled");
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_EQ(session.modals().at(0).objectName, "frmPhamStock");
    // No answer queued: the picker is rejected, the edit refused and still open.
    grid->select(2, 1);
    type("none");
    press(Qt::Key_Return);
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->editText(), "none");
    EXPECT_EQ(session.modals().size(), 2);
    // The grid still works: the editor takes keys and Escape ends it.
    type("!");
    EXPECT_EQ(grid->editText(), "none!");
    press(Qt::Key_Escape);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(2, 1), "");
}

TEST_F(GridTest, TheFocusComesBackToTheGridAfterAPickerWindowClosed)
{
    // a real picker window takes the keyboard while the edit is checked; when the grid's window
    // is active again the keys go to the grid, not to the editor it closed meanwhile (nor to the
    // box that comes first in the window's focus chain)
    QWidget::setTabOrder(other, grid);
    QObject::connect(grid, &Grid::validateEdit, [this](int, int, bool&) {
        QDialog picker;
        QTimer::singleShot(0, &picker, [&picker] {
            picker.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&picker));
            picker.accept();
        });
        picker.exec();
        grid->setEditText("chosen");
    });
    grid->select(1, 1);
    type("x");
    press(Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(1, 1), "chosen");
    EXPECT_EQ(window->focusWidget(), grid);  // what the window gives the focus to when it is active again
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(focus(), grid);
    type("y");
    EXPECT_TRUE(grid->isEditing());
}

TEST_F(GridTest, MergesFreeAndRestricted)
{
    grid->setRows(6);
    grid->setCols(4);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    const char* rows[][4] = {
        {"科室", "医生", "合计", "合计"},
        {"内科", "张", "1", "2"},
        {"内科", "张", "3", "4"},
        {"外科", "张", "5", "6"},
        {"外科", "李", "7", "8"},
        {"外科", "李", "9", "9"},
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c)
            grid->setTextMatrix(r, c, QString::fromUtf8(rows[r][c]));
    grid->setMergeCells(Grid::MergeMode::RestrictColumns);
    grid->setMergeRow(0, true);
    grid->setMergeCol(0, true);
    grid->setMergeCol(1, true);
    EXPECT_EQ(grid->mergedRange(0, 3), QRect(2, 0, 2, 1));  // the two "合计" captions
    EXPECT_EQ(grid->mergedRange(2, 0), QRect(0, 1, 1, 2));  // 内科 rows 1-2
    EXPECT_EQ(grid->mergedRange(1, 1), QRect(1, 1, 1, 2));  // 张 within 内科
    EXPECT_EQ(grid->mergedRange(3, 1), QRect(1, 3, 1, 1));  // 张 of 外科 stays apart
    EXPECT_EQ(grid->mergedRange(5, 1), QRect(1, 4, 1, 2));
    EXPECT_EQ(grid->mergedRange(5, 3), QRect(3, 5, 1, 1));  // row 5 is not merged
    grid->setMergeCells(Grid::MergeMode::Free);
    EXPECT_EQ(grid->mergedRange(3, 1), QRect(1, 1, 1, 3));  // free: 张 runs over the department change
    // A caption never merges with the cells below it.
    grid->setTextMatrix(0, 1, "张");
    EXPECT_EQ(grid->mergedRange(0, 1), QRect(1, 0, 1, 1));
    EXPECT_EQ(grid->mergedRange(2, 1), QRect(1, 1, 1, 3));
    // Spans follow the texts.
    grid->setTextMatrix(2, 0, "儿科");
    EXPECT_EQ(grid->mergedRange(1, 0), QRect(0, 1, 1, 1));
    grid->setMergeCells(Grid::MergeMode::Never);
    EXPECT_EQ(grid->mergedRange(0, 3), QRect(3, 0, 1, 1));
}

TEST_F(GridTest, FixedRowsAndColumnsStayInViewWhileTheCellsScroll)
{
    grid->setRows(200);
    grid->setCols(40);
    grid->setFixedRows(2);
    grid->setFixedCols(1);
    grid->setBackColorFixed(Qt::green);
    for (int c = 0; c < 40; ++c)
        grid->setColWidth(c, 1500);
    grid->setTextMatrix(0, 30, "caption");
    grid->setCellBackColor(149, 30, 149, 30, Qt::red);
    grid->select(150, 30);
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);

    // The captions keep their place along the top and the left; the cells scroll beside them.
    const QRect area = grid->viewport()->geometry();
    const QRect caption = grid->cellRect(0, 30);
    const QRect rowCaption = grid->cellRect(149, 0);
    const QRect cell = grid->cellRect(149, 30);
    EXPECT_EQ(grid->cellRect(0, 0).topLeft(), area.topLeft());
    EXPECT_EQ(caption.top(), area.top());
    EXPECT_EQ(rowCaption.left(), area.left());
    EXPECT_EQ(caption.left(), cell.left());
    EXPECT_EQ(rowCaption.top(), cell.top());
    EXPECT_GT(cell.top(), grid->cellRect(1, 30).bottom());
    EXPECT_GT(cell.left(), rowCaption.right());
    EXPECT_TRUE(area.contains(grid->cellRect(150, 30)));
    EXPECT_EQ(grid->colPos(0), int(std::lround(area.left() * 1440.0 / grid->logicalDpiX())));
    EXPECT_EQ(grid->textMatrix(0, 30), "caption");

    // What is on the screen: the fixed colour at the top and left, the cell's own colour in place.
    const QImage shot = grid->grab().toImage();
    EXPECT_EQ(shot.pixelColor(cell.center()), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(caption.right() - 3, caption.center().y()), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(rowCaption.center()), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(grid->cellRect(1, 0).center()), QColor(Qt::green));

    // A click on a caption reaches the grid's mouse events and leaves the cursor.
    log.clear();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, grid->mapTo(window.get(), caption.center()));
    EXPECT_EQ(log, QStringList({"MouseDown 1", "Click"}));
    EXPECT_EQ(grid->mouseRow(), 0);
    EXPECT_EQ(grid->mouseCol(), 30);
    EXPECT_EQ(grid->row(), 150);

    // Back up to the first scrolling row: it lies right below the fixed rows again.
    grid->select(2, 30);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    EXPECT_EQ(grid->cellRect(2, 30).top(), grid->cellRect(1, 30).top() + grid->QTableView::rowHeight(1));
    press(Qt::Key_Home);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid->cellRect(2, 1).left(), grid->cellRect(2, 0).left() + grid->columnWidth(0));
}

TEST_F(GridTest, ColoursAndToolTips)
{
    grid->setCellBackColor(1, 1, 2, 2, Qt::yellow);
    grid->setCellForeColor(2, 2, 2, 2, QColor(0, 0, 128));
    grid->setCellToolTip(1, 1, "hint");
    EXPECT_EQ(grid->cellBackColor(2, 1), QColor(Qt::yellow));
    EXPECT_EQ(grid->cellBackColor(3, 3), grid->palette().color(QPalette::Base));
    EXPECT_EQ(grid->cellForeColor(2, 2), QColor(0, 0, 128));
    EXPECT_EQ(qvariant_cast<QColor>(grid->model()->index(2, 2).data(Qt::ForegroundRole)), QColor(0, 0, 128));
    EXPECT_EQ(grid->cellToolTip(1, 1), "hint");
    grid->setBackColorFixed(Qt::green);
    EXPECT_EQ(grid->cellBackColor(0, 3), QColor(Qt::green));
    EXPECT_EQ(qvariant_cast<QColor>(grid->model()->index(0, 3).data(Qt::BackgroundRole)), QColor(Qt::green));
    grid->setCellBackColor(1, 1, 1, 1, QColor());
    EXPECT_EQ(grid->cellBackColor(1, 1), grid->palette().color(QPalette::Base));
}

TEST_F(GridTest, PaintsOntoAnImageWithHiddenColumnsLeftOut)
{
    grid->setRows(3);
    grid->setCols(4);
    grid->setFixedCols(0);
    for (int c = 0; c < 4; ++c) {
        grid->setColWidth(c, 1500);  // 100 px at 96 dpi
        for (int r = 0; r < 3; ++r)
            grid->setRowHeight(r, 450);  // 30 px
    }
    grid->setCellBackColor(1, 0, 1, 0, Qt::red);
    grid->setCellBackColor(1, 1, 1, 1, Qt::blue);  // hidden below
    grid->setCellBackColor(1, 2, 1, 2, Qt::green);
    grid->setColHidden(1, true);
    grid->setTextMatrix(0, 2, "X");
    grid->setTextMatrix(0, 3, "X");
    grid->setMergeCells(Grid::MergeMode::Free);
    grid->setMergeRow(0, true);
    EXPECT_EQ(grid->sizeTwips(), QSize(4500, 1350));

    QImage image(400, 200, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        EXPECT_EQ(grid->paint(painter, QRectF(10, 10, 380, 180)), 3);
    }
    const int middle = 10 + 30 + 15;  // row 1
    EXPECT_EQ(image.pixelColor(10 + 50, middle), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10 + 150, middle), QColor(Qt::green));  // column 2 right after 0
    EXPECT_NE(image.pixelColor(10 + 250, middle), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(10 + 350, middle), QColor(Qt::white));  // nothing beyond three columns
    // The merged caption: no rule between columns 2 and 3 in row 0, and text in it.
    const QRgb rule = grid->palette().color(QPalette::Mid).rgb();
    EXPECT_NE(image.pixel(10 + 200, 10 + 3), rule);
    EXPECT_EQ(image.pixel(10 + 100, 10 + 30 + 3), rule);
    int dark = 0;
    for (int x = 110; x < 310; ++x)
        for (int y = 12; y < 38; ++y)
            if (image.pixelColor(x, y).lightness() < 100)
                ++dark;
    EXPECT_GT(dark, 5);

    // A short page: the rows that fit, then the next page starts there with the caption again.
    QImage page(400, 70, QImage::Format_RGB32);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    QPainter painter(&page);
    EXPECT_EQ(grid->paint(painter, QRectF(0, 0, 400, 65)), 2);
    EXPECT_EQ(grid->paint(painter, QRectF(0, 0, 400, 65), 2), 3);
}

// Keys typed into the grid, as a keyboard sends them to the focus widget: each reaches the
// editor's handlers once; one the editor does not take goes on to the window, never back.
TEST_F(GridTest, EveryKeyReachesTheEditorOnceAndOneItDoesNotTakeGoesOnUp)
{
    struct Counter : QObject {
        QList<int> keys;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress)
                keys << static_cast<QKeyEvent*>(e)->key();
            return false;
        }
    } windowKeys;
    window->installEventFilter(&windowKeys);

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool focusOnGrid;     // the grid, not its editor, has the focus while the cell is edited
        bool editingAfter;
        const char* textAfter;  // the editor's text, or the cell's once the edit is over
        bool reachesWindow;
    };
    const Case cases[] = {
        {"letter", Qt::Key_B, Qt::NoModifier, false, true, "ab", false},
        {"letter to the grid", Qt::Key_B, Qt::NoModifier, true, true, "ab", false},
        {"F5", Qt::Key_F5, Qt::NoModifier, false, true, "a", true},
        {"F5 to the grid", Qt::Key_F5, Qt::NoModifier, true, true, "a", true},
        {"page down", Qt::Key_PageDown, Qt::NoModifier, false, true, "a", true},
        {"ctrl+F7", Qt::Key_F7, Qt::ControlModifier, true, true, "a", true},
        {"left", Qt::Key_Left, Qt::NoModifier, false, true, "a", false},
        {"down", Qt::Key_Down, Qt::NoModifier, false, false, "a", false},
        {"enter", Qt::Key_Return, Qt::NoModifier, true, false, "a", false},
        {"escape", Qt::Key_Escape, Qt::NoModifier, false, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setTextMatrix(1, 1, QString());
        grid->setFocus();
        grid->select(1, 1);
        type("a");
        ASSERT_TRUE(grid->isEditing());
        if (c.focusOnGrid)
            grid->setFocus();
        log.clear();
        windowKeys.keys.clear();
        press(c.key, c.modifiers);
        EXPECT_EQ(log.count(QStringLiteral("KeyDownEdit %1").arg(platform::desktop::keyCode(c.key))), 1)
            << log.join(u'|').toStdString();
        EXPECT_EQ(grid->isEditing(), c.editingAfter);
        EXPECT_EQ(grid->isEditing() ? grid->editText() : grid->textMatrix(1, 1), QString::fromUtf8(c.textAfter));
        EXPECT_EQ(windowKeys.keys.count(c.key), c.reachesWindow ? 1 : 0);
        grid->cancelEditing();
    }

    // An editor that cannot take keys (disabled): the key the grid sends it comes back up and
    // goes on to the window, once.
    grid->setTextMatrix(1, 1, QString());
    grid->setFocus();
    grid->select(1, 1);
    type("a");
    ASSERT_TRUE(grid->isEditing());
    grid->editorWidget()->setEnabled(false);
    grid->setFocus();
    windowKeys.keys.clear();
    press(Qt::Key_B);
    EXPECT_EQ(windowKeys.keys, QList<int>{Qt::Key_B});
    grid->cancelEditing();

    // Not editing: the grid's own keys, and a letter that starts the edit. F5 and Escape, of no
    // use to the grid, go on to the window (a form's F-keys; a dialog holding the grid closes).
    grid->setFocus();
    grid->select(1, 1);
    log.clear();
    windowKeys.keys.clear();
    press(Qt::Key_F5);
    press(Qt::Key_Right);
    press(Qt::Key_Escape);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->col(), 2);
    EXPECT_EQ(log.filter(QStringLiteral("KeyDown ")), QStringList({"KeyDown 116", "KeyDown 39", "KeyDown 27"}));
    EXPECT_EQ(windowKeys.keys, (QList<int>{Qt::Key_F5, Qt::Key_Escape}));
    type("z");
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->editText(), "z");
}

TEST_F(GridTest, CellAttributesTravelWithTheirRows)
{
    QFont bold(grid->font());
    bold.setBold(true);
    grid->setTextMatrix(2, 1, "b");
    grid->setCellBackColor(2, 1, 2, 1, Qt::yellow);
    grid->setCellForeColor(2, 1, 2, 1, Qt::red);
    grid->setCellFont(2, 1, 2, 1, bold);
    grid->setCellAlignment(2, 1, 2, 1, Qt::AlignHCenter);
    grid->setCellToolTip(2, 1, "hint");
    const auto expectAt = [&](int row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(grid->textMatrix(row, 1), "b");
        EXPECT_EQ(grid->cellBackColor(row, 1), QColor(Qt::yellow));
        EXPECT_EQ(grid->cellForeColor(row, 1), QColor(Qt::red));
        EXPECT_TRUE(grid->cellFont(row, 1).bold());
        EXPECT_EQ(grid->cellToolTip(row, 1), "hint");
        const QModelIndex index = grid->model()->index(row, 1);
        EXPECT_TRUE(qvariant_cast<QFont>(index.data(Qt::FontRole)).bold());
        EXPECT_EQ(index.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter | Qt::AlignVCenter));
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), "hint");
        EXPECT_EQ(grid->cellLook(row, 1).font, grid->cellFont(row, 1));
    };
    grid->addItem("new", 1);
    expectAt(3);
    grid->removeItem(1);
    expectAt(2);
    grid->setCols(8);  // the array takes a new width: every row moves
    expectAt(2);
    // The cell below and beside carry none of it, and neither does a cell out of range.
    EXPECT_FALSE(grid->cellFont(3, 1).bold());
    EXPECT_EQ(grid->cellBackColor(2, 2), grid->palette().color(QPalette::Base));
    EXPECT_EQ(grid->cellToolTip(3, 1), "");
    EXPECT_EQ(grid->cellFont(99, 1), grid->font());
    grid->setCellBackColor(0, 0, 99, 99, Qt::blue);  // a range beyond the grid is cut to it
    EXPECT_EQ(grid->cellBackColor(grid->rows() - 1, 7), QColor(Qt::blue));
}

TEST_F(GridTest, CellsGivenTheSameLookKeepEachChangeToTheirOwn)
{
    // A range shares one look; what is changed afterwards on one cell of it stays with that cell.
    QFont bold(grid->font());
    bold.setBold(true);
    grid->setCellForeColor(1, 1, 3, 3, Qt::red);
    grid->setCellBackColor(2, 2, 2, 2, Qt::yellow);
    grid->setCellFont(2, 3, 2, 3, bold);
    grid->setCellAlignment(3, 1, 3, 1, Qt::AlignHCenter);
    grid->setCellToolTip(1, 1, "one");
    grid->setCellToolTip(1, 2, "two");
    grid->setCellToolTip(1, 1, "one again");  // a tip changed in place is no other cell's
    grid->setCellForeColor(3, 3, 3, 3, QColor());
    const QColor text = grid->palette().color(QPalette::Text), base = grid->palette().color(QPalette::Base);
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter), centred = int(Qt::AlignHCenter | Qt::AlignVCenter);
    const struct {
        int row, col;
        QColor fore, back;
        bool bold;
        const char* tip;
        int align;
    } cases[] = {
        {1, 1, Qt::red, base, false, "one again", left},
        {1, 2, Qt::red, base, false, "two", left},
        {1, 3, Qt::red, base, false, "", left},
        {2, 1, Qt::red, base, false, "", left},
        {2, 2, Qt::red, Qt::yellow, false, "", left},
        {2, 3, Qt::red, base, true, "", left},
        {3, 1, Qt::red, base, false, "", centred},
        {3, 2, Qt::red, base, false, "", left},
        {3, 3, text, base, false, "", left},
        {2, 4, text, base, false, "", left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.row).arg(c.col).toStdString());
        EXPECT_EQ(grid->cellForeColor(c.row, c.col), c.fore);
        EXPECT_EQ(grid->cellBackColor(c.row, c.col), c.back);
        EXPECT_EQ(grid->cellFont(c.row, c.col).bold(), c.bold);
        EXPECT_EQ(grid->cellToolTip(c.row, c.col), c.tip);
        EXPECT_EQ(grid->model()->index(c.row, c.col).data(Qt::TextAlignmentRole).toInt(), c.align);
    }
}

TEST_F(GridTest, CaptionWidthsAreMeasuredAtTheFontInForce)
{
    // The same captions formatted again at other fonts: each column without a width of its own
    // is as wide as its caption at the font of the time, and a narrow width given to a column
    // still leaves its caption room.
    const QStringList captions = {"序号", "项目名称", "Amount", "包装规格 (盒)"};
    QFont bold = grid->font();
    bold.setBold(true);
    QFont large = grid->font();
    large.setPixelSize(30);
    for (const QFont& font : {grid->font(), large, bold, large, grid->font()}) {
        SCOPED_TRACE(font.key().toStdString());
        grid->setFont(font);
        grid->setRows(2);
        grid->setCols(0);
        grid->setFormatString(captions.join(u'|'));
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid->columnWidth(c), int(std::ceil(QFontMetricsF(grid->font(), grid).horizontalAdvance(captions.at(c)))) + 12);
        // Room for the caption inside the margins the style draws a cell's text within.
        grid->setColWidth(3, 15);
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        EXPECT_GE(grid->columnWidth(3), grid->fontMetrics().horizontalAdvance(captions.at(3)) + margins);
    }
}

TEST_F(GridTest, ColumnsGrowToTheWidestTextAsMeasured)
{
    // Texts of every kind the width bound sums or leaves to the measure, written into a column
    // without a width of its own in both orders: it ends as wide as its widest text needs.
    const QStringList texts = {"1",          "12345678",   "WWWWW",          "AVAVAVAV",    "To Ty",
                               "阿莫西林胶囊", "阿莫西林胶囊 10", "（每日三次）",    "café crème",  "e\u0301e\u0301e\u0301",
                               "ﬁﬁﬁﬁﬁ",      "مرحبا بالعالم", "𠀀𠀁𠀂",         "1,234.50",    "Y000001"};
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        grid->setRows(1);
        grid->setRows(int(texts.size()) + 1);
        grid->setColWidth(1, -1);
        int widest = grid->columnWidth(1);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString& text = texts.at(reversed ? texts.size() - 1 - i : i);
            grid->setTextMatrix(int(i) + 1, 1, text);
            widest = std::max(widest, grid->fontMetrics().horizontalAdvance(text) + 12);
            EXPECT_EQ(grid->columnWidth(1), widest) << text.toStdString();
        }
    }
    // Characters wider than the bound's table holds (511 pixels) are measured too, also in a
    // column already wider than such a table would have them.
    QFont huge = grid->font();
    huge.setPixelSize(1100);
    grid->setFont(huge);
    grid->setRows(1);
    grid->setRows(3);
    grid->setColWidth(1, -1);
    const int before = grid->columnWidth(1);
    const QString first = QStringLiteral("W"), wide = QStringLiteral("阿阿阿");
    grid->setTextMatrix(1, 1, first);
    grid->setTextMatrix(2, 1, wide);
    EXPECT_EQ(grid->columnWidth(1), std::max({before, grid->fontMetrics().horizontalAdvance(first) + 12,
                                              grid->fontMetrics().horizontalAdvance(wide) + 12}));
}

// What the style leaves a cell's text, as the grid's view and delegate draw it, and the text's
// exact advance at the cell's font: the text is elided when the advance is the larger.
struct DrawnCell {
    struct View : QAbstractItemView {
        static void init(const QAbstractItemView* view, QStyleOptionViewItem* option)
        {
            (view->*(&View::initViewItemOption))(option);
        }
    };
    struct Delegate : QStyledItemDelegate {
        static void init(const QStyledItemDelegate* delegate, QStyleOptionViewItem* option, const QModelIndex& index)
        {
            (delegate->*(&Delegate::initStyleOption))(option, index);
        }
    };
    qreal advance = 0;
    int room = 0;

    DrawnCell(const Grid& grid, int row, int col)
    {
        QStyleOptionViewItem option;
        View::init(&grid, &option);
        const int line = grid.showGrid() ? 1 : 0;
        option.rect = QRect(0, 0, grid.columnWidth(col) - line, grid.QTableView::rowHeight(row) - line);
        Delegate::init(qobject_cast<const QStyledItemDelegate*>(grid.itemDelegate()), &option, grid.model()->index(row, col));
        for (const QString& part : option.text.split(QChar::LineSeparator))
            advance = std::max(advance, QFontMetricsF(option.font, &grid).horizontalAdvance(part));
        QStyle* style = grid.style();
        room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &grid).width() -
               2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    }
};

TEST_F(GridTest, ColumnsGivenAWidthShowTheirTextsWholeInEveryOrder)
{
    // A column given a width in twips is at least that wide and grows to a caption or a text it
    // would cut, whichever comes first, while its width in twips stays as given; one given 0
    // stays out of sight.
    const QString text = QStringLiteral("0.25g*24粒 阿莫西林胶囊");
    const QString caption = QStringLiteral("包装规格与用法用量");
    struct Case {
        const char* name;
        int twips;
        int row;  // of the cell looked at
        std::function<void(Grid&, const QString&)> fill;
        QString shown;  // what the cell shows, when not the text written
    };
    const auto write = [](Grid& g, const QString& s) { g.setTextMatrix(1, 1, s); };
    const std::vector<Case> cases = {
        {"width, then text", 300, 1, [&](Grid& g, const QString& s) { g.setColWidth(1, 300); write(g, s); }, {}},
        {"text, then a narrower width", 300, 1, [&](Grid& g, const QString& s) { write(g, s); g.setColWidth(1, 300); }, {}},
        {"text, then no width of its own", -1, 1, [&](Grid& g, const QString& s) { write(g, s); g.setColWidth(1, -1); }, {}},
        {"written while hidden, then shown", 300, 1,
         [&](Grid& g, const QString& s) {
             g.setColHidden(1, true);
             g.setColWidth(1, 300);
             write(g, s);
             g.setColHidden(1, false);
         },
         {}},
        {"width, then a caption", 300, 0,
         [&](Grid& g, const QString&) {
             g.setColWidth(1, 300);
             g.setTextMatrix(0, 1, caption);
         },
         {}},
        {"a value, then the list that names it", 300, 1,
         [&](Grid& g, const QString& s) {
             g.setColWidth(1, 300);
             g.setTextMatrix(1, 1, "7");
             g.setColComboList(1, "#7;" + s + "|#8;b");
         },
         text},
        {"width, then two lines", 300, 1,
         [&](Grid& g, const QString& s) {
             g.setColWidth(1, 300);
             write(g, "1\n" + s);
         },
         QStringLiteral("1") + QChar::LineSeparator + text},
        {"edited", 300, 1,
         [&](Grid& g, const QString& s) {
             g.setColWidth(1, 300);
             g.select(1, 1);
             ASSERT_TRUE(g.editCell());
             g.setEditText(s);
             ASSERT_TRUE(g.finishEditing());
         },
         {}},
    };
    QFont large = grid->font();
    large.setPointSize(14);
    for (const QFont& font : {grid->font(), large}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + font.key().toStdString());
            grid->setFont(font);
            grid->setRows(0);
            grid->setCols(0);
            grid->setRows(3);
            grid->setCols(3);
            c.fill(*grid, text);
            const int row = c.row;
            ASSERT_EQ(grid->model()->index(row, 1).data().toString().replace(u'\n', QChar::LineSeparator),
                      c.shown.isEmpty() ? (row ? text : caption) : c.shown);
            const DrawnCell cell(*grid, row, 1);
            EXPECT_LE(cell.advance, cell.room);
            EXPECT_GE(grid->columnWidth(1), c.twips < 0 ? grid->horizontalHeader()->defaultSectionSize()
                                                        : c.twips * grid->logicalDpiX() / 1440);
            EXPECT_EQ(grid->colWidth(1), c.twips < 0 ? int(std::lround(grid->columnWidth(1) * 1440.0 / grid->logicalDpiX())) : c.twips);
        }
        // A column given no pixels stays so whatever is written into it.
        grid->setColWidth(2, 0);
        grid->setTextMatrix(0, 2, caption);
        grid->setTextMatrix(1, 2, text);
        EXPECT_EQ(grid->columnWidth(2), 0);
    }
}

// A column with a format shows every row as a plain column of the formatted texts does, as drawn:
// the same widths and pixels, however often a raw text recurs and whatever the column showed
// before (another format of the same texts, a list naming one of them).
TEST(GridFormat, AFormattedColumnDrawsAsAPlainColumnOfTheFormattedTexts)
{
    // The rows' raw texts, row r holding raws[r % 3], and what each step shows of them.
    const QStringList raws = {QStringLiteral("12345.5"), QStringLiteral("2024-03-05 07:08:09"), QStringLiteral("7")};
    struct Step {
        const char* format;
        const char* combo;  // the column's list, "" for none
        const char* shown[3];
    } steps[] = {
        {"#,##0.00", "", {"12,345.50", "2024-03-05 07:08:09", "7.00"}},
        {"yyyy年mm月dd日", "", {"1933年10月18日", "2024年03月05日", "1900年01月06日"}},
        {"#,##0.00", "#7;七个单位的名称很长很长|#8;b", {"12,345.50", "2024-03-05 07:08:09", "七个单位的名称很长很长"}},
        {"000000", "", {"012346", "2024-03-05 07:08:09", "000007"}},
    };
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    Grid* formatted = new Grid;
    Grid* plain = new Grid;
    for (Grid* g : {formatted, plain}) {
        layout->addWidget(g);
        g->setFocusPolicy(Qt::NoFocus);
        g->setFixedSize(420, 360);
        g->setRows(31);
        g->setCols(3);
        g->setColWidth(1, 300);
        g->setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    window.show();
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.format) + " / " + step.combo);
        // The formatted grid keeps its texts and takes the new settings; the plain one is
        // refilled with what each cell should show.
        formatted->setColFormat(1, QString::fromUtf8(step.format));
        formatted->setColComboList(1, QString::fromUtf8(step.combo));
        plain->setRows(1);
        plain->setRows(31);
        for (int r = 1; r < 31; ++r) {
            if (formatted->textMatrix(r, 1).isEmpty())
                formatted->setTextMatrix(r, 1, raws[r % 3]);
            const QString shown = QString::fromUtf8(step.shown[r % 3]);
            plain->setTextMatrix(r, 1, shown);
            ASSERT_EQ(formatted->displayText(r, 1), shown) << r;
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(formatted->columnWidth(1), plain->columnWidth(1));
        EXPECT_GT(formatted->columnWidth(1), 300 * formatted->logicalDpiX() / 1440);
        EXPECT_EQ(formatted->grab().toImage(), plain->grab().toImage());
    }
}

TEST_F(GridTest, WritingCellsTellsTheViewsOnceAndNotAtAllWithRedrawOff)
{
    QList<QPair<QModelIndex, QModelIndex>> changes;
    QObject::connect(grid->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) { changes.append({from, to}); });
    grid->setRows(200);
    for (int r = 1; r < 200; ++r)
        for (int c = 1; c < 5; ++c)
            grid->setTextMatrix(r, c, QString::number(r * c));
    grid->setCellBackColor(7, 2, 9, 3, Qt::yellow);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(grid->model()->index(150, 2).data().toString(), "300");  // read at once all the same
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].first, grid->model()->index(1, 1));
    EXPECT_EQ(changes[0].second, grid->model()->index(199, 4));

    changes.clear();
    grid->setRedraw(false);
    EXPECT_FALSE(grid->redraw());
    grid->setTextMatrix(3, 3, "x");
    grid->setTextMatrix(120, 2, "y");
    QCoreApplication::processEvents();
    EXPECT_TRUE(changes.isEmpty());
    grid->setRedraw(true);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].first, grid->model()->index(3, 2));
    EXPECT_EQ(changes[0].second, grid->model()->index(120, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.size(), 1);
    // A shrink before the views heard of a change leaves them only the rows still there.
    changes.clear();
    grid->setTextMatrix(150, 1, "z");
    grid->setRows(100);
    grid->setTextMatrix(50, 1, "w");
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].first, grid->model()->index(50, 1));
    EXPECT_EQ(changes[0].second, grid->model()->index(50, 1));
}

// Rows added one by one at the end, each made current as an import adds them, in a grid not yet
// shown: it scrolls each into view as far as a grid laid out before every move, and lays its
// view out only when a scroll bar comes or goes, not once a row. (A shown view repaints the
// cells the cursor leaves and reaches, which lays it out.)
TEST_F(GridTest, RowsAddedOneByOneEachMadeCurrentLayTheViewOutOnce)
{
    struct CountingGrid : Grid {
        int layouts = 0;
        void updateGeometries() override
        {
            ++layouts;
            Grid::updateGeometries();
        }
    };
    QWidget pair;
    auto* layout = new QHBoxLayout(&pair);
    auto* counted = new CountingGrid;
    auto* reference = new Grid;
    for (Grid* g : {static_cast<Grid*>(counted), reference}) {
        g->setRows(2);
        g->setCols(6);
        for (int c = 0; c < 6; ++c)
            g->setColWidth(c, 700);
        layout->addWidget(g);
    }
    pair.resize(700, 300);
    pair.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pair));
    pair.hide();

    // What changes the rows, then the move.
    struct Step {
        const char* what;
        std::function<void(Grid&)> change;
        std::function<void(Grid&)> move;
    };
    const Step append = {"append",
                         [](Grid& g) {
                             g.setRows(g.rows() + 1);
                             g.setTextMatrix(g.rows() - 1, 1, QString::number(g.rows()));
                         },
                         [](Grid& g) { g.setRow(g.rows() - 1); }};
    std::vector<Step> steps(40, append);
    steps.push_back({"up to row 3", [](Grid&) {}, [](Grid& g) { g.setRow(3); }});
    steps.push_back({"down to the last row", [](Grid&) {}, [](Grid& g) { g.setRow(g.rows() - 1); }});
    steps.push_back({"fewer rows", [](Grid& g) { g.setRows(20); }, [](Grid& g) { g.setRow(10); }});
    steps.push_back({"rows that fit", [](Grid& g) { g.setRows(3); }, [](Grid& g) { g.setRow(1); }});
    steps.insert(steps.end(), 10, append);
    const int before = counted->layouts;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << i << ' ' << steps[i].what);
        steps[i].change(*counted);
        steps[i].move(*counted);
        steps[i].change(*reference);
        reference->cellRect(1, 1);  // lays its view out before the move
        steps[i].move(*reference);
        EXPECT_EQ(counted->verticalScrollBar()->value(), reference->verticalScrollBar()->value());
        EXPECT_EQ(counted->horizontalScrollBar()->value(), reference->horizontalScrollBar()->value());
    }
    EXPECT_LE(counted->layouts - before, 8);  // a bar shown or hidden, not once a move
    QCoreApplication::processEvents();
    EXPECT_EQ(counted->verticalScrollBar()->value(), reference->verticalScrollBar()->value());
    EXPECT_EQ(counted->verticalScrollBar()->maximum(), reference->verticalScrollBar()->maximum());
    const QRect last = counted->cellRect(counted->rows() - 1, 1);
    EXPECT_TRUE(counted->viewport()->geometry().contains(last)) << last.y();
}

// A text the width bound leaves to the measure is measured once at each font: written again
// after the font grew, it widens its column to what it needs at the new font.
TEST_F(GridTest, TextsMeasuredOnceAreMeasuredAgainAtANewFont)
{
    const QStringList texts = {"café crème", "●", "مرحبا"};
    grid->setRows(1);
    grid->setRows(2 * int(texts.size()) + 1);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int c = int(i) + 1;
        grid->setColWidth(c, 15);
        grid->setTextMatrix(1, c, texts.at(i));
        EXPECT_EQ(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(texts.at(i)) + 12);
    }
    QFont larger = grid->font();
    larger.setPointSizeF(larger.pointSizeF() * 3);
    grid->setFont(larger);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int c = int(i) + 1;
        grid->setTextMatrix(2 + int(i), c, texts.at(i));
        EXPECT_EQ(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(texts.at(i)) + 12)
            << texts.at(i).toStdString();
    }
}

// However the rows change, the cursor's cell is the view's current cell and the only one
// selected; rows changed below it leave the current cell as it was, without telling.
TEST_F(GridTest, RowsChangedAroundTheCursorKeepItsCellCurrentAndSelected)
{
    grid->setRows(10);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    int currentChanges = 0;
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, [&] { ++currentChanges; });
    struct Step {
        const char* what;
        std::function<void()> change;
        int row, col;
        bool tells;  // whether the current cell changed
    } steps[] = {
        {"to 5,2", [this] { grid->select(5, 2); }, 5, 2, true},
        {"a row added below", [this] { grid->setRows(11); }, 5, 2, false},
        {"rows added below", [this] { grid->setRows(30); }, 5, 2, false},
        {"rows taken away below", [this] { grid->setRows(6); }, 5, 2, false},
        {"the cursor's row taken away", [this] { grid->setRows(4); }, 3, 2, true},
        {"the selection cleared, then a row added",
         [this] {
             grid->selectionModel()->clearSelection();
             grid->setRows(5);
         },
         3, 2, false},
        {"a row taken away above", [this] { grid->removeItem(1); }, 3, 2, true},  // the view's moved up
        {"columns taken away under it", [this] { grid->setCols(2); }, 3, 1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = currentChanges;
        s.change();
        EXPECT_EQ(grid->row(), s.row);
        EXPECT_EQ(grid->col(), s.col);
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(s.row, s.col));
        EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList({grid->model()->index(s.row, s.col)}));
        EXPECT_EQ(currentChanges > before, s.tells);
    }
}
