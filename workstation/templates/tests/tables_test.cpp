// The template tables: the demo hospital's templates, the columns added when a window opens,
// and the tag of a tree node.
#include "workstation/templates/tests/templatefixture.h"

namespace templatetest {
namespace {

using Templates::SplitTemplateTag;
using Templates::TemplateKind;

// Checks the ground the template windows stand on: the stored demo rows, the table columns and the
// text that a tree node carries. The first test only reads, to prove that masters, lines and
// prices fit together. The second drops a column and lets the window's opening restore it, twice,
// so that a repeated opening is shown to keep the data. The last calls SplitTemplateTag without a
// window.
class TemplateTables : public TemplateTest {};

TEST_F(TemplateTables, DemoHospitalHasTemplatesOfEachKindAndScope)
{
    for (const char* table : {"outp_pham_master", "outp_sheet_master"}) {
        const QString t = QString::fromLatin1(table);
        // Among the templates in use the three share values must all occur and no others; the
        // disabled one is counted separately below.
        EXPECT_EQ(rows(QStringLiteral("select distinct isshare from outpdoctor.dbo.%1 where isuse=1 order by isshare").arg(t)),
                  (QStringList{"0", "1", "2"}))
            << table;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.dbo.%1 where isuse=0").arg(t)).toInt(), 1) << table;
        // Every master has lines, every line a master.
        const QString items = t == u"outp_pham_master" ? QStringLiteral("outp_pham_items") : QStringLiteral("outp_sheet_items");
        // Not exists finds masters without a line. A count of 0 is the good result, and the next
        // query asks the same from the side of the lines.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.dbo.%1 m where not exists "
                                        "(select 1 from outpdoctor.dbo.%2 i where i.lab_sheet_id=m.lab_sheet_id)")
                             .arg(t, items))
                      .toInt(),
                  0);
        // The markers are numbered, so the same arguments in the same order serve although the
        // items table now comes first.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.dbo.%2 i where not exists "
                                        "(select 1 from outpdoctor.dbo.%1 m where i.lab_sheet_id=m.lab_sheet_id)")
                             .arg(t, items))
                      .toInt(),
                  0);
    }
    // The demo lines stand on current price rows of the same code, class and 规格.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.dbo.outp_sheet_items a where not exists (select 1 from "
                                    "hiscomm.dbo.price_list b where a.lab_item_code=b.item_code and a.item_class=b.item_class "
                                    "and a.item_spec=b.item_spec and b.stop_date>getdate())"))
                  .toInt(),
              0);
}

// Each window looks after one column: the drug window PackSpec in its items, the order sheet
// window SplitFlag in its masters.
TEST_F(TemplateTables, OpeningAWindowAddsItsMissingColumnOnce)
{
    struct Case {
        const char* table;
        const char* column;
        bool drug;
    } cases[] = {{"outp_pham_items", "PackSpec", true}, {"outp_sheet_master", "SplitFlag", false}};
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        // Dropping the column gives a table from before it was added. It must happen before the
        // window is made, since the opening adds it.
        run(QStringLiteral("outpdoctor"), QStringLiteral("alter table %1 drop column %2").arg(table, column));
        const int before = scalar(QStringLiteral("select count(*) from outpdoctor.dbo.%1").arg(table)).toInt();
        // With an empty table the comparison below would be 0 with 0 and prove nothing.
        ASSERT_GT(before, 0);
        std::unique_ptr<Templates::TemplateWindow> w;
        if (c.drug)
            w = std::make_unique<Templates::frmPhamsheet>();
        else
            w = std::make_unique<Templates::frmsetsheet>();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
        // Every existing row holds the empty text.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.dbo.%1 where %2=''").arg(table, column)).toInt(),
                  before)
            << c.column;
        // Marks a single row through SQLite's rowid, so that a second adding or refilling of the
        // column would show as a lost mark.
        run(QStringLiteral("outpdoctor"), QStringLiteral("update %1 set %2='x' where rowid=1").arg(table, column));
        // The first window is destroyed before the next is made, so this is a true second opening.
        w.reset();
        if (c.drug)
            w = std::make_unique<Templates::frmPhamsheet>();
        else
            w = std::make_unique<Templates::frmsetsheet>();
        // SQLite refuses to add a column that exists; no message means that the window found it
        // and left it alone.
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from outpdoctor.dbo.%1 where %2='x'").arg(table, column)).toInt(), 1);
    }
}

TEST_F(TemplateTables, NodeTagsSplitIntoTheirFields)
{
    // A drug tag is cut at its first three bars and a sheet tag at its first two; the last field
    // takes the rest. So "12|||a|b|c" gives id 12, two empty fields and the memo "a|b|c", and
    // "||||" leaves one bar as the memo.
    struct Case {
        TemplateKind kind;
        const char* tag;
        const char* id;
        const char* dept;
        const char* input;
        const char* memo;
    } cases[] = {
        {TemplateKind::Drug, "12|0101|GMF|水煎服", "12", "0101", "GMF", "水煎服"},
        {TemplateKind::Drug, "12|||a|b|c", "12", "", "", "a|b|c"},  // a memo keeps its "|"
        {TemplateKind::Drug, "||||", "", "", "", "|"},
        {TemplateKind::Sheet, "7|0302|XP|JC", "7", "0302", "XP|JC", ""},  // the input code is the rest
        {TemplateKind::Sheet, "7||", "7", "", "", ""},
    };
    for (const Case& c : cases) {
        const auto t = SplitTemplateTag(c.kind, QString::fromUtf8(c.tag));
        EXPECT_EQ(t.Id, QString::fromUtf8(c.id)) << c.tag;
        EXPECT_EQ(t.DeptCode, QString::fromUtf8(c.dept)) << c.tag;
        EXPECT_EQ(t.InputCode, QString::fromUtf8(c.input)) << c.tag;
        EXPECT_EQ(t.Memo, QString::fromUtf8(c.memo)) << c.tag;
    }
    // Empty fields are allowed, but missing bars are not: "12|0101" has one where a drug tag needs
    // three, so it throws instead of returning half a tag.
    for (const char* bad : {"12|0101", "", "12"})
        EXPECT_ANY_THROW(SplitTemplateTag(TemplateKind::Drug, QString::fromLatin1(bad))) << bad;
    EXPECT_ANY_THROW(SplitTemplateTag(TemplateKind::Sheet, QStringLiteral("12")));
}

}  // namespace
}  // namespace templatetest
