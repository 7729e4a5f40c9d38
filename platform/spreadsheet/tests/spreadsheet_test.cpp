/*
 * Checks the export by writing real .xlsx files into temporary folders and reading them back with
 * readFirstSheet. Most tests share the grid made by fill(), whose cells cover the text and number
 * cases at once. The export test runs inside a TestSession, which records opened addresses and
 * messages so that they can be compared.
 */
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/spreadsheet/tests/xlsxread.h"

#include "platform/desktop/grid.h"
#include "platform/files/folders.h"
#include "platform/seams/testsession.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using platform::desktop::Grid;
using namespace platform::spreadsheet;
using platform::spreadsheet::testing::cellName;
using platform::spreadsheet::testing::readFirstSheet;

namespace {

// Two header rows, a data row and a total row; column 1 numeric, column 3 hidden.
void fill(Grid& grid)
{
    // The format string sets up four columns and puts their titles into row 0; the second header
    // row is filled by hand below.
    grid.setFormatString("<收据号|>合计费用|<卡号|>隐藏");
    grid.setRows(4);
    grid.setColFormat(1, "#,##0.00");
    // The hidden column is numeric too, so its "7" must come back as a number.
    grid.setColFormat(3, "#,##0.00");
    grid.setColWidth(0, 1440);
    grid.setColHidden(3, true);
    grid.setTextMatrix(1, 1, "应收");
    grid.setTextMatrix(2, 0, "0012");
    grid.setTextMatrix(2, 1, "1234.5");
    // Nineteen digits are more than a double can hold exactly, so a conversion to a number would
    // show as changed digits.
    grid.setTextMatrix(2, 2, "6222021234567890123");
    grid.setTextMatrix(2, 3, "7");
    grid.setTextMatrix(3, 0, "合计");
    grid.setTextMatrix(3, 1, "-0.25");
}

}  // namespace

// The refused cases each break one rule: leading zeros, a grouping comma, an exponent, a point
// without digits on one side, a lone sign, a space, a full-width digit, and 17 characters where 16
// are allowed.
TEST(Spreadsheet, PlainNumbersOnly)
{
    struct Case {
        const char* text;
        bool number;
    } cases[] = {
        {"0", true},     {"12", true},   {"-3.25", true}, {"0.5", true},  {"0012", false},
        {"", false},     {"1,234", false}, {"1e5", false}, {"12.", false}, {".5", false},
        {"-", false},    {" 1", false},  {"６", false},   {"12345678901234567", false},
    };
    // The texts are UTF-8 in the source; the full-width digit must be decoded as one character to
    // test the ASCII bound.
    for (const Case& c : cases)
        EXPECT_EQ(isPlainNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(Spreadsheet, GridIsCopiedFromTheChosenCellWithFormatsAndWidths)
{
    Grid grid;
    fill(grid);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    GridPlacement at;
    // Grid column c lands in sheet column c + 1, which leaves column A to the extra cells.
    at.firstCol = 1;
    at.cells = {{0, 0, "医生姓名"}, {1, 0, "O'Neil"}};
    ASSERT_EQ(writeGrid(grid, path, at), QString());

    const auto sheet = readFirstSheet(path);
    ASSERT_EQ(sheet.error, QString());
    EXPECT_EQ(sheet.name, "sheet1");
    // Takes sheet coordinates, so the grid's cell (2, 1) with "1234.5" is read as at_(2, 2).
    auto at_ = [&](int r, int c) { return sheet.cells.value(cellName(r, c)); };
    EXPECT_EQ(at_(0, 0).value, "医生姓名");
    EXPECT_EQ(at_(1, 0).value, "O'Neil");
    EXPECT_EQ(at_(0, 1).value, "收据号");
    EXPECT_EQ(at_(0, 2).value, "合计费用");
    EXPECT_FALSE(at_(1, 2).number);  // a header in a numeric column stays text
    EXPECT_EQ(at_(1, 2).value, "应收");
    EXPECT_FALSE(at_(2, 1).number);  // "0012" keeps its zeros
    EXPECT_EQ(at_(2, 1).value, "0012");
    EXPECT_TRUE(at_(2, 2).number);
    EXPECT_DOUBLE_EQ(at_(2, 2).value.toDouble(), 1234.5);
    EXPECT_EQ(at_(2, 2).numberFormat, "#,##0.00");
    EXPECT_FALSE(at_(2, 3).number);  // card number in a text column
    EXPECT_EQ(at_(2, 3).value, "6222021234567890123");
    EXPECT_TRUE(at_(2, 4).number);   // hidden columns are written too
    EXPECT_EQ(at_(3, 1).value, "合计");
    EXPECT_DOUBLE_EQ(at_(3, 2).value.toDouble(), -0.25);
    // one inch is about 13.7 characters; the file adds the font padding
    EXPECT_NEAR(sheet.widths.value(1), 1440 / 1440.0 * 96 / 7, 1.0);
    // Column A got extra cells in rows 1 and 2 only; an unwritten cell must be absent, not empty.
    EXPECT_FALSE(sheet.cells.contains("A3"));
}

// Sheet columns 1 to 3 hold the fitted grid columns 0 to 2. Columns 1 and 2 are then overridden,
// and column 3 must keep the fitted width of its card number, 19 digits + 1 = 20.
TEST(Spreadsheet, ChosenWidthsGoOverTheGridsAndTheFittedOnes)
{
    Grid grid;
    fill(grid);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    GridPlacement at;
    at.firstCol = 1;
    at.fitColumns = 3;
    at.widths = {{1, 18}, {2, 25.5}, {6, 9}};  // over the grid's, over a fitted one, beyond the grid
    ASSERT_EQ(writeGrid(grid, path, at), QString());

    const auto sheet = readFirstSheet(path);
    ASSERT_EQ(sheet.error, QString());
    // the file adds the font padding to each width
    EXPECT_NEAR(sheet.widths.value(1), 18, 1.0);
    EXPECT_NEAR(sheet.widths.value(2), 25.5, 1.0);
    EXPECT_NEAR(sheet.widths.value(6), 9, 1.0);
    EXPECT_NEAR(sheet.widths.value(3), fittedWidth("6222021234567890123"), 1.0);  // untouched: still its own
    EXPECT_EQ(sheet.cells.value("B1").value, "收据号");
}

TEST(Spreadsheet, ExportWritesIntoTheWorkstationFolderAndOpensTheFile)
{
    QTemporaryDir dir;
    // Set before the export, since exportGrid takes its target folder from there and has no path
    // argument.
    platform::files::setWorkstationFolder(dir.path());
    Grid grid;
    fill(grid);
    platform::seams::TestSession session;
    const ExportResult done = exportGrid(grid, "统计");
    ASSERT_EQ(done.error, QString());
    EXPECT_TRUE(done.opened);
    EXPECT_EQ(QFileInfo(done.path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(done.path).fileName().startsWith("统计-"));
    ASSERT_EQ(session.openedUrls().size(), 1);
    // The file is opened through a URL, so it is turned back into a local path before the
    // comparison.
    EXPECT_EQ(QUrl(session.openedUrls()[0]).toLocalFile(), done.path);
    EXPECT_TRUE(session.messages().isEmpty());
    // Without a placement the grid starts at A1.
    EXPECT_EQ(readFirstSheet(done.path).cells.value("A1").value, "收据号");

    // No program for the file: a message names it.
    session.setUrlsOpen(false);
    // The failed opening leaves the file written; the one message expected also shows that the
    // first export added none.
    const ExportResult unopened = exportGrid(grid, "统计");
    EXPECT_FALSE(unopened.opened);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages()[0].text.contains(unopened.path));
}

// The parent folders do not exist and are not created by the export, so the writer fails when it
// closes the workbook. The error must name the path, and no file may be left.
TEST(Spreadsheet, AFileThatCannotBeWrittenGivesAnError)
{
    Grid grid;
    fill(grid);
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/folder/out.xlsx");
    const QString error = writeGrid(grid, path);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.contains(path));
    EXPECT_FALSE(QFileInfo::exists(path));
}
