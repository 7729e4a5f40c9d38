// Internal helpers of the recordset's files: its error, Null, and the kinds of values and
// fields. The interface is recordset.h.
#pragma once
#include "platform/data/errors.h"
#include "platform/data/recordset.h"

#include <QVariant>

namespace platform::data::detail {

// Raised with the recordset's source.
[[noreturn]] inline void fail(qint32 number, const QString& text)
{
    raise(number, text, QStringLiteral("Fennrow.Recordset"));
}

inline const QVariant& nullValue()
{
    static const QVariant v = automation::null();
    return v;
}

inline bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

inline bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// A double as text: QString::number(d, 'g', 15), faster for the usual values.
QString doubleText(double d);
// The decimal text of a whole number, as QString::number writes it.
QString integerText(qint64 v);

inline bool isDateType(FieldType t) { return t == FieldType::DateTime; }
inline bool isBinaryType(FieldType t)
{
    return t == FieldType::Binary || t == FieldType::VarBinary || t == FieldType::LongVarBinary;
}

}  // namespace platform::data::detail
