// A batch: its statements apart, each rewritten, joined again.
#include "platform/data/dialect/dialect_p.h"

namespace platform::data::dialect::detail {

namespace {

bool statementStart(unsigned short word)
{
    return inList(word, {"use", "create", "alter", "drop", "delete", "update", "insert", "exec",
                      "execute", "select", "declare", "if", "truncate"});
}

bool hasLineBreak(QStringView blanks)
{
    for (QChar c : blanks)
        if (c == u'\n')
            return true;
    return false;
}

// Splits a batch's tokens into statement ranges, left to right.
class Splitter
{
public:
    Splitter(QStringView text, const std::vector<Token>& t, std::vector<Range>* out)
        : text_(text), t_(t), n_(int(t.size())), out_(*out)
    {
        out_.clear();
    }

    void run(bool* byLine);

private:
    QStringView w(int i) const { return QStringView(text_.data() + t_[size_t(i)].pos, t_[size_t(i)].len); }
    Tok kind(int i) const { return t_[size_t(i)].kind; }
    bool isWord(int i, Word word) const { return i >= 0 && t_[size_t(i)].word == word.id; }
    void close(int end);
    bool goLine(int j) const;
    bool beginsStatement(int j) const;
    bool continues(int j) const;

    QStringView text_;
    const std::vector<Token>& t_;
    int n_;
    std::vector<Range>& out_;
    int start_ = 0;
    int firstWord_ = -1; // first significant token of the current statement
    int lastSig_ = -1;   // last significant token
    bool valuesSeen_ = false;
};

void Splitter::run(bool* byLine)
{
    for (int i = 0; i < n_; ++i) {
        const Token& k = t_[size_t(i)];
        if (k.kind == Tok::Semicolon && k.depth == 0) {
            close(i);
            start_ = i + 1;
            continue;
        }
        if (k.kind == Tok::Space && k.depth == 0 && hasLineBreak(w(i))) {
            int j = i + 1;
            while (j < n_ && kind(j) == Tok::Comment)
                ++j;
            if (j < n_ && kind(j) == Tok::Ident) {
                if (goLine(j)) {
                    close(i);
                    *byLine = true;
                    start_ = j + 1;
                    i = j;
                    continue;
                }
                if (beginsStatement(j)) {
                    close(i);
                    *byLine = true;
                    start_ = i + 1;
                    continue;
                }
            }
        }
        if (k.kind != Tok::Space && k.kind != Tok::Comment) {
            if (firstWord_ < 0)
                firstWord_ = i;
            lastSig_ = i;
            if (k.word == Word("values").id)
                valuesSeen_ = true;
        }
    }
    close(n_);
}

// Ends the current statement before token `end`.
void Splitter::close(int end)
{
    if (firstWord_ >= 0)
        out_.push_back(Range{start_, end});
    firstWord_ = -1;
    lastSig_ = -1;
    valuesSeen_ = false;
}

// `go` at j, first on its line: alone on it, or before a ';'.
bool Splitter::goLine(int j) const
{
    return isWord(j, "go")
        && (j + 1 >= n_ || (kind(j + 1) == Tok::Space && hasLineBreak(w(j + 1))) || kind(j + 1) == Tok::Semicolon);
}

// True when the word at j, first on its line, begins a new statement: a statement's first
// word or `with c as (...)` (`with (nolock)` continues one), where the statement before does
// not continue with it.
bool Splitter::beginsStatement(int j) const
{
    int afterWith = j + 1;
    while (afterWith < n_ && (kind(afterWith) == Tok::Space || kind(afterWith) == Tok::Comment))
        ++afterWith;
    const bool cte = isWord(j, "with") && afterWith < n_
        && (kind(afterWith) == Tok::Ident || kind(afterWith) == Tok::QIdent);
    return firstWord_ >= 0 && (statementStart(t_[size_t(j)].word) || cte) && !continues(j);
}

// The statement so far goes on with the word at j: after a comma, a parenthesis, an operator or a
// word that needs more; insert ... select; the statement an if holds.
bool Splitter::continues(int j) const
{
    bool continues = lastSig_ >= 0
        && (kind(lastSig_) == Tok::Comma || kind(lastSig_) == Tok::LParen || kind(lastSig_) == Tok::Op
            || isWord(lastSig_, "union") || isWord(lastSig_, "all") || isWord(lastSig_, "except")
            || isWord(lastSig_, "intersect") || isWord(lastSig_, "as") || isWord(lastSig_, "on")
            || isWord(lastSig_, "for") || isWord(lastSig_, "of") || isWord(lastSig_, "exists")
            || isWord(lastSig_, "in") || isWord(lastSig_, "then") || isWord(lastSig_, "else"));
    if (isWord(j, "select") && isWord(firstWord_, "insert") && !valuesSeen_)
        continues = true;
    if (isWord(firstWord_, "if"))
        continues = true; // an if holds the statement after it
    return continues;
}

} // namespace

// Statement ranges of a batch: ';' at the outer level, `go` lines, and line breaks before a
// word that begins a new statement (not where it continues one: union select, insert ...
// select).
std::vector<Range> split(QStringView text, const std::vector<Token>& t, bool* byLine)
{
    std::vector<Range> out;
    split(text, t, byLine, &out);
    return out;
}

void split(QStringView text, const std::vector<Token>& t, bool* byLine, std::vector<Range>* out)
{
    Splitter(text, t, out).run(byLine);
}

Scratch& Scratch::local()
{
    thread_local Scratch scratch;
    return scratch;
}

void Scratch::release()
{
    constexpr size_t kKeptTokens = 16384;
    if (tokens.capacity() > kKeptTokens) {
        tokens = {};
        index = {};
    }
    if (pool.capacity() > 1024)
        pool = {};
    else
        pool.clear(); // the edits' strings
    if (unqualified.capacity() > 1024)
        unqualified = {};
    if (parens.capacity() > kKeptTokens)
        parens = {};
    if (selects.capacity() > kKeptTokens)
        selects = {};
    if (calls.capacity() > kKeptTokens)
        calls = {};
    if (ranges.capacity() > 1024) {
        ranges = {};
        rewritten = {};
    } else {
        rewritten.clear(); // the statements' texts
    }
}

namespace {

// Ends with a line comment, which would swallow a separator after it.
bool endsInLineComment(QStringView tsql, const std::vector<Token>& tokens, const Range& r)
{
    int e = r.e - 1;
    while (e >= r.b && tokens[size_t(e)].kind == Tok::Space)
        --e;
    return e >= r.b && tokens[size_t(e)].kind == Tok::Comment && tsql[tokens[size_t(e)].pos + 1] == u'-';
}

} // namespace

// Rewritten statements of a batch; nullopt when the text passes unchanged.
std::optional<QString> rewriteBatch(QStringView tsql, QString* currentDb)
{
    Scratch& scratch = Scratch::local();
    struct Release
    {
        Scratch& s;
        ~Release() { s.release(); }
    } release{scratch};
    TokenSummary summary;
    tokenize(tsql, &scratch.tokens, &summary);
    const std::vector<Token>& tokens = scratch.tokens;
    bool byLine = false;
    if (!summary.semicolon && !summary.lineBreak) {
        // one statement, or none: what split would find, without its walk
        scratch.ranges.clear();
        if (summary.significant)
            scratch.ranges.push_back(Range{0, int(tokens.size())});
    } else {
        split(tsql, tokens, &byLine, &scratch.ranges);
    }
    const std::vector<Range>& ranges = scratch.ranges;
    QString noDatabase;
    QString& db = currentDb ? *currentDb : noDatabase;
    bool changed = byLine;
    // per statement its rewrite, or nullopt: the statement as written
    std::vector<std::optional<QString>>& rewritten = scratch.rewritten;
    rewritten.assign(ranges.size(), std::nullopt);
    for (size_t k = 0; k < ranges.size(); ++k) {
        const Range& r = ranges[k];
        if (!parseCall(tsql, tokens, r.b, r.e)) {
            bool isUseStatement = false;
            Statement s(tsql, tokens, r.b, r.e, db, &scratch);
            if (r.b == 0 && r.e == int(tokens.size()))
                s.setFeatures(summary.features);
            rewritten[k] = s.run(&db, &isUseStatement);
            changed = changed || rewritten[k].has_value();
        }
    }
    if (!changed)
        return std::nullopt;
    if (ranges.size() == 1 && rewritten[0] && !rewritten[0]->isEmpty()) {
        // one statement: its rewrite as it is
        QString out = *std::move(rewritten[0]);
        if (endsInLineComment(tsql, tokens, ranges[0]))
            out += u'\n';
        return out;
    }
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
        if (endsInLineComment(tsql, tokens, r))
            out += u'\n';
    }
    return out;
}

} // namespace platform::data::dialect::detail
