// Fields: types from declarations, look-up by name or position, values and text of the
// current row, BLOB reading, and the automation Field and Fields objects.
#include "platform/data/recordset_p.h"

#include "platform/data/textcompare.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

namespace platform::data {
using namespace detail;
using automation::ObjectPtr;

namespace {

// ---- automation companions: Field and Fields ----------------------------------------------

class FieldObject : public automation::Object {
public:
    // The class description is built at the first call and then shared by all Field objects.
    static const automation::ClassInfo& info()
    {
        static const automation::ClassInfo ci =
            automation::ClassBuilder<FieldObject>(QStringLiteral("Fennrow.Field"),
                                                  "{5A0F3C61-8E2B-4D17-9C44-2B7E91D0A6F3}",
                                                  "{5A0F3C62-8E2B-4D17-9C44-2B7E91D0A6F3}")
                .getter("Name", &FieldObject::Name)
                .getter("Type", &FieldObject::Type)
                .getter("DefinedSize", &FieldObject::DefinedSize)
                .getter("ActualSize", &FieldObject::ActualSize)
                .getter("Value", &FieldObject::ValueGet)
                .setter("Value", &FieldObject::ValuePut)
                .method("GetChunk", &FieldObject::GetChunk, {"Length"})
                .method("AppendChunk", &FieldObject::AppendChunk, {"Data"})
                .build();
        return ci;
    }
    const automation::ClassInfo& classInfo() const override { return info(); }

    // Shared ownership keeps the recordset alive as long as a script holds the field. The object
    // stores a position and no value: each call reads the recordset's current row, so the same
    // object shows new values after a move.
    std::shared_ptr<Recordset> rs;
    int index = 0;

    QString Name() { return rs->field(index).name; }
    int Type() { return int(rs->field(index).type); }
    // Capped because the stored size is 64 bits wide and the property is an int.
    int DefinedSize() { return int(qMin<qint64>(rs->field(index).definedSize, INT_MAX)); }
    int ActualSize() { return int(rs->actualSize(index)); }
    QVariant ValueGet() { return rs->value(index); }
    void ValuePut(const QVariant& v) { rs->setValue(index, v); }
    QVariant GetChunk(int length) { return rs->getChunk(index, length); }
    void AppendChunk(const QVariant& data)
    {
        // Anything but a byte array goes in as the UTF-8 bytes of its text, which appendChunk()
        // decodes again for a text field.
        rs->appendChunk(index, data.typeId() == QMetaType::QByteArray ? data.toByteArray() : data.toString().toUtf8());
    }
};

class FieldsObject : public automation::Object {
public:
    static const automation::ClassInfo& info()
    {
        static const automation::ClassInfo ci =
            automation::ClassBuilder<FieldsObject>(QStringLiteral("Fennrow.Fields"),
                                                   "{5A0F3C63-8E2B-4D17-9C44-2B7E91D0A6F3}",
                                                   "{5A0F3C64-8E2B-4D17-9C44-2B7E91D0A6F3}")
                .getter("Count", &FieldsObject::Count)
                .getter("Item", &FieldsObject::Item, {"Index"})
                .build();
        return ci;
    }
    const automation::ClassInfo& classInfo() const override { return info(); }

    // Held for the same reason as in FieldObject. Item() makes a new Field object at each call
    // through Recordset::Fields(), which also raises for an unknown name or position.
    std::shared_ptr<Recordset> rs;
    int Count() { return rs->fieldCount(); }
    ObjectPtr Item(const QVariant& index) { return rs->Fields(index); }
};

}  // namespace

// ---- texts of values -----------------------------------------------------------------------

QString detail::integerText(qint64 v)
{
    // The longest result is -9223372036854775808: 19 digits and a sign make 20 characters, with no
    // terminator needed. The digits are written from the end backwards, so -42 is stored as 2,
    // then 4, then the sign.
    char16_t digits[20];
    char16_t* const end = digits + std::size(digits);
    char16_t* p = end;
    // Subtracting in unsigned arithmetic gives the magnitude of the smallest qint64 too, where -v
    // would overflow.
    quint64 magnitude = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    // The test comes after the first digit, so that 0 gives "0" and not an empty text.
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (v < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

QString detail::doubleText(double d)
{
    // Below 1e15 a whole number has at most 15 digits and converts to qint64 exactly. Infinity,
    // NaN and larger values go to the general conversion at the end.
    if (std::isfinite(d) && std::fabs(d) < 1e15) {
        // Negative zero is kept out, since an integer would lose its sign.
        if (d == std::trunc(d) && !(d == 0 && std::signbit(d)))
            return integerText(qint64(d));
        // The shortest text that reads back as d, when it has at most 15 significant digits, is
        // what rounding to 15 digits gives: those digits lie further apart than d's neighbours.
        if (std::fabs(d) >= 1e-4) {
            // From 1e-4 up to 1e15 the 'g' format with 15 digits also writes plain decimals, so
            // the fixed form matches it; smaller values would get an exponent there.
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
            if (r.ec == std::errc()) {
                int digits = 0;
                bool leading = true;
                // Counts significant digits, skipping the point and the zeros before the first
                // other digit: 0.05 counts 1, 100.5 counts 4.
                for (const char* p = buf; p < r.ptr; ++p) {
                    if (*p < '0' || *p > '9' || (leading && *p == '0'))
                        continue;
                    leading = false;
                    ++digits;
                }
                // 0.1 + 0.2 reads 0.30000000000000004 in its shortest form, 17 digits, so it goes
                // on to the rounding below and gives 0.3.
                if (digits <= 15)
                    return QString::fromLatin1(buf, r.ptr - buf);
            }
        }
    }
    return QString::number(d, 'g', 15);
}

// ---- field types ---------------------------------------------------------------------------

FieldInfo fieldTypeFromDeclaration(QStringView declared)
{
    // Splits a declaration into type name, size and decimal places, looks the name up in the
    // table, and falls back to searching for parts of words. For "decimal(10,2)" the name is
    // "decimal", the size 10 and the places 2, which gives a Numeric with precision 10, scale 2
    // and a defined size of 19.
    FieldInfo f;
    QString t = declared.trimmed().toString().toLower();
    // -1 means that none was declared. A size that is not a number reads as 0, and both make the
    // table's default apply.
    qint64 size = -1;
    int places = -1;
    const qsizetype paren = t.indexOf(u'(');
    if (paren >= 0) {
        const qsizetype close = t.indexOf(u')', paren);
        const QString inside = t.mid(paren + 1, close - paren - 1);
        const QString first = inside.section(u',', 0, 0).trimmed();
        if (first == u"max")
            size = 2147483647;
        else
            size = first.toLongLong();
        if (inside.contains(u','))
            places = inside.section(u',', 1, 1).trimmed().toInt();
        // Whatever follows the parenthesis is dropped along with it, so "numeric(10,2) real" is
        // looked up as "numeric".
        t = t.left(paren).trimmed();
    }
    // "numeric real": the T-SQL type first, then the word that gives the engine's affinity.
    const QString firstWord = t.section(u' ', 0, 0);
    struct Map {
        const char16_t* name;
        FieldType type;
        qint64 size;
    };
    static const Map maps[] = {
        {u"int", FieldType::Integer, 4},          {u"integer", FieldType::Integer, 4},
        {u"smallint", FieldType::SmallInt, 2},    {u"tinyint", FieldType::TinyInt, 1},
        {u"bigint", FieldType::BigInt, 8},        {u"bit", FieldType::Boolean, 2},
        {u"float", FieldType::Double, 8},         {u"double", FieldType::Double, 8},
        {u"real", FieldType::Single, 4},          {u"money", FieldType::Currency, 8},
        {u"smallmoney", FieldType::Currency, 8},  {u"decimal", FieldType::Numeric, 19},
        {u"numeric", FieldType::Numeric, 19},     {u"datetime", FieldType::DateTime, 16},
        {u"smalldatetime", FieldType::DateTime, 16}, {u"date", FieldType::DateTime, 16},
        {u"varchar", FieldType::VarChar, 8000},   {u"nvarchar", FieldType::VarWChar, 4000},
        {u"char", FieldType::Char, 1},            {u"nchar", FieldType::WChar, 1},
        {u"text", FieldType::LongVarChar, 2147483647}, {u"ntext", FieldType::LongVarWChar, 1073741823},
        {u"image", FieldType::LongVarBinary, 2147483647}, {u"blob", FieldType::LongVarBinary, 2147483647},
        {u"varbinary", FieldType::VarBinary, 8000}, {u"binary", FieldType::Binary, 1},
        {u"uniqueidentifier", FieldType::Guid, 16},
    };
    // The whole text is tried before its first word. "double precision" is not in the table as a
    // whole and is found by "double".
    for (const QString& name : {t, firstWord}) {
        for (const Map& m : maps) {
            if (name != QStringView(m.name))
                continue;
            f.type = m.type;
            // Only these types take their size from the declaration: "varchar(50)" gets 50 and
            // plain "varchar" 8000, while "int(11)" stays at 4.
            const bool sized = m.type == FieldType::VarChar || m.type == FieldType::VarWChar ||
                               m.type == FieldType::Char || m.type == FieldType::WChar ||
                               m.type == FieldType::VarBinary || m.type == FieldType::Binary;
            f.definedSize = sized && size > 0 ? size : m.size;
            if (m.type == FieldType::Numeric) {  // SQL Server's default is (18, 0)
                f.precision = size > 0 ? int(size) : 18;
                f.numericScale = places >= 0 ? places : 0;
            } else if (m.type == FieldType::Currency) {
                // Uses the name that matched, because both money types map to Currency and differ
                // here in precision alone.
                f.precision = name == u"smallmoney" ? 10 : 19;
                f.numericScale = 4;
            }
            return f;
        }
    }
    // SQLite's affinity rules for anything else.
    if (t.contains(u"int"))
        f.type = FieldType::BigInt, f.definedSize = 8;
    else if (t.contains(u"char") || t.contains(u"clob") || t.contains(u"text"))
        f.type = FieldType::VarWChar, f.definedSize = size > 0 ? size : 2147483647;
    else if (t.contains(u"real") || t.contains(u"floa") || t.contains(u"doub"))
        f.type = FieldType::Double, f.definedSize = 8;
    else
        f.type = FieldType::Empty;  // decided by the values
    // The order of the tests above decides mixed names: "int" is looked for first, so "unsigned
    // big int" is a BigInt. "character varying(70)" misses the table and becomes a VarWChar of
    // size 70.
    return f;
}

// Also called for its checks alone, with the result unused. The open check comes first, so a
// closed recordset reports that and not a missing item. The reference points into fields_ and is
// good only until that list changes.
const FieldInfo& Recordset::field(int index) const
{
    requireOpen();
    if (index < 0 || index >= int(fields_.size()))
        fail(code::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                "requested name or ordinal."));
    return fields_[std::size_t(index)];
}

// Gives -1 for an unknown name and does not check that the recordset is open; callers do that when
// the look-up fails. A const method that fills a cache: the folded-name map is made the first time
// the plain pass finds nothing.
int Recordset::fieldIndex(QStringView name) const
{
    // Most look-ups match exactly or differ in ASCII case only.
    for (int i = 0; i < int(fields_.size()); ++i) {
        const QString& n = fields_[std::size_t(i)].name;
        // Comparing the sizes first spares most of the text comparisons.
        if (n.size() == name.size() && n.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // The flag belongs to the current fields_: code that changes the fields must reset it together
    // with the map, or positions of the old fields come back. Where two names fold to the same
    // key, the lower position is kept.
    if (!byNameMade_) {
        byName_.reserve(qsizetype(fields_.size()));
        for (int i = 0; i < int(fields_.size()); ++i)
            if (const QString key = fields_[std::size_t(i)].name.toCaseFolded(); !byName_.contains(key))
                byName_.insert(key, i);
        byNameMade_ = true;
    }
    return byName_.value(name.toString().toCaseFolded(), -1);
}

// A number is a position and anything else a name, so the text "1" looks for a field called 1.
// isNumber() counts Bool as a number, so True means position 1.
int Recordset::indexOf(const QVariant& index) const
{
    requireOpen();
    int i = -1;
    if (isNumber(index))
        i = index.toInt();
    else
        i = fieldIndex(index.toString());
    if (i < 0 || i >= int(fields_.size()))
        fail(code::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                "requested name or ordinal."));
    return i;
}

namespace {
// A date field's value: the date its text reads as, else the value as kept.
QVariant dateValue(QVariant v)
{
    // Text that does not parse as a date is returned unchanged, so a date field can still give a
    // string.
    if (v.typeId() == QMetaType::QString) {
        const QDateTime dt = detail::parseDateTime(*static_cast<const QString*>(v.constData()));
        if (dt.isValid())
            return dt;
    }
    return v;
}
}  // namespace

// The cell stays as it is, unlike in takeValue(). Only date fields are converted on the way out,
// because setValue() keeps dates as text.
QVariant Recordset::value(int index) const
{
    requireCurrent();
    const FieldInfo& f = field(index);
    QVariant v = stored(cellAt(rowAt(pos_), index));
    return isDateType(f.type) ? dateValue(std::move(v)) : v;
}

// For callers that read a cell once: a held value is moved out instead of copied, and the cell is
// left Empty. After that text() gives an empty text and isNull() gives true for it.
QVariant Recordset::takeValue(int index)
{
    requireCurrent();
    const FieldInfo& f = field(index);
    const qsizetype k = cellAt(rowAt(pos_), index);
    QVariant v = kinds_[std::size_t(k)] == CellKind::Held ? std::move(held_[qsizetype(slots_[std::size_t(k)])])
                                                          : stored(k);
    // Needed because the held slot has been moved from and its content must not be read as the
    // cell's value.
    kinds_[std::size_t(k)] = CellKind::Empty;
    return isDateType(f.type) ? dateValue(std::move(v)) : v;
}

// Takes the text without building a QVariant. False means that the cell holds no plain text; cell
// and buffer are then untouched, and the caller can still use takeValue().
bool Recordset::takeText(int index, QString& into)
{
    requireCurrent();
    // Text in a date field has to go through the date conversion, which this short way leaves out.
    if (isDateType(field(index).type))
        return false;
    const qsizetype k = cellAt(rowAt(pos_), index);
    if (kinds_[std::size_t(k)] == CellKind::Text) {
        // Reusing the caller's buffer saves an allocation per cell when one QString serves many
        // rows. It must be unshared, or writing into it would first copy it.
        const QByteArrayView utf8 = bytesOf(k);
        // UTF-8 never gives more UTF-16 units than it has bytes
        if (into.isDetached() && into.capacity() >= utf8.size()) {
            // Sized for the worst case and cut to the length written: "é" is 2 bytes, so 2 units
            // are reserved, 1 is written and 1 cut off.
            into.resize(utf8.size());
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QChar* end = decoder.appendToBuffer(into.data(), utf8);
            into.truncate(end - into.constData());
        } else {
            into = QString::fromUtf8(utf8.data(), utf8.size());
        }
        kinds_[std::size_t(k)] = CellKind::Empty;  // as a value taken leaves it
        return true;
    }
    if (kinds_[std::size_t(k)] != CellKind::Held)
        return false;
    QVariant& v = held_[qsizetype(slots_[std::size_t(k)])];
    if (v.typeId() != QMetaType::QString)
        return false;
    // Moves the string out of the variant; the slot is then emptied and the cell marked, so that
    // nothing reads the moved-from text.
    into = std::move(*static_cast<QString*>(v.data()));
    v = QVariant();
    kinds_[std::size_t(k)] = CellKind::Empty;
    return true;
}

QVariant Recordset::value(QStringView name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        // A closed recordset should report that it is closed, so this check goes before the error
        // about the name.
        requireOpen();
        fail(code::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                "requested name or ordinal."));
    }
    return value(i);
}

QString Recordset::text(QStringView name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        requireOpen();
        fail(code::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                "requested name or ordinal."));
    }
    return text(i);
}

namespace {
// The text of a value as a cell keeps it: Null the empty text, a date field's as a date.
QString textOf(const QVariant& stored, bool date)
{
    // Quick exit for the usual Null; an invalid or otherwise null variant is caught by
    // isNullValue() further down.
    if (stored.typeId() == QMetaType::Nullptr)
        return {};
    // A date field's text first tries the direct conversion. If that declines, dateValue() parses
    // it and dateTimeText() writes it; text that is no date comes out unchanged.
    if (date) {
        QString fast;
        if (stored.typeId() == QMetaType::QString &&
            detail::dateTextFast(*static_cast<const QString*>(stored.constData()), &fast))
            return fast;
    } else {
        // what the variant's own text gives, without copying it
        switch (stored.typeId()) {
        case QMetaType::QString: return *static_cast<const QString*>(stored.constData());
        case QMetaType::Int: return detail::integerText(*static_cast<const int*>(stored.constData()));
        case QMetaType::LongLong: return detail::integerText(*static_cast<const qlonglong*>(stored.constData()));
        case QMetaType::Double: return detail::doubleText(*static_cast<const double*>(stored.constData()));
        default: break;
        }
    }
    const QVariant v = date ? dateValue(stored) : stored;
    if (isNullValue(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: return detail::dateTimeText(v.toDateTime());
    case QMetaType::Double: return detail::doubleText(v.toDouble());
    // A float carries about 7 significant digits; with 15 a value such as 0.1 would show its
    // rounding error.
    case QMetaType::Float: return QString::number(double(v.toFloat()), 'g', 7);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}
}  // namespace

QString Recordset::text(int index) const
{
    // One combined test for the usual case, as this runs for each cell shown. When it fails, the
    // calls below repeat the checks in order.
    if (!open_ || pos_ < 0 || pos_ >= viewSize() || index < 0 || index >= int(fields_.size())) {
        requireCurrent();  // raises the error of the first check that fails
        field(index);
    }
    const bool date = isDateType(fields_[std::size_t(index)].type);
    const qsizetype k = cellAt(rowAt(pos_), index);
    // What the slot means depends on the kind: the value itself for Bool, Int and LongLong, an
    // index into held_ for Held.
    const quint64 slot = slots_[std::size_t(k)];
    switch (kinds_[std::size_t(k)]) {
    case CellKind::Null:
    case CellKind::Empty: return {};
    case CellKind::Bool: return slot ? QStringLiteral("True") : QStringLiteral("False");
    case CellKind::Int:
    case CellKind::LongLong: return detail::integerText(qint64(slot));
    case CellKind::Double: return detail::doubleText(doubleOf(k));
    case CellKind::Blob: {
        const QByteArrayView b = bytesOf(k);
        return QString::fromUtf8(b.data(), b.size());
    }
    case CellKind::Text: {
        const QByteArrayView utf8 = bytesOf(k);
        if (!date)
            return QString::fromUtf8(utf8.data(), utf8.size());
        QString fast;
        // Works on the stored bytes without making a string first; text it cannot handle is built
        // as a value and goes the longer way through textOf().
        if (detail::dateTextFastUtf8(utf8.data(), utf8.size(), &fast))
            return fast;
        return textOf(stored(k), true);
    }
    case CellKind::Held: break;
    }
    return textOf(held_[qsizetype(slot)], date);
}

// Decides by the cell's kind without making its value. Any failed check goes through value(),
// which raises the matching error. An empty text is not Null, but a cell whose value was taken
// counts as Null.
bool Recordset::isNull(QStringView name) const
{
    const int i = fieldIndex(name);
    if (i < 0 || !open_ || pos_ < 0 || pos_ >= viewSize())
        return isNullValue(value(name));  // raises
    const qsizetype k = cellAt(rowAt(pos_), i);
    switch (kinds_[std::size_t(k)]) {
    case CellKind::Null:
    case CellKind::Empty: return true;
    case CellKind::Held: return isNullValue(held_[qsizetype(slots_[std::size_t(k)])]);
    default: return false;  // a date field's text is a date or itself, never Null
    }
}

// Bytes for binary values, characters for text, 0 for Null. Other values count the length of their
// text, so the number 1234 gives 4.
qint64 Recordset::actualSize(int index) const
{
    requireCurrent();
    const qsizetype k = cellAt(rowAt(pos_), index);
    switch (kinds_[std::size_t(k)]) {
    case CellKind::Blob: return bytesOf(k).size();
    case CellKind::Text: return textLength(k);
    default: break;
    }
    const QVariant v = stored(k);
    if (isNullValue(v))
        return 0;
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().size();
    return v.toString().size();
}

// Reads a value in pieces: chunkOffset_ remembers where the last piece ended, and asking for
// another field starts that one at 0. Ten bytes read with length 4 come as 4, 4 and 2 bytes, then
// as an empty array, which tells the caller to stop.
QByteArray Recordset::getChunk(int index, qint64 length)
{
    requireCurrent();
    field(index);
    if (chunkField_ != index) {
        chunkField_ = index;
        chunkOffset_ = 0;
    }
    const qsizetype k = cellAt(rowAt(pos_), index);
    if (kinds_[std::size_t(k)] == CellKind::Null || kinds_[std::size_t(k)] == CellKind::Empty || length <= 0)
        return {};
    const QVariant& v = hold(k);  // read piece by piece: made once
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        const QByteArray piece = b.mid(qsizetype(chunkOffset_), qsizetype(length));
        chunkOffset_ += piece.size();
        return piece;
    }
    // For text, offset and length count UTF-16 units and not bytes, so a piece may be longer than
    // length once it is UTF-8: 4 units of "éééé" give 8 bytes.
    const QString s = v.toString();
    const QString piece = s.mid(qsizetype(chunkOffset_), qsizetype(length));
    chunkOffset_ += piece.size();
    return piece.toUtf8();
}

// ---- automation ----------------------------------------------------------------------------

ObjectPtr Recordset::Fields(const QVariant& index)
{
    // Requires the recordset to be owned by a shared_ptr; the objects made here share that
    // ownership.
    auto self = std::static_pointer_cast<Recordset>(shared_from_this());
    if (automation::isMissing(index)) {
        requireOpen();
        auto fields = std::make_shared<FieldsObject>();
        fields->rs = self;
        return fields;
    }
    auto f = std::make_shared<FieldObject>();
    f->rs = self;
    // An unknown name or position raises here, before the script gets an object.
    f->index = indexOf(index);
    return f;
}

}  // namespace platform::data
