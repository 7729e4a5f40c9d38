// Editing the current row: values, appended pieces, a new row, and ending an edit.
#include "platform/data/recordset_p.h"

#include "platform/data/textcompare.h"

namespace platform::data {
using namespace detail;

// The first change to a row starts its edit: the row's values, kinds and slots are copied aside so
// that cancelUpdate() can put them back. In Add mode nothing is copied, since cancelling drops the
// whole row. Both checks run before the copy, so a bad index raises with no edit begun.
void Recordset::setValue(int index, const QVariant& v)
{
    requireCurrent();
    field(index);
    const qsizetype row = rowAt(pos_);
    if (editMode_ == EditMode::None) {
        const std::size_t n = fields_.size();
        const qsizetype first = cellAt(row, 0);
        original_.clear();
        for (std::size_t i = 0; i < n; ++i)
            original_.push_back(stored(first + qsizetype(i)));
        originalKinds_.assign(kinds_.begin() + first, kinds_.begin() + first + qsizetype(n));
        originalSlots_.assign(slots_.begin() + first, slots_.begin() + first + qsizetype(n));
        // The length of held_ before this edit; cancelUpdate() cuts the list back to it.
        heldBefore_ = held_.size();
        changed_.assign(n, false);
        editMode_ = EditMode::Edit;
    }
    // From here on this name hides the member function stored() that the loop above calls.
    QVariant stored = v;
    if (!v.isValid() || automation::isMissing(v))
        stored = nullValue();
    else if (v.typeId() == QMetaType::QDateTime)
        stored = detail::dateTimeText(v.toDateTime());
    hold(cellAt(row, index)) = stored;
    changed_[std::size_t(index)] = true;
}

void Recordset::setValue(QStringView name, const QVariant& v)
{
    const int i = fieldIndex(name);
    if (i < 0) {
        requireOpen();
        fail(code::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                "requested name or ordinal."));
    }
    setValue(i, v);
}

void Recordset::appendChunk(int index, const QByteArray& data)
{
    requireCurrent();
    const FieldInfo& f = field(index);
    const qsizetype row = rowAt(pos_);
    QVariant v;
    const qsizetype k = cellAt(row, index);
    if (appendField_ == index && editMode_ != EditMode::None && kinds_[std::size_t(k)] == CellKind::Held &&
        held_[qsizetype(slots_[std::size_t(k)])].typeId() == QMetaType::QByteArray) {
        // Appended in place (the edit has begun, so the original is kept apart): a BLOB
        // written in many pieces is not copied again at each piece.
        QVariant& c = held_[qsizetype(slots_[std::size_t(k)])];
        // The variant is cleared before append(): while both share the array, Qt would copy it
        // whole to append.
        QByteArray bytes = c.toByteArray();
        c.clear();
        bytes.append(data);
        c = QVariant(std::move(bytes));
        changed_[std::size_t(index)] = true;
        return;
    }
    if (isBinaryType(f.type) || f.type == FieldType::Empty) {
        v = QVariant(data);
    } else {
        // Text: the pieces are decoded together, so a character split between two pieces
        // stays whole.
        if (appendField_ == index)
            appendBytes_ += data;
        else
            appendBytes_ = data;
        // With "é" sent as C3 and then A9, the second call decodes both bytes together and
        // replaces the text of the first.
        v = QVariant(QString::fromUtf8(appendBytes_));
    }
    setValue(index, v);
    appendField_ = index;
}

void Recordset::addNew()
{
    requireOpen();
    leaveRow();
    // A row's cells lie side by side: with 3 fields and 2 rows kinds_ grows from 6 to 9, so
    // cancelUpdate() can drop the new row by cutting 3 off the end.
    kinds_.resize(kinds_.size() + fields_.size(), CellKind::Null);
    slots_.resize(kinds_.size());
    heldBefore_ = held_.size();
    ++rows_;
    // The new row comes last in the view, whatever the filter and sort say.
    if (!identity_)
        view_.push_back(rows_ - 1);
    pos_ = viewSize() - 1;
    changed_.assign(fields_.size(), false);
    original_.clear();
    editMode_ = EditMode::Add;
}

void Recordset::cancelUpdate()
{
    requireOpen();
    // the cells held since the edit began are the row's, which are now kept as they were
    if (editMode_ == EditMode::Add) {
        kinds_.resize(kinds_.size() - fields_.size());
        slots_.resize(kinds_.size());
        held_.resize(heldBefore_);
        --rows_;
        if (!identity_)
            view_.pop_back();
        // One past the last row, so no row is current.
        pos_ = viewSize();
    } else if (editMode_ == EditMode::Edit) {
        const qsizetype first = cellAt(rowAt(pos_), 0);
        // Kind and slot alone do not bring back a cell that was held before the edit, as its value
        // may have been overwritten in its slot; original_ has that value.
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            kinds_[std::size_t(first) + i] = originalKinds_[i];
            slots_[std::size_t(first) + i] = originalSlots_[i];
            if (originalKinds_[i] == CellKind::Held)
                held_[qsizetype(originalSlots_[i])] = original_[i];
        }
        held_.resize(heldBefore_);
    }
    editMode_ = EditMode::None;
    appendField_ = -1;
}

void Recordset::update()
{
    requireOpen();
    if (editMode_ == EditMode::None)
        return;
    // The edit is still open during writeBack(), so if that raises, the edit stays pending with
    // its original values. With the backend gone the change stays in memory.
    if (!backend_.expired())
        writeBack();
    editMode_ = EditMode::None;
    original_.clear();
    appendField_ = -1;
}

}  // namespace platform::data
