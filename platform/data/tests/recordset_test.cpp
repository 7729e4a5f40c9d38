// Recordset behaviours: cursor, fields, Null, filter and sort, BLOB pieces, writing back,
// and the late-bound members.
#include "datafixture.h"

#include "platform/data/errors.h"
#include "platform/data/recordset_p.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace platform::data;
using datatest::DataFolder;
using datatest::errorOf;
using datatest::rows;
using datatest::Rows;
namespace automation = platform::automation;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts from its own data
// folder and a freshly made table. That is why several tests can create a table named visits
// without clashing, and why a test may change rows that another one counts on.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cn = folder.open();
        // The rows are chosen for their edges. The operator values u1 and 'U1 ' differ only in
        // case and a trailing blank, the names include an empty text (row 3) and a Null (row 4),
        // and the inputs hold *, % and _ as plain characters. The expected id lists below depend
        // on these exact values, so a changed or added row shifts many of them.
        cn.execute(u"create table outpdoctor.dbo.tmpl (id int not null primary key, name varchar(20), operator "
                   u"varchar(10), isshare int, input varchar(20), doc image null)");
        cn.execute(u"insert into outpdoctor..tmpl values (1, 'Cough', 'u1', 0, 'KS*', null)");
        cn.execute(u"insert into outpdoctor..tmpl values (2, 'cold', 'U1 ', 1, 'GM', null)");
        cn.execute(u"insert into outpdoctor..tmpl values (3, '', 'u2', 2, 'KSgm', null)");
        cn.execute(u"insert into outpdoctor..tmpl values (4, null, 'u2', 1, 'x%_y', null)");
    }
    // Runs the statement anew on each call, so the caller gets a recordset of its own, standing on
    // the first row. The order by id makes the absolute position of a row equal to its id as long
    // as no sort or filter is set.
    RecordsetPtr all() { return cn.execute(u"select * from outpdoctor..tmpl order by id"); }
    // Walks the rows the current filter lets through, in the current sort order. It begins with
    // moveFirst, so the position before the call doesn't matter, and it leaves the cursor at end
    // of file: a caller that reads a row afterwards has to move first.
    static QStringList ids(const RecordsetPtr& rs)
    {
        QStringList out;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out << rs->text(u"id");
        return out;
    }

    // Declared before the connection because members are destroyed in reverse order: the
    // connection goes first, while the folder object it was opened from still exists.
    DataFolder folder;
    Connection cn;
};

}  // namespace

TEST_F(RecordsetTest, CursorFieldsAndNull)
{
    RecordsetPtr rs = all();
    EXPECT_EQ(rs->state(), Recordset::State::Open);
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(rs->absolutePosition(), 1);
    EXPECT_EQ(rs->value(u"ID").toInt(), 1);
    EXPECT_EQ(rs->value(1).toString(), u"Cough");
    // Row 4 holds the Null name and row 3, one step back, the empty one, so the two steps tell the
    // two apart on neighbouring rows.
    rs->moveLast();
    EXPECT_EQ(rs->absolutePosition(), 4);
    EXPECT_TRUE(rs->isNull(u"Name"));
    EXPECT_TRUE(automation::isNull(rs->value(u"name")));
    rs->movePrevious();
    EXPECT_FALSE(rs->isNull(u"name"));  // the empty text is not Null
    EXPECT_EQ(rs->value(u"name").toString(), u"");
    // From row 3 the first move reaches row 4 and the second passes it. End of file is a position
    // of its own behind the last row; a further moveNext from there is an error and doesn't simply
    // stay put.
    rs->moveNext();
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->absolutePosition(), Recordset::PositionEof);
    EXPECT_EQ(errorOf([&] { rs->value(0); }), code::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), code::NoCurrentRecord);
    // Positions count from 1, and setting one brings the cursor back from end of file to a
    // readable row.
    rs->setAbsolutePosition(2);
    EXPECT_EQ(rs->value(u"id").toInt(), 2);
    rs->moveFirst();
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    // The cursor stands before the first row here, yet the error is ItemNotFound and not
    // NoCurrentRecord: an unknown name is reported ahead of the missing row.
    EXPECT_EQ(errorOf([&] { rs->value(u"nope"); }), code::ItemNotFound);

    // types and sizes of declared columns; duplicate names: the first wins
    rs = cn.execute(u"select a.id, a.name, b.name, count(*) over () as n, 1.5 as r from outpdoctor..tmpl a, "
                    u"outpdoctor..tmpl b where a.id = 1 and b.id = 2");
    // Fields 0 to 2 come from table columns and take type and size from the declaration, such as
    // 20 from varchar(20). Fields 3 and 4 are expressions without a declaration, so Integer and
    // Double follow from the values 1 and 1.5. Both name fields stay reachable by index, where
    // field 2 gives cold.
    EXPECT_EQ(rs->field(0).type, FieldType::Integer);
    EXPECT_EQ(rs->field(1).type, FieldType::VarChar);
    EXPECT_EQ(rs->field(1).definedSize, 20);
    EXPECT_EQ(rs->field(3).type, FieldType::Integer);
    EXPECT_EQ(rs->field(4).type, FieldType::Double);
    EXPECT_EQ(rs->value(u"name").toString(), u"Cough");
    EXPECT_EQ(rs->value(2).toString(), u"cold");

    // a select without matches is open at end of file; a statement without rows is closed
    rs = cn.execute(u"select * from outpdoctor..tmpl where id = 99");
    EXPECT_TRUE(rs->isOpen());
    EXPECT_TRUE(rs->eof());
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(rs->recordCount(), 0);
    // An empty result is at both ends at once, and its position is PositionUnknown, not the
    // PositionEof that a recordset with rows gives after its last one. Code that looks for the end
    // by position alone would miss this case.
    EXPECT_EQ(rs->absolutePosition(), Recordset::PositionUnknown);
    rs = cn.execute(u"update outpdoctor..tmpl set isshare = 0 where id = 99");
    EXPECT_EQ(rs->state(), Recordset::State::Closed);
    // Even the question whether the end is reached raises an error on a closed recordset, so a
    // loop over eof() needs a statement that returns rows, or a look at isOpen() first.
    EXPECT_EQ(errorOf([&] { rs->eof(); }), code::ObjectClosed);
}

TEST_F(RecordsetTest, DateColumnsGiveDates)
{
    cn.execute(u"create table outpdoctor.dbo.visits (id int, visit_date datetime)");
    cn.execute(u"insert into outpdoctor..visits values (1, '2026-01-05 08:03:09')");
    cn.execute(u"insert into outpdoctor..visits values (2, 'not a date')");
    const RecordsetPtr rs = cn.execute(u"select * from outpdoctor..visits order by id");
    EXPECT_EQ(rs->field(1).type, FieldType::DateTime);
    // The declared column type says DateTime for both rows, but the value is decided cell by cell:
    // a text that reads as a date becomes a QDateTime, and the one in the next row that doesn't
    // stays a string.
    EXPECT_EQ(rs->value(1).toDateTime(), QDateTime(QDate(2026, 1, 5), QTime(8, 3, 9)));
    EXPECT_EQ(rs->text(u"visit_date"), u"2026-01-05 08:03:09");
    rs->moveNext();
    EXPECT_EQ(rs->value(1).toString(), u"not a date");
}

TEST_F(RecordsetTest, DateTextsReadTheSameWhateverTheirStoredForm)
{
    cn.execute(u"create table outpdoctor.dbo.visits (id int, visit_date datetime)");
    const struct {
        const char16_t* stored;
        const char16_t* text;
        QVariant value;  // a QDateTime, or the stored text when it is no date
    } cases[] = {
        {u"2026-01-05 08:03:09", u"2026-01-05 08:03:09", QDateTime(QDate(2026, 1, 5), QTime(8, 3, 9))},
        {u"2026-01-05", u"2026-01-05 00:00:00", QDateTime(QDate(2026, 1, 5), QTime(0, 0))},
        {u"2026/1/5 8:03", u"2026-01-05 08:03:00", QDateTime(QDate(2026, 1, 5), QTime(8, 3))},
        {u"2026-01-05T08:03:09.000", u"2026-01-05 08:03:09", QDateTime(QDate(2026, 1, 5), QTime(8, 3, 9))},
        {u"2026-01-05 08:03:09.25", u"2026-01-05 08:03:09.250", QDateTime(QDate(2026, 1, 5), QTime(8, 3, 9, 250))},
        {u"1899-12-31 23:00:00", u"1899-12-31 23:00:00", QDateTime(QDate(1899, 12, 31), QTime(23, 0))},
        {u"2026-02-30", u"2026-02-30", QStringLiteral("2026-02-30")},
        {u"not a date", u"not a date", QStringLiteral("not a date")},
    };
    // The ids follow the order of the array, so the ordered select gives the rows back in step
    // with the cases and the second loop can walk both together.
    int id = 0;
    for (const auto& c : cases)
        cn.execute(QStringLiteral("insert into outpdoctor..visits values (%1, '%2')")
                       .arg(++id)
                       .arg(QString::fromUtf16(c.stored)));
    const RecordsetPtr rs = cn.execute(u"select * from outpdoctor..visits order by id");
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.stored).toStdString());
        ASSERT_FALSE(rs->eof());
        // A date's text is written anew from the parsed date and not copied from the cell:
        // 2026/1/5 8:03 gains its zeros and seconds, .25 becomes .250, and a fraction of .000
        // disappears. 2026-02-30 has the shape of a date but is no day of the calendar, so it
        // comes back unchanged, as a text.
        EXPECT_EQ(rs->text(1), QString::fromUtf16(c.text));
        EXPECT_EQ(rs->text(u"visit_date"), QString::fromUtf16(c.text));
        const QVariant v = rs->value(1);
        EXPECT_EQ(v.typeId(), c.value.typeId());
        EXPECT_EQ(v, c.value);
        rs->moveNext();
    }
}

TEST_F(RecordsetTest, FilterOverColumnsOfEveryKind)
{
    cn.execute(u"create table outpdoctor.dbo.mix (id int, n int, d datetime, t varchar(20))");
    cn.execute(u"insert into outpdoctor..mix values (1, 12, '2026-01-05 08:00:00', 'Abc  ')");
    cn.execute(u"insert into outpdoctor..mix values (2, 3, '2026-02-01', 'abd')");
    cn.execute(u"insert into outpdoctor..mix values (3, null, null, null)");
    cn.execute(u"insert into outpdoctor..mix values (4, 120, '2025-12-31 23:59:59', 'xABC')");
    RecordsetPtr rs = cn.execute(u"select * from outpdoctor..mix order by id");
    struct Case {
        const char16_t* filter;
        QStringList expected;
    };
    // Row 3 is Null in everything but its id, and only the test for null selects it; <>, < and
    // like all pass it over. Numbers compare as numbers: n > 5 keeps 12 and 120, though as texts
    // both would sort before 5. Under like a number or date is matched by its text, so '*2*' finds
    // 12 and 120.
    const Case cases[] = {
        {u"t = 'ABC'", {"1"}},  // case and trailing blanks ignored
        {u"t <> 'abc'", {"2", "4"}},
        {u"t < 'abd'", {"1"}},
        {u"t >= 'abd'", {"2", "4"}},
        {u"t like '*bc'", {"1", "4"}},  // the cell's trailing blanks ignored
        {u"t like 'ab*'", {"1", "2"}},
        {u"t like 'abd'", {"2"}},
        {u"n like '*2*'", {"1", "4"}},  // a number read as its text
        {u"n like '12*'", {"1", "4"}},
        {u"n = '12'", {"1"}},
        {u"n > 5", {"1", "4"}},
        {u"d like '2026*'", {"1", "2"}},
        {u"d >= #2026-01-05#", {"1", "2"}},
        {u"d < '2026-01-05 08:00:01'", {"1", "4"}},
        {u"t = null or n = 3", {"2", "3"}},
    };
    for (const Case& c : cases) {
        // Each filter replaces the one before and is applied to all the rows again. The second
        // case expects rows 2 and 4 straight after a filter that left only row 1.
        rs->setFilter(QString::fromUtf16(c.filter));
        EXPECT_EQ(ids(rs), c.expected) << QString::fromUtf16(c.filter).toStdString();
    }
}

TEST_F(RecordsetTest, TakenValuesAreTheValuesAndLeaveTheFieldEmpty)
{
    cn.execute(u"create table outpdoctor.dbo.visits (id int, visit_date datetime, name varchar(10))");
    cn.execute(u"insert into outpdoctor..visits values (1, '2026-01-05 08:03:09', 'a'), (2, 'not a date', null)");
    const RecordsetPtr rs = cn.execute(u"select * from outpdoctor..visits order by id");
    // Taking a value empties its field, so there would be nothing left to compare with. A second
    // run of the same statement supplies the expected values and is moved in step with the first.
    const RecordsetPtr again = cn.execute(u"select * from outpdoctor..visits order by id");
    for (; !rs->eof(); rs->moveNext(), again->moveNext())
        for (int f = 0; f < rs->fieldCount(); ++f) {
            SCOPED_TRACE(f);
            const QVariant expected = again->value(f);
            const QVariant taken = rs->takeValue(f);
            EXPECT_EQ(taken.typeId(), expected.typeId());
            EXPECT_EQ(taken, expected);
            // What stays behind is an invalid QVariant, which is not the same as Null; the field
            // of row 2 that held a Null must end up this way too.
            EXPECT_FALSE(rs->value(f).isValid());
        }
    EXPECT_THROW(rs->takeValue(0), automation::Error);  // past the last row, as value()
}

// A text taken is the text the value taken would be, into whatever string receives it (one
// with room, one too short, one shared, a null one); any other value is left where it is.
TEST_F(RecordsetTest, TakenTextsAreTheTakenValuesTexts)
{
    cn.execute(u"create table outpdoctor.dbo.words (id int, seen datetime, name varchar(60), price float)");
    // U+FEFF stands inside the name of row 4 and at the start of that of row 5, where a decoder
    // may take it for a byte order mark and drop it. The twenty characters of row 6 are more than
    // the one-character receiver holds.
    cn.execute(u"insert into outpdoctor..words values (1, '2026-01-05', '阿莫西林', 1.5), (2, 'not a date', '', null), "
               u"(3, null, null, 2), (4, '2026-01-06 08:00:00', 'a\uFEFFb', 0), "
               u"(5, '2026-01-07', '\uFEFFx  ', -1), (6, null, '一二三四五六七八九十一二三四五六七八九十', 3)");
    const QString shared = QStringLiteral("kept elsewhere");
    const auto receiver = [&](int kind) {
        switch (kind) {
        case 0: return QString();
        case 1: return QString(64, u'x');  // room enough, its own
        case 2: return QString(1, u'y');
        default: return shared;
        }
    };
    // A pass empties the texts it takes, so every kind of receiver gets a fresh recordset, and a
    // second one to compare with.
    for (int kind = 0; kind < 4; ++kind) {
        const RecordsetPtr rs = cn.execute(u"select * from outpdoctor..words order by id");
        const RecordsetPtr again = cn.execute(u"select * from outpdoctor..words order by id");
        for (int row = 0; !rs->eof(); rs->moveNext(), again->moveNext(), ++row)
            for (int f = 0; f < rs->fieldCount(); ++f) {
                SCOPED_TRACE(QStringLiteral("receiver %1 row %2 field %3").arg(kind).arg(row).arg(f).toStdString());
                if (row == 3)
                    (void)rs->value(f);  // a text read before is taken as it stands
                const QVariant expected = again->value(f);
                // a date field's text (one that reads as no date) is left to takeValue
                const bool text = expected.typeId() == QMetaType::QString && f != 1;
                QString into = receiver(kind);
                const QString before = QStringView(into).toString();  // not sharing into's room
                // The call answers whether it took a text. For numbers, Nulls and the whole date
                // column, 'not a date' included, it must answer false.
                ASSERT_EQ(rs->takeText(f, into), text);
                if (text) {
                    // The receiver has to end up with exactly the new text whatever it held: the
                    // 64 characters of kind 1 shrink to the four of 阿莫西林, with none of the x's
                    // left at the end.
                    EXPECT_EQ(into, expected.toString());
                    EXPECT_FALSE(rs->value(f).isValid());
                } else {
                    // A refusal changes neither side. The receiver keeps its old content and the
                    // cell can still be read, so a caller may try takeText first and fall back to
                    // takeValue.
                    EXPECT_EQ(into, before);
                    EXPECT_EQ(rs->value(f), expected);
                }
            }
        if (kind == 3) {
            QString into;
            EXPECT_THROW(rs->takeText(0, into), automation::Error);  // past the last row
        }
    }
    // Receivers of kind 3 began as copies of this string and shared its characters. Writing into
    // them in place, without detaching, would have changed it here.
    EXPECT_EQ(shared, QStringLiteral("kept elsewhere"));
}

// Texts are kept as the engine's bytes until read: every road to a cell gives the same value
// and text, whichever comes first, and an edit undone restores texts never read.
TEST_F(RecordsetTest, TextsReadTheSameWhicheverRoadComesFirst)
{
    cn.execute(u"create table outpdoctor.dbo.notes (id int, name varchar(20), seen datetime, price float)");
    cn.execute(u"insert into outpdoctor..notes values (1, '阿莫西林', '2026-01-05', 12.5), (2, '', 'not a date', 0.1), "
               u"(3, 'it''s', null, -3), (4, 'b  ', '2026/1/5 8:03', 1e20), (5, null, '2026-01-05 08:03:09.5', 2.675)");
    const QString sql = QStringLiteral("select * from outpdoctor..notes order by id");
    const RecordsetPtr reference = cn.execute(sql);
    QList<QStringList> texts;
    QList<QVariantList> values;
    for (; !reference->eof(); reference->moveNext()) {
        QStringList t;
        QVariantList v;
        for (int f = 0; f < reference->fieldCount(); ++f) {
            v << reference->value(f);  // value first
            t << reference->text(f);
        }
        texts << t;
        values << v;
    }
    ASSERT_EQ(texts.size(), 5);
    // The loops only compare one road with another and would pass if both were wrong in the same
    // way. These written-out texts tie the reference to known forms: a date without a time gains
    // 00:00:00, and 1e20 is given with an exponent.
    EXPECT_EQ(texts[0], (QStringList{u"1"_qs, u"阿莫西林"_qs, u"2026-01-05 00:00:00"_qs, u"12.5"_qs}));
    EXPECT_EQ(texts[3][3], u"1e+20");
    EXPECT_EQ(texts[4][2], u"2026-01-05 08:03:09.500");

    const RecordsetPtr rs = cn.execute(sql);
    for (int r = 0; !rs->eof(); rs->moveNext(), ++r)
        for (int f = 0; f < rs->fieldCount(); ++f) {
            SCOPED_TRACE(QStringLiteral("row %1 field %2").arg(r).arg(f).toStdString());
            // The text is asked for before any value, the reverse of the reference. The second
            // read shows that the first changed nothing, and the last one, after value(), that
            // turning the cell into a value left its text alone.
            EXPECT_EQ(rs->text(f), texts[r][f]);  // text first, twice
            EXPECT_EQ(rs->text(f), texts[r][f]);
            EXPECT_EQ(rs->value(f), values[r][f]);
            EXPECT_EQ(rs->value(f).typeId(), values[r][f].typeId());
            EXPECT_EQ(rs->text(f), texts[r][f]);
        }

    // an edit undone, a sort and a filter over texts never read
    const RecordsetPtr edited = cn.execute(sql);
    // Only field 0 is edited and nothing is read beforehand, so what cancelUpdate restores for
    // fields 1 and 2 is cells that were still unread when the edit began.
    edited->setValue(0, 9);
    edited->cancelUpdate();
    EXPECT_EQ(edited->text(1), u"阿莫西林");
    EXPECT_EQ(edited->value(2), values[0][2]);
    const RecordsetPtr sorted = cn.execute(sql);
    sorted->setSort(QStringLiteral("name desc"));
    EXPECT_EQ(sorted->text(u"name"), u"阿莫西林");
    const RecordsetPtr filtered = cn.execute(sql);
    // The comparison ignores trailing blanks but doesn't remove them: 'b' finds the row, and its
    // text still ends in two blanks.
    filtered->setFilter(QStringLiteral("name = 'b'"));
    ASSERT_EQ(filtered->recordCount(), 1);
    EXPECT_EQ(filtered->text(u"name"), u"b  ");
}

TEST_F(RecordsetTest, FilterAndSort)
{
    RecordsetPtr rs = all();
    struct Case {
        const char16_t* filter;
        QStringList expected;
    };
    // A quoted number matches an integer column, so isshare = '1' works like isshare = 1. The pair
    // on Null separates it from the empty text: name <> null keeps row 3, whose name is empty, and
    // drops only row 4. The empty filter at the end brings all rows back.
    const Case cases[] = {
        {u"operator = 'u1'", {"1", "2"}},  // case and trailing blanks ignored
        {u"isshare = '1' and operator = 'U2'", {"4"}},
        {u"isshare = 1 or id = 3", {"2", "3", "4"}},
        {u"(isshare = 1 and operator = 'u1') or (id = 1)", {"1", "2"}},
        {u"input like '*gm*'", {"2", "3"}},
        {u"input like 'ks*'", {"1", "3"}},
        {u"name = null", {"4"}},
        {u"name <> null", {"1", "2", "3"}},
        {u"id >= 3", {"3", "4"}},
        {u"", {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        rs->setFilter(QString::fromUtf16(c.filter));
        EXPECT_EQ(ids(rs), c.expected) << QString::fromUtf16(c.filter).toStdString();
        // The count is that of the rows the filter lets through, not of the rows read.
        EXPECT_EQ(rs->recordCount(), c.expected.size());
    }
    // An unknown column and a text that is never closed are both refused when the filter is set,
    // and not later while moving through the rows.
    EXPECT_EQ(errorOf([&] { rs->setFilter(QStringLiteral("nosuch = 1")); }), code::BadArgument);
    EXPECT_EQ(errorOf([&] { rs->setFilter(QStringLiteral("name = 'open")); }), code::BadArgument);

    // the literal "contains": no character of the typed text is a wildcard
    rs->setFilter({{QStringLiteral("input"), Recordset::Condition::Op::Contains, QStringLiteral("%_")}});
    EXPECT_EQ(ids(rs), (QStringList{"4"}));
    // As a pattern, s* would also fit KSgm in row 3. Taken literally it is found only in KS* of
    // row 1, which makes this form the one for text a user has typed.
    rs->setFilter({{QStringLiteral("input"), Recordset::Condition::Op::Contains, QStringLiteral("s*")}});
    EXPECT_EQ(ids(rs), (QStringList{"1"}));
    // Conditions in one list must all hold. Operator u2 leaves rows 3 and 4, and an input
    // containing GM, in either case, leaves row 3 of them.
    rs->setFilter({{QStringLiteral("operator"), Recordset::Condition::Op::Equal, QStringLiteral("u2")},
                   {QStringLiteral("input"), Recordset::Condition::Op::Contains, QStringLiteral("GM")}});
    EXPECT_EQ(ids(rs), (QStringList{"3"}));

    rs->setFilter(QString());
    // The word desc belongs to operator alone; name still ascends within equal operators. Rows 4
    // and 3 share u2 and are ordered by name, then cold (2) comes before Cough (1), which holds
    // only when case is ignored, as a capital C would otherwise sort first.
    rs->setSort(QStringLiteral("operator desc, name"));
    EXPECT_EQ(ids(rs), (QStringList{"4", "3", "2", "1"}));  // Null first, then the empty text
    // Filter and sort are independent of each other. Setting the filter keeps the descending
    // order, so 2 still precedes 1, and the sort set after it works on the filtered rows without
    // lifting the filter.
    rs->setFilter(QStringLiteral("operator = 'u1'"));
    EXPECT_EQ(ids(rs), (QStringList{"2", "1"}));
    rs->setSort(QStringLiteral("id"));
    EXPECT_EQ(ids(rs), (QStringList{"1", "2"}));
}

TEST_F(RecordsetTest, BlobPiecesAndWritingBack)
{
    // The pattern repeats every 251 bytes, and neither 10000 nor 15000 is a multiple of that.
    // Pieces that are swapped, repeated or shifted therefore give different bytes instead of
    // passing unnoticed.
    QByteArray content(40000, Qt::Uninitialized);
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 % 251);
    {
        // store a file through the recordset: pieces of 10000, 15000, 15000
        RecordsetPtr rs = cn.execute(u"select id, doc from outpdoctor..tmpl where id = 2");
        rs->appendChunk(1, content.left(10000));
        rs->appendChunk(1, content.mid(10000, 15000));
        rs->appendChunk(1, content.mid(25000));
        EXPECT_EQ(rs->editMode(), Recordset::EditMode::Edit);
        rs->update();
    }
    RecordsetPtr rs = cn.execute(u"select * from outpdoctor..tmpl where id = 2");
    ASSERT_EQ(rs->actualSize(rs->fieldIndex(u"doc")), 40000);
    const int doc = rs->fieldIndex(u"doc");
    // reading back: s mod 15000 first, then whole pieces
    QByteArray back = rs->getChunk(doc, 40000 % 15000);
    EXPECT_EQ(back.size(), 10000);
    for (int i = 0; i < 40000 / 15000; ++i)
        back += rs->getChunk(doc, 15000);
    EXPECT_EQ(back, content);
    // Reading past the last byte gives an empty piece and no error, so a loop may also stop at the
    // first empty one.
    EXPECT_TRUE(rs->getChunk(doc, 15000).isEmpty());
    EXPECT_EQ(rs->field(doc).type, FieldType::LongVarBinary);
    // This move lands on the same row, and the reading position still goes back to the first byte.
    // Moving the cursor between two pieces of one field would make the second piece start over.
    rs->moveFirst();  // another row or a move starts the field again
    EXPECT_EQ(rs->getChunk(doc, 5), content.left(5));

    // a Null field has no bytes
    rs = cn.execute(u"select id, doc from outpdoctor..tmpl where id = 1");
    EXPECT_EQ(rs->actualSize(1), 0);
    EXPECT_TRUE(rs->getChunk(1, 15000).isEmpty());

    // exactly 15000 bytes: an empty first piece, then one whole piece
    rs = cn.execute(u"select id, doc from outpdoctor..tmpl where id = 3");
    // A length that is a multiple of the piece size has a remainder of 0, so the remainder-first
    // scheme starts with zero bytes. The empty piece must neither end the field nor add to it, and
    // when reading, a request for 0 bytes must leave the position at the start.
    rs->appendChunk(1, content.left(0));
    rs->appendChunk(1, content.left(15000));
    rs->update();
    rs = cn.execute(u"select doc from outpdoctor..tmpl where id = 3");
    EXPECT_EQ(rs->actualSize(0), 15000);
    EXPECT_TRUE(rs->getChunk(0, 15000 % 15000).isEmpty());
    EXPECT_EQ(rs->getChunk(0, 15000), content.left(15000));

    // a text field gets exactly the bytes, also when a piece ends inside a character
    cn.execute(u"create table outpdoctor.dbo.docs (id int not null primary key, body text null)");
    cn.execute(u"insert into outpdoctor..docs values (1, null)");
    // The part up to the blank takes 7 bytes and each Chinese character 3. The second piece, bytes
    // 4 to 7, therefore ends after the first byte of 病. Decoding piece by piece would spoil that
    // character, so the bytes have to be joined before they are read as text.
    const QByteArray utf8 = QStringLiteral("{\\rtf1 病历 王五}").toUtf8();
    rs = cn.execute(u"select id, body from outpdoctor..docs");
    for (qsizetype i = 0; i < utf8.size(); i += 4)
        rs->appendChunk(1, utf8.mid(i, 4));
    rs->update();
    EXPECT_EQ(cn.execute(u"select body from outpdoctor..docs")->text(u"body").toUtf8(), utf8);

    // AddNew writes a new row; a disconnected recordset keeps its edits in memory
    rs = cn.execute(u"select id, name, operator from outpdoctor..tmpl where 1 = 0");
    // The condition 1 = 0 selects no row but still delivers the fields, which is all that addNew
    // needs. The new row is written to the table only because this recordset is still connected.
    rs->addNew();
    rs->setValue(u"id", 10);
    rs->setValue(u"name", QStringLiteral("新"));
    rs->update();
    rs = cn.execute(u"select id, name from outpdoctor..tmpl where id > 1 order by id");
    // From here on update() ends the edit in memory and sends nothing. The check below reads the
    // table again: row 2 is still cold, while row 10, written through the connected recordset, is
    // there.
    rs->disconnect();
    rs->setValue(u"name", QStringLiteral("local"));
    rs->update();
    EXPECT_EQ(rs->text(u"name"), u"local");
    EXPECT_EQ(rows(cn.execute(u"select name from outpdoctor..tmpl where id in (2, 10) order by id")),
              (Rows{{"cold"}, {"新"}}));

    // the row changed since it was read: nothing is overwritten
    rs = cn.execute(u"select name, operator from outpdoctor..tmpl where id = 3");  // no key in the result
    // Without a key in the result, the row is looked up by the values it had when it was read.
    // Operator was u2 then and is other now, so nothing matches and update() reports RowNotFound
    // instead of writing over the newer row.
    cn.execute(u"update outpdoctor..tmpl set operator = 'other' where id = 3");
    rs->setValue(u"name", QStringLiteral("late"));
    EXPECT_EQ(errorOf([&] { rs->update(); }), code::RowNotFound);
    // cancel puts the old values back
    rs->cancelUpdate();
    EXPECT_EQ(rs->text(u"name"), u"");
    // a result of several tables cannot be written back
    cn.execute(u"create table outpdoctor.dbo.other (k int)");
    cn.execute(u"insert into outpdoctor..other values (1)");
    rs = cn.execute(u"select a.name, b.k from outpdoctor..tmpl a, outpdoctor..other b where a.id = 1");
    // Editing a joined result is allowed in memory; only update() refuses it, so a caller learns
    // of it when saving and not when setting the value.
    rs->setValue(0, QStringLiteral("x"));
    EXPECT_EQ(errorOf([&] { rs->update(); }), code::NotSupported);
}

TEST_F(RecordsetTest, LateBoundMembers)
{
    // Members are found by name at run time and without regard to case: eof here and EOF at the
    // end are the same one, and NAME finds the field called name.
    automation::ObjectPtr rs = all();
    EXPECT_EQ(rs->get(u"RecordCount").toInt(), 4);
    EXPECT_FALSE(rs->get(u"eof").toBool());
    QVariantList byName{QStringLiteral("NAME")};
    automation::ObjectPtr field = automation::toObject(rs->get(u"Fields", byName));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->get(u"Value").toString(), u"Cough");
    EXPECT_EQ(field->get(u"Name").toString(), u"name");
    EXPECT_EQ(field->get(u"Type").toInt(), int(FieldType::VarChar));
    EXPECT_EQ(field->get(u"DefinedSize").toInt(), 20);
    QVariantList none;
    // With an empty argument list Fields gives the whole collection; with a name in the list, as
    // above, it gives that one field.
    automation::ObjectPtr fields = automation::toObject(rs->get(u"Fields", none));
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->get(u"Count").toInt(), 6);
    rs->call(u"MoveLast");
    // The field object was fetched while row 1 was current, yet it now gives the Null of row 4. It
    // follows the recordset's cursor and holds no copy, so a caller who needs the old value must
    // read it before moving.
    EXPECT_TRUE(automation::isNull(field->get(u"Value")));
    QVariantList first{0};
    EXPECT_EQ(rs->get(u"Collect", first).toInt(), 4);
    rs->put(u"Filter", QStringLiteral("operator = 'u2'"));
    EXPECT_EQ(rs->get(u"RecordCount").toInt(), 2);
    // The number 0 is no condition here but the way to lift the filter, and all four rows are
    // back.
    rs->put(u"Filter", 0);
    EXPECT_EQ(rs->get(u"RecordCount").toInt(), 4);
    rs->put(u"Sort", QStringLiteral("id desc"));
    EXPECT_EQ(rs->get(u"Collect", first).toInt(), 4);
    rs->call(u"Close");
    // State can still be read after Close and gives 0, whereas EOF raises an error, so late-bound
    // code can ask for the state before touching anything else.
    EXPECT_EQ(rs->get(u"State").toInt(), 0);
    EXPECT_EQ(errorOf([&] { rs->get(u"EOF"); }), code::ObjectClosed);
}

TEST(Recordset, MadeInMemory)
{
    FieldInfo code;
    code.name = QStringLiteral("Code");
    FieldInfo amount;
    amount.name = QStringLiteral("Amount");
    amount.type = FieldType::Double;
    RecordsetPtr rs = Recordset::make({code, amount});
    rs->appendRow({QStringLiteral("b"), 2.5});
    // This row has one value for two fields; the field left out is Null, as the check after
    // moveLast shows.
    rs->appendRow({QStringLiteral("a")});
    EXPECT_EQ(rs->recordCount(), 2);
    rs->moveLast();
    EXPECT_TRUE(automation::isNull(rs->value(u"amount")));
    rs->setSort(QStringLiteral("code"));
    // After the sort the cursor stands on the first row of the new order, not on the row that was
    // current before. The next move therefore reaches b with its 2.5.
    EXPECT_EQ(rs->text(u"code"), u"a");
    rs->moveNext();
    EXPECT_EQ(rs->text(u"amount"), u"2.5");
    rs->setValue(u"amount", 3.0);
    rs->update();  // no connection: in memory
    EXPECT_EQ(rs->value(u"amount").toDouble(), 3.0);
    EXPECT_FALSE(Recordset::closed()->isOpen());
}

// A whole number's text is QString::number's.
TEST(RecordsetText, WholeNumbersReadAsTheirDecimalText)
{
    // The values sit where the digit count or the sign changes and at both ends of the range. The
    // lowest 64-bit number has no positive counterpart, so a conversion that simply negates it
    // would overflow. The lowest int is written as -2147483647 - 1 because 2147483648 is not
    // itself an int.
    const qint64 cases[] = {0, 1, -1, 9, 10, -10, 2147483647, -2147483647 - 1, 999999999999999, -999999999999999,
                            std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (qint64 v : cases)
        EXPECT_EQ(platform::data::detail::integerText(v), QString::number(v)) << v;
}

// A double's text is QString::number(d, 'g', 15) on every road.
TEST(RecordsetText, DoublesReadAsFifteenSignificantDigits)
{
    // Many of these lie where the form changes. With fifteen digits 999999999999999 is written out
    // but 1e15 gets an exponent, and so does 9.99e-5 while 1e-4 does not. Others need rounding:
    // 0.1 + 0.2 is slightly more than 0.3 and must read as 0.3.
    const double cases[] = {0.0, -0.0, 1.0, -1.0, 12.5, 0.1, 0.3, 2.675, 1e-4, 9.99e-5, 1e-5, 123456789012345.0,
                            999999999999999.0, 1e15, -1e15, 1e15 - 0.5, 99999999999999.95, 0.1 + 0.2, 1.0 / 3,
                            1e20, 1e300, 5e-324, 1234.5678, -0.00012345, 4.35, 100.0 * 1.1,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (double d : cases)
        EXPECT_EQ(platform::data::detail::doubleText(d), QString::number(d, 'g', 15)) << d;
    // The seed is fixed, so a failing number turns up again on the next run of the same build. The
    // four kinds of number take turns through i % 4, 50000 of each.
    std::mt19937_64 rng(50);
    for (int i = 0; i < 200000; ++i) {
        double d = 0;
        switch (i % 4) {
        case 0: {  // any bits
            // Random bits also give infinities, NaNs and the tiniest subnormal numbers. They are
            // copied with memcpy because reading an integer's storage as a double through a cast
            // pointer is undefined in C++.
            const quint64 bits = rng();
            std::memcpy(&d, &bits, sizeof d);
            break;
        }
        case 1: d = double(qint64(rng() % 2000000001) - 1000000000) / std::pow(10.0, int(rng() % 9)); break;  // prices
        // The shift leaves 53 bits, as many as a double's significand holds, so the conversion is
        // exact before the number is scaled down by up to 79 powers of two.
        case 2: d = std::ldexp(double(rng() >> 11), -int(rng() % 80)); break;  // every binary scale
        default: d = double(qint64(rng() >> 12)) * (rng() % 2 ? 1 : -1) / 1000; break;  // near 15 digits
        }
        // Stops at the first difference; a mistake in a whole class of numbers would otherwise be
        // reported thousands of times.
        ASSERT_EQ(platform::data::detail::doubleText(d), QString::number(d, 'g', 15)) << d;
    }
}

// Every kind of cell the engine gives, in columns of every declared kind: the value with its
// type, its text and its size, whichever is read first.
TEST_F(RecordsetTest, CellsOfEveryKindReadAsTheirValuesAndTexts)
{
    cn.execute(u"create table outpdoctor.dbo.cells (id int not null primary key, i int, big bigint, flag bit, "
               u"r float, m money, n numeric(10,2), d datetime, t varchar(20), x text, g image)");
    const QDateTime visit(QDate(2026, 1, 5), QTime(8, 3, 9));
    // The size is the length of the text, except for binary cells, where it counts bytes: 阿莫西林 has
    // size 4 and x'0001ff' has 3. Money keeps four decimals (1.23456 gives 1.2346) and
    // numeric(10,2) two (2.675 gives 2.68). A cell whose content doesn't fit its column keeps its
    // own type, such as the number 20260105 in a datetime column.
    const struct Case {
        const char16_t* column;
        const char16_t* literal;
        QVariant value;
        QString text;
        qint64 size;
    } cases[] = {
        {u"i", u"null", automation::null(), u""_qs, 0},
        {u"i", u"7", 7, u"7"_qs, 1},
        {u"i", u"-2147483648", int(INT_MIN), u"-2147483648"_qs, 11},
        {u"i", u"1.5", 1, u"1"_qs, 1},
        {u"i", u"'abc'", u"abc"_qs, u"abc"_qs, 3},
        {u"big", u"5", qlonglong(5), u"5"_qs, 1},
        {u"big", u"-9223372036854775808", std::numeric_limits<qlonglong>::min(), u"-9223372036854775808"_qs, 20},
        {u"big", u"null", automation::null(), u""_qs, 0},
        {u"flag", u"1", true, u"True"_qs, 4},
        {u"flag", u"0", false, u"False"_qs, 5},
        {u"r", u"3", 3.0, u"3"_qs, 1},
        {u"r", u"0.1", 0.1, u"0.1"_qs, 3},
        {u"r", u"-2.5", -2.5, u"-2.5"_qs, 4},
        {u"r", u"1e20", 1e20, u"1e+20"_qs, 5},
        {u"r", u"9007199254740993", 9007199254740992.0, u"9.00719925474099e+15"_qs, 16},
        {u"m", u"1.23456", 1.2346, u"1.2346"_qs, 6},
        {u"m", u"12", 12.0, u"12"_qs, 2},
        {u"n", u"2.675", 2.68, u"2.68"_qs, 4},
        {u"n", u"3", 3.0, u"3"_qs, 1},
        {u"d", u"'2026-01-05 08:03:09'", visit, u"2026-01-05 08:03:09"_qs, 19},
        {u"d", u"20260105", qlonglong(20260105), u"20260105"_qs, 8},
        {u"d", u"1.5", 1.5, u"1.5"_qs, 3},
        {u"d", u"'soon'", u"soon"_qs, u"soon"_qs, 4},
        {u"d", u"''", u""_qs, u""_qs, 0},
        {u"t", u"''", u""_qs, u""_qs, 0},
        {u"t", u"'阿莫西林'", u"阿莫西林"_qs, u"阿莫西林"_qs, 4},
        {u"t", u"12", u"12"_qs, u"12"_qs, 2},
        {u"t", u"cast(x'610062' as text)", QString(u"a\0b"_qs), u"a\0b"_qs, 3},
        {u"t", u"cast(x'ff41' as text)", u"\uFFFDA"_qs, u"\uFFFDA"_qs, 2},
        {u"t", u"x'0001ff'", QByteArray("\0\1\xff", 3), u"\0\1\uFFFD"_qs, 3},
        {u"x", u"'長い text'", u"長い text"_qs, u"長い text"_qs, 7},
        {u"g", u"x''", QByteArray(), u""_qs, 0},
        {u"g", u"x'00ff'", QByteArray("\0\xff", 2), u"\0\uFFFD"_qs, 2},
        {u"g", u"'a'", u"a"_qs, u"a"_qs, 1},
    };
    int id = 0;
    // Each insert fills only the id and the column under test, so every case has a row to itself
    // and the rows come back in the order of the cases.
    for (const Case& c : cases)
        cn.execute(QStringLiteral("insert into outpdoctor..cells (id, %1) values (%2, %3)")
                       .arg(QString::fromUtf16(c.column))
                       .arg(++id)
                       .arg(QString::fromUtf16(c.literal)));
    const QString sql = QStringLiteral("select * from outpdoctor..cells order by id");
    // The roads need a recordset each, since a cell counts as unread only once. With first = 1 the
    // order is text, size, value, and then text again.
    for (int first = 0; first < 3; ++first) {  // value first, text first, size first
        const RecordsetPtr rs = cn.execute(sql);
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 = %2, read %3 first")
                             .arg(QString::fromUtf16(c.column), QString::fromUtf16(c.literal))
                             .arg(first)
                             .toStdString());
            ASSERT_FALSE(rs->eof());
            const int f = rs->fieldIndex(c.column);
            const auto check = [&](int what) {
                switch (what) {
                case 0: {
                    const QVariant v = rs->value(f);
                    // The type is checked on its own because QVariant compares numbers by value: a
                    // 5 held as int equals a 5 held as qlonglong, and the comparison below would
                    // not notice the difference.
                    EXPECT_EQ(v.typeId(), c.value.typeId());
                    EXPECT_EQ(v, c.value);
                    if (v.typeId() == QMetaType::Double) {  // the sign of a zero too
                        EXPECT_EQ(std::signbit(v.toDouble()), std::signbit(c.value.toDouble()));
                    }
                    break;
                }
                case 1: EXPECT_EQ(rs->text(f), c.text); break;
                default: EXPECT_EQ(rs->actualSize(f), c.size); break;
                }
            };
            for (int i = 0; i < 3; ++i)
                check((first + i) % 3);
            check(first);  // and again
            EXPECT_EQ(rs->isNull(c.column), automation::isNull(c.value));
            rs->moveNext();
        }
    }
}

// Columns without a declared type take their type from their values; the values stay as read.
TEST_F(RecordsetTest, UndeclaredColumnsTakeTheirTypesFromTheirValues)
{
    // Each column puts two values side by side. 3000000000 is too large for an int and makes its
    // column BigInt, while the 7 below it is still read as a plain int. In the last column a
    // number meets a text: the type becomes VarWChar, yet the 1 stays a number.
    const RecordsetPtr rs =
        cn.execute(u"select 5 as a, 3000000000 as b, 2.5 as c, '阿莫' as d, x'00ff' as e, null as f, 1 as g "
                   u"union all select 6, 7, 8, 'xyz', null, null, 'abcd'");
    // For texts the size is the length of the longest one, 3 for 阿莫 and xyz. A column with nothing
    // but Null counts as text of size 0.
    const struct {
        FieldType type;
        qint64 size;
        QVariant first, second;
    } columns[] = {
        {FieldType::Integer, 4, 5, 6},
        {FieldType::BigInt, 8, qlonglong(3000000000), 7},
        {FieldType::Double, 8, 2.5, 8},
        {FieldType::VarWChar, 3, u"阿莫"_qs, u"xyz"_qs},
        {FieldType::LongVarBinary, 2147483647, QByteArray("\0\xff", 2), automation::null()},
        {FieldType::VarWChar, 0, automation::null(), automation::null()},
        {FieldType::VarWChar, 4, 1, u"abcd"_qs},
    };
    // Must hold before the loop, which uses the field number as an index into the expected
    // columns.
    ASSERT_EQ(rs->fieldCount(), int(std::size(columns)));
    ASSERT_EQ(rs->recordCount(), 2);
    for (int f = 0; f < rs->fieldCount(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(rs->field(f).type, columns[f].type);
        EXPECT_EQ(rs->field(f).definedSize, columns[f].size);
        rs->moveFirst();
        EXPECT_EQ(rs->value(f).typeId(), columns[f].first.typeId());
        EXPECT_EQ(rs->value(f), columns[f].first);
        rs->moveNext();
        EXPECT_EQ(rs->value(f).typeId(), columns[f].second.typeId());
        EXPECT_EQ(rs->value(f), columns[f].second);
    }
}

// An edit reads and writes the cells as they were read: a cell read before or after the edit,
// the edited cell, an undone edit, the original values that find the row when no key is in
// the result, an added row and an added row undone.
TEST_F(RecordsetTest, EditsOverCellsReadOrNotYetRead)
{
    cn.execute(u"create table outpdoctor.dbo.lines (id int, name varchar(20), price float, seen datetime, "
               u"memo varchar(20), qty bigint)");
    cn.execute(u"insert into outpdoctor..lines values (1, '阿莫西林', 12.5, '2026-01-05 08:03:09', null, 3), "
               u"(2, 'b  ', 0.1, 'not a date', '', 3000000000), (3, 'c', -3, null, 'x', null)");
    const QString sql = QStringLiteral("select * from outpdoctor..lines order by id");
    // Puts two entries per field into a row, the value at 2f and the text at 2f + 1. It moves back
    // to the first row at the end, and the steps that follow a snapshot rely on starting there.
    const auto snapshot = [](const RecordsetPtr& rs) {
        QList<QVariantList> out;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QVariantList row;
            for (int f = 0; f < rs->fieldCount(); ++f)
                row << rs->value(f) << rs->text(f);
            out << row;
        }
        rs->moveFirst();
        return out;
    };
    const QList<QVariantList> before = snapshot(cn.execute(sql));
    const auto expectSame = [](const QList<QVariantList>& got, const QList<QVariantList>& expected) {
        ASSERT_EQ(got.size(), expected.size());
        for (qsizetype r = 0; r < got.size(); ++r)
            for (qsizetype i = 0; i < got[r].size(); ++i) {
                SCOPED_TRACE(QStringLiteral("row %1 cell %2").arg(r).arg(i).toStdString());
                EXPECT_EQ(got[r][i].typeId(), expected[r][i].typeId());
                EXPECT_EQ(got[r][i], expected[r][i]);
            }
    };

    // read, edited, read again, undone: every cell as it was
    RecordsetPtr rs = cn.execute(sql);
    // Disconnected so that the updates below stay in memory. The table keeps its first content,
    // which the write-back part further down starts from.
    rs->disconnect();
    EXPECT_EQ(rs->text(u"name"), u"阿莫西林");
    rs->setValue(u"name", QStringLiteral("新"));
    rs->setValue(u"qty", QVariant());  // Empty is stored as Null
    EXPECT_EQ(rs->value(u"name"), QVariant(u"新"_qs));
    EXPECT_TRUE(automation::isNull(rs->value(u"qty")));
    EXPECT_EQ(rs->value(u"seen"), QVariant(QDateTime(QDate(2026, 1, 5), QTime(8, 3, 9))));  // not read before
    EXPECT_EQ(rs->editMode(), Recordset::EditMode::Edit);
    rs->cancelUpdate();
    expectSame(snapshot(rs), before);

    // edited without a read, kept in memory, moved past and back
    rs->moveNext();
    rs->setValue(u"price", 4);
    rs->setValue(u"seen", QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    rs->update();
    rs->moveFirst();
    rs->moveNext();
    // The edited cell gives back the int it was set to although the column is a float; the value
    // isn't converted to the column's type while it stays in memory.
    EXPECT_EQ(rs->value(u"price"), QVariant(4));
    EXPECT_EQ(rs->value(u"seen"), QVariant(QDateTime(QDate(2026, 2, 1), QTime(9, 0))));
    EXPECT_EQ(rs->text(u"seen"), u"2026-02-01 09:00:00");
    EXPECT_EQ(rs->value(u"qty"), QVariant(qlonglong(3000000000)));  // the row's other cells as read
    EXPECT_EQ(rs->text(u"name"), u"b  ");
    // Price is field 2 and seen is field 3, so their value and text pairs sit at 4 and 5 and at 6
    // and 7 of a snapshot row. Everything else must still equal the first reading.
    QList<QVariantList> edited = before;
    edited[1][4] = 4;
    edited[1][5] = u"4"_qs;
    edited[1][6] = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
    edited[1][7] = u"2026-02-01 09:00:00"_qs;
    expectSame(snapshot(rs), edited);

    // written back keyed by every original value (no key in the result): texts, a real, a
    // Null and a date text as read
    rs = cn.execute(sql);
    rs->moveNext();
    // The lookup has to match each cell of this row as it was read: 0.1, the text that is no date,
    // the empty memo and the trailing blanks of the name. A value that changed on its way into the
    // statement would find no row.
    rs->setValue(u"memo", QStringLiteral("written"));
    rs->update();
    rs = cn.execute(sql);
    // This row is found through a Null memo and the last one through Null in seen and qty. Null is
    // never equal to Null under SQL's =, so such columns need a comparison of their own.
    rs->setValue(u"qty", 9);
    rs->update();
    rs->moveLast();
    rs->setValue(u"name", QStringLiteral("z"));
    rs->update();
    EXPECT_EQ(rows(cn.execute(u"select id, memo, qty, name from outpdoctor..lines order by id")),
              (Rows{{"1", "<null>", "9", "阿莫西林"}, {"2", "written", "3000000000", "b  "}, {"3", "x", "<null>", "z"}}));

    // an edit undone over cells a filter and a piece read have already made values
    const QList<QVariantList> written = snapshot(cn.execute(sql));
    rs = cn.execute(sql);
    rs->disconnect();
    // Matching the filter and reading a piece both use the name before the edit begins, so the
    // undo has to bring back a cell that was already in use, together with memo and price, which
    // are edited too.
    rs->setFilter(QStringLiteral("name like '*b*'"));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->getChunk(1, 1), QByteArray("b"));
    rs->setValue(u"name", QStringLiteral("other"));
    rs->setValue(u"memo", QStringLiteral("m"));
    rs->setValue(u"price", 7.5);
    rs->cancelUpdate();
    // The filter must be lifted before the snapshot, which would otherwise see one row out of
    // three.
    rs->setFilter(QString());
    expectSame(snapshot(rs), written);

    // an added row among rows read, undone and added again
    rs = cn.execute(sql);
    rs->disconnect();
    rs->addNew();
    rs->setValue(u"name", QStringLiteral("added"));
    rs->cancelUpdate();
    // Undoing an addNew removes the whole row and not only its values, so the count is back at 3
    // and the next addNew makes the fourth row.
    EXPECT_EQ(rs->recordCount(), 3);
    rs->addNew();
    rs->setValue(u"id", 4);
    rs->update();
    EXPECT_EQ(rs->recordCount(), 4);
    rs->moveLast();
    EXPECT_EQ(rs->value(u"id"), QVariant(4));
    // Only the id was set on the added row. The name set before the undone addNew must not come
    // back in it; it has to be Null.
    EXPECT_TRUE(automation::isNull(rs->value(u"name")));
    rs->moveFirst();
    EXPECT_EQ(rs->text(u"name"), u"阿莫西林");
    rs->moveLast();
    rs->movePrevious();
    EXPECT_EQ(rs->text(u"name"), u"z");
}

// Two runs of one kept statement share its fields, not their cells: an edit, a filter, a sort
// or a close of one leaves the other as read.
TEST_F(RecordsetTest, RunsOfOneStatementKeepTheirOwnCells)
{
    const QString sql = QStringLiteral("select * from outpdoctor..tmpl order by id");
    const RecordsetPtr one = cn.execute(sql);
    const RecordsetPtr two = cn.execute(sql);
    one->disconnect();
    // Because this recordset is disconnected, the new name never reaches the table. The third run
    // further down can therefore serve as the measure for what the second should still hold.
    one->setValue(u"name", QStringLiteral("changed"));
    one->update();
    one->setFilter(QStringLiteral("operator = 'u2'"));
    one->setSort(QStringLiteral("id desc"));
    EXPECT_EQ(one->text(u"id"), u"4");
    EXPECT_EQ(two->recordCount(), 4);
    EXPECT_EQ(two->text(u"name"), u"Cough");
    EXPECT_EQ(two->value(u"id"), QVariant(1));
    // Closing one run before the other is read to its end shows that the second doesn't depend on
    // cells owned by the first.
    one->close();
    const RecordsetPtr three = cn.execute(sql);
    for (; !two->eof(); two->moveNext(), three->moveNext())
        for (int f = 0; f < two->fieldCount(); ++f) {
            EXPECT_EQ(two->value(f), three->value(f));
            EXPECT_EQ(two->text(f), three->text(f));
        }
    // The loop ends with the second recordset; the third being at its end as well shows that both
    // had the same number of rows.
    EXPECT_TRUE(three->eof());
}
