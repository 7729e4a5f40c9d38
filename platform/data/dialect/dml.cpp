// Data statements: a select's top and alias forms, a delete without from.
#include "platform/data/dialect/dialect_p.h"

namespace platform::data::dialect::detail {

void Statement::selects()
{
    for (const int i : selectsAt_) // noted by names()
        selectLevel(i);
}

// top n -> limit n; select alias = expr -> expr as alias, within one select.
void Statement::selectLevel(int s)
{
    const int d = depth(s);
    int end = e_; // first token after this select's level
    bool compound = false;
    // outside all parentheses and without union, except or intersect the level is the rest
    for (int j = (d == 0 && !(features_ & kCompound)) ? e_ : s + 1; j < e_; ++j) {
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
        i = topToLimit(i, end, compound);
        if (i < 0)
            return;
    }
    selectAliases(i, end, d);
}

// top n or top (n) at i -> limit n at the end of the select (end: the first token after
// it). Gives the first token after the top; -1 for a form SQLite cannot take (percent, with
// ties, a compound select, not a whole number), which keeps the statement as written.
int Statement::topToLimit(int i, int end, bool compound)
{
    int n = next(i);
    int after = -1;
    QStringView count;
    if (n < end && kind(n) == Tok::Number) {
        count = tx(n);
        after = n;
    } else if (n < end && kind(n) == Tok::LParen) {
        const int num = next(n);
        const int close = next(num);
        if (num < end && kind(num) == Tok::Number && close < end && kind(close) == Tok::RParen) {
            count = tx(num);
            after = close;
        }
    }
    const int follow = after >= 0 ? next(after) : e_;
    if (after < 0 || compound || word(follow, "percent") || word(follow, "with")) {
        keepText_ = true; // a form SQLite cannot take: let its error come back
        return -1;
    }
    bool integral = true;
    for (QChar c : count)
        integral = integral && c.isDigit();
    if (!integral) {
        keepText_ = true;
        return -1;
    }
    int to = after + 1;
    if (to < e_ && kind(to) == Tok::Space)
        ++to;
    remove(i, to);
    QString limit(7 + count.size(), Qt::Uninitialized);
    QChar* p = limit.data();
    for (char c : {' ', 'l', 'i', 'm', 'i', 't', ' '})
        *p++ = QLatin1Char(c);
    memcpy(static_cast<void*>(p), count.data(), size_t(count.size()) * sizeof(QChar));
    append(prev(end), limit);
    return next(after);
}

// The select list from i: items up to from/into/where/... at depth d; alias = expr becomes
// expr as alias.
void Statement::selectAliases(int i, int end, int d)
{
    static constexpr WordSet kEnds{"from", "into", "where", "group", "having", "order", "union",
                                   "except", "intersect", "for"};
    int itemStart = i;
    // every token in turn: the blanks and comments between are neither a comma nor a word
    for (int j = i;; ++j) {
        const bool stop = j >= end || (depth(j) == d && kind(j) == Tok::Ident && oneOf(j, kEnds));
        if (stop || (depth(j) == d && kind(j) == Tok::Comma)) {
            const int f = itemStart;
            const int eq = next(f);
            if (f < j && isName(f) && !clauseWord(f) && eq < j
                && isOp(eq, "=") && next(eq) < j) {
                const QString alias = renderTok(f);
                int to = eq + 1;
                if (to < e_ && kind(to) == Tok::Space)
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
    const int first = next(b_ - 1);
    if (!word(first, "delete"))
        return;
    const int n = next(first);
    if (word(n, "from") || word(n, "top") || !isName(n))
        return;
    const Chain c = chainAt(n);
    const int after = next(c.last);
    if (after < e_ && !word(after, "where"))
        return;
    prepend(n, QStringLiteral("from "));
}

} // namespace platform::data::dialect::detail
