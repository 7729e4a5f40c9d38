/*
 * Fills the grids of the follow-up lists from a patient recordset. fillPatientRows reads the
 * doctors once into a hash and looks the columns up once, then walks the recordset, so no row
 * costs a query of its own. Dates and card numbers are brought to one form on the way, and
 * addTotalsRow is meant to come last, as it counts the rows already there.
 */
#include "workstation/followup/followuplists.h"

#include "platform/data/connection.h"
#include "platform/data/textcompare.h"
#include "platform/desktop/grid.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/followup/followupsql.h"

#include <QDateTime>

namespace FollowUp {

namespace {

// Used both when storing and when looking up; changing it on one side only would make cards miss.
// "Ab1 " and "aB1" give the same key.
QString cardKey(QString card)
{
    while (card.endsWith(u' '))
        card.chop(1);
    return card.toCaseFolded();
}

}  // namespace

QString dateText(const platform::data::Recordset& rs, const QString& field)
{
    return dateText(rs, rs.fieldIndex(field));
}

QString dateText(const platform::data::Recordset& rs, int field)
{
    if (field < 0)
        return {};
    if (rs.field(field).type == platform::data::FieldType::DateTime) {
        // the value's "yyyy-MM-dd hh:mm:ss" by the short date road, without building the date-time
        QString normal;
        // When the fast conversion declines the text, control falls through to the general road
        // below.
        if (platform::data::detail::dateTextFast(rs.text(field), &normal))
            return normal.left(10);
    }
    const QVariant v = rs.value(field);
    if (v.isNull())
        return {};
    const QDateTime dt = v.toDateTime();
    if (dt.isValid())
        return dt.toString(QStringLiteral("yyyy-MM-dd"));
    // For fields that hold dates as text: the first ten characters are tried as a date, and text
    // that is none comes back trimmed, not blanked.
    const QDateTime parsed = QDateTime::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    return parsed.isValid() ? parsed.toString(QStringLiteral("yyyy-MM-dd")) : v.toString().trimmed();
}

// Keeps a reference to rs, which must outlive this object; text and date read whatever row rs
// stands on at the time. Their argument is the position in names, not the column number.
Fields::Fields(const platform::data::Recordset& rs, const QStringList& names) : rs_(rs)
{
    for (const QString& n : names)
        index_.push_back(rs.fieldIndex(n));
}

QString Fields::text(int i) const
{
    const int f = index_[size_t(i)];
    return f < 0 ? QString() : rs_.text(f).trimmed();
}

QString Fields::date(int i) const
{
    return dateText(rs_, index_[size_t(i)]);
}

ResponsibleDoctors::ResponsibleDoctors()
{
    try {
        auto conn = fennrow_core::RequireConnection();
        const auto rs = FollowUpSql::responsibleDoctors(*conn);
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
            const QString key = cardKey(rs->text(0));
            // Keeps the first row met for a card; a plain insert would let later rows replace it.
            if (!byCard_.contains(key))
                byCard_.insert(key, rs->text(1).trimmed());
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

QString ResponsibleDoctors::of(const QString& cardNo) const
{
    return byCard_.value(cardKey(cardNo));
}

// Starts at the row rs stands on and leaves it moved on. With one heading row and 3 records, first
// is 1, the grid grows to 4 rows, and rows 1 to 3 are numbered 1 to 3.
void fillPatientRows(platform::desktop::Grid& grid, platform::data::Recordset& rs,
                     const std::function<void(int row, const platform::data::Recordset&)>& more)
{
    if (!rs.isOpen())
        return;
    const ResponsibleDoctors doctors;
    const int first = grid.rows();
    grid.setRows(first + int(rs.recordCount()));
    int r = first;
    const Fields f(rs, {"Name", "Sex", "BirthDay", "Phone", "Telephone", "Address", "HCard_no"});
    for (; !rs.eof() && r < grid.rows(); rs.moveNext(), ++r) {
        grid.setTextMatrix(r, 0, QString::number(r - first + 1));
        grid.setTextMatrix(r, 1, f.text(0));
        grid.setTextMatrix(r, 2, f.text(1));
        grid.setTextMatrix(r, 3, f.date(2));
        grid.setTextMatrix(r, 4, f.text(3));
        grid.setTextMatrix(r, 5, f.text(4));
        grid.setTextMatrix(r, 6, f.text(5));
        const QString card = f.text(6);
        grid.setTextMatrix(r, 14, doctors.of(card));
        grid.setTextMatrix(r, 16, card);
        // Called before rs moves on, so the callback reads the same record, and after the shared
        // columns, so it may overwrite them.
        if (more)
            more(r, rs);
    }
    // Cuts off the rows left blank when fewer records arrived than recordCount had announced.
    grid.setRows(r);
}

void addTotalsRow(platform::desktop::Grid& grid)
{
    const int r = grid.rows();
    grid.setRows(r + 1);
    grid.setTextMatrix(r, 1, QStringLiteral("合计："));
    // The 2 stands for one heading row and the totals row itself: a heading and 3 patients make 5
    // rows now, giving 3.
    grid.setTextMatrix(r, 4, QString::number(grid.rows() - 2) + QStringLiteral("人"));
}

}  // namespace FollowUp
