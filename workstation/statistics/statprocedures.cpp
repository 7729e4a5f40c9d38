#include "workstation/statistics/statprocedures.h"

#include "platform/data/procedures.h"

#include <mutex>

using namespace platform::data;

namespace statistics {
namespace {

// "?1 = '' or x = ?1": an empty argument adds no condition.
RecordsetPtr deptDoctorTotals(Connection& cn, const ProcedureArguments& args)
{
    return cn.executeBound(
        QStringLiteral(
            "select d.dept_name as deptname, a.order_doctor as doctor, a.class_on_reckoning as Class, "
            "sum(a.costs * a.repetition) as Costs, sum(a.charges * a.repetition) as Charges "
            "from outpbill.outp_charge_detail a join outpbill.OUTP_RCPT_MASTER b on a.rcpt_no = b.Rcpt_No "
            "left join hiscomm.dept_dict d on d.dept_code = a.order_dept "
            "where b.State_Flag <> 1 and a.visit_date between ?1 and ?2 "
            "and (?3 = '' or a.order_dept = ?3) and (?4 = '' or a.order_doctor = ?4) "
            "group by a.order_dept, d.dept_name, a.order_doctor, a.class_on_reckoning "
            "order by a.order_dept, a.order_doctor, a.class_on_reckoning"),
        {argumentText(args, 0), argumentText(args, 1), argumentText(args, 2), argumentText(args, 3)});
}

RecordsetPtr queryCharge(Connection& cn, const ProcedureArguments& args)
{
    return cn.executeBound(
        QStringLiteral(
            "select b.Rcpt_No as Rcpt_No, b.name as Name, b.inentity as Inentity, b.charge_type as charge_type, "
            "b.visit_date as visit_date, b.total_costs as Total_Costs, b.total_charges as total_charges, "
            "(select a.order_doctor from outpbill.outp_charge_detail a where a.rcpt_no = b.Rcpt_No "
            " and (?3 = '' or a.order_dept = ?3) and (?4 = '' or a.order_doctor = ?4) "
            " order by a.rcpt_sno limit 1) as order_doctor, "
            "cast(b.State_Flag as text) as State_flag "
            "from outpbill.OUTP_RCPT_MASTER b "
            "where (?1 = '' or b.visit_date >= ?1) and (?2 = '' or b.visit_date <= ?2) "
            "and (?5 = '' or b.name = ?5) and (?6 = '' or b.name_phonetic = ?6) and (?7 = '' or b.Rcpt_No = ?7) "
            "and exists (select 1 from outpbill.outp_charge_detail a where a.rcpt_no = b.Rcpt_No "
            " and (?3 = '' or a.order_dept = ?3) and (?4 = '' or a.order_doctor = ?4)) "
            "order by b.visit_date, b.Rcpt_No"),
        {argumentText(args, 0), argumentText(args, 1), argumentText(args, 2), argumentText(args, 3), argumentText(args, 4),
         argumentText(args, 5), argumentText(args, 6)});
}

}  // namespace

void RegisterStatisticsProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerProcedure(QStringLiteral("outpdoctor.up_OutpDeDoOrderTotalnew"), deptDoctorTotals);
        registerProcedure(QStringLiteral("outpdoctor.up_QueryCharge"), queryCharge);
    });
}

}  // namespace statistics
