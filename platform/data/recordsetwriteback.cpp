// Writing an edited or added row back to the table the recordset was read from.
#include "platform/data/recordset_p.h"

#include "platform/data/backend.h"
#include "platform/data/textcompare.h"

namespace platform::data {
using namespace detail;

namespace {

// The one table the result comes from; false when the fields come from none or several.
bool sourceTable(const std::vector<FieldInfo>& fields, QString* database, QString* table)
{
    for (const FieldInfo& f : fields) {
        if (f.table.isEmpty())
            continue;
        // An empty table name means none was found yet, so the caller must pass both strings in
        // empty.
        if (table->isEmpty()) {
            *database = f.database;
            *table = f.table;
        } else if (f.table.compare(*table, Qt::CaseInsensitive) != 0 ||
                   f.database.compare(*database, Qt::CaseInsensitive) != 0) {
            // Clearing the name makes the final test return false for a second table, just as for
            // no table at all.
            table->clear();
            break;
        }
    }
    return !table->isEmpty();
}

QVariant param(const QVariant& v)
{
    // Date-times are bound as text, in the same form for new values and for the originals in the
    // where clause.
    if (v.typeId() == QMetaType::QDateTime)
        return detail::dateTimeText(v.toDateTime());
    return v;
}

QString insertStatement(const QString& target, const QStringList& names)
{
    if (names.isEmpty())
        return QStringLiteral("insert into ") + target + QStringLiteral(" default values");
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    // Names a and b give "(a,b) values (?,?)", one mark for each name, in the order of the
    // parameters.
    return QStringLiteral("insert into ") + target + QStringLiteral(" (") + names.join(u',') +
           QStringLiteral(") values (") + marks.join(u',') + u')';
}

// Key: the primary key when the result holds all of it, else every original value.
std::vector<int> keyFields(const std::vector<FieldInfo>& fields, const QStringList& primaryKey)
{
    std::vector<int> out;
    for (const QString& k : primaryKey) {
        int found = -1;
        // Column names alone are enough to match, since writeBack() has already made sure that the
        // fields share one table.
        for (int i = 0; i < int(fields.size()); ++i)
            if (fields[std::size_t(i)].column.compare(k, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        if (found < 0) {
            // Part of a composite key could match several rows, so one missing column drops the
            // whole key and leads to the fallback below.
            out.clear();
            break;
        }
        out.push_back(found);
    }
    if (out.empty()) {
        for (int i = 0; i < int(fields.size()); ++i) {
            const FieldInfo& f = fields[std::size_t(i)];
            if (!f.column.isEmpty() && !isBinaryType(f.type) && f.type != FieldType::LongVarChar &&
                f.type != FieldType::LongVarWChar)
                out.push_back(i);
        }
    }
    return out;
}

}  // namespace

void Recordset::writeBack()
{
    std::shared_ptr<detail::Backend> backend = backend_.lock();
    QString database, table;
    if (!sourceTable(fields_.all(), &database, &table))
        fail(code::NotSupported, QStringLiteral("Insufficient base table information for updating or refreshing."));
    // pos_ is a place in the filtered, sorted view; cellAt() needs the row behind it.
    const qsizetype row = rowAt(pos_);
    const QString target = backend->quotedTable(database, table);
    QStringList names;
    QVariantList params;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (!changed_[i] || fields_[i].column.isEmpty())
            continue;
        names << backend->quoteName(fields_[i].column);
        // The new values go in first because the set marks come before the where marks in the
        // update.
        params << param(stored(cellAt(row, int(i))));
    }
    if (editMode_ == EditMode::Add) {
        backend->executeBound(insertStatement(target, names), params, nullptr);
        return;
    }
    // With no changed column, the set list would be empty and the statement malformed.
    if (names.isEmpty())
        return;
    const std::vector<int> keys = keyFields(fields_.all(), backend->primaryKey(database, table));
    QStringList sets;
    for (const QString& n : names)
        sets << n + QStringLiteral("=?");
    QStringList where;
    for (int i : keys) {
        // The original value, not the edited one, locates the row, so a changed key column still
        // finds it.
        const QVariant& o = original_[std::size_t(i)];
        const QString n = backend->quoteName(fields_[std::size_t(i)].column);
        // In SQL "=?" is not true for a null, so this case uses "is null" and adds no parameter.
        if (isNullValue(o)) {
            where << n + QStringLiteral(" is null");
        } else {
            where << n + QStringLiteral("=?");
            params << param(o);
        }
    }
    // With a changed and id as the key, this builds "update T set a=? where id=?" with the new a,
    // then the old id.
    QString sql = QStringLiteral("update ") + target + QStringLiteral(" set ") + sets.join(u',');
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    qint64 affected = 0;
    backend->executeBound(sql, params, &affected);
    // No match means the row is gone or a value in the where clause has changed since it was read.
    if (affected == 0)
        fail(code::RowNotFound, QStringLiteral("Row cannot be located for updating. Some values may have been "
                                               "changed since it was last read."));
}

}  // namespace platform::data
