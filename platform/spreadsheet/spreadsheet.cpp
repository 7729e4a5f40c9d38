/*
 * Turns a grid into an .xlsx file and hands that file to the desktop. exportGrid picks a
 * time-stamped path, lets writeGrid fill it and opens the result only when no error came back.
 * writeGrid reaches the writer library through a table of function pointers from a module loaded
 * at run time, sets column widths in three passes where the later one wins, then writes the cells.
 * The file's content reaches the disk when the workbook is closed, so that call decides success.
 */
#include "platform/spreadsheet/spreadsheet.h"

#include "platform/desktop/grid.h"
#include "platform/files/folders.h"
#include "platform/runtime/modules.h"
#include "platform/seams/seams.h"
#include "platform/spreadsheet/xlsxcalls_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QUrl>

#include <algorithm>

namespace platform::spreadsheet {

namespace {

// A display format that shows numbers: digits placeholders, no text-only "@".
bool isNumericFormat(const QString& format)
{
    // A format such as "yyyy-mm-dd" has neither placeholder, so its column is written as text.
    return !format.isEmpty() && !format.contains('@')
           && (format.contains('0') || format.contains('#'));
}

// Twips to the spreadsheet's column width (characters of the default font, about 7 px
// at 96 dpi).
double columnWidth(int twips)
{
    // 1440 twips are one inch: 1440 / 1440 * 96 / 7 gives about 13.7 characters.
    return twips / 1440.0 * 96.0 / 7.0;
}

}  // namespace

// Scans once from left to right: an optional minus, the integer digits, then either the end or a
// point with at least one digit after it.
bool isPlainNumber(const QString& text)
{
    const int n = int(text.size());
    // The limit counts the sign and the point as well; a 19-digit card number stays text and keeps
    // all its digits.
    if (n == 0 || n > 16)
        return false;
    int i = text.at(0) == '-' ? 1 : 0;
    const int intStart = i;
    // isDigit() also accepts digits of other scripts, such as the full-width "６"; the bound of 128
    // leaves only 0 to 9.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    const int intDigits = i - intStart;
    // A single zero may lead, so "0" and "0.5" go on, while "0012" and "-007" end here.
    if (intDigits == 0 || (intDigits > 1 && text.at(intStart) == '0'))
        return false;
    if (i == n)
        return true;
    if (text.at(i) != '.')
        return false;
    ++i;
    const int fracStart = i;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    // "12." fails because no digit follows the point, "1.2.3" because the scan stops before the
    // end.
    return i == n && i > fracStart;
}

// "卡号A" gives 2 + 2 + 1 + 1 = 6. The loop runs over UTF-16 units, so a character stored as a
// surrogate pair counts 1 + 1.
double fittedWidth(const QString& text)
{
    double units = 0;
    for (const QChar ch : text) {
        const char32_t u = ch.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
                          (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        units += wide ? 2 : 1;
    }
    return units + 1;
}

QString writeGrid(const desktop::Grid& grid, const QString& path, const GridPlacement& placement)
{
    QString error;
    const auto calls = reinterpret_cast<detail::Calls>(runtime::moduleEntry(detail::XlsxModule, detail::XlsxEntry, &error));
    if (!calls)
        return QStringLiteral("无法创建文件 %1：%2").arg(path, error);
    const detail::XlsxCalls& x = *calls();
    // The old file goes before anything is written, so it is lost even when the writing fails
    // later.
    QFile::remove(path);
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = x.workbook_new(file.constData());
    if (!book)
        return QStringLiteral("无法创建文件 %1").arg(path);
    lxw_worksheet* sheet = x.workbook_add_worksheet(book, "sheet1");

    QHash<QString, lxw_format*> formats;
    auto numberFormat = [&](const QString& f) {
        // A new key starts as a null pointer, so each format code is added to the workbook once
        // and columns with the same code share it.
        lxw_format*& format = formats[f];
        if (!format) {
            format = x.workbook_add_format(book);
            x.format_set_num_format(format, f.toUtf8().constData());
        }
        return format;
    };

    for (int c = 0; c < grid.cols(); ++c) {
        const int twips = grid.colWidth(c);
        // A hidden column, or one without a positive width, keeps the sheet's default width but
        // its cells are still written.
        if (twips > 0 && !grid.colHidden(c)) {
            const lxw_col_t col = lxw_col_t(placement.firstCol + c);
            x.worksheet_set_column(sheet, col, col, columnWidth(twips), nullptr);
        }
    }
    for (int c = 0; c < std::min(placement.fitColumns, grid.cols()); ++c) {
        double width = fittedWidth(QString());
        for (int r = 0; r < grid.rows(); ++r)
            width = std::max(width, fittedWidth(grid.textMatrix(r, c)));
        const lxw_col_t col = lxw_col_t(placement.firstCol + c);
        x.worksheet_set_column(sheet, col, col, width, nullptr);
    }
    // Keys are sheet columns, not grid columns, so firstCol is not added. A negative key would
    // wrap to a huge column in the unsigned cast.
    for (auto it = placement.widths.cbegin(); it != placement.widths.cend(); ++it)
        if (it.key() >= 0)
            x.worksheet_set_column(sheet, lxw_col_t(it.key()), lxw_col_t(it.key()), it.value(), nullptr);
    for (int c = 0; c < grid.cols(); ++c) {
        const QString f = grid.colFormat(c);
        lxw_format* format = isNumericFormat(f) ? numberFormat(f) : nullptr;
        const lxw_col_t col = lxw_col_t(placement.firstCol + c);
        for (int r = 0; r < grid.rows(); ++r) {
            const QString text = grid.textMatrix(r, c);
            if (text.isEmpty())
                continue;
            const lxw_row_t row = lxw_row_t(placement.firstRow + r);
            // The column only makes numbers possible; each cell's text decides, so a header or
            // "0012" in a numeric column stays text.
            if (format && isPlainNumber(text))
                x.worksheet_write_number(sheet, row, col, text.toDouble(), format);
            else
                x.worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
        }
    }
    // Written after the grid, so a cell at a grid position replaces what the grid put there.
    for (const SheetCell& cell : placement.cells)
        x.worksheet_write_string(sheet, lxw_row_t(cell.row), lxw_col_t(cell.col), cell.text.toUtf8().constData(),
                               nullptr);

    // The library holds the book in memory and creates the file here, so a missing folder shows up
    // only as this result.
    const lxw_error result = x.workbook_close(book);
    if (result != LXW_NO_ERROR)
        return QStringLiteral("无法写入文件 %1：%2").arg(path, QString::fromUtf8(x.lxw_strerror(result)));
    return {};
}

ExportResult exportGrid(const desktop::Grid& grid, const QString& baseName, const GridPlacement& placement)
{
    ExportResult result;
    const QString name =
        baseName + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"))
        + QStringLiteral(".xlsx");
    result.path = QDir(files::workstationFolder()).filePath(name);
    result.error = writeGrid(grid, result.path, placement);
    if (!result.error.isEmpty())
        return result;
    result.opened = seams::openUrl(QUrl::fromLocalFile(result.path).toString());
    // A file that nothing opens is still a successful export: error stays empty and only opened is
    // false.
    if (!result.opened)
        seams::messageBox(nullptr, seams::Icon::Information, {}, QStringLiteral("已导出到文件：") + result.path);
    return result;
}

}  // namespace platform::spreadsheet
