// The record store's statements and writes, the due checks and the drug-name completion.
#include "followupfixture.h"
#include "workstation/followup/modgxytnb.h"

#include <QLineEdit>

using namespace followuptest;
using namespace FollowUp;
namespace M = FollowUp::ModGxyTnb;

namespace {

// Checks the record classes against the tables, then the SQL text built from them, and then the
// writes as read back from the database. The later tests cover key collisions, the due checks that
// also set gFollowUpDoctor, and the drug-name lookup. That global and gDrugNameAtFocus are shared
// state, so a test sets them before the call that reads or changes them.
class Store : public FollowUpTest {};

// A record with every field its own name (a value per column shows where it lands).
template <class Record>
Record namedRecord(const QString& lsh)
{
    Record r;
    // Every field first gets its own name in lower case, and the key, state, card and dates
    // overwrite some of these afterwards. The order matters: run last, this loop would wipe out
    // the usable values.
    for (const QString& f : r.fields())
        r[f] = f.toLower();
    r[u"LSH"] = lsh;
    r[u"JLZT"] = QStringLiteral("0");
    // Date columns need a real date instead of their name. The two record types do not share all
    // five, hence the has() check.
    for (const char* date : {"SFRQ", "YYRQ", "DJRQ", "XGRQ", "JCRQ"})
        if (r.has(QString::fromLatin1(date)))
            r[QString::fromLatin1(date)] = QStringLiteral("2024-03-01 10:00:00");
    r[u"HCard_no"] = QStringLiteral("C1");
    return r;
}

TEST_F(Store, RecordsHaveTheTablesColumns)
{
    EXPECT_EQ(HypertensionFollowUpRecord::columns().size(), 67);
    EXPECT_EQ(DiabetesFollowUpRecord::columns().size(), 78);
    // ydszl sits after SYSSCSJ in the record, between SYSSCBZ and SYSSCSJ in the insert.
    const QStringList& cols = DiabetesFollowUpRecord::columns();
    // The insert order and the field order of the record are separate lists, and ydszl is where
    // they part. Code that pairs values with columns by position has to use one list for both.
    EXPECT_EQ(cols.mid(cols.indexOf("SYSSCBZ"), 3), (QStringList{"SYSSCBZ", "ydszl", "SYSSCSJ"}));
    const QStringList& rec = DiabetesFollowUpRecord::recordFields();
    EXPECT_EQ(rec.mid(rec.indexOf("SYSSCBZ"), 4), (QStringList{"SYSSCBZ", "SYSSCSJ", "ydszl", "ywmc4"}));
    // The tables of the data folder have these columns in this order.
    for (const auto& [table, columns] : {std::pair{"JB_GXY_SFJL", &HypertensionFollowUpRecord::columns()},
                                         std::pair{"JB_TNB_SFJL", &DiabetesFollowUpRecord::columns()}}) {
        platform::data::Connection c;
        c.openFolder(platform::data::defaultDataFolder());
        // The condition 1=0 returns no rows but still describes the columns, so the names can be
        // compared on an empty table.
        auto rs = c.execute(QStringLiteral("select * from outpdoctor.dbo.") + table + " where 1=0");
        QStringList names;
        for (int i = 0; i < rs->fieldCount(); ++i)
            names << rs->field(i).name;
        EXPECT_EQ(names, *columns) << table;
    }
}

TEST_F(Store, StatementsQuoteEveryValueAndUpdatesKeepTheRegistration)
{
    // The key contains an apostrophe, which must come out doubled both in the values and in the
    // where clause.
    auto h = namedRecord<HypertensionFollowUpRecord>("k'1");
    const QString ins = M::HypertensionInsertSql(h);
    EXPECT_TRUE(ins.startsWith("insert into outpdoctor.dbo.JB_GXY_SFJL (LSH,GRBJH,HCard_no,ZG,"));
    EXPECT_TRUE(ins.contains(") values ('k''1','grbjh','C1','zg',"));
    EXPECT_TRUE(ins.contains(",'0',getdate(),'djry',"));  // JLZT, then DJRQ from the server
    EXPECT_TRUE(ins.endsWith(",'sysscbz','sysscsj')"));

    const QString up = M::HypertensionUpdateSql(h);
    // One equals sign for each of the 61 assigned columns and one for the where clause. The count
    // works because no value in the record contains an equals sign; six of the 67 columns are left
    // unassigned.
    EXPECT_EQ(up.count(u'='), 61 + 1);
    EXPECT_TRUE(up.endsWith(" where lsh='k''1'"));
    for (const QString& kept : M::HypertensionKeptColumns())
        EXPECT_FALSE(up.contains(kept + "=")) << kept.toStdString();
    // The search is case-sensitive: the where clause writes lsh= in lower case, so LSH= could only
    // come from an assignment to the key.
    EXPECT_FALSE(up.contains("LSH="));

    auto d = namedRecord<DiabetesFollowUpRecord>("k2");
    const QString dins = M::DiabetesInsertSql(d);
    EXPECT_TRUE(dins.contains(",SYSSCBZ,ydszl,SYSSCSJ,"));
    EXPECT_TRUE(dins.contains(",'sysscbz','ydszl','sysscsj',"));
    EXPECT_TRUE(dins.contains(",'0',getdate(),'djry',"));
    const QString dup = M::DiabetesUpdateSql(d);
    // 69 of the 78 columns are assigned, plus the comparison in the where clause.
    EXPECT_EQ(dup.count(u'='), 69 + 1);
    EXPECT_TRUE(dup.endsWith(" where LSH='k2'"));
    for (const QString& kept : M::DiabetesKeptColumns())
        EXPECT_FALSE(dup.contains(kept + "=")) << kept.toStdString();
}

TEST_F(Store, WritesRoundTripAndUpdatesLeaveRegistrationColumns)
{
    auto h = namedRecord<HypertensionFollowUpRecord>("doc120240301100000");
    // The text must come back exactly as given, which shows that its quotes ended up as data.
    const QString hostile = QStringLiteral("x' or '1'='1");
    h[u"ZGSM"] = hostile;
    // The insert takes the registration date from the server, so this old date must not reach the
    // table.
    h[u"DJRQ"] = QStringLiteral("1999-01-01 00:00:00");
    ASSERT_TRUE(M::InsertHypertensionRecord(h));
    EXPECT_EQ(one("select ZGSM from outpdoctor.dbo.JB_GXY_SFJL where lsh='doc120240301100000'"), hostile);
    const QString djrq = one("select DJRQ from outpdoctor.dbo.JB_GXY_SFJL");
    EXPECT_FALSE(djrq.startsWith("1999")) << djrq.toStdString();

    // One ordinary field and two registration fields change. The update succeeds, but only SFYJ
    // may differ in the row; the other two keep the values of the insert.
    h[u"SFYJ"] = QStringLiteral("复查");
    h[u"DJRY"] = QStringLiteral("别人");
    h[u"DJJGMC"] = QStringLiteral("别处");
    ASSERT_TRUE(M::UpdateHypertensionRecord(h));
    EXPECT_EQ(rows("select SFYJ, DJRY, DJJGMC from outpdoctor.dbo.JB_GXY_SFJL"),
              (QList<QStringList>{{"复查", "djry", "djjgmc"}}));

    auto d = namedRecord<DiabetesFollowUpRecord>("doc120240301100001");
    // Even an empty date in the record leads to a stored one, which the last column of the select
    // below confirms with 1.
    d[u"DJRQ"].clear();
    ASSERT_TRUE(M::InsertDiabetesRecord(d));
    // The diabetes update keeps XGRY as it was inserted, while ydszl in the same call is written.
    d[u"XGRY"] = QStringLiteral("别人");
    d[u"ydszl"] = QStringLiteral("诺和灵");
    ASSERT_TRUE(M::UpdateDiabetesRecord(d));
    EXPECT_EQ(rows("select XGRY, ydszl, DJRQ is not null and DJRQ <> '' from outpdoctor.dbo.JB_TNB_SFJL"),
              (QList<QStringList>{{"xgry", "诺和灵", "1"}}));
    EXPECT_TRUE(session.messages().empty());

    M::DeleteHypertensionRecord("doc120240301100000");
    M::DeleteDiabetesRecord("doc120240301100001");
    EXPECT_EQ(one("select count(*) from outpdoctor.dbo.JB_GXY_SFJL"), "0");
    EXPECT_EQ(one("select count(*) from outpdoctor.dbo.JB_TNB_SFJL"), "0");
}

TEST_F(Store, UpdateOfAVanishedRowIsReportedAndFails)
{
    auto h = namedRecord<HypertensionFollowUpRecord>("gone");
    // Nothing was inserted, so the update touches no row. That counts as a failure with a message,
    // and the caller must not treat the visit as saved.
    EXPECT_FALSE(M::UpdateHypertensionRecord(h));
    ASSERT_EQ(session.messages().size(), 1u);
    EXPECT_EQ(session.messages()[0].text, "该随访记录已被删除，未能保存。");
    auto d = namedRecord<DiabetesFollowUpRecord>("gone");
    EXPECT_FALSE(M::UpdateDiabetesRecord(d));
    // The failed update must not create the row in its place.
    EXPECT_EQ(one("select count(*) from outpdoctor.dbo.JB_TNB_SFJL"), "0");
}

TEST_F(Store, ANewKeyNeverEqualsAStoredOne)
{
    const QString first = M::NewSerialNumber(QString::fromUtf16(M::HypertensionTable));
    // Four characters of login and fourteen digits of time, down to the second.
    ASSERT_EQ(first.size(), 4 + 14);
    EXPECT_TRUE(first.startsWith("doc1"));
    auto h = namedRecord<HypertensionFollowUpRecord>(first);
    ASSERT_TRUE(M::InsertHypertensionRecord(h));
    // A key made before the first save but written after it: the insert takes the next second.
    ASSERT_TRUE(M::InsertHypertensionRecord(h));
    const auto keys = rows("select lsh from outpdoctor.dbo.JB_GXY_SFJL order by lsh");
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0][0], first);
    // The expected key is computed as a time and not as a number, so the seconds carry over: a key
    // ending in 235959 is followed by one ending in 000000 of the next day.
    const QDateTime t0 = QDateTime::fromString(first.right(14), "yyyyMMddHHmmss");
    EXPECT_EQ(keys[1][0], "doc1" + t0.addSecs(1).toString("yyyyMMddHHmmss"));
    // Strings compare character by character, so this only asks for the doc1 prefix with a time
    // after it: the year's 2 sorts above 0.
    EXPECT_GT(M::NewSerialNumber(QString::fromUtf16(M::HypertensionTable)), keys[1][0].left(4) + "0");
    EXPECT_NE(M::NewSerialNumber(QString::fromUtf16(M::HypertensionTable)), keys[0][0]);
    EXPECT_TRUE(session.messages().empty());
}

TEST_F(Store, DueChecksFollowTheLatestNextVisitDate)
{
    run("member", "insert into member_master (cardNo, ZrDoctor) values ('C1', ' 张医生 '), ('C3', '李医生')");
    // The visit dates are relative to the current day because the due checks compare with today;
    // fixed dates would change the answers over time.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString past = QDate::currentDate().addDays(-3).toString("yyyy-MM-dd");
    const QString future = QDate::currentDate().addDays(5).toString("yyyy-MM-dd");
    // C2 gets two visits, one past and one to come, to show that only the latest next-visit date
    // decides. C3 has a past date but JLZT 1, so it must not count.
    run("outpdoctor", QStringLiteral("insert into JB_GXY_SFJL (LSH, HCard_no, JLZT, YYRQ) values "
                                     "('a', 'C1', 0, '%1 10:00:00'), ('b', 'C2', 0, '%1 10:00:00'), "
                                     "('c', 'C2', 0, '%2 08:00:00'), ('d', 'C3', 1, '%3 08:00:00'), "
                                     "('e', 'C4', 0, '%4 23:00:00')")
                          .arg(past, future, past, today));
    run("outpdoctor", QStringLiteral("insert into JB_TNB_SFJL (LSH, HCard_no, JLZT, YYRQ) values "
                                     "('f', 'C2', 0, '%1 08:00:00')")
                          .arg(past));
    // doctor is the value expected in gFollowUpDoctor after the hypertension check, empty for a
    // card without an assigned doctor.
    struct Case {
        const char* card;
        bool hypertension, diabetes;
        const char* doctor;
    };
    const Case cases[] = {
        {"C1", true, false, "张医生"},  // due since three days; no diabetes record
        {"C2", false, true, ""},       // the latest of two visits is still to come
        {"C3", false, false, "李医生"}, // a record not live
        {"C4", true, false, ""},       // due today, whatever the hour
        {"C9", false, false, ""},      // never seen
        {"x' or '1'='1", false, false, ""},
    };
    for (const Case& c : cases) {
        // Starting from a leftover value shows that the check also clears the doctor when there is
        // none, as for C2.
        M::gFollowUpDoctor = "stale";
        EXPECT_EQ(M::NeedsHypertensionFollowUp(c.card), c.hypertension) << c.card;
        EXPECT_EQ(M::gFollowUpDoctor, c.doctor) << c.card;
        EXPECT_EQ(M::NeedsDiabetesFollowUp(c.card), c.diabetes) << c.card;
    }
    EXPECT_TRUE(session.messages().empty());
}

TEST_F(Store, DueCheckErrorsAreReportedForBothDiseases)
{
    // Without the table the query fails, and the answer is then false together with a message, so
    // false alone does not mean that no visit is due.
    run("outpdoctor", "drop table JB_TNB_SFJL");
    M::gFollowUpDoctor = "before";
    EXPECT_FALSE(M::NeedsDiabetesFollowUp("C1"));
    ASSERT_EQ(session.messages().size(), 1u);
    // After a failed check the doctor keeps its previous value, unlike a successful check, which
    // overwrites it.
    EXPECT_EQ(M::gFollowUpDoctor, "before");
}

TEST_F(Store, DrugNamesCompleteFromThePriceNameFile)
{
    exportPriceNames();
    QLineEdit box;
    box.setProperty("Tag", QStringLiteral("OLD"));
    // The text equals the one remembered at focus, so the function returns before any lookup and
    // leaves the Tag alone.
    M::gDrugNameAtFocus = "AMXLJN";
    box.setText("AMXLJN");
    M::CompleteDrugName(&box);  // unchanged since the focus: nothing looked up
    EXPECT_EQ(box.text(), "AMXLJN");
    EXPECT_EQ(box.property("Tag").toString(), "OLD");

    // With the remembered text cleared, the entry counts as changed. The blanks around the short
    // code are ignored; the box receives the full drug name and its Tag the drug's code.
    M::gDrugNameAtFocus.clear();
    box.setText(" AMXLJN ");
    M::CompleteDrugName(&box);
    EXPECT_EQ(box.text(), "阿莫西林胶囊");
    EXPECT_EQ(box.property("Tag").toString(), "Y0001");

    box.setText("不认识的药");
    M::CompleteDrugName(&box);
    EXPECT_EQ(box.text(), "不认识的药");
    EXPECT_EQ(box.property("Tag").toString(), "Y0001");

    // The remembered text must differ from the empty box, or the call would stop at the unchanged
    // check. Emptying the box then clears the code as well.
    M::gDrugNameAtFocus = "不认识的药";
    box.setText("");
    M::CompleteDrugName(&box);
    EXPECT_EQ(box.property("Tag").toString(), "");
    EXPECT_TRUE(session.messages().empty());
}

}  // namespace
