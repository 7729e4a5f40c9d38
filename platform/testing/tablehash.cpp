/*
 * Takes a picture of the default data folder as one SHA-1 per table, so that two pictures show
 * which tables a call touched. Both pictureTables and tableRows read through rowsOf, whose sorted
 * texts make the hashes independent of row order and give addedRows the sorted input it needs.
 */
#include "platform/testing/tablehash.h"

#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/data/recordset.h"

#include <QCryptographicHash>
#include <algorithm>

namespace platform::testing {
namespace {

QStringList databases()
{
    QStringList out = platform::data::dialect::knownDatabases();
    out += platform::data::dialect::outsideDatabases();
    return out;
}

QStringList rowsOf(platform::data::Connection& c, const QString& table)
{
    // Splits at the first dot only: "main.a.b" is table "a.b" of database "main". The quotes let a
    // table name hold such characters.
    const qsizetype dot = table.indexOf(u'.');
    const QString sql = QStringLiteral("select * from %1.\"%2\"").arg(table.left(dot), table.mid(dot + 1));
    const auto rs = c.executeBound(sql);
    QStringList out;
    if (!rs->isOpen())
        return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList row;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << row.join(u'|');
    }
    // A select without "order by" promises no order; unsorted, the same rows could hash
    // differently.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TablePicture pictureTables()
{
    platform::data::Connection c;
    c.openFolder(platform::data::defaultDataFolder());
    TablePicture p;
    for (const QString& db : databases()) {
        platform::data::RecordsetPtr names;
        try {
            names = c.executeBound(QStringLiteral("select name from %1.sqlite_master where type = 'table'").arg(db));
        } catch (const std::exception&) {
            continue;  // an outside database the folder does not hold
        }
        for (names->moveFirst(); !names->eof(); names->moveNext()) {
            const QString table = db + u'.' + names->value(0).toString();
            p.hashes[table] = QCryptographicHash::hash(rowsOf(c, table).join(u'\n').toUtf8(), QCryptographicHash::Sha1);
        }
    }
    return p;
}

QStringList changedTables(const TablePicture& before, const TablePicture& after)
{
    QStringList out;
    // A table missing from `before` yields an empty value, which never equals a 20-byte SHA-1, so
    // a new table is listed even when it has no rows.
    for (auto it = after.hashes.cbegin(); it != after.hashes.cend(); ++it)
        if (before.hashes.value(it.key()) != it.value())
            out << it.key();
    // Tables that are gone from `after`, which the first loop cannot meet.
    for (auto it = before.hashes.cbegin(); it != before.hashes.cend(); ++it)
        if (!after.hashes.contains(it.key()))
            out << it.key();
    return out;
}

QStringList tableRows(const QString& table)
{
    platform::data::Connection c;
    c.openFolder(platform::data::defaultDataFolder());
    return rowsOf(c, table);
}

QStringList addedRows(const QStringList& then, const QStringList& now)
{
    QStringList out;
    // Counts duplicates: a row once in `then` and twice in `now` comes out once. An updated row
    // appears with its new values.
    std::set_difference(now.begin(), now.end(), then.begin(), then.end(), std::back_inserter(out));
    return out;
}

}  // namespace platform::testing
