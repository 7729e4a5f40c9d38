// Committing an input code in the name column of the consultation screen's drug grid until
// the row is filled (the pinyin procedure, its recordset, the stock picker answered at once
// through the modal seam, the price step, the row fill and the after-edit), over 100,000
// drugs with stock, against the same work bare on one sqlite3 connection and plain widgets:
// the code in a line editor, the procedure's query, a dialog shown and closed, the price
// list's statement for the first row's drug, its texts written into a table row and the
// drug's name into the editor. Goals: at most 1.5 times the bare work and under 50 ms, for
// codes of 2, 3 and 4 letters (medians of interleaved rounds). Run in a temporary home with
// its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/dialect/dialect.h"
#include "platform/data/statementcache.h"
#include "platform/desktop/grid.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/core/globals.h"
#include "workstation/pickers/pickerdialog.h"
#include "workstation/data/stockprocedures.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kDrugs = 100000;

// A drug's input code: four to six letters, spread evenly over the alphabet.
QString inputCode(int d)
{
    quint32 x = quint32(d) * 2654435761u + 12345u;
    QString code;
    const int length = 4 + int(x % 3);
    for (int i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        code += QChar(u'A' + char16_t((x >> 16) % 26));
    }
    return code;
}

QString codeOf(int d) { return QStringLiteral("P%1").arg(d, 6, 10, QChar(u'0')); }

QString fillData()
{
    const QString folder = platform::testing::makeDataFolder(false);
    QString names, stock, basic, prices;
    for (int d = 0; d < kDrugs; ++d) {
        const QString code = codeOf(d);
        names += QStringLiteral("('%1', '药品%1', 1, '%2'),").arg(code, inputCode(d));
        basic += QStringLiteral("('%1', '10mg', '片剂', 10, 'mg', null, '甲'),").arg(code);
        stock += QStringLiteral("('XF', '%1', '10mg', '2024-01-01', '片', '10mg*10', '盒', 10, 100, 100, 0.5, 0.4, "
                                "'F1'),")
                     .arg(code);
        prices += QStringLiteral("('A', '%1', '药品%1', '10mg', '片', 0.5, 'XF', 1, 'i', 'o', 'r', 's', 'm', null),")
                      .arg(code);
    }
    names.chop(1);
    stock.chop(1);
    basic.chop(1);
    prices.chop(1);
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
            prices + u';');
    return folder;
}

// A picker that lists its rows and is answered at once with the first.
class FirstRowPicker : public pickers::PickerDialog {
public:
    void FillGrid() override
    {
        for (; !AdoRs->eof(); AdoRs->moveNext())
            ++rows;
    }
    int rows = 0;
};

int answerFirst(QDialog* d)
{
    auto* p = dynamic_cast<outpdata::PickerForm*>(d);
    auto& rs = *p->AdoRs;
    rs.moveFirst();
    p->PhamCode = rs.text(u"pham_code");
    p->PhamName = rs.text(u"item_name");
    p->PhamSpec = rs.text(u"Pham_Spec");
    p->PhamUnit = rs.text(u"Pham_Unit");
    p->batchTime = rs.text(u"batch_time");
    p->packSpec = rs.text(u"Package_Spec");
    p->PackUnit = rs.text(u"Package_Unit");
    p->packAmount = 10;
    p->usable = 100;
    p->retail = 0.5;
    p->dosAmount = 10;
    p->dosUnit = QStringLiteral("mg");
    p->strDMBZ = QStringLiteral("0");
    p->isOk = true;
    return 1;
}

// The statement the pinyin procedure runs for a code (no picker rows of one drug per strength).
const char* const kBareQuery =
    "select s.pham_code as pham_code, n.pham_name as item_name, s.pham_spec as Pham_Spec, "
    "s.pham_unit as Pham_Unit, s.batch_time as batch_time, s.package_spec as Package_Spec, "
    "s.package_unit as Package_Unit, (case when coalesce(s.package_Amount, 0) = 0 then 1 else s.package_Amount end) "
    "as Package_Amount, s.quantity * 1.0 / (case when coalesce(s.package_Amount, 0) = 0 then 1 else "
    "s.package_Amount end) as packQuantity, s.quantity as Quantity, s.usable_quantity * 1.0 / (case when "
    "coalesce(s.package_Amount, 0) = 0 then 1 else s.package_Amount end) as packUsable, s.usable_quantity as usable, "
    "s.purchase_price * (case when coalesce(s.package_Amount, 0) = 0 then 1 else s.package_Amount end) as "
    "packPurchase, s.purchase_price as Purchase_price, s.Retail_Price * (case when coalesce(s.package_Amount, 0) = 0 "
    "then 1 else s.package_Amount end) as packRetail, s.Retail_Price as Retail_Price, b.pack_spec1 as pack_spec1, "
    "b.pack_unit1 as pack_unit1, b.pack_spec2 as pack_spec2, b.pack_unit2 as pack_unit2, b.pack_level as pack_level, "
    "s.Batch_No as Batch_No, s.Expire_Date as expire_date, s.firm_id as firm_id, s.location as location, s.pr_rate as "
    "pr_rate, b.toxi_property as toxi_property, b.pham_form as pham_form, b.dose_unit as dose_unit, (case when "
    "b.Pham_Code is null then 0 else b.dose_per_unit end) as dose_per_unit, b.MediCare_Class as MediCare_Class, "
    "b.iNoPresc_Drug as iNoPresc_Drug, b.MATERIAL_PROPERTY as MATERIAL_PROPERTY, n.pham_name as pham_name "
    "from phamstorenew.pham_stock_table s "
    "left join phamstorenew.pham_name_dict n on n.rowid = (select min(x.rowid) from phamstorenew.pham_name_dict x "
    "where x.pham_code = s.pham_code and x.std_indicator = 1) "
    "left join phamstorenew.Pham_Basic_info b on b.Pham_Code = s.pham_code and b.Pham_Spec = s.pham_spec "
    "where s.storage = ? and s.pham_code in (select m.pham_code from phamstorenew.pham_name_dict m "
    "where m.input_code >= ? and m.input_code < ? and m.input_code like ? escape '!') and s.usable_quantity > 0 "
    "order by s.pham_code, n.pham_name, s.pham_spec, s.batch_time";

// The price list's statement of the price step (its T-SQL, as the service writes it for one
// drug); the bare side runs the engine statement the store makes of it, its literals bound.
QString priceStatement(const QString& code, const QString& strength)
{
    return QStringLiteral("select * from hiscomm.dbo.price_list where item_class='A'  And (Stop_Date > GetDate() or "
                          "Stop_Date is null or stop_date = '1899-12-30' or stop_date='1900-01-01') and item_code = '") +
           code + QStringLiteral("' and item_spec = '") + strength + QStringLiteral("' order by item_code");
}

struct Bench {
    platform::seams::TestSession* session = nullptr;
    frmCF* screen = nullptr;
    sqlite3* bare = nullptr;
    sqlite3_stmt* query = nullptr;
    sqlite3_stmt* price = nullptr;
    std::vector<QByteArray> priceValues;  // per parameter of price
    int priceCode = -1, priceStrength = -1;   // the parameters of the drug's code and strength
    QTableWidget* table = nullptr;        // the bare grid, its editor
    QLineEdit* editor = nullptr;
    QString code;
    int bareRows = 0;

    // One commit of the code in row 1, the row emptied first.
    void commit()
    {
        platform::desktop::Grid* g = screen->vsFc;
        for (int c = 3; c <= 18; ++c)
            g->setTextMatrix(1, c, QString());
        g->select(1, 3);
        session->answerModal(answerFirst);
        g->editCell();
        g->setEditText(code);
        if (!g->finishEditing() || g->textMatrix(1, 13).isEmpty())
            std::fprintf(stderr, "entry of %s failed\n", qPrintable(code));
    }

    // The price statement made once: its shape prepared, the values of its literals kept.
    void preparePrice()
    {
        const QString code = QStringLiteral("~code~"), strength = QStringLiteral("~strength~");
        const QString engine = platform::data::dialect::rewrite(priceStatement(code, strength));
        const auto shape = platform::data::detail::shapeOf(engine);
        if (!shape || sqlite3_prepare_v3(bare, shape->text.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT,
                                         &price, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare price: %s\n", sqlite3_errmsg(bare));
            return;
        }
        for (int i = 1; i <= sqlite3_bind_parameter_count(price); ++i) {
            const QVariant& v = shape->values[QByteArray(sqlite3_bind_parameter_name(price, i) + 2).toInt() - 1];
            const QString text = v.toString();
            if (text == code)
                priceCode = i;
            if (text == strength)
                priceStrength = i;
            priceValues.push_back(text.toUtf8());
        }
    }

    // The commit done bare: the code in the editor, the procedure's query read, a dialog shown
    // and closed as the picker is, the price row of the first row's drug read, the row's texts
    // written into the table and the drug's name into the editor.
    void bareCommit()
    {
        for (int c = 3; c <= 18; ++c)
            table->item(1, c)->setText(QString());
        editor->setText(code);
        editor->show();
        bareQuery();
        {
            // placed below the cell, as the picker is
            QDialog picker;
            picker.move(table->viewport()->mapToGlobal(QPoint(0, 40)));
            picker.show();
            picker.done(QDialog::Accepted);
        }
        sqlite3_reset(price);
        for (int i = 1; i <= int(priceValues.size()); ++i) {
            const QByteArray& v = i == priceCode ? firstCode : i == priceStrength ? firstSpec : priceValues[std::size_t(i - 1)];
            sqlite3_bind_text(price, i, v.constData(), int(v.size()), SQLITE_STATIC);
        }
        QStringList texts = firstRow;
        int priced = 0;
        while (sqlite3_step(price) == SQLITE_ROW) {
            if (priced++ == 0)
                for (int i = 0; i < sqlite3_column_count(price); ++i)
                    texts << benchutil::columnText(price, i);
        }
        for (int c = 0; c < kRowTexts && c < texts.size(); ++c)
            table->item(1, 3 + c)->setText(texts[c]);
        editor->setText(texts.value(1));
        editor->hide();
        if (!priced)
            std::fprintf(stderr, "bare price of %s: no row\n", firstCode.constData());
    }

    // The texts a filled row takes (the drug grid writes 27).
    static constexpr int kRowTexts = 27;
    QByteArray firstCode, firstSpec;
    QStringList firstRow;

    void bareQuery()
    {
        const QByteArray lower = code.toUtf8();
        const QByteArray upper = (code + QChar(0xFFFF)).toUtf8();
        const QByteArray pattern = (code + u'%').toUtf8();
        sqlite3_reset(query);
        sqlite3_bind_text(query, 1, "XF", -1, SQLITE_STATIC);
        sqlite3_bind_text(query, 2, lower.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(query, 3, upper.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(query, 4, pattern.constData(), -1, SQLITE_TRANSIENT);
        int rows = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            if (rows == 0) {
                // the row the picker is answered with
                firstCode = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
                firstSpec = reinterpret_cast<const char*>(sqlite3_column_text(query, 2));
                firstRow.clear();
                for (int i = 0; i < sqlite3_column_count(query); ++i)
                    firstRow << benchutil::columnText(query, i);
            } else {
                for (int i = 0; i < sqlite3_column_count(query); ++i)
                    benchmark::DoNotOptimize(sqlite3_column_text(query, i));
            }
            ++rows;
        }
        bareRows = rows;
    }
};

Bench g_bench;

void BM_CommitInputCode(benchmark::State& state)
{
    g_bench.code = inputCode(4242).left(int(state.range(0)));
    for (auto _ : state)
        g_bench.commit();
}
void BM_BareQuery(benchmark::State& state)
{
    g_bench.code = inputCode(4242).left(int(state.range(0)));
    for (auto _ : state)
        g_bench.bareQuery();
}
void BM_BareCommit(benchmark::State& state)
{
    g_bench.code = inputCode(4242).left(int(state.range(0)));
    for (auto _ : state)
        g_bench.bareCommit();
}
BENCHMARK(BM_CommitInputCode)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQuery)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCommit)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    g_bench.session = &workstation.session;
    const QString folder = fillData();
    outpdata::RegisterStockProcedures();
    outpdata::RegisterPicker(QStringLiteral("frmPhamStock"), [] { return std::make_unique<FirstRowPicker>(); });
    glbPublic::gWestPharmacyCode = QStringLiteral("XF");
    glbPublic::gChinesePharmacyCode = QStringLiteral("ZF");

    Consultation::InstallPrescriptionTab();
    frmCF screen;
    screen.prescriptionTab()->FormatDrugGrid();
    g_bench.screen = &screen;

    sqlite3_open(":memory:", &g_bench.bare);
    // Planned once and read through a memory map, as the embedded store runs its statements.
    sqlite3_db_config(g_bench.bare, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    // The schema's collations come from the fnsql extension, as on the embedded road.
    sqlite3_enable_load_extension(g_bench.bare, 1);
    char* error = nullptr;
    if (sqlite3_load_extension(g_bench.bare, FNSQL_PATH, nullptr, &error) != SQLITE_OK)
        std::fprintf(stderr, "fnsql: %s\n", error ? error : "?");
    sqlite3_free(error);
    const QByteArray attach = QStringLiteral("attach database '%1/phamstorenew.db' as phamstorenew; "
                                             "pragma phamstorenew.mmap_size=%2; "
                                             "attach database '%1/hiscomm.db' as hiscomm; "
                                             "pragma hiscomm.mmap_size=%2")
                                  .arg(folder)
                                  .arg(benchutil::kMappedBytes)
                                  .toUtf8();
    sqlite3_exec(g_bench.bare, attach.constData(), nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v3(g_bench.bare, kBareQuery, -1, SQLITE_PREPARE_PERSISTENT, &g_bench.query, nullptr) !=
        SQLITE_OK)
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(g_bench.bare));
    g_bench.preparePrice();
    QTableWidget table(screen.vsFc->rows(), screen.vsFc->cols());
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            table.setItem(r, c, new QTableWidgetItem);
    QLineEdit editor(table.viewport());
    editor.setFrame(false);
    g_bench.table = &table;
    g_bench.editor = &editor;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    for (int letters = 2; letters <= 4; ++letters) {
        g_bench.code = inputCode(4242).left(letters);
        // Rounds of both in turn, so that both meet the same machine; the medians are compared.
        const auto medians = benchutil::interleaved({[] { g_bench.commit(); }, [] { g_bench.bareCommit(); }});
        const double commit = medians[0], bare = medians[1];
        const QByteArray what = QStringLiteral("commit of a %1-letter code (%2 rows) / the same bare")
                                    .arg(letters)
                                    .arg(g_bench.bareRows)
                                    .toUtf8();
        benchutil::reportRatio(what.constData(), commit, bare, 1.5);
        std::printf("commit of a %d-letter code under 50 ms: %.2f ms %s\n", letters, commit * 1e3,
                    benchutil::verdict(commit < 0.050));
    }
    benchutil::printFirstMessage(workstation.session);
    sqlite3_finalize(g_bench.query);
    sqlite3_finalize(g_bench.price);
    sqlite3_close(g_bench.bare);
    benchmark::Shutdown();
    return 0;
}
