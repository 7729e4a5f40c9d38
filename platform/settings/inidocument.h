#pragma once
#include <QString>
#include <QStringList>

namespace platform::settings::detail {

// The lines of an INI file, with look-ups by section and key that ignore letter case.
class IniDocument {
public:
    // Missing file: an empty document and true; unreadable file: false.
    bool load(const QString& path);
    bool save(const QString& path) const;

    // Line index of the first "[section]" header, or -1.
    int findSection(const QString& section) const;
    // Line index of the first entry key in the section whose header is at line header, or -1.
    int findKey(int header, const QString& key) const;
    // The raw value (text after "=", trimmed) of the entry at line, or a null string.
    QString valueAt(int line) const;

    // Sets key in section to value; keeps the spelling of an existing entry's key.
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    static bool isComment(const QString& line);
    static bool headerName(const QString& line, QString& name);
    static bool entryKey(const QString& line, QString& key);
    int sectionEnd(int header) const;

    QStringList lines_;
};

}  // namespace platform::settings::detail
