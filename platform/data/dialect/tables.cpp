// Tables: qualified and bracketed names, the current database, the catalogue tables and
// table hints.
#include "platform/data/dialect/dialect_p.h"

#include <algorithm>

namespace platform::data::dialect::detail {

namespace {

// The words before a table name.
constexpr WordSet kTableBefore{"from", "join", "update", "into", "delete", "table"};

// A name that begins with sqlite_ in any letter case: one of SQLite's own tables.
bool sqliteName(QStringView name)
{
    if (name.size() < 7)
        return false;
    const QStringView head = name.first(7);
    for (QChar c : head)
        if (c.unicode() >= 0x80) // letters that fold to ASCII ones
            return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
    return sameWord(head, "sqlite_");
}

} // namespace

// db.dbo.t, db..t, [db].[dbo].[t], dbo.t, [name]; catalogue tables.
void Statement::names()
{
    const bool quoted = features_ & kCatalogue; // a bracketed or quoted name, or a catalogue table
    // the walk notes the parentheses, selects and the tokens the function step rewrites, for
    // the steps on hints, selects and functions (names inside a chain follow a dot: no
    // function the step rewrites, no string, no variable)
    auto skip = [this](int from, int last) { // tokens (from, last] of a name, left unvisited
        for (int j = from + 1; j <= last; ++j)
            if (t_[size_t(j)].word == Word("select").id)
                selectsAt_.push_back(j);
    };
    constexpr unsigned kVisited = 1u << unsigned(Tok::LParen) | 1u << unsigned(Tok::String)
        | 1u << unsigned(Tok::Variable) | 1u << unsigned(Tok::Ident) | 1u << unsigned(Tok::QIdent);
    for (int i = b_; i < e_; ++i) {
        const Token& tok = t_[size_t(i)];
        if (!((1u << unsigned(tok.kind)) & kVisited))
            continue;
        if (tok.kind == Tok::LParen) {
            parens_.push_back(i);
            continue;
        }
        if (tok.kind == Tok::String || tok.kind == Tok::Variable) {
            functionsAt_.push_back(i);
            continue;
        }
        if (tok.kind != Tok::Ident && tok.kind != Tok::QIdent)
            continue;
        if (tok.word == Word("select").id)
            selectsAt_.push_back(i);
        else if (kWordFeatures[tok.word] & kFunctions)
            functionsAt_.push_back(i);
        if (i > b_ && kind(i - 1) == Tok::Dot)
            continue;
        if (!quoted && kind(i) == Tok::Ident) {
            // the common names, which the steps below leave as they are: a word alone, and
            // a.b where a is no owner
            const bool dot = i + 1 < e_ && kind(i + 1) == Tok::Dot;
            if (!dot) {
                if (!db_.isEmpty())
                    unqualifiedName(i);
                continue;
            }
            if (i + 2 < e_ && kind(i + 2) == Tok::Ident && !(i + 3 < e_ && kind(i + 3) == Tok::Dot)
                && t_[size_t(i)].word != Word("dbo").id) {
                skip(i, i + 2);
                i += 2;
                continue;
            }
        }
        const Chain c = chainAt(i);
        skip(i, c.last);
        if ((features_ & kCatalogue) && catalogue(c)) {
            i = c.last;
            continue;
        }
        int start = 0; // index into parts of the first part kept
        if (c.count >= 3 && (c.parts[1] == -1 || isDbo(c.parts[1]))) {
            const int d = c.parts[0];
            const char* known = kind(d) == Tok::Ident ? knownDatabase(t_[size_t(d)].word) : knownDatabase(bare(d));
            if (known) {
                if (tx(c.parts[0]) != QLatin1String(known))
                    replace(c.parts[0], QString::fromLatin1(known));
            }
            // drop the owner and one of the dots
            if (c.parts[1] == -1)
                remove(c.parts[0] + 1, c.parts[0] + 2);
            else
                remove(c.parts[1], c.parts[1] + 2);
        } else if (c.count >= 2 && c.parts[0] != -1 && isDbo(c.parts[0])) {
            remove(c.parts[0], c.parts[0] + 2);
            start = 1;
        }
        if (features_ & kCatalogue) { // the statement holds a bracketed or quoted name
            for (int k = 0; k < c.count; ++k) {
                const int p = c.parts[k];
                if (p >= 0 && !edited(p) && kind(p) == Tok::QIdent && tx(p).front() == u'[')
                    replace(p, doubleQuoted(tx(p)));
            }
        }
        if ((start == 1 || c.count == 1) && !db_.isEmpty()) {
            const int p = prev(c.first);
            if (p >= b_ && (kind(p) == Tok::Comma || oneOf(p, kTableBefore)))
                unqualified_.push_back(c);
        }
        i = c.last;
    }
}

// The one-part name at i where a table may stand: kept for qualifyTables.
void Statement::unqualifiedName(int i)
{
    const int p = prev(i);
    if (p >= b_ && (kind(p) == Tok::Comma || oneOf(p, kTableBefore))) {
        Chain c;
        c.first = c.last = c.parts[0] = i;
        c.count = 1;
        unqualified_.push_back(c);
    }
}

// True when the comma at q separates the tables of a from list (also after a join's on),
// not the items of a select list, an order by or a parenthesis.
bool Statement::inFromList(int q) const
{
    for (int k = prev(q); k >= b_; k = prev(k)) {
        if (depth(k) < depth(q))
            return false;
        if (depth(k) > depth(q))
            continue;
        if (word(k, "from"))
            return true;
        if (oneOf(k, {"select", "where", "set", "by", "values", "having", "into", "union", "except", "intersect"}))
            return false;
    }
    return false;
}

// The names a leading `with` gives its common table expressions.
std::vector<QStringView> Statement::commonTableNames() const
{
    std::vector<QStringView> names;
    int i = next(b_ - 1);
    if (!word(i, "with"))
        return names;
    for (i = next(i); isName(i);) {
        names.push_back(bare(i));
        int j = next(i);
        if (j < e_ && kind(j) == Tok::LParen)
            j = next(closing(j));
        if (!word(j, "as") || next(j) >= e_ || kind(next(j)) != Tok::LParen)
            break;
        j = next(closing(next(j)));
        if (j >= e_ || kind(j) != Tok::Comma)
            break;
        i = next(j);
    }
    return names;
}

// An unqualified table goes to the current database: the table a statement writes (create
// table, alter table, insert into, update, delete) and every table a from or join list
// reads, at any depth. Common table expressions, table-valued functions, #tables and
// SQLite's own tables keep their names.
void Statement::qualifyTables()
{
    if (unqualified_.empty())
        return;
    const std::vector<QStringView> ctes = commonTableNames();
    for (const Chain& c : unqualified_) {
        const int table = c.parts[c.count - 1];
        if (clauseWord(table) || bare(table).startsWith(u'#') || sqliteName(bare(table)))
            continue;
        if (std::any_of(ctes.begin(), ctes.end(),
                        [&](QStringView n) { return n.compare(bare(table), Qt::CaseInsensitive) == 0; }))
            continue;
        const int p = prev(c.first);
        if (p < b_)
            continue;
        bool target = word(p, "update") || word(p, "into") || word(p, "delete");
        if (word(p, "table")) {
            const int q = prev(p);
            target = word(q, "create") || word(q, "alter");
        }
        bool source = false;
        if (!target && (word(p, "from") || word(p, "join") || (kind(p) == Tok::Comma && inFromList(p)))) {
            const int n = next(c.last);
            source = !(n < e_ && kind(n) == Tok::LParen && !edited(n)); // a function, not a hint
        }
        if (target || source)
            qualify(c.first);
    }
}

// sysobjects and syscolumns in a from clause become the same rows from sqlite_master.
bool Statement::catalogue(const Chain& c)
{
    const int lastPart = c.parts[c.count - 1];
    if (lastPart < 0)
        return false;
    const bool objects = sameWord(bare(lastPart), "sysobjects");
    if (!objects && !sameWord(bare(lastPart), "syscolumns"))
        return false;
    const QString name = objects ? QStringLiteral("sysobjects") : QStringLiteral("syscolumns");
    QString db;
    if (c.count == 3) {
        db = chainDatabase(c);
        if (db.isEmpty())
            return false;
    } else if (c.count == 2) {
        if (!sameWord(bare(c.parts[0]), "dbo"))
            return false;
    } else if (c.count != 1) {
        return false;
    }
    const int p = prev(c.first);
    if (!(word(p, "from") || word(p, "join") || (p >= b_ && kind(p) == Tok::Comma)))
        return false;
    if (db.isEmpty())
        db = db_.isEmpty() ? QStringLiteral("main") : db_;
    QString sub;
    if (objects) {
        sub = QStringLiteral(
                  "(select name collate nocase as name, name collate nocase as id, "
                  "(case type when 'table' then 'U' when 'view' then 'V' when 'trigger' then 'TR' "
                  "else 'K' end) collate nocase as xtype from %1.sqlite_master "
                  "where type in ('table','view','trigger') and name not like 'sqlite\\_%' escape '\\')")
                  .arg(db);
    } else {
        sub = QStringLiteral("(select c.name collate nocase as name, m.name collate nocase as id, "
                             "c.cid + 1 as colid, c.type as type from %1.sqlite_master m, "
                             "pragma_table_info(m.name, '%1') c where m.type = 'table')")
                  .arg(db);
    }
    const int n = next(c.last);
    const bool aliased = word(n, "as")
        || (n < e_ && (kind(n) == Tok::QIdent || (kind(n) == Tok::Ident && !clauseWord(n))));
    if (!aliased)
        sub += u' ' + name;
    replace(c.first, sub);
    remove(c.first + 1, c.last + 1);
    return true;
}

// True when token i ends a table reference: a table name (or its alias) in a from list.
bool Statement::tableReference(int i) const
{
    if (!isName(i) || clauseWord(i))
        return false;
    int start = i;
    while (start - 2 >= b_ && kind(start - 1) == Tok::Dot)
        start -= kind(start - 2) == Tok::Dot ? 3 : 2;
    int q = prev(start);
    if (isName(q) && !clauseWord(q)) {
        // an alias: the table before it
        start = q;
        while (start - 2 >= b_ && kind(start - 1) == Tok::Dot)
            start -= kind(start - 2) == Tok::Dot ? 3 : 2;
        q = prev(start);
    } else if (word(q, "as")) {
        q = prev(prev(q));
        return isName(next(q)) && (word(q, "from") || word(q, "join") || (q >= b_ && kind(q) == Tok::Comma));
    }
    if (word(q, "from") || word(q, "join") || word(q, "update") || word(q, "into"))
        return true;
    if (q < b_ || kind(q) != Tok::Comma)
        return false;
    // a comma of a from list, not of a select list
    for (int k = prev(q); k >= b_; k = prev(k)) {
        if (depth(k) != depth(q))
            continue;
        if (word(k, "from"))
            return true;
        if (oneOf(k, {"select", "where", "on", "set", "by", "values"}))
            return false;
    }
    return false;
}

// Table hints: a(nolock), a (nolock), with (nolock), (index=ix), with (nolock, index(ix)).
void Statement::hints()
{
    int after = b_; // the first token after the last hint removed
    for (const int i : parens_) {
        if (i < after)
            continue;
        const int close = closing(i);
        if (close >= e_)
            return;
        bool hint = false;
        bool ok = true;
        for (int j = next(i); j < close; j = next(j)) {
            if (depth(j) > depth(i) + 1)
                continue;
            if (kWordFeatures[t_[size_t(j)].word] & kHints) {
                hint = true;
                if (sameWord(tx(j), "index")) {
                    const int a = next(j);
                    if (a < close && isOp(a, "=")) {
                        j = next(a);
                    } else if (a < close && kind(a) == Tok::LParen) {
                        j = closing(a);
                    }
                }
            } else if (kind(j) != Tok::Comma) {
                ok = false;
                break;
            }
        }
        if (!hint || !ok) {
            continue;
        }
        const int p = prev(i);
        if (word(p, "with") && tableReference(prev(p)))
            removeWithSpaceBefore(p, close + 1);
        else if (tableReference(p))
            removeWithSpaceBefore(i, close + 1);
        after = close + 1;
    }
}

} // namespace platform::data::dialect::detail
