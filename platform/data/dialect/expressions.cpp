// Expressions: `+` between text operands as `||`.
#include "platform/data/dialect/dialect_p.h"

namespace platform::data::dialect::detail {

// `+` between text operands -> `||` (the rule is in dialect.h).
void Statement::concatenation()
{
    std::vector<char> done;
    for (int p = b_; p < e_; ++p) {
        if (!isOp(p, "+") || (!done.empty() && done[size_t(p - b_)]))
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
                    && !((word(i, "left") || word(i, "right")) && next(i) < e_ && kind(next(i)) == Tok::LParen);
            default:
                return false;
            }
        };
        int lb = p - 1;
        while (lb >= b_ && !boundary(lb))
            --lb;
        int rb = p + 1;
        while (rb < e_ && !boundary(rb))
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
            done.resize(size_t(e_ - b_));
        for (int q : pluses)
            done[size_t(q - b_)] = 1;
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

} // namespace platform::data::dialect::detail
