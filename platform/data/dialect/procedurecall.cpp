// Procedure calls: `exec db..name @a = 1, 'x'` and its other forms.
#include "platform/data/dialect/dialect_p.h"

namespace platform::data::dialect::detail {

namespace {

// Words that begin a statement and so can never be the name of a procedure call.
bool isStatementWord(unsigned short word)
{
    return inList(word, {"select", "insert", "update", "delete", "create", "alter", "drop", "use", "begin",
                      "commit", "rollback", "save", "set", "declare", "if", "while", "with", "truncate",
                      "grant", "revoke", "print", "return", "go", "pragma", "vacuum", "attach", "detach",
                      "replace", "explain", "analyze", "reindex", "merge", "values", "end", "else",
                      "fetch", "open", "close", "deallocate", "waitfor", "break", "continue",
                      "raiserror", "throw", "dbcc", "backup", "restore", "kill", "checkpoint",
                      "exec", "execute"});
}

// The end of a call's tokens [b, e) without a final ';'.
int withoutSemicolon(const std::vector<Token>& t, int b, int e)
{
    for (int i = e - 1; i >= b; --i) {
        if (t[size_t(i)].kind == Tok::Space || t[size_t(i)].kind == Tok::Comment)
            continue;
        return t[size_t(i)].kind == Tok::Semicolon ? i : e;
    }
    return e;
}

// Reads a procedure call from tokens [b, e): its name, then its arguments.
class CallReader
{
public:
    CallReader(QStringView text, const std::vector<Token>& t, int b, int e)
        : text_(text), t_(t), b_(b), e_(withoutSemicolon(t, b, e))
    {
    }

    std::optional<ProcedureCall> call() const;

private:
    Tok kind(int i) const { return t_[size_t(i)].kind; }
    bool sig(int i) const { return kind(i) != Tok::Space && kind(i) != Tok::Comment; }
    int next(int i) const
    {
        for (++i; i < e_; ++i)
            if (sig(i))
                return i;
        return e_;
    }
    QStringView w(int i) const { return QStringView(text_.data() + t_[size_t(i)].pos, t_[size_t(i)].len); }
    bool name(int i) const { return i < e_ && (kind(i) == Tok::Ident || kind(i) == Tok::QIdent); }

    int nameStart() const;
    bool procedureName(int* i, ProcedureCall* call) const;
    bool arguments(int a, ProcedureCall* call) const;
    bool argument(int* a, int argsEnd, ProcedureArgument* arg) const;
    bool value(int a, bool negative, QVariant* value) const;

    QStringView text_;
    const std::vector<Token>& t_;
    int b_;
    int e_;
};

std::optional<ProcedureCall> CallReader::call() const
{
    int i = nameStart();
    ProcedureCall call;
    if (i < 0 || !procedureName(&i, &call) || !arguments(next(i), &call))
        return std::nullopt;
    return call;
}

// The first token of the procedure's name (after exec or execute), or -1 when the text
// begins with no name or with a word that begins a statement.
int CallReader::nameStart() const
{
    int i = next(b_ - 1);
    if (!name(i))
        return -1;
    const unsigned short word = t_[size_t(i)].word;
    if (word == Word("exec").id || word == Word("execute").id) {
        i = next(i);
        return name(i) ? i : -1;
    }
    if (isStatementWord(word))
        return -1;
    return i;
}

// The name from *i: proc, owner.proc, db.owner.proc, db..proc; *i becomes its last token.
bool CallReader::procedureName(int* at, ProcedureCall* call) const
{
    int i = *at;
    QString parts[3];
    int count = 0;
    parts[count++] = unquoted(w(i));
    while (i + 1 < e_ && kind(i + 1) == Tok::Dot) {
        if (count >= 3)
            return false;
        if (i + 2 < e_ && kind(i + 2) == Tok::Dot && count == 1 && name(i + 3)) {
            parts[count++] = QString();
            parts[count++] = unquoted(w(i + 3));
            i += 3;
        } else if (name(i + 2)) {
            parts[count++] = unquoted(w(i + 2));
            i += 2;
        } else {
            return false;
        }
    }
    call->procedure = parts[count - 1];
    if (count >= 2)
        call->owner = parts[count - 2];
    if (count == 3)
        call->database = parts[0].toLower();
    *at = i;
    return true;
}

// The arguments from a, separated by commas, in parentheses or without.
bool CallReader::arguments(int a, ProcedureCall* call) const
{
    int argsEnd = e_;
    if (a < e_ && kind(a) == Tok::LParen) {
        // name(args): the parenthesis must close at the end
        const int d = t_[size_t(a)].depth;
        int c = a + 1;
        while (c < e_ && !(kind(c) == Tok::RParen && t_[size_t(c)].depth == d))
            ++c;
        if (c >= e_ || next(c) != e_)
            return false;
        argsEnd = c;
        a = next(a);
    }
    while (a < argsEnd) {
        ProcedureArgument arg;
        if (!argument(&a, argsEnd, &arg))
            return false;
        call->arguments.push_back(arg);
        a = next(a);
        if (a < argsEnd) {
            if (kind(a) != Tok::Comma)
                return false;
            a = next(a);
            if (a >= argsEnd)
                return false;
        }
    }
    return true;
}

// One argument from *a: [@name =] value; *a becomes the value's last token.
bool CallReader::argument(int* at, int argsEnd, ProcedureArgument* arg) const
{
    int a = *at;
    if (kind(a) == Tok::Variable) {
        const QStringView v = w(a);
        if (v.startsWith(u"@@"))
            return false;
        const int eq = next(a);
        if (!(eq < argsEnd && kind(eq) == Tok::Op && w(eq) == u"="))
            return false;
        arg->name = v.mid(1).toString();
        a = next(eq);
    }
    if (a >= argsEnd)
        return false;
    bool negative = false;
    if (kind(a) == Tok::Op && (w(a) == u"-" || w(a) == u"+") && next(a) < argsEnd && kind(next(a)) == Tok::Number) {
        negative = w(a) == u"-";
        a = next(a);
    }
    *at = a;
    return value(a, negative, &arg->value);
}

// A literal value at a: text, a number (negative after a '-'), or NULL.
bool CallReader::value(int a, bool negative, QVariant* value) const
{
    const Tok vk = kind(a);
    if (vk == Tok::String) {
        *value = stringValue(w(a));
    } else if (vk == Tok::Number) {
        const QString num = (negative ? QLatin1String("-") : QLatin1String("")) + w(a).toString();
        bool ok = false;
        const qlonglong n = num.toLongLong(&ok);
        if (ok) {
            *value = n;
        } else {
            const double x = num.toDouble(&ok);
            if (!ok)
                return false;
            *value = x;
        }
    } else if (vk == Tok::Ident && sameWord(w(a), "null")) {
        *value = QVariant::fromValue(nullptr);
    } else {
        return false;
    }
    return true;
}

} // namespace

std::optional<ProcedureCall> parseCall(QStringView text, const std::vector<Token>& t, int b, int e)
{
    return CallReader(text, t, b, e).call();
}

} // namespace platform::data::dialect::detail

namespace platform::data::dialect {

std::optional<ProcedureCall> parseProcedureCall(QStringView text)
{
    const std::vector<Token> tokens = tokenize(text);
    return detail::parseCall(text, tokens, 0, int(tokens.size()));
}

QString ProcedureCall::qualifiedName() const
{
    return database.isEmpty() ? procedure : database + u'.' + procedure;
}

} // namespace platform::data::dialect
