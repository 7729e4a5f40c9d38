// The cursor: BOF, EOF, positions and moves over the filtered, sorted rows.
#include "platform/data/recordset_p.h"

namespace platform::data {
using namespace detail;

bool Recordset::eof() const
{
    requireOpen();
    // pos_ counts view rows from 0, with -1 before the first and viewSize() after the last, so 0
    // in an empty view is already EOF.
    return pos_ >= viewSize();
}

bool Recordset::bof() const
{
    requireOpen();
    return pos_ < 0 || viewSize() == 0;
}

qsizetype Recordset::recordCount() const
{
    requireOpen();
    return viewSize();
}

qsizetype Recordset::absolutePosition() const
{
    requireOpen();
    if (viewSize() == 0)
        return PositionUnknown;
    if (pos_ < 0)
        return PositionBof;
    if (pos_ >= viewSize())
        return PositionEof;
    return pos_ + 1;
}

void Recordset::setAbsolutePosition(qsizetype position)
{
    requireOpen();
    if (position < 1 || position > viewSize())
        fail(code::BadArgument, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or "
                                               "are in conflict with one another."));
    // Runs before pos_ changes, because a pending edit belongs to the old position and writeBack()
    // finds its row through pos_.
    leaveRow();
    pos_ = position - 1;
}

void Recordset::leaveRow()
{
    if (editMode_ != EditMode::None)
        update();
    // -1 means no field, so no chunk or append state carries over to the next row.
    chunkField_ = -1;
    chunkOffset_ = 0;
    appendField_ = -1;
}

void Recordset::moveFirst()
{
    requireOpen();
    leaveRow();
    pos_ = 0;
}

void Recordset::moveLast()
{
    requireOpen();
    leaveRow();
    pos_ = viewSize() == 0 ? 0 : viewSize() - 1;
}

void Recordset::moveNext()
{
    requireOpen();
    if (pos_ >= viewSize())
        fail(code::NoCurrentRecord,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                            "operation requires a current record."));
    leaveRow();
    // From the last row this reaches viewSize(), which is EOF, without failing; another call there
    // fails.
    ++pos_;
}

void Recordset::movePrevious()
{
    requireOpen();
    if (pos_ < 0 || viewSize() == 0)
        fail(code::NoCurrentRecord,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                            "operation requires a current record."));
    leaveRow();
    --pos_;
}

void Recordset::move(qsizetype rows)
{
    requireOpen();
    leaveRow();
    // Overshooting stops at BOF or EOF instead of failing: with 5 rows and pos_ 3, move(4) gives
    // 7, bounded to 5 (EOF), and move(-9) gives -6, bounded to -1 (BOF).
    pos_ = qBound<qsizetype>(-1, pos_ + rows, viewSize());
}

}  // namespace platform::data
