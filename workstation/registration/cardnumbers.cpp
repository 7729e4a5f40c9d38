/*
 * Keeps one table row per card-number prefix, holding the next value to give out, and offers
 * drawing and previewing as two registered procedures. Both end in numberRow, so a preview and the
 * draw after it are formatted alike. Registration runs at start-up and may be asked for again at
 * any time.
 */
#include "workstation/registration/cardnumbers.h"

#include "platform/data/procedures.h"

#include <mutex>

using namespace platform::data;

namespace Registration {
namespace {

// The counter's key in outpadm.sequence_numbers: apart from the names of Get_Sequence.
QString counterOf(const ProcedureArguments& args) { return QStringLiteral("HCard:") + argumentText(args, 0); }

// Pads to at least eight digits: 42 under "99" gives 9900000042. A longer value is not cut, so the
// number then grows.
RecordsetPtr numberRow(const QString& prefix, qint64 value)
{
    FieldInfo f;
    f.name = QStringLiteral("SequenceNo");
    f.type = FieldType::VarChar;
    f.definedSize = 30;
    auto rs = Recordset::make({f});
    rs->appendRow({prefix + QStringLiteral("%1").arg(value, 8, 10, QChar(u'0'))});
    rs->moveFirst();
    return rs;
}

// No row counts as 1, the value a new counter starts with, so the preview for an unused prefix
// matches its first draw.
qint64 valueOf(const RecordsetPtr& rs) { return rs->isOpen() && !rs->eof() ? rs->value(0).toLongLong() : 1; }

RecordsetPtr drawNumber(Connection& cn, const ProcedureArguments& args)
{
    const QString counter = counterOf(args);
    cn.executeBound(QStringLiteral("insert or ignore into outpadm.sequence_numbers (seq_name, next_value) values (?, 1)"),
                    {counter});
    // Increment and read are one statement, so two draws cannot get the same value. A new row goes
    // from 1 to 2 and returns 1.
    const qint64 n = valueOf(cn.executeBound(
        QStringLiteral("update outpadm.sequence_numbers set next_value = next_value + 1 where seq_name = ? "
                       "returning next_value - 1"),
        {counter}));
    return numberRow(argumentText(args, 0), n);
}

RecordsetPtr queryNumber(Connection& cn, const ProcedureArguments& args)
{
    const qint64 n = valueOf(cn.executeBound(
        QStringLiteral("select next_value from outpadm.sequence_numbers where seq_name = ?"), {counterOf(args)}));
    return numberRow(argumentText(args, 0), n);
}

}  // namespace

void RegisterCardNumberProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerProcedure(QStringLiteral("outpadm.Get_SequenceGh"), drawNumber);
        registerProcedure(QStringLiteral("outpadm.Get_SequenceQueryGh"), queryNumber, ProcedureAccess::Reads);
    });
}

namespace {
// At start-up of every program that links the card file.
[[maybe_unused]] const bool registeredAtStart = (RegisterCardNumberProcedures(), true);
}  // namespace

}  // namespace Registration
