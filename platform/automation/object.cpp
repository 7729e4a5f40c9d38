#include "platform/automation/object.h"

#include "platform/runtime/conversions.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace platform::automation {
namespace {
std::atomic<long> g_live{0};

QString fold(QStringView name) { return name.toString().toCaseFolded(); }

// A runtime conversion failure as the automation error coerce raises for the same fault.
[[noreturn]] void raiseConversion(const Object& o, const runtime::ConversionError& e)
{
    switch (e.kind) {
    case runtime::ConversionError::Overflow: o.raise(hr::Overflow, QStringLiteral("Out of present range."));
    case runtime::ConversionError::TypeMismatch: o.raise(hr::TypeMismatch, QStringLiteral("Type mismatch."));
    case runtime::ConversionError::InvalidArgument:
    case runtime::ConversionError::InvalidUseOfNull: break;
    }
    o.raise(e.number(), QString::fromLatin1(e.what()));  // the runtime's own small number
}
}  // namespace

// ---- Interface -------------------------------------------------------------------------------

Interface::Slot* Interface::slotOf(int id)
{
    if (id <= 0) {
        auto it = m_stock.find(id);
        return it == m_stock.end() ? nullptr : &*it;
    }
    return id <= int(m_slots.size()) ? &m_slots[std::size_t(id - 1)] : nullptr;
}

const Interface::Slot* Interface::slotOf(int id) const { return const_cast<Interface*>(this)->slotOf(id); }

void Interface::add(Member m)
{
    const QString key = fold(m.name);
    int id = m_byName.value(key, 0);
    const bool known = m_byName.contains(key);
    if (!known) {
        id = m.dispId != 0 ? m.dispId : int(m_slots.size()) + 1;
        if (id > 0 && id > int(m_slots.size()))
            m_slots.resize(std::size_t(id));  // skipped ids stay empty slots
        Slot* s = id > 0 ? &m_slots[std::size_t(id - 1)] : &m_stock[id];
        if (!s->name.isEmpty())
            throw std::logic_error("two members on one dispatch id");
        s->name = m.name;
        m_byName.insert(key, id);
    }
    m.dispId = id;
    Slot& slot = *slotOf(id);
    const int index = int(m_members.size());
    switch (m.kind) {
    case MemberKind::Method: slot.method = index; break;
    case MemberKind::PropertyGet: slot.get = index; break;
    case MemberKind::PropertyPut: slot.put = index; break;
    }
    m_members.push_back(std::move(m));
}

int Interface::dispId(QStringView name) const
{
    return m_byName.value(fold(name), -1);
}

const Member* Interface::find(int id, MemberKind kind) const
{
    const Slot* s = slotOf(id);
    if (!s)
        return nullptr;
    int index = -1;
    switch (kind) {
    case MemberKind::Method: index = s->method >= 0 ? s->method : s->get; break;  // a get may be called as a method
    case MemberKind::PropertyGet: index = s->get >= 0 ? s->get : s->method; break;
    case MemberKind::PropertyPut: index = s->put; break;
    }
    return index >= 0 ? &m_members[std::size_t(index)] : nullptr;
}

const Member* Interface::findByName(QStringView name, MemberKind kind) const
{
    const int id = dispId(name);
    return id == -1 && !m_byName.contains(fold(name)) ? nullptr : find(id, kind);
}

QString Interface::nameOf(int id) const
{
    const Slot* s = slotOf(id);
    return s ? s->name : QString();
}

const EventInfo* EventInterface::find(int id) const
{
    for (const EventInfo& e : events)
        if (e.dispId == id)
            return &e;
    return nullptr;
}

const EventInfo* EventInterface::find(QStringView name) const
{
    for (const EventInfo& e : events)
        if (name.compare(e.name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// ---- Object ----------------------------------------------------------------------------------

Object::Object() { ++g_live; }
Object::~Object() { --g_live; }
long Object::liveObjects() { return g_live.load(); }

void Object::memberNotFound(QStringView name) const
{
    throw Error(hr::MemberNotFound,
                QStringLiteral("Object doesn't support this property or method: %1").arg(name),
                classInfo().versionedProgId(), classInfo().iid);
}

void Object::raise(qint32 number, const QString& description) const
{
    throw Error(failureNumber(number), description, classInfo().versionedProgId(), classInfo().iid);
}

qint32 Object::interfaceSupportsErrorInfo(const QUuid& iid) const
{
    return iid == classInfo().iid ? hr::Ok : hr::False;
}

QVariant Object::dispatch(const Member& m, QVariantList& args)
{
    const std::size_t given = std::size_t(args.size());
    if (given > m.params.size())
        throw Error(hr::BadParamCount, QStringLiteral("Invalid number of parameters."),
                    classInfo().versionedProgId(), classInfo().iid);
    // Coerce into a working list; trailing arguments left out count as Missing.
    QVariantList work;
    work.reserve(qsizetype(m.params.size()));
    for (std::size_t i = 0; i < m.params.size(); ++i) {
        const Param& p = m.params[i];
        const QVariant& a = i < given ? args[qsizetype(i)] : QVariant();
        const bool absent = i >= given || isMissing(a);
        if (absent) {
            if (!p.optional)
                throw Error(hr::ParamNotFound, QStringLiteral("Parameter not found."),
                            classInfo().versionedProgId(), classInfo().iid);
            if (p.type == Type::Variant)
                work.append(missing());
            else
                work.append(p.defaultValue.isValid() ? coerce(p.defaultValue, p.type) : coerce(QVariant(), p.type));
            continue;
        }
        try {
            work.append(coerce(a, p.type));
        } catch (Error& e) {
            e.setSource(classInfo().versionedProgId());
            e.setIid(classInfo().iid);
            throw;
        }
    }
    QVariant result;
    try {
        result = m.invoke(*this, work);
    } catch (Error& e) {
        // Raised inside the method by code that does not know the class (a coercion, a helper).
        if (e.source().isEmpty()) {
            e.setSource(classInfo().versionedProgId());
            e.setIid(classInfo().iid);
        }
        throw;
    } catch (const runtime::ConversionError& e) {
        raiseConversion(*this, e);
    }
    for (std::size_t i = 0; i < given && i < m.params.size(); ++i)
        if (m.params[i].byRef)
            args[qsizetype(i)] = work[qsizetype(i)];
    return result;
}

QVariant Object::invoke(int id, MemberKind kind, QVariantList& args)
{
    const Member* m = classInfo().iface.find(id, kind);
    if (!m)
        memberNotFound(classInfo().iface.nameOf(id).isEmpty() ? QString::number(id) : classInfo().iface.nameOf(id));
    return dispatch(*m, args);
}

QVariant Object::call(QStringView name, QVariantList& args)
{
    const Member* m = classInfo().iface.findByName(name, MemberKind::Method);
    if (!m)
        memberNotFound(name);
    return dispatch(*m, args);
}

QVariant Object::get(QStringView name)
{
    QVariantList none;
    return get(name, none);
}

QVariant Object::get(QStringView name, QVariantList& args)
{
    const Member* m = classInfo().iface.findByName(name, MemberKind::PropertyGet);
    if (!m)
        memberNotFound(name);
    return dispatch(*m, args);
}

void Object::put(QStringView name, const QVariant& value)
{
    QVariantList none;
    put(name, none, value);
}

void Object::put(QStringView name, QVariantList& args, const QVariant& value)
{
    const Member* m = classInfo().iface.findByName(name, MemberKind::PropertyPut);
    if (!m)
        memberNotFound(name);
    QVariantList all = args;
    all.append(value);
    dispatch(*m, all);
}

}  // namespace platform::automation
