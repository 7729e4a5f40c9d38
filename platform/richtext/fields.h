#pragma once
// Fields of a rich-text document: a field is a run of text that carries an id (16-bit, > 0),
// a type (7: a Word field), a code (parts joined by TAB), stored data and an edit attribute,
// all as properties of the run's character format. An emptied field keeps one zero-width
// placeholder, so it survives until it is removed.
#include <QList>
#include <QString>
#include <QTextFormat>
#include <optional>

class QTextCursor;
class QTextDocument;

namespace platform::richtext {

enum Property : int {
    FieldIdProperty = QTextFormat::UserProperty + 0x100,
    FieldTypeProperty,
    FieldCodeProperty,
    FieldDataProperty,
    FieldEditProperty,
    // An RTF group kept as it was read (a drawing, a metafile picture, an object), on an
    // object-replacement character; written back unchanged.
    RawRtfProperty,
};

inline constexpr int WordFieldType = 7;
inline constexpr QChar FieldPlaceholder = QChar(0x200B);

struct Field {
    int id = 0;
    int type = 0;
    QString code;  // TAB-joined parts
    QString data;
    int edit = 0;
    QString text;  // the visible text, the placeholder left out
};

// Where a field stands: [start, end) in document positions.
struct FieldSpan {
    int start = 0;
    int end = 0;
};

// The document's fields in text order.
QList<Field> fields(const QTextDocument& doc);
std::optional<Field> field(const QTextDocument& doc, int id);
std::optional<FieldSpan> fieldSpan(const QTextDocument& doc, int id);
// The id of the field at a position (the character after it), 0 when none.
int fieldAt(const QTextDocument& doc, int position);
// The id after the highest one in use (1 for none); 0 when all 16-bit ids are taken.
int nextFieldId(const QTextDocument& doc);

// Inserts a field at the cursor with the cursor's character format; field.id 0 takes the
// next free id. Returns the id, or 0 when the id is invalid or already in use.
int insertField(QTextCursor& cursor, const Field& field);

// Changes of one field; false when there is no field of that id.
bool setFieldText(QTextDocument& doc, int id, const QString& text);
bool setFieldType(QTextDocument& doc, int id, int type);
bool setFieldCode(QTextDocument& doc, int id, const QString& code);
bool setFieldData(QTextDocument& doc, int id, const QString& data);
bool setFieldEdit(QTextDocument& doc, int id, int edit);
bool removeField(QTextDocument& doc, int id);  // the text stays, the field goes

// The first field after the position, in text order: any type, or only ordinary fields
// (type 0) when wordFields is false. 0 when there is none.
int nextField(const QTextDocument& doc, int position, bool allTypes = true);

}  // namespace platform::richtext
