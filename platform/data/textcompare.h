// Comparison rules shared by the engine's collations and the recordset (internal).
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <string>

class QTimeZone;

namespace platform::data::detail {

// SQL Server's default text comparison: letter case (Unicode case folding, full-width Latin
// read as its ASCII form) and trailing blanks ignored; CJK ideographs in the pinyin order of
// the Chinese (PRC) collations (by their common reading, then code point), everything else
// by code point. Returns <0, 0, >0.
int compareText(QStringView a, QStringView b);
// The same over UTF-8 bytes (the collation's callback), without allocating: the text is read
// as UTF-16 code units, so the order is compareText's. Text that is not well-formed UTF-8 is
// compared as compareTextUtf8Decoded does.
int compareTextUtf8(const char* a, int na, const char* b, int nb);
// compareTextUtf8 in the form of SQLite's collation callback (the engine's TSQL_CI).
int collateTextUtf8(void*, int na, const void* a, int nb, const void* b);
// The same through QString's decoder (malformed bytes read as U+FFFD).
int compareTextUtf8Decoded(const char* a, int na, const char* b, int nb);
// The key of a text under compareTextUtf8: two well-formed texts compare equal exactly when
// their keys are the same bytes (each code unit folded, trailing blanks dropped). Written over
// out; false for a text that is not well-formed UTF-8, whose equality depends on the other text.
bool textKeyUtf8(const char* s, int n, std::string* out);

// A date text in the canonical form "yyyy-mm-dd hh:mm:ss[.fff]" when it reads as a date
// ("2026-1-5", "2026/01/05 8:03", a date alone reads as midnight); false otherwise.
// Writes at most 23 characters into out.
bool normaliseDate(const char* s, int n, char* out, int* outLen);
// The date collation: canonical forms compare as text; anything else as plain text. Two
// texts already in one canonical shape compare as they stand.
int compareDateUtf8(const char* a, int na, const char* b, int nb);

// A date/time text as QDateTime (local time); invalid when it does not read as a date.
QDateTime parseDateTime(QStringView text);
// "yyyy-MM-dd HH:mm:ss" (milliseconds added when not zero).
QString dateTimeText(const QDateTime& dt);
// dateTimeText(parseDateTime(text)) without building the local QDateTime, when that gives the
// same text for sure: the text reads as a valid date of 1900-2099 and the system time zone
// moves no clock forward on that day or the day either side (a wall time in such a gap would
// be shifted). False when the caller must take the slow road.
bool dateTextFast(QStringView text, QString* out);
// The same for a text given as UTF-8 bytes.
bool dateTextFastUtf8(const char* utf8, qsizetype bytes, QString* out);
// Whether a text is already what dateTextFast gives for it: "yyyy-MM-dd HH:mm:ss", or with
// ".zzz" of milliseconds other than zero, of a valid date and time on such a day. Checked in
// place, nothing built: a date field's stored text that stands for its value as it is.
bool isCanonicalDateTime(QStringView text);
// Whether the system time zone (as read at first use) moves no clock forward on the day or the
// day either side, so that every wall time of the day exists.
bool dayKeepsWallTimes(QDate day);
// Whether no clock of the zone moves forward from 1900 to 2099 (no wall time is skipped).
bool zoneKeepsWallTimes(const QTimeZone& zone);

}  // namespace platform::data::detail
