#pragma once
#include <QString>

// Values of INI files with the program's conventions: a value is stored on one line as the
// text with every CR LF written as "<S:BR>", then ";" and a free comment. Reading gives the
// text before the first ";" with the line breaks back. Files are GBK, through the INI layer
// of platform/settings; Windows-style file names go through the path resolver.
class clIniFileWork {
public:
    // Writes value + ";" + strExplain under strListName of section strHeadName, creating the
    // file when missing. A value with a lone CR or LF (not a CR LF pair) cannot stand on one
    // line and is not written.
    void WriteINI(const QString& strHeadName, const QString& strListName, const QString& strFileName,
                  const QString& value, const QString& strExplain);

    // The stored value up to its first ";" and within intValueLen - 1 characters, "<S:BR>"
    // turned back into CR LF; strDefault when that is empty or the key is missing.
    QString GetINI(const QString& strHeadName, const QString& strListName, const QString& strFileName,
                   const QString& strDefault, qint16 intValueLen);

    // Whether a file (or with the folder bit 16 of intFileAttribute, a folder) matches
    // strname; "*" and "?" in its last component are wildcards. Hidden entries (names that
    // start with ".") count only with the hidden bit 2. False for an empty name or any error.
    bool FileOrFolderExists(const QString& strname, qint16 intFileAttribute);
};
