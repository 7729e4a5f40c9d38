#pragma once
#include <QString>
#include <QByteArrayView>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVariantList>
#include <cstring>
#include <optional>
#include <vector>

// The dictionary input-code files: one entry a line in GBK, each field in fixed columns
// counted in characters of the decoded text. The writer ends every line with CR LF; readers
// take CR LF, LF and CR alone alike.
namespace pellary {

struct InputField {
    QString name;       // the source column the writer asks for
    int width;          // columns written
    int readWidth = 0;  // columns the look-up reads when it differs from width
};

struct InputFileLayout {
    QString className;        // "LocalAreaInput"
    QString fileName;         // as the writer spells it: "Areas"
    QString lookupName;       // as the look-up spells it
    QString copyName;         // as the copier spells it (with ".TXT")
    std::vector<InputField> fields;
    QString trailingField;    // written unchanged behind the fields; empty when none
    int trailingReadWidth = 0;

    // Sum of the field widths: the length of a line without a trailing value.
    int recordWidth() const;
    // First column (0-based) of field i; recordWidth() for the trailing value.
    int startOf(std::size_t field) const;
};

// The 21 layouts, in the order of the library's classes.
const std::vector<InputFileLayout>& inputFileLayouts();
const InputFileLayout* findInputFileLayout(QStringView className);

// A value fitted to a field: Null gives width blanks; anything else its text without
// blanks at the ends, cut to width characters and filled with blanks to width.
// Characters GBK cannot hold are stored as "?" (one column each).
QString fitField(const QVariant& value, int width);

// One line (without its ending). values: one per fixed field, then the trailing value
// when the layout has one (Null or left out: no trailing value).
QString encodeRecord(const InputFileLayout& layout, const QVariantList& values);

struct InputRecord {
    QStringList fields;  // fixed fields, blanks removed at both ends
    QString trailing;    // as stored, blanks kept; empty when the line ends before it
};

// A line cut at the layout's columns as the look-up reads it: columns past the end of the
// line read as empty text, characters behind the last field read are ignored.
InputRecord decodeRecord(const InputFileLayout& layout, QStringView line);

// The local path of folder + "\" + name + extension, found without regard to letter case;
// nullopt (with the reason) when the path cannot be resolved.
std::optional<QString> inputFilePath(const QString& folder, const QString& name, const QString& extension,
                                     QString* reason = nullptr);

// Writes the rows as the layout's lines; a file for no rows is empty (0 bytes). The old
// file stays as it was when writing fails.
bool writeInputFile(const QString& path, const InputFileLayout& layout, const std::vector<QVariantList>& rows,
                    QString* error = nullptr);

// Calls onLine(begin, length) for each line of bytes, its ending left out: CR LF, LF and a
// lone CR each end a line; a last line without an ending counts as a line.
template <class F>
void forEachLine(QByteArrayView bytes, F&& onLine)
{
    const char* const data = bytes.data();
    const qsizetype size = bytes.size();
    // The next CR and LF at or after pos, each searched again only once passed.
    qsizetype cr = -1, lf = -1;
    auto next = [&](char c, qsizetype from) {
        const void* p = std::memchr(data + from, c, std::size_t(size - from));
        return p ? qsizetype(static_cast<const char*>(p) - data) : size;
    };
    qsizetype pos = 0;
    while (pos < size) {
        if (cr < pos)
            cr = next('\r', pos);
        if (lf < pos)
            lf = next('\n', pos);
        const qsizetype end = std::min(cr, lf);
        onLine(pos, end - pos);
        pos = end == cr && cr + 1 == lf ? end + 2 : end + 1;
    }
}

// Reads every line of a file; nullopt when it cannot be opened.
std::optional<std::vector<InputRecord>> readInputFile(const QString& path, const InputFileLayout& layout);

}  // namespace pellary
