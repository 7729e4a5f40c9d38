// Definitions: create table and alter table with SQLite's column forms.
#include "platform/data/dialect/dialect_p.h"

namespace platform::data::dialect::detail {

namespace {

bool isTextType(QStringView t)
{
    return inList(t, {"char", "varchar", "nchar", "nvarchar", "text", "ntext", "sysname"});
}

bool isDateType(QStringView t)
{
    return inList(t, {"datetime", "smalldatetime", "date", "datetime2"});
}

// Exact decimal types: declared "numeric real(p,s)" as the schema files do, so that a whole
// value keeps REAL affinity and division never truncates.
bool isDecimalType(QStringView t)
{
    return inList(t, {"numeric", "decimal", "money", "smallmoney"});
}

} // namespace

// A column of a create table: where its parts stand.
struct Statement::Column
{
    int nameTok;
    int typeFrom, typeTo; // type tokens [from, to)
    int identityFrom = -1, identityTo = -1;
    int pkFrom = -1, pkTo = -1;
    bool ok = true;
};

// The items of a create table's parenthesis: its columns and its table primary key.
struct Statement::TableItems
{
    std::vector<Column> columns;
    std::vector<QString> tablePk;
    int tablePkItem = -1, tablePkItemEnd = -1, tablePkComma = -1;
};

// create table ... (T-SQL columns) on [primary]
bool Statement::createTable(int first)
{
    const int tableWord = next(first);
    const int nameStart = next(tableWord);
    if (!isName(nameStart))
        return false;
    const Chain name = chainAt(nameStart);
    const int open = next(name.last);
    if (open >= e_ || kind(open) != Tok::LParen)
        return false;
    const int close = closing(open);
    if (close >= e_)
        return false;
    if (!removeStorage(close))
        return false;
    TableItems items;
    if (!tableItems(open, close, &items))
        return false;
    return identityKey(items, close);
}

// tail: on [primary], textimage_on [primary]
bool Statement::removeStorage(int close)
{
    for (int i = next(close); i < e_;) {
        if ((word(i, "on") || word(i, "textimage_on")) && isName(next(i))) {
            const int n = next(i);
            removeWithSpaceBefore(i, n + 1);
            i = next(n);
        } else {
            return false;
        }
    }
    return true;
}

// The columns and constraints between the parentheses at open and close, each rewritten.
bool Statement::tableItems(int open, int close, TableItems* items)
{
    const int bodyDepth = depth(open) + 1;
    int itemStart = next(open);
    int prevComma = -1;
    for (int j = itemStart;; j = next(j)) {
        if (!(j >= close || (kind(j) == Tok::Comma && depth(j) == bodyDepth)))
            continue;
        const int f = itemStart;
        const int itemEnd = j;
        if (f >= itemEnd)
            return false;
        if (oneOf(f, {"constraint", "primary", "unique", "foreign", "check", "index"})) {
            tableConstraint(f, itemEnd, prevComma, items);
        } else {
            Column col;
            if (!columnDefinition(f, itemEnd, &col))
                return false;
            items->columns.push_back(col);
        }
        if (j >= close)
            break;
        prevComma = j;
        itemStart = next(j);
    }
    return true;
}

// A constraint item [f, itemEnd): clustered, with (...) and on [group] go; a primary key's
// columns are noted.
void Statement::tableConstraint(int f, int itemEnd, int prevComma, TableItems* items)
{
    int pk = -1;
    for (int k = f; k < itemEnd; k = next(k)) {
        if (word(k, "clustered") || word(k, "nonclustered")) {
            removeWithSpaceBefore(k, k + 1);
        } else if (word(k, "primary") && word(next(k), "key")) {
            pk = k;
        } else if (word(k, "with") && next(k) < itemEnd && kind(next(k)) == Tok::LParen) {
            const int c = closing(next(k));
            removeWithSpaceBefore(k, c + 1);
            k = c;
        } else if (word(k, "on") && isName(next(k)) && next(next(k)) >= itemEnd) {
            removeWithSpaceBefore(k, next(k) + 1);
            k = next(k);
        }
    }
    if (pk < 0)
        return;
    int lp = next(next(pk));
    while (lp < itemEnd && kind(lp) != Tok::LParen)
        lp = next(lp);
    const int rp = lp < itemEnd ? closing(lp) : itemEnd;
    for (int k = next(lp); k < rp; k = next(k))
        if (isName(k) && !word(k, "asc") && !word(k, "desc"))
            items->tablePk.push_back(unquoted(tx(k)).toLower());
    items->tablePkItem = f;
    items->tablePkItemEnd = itemEnd;
    items->tablePkComma = prevComma;
}

// A column item [f, itemEnd): its type in SQLite's words, its collation and real affinity.
bool Statement::columnDefinition(int f, int itemEnd, Column* col)
{
    col->nameTok = f;
    int t = next(f);
    if (!isName(t) || t >= itemEnd)
        return false;
    col->typeFrom = t;
    const QString typeName = unquoted(tx(t));
    if (kind(t) == Tok::QIdent) {
        if (!isPlainWord(typeName))
            return false;
        replace(t, typeName);
    }
    int k = next(t);
    if (k < itemEnd && kind(k) == Tok::LParen)
        k = next(closing(k));
    col->typeTo = prev(k) + 1;
    const bool collated = columnAttributes(k, itemEnd, col);
    if (!collated) {
        if (isTextType(typeName))
            append(col->typeTo - 1, QStringLiteral(" collate TSQL_CI"));
        else if (isDateType(typeName))
            append(col->typeTo - 1, QStringLiteral(" collate TSQL_DATE"));
    }
    if (col->identityFrom < 0 && isDecimalType(typeName) && !word(next(col->typeFrom), "real"))
        append(col->typeFrom, QStringLiteral(" real"));
    return true;
}

// What follows a column's type, from k: identity, collate, primary key. True when a
// collation is given.
bool Statement::columnAttributes(int k, int itemEnd, Column* col)
{
    bool collated = false;
    for (; k < itemEnd; k = next(k)) {
        if (word(k, "identity")) {
            k = identity(k, itemEnd, col);
        } else if (word(k, "collate") && isName(next(k))) {
            const int c = next(k);
            const QString coll = unquoted(tx(c));
            if (coll.contains(QLatin1String("_CI"), Qt::CaseInsensitive))
                replace(c, QStringLiteral("TSQL_CI"));
            else if (coll.contains(QLatin1String("_CS"), Qt::CaseInsensitive)
                     || coll.contains(QLatin1String("_BIN"), Qt::CaseInsensitive))
                replace(c, QStringLiteral("BINARY"));
            collated = true;
            k = c;
        } else if (word(k, "primary") && word(next(k), "key")) {
            col->pkFrom = k;
            int z = next(k);
            if (word(next(z), "clustered") || word(next(z), "nonclustered")) {
                removeWithSpaceBefore(next(z), next(z) + 1);
                z = next(z);
            }
            col->pkTo = z + 1;
            k = z;
        } else if (kind(k) == Tok::LParen) {
            k = closing(k);
        }
    }
    return collated;
}

// identity or identity(1,1) at k: noted on the column; other seeds make it not ok. Gives
// the last token of it.
int Statement::identity(int k, int itemEnd, Column* col)
{
    col->identityFrom = k;
    int z = next(k);
    if (z < itemEnd && kind(z) == Tok::LParen) {
        const int c = closing(z);
        QString args;
        for (int a = next(z); a < c; a = next(a))
            args += tx(a);
        if (args != u"1,1")
            col->ok = false;
        z = c;
    } else {
        z = k;
    }
    col->identityTo = z + 1;
    return z;
}

// identity(1,1): the rowid, when it is the table's key or the table has none
bool Statement::identityKey(const TableItems& items, int close)
{
    const std::vector<Column>& columns = items.columns;
    for (const Column& col : columns) {
        if (col.identityFrom < 0)
            continue;
        const QString colName = unquoted(tx(col.nameTok)).toLower();
        bool otherKey = false;
        for (const Column& o : columns)
            if (&o != &col && o.pkFrom >= 0)
                otherKey = true;
        if (!items.tablePk.empty() && !(items.tablePk.size() == 1 && items.tablePk.front() == colName))
            otherKey = true;
        if (!col.ok || otherKey)
            return false;
        replace(col.typeFrom, QStringLiteral("integer"));
        remove(col.typeFrom + 1, col.typeTo);
        append(col.typeTo - 1, QStringLiteral(" primary key autoincrement"));
        removeWithSpaceBefore(col.identityFrom, col.identityTo);
        if (col.pkFrom >= 0)
            removeWithSpaceBefore(col.pkFrom, col.pkTo);
        if (items.tablePkItem >= 0) {
            if (items.tablePkComma >= 0)
                remove(items.tablePkComma, items.tablePkItemEnd);
            else
                remove(items.tablePkItem,
                       items.tablePkItemEnd < close ? items.tablePkItemEnd + 1 : items.tablePkItemEnd);
        }
        break;
    }
    return true;
}

// What an added column says after its type.
struct Statement::AddedColumn
{
    bool hasDefault = false, notNull = false, withValues = false, collated = false;
};

// alter table t add c type [default x] [null], d type ... -> one alter per column, and
// `update t set c = null` where SQL Server leaves the existing rows Null.
std::optional<QString> Statement::alterTable(int first)
{
    const int nameStart = next(next(first));
    if (!isName(nameStart))
        return std::nullopt;
    const Chain name = chainAt(nameStart);
    const int add = next(name.last);
    if (!word(add, "add"))
        return std::nullopt;
    const int firstCol = next(add);
    if (firstCol >= e_ || word(firstCol, "constraint") || word(firstCol, "column"))
        return std::nullopt;
    const QString head = render(next(b_ - 1), firstCol);
    const QString table = render(name.first, name.last + 1);
    QStringList out;
    int itemStart = firstCol;
    for (int j = itemStart;; j = next(j)) {
        if (!(j >= e_ || (kind(j) == Tok::Comma && depth(j) == depth(first))))
            continue;
        if (!addedColumn(itemStart, j, head, table, &out))
            return std::nullopt;
        if (j >= e_)
            break;
        itemStart = next(j);
    }
    return out.join(QStringLiteral(";\n"));
}

// The added column [f, j): its own alter statement (head: the statement up to the first
// column), and the update that leaves the existing rows Null.
bool Statement::addedColumn(int f, int j, const QString& head, const QString& table, QStringList* out)
{
    if (f >= j || !isName(f))
        return false;
    const int t = next(f);
    if (t >= j || !isName(t))
        return false;
    const QString typeName = unquoted(tx(t));
    if (kind(t) == Tok::QIdent) {
        if (!isPlainWord(typeName))
            return false;
        replace(t, typeName);
    }
    if (isDecimalType(typeName) && !word(next(t), "real"))
        append(t, QStringLiteral(" real"));
    int k = next(t);
    if (k < j && kind(k) == Tok::LParen)
        k = next(closing(k));
    const int typeLast = prev(k);
    AddedColumn column;
    if (!addedOptions(k, j, &column))
        return false;
    if (!column.collated) {
        if (isTextType(typeName))
            append(typeLast, QStringLiteral(" collate TSQL_CI"));
        else if (isDateType(typeName))
            append(typeLast, QStringLiteral(" collate TSQL_DATE"));
    }
    *out << head + render(f, prev(j) + 1);
    if (column.hasDefault && !column.notNull && !column.withValues)
        *out << QLatin1String("update ") + table + QLatin1String(" set ") + renderTok(f) + QLatin1String(" = null");
    return true;
}

// What follows an added column's type, [k, j): default, [not] null, with values, collate.
// False for anything else (identity, constraints: not for SQLite's ALTER ADD).
bool Statement::addedOptions(int k, int j, AddedColumn* column)
{
    for (; k < j; k = next(k)) {
        if (word(k, "default")) {
            k = defaultValue(k, j, column);
            if (k < 0)
                return false;
        } else if (word(k, "not") && word(next(k), "null")) {
            column->notNull = true;
            k = next(k);
        } else if (word(k, "null")) {
        } else if (word(k, "with") && word(next(k), "values")) {
            column->withValues = true;
            removeWithSpaceBefore(k, next(k) + 1);
            k = next(k);
        } else if (word(k, "collate") && isName(next(k))) {
            const int c = next(k);
            const QString coll = unquoted(tx(c));
            if (coll.contains(QLatin1String("_CI"), Qt::CaseInsensitive))
                replace(c, QStringLiteral("TSQL_CI"));
            column->collated = true;
            k = c;
        } else {
            return false;
        }
    }
    return true;
}

// default x, default(x), default((x)) at k: SQLite takes only the bare literal. Gives the
// last token of it, or -1 for a default that is not a literal.
int Statement::defaultValue(int k, int j, AddedColumn* column)
{
    int v = next(k);
    int opens = 0;
    while (v < j && kind(v) == Tok::LParen) {
        ++opens;
        v = next(v);
    }
    int valueEnd = v;
    if (v < j && (isOp(v, "-") || isOp(v, "+")) && next(v) < j && kind(next(v)) == Tok::Number)
        valueEnd = next(v);
    if (!(valueEnd < j && (kind(valueEnd) == Tok::String || kind(valueEnd) == Tok::Number || word(valueEnd, "null"))))
        return -1;
    int z = valueEnd;
    for (int o = 0; o < opens; ++o) {
        z = next(z);
        if (z >= j || kind(z) != Tok::RParen)
            return -1;
    }
    if (opens > 0) {
        remove(next(k), v);
        remove(valueEnd + 1, z + 1);
        append(k, QStringLiteral(" "));
    }
    column->hasDefault = !word(valueEnd, "null");
    return z;
}

} // namespace platform::data::dialect::detail
