/*
 * Prepares values for the template statements and reads fields back as text, with Null as empty
 * text; quoted serves values written between apostrophes, while idText and numberText serve those
 * written bare and let only numbers through.
 */
#include "workstation/templates/templatesql.h"

#include "platform/runtime/conversions.h"
#include "workstation/core/glbpublic.h"

#include <cmath>

namespace rt = platform::runtime;

namespace Templates::Sql {

QString quoted(const QString& text)
{
    return glbPublic::EscapeQuotes(text);
}

QString text(const platform::data::Recordset& rs, const QString& field)
{
    const QVariant v = rs.value(field);
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

Field::Field(const platform::data::Recordset& rs, const QString& name)
    : rs_(rs), name_(name), index_(rs.fieldIndex(name))
{
}

QString Field::text() const
{
    const QVariant v = index_ < 0 ? rs_.value(name_) : rs_.value(index_);
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

QString idText(const QString& id)
{
    bool ok = false;
    const qint64 n = rt::Trim(id).toLongLong(&ok);
    if (!ok)
        throw rt::ConversionError(rt::ConversionError::TypeMismatch);
    // Written again from the number, so " 007 " becomes 7.
    return QString::number(n);
}

std::optional<QString> numberText(const QString& text)
{
    const QString t = rt::Trim(text);
    if (!rt::IsNumeric(t))
        return std::nullopt;
    // A text can pass as numeric and still not give a finite value; such a value has no SQL
    // literal.
    const double v = rt::CDbl(t);
    if (!std::isfinite(v))
        return std::nullopt;
    return rt::CStr(v);
}

}  // namespace Templates::Sql
