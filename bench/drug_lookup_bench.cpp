// The typing look-ups against the bare work underneath, on one data folder:
//   - glbPublic::FillDrugLineByPinyin over 20,000 batches of 5,000 drugs, 40 of them matching,
//     the picker answering at once, against the same work bare on an open connection: the
//     pinyin procedure's rows read into a Recordset, a dialog shown and closed as the picker
//     is, and the price list's statement of the first row's drug read (goal: at most 1.5 times);
//   - glbPublic::SearchPriceItems over 50,000 price rows against its statement read bare
//     (goal: at most 1.5 times).
// Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "workstation/data/druglookup.h"
#include "workstation/pickers/pickerdialog.h"
#include "workstation/data/priceitems.h"
#include "workstation/data/stockprocedures.h"

#include <QDialog>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// Runs each look-up beside a bare version of its work, first as registered benchmarks and then
// interleaved for the two ratios. A look-up opens a picker, which main has registered as
// FirstRowPicker; it walks its rows, and answerFirst then fills in the choice as a user would. The
// bare versions use one connection that stays open. main must set g_session and g_connection, fill
// the data and register procedures and pickers before any of these functions runs.
const QString kItemStatement = QStringLiteral(
    "select a.item_class,a.class_on_outp_rcpt,a.class_on_inp_rcpt,a.class_on_reckoning,a.item_code,a.item_name,"
    "a.item_spec,'' as batch_no,1 as package_spec,a.units as package_unit,a.fee_type_mask,a.class_on_mr,"
    "a.MediCare_Class,1 as repetition,a.performed_by,a.price,a.units,a.subj_code from hiscomm..price_list a "
    ",hiscomm..price_item_name_dict b   where  a.item_class<>'a' and a.item_class<>'b' and a.item_class=b.item_class "
    "and a.price>0 and a.item_code=b.item_code and a.stop_date > getdate() and b.input_code like '%QQ%' ");

// Gathers the rows as text and sends them in a few large inserts, one per table, instead of one
// statement per row.
void fillData()
{
    const QString folder = platform::testing::makeDataFolder(false);
    QString names, stock, basic, prices;
    for (int d = 0; d < 5000; ++d) {
        // Padded to five digits: 7 becomes P00007.
        const QString code = QStringLiteral("P%1").arg(d, 5, 10, QChar(u'0'));
        // Only the first ten drugs have an input code starting with ZZ. With four batches each
        // they give the 40 rows that pinyinBare expects.
        const QString input = d < 10 ? QStringLiteral("ZZ%1").arg(d) : QStringLiteral("A%1").arg(d);
        names += QStringLiteral("('%1', '药品%1', 1, '%2'),").arg(code, input);
        basic += QStringLiteral("('%1', '10mg', '片剂', 10, 'mg', null, '甲'),").arg(code);
        // The batches of a drug differ only in month, 2024-01-01 to 2024-04-01. The zero before
        // the month is fixed text, so this form holds for at most nine batches.
        for (int b = 0; b < 4; ++b)
            stock += QStringLiteral("('XF', '%1', '10mg', '2024-0%2-01', '片', '10mg*10', '盒', 10, 100, 100, 0.5, "
                                    "0.4, 'F1'),")
                         .arg(code)
                         .arg(b + 1);
        // The code and the spec 10mg repeat those of the stock rows, and the null stop date passes
        // the price condition in pinyinBare, so each drug has a price to be found.
        prices += QStringLiteral("('A', '%1', '药品%1', '10mg', '片', 0.5, 'XF', 1, 'i', 'o', 'r', 's', 'm', null),")
                      .arg(code);
    }
    // Each tuple ends with a comma, and the last one has to go before the semicolon.
    names.chop(1);
    stock.chop(1);
    basic.chop(1);
    QString items, itemNames;
    for (int i = 0; i < 50000; ++i) {
        const QString code = QStringLiteral("T%1").arg(i, 5, 10, QChar(u'0'));
        // The far stop date is needed: the item statement demands a date later than now, and a
        // null would fail that comparison.
        items += QStringLiteral("('C', '%1', '项目%1', '/', '次', 5, 'JY', 1, 'i', 'o', 'r', 's', 'm', '2999-12-30'),")
                     .arg(code);
        // Every 2,500th item, from 0 to 47500, has QQ in its input code, which makes 20 matches.
        // The leading X puts QQ inside the code, so a search by prefix would not find it.
        itemNames += QStringLiteral("('C', '%1', '项目%1', 1, '%2'),")
                         .arg(code, i % 2500 == 0 ? QStringLiteral("XQQ%1").arg(i) : QStringLiteral("X%1").arg(i));
    }
    // Drug and item prices go into one insert, so the trailing comma of the drug rows is kept here
    // as the separator and only the final one is cut.
    prices += items;
    prices.chop(1);
    itemNames.chop(1);
    platform::testing::runOn(
        folder, QStringLiteral("phamstorenew"),
        QStringLiteral("insert into pham_name_dict (pham_code, pham_name, std_indicator, input_code) values ") + names +
            QStringLiteral("; insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, "
                           "package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price, "
                           "purchase_price, firm_id) values ") +
            stock +
            QStringLiteral("; insert into Pham_Basic_info (Pham_Code, Pham_Spec, pham_form, dose_per_unit, dose_unit, "
                           "toxi_property, MediCare_Class) values ") +
            basic + u';');
    platform::testing::runOn(
        folder, QStringLiteral("hiscomm"),
        QStringLiteral("insert into price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
                       "fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, "
                       "class_on_mr, stop_date) values ") +
            prices +
            QStringLiteral("; insert into price_item_name_dict (item_class, item_code, item_name, std_indicator, "
                           "input_code) values ") +
            itemNames + u';');
}

// A picker that lists its rows and is answered at once with the first.
class FirstRowPicker : public pickers::PickerDialog {
public:
    // Reads every row as a real list would, and leaves the recordset at its end. The count starts
    // from zero so that a second filling does not add to the first.
    void FillGrid() override
    {
        rows = 0;
        for (; !AdoRs->eof(); AdoRs->moveNext())
            ++rows;
    }
    int rows = 0;
};

// Plays the user who takes the first row. The dialog must be an outpdata::PickerForm with its
// recordset already filled; the 1 returned equals QDialog::Accepted.
int answerFirst(QDialog* d)
{
    auto* p = dynamic_cast<outpdata::PickerForm*>(d);
    auto& rs = *p->AdoRs;
    // FillGrid has left the cursor past the last row, so it must go back before any field is read.
    rs.moveFirst();
    // One function serves both pickers, and the object name decides whether the item columns or
    // the drug columns are read.
    const bool item = d->objectName() == u"FrmZlxm";
    p->PhamCode = rs.text(item ? u"item_code" : u"pham_code");
    p->PhamSpec = rs.text(item ? u"item_spec" : u"Pham_Spec");
    p->packAmount = 10;
    p->FeeType = QStringLiteral("1");
    p->isOk = true;
    return 1;
}

// Neither pointer owns anything. Both objects live in main until it returns; the benchmark
// functions take no arguments of ours and reach them through these.
platform::seams::TestSession* g_session = nullptr;
platform::data::Connection* g_connection = nullptr;

void pinyinLookup()
{
    // Set before the look-up, which opens its picker and needs an answer to go on.
    g_session->answerModal(answerFirst);
    OrderItemLine line;
    // Zero means success. XF is the storage of all the stock rows, and ZZ picks the ten matching
    // drugs. A failure is only printed, so the run continues.
    if (glbPublic::FillDrugLineByPinyin(QStringLiteral("XF"), QStringLiteral("A"), QStringLiteral("ZZ"), {}, line) != 0)
        std::fprintf(stderr, "pinyin look-up failed\n");
}
void pinyinBare()
{
    auto rs = g_connection->execute(QStringLiteral("outpdoctor.dbo.getphambypym ('XF','A','ZZ')"));
    // 10 drugs times 4 batches; another number means that the bare side is not doing the same
    // work.
    if (rs->recordCount() != 40)
        std::fprintf(stderr, "bare pinyin rows: %lld\n", static_cast<long long>(rs->recordCount()));
    {
        // Stands for the cost of the picker's window. It is shown and closed without an event loop
        // of its own, and the scope destroys it within the timed work.
        QDialog picker;
        picker.move(100, 100);
        picker.show();
        picker.done(QDialog::Accepted);
    }
    // The code and spec for the price statement come from the first row, the same one answerFirst
    // takes.
    rs->moveFirst();
    auto price = g_connection->execute(
        QStringLiteral("select * from hiscomm.dbo.price_list where item_class='A'  And (Stop_Date > GetDate() or "
                       "Stop_Date is null or stop_date = '1899-12-30' or stop_date='1900-01-01') and item_code = '") +
        rs->text(u"pham_code") + QStringLiteral("' and item_spec = '") + rs->text(u"Pham_Spec") +
        QStringLiteral("' order by item_code"));
    if (price->eof())
        std::fprintf(stderr, "bare price: no row\n");
}
void itemLookup()
{
    g_session->answerModal(answerFirst);
    OrderItemLine line;
    if (glbPublic::SearchPriceItems({}, {}, QStringLiteral("QQ"), {}, line) != 0)
        std::fprintf(stderr, "item look-up failed\n");
}
// Reads the statement without a picker or a filled line, so the ratio shows what SearchPriceItems
// adds. The drug prices do not appear: fillData gives them no row in price_item_name_dict, which
// the statement joins.
void itemBare()
{
    auto rs = g_connection->execute(kItemStatement);
    if (rs->recordCount() != 20)
        std::fprintf(stderr, "bare item rows: %lld\n", static_cast<long long>(rs->recordCount()));
}

// This wrapper and the three after it hold no work of their own, so main can time the same four
// functions again side by side.
void BM_FillDrugLineByPinyin(benchmark::State& state)
{
    for (auto _ : state)
        pinyinLookup();
}
void BM_PinyinProcedureBare(benchmark::State& state)
{
    for (auto _ : state)
        pinyinBare();
}
void BM_SearchPriceItems(benchmark::State& state)
{
    for (auto _ : state)
        itemLookup();
}
void BM_ItemStatementBare(benchmark::State& state)
{
    for (auto _ : state)
        itemBare();
}
BENCHMARK(BM_FillDrugLineByPinyin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinProcedureBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPriceItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemStatementBare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Declared first and so destroyed last, after the connection below; g_session points into it.
    benchutil::Workstation workstation(argc, argv);
    auto& session = workstation.session;
    g_session = &session;
    fillData();
    outpdata::RegisterStockProcedures();
    // The names are those the look-ups ask for, and FrmZlxm is also the one answerFirst tests.
    // Each request makes a new picker.
    for (const char* form : {"frmPhamStock", "FrmZlxm"})
        outpdata::RegisterPicker(QLatin1String(form), [] { return std::make_unique<FirstRowPicker>(); });
    platform::data::Connection connection;
    // Opened once, after the data is in place, so the bare versions do not pay for opening.
    connection.open(QStringLiteral("mssql"));
    g_connection = &connection;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The results keep the order of this list, so each look-up is followed by its bare version:
    // t[0] over t[1], t[2] over t[3].
    const auto t = benchutil::interleaved({pinyinLookup, pinyinBare, itemLookup, itemBare});
    benchutil::reportRatio("FillDrugLineByPinyin / pinyin rows read bare", t[0], t[1], 1.5);
    benchutil::reportRatio("SearchPriceItems / its statement read bare", t[2], t[3], 1.5);
    benchutil::printFirstMessage(session);
    benchmark::Shutdown();
    return 0;
}
