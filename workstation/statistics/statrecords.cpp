/*
 * Converts the cells of a recordset's current row into typed values. The four typed readers fetch
 * the cell through value, which fails on a missing column, and pass it through notNull, so a Null
 * throws before any conversion. Each then takes a matching native type as it is and leaves other
 * types to the runtime's conversions.
 */
#include "workstation/statistics/statrecords.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"

namespace rt = platform::runtime;

namespace statistics {

namespace {

QVariant notNull(QVariant v)
{
    if (!v.isValid() || v.isNull())
        throw rt::ConversionError(rt::ConversionError::InvalidUseOfNull);
    return v;
}

}  // namespace

QVariant Row::value(QStringView field) const
{
    return rs_.value(requireField(rs_, field.toString()));
}

QString Row::text(QStringView field) const
{
    return rt::CStr(notNull(value(field)));
}

double Row::number(QStringView field) const
{
    // A Currency keeps its amount as a scaled integer in raw, so it has to be divided by kScale to
    // give the amount as a double.
    const QVariant v = notNull(value(field));
    if (v.metaType() == QMetaType::fromType<rt::Currency>())
        return double(v.value<rt::Currency>().raw) / rt::Currency::kScale;
    if (v.typeId() == QMetaType::QString)
        return rt::CDbl(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw rt::ConversionError(rt::ConversionError::TypeMismatch);
    return d;
}

rt::Currency Row::money(QStringView field) const
{
    const QVariant v = notNull(value(field));
    if (v.metaType() == QMetaType::fromType<rt::Currency>())
        return v.value<rt::Currency>();
    if (v.typeId() == QMetaType::QString)
        return rt::CCur(v.toString());
    return rt::CCur(rt::CStr(v));
}

QDateTime Row::date(QStringView field) const
{
    const QVariant v = notNull(value(field));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return rt::CDate(rt::CStr(v));
}

}  // namespace statistics
