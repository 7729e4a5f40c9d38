#pragma once
// How the template windows and pickers put values into their statements and read fields.
#include "platform/data/recordset.h"

#include <QString>
#include <optional>

namespace Templates::Sql {

// Apostrophes doubled, for a quoted SQL string.
QString quoted(const QString& text);
// A field of the current row as text, Null as the empty text (not trimmed).
QString text(const platform::data::Recordset& rs, const QString& field);
// A field read row after row: its position looked up once. A name the recordset lacks raises
// at each read, as a read by name does.
class Field {
public:
    Field(const platform::data::Recordset& rs, const QString& name);
    // The field of the current row as text() gives it.
    QString text() const;

private:
    const platform::data::Recordset& rs_;
    QString name_;
    int index_;
};
// A template id as it goes into a statement: the trimmed text read as a whole number;
// raises a type mismatch for anything else (an empty id included).
QString idText(const QString& id);
// A number typed into a box or cell, as a bare SQL literal; nullopt when it is no number.
std::optional<QString> numberText(const QString& text);

}  // namespace Templates::Sql
