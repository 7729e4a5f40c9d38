/*
 * Keeps fields as properties on the character formats of the text itself, with no table beside the
 * document. Lookups walk the text fragments and put those with the same id together again, so an
 * answer reflects the document as it stands at the call. Changes to an existing field first find
 * its span or fragments by id, then rewrite text or formats through a cursor inside an edit block,
 * which makes one undo step. An id above 0 marks a field; ordinary text reads as id 0.
 */
#include "platform/richtext/fields.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace platform::richtext {

namespace {

// Calls f(fragment) for every text fragment of the document, tables included, in order.
template <class F>
void forEachFragment(const QTextDocument& doc, F&& f)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                f(it.fragment());
}

// Absent properties read as 0 or an empty string. The text is left empty for the caller to fill,
// since one fragment may hold just a part of it.
Field fieldOf(const QTextCharFormat& fmt)
{
    Field f;
    f.id = fmt.intProperty(FieldIdProperty);
    f.type = fmt.intProperty(FieldTypeProperty);
    f.code = fmt.stringProperty(FieldCodeProperty);
    f.data = fmt.stringProperty(FieldDataProperty);
    f.edit = fmt.intProperty(FieldEditProperty);
    return f;
}

QString visible(QString text)
{
    text.remove(FieldPlaceholder);
    return text;
}

template <class Change>
bool changeField(QTextDocument& doc, int id, Change&& change)
{
    const auto span = fieldSpan(doc, id);
    if (!span)
        return false;
    // Every fragment of the field keeps its own look; the field's properties change.
    struct Part {
        int from, to;
        QTextCharFormat format;
    };
    // The ranges are gathered before the first change, since setting formats can split or join
    // fragments under a running walk. Positions stay valid because the text keeps its length.
    QList<Part> parts;
    forEachFragment(doc, [&](const QTextFragment& fr) {
        if (fr.charFormat().intProperty(FieldIdProperty) == id)
            parts.append({fr.position(), fr.position() + fr.length(), fr.charFormat()});
    });
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (Part& part : parts) {
        c.setPosition(part.from);
        c.setPosition(part.to, QTextCursor::KeepAnchor);
        change(part.format);
        // Replaces the format whole; a merge would leave behind the properties that change has
        // cleared, and removeField would have no effect.
        c.setCharFormat(part.format);
    }
    c.endEditBlock();
    return true;
}

}  // namespace

QList<Field> fields(const QTextDocument& doc)
{
    QList<Field> out;
    forEachFragment(doc, [&](const QTextFragment& fr) {
        const int id = fr.charFormat().intProperty(FieldIdProperty);
        if (id <= 0)
            return;
        if (!out.isEmpty() && out.last().id == id) {
            out.last().text += visible(fr.text());
            return;
        }
        for (Field& f : out)
            if (f.id == id) {  // a field split by another: one field still
                f.text += visible(fr.text());
                return;
            }
        // The first fragment supplies type, code, data and edit; later ones add text only.
        Field f = fieldOf(fr.charFormat());
        f.text = visible(fr.text());
        out.append(f);
    });
    return out;
}

std::optional<Field> field(const QTextDocument& doc, int id)
{
    for (const Field& f : fields(doc))
        if (f.id == id)
            return f;
    return std::nullopt;
}

std::optional<FieldSpan> fieldSpan(const QTextDocument& doc, int id)
{
    std::optional<FieldSpan> span;
    if (id <= 0)
        return span;
    forEachFragment(doc, [&](const QTextFragment& fr) {
        if (fr.charFormat().intProperty(FieldIdProperty) != id)
            return;
        // The span runs from the first fragment to the end of the last: parts at 3 to 5 and 8 to
        // 10 give [3, 10), with whatever stands between them.
        if (!span)
            span = FieldSpan{fr.position(), fr.position() + fr.length()};
        else
            span->end = fr.position() + fr.length();
    });
    return span;
}

int fieldAt(const QTextDocument& doc, int position)
{
    int id = 0;
    forEachFragment(doc, [&](const QTextFragment& fr) {
        // The start counts as inside, the end does not: for [3, 6), position 5 gives the id and 6
        // does not.
        if (position >= fr.position() && position < fr.position() + fr.length())
            id = fr.charFormat().intProperty(FieldIdProperty);
    });
    return id;
}

int nextFieldId(const QTextDocument& doc)
{
    int highest = 0;
    for (const Field& f : fields(doc))
        highest = std::max(highest, f.id);
    // Gaps stay unused while there is room above. Once 32767 is taken the lowest gap serves: 1, 2
    // and 32767 give 3.
    if (highest < 32767)
        return highest + 1;
    QList<int> used;
    for (const Field& f : fields(doc))
        used.append(f.id);
    for (int id = 1; id <= 32767; ++id)
        if (!used.contains(id))
            return id;
    return 0;
}

int insertField(QTextCursor& cursor, const Field& f)
{
    QTextDocument* doc = cursor.document();
    const int id = f.id == 0 ? nextFieldId(*doc) : f.id;
    // Also ends here when nextFieldId had no id left and gave 0.
    if (id <= 0 || id > 32767 || fieldSpan(*doc, id))
        return 0;
    QTextCharFormat fmt = cursor.charFormat();
    fmt.setProperty(FieldIdProperty, id);
    fmt.setProperty(FieldTypeProperty, f.type);
    fmt.setProperty(FieldCodeProperty, f.code);
    fmt.setProperty(FieldDataProperty, f.data);
    fmt.setProperty(FieldEditProperty, f.edit);
    cursor.insertText(f.text.isEmpty() ? QString(FieldPlaceholder) : f.text, fmt);
    // Typing after the field does not extend it.
    QTextCharFormat after = fmt;
    // Relies on the five field properties being consecutive; a new one must stand between these
    // two to be cleared here and in removeField.
    for (int p = FieldIdProperty; p <= FieldEditProperty; ++p)
        after.clearProperty(p);
    cursor.setCharFormat(after);
    return id;
}

bool setFieldText(QTextDocument& doc, int id, const QString& text)
{
    const auto span = fieldSpan(doc, id);
    if (!span)
        return false;
    QTextCursor c(&doc);
    // The cursor's charFormat describes the character before it, so for a field at 5 position 6
    // reads character 5.
    c.setPosition(span->start + 1);
    QTextCharFormat fmt = c.charFormat();  // the look of the field's first character
    c.beginEditBlock();
    c.setPosition(span->start);
    c.setPosition(span->end, QTextCursor::KeepAnchor);
    c.insertText(text.isEmpty() ? QString(FieldPlaceholder) : text, fmt);
    c.endEditBlock();
    return true;
}

bool setFieldType(QTextDocument& doc, int id, int type)
{
    return changeField(doc, id, [&](QTextCharFormat& f) { f.setProperty(FieldTypeProperty, type); });
}
bool setFieldCode(QTextDocument& doc, int id, const QString& code)
{
    return changeField(doc, id, [&](QTextCharFormat& f) { f.setProperty(FieldCodeProperty, code); });
}
bool setFieldData(QTextDocument& doc, int id, const QString& data)
{
    return changeField(doc, id, [&](QTextCharFormat& f) { f.setProperty(FieldDataProperty, data); });
}
bool setFieldEdit(QTextDocument& doc, int id, int edit)
{
    return changeField(doc, id, [&](QTextCharFormat& f) { f.setProperty(FieldEditProperty, edit); });
}
bool removeField(QTextDocument& doc, int id)
{
    return changeField(doc, id, [&](QTextCharFormat& f) {
        for (int p = FieldIdProperty; p <= FieldEditProperty; ++p)
            f.clearProperty(p);
    });
}

int nextField(const QTextDocument& doc, int position, bool allTypes)
{
    int found = 0;
    forEachFragment(doc, [&](const QTextFragment& fr) {
        // The walk cannot be cut short, so later fragments are ignored once an id is found.
        if (found || fr.position() + fr.length() <= position)
            return;
        const QTextCharFormat fmt = fr.charFormat();
        const int id = fmt.intProperty(FieldIdProperty);
        if (id <= 0 || (!allTypes && fmt.intProperty(FieldTypeProperty) != 0))
            return;
        // A field begun before the position is passed over even when a later fragment of it lies
        // beyond: from 4, [2, 6) is skipped and [8, 9) is found. A start equal to the position
        // counts.
        if (const auto span = fieldSpan(doc, id); span && span->start >= position)
            found = id;
    });
    return found;
}

}  // namespace platform::richtext
