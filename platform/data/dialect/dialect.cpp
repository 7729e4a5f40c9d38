/*
 * Takes in SQL text, has it tokenized, split and rewritten, and puts a shared cache in front of
 * the rewriting. The four `rewrite` overloads meet in one helper that looks in the cache first and
 * runs `rewriteBatch` only on a miss. The current database goes in as part of the cache key and
 * comes back to the caller once the rewrite is known. The functions that split or classify a text
 * tokenize it afresh at each call and bypass the cache. Database names come from two constant
 * arrays, which the lookups and the public lists share.
 */
#include "platform/data/dialect/dialect.h"

#include "platform/data/dialect/dialect_p.h"
#include "platform/data/dialect/rewritecache.h"

namespace platform::data::dialect {

namespace {

constexpr std::array<const char*, 9> kDatabases = {"hiscomm", "outpdoctor", "outpadm", "outpbill",
                                                  "phamstorenew", "medrec", "exam", "ordadm",
                                                  "member"};
// Outside systems' databases, attached only when their file is in the data folder.
constexpr std::array<const char*, 1> kOutsideDatabases = {"lab_db"};

} // namespace

namespace detail {

// Gives the array's own pointer, which lives as long as the program, so callers may keep it
// without a copy.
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

const char* knownDatabase(unsigned short word)
{
    // the databases' keyword ids, in the order of kDatabases and kOutsideDatabases
    static constexpr Word kIds[] = {"hiscomm", "outpdoctor", "outpadm", "outpbill", "phamstorenew",
                                    "medrec",  "exam",       "ordadm",  "member",   "lab_db"};
    // Compares the counts only: two names swapped in one list would still compile and give the
    // wrong database.
    static_assert(std::size(kIds) == kDatabases.size() + kOutsideDatabases.size());
    if (!word)
        return nullptr;
    // Positions run through both arrays: k = 9, "lab_db", is past the nine of kDatabases and reads
    // kOutsideDatabases[9 - 9].
    for (size_t k = 0; k < std::size(kIds); ++k)
        if (kIds[k].id == word)
            return k < kDatabases.size() ? kDatabases[k] : kOutsideDatabases[k - kDatabases.size()];
    return nullptr;
}

} // namespace detail

using namespace detail;

const QStringList& knownDatabases()
{
    // Built at the first call and kept, so the returned reference stays valid; the language makes
    // this first call thread-safe.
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

namespace {

// True when the cache may keep `s` itself as a key: a string of its own (not raw data its
// owner may free) without much unused room.
bool sharable(const QString* s)
{
    // Literals and raw data have no allocated header, so isMutable() is false for them. The room
    // test keeps a short key from pinning a large buffer: a text of 100 characters may have a
    // capacity of at most 264.
    return s && s->data_ptr().isMutable() && s->capacity() <= 2 * s->size() + 64;
}

// owner: tsql as a string the cache may share, or null.
QString rewriteText(QStringView tsql, const QString* owner, QString* currentDatabase)
{
    // A view into the caller's string, which is therefore written only at the end, after the
    // lookup.
    const QStringView before = currentDatabase ? QStringView(*currentDatabase) : QStringView();
    detail::RewriteCache& cache = detail::RewriteCache::instance();
    const size_t hash = detail::RewriteCache::hash(before, tsql);
    detail::CachedRewrite r;
    if (!cache.find(hash, before, tsql, &r)) {
        // The database before the batch, kept for the key; `rewriteBatch` changes the separate
        // copy in r.database when it meets a `use`.
        QString database = currentDatabase ? *currentDatabase : QString();
        r.database = database;
        std::optional<QString> text = rewriteBatch(tsql, &r.database);
        QString key = sharable(owner) ? *owner : tsql.toString();
        // No value means the text passes unchanged, so the result shares the key's characters.
        // This must come before the key is moved into the cache.
        r.text = text ? *std::move(text) : key;
        cache.insert(hash, std::move(database), std::move(key), r);
    }
    // Strings that share one buffer are already equal, so the assignment is skipped.
    if (currentDatabase && !currentDatabase->isSharedWith(r.database))
        *currentDatabase = r.database;
    return std::move(r.text);
}

} // namespace

QString rewrite(QStringView tsql) { return rewriteText(tsql, nullptr, nullptr); }

QString rewrite(const QString& tsql) { return rewriteText(tsql, &tsql, nullptr); }

QString rewrite(QStringView tsql, QString* currentDatabase) { return rewriteText(tsql, nullptr, currentDatabase); }

QString rewrite(const QString& tsql, QString* currentDatabase) { return rewriteText(tsql, &tsql, currentDatabase); }

QString rewriteUncached(QStringView tsql, QString* currentDatabase)
{
    QString database = currentDatabase ? *currentDatabase : QString();
    // Works on a local copy, so `rewriteBatch` has a string to write to even when the caller
    // passes null.
    std::optional<QString> text = rewriteBatch(tsql, &database);
    if (currentDatabase && !currentDatabase->isSharedWith(database))
        *currentDatabase = database;
    return text ? *std::move(text) : tsql.toString();
}

qsizetype cachedRewrites() { return detail::RewriteCache::instance().size(); }

QStringList splitStatements(QStringView tsql)
{
    const std::vector<Token> tokens = tokenize(tsql);
    bool byLine = false;
    QStringList out;
    for (const Range& r : split(tsql, tokens, &byLine)) {
        // Cuts from the original text, first token's start to last token's end, so comments and
        // blanks inside a statement survive. A last token at 10 with length 4 ends the cut at 14.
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
    // One closing semicolon is allowed: `use exam;` has three significant tokens and comes down to
    // the two required below.
    if (!sig.empty() && t[size_t(sig.back())].kind == Tok::Semicolon)
        sig.pop_back();
    if (sig.size() != 2)
        return false;
    const Token& u = t[size_t(sig[0])];
    const Token& n = t[size_t(sig[1])];
    if (u.kind != Tok::Ident || !sameWord(statement.mid(u.pos, u.len), "use")
        || (n.kind != Tok::Ident && n.kind != Tok::QIdent))
        return false;
    // Written only on success, without brackets or quotes: `use [Exam]` gives Exam, letter case
    // kept.
    if (database)
        *database = unquoted(statement.mid(n.pos, n.len));
    return true;
}

bool isSelect(QStringView statement)
{
    const std::vector<Token> t = tokenize(statement);
    for (const Token& k : t) {
        // Opening parentheses are skipped like blanks, so `((select 1))` is decided by its first
        // word.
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
            // Only a statement's first significant token counts here; a select further in, as in
            // `insert into t select ...`, does not.
            break;
        }
        // Reuses the batch's tokens with the statement's bounds, so nothing is tokenized twice.
        if (parseCall(tsql, tokens, r.b, r.e))
            return true;
    }
    return false;
}

} // namespace platform::data::dialect
