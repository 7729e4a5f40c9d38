#pragma once
#include "dictinput/inputfile.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The look-up by input code over an input-code file, shared by every input class.
namespace pellary {

// Runtime error numbers the library raises.
namespace vberr {
constexpr qint32 Overflow = 6;
constexpr qint32 TypeMismatch = 13;
constexpr qint32 FileNotFound = 53;
constexpr qint32 PermissionDenied = 70;
constexpr qint32 FileAccess = 75;
constexpr qint32 PathNotFound = 76;
}  // namespace vberr

// The standard texts of those errors.
QString standardErrorText(qint32 number);

// The folder the library's files live in when a caller names none (the workstation folder).
QString libraryFolder();

enum class ListKind { Code, Code1, CodeComm };

// One candidate row: the four columns of the pick list and the row's flag.
struct Candidate {
    QString inputCode;  // column 1
    QString name;       // column 2
    QString code;       // column 3
    QString fourth;     // column 4: second ICD-10 code, unit or item class
    QString flag;       // the standard flag as read, blanks kept; empty when the line ends before it
};

// The lines of one input-code file with each line's input code (upper-cased, blanks removed)
// and item class, so that a look-up compares codes without decoding every line. The codes
// also stand one after another in UTF-8, each followed by a line feed, so that a look-up
// searches them all in one pass over contiguous bytes.
class InputFileIndex {
public:
    struct Line {
        qsizetype begin = 0;    // in the file's bytes
        qsizetype length = 0;   // without the line ending
        qsizetype keyBegin = 0; // in keys()
        qsizetype keyLength = 0;
        char16_t itemClass = 0; // 0 when the line has none (or no class column)
    };

    InputFileIndex(const InputFileLayout& layout, QByteArray bytes);

    const InputFileLayout& layout() const { return *layout_; }
    const QByteArray& bytes() const { return bytes_; }
    const std::vector<Line>& lines() const { return lines_; }
    QStringView key(const Line& line) const { return QStringView(keys_).mid(line.keyBegin, line.keyLength); }
    QString text(const Line& line) const;  // the decoded line
    InputRecord record(const Line& line) const;

    // The lines whose input code is not empty and contains code (upper-cased already), in
    // file order; every line with an input code when code is empty.
    void forEachKeyHolding(QStringView code, const std::function<void(const Line&)>& onLine) const;

private:
    const InputFileLayout* layout_;
    QByteArray bytes_;
    QString keys_;
    std::vector<Line> lines_;
    QByteArray scan_;                    // the non-empty codes in UTF-8, each ended by '\n'
    std::vector<qsizetype> scanStart_;   // where each of them begins in scan_
    std::vector<std::uint32_t> scanLine_;  // and its line
    bool scanExact_ = true;              // false when a code cannot stand in UTF-8 unchanged
};

enum class IndexStatus { Ok, Missing, Unreadable };

// The index of a local file, kept in memory for the whole process and shared by every
// look-up. An unchanged file is not read again: its status (device, inode, size and the
// modification and change times) is compared with what it was when it was read. A file this
// library replaces is dropped from the cache at once (forgetInputFile).
std::shared_ptr<const InputFileIndex> loadInputFileIndex(const QString& path, const InputFileLayout& layout,
                                                         IndexStatus* status, QString* error = nullptr);

// Drops what the look-ups keep of the file at path (a local path); the next look-up reads it.
void forgetInputFile(const QString& path);

// What a look-up keeps: lines of one item class (exact, letter case included) when given,
// whose input code contains code (already upper-cased; empty matches every non-empty code),
// and whose upper-cased name does not begin with the upper-cased excludedPrefix when given.
struct MatchRule {
    QString code;
    std::optional<QString> itemClass;
    std::optional<QString> excludedPrefix;
};

// Calls onMatch for every matching line in file order; returns the number of matches.
qint64 scanInputFile(const InputFileIndex& index, const MatchRule& rule,
                     const std::function<void(const InputRecord&)>& onMatch);

// The fields of one look-up family member (class and method).
struct LookupSpec {
    const char* className;
    const char* method;       // "FindByPym" or "FindByPymComm"
    ListKind list;
    int shownFrom;            // matching lines from which the list is shown (1 or 2)
    const char* caption;
    const char* missingText;  // null: failures pass unchanged, under the library's name
    const char* source;
    bool dropPercent;         // one leading "%" of the typed code is dropped
};

const LookupSpec& lookupSpec(QStringView className, QStringView method = u"FindByPym");

// The row a look-up settled on.
struct LookupResult {
    enum class Outcome { NoMatch, Single, Chosen, Cancelled };
    Outcome outcome = Outcome::NoMatch;
    Candidate chosen;   // for Chosen
    bool chosenRed = false;  // the chosen row's flag was "0"
};

// The pick list's place and size in twips (the object's geometry properties).
struct Geometry {
    int* left;
    int* top;
    int* width;
    int* height;
};

// Runs one look-up: reads the file folder + "\" + the layout's look-up name + ".txt", keeps the
// matching lines, and shows the list when the entry says so. rowOf turns a matching line into
// its candidate row; onMatch sees each one in file order (the object's properties follow it).
// Failures raise automation errors as the entry gives them.
LookupResult runLookup(const LookupSpec& entry, const InputFileLayout& layout, const QString& folder,
                       const QString& typed, const MatchRule& filters, Geometry geometry,
                       const std::function<Candidate(const InputRecord&)>& rowOf,
                       const std::function<void(const Candidate&)>& onMatch);

}  // namespace pellary
