#pragma once
#include <QString>
#include <QStringView>
#include <optional>

// The syllable table of GetPhonetic: 384 rows, ids 101 to 484. A row holds a syllable
// left-aligned in 12 columns and then the characters that read so; a character may stand
// in several rows, and the row with the lowest id decides. The rows are compiled in
// (data/syllable_rows.inc, made by tools/make_syllable_table.py).
namespace pellary {

constexpr int kFirstSyllableRow = 101;
constexpr int kLastSyllableRow = 484;
constexpr int kSyllableRowCount = kLastSyllableRow - kFirstSyllableRow + 1;

// The stored text of a row, line ends included. Throws std::out_of_range for another id.
QStringView syllableRow(int id);

// The id of the first row whose text holds c, or 0. Only characters outside ASCII are
// indexed: blanks, line ends and the syllables themselves never match.
int syllableRowOf(char16_t c);

// The row's first letter in upper case ('A' for row 101).
char16_t syllableInitial(int id);

// The row's first 10 characters upper-cased without blanks at the ends ("ZHONG").
QString syllableText(int id);

// True while a table fault is set (see testing::setTableFault): every look-up then raises.
bool syllableTableFaulted();

namespace testing {
// Makes every table look-up fail with this description until cleared (the failure path
// of the conversions); nullopt clears it.
void setTableFault(std::optional<QString> description);
}  // namespace testing

}  // namespace pellary
