// The text of names and literals: quotes taken off and put on, numeric-looking text.
#include "platform/data/dialect/dialect_p.h"

#include <cstring>

namespace platform::data::dialect::detail {

// The text of a bracketed or double-quoted name without its quotes.
QString unquoted(QStringView tok)
{
    if (tok.size() >= 2 && (tok.front() == u'[' || tok.front() == u'"')) {
        const QChar close = tok.front() == u'[' ? u']' : u'"';
        QString s = tok.mid(1, tok.size() - 2).toString();
        s.replace(QString(2, close), QString(close));
        return s;
    }
    return tok.toString();
}

// [name] as SQLite's standard "name".
QString doubleQuoted(QStringView tok)
{
    if (tok.size() >= 2 && tok.front() == u'[') {
        // most names hold no quote or bracket: one string, made at its size
        const QStringView name = tok.sliced(1, tok.size() - 2);
        if (!name.contains(u'"') && !name.contains(u']')) {
            QString s(name.size() + 2, Qt::Uninitialized);
            QChar* p = s.data();
            *p = u'"';
            if (!name.isEmpty())
                memcpy(static_cast<void*>(p + 1), name.data(), size_t(name.size()) * sizeof(QChar));
            p[name.size() + 1] = u'"';
            return s;
        }
    }
    QString s = unquoted(tok);
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

bool isPlainWord(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return !s.front().isDigit();
}

QString sqlText(const QString& s)
{
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

QString stringValue(QStringView tok)
{
    if (tok.startsWith(u'N') || tok.startsWith(u'n'))
        tok = tok.mid(1);
    QString s = tok.mid(1, std::max<qsizetype>(0, tok.size() - 2)).toString();
    s.replace(QStringLiteral("''"), QStringLiteral("'"));
    return s;
}

bool looksNumeric(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    if (t[0] == u'+' || t[0] == u'-')
        ++i;
    bool digit = false, dot = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit())
            digit = true;
        else if (t[i] == u'.' && !dot)
            dot = true;
        else
            return false;
    }
    return digit;
}

} // namespace platform::data::dialect::detail
