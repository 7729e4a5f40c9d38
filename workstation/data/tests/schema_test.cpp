// The embedded schema holds the writers' columns first and in their inserts' order.
#include "datafixture.h"

#include "workstation/data/tables.h"

namespace {
// Compares the column lists that the writers build their inserts from with the tables of a newly
// made data folder. tableColumns reads a table's names in their stored order, and both sides are
// put in lower case, so a difference in spelling by case does not count. The test then cuts the
// writers' part out of each table and compares it name by name.
QStringList tableColumns(const QString& database, const QString& table)
{
    platform::data::Connection c;
    c.openFolder(platform::data::defaultDataFolder());
    auto rs = c.executeBound(QStringLiteral("select name from pragma_table_info(?, ?) order by cid"), {table, database});
    QStringList out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << rs->text(0).toLower();
    return out;
}

QStringList lower(const QStringList& l)
{
    QStringList out;
    for (const QString& s : l)
        out << s.toLower();
    return out;
}
}  // namespace

TEST(WriterSchema, TablesKeepTheWritersColumnOrder)
{
    // The folder has to be made before tableColumns opens the default one.
    platform::testing::makeDataFolder(false);
    namespace c = outpdata::columns;
    struct Case {
        const char* database;
        const char* table;
        QStringList columns;
        int skip;    // identity columns before them
        bool whole;  // the table has no further columns
    };
    // presc_master is checked against the request's list, the longer of the two that write to it.
    const Case cases[] = {
        {"outpdoctor", "presc_master", c::RequestMaster(), 0, true},
        {"outpdoctor", "presc_detail", c::PrescDetail(), 0, true},
        {"outpdoctor", "DoctorManagePat", c::DoctorManagePat(), 0, false},
        {"outpdoctor", "outp_med_rec", c::OutpMedRec(), 1, false},
        {"outpdoctor", "outp_mr_model", c::OutpMrModel(), 1, true},
        {"exam", "exam_appoints", c::ExamAppoints(), 0, false},
    };
    for (const Case& k : cases) {
        const QStringList actual = tableColumns(QString::fromLatin1(k.database), QString::fromLatin1(k.table));
        const QStringList expected = lower(k.columns);
        // A table that does not exist yields no columns and stops here. For outp_med_rec at least
        // 1 + 33 are needed, and the comparison starts at the second.
        ASSERT_GE(actual.size(), k.skip + expected.size()) << k.table;
        EXPECT_EQ(actual.mid(k.skip, expected.size()), expected) << k.table;
        if (k.whole) {
            EXPECT_EQ(actual.size(), k.skip + expected.size()) << k.table;
        }
    }
    // a prescription's row names the same columns, less the request's own
    for (const QString& col : c::PrescMaster())
        EXPECT_TRUE(c::RequestMaster().contains(col, Qt::CaseInsensitive)) << col.toStdString();
    // Fixed counts catch a column added to or dropped from list and table alike, which the
    // comparison above would let pass.
    EXPECT_EQ(c::PrescMaster().size(), 22);
    EXPECT_EQ(c::RequestMaster().size(), 27);
    EXPECT_EQ(c::PrescDetail().size(), 38);
    EXPECT_EQ(c::OutpMedRec().size(), 33);
    EXPECT_EQ(c::OutpMrModel().size(), 32);
    EXPECT_EQ(c::ExamAppoints().size(), 48);
}
