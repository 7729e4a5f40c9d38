/*
 * Builds the SQL of the follow-up records and of the two patient searches, and runs the statements
 * that are not handed back as text. Values enter the text as quoted literals, through textLiteral
 * or esc, while table names, column lists and condition fragments are joined in as given, so the
 * caller answers for their form. A function that takes a Connection runs its statement there; the
 * other executing ones go through ExecuteOnNewGateway. The insert, update, sheet and search
 * builders only return text and touch no database.
 */
#include "workstation/followup/followupsql.h"

#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/followup/records.h"

namespace FollowUpSql {

using platform::data::textLiteral;

namespace {

QString esc(const QString& v)
{
    return glbPublic::EscapeQuotes(v);
}

// '%v%' for a like.
QString contains(const QString& v)
{
    return QStringLiteral("'%") + esc(v) + QStringLiteral("%'");
}

// An invalid date gives an empty text, so a DaySpan passed to the searches must hold two valid
// days.
QString day(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

RecordsetPtr responsibleDoctors(Connection& conn)
{
    return conn.execute(QStringLiteral("select cardNo, ZrDoctor from member.dbo.member_master"));
}

RecordsetPtr liveRecordsOfCard(const QString& table, const QString& cardNo)
{
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select * from ") + table + QStringLiteral(" where jlzt=0 and hcard_no=") +
        textLiteral(cardNo));
}

// The condition follows a fixed "and", so it must not be empty or open with its own "and". A
// condition with a top-level "or" needs its own parentheses, because "and" binds tighter and the
// jlzt=0 test would then cover only its first part.
RecordsetPtr liveRecordsWhere(Connection& conn, const QString& table, const QString& condition)
{
    return conn.execute(QStringLiteral("select * from ") + table + QStringLiteral(" where jlzt=0 and ") + condition);
}

// The case expression sorts the record lsh itself (0) before the others (1), and SFRQ desc orders
// the rest. Null and empty numbers are filtered out, so the first row, if there is one, carries a
// usable number.
RecordsetPtr personalRecordNumbers(const QString& table, const QString& cardNo, const QString& lsh)
{
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select GRBJH from ") + table + QStringLiteral(" where jlzt=0 and hcard_no=") +
        textLiteral(cardNo) +
        QStringLiteral(" and GRBJH is not null and GRBJH<>'' order by case when lsh=") +
        textLiteral(lsh) + QStringLiteral(" then 0 else 1 end, SFRQ desc"));
}

QString recordInsertText(const QString& table, const FollowUp::FollowUpRecord& record, const QStringList& columns)
{
    QStringList values;
    values.reserve(columns.size());
    // The values are collected in the order of the columns, since the insert pairs them by
    // position alone. Whatever the record holds for DJRQ is ignored in favour of the server's
    // clock.
    for (const QString& c : columns)
        values << (c == u"DJRQ" ? QStringLiteral("getdate()") : textLiteral(record[c]));
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(u',') +
           QStringLiteral(") values (") + values.join(u',') + u')';
}

// Column names are compared with case, so "lsh" in the list would not be skipped. With the columns
// LSH, SFRQ and TZ and with TZ kept, only SFRQ is set. At least one column must remain, or the set
// list is empty and the statement is no valid SQL.
QString recordUpdateText(const QString& table, const FollowUp::FollowUpRecord& record, const QStringList& columns,
                         const QStringList& kept, const QString& keyName)
{
    QStringList sets;
    for (const QString& c : columns)
        if (c != u"LSH" && !kept.contains(c))
            sets << c + u'=' + textLiteral(record[c]);
    // keyName only names the column to search; the value compared always comes from the record's
    // LSH field.
    return QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(u',') + QStringLiteral(" where ") +
           keyName + u'=' + textLiteral(record[u"LSH"]);
}

// The count takes in records of any jlzt, not just live ones, so a key held by a record that is no
// longer live still counts as taken.
RecordsetPtr recordsWithKey(const QString& table, const QString& lsh)
{
    return fennrow_core::ExecuteOnNewGateway(
        QStringLiteral("select count(*) from ") + table + QStringLiteral(" where lsh=") +
        textLiteral(lsh));
}

// The row is removed outright; jlzt plays no part here.
void deleteRecord(const QString& table, const QString& lsh)
{
    fennrow_core::ExecuteOnNewGateway(QStringLiteral("delete from ") + table + QStringLiteral(" where lsh=") + textLiteral(lsh));
}

RecordsetPtr dueCheck(Connection& conn, const QString& cardNo, const QString& disease)
{
    return conn.execute(QStringLiteral("outpdoctor..Up_GetIsNotMb  '") + esc(cardNo) + QStringLiteral("','") +
                        esc(disease) + QStringLiteral("' "));
}

// The condition is appended to a complete where clause, so unlike the one of liveRecordsWhere it
// brings its own leading "and". An empty one is allowed and selects all live records. It cannot
// carry an order by, since that follows here.
QString sheetRecordsText(bool hypertension, const QString& condition)
{
    return (hypertension ? QStringLiteral("select * from outpdoctor.dbo.JB_GXY_SFJL  where jlzt=0     ")
                         : QStringLiteral("select * from outpdoctor.dbo.JB_Tnb_SFJL  where jlzt=0     ")) +
           condition + QStringLiteral(" order by sfrq");
}

RecordsetPtr sheetRecords(Connection& conn, bool hypertension, const QString& condition)
{
    return conn.execute(sheetRecordsText(hypertension, condition));
}

QString recordSearchText(const RecordSearch& s)
{
    const QString table =
        s.hypertension ? QStringLiteral("outpdoctor..jb_gxy_sfjl") : QStringLiteral("outpdoctor..jb_Tnb_sfjl");
    QStringList where;
    // Patients without a record have no visit to test, so due, visited and doctor are ignored in
    // this branch. The not-in condition stands first, which keeps the where list from being empty
    // when nothing was typed.
    if (s.withoutRecords) {
        where << QStringLiteral("hcard_no not in (select hcard_no from ") + table + u')';
        if (!s.name.isEmpty())
            where << QStringLiteral("name like ") + contains(s.name);
        if (!s.sex.isEmpty())
            where << QStringLiteral("sex = ") + textLiteral(s.sex);
        if (!s.nation.isEmpty())
            where << QStringLiteral("nation = ") + textLiteral(s.nation);
        if (!s.address.isEmpty())
            where << QStringLiteral("Address like ") + contains(s.address);
        if (!s.card.isEmpty())
            where << QStringLiteral("hcard_no like ") + contains(s.card);
        return QStringLiteral("select distinct * from outpadm..outp_patient_master where ") +
               where.join(QStringLiteral(" and ")) + QStringLiteral(" order by hcard_no");
    }
    // Between takes in both ends. The time 23:59:59 on the last day keeps its visits in the result
    // when the column carries a time of day: a span from the 1st to the 5th ends at the last
    // second of the 5th, not at its midnight.
    const auto range = [](const char* column, const DaySpan& span) {
        return QString::fromLatin1(column) + QStringLiteral(" between '") + day(span.first) +
               QStringLiteral("' and '") + day(span.second) + QStringLiteral(" 23:59:59'");
    };
    where << QStringLiteral("a.hcard_no = b.hcard_no");
    if (s.due)
        where << range("b.yyrq", *s.due);
    if (s.visited)
        where << range("b.sfrq", *s.visited);
    // The two disease tables keep the visiting doctor in different columns: ysqmmc for
    // hypertension, sfys for diabetes.
    if (!s.doctor.isEmpty())
        where << (s.hypertension ? QStringLiteral("b.ysqmmc like ") : QStringLiteral("b.sfys like ")) +
                     contains(s.doctor);
    if (!s.name.isEmpty())
        where << QStringLiteral("a.name like ") + contains(s.name);
    if (!s.sex.isEmpty())
        where << QStringLiteral("a.sex = ") + textLiteral(s.sex);
    if (!s.nation.isEmpty())
        where << QStringLiteral("a.nation = ") + textLiteral(s.nation);
    if (!s.address.isEmpty())
        where << QStringLiteral("a.address like ") + textLiteral(s.address);
    if (!s.card.isEmpty())
        where << QStringLiteral("a.hcard_no like ") + contains(s.card);
    return QStringLiteral("select distinct a.*, b.* from outpadm..outp_patient_master a, ") + table +
           QStringLiteral(" b where ") + where.join(QStringLiteral(" and ")) + QStringLiteral(" order by b.sfrq");
}

QString checkSearchText(const CheckSearch& s)
{
    const QString name = esc(s.name), sex = esc(s.sex), nation = esc(s.nation), address = esc(s.address),
                  card = esc(s.card);
    // The typed filters on the patient's columns (prefixed by the patient's alias where the
    // sheets are joined), the address's as each branch words it.
    const auto filters = [&](const QString& p, const QString& addressFilter) {
        // Each fragment opens with its own "and", so the text before it must already hold a
        // condition; all three callers below start with one. With nothing typed the result is
        // empty and the statement stays valid.
        QString sql;
        if (!name.isEmpty())
            sql += QStringLiteral(" and  ") + p + QStringLiteral("name like '%") + name + QStringLiteral("%' ");
        if (!sex.isEmpty())
            sql += QStringLiteral(" and  ") + p + QStringLiteral("sex = '") + sex + QStringLiteral("' ");
        if (!nation.isEmpty())
            sql += QStringLiteral(" and  ") + p + QStringLiteral("nation = '") + nation + QStringLiteral("' ");
        if (!address.isEmpty())
            sql += addressFilter;
        if (!card.isEmpty())
            sql += QStringLiteral("and ") + p + QStringLiteral("hcard_no like   '%") + card + QStringLiteral("%' ");
        return sql;
    };
    if (s.which == CheckSearch::Which::All)
        return QStringLiteral("select * from outpadm..outp_patient_master where isnull(hcard_no,'') <>''  ") +
               filters({}, QStringLiteral(" and  Address like  '%") + address + QStringLiteral("%' ")) +
               QStringLiteral(" order by hcard_no ");
    // The join gives one row for each check sheet, so a patient with several sheets appears
    // several times. Only this branch reads the two date spans, because only here is the sheet
    // table joined.
    if (s.which == CheckSearch::Which::Checked) {
        QString sql =
            QStringLiteral("select a.* ,b.createTime ct,b.operator op,b.tjrq  from  outpadm..outp_patient_master a "
                           ",outpdoctor..outp_wd_rec b where a.hcard_no=b.card_no ");
        if (s.checkDay)
            sql += QStringLiteral(" and  b.tjrq between '") + day(s.checkDay->first) + QStringLiteral("' and  '") +
                   day(s.checkDay->second) + QStringLiteral("' ");
        // The added 23:59:59 takes in sheets created during the last day; the tjrq bound above is
        // the bare day.
        if (s.created)
            sql += QStringLiteral(" and b.createtime between '") + day(s.created->first) +
                   QStringLiteral("' and  '") + day(s.created->second) + QStringLiteral(" 23:59:59' ");
        return sql +
               filters(QStringLiteral("a."), QStringLiteral(" and  a.address like '") + address + QStringLiteral("'")) +
               QStringLiteral(" order by  hcard_no ");
    }
    // The subquery leaves out Null cards because "not in" against a list holding a Null is never
    // true, and the search would then find nobody.
    return QStringLiteral("select * from  outpadm..outp_patient_master where isnull(hcard_no,'')<>'' and hcard_no not "
                          "in (select card_no from outpdoctor..outp_wd_rec where card_no is not null ) ") +
           filters({}, QStringLiteral(" and  address like '") + address + QStringLiteral("'")) +
           QStringLiteral(" order by  hcard_no ");
}

RecordsetPtr checkSheetsOfCard(Connection& conn, const QString& cardNo)
{
    return conn.execute(QStringLiteral("select * from outpdoctor..outp_wd_rec where card_no='") + esc(cardNo) + u'\'');
}

// The inner query picks the lowest rowid of each card and the outer one reads just those rows. A
// card with sheets at rowid 3 and 7 is judged by row 3 alone, even if only row 7 has its word
// filled in. A word of nothing but blanks counts as not filled in.
RecordsetPtr firstCheckSheets(Connection& conn)
{
    return conn.executeBound(
        QStringLiteral("select w.card_no, w.word is not null and length(trim(cast(w.word as text))) > 0 "
                       "from outpdoctor.outp_wd_rec w where w.rowid in "
                       "(select min(x.rowid) from outpdoctor.outp_wd_rec x group by x.card_no)"));
}

}  // namespace FollowUpSql
