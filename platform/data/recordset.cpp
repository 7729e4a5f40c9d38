#include "platform/data/recordset.h"

#include "platform/data/backend.h"
#include "platform/data/errors.h"
#include "platform/data/sqlfunctions.h"
#include "platform/data/textcompare.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace platform::data {
using automation::ObjectPtr;

namespace {

const QString kSource = QStringLiteral("Fennrow.Recordset");

[[noreturn]] void fail(qint32 number, const QString& text) { raise(number, text, kSource); }

const QVariant& nullValue()
{
    static const QVariant v = automation::null();
    return v;
}

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

bool isDateType(FieldType t) { return t == FieldType::DateTime; }
bool isBinaryType(FieldType t)
{
    return t == FieldType::Binary || t == FieldType::VarBinary || t == FieldType::LongVarBinary;
}

// Orders two values: Null first, numbers by value, dates by time, text like the collation.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool na = isNullValue(a), nb = isNullValue(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.typeId() == QMetaType::QDateTime ? a.toDateTime() : detail::parseDateTime(a.toString());
        const QDateTime y = b.typeId() == QMetaType::QDateTime ? b.toDateTime() : detail::parseDateTime(b.toString());
        if (x.isValid() && y.isValid())
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isNumber(a) || isNumber(b)) {
        bool ok1 = false, ok2 = false;
        const double x = a.toDouble(&ok1), y = b.toDouble(&ok2);
        if (ok1 && ok2)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray) {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return detail::compareText(a.toString(), b.toString());
}

enum class TermOp { Eq, Ne, Lt, Gt, Le, Ge, Contains, Starts, Ends, Like };

struct Term {
    int field = -1;
    TermOp op = TermOp::Eq;
    QVariant value;
};

bool matches(const QVariant& cell, TermOp op, const QVariant& value)
{
    const Term t{-1, op, value};
    const bool cellNull = isNullValue(cell);
    if (isNullValue(t.value)) {
        if (t.op == TermOp::Eq)
            return cellNull;
        if (t.op == TermOp::Ne)
            return !cellNull;
        return false;
    }
    if (cellNull)
        return false;
    switch (t.op) {
    case TermOp::Eq: return compareValues(cell, t.value) == 0;
    case TermOp::Ne: return compareValues(cell, t.value) != 0;
    case TermOp::Lt: return compareValues(cell, t.value) < 0;
    case TermOp::Gt: return compareValues(cell, t.value) > 0;
    case TermOp::Le: return compareValues(cell, t.value) <= 0;
    case TermOp::Ge: return compareValues(cell, t.value) >= 0;
    case TermOp::Contains: return cell.toString().contains(t.value.toString(), Qt::CaseInsensitive);
    case TermOp::Starts: return cell.toString().startsWith(t.value.toString(), Qt::CaseInsensitive);
    case TermOp::Ends: {
        QString c = cell.toString();
        while (c.endsWith(u' '))
            c.chop(1);
        return c.endsWith(t.value.toString(), Qt::CaseInsensitive);
    }
    case TermOp::Like: return detail::compareText(cell.toString(), t.value.toString()) == 0;
    }
    return false;
}

// ---- the text form of a filter -------------------------------------------------------------

class FilterParser {
public:
    FilterParser(const QString& text, const Recordset& rs) : m_s(text), m_rs(rs) {}

    std::vector<std::vector<Term>> parse()
    {
        std::vector<std::vector<Term>> groups(1);
        for (;;) {
            skip();
            bool open = false;
            if (peek() == u'(') {  // a parenthesised group of ands
                ++m_i;
                open = true;
            }
            groups.back().push_back(term());
            skip();
            while (open && keyword(u"and")) {
                groups.back().push_back(term());
                skip();
            }
            if (open) {
                if (peek() != u')')
                    bad();
                ++m_i;
                skip();
            }
            if (atEnd())
                break;
            if (keyword(u"and"))
                continue;
            if (keyword(u"or")) {
                groups.emplace_back();
                continue;
            }
            bad();
        }
        return groups;
    }

private:
    [[noreturn]] void bad() const
    {
        fail(code::BadArgument,
             QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                            "with one another."));
    }
    bool atEnd() const { return m_i >= m_s.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_s[m_i]; }
    void skip()
    {
        while (!atEnd() && m_s[m_i].isSpace())
            ++m_i;
    }
    bool keyword(QStringView word)
    {
        skip();
        const qsizetype n = word.size();
        if (m_i + n > m_s.size() || QStringView(m_s).mid(m_i, n).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        if (m_i + n < m_s.size() && (m_s[m_i + n].isLetterOrNumber() || m_s[m_i + n] == u'_'))
            return false;
        m_i += n;
        return true;
    }
    Term term()
    {
        skip();
        QString name;
        if (peek() == u'[') {
            const qsizetype close = m_s.indexOf(u']', m_i);
            if (close < 0)
                bad();
            name = m_s.mid(m_i + 1, close - m_i - 1);
            m_i = close + 1;
        } else {
            const qsizetype start = m_i;
            while (!atEnd() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == u'_' || m_s[m_i] == u'@'))
                ++m_i;
            name = m_s.mid(start, m_i - start);
        }
        Term t;
        t.field = m_rs.fieldIndex(name);
        if (t.field < 0)
            bad();
        skip();
        bool like = false;
        if (keyword(u"like")) {
            like = true;
        } else {
            static const std::pair<const char16_t*, TermOp> ops[] = {
                {u"<>", TermOp::Ne}, {u"<=", TermOp::Le}, {u">=", TermOp::Ge},
                {u"=", TermOp::Eq},  {u"<", TermOp::Lt},  {u">", TermOp::Gt}};
            bool found = false;
            for (const auto& [text, op] : ops) {
                const QStringView o(text);
                if (QStringView(m_s).mid(m_i).startsWith(o)) {
                    t.op = op;
                    m_i += o.size();
                    found = true;
                    break;
                }
            }
            if (!found)
                bad();
        }
        t.value = literal();
        if (like) {
            QString v = t.value.toString();
            const auto wild = [](QChar c) { return c == u'*' || c == u'%'; };
            const bool lead = !v.isEmpty() && wild(v.front());
            if (lead)
                v.remove(0, 1);
            const bool trail = !v.isEmpty() && wild(v.back());
            if (trail)
                v.chop(1);
            for (QChar c : v)
                if (wild(c))
                    bad();  // a wildcard inside the pattern is not supported
            t.op = lead && trail ? TermOp::Contains : lead ? TermOp::Ends : trail ? TermOp::Starts : TermOp::Like;
            t.value = v;
        }
        return t;
    }
    QVariant literal()
    {
        skip();
        const QChar c = peek();
        if (c == u'\'' || c == u'"' || c == u'#') {
            const QChar quote = c;
            ++m_i;
            QString v;
            for (;;) {
                if (atEnd())
                    bad();
                if (m_s[m_i] == quote) {
                    if (quote != u'#' && m_i + 1 < m_s.size() && m_s[m_i + 1] == quote) {
                        v += quote;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                v += m_s[m_i++];
            }
            if (quote == u'#') {
                const QDateTime dt = detail::parseDateTime(v);
                if (!dt.isValid())
                    bad();
                return dt;
            }
            return v;
        }
        if (keyword(u"null"))
            return nullValue();
        const qsizetype start = m_i;
        while (!atEnd() && (m_s[m_i].isDigit() || m_s[m_i] == u'.' || m_s[m_i] == u'-' || m_s[m_i] == u'+' ||
                            m_s[m_i] == u'e' || m_s[m_i] == u'E'))
            ++m_i;
        bool ok = false;
        const double d = m_s.mid(start, m_i - start).toDouble(&ok);
        if (!ok)
            bad();
        return d;
    }

    const QString& m_s;
    const Recordset& m_rs;
    qsizetype m_i = 0;
};

// ---- automation companions: Field and Fields ----------------------------------------------

class FieldObject : public automation::Object {
public:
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

    std::shared_ptr<Recordset> rs;
    int index = 0;

    QString Name() { return rs->field(index).name; }
    int Type() { return int(rs->field(index).type); }
    int DefinedSize() { return int(qMin<qint64>(rs->field(index).definedSize, INT_MAX)); }
    int ActualSize() { return int(rs->actualSize(index)); }
    QVariant ValueGet() { return rs->value(index); }
    void ValuePut(const QVariant& v) { rs->setValue(index, v); }
    QVariant GetChunk(int length) { return rs->getChunk(index, length); }
    void AppendChunk(const QVariant& data)
    {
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

    std::shared_ptr<Recordset> rs;
    int Count() { return rs->fieldCount(); }
    ObjectPtr Item(const QVariant& index) { return rs->Fields(index); }
};

}  // namespace

// ---- field types ---------------------------------------------------------------------------

FieldInfo fieldTypeFromDeclaration(QStringView declared)
{
    FieldInfo f;
    QString t = declared.trimmed().toString().toLower();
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
    for (const QString& name : {t, firstWord}) {
        for (const Map& m : maps) {
            if (name != QStringView(m.name))
                continue;
            f.type = m.type;
            const bool sized = m.type == FieldType::VarChar || m.type == FieldType::VarWChar ||
                               m.type == FieldType::Char || m.type == FieldType::WChar ||
                               m.type == FieldType::VarBinary || m.type == FieldType::Binary;
            f.definedSize = sized && size > 0 ? size : m.size;
            if (m.type == FieldType::Numeric) {  // SQL Server's default is (18, 0)
                f.precision = size > 0 ? int(size) : 18;
                f.numericScale = places >= 0 ? places : 0;
            } else if (m.type == FieldType::Currency) {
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
    return f;
}

// ---- Recordset -----------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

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

RecordsetPtr Recordset::make(std::vector<FieldInfo> fields)
{
    auto rs = std::make_shared<Recordset>();
    rs->openWith(std::move(fields));
    rs->finishRows();
    return rs;
}

QHash<QString, int> Recordset::nameIndex(const std::vector<FieldInfo>& fields)
{
    QHash<QString, int> byName;
    byName.reserve(qsizetype(fields.size()));
    for (int i = 0; i < int(fields.size()); ++i) {
        const QString key = fields[std::size_t(i)].name.toCaseFolded();
        if (!byName.contains(key))
            byName.insert(key, i);
    }
    return byName;
}

void Recordset::openWith(std::vector<FieldInfo> fields)
{
    QHash<QString, int> byName = nameIndex(fields);
    openWith(std::move(fields), std::move(byName));
}

void Recordset::openWith(std::vector<FieldInfo> fields, QHash<QString, int> byName)
{
    m_fields = std::move(fields);
    m_byName = std::move(byName);
    m_values.clear();
    m_rows = 0;
    m_open = true;
    m_identity = true;
    m_view.clear();
    m_pos = 0;
    m_editMode = EditMode::None;
    m_filter.clear();
    m_filterText.clear();
    m_sort.clear();
    m_sortText.clear();
}

void Recordset::reserveRows(qsizetype rows) { m_values.reserve(rows * qsizetype(m_fields.size())); }

void Recordset::finishRows()
{
    m_rows = m_fields.empty() ? 0 : m_values.size() / qsizetype(m_fields.size());
    m_pos = 0;
    // A decimal field holds its places exactly: money 4, numeric(p,s) s.
    for (int f = 0; f < int(m_fields.size()); ++f) {
        const FieldInfo& info = m_fields[std::size_t(f)];
        if (info.numericScale < 0 || (info.type != FieldType::Numeric && info.type != FieldType::Currency))
            continue;
        for (qsizetype r = 0; r < m_rows; ++r) {
            QVariant& v = cell(r, f);
            if (v.typeId() == QMetaType::Double)
                v = QVariant(detail::roundToPlaces(v.toDouble(), info.numericScale));
        }
    }
}

void Recordset::inferTypes()
{
    for (int f = 0; f < int(m_fields.size()); ++f) {
        FieldInfo& info = m_fields[std::size_t(f)];
        if (info.type != FieldType::Empty)
            continue;
        FieldType type = FieldType::Empty;
        qint64 size = 0;
        for (qsizetype r = 0; r < m_rows; ++r) {
            const QVariant& v = cell(r, f);
            if (isNullValue(v))
                continue;
            switch (v.typeId()) {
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
            default:
                if (type != FieldType::LongVarBinary) {
                    type = FieldType::VarWChar;
                    size = qMax<qint64>(size, v.toString().size());
                }
                break;
            }
        }
        info.type = type == FieldType::Empty ? FieldType::VarWChar : type;
        info.definedSize = size;
    }
}

void Recordset::appendRow(QVariantList values)
{
    requireOpen();
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_values.push_back(qsizetype(i) < values.size() ? std::move(values[qsizetype(i)]) : nullValue());
    ++m_rows;
    if (!m_identity)
        m_view.push_back(m_rows - 1);
}

void Recordset::attach(const std::shared_ptr<detail::Backend>& backend) { m_backend = backend; }
void Recordset::disconnect() { m_backend.reset(); }
bool Recordset::isConnected() const { return !m_backend.expired(); }

void Recordset::close()
{
    requireOpen();
    m_open = false;
    m_fields.clear();
    m_byName.clear();
    m_values.clear();
    m_view.clear();
    m_rows = 0;
    m_editMode = EditMode::None;
    m_backend.reset();
}

void Recordset::requireOpen() const
{
    if (!m_open)
        fail(code::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

void Recordset::requireCurrent() const
{
    requireOpen();
    if (m_pos < 0 || m_pos >= viewSize())
        fail(code::NoCurrentRecord,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                            "operation requires a current record."));
}

qsizetype Recordset::viewSize() const { return m_identity ? m_rows : qsizetype(m_view.size()); }

bool Recordset::eof() const
{
    requireOpen();
    return m_pos >= viewSize();
}

bool Recordset::bof() const
{
    requireOpen();
    return m_pos < 0 || viewSize() == 0;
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
    if (m_pos < 0)
        return PositionBof;
    if (m_pos >= viewSize())
        return PositionEof;
    return m_pos + 1;
}

void Recordset::setAbsolutePosition(qsizetype position)
{
    requireOpen();
    if (position < 1 || position > viewSize())
        fail(code::BadArgument, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or "
                                               "are in conflict with one another."));
    leaveRow();
    m_pos = position - 1;
}

void Recordset::leaveRow()
{
    if (m_editMode != EditMode::None)
        update();
    m_chunkField = -1;
    m_chunkOffset = 0;
    m_appendField = -1;
}

void Recordset::moveFirst()
{
    requireOpen();
    leaveRow();
    m_pos = 0;
}

void Recordset::moveLast()
{
    requireOpen();
    leaveRow();
    m_pos = viewSize() == 0 ? 0 : viewSize() - 1;
}

void Recordset::moveNext()
{
    requireOpen();
    if (m_pos >= viewSize())
        fail(code::NoCurrentRecord,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                            "operation requires a current record."));
    leaveRow();
    ++m_pos;
}

void Recordset::movePrevious()
{
    requireOpen();
    if (m_pos < 0 || viewSize() == 0)
        fail(code::NoCurrentRecord,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                            "operation requires a current record."));
    leaveRow();
    --m_pos;
}

void Recordset::move(qsizetype rows)
{
    requireOpen();
    leaveRow();
    m_pos = qBound<qsizetype>(-1, m_pos + rows, viewSize());
}

int Recordset::fieldCount() const
{
    requireOpen();
    return int(m_fields.size());
}

const FieldInfo& Recordset::field(int index) const
{
    requireOpen();
    if (index < 0 || index >= int(m_fields.size()))
        fail(code::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                "requested name or ordinal."));
    return m_fields[std::size_t(index)];
}

int Recordset::fieldIndex(QStringView name) const
{
    // Most look-ups match exactly or differ in ASCII case only.
    for (int i = 0; i < int(m_fields.size()); ++i)
        if (m_fields[std::size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return m_byName.value(name.toString().toCaseFolded(), -1);
}

int Recordset::indexOf(const QVariant& index) const
{
    requireOpen();
    int i = -1;
    if (isNumber(index))
        i = index.toInt();
    else
        i = fieldIndex(index.toString());
    if (i < 0 || i >= int(m_fields.size()))
        fail(code::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                "requested name or ordinal."));
    return i;
}

QVariant Recordset::value(int index) const
{
    requireCurrent();
    const FieldInfo& f = field(index);
    const QVariant& v = cell(rowAt(m_pos), index);
    if (isDateType(f.type) && v.typeId() == QMetaType::QString) {
        const QDateTime dt = detail::parseDateTime(v.toString());
        if (dt.isValid())
            return dt;
    }
    return v;
}

QVariant Recordset::value(QStringView name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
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

QString Recordset::text(int index) const
{
    const QVariant v = value(index);
    if (isNullValue(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: return detail::dateTimeText(v.toDateTime());
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Float: return QString::number(double(v.toFloat()), 'g', 7);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

bool Recordset::isNull(QStringView name) const { return isNullValue(value(name)); }

void Recordset::setValue(int index, const QVariant& v)
{
    requireCurrent();
    field(index);
    const qsizetype row = rowAt(m_pos);
    if (m_editMode == EditMode::None) {
        const std::size_t n = m_fields.size();
        m_original.assign(m_values.begin() + qsizetype(std::size_t(row) * n),
                          m_values.begin() + qsizetype(std::size_t(row + 1) * n));
        m_changed.assign(n, false);
        m_editMode = EditMode::Edit;
    }
    QVariant stored = v;
    if (!v.isValid() || automation::isMissing(v))
        stored = nullValue();
    else if (v.typeId() == QMetaType::QDateTime)
        stored = detail::dateTimeText(v.toDateTime());
    cell(row, index) = stored;
    m_changed[std::size_t(index)] = true;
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

qint64 Recordset::actualSize(int index) const
{
    requireCurrent();
    const QVariant& v = cell(rowAt(m_pos), index);
    if (isNullValue(v))
        return 0;
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().size();
    return v.toString().size();
}

QByteArray Recordset::getChunk(int index, qint64 length)
{
    requireCurrent();
    field(index);
    if (m_chunkField != index) {
        m_chunkField = index;
        m_chunkOffset = 0;
    }
    const QVariant& v = cell(rowAt(m_pos), index);
    if (isNullValue(v) || length <= 0)
        return {};
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        const QByteArray piece = b.mid(qsizetype(m_chunkOffset), qsizetype(length));
        m_chunkOffset += piece.size();
        return piece;
    }
    const QString s = v.toString();
    const QString piece = s.mid(qsizetype(m_chunkOffset), qsizetype(length));
    m_chunkOffset += piece.size();
    return piece.toUtf8();
}

void Recordset::appendChunk(int index, const QByteArray& data)
{
    requireCurrent();
    const FieldInfo& f = field(index);
    const qsizetype row = rowAt(m_pos);
    QVariant v;
    if (m_appendField == index && m_editMode != EditMode::None && cell(row, index).typeId() == QMetaType::QByteArray) {
        // Appended in place (the edit has begun, so the original is kept apart): a BLOB
        // written in many pieces is not copied again at each piece.
        QVariant& c = cell(row, index);
        QByteArray bytes = c.toByteArray();
        c.clear();
        bytes.append(data);
        c = QVariant(std::move(bytes));
        m_changed[std::size_t(index)] = true;
        return;
    }
    if (isBinaryType(f.type) || f.type == FieldType::Empty) {
        v = QVariant(data);
    } else {
        // Text: the pieces are decoded together, so a character split between two pieces
        // stays whole.
        if (m_appendField == index)
            m_appendBytes += data;
        else
            m_appendBytes = data;
        v = QVariant(QString::fromUtf8(m_appendBytes));
    }
    setValue(index, v);
    m_appendField = index;
}

void Recordset::addNew()
{
    requireOpen();
    leaveRow();
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_values.push_back(nullValue());
    ++m_rows;
    if (!m_identity)
        m_view.push_back(m_rows - 1);
    m_pos = viewSize() - 1;
    m_changed.assign(m_fields.size(), false);
    m_original.clear();
    m_editMode = EditMode::Add;
}

void Recordset::cancelUpdate()
{
    requireOpen();
    if (m_editMode == EditMode::Add) {
        m_values.resize(m_values.size() - qsizetype(m_fields.size()));
        --m_rows;
        if (!m_identity)
            m_view.pop_back();
        m_pos = viewSize();
    } else if (m_editMode == EditMode::Edit) {
        const qsizetype row = rowAt(m_pos);
        for (std::size_t i = 0; i < m_fields.size(); ++i)
            cell(row, int(i)) = m_original[i];
    }
    m_editMode = EditMode::None;
    m_appendField = -1;
}

void Recordset::update()
{
    requireOpen();
    if (m_editMode == EditMode::None)
        return;
    if (!m_backend.expired())
        writeBack();
    m_editMode = EditMode::None;
    m_original.clear();
    m_appendField = -1;
}

void Recordset::writeBack()
{
    std::shared_ptr<detail::Backend> backend = m_backend.lock();
    // The one table the result comes from.
    QString database, table;
    for (const FieldInfo& f : m_fields) {
        if (f.table.isEmpty())
            continue;
        if (table.isEmpty()) {
            database = f.database;
            table = f.table;
        } else if (f.table.compare(table, Qt::CaseInsensitive) != 0 ||
                   f.database.compare(database, Qt::CaseInsensitive) != 0) {
            table.clear();
            break;
        }
    }
    if (table.isEmpty())
        fail(code::NotSupported, QStringLiteral("Insufficient base table information for updating or refreshing."));
    const qsizetype row = rowAt(m_pos);
    const auto param = [](const QVariant& v) -> QVariant {
        if (v.typeId() == QMetaType::QDateTime)
            return detail::dateTimeText(v.toDateTime());
        return v;
    };
    const QString target = backend->quotedTable(database, table);
    QStringList names;
    QVariantList params;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (!m_changed[i] || m_fields[i].column.isEmpty())
            continue;
        names << backend->quoteName(m_fields[i].column);
        params << param(cell(row, int(i)));
    }
    if (m_editMode == EditMode::Add) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("insert into ") + target + QStringLiteral(" default values");
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("insert into ") + target + QStringLiteral(" (") + names.join(u',') +
                  QStringLiteral(") values (") + marks.join(u',') + u')';
        }
        backend->executeBound(sql, params, nullptr);
        return;
    }
    if (names.isEmpty())
        return;
    // Key: the primary key when the result holds all of it, else every original value.
    std::vector<int> keyFields;
    const QStringList key = backend->primaryKey(database, table);
    for (const QString& k : key) {
        int found = -1;
        for (int i = 0; i < int(m_fields.size()); ++i)
            if (m_fields[std::size_t(i)].column.compare(k, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        if (found < 0) {
            keyFields.clear();
            break;
        }
        keyFields.push_back(found);
    }
    if (keyFields.empty()) {
        for (int i = 0; i < int(m_fields.size()); ++i) {
            const FieldInfo& f = m_fields[std::size_t(i)];
            if (!f.column.isEmpty() && !isBinaryType(f.type) && f.type != FieldType::LongVarChar &&
                f.type != FieldType::LongVarWChar)
                keyFields.push_back(i);
        }
    }
    QStringList sets;
    for (const QString& n : names)
        sets << n + QStringLiteral("=?");
    QStringList where;
    for (int i : keyFields) {
        const QVariant& o = m_original[std::size_t(i)];
        const QString n = backend->quoteName(m_fields[std::size_t(i)].column);
        if (isNullValue(o)) {
            where << n + QStringLiteral(" is null");
        } else {
            where << n + QStringLiteral("=?");
            params << param(o);
        }
    }
    QString sql = QStringLiteral("update ") + target + QStringLiteral(" set ") + sets.join(u',');
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    qint64 affected = 0;
    backend->executeBound(sql, params, &affected);
    if (affected == 0)
        fail(code::RowNotFound, QStringLiteral("Row cannot be located for updating. Some values may have been "
                                               "changed since it was last read."));
}

// ---- filter and sort -----------------------------------------------------------------------

void Recordset::setFilter(const QString& text)
{
    requireOpen();
    leaveRow();
    std::vector<std::vector<Term>> groups;
    if (!text.trimmed().isEmpty())
        groups = FilterParser(text, *this).parse();
    m_filter.clear();
    for (auto& g : groups) {
        std::vector<FilterTerm> conds;
        for (Term& t : g)
            conds.push_back(FilterTerm{t.field, int(t.op), std::move(t.value)});
        m_filter.push_back(std::move(conds));
    }
    m_filterText = text;
    rebuildView();
}

void Recordset::setFilter(const std::vector<Condition>& conditions)
{
    requireOpen();
    leaveRow();
    m_filter.clear();
    QStringList parts;
    std::vector<FilterTerm> conds;
    for (const Condition& c : conditions) {
        const int i = fieldIndex(c.field);
        if (i < 0)
            fail(code::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                    "requested name or ordinal."));
        const TermOp op = c.op == Condition::Op::Equal      ? TermOp::Eq
                          : c.op == Condition::Op::NotEqual ? TermOp::Ne
                                                            : TermOp::Contains;
        conds.push_back(FilterTerm{i, int(op), c.value});
        const QString value = c.value.toString().replace(u'\'', QStringLiteral("''"));
        parts << (c.op == Condition::Op::Contains
                      ? c.field + QStringLiteral(" like '*") + value + QStringLiteral("*'")
                      : c.field + (c.op == Condition::Op::Equal ? QStringLiteral(" = '") : QStringLiteral(" <> '")) +
                            value + u'\'');
    }
    if (!conds.empty())
        m_filter.push_back(std::move(conds));
    m_filterText = parts.join(QStringLiteral(" and "));
    rebuildView();
}

void Recordset::FilterPut(const QVariant& f)
{
    if (isNumber(f) && f.toInt() == 0)
        setFilter(QString());
    else
        setFilter(f.toString());
}

void Recordset::setSort(const QString& text)
{
    requireOpen();
    leaveRow();
    std::vector<std::pair<int, bool>> keys;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool desc = false;
        if (words.size() > 1) {
            const QString dir = words.takeLast();
            if (dir.compare(u"desc", Qt::CaseInsensitive) == 0)
                desc = true;
            else if (dir.compare(u"asc", Qt::CaseInsensitive) != 0)
                words << dir;
        }
        QString name = words.join(u' ');
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        const int i = fieldIndex(name);
        if (i < 0)
            fail(code::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                    "requested name or ordinal."));
        keys.emplace_back(i, desc);
    }
    m_sort = std::move(keys);
    m_sortText = text;
    rebuildView();
}

void Recordset::rebuildView()
{
    if (m_filter.empty() && m_sort.empty()) {
        m_identity = true;
        m_view.clear();
        m_pos = 0;
        return;
    }
    std::vector<qsizetype> view;
    view.reserve(std::size_t(m_rows));
    for (qsizetype r = 0; r < m_rows; ++r) {
        bool keep = m_filter.empty();
        for (const auto& group : m_filter) {
            bool all = true;
            for (const FilterTerm& c : group) {
                if (!matches(cell(r, c.field), TermOp(c.op), c.value)) {
                    all = false;
                    break;
                }
            }
            if (all) {
                keep = true;
                break;
            }
        }
        if (keep)
            view.push_back(r);
    }
    if (!m_sort.empty()) {
        std::stable_sort(view.begin(), view.end(), [this](qsizetype a, qsizetype b) {
            for (const auto& [f, desc] : m_sort) {
                const int c = compareValues(cell(a, f), cell(b, f));
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    m_view = std::move(view);
    m_identity = false;
    m_pos = 0;
}

// ---- automation ----------------------------------------------------------------------------

ObjectPtr Recordset::Fields(const QVariant& index)
{
    auto self = std::static_pointer_cast<Recordset>(shared_from_this());
    if (automation::isMissing(index)) {
        requireOpen();
        auto fields = std::make_shared<FieldsObject>();
        fields->rs = self;
        return fields;
    }
    auto f = std::make_shared<FieldObject>();
    f->rs = self;
    f->index = indexOf(index);
    return f;
}

}  // namespace platform::data
