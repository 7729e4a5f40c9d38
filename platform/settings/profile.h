#pragma once
#include <QString>

namespace platform::settings {

// INI files with the rules of the classic profile functions, in code page 936 (GBK).
// Lines are "[section]" headers, "key=value" entries and ";" comment lines; section and
// key names are matched without regard to letter case, the first match counting.

// The value of key in section of file: trimmed, one pair of quotes around it dropped, cut
// to bufferLength - 1 characters and then at its first ";" (the rest is a comment; blanks
// before it are kept). defaultValue when the file, section or key is missing or the value
// is empty. count (when given) receives the length of the result.
QString getProfileString(const QString& section, const QString& key, const QString& defaultValue,
                         const QString& file, int bufferLength = 255, int* count = nullptr);

// Sets key in section of file to value, keeping every other line, comment and the order;
// the section (at the end) and the file are created when missing. The file is replaced
// whole, never left half written. Refused (false): names that cannot stand in an INI line
// (empty, line breaks, "]" in a section, "=" in a key) and values with line breaks.
bool writeProfileString(const QString& section, const QString& key, const QString& value, const QString& file);

}  // namespace platform::settings
