// Expressions: `+` between text operands as `||`.
#include "platform/data/dialect/dialect_p.h"

namespace platform::data::dialect::detail {

// The operands of an additive chain at one level, [from, to) each, and its + operators.
struct Statement::AdditiveChain
{
    std::vector<int> pluses;
    std::vector<std::pair<int, int>> terms;
    bool simple = true; // joined by + only
};

// `+` between text operands -> `||` (the rule is in dialect.h).
void Statement::concatenation()
{
    std::vector<char> done;
    for (int p = b_; p < e_; ++p) {
        if (!isOp(p, "+") || (!done.empty() && done[size_t(p - b_)]))
            continue;
        const AdditiveChain chain = additiveChain(p);
        if (done.empty())
            done.resize(size_t(e_ - b_));
        for (int q : chain.pluses)
            done[size_t(q - b_)] = 1;
        if (!chain.simple)
            continue;
        if (textOperands(chain.terms))
            for (int q : chain.pluses)
                replace(q, QStringLiteral("||"));
    }
}

// True when token i ends the operands of a chain at depth d: a comma, a comparison, a
// clause word, or a parenthesis around the chain.
bool Statement::chainBoundary(int i, int d) const
{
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
            && !((word(i, "left") || word(i, "right")) && next(i) < e_ && kind(next(i)) == Tok::LParen);
    default:
        return false;
    }
}

// The chain around the + at p: its operands between the boundaries on either side.
Statement::AdditiveChain Statement::additiveChain(int p) const
{
    const int d = depth(p);
    int lb = p - 1;
    while (lb >= b_ && !chainBoundary(lb, d))
        --lb;
    int rb = p + 1;
    while (rb < e_ && !chainBoundary(rb, d))
        ++rb;
    // terms between the + operators of the chain
    AdditiveChain chain;
    int termStart = lb + 1;
    for (int i = lb + 1; i < rb; ++i) {
        if (depth(i) != d || kind(i) != Tok::Op)
            continue;
        if (tx(i) == u"+") {
            chain.pluses.push_back(i);
            chain.terms.emplace_back(termStart, i);
            termStart = i + 1;
        } else {
            chain.simple = false;
        }
    }
    chain.terms.emplace_back(termStart, rb);
    return chain;
}

// True when an operand is a string literal that does not read as a number, or two string
// literals are joined; false when an operand is empty (a unary sign, broken text).
bool Statement::textOperands(const std::vector<std::pair<int, int>>& terms) const
{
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
    return text;
}

} // namespace platform::data::dialect::detail
