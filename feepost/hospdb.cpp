#include "feepost/hospdb.h"

#include "platform/automation/error.h"
#include "platform/data/errors.h"
#include "platform/settings/machine.h"

#include <QDir>
#include <QFileInfo>

namespace feepost {
namespace {
using platform::data::RecordsetPtr;
namespace code = platform::data::code;
const QString kSource = QStringLiteral("DunmereProj");

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Index just past the literal that opens at i ('...' with '' inside).
qsizetype skipLiteral(QStringView s, qsizetype i)
{
    for (++i; i < s.size(); ++i) {
        if (s[i] == u'\'') {
            if (i + 1 < s.size() && s[i + 1] == u'\'')
                ++i;
            else
                return i + 1;
        }
    }
    return s.size();
}

// `insert into t(cols) (select ...)`: the select's parentheses go (SQLite refuses them).
QString unwrapInsertSelect(const QString& s)
{
    if (!s.trimmed().startsWith(QStringLiteral("insert"), Qt::CaseInsensitive))
        return s;
    // The first "(" that is followed by select, outside literals, after the column list.
    int depth = 0;
    qsizetype open = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\'') {
            i = skipLiteral(s, i) - 1;
            continue;
        }
        if (c == u'(') {
            if (depth == 0) {
                qsizetype j = i + 1;
                while (j < s.size() && s[j].isSpace())
                    ++j;
                if (QStringView(s).mid(j, 6).compare(u"select", Qt::CaseInsensitive) == 0 &&
                    (j + 6 >= s.size() || !isWordChar(s[j + 6]))) {
                    open = i;
                    break;
                }
            }
            ++depth;
        } else if (c == u')') {
            --depth;
        }
    }
    if (open < 0)
        return s;
    depth = 0;
    for (qsizetype i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\'') {
            i = skipLiteral(s, i) - 1;
            continue;
        }
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0) {
            QString out = s;
            out[i] = u' ';
            out[open] = u' ';
            return out;
        }
    }
    return s;
}

QVariant valueFor(const QString& name, const NamedValues& values)
{
    for (const auto& [n, v] : values) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
                return QVariant(QMetaType::fromType<QString>());
            return v;
        }
    }
    throw platform::automation::Error(code::StatementFailed,
                                QStringLiteral("The parameter :%1 has no value.").arg(name), kSource);
}
}  // namespace

BoundStatement bindNamed(QStringView text, const NamedValues& values, bool embedded)
{
    BoundStatement b;
    b.sql.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'\'') {
            const qsizetype end = skipLiteral(text, i);
            b.sql += text.mid(i, end - i);
            i = end;
        } else if (c == u':' && i + 1 < text.size() && (text[i + 1].isLetter() || text[i + 1] == u'_') &&
                   (i == 0 || !isWordChar(text[i - 1]))) {
            qsizetype j = i + 1;
            while (j < text.size() && isWordChar(text[j]))
                ++j;
            b.values << valueFor(text.mid(i + 1, j - i - 1).toString(), values);
            b.sql += u'?';
            i = j;
        } else if (embedded && (c == u'n' || c == u'N') && (i == 0 || !isWordChar(text[i - 1])) &&
                   text.mid(i, 3).compare(u"nvl", Qt::CaseInsensitive) == 0) {
            qsizetype j = i + 3;
            while (j < text.size() && text[j].isSpace())
                ++j;
            if (j < text.size() && text[j] == u'(') {
                b.sql += QStringLiteral("ifnull");
                i += 3;
            } else {
                b.sql += c;
                ++i;
            }
        } else {
            b.sql += c;
            ++i;
        }
    }
    if (embedded)
        b.sql = unwrapInsertSelect(b.sql);
    return b;
}

void HospDatabase::open(const QString& dataSource, const QString& user, const QString& password)
{
    close();
    if (dataSource.trimmed().isEmpty() || !platform::settings::dataSourceExists(dataSource))
        throw platform::automation::Error(code::ConnectionFailed,
                                    QStringLiteral("The data source \"%1\" is not configured.").arg(dataSource),
                                    kSource);
    const platform::data::DataSource ds = platform::data::resolveDataSource(dataSource);
    if (ds.road == platform::data::Road::Odbc) {
        m_cn.open(dataSource, user, password);
        return;
    }
    const QString file = QDir(ds.folder).filePath(QStringLiteral("hosp.db"));
    if (!QFileInfo(file).isFile())
        throw platform::automation::Error(code::ConnectionFailed,
                                    QStringLiteral("The data folder \"%1\" holds no hosp database.").arg(ds.folder),
                                    kSource);
    m_cn.openFolder(ds.folder);
    const RecordsetPtr rs =
        m_cn.executeBound(QStringLiteral("select 1 from pragma_database_list where name = 'hosp'"));
    if (!rs->isOpen() || rs->eof())
        m_cn.executeBound(QStringLiteral("attach database ? as hosp"), {file});
}

void HospDatabase::close() { m_cn.close(); }

RecordsetPtr HospDatabase::run(const QStringList& lines, const NamedValues& values, qint64* rowsAffected)
{
    const BoundStatement b = bindNamed(lines.join(u'\n'), values, embedded());
    return m_cn.executeBound(b.sql, b.values, rowsAffected);
}

}  // namespace feepost
