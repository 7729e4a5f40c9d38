// Internal declarations of the dialect layer: the word tests, the helpers for names and
// literals, one statement's rewrite (`Statement`), the batch splitter and the procedure-call
// parser. The public interface is dialect.h.
#pragma once

#include "platform/data/dialect/dialect.h"
#include "platform/data/dialect/tokenizer.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace platform::data::dialect::detail {

// The lower-case name of one of the nine or an outside database (any letter case), else null.
const char* knownDatabase(QStringView name);
// The same for a word's keyword id (Token::word): the databases are keywords.
const char* knownDatabase(unsigned short word);

inline bool inList(QStringView word, unsigned hash, std::initializer_list<Word> list)
{
    for (const Word& w : list)
        if (w.hash == hash && sameWord(word, w.text))
            return true;
    return false;
}

inline bool inList(QStringView word, std::initializer_list<Word> list)
{
    return inList(word, wordHash(word), list);
}

// By keyword id (Token::word): 0, no keyword, is in no set.
inline bool inList(unsigned short id, const WordSet& set) { return set.has(id); }

// The words of table hints.
inline constexpr Word kHintWords[] = {"nolock", "readuncommitted", "readcommitted", "repeatableread",
                                      "serializable", "holdlock", "updlock", "xlock", "rowlock", "paglock",
                                      "tablock", "tablockx", "nowait", "readpast", "index", "forceseek",
                                      "noexpand", "fastfirstrow"};

// What a statement holds that some steps act on: a step whose kind is missing has nothing to do.
enum Feature : unsigned {
    kFunctions = 1,  // a T-SQL function's name, a variable, an N'' string
    kHints = 2,      // a table hint's word
    kPlus = 4,       // a + operator
    kCatalogue = 8,  // sysobjects or syscolumns, or a bracketed or quoted name that may be one
    kCompound = 16,  // union, except, intersect
};

// By keyword id (Token::word): the features of the word.
inline constexpr std::array<unsigned char, std::size(kKeywords) + 1> kWordFeatures = [] {
    std::array<unsigned char, std::size(kKeywords) + 1> m{};
    for (const Word& w : {Word("isnull"), Word("getdate"), Word("len"), Word("left"), Word("right"),
                          Word("object_id")})
        m[w.id] |= kFunctions;
    for (const Word& w : kHintWords)
        m[w.id] |= kHints;
    for (const Word& w : {Word("union"), Word("except"), Word("intersect")})
        m[w.id] |= kCompound;
    m[Word("sysobjects").id] |= kCatalogue;
    m[Word("syscolumns").id] |= kCatalogue;
    return m;
}();

// Reserved words that end an operand chain or stand where an alias cannot.
inline constexpr Word kClauseWords[] = {
    "and", "or", "not", "when", "then", "else", "end", "case", "select", "from", "where", "as",
    "like", "in", "on", "set", "values", "between", "is", "by", "having", "union", "into",
    "escape", "collate", "distinct", "all", "top", "exists", "return", "order", "group", "join",
    "left", "right", "inner", "outer", "full", "cross", "desc", "asc", "except", "intersect",
    "with", "limit", "null"};

// By keyword id: true for the words above.
inline constexpr std::array<bool, std::size(kKeywords) + 1> kClauseIds = [] {
    std::array<bool, std::size(kKeywords) + 1> m{};
    for (const Word& w : kClauseWords)
        m[w.id] = true;
    return m;
}();

// The token's keyword id (Token::word) is a clause word.
inline bool isClauseWord(unsigned short id) { return kClauseIds[id]; }

// The text of a bracketed or double-quoted name without its quotes.
QString unquoted(QStringView tok);
// [name] as SQLite's standard "name".
QString doubleQuoted(QStringView tok);
bool isPlainWord(const QString& s);
QString sqlText(const QString& s);
// The value of a string literal ('...' or N'...'), '' un-doubled.
QString stringValue(QStringView tok);
bool looksNumeric(const QString& s);

struct Edit
{
    QString before;
    QString replacement;
    QString after;
    bool replaced = false;
    bool qualified = false; // the current database and a dot go before `before`
    int token = -1;         // the token edited
};

// A name a.b.c: the token index of each part; -1 for the empty part of `db..t`.
struct Chain
{
    int first = -1;
    int last = -1; // last token of the chain
    int parts[4] = {-1, -1, -1, -1};
    int count = 0;
};

// A statement of a batch: tokens [b, e).
struct Range
{
    int b, e;
};

// Buffers a thread's rewrites reuse from statement to statement, so that a rewrite
// allocates no token or edit tables of its own.
struct Scratch
{
    std::vector<Token> tokens;
    std::vector<int> index; // per token of the statement: its edit in pool, or -1
    std::vector<Edit> pool;
    std::vector<Chain> unqualified;
    std::vector<Range> ranges;
    std::vector<std::optional<QString>> rewritten; // per statement of a batch
    std::vector<const Edit*> editOrder;
    std::vector<int> parens;  // a statement's ( tokens
    std::vector<int> selects; // a statement's select tokens
    std::vector<int> calls;   // a statement's strings, variables and function names

    // The calling thread's buffers; the caller lets go of them with release().
    static Scratch& local();
    // Frees what a very long text left behind.
    void release();
};

// One statement of a batch, tokens [b, e) of the batch's tokens: each step records edits on
// tokens (a replacement, text before or after), and the statement is rendered from them at
// the end. The steps are in files by what they rewrite: tables.cpp (names, the current
// database, catalogue tables, hints), functions.cpp, dml.cpp (select, delete),
// expressions.cpp (`+`), ddl.cpp (create and alter table); statement.cpp runs them.
class Statement
{
public:
    // db: the current database (the statement's `use` changes it only after the statement)
    Statement(QStringView text, const std::vector<Token>& tokens, int b, int e, const QString& db, Scratch* scratch)
        : text_(text), t_(tokens.data()), b_(b), e_(e), db_(db), index_(scratch->index),
          pool_(scratch->pool), unqualified_(scratch->unqualified), editOrder_(scratch->editOrder),
          parens_(scratch->parens), selectsAt_(scratch->selects), functionsAt_(scratch->calls)
    {
        index_.clear();
        pool_.clear();
        unqualified_.clear();
        parens_.clear();
        selectsAt_.clear();
        functionsAt_.clear();
    }

    // The Feature bits of the statement's tokens, when the caller knows them (the
    // tokenizer's summary of a text of one statement).
    void setFeatures(unsigned features)
    {
        features_ = features;
        featuresKnown_ = true;
    }

    // Rewritten text (possibly several statements joined), or nullopt when unchanged.
    std::optional<QString> run(QString* useDb, bool* isUseStatement);

private:
    QStringView tx(int i) const { return QStringView(text_.data() + t_[size_t(i)].pos, t_[size_t(i)].len); }
    Tok kind(int i) const { return t_[size_t(i)].kind; }
    // A name's text without its brackets or quotes (no allocation; for comparisons).
    QStringView bare(int i) const
    {
        const QStringView v = tx(i);
        return kind(i) == Tok::QIdent && v.size() >= 2 ? QStringView(v.data() + 1, v.size() - 2) : v;
    }
    // A name part that is the owner dbo, bracketed or not.
    bool isDbo(int i) const
    {
        return kind(i) == Tok::Ident ? t_[size_t(i)].word == Word("dbo").id : sameWord(bare(i), "dbo");
    }
    int depth(int i) const { return t_[size_t(i)].depth; }
    bool sig(int i) const { return kind(i) != Tok::Space && kind(i) != Tok::Comment; }
    int next(int i) const
    {
        for (++i; i < e_; ++i)
            if (sig(i))
                return i;
        return e_;
    }
    int prev(int i) const
    {
        for (--i; i >= b_; --i)
            if (sig(i))
                return i;
        return b_ - 1;
    }
    bool word(int i, Word w) const { return i >= b_ && i < e_ && t_[size_t(i)].word == w.id; }
    bool oneOf(int i, const WordSet& set) const { return set.has(t_[size_t(i)].word); }
    bool clauseWord(int i) const { return isClauseWord(t_[size_t(i)].word); }
    bool isOp(int i, const char* op) const
    {
        return i >= b_ && i < e_ && kind(i) == Tok::Op && tx(i) == QLatin1String(op);
    }
    bool isName(int i) const { return i >= b_ && i < e_ && (kind(i) == Tok::Ident || kind(i) == Tok::QIdent); }
    // The matching close of the parenthesis at `open`, or e_.
    int closing(int open) const
    {
        const int d = depth(open);
        for (int i = open + 1; i < e_; ++i)
            if (kind(i) == Tok::RParen && depth(i) == d)
                return i;
        return e_;
    }

    Edit& ed(int i)
    {
        if (index_.empty())
            index_.assign(size_t(e_ - b_), -1);
        int& k = index_[size_t(i - b_)];
        if (k < 0) {
            k = int(pool_.size());
            pool_.emplace_back().token = i;
        }
        return pool_[size_t(k)];
    }
    const Edit* editOf(int i) const
    {
        if (index_.empty())
            return nullptr;
        const int k = index_[size_t(i - b_)];
        return k < 0 ? nullptr : &pool_[size_t(k)];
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
        if (from - 1 >= b_ && kind(from - 1) == Tok::Space)
            --from;
        remove(from, to);
    }
    void append(int i, const QString& s) { ed(i).after += s; }
    void prepend(int i, const QString& s)
    {
        Edit& x = ed(i);
        unqualify(x);
        if (x.before.isEmpty())
            x.before = s; // shared, not copied
        else
            x.before.prepend(s);
    }
    // The current database and a dot before token i (without a string of their own while
    // nothing else goes before it).
    void qualify(int i)
    {
        Edit& x = ed(i);
        if (x.qualified || !x.before.isEmpty()) {
            unqualify(x);
            x.before.prepend(db_ + u'.');
        } else {
            x.qualified = true;
        }
    }
    // The qualification of x as text in its `before`.
    void unqualify(Edit& x) const
    {
        if (x.qualified) {
            x.before.prepend(db_ + u'.');
            x.qualified = false;
        }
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
        return (x->qualified ? db_ + u'.' : QString()) + x->before + (x->replaced ? x->replacement : tx(i).toString())
            + x->after;
    }
    // Tokens [from, to) with their edits; runs of unedited tokens are copied in one piece.
    QString render(int from, int to) const
    {
        if (to <= from)
            return QString();
        const int start = t_[size_t(from)].pos;
        const int end = t_[size_t(to - 1)].pos + t_[size_t(to - 1)].len;
        // the edits in [from, to), in token order
        std::vector<const Edit*>& edits = editOrder_;
        edits.clear();
        for (const Edit& x : pool_) {
            if (x.token < from || x.token >= to)
                continue;
            size_t k = edits.size();
            edits.push_back(&x);
            for (; k > 0 && edits[k - 1]->token > x.token; --k)
                edits[k] = edits[k - 1];
            edits[k] = &x;
        }
        qsizetype size = end - start;
        for (const Edit* x : edits)
            size += (x->qualified ? db_.size() + 1 : 0) + x->before.size() + x->after.size()
                + (x->replaced ? x->replacement.size() - t_[size_t(x->token)].len : 0);
        QString out(size, Qt::Uninitialized);
        QChar* p = out.data();
        auto put = [&p](QStringView s) {
            if (!s.isEmpty())
                memcpy(static_cast<void*>(p), s.data(), size_t(s.size()) * sizeof(QChar));
            p += s.size();
        };
        int run = start; // text position of the unedited run
        for (const Edit* x : edits) {
            const Token& k = t_[size_t(x->token)];
            put(text_.sliced(run, k.pos - run));
            run = k.pos + k.len;
            if (x->qualified) {
                put(db_);
                *p++ = u'.';
            }
            put(x->before);
            put(x->replaced ? QStringView(x->replacement) : text_.sliced(k.pos, k.len));
            put(x->after);
        }
        put(text_.sliced(run, end - run));
        return out;
    }

    unsigned features() const;
    Chain chainAt(int i) const;
    QString chainDatabase(const Chain& c) const;
    void names();
    void unqualifiedName(int i);
    bool inFromList(int comma) const;
    std::vector<QStringView> commonTableNames() const;
    void qualifyTables();
    bool catalogue(const Chain& c);
    void functions();
    void functionCall(int i, int open);
    void leftOrRight(int i, int open);
    void objectId(int i, int open);
    void hints();
    bool tableReference(int i) const;
    void selects();
    void selectLevel(int s);
    int topToLimit(int i, int end, bool compound);
    void selectAliases(int i, int end, int d);
    void deleteFrom();
    struct AdditiveChain;
    void concatenation();
    bool chainBoundary(int i, int d) const;
    AdditiveChain additiveChain(int p) const;
    bool textOperands(const std::vector<std::pair<int, int>>& terms) const;
    struct Column;
    struct TableItems;
    bool createTable(int first);
    bool removeStorage(int close);
    bool tableItems(int open, int close, TableItems* items);
    void tableConstraint(int f, int itemEnd, int prevComma, TableItems* items);
    bool columnDefinition(int f, int itemEnd, Column* col);
    bool columnAttributes(int k, int itemEnd, Column* col);
    int identity(int k, int itemEnd, Column* col);
    bool identityKey(const TableItems& items, int close);
    struct AddedColumn;
    std::optional<QString> alterTable(int first);
    bool addedColumn(int f, int j, const QString& head, const QString& table, QStringList* out);
    bool addedOptions(int k, int j, AddedColumn* column);
    int defaultValue(int k, int j, AddedColumn* column);

    QStringView text_;
    const Token* t_;
    int b_;
    int e_;
    const QString& db_;
    std::vector<int>& index_; // per token: its edit in pool_, or -1
    std::vector<Edit>& pool_;
    std::vector<Chain>& unqualified_; // one-part and dbo. names where a table may stand (with a current database)
    std::vector<const Edit*>& editOrder_; // render's edits in token order
    std::vector<int>& parens_;            // the ( tokens, in order (names() notes them)
    std::vector<int>& selectsAt_;         // the select tokens, in order (names() notes them)
    std::vector<int>& functionsAt_;       // strings, variables, names of functions (names() notes them)
    bool keepText_ = false; // statement must pass unchanged
    unsigned features_ = 0; // Feature bits of the statement's tokens
    bool featuresKnown_ = false;
};

// Statement ranges of a batch (see split in batch.cpp); byLine: some split at a line break.
std::vector<Range> split(QStringView text, const std::vector<Token>& t, bool* byLine);
// The same into *out.
void split(QStringView text, const std::vector<Token>& t, bool* byLine, std::vector<Range>* out);

// Rewritten statements of a batch; nullopt when the text passes unchanged.
std::optional<QString> rewriteBatch(QStringView tsql, QString* currentDb);

// The procedure call of tokens [b, e), or nullopt when they are not one.
std::optional<ProcedureCall> parseCall(QStringView text, const std::vector<Token>& t, int b, int e);

} // namespace platform::data::dialect::detail
