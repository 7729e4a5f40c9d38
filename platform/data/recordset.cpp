// Making, filling and closing a recordset; its automation class.
#include "platform/data/recordset_p.h"

#include "platform/data/backend.h"
#include "platform/data/sqlfunctions.h"

#include <cmath>
#include <cstring>

namespace platform::data {
using namespace detail;

namespace {
// True when d rounded to the places is d itself: a whole number of units of the places divides
// back to d (as roundToPlaces finds the shortest form of such a value). Zero is left to
// roundToPlaces, which gives +0.
bool keepsPlaces(double d, int places)
{
    // Multiplying by one of these scales undoes the places: 1.25 at 2 places gives 125 units, and
    // 125 / 100 is 1.25 again, so nothing is to round. 1.005 gives 100 units, which divide back to
    // 1.0, so it still needs rounding.
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
    // The table ends at 4 places, and below 9.0e10 even the scale 10000 keeps the units under
    // 2^53, where a double holds each whole number exactly. The negated comparison also turns NaN
    // away. Values refused here go through the full rounding.
    if (places < 0 || places > 4 || d == 0 || !(std::fabs(d) < 9.0e10))
        return false;
    const double units = std::nearbyint(d * kScale[places]);
    return units / kScale[places] == d;
}
}  // namespace

namespace detail {

// The empty vector is static so that the reference returned stays valid when there are no fields,
// as after clear().
const std::vector<FieldInfo>& SharedFields::all() const
{
    static const std::vector<FieldInfo> none;
    return fields_ ? *fields_ : none;
}

// Needs fields to be present and i in range; neither is checked.
FieldInfo& SharedFields::edit(std::size_t i)
{
    // Other holders, such as the statement the fields came from, must not see the change, so a
    // shared vector is copied first. A sole holder changes its own in place, and later edits then
    // copy nothing.
    if (fields_.use_count() > 1)
        fields_ = std::make_shared<const std::vector<FieldInfo>>(*fields_);
    return const_cast<FieldInfo&>((*fields_)[i]);
}

}  // namespace detail

// ---- Recordset -----------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

// Built once, at the first call, and shared by all recordsets. The names given here are the ones
// late-bound callers use, each bound to a wrapper of the header that converts to automation types.
const automation::ClassInfo& Recordset::info()
{
    static const automation::ClassInfo ci =
        automation::ClassBuilder<Recordset>(QStringLiteral("Fennrow.Recordset"),
                                            "{5A0F3C65-8E2B-4D17-9C44-2B7E91D0A6F3}",
                                            "{5A0F3C66-8E2B-4D17-9C44-2B7E91D0A6F3}")
            .getter("EOF", &Recordset::EOF_)
            .getter("BOF", &Recordset::BOF_)
            .getter("RecordCount", &Recordset::RecordCount)
            .getter("AbsolutePosition", &Recordset::AbsolutePositionGet)
            .setter("AbsolutePosition", &Recordset::AbsolutePositionPut)
            .getter("State", &Recordset::StateGet)
            .getter("EditMode", &Recordset::EditModeGet)
            .getter("Filter", &Recordset::FilterGet)
            .setter("Filter", &Recordset::FilterPut)
            .getter("Sort", &Recordset::SortGet)
            .setter("Sort", &Recordset::SortPut)
            .method("MoveFirst", &Recordset::MoveFirst)
            .method("MoveNext", &Recordset::MoveNext)
            .method("MovePrevious", &Recordset::MovePrevious)
            .method("MoveLast", &Recordset::MoveLast)
            .method("Move", &Recordset::Move, {"NumRecords"})
            .getter("Fields", &Recordset::Fields, {automation::optional("Index")})
            .getter("Collect", &Recordset::CollectGet, {"Index"})
            .setter("Collect", &Recordset::CollectPut, {"Index", "Value"})
            .method("AddNew", &Recordset::AddNew)
            .method("Update", &Recordset::Update)
            .method("CancelUpdate", &Recordset::CancelUpdate)
            .method("Close", &Recordset::Close)
            .build();
    return ci;
}

RecordsetPtr Recordset::closed() { return std::make_shared<Recordset>(); }

// finishRows on no cells leaves zero rows with the cursor at 0, which is EOF. The first appendRow
// makes that position a row, so it becomes current without a move.
RecordsetPtr Recordset::make(std::vector<FieldInfo> fields)
{
    auto rs = std::make_shared<Recordset>();
    rs->openWith(std::move(fields));
    rs->finishRows();
    return rs;
}

void Recordset::openWith(std::vector<FieldInfo> fields)
{
    openWith(std::make_shared<const std::vector<FieldInfo>>(std::move(fields)));
}

// Puts cells, cursor, edit mode, filter and sort back to their start, so an object can be filled
// again. row_ needs no reset: appendNullRow takes it from the size of kinds_ before a setter uses
// it.
void Recordset::openWith(std::shared_ptr<const std::vector<FieldInfo>> fields)
{
    fields_ = SharedFields(std::move(fields));
    byName_.clear();
    byNameMade_ = false;
    kinds_.clear();
    slots_.clear();
    bytes_.clear();
    held_.clear();
    rows_ = 0;
    open_ = true;
    identity_ = true;
    view_.clear();
    pos_ = 0;
    editMode_ = EditMode::None;
    filter_.clear();
    filterText_.clear();
    sort_.clear();
    sortText_.clear();
}

// Call it after openWith: the room is rows times fields, so without fields it reserves nothing.
void Recordset::reserveRows(qsizetype rows)
{
    kinds_.reserve(std::size_t(rows) * fields_.size());
    slots_.reserve(std::size_t(rows) * fields_.size());
}

void Recordset::reserveTextBytes(qsizetype bytes) { bytes_.reserve(std::size_t(bytes)); }

// Each path pushes one kind and one slot, since a cell is found by the same index in both vectors.
// Null needs no variant; any other value goes to held_, and its slot is the index there.
void Recordset::pushCell(QVariant value)
{
    if (value.typeId() == QMetaType::Nullptr) {
        kinds_.push_back(CellKind::Null);
        slots_.push_back(0);
        return;
    }
    kinds_.push_back(CellKind::Held);
    slots_.push_back(quint64(held_.size()));
    held_.push_back(std::move(value));
}

void Recordset::appendValue(QVariant value) { pushCell(std::move(value)); }

void Recordset::appendText(const char* utf8, qsizetype bytes)
{
    // The cell has to exist before setBytes can fill it, so it is made as Null first.
    kinds_.push_back(CellKind::Null);
    slots_.push_back(0);
    setBytes(qsizetype(kinds_.size()) - 1, CellKind::Text, utf8, bytes);
}

void Recordset::setBytes(qsizetype k, CellKind kind, const char* data, qsizetype bytes)
{
    const qsizetype at = qsizetype(bytes_.size());
    // A slot has 32 bits for the offset and 32 for the length. A negative length is left to Qt,
    // which then counts up to the terminating zero.
    if (bytes < 0 || at + bytes > qsizetype(UINT32_MAX)) {  // beyond the slots' reach: held
        kinds_[std::size_t(k)] = CellKind::Held;
        slots_[std::size_t(k)] = quint64(held_.size());
        held_.push_back(kind == CellKind::Text ? QVariant(QString::fromUtf8(data, bytes))
                                               : QVariant(QByteArray(data, bytes)));
        return;
    }
    bytes_.insert(bytes_.end(), data, data + bytes);
    kinds_[std::size_t(k)] = kind;
    // Offset in the high half, length in the low: 5 bytes placed at offset 10 give
    // 0x0000000A00000005, which bytesOf takes apart again.
    slots_[std::size_t(k)] = (quint64(at) << 32) | quint64(bytes);
}

// Makes a new value on each call for cells not held, decoding texts from UTF-8 each time; hold is
// what keeps the result.
QVariant Recordset::stored(qsizetype k) const
{
    switch (kinds_[std::size_t(k)]) {
    case CellKind::Null: return nullValue();
    case CellKind::Empty: return {};
    case CellKind::Bool: return QVariant(slots_[std::size_t(k)] != 0);
    // setInt widened the number with its sign, so narrowing gives it back: -1 is stored as all one
    // bits and returns as -1.
    case CellKind::Int: return QVariant(int(qint64(slots_[std::size_t(k)])));
    case CellKind::LongLong: return QVariant(qlonglong(slots_[std::size_t(k)]));
    case CellKind::Double: return QVariant(doubleOf(k));
    case CellKind::Text: {
        const QByteArrayView utf8 = bytesOf(k);
        return QVariant(QString::fromUtf8(utf8.data(), utf8.size()));
    }
    case CellKind::Blob: {
        const QByteArrayView b = bytesOf(k);
        // the engine gives a BLOB of no bytes as no pointer: the null byte array
        return QVariant(b.isEmpty() ? QByteArray() : QByteArray(b.data(), b.size()));
    }
    case CellKind::Held: break;
    }
    return held_[qsizetype(slots_[std::size_t(k)])];
}

// The reference points into held_, so it is good only until another value is added there. The
// cell's former bytes stay in bytes_, unused, because other slots hold offsets past them.
QVariant& Recordset::hold(qsizetype k)
{
    if (kinds_[std::size_t(k)] != CellKind::Held) {
        // The value is made before the kind changes, because stored() chooses by the kind and
        // reads the old slot.
        QVariant v = stored(k);
        kinds_[std::size_t(k)] = CellKind::Held;
        slots_[std::size_t(k)] = quint64(held_.size());
        held_.push_back(std::move(v));
    }
    return held_[qsizetype(slots_[std::size_t(k)])];
}

// Numbers are left as they are, since making a variant of one decodes nothing. Rows are counted by
// rows_, so finishRows must have run.
void Recordset::holdBytes(int col)
{
    for (qsizetype r = 0; r < rows_; ++r) {
        const qsizetype k = cellAt(r, col);
        if (kinds_[std::size_t(k)] == CellKind::Text || kinds_[std::size_t(k)] == CellKind::Blob)
            hold(k);
    }
}

void Recordset::finishRows()
{
    // 12 cells over 4 fields make 3 rows. Without fields the count is 0, which also avoids
    // dividing by zero.
    rows_ = fields_.empty() ? 0 : qsizetype(kinds_.size()) / qsizetype(fields_.size());
    pos_ = 0;
    // A decimal field holds its places exactly: money 4, numeric(p,s) s.
    for (int f = 0; f < int(fields_.size()); ++f) {
        const FieldInfo& info = fields_[std::size_t(f)];
        // A field of type Double keeps its value unrounded even when it has a scale.
        if (info.numericScale < 0 || (info.type != FieldType::Numeric && info.type != FieldType::Currency))
            continue;
        for (qsizetype r = 0; r < rows_; ++r) {
            const qsizetype k = cellAt(r, f);
            // A double kept in its slot is rewritten there, without making a variant. keepsPlaces
            // spares the rounding for values that already fit.
            if (kinds_[std::size_t(k)] == CellKind::Double) {
                const double d = doubleOf(k);
                if (!keepsPlaces(d, info.numericScale))
                    setDoubleOf(k, detail::roundToPlaces(d, info.numericScale));
                continue;
            }
            if (kinds_[std::size_t(k)] != CellKind::Held)
                continue;
            // Values given through appendValue are held as variants, so their doubles need the
            // same rounding here.
            QVariant& v = held_[qsizetype(slots_[std::size_t(k)])];
            if (v.typeId() != QMetaType::Double)
                continue;
            const double d = *static_cast<const double*>(v.constData());
            if (keepsPlaces(d, info.numericScale))
                continue;
            v = QVariant(detail::roundToPlaces(d, info.numericScale));
        }
    }
}

// Goes by the values of the rows counted so far, so it belongs after finishRows. Numbers widen as
// they are met: 1, then 5000000000 as a 64-bit value, then 2.5 take the field from Integer to
// BigInt to Double.
void Recordset::inferTypes()
{
    for (int f = 0; f < int(fields_.size()); ++f) {
        // A type that is already known stands, whatever the values are.
        if (fields_[std::size_t(f)].type != FieldType::Empty)
            continue;
        FieldType type = FieldType::Empty;
        qint64 size = 0;
        for (qsizetype r = 0; r < rows_; ++r) {
            const qsizetype k = cellAt(r, f);
            QMetaType::Type id = QMetaType::UnknownType;
            switch (kinds_[std::size_t(k)]) {
            // Goes on to the next row: a cell without a value says nothing about the type.
            case CellKind::Null:
            case CellKind::Empty: continue;
            case CellKind::Bool: id = QMetaType::Bool; break;
            case CellKind::Int: id = QMetaType::Int; break;
            case CellKind::LongLong: id = QMetaType::LongLong; break;
            case CellKind::Double: id = QMetaType::Double; break;
            case CellKind::Blob: id = QMetaType::QByteArray; break;
            case CellKind::Text: id = QMetaType::QString; break;
            case CellKind::Held: {
                const QVariant& v = held_[qsizetype(slots_[std::size_t(k)])];
                if (isNullValue(v))
                    continue;
                id = QMetaType::Type(v.typeId());
                break;
            }
            }
            switch (id) {
            case QMetaType::Int:
                if (type == FieldType::Empty)
                    type = FieldType::Integer, size = 4;
                break;
            case QMetaType::LongLong:
                if (type == FieldType::Empty || type == FieldType::Integer)
                    type = FieldType::BigInt, size = 8;
                break;
            case QMetaType::Double:
                if (type != FieldType::VarWChar)
                    type = FieldType::Double, size = 8;
                break;
            case QMetaType::Bool:
                if (type == FieldType::Empty)
                    type = FieldType::Boolean, size = 2;
                break;
            case QMetaType::QByteArray:
                type = FieldType::LongVarBinary, size = 2147483647;
                break;
            // Texts, and held values of types not listed above, make the field text. The size
            // follows the longest: "ab" and "abcde" give 5.
            default:
                if (type != FieldType::LongVarBinary) {
                    type = FieldType::VarWChar;
                    size = qMax<qint64>(size, textLength(k));
                }
                break;
            }
        }
        // Edited once per field, after its rows are read; the first edit of shared fields copies
        // them all.
        FieldInfo& info = fields_.edit(std::size_t(f));
        // A column with no rows or only Nulls becomes text of size 0.
        info.type = type == FieldType::Empty ? FieldType::VarWChar : type;
        info.definedSize = size;
    }
}

qint64 Recordset::textLength(qsizetype k) const
{
    if (kinds_[std::size_t(k)] == CellKind::Text) {
        const QByteArrayView utf8 = bytesOf(k);
        bool ascii = true;
        for (const char c : utf8)
            ascii = ascii && uchar(c) < 0x80;
        // In pure ASCII a byte is one UTF-16 unit, so the count needs no decoding. "é" has 2 bytes
        // but 1 unit, so such a text is decoded and measured.
        if (ascii)
            return utf8.size();
    }
    return stored(k).toString().size();
}

void Recordset::appendRow(QVariantList values)
{
    requireOpen();
    // Goes by the fields, not the values, so each row gets exactly one cell per field; values
    // beyond the last field are dropped.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        pushCell(qsizetype(i) < values.size() ? std::move(values[qsizetype(i)]) : nullValue());
    // Counted here, so no finishRows is needed after it and the cursor stays where it is.
    ++rows_;
    // With a filter or sort in force the rows are reached through view_, so the new one is added
    // at its end, without being tested or placed in order.
    if (!identity_)
        view_.push_back(rows_ - 1);
}

// Only a weak link: it does not keep the backend alive, and isConnected turns false once its last
// owner lets go.
void Recordset::attach(const std::shared_ptr<detail::Backend>& backend) { backend_ = backend; }
void Recordset::disconnect() { backend_.reset(); }
bool Recordset::isConnected() const { return !backend_.expired(); }

// Raises when already closed. owner_ is left alone, since keepAlive holds it for the recordset's
// whole life, not just while it is open.
void Recordset::close()
{
    requireOpen();
    open_ = false;
    fields_.clear();
    byName_.clear();
    byNameMade_ = false;
    kinds_ = {};  // the cells' room given back
    slots_ = {};
    bytes_ = {};
    held_ = {};
    view_.clear();
    rows_ = 0;
    editMode_ = EditMode::None;
    backend_.reset();
}

void Recordset::requireOpen() const
{
    if (!open_)
        fail(code::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

// The open check comes first: a closed recordset has no rows and would otherwise be reported as
// having no current record.
void Recordset::requireCurrent() const
{
    requireOpen();
    // -1 is BOF and viewSize() is EOF. In an empty view position 0 is already EOF, so it fails
    // here too.
    if (pos_ < 0 || pos_ >= viewSize())
        fail(code::NoCurrentRecord,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                            "operation requires a current record."));
}

}  // namespace platform::data
