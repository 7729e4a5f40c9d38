#pragma once
// What the follow-up and health-check lists share: the patient columns of a row, the
// responsible doctors of the listed cards and the totals row.
#include "platform/data/recordset.h"

#include <QHash>
#include <QString>
#include <functional>

namespace platform::desktop {
class Grid;
}

namespace FollowUp {

// A date or date-time field as "yyyy-MM-dd" ("" for Null or no date).
QString dateText(const platform::data::Recordset& rs, const QString& field);
QString dateText(const platform::data::Recordset& rs, int field);

// The fields of a row set by name, looked up once: text() trimmed, "" for a field the row set
// does not have.
class Fields {
public:
    Fields(const platform::data::Recordset& rs, const QStringList& names);
    QString text(int i) const;
    QString date(int i) const;

private:
    const platform::data::Recordset& rs_;
    std::vector<int> index_;
};

// The responsible doctor of every member card, read once: for each card the trimmed ZrDoctor
// of its first row (lowest rowid), cards compared as the database compares them (letter case
// and trailing blanks ignored). An error is reported; the doctors are then empty.
class ResponsibleDoctors {
public:
    ResponsibleDoctors();
    QString of(const QString& cardNo) const;

private:
    QHash<QString, QString> byCard_;
};

// Appends one grid row per row of rs: column 0 the running number, 1-6 the patient's Name,
// Sex, BirthDay (yyyy-MM-dd), Phone, Telephone, Address, 14 the responsible doctor, 16 the
// card number; `more` fills the other columns of the row.
void fillPatientRows(platform::desktop::Grid& grid, platform::data::Recordset& rs,
                     const std::function<void(int row, const platform::data::Recordset&)>& more);

// Column 1 "合计：", column 4 the number of listed rows and "人".
void addTotalsRow(platform::desktop::Grid& grid);

}  // namespace FollowUp
