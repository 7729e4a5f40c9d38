/*
 * Keeps a process-wide registry of procedures written in C++ that work through a Connection, and a
 * list of statement forms found by the text a statement begins with. The built-in procedures are
 * entered when the registry is first used, so a later registration under the same name replaces
 * them. Lookups return copies made under the lock, so a procedure can run without holding it. The
 * built-ins hand out or record running numbers in tables that they create when needed.
 */
#include "platform/data/procedures.h"

#include "platform/data/errors.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::data {
namespace {

struct Forms {
    // Set after the first form is in the list and never cleared. A relaxed read is enough, because
    // the list itself is only read under the mutex; a reader that comes too early just finds no
    // form.
    std::atomic<bool> any = false;  // read without the lock: most texts meet no form
    std::mutex mutex;
    std::vector<std::pair<QString, StatementForm>> byHead;
};

Forms& forms()
{
    static Forms f;
    return f;
}

// byKey holds the procedures; byName leads from a bare name to the keys that end in it, so that a
// call without a database can be resolved when just one fits.
struct Registry {
    std::mutex mutex;
    QHash<QString, RegisteredProcedure> byKey;  // "db.name" or "name", lower-case
    QHash<QString, QStringList> byName;      // "name" -> its qualified keys
};

void registerBuiltins(Registry& r);

Registry& registry()
{
    // Never deleted, so lookups still work while other static objects are destroyed at exit. The
    // built-ins go in without the mutex, since no other thread can see the registry before this
    // initialiser ends; calling registerProcedure from here would enter the initialiser again.
    static Registry* r = [] {
        auto* reg = new Registry;
        registerBuiltins(*reg);
        return reg;
    }();
    return *r;
}

// The caller holds the mutex, except while the registry is being built. "hiscomm.Up_Sequence" is
// stored under "hiscomm.up_sequence" and listed under "up_sequence". Adding a key again replaces
// its procedure and access but lists the key once.
void add(Registry& r, const QString& name, Procedure p, ProcedureAccess access = ProcedureAccess::Writes)
{
    const QString key = name.toLower();
    const QString bare = key.section(u'.', -1);
    r.byKey.insert(key, RegisteredProcedure{std::move(p), access});
    QStringList& keys = r.byName[bare];
    if (!keys.contains(key))
        keys << key;
}

[[noreturn]] void procedureError(const QString& text)
{
    raise(code::StatementFailed, text, QStringLiteral("Fennrow Embedded"));
}

// ---- the sequence family -------------------------------------------------------------------

qint64 scalar(Connection& cn, const QString& sql, const QVariantList& params)
{
    const RecordsetPtr rs = cn.executeBound(sql, params);
    // A statement without a result set and one without rows both count as 0.
    if (!rs->isOpen() || rs->eof())
        return 0;
    return rs->value(0).toLongLong();
}

void ensureCounters(Connection& cn, const QString& db)
{
    // Looked for first: a create of a table that is there still counts as a schema change on
    // the road, which empties the connection's prepared statements of the folder.
    if (scalar(cn,
               QStringLiteral("select count(*) from %1.sqlite_master where type = 'table' and "
                              "name = 'sequence_numbers' collate nocase")
                   .arg(db),
               {}) > 0)
        return;
    // Another connection may have created the table since the look above, hence the "if not
    // exists".
    cn.executeBound(QStringLiteral("create table if not exists %1.sequence_numbers ("
                                   "seq_name varchar(30) COLLATE TSQL_CI NOT NULL PRIMARY KEY, "
                                   "next_value int NOT NULL DEFAULT 1)")
                        .arg(db));
}

// The next number of a counter: handed out once (the caller's transaction holds the write lock).
qint64 takeNumber(Connection& cn, const QString& db, const QString& name)
{
    ensureCounters(cn, db);
    // The primary key makes this a no-op for a counter that exists, so its value is kept; a new
    // one starts at 1.
    cn.executeBound(QStringLiteral("insert or ignore into %1.sequence_numbers (seq_name, next_value) values (?, 1)")
                        .arg(db),
                    {name});
    // "returning" sees the row after the update, so 1 is taken off again: a new counter goes from
    // 1 to 2 and gives 1, the next call gives 2. One statement both reads and advances.
    return scalar(cn,
                  QStringLiteral("update %1.sequence_numbers set next_value = next_value + 1 where seq_name = ? "
                                 "returning next_value - 1")
                      .arg(db),
                  {name});
}

Procedure getSequence(const QString& db)
{
    // The database name is captured by value because the procedure outlives this call.
    return [db](Connection& cn, const ProcedureArguments& args) {
        const qint64 n = takeNumber(cn, db, argumentText(args, 0));
        FieldInfo f;
        f.name = QStringLiteral("SequenceNo");
        f.type = FieldType::VarChar;
        f.definedSize = 20;
        auto rs = Recordset::make({f});
        // The number goes out as text; 20 characters hold any 64-bit value with its sign.
        rs->appendRow({QString::number(n)});
        rs->moveFirst();
        return rs;
    };
}

RecordsetPtr outpdoctorGetSequence(Connection& cn, const ProcedureArguments& args)
{
    const qint64 n = takeNumber(cn, QStringLiteral("outpdoctor"), argumentText(args, 0));
    FieldInfo f;
    f.name = QStringLiteral("Current_No");
    f.type = FieldType::Integer;
    f.definedSize = 4;
    auto rs = Recordset::make({f});
    // Up to 2147483647 the value is an int; a larger number goes out as 64 bits and does not wrap.
    rs->appendRow({n <= INT_MAX ? QVariant(int(n)) : QVariant(qlonglong(n))});
    rs->moveFirst();
    return rs;
}

// The trailing run of digits of a number text: where it starts and its value.
bool trailingNumber(const QString& s, qsizetype* start, qulonglong* value)
{
    // Only ASCII digits count, since isDigit also accepts those of other scripts. "MZ0099" gives
    // start 2 and value 99.
    qsizetype i = s.size();
    while (i > 0 && s[i - 1].isDigit() && s[i - 1].unicode() < 0x80)
        --i;
    if (i == s.size())
        return false;
    bool ok = false;
    *value = s.mid(i).toULongLong(&ok);
    *start = i;
    // False when the digits do not fit 64 bits; value and start have been written by then, so
    // callers use them only on true.
    return ok;
}

// Records the number that follows the one the caller has used, one row for each name and dept. It
// returns no recordset.
RecordsetPtr upAppMaster(Connection& cn, const ProcedureArguments& args)
{
    const QString kind = argumentText(args, 0);
    const QString dept = argumentText(args, 1);
    const QString used = argumentText(args, 2).trimmed();
    qsizetype start = 0;
    qulonglong counter = 0;
    QString next;
    if (trailingNumber(used, &start, &counter)) {
        // The old width is kept with zeros: "MZ0099" has width 4 and gives "MZ0100". The width is
        // a minimum, so "MZ9999" gives "MZ10000".
        const qsizetype width = used.size() - start;
        next = used.left(start) + QString::number(counter + 1).rightJustified(width, u'0');
    } else {
        next = used + QStringLiteral("000001");
    }
    cn.executeBound(QStringLiteral("create table if not exists hiscomm.App_Master ("
                                   "name varchar(20) COLLATE TSQL_CI NOT NULL, dept varchar(10) COLLATE TSQL_CI NOT "
                                   "NULL, app_no varchar(20) COLLATE TSQL_CI, PRIMARY KEY (name, dept))"));
    const RecordsetPtr rs =
        cn.executeBound(QStringLiteral("select app_no from hiscomm.App_Master where name = ? and dept = ?"), {kind, dept});
    if (rs->eof()) {
        cn.executeBound(QStringLiteral("insert into hiscomm.App_Master (name, dept, app_no) values (?, ?, ?)"),
                        {kind, dept, next});
        return nullptr;
    }
    // Never back: a stored number of the same form that is already further stays.
    const QString stored = rs->text(u"app_no").trimmed();
    qsizetype s2 = 0;
    qulonglong storedCounter = 0;
    qsizetype s3 = 0;
    qulonglong nextCounter = 0;
    // The two are compared only when the text before the digits is the same. Stored "MZ0500" stays
    // when next is "MZ0100", but is replaced by "GH0001".
    if (trailingNumber(stored, &s2, &storedCounter) && trailingNumber(next, &s3, &nextCounter) &&
        stored.left(s2) == next.left(s3) && storedCounter >= nextCounter)
        return nullptr;
    cn.executeBound(QStringLiteral("update hiscomm.App_Master set app_no = ? where name = ? and dept = ?"),
                    {next, kind, dept});
    return nullptr;
}

// Records the number after the caller's current one, one row for each name and sub, and returns no
// recordset.
RecordsetPtr upSequence(Connection& cn, const ProcedureArguments& args)
{
    const QString name = argumentText(args, 0);
    const QString sub = argumentText(args, 1);
    const QString currentText = argumentText(args, 2).trimmed();
    bool ok = false;
    const qlonglong current = currentText.isEmpty() ? 0 : currentText.toLongLong(&ok);
    // Empty text stands for 0 and leaves ok false, so it is excluded here; other text that is no
    // whole number raises.
    if (!currentText.isEmpty() && !ok)
        procedureError(QStringLiteral("Error converting data type varchar to bigint."));
    qlonglong issued = current + 1;
    // A start from 0 takes its first number from the sub: "24" gives 24000001. An empty sub gives
    // 1, and so does one that makes no number, such as "AB".
    if (current == 0) {
        bool subOk = false;
        const qlonglong first = (sub.trimmed() + QStringLiteral("000001")).toLongLong(&subOk);
        issued = subOk ? first : 1;
    }
    cn.executeBound(QStringLiteral("create table if not exists hiscomm.Sequence_dict ("
                                   "Sequence_Name varchar(30) COLLATE TSQL_CI NOT NULL, sequence_sub varchar(10) "
                                   "COLLATE TSQL_CI NOT NULL, Current_No varchar(20) COLLATE TSQL_CI, "
                                   "PRIMARY KEY (Sequence_Name, sequence_sub))"));
    const RecordsetPtr rs = cn.executeBound(
        QStringLiteral("select Current_No from hiscomm.Sequence_dict where Sequence_Name = ? and sequence_sub = ?"),
        {name, sub});
    if (rs->eof()) {
        cn.executeBound(QStringLiteral("insert into hiscomm.Sequence_dict (Sequence_Name, sequence_sub, Current_No) "
                                       "values (?, ?, ?)"),
                        {name, sub, QString::number(issued)});
        return nullptr;
    }
    bool storedOk = false;
    const qlonglong stored = rs->text(u"Current_No").trimmed().toLongLong(&storedOk);
    // Compared as numbers because the column is text, where "10" would sort before "9". With 5
    // stored and a current of 3, issued is 4 and the 5 stays; stored text that is no number is
    // overwritten.
    if (storedOk && stored >= issued)
        return nullptr;
    cn.executeBound(QStringLiteral("update hiscomm.Sequence_dict set Current_No = ? where Sequence_Name = ? and "
                                   "sequence_sub = ?"),
                    {QString::number(issued), name, sub});
    return nullptr;
}

// Get_Sequence exists in three databases, so its bare name is ambiguous and needs a database,
// given or current. The two hiscomm names are found from any current database unless another
// registration shares them.
void registerBuiltins(Registry& r)
{
    add(r, QStringLiteral("phamstorenew.Get_Sequence"), getSequence(QStringLiteral("phamstorenew")));
    add(r, QStringLiteral("outpadm.Get_Sequence"), getSequence(QStringLiteral("outpadm")));
    add(r, QStringLiteral("outpdoctor.get_sequence"), outpdoctorGetSequence);
    add(r, QStringLiteral("hiscomm.Up_AppMaster"), upAppMaster);
    add(r, QStringLiteral("hiscomm.Up_Sequence"), upSequence);
}

}  // namespace

void registerProcedure(const QString& name, Procedure procedure, ProcedureAccess access)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    add(r, name, std::move(procedure), access);
}

void registerStatementForm(const QString& head, StatementForm form)
{
    Forms& f = forms();
    std::lock_guard lock(f.mutex);
    // A head registered again has its form replaced in place and keeps its rank in the search.
    const auto at = std::find_if(f.byHead.begin(), f.byHead.end(), [&](const auto& h) { return h.first == head; });
    if (at != f.byHead.end())
        at->second = std::move(form);
    else
        f.byHead.emplace_back(head, std::move(form));
    f.any = true;
}

StatementForm findStatementForm(QStringView text)
{
    Forms& f = forms();
    if (!f.any.load(std::memory_order_relaxed))
        return {};
    std::lock_guard lock(f.mutex);
    // The first registered head that fits wins, not the longest, so a longer head must be
    // registered before a shorter one that it begins with. The comparison heeds case and leading
    // spaces.
    for (const auto& [head, form] : f.byHead)
        if (text.startsWith(head))
            return form;
    return {};
}

// Tries the most specific key first. A result whose run is empty means not found.
RegisteredProcedure lookupProcedure(const QString& database, const QString& name, const QString& currentDatabase)
{
    Registry& r = registry();
    const QString bare = name.toLower();
    std::lock_guard lock(r.mutex);
    const auto find = [&](const QString& key) -> RegisteredProcedure {
        auto it = r.byKey.constFind(key);
        return it == r.byKey.cend() ? RegisteredProcedure() : it.value();
    };
    if (!database.isEmpty()) {
        // With a database given, only its own procedure or one registered without a database will
        // do; one of another database is never taken.
        if (RegisteredProcedure p = find(database.toLower() + u'.' + bare); p.run)
            return p;
        return find(bare);
    }
    if (!currentDatabase.isEmpty())
        if (RegisteredProcedure p = find(currentDatabase.toLower() + u'.' + bare); p.run)
            return p;
    if (RegisteredProcedure p = find(bare); p.run)
        return p;
    // The last resort is a procedure of some other database, taken only when a single key has this
    // bare name.
    const QStringList keys = r.byName.value(bare);
    if (keys.size() == 1)
        return find(keys.front());
    return {};
}

Procedure findProcedure(const QString& database, const QString& name, const QString& currentDatabase)
{
    return lookupProcedure(database, name, currentDatabase).run;
}

QString argumentText(const ProcedureArguments& args, int index)
{
    // A missing argument reads the same as a null one, as empty text, so procedures need not check
    // how many they were given.
    if (index < 0 || index >= args.size())
        return {};
    const QVariant& v = args[index].value;
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

}  // namespace platform::data
