#pragma once
// Spreadsheet export of a grid: the grid's cells, hidden columns and header and total
// rows included, go into the sheet "sheet1" of a new .xlsx file from a chosen cell on,
// and the file is opened with the desktop's program for it (seams::openUrl).
//
// A spreadsheet turns "0012" into 12 and a long card number into an exponent, so a cell
// becomes a number only when its column has a numeric display format and its text is a
// plain decimal number without leading zeros; everything else is written as text. Numeric
// cells keep the column's display format, and every column gets the grid's width.

#include <QList>
#include <QMap>
#include <QString>

namespace platform::desktop {
class Grid;
}

namespace platform::spreadsheet {

// A text cell written beside the grid, 0-based.
struct SheetCell {
    int row = 0;
    int col = 0;
    QString text;
};

struct GridPlacement {
    int firstRow = 0;         // sheet row of the grid's row 0 (0-based: 0 is row 1)
    int firstCol = 0;         // sheet column of the grid's column 0 (0 is A)
    QList<SheetCell> cells;   // further text cells
    int fitColumns = 0;       // grid columns 0 .. n-1 sized to their longest text instead
    QMap<int, double> widths; // sheet column (0 is A) -> width in characters, over the above
};

// The width of a column that fits the text: one unit per character, two for a wide (CJK)
// one, and one unit of margin.
double fittedWidth(const QString& text);

// True when text is written as a number into a column with a numeric format.
bool isPlainNumber(const QString& text);

// Writes the grid into a new file at path (replacing one there). Returns the empty text
// on success, else what went wrong.
QString writeGrid(const desktop::Grid& grid, const QString& path, const GridPlacement& placement = {});

struct ExportResult {
    QString path;    // the file written
    QString error;   // empty on success
    bool opened = false;
};

// Writes the grid into the workstation folder as baseName + "-" + date and time + ".xlsx"
// and opens it. A file that cannot be written comes back with its error (nothing is
// shown); with no program to open it, a message names the file.
ExportResult exportGrid(const desktop::Grid& grid, const QString& baseName, const GridPlacement& placement = {});

}  // namespace platform::spreadsheet
