/*
 * Opens the inpatient database by data source name and runs SQL text with named values on it, in
 * one of two dialects. On the embedded road a text first goes through a small scanner that
 * rewrites Oracle forms and steps over quoted literals; on the ODBC road it stays as written. The
 * result is cached with its marker order under the original text, so a repeated statement needs
 * only its values put in place. The cache belongs to the open connection, and closing empties it.
 */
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
    // A doubled quote is skipped as a pair: for 'it''s' opening at 0 the result is 7. An unclosed
    // literal ends at the end of the text, so callers' loops still stop.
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
            // One less than the literal's end, because the loop's own step adds it back.
            i = skipLiteral(s, i) - 1;
            continue;
        }
        if (c == u'(') {
            // Only a parenthesis at depth 0 is a candidate; a select nested inside the column or
            // value list is left alone.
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
            // Blanks replace the two parentheses, so positions stay valid and words stay apart:
            // "insert into t(a)(select b from c)" becomes "insert into t(a) select b from c ".
            QString out = s;
            out[i] = u' ';
            out[open] = u' ';
            return out;
        }
    }
    // The parenthesis never closes, so the text goes back unchanged.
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
            // Only a call is renamed: "nvl (a, 0)" becomes "ifnull (a, 0)", while nvl2( or a
            // column called nvl stays. The blanks and the parenthesis are copied by the next
            // rounds.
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
    // Statements prepared for the previous connection may be in the other dialect, so they must go
    // before the road can change.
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
    // Checked before attaching, since SQLite would otherwise create an empty database under a
    // missing file's name.
    if (!QFileInfo(file).isFile())
        throw platform::automation::Error(code::ConnectionFailed,
                                    QStringLiteral("The data folder \"%1\" holds no hosp database.").arg(ds.folder),
                                    kSource);
    cn_.openFolder(ds.folder);
    // Attaching a second database under a name already in use fails, so this first asks whether
    // hosp is there.
    const RecordsetPtr rs =
        cn_.executeBound(QStringLiteral("select 1 from pragma_database_list where name = 'hosp'"));
    if (!rs->isOpen() || rs->eof())
        cn_.executeBound(QStringLiteral("attach database ? as hosp"), {file});
}

void HospDatabase::close()
{
    ready_.clear();
    cn_.close();
}

const HospDatabase::Ready* HospDatabase::ready(const QString& text, const NamedValues& values)
{
    // The lookup goes by text alone; run compares the names before it trusts the entry. The
    // pointer holds only until the cache next changes.
    if (const auto it = ready_.constFind(text); it != ready_.cend())
        return &*it;
    // each value stands for its index; a name without a value goes the plain road, which says so
    NamedValues index;
    index.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        index.emplace_back(values[i].first, int(i));
    platform::data::NamedStatement b;
    try {
        b = platform::data::bindNamed(embedded() ? sqliteForms(text) : text, index);
    } catch (const platform::automation::Error&) {
        return nullptr;
    }
    constexpr qsizetype kKept = 256;  // the control's texts are fixed; more means something builds them
    if (ready_.size() >= kKept)
        ready_.clear();
    Ready r;
    r.sql = std::move(b.sql);
    for (const auto& [name, v] : values)
        r.names << name;
    r.valueOf.reserve(std::size_t(b.values.size()));
    // A marker's value is now its index in the caller's list: for :a, :b, :a with a and b given in
    // that order, valueOf is 0, 1, 0.
    for (const QVariant& v : std::as_const(b.values))
        r.valueOf.push_back(v.toInt());
    return &*ready_.insert(text, std::move(r));
}

RecordsetPtr HospDatabase::run(const QStringList& lines, const NamedValues& values, qint64* rowsAffected)
{
    // an empty text goes as Null, as Oracle stores it
    const auto bindable = [](const QVariant& v) {
        // The Null keeps the text type. Only empty texts change; a zero or a date passes as it is.
        return v.typeId() == QMetaType::QString && v.toString().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : v;
    };
    const QString text = lines.join(u'\n');
    if (cn_.isOpen()) {
        const Ready* r = ready(text, values);
        // Count, names and order must all match, because valueOf picks by position; the same names
        // in another order would put values under the wrong markers.
        bool same = r && qsizetype(values.size()) == r->names.size();
        for (std::size_t i = 0; same && i < values.size(); ++i)
            same = values[i].first == r->names[qsizetype(i)];
        if (same) {
            QVariantList params;
            params.reserve(qsizetype(r->valueOf.size()));
            for (const int k : r->valueOf)
                params.append(bindable(values[std::size_t(k)].second));
            return cn_.executeBound(r->sql, params, rowsAffected);
        }
    }
    // Reached when the connection is closed, the text could not be prepared, or the names differ
    // from the cached call. Binding is then by name, and the cached entry stays as it was.
    NamedValues bound = values;
    for (auto& [name, v] : bound)
        v = bindable(v);
    return cn_.executeNamed(embedded() ? sqliteForms(text) : text, bound, rowsAffected);
}

}  // namespace feepost
