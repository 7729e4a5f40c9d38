#pragma once
#include "platform/automation/error.h"
#include "platform/automation/variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::automation {

enum class MemberKind : quint8 { Method, PropertyGet, PropertyPut };
enum class TransactionAttribute : quint8 { None, Supported, Required };

struct Param {
    QString name;
    Type type = Type::Variant;
    bool optional = false;
    bool byRef = false;
    QVariant defaultValue;  // given to a typed optional parameter that was left out
};

// A parameter's name and flags as a class declares it; the type comes from the C++ signature.
struct ParamSpec {
    ParamSpec(const char* n) : name(QString::fromUtf8(n)) {}  // NOLINT: implicit on purpose
    ParamSpec(QString n) : name(std::move(n)) {}               // NOLINT
    QString name;
    bool optional = false;
    QVariant defaultValue;
};
inline ParamSpec optional(const char* name, QVariant defaultValue = {})
{
    ParamSpec p(name);
    p.optional = true;
    p.defaultValue = std::move(defaultValue);
    return p;
}

class Object;
// Runs a member on the arguments. With `declined` given, the arguments are as the caller passed
// them: the member runs only when they are all there and each of its parameter's own type (as
// dispatch would pass them on unchanged); otherwise it sets *declined and runs nothing. Without
// it, the arguments are already coerced.
using Invoker = std::function<QVariant(Object&, QVariantList&, bool* declined)>;

struct Member {
    QString name;
    MemberKind kind = MemberKind::Method;
    int dispId = 0;
    std::vector<Param> params;
    Type result = Type::Void;
    Invoker invoke;
};

// The dispatch interface of a class: members in declaration order, dispatch ids 1, 2, 3 …
// (a property's get and put share one id), names matched without regard to case. A member
// may come with an id of its own, in any order: a positive one (the ids it skips stay unused;
// members after it follow on from the highest id so far) or a stock negative one (-550
// Refresh, -552 AboutBox …). Two names on one id are a mistake of the class (logic_error).
class Interface {
public:
    const std::vector<Member>& members() const { return members_; }
    // Dispatch id of a name, or -1 (no member has that id).
    int dispId(QStringView name) const;
    const Member* find(int dispId, MemberKind kind) const;
    const Member* findByName(QStringView name, MemberKind kind) const;
    QString nameOf(int dispId) const;

    void add(Member m);

private:
    struct Slot {
        QString name;
        int method = -1, get = -1, put = -1;
    };
    std::vector<Member> members_;
    Slot* slotOf(int dispId);
    const Slot* slotOf(int dispId) const;
    std::vector<Slot> slots_;     // index = dispId - 1
    QHash<int, Slot> stock_;      // dispId <= 0
    QHash<QString, int> byName_;  // case-folded name -> dispId

    // The same names in an open-addressed table with a cheap hash of the folded text, so that
    // a call by name is found without an allocation or a keyed hash.
    struct NameEntry {
        quint32 hash = 0;
        int dispId = 0;
        bool used = false;
        QString folded;
        int method = -1, get = -1, put = -1;  // the slot's members, so a call by name needs no slot
    };
    std::vector<NameEntry> names_;  // a power of two long, at most half full
    // The place of the name found last, tried first (callers repeat a name); read and written
    // through std::atomic_ref, as calls of several threads share the interface.
    mutable std::size_t lastFound_ = 0;
    void addName(const QString& folded, int dispId);
    const NameEntry* findName(QStringView name) const;
    const NameEntry* searchName(QStringView name) const;
    const Member* memberOf(int method, int get, int put, MemberKind kind) const;
};

struct EventInfo {
    QString name;
    int dispId = 0;
    std::vector<Param> params;
};

// The events a class fires: its source interface (outgoing, implemented by the host's sink).
struct EventInterface {
    QString name;  // "_DThermoMeterViewEvents"
    QUuid iid;
    std::vector<EventInfo> events;

    bool isEmpty() const { return events.empty() && iid.isNull(); }
    const EventInfo* find(int dispId) const;
    const EventInfo* find(QStringView name) const;
};

struct ClassInfo {
    QString progId;      // version-independent, e.g. "Quillet.Users"
    int version = 1;     // the versioned ProgID adds "." + version
    QUuid clsid;
    QUuid iid;
    QString interfaceName;  // "IUsers"
    TransactionAttribute transaction = TransactionAttribute::None;
    std::function<ObjectPtr()> factory;
    Interface iface;
    EventInterface source;  // empty for a class without events

    QString className() const { return progId.mid(progId.lastIndexOf(u'.') + 1); }
    QString versionedProgId() const { return progId + u'.' + QString::number(version); }
    QString description() const { return className() + QStringLiteral(" Class"); }
};

// The base of every automation object: late-bound calls by name or dispatch id.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual const ClassInfo& classInfo() const = 0;

    // Calls a method (or reads a property with arguments) by name; by-reference arguments
    // are written back into args. Unknown names raise the member-not-found error.
    QVariant call(QStringView name, QVariantList& args);
    // A temporary list is the call's arguments too, not one argument: call(u"F", QVariantList{a, b}).
    QVariant call(QStringView name, QVariantList&& args) { return call(name, args); }
    template <class... A>
    QVariant call(QStringView name, A&&... a)
    {
        QVariantList args{QVariant::fromValue(std::forward<A>(a))...};
        return call(name, args);
    }
    QVariant get(QStringView name);
    QVariant get(QStringView name, QVariantList& args);
    void put(QStringView name, const QVariant& value);
    void put(QStringView name, QVariantList& args, const QVariant& value);

    int dispId(QStringView name) const { return classInfo().iface.dispId(name); }
    QVariant invoke(int dispId, MemberKind kind, QVariantList& args);

    // S_OK for the class's own interface id, S_FALSE for any other.
    qint32 interfaceSupportsErrorInfo(const QUuid& iid) const;

    // Raises an error of this class: source = versioned ProgID, GUID = its interface id.
    [[noreturn]] void raise(qint32 number, const QString& description) const;

    static long liveObjects();

private:
    [[noreturn]] void memberNotFound(QStringView name) const;
    QVariant dispatch(const Member& m, QVariantList& args);
    // The arguments coerced into a working list, optional ones filled in.
    QVariant dispatchCoerced(const Member& m, QVariantList& args);
    QVariant invokeMember(const Member& m, QVariantList& args, bool* declined);
};

// ---------------------------------------------------------------------------------------------
// Typed binding: a class declares its members with C++ member functions; parameter kinds come
// from the signature (QString text, short 16-bit, int 32-bit, float Single, double, Currency,
// QDateTime DATE, bool, QVariant variant, ObjectPtr object). A non-const reference parameter is
// passed by reference.

namespace detail {
template <class T> struct TypeOf;
template <> struct TypeOf<void> { static constexpr Type value = Type::Void; };
template <> struct TypeOf<QString> { static constexpr Type value = Type::Text; };
template <> struct TypeOf<short> { static constexpr Type value = Type::Int16; };
template <> struct TypeOf<int> { static constexpr Type value = Type::Int32; };
template <> struct TypeOf<float> { static constexpr Type value = Type::Single; };
template <> struct TypeOf<double> { static constexpr Type value = Type::Double; };
template <> struct TypeOf<runtime::Currency> { static constexpr Type value = Type::Currency; };
template <> struct TypeOf<QDateTime> { static constexpr Type value = Type::Date; };
template <> struct TypeOf<bool> { static constexpr Type value = Type::Bool; };
template <> struct TypeOf<QVariant> { static constexpr Type value = Type::Variant; };
template <> struct TypeOf<ObjectPtr> { static constexpr Type value = Type::Object; };

template <class T> using Base = std::remove_cvref_t<T>;
template <class T>
constexpr bool isByRef = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;

template <class T> T fromCoerced(const QVariant& v)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return v;
    else if constexpr (std::is_same_v<T, ObjectPtr>)
        return toObject(v);
    else
        return v.value<T>();
}
template <class T> QVariant toVariant(T&& v)
{
    using B = Base<T>;
    if constexpr (std::is_same_v<B, QVariant>)
        return std::forward<T>(v);
    else if constexpr (std::is_same_v<B, QString> && !std::is_lvalue_reference_v<T>)
        return movedIntoVariant(std::move(v));  // a method's result: no reference count touched
    else if constexpr (std::is_same_v<B, ObjectPtr>)
        return fromObject(std::forward<T>(v));
    else if constexpr (std::is_same_v<B, QString> || std::is_same_v<B, int> || std::is_same_v<B, bool> ||
                       std::is_same_v<B, double>)
        return QVariant(std::forward<T>(v));  // QVariant's own constructor: no copy through the metatype
    else
        return QVariant::fromValue(std::forward<T>(v));
}

// True when dispatch passes an argument on unchanged to a parameter of type B: one of the
// parameter's own type, or anything but Missing for a variant (Single and Double are coerced
// always).
template <class B> bool asItIs(const QVariant& v)
{
    if constexpr (std::is_same_v<B, QVariant>)
        return !isMissing(v);
    else if constexpr (std::is_same_v<B, float> || std::is_same_v<B, double>)
        return false;
    else
        return holdsType(v, QMetaType::fromType<B>());
}

// Sets *declined when the caller's arguments are not all there, each as it is for its parameter.
template <class... B, std::size_t... I>
bool declines(const QVariantList& args, bool* declined, std::index_sequence<I...>)
{
    if (!declined || (args.size() == qsizetype(sizeof...(B)) && (asItIs<B>(args[I]) && ...)))
        return false;
    *declined = true;
    return true;
}

// An argument as the method takes it. One read only refers to the value in its variant when
// the variant holds the parameter's own type; one passed by reference is a copy the method
// may change, written back after the call.
template <class A>
class Argument {
public:
    using B = Base<A>;
    Argument(const QVariant& v)  // NOLINT: made in place inside the tuple
    {
        if constexpr (std::is_same_v<B, QVariant> && !isByRef<A>) {
            ref_ = &v;
            return;
        } else if constexpr (!isByRef<A> && !std::is_same_v<B, ObjectPtr>) {
            if (holdsType(v, QMetaType::fromType<B>())) {
                ref_ = static_cast<const B*>(v.constData());
                return;
            }
        }
        own_.emplace(fromCoerced<B>(v));
    }
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;

    decltype(auto) get()
    {
        if constexpr (isByRef<A>)
            return static_cast<B&>(*own_);
        else
            return static_cast<const B&>(ref_ ? *ref_ : *own_);
    }

private:
    const B* ref_ = nullptr;
    std::optional<B> own_;
};

template <class C, class R, class... A, std::size_t... I>
QVariant invokeTyped(C& self, R (C::*fn)(A...), QVariantList& args, bool* declined, std::index_sequence<I...> seq)
{
    if (declines<Base<A>...>(args, declined, seq))
        return {};
    std::tuple<Argument<A>...> values{std::as_const(args)[I]...};
    if constexpr (std::is_void_v<R>) {
        (self.*fn)(std::get<I>(values).get()...);
        ((isByRef<A> ? void(args[I] = toVariant(std::get<I>(values).get())) : void()), ...);
        return {};
    } else if constexpr (!(isByRef<A> || ...)) {
        return toVariant((self.*fn)(std::get<I>(values).get()...));
    } else {
        QVariant r = toVariant((self.*fn)(std::get<I>(values).get()...));
        ((isByRef<A> ? void(args[I] = toVariant(std::get<I>(values).get())) : void()), ...);
        return r;
    }
}
}  // namespace detail

template <class C>
class ClassBuilder {
public:
    ClassBuilder(QString progId, const char* clsid, const char* iid,
                 TransactionAttribute transaction = TransactionAttribute::None)
    {
        info_.progId = std::move(progId);
        info_.clsid = QUuid::fromString(QLatin1StringView(clsid));
        info_.iid = QUuid::fromString(QLatin1StringView(iid));
        info_.interfaceName = QStringLiteral("I") + info_.className();
        info_.transaction = transaction;
        info_.factory = [] { return std::static_pointer_cast<Object>(std::make_shared<C>()); };
    }
    ClassBuilder& version(int v) { info_.version = v; return *this; }
    // The next member gets dispatch id `id` (above the ids so far); those after it follow on.
    ClassBuilder& dispId(int id) { nextDispId_ = id; return *this; }
    ClassBuilder& interfaceName(QString n) { info_.interfaceName = std::move(n); return *this; }
    // The source interface and its events (params: name and type of each argument).
    ClassBuilder& eventInterface(QString name, const char* iid)
    {
        info_.source.name = std::move(name);
        info_.source.iid = QUuid::fromString(QLatin1StringView(iid));
        return *this;
    }
    ClassBuilder& event(const char* name, int dispId, std::vector<Param> params = {})
    {
        info_.source.events.push_back(EventInfo{QString::fromUtf8(name), dispId, std::move(params)});
        return *this;
    }
    // A write-only property: reading it raises the get-not-supported error.
    template <class... A>
    ClassBuilder& writeOnly(const char* name, void (C::*fn)(A...), std::initializer_list<ParamSpec> names = {})
    {
        const int id = nextDispId_;
        add(name, MemberKind::PropertyPut, fn, names);
        Member g;
        g.name = QString::fromUtf8(name);
        g.kind = MemberKind::PropertyGet;
        g.dispId = id;
        g.result = Type::Variant;
        g.invoke = [](Object& o, QVariantList& args, bool* declined) -> QVariant {
            if (detail::declines<>(args, declined, std::index_sequence<>{}))
                return {};
            o.raise(hr::GetNotSupported, QStringLiteral("Property is write-only."));
        };
        info_.iface.add(std::move(g));
        return *this;
    }

    template <class R, class... A>
    ClassBuilder& method(const char* name, R (C::*fn)(A...), std::initializer_list<ParamSpec> names = {})
    {
        return add(name, MemberKind::Method, fn, names);
    }

    // A stored property: get returns what the last put or the object's own code left there.
    template <class T>
    ClassBuilder& property(const char* name, T C::*field)
    {
        Member g;
        g.name = QString::fromUtf8(name);
        g.kind = MemberKind::PropertyGet;
        g.dispId = std::exchange(nextDispId_, 0);
        g.result = detail::TypeOf<T>::value;
        g.invoke = [field](Object& o, QVariantList& args, bool* declined) {
            if (detail::declines<>(args, declined, std::index_sequence<>{}))
                return QVariant();
            return detail::toVariant(static_cast<C&>(o).*field);
        };
        info_.iface.add(std::move(g));
        Member p;
        p.name = QString::fromUtf8(name);
        p.kind = MemberKind::PropertyPut;
        p.params = {Param{QStringLiteral("value"), detail::TypeOf<T>::value}};
        p.invoke = [field](Object& o, QVariantList& args, bool* declined) {
            if (detail::declines<T>(args, declined, std::index_sequence<0>{}))
                return QVariant();
            static_cast<C&>(o).*field = detail::fromCoerced<T>(std::as_const(args)[0]);
            return QVariant();
        };
        info_.iface.add(std::move(p));
        return *this;
    }

    // A property computed by member functions (with optional index parameters).
    template <class R, class... A>
    ClassBuilder& getter(const char* name, R (C::*fn)(A...), std::initializer_list<ParamSpec> names = {})
    {
        return add(name, MemberKind::PropertyGet, fn, names);
    }
    template <class... A>
    ClassBuilder& setter(const char* name, void (C::*fn)(A...), std::initializer_list<ParamSpec> names = {})
    {
        return add(name, MemberKind::PropertyPut, fn, names);
    }

    ClassInfo build() { return std::move(info_); }

private:
    template <class R, class... A>
    ClassBuilder& add(const char* name, MemberKind kind, R (C::*fn)(A...), std::initializer_list<ParamSpec> names)
    {
        Member m;
        m.name = QString::fromUtf8(name);
        m.kind = kind;
        m.dispId = std::exchange(nextDispId_, 0);
        m.result = detail::TypeOf<detail::Base<R>>::value;
        m.params = makeParams<A...>(names);
        m.invoke = [fn](Object& o, QVariantList& args, bool* declined) -> QVariant {
            return detail::invokeTyped(static_cast<C&>(o), fn, args, declined, std::index_sequence_for<A...>{});
        };
        info_.iface.add(std::move(m));
        return *this;
    }

    template <class... A>
    static std::vector<Param> makeParams(std::initializer_list<ParamSpec> names)
    {
        std::vector<Param> ps{Param{QString(), detail::TypeOf<detail::Base<A>>::value, false,
                                    detail::isByRef<A>, QVariant()}...};
        std::size_t i = 0;
        for (const ParamSpec& n : names) {
            if (i >= ps.size())
                break;
            ps[i].name = n.name;
            ps[i].optional = n.optional;
            ps[i].defaultValue = n.defaultValue;
            ++i;
        }
        return ps;
    }
    ClassInfo info_;
    int nextDispId_ = 0;
};

}  // namespace platform::automation
