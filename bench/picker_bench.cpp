// The drug picker as it opens at each typed drug look-up: frmPhamStock.FillGrid of 100 batches
// with their makers against the bare work underneath in the same run: the same 100 supplier
// selects (one per batch) on an open connection plus a bare QTableWidget filled with the same
// 3,400 texts (goal: at most 1.5 times; the picker asks for each maker once within a fill).
// Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/desktop/grid.h"
#include "platform/testing/datafolder.h"
#include "workstation/data/stockprocedures.h"
#include "workstation/pickers/frmphamstock.h"

#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kBatches = 100;

// Two pharmacies of the same 100 batches of 10 drugs (six of no special class, one of each
// class): in "XF" each drug's batches come from its one maker (10 makers, as a drug code is one
// maker's product), in "XG" every batch has a maker of its own (100 makers, no name found twice
// within a fill: the worst case).
void fillData()
{
    const QString folder = platform::testing::makeDataFolder(false);
    const char* toxi[] = {"null", "null", "null", "null", "null", "null", "'抗菌药品'", "'精神药'", "'毒性药'", "'麻醉药'"};
    QString names, basic, stock, suppliers;
    for (int d = 0; d < 10; ++d) {
        const QString code = QStringLiteral("P%1").arg(d, 3, 10, QChar(u'0'));
        names += QStringLiteral("('%1', '药品%1', 1, 'ZZ%1'),").arg(code);
        basic += QStringLiteral("('%1', '10mg', '针剂', 10, 'mg', %2, '甲', '0', 'M'),").arg(code, QLatin1String(toxi[d]));
        for (int b = 0; b < kBatches / 10; ++b) {
            const int n = d * 10 + b;
            for (const auto& [pharmacy, maker] : {std::pair{"XF", d}, std::pair{"XG", n}}) {
                stock += QStringLiteral("('%1', '%2', '10mg', '2024-%3-01', '片', '10mg*10', '盒', 10, 1000, 1000, "
                                        "0.5, 0.4, 1, 'B%4', '2027-01-01', 'F%5', 'L1'),")
                             .arg(QLatin1String(pharmacy), code)
                             .arg(b + 1, 2, 10, QChar(u'0'))
                             .arg(n, 3, 10, QChar(u'0'))
                             .arg(maker, 3, 10, QChar(u'0'));
            }
        }
    }
    for (int f = 0; f < kBatches; ++f)
        suppliers += QStringLiteral("('F%1', '生产厂家%1'),").arg(f, 3, 10, QChar(u'0'));
    for (QString* s : {&names, &basic, &stock, &suppliers})
        s->chop(1);
    platform::testing::runOn(
        folder, QStringLiteral("phamstorenew"),
        QStringLiteral("insert into pham_name_dict (pham_code, pham_name, std_indicator, input_code) values ") + names +
            QStringLiteral("; insert into Pham_Basic_info (Pham_Code, Pham_Spec, pham_form, dose_per_unit, dose_unit, "
                           "toxi_property, MediCare_Class, iNoPresc_Drug, MATERIAL_PROPERTY) values ") +
            basic +
            QStringLiteral("; insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, "
                           "package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price, "
                           "purchase_price, pr_rate, Batch_No, Expire_Date, firm_id, location) values ") +
            stock + QStringLiteral("; insert into pham_supplier_catalog (supplier_id, supplier) values ") + suppliers +
            u';');
}

platform::data::Connection* g_connection = nullptr;

// One pharmacy's rows and what the picker lists of them.
struct Listing {
    platform::data::RecordsetPtr rows;
    QStringList firms;             // one per batch
    std::vector<QString> texts;    // the 3,400 texts

    explicit Listing(const QString& pharmacy)
    {
        rows = g_connection->execute(QStringLiteral("outpdoctor.dbo.getphambypym ('") + pharmacy +
                                     QStringLiteral("','A','ZZ')"));
        if (rows->recordCount() != kBatches)
            std::fprintf(stderr, "batches: %lld\n", static_cast<long long>(rows->recordCount()));
        pickers::frmPhamStock picker;
        rows->moveFirst();
        picker.AdoRs = rows;
        picker.FillGrid();
        for (int r = 1; r <= kBatches; ++r) {
            for (int c = 0; c < 34; ++c)
                texts.push_back(picker.vsPham->textMatrix(r, c));
            firms << picker.vsPham->textMatrix(r, 23);
        }
    }
};

// One fill of a new picker; only FillGrid is timed.
double pickerFill(const Listing& l)
{
    pickers::frmPhamStock picker;
    l.rows->moveFirst();
    picker.AdoRs = l.rows;
    const auto start = std::chrono::steady_clock::now();
    picker.FillGrid();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (picker.vsPham->rows() != kBatches + 1 || picker.vsPham->textMatrix(kBatches, 24).isEmpty())
        std::fprintf(stderr, "picker rows: %d\n", picker.vsPham->rows());
    return seconds;
}

// The same supplier selects on an open connection and the same texts in a bare table.
double bareFill(const Listing& l)
{
    QTableWidget table;
    const auto start = std::chrono::steady_clock::now();
    for (const QString& firm : l.firms) {
        auto rs = g_connection->execute(
            QStringLiteral(" select supplier,supplier_id from phamstorenew.dbo.pham_supplier_catalog    where "
                           "supplier_id='") +
            firm + u'\'');
        benchmark::DoNotOptimize(rs->text(u"supplier"));
    }
    table.setColumnCount(34);
    table.setRowCount(kBatches);
    std::size_t i = 0;
    for (int r = 0; r < kBatches; ++r) {
        for (int c = 0; c < 34; ++c, ++i)
            table.setItem(r, c, new QTableWidgetItem(l.texts[i]));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const Listing* g_listing = nullptr;

void BM_PickerFillGrid(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        pickers::frmPhamStock picker;
        g_listing->rows->moveFirst();
        picker.AdoRs = g_listing->rows;
        state.ResumeTiming();
        picker.FillGrid();
    }
}
void BM_SupplierSelectsAndTableBare(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareFill(*g_listing));
}
BENCHMARK(BM_PickerFillGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplierSelectsAndTableBare)->Unit(benchmark::kMillisecond);

// Interleaved runs, so that both sides see the same machine; the medians' ratio.
void report(const char* what, const Listing& l)
{
    std::vector<double> filled, bare;
    for (int run = 0; run < 60; ++run) {
        filled.push_back(pickerFill(l));
        bare.push_back(bareFill(l));
    }
    benchutil::reportRatio(what, benchutil::median(filled), benchutil::median(bare), 1.5);
}

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    fillData();
    outpdata::RegisterStockProcedures();
    platform::data::Connection connection;
    connection.open(QStringLiteral("mssql"));
    g_connection = &connection;
    const Listing fewMakers(QStringLiteral("XF")), ownMakers(QStringLiteral("XG"));
    g_listing = &fewMakers;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    report("frmPhamStock.FillGrid, 100 batches of 10 makers / supplier selects and table bare", fewMakers);
    report("frmPhamStock.FillGrid, 100 batches of 100 makers / supplier selects and table bare", ownMakers);
    benchutil::printFirstMessage(workstation.session);
    benchmark::Shutdown();
    return 0;
}
