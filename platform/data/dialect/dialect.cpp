#include "platform/data/dialect/dialect.h"

#include "platform/data/dialect/rewritecache.h"
#include "platform/data/dialect/tokenizer.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::data::dialect {

namespace {

constexpr std::array<const char*, 9> kDatabases = {"hiscomm", "outpdoctor", "outpadm", "outpbill",
                                                  "phamstorenew", "medrec", "exam", "ordadm",
                                                  "member"};
// Outside systems' databases, attached only when their file is in the data folder.
constexpr std::array<const char*, 1> kOutsideDatabases = {"lab_db"};

const char* knownDatabase(QStringView name)
{
    for (const char* db : kDatabases)
        if (sameWord(name, db))
            return db;
    for (const char* db : kOutsideDatabases)
        if (sameWord(name, db))
            return db;
    return nullptr;
}

bool inList(QStringView word, unsigned hash, std::initializer_list<Word> list)
{
    for (const Word& w : list)
        if (w.hash == hash && sameWord(word, w.text))
            return true;
    return false;
}

bool inList(QStringView word, std::initializer_list<Word> list)
{
    return inList(word, wordHash(word), list);
}

// Words that begin a statement and so can never be the name of a procedure call.
bool isStatementWord(QStringView w)
{
    return inList(w, {"select", "insert", "update", "delete", "create", "alter", "drop", "use", "begin",
                      "commit", "rollback", "save", "set", "declare", "if", "while", "with", "truncate",
                      "grant", "revoke", "print", "return", "go", "pragma", "vacuum", "attach", "detach",
                      "replace", "explain", "analyze", "reindex", "merge", "values", "end", "else",
                      "fetch", "open", "close", "deallocate", "waitfor", "break", "continue",
                      "raiserror", "throw", "dbcc", "backup", "restore", "kill", "checkpoint",
                      "exec", "execute"});
}

// Reserved words that end an operand chain or stand where an alias cannot.
constexpr Word kClauseWords[] = {
    "and", "or", "not", "when", "then", "else", "end", "case", "select", "from", "where", "as",
    "like", "in", "on", "set", "values", "between", "is", "by", "having", "union", "into",
    "escape", "collate", "distinct", "all", "top", "exists", "return", "order", "group", "join",
    "left", "right", "inner", "outer", "full", "cross", "desc", "asc", "except", "intersect",
    "with", "limit", "null"};

// A bit per hash value (mod 256) of the words above: most names are turned away by it.
constexpr std::array<quint64, 4> kClauseMask = [] {
    std::array<quint64, 4> m{};
    for (const Word& w : kClauseWords)
        m[(w.hash >> 6) & 3] |= quint64(1) << (w.hash & 63);
    return m;
}();

bool isClauseWord(QStringView w, unsigned hash)
{
    if (!((kClauseMask[(hash >> 6) & 3] >> (hash & 63)) & 1))
        return false;
    for (const Word& c : kClauseWords)
        if (c.hash == hash && sameWord(w, c.text))
            return true;
    return false;
}

// The text of a bracketed or double-quoted name without its quotes.
QString unquoted(QStringView tok)
{
    if (tok.size() >= 2 && (tok.front() == u'[' || tok.front() == u'"')) {
        const QChar close = tok.front() == u'[' ? u']' : u'"';
        QString s = tok.mid(1, tok.size() - 2).toString();
        s.replace(QString(2, close), QString(close));
        return s;
    }
    return tok.toString();
}

// [name] as SQLite's standard "name".
QString doubleQuoted(QStringView tok)
{
    QString s = unquoted(tok);
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

bool isPlainWord(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return !s.front().isDigit();
}

QString sqlText(const QString& s)
{
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

QString stringValue(QStringView tok)
{
    if (tok.startsWith(u'N') || tok.startsWith(u'n'))
        tok = tok.mid(1);
    QString s = tok.mid(1, std::max<qsizetype>(0, tok.size() - 2)).toString();
    s.replace(QStringLiteral("''"), QStringLiteral("'"));
    return s;
}

bool looksNumeric(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    if (t[0] == u'+' || t[0] == u'-')
        ++i;
    bool digit = false, dot = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit())
            digit = true;
        else if (t[i] == u'.' && !dot)
            dot = true;
        else
            return false;
    }
    return digit;
}

struct Edit
{
    QString before;
    QString replacement;
    QString after;
    bool replaced = false;
};

// A name a.b.c: the token index of each part; -1 for the empty part of `db..t`.
struct Chain
{
    int first = -1;
    int last = -1; // last token of the chain
    int parts[4] = {-1, -1, -1, -1};
    int count = 0;
};

class Statement
{
public:
    Statement(QStringView text, const std::vector<Token>& tokens, int b, int e, QString db)
        : m_text(text), m_t(tokens), m_b(b), m_e(e), m_db(std::move(db))
    {
    }

    // Rewritten text (possibly several statements joined), or nullopt when unchanged.
    std::optional<QString> run(QString* useDb, bool* isUseStatement);

private:
    QStringView tx(int i) const { return QStringView(m_text.data() + m_t[size_t(i)].pos, m_t[size_t(i)].len); }
    Tok kind(int i) const { return m_t[size_t(i)].kind; }
    // A name's text without its brackets or quotes (no allocation; for comparisons).
    QStringView bare(int i) const
    {
        const QStringView v = tx(i);
        return kind(i) == Tok::QIdent && v.size() >= 2 ? QStringView(v.data() + 1, v.size() - 2) : v;
    }
    int depth(int i) const { return m_t[size_t(i)].depth; }
    bool sig(int i) const { return kind(i) != Tok::Space && kind(i) != Tok::Comment; }
    int next(int i) const
    {
        for (++i; i < m_e; ++i)
            if (sig(i))
                return i;
        return m_e;
    }
    int prev(int i) const
    {
        for (--i; i >= m_b; --i)
            if (sig(i))
                return i;
        return m_b - 1;
    }
    bool word(int i, Word w) const
    {
        return i >= m_b && i < m_e && kind(i) == Tok::Ident && m_t[size_t(i)].hash == w.hash
            && sameWord(tx(i), w.text);
    }
    bool oneOf(int i, std::initializer_list<Word> list) const
    {
        return kind(i) == Tok::Ident && inList(tx(i), m_t[size_t(i)].hash, list);
    }
    bool clauseWord(int i) const { return kind(i) == Tok::Ident && isClauseWord(tx(i), m_t[size_t(i)].hash); }
    bool isOp(int i, const char* op) const
    {
        return i >= m_b && i < m_e && kind(i) == Tok::Op && tx(i) == QLatin1String(op);
    }
    bool isName(int i) const { return i >= m_b && i < m_e && (kind(i) == Tok::Ident || kind(i) == Tok::QIdent); }
    // The matching close of the parenthesis at `open`, or m_e.
    int closing(int open) const
    {
        const int d = depth(open);
        for (int i = open + 1; i < m_e; ++i)
            if (kind(i) == Tok::RParen && depth(i) == d)
                return i;
        return m_e;
    }

    Edit& ed(int i)
    {
        if (m_index.empty()) {
            m_index.assign(size_t(m_e - m_b), -1);
            m_pool.reserve(16);
        }
        int& k = m_index[size_t(i - m_b)];
        if (k < 0) {
            k = int(m_pool.size());
            m_pool.emplace_back();
        }
        return m_pool[size_t(k)];
    }
    const Edit* editOf(int i) const
    {
        if (m_index.empty())
            return nullptr;
        const int k = m_index[size_t(i - m_b)];
        return k < 0 ? nullptr : &m_pool[size_t(k)];
    }
    void replace(int i, QString s)
    {
        Edit& x = ed(i);
        x.replacement = std::move(s);
        x.replaced = true;
    }
    void remove(int from, int to) // [from, to)
    {
        for (int i = from; i < to; ++i)
            replace(i, QString());
    }
    void removeWithSpaceBefore(int from, int to)
    {
        if (from - 1 >= m_b && kind(from - 1) == Tok::Space)
            --from;
        remove(from, to);
    }
    void append(int i, const QString& s) { ed(i).after += s; }
    void prepend(int i, const QString& s)
    {
        QString& before = ed(i).before;
        if (before.isEmpty())
            before = s; // shared, not copied
        else
            before.prepend(s);
    }
    bool edited(int i) const
    {
        const Edit* x = editOf(i);
        return x && x->replaced;
    }

    QString renderTok(int i) const
    {
        const Edit* x = editOf(i);
        if (!x)
            return tx(i).toString();
        return x->before + (x->replaced ? x->replacement : tx(i).toString()) + x->after;
    }
    QString render(int from, int to) const
    {
        QString out;
        if (to > from)
            out.reserve(m_t[size_t(to - 1)].pos + m_t[size_t(to - 1)].len - m_t[size_t(from)].pos + 32);
        // runs of unedited tokens are copied in one piece
        int run = from;
        auto flush = [&](int upTo) {
            if (upTo > run)
                out += m_text.mid(m_t[size_t(run)].pos, m_t[size_t(upTo - 1)].pos + m_t[size_t(upTo - 1)].len - m_t[size_t(run)].pos);
        };
        for (int i = from; i < to; ++i) {
            const Edit* x = editOf(i);
            if (!x)
                continue;
            flush(i);
            run = i + 1;
            out += x->before;
            if (x->replaced)
                out += x->replacement;
            else
                out += tx(i);
            out += x->after;
        }
        flush(to);
        return out;
    }

    Chain chainAt(int i) const;
    QString chainDatabase(const Chain& c) const;
    void names();
    bool inFromList(int comma) const;
    std::vector<QStringView> commonTableNames() const;
    void qualifyTables();
    bool catalogue(const Chain& c);
    void functions();
    void hints();
    bool tableReference(int i) const;
    void selects();
    void selectLevel(int s);
    void deleteFrom();
    void concatenation();
    bool createTable(int first);
    std::optional<QString> alterTable(int first);

    QStringView m_text;
    const std::vector<Token>& m_t;
    int m_b;
    int m_e;
    QString m_db;
    std::vector<int> m_index; // per token: its edit in m_pool, or -1
    std::vector<Edit> m_pool;
    std::vector<Chain> m_unqualified; // one-part and dbo. names where a table may stand (with a current database)
    bool m_keepText = false; // statement must pass unchanged
};

Chain Statement::chainAt(int i) const
{
    Chain c;
    if (!isName(i))
        return c;
    c.first = i;
    c.parts[c.count++] = i;
    c.last = i;
    int j = i;
    while (j + 1 < m_e && kind(j + 1) == Tok::Dot && c.count < 4) {
        if (j + 2 < m_e && kind(j + 2) == Tok::Dot && j + 3 < m_e && isName(j + 3) && c.count < 3) {
            c.parts[c.count++] = -1;
            c.parts[c.count++] = j + 3;
            j += 3;
        } else if (j + 2 < m_e && isName(j + 2)) {
            c.parts[c.count++] = j + 2;
            j += 2;
        } else {
            break;
        }
        c.last = j;
    }
    return c;
}

// The database a name gives, lower-cased when known; empty without one.
QString Statement::chainDatabase(const Chain& c) const
{
    if (c.count >= 3 && (c.parts[1] == -1 || sameWord(bare(c.parts[1]), "dbo"))) {
        const QString db = unquoted(tx(c.parts[0]));
        const char* known = knownDatabase(db);
        return known ? QString::fromLatin1(known) : db;
    }
    return {};
}

// db.dbo.t, db..t, [db].[dbo].[t], dbo.t, [name]; catalogue tables.
void Statement::names()
{
    for (int i = m_b; i < m_e; ++i) {
        if (!isName(i) || (i > m_b && kind(i - 1) == Tok::Dot))
            continue;
        const Chain c = chainAt(i);
        if (catalogue(c)) {
            i = c.last;
            continue;
        }
        int start = 0; // index into parts of the first part kept
        if (c.count >= 3 && (c.parts[1] == -1 || sameWord(bare(c.parts[1]), "dbo"))) {
            if (const char* known = knownDatabase(bare(c.parts[0]))) {
                if (tx(c.parts[0]) != QLatin1String(known))
                    replace(c.parts[0], QString::fromLatin1(known));
            }
            // drop the owner and one of the dots
            if (c.parts[1] == -1)
                remove(c.parts[0] + 1, c.parts[0] + 2);
            else
                remove(c.parts[1], c.parts[1] + 2);
        } else if (c.count >= 2 && c.parts[0] != -1 && sameWord(bare(c.parts[0]), "dbo")) {
            remove(c.parts[0], c.parts[0] + 2);
            start = 1;
        }
        for (int k = 0; k < c.count; ++k) {
            const int p = c.parts[k];
            if (p >= 0 && !edited(p) && kind(p) == Tok::QIdent && tx(p).front() == u'[')
                replace(p, doubleQuoted(tx(p)));
        }
        if ((start == 1 || c.count == 1) && !m_db.isEmpty()) {
            const int p = prev(c.first);
            if (p >= m_b && (kind(p) == Tok::Comma || oneOf(p, {"from", "join", "update", "into", "delete", "table"})))
                m_unqualified.push_back(c);
        }
        i = c.last;
    }
}

// True when the comma at q separates the tables of a from list (also after a join's on),
// not the items of a select list, an order by or a parenthesis.
bool Statement::inFromList(int q) const
{
    for (int k = prev(q); k >= m_b; k = prev(k)) {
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
    int i = next(m_b - 1);
    if (!word(i, "with"))
        return names;
    for (i = next(i); isName(i);) {
        names.push_back(bare(i));
        int j = next(i);
        if (j < m_e && kind(j) == Tok::LParen)
            j = next(closing(j));
        if (!word(j, "as") || next(j) >= m_e || kind(next(j)) != Tok::LParen)
            break;
        j = next(closing(next(j)));
        if (j >= m_e || kind(j) != Tok::Comma)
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
    if (m_unqualified.empty())
        return;
    const std::vector<QStringView> ctes = commonTableNames();
    const QString prefix = m_db + u'.';
    for (const Chain& c : m_unqualified) {
        const int table = c.parts[c.count - 1];
        if (clauseWord(table) || bare(table).startsWith(u'#')
            || bare(table).startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        if (std::any_of(ctes.begin(), ctes.end(),
                        [&](QStringView n) { return n.compare(bare(table), Qt::CaseInsensitive) == 0; }))
            continue;
        const int p = prev(c.first);
        if (p < m_b)
            continue;
        bool target = word(p, "update") || word(p, "into") || word(p, "delete");
        if (word(p, "table")) {
            const int q = prev(p);
            target = word(q, "create") || word(q, "alter");
        }
        bool source = false;
        if (!target && (word(p, "from") || word(p, "join") || (kind(p) == Tok::Comma && inFromList(p)))) {
            const int n = next(c.last);
            source = !(n < m_e && kind(n) == Tok::LParen && !edited(n)); // a function, not a hint
        }
        if (target || source)
            prepend(c.first, prefix);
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
    if (!(word(p, "from") || word(p, "join") || (p >= m_b && kind(p) == Tok::Comma)))
        return false;
    if (db.isEmpty())
        db = m_db.isEmpty() ? QStringLiteral("main") : m_db;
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
        || (n < m_e && (kind(n) == Tok::QIdent || (kind(n) == Tok::Ident && !clauseWord(n))));
    if (!aliased)
        sub += u' ' + name;
    replace(c.first, sub);
    remove(c.first + 1, c.last + 1);
    return true;
}

void Statement::functions()
{
    for (int i = m_b; i < m_e; ++i) {
        const Tok k = kind(i);
        if (k == Tok::String) {
            if (tx(i).front() != u'\'')
                replace(i, tx(i).mid(1).toString());
            continue;
        }
        if (k == Tok::Variable) {
            if (sameWord(tx(i), "@@identity"))
                replace(i, QStringLiteral("last_insert_rowid()"));
            else if (sameWord(tx(i), "@@rowcount"))
                replace(i, QStringLiteral("changes()"));
            continue;
        }
        if (k != Tok::Ident || (i > m_b && kind(i - 1) == Tok::Dot))
            continue;
        const int open = next(i);
        if (open >= m_e || kind(open) != Tok::LParen)
            continue;
        const QStringView w = tx(i);
        if (sameWord(w, "isnull")) {
            replace(i, QStringLiteral("ifnull"));
        } else if (sameWord(w, "getdate")) {
            const int close = next(open);
            if (close < m_e && kind(close) == Tok::RParen) {
                // the road's own getdate(): the server clock (serverclock.h)
                replace(i, QStringLiteral("getdate()"));
                remove(i + 1, close + 1);
            }
        } else if (sameWord(w, "len")) {
            const int close = closing(open);
            if (close < m_e) {
                replace(i, QStringLiteral("length"));
                append(open, QStringLiteral("rtrim("));
                prepend(close, QStringLiteral(")"));
            }
        } else if (sameWord(w, "left") || sameWord(w, "right")) {
            // left(x, n) -> substr(x, 1, n); right(x, n) -> substr(x, -n, n) for a literal n
            const int close = closing(open);
            int comma = -1;
            for (int j = open + 1; j < close; ++j)
                if (kind(j) == Tok::Comma && depth(j) == depth(open) + 1) {
                    if (comma >= 0) {
                        comma = -2;
                        break;
                    }
                    comma = j;
                }
            if (close >= m_e || comma < 0)
                continue;
            if (sameWord(w, "left")) {
                replace(i, QStringLiteral("substr"));
                append(comma, QStringLiteral("1,"));
            } else {
                const int num = next(comma);
                if (num >= m_e || kind(num) != Tok::Number || next(num) != close)
                    continue;
                replace(i, QStringLiteral("substr"));
                append(comma, QLatin1String("-") + tx(num).toString() + u',');
            }
        } else if (sameWord(w, "object_id")) {
            const int arg = next(open);
            const int close = next(arg);
            if (arg < m_e && kind(arg) == Tok::String && close < m_e && kind(close) == Tok::RParen) {
                // object id: the table's own name, which the catalogue rows carry as `id`
                QString name = stringValue(tx(arg));
                name = name.mid(name.lastIndexOf(u'.') + 1);
                if (name.startsWith(u'[') && name.endsWith(u']'))
                    name = name.mid(1, name.size() - 2);
                replace(i, sqlText(name));
                remove(i + 1, close + 1);
            }
        }
    }
}

// True when token i ends a table reference: a table name (or its alias) in a from list.
bool Statement::tableReference(int i) const
{
    if (!isName(i) || clauseWord(i))
        return false;
    int start = i;
    while (start - 2 >= m_b && kind(start - 1) == Tok::Dot)
        start -= kind(start - 2) == Tok::Dot ? 3 : 2;
    int q = prev(start);
    if (isName(q) && !clauseWord(q)) {
        // an alias: the table before it
        start = q;
        while (start - 2 >= m_b && kind(start - 1) == Tok::Dot)
            start -= kind(start - 2) == Tok::Dot ? 3 : 2;
        q = prev(start);
    } else if (word(q, "as")) {
        q = prev(prev(q));
        return isName(next(q)) && (word(q, "from") || word(q, "join") || (q >= m_b && kind(q) == Tok::Comma));
    }
    if (word(q, "from") || word(q, "join") || word(q, "update") || word(q, "into"))
        return true;
    if (q < m_b || kind(q) != Tok::Comma)
        return false;
    // a comma of a from list, not of a select list
    for (int k = prev(q); k >= m_b; k = prev(k)) {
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
    for (int i = m_b; i < m_e; ++i) {
        if (kind(i) != Tok::LParen)
            continue;
        const int close = closing(i);
        if (close >= m_e)
            return;
        bool hint = false;
        bool ok = true;
        for (int j = next(i); j < close; j = next(j)) {
            if (depth(j) > depth(i) + 1)
                continue;
            if (kind(j) == Tok::Ident
                && oneOf(j, {"nolock", "readuncommitted", "readcommitted", "repeatableread",
                                  "serializable", "holdlock", "updlock", "xlock", "rowlock", "paglock",
                                  "tablock", "tablockx", "nowait", "readpast", "index", "forceseek",
                                  "noexpand", "fastfirstrow"})) {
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
        i = close;
    }
}

void Statement::selects()
{
    for (int i = m_b; i < m_e; ++i)
        if (word(i, "select"))
            selectLevel(i);
}

// top n -> limit n; select alias = expr -> expr as alias, within one select.
void Statement::selectLevel(int s)
{
    const int d = depth(s);
    int end = m_e; // first token after this select's level
    bool compound = false;
    for (int j = s + 1; j < m_e; ++j) {
        if (depth(j) < d || (kind(j) == Tok::RParen && depth(j) < d)) {
            end = j;
            break;
        }
        if (depth(j) == d && oneOf(j, {"union", "except", "intersect"}))
            compound = true;
    }
    int i = next(s);
    if (word(i, "distinct") || word(i, "all"))
        i = next(i);
    if (word(i, "top")) {
        int n = next(i);
        int after = -1;
        QString count;
        if (n < end && kind(n) == Tok::Number) {
            count = tx(n).toString();
            after = n;
        } else if (n < end && kind(n) == Tok::LParen) {
            const int num = next(n);
            const int close = next(num);
            if (num < end && kind(num) == Tok::Number && close < end && kind(close) == Tok::RParen) {
                count = tx(num).toString();
                after = close;
            }
        }
        const int follow = after >= 0 ? next(after) : m_e;
        if (after < 0 || compound || word(follow, "percent") || word(follow, "with")) {
            m_keepText = true; // a form SQLite cannot take: let its error come back
            return;
        }
        bool integral = true;
        for (QChar c : count)
            integral = integral && c.isDigit();
        if (!integral) {
            m_keepText = true;
            return;
        }
        int to = after + 1;
        if (to < m_e && kind(to) == Tok::Space)
            ++to;
        remove(i, to);
        append(prev(end), QLatin1String(" limit ") + count);
        i = next(after);
    }
    // the select list: items up to from/into/where/... at this level
    int itemStart = i;
    for (int j = i;; j = next(j)) {
        const bool stop = j >= end
            || (depth(j) == d && kind(j) == Tok::Ident
                && oneOf(j, {"from", "into", "where", "group", "having", "order", "union",
                                  "except", "intersect", "for"}));
        if (stop || (depth(j) == d && kind(j) == Tok::Comma)) {
            const int f = itemStart;
            const int eq = next(f);
            if (f < j && isName(f) && !clauseWord(f) && eq < j
                && isOp(eq, "=") && next(eq) < j) {
                const QString alias = renderTok(f);
                int to = eq + 1;
                if (to < m_e && kind(to) == Tok::Space)
                    ++to;
                remove(f, to);
                append(prev(j), QLatin1String(" as ") + alias);
            }
            if (stop)
                break;
            itemStart = next(j);
        }
    }
}

// delete t where ... -> delete from t where ...
void Statement::deleteFrom()
{
    const int first = next(m_b - 1);
    if (!word(first, "delete"))
        return;
    const int n = next(first);
    if (word(n, "from") || word(n, "top") || !isName(n))
        return;
    const Chain c = chainAt(n);
    const int after = next(c.last);
    if (after < m_e && !word(after, "where"))
        return;
    prepend(n, QStringLiteral("from "));
}

// `+` between text operands -> `||` (the rule is in dialect.h).
void Statement::concatenation()
{
    std::vector<char> done;
    for (int p = m_b; p < m_e; ++p) {
        if (!isOp(p, "+") || (!done.empty() && done[size_t(p - m_b)]))
            continue;
        const int d = depth(p);
        auto boundary = [&](int i) {
            if (depth(i) != d)
                return depth(i) < d;
            switch (kind(i)) {
            case Tok::Comma:
            case Tok::Semicolon:
                return true;
            case Tok::Op: {
                const QStringView o = tx(i);
                return !(o == u"+" || o == u"-" || o == u"*" || o == u"/" || o == u"%" || o == u"&"
                         || o == u"|" || o == u"^" || o == u"~");
            }
            case Tok::Ident: // left( and right( are functions here
                return clauseWord(i)
                    && !((word(i, "left") || word(i, "right")) && next(i) < m_e && kind(next(i)) == Tok::LParen);
            default:
                return false;
            }
        };
        int lb = p - 1;
        while (lb >= m_b && !boundary(lb))
            --lb;
        int rb = p + 1;
        while (rb < m_e && !boundary(rb))
            ++rb;
        // terms between the + operators of the chain
        std::vector<int> pluses;
        bool simple = true;
        std::vector<std::pair<int, int>> terms; // [from, to)
        int termStart = lb + 1;
        for (int i = lb + 1; i < rb; ++i) {
            if (depth(i) != d || kind(i) != Tok::Op)
                continue;
            if (tx(i) == u"+") {
                pluses.push_back(i);
                terms.emplace_back(termStart, i);
                termStart = i + 1;
            } else {
                simple = false;
            }
        }
        terms.emplace_back(termStart, rb);
        if (done.empty())
            done.resize(size_t(m_e - m_b));
        for (int q : pluses)
            done[size_t(q - m_b)] = 1;
        if (!simple)
            continue;
        auto literal = [&](std::pair<int, int> t, bool* numeric) {
            const int a = next(t.first - 1);
            if (a >= t.second || kind(a) != Tok::String || next(a) < t.second)
                return false;
            *numeric = looksNumeric(stringValue(tx(a)));
            return true;
        };
        bool text = false;
        bool previousLiteral = false;
        for (const auto& t : terms) {
            bool numeric = false;
            if (next(t.first - 1) >= t.second) { // unary sign or broken text: leave it to SQLite
                text = false;
                break;
            }
            const bool lit = literal(t, &numeric);
            if (lit && (!numeric || previousLiteral))
                text = true;
            previousLiteral = lit;
        }
        if (text)
            for (int q : pluses)
                replace(q, QStringLiteral("||"));
    }
}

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

// create table ... (T-SQL columns) on [primary]
bool Statement::createTable(int first)
{
    const int tableWord = next(first);
    const int nameStart = next(tableWord);
    if (!isName(nameStart))
        return false;
    const Chain name = chainAt(nameStart);
    const int open = next(name.last);
    if (open >= m_e || kind(open) != Tok::LParen)
        return false;
    const int close = closing(open);
    if (close >= m_e)
        return false;
    // tail: on [primary], textimage_on [primary]
    for (int i = next(close); i < m_e;) {
        if ((word(i, "on") || word(i, "textimage_on")) && isName(next(i))) {
            const int n = next(i);
            removeWithSpaceBefore(i, n + 1);
            i = next(n);
        } else {
            return false;
        }
    }
    struct Column
    {
        int nameTok;
        int typeFrom, typeTo; // type tokens [from, to)
        int identityFrom = -1, identityTo = -1;
        int pkFrom = -1, pkTo = -1;
        bool ok = true;
    };
    std::vector<Column> columns;
    std::vector<QString> tablePk;
    int tablePkItem = -1, tablePkItemEnd = -1, tablePkComma = -1;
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
            if (pk >= 0) {
                int lp = next(next(pk));
                while (lp < itemEnd && kind(lp) != Tok::LParen)
                    lp = next(lp);
                const int rp = lp < itemEnd ? closing(lp) : itemEnd;
                for (int k = next(lp); k < rp; k = next(k))
                    if (isName(k) && !word(k, "asc") && !word(k, "desc"))
                        tablePk.push_back(unquoted(tx(k)).toLower());
                tablePkItem = f;
                tablePkItemEnd = itemEnd;
                tablePkComma = prevComma;
            }
        } else {
            Column col;
            col.nameTok = f;
            int t = next(f);
            if (!isName(t) || t >= itemEnd)
                return false;
            col.typeFrom = t;
            const QString typeName = unquoted(tx(t));
            if (kind(t) == Tok::QIdent) {
                if (!isPlainWord(typeName))
                    return false;
                replace(t, typeName);
            }
            int k = next(t);
            if (k < itemEnd && kind(k) == Tok::LParen)
                k = next(closing(k));
            col.typeTo = prev(k) + 1;
            bool collated = false;
            for (; k < itemEnd; k = next(k)) {
                if (word(k, "identity")) {
                    col.identityFrom = k;
                    int z = next(k);
                    if (z < itemEnd && kind(z) == Tok::LParen) {
                        const int c = closing(z);
                        QString args;
                        for (int a = next(z); a < c; a = next(a))
                            args += tx(a);
                        if (args != u"1,1")
                            col.ok = false;
                        z = c;
                    } else {
                        z = k;
                    }
                    col.identityTo = z + 1;
                    k = z;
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
                    col.pkFrom = k;
                    int z = next(k);
                    if (word(next(z), "clustered") || word(next(z), "nonclustered")) {
                        removeWithSpaceBefore(next(z), next(z) + 1);
                        z = next(z);
                    }
                    col.pkTo = z + 1;
                    k = z;
                } else if (kind(k) == Tok::LParen) {
                    k = closing(k);
                }
            }
            if (!collated) {
                if (isTextType(typeName))
                    append(col.typeTo - 1, QStringLiteral(" collate TSQL_CI"));
                else if (isDateType(typeName))
                    append(col.typeTo - 1, QStringLiteral(" collate TSQL_DATE"));
            }
            if (col.identityFrom < 0 && isDecimalType(typeName) && !word(next(col.typeFrom), "real"))
                append(col.typeFrom, QStringLiteral(" real"));
            columns.push_back(col);
        }
        if (j >= close)
            break;
        prevComma = j;
        itemStart = next(j);
    }
    // identity(1,1): the rowid, when it is the table's key or the table has none
    for (const Column& col : columns) {
        if (col.identityFrom < 0)
            continue;
        const QString colName = unquoted(tx(col.nameTok)).toLower();
        bool otherKey = false;
        for (const Column& o : columns)
            if (&o != &col && o.pkFrom >= 0)
                otherKey = true;
        if (!tablePk.empty() && !(tablePk.size() == 1 && tablePk.front() == colName))
            otherKey = true;
        if (!col.ok || otherKey)
            return false;
        replace(col.typeFrom, QStringLiteral("integer"));
        remove(col.typeFrom + 1, col.typeTo);
        append(col.typeTo - 1, QStringLiteral(" primary key autoincrement"));
        removeWithSpaceBefore(col.identityFrom, col.identityTo);
        if (col.pkFrom >= 0)
            removeWithSpaceBefore(col.pkFrom, col.pkTo);
        if (tablePkItem >= 0) {
            if (tablePkComma >= 0)
                remove(tablePkComma, tablePkItemEnd);
            else
                remove(tablePkItem, tablePkItemEnd < close ? tablePkItemEnd + 1 : tablePkItemEnd);
        }
        break;
    }
    return true;
}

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
    if (firstCol >= m_e || word(firstCol, "constraint") || word(firstCol, "column"))
        return std::nullopt;
    const QString head = render(next(m_b - 1), firstCol);
    const QString table = render(name.first, name.last + 1);
    QStringList out;
    int itemStart = firstCol;
    for (int j = itemStart;; j = next(j)) {
        if (!(j >= m_e || (kind(j) == Tok::Comma && depth(j) == depth(first))))
            continue;
        const int f = itemStart;
        if (f >= j || !isName(f))
            return std::nullopt;
        const int t = next(f);
        if (t >= j || !isName(t))
            return std::nullopt;
        const QString typeName = unquoted(tx(t));
        if (kind(t) == Tok::QIdent) {
            if (!isPlainWord(typeName))
                return std::nullopt;
            replace(t, typeName);
        }
        if (isDecimalType(typeName) && !word(next(t), "real"))
            append(t, QStringLiteral(" real"));
        int k = next(t);
        if (k < j && kind(k) == Tok::LParen)
            k = next(closing(k));
        const int typeLast = prev(k);
        bool hasDefault = false, notNull = false, withValues = false, collated = false;
        for (; k < j; k = next(k)) {
            if (word(k, "default")) {
                // default x, default(x), default((x)): SQLite takes only the bare literal
                int v = next(k);
                int opens = 0;
                while (v < j && kind(v) == Tok::LParen) {
                    ++opens;
                    v = next(v);
                }
                int valueEnd = v;
                if (v < j && (isOp(v, "-") || isOp(v, "+")) && next(v) < j && kind(next(v)) == Tok::Number)
                    valueEnd = next(v);
                if (!(valueEnd < j
                      && (kind(valueEnd) == Tok::String || kind(valueEnd) == Tok::Number || word(valueEnd, "null"))))
                    return std::nullopt;
                int z = valueEnd;
                for (int o = 0; o < opens; ++o) {
                    z = next(z);
                    if (z >= j || kind(z) != Tok::RParen)
                        return std::nullopt;
                }
                if (opens > 0) {
                    remove(next(k), v);
                    remove(valueEnd + 1, z + 1);
                    append(k, QStringLiteral(" "));
                }
                hasDefault = !word(valueEnd, "null");
                k = z;
            } else if (word(k, "not") && word(next(k), "null")) {
                notNull = true;
                k = next(k);
            } else if (word(k, "null")) {
            } else if (word(k, "with") && word(next(k), "values")) {
                withValues = true;
                removeWithSpaceBefore(k, next(k) + 1);
                k = next(k);
            } else if (word(k, "collate") && isName(next(k))) {
                const int c = next(k);
                const QString coll = unquoted(tx(c));
                if (coll.contains(QLatin1String("_CI"), Qt::CaseInsensitive))
                    replace(c, QStringLiteral("TSQL_CI"));
                collated = true;
                k = c;
            } else {
                return std::nullopt; // identity, constraints: not for SQLite's ALTER ADD
            }
        }
        if (!collated) {
            if (isTextType(typeName))
                append(typeLast, QStringLiteral(" collate TSQL_CI"));
            else if (isDateType(typeName))
                append(typeLast, QStringLiteral(" collate TSQL_DATE"));
        }
        out << head + render(f, prev(j) + 1);
        if (hasDefault && !notNull && !withValues)
            out << QLatin1String("update ") + table + QLatin1String(" set ") + renderTok(f) + QLatin1String(" = null");
        if (j >= m_e)
            break;
        itemStart = next(j);
    }
    return out.join(QStringLiteral(";\n"));
}

std::optional<QString> Statement::run(QString* useDb, bool* isUseStatement)
{
    const int first = next(m_b - 1);
    if (first >= m_e)
        return std::nullopt;
    if (word(first, "use")) {
        const int n = next(first);
        if (isName(n) && next(n) >= m_e) {
            const char* known = knownDatabase(unquoted(tx(n)));
            if (known) {
                *useDb = QString::fromLatin1(known);
                *isUseStatement = true;
                return QString();
            }
        }
        return std::nullopt;
    }
    // procedural T-SQL has no SQLite form: it stays as written
    if (oneOf(first, {"if", "while", "declare", "begin"}))
        return std::nullopt;
    names();
    functions();
    hints();
    qualifyTables();
    selects();
    if (m_keepText)
        return std::nullopt;
    deleteFrom();
    concatenation();
    if (word(first, "create") && word(next(first), "table")) {
        if (!createTable(first))
            return std::nullopt;
    } else if (word(first, "alter") && word(next(first), "table")) {
        return alterTable(first);
    }
    if (m_pool.empty())
        return std::nullopt;
    int last = m_e - 1;
    while (last > first && kind(last) == Tok::Space)
        --last;
    return render(first, last + 1);
}

struct Range
{
    int b, e;
};

bool statementStart(QStringView w)
{
    return inList(w, {"use", "create", "alter", "drop", "delete", "update", "insert", "exec",
                      "execute", "select", "declare", "if", "truncate"});
}

bool hasLineBreak(QStringView blanks)
{
    for (QChar c : blanks)
        if (c == u'\n')
            return true;
    return false;
}

// Statement ranges of a batch: ';' at the outer level, `go` lines, and line breaks before a
// word that begins a new statement (not where it continues one: union select, insert ...
// select).
std::vector<Range> split(QStringView text, const std::vector<Token>& t, bool* byLine)
{
    std::vector<Range> out;
    const int n = int(t.size());
    int start = 0;
    int firstWord = -1;     // first significant token of the current statement
    int lastSig = -1;       // last significant token
    bool valuesSeen = false;
    auto w = [&](int i) { return QStringView(text.data() + t[size_t(i)].pos, t[size_t(i)].len); };
    auto isWord = [&](int i, const char* s) { return i >= 0 && t[size_t(i)].kind == Tok::Ident && sameWord(w(i), s); };
    auto close = [&](int end) {
        if (firstWord >= 0)
            out.push_back(Range{start, end});
        firstWord = -1;
        lastSig = -1;
        valuesSeen = false;
    };
    for (int i = 0; i < n; ++i) {
        const Token& k = t[size_t(i)];
        if (k.kind == Tok::Semicolon && k.depth == 0) {
            close(i);
            start = i + 1;
            continue;
        }
        if (k.kind == Tok::Space && k.depth == 0 && hasLineBreak(w(i))) {
            int j = i + 1;
            while (j < n && t[size_t(j)].kind == Tok::Comment)
                ++j;
            if (j < n && t[size_t(j)].kind == Tok::Ident) {
                const QStringView word = w(j);
                if (sameWord(word, "go")
                    && (j + 1 >= n || (t[size_t(j + 1)].kind == Tok::Space && hasLineBreak(w(j + 1)))
                        || t[size_t(j + 1)].kind == Tok::Semicolon)) {
                    close(i);
                    *byLine = true;
                    start = j + 1;
                    i = j;
                    continue;
                }
                // `with c as (...)` begins a statement; `with (nolock)` continues one
                int afterWith = j + 1;
                while (afterWith < n
                       && (t[size_t(afterWith)].kind == Tok::Space || t[size_t(afterWith)].kind == Tok::Comment))
                    ++afterWith;
                const bool cte = sameWord(word, "with") && afterWith < n
                    && (t[size_t(afterWith)].kind == Tok::Ident || t[size_t(afterWith)].kind == Tok::QIdent);
                if (firstWord >= 0 && (statementStart(word) || cte)) {
                    bool continues = lastSig >= 0
                        && (t[size_t(lastSig)].kind == Tok::Comma || t[size_t(lastSig)].kind == Tok::LParen
                            || t[size_t(lastSig)].kind == Tok::Op
                            || isWord(lastSig, "union") || isWord(lastSig, "all") || isWord(lastSig, "except")
                            || isWord(lastSig, "intersect") || isWord(lastSig, "as") || isWord(lastSig, "on")
                            || isWord(lastSig, "for") || isWord(lastSig, "of") || isWord(lastSig, "exists")
                            || isWord(lastSig, "in") || isWord(lastSig, "then") || isWord(lastSig, "else"));
                    if (sameWord(word, "select") && isWord(firstWord, "insert") && !valuesSeen)
                        continues = true;
                    if (isWord(firstWord, "if"))
                        continues = true; // an if holds the statement after it
                    if (!continues) {
                        close(i);
                        *byLine = true;
                        start = i + 1;
                        continue;
                    }
                }
            }
        }
        if (k.kind != Tok::Space && k.kind != Tok::Comment) {
            if (firstWord < 0)
                firstWord = i;
            lastSig = i;
            if (k.kind == Tok::Ident && sameWord(w(i), "values"))
                valuesSeen = true;
        }
    }
    close(n);
    return out;
}

std::optional<ProcedureCall> parseCall(QStringView text, const std::vector<Token>& t, int b, int e)
{
    auto sig = [&](int i) { return t[size_t(i)].kind != Tok::Space && t[size_t(i)].kind != Tok::Comment; };
    auto next = [&](int i) {
        for (++i; i < e; ++i)
            if (sig(i))
                return i;
        return e;
    };
    auto w = [&](int i) { return QStringView(text.data() + t[size_t(i)].pos, t[size_t(i)].len); };
    auto name = [&](int i) { return i < e && (t[size_t(i)].kind == Tok::Ident || t[size_t(i)].kind == Tok::QIdent); };
    // a final ';' is allowed
    int end = e;
    for (int i = e - 1; i >= b; --i) {
        if (!sig(i))
            continue;
        if (t[size_t(i)].kind == Tok::Semicolon)
            end = i;
        break;
    }
    e = end;
    int i = next(b - 1);
    if (!name(i))
        return std::nullopt;
    if (t[size_t(i)].kind == Tok::Ident && (sameWord(w(i), "exec") || sameWord(w(i), "execute"))) {
        i = next(i);
        if (!name(i))
            return std::nullopt;
    } else if (t[size_t(i)].kind == Tok::Ident && isStatementWord(w(i))) {
        return std::nullopt;
    }
    // the name: proc, owner.proc, db.owner.proc, db..proc
    QString parts[3];
    int count = 0;
    parts[count++] = unquoted(w(i));
    while (i + 1 < e && t[size_t(i + 1)].kind == Tok::Dot) {
        if (count >= 3)
            return std::nullopt;
        if (i + 2 < e && t[size_t(i + 2)].kind == Tok::Dot && count == 1 && name(i + 3)) {
            parts[count++] = QString();
            parts[count++] = unquoted(w(i + 3));
            i += 3;
        } else if (name(i + 2)) {
            parts[count++] = unquoted(w(i + 2));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    ProcedureCall call;
    call.procedure = parts[count - 1];
    if (count >= 2)
        call.owner = parts[count - 2];
    if (count == 3)
        call.database = parts[0].toLower();
    int a = next(i);
    int argsEnd = e;
    if (a < e && t[size_t(a)].kind == Tok::LParen) {
        // name(args): the parenthesis must close at the end
        const int d = t[size_t(a)].depth;
        int c = a + 1;
        while (c < e && !(t[size_t(c)].kind == Tok::RParen && t[size_t(c)].depth == d))
            ++c;
        if (c >= e || next(c) != e)
            return std::nullopt;
        argsEnd = c;
        a = next(a);
    }
    while (a < argsEnd) {
        ProcedureArgument arg;
        if (t[size_t(a)].kind == Tok::Variable) {
            const QStringView v = w(a);
            if (v.startsWith(u"@@"))
                return std::nullopt;
            const int eq = next(a);
            if (!(eq < argsEnd && t[size_t(eq)].kind == Tok::Op && w(eq) == u"="))
                return std::nullopt;
            arg.name = v.mid(1).toString();
            a = next(eq);
        }
        if (a >= argsEnd)
            return std::nullopt;
        const Tok k = t[size_t(a)].kind;
        bool negative = false;
        if (k == Tok::Op && (w(a) == u"-" || w(a) == u"+") && next(a) < argsEnd
            && t[size_t(next(a))].kind == Tok::Number) {
            negative = w(a) == u"-";
            a = next(a);
        }
        const Tok vk = t[size_t(a)].kind;
        if (vk == Tok::String) {
            arg.value = stringValue(w(a));
        } else if (vk == Tok::Number) {
            const QString num = (negative ? QLatin1String("-") : QLatin1String("")) + w(a).toString();
            bool ok = false;
            const qlonglong n = num.toLongLong(&ok);
            if (ok) {
                arg.value = n;
            } else {
                const double x = num.toDouble(&ok);
                if (!ok)
                    return std::nullopt;
                arg.value = x;
            }
        } else if (vk == Tok::Ident && sameWord(w(a), "null")) {
            arg.value = QVariant::fromValue(nullptr);
        } else {
            return std::nullopt;
        }
        call.arguments.push_back(arg);
        a = next(a);
        if (a < argsEnd) {
            if (t[size_t(a)].kind != Tok::Comma)
                return std::nullopt;
            a = next(a);
            if (a >= argsEnd)
                return std::nullopt;
        }
    }
    return call;
}

// Rewritten statements of a batch; nullopt when the text passes unchanged.
std::optional<QString> rewriteBatch(QStringView tsql, QString* currentDb)
{
    const std::vector<Token> tokens = tokenize(tsql);
    bool byLine = false;
    const std::vector<Range> ranges = split(tsql, tokens, &byLine);
    QString db = currentDb ? *currentDb : QString();
    bool changed = byLine;
    // per statement its rewrite, or nullopt: the statement as written
    std::vector<std::optional<QString>> rewritten(ranges.size());
    for (size_t k = 0; k < ranges.size(); ++k) {
        const Range& r = ranges[k];
        if (!parseCall(tsql, tokens, r.b, r.e)) {
            bool isUseStatement = false;
            Statement s(tsql, tokens, r.b, r.e, db);
            rewritten[k] = s.run(&db, &isUseStatement);
            changed = changed || rewritten[k].has_value();
        }
    }
    if (currentDb)
        *currentDb = db;
    if (!changed)
        return std::nullopt;
    QString out;
    out.reserve(tsql.size() + 32);
    for (size_t k = 0; k < ranges.size(); ++k) {
        const Range& r = ranges[k];
        QStringView text;
        if (rewritten[k]) {
            text = *rewritten[k];
        } else {
            int b = r.b, e = r.e;
            while (b < e && tokens[size_t(b)].kind == Tok::Space)
                ++b;
            while (e > b && tokens[size_t(e - 1)].kind == Tok::Space)
                --e;
            if (b < e)
                text = tsql.sliced(tokens[size_t(b)].pos,
                                   tokens[size_t(e - 1)].pos + tokens[size_t(e - 1)].len - tokens[size_t(b)].pos);
        }
        if (text.isEmpty())
            continue;
        if (!out.isEmpty())
            out += QLatin1String(";\n");
        out += text;
        // a line comment at the end would swallow the separator
        int e = r.e - 1;
        while (e >= r.b && tokens[size_t(e)].kind == Tok::Space)
            --e;
        if (e >= r.b && tokens[size_t(e)].kind == Tok::Comment && tsql[tokens[size_t(e)].pos + 1] == u'-')
            out += u'\n';
    }
    return out;
}

} // namespace

const QStringList& knownDatabases()
{
    static const QStringList list = [] {
        QStringList l;
        for (const char* db : kDatabases)
            l << QString::fromLatin1(db);
        return l;
    }();
    return list;
}

const QStringList& outsideDatabases()
{
    static const QStringList list = [] {
        QStringList l;
        for (const char* db : kOutsideDatabases)
            l << QString::fromLatin1(db);
        return l;
    }();
    return list;
}

QString attachedName(QStringView name)
{
    const char* known = knownDatabase(name);
    return known ? QString::fromLatin1(known) : QString();
}

QString rewrite(QStringView tsql) { return rewrite(tsql, nullptr); }

QString rewrite(QStringView tsql, QString* currentDatabase)
{
    const QStringView before = currentDatabase ? QStringView(*currentDatabase) : QStringView();
    detail::RewriteCache& cache = detail::RewriteCache::instance();
    const size_t hash = detail::RewriteCache::hash(before, tsql);
    detail::CachedRewrite r;
    if (!cache.find(hash, before, tsql, &r)) {
        r.database = before.toString();
        std::optional<QString> text = rewriteBatch(tsql, &r.database);
        r.text = text ? *std::move(text) : tsql.toString();
        cache.insert(hash, before, tsql, r);
    }
    if (currentDatabase)
        *currentDatabase = r.database;
    return r.text;
}

qsizetype cachedRewrites() { return detail::RewriteCache::instance().size(); }

QStringList splitStatements(QStringView tsql)
{
    const std::vector<Token> tokens = tokenize(tsql);
    bool byLine = false;
    QStringList out;
    for (const Range& r : split(tsql, tokens, &byLine)) {
        const int from = tokens[size_t(r.b)].pos;
        const int to = r.e > r.b ? tokens[size_t(r.e - 1)].pos + tokens[size_t(r.e - 1)].len : from;
        const QString s = tsql.mid(from, to - from).trimmed().toString();
        if (!s.isEmpty())
            out << s;
    }
    return out;
}

bool isUse(QStringView statement, QString* database)
{
    const std::vector<Token> t = tokenize(statement);
    std::vector<int> sig;
    for (int i = 0; i < int(t.size()); ++i)
        if (t[size_t(i)].kind != Tok::Space && t[size_t(i)].kind != Tok::Comment)
            sig.push_back(i);
    if (!sig.empty() && t[size_t(sig.back())].kind == Tok::Semicolon)
        sig.pop_back();
    if (sig.size() != 2)
        return false;
    const Token& u = t[size_t(sig[0])];
    const Token& n = t[size_t(sig[1])];
    if (u.kind != Tok::Ident || !sameWord(statement.mid(u.pos, u.len), "use")
        || (n.kind != Tok::Ident && n.kind != Tok::QIdent))
        return false;
    if (database)
        *database = unquoted(statement.mid(n.pos, n.len));
    return true;
}

bool isSelect(QStringView statement)
{
    const std::vector<Token> t = tokenize(statement);
    for (const Token& k : t) {
        if (k.kind == Tok::Space || k.kind == Tok::Comment || k.kind == Tok::LParen)
            continue;
        return k.kind == Tok::Ident && sameWord(statement.mid(k.pos, k.len), "select");
    }
    return false;
}

bool returnsRows(QStringView tsql)
{
    const std::vector<Token> tokens = tokenize(tsql);
    bool byLine = false;
    for (const Range& r : split(tsql, tokens, &byLine)) {
        for (int i = r.b; i < r.e; ++i) {
            const Token& k = tokens[size_t(i)];
            if (k.kind == Tok::Space || k.kind == Tok::Comment || k.kind == Tok::LParen)
                continue;
            if (k.kind == Tok::Ident && sameWord(tsql.mid(k.pos, k.len), "select"))
                return true;
            break;
        }
        if (parseCall(tsql, tokens, r.b, r.e))
            return true;
    }
    return false;
}

std::optional<ProcedureCall> parseProcedureCall(QStringView text)
{
    const std::vector<Token> tokens = tokenize(text);
    return parseCall(text, tokens, 0, int(tokens.size()));
}

QString ProcedureCall::qualifiedName() const
{
    return database.isEmpty() ? procedure : database + u'.' + procedure;
}

} // namespace platform::data::dialect
