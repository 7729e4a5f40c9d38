/*
 * Turns a statement's text into a shape, its literals lifted out as numbered markers, and keeps
 * the statements a connection prepared for such shapes. shapeOf tokenizes and lifts, sameShapeAs
 * reads a further text against a known shape without tokenizing, and withLiterals puts literals
 * back. A ShapeCache holds prepared statements in two lists ordered by use, with a map from key to
 * list node, and finalizes what it drops. Caches learn of schema changes through a counter per
 * data folder, which find compares before it looks anything up.
 */
#include "platform/data/statementcache.h"

#include "platform/data/dialect/tokenizer.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <mutex>
#include <sqlite3.h>

namespace platform::data {
namespace {

// The switch and the counters order no other memory, so relaxed access is enough.
std::atomic<bool> g_shapes{true};
std::atomic<quint64> g_prepared{0};
std::atomic<quint64> g_reused{0};
std::atomic<quint64> g_asText{0};

using dialect::Tok;
using dialect::Token;

// Owns neither the text nor the tokens: both must outlive it, and tokenizing into the same vector
// again makes its indexes meaningless.
struct Tokens {
    QStringView text;
    const std::vector<Token>& t;

    QStringView at(int i) const { return text.mid(t[std::size_t(i)].pos, t[std::size_t(i)].len); }
    Tok kind(int i) const { return t[std::size_t(i)].kind; }
    int depth(int i) const { return t[std::size_t(i)].depth; }
    int size() const { return int(t.size()); }
    bool significant(int i) const { return kind(i) != Tok::Space && kind(i) != Tok::Comment; }
    // Gives size() past the last significant token, as prev gives -1 before the first; the helpers
    // below accept these ends as indexes.
    int next(int i) const
    {
        for (++i; i < size(); ++i)
            if (significant(i))
                return i;
        return size();
    }
    int prev(int i) const
    {
        for (--i; i >= 0; --i)
            if (significant(i))
                return i;
        return -1;
    }
};

// A word among the keywords of a set: one test of the id the tokenizer gave it.
bool oneOf(const Tokens& t, int i, const dialect::WordSet& words)
{
    return i >= 0 && i < t.size() && t.kind(i) == Tok::Ident && words.has(t.t[std::size_t(i)].word);
}

// A string literal that closes where it ends ('' inside is a quote).
bool closedString(QStringView s)
{
    qsizetype i = s.startsWith(u'N') || s.startsWith(u'n') ? 1 : 0;
    if (s.size() < i + 2 || s[i] != u'\'')
        return false;
    // In 'it''s' the pair is stepped over and the last quote closes the literal; in 'a'' the pair
    // uses up the last quote and the loop runs out unclosed.
    for (++i; i < s.size(); ++i) {
        if (s[i] != u'\'')
            continue;
        if (i + 1 < s.size() && s[i + 1] == u'\'')
            ++i;
        else
            return i + 1 == s.size();
    }
    return false;
}

// The value of a closed string literal ('x', without its N prefix).
QString stringValue(QStringView quoted)
{
    QString v = quoted.mid(1, quoted.size() - 2).toString();
    if (v.contains(u'\''))
        v.replace(QStringLiteral("''"), QStringLiteral("'"));
    return v;
}

// Appends the marker of the k-th lifted literal (@_k).
void appendMarker(QString& text, qsizetype k)
{
    text += u"@_";
    char digits[20];
    int n = 0;
    do {
        // Digits come lowest first: 12 is gathered as 2, 1 and then written backwards as @_12.
        digits[n++] = char('0' + k % 10);
        k /= 10;
    } while (k > 0);
    while (n > 0)
        text += QLatin1Char(digits[--n]);
}

bool isComparison(const Tokens& t, int i)
{
    if (i < 0)
        return false;
    if (t.kind(i) == Tok::Ident)
        return oneOf(t, i, {"like"});
    if (t.kind(i) != Tok::Op)
        return false;
    const QStringView o = t.at(i);
    return o == u"=" || o == u"<>" || o == u"!=" || o == u"<" || o == u">" || o == u"<=" || o == u">=";
}

// A word missing here leaves the literal before it in the shape: `like '5!%' escape '!'` keeps its
// pattern because escape is not listed.
constexpr dialect::WordSet kOperandEnds{"and",   "or",     "then",  "else",   "when",      "end",   "order",
                                        "group", "having", "union", "except", "intersect", "where", "from",
                                        "on",    "join",   "inner", "left",   "cross",     "full"};

// Where an operand ends: nothing of it can follow.
bool endsOperand(const Tokens& t, int i)
{
    if (i >= t.size())
        return true;
    switch (t.kind(i)) {
    case Tok::RParen:
    case Tok::Comma:
        return true;
    case Tok::Semicolon: return t.next(i) >= t.size();
    case Tok::Ident:
        return oneOf(t, i, kOperandEnds);
    default: return false;
    }
}

// A lone item of an `in (...)` or `values (...)` list.
bool isListItem(const Tokens& t, int i, int p, int n)
{
    // Parentheses carry the depth outside them: in `a in (1, 2)` the literals and the comma have
    // depth 1, both parentheses depth 0.
    const int d = t.depth(i);
    if (d == 0 || p < 0 || n >= t.size())
        return false;
    if (!((t.kind(p) == Tok::LParen && t.depth(p) == d - 1) || (t.kind(p) == Tok::Comma && t.depth(p) == d)))
        return false;
    if (!((t.kind(n) == Tok::RParen && t.depth(n) == d - 1) || (t.kind(n) == Tok::Comma && t.depth(n) == d)))
        return false;
    // Walks back over earlier items to the opening parenthesis, and the word before it decides. In
    // `values (1), (2)` a comma stands before the second parenthesis, so the 2 stays in the shape.
    int open = p;
    while (open >= 0 && !(t.kind(open) == Tok::LParen && t.depth(open) == d - 1))
        --open;
    const int before = t.prev(open);
    return oneOf(t, before, {"in", "values"});
}

}  // namespace

void setStatementShapes(bool on) { g_shapes.store(on, std::memory_order_relaxed); }
bool statementShapes() { return g_shapes.load(std::memory_order_relaxed); }

ShapeStatistics shapeStatistics()
{
    return {g_prepared.load(std::memory_order_relaxed), g_reused.load(std::memory_order_relaxed),
            g_asText.load(std::memory_order_relaxed)};
}

namespace detail {

void countShape(quint64 ShapeStatistics::*which)
{
    if (which == &ShapeStatistics::prepared)
        g_prepared.fetch_add(1, std::memory_order_relaxed);
    else if (which == &ShapeStatistics::reused)
        g_reused.fetch_add(1, std::memory_order_relaxed);
    else
        g_asText.fetch_add(1, std::memory_order_relaxed);
}

// `select * from t where a='x' and b in (1,2)` becomes `select * from t where a=@_1 and b in
// (@_2,@_3)` with the values x, 1 and 2. A literal that fails a test stays in the text and the
// loop goes on; nullopt is for another first word, a variable or a batch.
std::optional<StatementShape> shapeOf(QStringView text)
{
    // the table of tokens kept for the thread's next text: it is about as long as the text
    thread_local std::vector<Token> tokens;
    dialect::tokenize(text, &tokens);
    const Tokens t{text, tokens};
    const int first = t.next(-1);
    if (!oneOf(t, first, {"select", "insert", "update", "delete"}))
        return std::nullopt;
    StatementShape shape;
    shape.text.reserve(text.size() + 8);
    int copied = 0;  // text position copied up to
    for (int i = first; i < t.size(); ++i) {
        const Tok k = t.kind(i);
        if (k == Tok::Variable)
            return std::nullopt;
        if (k == Tok::Semicolon && t.depth(i) == 0 && t.next(i) < t.size())
            return std::nullopt;  // a batch
        if (k != Tok::String && k != Tok::Number)
            continue;
        const QStringView lit = t.at(i);
        QVariant value;
        QString written;
        char16_t kind = 0;
        if (k == Tok::String) {
            // The mark keeps the prefix letter for sameShapeAs, while the written literal drops
            // it: N'x' is put back as 'x'.
            kind = lit.front().unicode();
            if (!closedString(lit))
                continue;
            const QStringView quoted = lit.front() == u'\'' ? lit : lit.mid(1);
            value = stringValue(quoted);
            written = quoted.toString();
        } else {
            // Digits alone pass, so 1.5 stays in the shape; so does 9223372036854775808, which is
            // past the range of qlonglong and makes toLongLong fail.
            if (!std::all_of(lit.begin(), lit.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                continue;
            bool ok = false;
            const qlonglong n = lit.toLongLong(&ok);
            if (!ok)
                continue;
            value = n;
            written = lit.toString();
        }
        const int p = t.prev(i);
        const int n = t.next(i);
        const bool lift = (isComparison(t, p) && endsOperand(t, n)) || isListItem(t, i, p, n);
        if (!lift)
            continue;
        shape.text += text.mid(copied, t.t[std::size_t(i)].pos - copied);
        shape.values << value;
        shape.literals << written;
        // Recorded before the marker is appended, so that it points at the marker's @.
        shape.marks.push_back({shape.text.size(), kind});
        appendMarker(shape.text, shape.values.size());
        copied = t.t[std::size_t(i)].pos + t.t[std::size_t(i)].len;
    }
    shape.text += text.mid(copied);
    return shape;
}

// Walks both texts in step: a fixed stretch compared character for character, then a literal of
// the marked kind, up to the last stretch. A model without marks matches its own text alone.
std::optional<StatementShape> sameShapeAs(const StatementShape& model, QStringView text)
{
    // most texts of another shape differ before the first literal: nothing made for them
    if (!model.marks.empty() && !text.startsWith(QStringView(model.text).first(model.marks.front().at)))
        return std::nullopt;
    StatementShape shape;
    shape.text = model.text;
    shape.marks = model.marks;
    shape.values.reserve(qsizetype(model.marks.size()));
    shape.literals.reserve(qsizetype(model.marks.size()));
    const QStringView modelText = model.text;
    qsizetype from = 0;  // in the model's text
    qsizetype at = 0;    // in the text
    for (std::size_t m = 0; m < model.marks.size(); ++m) {
        const ShapeMark& mark = model.marks[m];
        const QStringView fixed = modelText.mid(from, mark.at - from);
        if (text.mid(at, fixed.size()) != fixed)
            return std::nullopt;
        at += fixed.size();
        // the literal: the tokenizer reads it alike, as what stands before it is the same
        if (mark.kind == 0) {
            const qsizetype start = at;
            // Takes the longest run of digits. Where the text has 1.5, the 1 is read here and the
            // point then fails against the model's next fixed stretch.
            while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
                ++at;
            bool ok = at > start;
            const qlonglong n = ok ? text.mid(start, at - start).toLongLong(&ok) : 0;
            if (!ok)
                return std::nullopt;
            shape.values << n;
            shape.literals << text.mid(start, at - start).toString();
        } else {
            if (mark.kind != u'\'') {
                if (at >= text.size() || text[at] != QChar(mark.kind))
                    return std::nullopt;
                ++at;
            }
            if (at >= text.size() || text[at] != u'\'')
                return std::nullopt;
            const qsizetype start = at++;
            for (;; ++at) {
                if (at >= text.size())
                    return std::nullopt;  // not closed
                if (text[at] != u'\'')
                    continue;
                if (at + 1 < text.size() && text[at + 1] == u'\'') {
                    ++at;
                    continue;
                }
                break;
            }
            ++at;
            const QStringView quoted = text.mid(start, at - start);
            shape.values << stringValue(quoted);
            shape.literals << quoted.toString();
        }
        // Steps over the marker in the model: two characters for @_ and one for each digit, so
        // @_10 (m = 9) takes four.
        from = mark.at + 2;
        for (std::size_t k = m + 1; k > 0; k /= 10)
            ++from;
    }
    if (text.mid(at) != modelText.mid(from))
        return std::nullopt;
    return shape;
}

// Writes into a new string in one pass, so a literal that itself holds @_1 is not replaced again.
// A marker without a number, or with one outside 1 to literals.size(), is copied as it stands.
QString withLiterals(QStringView rewrittenShape, const QStringList& literals)
{
    QString out;
    out.reserve(rewrittenShape.size() + 16 * literals.size());
    qsizetype i = 0;
    while (i < rewrittenShape.size()) {
        const qsizetype at = rewrittenShape.indexOf(u"@_", i);
        if (at < 0)
            break;
        qsizetype j = at + 2;
        while (j < rewrittenShape.size() && rewrittenShape[j].isDigit())
            ++j;
        bool ok = false;
        const int k = rewrittenShape.mid(at + 2, j - at - 2).toInt(&ok);
        out += rewrittenShape.mid(i, at - i);
        if (ok && k >= 1 && k <= literals.size())
            out += literals[k - 1];
        else
            out += rewrittenShape.mid(at, j - at);
        i = j;
    }
    out += rewrittenShape.mid(i);
    return out;
}

// ---- the shapes of a connection ----------------------------------------------------------

namespace {
// The mutex guards the map; the counters are atomic and are read without it.
struct Generations {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<std::atomic<quint64>>> byFolder;
};
Generations& generations()
{
    static Generations* g = new Generations;  // lives to the end of the process
    return *g;
}
std::shared_ptr<std::atomic<quint64>> generationOf(const QString& folder)
{
    // One key for a folder however its path is spelled, so that a change announced under a
    // relative path reaches a cache watching the absolute one.
    const QString key = QDir::cleanPath(QDir(folder).absolutePath());
    Generations& g = generations();
    std::lock_guard lock(g.mutex);
    auto& slot = g.byFolder[key];
    if (!slot)
        slot = std::make_shared<std::atomic<quint64>>(0);
    return slot;
}
}  // namespace

// sqlite3_close refuses a connection with statements not finalized, so the cache must be cleared
// or destroyed before that.
ShapeCache::~ShapeCache() { clear(); }

void ShapeCache::watch(const QString& folder)
{
    generation_ = generationOf(folder);
    generationSeen_ = generation_->load(std::memory_order_acquire);
}

PreparedShape* ShapeCache::find(const QString& key)
{
    // A moved counter means the schema changed since the last look. Pointers given out earlier by
    // find or insert end with the clearing.
    if (generation_) {
        const quint64 now = generation_->load(std::memory_order_acquire);
        if (now != generationSeen_) {
            clear();
            generationSeen_ = now;
            return nullptr;
        }
    }
    const auto it = shapes_.find(key);
    if (it == shapes_.end())
        return nullptr;
    Slot& slot = it->second;
    // splice moves the node itself, so the slot's iterator and pointers to the shape stay valid.
    // The first find carries a shape from new_ to kept_; later ones bring it to the front.
    kept_.splice(kept_.begin(), slot.isNew ? new_ : kept_, slot.at);
    slot.isNew = false;
    if (kept_.size() > kShapes)
        dropOldest(kept_);
    return &kept_.front().second;
}

bool ShapeCache::metBefore(const QString& key)
{
    // Two keys may share a hash; an unmet key then passes for one met before.
    const std::size_t hash = std::hash<QString>{}(key) | 1;  // 0 marks an empty place
    if (std::find(seen_.begin(), seen_.end(), hash) != seen_.end())
        return true;
    seen_[seenNext_++ % seen_.size()] = hash;
    return false;
}

PreparedShape* ShapeCache::insert(const QString& key, PreparedShape shape)
{
    if (const auto old = shapes_.find(key); old != shapes_.end()) {
        PreparedShape& kept = old->second.at->second;
        // Finalized before the move, which would lose the pointer. A null statement, that of a
        // shape run as text, is accepted by sqlite3_finalize.
        sqlite3_finalize(kept.st);
        kept = std::move(shape);
        return &kept;
    }
    // Room is made before the entry goes in, so the new one cannot be the one dropped.
    if (new_.size() >= kNew)
        dropOldest(new_);
    new_.emplace_front(key, std::move(shape));
    shapes_.emplace(key, Slot{new_.begin(), true});
    return &new_.front().second;
}

void ShapeCache::dropOldest(Kept& from)
{
    // Goes from the least recently used end past statements still running; when all of them run,
    // nothing is dropped and the list exceeds its limit.
    for (auto it = from.end(); it != from.begin();) {
        --it;
        if (it->second.running)
            continue;
        sqlite3_finalize(it->second.st);
        // The map entry goes first, as its key is read from the list node destroyed next.
        shapes_.erase(it->first);
        from.erase(it);
        return;
    }
}

void ShapeCache::clear()
{
    for (Kept* kept : {&new_, &kept_})
        for (auto& [key, shape] : *kept)
            sqlite3_finalize(shape.st);
    shapes_.clear();
    new_.clear();
    kept_.clear();
}

// Steps the counter and touches no cache: each one that watches the folder finalizes its own
// statements at its next find.
void ShapeCache::schemaChanged(const QString& folder) { generationOf(folder)->fetch_add(1, std::memory_order_acq_rel); }

}  // namespace detail
}  // namespace platform::data
