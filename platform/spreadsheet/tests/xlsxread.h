#pragma once
// Reads back the first sheet of an .xlsx file for tests: every cell by its reference
// ("B1") with its kind (number or text), its value and the number format it shows with.

#include <QMap>
#include <QString>

namespace platform::spreadsheet::testing {

struct ReadCell {
    bool number = false;
    QString value;        // the text, or the number as written in the file
    QString numberFormat; // the cell's format code, empty for the general one
};

struct ReadSheet {
    QString name;                 // the first sheet's name
    QMap<QString, ReadCell> cells;
    QMap<int, double> widths;     // 0-based column -> width
    QString error;                // empty when the file could be read
};

ReadSheet readFirstSheet(const QString& path);

// "A1" for (0, 0).
QString cellName(int row, int col);

}  // namespace platform::spreadsheet::testing
