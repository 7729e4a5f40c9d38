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

}  // namespace

QString sqliteForms(QStringView text)
{
    QString sql;
    sql.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'\'') {
            const qsizetype end = skipLiteral(text, i);
            sql += text.mid(i, end - i);
            i = end;
        } else if ((c == u'n' || c == u'N') && (i == 0 || !isWordChar(text[i - 1])) &&
                   text.mid(i, 3).compare(u"nvl", Qt::CaseInsensitive) == 0) {
            qsizetype j = i + 3;
            while (j < text.size() && text[j].isSpace())
                ++j;
            if (j < text.size() && text[j] == u'(') {
                sql += QStringLiteral("ifnull");
                i += 3;
            } else {
                sql += c;
                ++i;
            }
        } else {
            sql += c;
            ++i;
        }
    }
    return unwrapInsertSelect(sql);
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
        cn_.open(dataSource, user, password);
        return;
    }
    const QString file = QDir(ds.folder).filePath(QStringLiteral("hosp.db"));
    if (!QFileInfo(file).isFile())
        throw platform::automation::Error(code::ConnectionFailed,
                                    QStringLiteral("The data folder \"%1\" holds no hosp database.").arg(ds.folder),
                                    kSource);
    cn_.openFolder(ds.folder);
    const RecordsetPtr rs =
        cn_.executeBound(QStringLiteral("select 1 from pragma_database_list where name = 'hosp'"));
    if (!rs->isOpen() || rs->eof())
        cn_.executeBound(QStringLiteral("attach database ? as hosp"), {file});
}

void HospDatabase::close() { cn_.close(); }

RecordsetPtr HospDatabase::run(const QStringList& lines, const NamedValues& values, qint64* rowsAffected)
{
    // an empty text goes as Null, as Oracle stores it
    NamedValues bound = values;
    for (auto& [name, v] : bound)
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant(QMetaType::fromType<QString>());
    const QString text = lines.join(u'\n');
    return cn_.executeNamed(embedded() ? sqliteForms(text) : text, bound, rowsAffected);
}

}  // namespace feepost
