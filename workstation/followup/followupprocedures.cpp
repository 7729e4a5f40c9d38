/*
 * Answers the procedure outpdoctor.Up_GetIsNotMb with a query of its own and registers it under
 * that name. Registration runs both at program start and from RegisterForms, and a once flag lets
 * only the first take effect.
 */
#include "workstation/followup/followupprocedures.h"

#include "platform/data/procedures.h"

#include <mutex>

using namespace platform::data;

namespace FollowUp {
namespace {

// The result is '0' when the newest YYRQ among the card's rows with jlzt 0 is today or earlier,
// and '1' when it lies ahead.
RecordsetPtr isDue(Connection& cn, const ProcedureArguments& args)
{
    const QString card = argumentText(args, 0).trimmed();
    const QString disease = argumentText(args, 1).trimmed();
    QString table;
    if (disease == u"高血压")
        table = QStringLiteral("outpdoctor.JB_GXY_SFJL");
    else if (disease == u"糖尿病")
        table = QStringLiteral("outpdoctor.JB_TNB_SFJL");
    // A disease other than these two gives null, as does a card without rows; a comparison with
    // null is not true, so both end in '1'.
    const QString latest =
        table.isEmpty() ? QStringLiteral("null")
                        : QStringLiteral("(select date(max(r.YYRQ)) from %1 r where r.HCard_no = ?1 and r.jlzt = 0)")
                              .arg(table);
    return cn.executeBound(
        QStringLiteral("select case when %1 <= date(getdate()) then '0' else '1' end as result, "
                       "coalesce((select trim(m.ZrDoctor) from member.member_master m where m.cardNo = ?1 "
                       "order by m.rowid limit 1), '') as ZrDoctor")
            .arg(latest),
        {card});
}

}  // namespace

void RegisterFollowUpProcedures();

namespace {
// Its initializer exists only for the call; the comma expression supplies the value to store.
[[maybe_unused]] const bool registeredAtStart = (RegisterFollowUpProcedures(), true);
}  // namespace

void RegisterFollowUpProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerProcedure(QStringLiteral("outpdoctor.Up_GetIsNotMb"), isDue, ProcedureAccess::Reads);
    });
}

}  // namespace FollowUp
