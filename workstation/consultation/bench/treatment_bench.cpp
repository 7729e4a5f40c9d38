// The treatment tab: saving a 20-row treatment order through SaveTreatmentOrder (blank-row
// pass, total, order checks, order lines, AddPresc and its commit; boxes answered by the seam)
// against the bare sqlite3 transaction of the rows the writer stores (sequence, master, 20
// details, the doctor's row), goal at most 1.5 times; and importing an order-sheet template of
// 30 items (its items and master, each item priced from the price list, the sheet price, both
// grids written and totalled) against its statements run bare, goal at most 2 times. Run in a
// temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/testing/datafolder.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/consultation/treatment/orderstab.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"

#include <QLabel>
#include <QLineEdit>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kSaveRows = 20;
constexpr int kSheetItems = 30;
// import() asks for the sheet by this number and fillData() stores the items and the master under
// it, so both sides have to use the same constant.
const QString kSheetId = QStringLiteral("21");

// Set by fillData() and read when Bare opens its engine, so fillData() has to run before the first
// call of bare().
QString g_folder;
// Counts through the whole run and is not set back. Visits such as S1 and the bare keys X3 and V3
// are made from it, so repeated saves write new keys instead of meeting rows already stored.
int g_serial = 0;

void fillData()
{
    g_folder = platform::testing::makeDataFolder(true);
    QString prices, items;
    // Item i gets a two-digit code and the price 1.5 + i: item 7 is S07 at 8.5, item 30 is S30 at
    // 31.5. The sheet rows below are built with the same codes, which is what lets the import find
    // a price for each item.
    for (int i = 1; i <= kSheetItems; ++i) {
        prices += QStringLiteral("insert into price_list (item_class, item_code, item_name, item_spec, units, price, "
                                 "performed_by, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, "
                                 "class_on_mr, stop_date) values ('E', 'S%1', '项目%1', '次', '次', %2, '0105', 'E', 'E', "
                                 "'E', 'E', 'E', '2999-12-30');")
                      .arg(i, 2, 10, QLatin1Char('0'))
                      .arg(1.5 + i);
        items += QStringLiteral("insert into outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, "
                                "lab_item_name, item_class, item_spec, item_amount) values (%1, %2, 'S%3', '项目%3', "
                                "'E', '次', 1);")
                     .arg(kSheetId)
                     .arg(i)
                     .arg(i, 2, 10, QLatin1Char('0'));
    }
    platform::testing::runOn(g_folder, QStringLiteral("hiscomm"), prices);
    platform::testing::runOn(g_folder, QStringLiteral("outpdoctor"),
                             items + QStringLiteral("insert into outp_sheet_master (lab_sheet_id, performed_by, "
                                                    "sheet_name, SplitFlag) values (%1, '0105', '套餐', '0');")
                                         .arg(kSheetId));
}

struct Screen {
    std::unique_ptr<frmCF> cf;
    // Borrowed from cf, so it is valid only while cf lives.
    Consultation::OrdersTabImpl* tab = nullptr;

    Screen()
    {
        using namespace glbPublic;
        gUserName = QStringLiteral("张三");
        gLoginId = QStringLiteral("zhangs");
        gUserDeptCode = QStringLiteral("0101");
        gUserDeptName = QStringLiteral("内科");
        LoadDeptCache();
        LoadClinicalDepts();
        // The form's constructor makes its tab parts from the factories registered by then, so
        // both installs stand before make_unique. The cast below relies on the second one.
        Consultation::InstallPrescriptionTab();
        Consultation::InstallOrdersTab();
        cf = std::make_unique<frmCF>();
        // The form's constructor asks for deletion on close. Here the unique_ptr owns the form,
        // and a close that deleted it as well would free it twice.
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        // Form_Load() is not run for this form, so the treatment grids are set up here.
        cf->FormatOrderGrids();
        tab = static_cast<Consultation::OrdersTabImpl*>(cf->ordersTab());
        cf->lblPatientId->setText(QStringLiteral("P1"));
        cf->lblName->setText(QStringLiteral("张三丰"));
        cf->CobDiagZL->setText(QStringLiteral("腰痛"));
        cf->state().mPatientId = QStringLiteral("P1");
    }

    // Twenty single items in both grids on a visit of its own.
    void fill(const QString& regist)
    {
        cf->state().mRegistNo = regist;
        cf->lblVisitNo->setText(regist);
        for (frmCF::Grid* g : {cf->vsFcClinicS, cf->vsFcClinic}) {
            // One row more than the data, because row 0 is the heading. Row 7 gets code T007 in
            // columns 18 and 20 and the name 治疗7 in columns 3 and 19; columns 8, 10, 11 and 17 are
            // not written.
            g->setRows(kSaveRows + 1);
            for (int r = 1; r <= kSaveRows; ++r) {
                const QString code = QStringLiteral("T%1").arg(r, 3, 10, QLatin1Char('0'));
                const std::pair<int, QString> cells[] = {
                    {1, QString::number(r)}, {2, QString::number(r)}, {3, QStringLiteral("治疗%1").arg(r)},
                    {4, QStringLiteral("1")}, {5, QStringLiteral("次")}, {6, QStringLiteral("12.5")},
                    {7, QStringLiteral("次")}, {9, QStringLiteral("0105")}, {12, QStringLiteral("E")},
                    {13, QStringLiteral("E")}, {14, QStringLiteral("E")}, {15, QStringLiteral("E")},
                    {16, QStringLiteral("E")}, {18, code}, {19, QStringLiteral("治疗%1").arg(r)}, {20, code},
                };
                for (const auto& [col, text] : cells)
                    g->setTextMatrix(r, col, text);
            }
        }
    }

    // Both grids back to one blank row.
    void clear()
    {
        for (frmCF::Grid* g : {cf->vsFcClinicS, cf->vsFcClinic}) {
            // Down to the heading first, so that row 1 is made anew; going straight to two rows
            // would keep its old texts.
            g->setRows(1);
            g->setRows(2);
        }
    }

    // The template imported as the template picker does it.
    void import()
    {
        tab->SelectSheetList(QStringLiteral("1"), kSheetId, QStringLiteral("0105"), QStringLiteral("套餐"));
        qint32 lRow = 1;
        tab->FillGridCliTZSd(lRow, QStringLiteral("0105"), QStringLiteral("套餐"), kSheetId, QStringLiteral("0"));
        // The totals come after both fills, so that they add up the finished grids.
        tab->ShowTreatmentEntryTotal();
        tab->ShowTreatmentTotal();
    }
};

std::unique_ptr<Screen> g_screen;  // released before the application ends

Screen& screen()
{
    // Built on first use. main() reaches this through bare() before the benchmarks start, so
    // making the form and loading its caches falls outside the measured loops.
    if (!g_screen)
        g_screen = std::make_unique<Screen>();
    return *g_screen;
}

double screenSave()
{
    // A new visit is typed in before the clock starts, so the returned seconds cover the save
    // alone.
    screen().fill(QStringLiteral("S%1").arg(++g_serial));
    const auto start = std::chrono::steady_clock::now();
    screen().tab->SaveTreatmentOrder();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double screenImport()
{
    // Emptying the grids is outside the clock and lets each import start from the same blank row.
    screen().clear();
    const auto start = std::chrono::steady_clock::now();
    screen().import();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The writer's statements of one screen save as the engine runs them.
QStringList writerStatements(QString* number, QString* regist)
{
    // Runs one real save with the recorder on, so that order stays in the data folder. The number
    // and visit it used are handed back, because saveOnce() has to find them in the recorded
    // texts.
    platform::data::StatementRecording rec;
    screenSave();
    *number = glbPublic::gLastPrescNo;
    *regist = screen().cf->state().mRegistNo;
    QStringList out;
    for (const QString& s : rec.statements()) {
        // The sequence number comes from a stored procedure, which sqlite does not have, so a
        // plain statement takes its place.
        if (s.startsWith(u"exec PhamstoreNew.dbo.Get_Sequence")) {
            out << benchutil::sequenceStatement(QStringLiteral("phamstorenew"), QStringLiteral("MZPresc"));
            continue;
        }
        // Keeps the order's own rows and drops the checks around them. A table name followed by a
        // bracket is a statement with a column list; DoctorManagePat is matched by name alone,
        // which lets its look-up through as well as its insert.
        if (s.contains(u"Presc_Master (") || s.contains(u"Presc_Detail (") || s.contains(u"DoctorManagePat"))
            out << platform::data::dialect::rewrite(s);
    }
    return out;
}

// Every statement of one import as the engine runs them.
QStringList importStatements()
{
    screen().clear();
    platform::data::StatementRecording rec;
    screen().import();
    QStringList out;
    for (const QString& s : rec.statements())
        out << platform::data::dialect::rewrite(s);
    return out;
}

// Members are initialised in the order they are declared: the two keys must exist before
// writerStatements() fills them, and the engine opens after both recordings are done.
struct Bare {
    QString number, regist;  // of the recorded save, replaced in each bare one
    QStringList save, import;
    benchutil::BareEngine engine{g_folder, true};

    Bare() : save(writerStatements(&number, &regist)), import(importStatements()) {}

    void saveOnce(int n)
    {
        // The number is replaced only where it opens a values list, and the visit only with its
        // quotes, so that 'S1' does not match inside 'S12'. With n = 7 the rows go in as X7 on
        // visit V7, apart from those the screen stored.
        const QString fromNo = QStringLiteral("values ('") + number + QStringLiteral("',");
        const QString toNo = QStringLiteral("values ('X%1',").arg(n);
        const QString fromVisit = QStringLiteral("'") + regist + QStringLiteral("'");
        const QString toVisit = QStringLiteral("'V%1'").arg(n);
        engine.run(save, [&](const QString& s) { return QString(s).replace(fromNo, toNo).replace(fromVisit, toVisit); });
    }
    void importOnce() { engine.read(import); }
};

Bare& bare()
{
    static Bare b;
    return b;
}

void BM_SaveTreatmentOrder20Rows(benchmark::State& state)
{
    for (auto _ : state) {
        // Typing the rows is not part of the save, so the timer stands still for it.
        state.PauseTiming();
        screen().fill(QStringLiteral("S%1").arg(++g_serial));
        state.ResumeTiming();
        screen().tab->SaveTreatmentOrder();
    }
}
void BM_BareTransaction20Rows(benchmark::State& state)
{
    for (auto _ : state)
        bare().saveOnce(++g_serial);
}
void BM_ImportSheet30Items(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        screen().clear();
        state.ResumeTiming();
        screen().import();
    }
}
void BM_BareImportStatements(benchmark::State& state)
{
    for (auto _ : state)
        bare().importOnce();
}
BENCHMARK(BM_SaveTreatmentOrder20Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTransaction20Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSheet30Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareImportStatements)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation workstation(argc, argv);
    auto& session = workstation.session;
    fillData();
    bare();
    // Another count would mean that the bare transaction no longer does the writer's work and the
    // ratio compares unlike things. The run reports it and goes on.
    if (bare().save.size() != kSaveRows + 4)  // sequence, master, 20 details, the doctor's row look-up and insert
        std::printf("writer statements recorded: %lld (expected %d)\n", static_cast<long long>(bare().save.size()),
                    kSaveRows + 4);
    std::printf("import statements recorded: %lld\n", static_cast<long long>(bare().import.size()));
    // Bare records the save first and the import second, so the grid still holds the imported
    // sheet here: 30 items and the heading give 31 rows.
    if (screen().cf->vsFcClinic->rows() != kSheetItems + 1)
        std::printf("imported price rows: %d (expected %d)\n", screen().cf->vsFcClinic->rows() - 1, kSheetItems);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // interleaved, so that both meet the same disk
    std::vector<double> saveTimes, bareSaves, importTimes, bareImports;
    for (int round = 0; round < benchutil::rounds(); ++round) {
        double saveTime = 0, importTime = 0;
        int saves = 0, imports = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // Runs for a second but at least three times: at 0.6 s a save, the third still runs after
        // 1.2 s. Filling the grids uses up part of the second without entering saveTime.
        while (std::chrono::steady_clock::now() < until || saves < 3) {
            saveTime += screenSave();
            ++saves;
        }
        // One mean for each round; the median over the rounds then keeps a single slow round from
        // deciding the ratio.
        saveTimes.push_back(saveTime / saves);
        bareSaves.push_back(benchutil::timed([] { bare().saveOnce(++g_serial); }, std::chrono::milliseconds(1000)));
        const auto untilImport = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < untilImport || imports < 3) {
            importTime += screenImport();
            ++imports;
        }
        importTimes.push_back(importTime / imports);
        bareImports.push_back(benchutil::timed([] { bare().importOnce(); }, std::chrono::milliseconds(1000)));
        for (const auto& m : session.messages())
            if (m.text != u"处置保存成功")
                std::printf("message: %s\n", qPrintable(m.text));
        session.clearRecords();
    }
    benchutil::reportRatio("SaveTreatmentOrder 20 rows / bare transaction", benchutil::median(saveTimes),
                           benchutil::median(bareSaves), 1.5);
    benchutil::reportRatio("Import of a 30-item sheet / its statements bare", benchutil::median(importTimes),
                           benchutil::median(bareImports), 2.0, 3);
    std::fflush(stdout);
    // The form has to go while the application object still lives. Left alone, this global would
    // be destroyed after main() has returned.
    g_screen.reset();
    benchmark::Shutdown();
    return 0;
}
