// T-SQL functions and variables with their SQLite forms.
#include "platform/data/dialect/dialect_p.h"

namespace platform::data::dialect::detail {

void Statement::functions()
{
    for (const int i : functionsAt_) { // noted by names(): strings, variables, function names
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
        // only the functions functionCall knows
        if (!(kWordFeatures[t_[size_t(i)].word] & kFunctions) || (i > b_ && kind(i - 1) == Tok::Dot))
            continue;
        const int open = next(i);
        if (open >= e_ || kind(open) != Tok::LParen)
            continue;
        functionCall(i, open);
    }
}

// A call of a T-SQL function at i, its parenthesis at open, in its SQLite form.
void Statement::functionCall(int i, int open)
{
    const QStringView w = tx(i);
    if (sameWord(w, "isnull")) {
        replace(i, QStringLiteral("ifnull"));
    } else if (sameWord(w, "getdate")) {
        const int close = next(open);
        if (close < e_ && kind(close) == Tok::RParen) {
            // the road's own getdate(): the server clock (serverclock.h)
            replace(i, QStringLiteral("getdate()"));
            remove(i + 1, close + 1);
        }
    } else if (sameWord(w, "len")) {
        const int close = closing(open);
        if (close < e_) {
            replace(i, QStringLiteral("length"));
            append(open, QStringLiteral("rtrim("));
            prepend(close, QStringLiteral(")"));
        }
    } else if (sameWord(w, "left") || sameWord(w, "right")) {
        leftOrRight(i, open);
    } else if (sameWord(w, "object_id")) {
        objectId(i, open);
    }
}

// left(x, n) -> substr(x, 1, n); right(x, n) -> substr(x, -n, n) for a literal n
void Statement::leftOrRight(int i, int open)
{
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
    if (close >= e_ || comma < 0)
        return;
    if (sameWord(tx(i), "left")) {
        replace(i, QStringLiteral("substr"));
        append(comma, QStringLiteral("1,"));
    } else {
        const int num = next(comma);
        if (num >= e_ || kind(num) != Tok::Number || next(num) != close)
            return;
        replace(i, QStringLiteral("substr"));
        append(comma, QLatin1String("-") + tx(num).toString() + u',');
    }
}

// object_id('t'): the table's own name, which the catalogue rows carry as `id`
void Statement::objectId(int i, int open)
{
    const int arg = next(open);
    const int close = next(arg);
    if (arg < e_ && kind(arg) == Tok::String && close < e_ && kind(close) == Tok::RParen) {
        QString name = stringValue(tx(arg));
        name = name.mid(name.lastIndexOf(u'.') + 1);
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        replace(i, sqlText(name));
        remove(i + 1, close + 1);
    }
}

} // namespace platform::data::dialect::detail
