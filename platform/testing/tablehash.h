#pragma once
// What a call changed in a data folder: every table of every attached database as a hash of
// its rows, and the rows themselves where two pictures differ. The hostile-input tables of the
// writers compare the pictures before and after each call ("no other row changed").
//
// The picture is taken on a connection of the default data folder, which joins the ambient
// transaction when one is open, so a call rolled back afterwards can still be looked at.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace platform::testing {

struct TablePicture {
    QMap<QString, QByteArray> hashes;  // "database.table" -> hash of its rows (order-free)
    bool operator==(const TablePicture& o) const { return hashes == o.hashes; }
};

TablePicture pictureTables();

// The tables whose rows differ between two pictures.
QStringList changedTables(const TablePicture& before, const TablePicture& after);

// Every row of one table ("database.table") as a text of its values (Null as <null>, values
// joined by '|'), sorted.
QStringList tableRows(const QString& table);

// The rows of `now` that `then` lacks (both from tableRows).
QStringList addedRows(const QStringList& then, const QStringList& now);

}  // namespace platform::testing
