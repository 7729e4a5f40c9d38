// A disconnected recordset: all rows in memory, a cursor over them, fields by name (without
// regard to case; the first of duplicate names) or by position.
//
// Values: Null is automation::null() (never the empty text); text is QString, integers are
// int (qlonglong for 64-bit columns), real numbers double, BLOBs QByteArray, and date
// columns give QDateTime when their text reads as a date (the text itself otherwise).
//
// It is an automation object (late-bound members EOF, BOF, RecordCount, AbsolutePosition,
// State, EditMode, Filter, Sort, MoveFirst, MoveNext, MovePrevious, MoveLast, Move, Fields,
// Collect, AddNew, Update, CancelUpdate, Close; a Field has Name, Type, DefinedSize,
// ActualSize, Value, GetChunk, AppendChunk) and has the plain C++ API below.
//
// Writing back: a recordset read by a select from one table keeps a link to its connection
// while that connection stays open; Update then writes the edited or added row to that table
// (keyed by the table's primary key when the result holds it, else by every original value).
// Without the link, edits stay in memory.
#pragma once
#include "platform/automation/object.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::data {

namespace detail {
class Backend;
}

// Field types, numbered as the automation data types callers compare against.
enum class FieldType : int {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Boolean = 11,
    TinyInt = 17,
    BigInt = 20,
    Guid = 72,
    Binary = 128,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DateTime = 135,  // adDBTimeStamp
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    VarBinary = 204,
    LongVarBinary = 205,
};

struct FieldInfo {
    QString name;
    FieldType type = FieldType::VarWChar;
    qint64 definedSize = 0;
    // Decimal fields (Numeric, Currency): digits and places; values read are rounded to the
    // places. -1: not a decimal field, or unknown.
    int precision = -1;
    int numericScale = -1;
    // Where the column comes from (for writing back); empty for an expression.
    QString database;  // the attached schema ("hiscomm"), or the catalogue name on ODBC
    QString table;
    QString column;
};

// The type and size a declared column type gives ("varchar(20)", "int", "datetime",
// "numeric real(12,2)" ...: the first word names the type, the size comes last).
FieldInfo fieldTypeFromDeclaration(QStringView declaredType);

class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;

namespace detail {
// The fields of a recordset, shared with the statement they came from (each run of a kept
// statement gives the same fields) and copied only when one of them is changed.
class SharedFields {
public:
    SharedFields() = default;
    explicit SharedFields(std::shared_ptr<const std::vector<FieldInfo>> fields) : fields_(std::move(fields)) {}
    std::size_t size() const { return fields_ ? fields_->size() : 0; }
    bool empty() const { return size() == 0; }
    const FieldInfo& operator[](std::size_t i) const { return (*fields_)[i]; }
    const std::vector<FieldInfo>& all() const;
    FieldInfo& edit(std::size_t i);  // the field of a copy of its own when the fields are shared
    void clear() { fields_.reset(); }

private:
    std::shared_ptr<const std::vector<FieldInfo>> fields_;
};
}  // namespace detail

class Recordset : public automation::Object {
public:
    enum class State { Closed = 0, Open = 1 };
    enum class EditMode { None = 0, Edit = 1, Add = 2 };
    static constexpr qsizetype PositionUnknown = -1, PositionBof = -2, PositionEof = -3;

    // A filter condition of the C++ API: Equal compares like the text collation (letter case
    // and trailing blanks ignored for text, numbers by value); Contains is a literal substring
    // test without regard to case (no character of the value is a wildcard).
    struct Condition {
        enum class Op { Equal, NotEqual, Contains };
        QString field;
        Op op = Op::Equal;
        QVariant value;
    };

    Recordset();  // closed
    ~Recordset() override;

    static const automation::ClassInfo& info();
    const automation::ClassInfo& classInfo() const override { return info(); }

    // ---- making one ----------------------------------------------------------------------
    static RecordsetPtr closed();
    // An open recordset with these fields and no rows; add rows with appendRow.
    static RecordsetPtr make(std::vector<FieldInfo> fields);
    void appendRow(QVariantList values);  // missing values are Null
    // Fast building (the roads): fields, then values row by row in column order.
    void openWith(std::vector<FieldInfo> fields);
    void openWith(std::shared_ptr<const std::vector<FieldInfo>> fields);  // shared, not copied
    void reserveRows(qsizetype rows);
    void appendValue(QVariant value);
    // A text value given as UTF-8: kept as its bytes and decoded when read, so that a
    // recordset whose texts are never read (or read once, as text) builds no string per cell.
    void appendText(const char* utf8, qsizetype bytes);
    // The bytes of the texts and BLOBs expected (a reserve, like reserveRows).
    void reserveTextBytes(qsizetype bytes);
    // Fast building by rows (the embedded road): a new row of Null cells, each then given as
    // the engine gives it before the next row is made. A cell is kept so, its bytes in one
    // buffer of the recordset, and made a value only when it is read.
    void appendNullRow()
    {
        row_ = qsizetype(kinds_.size());
        kinds_.resize(kinds_.size() + fields_.size());
        slots_.resize(kinds_.size());
    }
    void setBool(int col, bool v) { setCell(col, CellKind::Bool, quint64(v)); }
    void setInt(int col, int v) { setCell(col, CellKind::Int, quint64(qint64(v))); }
    void setLongLong(int col, qint64 v) { setCell(col, CellKind::LongLong, quint64(v)); }
    void setDouble(int col, double v)
    {
        kinds_[std::size_t(row_ + col)] = CellKind::Double;
        setDoubleOf(row_ + col, v);
    }
    void setText(int col, const char* utf8, qsizetype bytes) { setBytes(row_ + col, CellKind::Text, utf8, bytes); }
    void setBlob(int col, const char* data, qsizetype bytes) { setBytes(row_ + col, CellKind::Blob, data, bytes); }
    qsizetype textBytes() const { return qsizetype(bytes_.size()); }
    void finishRows();  // after the last appendValue: counts the rows, moves to the first
    void inferTypes();  // fields of type Empty take type and size from their values
    void attach(const std::shared_ptr<detail::Backend>& backend);  // link for writing back
    // Keeps an owner (the connection a connected recordset stays on) alive as long as the
    // recordset lives.
    void keepAlive(std::shared_ptr<void> owner) { owner_ = std::move(owner); }
    // Active connection to none: later updates stay in memory.
    void disconnect();
    bool isConnected() const;

    // ---- state and cursor ----------------------------------------------------------------
    State state() const { return open_ ? State::Open : State::Closed; }
    bool isOpen() const { return open_; }
    void close();

    bool eof() const;
    bool bof() const;
    qsizetype recordCount() const;  // rows the filter lets through
    // 1-based position in the filtered, sorted rows; PositionBof / PositionEof / PositionUnknown.
    qsizetype absolutePosition() const;
    void setAbsolutePosition(qsizetype position);
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    void move(qsizetype rows);

    // ---- fields --------------------------------------------------------------------------
    int fieldCount() const
    {
        if (!open_)
            requireOpen();  // raises
        return int(fields_.size());
    }
    const FieldInfo& field(int index) const;
    int fieldIndex(QStringView name) const;  // -1 when there is none
    // Value of the current row; raises NoCurrentRecord at BOF/EOF, ItemNotFound for a bad name.
    QVariant value(int index) const;
    QVariant value(QStringView name) const;
    // The value as value(index) gives it, moved out of the current row, whose field is left
    // Empty: for a reader that reads each value once and drops the recordset after.
    QVariant takeValue(int index);
    // The same for a reader that keeps texts: true when the value takeValue gives is a text (a
    // date field's never counts as one here), which goes into `into` (an undecoded one decoded
    // into into's own room when into is unshared and has room enough), the cell left Empty;
    // false for any other value, and nothing changes.
    bool takeText(int index, QString& into);
    // The value as text: Null gives the empty text, dates "yyyy-MM-dd HH:mm:ss".
    QString text(QStringView name) const;
    QString text(int index) const;
    bool isNull(QStringView name) const;
    // Changes a field of the current row (starts editing it unless it is being added).
    void setValue(int index, const QVariant& value);
    void setValue(QStringView name, const QVariant& value);

    // BLOB access of the current row: size in bytes (text: characters), the next piece of at
    // most `length` bytes after the previous GetChunk of the field (restarting on another row
    // or field), and appending to the field (the first AppendChunk of an edit replaces it).
    qint64 actualSize(int index) const;
    QByteArray getChunk(int index, qint64 length);
    void appendChunk(int index, const QByteArray& data);

    // ---- editing -------------------------------------------------------------------------
    EditMode editMode() const { return editMode_; }
    void addNew();        // a new row of Nulls, made current
    void update();        // writes the edited or added row (see the top of this header)
    void cancelUpdate();  // drops the edit or the added row

    // ---- filter and sort -----------------------------------------------------------------
    // Text form: "field op value [and|or ...]" with =, <>, <, >, <=, >=, like ('*' or '%' at
    // either end), values quoted ('' inside), numbers, #date# or null. Empty: no filter.
    void setFilter(const QString& filter);
    void setFilter(const std::vector<Condition>& conditions);  // all must hold
    QString filter() const { return filterText_; }
    // "field [asc|desc], ..."; empty: the order as read.
    void setSort(const QString& sort);
    QString sort() const { return sortText_; }

    // ---- automation members --------------------------------------------------------------
    bool EOF_() { return eof(); }
    bool BOF_() { return bof(); }
    int RecordCount() { return int(recordCount()); }
    int AbsolutePositionGet() { return int(absolutePosition()); }
    void AbsolutePositionPut(int p) { setAbsolutePosition(p); }
    int StateGet() { return int(state()); }
    int EditModeGet() { return int(editMode_); }
    QVariant FilterGet() { return filterText_; }
    void FilterPut(const QVariant& f);
    QString SortGet() { return sortText_; }
    void SortPut(const QString& s) { setSort(s); }
    void MoveFirst() { moveFirst(); }
    void MoveNext() { moveNext(); }
    void MovePrevious() { movePrevious(); }
    void MoveLast() { moveLast(); }
    void Move(int n) { move(n); }
    automation::ObjectPtr Fields(const QVariant& index);
    QVariant CollectGet(const QVariant& index) { return value(indexOf(index)); }
    void CollectPut(const QVariant& index, const QVariant& v) { setValue(indexOf(index), v); }
    void AddNew() { addNew(); }
    void Update() { update(); }
    void CancelUpdate() { cancelUpdate(); }
    void Close() { close(); }

    int indexOf(const QVariant& index) const;  // by position or name; raises ItemNotFound

private:
    void requireOpen() const;
    void requireCurrent() const;
    qsizetype rowAt(qsizetype viewPos) const { return identity_ ? viewPos : view_[std::size_t(viewPos)]; }
    qsizetype viewSize() const { return identity_ ? rows_ : qsizetype(view_.size()); }
    void rebuildView();
    void leaveRow();  // implicit update and chunk reset before moving

    // How a cell is kept: as the engine gave it (a number in its slot, a text's or a BLOB's
    // bytes in bytes_ at the offset and length of its slot), or as a variant (held_[slot]).
    // A cell is Null until given; Empty once its value is taken.
    enum class CellKind : quint8 { Null, Empty, Bool, Int, LongLong, Double, Text, Blob, Held };
    qsizetype cellAt(qsizetype row, int col) const { return row * qsizetype(fields_.size()) + col; }
    void setCell(int col, CellKind kind, quint64 slot)
    {
        kinds_[std::size_t(row_ + col)] = kind;
        slots_[std::size_t(row_ + col)] = slot;
    }
    void setBytes(qsizetype k, CellKind kind, const char* data, qsizetype bytes);
    QByteArrayView bytesOf(qsizetype k) const
    {
        const quint64 slot = slots_[std::size_t(k)];
        const qsizetype length = qsizetype(slot & 0xffffffffu);
        return length == 0 ? QByteArrayView("", 0) : QByteArrayView(bytes_.data() + (slot >> 32), length);
    }
    double doubleOf(qsizetype k) const
    {
        double d = 0;
        std::memcpy(&d, &slots_[std::size_t(k)], sizeof d);
        return d;
    }
    void setDoubleOf(qsizetype k, double d) { std::memcpy(&slots_[std::size_t(k)], &d, sizeof d); }
    qint64 textLength(qsizetype k) const;  // the size of the cell's text, in UTF-16 units
    void pushCell(QVariant value);
    // The value a cell keeps (a date field's text as its text), made when kept as read.
    QVariant stored(qsizetype k) const;
    // The cell held as a variant from now on, for editing it.
    QVariant& hold(qsizetype k);
    // A column's texts and BLOBs held, for the filters and sorts that read them many times.
    void holdBytes(int col);
    // A cell's variant for reading in place: a held cell's own, else made into `spare`.
    const QVariant& peek(qsizetype k, QVariant& spare) const
    {
        if (kinds_[std::size_t(k)] == CellKind::Held)
            return held_[qsizetype(slots_[std::size_t(k)])];
        return spare = stored(k);
    }
    void writeBack();

    bool open_ = false;
    detail::SharedFields fields_;
    // case-folded name -> first position; made at the first look-up a plain case-insensitive
    // match does not answer
    mutable QHash<QString, int> byName_;
    mutable bool byNameMade_ = false;
    // Row by row, a kind and a slot per cell (see CellKind).
    std::vector<CellKind> kinds_;
    std::vector<quint64> slots_;
    std::vector<char> bytes_;
    QList<QVariant> held_;
    qsizetype row_ = 0;  // the first cell of the row being filled
    qsizetype rows_ = 0;
    std::vector<qsizetype> view_;  // filtered, sorted row numbers (when not identity)
    bool identity_ = true;
    qsizetype pos_ = 0;            // in the view; -1 = BOF, viewSize() = EOF

    QString filterText_;
    struct FilterTerm {
        int field = -1;
        int op = 0;
        QVariant value;
    };
    std::vector<std::vector<FilterTerm>> filter_;  // or of ands
    QString sortText_;
    std::vector<std::pair<int, bool>> sort_;      // field, descending

    EditMode editMode_ = EditMode::None;
    std::vector<QVariant> original_;  // the row before the edit
    std::vector<CellKind> originalKinds_;  // its cells as they were kept
    std::vector<quint64> originalSlots_;
    qsizetype heldBefore_ = 0;  // held_'s size before the edit or the added row
    std::vector<bool> changed_;
    int chunkField_ = -1;
    qint64 chunkOffset_ = 0;
    int appendField_ = -1;
    QByteArray appendBytes_;  // the bytes appended so far to a text field

    std::weak_ptr<detail::Backend> backend_;
    std::shared_ptr<void> owner_;
};

}  // namespace platform::data
