// A batch: its statements apart, each rewritten, joined again.
#include "platform/data/dialect/dialect_p.h"

namespace platform::data::dialect::detail {

namespace {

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

} // namespace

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

} // namespace platform::data::dialect::detail
