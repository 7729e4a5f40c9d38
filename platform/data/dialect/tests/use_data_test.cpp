// Statement forms on a data folder, with and without a preceding `use`: a qualified table
// is written and read in its own database whatever the last `use`; an unqualified one in
// the database of the last `use`.
#include "platform/data/tests/datafixture.h"

using namespace datatest;
using platform::data::Connection;

namespace {

// The same table in three databases; rows ('E', base) and ('F', 2 * base).
struct Database
{
    // Spelled in lower case because baseOf and the final check compare it with exact case, while
    // the SQL text may write [OutpDoctor] or Exam.
    const char* name;
    int base;
};
// The bases are far enough apart that a read from the wrong database cannot give the expected
// number: the full sums are 3, 30 and 300, the largest values 2, 20 and 200.
constexpr Database kDatabases[] = {{"hiscomm", 1}, {"outpdoctor", 10}, {"exam", 100}};

struct Form
{
    const char16_t* sql;
    const char* database; // the database the statement must reach; nullptr: the current one
    // With base 1, deleting 'E' leaves 2; v * 5 on 'E' gives 5 + 2 = 7; adding a 'G' row of 4
    // gives 1 + 2 + 4 = 7.
    int factor;           // a read gives factor * base; a write leaves factor * base as the sum
    bool write;
};

// Gives 0 for a name not in the table, an expected value that no read here can match, since every
// stored v is positive.
int baseOf(const QString& database)
{
    for (const Database& d : kDatabases)
        if (database == QLatin1String(d.name))
            return d.base;
    return 0;
}

// Names the database in the query itself, so the sum does not depend on the current database of
// cn.
qint64 sumIn(Connection& cn, const char* database)
{
    const auto rs = cn.execute(QStringLiteral("select sum(v) from %1.price_item_name_dict").arg(QLatin1String(database)));
    return rs->value(0).toLongLong();
}

} // namespace

TEST(DialectOnDataFolder, QualifiedAndUnqualifiedTablesAfterUse)
{
    // Each factor follows from the two starting rows. The exam update sets 'E' to max(v) * 3 =
    // 600, which with 200 makes 800, factor 8; the outpdoctor insert makes 10 + 20 + 40 = 70,
    // factor 7. The delete with 'e' expects 2, so it must match the stored 'E'.
    const Form forms[] = {
        // qualified writes
        {u"delete from hiscomm.dbo.price_item_name_dict where item_class = 'E'", "hiscomm", 2, true},
        {u"delete hiscomm.dbo.price_item_name_dict where item_class = 'E'", "hiscomm", 2, true},
        {u"Delete From [OutpDoctor].[dbo].[price_item_name_dict] where item_class = 'e'", "outpdoctor", 2, true},
        {u"delete from exam..price_item_name_dict where item_class in (select item_class from exam.dbo.price_item_name_dict where v = 100)",
         "exam", 2, true},
        {u"update hiscomm.dbo.price_item_name_dict set v = v * 5 where item_class = 'E'", "hiscomm", 7, true},
        {u"update [exam].[dbo].[price_item_name_dict] set v = (select max(v) from exam..price_item_name_dict) * 3 where item_class = 'E'",
         "exam", 8, true},
        {u"insert into outpdoctor.dbo.price_item_name_dict (item_class, v) values ('G', 40)", "outpdoctor", 7, true},
        {u"insert into [hiscomm].[dbo].[price_item_name_dict] (item_class, v) select 'G', v * 4 from hiscomm..price_item_name_dict where item_class = 'E'",
         "hiscomm", 7, true},
        // qualified reads
        {u"select sum(v) from hiscomm.dbo.price_item_name_dict", "hiscomm", 3, false},
        {u"select sum(v) from [exam].[dbo].[price_item_name_dict] a(nolock)", "exam", 3, false},
        {u"select sum(x.v) from outpdoctor..price_item_name_dict x join hiscomm.dbo.price_item_name_dict y on x.item_class = y.item_class",
         "outpdoctor", 3, false},
        {u"select top 1 v from exam.dbo.price_item_name_dict where item_class in (select item_class from outpdoctor..price_item_name_dict) order by v desc",
         "exam", 2, false},
        // unqualified writes
        {u"delete from price_item_name_dict where item_class = 'E'", nullptr, 2, true},
        {u"delete price_item_name_dict where item_class = 'E'", nullptr, 2, true},
        {u"delete from price_item_name_dict where v in (select min(v) from price_item_name_dict)", nullptr, 2, true},
        {u"update [dbo].[price_item_name_dict] set v = v * 5 where item_class = 'E'", nullptr, 7, true},
        {u"insert into price_item_name_dict (item_class, v) select 'G', v * 4 from price_item_name_dict where item_class = 'E'",
         nullptr, 7, true},
        // unqualified reads
        {u"select sum(v) from price_item_name_dict", nullptr, 3, false},
        {u"select sum(a.v) from price_item_name_dict a (nolock) join dbo.price_item_name_dict b on a.item_class = b.item_class",
         nullptr, 3, false},
        {u"select (select max(v) from price_item_name_dict)", nullptr, 2, false},
        {u"select sum(v) from (select v from price_item_name_dict) s", nullptr, 3, false},
        {u"with c as (select v from price_item_name_dict) select sum(v) from c", nullptr, 3, false},
    };
    DataFolder folder;
    // Sets up, resets and checks the tables with qualified names and never runs a `use`, leaving
    // cn as the only connection whose current database varies.
    Connection admin = folder.open();
    for (const Database& d : kDatabases)
        admin.execute(QStringLiteral("create table %1.dbo.price_item_name_dict (item_class varchar(1), v int)")
                          .arg(QLatin1String(d.name)));
    // no use (the first database holding the table answers), one use, and the last of two
    const std::vector<std::vector<const char16_t*>> uses = {{}, {u"use outpdoctor"}, {u"use outpdoctor", u"USE Exam"}};
    for (const auto& use : uses) {
        // A new connection for each list, so that no `use` carries over from the previous one.
        Connection cn = folder.open();
        for (const char16_t* u : use)
            cn.execute(QStringView(u));
        // Must come back as "exam" after `USE Exam`, since it is compared with the lower-case
        // names.
        const QString current = use.empty() ? QStringLiteral("hiscomm") : cn.currentDatabase();
        for (const Form& f : forms) {
            const QString where = QString::fromUtf16(f.sql) + QLatin1String(" | after ")
                + (use.empty() ? QStringLiteral("no use") : QString::fromUtf16(use.back()));
            // Earlier forms change the rows, so every form starts again from 'E' and 'F' in all
            // three databases, a sum of 3 * base each.
            admin.beginTransaction();
            for (const Database& d : kDatabases)
                admin.execute(QStringLiteral("delete from %1..price_item_name_dict; "
                                             "insert into %1..price_item_name_dict values ('E', %2), ('F', %3)")
                                  .arg(QLatin1String(d.name))
                                  .arg(d.base)
                                  .arg(2 * d.base));
            admin.commitTransaction();
            const QString target = f.database ? QString::fromLatin1(f.database) : current;
            platform::data::RecordsetPtr rs;
            QString message;
            // An assertion rather than an expectation: on an error rs may stay unset, and the read
            // below would dereference it.
            ASSERT_EQ(errorOf([&] { rs = cn.execute(QStringView(f.sql)); }, &message), 0)
                << where.toStdString() << ": " << message.toStdString();
            if (!f.write) {
                EXPECT_EQ(rs->value(0).toLongLong(), f.factor * baseOf(target)) << where.toStdString();
            }
            // Runs after reads too, which must leave all three sums as they were.
            for (const Database& d : kDatabases) {
                // Only the target of a write may differ from 3: deleting 'E' in hiscomm must give
                // 2, 30 and 300.
                const int factor = f.write && target == QLatin1String(d.name) ? f.factor : 3;
                EXPECT_EQ(sumIn(admin, d.name), factor * d.base) << d.name << ": " << where.toStdString();
            }
        }
        // No form, qualified or not, may move the current database; without a `use` it stays
        // empty, though unqualified names reach hiscomm.
        EXPECT_EQ(cn.currentDatabase(), use.empty() ? QString() : current);
    }
}
