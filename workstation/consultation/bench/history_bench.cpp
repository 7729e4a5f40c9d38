// The prescription history tab and the drug-template import of the consultation screen,
// each against the bare SQLite work underneath on one sqlite3 connection:
//   - the history list of a patient with 200 prescriptions among 200,000 masters (goal: at
//     most 1.5 times its bare select, and under 100 ms), of which the select through the
//     gateway, its cells read as texts, at most 1.3 times the bare select read so;
//   - the detail of a 20-line prescription (goal: at most 1.5 times its bare select);
//   - importing a 20-item drug template with its price and stock look-ups (goal: at most
//     2 times the same statements run bare, each item's stock row read as texts into a bare
//     table model of the drug grid's columns in a view, as the grid shows the rows).
// Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/testing/datafolder.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/data/druglookup.h"
#include "workstation/data/stockprocedures.h"

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kMasters = 200000;
constexpr int kItems = 20;

QString fillData()
{
    const QString folder = platform::testing::makeDataFolder(false);
    // Every 1000th master is the patient's: 200 of them.
    QString outp = QStringLiteral(
                       "insert into presc_master (presc_no, regist_no, patient_id, visit_no, operator, visit_date, "
                       "prescflag, total_charges, cdrug_memo, diag) "
                       "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                       "select 'M' || i, 'R' || i, case when i % 1000 = 0 then 'PB' else 'P' || (i % 50000) end, "
                       "'' || (1 + i % 3), '王医生', datetime('2020-01-01', '+' || (i % 2000) || ' days'), "
                       "case i % 4 when 0 then 'T' when 1 then 'C' when 2 then 'I' else '' end, 12.5, '说明', '感冒' "
                       "from n;")
                       .arg(kMasters);
    QString details, basic, items, prices, stock;
    for (int k = 1; k <= kItems; ++k) {
        const QString code = QStringLiteral("T%1").arg(k, 2, 10, QChar(u'0'));
        details += QStringLiteral("('M1000', %1, 'A', '%2', '药品%1', '10mg', '片', 30, 0.5, '10', '盒', '10', '口服', "
                                  "'tid', %1, 1, 3, 15, 1),")
                       .arg(k)
                       .arg(code);
        basic += QStringLiteral("('%1', '10mg', '片剂', 10, 'mg', 'M'),").arg(code);
        items += QStringLiteral("(500, %1, '%2', 'A', '10mg', '10', 'tid', '口服', '2', ''),").arg(k).arg(code);
        prices += QStringLiteral("('A', '%1', '药品%1', '10mg', '片', 0.5, 'RX', 1, 'i', 'o', 'r', 's', 'm', null),").arg(code);
        stock += QStringLiteral("('RX', '%1', '10mg', '2024-01-01', '片', '10mg*10', '盒', 10, 1000, 1000, 0.5, 0.4),")
                     .arg(code);
    }
    for (QString* s : {&details, &basic, &items, &prices, &stock})
        s->chop(1);
    outp += QStringLiteral(
                "insert into presc_detail (presc_no, presc_sno, item_class, item_code, item_name, item_spec, units, "
                "amount, price, package_spec, package_unit, dosage, usage, frequency, order_no, order_sub_no, daynum, "
                "charges, provided_indicator) values ") +
            details + QStringLiteral(";insert into outp_pham_items (lab_sheet_id, lab_item_no, lab_item_code, "
                                     "item_class, item_spec, dosage, frequency, usage, item_amount, PackSpec) values ") +
            items + u';';
    platform::testing::runOn(folder, QStringLiteral("outpdoctor"), outp);
    platform::testing::runOn(
        folder, QStringLiteral("phamstorenew"),
        QStringLiteral("insert into Pham_Basic_info (Pham_Code, Pham_Spec, pham_form, dose_per_unit, dose_unit, "
                       "MATERIAL_PROPERTY) values ") +
            basic +
            QStringLiteral(";insert into pham_name_dict (pham_code, pham_name, std_indicator) select Pham_Code, "
                           "'药品', 1 from Pham_Basic_info;"
                           "insert into pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, "
                           "package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price, "
                           "purchase_price) values ") +
            stock + u';');
    platform::testing::runOn(
        folder, QStringLiteral("hiscomm"),
        QStringLiteral("insert into price_list (item_class, item_code, item_name, item_spec, units, price, performed_by, "
                       "fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, "
                       "class_on_mr, stop_date) values ") +
            prices + u';');
    return folder;
}

// The stock procedure's statement for one pharmacy and drug, as the embedded road runs it.
QString stockStatement(const QString& pharmacy, const QString& code)
{
    const QString amount = QStringLiteral("(case when coalesce(s.package_Amount, 0) = 0 then 1 else s.package_Amount end)");
    return QStringLiteral(
               "select s.pham_code as pham_code, n.pham_name as item_name, s.pham_spec as Pham_Spec, "
               "s.pham_unit as Pham_Unit, s.batch_time as batch_time, s.package_spec as Package_Spec, "
               "s.package_unit as Package_Unit, %1 as Package_Amount, s.quantity * 1.0 / %1 as packQuantity, "
               "s.quantity as Quantity, s.usable_quantity * 1.0 / %1 as packUsable, s.usable_quantity as usable, "
               "s.purchase_price * %1 as packPurchase, s.purchase_price as Purchase_price, s.Retail_Price * %1 as "
               "packRetail, s.Retail_Price as Retail_Price, b.pack_spec1 as pack_spec1, b.pack_unit1 as pack_unit1, "
               "b.pack_spec2 as pack_spec2, b.pack_unit2 as pack_unit2, b.pack_level as pack_level, s.Batch_No as "
               "Batch_No, s.Expire_Date as expire_date, s.firm_id as firm_id, s.location as location, s.pr_rate as "
               "pr_rate, b.toxi_property as toxi_property, b.pham_form as pham_form, b.dose_unit as dose_unit, "
               "(case when b.Pham_Code is null then 0 else b.dose_per_unit end) as dose_per_unit, b.MediCare_Class as "
               "MediCare_Class, b.iNoPresc_Drug as iNoPresc_Drug, b.MATERIAL_PROPERTY as MATERIAL_PROPERTY, "
               "n.pham_name as pham_name from phamstorenew.pham_stock_table s "
               "left join phamstorenew.pham_name_dict n on n.rowid = (select min(x.rowid) from "
               "phamstorenew.pham_name_dict x where x.pham_code = s.pham_code and x.std_indicator = 1) "
               "left join phamstorenew.Pham_Basic_info b on b.Pham_Code = s.pham_code and b.Pham_Spec = s.pham_spec "
               "where s.storage = '%2' and s.pham_code = '%3' order by s.batch_time, s.rowid")
        .arg(amount, pharmacy, code);
}

struct Bench {
    frmCF* screen = nullptr;
    Consultation::PrescriptionTabImpl* tab = nullptr;
    benchutil::BareEngine* bare = nullptr;
    QStringList importStatements;
    QList<bool> stockStatements;  // of importStatements: the stock look-ups, one per imported row
    benchutil::BareModel* bareModel = nullptr;
    benchutil::BareModel* bareListModel = nullptr;
    benchutil::BareModel* bareDetailModel = nullptr;
    int gridCols = 0;
    int detailRow = 0;
    std::vector<int> listAt, detailAt;  // the shown fields' places in the bare selects

    void list() { tab->LoadHistoryPrescriptions(true); }
    void detail()
    {
        screen->vsFgPrMaster->setRow(detailRow);
        tab->vsFgPrMaster_DblClick();
    }
    void import()
    {
        screen->vsFc->setRows(1);
        screen->vsFc->setRows(2);
        tab->SelectPhamList({}, QStringLiteral("500"), QStringLiteral("RX"), QStringLiteral("模板"));
    }
    // A grid column and the field of the select whose text it shows.
    struct Shown {
        const char* field;
        int col;
    };
    // A bare select whose rows give the `shown` fields' cells, read as texts, to a table model of
    // `cols` columns under a caption row, as the history grids show them. The fields' places in
    // the select are found once, on its first row, as a bare program knows them beforehand.
    void bareIntoModel(const QString& sql, benchutil::BareModel& model, const std::vector<Shown>& shown,
                       std::vector<int>& at, int cols)
    {
        std::vector<QString> cells(static_cast<std::size_t>(cols));
        bare->read({sql}, [&](qsizetype, sqlite3_stmt* st) {
            if (at.empty())
                for (const Shown& s : shown) {
                    int found = -1;
                    for (int c = 0; c < sqlite3_column_count(st) && found < 0; ++c)
                        if (qstricmp(sqlite3_column_name(st, c), s.field) == 0)
                            found = c;
                    if (found < 0)
                        std::fprintf(stderr, "bare: no field %s\n", s.field);
                    at.push_back(found);
                }
            const std::size_t row = cells.size();
            cells.resize(row + std::size_t(cols));
            for (std::size_t i = 0; i < shown.size(); ++i)
                if (at[i] >= 0)
                    cells[row + std::size_t(shown[i].col)] = benchutil::columnText(st, at[i]);
        });
        model.fill(int(cells.size() / std::size_t(cols)), cols, cells);
    }
    // The list's six columns of 200 rows.
    void bareList()
    {
        static const std::vector<Shown> shown = {{"Presc_no", 0},      {"visit_date", 1}, {"prescFlag", 2},
                                                 {"total_charges", 3}, {"cdrug_memo", 4}, {"diag", 5}};
        bareIntoModel(QStringLiteral("select * from outpdoctor.presc_master where visit_no <>'0' and patient_id='PB' "
                                     "order by visit_date desc"),
                      *bareListModel, shown, listAt, 6);
    }
    // The same select bare, each cell read as a text, as the gateway's rows are read below.
    void bareListTexts()
    {
        bare->read({QStringLiteral("select * from outpdoctor.presc_master where visit_no <>'0' and patient_id='PB' "
                                   "order by visit_date desc")},
                   [](qsizetype, sqlite3_stmt* st) {
                       for (int i = 0; i < sqlite3_column_count(st); ++i)
                           benchmark::DoNotOptimize(benchutil::columnText(st, i));
                   });
    }
    // The detail's 28 cells filled of its 38 columns, of 20 rows.
    void bareDetail()
    {
        static const std::vector<Shown> shown = {
            {"Presc_sno", 0},      {"order_no", 1},           {"order_sub_no", 2},  {"item_name", 3},
            {"item_Spec", 4},      {"Price", 5},              {"Dosage", 6},        {"Units", 7},
            {"Frequency", 8},      {"Usage", 9},              {"dayNum", 10},       {"Amount", 11},
            {"Charges", 12},       {"item_code", 13},         {"Batch_No", 14},     {"item_Spec", 15},
            {"performed_by", 17},  {"Price", 19},             {"Package_Spec", 20}, {"Package_Unit", 22},
            {"FREQ_DETAIL", 23},   {"rcpt_class", 24},        {"rcpt_on_inp_class", 25}, {"prescType", 26},
            {"Repetition", 27},    {"PROVIDED_INDICATOR", 29}, {"Skin_Result", 34}, {"MATERIAL_PROPERTY", 37}};
        bareIntoModel(QStringLiteral("select a.*,b.MATERIAL_PROPERTY from outpdoctor.presc_detail a left join "
                                     "phamstorenew.Pham_Basic_info b on a.item_code = b.Pham_Code and a.item_spec "
                                     "=b.Pham_Spec where a.presc_no='M1000' order by order_no,order_sub_no"),
                      *bareDetailModel, shown, detailAt, 38);
    }
    // Each statement on its own, as the import runs them; the chosen batch (the first stock
    // row) of each item gives its row's cells under the caption row.
    void bareImport()
    {
        const int rows = 1 + int(stockStatements.count(true));
        std::vector<QString> cells(std::size_t(rows) * std::size_t(gridCols));
        int line = 0;
        qsizetype filled = -1;
        bare->read(importStatements, [&](qsizetype statement, sqlite3_stmt* st) {
            if (!stockStatements[statement] || statement == filled)
                return;
            filled = statement;
            ++line;
            const int count = std::min(sqlite3_column_count(st), gridCols);
            for (int c = 0; c < count; ++c)
                cells[std::size_t(line) * std::size_t(gridCols) + std::size_t(c)] =
                    benchutil::columnText(st, c);
        });
        bareModel->fill(rows, gridCols, cells);
    }
    // The list's select through the gateway, its rows read: the part below the grid.
    void gatewayList()
    {
        auto gateway = fennrow_core::NewGateway();
        auto rs = fennrow_core::ExecuteSQLText(*gateway, QStringLiteral("select * from outpdoctor.dbo.presc_master "
                                                                        "where visit_no <>'0' and patient_id='PB' order "
                                                                        "by visit_date desc"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            for (int c = 0; c < rs->fieldCount(); ++c)
                benchmark::DoNotOptimize(rs->text(c));
    }
    // The stock look-ups of the import alone (the data layer's part).
    void stockLookups()
    {
        OrderItemLine line;
        for (int k = 1; k <= kItems; ++k)
            Common::FillDrugLineFromStock(QStringLiteral("RX"), QStringLiteral("A"), QStringLiteral("药品"),
                                          QStringLiteral("T%1").arg(k, 2, 10, QChar(u'0')), QStringLiteral("10mg"),
                                          QStringLiteral("2"), {}, line);
    }
};

Bench g_bench;

// The statements one import runs, as the engine runs them, and which of them are the stock
// look-ups.
QStringList recordImport(QList<bool>& stock)
{
    platform::data::StatementRecording rec;
    g_bench.import();
    static const QRegularExpression stockCall(QStringLiteral("Up_QueryStockBycode\\('([^']*)','([^']*)'\\)"));
    QStringList out;
    stock.clear();
    for (const QString& s : rec.statements()) {
        const auto m = stockCall.match(s);
        out << (m.hasMatch() ? stockStatement(m.captured(1), m.captured(2)) : platform::data::dialect::rewrite(s));
        stock << m.hasMatch();
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    const QString folder = fillData();
    outpdata::RegisterStockProcedures();
    glbPublic::gWestPharmacyCode = QStringLiteral("RX");
    glbPublic::gUserName = QStringLiteral("王医生");

    Consultation::InstallPrescriptionTab();
    frmCF screen;
    screen.prescriptionTab()->FormatDrugGrid();
    screen.vsFgPrMaster->setCols(6);
    screen.vsFgPhamhis->setCols(38);
    screen.lblPatientId->setText(QStringLiteral("PB"));
    screen.opt1->setValueQuietly(true);
    g_bench.screen = &screen;
    g_bench.tab = static_cast<Consultation::PrescriptionTabImpl*>(screen.prescriptionTab());

    g_bench.list();
    for (int r = 1; r < screen.vsFgPrMaster->rows(); ++r)
        if (screen.vsFgPrMaster->textMatrix(r, 0) == u"M1000")
            g_bench.detailRow = r;
    g_bench.detail();
    std::printf("list rows: %d, detail rows: %d\n", screen.vsFgPrMaster->rows() - 1, screen.vsFgPhamhis->rows() - 1);
    g_bench.importStatements = recordImport(g_bench.stockStatements);
    std::printf("imported rows: %d, bare statements per import: %lld\n", screen.vsFc->rows() - 1,
                qlonglong(g_bench.importStatements.size()));

    benchutil::BareEngine engine(folder);
    g_bench.bare = &engine;
    benchutil::BareModel bareModel;
    QTableView bareView;
    bareView.setModel(&bareModel);
    g_bench.bareModel = &bareModel;
    benchutil::BareModel bareListModel, bareDetailModel;
    QTableView bareListView, bareDetailView;
    bareListView.setModel(&bareListModel);
    bareDetailView.setModel(&bareDetailModel);
    g_bench.bareListModel = &bareListModel;
    g_bench.bareDetailModel = &bareDetailModel;
    g_bench.gridCols = screen.vsFc->cols();

    const auto t = benchutil::interleaved({[] { g_bench.list(); }, [] { g_bench.bareList(); }, [] { g_bench.detail(); },
                                           [] { g_bench.bareDetail(); }, [] { g_bench.import(); },
                                           [] { g_bench.bareImport(); }, [] { g_bench.gatewayList(); },
                                           [] { g_bench.stockLookups(); }, [] { g_bench.bareListTexts(); }});
    const double list = t[0], bareList = t[1], detail = t[2], bareDetail = t[3], import = t[4], bareImport = t[5],
                 gateway = t[6], stock = t[7], bareListTexts = t[8];
    benchutil::reportRatio("history list of 200 among 200,000 / its select bare into a table model", list, bareList, 1.5);
    std::printf("history list under 100 ms: %.2f ms %s\n", list * 1e3, benchutil::verdict(list < 0.100));
    benchutil::reportRatio("  of which the select through the gateway, rows read as texts / bare", gateway,
                           bareListTexts, 1.3);
    benchutil::reportRatio("20-line history detail / its select bare into a table model", detail, bareDetail, 1.5);
    benchutil::reportRatio("20-item template import / its statements bare into a table model", import, bareImport, 2.0);
    std::printf("  of which the 20 stock look-ups: %.2f ms\n", stock * 1e3);
    benchutil::printFirstMessage(workstation.session);
    return 0;
}
