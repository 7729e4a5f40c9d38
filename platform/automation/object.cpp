/*
 * Finds a class's members by name or dispatch id and runs them late-bound. Interface::add files a
 * member in a slot by id and in a hash table by folded name; Object's call, get, put and invoke
 * look it up and hand it to dispatch. That first offers the caller's arguments unchanged; when the
 * member declines them, dispatchCoerced converts copies and writes by-reference results back. Both
 * ways pass through invokeMember, which marks errors with the class. An interface must be filled
 * before calls start, since add changes tables that lookups read without a lock.
 */
#include "platform/automation/object.h"

#include "platform/runtime/conversions.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>
#include <stdexcept>

namespace platform::automation {
namespace {
std::atomic<long> g_live{0};

QString fold(QStringView name) { return name.toString().toCaseFolded(); }

// FNV-1a over UTF-16 units.
quint32 nameHash(const char16_t* s, qsizetype n)
{
    // searchName repeats this start value and step inline for short names, so the two must change
    // together; otherwise a name would be stored in one place and sought in another.
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i)
        h = (h ^ s[i]) * 16777619u;
    return h;
}

// The working lists of the calls on this thread: a call takes one and gives it back emptied,
// keeping its capacity, so that a call allocates no list. Nested calls take others.
class WorkList {
public:
    WorkList()
    {
        if (!pool().empty()) {
            list_ = std::move(pool().back());
            pool().pop_back();
        } else {
            list_ = std::make_unique<QVariantList>();
        }
    }
    ~WorkList()
    {
        // Emptying also drops the references the arguments held, so an idle list keeps no object
        // alive. At most 16 lists are kept per thread; further ones are freed.
        list_->clear();
        if (pool().size() < 16)
            pool().push_back(std::move(list_));
    }
    WorkList(const WorkList&) = delete;
    WorkList& operator=(const WorkList&) = delete;
    QVariantList& operator*() { return *list_; }

private:
    static std::vector<std::unique_ptr<QVariantList>>& pool()
    {
        thread_local std::vector<std::unique_ptr<QVariantList>> lists;
        return lists;
    }
    std::unique_ptr<QVariantList> list_;
};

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
    // Positive ids index slots_ at id - 1, so id 3 is slots_[2]. A skipped id gives a slot with an
    // empty name and no members, not null.
    if (id <= 0) {
        auto it = stock_.find(id);
        return it == stock_.end() ? nullptr : &*it;
    }
    return id <= int(slots_.size()) ? &slots_[std::size_t(id - 1)] : nullptr;
}

const Interface::Slot* Interface::slotOf(int id) const { return const_cast<Interface*>(this)->slotOf(id); }

// The first member of a name settles its id; later ones join it whatever id they carry. In an
// empty interface a Count getter gets id 1 and a count setter joins it; a member bringing id 5
// grows slots_ to 5, and the next new name gets 6.
void Interface::add(Member m)
{
    const QString key = fold(m.name);
    int id = byName_.value(key, 0);
    const bool known = byName_.contains(key);
    if (!known) {
        id = m.dispId != 0 ? m.dispId : int(slots_.size()) + 1;
        if (id > 0 && id > int(slots_.size()))
            slots_.resize(std::size_t(id));  // skipped ids stay empty slots
        Slot* s = id > 0 ? &slots_[std::size_t(id - 1)] : &stock_[id];
        if (!s->name.isEmpty())
            throw std::logic_error("two members on one dispatch id");
        s->name = m.name;
        byName_.insert(key, id);
        addName(key, id);
    }
    m.dispId = id;
    Slot& slot = *slotOf(id);
    const int index = int(members_.size());
    switch (m.kind) {
    case MemberKind::Method: slot.method = index; break;
    case MemberKind::PropertyGet: slot.get = index; break;
    case MemberKind::PropertyPut: slot.put = index; break;
    }
    members_.push_back(std::move(m));
    // addName filed the name before its slot had a member, and a getter may gain a setter later,
    // so the entry's copies of the indexes are refreshed here.
    for (NameEntry& e : names_)
        if (e.used && e.dispId == id) {
            e.method = slot.method;
            e.get = slot.get;
            e.put = slot.put;
        }
}

void Interface::addName(const QString& folded, int dispId)
{
    // The first name makes 16 places; the ninth, as 9 * 2 > 16, doubles them to 32. The table is
    // thus never full, which is what ends the probing loops, and its length stays a power of two,
    // which the hash masking needs.
    if (byName_.size() * 2 > qsizetype(names_.size())) {
        std::vector<NameEntry> old = std::exchange(names_, std::vector<NameEntry>(std::max<std::size_t>(16, names_.size() * 2)));
        for (NameEntry& e : old)
            if (e.used) {
                // The masked position depends on the table length, so entries are placed anew.
                // lastFound_ may then point at another name, which findName detects by comparing
                // the text.
                std::size_t i = e.hash & (names_.size() - 1);
                while (names_[i].used)
                    i = (i + 1) & (names_.size() - 1);
                names_[i] = std::move(e);
            }
    }
    const quint32 h = nameHash(reinterpret_cast<const char16_t*>(folded.constData()), folded.size());
    std::size_t i = h & (names_.size() - 1);
    while (names_[i].used)
        i = (i + 1) & (names_.size() - 1);
    names_[i] = NameEntry{h, dispId, true, folded};
}

namespace {
// True when the name is the stored folded ASCII name, letter case aside (four units at a time).
bool sameAsciiName(const char16_t* s, const char16_t* stored, qsizetype n)
{
    constexpr quint64 kNotAscii = 0xFF80FF80FF80FF80ull;
    qsizetype k = 0;
    for (; k + 4 <= n; k += 4) {
        quint64 w, f;
        std::memcpy(&w, s + k, sizeof w);
        std::memcpy(&f, stored + k, sizeof f);
        if (w & kNotAscii)
            return false;
        // 0x80 in each unit from 'A' to 'Z' (no unit carries into the next below 0x80)
        const quint64 upper = (w + 0x003F003F003F003Full) & ~(w + 0x0025002500250025ull) & 0x0080008000800080ull;
        // Shifting 0x80 right by two gives 0x20, the bit between upper and lower case. For 'A',
        // 0x41 + 0x3F = 0x80 sets the mark and 0x41 + 0x25 = 0x66 does not cancel it, so 0x41
        // becomes 0x61. For '[', 0x5B + 0x25 = 0x80 cancels the mark and it stays 0x5B.
        if ((w | (upper >> 2)) != f)
            return false;
    }
    for (; k < n; ++k) {
        char16_t c = s[k];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        if (c != stored[k] || c >= 0x80)
            return false;
    }
    return true;
}
}  // namespace

const Interface::NameEntry* Interface::findName(QStringView name) const
{
    // the name found last, callers repeat a name
    const std::size_t at = std::atomic_ref<std::size_t>(lastFound_).load(std::memory_order_relaxed);
    // The place is only a hint shared by threads: the bound and the full comparison check it each
    // time, so a stale value costs a search, not a wrong member, and relaxed order is enough.
    if (at < names_.size()) {
        const NameEntry& e = names_[at];
        if (e.used && e.folded.size() == name.size() &&
            sameAsciiName(name.utf16(), reinterpret_cast<const char16_t*>(e.folded.constData()), name.size()))
            return &e;
    }
    return searchName(name);
}

const Interface::NameEntry* Interface::searchName(QStringView name) const
{
    if (names_.empty())
        return nullptr;
    // A short ASCII name is folded and hashed in one pass on the stack; any other is folded
    // the way add() folds it.
    constexpr qsizetype kShort = 64;
    char16_t buffer[kShort];
    QString longer;
    const char16_t* folded = buffer;
    qsizetype n = name.size();
    quint32 h = 2166136261u;
    char16_t seen = 0;
    if (n <= kShort) {
        const char16_t* const s = name.utf16();
        for (qsizetype i = 0; i < n; ++i) {
            char16_t c = s[i];
            seen |= c;
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            buffer[i] = c;
            h = (h ^ c) * 16777619u;
        }
    }
    if (n > kShort || seen >= 0x80) {
        longer = fold(name);
        folded = reinterpret_cast<const char16_t*>(longer.constData());
        n = longer.size();
        h = nameHash(folded, n);
    }
    const std::size_t mask = names_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        const NameEntry& e = names_[i];
        // Names are never removed, so a gap proves the name was not stored further along the
        // probe.
        if (!e.used)
            return nullptr;
        if (e.hash != h || e.folded.size() != n)
            continue;
        const char16_t* const stored = reinterpret_cast<const char16_t*>(e.folded.constData());
        qsizetype k = 0;
        while (k < n && stored[k] == folded[k])
            ++k;
        if (k == n) {
            std::atomic_ref<std::size_t>(lastFound_).store(i, std::memory_order_relaxed);
            return &e;
        }
    }
}

int Interface::dispId(QStringView name) const
{
    const NameEntry* e = findName(name);
    return e ? e->dispId : -1;
}

// A call falls back to the getter and a read to the method, but a put has no substitute: null then
// makes put() raise member-not-found on a read-only property.
const Member* Interface::memberOf(int method, int get, int put, MemberKind kind) const
{
    int index = -1;
    switch (kind) {
    case MemberKind::Method: index = method >= 0 ? method : get; break;  // a get may be called as a method
    case MemberKind::PropertyGet: index = get >= 0 ? get : method; break;
    case MemberKind::PropertyPut: index = put; break;
    }
    return index >= 0 ? &members_[std::size_t(index)] : nullptr;
}

const Member* Interface::find(int id, MemberKind kind) const
{
    const Slot* s = slotOf(id);
    return s ? memberOf(s->method, s->get, s->put, kind) : nullptr;
}

const Member* Interface::findByName(QStringView name, MemberKind kind) const
{
    const NameEntry* e = findName(name);
    return e ? memberOf(e->method, e->get, e->put, kind) : nullptr;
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

// An error that already has a source, say from another automation object the method called, passes
// unchanged, so the caller sees where it began. Conversion failures become errors of this class.
inline QVariant Object::invokeMember(const Member& m, QVariantList& args, bool* declined)
{
    try {
        return m.invoke(*this, args, declined);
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
}

inline QVariant Object::dispatch(const Member& m, QVariantList& args)
{
    // Every argument given and of its parameter's type: the method reads them where they are
    // and writes its by-reference ones straight back.
    bool declined = false;
    // Declining means nothing ran, so the second attempt cannot run the member twice. Typed float
    // and double parameters always decline here, even for a double argument, and go through
    // coerce.
    QVariant result = invokeMember(m, args, &declined);
    if (declined)
        result = dispatchCoerced(m, args);
    return result;
}

QVariant Object::dispatchCoerced(const Member& m, QVariantList& args)
{
    const std::size_t given = std::size_t(args.size());
    if (given > m.params.size())
        throw Error(hr::BadParamCount, QStringLiteral("Invalid number of parameters."),
                    classInfo().versionedProgId(), classInfo().iid);
    // Coerce into a working list; trailing arguments left out count as Missing.
    WorkList pooled;
    QVariantList& work = *pooled;
    work.reserve(qsizetype(m.params.size()));
    for (std::size_t i = 0; i < m.params.size(); ++i) {
        const Param& p = m.params[i];
        const QVariant& a = i < given ? args[qsizetype(i)] : QVariant();
        const bool absent = i >= given || isMissing(a);
        if (absent) {
            if (!p.optional)
                throw Error(hr::ParamNotFound, QStringLiteral("Parameter not found."),
                            classInfo().versionedProgId(), classInfo().iid);
            // A Variant parameter receives Missing, so the method itself can tell it was left out,
            // and its defaultValue goes unused. A typed one gets its default, or an empty variant
            // coerced to its type.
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
    // A null declined tells the invoker to take the list as it is. If the member throws, the
    // copying below is skipped and the caller's arguments stay as they were.
    QVariant result = invokeMember(m, work, nullptr);
    // A value written back has the parameter's type: text passed to an int& comes back as an int.
    // Parameters the caller left off the end have no place in args and are passed over.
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
    // The new value goes last, after the index arguments: a put with {3} runs the setter on {3,
    // value}. As this is a copy, by-reference changes do not reach the caller's args.
    QVariantList all = args;
    all.append(value);
    dispatch(*m, all);
}

}  // namespace platform::automation
