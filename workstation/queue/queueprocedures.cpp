/*
 * Answers the seen-visits procedure for the embedded database by turning its six positional
 * arguments into one bound select. The registered handler collects the arguments as texts,
 * SeenVisitsQuery builds the statement, and the handler runs it on the caller's connection.
 */
#include "workstation/queue/queueprocedures.h"

#include "platform/data/procedures.h"

#include <mutex>

using namespace platform::data;

namespace Queue {

namespace {
// Stored dates carry no fraction: the bounds are compared to the second.
QString toSecond(const QString& bound) { return bound.left(19); }
}  // namespace

// Each condition adds its placeholder and its value in the same step, because values bind by
// position. Missing arguments read as empty text and add no condition, except the two date bounds,
// which are always bound.
BoundQuery SeenVisitsQuery(const QStringList& a)
{
    BoundQuery q;
    QString where = QStringLiteral("where c.visit_date >= ? and c.visit_date <= ?");
    // Cutting to 19 characters turns "2024-05-01 23:59:59.997" into "2024-05-01 23:59:59", the
    // form the stored dates have.
    q.values = {toSecond(a.value(0)), toSecond(a.value(1))};
    if (!a.value(2).isEmpty()) {
        where += QStringLiteral(" and m.dept_code = ?");
        q.values << a.value(2);
    }
    if (!a.value(3).isEmpty()) {
        where += QStringLiteral(" and m.Doctor = ?");
        q.values << a.value(3);
    }
    if (a.value(4).trimmed() == u"1")
        where += QStringLiteral(" and m.ZYFlag = 1");
    if (!a.value(5).isEmpty()) {
        where += QStringLiteral(" and c.name = ?");
        q.values << a.value(5);
    }
    q.sql = QStringLiteral(
                "select c.visit_date as visited_Date, c.name as patient_name, m.fbrq as visit_date, "
                "m.diagnosis as Diagnosis, m.dispose as Dispose, c.Regist_NO as Regist_NO, "
                "m.Patient_ID as patient_id, m.mr_id as mr_id, m.Doctor as Doctor, "
                "cast(m.ZYFlag as text) as zyflag, m.fzbz as fzbz, m.xy as xy "
                "from outpdoctor.outp_med_rec m join outpadm.clinic_master c on c.Regist_NO = m.regist_no ") +
            where + QStringLiteral(" order by c.visit_date, c.Regist_NO");
    return q;
}

namespace {

RecordsetPtr seenVisits(Connection& cn, const ProcedureArguments& args)
{
    QStringList a;
    // Six matches the positions SeenVisitsQuery reads; a new argument has to be added in both
    // places.
    for (int i = 0; i < 6; ++i)
        a << argumentText(args, i);
    const BoundQuery q = SeenVisitsQuery(a);
    return cn.executeBound(q.sql, q.values);
}

}  // namespace

void RegisterQueueProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerProcedure(QStringLiteral("outpdoctor.up_QryDoctorJzJl"), seenVisits, ProcedureAccess::Reads);
    });
}

}  // namespace Queue
