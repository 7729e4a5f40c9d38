#include "workstation/statistics/statprocedures.h"

#include "platform/data/literals.h"
#include "platform/data/procedures.h"
#include "workstation/statistics/statisticssql.h"

#include <algorithm>
#include <exception>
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
BoundQuery totalsStatement(const QStringList& a, bool probe)
{
    BoundQuery q;
    q.values = {a.value(0), a.value(1)};
    QString where = probe ? QStringLiteral(
                                "where coalesce(tsql_lookup('select Rcpt_No, ifnull(State_Flag <> 1, 0) from "
                                "outpbill.OUTP_RCPT_MASTER', a.rcpt_no, 0), (select ifnull(b.State_Flag <> 1, 0) "
                                "from outpbill.OUTP_RCPT_MASTER b where b.Rcpt_No = a.rcpt_no), 0) ")
                          : QStringLiteral("where b.State_Flag <> 1 ");
    where += QStringLiteral("and a.visit_date between ? and ? ");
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

// A probe form reads a whole table once (all receipts, or all lines of the department) where
// the plain one searches it per row tested, so it is taken only when the rows tested are many
// for the rows it reads: more lines than receipts (a month's lines take the join), or no more
// lines of the department than eight per receipt tested (a line read into the probe's table
// costs about a tenth of a receipt's search of its lines).
RecordsetPtr deptDoctorTotals(Connection& cn, const ProcedureArguments& args)
{
    const QStringList a = texts(args, 4);
    const qint64 receipts = cn.executeBound(u"select count(*) from outpbill.OUTP_RCPT_MASTER")->value(0).toLongLong();
    QString from = QStringLiteral("from outpbill.outp_charge_detail a where a.visit_date between ? and ?");
    QVariantList values = {a.value(0), a.value(1)};
    addLineConditions(a, &from, &values);
    const qint64 enough = receipts + 1;
    return run(cn, rowsUpTo(cn, from, values, enough) >= enough ? DeptDoctorTotalsRunQuery(a) : DeptDoctorTotalsQuery(a));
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

}  // namespace

namespace {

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

// Each text run on a connection of its own to the folder, side by side; the first error is
// raised after all have ended.
std::vector<RecordsetPtr> runSideBySide(const QString& folder, const QStringList& texts)
{
    std::vector<RecordsetPtr> results(std::size_t(texts.size()));
    std::vector<std::exception_ptr> errors(results.size());
    auto read = [&](std::size_t i) {
        try {
            Connection cn;
            cn.openFolder(folder);
            results[i] = cn.execute(texts[qsizetype(i)]);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < results.size(); ++i)
        threads.emplace_back(read, i);
    read(0);
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
    return results;
}

// Below this many prescriptions the ranges' own costs outweigh what reading side by side saves.
constexpr qint64 kFewPrescriptions = 5000;

}  // namespace

RecordsetPtr IncomeRows(const QString& folder, const QString& startText, const QString& endText)
{
    Connection cn;
    cn.openFolder(folder);
    // the departments in the statement's order with their prescriptions, to cut ranges of
    // about equal work
    const RecordsetPtr depts = cn.executeBound(
        u"select a.order_dept, count(*) from outpdoctor.presc_master a where a.visit_date between ? and ? "
        u"group by a.order_dept order by a.order_dept",
        {startText, endText});
    QVariantList names;
    std::vector<qint64> counts;
    qint64 total = 0;
    for (; !depts->eof(); depts->moveNext()) {
        names << depts->value(0);
        counts.push_back(depts->value(1).toLongLong());
        total += counts.back();
    }
    const int ranges = int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 4));
    const bool nullFirst = !names.isEmpty() && names.front().isNull();
    QStringList conditions;
    if (total >= kFewPrescriptions && ranges > 1 && names.size() - (nullFirst ? 1 : 0) > 1) {
        if (nullFirst)
            conditions << QStringLiteral(" and a.order_dept is null");
        // the bounds: the department that begins each range after the first
        QStringList bounds;
        const qint64 named = total - (nullFirst ? counts.front() : 0);
        qint64 done = 0;
        for (qsizetype i = nullFirst ? 1 : 0; i + 1 < names.size(); ++i) {
            done += counts[std::size_t(i)];
            if (done * ranges >= named * (bounds.size() + 1))
                bounds << names[i + 1].toString();
        }
        for (qsizetype i = 0; i <= bounds.size(); ++i) {
            QString c;
            if (i > 0)
                c += QStringLiteral(" and a.order_dept >= '") + doubledQuotes(bounds[i - 1]) + u'\'';
            if (i < bounds.size())
                c += QStringLiteral(" and a.order_dept < '") + doubledQuotes(bounds[i]) + u'\'';
            conditions << c;
        }
    }
    if (conditions.size() < 2)
        return cn.execute(StatisticsSql::incomeText(startText, endText, {}));
    QStringList texts;
    for (const QString& c : conditions)
        texts << StatisticsSql::incomeText(startText, endText, c);
    return joinedRows(runSideBySide(folder, texts));
}

void RegisterStatisticsProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerProcedure(QStringLiteral("outpdoctor.up_OutpDeDoOrderTotalnew"), deptDoctorTotals,
                          ProcedureAccess::Reads);
        registerProcedure(QStringLiteral("outpdoctor.up_QueryCharge"), queryCharge, ProcedureAccess::Reads);
    });
}

}  // namespace statistics
