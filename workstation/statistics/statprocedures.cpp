#include "workstation/statistics/statprocedures.h"

#include "platform/data/dialect/dialect.h"
#include "platform/data/literals.h"
#include "platform/data/procedures.h"
#include "workstation/statistics/statisticssql.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace platform::data;

namespace statistics {

namespace {

// Conditions only for the arguments given, so the planner can use the indexes on them. The
// receipt's test: a join, or the receipt's state by a hash probe (tsql_lookup: the receipts
// read once per run, keyed as the join compares them; Null for a number that is not a text,
// which the join's own search then decides) instead of a search of the receipt index per line.
BoundQuery totalsStatement(const QStringList& a, bool probe, const QString& range = {})
{
    BoundQuery q;
    q.values = {a.value(0), a.value(1)};
    QString where = probe ? QStringLiteral(
                                "where coalesce(tsql_lookup('select Rcpt_No, ifnull(State_Flag <> 1, 0) from "
                                "outpbill.OUTP_RCPT_MASTER', a.rcpt_no, 0), (select ifnull(b.State_Flag <> 1, 0) "
                                "from outpbill.OUTP_RCPT_MASTER b where b.Rcpt_No = a.rcpt_no), 0) ")
                          : QStringLiteral("where b.State_Flag <> 1 ");
    where += QStringLiteral("and a.visit_date between ? and ?") + range + u' ';
    if (!a.value(2).isEmpty()) {
        where += QStringLiteral("and a.order_dept = ? ");
        q.values << a.value(2);
    }
    if (!a.value(3).isEmpty()) {
        where += QStringLiteral("and a.order_doctor = ? ");
        q.values << a.value(3);
    }
    // Grouped in the order of the totals index, so that no line is sorted; the department's
    // name is looked up per group.
    q.sql = QStringLiteral(
                "select (select d.dept_name from hiscomm.dept_dict d where d.dept_code = a.order_dept) as deptname, "
                "a.order_doctor as doctor, a.class_on_reckoning as Class, "
                "sum(a.costs * a.repetition) as Costs, sum(a.charges * a.repetition) as Charges "
                "from outpbill.outp_charge_detail a ") +
            (probe ? QString() : QStringLiteral("join outpbill.OUTP_RCPT_MASTER b on a.rcpt_no = b.Rcpt_No ")) + where +
            QStringLiteral("group by a.order_dept, a.order_doctor, a.class_on_reckoning "
                           "order by a.order_dept, a.order_doctor, a.class_on_reckoning");
    return q;
}

// The rows of the parts one after another; a field whose type the parts' rows gave otherwise
// (an expression's type comes from its values) takes it from all the rows, as one result would.
RecordsetPtr joinedRows(const std::vector<RecordsetPtr>& parts)
{
    const Recordset& first = *parts.front();
    std::vector<FieldInfo> fields;
    bool infer = false;
    for (int f = 0; f < first.fieldCount(); ++f) {
        FieldInfo info = first.field(f);
        for (const RecordsetPtr& part : parts)
            if (part->field(f).type != info.type || part->field(f).definedSize != info.definedSize) {
                info.type = FieldType::Empty;
                info.definedSize = 0;
                infer = true;
            }
        fields.push_back(std::move(info));
    }
    RecordsetPtr out = Recordset::make(std::move(fields));
    for (const RecordsetPtr& part : parts)
        for (; !part->eof(); part->moveNext()) {
            QVariantList row;
            for (int f = 0; f < part->fieldCount(); ++f)
                row << part->value(f);
            out->appendRow(std::move(row));
        }
    if (infer)
        out->inferTypes();
    out->moveFirst();
    return out;
}

// Each part read by `read` on a connection of its own to the folder, side by side, all as of
// one moment: each connection first takes its read of every file `pin` reads, and none reads
// its part before all hold theirs (a writer cannot commit past a read held, so all see the
// same committed data). A writer already waiting to commit keeps a later read from starting
// while it waits for the earlier ones: the reads are then given up (each waits a second at
// most) and there are no parts (empty). The first error is raised after all have ended.
std::vector<RecordsetPtr> runSideBySide(const QString& folder, qsizetype parts, const QString& pin,
                                        const std::function<RecordsetPtr(Connection&, qsizetype)>& read)
{
    std::vector<RecordsetPtr> results(std::size_t(parts), nullptr);
    std::vector<std::exception_ptr> errors(results.size());
    std::atomic<bool> pinned = true;
    std::barrier all(parts);
    auto one = [&](std::size_t i) {
        Connection cn;
        bool begun = false;
        try {
            cn.openFolder(folder);
            cn.setCommandTimeout(1);
            cn.execute(u"begin transaction");
            begun = true;
            cn.executeBound(pin);
        } catch (...) {
            // no read of one moment (a writer waiting to commit, or a file that would not open):
            // the caller reads the statement whole, which meets any lasting fault itself
            pinned = false;
        }
        all.arrive_and_wait();
        try {
            if (pinned) {
                cn.setCommandTimeout(0);
                results[i] = read(cn, qsizetype(i));
            }
        } catch (...) {
            errors[i] = std::current_exception();  // raised once all have ended
        }
        if (begun)
            try {
                cn.execute(u"commit transaction");
            } catch (...) {
                if (!errors[i])  // the read's own error goes first; raised once all have ended
                    errors[i] = std::current_exception();
            }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < results.size(); ++i)
        threads.emplace_back(one, i);
    one(0);
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
    if (!pinned)
        return {};
    return results;
}

// Below this many rows a range's own costs outweigh what reading side by side saves.
constexpr qint64 kFewRanged = 5000;

// Ranges of the departments (order_dept) of a table, in their order (without regard to case
// and trailing blanks, as the statements group and order them; Null first): each range's
// condition on a.order_dept, the bounds as literals. The departments are found by a search of
// the department's index each, and shared out about evenly; none when there is one.
QStringList departmentRanges(Connection& cn, const QString& table)
{
    const RecordsetPtr depts = cn.executeBound(
        QStringLiteral("with recursive d(dept) as (select min(order_dept) from %1 union all "
                       "select (select min(order_dept) from %1 where order_dept > d.dept) from d "
                       "where d.dept is not null) select dept from d where dept is not null")
            .arg(table));
    QStringList names;
    for (; !depts->eof(); depts->moveNext())
        names << depts->value(0).toString();
    const qsizetype ranges =
        std::min<qsizetype>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 4), names.size());
    QStringList conditions;
    if (ranges < 2)
        return conditions;
    // the bounds: the department that begins each range after the first
    QStringList bounds;
    for (qsizetype r = 1; r < ranges; ++r)
        bounds << QStringLiteral("'") + doubledQuotes(names[r * names.size() / ranges]) + u'\'';
    // the first range takes the rows without a department as well, by a test that leaves the
    // plan as the whole statement's (a search of Null beside it would have a plan of its own)
    const bool nulls =
        cn.executeBound(QStringLiteral("select exists (select 1 from %1 where order_dept is null)").arg(table))
            ->value(0)
            .toBool();
    conditions << (nulls ? QStringLiteral(" and case when a.order_dept >= %1 then 0 else 1 end = 1")
                         : QStringLiteral(" and a.order_dept < %1"))
                      .arg(bounds.front());
    for (qsizetype i = 1; i <= bounds.size(); ++i)
        conditions << QStringLiteral(" and a.order_dept >= ") + bounds[i - 1] +
                          (i < bounds.size() ? QStringLiteral(" and a.order_dept < ") + bounds[i] : QString());
    return conditions;
}

// The steps of a statement's plan without the terms each search uses: the tables in their
// order with the index or scan of each, and what is sorted.
QStringList planSteps(Connection& cn, const BoundQuery& q)
{
    static const QRegularExpression terms(QStringLiteral("^(SEARCH|SCAN) | \\(.*\\)$"));
    QStringList steps;
    for (RecordsetPtr rs = cn.executeBound(QStringLiteral("explain query plan ") + q.sql, q.values); !rs->eof();
         rs->moveNext())
        steps << rs->value(3).toString().remove(terms);
    return steps;
}

// The steps of the whole statement's plan when they read each group's rows in one run of an
// index or table (the groups not sorted); none otherwise.
QStringList groupsInOrder(Connection& cn, const BoundQuery& whole)
{
    const QStringList steps = planSteps(cn, whole);
    return steps.contains(QStringLiteral("USE TEMP B-TREE FOR GROUP BY")) ? QStringList() : steps;
}

// The ranges' rows joined in order, each range read by `read` on a connection of its own where
// its statement's plan has the whole statement's steps: a group's rows come in the same order,
// so its sums and the values of its grouped columns are the same; all as of one moment (`pin`
// reads every file the statements read). Null when a plan has not, or the moment was not had.
RecordsetPtr rowsByRanges(const QString& folder, const QString& pin, const QStringList& steps,
                          const std::vector<BoundQuery>& plans,
                          const std::function<RecordsetPtr(Connection&, qsizetype)>& read)
{
    const std::vector<RecordsetPtr> parts =
        runSideBySide(folder, qsizetype(plans.size()), pin, [&](Connection& c, qsizetype i) -> RecordsetPtr {
            return planSteps(c, plans[std::size_t(i)]) == steps ? read(c, i) : nullptr;
        });
    if (parts.empty() || std::find(parts.begin(), parts.end(), nullptr) != parts.end())
        return nullptr;
    return joinedRows(parts);
}

}  // namespace

BoundQuery DeptDoctorTotalsQuery(const QStringList& a) { return totalsStatement(a, false); }
BoundQuery DeptDoctorTotalsRunQuery(const QStringList& a) { return totalsStatement(a, true); }

namespace {

// The lines' conditions for the department and doctor given (arguments 2 and 3).
void addLineConditions(const QStringList& a, QString* sql, QVariantList* values)
{
    for (const auto& [index, condition] : {std::pair{2, u" and a.order_dept = ?"}, std::pair{3, u" and a.order_doctor = ?"}})
        if (!a.value(index).isEmpty()) {
            *sql += QString::fromUtf16(condition);
            *values << a.value(index);
        }
}

// The receipt's test by a hash probe (probe), where the receipts are many and the lines of the
// department (and doctor) few: those lines' receipt numbers read once per run (tsql_lookup,
// keyed as the subquery compares them; Null for a number that is not a text, which the
// subquery then decides), instead of a search of the lines per receipt.
BoundQuery receiptsStatement(const QStringList& a, bool probe)
{
    BoundQuery q;
    // the line conditions, used twice: the first such line's doctor and the receipt's test
    QString lines;
    QVariantList lineValues;
    addLineConditions(a, &lines, &lineValues);
    QString where = QStringLiteral("where 1 = 1");
    QVariantList whereValues;
    const struct {
        int index;
        const char16_t* condition;
    } receipt[] = {{0, u" and b.visit_date >= ?"}, {1, u" and b.visit_date <= ?"}, {4, u" and b.name = ?"},
                   {5, u" and b.name_phonetic = ?"}, {6, u" and b.Rcpt_No = ?"}};
    for (const auto& r : receipt)
        if (!a.value(r.index).isEmpty()) {
            where += QString::fromUtf16(r.condition);
            whereValues << a.value(r.index);
        }
    q.sql = QStringLiteral(
                "select b.Rcpt_No as Rcpt_No, b.name as Name, b.inentity as Inentity, b.charge_type as charge_type, "
                "b.visit_date as visit_date, b.total_costs as Total_Costs, b.total_charges as total_charges, "
                "(select a.order_doctor from outpbill.outp_charge_detail a where a.rcpt_no = b.Rcpt_No") +
            lines +
            QStringLiteral(" order by a.rcpt_sno limit 1) as order_doctor, "
                           "cast(b.State_Flag as text) as State_flag "
                           "from outpbill.OUTP_RCPT_MASTER b ") +
            where + QStringLiteral(" and ");
    q.values = lineValues + whereValues;
    probe = probe && !lines.isEmpty();
    if (probe) {
        q.sql += QStringLiteral("coalesce(tsql_lookup('select a.rcpt_no, 1 from outpbill.outp_charge_detail a where 1 = 1") +
                 lines + QStringLiteral("', b.Rcpt_No, 0") + QStringLiteral(", ?").repeated(int(lineValues.size())) +
                 QStringLiteral("), ");
        q.values += lineValues;
    }
    q.sql += QStringLiteral("exists (select 1 from outpbill.outp_charge_detail a where a.rcpt_no = b.Rcpt_No") + lines +
             QStringLiteral(")") + (probe ? QStringLiteral(")") : QString()) +
             QStringLiteral(" order by b.visit_date, b.Rcpt_No");
    q.values += lineValues;
    return q;
}

}  // namespace

BoundQuery QueryChargeQuery(const QStringList& a) { return receiptsStatement(a, false); }
// A receipt's name, pinyin or number leaves few receipts to test: then each is searched.
BoundQuery QueryChargeRunQuery(const QStringList& a)
{
    return receiptsStatement(a, a.value(4).isEmpty() && a.value(5).isEmpty() && a.value(6).isEmpty());
}

namespace {

QStringList texts(const ProcedureArguments& args, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << argumentText(args, i);
    return out;
}

RecordsetPtr run(Connection& cn, const BoundQuery& q) { return cn.executeBound(q.sql, q.values); }

// The rows of `from` (a from clause with its conditions), counted up to most.
qint64 rowsUpTo(Connection& cn, const QString& from, QVariantList values, qint64 most)
{
    values << most;
    return cn.executeBound(QStringLiteral("select count(*) from (select 1 ") + from + QStringLiteral(" limit ?)"), values)
        ->value(0)
        .toLongLong();
}

// Every department's totals of a period by department ranges side by side, each on a
// connection of its own beside cn, which reads nothing meanwhile (it would hold a lock that a
// writer waits on while they wait for the writer), each range in the form (probe) the whole
// period's lines choose. Null when the departments are too few to cut or a range's plan is not
// the whole statement's.
RecordsetPtr totalsByRanges(Connection& cn, Connection& own, const QString& folder, const QStringList& a, bool probe)
{
    const QStringList ranges = departmentRanges(own, QStringLiteral("outpbill.outp_charge_detail"));
    // the whole statement's plan on cn: the ranges give the rows it gives there
    const QStringList steps = ranges.isEmpty() ? QStringList() : groupsInOrder(cn, totalsStatement(a, probe));
    if (steps.isEmpty())
        return nullptr;
    std::vector<BoundQuery> parts;
    for (const QString& range : ranges)
        parts.push_back(totalsStatement(a, probe, range));
    // the files the statements read: the lines, the receipts and the departments' names
    const QString pin = QStringLiteral(
        "select (select 1 from outpbill.outp_charge_detail limit 1), (select 1 from outpbill.OUTP_RCPT_MASTER limit 1), "
        "(select 1 from hiscomm.dept_dict limit 1)");
    return rowsByRanges(folder, pin, steps, parts,
                        [&](Connection& c, qsizetype i) { return run(c, parts[std::size_t(i)]); });
}

// The folder of cn's file of a database; empty when it has none (a database in memory).
QString folderOf(Connection& cn, const QString& database)
{
    const RecordsetPtr file = cn.executeBound(u"select file from pragma_database_list where name = ?", {database});
    return file->eof() || file->value(0).toString().isEmpty() ? QString()
                                                              : QFileInfo(file->value(0).toString()).absolutePath();
}

// A probe form reads a whole table once (all receipts, or all lines of the department) where
// the plain one searches it per row tested, so it is taken only when the rows tested are many
// for the rows it reads: more lines than receipts (a month's lines take the join), or no more
// lines of the department than eight per receipt tested (a line read into the probe's table
// costs about a tenth of a receipt's search of its lines).
RecordsetPtr deptDoctorTotals(Connection& cn, const ProcedureArguments& args)
{
    const QStringList a = texts(args, 4);
    // Every department's totals may be read by ranges (not within the caller's transaction,
    // whose writes they would not see); the lines are then counted on a connection of their
    // own, as cn reads nothing before the ranges.
    const QString folder =
        a.value(2).isEmpty() && a.value(3).isEmpty() && cn.readsAlone() ? folderOf(cn, QStringLiteral("outpbill")) : QString();
    Connection own;
    if (!folder.isEmpty())
        own.openFolder(folder);
    Connection& counting = folder.isEmpty() ? cn : own;
    const qint64 receipts =
        counting.executeBound(u"select count(*) from outpbill.OUTP_RCPT_MASTER")->value(0).toLongLong();
    QString from = QStringLiteral("from outpbill.outp_charge_detail a where a.visit_date between ? and ?");
    QVariantList values = {a.value(0), a.value(1)};
    addLineConditions(a, &from, &values);
    // counted as far as the choices need: the probe for more lines than receipts, the ranges
    // for a period of many lines
    const qint64 lines =
        rowsUpTo(counting, from, values, folder.isEmpty() ? receipts + 1 : std::max(receipts + 1, kFewRanged));
    const bool probe = lines >= receipts + 1;
    if (!folder.isEmpty() && lines >= kFewRanged)
        if (RecordsetPtr rs = totalsByRanges(cn, own, folder, a, probe))
            return rs;
    return run(cn, totalsStatement(a, probe));
}

RecordsetPtr queryCharge(Connection& cn, const ProcedureArguments& args)
{
    const QStringList a = texts(args, 7);
    const bool lineConditions = !a.value(2).isEmpty() || !a.value(3).isEmpty();
    if (!lineConditions || !a.value(4).isEmpty() || !a.value(5).isEmpty() || !a.value(6).isEmpty())
        return run(cn, QueryChargeQuery(a));  // what QueryChargeRunQuery gives then
    QString from = QStringLiteral("from outpbill.OUTP_RCPT_MASTER b where 1 = 1");
    QVariantList values;
    if (!a.value(0).isEmpty()) {
        from += QStringLiteral(" and b.visit_date >= ?");
        values << a.value(0);
    }
    if (!a.value(1).isEmpty()) {
        from += QStringLiteral(" and b.visit_date <= ?");
        values << a.value(1);
    }
    const qint64 receipts = rowsUpTo(cn, from, values, std::numeric_limits<qint64>::max());
    from = QStringLiteral("from outpbill.outp_charge_detail a where 1 = 1");
    values.clear();
    addLineConditions(a, &from, &values);
    const qint64 most = 8 * receipts;
    return run(cn, rowsUpTo(cn, from, values, most + 1) <= most ? QueryChargeRunQuery(a) : QueryChargeQuery(a));
}

// The income statement's text of every department (no scope condition) in three parts: before
// its start, between its start and end, after its end.
struct IncomeParts {
    QString head, middle, tail;
};
const IncomeParts& incomeParts()
{
    static const IncomeParts parts = [] {
        const QString text = StatisticsSql::incomeText(QStringLiteral("\x01"), QStringLiteral("\x02"), QString());
        const qsizetype start = text.indexOf(u'\x01'), end = text.indexOf(u'\x02');
        return IncomeParts{text.left(start), text.mid(start + 1, end - start - 1), text.mid(end + 1)};
    }();
    return parts;
}

// The income of every department read by department ranges side by side (the statement gives
// each department's rows from its run of the workload index); null, for the text to run as it
// stands, when the text is not that statement, the period has few prescriptions, the
// departments are too few to cut or a range's plan is not the whole statement's.
RecordsetPtr incomeByRanges(Connection& cn, QStringView text)
{
    const IncomeParts& parts = incomeParts();
    if (!text.startsWith(parts.head) || !text.endsWith(parts.tail))
        return nullptr;
    const QStringView period = text.sliced(parts.head.size(), text.size() - parts.head.size() - parts.tail.size());
    const qsizetype at = period.indexOf(parts.middle);
    if (at < 0)
        return nullptr;
    const QString start = period.left(at).toString(), end = period.sliced(at + parts.middle.size()).toString();
    if (start.contains(u'\'') || end.contains(u'\''))
        return nullptr;
    const QString folder = folderOf(cn, QStringLiteral("outpdoctor"));
    if (folder.isEmpty())
        return nullptr;
    Connection own;
    own.openFolder(folder);
    if (rowsUpTo(own, QStringLiteral("from outpdoctor.presc_master a where a.visit_date between ? and ?"),
                 {start + u' ', end}, kFewRanged) < kFewRanged)
        return nullptr;
    const QStringList ranges = departmentRanges(own, QStringLiteral("outpdoctor.presc_master"));
    const QString whole = text.toString();
    const QStringList steps = ranges.isEmpty() ? QStringList() : groupsInOrder(cn, {dialect::rewrite(whole), {}});
    if (steps.isEmpty())
        return nullptr;
    QStringList texts;
    std::vector<BoundQuery> plans;
    for (const QString& range : ranges) {
        texts << StatisticsSql::incomeText(start, end, range);
        plans.push_back({dialect::rewrite(texts.back()), {}});
    }
    // the file the statement reads: the prescriptions and their lines
    const QString pin = QStringLiteral("select (select 1 from outpdoctor.presc_master limit 1)");
    return rowsByRanges(folder, pin, steps, plans,
                        [&](Connection& c, qsizetype i) { return c.execute(texts[i]); });
}

}  // namespace

void RegisterStatisticsProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerStatementForm(incomeParts().head, incomeByRanges);
        registerProcedure(QStringLiteral("outpdoctor.up_OutpDeDoOrderTotalnew"), deptDoctorTotals,
                          ProcedureAccess::Reads);
        registerProcedure(QStringLiteral("outpdoctor.up_QueryCharge"), queryCharge, ProcedureAccess::Reads);
    });
}

}  // namespace statistics
