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
// A template id as it goes into a statement: the trimmed text read as a whole number;
// raises a type mismatch for anything else (an empty id included).
QString idText(const QString& id);
// A number typed into a box or cell, as a bare SQL literal; nullopt when it is no number.
std::optional<QString> numberText(const QString& text);

}  // namespace Templates::Sql
