// The price, receipt, operation and look-up dictionaries on a demo data folder.
#include "dictservice/frame.h"
#include "platform/automation/classstore.h"
#include "platform/data/recordset.h"
#include "platform/testing/datafolder.h"

#include <gtest/gtest.h>

using namespace platform::automation;
using platform::data::Recordset;

namespace {
// The cast gives a null pointer when the returned object is not a Recordset. The tests chain
// straight into the result, so a changed return type has to be caught by an ASSERT_TRUE on the
// pointer, as in the findAll test.
std::shared_ptr<Recordset> rsOf(const QVariant& v) { return std::dynamic_pointer_cast<Recordset>(toObject(v)); }
QString s(const char* utf8) { return QString::fromUtf8(utf8); }
// Whole seconds only: the milliseconds are cut off, so a stamp of the current time never lies
// after that time. The I2 price row relies on this.
QString stamp(const QDateTime& t) { return t.toString(s("yyyy-MM-dd HH:mm:ss")); }

// The values of one column, row by row.
QStringList column(const std::shared_ptr<Recordset>& rs, const char* name)
{
    QStringList values;
    // A closed recordset yields an empty list, just as an open one without rows does. A test that
    // must tell the two apart checks isOpen() itself.
    if (!rs->isOpen())
        return values;
    // The rewind lets one recordset be read several times, column after column. The loop leaves
    // the cursor past the last row, so a caller that then wants a single value has to move it back
    // first.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        values << rs->text(QString::fromLatin1(name));
    return values;
}

// Stands for an optional argument left out in the middle of a call. It is not the same as
// QString(), which is passed on as a value to filter by: for the price list, M as the code finds
// every code, while QString() finds none.
const QVariant M = missing();

class QuilletNZData : public ::testing::Test {
protected:
    // GoogleTest runs this before each TEST_F. The tests count on rows that the folder brings with
    // it, such as H0001 and H0002, so changing the demo data shifts the expected counts.
    void SetUp() override { folder = platform::testing::makeDataFolder(true); }
    // Writes directly to the database, past the dictionary objects, so a test can plant rows with
    // null dates, date-only text or empty codes.
    void hiscomm(const QString& sql) { platform::testing::runOn(folder, s("hiscomm"), sql); }
    QString folder;
};
}  // namespace

TEST_F(QuilletNZData, PriceListFindsOnlyValidPrices)
{
    // Taken once so that all relative stop dates share one instant. The offsets of a whole day
    // keep the outcome independent of how long the test runs.
    const QDateTime now = QDateTime::currentDateTime();
    const QString insert = s("insert into price_list(item_class, item_code, item_spec, item_name, price, stop_date) values ");
    QString rows;
    const std::pair<const char*, QString> stops[] = {
        {"I1", u'\'' + stamp(now.addDays(-1)) + u'\''},  // stopped yesterday
        {"V1", u'\'' + stamp(now.addDays(1)) + u'\''},   // stops tomorrow
        {"I2", u'\'' + stamp(now) + u'\''},              // stops now: no longer after the server's time
        {"V2", s("null")},
        {"V3", s("'1899-12-30 00:00:00'")},
        {"I3", s("'1899-12-31 00:00:00'")},
        {"V4", s("'1900-01-01 00:00:00'")},
        {"V5", s("'1900-01-01'")},
        {"I4", s("'1900-01-01 00:00:01'")},
    };
    // Each tuple ends with a comma, which is valid only because the two V0 rows appended below
    // close the list.
    for (const auto& [code, stop] : stops)
        rows += s("('X', '") + s(code) + s("', 's', 'n', 1, ") + stop + s("),");
    hiscomm(insert + rows + s("('X', 'V0', 't', 'n', 1, '2999-12-30 00:00:00'), ('X', 'V0', 's', 'n', 2, '2999-12-30 00:00:00')"));

    ObjectPtr prices = createObject(u"QUILLET.PRICELISTS");
    // V0 is inserted last but expected first, so the result must be ordered by code and not by
    // insertion. It appears twice because it has two specifications.
    EXPECT_EQ(column(rsOf(prices->call(u"FindByCode", s("X"))), "item_code"),
              QStringList({s("V0"), s("V0"), s("V1"), s("V2"), s("V3"), s("V4"), s("V5")}));
    // The lower-case method name and the upper-case field name below check that neither lookup
    // depends on case.
    auto one = rsOf(prices->call(u"findbycode", s("X"), s("V0"), s("t")));
    ASSERT_EQ(one->recordCount(), 1);
    EXPECT_EQ(one->text(u"ITEM_SPEC"), s("t"));
    // With the code left out, the specification alone filters: V0 to V5 have one row each with
    // 's', which makes six, and the 't' row of V0 drops out.
    EXPECT_EQ(rsOf(prices->call(u"FindByCode", s("X"), M, s("s")))->recordCount(), 6);
    // A search without a match must still return an open recordset, positioned at its end.
    auto stopped = rsOf(prices->call(u"FindByCode", s("X"), s("I1"), s("s")));
    EXPECT_TRUE(stopped->isOpen());
    EXPECT_TRUE(stopped->eof());
    EXPECT_TRUE(rsOf(prices->call(u"FindByCode", s("X"), QString()))->eof());
}

TEST_F(QuilletNZData, PriceListWritersRoundTrip)
{
    ObjectPtr prices = createObject(u"Quillet.PriceLists");
    const QDateTime entered(QDate(2026, 1, 2), QTime(3, 4, 5));
    // Arguments go by position, and here the name comes before the specification; Update below
    // takes them the other way round. The quotes in the code and name check that such text
    // survives the SQL. The last value is tomorrow's stop date, without which FindByCode might not
    // show the row.
    QVariantList add{s("W"), s("W'1"), s("a'b"), s("s"), s("盒"), 12.5, 10, 20, s("0201"), 3, s("A"), s("B"), s("C"),
                     s("D"), s("E"), s("m"), s("op"), entered, QDateTime::currentDateTime().addDays(1)};
    prices->call(u"Add", add);
    auto rs = rsOf(prices->call(u"FindByCode", s("W"), s("W'1"), s("s")));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text(u"item_name"), s("a'b"));
    EXPECT_DOUBLE_EQ(rs->value(u"price").toDouble(), 12.5);
    EXPECT_EQ(rs->value(u"fee_type_mask").toInt(), 3);
    // The first 19 characters are exactly the date and time to the second, so any fraction the
    // store appends does not matter.
    EXPECT_EQ(rs->text(u"enter_date").left(19), s("2026-01-02 03:04:05"));

    // Stopping hides the row but keeps it: the second call sets the 1899-12-30 date, which counts
    // as not stopped, and the same row is found again.
    prices->call(u"StopPrice", s("W"), s("W'1"), s("s"), QDateTime::currentDateTime().addDays(-1));
    EXPECT_TRUE(rsOf(prices->call(u"FindByCode", s("W")))->eof());
    prices->call(u"StopPrice", s("W"), s("W'1"), s("s"), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(rsOf(prices->call(u"FindByCode", s("W")))->recordCount(), 1);

    QVariantList update{s("W"), s("W'1"), s("s"), s("c'd"), s("瓶"), 1.25, 1, 1, s("0202"), 0, s("A"), s("B"), s("C"),
                        s("D"), s("E"), s("")};
    prices->call(u"Update", update);
    rs = rsOf(prices->call(u"FindByCode", s("W"), s("W'1")));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text(u"item_name"), s("c'd"));
    EXPECT_EQ(rs->text(u"units"), s("瓶"));
    EXPECT_EQ(rs->text(u"operator"), s("op"));  // untouched by Update
    // Writers on a key without a row succeed and change nothing.
    prices->call(u"StopPrice", s("W"), s("none"), s("s"), QDateTime::currentDateTime());
    QVariantList nobody{s("W"), s("none"), s("s"), s("x"), s("x"), 1, 1, 1, s("x"), 0, s(""), s(""), s(""), s(""), s(""), s("")};
    prices->call(u"Update", nobody);
    // Still one row, so Update does not insert when the key is unknown.
    EXPECT_EQ(rsOf(prices->call(u"FindByCode", s("W")))->recordCount(), 1);
}

TEST_F(QuilletNZData, PriceNamesListDrugsOnlyWhileInStock)
{
    // S4, S5 and S8 get stock below, so only their stop dates can keep them out. S7 has no stock
    // and is still listed, because the stock condition covers classes A and B but not C.
    hiscomm(s("insert into price_item_name_dict(item_class, item_code, item_name, std_indicator, input_code, stop_date) values "
              "('A', 'S0', '零库存', 1, 'LKC', '2999-12-30 00:00:00'),"
              "('A', 'S1', '一行', 1, 'YH', '2999-12-30 00:00:00'),"
              "('A', 'S1', '一行别名', 0, 'YHBM', '2999-12-30 00:00:00'),"
              "('A', 'S2', '两行', 1, 'LH', '2999-12-30 00:00:00'),"
              "('B', 'S3', '无库存', 1, 'WKC', '2999-12-30 00:00:00'),"
              "('A', 'S4', '无停用日', 1, 'WTYR', null),"
              "('B', 'S5', '停用日不同', 1, 'TYRBT', '2999-12-31 00:00:00'),"
              "('A', 'S6', '只有日期', 1, 'ZYRQ', '2999-12-30'),"
              "('A', 'SA', '负库存', 1, 'FKC', '2999-12-30 00:00:00'),"
              "('C', 'S7', '无库存检验', 1, 'WKCJY', '2999-12-30 00:00:00'),"
              "('E', 'S8', '停用治疗', 1, 'TYZL', '2000-01-01 00:00:00');"));
    // Stock lives in a separate database. S2 has two batches and an empty storage yet must be
    // listed once, so stock rows may not multiply names. Zero in both storages (S0) and a negative
    // quantity (SA) count as out of stock.
    platform::testing::runOn(folder, s("phamstorenew"),
                             s("insert into pham_stock_table(storage, pham_code, pham_spec, batch_time, quantity) values "
                               "('0201', 'S0', 'x', '1', 0), ('0202', 'S0', 'x', '1', 0),"
                               "('0201', 'S1', 'x', '1', 1),"
                               "('0201', 'S2', 'x', '1', 5), ('0201', 'S2', 'x', '2', 7), ('0202', 'S2', 'x', '1', 0),"
                               "('0201', 'S4', 'x', '1', 9), ('0201', 'S5', 'x', '1', 9), ('0201', 'S6', 'x', '1', 9),"
                               "('0201', 'SA', 'x', '1', -3), ('0201', 'S8', 'x', '1', 9);"));

    auto rs = rsOf(createObject(u"Quillet.PriceNames")->call(u"findAll"));
    ASSERT_TRUE(rs);
    const QStringList codes = column(rs, "ITEM_CODE");
    // The second member is how often the code must appear: S1 has two names and is therefore
    // listed twice.
    const struct {
        const char* code;
        qsizetype listed;
    } expected[] = {{"S0", 0}, {"S1", 2}, {"S2", 1}, {"S3", 0}, {"S4", 0}, {"S5", 0},
                    {"S6", 1}, {"SA", 0}, {"S7", 1}, {"S8", 0}, {"Y0001", 1}, {"H0001", 1}};
    for (const auto& e : expected)
        EXPECT_EQ(codes.count(s(e.code)), e.listed) << e.code;
    EXPECT_EQ(codes.size(), 10 + 5);  // the demo's ten names (all drugs in stock) and five of ours
    QStringList sorted = codes;
    // Comparing with a sorted copy checks the order over the whole list, so S7, which needs no
    // stock, has to stand among the drugs and not in a block of its own.
    std::stable_sort(sorted.begin(), sorted.end());
    EXPECT_EQ(codes, sorted);
    // The columns of the name dictionary alone, in its order, in both parts.
    ASSERT_EQ(rs->fieldCount(), 6);
    EXPECT_EQ(rs->field(0).name, s("item_class"));
    EXPECT_EQ(rs->field(5).name, s("stop_date"));
}

TEST_F(QuilletNZData, PriceNameFindersAndWriters)
{
    ObjectPtr names = createObject(u"Quillet.PriceNames");
    // Add takes the name before the code, whereas FindByCode, UpdateInputCode and Delete take the
    // code first.
    names->call(u"Add", s("C"), s("O'Neil"), s("H0001"), short(0), s("ON"));
    names->call(u"Add", s("C"), s(""), s("H0001"), short(0), s("KONG"));
    // An empty prefix matches every input code, so all of class C comes back: the three names of
    // H0001 and the one of H0002.
    EXPECT_EQ(column(rsOf(names->call(u"FindByInputcode", s("C"), s(""))), "item_code"),
              QStringList({s("H0001"), s("H0001"), s("H0001"), s("H0002")}));
    EXPECT_EQ(column(rsOf(names->call(u"FindByCode", s("C"), s("H0001"), s("O'Neil"))), "item_name"), QStringList({s("O'Neil")}));
    // An empty name is a real key value and selects only the row stored with it. Leaving the name
    // out, as further down, selects all names of the code.
    EXPECT_EQ(column(rsOf(names->call(u"FindByCode", s("C"), s("H0001"), s(""))), "input_code"), QStringList({s("KONG")}));
    names->call(u"UpdateInputCode", s("C"), s("H0001"), s("O'Neil"), s("O'N"));
    EXPECT_EQ(column(rsOf(names->call(u"FindByInputcode", s("C"), s("O'"))), "item_name"), QStringList({s("O'Neil")}));
    names->call(u"Delete", s("C"), s("H0001"), s("O'Neil"));
    EXPECT_EQ(rsOf(names->call(u"FindByCode", s("C"), s("H0001")))->recordCount(), 2);
    // Without a name, Delete removes every remaining name of the code, here the demo row and the
    // one with the empty name.
    names->call(u"Delete", s("C"), s("H0001"));
    EXPECT_TRUE(rsOf(names->call(u"FindByCode", s("C"), s("H0001")))->eof());
    EXPECT_EQ(column(rsOf(names->call(u"FindByClass", s("C"))), "item_code"), QStringList({s("H0002")}));
}

TEST_F(QuilletNZData, ReceiptAndOperationDictionaries)
{
    ObjectPtr outp = createObject(u"Quillet.OutpClasses");
    outp->call(u"Add", short(99), s("Z'9"), s("杂费"), s("QZF"));
    // Update takes the code first and then the serial number, the reverse of Add. The input code
    // is not among its arguments, and the search for 'QZ' below shows that it stays as it was.
    outp->call(u"Update", s("Z'9"), s("0"), s("杂项"));
    auto rs = rsOf(outp->call(u"Find"));
    ASSERT_GT(rs->recordCount(), 1);
    EXPECT_EQ(column(rs, "fee_class_code").first(), s("Z'9"));  // serial number 0 now comes first
    EXPECT_EQ(column(rsOf(outp->call(u"Find", s("Z'9"))), "fee_class_name"), QStringList({s("杂项")}));
    EXPECT_EQ(rsOf(outp->call(u"FindByInputcode", s("QZ")))->recordCount(), 1);
    outp->call(u"Delete", s("Z'9"));
    EXPECT_TRUE(rsOf(outp->call(u"Find", s("Z'9")))->eof());

    auto reck = rsOf(createObject(u"Quillet.ReckItemClassDict")->call(u"Find"));
    ASSERT_GT(reck->recordCount(), 0);
    EXPECT_GE(reck->fieldIndex(u"Class_Code"), 0);
    EXPECT_GE(reck->fieldIndex(u"class_name"), 0);
    EXPECT_GT(rsOf(createObject(u"Quillet.PriceItems")->call(u"FindAll"))->recordCount(), 0);

    ObjectPtr operation = createObject(u"Quillet.Operation");
    const QDateTime created(QDate(2025, 3, 4), QTime(0, 0));
    operation->call(u"Add", s("1201"), s("阑尾切除"), s("2"), short(1), short(0), created, s("XAB"));
    operation->call(u"Add", s("1202"), s("疝修补"), s("2"), short(1), short(0), created, s("ABX"));
    operation->call(u"Add", s("2120"), s("胆囊切除"), s("3"), short(1), short(0), created, s("CD"));
    EXPECT_EQ(column(rsOf(operation->call(u"Find", s("12"))), "operation_code"), QStringList({s("1201"), s("1202")}));
    // Here the input code matches anywhere in the text: 'AB' finds both XAB and ABX. The operation
    // code matches only from its start, so '12' leaves out 2120.
    EXPECT_EQ(column(rsOf(operation->call(u"Find", M, s("AB"))), "operation_code"), QStringList({s("1201"), s("1202")}));
    EXPECT_EQ(column(rsOf(operation->call(u"Find", s("12"), s("X"))), "operation_code"), QStringList({s("1201"), s("1202")}));
    // Null strings act as empty patterns and match everything, which also shows that the table
    // holds just the three rows added here.
    EXPECT_EQ(rsOf(operation->call(u"Find", QString(), QString()))->recordCount(), 3);
    // Omitted arguments leave their columns unchanged; the name is checked below to prove it.
    operation->call(u"Update", s("2120"), M, M, M, s("1"));
    auto changed = rsOf(operation->call(u"Find", s("2120")));
    EXPECT_EQ(changed->value(u"approved_indicator").toInt(), 1);
    EXPECT_EQ(changed->text(u"operation_name"), s("胆囊切除"));
    operation->call(u"Delete", s("2120"));
    EXPECT_EQ(rsOf(operation->call(u"Find"))->recordCount(), 2);
}

TEST_F(QuilletNZData, LookupsFilterByEqualityAndPrefix)
{
    ObjectPtr nations = createObject(u"quillet.nations");
    auto hz = rsOf(nations->call(u"FindByInputcode", s("HZ")));
    ASSERT_EQ(hz->RecordCount(), 2);
    EXPECT_EQ(rsOf(nations->call(u"FindByInputcode", s("%Z")))->recordCount(), 3);  // a wildcard acts as one
    EXPECT_TRUE(rsOf(nations->call(u"Find", s("%")))->eof());                       // compared literally
    EXPECT_EQ(column(rsOf(nations->call(u"Find", s("02"))), "Nation_name"), QStringList({s("回族")}));
    EXPECT_EQ(rsOf(nations->call(u"Find"))->recordCount(), 3);

    // The specimen with the empty code is there to separate Find() from Find(QString()): the first
    // returns all three rows, the second only this one. The treating results go in out of order so
    // that the sorted output means something.
    hiscomm(s("insert into speciman_dict(serial_no, speciman_code, speciman_name, input_code) values (3, '', '未知', 'WZ');"
              "insert into treating_result_dict(serial_no, treating_result_code, treating_result_name, input_code) values "
              "(2, '2', '好转', 'HZ'), (1, '1', '治愈', 'ZY'), (3, '3', '未愈', 'HZ');"));
    ObjectPtr speciman = createObject(u"Quillet.Speciman");
    EXPECT_EQ(rsOf(speciman->call(u"Find"))->recordCount(), 3);
    EXPECT_EQ(column(rsOf(speciman->call(u"Find", QString())), "speciman_name"), QStringList({s("未知")}));
    EXPECT_EQ(column(rsOf(speciman->call(u"Find", M, s("NY"))), "speciman_code"), QStringList({s("02")}));
    // Both filters must hold at once: 'NY' belongs to code 02, so together with 01 it finds
    // nothing.
    EXPECT_TRUE(rsOf(speciman->call(u"Find", s("01"), s("NY")))->eof());
    ObjectPtr results = createObject(u"Quillet.TreatingResult");
    EXPECT_EQ(column(rsOf(results->call(u"Find")), "treating_result_code"), QStringList({s("1"), s("2"), s("3")}));
    EXPECT_EQ(column(rsOf(results->call(u"Find", M, s("HZ"))), "treating_result_code"), QStringList({s("2"), s("3")}));

    auto freq = rsOf(createObject(u"Quillet.PerformFreq")->call(u"Find"));
    EXPECT_EQ(column(freq, "freq_desc").first(), s("一日一次"));
    EXPECT_EQ(freq->recordCount(), 5);
    for (const char* name : {"freq_counter", "freq_interval", "freq_interval_units"})
        EXPECT_GE(freq->fieldIndex(QString::fromLatin1(name)), 0) << name;
    EXPECT_EQ(rsOf(createObject(u"Quillet.PerformFreq")->call(u"Find", s("必要时")))->recordCount(), 1);
    // Only an open result is required, so the title table may be empty.
    EXPECT_TRUE(rsOf(createObject(u"Quillet.Title")->call(u"Find"))->isOpen());
}
