#pragma once
#include "platform/runtime/currency.h"

#include <QDateTime>
#include <QMetaType>
#include <QVariant>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::automation {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// Value kinds of automation parameters and results.
enum class Type : quint8 { Void, Text, Int16, Int32, Single, Double, Currency, Date, Bool, Variant, Object };

// The marker a caller passes for an omitted optional argument. Distinct from Empty
// (an invalid QVariant), Null (a valid QVariant that isNull()) and the empty text.
struct Missing {
    friend bool operator==(Missing, Missing) { return true; }
};

// True when the variant holds a value of that type; read in place, without a call into Qt.
inline bool holdsType(const QVariant& v, QMetaType type) { return v.data_ptr().type() == type; }

QVariant missing();
QVariant null();
inline QVariant empty() { return QVariant(); }
bool isMissing(const QVariant& v);
inline bool isEmpty(const QVariant& v) { return !v.isValid(); }
// Null: a database null or an explicit null; never Empty, never Missing.
bool isNull(const QVariant& v);

namespace detail {
// A new variant that takes the value over, where QVariant's own constructor would copy it
// (and touch its reference count twice). It is made in the state QVariant's constructors
// make from a value: a value that fits is placed in the variant itself, any other is swapped
// with the empty value of a variant made the usual way.
template <class T> QVariant movedIntoVariant(T&& v)
{
    static_assert(!std::is_lvalue_reference_v<T>);
    QVariant r;
    if constexpr (QVariant::Private::CanUseInternalSpace<T>) {
        QVariant::Private& d = r.data_ptr();
        d = QVariant::Private(QMetaType::fromType<T>());
        new (&d.data.data) T(std::move(v));
    } else {
        r = QVariant::fromValue(T());
        std::swap(const_cast<T&>(r.data_ptr().template get<T>()), v);
    }
    return r;
}
}  // namespace detail

QVariant fromObject(ObjectPtr object);
ObjectPtr toObject(const QVariant& v);  // nullptr for Empty, Null or a non-object

// Converts a value to the given kind with the automation rules (text to numbers, numbers to
// text, range checks); throws Error TypeMismatch / Overflow when it cannot. NaN and the
// infinities are out of range of every number and date kind (Overflow).
QVariant coerce(const QVariant& value, Type type);

const char* typeName(Type type);

}  // namespace platform::automation

Q_DECLARE_METATYPE(platform::automation::Missing)
Q_DECLARE_METATYPE(platform::automation::ObjectPtr)
