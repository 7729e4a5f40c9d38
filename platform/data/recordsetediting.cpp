// Editing the current row: values, appended pieces, a new row, and ending an edit.
#include "platform/data/recordset_p.h"

#include "platform/data/textcompare.h"

namespace platform::data {
using namespace detail;

void Recordset::setValue(int index, const QVariant& v)
{
    requireCurrent();
    field(index);
    const qsizetype row = rowAt(pos_);
    if (editMode_ == EditMode::None) {
        const std::size_t n = fields_.size();
        decodeRow(row);
        original_.assign(values_.begin() + qsizetype(std::size_t(row) * n),
                          values_.begin() + qsizetype(std::size_t(row + 1) * n));
        changed_.assign(n, false);
        editMode_ = EditMode::Edit;
    }
    QVariant stored = v;
    if (!v.isValid() || automation::isMissing(v))
        stored = nullValue();
    else if (v.typeId() == QMetaType::QDateTime)
        stored = detail::dateTimeText(v.toDateTime());
    cell(row, index) = stored;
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
    if (appendField_ == index && editMode_ != EditMode::None && cell(row, index).typeId() == QMetaType::QByteArray) {
        // Appended in place (the edit has begun, so the original is kept apart): a BLOB
        // written in many pieces is not copied again at each piece.
        QVariant& c = cell(row, index);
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
        v = QVariant(QString::fromUtf8(appendBytes_));
    }
    setValue(index, v);
    appendField_ = index;
}

void Recordset::addNew()
{
    requireOpen();
    leaveRow();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        values_.push_back(nullValue());
    ++rows_;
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
    if (editMode_ == EditMode::Add) {
        values_.resize(values_.size() - qsizetype(fields_.size()));
        if (pending_.size() > std::size_t(values_.size()))
            pending_.resize(std::size_t(values_.size()));
        --rows_;
        if (!identity_)
            view_.pop_back();
        pos_ = viewSize();
    } else if (editMode_ == EditMode::Edit) {
        const qsizetype row = rowAt(pos_);
        for (std::size_t i = 0; i < fields_.size(); ++i)
            cell(row, int(i)) = original_[i];
    }
    editMode_ = EditMode::None;
    appendField_ = -1;
}

void Recordset::update()
{
    requireOpen();
    if (editMode_ == EditMode::None)
        return;
    if (!backend_.expired())
        writeBack();
    editMode_ = EditMode::None;
    original_.clear();
    appendField_ = -1;
}

}  // namespace platform::data
