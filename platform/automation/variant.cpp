#include "platform/automation/variant.h"

#include "platform/automation/error.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"

#include <QLocale>
#include <climits>
#include <cmath>
#include <optional>
#include <limits>

namespace platform::automation {
namespace {

// As it is marked noreturn, a branch of coerce can end with this call and needs no return or break
// after it.
[[noreturn]] void mismatch() { throw Error(hr::TypeMismatch, QStringLiteral("Type mismatch.")); }
[[noreturn]] void overflow() { throw Error(hr::Overflow, QStringLiteral("Out of present range.")); }

// Day 0 of the automation date, so 1899-12-31 is day 1; an Empty value becomes this day at
// midnight.
const QDate kZeroDate(1899, 12, 30);

// Text to number as automation converts it: blanks around, sign, decimal point, exponent,
// thousands separators; "&H" hexadecimal and "&O" octal.
bool parseNumber(QStringView text, double& out)
{
    QString t = text.trimmed().toString();
    if (t.isEmpty())
        return false;
    // There must be something after the prefix: "&H" alone falls through to the decimal reading
    // and fails there. "&H1F" gives 31 and "&o17" gives 15.
    if (t.size() > 2 && t[0] == u'&' && (t[1] == u'H' || t[1] == u'h' || t[1] == u'O' || t[1] == u'o')) {
        bool ok = false;
        const qlonglong v = t.mid(2).toLongLong(&ok, (t[1] == u'H' || t[1] == u'h') ? 16 : 8);
        out = double(v);
        return ok;
    }
    // Commas go wherever they stand, without a check of the grouping: "1,234.5" gives 1234.5 and
    // "1,2" gives 12.
    t.remove(u',');
    bool ok = false;
    out = t.toDouble(&ok);
    // Qt reads "inf" and "nan" as numbers, so the finite check is what turns such texts away.
    return ok && std::isfinite(out);
}

double toDouble(const QVariant& v)
{
    switch (v.typeId()) {
    // True is -1 in automation, not 1.
    case QMetaType::Bool: return v.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: {
        double d = 0;
        if (!parseNumber(v.toString(), d)) {
            // A Boolean text converts too.
            const QString t = v.toString().trimmed();
            if (t.compare(u"True", Qt::CaseInsensitive) == 0) return -1.0;
            if (t.compare(u"False", Qt::CaseInsensitive) == 0) return 0.0;
            mismatch();
        }
        return d;
    }
    case QMetaType::QDateTime: return runtime::toOleDate(v.toDateTime());
    // A QDate has no time of day, so whole days are enough: 1900-01-01 gives 2.
    case QMetaType::QDate: return double(kZeroDate.daysTo(v.toDate()));
    default: break;
    }
    // Currency is not a built-in Qt type with a constant for the switch, so it is told by its
    // metatype.
    if (v.metaType() == QMetaType::fromType<runtime::Currency>())
        return v.value<runtime::Currency>().toDouble();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        mismatch();
    return d;
}

QString numberText(const QVariant& v)
{
    switch (v.typeId()) {
    // A float is turned to text at its own width. Widened to a double first, 0.1f would show
    // digits such as 0.10000000149.
    case QMetaType::Float: return runtime::CStr(v.toFloat());
    case QMetaType::Double: return runtime::CStr(v.toDouble());
    default: return v.toString();
    }
}

}  // namespace

QVariant missing() { return QVariant::fromValue(Missing{}); }
QVariant null() { return QVariant::fromValue(nullptr); }
bool isMissing(const QVariant& v) { return v.metaType() == QMetaType::fromType<Missing>(); }
// Qt calls an invalid variant null too, so isValid() keeps Empty from counting as Null.
bool isNull(const QVariant& v) { return v.isValid() && v.isNull(); }

QVariant fromObject(ObjectPtr object) { return detail::movedIntoVariant(std::move(object)); }
ObjectPtr toObject(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<ObjectPtr>())
        return v.value<ObjectPtr>();
    return nullptr;
}

const char* typeName(Type type)
{
    switch (type) {
    case Type::Void: return "void";
    case Type::Text: return "String";
    case Type::Int16: return "Integer";
    case Type::Int32: return "Long";
    case Type::Single: return "Single";
    case Type::Double: return "Double";
    case Type::Currency: return "Currency";
    case Type::Date: return "Date";
    case Type::Bool: return "Boolean";
    case Type::Variant: return "Variant";
    case Type::Object: return "Object";
    }
    return "?";
}

QVariant coerce(const QVariant& value, Type type)
{
    // This comes before the checks for Missing and Null because a Variant target takes both as
    // they are.
    if (type == Type::Variant)
        return value;
    if (isMissing(value))
        throw Error(hr::ParamNotFound, QStringLiteral("Parameter not found."));
    // Empty is no error: each kind below turns it into its own zero value, such as an empty text,
    // 0, False or a null object.
    const bool empty = !value.isValid();
    // Object is let past because Null becomes a null pointer there.
    if (!empty && value.isNull() && type != Type::Object)
        mismatch();  // Null converts to nothing but a variant
    switch (type) {
    case Type::Text: {
        if (empty)
            return QString();
        switch (value.typeId()) {
        case QMetaType::QString: return value;
        case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QDateTime: return runtime::CStr(value.toDateTime());
        case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
        default: break;
        }
        if (value.metaType() == QMetaType::fromType<runtime::Currency>())
            return runtime::CStr(value.value<runtime::Currency>());
        if (value.metaType() == QMetaType::fromType<ObjectPtr>())
            mismatch();
        if (value.canConvert<QString>())
            return numberText(value);
        mismatch();
    }
    case Type::Int16:
    case Type::Int32: {
        if (empty)
            return type == Type::Int16 ? QVariant::fromValue<short>(0) : QVariant::fromValue<int>(0);
        // a whole number of its own: its range told without the way through a double
        std::optional<qint64> whole;
        switch (value.typeId()) {
        // The stored value is read in place, which is valid only because the switch has just
        // matched its exact type.
        case QMetaType::Int: whole = *static_cast<const int*>(value.constData()); break;
        case QMetaType::Short: whole = *static_cast<const short*>(value.constData()); break;
        case QMetaType::LongLong: whole = *static_cast<const qlonglong*>(value.constData()); break;
        default: break;
        }
        if (whole) {
            if (type == Type::Int16) {
                if (*whole < -32768 || *whole > 32767)
                    overflow();
                return QVariant::fromValue<short>(short(*whole));
            }
            if (*whole < INT_MIN || *whole > INT_MAX)
                overflow();
            return QVariant::fromValue<int>(int(*whole));
        }
        const double d = toDouble(value);
        // NaN has to stop here: it would pass both range comparisons below, and casting it to an
        // integer is undefined.
        if (!std::isfinite(d))
            overflow();
        // In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
        // The range is checked after rounding, so 32767.4 fits an Int16 as 32767, while 32767.5
        // becomes 32768 and overflows.
        const double r = std::nearbyint(d);
        if (type == Type::Int16) {
            if (r < -32768.0 || r > 32767.0)
                overflow();
            return QVariant::fromValue<short>(short(r));
        }
        if (r < -2147483648.0 || r > 2147483647.0)
            overflow();
        return QVariant::fromValue<int>(int(r));
    }
    case Type::Single: {
        if (empty)
            return QVariant::fromValue<float>(0.0f);
        const double d = toDouble(value);
        if (!(std::fabs(d) <= double(std::numeric_limits<float>::max())))  // NaN too
            overflow();
        return QVariant::fromValue<float>(float(d));
    }
    case Type::Double: {
        if (empty)
            return QVariant::fromValue<double>(0.0);
        const double d = toDouble(value);
        if (!std::isfinite(d))
            overflow();
        return QVariant::fromValue<double>(d);
    }
    case Type::Currency: {
        if (empty)
            return QVariant::fromValue(runtime::Currency{});
        if (value.metaType() == QMetaType::fromType<runtime::Currency>())
            return value;
        try {
            if (value.typeId() == QMetaType::QString && runtime::IsNumeric(value.toString()))
                return QVariant::fromValue(runtime::CCur(value.toString()));
            return QVariant::fromValue(runtime::CCur(toDouble(value)));
        } catch (const runtime::ConversionError&) {
            overflow();
        }
    }
    case Type::Date: {
        if (empty)
            return QDateTime(kZeroDate, QTime(0, 0));
        switch (value.typeId()) {
        case QMetaType::QDateTime: return value;
        case QMetaType::QDate: return QDateTime(value.toDate(), QTime(0, 0));
        case QMetaType::QString:
            try {
                return runtime::CDate(value.toString());
            } catch (const runtime::ConversionError&) {
                mismatch();
            }
        default: break;
        }
        const double d = toDouble(value);
        if (!(d >= -657434.0 && d <= 2958465.99999))  // 100-01-01 .. 9999-12-31; NaN too
            overflow();
        return runtime::fromOleDate(d);
    }
    case Type::Bool: {
        if (empty)
            return false;
        if (value.typeId() == QMetaType::Bool)
            return value;
        // A number other than zero is True, so 0.5 and -1 both are. Text is read the same way: "0"
        // is False, and a text that is neither a number nor a Boolean word is a mismatch.
        return toDouble(value) != 0.0;
    }
    case Type::Object: {
        if (empty || value.isNull())
            return QVariant::fromValue(ObjectPtr());
        if (value.metaType() == QMetaType::fromType<ObjectPtr>())
            return value;
        mismatch();
    }
    case Type::Void:
    case Type::Variant: break;
    }
    return value;
}

}  // namespace platform::automation
